#include "Util.h"

#include "Globals.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Util", text);
}

const QString pdfReader = QStringLiteral("Acrord32");

QString helpFolder()
{
    return applicationFolder() + QStringLiteral("/help/");
}

// The listed name equal to name ignoring case; empty when there is none.
QString listedName(const QStringList& listing, const QString& name)
{
    for (const QString& entry : listing) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

// A listed name with "$" (one character) or "£" (one or more) that matches
// the model edition; empty when there is none.
QString matchingPatternFile(const QStringList& listing, const QString& modelEdition)
{
    const QString dollar = QStringLiteral("$");
    const QString pound = QStringLiteral("\u00A3");
    const QString wanted = modelEdition.toUpper();
    for (const QString& entry : listing) {
        if (!entry.contains(dollar) && !entry.contains(pound))
            continue;
        QString pattern = entry;
        pattern.replace(dollar, QStringLiteral(".")).replace(pound, QStringLiteral(".+"));
        const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern.toUpper()));
        if (expression.match(wanted).hasMatch())
            return entry;
    }
    return QString();
}

void warn(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

// Starts the PDF reader at a search request in the document.
void searchDocument(
    QWidget* parent, const QString& title, const QString& path, const QString& openParameters)
{
    if (!openParameters.contains(QLatin1String("search")))
        return;

#ifdef Q_OS_WIN
    const QString pathVariable = QStringLiteral("Path");
#else
    const QString pathVariable = QStringLiteral("PATH");
#endif
    const QString searchPath = QProcessEnvironment::systemEnvironment().value(pathVariable);
    if (!searchPath.contains(QLatin1String("reader"), Qt::CaseInsensitive)) {
        qWarning().noquote() << QStringLiteral(
            "Please install Adobe Reader and place it in the PATH for interactive PDF search");
        warn(parent, tr("Failed to locate Adobe Reader!"),
            tr("Adobe Reader needs to be installed and placed in the PATH to perform interactive "
               "PDF search."));
        return;
    }

    const QString parameters = QString::fromLocal8Bit(openParameters.toLocal8Bit());
    const QStringList arguments { QStringLiteral("/s"), QStringLiteral("/n"), QStringLiteral("/o"),
        QStringLiteral("/a"), parameters, path };
    // For the log and the box only; the reader gets the argument list.
    const QString commandLine = (QStringList { pdfReader } + arguments).join(QLatin1Char(' '));
    if (launchDetached(pdfReader, arguments)) {
        qCritical().noquote() << QStringLiteral("Launched %1. Command: %2").arg(title, commandLine);
        return;
    }
    qWarning().noquote() << QStringLiteral("Failed to launch process for %1, command line: %2")
                                .arg(title, commandLine);
    warn(parent, tr("Failed to launch process for %1").arg(title),
        tr("Command line: %1").arg(commandLine));
}

} // namespace

QStringList listHelpDocuments(const QString& pattern)
{
    return QDir(helpFolder())
        .entryList(QStringList { pattern.arg(QStringLiteral("*")) }, QDir::Files, QDir::Unsorted);
}

void doShowDocument(QWidget* parent, QString title, QString pattern, QString openParameters)
{
    const QString folder = helpFolder();
    const QStringList listing = listHelpDocuments(pattern);

    const QString model = globalDeviceModel.toString();
    const int deviceType = int(globalDeviceModel.optionValue(model));
    const QString modelEdition = pattern.arg(QStringLiteral("_%1_%2").arg(deviceType).arg(model));
    const QString typeEdition = pattern.arg(QStringLiteral("_%1").arg(deviceType));
    const QString generalEdition = pattern.arg(QString());

    // The listing ignores letter case: open the name as listed.
    QString chosen = listedName(listing, modelEdition);
    if (chosen.isEmpty())
        chosen = matchingPatternFile(listing, modelEdition);
    if (chosen.isEmpty())
        chosen = listedName(listing, typeEdition);
    if (chosen.isEmpty())
        chosen = listedName(listing, generalEdition);
    if (chosen.isEmpty()) {
        const QString text = tr("There is no %1 available for device type %2, device model %3")
                                 .arg(title, QString::number(deviceType), model);
        qWarning().noquote() << text;
        warn(parent, tr("%1 not available").arg(title), text);
        return;
    }

    const QString path = QFileInfo(folder + chosen).absoluteFilePath();
    if (!QFileInfo::exists(path)) {
        qWarning().noquote() << tr("Failed to find %1 %2").arg(title, path);
        warn(parent, tr("%1 not found").arg(title), tr("%1 %2 does not exist").arg(title, path));
        return;
    }

    if (!openParameters.isEmpty()) {
        searchDocument(parent, title, path, openParameters);
        return;
    }
    if (launchUrl(QUrl::fromLocalFile(path))) {
        qCritical().noquote() << tr("Launched %1 %2").arg(title, path);
        return;
    }
    qWarning().noquote() << tr("Failed to open %1 %2").arg(title, path);
    warn(parent, tr("%1 failed to open").arg(title), tr("%1 %2 failed to open").arg(title, path));
}
