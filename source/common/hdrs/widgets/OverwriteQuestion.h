#pragma once

#include <QString>

class QWidget;

// Asks before an export replaces an existing file; true when the file does
// not exist or the user agrees.
bool confirmOverwrite(QWidget* parent, const QString& title, const QString& fileName);
