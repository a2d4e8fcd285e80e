#include "PimoProgramTab.h"

#include "CommonDataModel.h"
#include "DMTHexCode.h"
#include "DMTString.h"
#include "DMWidgets.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "ModelInformation.h"
#include "MonitoringManager.h"
#include "PageFrame.h"
#include "PimoOtpMap.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "ProgramPageAccess.h"
#include "ProgramPageCore.h"
#include "ProgramPageWiring.h"
#include "RegisterModel.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "TabIconizer.h"
#include "Util.h"

#include <QDebug>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>

namespace {

const QString pageTitle = QStringLiteral("Control && Program");

} // namespace

PimoProgramTab::PimoProgramTab(QWidget* parent, SGlobalModel* models) : QScrollArea(parent)
{
    // 1-2. Frame, form, slots by name, tab icon; the record's models.
    tabIconizer = PageFrame::build(this, pageTitle, [this](QWidget* inner) { setupUi(inner); });
    this->models = models;
    dataModel = models ? models->dataModel : nullptr;
    otpMap = models ? qobject_cast<PimoOtpMap*>(models->otpMap) : nullptr;
    romFileCorrelator = new QPushButton(this);
    romFileCorrelator->hide();
    access = std::make_unique<ProgramPageAccess>(this, ProgramAccessWidgets::of(this));
    access->pauseMonitoring = [] { MonitoringManager::instance()->pause(); };
    access->resumeMonitoring = [] { MonitoringManager::instance()->resume(); };

    ProgramPageHooks hooks;
    hooks.programConfiguration = pbProgramConfiguration;
    hooks.programConfigurationFromRomFile = pbProgramConfigurationFromRomFile;
    hooks.romFileUsesMfrStore = [this] { return romFileUsesMfrStore; };
    hooks.refreshUi = [this] { refreshUi(); };
    hooks.itemName = [this](void* correlator) { return otpWriteItem(correlator); };
    hooks.offersReset = [this](void* correlator) { return otpWriteOffersReset(correlator); };
    pageCore = new ProgramPageCore(this, models, hooks);

    // 3-5. Groups and captions; the calibration tables, editable on demand.
    refreshUi();
    cEOLEditable->setChecked(false);
    cEOLEditable->setProperty("OverlayGroupBoxTitle", true);
    bindCalibrationTables();
    connect(cEOLEditable, &QCheckBox::toggled, this, &PimoProgramTab::when_cEOLEditable_changed);
    when_cEOLEditable_changed();

    // 6. The memory block covers the model's whole OTP.
    const RomFileLayout layout(globalDeviceModel.toString(),
        currentGlobalModel && currentGlobalModel->revision
            ? currentGlobalModel->revision->toString()
            : QString());
    const int first = layout.getOtpStartAddress();
    const int last = layout.getOtpEndAddress();
    leMemoryBlockStartAddress->setText(toHexString(first, 4, true));
    leMemoryBlockEndAddress->setText(toHexString(last, 4, true));
    leMemoryBlockLength->setText(QString::number(last - first + 1));
    lePmBusScanCodes->clear();
    leRegisterScanAddresses->clear();
    lePmBusScanParam->setText(QStringLiteral("10"));
    leRegisterScanParam->setText(QStringLiteral("10"));

    // 7. What changes the captions and enables.
    if (dataModel)
        connect(&dataModel->ReconfigFreePct, &DMTValue::signalSet, this, &PimoProgramTab::refreshUi);
    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceSelected, this, &PimoProgramTab::refreshUi);
    connect(devices, &DeviceManager::deviceConfigured, this, &PimoProgramTab::refreshUi);
    connect(devices, &DeviceManager::deviceProgrammed, this, &PimoProgramTab::refreshUi);
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PimoProgramTab::refreshUi);

    // 8. Replies.
    connectBusReplies(PmBusManager::instance(), this);

    // 9. The progress dialog is the core's.
    hideProgress();
    connect(pageCore->progressDialog(), &QProgressDialog::canceled, this,
        &PimoProgramTab::progressDialogCancelled);

    // 10. The command lists follow the record.
    init_dropdowns();
    if (models) {
        if (models->revision)
            connect(models->revision, &DMTValue::signalSet, this, &PimoProgramTab::init_dropdowns);
        if (models->otpMap)
            connect(models->otpMap, &OtpMapBase::initialized, this, &PimoProgramTab::init_dropdowns);
        if (models->registerModel)
            connect(models->registerModel, &RegisterModelBase::initialized, this,
                &PimoProgramTab::init_dropdowns);
        if (models->pmBusModel)
            connect(models->pmBusModel, &PmBusModelBase::initialized, this,
                &PimoProgramTab::init_dropdowns);
    }

    // 11. Rich-text titles for the trade mark.
    for (QGroupBox* box : { gbPMBusAccess, gbPMBusScan }) {
        createOverlayGroupBoxTitle(
            box, box->title().replace(QStringLiteral(" (TM)"), QStringLiteral("&trade;")));
    }
}

PimoProgramTab::~PimoProgramTab() = default;

void PimoProgramTab::bindCalibrationTables()
{
    if (!dataModel)
        return;
    for (int row = 0; row < dataModel->extTempOffsetList.size()
         && row < twExtTempCalResult->rowCount();
         ++row) {
        DMTDouble* value = dataModel->extTempOffsetList.at(row);
        twExtTempCalResult->setCellWidget(row, 0, new DMWLineEdit(twExtTempCalResult, value));
        connect(value, &DMTValue::signalSet, this, &PimoProgramTab::refreshUi);
    }
    for (int row = 0; row < dataModel->ioutCalList.size() && row < twIOutCalResult->rowCount();
         ++row) {
        IoutCalRecord* record = dataModel->ioutCalList.at(row);
        twIOutCalResult->setCellWidget(row, 0, new DMWLineEdit(twIOutCalResult, &record->Gain));
        twIOutCalResult->setCellWidget(row, 1, new DMWLineEdit(twIOutCalResult, &record->Offset));
        connect(&record->Gain, &DMTValue::signalSet, this, &PimoProgramTab::refreshUi);
        connect(&record->Offset, &DMTValue::signalSet, this, &PimoProgramTab::refreshUi);
    }
}

bool PimoProgramTab::safeToProgram(const SDeviceId& deviceId, QMap<int, int>& newData,
    const QMap<int, int>& oldData, const QList<QPair<int, int>>* exemptRanges)
{
    return pageCore->safeToProgram(deviceId, newData, oldData, exemptRanges);
}

bool PimoProgramTab::spaceToReprogram(const SDeviceId& deviceId, QMap<int, int>& newData,
    const QMap<int, int>& oldData, int reconfigStart, int reconfigEnd, int freeAddress)
{
    return pageCore->spaceToReprogram(
        deviceId, newData, oldData, reconfigStart, reconfigEnd, freeAddress);
}

void PimoProgramTab::showProgress(void* correlator, const QString& text)
{
    pageCore->showProgress(correlator, text);
}

void PimoProgramTab::hideProgress()
{
    pageCore->hideProgress();
}

// ---- Page frame -------------------------------------------------------------------

void PimoProgramTab::when_cEOLEditable_changed()
{
    const bool editable = cEOLEditable->isChecked();
    twExtTempCalResult->setEnabled(editable);
    twIOutCalResult->setEnabled(editable);
}

void PimoProgramTab::refreshUi()
{
    // 1-2. The project model's facts decide the page and its groups.
    const ModelInformation facts
        = PageFrame::showByPageMask(this, pageTitle, 5);
    Device* device = DeviceManager::instance()->getSelectedDevice();

    // 3. Groups.
    const int mask = facts.programFeatures;
    const auto bit = [mask](int b) { return bool((mask >> b) & 1); };
    const auto any = [mask](int from, int to) {
        for (int b = from; b <= to; ++b) {
            if ((mask >> b) & 1)
                return true;
        }
        return false;
    };
    gbEOLCalibration->setVisible(bit(0));
    fDevProg1->setVisible(bit(1));
    fDevProg2->setVisible(bit(2));
    fDevUtil1->setVisible(bit(3));
    fDevUtil2->setVisible(bit(4));
    gbPMBusAccess->setVisible(bit(5));
    gbRegisterAccess->setVisible(bit(6));
    gbMemAccess->setVisible(bit(7));
    gbPMBusScan->setVisible(bit(8));
    gbRegisterScan->setVisible(bit(9));
    gbMemDump->setVisible(bit(10));
    gbLinearCvt->setVisible(bit(11));
    gbCompCvt->setVisible(bit(12));
    gbProgramNVM->setVisible(any(1, 2));
    gbUtilities->setVisible(any(3, 4));
    fDevFuncs->setVisible(any(0, 4));
    fDacFuncs->setVisible(any(5, 10));
    fCalFuncs->setVisible(any(11, 12));
    const bool singlePhase = facts.phaseCount == 1;
    twExtTempCalResult->setRowHidden(1, singlePhase);
    twIOutCalResult->setRowHidden(1, singlePhase);

    // 4. Device commands need a device.
    const bool selected = device;
    for (QWidget* widget : { static_cast<QWidget*>(pbPmBusRead), static_cast<QWidget*>(pbPmBusWrite),
             static_cast<QWidget*>(pbRegisterRead), static_cast<QWidget*>(pbRegisterWrite),
             static_cast<QWidget*>(pbPmBusScan), static_cast<QWidget*>(pbRegisterScan),
             static_cast<QWidget*>(pbMemRead), static_cast<QWidget*>(pbMemWrite),
             static_cast<QWidget*>(pbMemoryBlockRead), static_cast<QWidget*>(pbProgramFirmware),
             static_cast<QWidget*>(pbProgramConfiguration),
             static_cast<QWidget*>(pbProgramConfigurationFromRomFile),
             static_cast<QWidget*>(pbProgramExtTempCalibration),
             static_cast<QWidget*>(pbProgramCurrentCalibration),
             static_cast<QWidget*>(pbCalibrateExtTemp), static_cast<QWidget*>(pbCalibrateCurrent),
             static_cast<QWidget*>(pbJumpToBootloader), static_cast<QWidget*>(pbJumpToApplication),
             static_cast<QWidget*>(pbSoftwareReset), static_cast<QWidget*>(pbEmptyRAM),
             static_cast<QWidget*>(prSpaceUsed), static_cast<QWidget*>(tbSpaceUsedView) })
        widget->setEnabled(selected);
    prSpaceUsed->setVisible(false);
    tbSpaceUsedView->setVisible(false);
    if (!device)
        return;

    // 5. The device's state.
    const SDeviceInfo& info = device->getDeviceInfo();
    const bool ramPart = !info.isOtp;
    const bool runsApplication = info.isFirmware;
    const bool fwSupported = device->isFwSupported();
    const bool firmwareOnly = info.modelInformation.firmwareOnly;
    const bool marker = info.isConfigMarkerSet();
    const bool spaceKnown = info.otpCfgFreePct != -1;
    const int used = spaceKnown ? 100 - info.otpCfgFreePct : 0;
    const int free = spaceKnown ? info.otpCfgFreePct : 0;
    const int wordsRemaining = spaceKnown ? info.otpCfg1 - info.otpCfg2 : 0;

    // 6. Whether the named command reads or writes.
    bool readable = true;
    bool writable = true;
    const QString name = cbPmBusNames->currentText()
                             .remove(QRegularExpression(QStringLiteral("\\W")))
                             .trimmed();
    if (const DMTValue* command
        = models && models->pmBusModel ? models->pmBusModel->findCommand(name) : nullptr) {
        const auto* code = qobject_cast<const DMTHexCode*>(command);
        const unsigned access = code ? code->flags() : 0;
        readable = access & (DMTHexCode::READ_WRITE | DMTHexCode::READ_ONLY);
        writable = access & (DMTHexCode::READ_WRITE | DMTHexCode::WRITE_ONLY);
    }

    // 7. Captions and enables.
    const bool reprogram = marker && spaceKnown;
    pbProgramConfiguration->setText(
        reprogram ? tr("Reprogram Configuration   ") : tr("Program Configuration   "));
    pbProgramConfigurationFromRomFile->setText(
        reprogram ? tr("Reprogram Config. from ROM") : tr("Program Config. from ROM"));
    gbMemAccess->setTitle(ramPart ? tr("RAM Access") : tr("OTP Access"));
    gbMemDump->setTitle(ramPart ? tr("RAM Dump") : tr("OTP Dump"));
    pbPmBusRead->setEnabled(readable);
    pbPmBusWrite->setEnabled(writable);
    pbJumpToBootloader->setEnabled(fwSupported);
    pbProgramFirmware->setEnabled(!runsApplication || fwSupported);
    pbSoftwareReset->setEnabled(fwSupported);
    pbEmptyRAM->setEnabled(ramPart);
    pbPmBusScan->setEnabled(true);
    pbRegisterScan->setEnabled(true);
    const bool configurable = fwSupported && !firmwareOnly;
    const bool programmable = configurable && (!(info.isOtp && marker) || free != 0);
    pbProgramConfiguration->setEnabled(programmable);
    pbProgramConfigurationFromRomFile->setEnabled(!runsApplication || programmable);
    pbProgramExtTempCalibration->setEnabled(configurable);
    pbProgramCurrentCalibration->setEnabled(configurable);
    tbSpaceUsedView->setVisible(fwSupported && spaceKnown
        && (ModeFlags::expert || ModeFlags::developer));
    prSpaceUsed->setVisible(fwSupported && spaceKnown);
    prSpaceUsed->setValue(used);
    prSpaceUsed->setToolTip(tr("%1 OTP words remaining").arg(wordsRemaining));
}

// ---- OTP replies ------------------------------------------------------------------

void PimoProgramTab::otpReadProgress(void* correlator, int completed, int remaining)
{
    pageCore->readProgress(correlator, completed, remaining);
}

void PimoProgramTab::otpReadConfigDone(void* correlator, SDeviceId deviceId, bool skipValues,
    int reconfigStart, int reconfigEnd, int freeAddress, int freePercent, QMap<int, int> otpData,
    QList<int> otpAddresses, QList<int> otpValues, QString error)
{
    Q_UNUSED(skipValues)
    pageCore->configurationRead(correlator, deviceId, reconfigStart, reconfigEnd, freeAddress,
        freePercent, otpData, otpAddresses, otpValues, error);
}

void PimoProgramTab::otpWriteProgress(
    void* correlator, int completed, int remaining, int bitErrorCount)
{
    pageCore->writeProgress(correlator, completed, remaining, bitErrorCount);
}

void PimoProgramTab::otpWriteConfigDone(void* correlator, SDeviceId deviceId,
    QList<int> otpAddresses, QList<int> otpValues, bool reconfigure, bool verify,
    int bitErrorCount, QString error)
{
    Q_UNUSED(otpAddresses)
    Q_UNUSED(otpValues)
    Q_UNUSED(reconfigure)
    Q_UNUSED(verify)
    pageCore->configurationWritten(correlator, deviceId, bitErrorCount, error);
}

// ---- Configuration --------------------------------------------------------------

void PimoProgramTab::on_pbProgramConfiguration_clicked()
{
    pageCore->programConfiguration();
}

void PimoProgramTab::on_tbSpaceUsedView_clicked()
{
    ProgramPageCore::openReconfigViewer(this);
}

void PimoProgramTab::progressDialogCancelled()
{
    pageCore->cancelProgress();
}
