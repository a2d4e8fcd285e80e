#include "BatchExecute.h"

#include "BatchMode.h"
#include "BusyState.h"
#include "Device.h"
#include "DeviceManager.h"
#include "Globals.h"
#include "Helpers.h"
#include "MonitoringManager.h"
#include "Settings.h"
#include "SlaveManager.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextStream>

namespace {

const int argumentCount = 6;

// The dialogs that hold monitoring and the slave scan off: the last one to
// go turns them back on.
int openDialogs = 0;

QString argumentReference(int number)
{
    return QStringLiteral("${%1}").arg(number);
}

} // namespace

BatchExecute::BatchExecute(QWidget* parent)
    : QDialog(parent)
{
    setupUi(this);
    setWindowTitle(tr("Batch Execute"));

    batch = std::make_unique<BatchMode>();

    leFileName->setReadOnly(true);
    showResult(QString(), QString());

    connect(teFileContents, &QTextEdit::textChanged, this, &BatchExecute::when_args_changed);
    for (QLineEdit* edit : getArgumentEdits())
        connect(edit, &QLineEdit::editingFinished, this, &BatchExecute::when_args_changed);
    when_args_changed();

    ++openDialogs;
    MonitoringManager::instance()->pause();
    SlaveManager::instance()->suspend();
}

BatchExecute::~BatchExecute()
{
    batch.reset();
    if (--openDialogs > 0)
        return;
    MonitoringManager::instance()->resume();
    SlaveManager::instance()->resume();
}

void BatchExecute::done(int result)
{
    if (running)
        return;
    QDialog::done(result);
}

QString BatchExecute::tempFilePath()
{
    return applicationFolder() + QStringLiteral("/logs/batch.tmp");
}

void BatchExecute::showResult(const QString& text, const QString& details)
{
    QString icon;
    if (text.startsWith(QLatin1String("RC_OK"), Qt::CaseInsensitive))
        icon = getImageTag(QStringLiteral("information-icon-mini.png"));
    if (text.startsWith(QLatin1String("RC_ERR"), Qt::CaseInsensitive))
        icon = getImageTag(QStringLiteral("error-icon-mini.png"));
    lResult->setText(QStringLiteral("%1 <b>%2</b>").arg(icon, text));
    lResultInfo->setToolTip(details);
    lResultInfo->setVisible(!details.isEmpty());
}

QList<QLineEdit*> BatchExecute::getArgumentEdits() const
{
    return { leArg1, leArg2, leArg3, leArg4, leArg5, leArg6 };
}

QStringList BatchExecute::getArguments() const
{
    QStringList arguments;
    for (const QLineEdit* edit : getArgumentEdits())
        arguments << edit->text();
    return arguments;
}

QStringList BatchExecute::getArgumentDefaults() const
{
    static const QRegularExpression declaration(QStringLiteral("^#\\s*\\$\\{(.*)\\}\\s*=(.*)"));
    QStringList defaults;
    const QStringList lines = teFileContents->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch match = declaration.match(line);
        if (match.hasMatch())
            defaults << match.captured(2).trimmed();
    }
    return defaults;
}

QString BatchExecute::getScriptWithArguments() const
{
    QString script = teFileContents->toPlainText();
    const QStringList arguments = getArguments();
    for (int n = 1; n <= argumentCount; ++n)
        script.replace(argumentReference(n), arguments.at(n - 1), Qt::CaseSensitive);
    return script;
}

void BatchExecute::applyArgumentDefaults()
{
    const QStringList defaults = getArgumentDefaults();
    const QList<QLineEdit*> edits = getArgumentEdits();
    for (int i = 0; i < edits.size(); ++i)
        edits.at(i)->setText(defaults.value(i));
    when_args_changed();
}

void BatchExecute::when_args_changed()
{
    const QString substituted = getScriptWithArguments();
    const bool differs
        = substituted.compare(teFileContents->toPlainText(), Qt::CaseInsensitive) != 0;
    // Escaped, so that a script's "<" cannot hide text in the tool tip.
    lFileContentsInfo->setToolTip(differs
            ? tr("<b>Script with arguments replaced:</b><br><br>%1")
                  .arg(substituted.toHtmlEscaped().replace(
                      QLatin1String("\n"), QLatin1String("<br>")))
            : QString());
    lFileContentsInfo->setVisible(differs);
    showResult(QString(), QString());
}

QString BatchExecute::chooseFile(bool save)
{
    const QString filter = tr("Text File (*.txt)");
    const QFileInfo last(lastTxtFile_Batch);
    QString selected = getSelectedFilter(filter, last.suffix());
    QString name = save
        ? QFileDialog::getSaveFileName(this, tr("Batch file"), last.absolutePath(), filter,
            &selected, getFileDialogOptions())
        : QFileDialog::getOpenFileName(this, tr("Batch file"), last.absolutePath(), filter,
            &selected, getFileDialogOptions());
    name = appendFilterExtension(name, selected);
    if (!name.isEmpty())
        lastTxtFile_Batch = name;
    return name;
}

void BatchExecute::on_pbLoad_clicked()
{
    const QString name = chooseFile(false);
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        showResult(tr("Failed to read batch file"), QString());
        return;
    }
    leFileName->setText(file.fileName());
    QTextStream in(&file);
    in.setCodec("UTF-8");
    // Plain text: a script line that looks like HTML stays a line of its own.
    teFileContents->setPlainText(in.readAll());
    applyArgumentDefaults();
    showResult(QString(), QString());
}

void BatchExecute::on_pbSave_clicked()
{
    const QString name = chooseFile(true);
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        showResult(tr("Failed to write batch file"), QString());
        return;
    }
    leFileName->setText(file.fileName());
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << teFileContents->toPlainText();
}

void BatchExecute::on_pbExecute_clicked()
{
    const QString path = tempFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QMessageBox::critical(this, tr("Batch File"),
            tr("Batch temp file creation failed - attempted to write %1.").arg(path),
            QMessageBox::Ok);
        return;
    }
    {
        // The interpreter reads its command file as UTF-8.
        QTextStream out(&file);
        out.setCodec("UTF-8");
        out << teFileContents->toPlainText();
    }
    file.close();

    const Device* device = DeviceManager::instance()->getSelectedDevice();
    const bool useCurrentDevice = device != nullptr;
    if (device) {
        const SDeviceId id = device->getDeviceId();
        const QString name = QStringLiteral("%1:%2").arg(
            id.serialNumber, toHexString(quint8(id.address), 2, true));
        qCritical().noquote() << tr("Launched interactive batch command for device '%1'").arg(name);
    } else {
        qCritical().noquote() << tr("Launched interactive batch command with no device connected");
    }

    showResult(QString(), QString());
    pbExecute->setEnabled(false);
    // From here events are handled (the busy state's and the computations'):
    // a close that arrives is refused until the run is over.
    running = true;
    setApplicationBusy(true);

    const QByteArray arguments = getArguments().join(QLatin1Char(';')).toUtf8();
    const QByteArray commandFile = path.toUtf8();
    const eBatchRC code
        = batch->execute(commandFile.constData(), nullptr, arguments.constData(), useCurrentDevice);
    running = false;

    setApplicationBusy(false);
    pbExecute->setEnabled(true);

    const QString codeText = BatchMode::getReturnCodeText(code);
    if (code != RC_OK)
        qWarning().noquote() << tr("Batch script failed, error code %1").arg(codeText);
    else
        qCritical().noquote() << tr("Batch script completed successfully");
    showResult(codeText,
        tr("<b>Script execution output:</b><br><br>%1").arg(batch->getOutput()));
}
