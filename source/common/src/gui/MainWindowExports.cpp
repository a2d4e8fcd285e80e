// The main window's Run menu: project comparison, device dumps and the
// interface export.
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "BatchExecute.h"
#include "CommonDataModel.h"
#include "DataModelCheck.h"
#include "Device.h"
#include "DeviceImageServices.h"
#include "DeviceManager.h"
#include "DMTHexCode.h"
#include "DMTString.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "MatlabCalculator.h"
#include "OtpMap.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "RegisterModel.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "Util.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

QString logsFolder()
{
    return applicationFolder() + QStringLiteral("/") + QStringLiteral("logs/");
}

// The family's OTP map, or the generic one for a type without a family.
std::unique_ptr<OtpMapBase> otpMapFor(int deviceType)
{
    std::unique_ptr<OtpMapBase> map = DeviceImageServices::newFamilyOtpMap(deviceType);
    return map ? std::move(map) : std::make_unique<OtpMapBase>();
}

// Fills %1 and %2 of one command argument in a single pass, so a file name
// holding "%2" is not filled again.
QString fillArgument(const QString& argument, const QString& first, const QString& second)
{
    QString out;
    for (int i = 0; i < argument.size(); ++i) {
        if (argument.at(i) == QLatin1Char('%') && i + 1 < argument.size()) {
            const QChar next = argument.at(i + 1);
            if (next == QLatin1Char('1') || next == QLatin1Char('2')) {
                out += next == QLatin1Char('1') ? first : second;
                ++i;
                continue;
            }
        }
        out += argument.at(i);
    }
    return out;
}

QString hex4(int value)
{
    return toHexString(value, 4, true);
}

// Writes one text file through a temporary file; false when it could not be
// written completely (an older file of the name then stays as it was).
bool writeTextFile(const QString& path, const std::function<void(QTextStream&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    write(out);
    out.flush();
    if (out.status() != QTextStream::Ok) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

void writeLayout(QTextStream& out, const RomFileLayout& layout)
{
    const auto ranges = [](const OtpRangeList& list) {
        return RomFileLayout::rangesToText(
            list, QStringLiteral("[%1-%2]"), QStringLiteral(","), true);
    };
    out << "Ranges\n"
        << "------\n"
        << "bootloader     : " << ranges(layout.bootloader) << "\n"
        << "firmware       : " << ranges(layout.firmware) << "\n"
        << "configuration  : " << ranges(layout.configuration) << "\n"
        << "waferInfo      : " << ranges(layout.waferInfo) << "\n"
        << "trimming       : " << ranges(layout.trimming) << "\n"
        << "mayConfigure   : " << ranges(layout.mayConfigure) << "\n"
        << "mayReconfigure : " << ranges(layout.mayReconfigure) << "\n"
        << "reconfiguration: " << ranges(layout.reconfiguration) << "\n"
        << "\n"
        << "Properties\n"
        << "----------\n"
        << "deviceModel            = " << layout.getDeviceModel() << "\n"
        << "deviceType             = " << layout.getDeviceType() << "\n"
        << "mfrRevision            = " << layout.getMfrRevision() << "\n"
        << "bootloaderJumpAddress  = " << hex4(layout.getBootloaderJumpAddress()) << "\n"
        << "applicationJumpAddress = " << hex4(layout.getApplicationJumpAddress()) << "\n"
        << "votpJumpAddress        = " << hex4(layout.getVotpJumpAddress()) << "\n"
        << "votpBaseAddress        = " << hex4(layout.getVotpBaseAddress()) << "\n"
        << "fwConfigAddress        = " << hex4(layout.getFwConfigAddress()) << "\n"
        << "fwInvertsNonFw         = " << (layout.getFwInvertsNonFw() ? "Yes" : "No") << "\n";
}

void writeOtpMap(QTextStream& out, const OtpMapBase& map)
{
    out << "Section Address Number Offset SizeBits Name VOTP\n";
    int k = 0;
    bool afterModel3 = false;
    for (const OtpValue* value : map.values()) {
        const OtpSection* section = value->section();
        const QString name = value->name();
        out << (section && value->offset() == 0 ? section->name() : QString()) << ' '
            << hex4(value->startAddress()) << ' ' << (afterModel3 ? k - 2 : k + 1) << ' '
            << value->offset() << ' ' << value->bits() << ' ' << name << ' '
            << (name == QLatin1String("Reserved") ? QString()
                       : value->isVotp()              ? QStringLiteral("Yes")
                                                      : QStringLiteral("No"))
            << '\n';
        if (name == QLatin1String("MFR_MODEL_3"))
            afterModel3 = true;
        ++k;
    }
}

void writeRegisterMap(QTextStream& out, const RegisterModelBase& registers)
{
    out << "Name Address\n";
    for (const DMTValue* value : registers.getRegisters()) {
        const auto* hex = qobject_cast<const DMTHexCode*>(value);
        if (!hex || !hex->isSupported() || !hex->name().startsWith(QLatin1String("CMC_")))
            continue;
        QString name = hex->name();
        name.replace(QLatin1String("CMC_"), QLatin1String("CMC."));
        out << name << ' ' << hex4(hex->address()) << '\n';
    }
}

void writePmBusMap(QTextStream& out, const PmBusModelBase& commands)
{
    out << "Code Name SizeBytes\n";
    for (const DMTValue* value : commands.getCommands()) {
        const auto* hex = qobject_cast<const DMTHexCode*>(value);
        if (!hex || !hex->isSupported())
            continue;
        out << toHexString(hex->address(), 2, true) << ' ' << hex->name() << ' '
            << hex->size() / 2 << '\n';
    }
}

// The request context of the dump's diagnostics collections.
void* dumpContext(const Ui::MainWindow* ui)
{
    return ui->action_Export_Device;
}

} // namespace

QString MainWindow::theirsFile()
{
    return logsFolder() + QStringLiteral("theirs.xml");
}

QString MainWindow::mineFile()
{
    return logsFolder() + QStringLiteral("mine.xml");
}

void MainWindow::on_action_Batch_File_triggered()
{
    qCritical().noquote() << tr("Launched batch file handler");
    // A new dialog, and with it a new interpreter, for every opening. exec()
    // shows it; shown before, it would not become modal.
    const std::unique_ptr<BatchExecute> dialog = std::make_unique<BatchExecute>(this);
    dialog->exec();
}

void MainWindow::on_action_Compare_Project_triggered()
{
    qCritical().noquote() << tr("Starting project comparison");
    QWidget* boxParent = isVisible() ? this : nullptr;
    const auto fail = [boxParent](const QString& error) {
        qWarning().noquote() << QStringLiteral("Project comparison failed: %1").arg(error);
        QMessageBox::warning(boxParent, tr("Project Comparison"), error);
    };

    QDir().mkpath(logsFolder());
    for (const QString& path : { theirsFile(), mineFile() }) {
        QFile file(path);
        if (file.exists())
            removeFile(file);
    }

    const QString filter = ModeFlags::expert
        ? tr("Project (*.%1 *.xml);;Other (*)").arg(getProjectFileExtension())
        : tr("Project (*.%1);;Other (*)").arg(getProjectFileExtension());
    const QFileInfo last(lastPrjFile_Compare);
    QString selected = getSelectedFilter(filter, last.suffix());
    QString name = QFileDialog::getOpenFileName(this, tr("Other project file"), last.path(),
        filter, &selected, getFileDialogOptions());
    if (name.isEmpty())
        return;
    name = appendFilterExtension(name, selected);
    lastPrjFile_Compare = name;

    // The copy takes the source's permissions; it is rewritten right away.
    if (!QFile::copy(name, theirsFile())) {
        fail(tr("Failed to copy %1 to %2").arg(name, theirsFile()));
        return;
    }
    QFile::setPermissions(theirsFile(), QFile::permissions(theirsFile()) | QFileDevice::WriteOwner);
    ConfigFile theirs;
    QStringList theirGroups;
    if (!theirs.reformatFile(theirsFile(), theirGroups)) {
        fail(theirs.errorString());
        return;
    }
    const QString fwVersion = theirs.fwVersion();

    SGlobalModel* record = currentGlobalModel;
    if (!record || !record->dataModel || !record->projectGroups)
        return;
    if (record->matlabCalculator
        && !DataModelCheck::waitMatlabCalculations(this, *record->matlabCalculator, true))
        return;

    // mine.xml is generated, not saved: saving would make the working model's
    // values its new baseline and its unsaved edits would stop counting.
    {
        const std::unique_ptr<OtpMapBase> otpMap = otpMapFor(record->dataModel->deviceType());
        otpMap->setRevisionAndModel(fwVersion, QString());
        ConfigFile mine;
        const QString text = mine.generateXml(QLatin1String(ConfigFile::rootTag),
            *record->dataModel, *otpMap, *record->projectGroups, fwVersion);
        if (!writeTextFile(mineFile(), [&text](QTextStream& out) { out << text; })) {
            fail(tr("Failed to write %1").arg(mineFile()));
            return;
        }
    }

    QStringList arguments = QProcess::splitCommand(compareCommand);
    for (QString& argument : arguments)
        argument = fillArgument(argument, theirsFile(), mineFile());
    const QString commandLine = fillArgument(compareCommand, theirsFile(), mineFile());
    const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (!program.isEmpty() && launchDetached(program, arguments)) {
        qCritical().noquote()
            << tr("Launched project comparison command: [%1]").arg(commandLine);
        return;
    }
    qWarning().noquote() << tr("Failed to perform project comparison command: [%1]").arg(commandLine);
    QMessageBox::critical(boxParent, tr("Project Comparison"),
        tr("This relies on a comparison tool being installed independently.\n\nThe current "
           "comparison command is configured as:\n   %1\n\n  where dynamic replacement will "
           "occur for:\n   percent1 - other project file name\n   percent2 - GUI project file "
           "name")
            .arg(compareCommand),
        QMessageBox::Ok);
}

void MainWindow::on_action_Export_Device_triggered()
{
    bool ok = false;
    const int minutes = QInputDialog::getInt(this, tr("Export Device"),
        tr("Repeat the device dump every (minutes, 0 for once):"),
        dumpTimer->isActive() ? dumpTimer->interval() / 60000 : 0, 0, 24 * 60, 1, &ok);
    if (!ok)
        return;
    deviceDump();
    if (minutes > 0)
        dumpTimer->start(minutes * 60000);
    else
        dumpTimer->stop();
    updateStatusBar();
}

void MainWindow::deviceDump()
{
    // A collection still open (a slow bus, a long interval's late replies)
    // is not cut short by the next tick.
    if (diagnostics.isRunning()) {
        qWarning().noquote() << QStringLiteral(
            "Device dump skipped: %1 replies of the previous dump are still outstanding")
                                    .arg(diagnostics.remaining());
        return;
    }
    qCritical().noquote() << QStringLiteral("Device dump...");
    diagnostics.setContext(dumpContext(ui));
    diagnostics.start(DeviceManager::instance()->getDevices(false), true);
    // A copy: a reply may come, and the dump be written, before the last
    // request is made.
    const QList<SDiagnosticsEntry> entries = diagnostics.entries();
    for (const SDiagnosticsEntry& entry : entries) {
        qDebug().noquote() << QStringLiteral("Collecting diagnostics for device %1, fwRunning %2")
                                  .arg(entry.deviceId.toString())
                                  .arg(entry.info.isFirmware);
        PmBusManager::instance()->requestCollectDiagnostics(dumpContext(ui), entry.deviceId);
    }
    if (!diagnostics.isRunning())
        return;
    diagnosticsProgress = new QProgressDialog(this);
    diagnosticsProgress->setMinimumWidth(350);
    diagnosticsProgress->setLabelText(
        tr("Collecting diagnostic information for device %1").arg(diagnostics.remaining()));
    diagnosticsProgress->setRange(0, 0);
    diagnosticsProgress->setCancelButton(nullptr);
    diagnosticsProgress->setWindowModality(Qt::WindowModal);
    diagnosticsProgress->show();
}

void MainWindow::collectDiagnosticsDone(void* correlator, const SDeviceId& deviceId,
    const QMap<int, int>& otpData, const QMap<int, int>& regData, const QString& error)
{
    // Replies of other requesters, and late replies of a collection that
    // was already written, are not this collection's.
    const DiagnosticsCollector::Result result
        = diagnostics.take(correlator, deviceId, otpData, regData, error);
    if (result == DiagnosticsCollector::Ignored)
        return;
    const QString id = deviceId.toString();
    if (DeviceManager::instance()->findDevice(deviceId)) {
        qDebug().noquote()
            << QStringLiteral("Collect diagnostics read otpMapSize %1, regMapSize %2 for device %3")
                   .arg(otpData.size())
                   .arg(regData.size())
                   .arg(id);
        if (!error.isEmpty() && !otpData.isEmpty())
            qWarning().noquote()
                << QStringLiteral("Device %1 dumped; its diagnostics reported: %2").arg(id, error);
    }
    if (result == DiagnosticsCollector::Counted) {
        if (diagnosticsProgress)
            diagnosticsProgress->setLabelText(
                tr("Collecting diagnostic information for device %1").arg(diagnostics.remaining()));
        return;
    }
    delete diagnosticsProgress;
    writeDeviceDump();
}

void MainWindow::writeDeviceDump()
{
    const QString dumpFolder = logsFolder() + QStringLiteral("dump");
    QDir().mkpath(dumpFolder);
    const QString runFolder = QDir(dumpFolder).absolutePath() + QStringLiteral("/")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
    QDir().mkpath(runFolder);

    // Only a collected image is written: an empty or failed one would be a
    // ROM file that could be programmed back as if it were the device's. An
    // image comes only from a complete read: an error of a later read or of
    // the register reads leaves it good.
    QStringList failures;
    for (Device* device : DeviceManager::instance()->getDevices(false)) {
        const SDeviceInfo& info = device->getDeviceInfo();
        const QString id = device->getDeviceId().toString();
        const QString deviceFolder = QDir(runFolder).absolutePath() + QStringLiteral("/")
            + QString(id).replace(QLatin1Char(':'), QLatin1Char('-')) + QStringLiteral("_")
            + info.mfrSerial;
        const SDiagnosticsEntry* entry = diagnostics.entry(device->getDeviceId());
        const bool imaged = entry
            && (entry->state == SDiagnosticsEntry::Collected
                || (entry->state == SDiagnosticsEntry::Failed && !entry->otpData.isEmpty()));
        if (!imaged) {
            failures << (entry && entry->state == SDiagnosticsEntry::Failed
                    ? QStringLiteral("%1: %2").arg(id, entry->error)
                    : tr("%1: no diagnostics were collected").arg(id));
            continue;
        }
        QDir().mkpath(deviceFolder);
        RomFile rom;
        const QString path = deviceFolder + QStringLiteral("/otp.rom");
        if (!rom.save(path, entry->otpData, info.mfrModel, info.mfrRevision,
                QStringLiteral("Device not configured, Configuration export (FTA output)")))
            failures << tr("%1: %2 could not be written").arg(id, path);
    }
    diagnostics.clear();
    if (failures.isEmpty()) {
        qCritical().noquote() << QStringLiteral("Device dump complete");
        return;
    }
    qWarning().noquote() << QStringLiteral("Device dump incomplete: %1")
                                .arg(failures.join(QStringLiteral("; ")));
    // A periodic dump reports in the log only: a box every interval would
    // pile up while nobody watches.
    if (!dumpTimer->isActive())
        QMessageBox::warning(isVisible() ? this : nullptr, tr("Export Device"),
            tr("The OTP image of these devices was not dumped:\n\n%1")
                .arg(failures.join(QLatin1Char('\n'))));
}

QStringList MainWindow::exportInterface(QStringList* written)
{
    QStringList failed;
    SGlobalModel* record = currentGlobalModel;
    if (!record)
        return failed;
    QString tag = record->revision ? record->revision->toString() : QString();
    tag.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
    QDir().mkpath(logsFolder());

    const auto exportFile = [&](const QString& pattern, bool present,
                                const std::function<void(QTextStream&)>& write) {
        if (!present)
            return;
        const QString path = logsFolder() + pattern.arg(tag);
        if (writeTextFile(path, write)) {
            if (written)
                *written << path;
        } else {
            failed << path;
        }
    };
    exportFile(QStringLiteral("layout_fw_%1.txt"), record->romFileLayout != nullptr,
        [record](QTextStream& out) { writeLayout(out, *record->romFileLayout); });
    exportFile(QStringLiteral("om_map_fw_%1.csv"), record->otpMap != nullptr,
        [record](QTextStream& out) { writeOtpMap(out, *record->otpMap); });
    exportFile(QStringLiteral("rm_map_fw_%1.csv"), record->registerModel != nullptr,
        [record](QTextStream& out) { writeRegisterMap(out, *record->registerModel); });
    exportFile(QStringLiteral("pm_map_fw_%1.csv"), record->pmBusModel != nullptr,
        [record](QTextStream& out) { writePmBusMap(out, *record->pmBusModel); });
    return failed;
}

void MainWindow::on_action_Export_Interface_triggered()
{
    qCritical().noquote() << tr("Launched export interface");
    if (!currentGlobalModel)
        return;
    QStringList written;
    const QStringList failed = exportInterface(&written);
    QWidget* boxParent = isVisible() ? this : nullptr;
    if (failed.isEmpty()) {
        QMessageBox::information(boxParent, tr("Export Interface Completed"),
            tr("Your interface files have been exported to the application log directory."));
    } else {
        qWarning().noquote() << QStringLiteral("Export interface failed to write: %1")
                                    .arg(failed.join(QStringLiteral(", ")));
        QMessageBox::warning(boxParent, tr("Export Interface Failed"),
            tr("These interface files could not be written; older files of the same names may "
               "remain:\n\n%1")
                .arg(failed.join(QLatin1Char('\n'))));
    }
    if (!written.isEmpty())
        launchUrl(QUrl::fromLocalFile(logsFolder()));
}
