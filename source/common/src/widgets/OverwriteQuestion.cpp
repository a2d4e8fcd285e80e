#include "OverwriteQuestion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

bool confirmOverwrite(QWidget* parent, const QString& title, const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return true;
    const QString text = QCoreApplication::translate(
        "OverwriteQuestion", "The file %1 already exists.\nDo you want to replace it?")
                             .arg(QDir::toNativeSeparators(fileName));
    return QMessageBox::question(
               parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}
