#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The help documents of the help folder ("UserGuide%1.pdf" and the like).

// The help folder: "help/" under the application folder.
QString helpFolder();

// The help folder's files (not folders) matching the pattern with "*" for %1.
QStringList listHelpDocuments(const QString& pattern);

// The edition of a document that fits a device model best: the model
// edition, a name pattern ("$" one character, "£" one or more), the device
// type's edition or the general one; empty when none is listed.
QString chooseHelpDocument(
    const QStringList& files, const QString& pattern, int deviceType, const QString& model);

// Opens the best edition for the current device model with the desktop's PDF
// viewer (xdg-open); a missing or failing document is logged and reported
// in a message box over the parent.
void doShowDocument(QWidget* parent, const QString& title, const QString& pattern);
