#include "ProgramPage.h"

#include "CommonDataModel.h"
#include "DMTHexCode.h"
#include "DMWidgets.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "ModelInformation.h"
#include "MonitoringManager.h"
#include "OtpMap.h"
#include "PageFrame.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "ProgramPageAccess.h"
#include "ProgramPageCore.h"
#include "RegisterModel.h"
#include "RomFileLayout.h"
#include "SDeviceInfo.h"
#include "Settings.h"
#include "TabIconizer.h"
#include "Util.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>

// The page's frame, its groups and captions, the progress dialog and the
// configuration flow.

namespace {

const QString pageTitle = QStringLiteral("Control && Program");

} // namespace

ProgramPage::ProgramPage(QWidget* parent, SGlobalModel* models, const ProgramPageFamily& family)
    : QScrollArea(parent)
    , models(models)
    , dataModel(models ? models->dataModel : nullptr)
    , family(family)
{
}

// The page does not own its tab-icon tracker.
ProgramPage::~ProgramPage() = default;

void ProgramPage::buildPage(const std::function<ProgramPageForm(QWidget* inner)>& setupForm)
{
    // 1-3. Frame, form on the inner widget, slots by name, tab icon.
    tabIconizer = PageFrame::build(this, pageTitle, [&](QWidget* inner) { form = setupForm(inner); });
    memReadValueMask = form.leMemReadValue->inputMask();

    // 4-5. The hidden tag of the patch flow; the panels and the core.
    romFileCorrelator = new QPushButton(this);
    romFileCorrelator->hide();
    access = std::make_unique<ProgramPageAccess>(this, ProgramAccessWidgets::of(&form));
    access->pauseMonitoring = [] { MonitoringManager::instance()->pause(); };
    access->resumeMonitoring = [] { MonitoringManager::instance()->resume(); };

    ProgramPageHooks hooks;
    hooks.programConfiguration = form.pbProgramConfiguration;
    hooks.programConfigurationFromRomFile = form.pbProgramConfigurationFromRomFile;
    hooks.romFileUsesMfrStore = [this] { return romFileUsesMfrStore; };
    hooks.refreshUi = [this] { refreshUi(); };
    hooks.itemName = [this](void* correlator) { return itemName(correlator); };
    hooks.offersReset = [this](void* correlator) { return offersReset(correlator); };
    hooks.calibrationWithTrims = family.calibrationWithTrims;
    pageCore = new ProgramPageCore(this, models, hooks);

    // 6. Groups and captions.
    refreshUi();

    // 7-9. The calibration tables, editable on demand.
    form.cEOLEditable->setChecked(false);
    form.cEOLEditable->setProperty("OverlayGroupBoxTitle", true);
    bindCalibrationTables();
    connect(form.cEOLEditable, &QCheckBox::toggled, this, &ProgramPage::when_cEOLEditable_changed);
    when_cEOLEditable_changed();

    // 10. The memory block covers the model's whole OTP.
    const RomFileLayout layout(globalDeviceModel.toString(),
        currentGlobalModel && currentGlobalModel->revision
            ? currentGlobalModel->revision->toString()
            : QString());
    const int first = layout.getOtpStartAddress();
    const int last = layout.getOtpEndAddress();
    form.leMemoryBlockStartAddress->setText(toHexString(first, 4, true));
    form.leMemoryBlockEndAddress->setText(toHexString(last, 4, true));
    form.leMemoryBlockLength->setText(QString::number(last - first + 1));

    // 11. Scans.
    form.lePmBusScanCodes->clear();
    form.leRegisterScanAddresses->clear();
    form.lePmBusScanParam->setText(QStringLiteral("10"));
    form.leRegisterScanParam->setText(QStringLiteral("10"));

    // 12-13. What changes the captions and enables.
    if (dataModel)
        connect(&dataModel->ReconfigFreePct, &DMTValue::signalSet, this, &ProgramPage::refreshUi);
    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceSelected, this, &ProgramPage::refreshUi);
    connect(devices, &DeviceManager::deviceConfigured, this, &ProgramPage::refreshUi);
    connect(devices, &DeviceManager::deviceProgrammed, this, &ProgramPage::refreshUi);
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &ProgramPage::refreshUi);

    // 14. Replies.
    connectBusReplies();

    // 15. The progress dialog is the core's.
    hideProgress();
    connect(pageCore->progressDialog(), &QProgressDialog::canceled, this,
        &ProgramPage::progressDialogCancelled);

    // 16. The command lists follow the record.
    init_dropdowns();
    if (models) {
        if (models->revision)
            connect(models->revision, &DMTValue::signalSet, this, &ProgramPage::init_dropdowns);
        if (models->otpMap) {
            connect(models->otpMap, &OtpMapBase::initialized, this, &ProgramPage::init_dropdowns);
        }
        if (models->registerModel) {
            connect(models->registerModel, &RegisterModelBase::initialized, this,
                &ProgramPage::init_dropdowns);
        }
        if (models->pmBusModel) {
            connect(models->pmBusModel, &PmBusModelBase::initialized, this,
                &ProgramPage::init_dropdowns);
        }
    }

    // 17. Rich-text titles for the trade mark.
    for (QGroupBox* box : { form.gbPMBusAccess, form.gbPMBusScan }) {
        createOverlayGroupBoxTitle(
            box, box->title().replace(QStringLiteral(" (TM)"), QStringLiteral("&trade;")));
    }
}

void ProgramPage::connectBusReplies()
{
    using B = PmBusManager;
    using P = ProgramPage;
    B* bus = PmBusManager::instance();
    connect(bus, &B::pmBusReadByteDone, this, &P::pmBusReadByteDone);
    connect(bus, &B::pmBusReadWordDone, this, &P::pmBusReadWordDone);
    connect(bus, &B::pmBusReadDoubleWordDone, this, &P::pmBusReadDoubleWordDone);
    connect(bus, &B::pmBusReadByteArrayDone, this, &P::pmBusReadByteArrayDone);
    connect(bus, &B::pmBusSendByteDone, this, &P::pmBusSendByteDone);
    connect(bus, &B::pmBusWriteByteDone, this, &P::pmBusWriteByteDone);
    connect(bus, &B::pmBusWriteWordDone, this, &P::pmBusWriteWordDone);
    connect(bus, &B::pmBusWriteDoubleWordDone, this, &P::pmBusWriteDoubleWordDone);
    connect(bus, &B::pmBusWriteByteArrayDone, this, &P::pmBusWriteByteArrayDone);
    // Register replies to registerReadDone / registerWriteDone, both
    // configuration write replies to otpWriteConfigDone.
    connect(bus, &B::readRegisterDone, this, &P::registerReadDone);
    connect(bus, &B::writeRegisterDone, this, &P::registerWriteDone);
    connect(bus, &B::readOtpDone, this, &P::otpReadDone);
    connect(bus, &B::readOtpProgress, this, &P::otpReadProgress);
    connect(bus, &B::writeOtpDone, this, &P::otpWriteDone);
    connect(bus, &B::writeOtpProgress, this, &P::otpWriteProgress);
    connect(bus, &B::jumpToBootloaderDone, this, &P::jumpToBootloaderDone);
    connect(bus, &B::jumpToApplicationDone, this, &P::jumpToApplicationDone);
    connect(bus, &B::programFirmwareDone, this, &P::programFirmwareDone);
    connect(bus, &B::softwareResetDone, this, &P::softwareResetDone);
    connect(bus, &B::collectDiagnosticsDone, this, &P::collectDiagnosticsDone);
    connect(bus, &B::pmBusScanDone, this, &P::pmBusScanDone);
    connect(bus, &B::pmBusScanProgress, this, &P::pmBusScanProgress);
    connect(bus, &B::registerScanDone, this, &P::registerScanDone);
    connect(bus, &B::registerScanProgress, this, &P::registerScanProgress);
    connect(bus, &B::readOtpConfigDone, this, &P::otpReadConfigDone);
    connect(bus, &B::writeOtpConfigDone, this, &P::otpWriteConfigDone);
    connect(bus, &B::writeOtpMfrStoreDone, this, &P::otpWriteConfigDone);
}

void ProgramPage::bindCalibrationCell(QTableWidget* table, int row, int column, DMTDouble* value)
{
    table->setCellWidget(row, column, new DMWLineEdit(table, value));
    connect(value, &DMTValue::signalSet, this, &ProgramPage::refreshUi);
}

QString ProgramPage::itemName(void* correlator) const
{
    if (correlator == form.pbMemWrite)
        return tr("Memory");
    if (correlator == form.pbProgramCurrentCalibration
        || correlator == form.pbProgramExtTempCalibration)
        return tr("Calibration");
    if (correlator == romFileCorrelator)
        return tr("Patch");
    return tr("Configuration");
}

bool ProgramPage::offersReset(void* correlator) const
{
    return correlator != form.pbMemWrite;
}

bool ProgramPage::safeToProgram(const SDeviceId& deviceId, QMap<int, int>& newData,
    const QMap<int, int>& oldData, const QList<QPair<int, int>>* exemptRanges)
{
    return pageCore->safeToProgram(deviceId, newData, oldData, exemptRanges);
}

bool ProgramPage::spaceToReprogram(const SDeviceId& deviceId, QMap<int, int>& newData,
    const QMap<int, int>& oldData, int reconfigStart, int reconfigEnd, int freeAddress)
{
    return pageCore->spaceToReprogram(
        deviceId, newData, oldData, reconfigStart, reconfigEnd, freeAddress);
}

void ProgramPage::showProgress(void* correlator, const QString& text)
{
    pageCore->showProgress(correlator, text);
}

void ProgramPage::hideProgress()
{
    pageCore->hideProgress();
}

// ---- Page frame -------------------------------------------------------------------

void ProgramPage::when_cEOLEditable_changed()
{
    const bool editable = form.cEOLEditable->isChecked();
    form.twExtTempCalResult->setEnabled(editable);
    form.twIOutCalResult->setEnabled(editable);
}

QString ProgramPage::getOffsetExplanation(int offset)
{
    switch (offset) {
    case 0:
        return tr("Not calibrated");
    case 1:
        return tr("Not present");
    default:
        return QString();
    }
}

void ProgramPage::refreshUi()
{
    // 1-2. The current model's facts decide the page and its groups.
    const ModelInformation facts = PageFrame::showByPageMask(this, pageTitle, 5);
    Device* device = DeviceManager::instance()->getSelectedDevice();

    // 3. Groups, and the containers that follow them.
    const int mask = facts.programFeatures;
    const auto any = [mask](int bits) { return (mask & bits) != 0; };
    form.gbEOLCalibration->setVisible(any(0x0001));
    form.fDevProg1->setVisible(any(0x0002));
    form.fDevProg2->setVisible(any(0x0004));
    form.fDevUtil1->setVisible(any(0x0008));
    form.fDevUtil2->setVisible(any(0x0010));
    form.gbPMBusAccess->setVisible(any(0x0020));
    form.gbRegisterAccess->setVisible(any(0x0040));
    form.gbMemAccess->setVisible(any(0x0080));
    form.gbPMBusScan->setVisible(any(0x0100));
    form.gbRegisterScan->setVisible(any(0x0200));
    form.gbMemDump->setVisible(any(0x0400));
    form.gbLinearCvt->setVisible(any(0x0800));
    form.gbCompCvt->setVisible(any(0x1000));
    form.gbProgramNVM->setVisible(any(0x0006));
    form.gbUtilities->setVisible(any(0x0018));
    form.fDevFuncs->setVisible(any(0x001F));
    form.fDacFuncs->setVisible(any(0x07E0));
    form.fCalFuncs->setVisible(any(0x1800));

    // 4. The second phase's row.
    const bool singlePhase = facts.phaseCount == 1;
    form.twExtTempCalResult->setRowHidden(1, singlePhase);
    form.twIOutCalResult->setRowHidden(1, singlePhase);

    // 5-6. Device commands need a device.
    const bool selected = device;
    for (QWidget* widget : std::initializer_list<QWidget*> { form.pbPmBusRead, form.pbPmBusWrite,
             form.pbRegisterRead, form.pbRegisterWrite, form.pbPmBusScan, form.pbRegisterScan,
             form.pbMemRead, form.pbMemWrite, form.pbMemoryBlockRead, form.pbProgramFirmware,
             form.pbProgramConfiguration, form.pbProgramConfigurationFromRomFile,
             form.pbProgramExtTempCalibration, form.pbProgramCurrentCalibration,
             form.pbCalibrateExtTemp, form.pbCalibrateCurrent, form.pbJumpToBootloader,
             form.pbJumpToApplication, form.pbSoftwareReset, form.pbEmptyRAM, form.prSpaceUsed,
             form.tbSpaceUsedView })
        widget->setEnabled(selected);
    form.prSpaceUsed->setVisible(false);
    form.tbSpaceUsedView->setVisible(false);
    if (!device)
        return;

    // 7. The device's state.
    const SDeviceInfo& info = device->getDeviceInfo();
    const bool runsFirmware = info.isFirmware;
    const bool otpPart = info.isOtp;
    const bool supported = device->isFwSupported();
    const bool firmwareOnly = info.modelInformation.firmwareOnly;
    const bool marker = info.isConfigMarkerSet();
    const bool spaceKnown = info.otpCfgFreePct != -1;
    const int free = spaceKnown ? info.otpCfgFreePct : 0;
    const int used = spaceKnown ? 100 - free : 0;
    const int wordsLeft = spaceKnown ? info.otpCfg1 - info.otpCfg2 : 0;

    // Whether the named command reads or writes.
    bool readable = true;
    bool writable = true;
    const QString name = form.cbPmBusNames->currentText()
                             .remove(QRegularExpression(QStringLiteral("\\W")))
                             .trimmed();
    if (const DMTValue* command
        = models && models->pmBusModel ? models->pmBusModel->findCommand(name) : nullptr) {
        const auto* code = qobject_cast<const DMTHexCode*>(command);
        const unsigned flags = code ? code->flags() : 0;
        readable = flags & (DMTHexCode::READ_WRITE | DMTHexCode::READ_ONLY);
        writable = flags & (DMTHexCode::READ_WRITE | DMTHexCode::WRITE_ONLY);
    }
    const bool configurable = !firmwareOnly && supported;

    // 8. Captions and enables.
    const bool reprogram = marker && spaceKnown;
    form.pbProgramConfiguration->setText(
        reprogram ? tr("Reprogram Configuration   ") : tr("Program Configuration   "));
    form.pbProgramConfigurationFromRomFile->setText(
        reprogram ? tr("Reprogram Config. from ROM") : tr("Program Config. from ROM"));
    form.gbMemAccess->setTitle(otpPart ? tr("OTP Access") : tr("RAM Access"));
    form.gbMemDump->setTitle(otpPart ? tr("OTP Dump") : tr("RAM Dump"));
    form.pbPmBusRead->setEnabled(readable);
    form.pbPmBusWrite->setEnabled(writable);
    form.pbJumpToBootloader->setEnabled(supported);
    form.pbSoftwareReset->setEnabled(supported);
    form.pbProgramFirmware->setEnabled(!runsFirmware || supported);
    form.pbEmptyRAM->setEnabled(!otpPart);
    form.pbPmBusScan->setEnabled(true);
    form.pbRegisterScan->setEnabled(true);
    const bool programmable = configurable && (!(otpPart && marker) || free != 0);
    form.pbProgramConfiguration->setEnabled(programmable);
    form.pbProgramConfigurationFromRomFile->setEnabled(!runsFirmware || programmable);
    form.pbProgramExtTempCalibration->setEnabled(configurable);
    form.pbProgramCurrentCalibration->setEnabled(configurable);
    form.tbSpaceUsedView->setVisible(
        supported && spaceKnown && (ModeFlags::expert || ModeFlags::developer));
    form.prSpaceUsed->setVisible(supported && spaceKnown);
    form.prSpaceUsed->setValue(used);
    form.prSpaceUsed->setToolTip(tr("%1 OTP words remaining").arg(wordsLeft));
}

// ---- Progress ---------------------------------------------------------------------

void ProgramPage::otpReadProgress(void* correlator, int completed, int remaining)
{
    pageCore->readProgress(correlator, completed, remaining);
}

void ProgramPage::otpWriteProgress(void* correlator, int completed, int remaining, int bitErrorCount)
{
    pageCore->writeProgress(correlator, completed, remaining, bitErrorCount);
}

void ProgramPage::pmBusScanProgress(void* correlator, int completed, int remaining)
{
    if (!correlator || correlator != pageCore->progressCorrelator())
        return;
    pageCore->progressDialog()->setRange(0, completed + remaining);
    pageCore->progressDialog()->setValue(completed);
}

void ProgramPage::registerScanProgress(void* correlator, int completed, int remaining)
{
    pmBusScanProgress(correlator, completed, remaining);
}

void ProgramPage::progressDialogCancelled()
{
    pageCore->cancelProgress();
}

// ---- Configuration ----------------------------------------------------------------

void ProgramPage::on_pbProgramConfiguration_clicked()
{
    pageCore->programConfiguration();
}

void ProgramPage::otpReadConfigDone(void* correlator, SDeviceId deviceId, bool skipValues,
    int reconfigStart, int reconfigEnd, int freeAddress, int freePercent, QMap<int, int> otpData,
    QList<int> otpAddresses, QList<int> otpValues, QString error)
{
    Q_UNUSED(skipValues)
    pageCore->configurationRead(correlator, deviceId, reconfigStart, reconfigEnd, freeAddress,
        freePercent, otpData, otpAddresses, otpValues, error);
}

void ProgramPage::otpWriteConfigDone(void* correlator, SDeviceId deviceId,
    QList<int> otpAddresses, QList<int> otpValues, bool reconfigure, bool verify,
    int bitErrorCount, QString error)
{
    Q_UNUSED(otpAddresses)
    Q_UNUSED(otpValues)
    Q_UNUSED(reconfigure)
    Q_UNUSED(verify)
    pageCore->configurationWritten(correlator, deviceId, bitErrorCount, error);
}

void ProgramPage::on_tbSpaceUsedView_clicked()
{
    ProgramPageCore::openReconfigViewer(this);
}
