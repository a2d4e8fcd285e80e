#include "DocumentLauncher.h"

#include "Globals.h"
#include "Settings.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegExp>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DocumentLauncher", text);
}

// The listed file of that name in any letter case (as Windows finds it), or
// empty.
QString listed(const QStringList& files, const QString& name)
{
    for (const QString& file : files) {
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return file;
    }
    return QString();
}

} // namespace

QString helpFolder()
{
    return applicationFolder() + QStringLiteral("/help/");
}

QStringList listHelpDocuments(const QString& pattern)
{
    return QDir(helpFolder())
        .entryList({ pattern.arg(QStringLiteral("*")) }, QDir::Files | QDir::Hidden, QDir::NoSort);
}

QString chooseHelpDocument(
    const QStringList& files, const QString& pattern, int deviceType, const QString& model)
{
    const QString modelEdition = pattern.arg(QStringLiteral("_%1_%2").arg(deviceType).arg(model));
    const QString typeEdition = pattern.arg(QStringLiteral("_%1").arg(deviceType));
    const QString generalEdition = pattern.arg(QString());

    // "$" stands for one character, "£" for one or more.
    QString patternFile;
    for (const QString& name : files) {
        if (!name.contains(QLatin1Char('$')) && !name.contains(QChar(0x00A3)))
            continue;
        QString expression = name;
        expression.replace(QLatin1Char('$'), QLatin1Char('.'));
        expression.replace(QChar(0x00A3), QStringLiteral(".+"));
        const QRegExp regExp(expression.toUpper(), Qt::CaseSensitive, QRegExp::RegExp);
        if (regExp.exactMatch(modelEdition.toUpper())) {
            patternFile = name;
            break;
        }
    }

    if (!listed(files, modelEdition).isEmpty())
        return listed(files, modelEdition);
    if (!patternFile.isEmpty())
        return patternFile;
    if (!listed(files, typeEdition).isEmpty())
        return listed(files, typeEdition);
    return listed(files, generalEdition);
}

void doShowDocument(QWidget* parent, const QString& title, const QString& pattern)
{
    const QString model = globalDeviceModel.toString();
    const int deviceType = int(globalDeviceModel.optionValue(model));
    const QString chosen
        = chooseHelpDocument(listHelpDocuments(pattern), pattern, deviceType, model);
    if (chosen.isEmpty()) {
        const QString text = tr("There is no %1 available for device type %2, device model %3")
                                 .arg(title)
                                 .arg(deviceType)
                                 .arg(model);
        qWarning().noquote() << text;
        QMessageBox::warning(parent, tr("%1 not available").arg(title), text);
        return;
    }

    const QString path = QFileInfo(helpFolder() + chosen).absoluteFilePath();
    if (!QFileInfo::exists(path)) {
        qWarning().noquote() << tr("Failed to find %1 %2").arg(title, path);
        QMessageBox::warning(parent, tr("%1 not found").arg(title),
            tr("%1 %2 does not exist").arg(title, QDir::toNativeSeparators(path)));
        return;
    }
    if (QProcess::startDetached(QStringLiteral("xdg-open"), { path })) {
        qCritical().noquote() << tr("Launched %1 %2").arg(title, path);
        return;
    }
    qWarning().noquote() << tr("Failed to open %1 %2").arg(title, path);
    QMessageBox::warning(parent, tr("%1 failed to open").arg(title),
        tr("%1 %2 failed to open").arg(title, QDir::toNativeSeparators(path)));
}
