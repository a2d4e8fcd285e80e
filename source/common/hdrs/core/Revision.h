#pragma once

#include <QString>
#include <QStringList>

// Firmware revision texts such as "RevA 01.05.12": the line letter after "Rev"
// and three two-digit numbers. Other texts are accepted and split at blanks and
// dots.

// Parts of a revision: the prefix, the first number, then the second and third
// numbers digit by digit (at least six entries).
QStringList splitRevision(const QString& revision);

// Negative when a is older than b, zero when equal, positive when newer.
int compareRevisions(const QString& a, const QString& b);

// Rebuilds the revision in normal form ("RevA 01.05.12"); without prefix the
// numbers alone ("01.05.12").
QString formatRevision(const QString& revision, bool withPrefix, bool shortForm = false);
