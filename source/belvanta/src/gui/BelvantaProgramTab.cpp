#include "BelvantaProgramTab.h"

#include "BelvantaOtpMap.h"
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
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "ProgramPageAccess.h"
#include "ProgramPageCore.h"
#include "ProgramPageWiring.h"
#include "RegisterModel.h"
#include "RomFileLayout.h"
#include "SDeviceInfo.h"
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

BelvantaProgramTab::BelvantaProgramTab(QWidget* parent, SGlobalModel* models)
    : QScrollArea(parent)
{
    // 1-3. Frame, form on the inner widget, slots by name, tab icon.
    tabIconizer = PageFrame::build(this, pageTitle, [this](QWidget* inner) { setupUi(inner); });

    // 4-5. The record's models; the hidden tag of the patch flow.
    this->models = models;
    dataModel = models ? models->dataModel : nullptr;
    otpMap = models ? qobject_cast<BelvantaOtpMap*>(models->otpMap) : nullptr;
    familyIndex = dataModel ? deviceFamilyIndex(dataModel->deviceType()) : 0;
    romFileCorrelator = new QPushButton(this);
    romFileCorrelator->hide();
    access = std::make_unique<ProgramPageAccess>(this, ProgramAccessWidgets::of(this));
    access->pauseMonitoring = [] { MonitoringManager::instance()->pause(); };
    access->resumeMonitoring = [] { MonitoringManager::instance()->resume(); };

    ProgramPageHooks hooks;
    hooks.programConfiguration = pbProgramConfiguration;
    hooks.programConfigurationFromRomFile = pbProgramConfigurationFromRomFile;
    hooks.romFileUsesMfrStore = [this] { return romFileWithoutFtaOutput; };
    hooks.refreshUi = [this] { refreshUi(); };
    hooks.itemName = [this](void* correlator) { return itemName(correlator); };
    hooks.offersReset = [this](void* correlator) { return offersReset(correlator); };
    hooks.calibrationWithTrims = true;
    pageCore = new ProgramPageCore(this, models, hooks);

    // 6. Groups and captions.
    refreshUi();

    // 7-9. The calibration tables, editable on demand.
    cEOLEditable->setChecked(false);
    cEOLEditable->setProperty("OverlayGroupBoxTitle", true);
    bindCalibrationRow(0);
    if (familyIndex > 1)
        bindCalibrationRow(1);
    connect(cEOLEditable, &QCheckBox::toggled, this,
        &BelvantaProgramTab::when_cEOLEditable_changed);
    when_cEOLEditable_changed();

    // 10. The memory block covers the model's whole OTP.
    const RomFileLayout layout(globalDeviceModel.toString(),
        currentGlobalModel && currentGlobalModel->revision
            ? currentGlobalModel->revision->toString()
            : QString());
    const int first = layout.getOtpStartAddress();
    const int last = layout.getOtpEndAddress();
    leMemoryBlockStartAddress->setText(toHexString(first, 4, true));
    leMemoryBlockEndAddress->setText(toHexString(last, 4, true));
    leMemoryBlockLength->setText(QString::number(last - first + 1));

    // 11. Scans.
    lePmBusScanCodes->clear();
    leRegisterScanAddresses->clear();
    lePmBusScanParam->setText(QStringLiteral("10"));
    leRegisterScanParam->setText(QStringLiteral("10"));

    // 12-13. What changes the captions and enables.
    if (dataModel) {
        connect(&dataModel->ReconfigFreePct, &DMTValue::signalSet, this,
            &BelvantaProgramTab::refreshUi);
    }
    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceSelected, this, &BelvantaProgramTab::refreshUi);
    connect(devices, &DeviceManager::deviceConfigured, this, &BelvantaProgramTab::refreshUi);
    connect(devices, &DeviceManager::deviceProgrammed, this, &BelvantaProgramTab::refreshUi);
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &BelvantaProgramTab::refreshUi);

    // 14. Replies.
    connectBusReplies(PmBusManager::instance(), this);

    // 15. The progress dialog is the core's.
    hideProgress();
    connect(pageCore->progressDialog(), &QProgressDialog::canceled, this,
        &BelvantaProgramTab::progressDialogCancelled);

    // 16. The command lists follow the record.
    init_dropdowns();
    if (models) {
        if (models->revision) {
            connect(models->revision, &DMTValue::signalSet, this,
                &BelvantaProgramTab::init_dropdowns);
        }
        if (models->otpMap) {
            connect(models->otpMap, &OtpMapBase::initialized, this,
                &BelvantaProgramTab::init_dropdowns);
        }
        if (models->registerModel) {
            connect(models->registerModel, &RegisterModelBase::initialized, this,
                &BelvantaProgramTab::init_dropdowns);
        }
        if (models->pmBusModel) {
            connect(models->pmBusModel, &PmBusModelBase::initialized, this,
                &BelvantaProgramTab::init_dropdowns);
        }
    }

    // 17. Rich-text titles for the trade mark.
    for (QGroupBox* box : { gbPMBusAccess, gbPMBusScan }) {
        createOverlayGroupBoxTitle(
            box, box->title().replace(QStringLiteral(" (TM)"), QStringLiteral("&trade;")));
    }
}

// The page does not own its tab-icon tracker.
BelvantaProgramTab::~BelvantaProgramTab() = default;

void BelvantaProgramTab::bindCalibrationRow(int row)
{
    if (!dataModel || row >= dataModel->extTempOffsetList.size()
        || row >= dataModel->ioutCalList.size())
        return;
    DMTDouble* offset = dataModel->extTempOffsetList.at(row);
    IoutCalRecord* record = dataModel->ioutCalList.at(row);
    twExtTempCalResult->setCellWidget(row, 0, new DMWLineEdit(nullptr, offset));
    const QList<DMTDouble*> current { &record->GainLv, &record->OffsetLv, &record->Gain,
        &record->Offset };
    for (int column = 0; column < current.size(); ++column)
        twIOutCalResult->setCellWidget(row, column, new DMWLineEdit(nullptr, current.at(column)));
    for (DMTDouble* value : { offset, &record->GainLv, &record->OffsetLv, &record->Gain,
             &record->Offset })
        connect(value, &DMTValue::signalSet, this, &BelvantaProgramTab::refreshUi);
}

QString BelvantaProgramTab::itemName(void* correlator) const
{
    if (correlator == pbMemWrite)
        return tr("Memory");
    if (correlator == pbProgramCurrentCalibration || correlator == pbProgramExtTempCalibration)
        return tr("Calibration");
    if (correlator == romFileCorrelator)
        return tr("Patch");
    return tr("Configuration");
}

bool BelvantaProgramTab::offersReset(void* correlator) const
{
    return correlator != pbMemWrite;
}

bool BelvantaProgramTab::safeToProgram(const SDeviceId& deviceId, QMap<int, int>& newData,
    const QMap<int, int>& oldData, const QList<QPair<int, int>>* exemptRanges)
{
    return pageCore->safeToProgram(deviceId, newData, oldData, exemptRanges);
}

bool BelvantaProgramTab::spaceToReprogram(const SDeviceId& deviceId, QMap<int, int>& newData,
    const QMap<int, int>& oldData, int reconfigStart, int reconfigEnd, int freeAddress)
{
    return pageCore->spaceToReprogram(
        deviceId, newData, oldData, reconfigStart, reconfigEnd, freeAddress);
}

void BelvantaProgramTab::showProgress(void* correlator, const QString& text)
{
    pageCore->showProgress(correlator, text);
}

void BelvantaProgramTab::hideProgress()
{
    pageCore->hideProgress();
}

// ---- Page frame -------------------------------------------------------------------

void BelvantaProgramTab::when_cEOLEditable_changed()
{
    const bool editable = cEOLEditable->isChecked();
    twExtTempCalResult->setEnabled(editable);
    twIOutCalResult->setEnabled(editable);
}

QString BelvantaProgramTab::getOffsetExplanation(int offset)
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

void BelvantaProgramTab::refreshUi()
{
    // 1-2. The current model's facts decide the page and its groups.
    const ModelInformation facts = PageFrame::showByPageMask(this, pageTitle, 5);
    Device* device = DeviceManager::instance()->getSelectedDevice();

    // 3. Groups, and the containers that follow them.
    const int mask = facts.programFeatures;
    const auto any = [mask](int bits) { return (mask & bits) != 0; };
    gbEOLCalibration->setVisible(any(0x0001));
    fDevProg1->setVisible(any(0x0002));
    fDevProg2->setVisible(any(0x0004));
    fDevUtil1->setVisible(any(0x0008));
    fDevUtil2->setVisible(any(0x0010));
    gbPMBusAccess->setVisible(any(0x0020));
    gbRegisterAccess->setVisible(any(0x0040));
    gbMemAccess->setVisible(any(0x0080));
    gbPMBusScan->setVisible(any(0x0100));
    gbRegisterScan->setVisible(any(0x0200));
    gbMemDump->setVisible(any(0x0400));
    gbLinearCvt->setVisible(any(0x0800));
    gbCompCvt->setVisible(any(0x1000));
    gbProgramNVM->setVisible(any(0x0006));
    gbUtilities->setVisible(any(0x0018));
    fDevFuncs->setVisible(any(0x001F));
    fDacFuncs->setVisible(any(0x07E0));
    fCalFuncs->setVisible(any(0x1800));

    // 4. The second phase's row.
    const bool singlePhase = facts.phaseCount == 1;
    twExtTempCalResult->setRowHidden(1, singlePhase);
    twIOutCalResult->setRowHidden(1, singlePhase);

    // 5-6. Device commands need a device.
    const bool selected = device;
    for (QWidget* widget : std::initializer_list<QWidget*> { pbPmBusRead, pbPmBusWrite,
             pbRegisterRead, pbRegisterWrite, pbPmBusScan, pbRegisterScan, pbMemRead, pbMemWrite,
             pbMemoryBlockRead, pbProgramFirmware, pbProgramConfiguration,
             pbProgramConfigurationFromRomFile, pbProgramExtTempCalibration,
             pbProgramCurrentCalibration, pbCalibrateExtTemp, pbCalibrateCurrent,
             pbJumpToBootloader, pbJumpToApplication, pbSoftwareReset, pbEmptyRAM, prSpaceUsed,
             tbSpaceUsedView })
        widget->setEnabled(selected);
    prSpaceUsed->setVisible(false);
    tbSpaceUsedView->setVisible(false);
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
    const bool configurable = !firmwareOnly && supported;

    // 8. Captions and enables.
    const bool reprogram = marker && spaceKnown;
    pbProgramConfiguration->setText(
        reprogram ? tr("Reprogram Configuration   ") : tr("Program Configuration   "));
    pbProgramConfigurationFromRomFile->setText(
        reprogram ? tr("Reprogram Config. from ROM") : tr("Program Config. from ROM"));
    gbMemAccess->setTitle(otpPart ? tr("OTP Access") : tr("RAM Access"));
    gbMemDump->setTitle(otpPart ? tr("OTP Dump") : tr("RAM Dump"));
    pbPmBusRead->setEnabled(readable);
    pbPmBusWrite->setEnabled(writable);
    pbJumpToBootloader->setEnabled(supported);
    pbSoftwareReset->setEnabled(supported);
    pbProgramFirmware->setEnabled(!runsFirmware || supported);
    pbEmptyRAM->setEnabled(!otpPart);
    pbPmBusScan->setEnabled(true);
    pbRegisterScan->setEnabled(true);
    const bool programmable = configurable && (!(otpPart && marker) || free != 0);
    pbProgramConfiguration->setEnabled(programmable);
    pbProgramConfigurationFromRomFile->setEnabled(!runsFirmware || programmable);
    pbProgramExtTempCalibration->setEnabled(configurable);
    pbProgramCurrentCalibration->setEnabled(configurable);
    tbSpaceUsedView->setVisible(
        supported && spaceKnown && (ModeFlags::expert || ModeFlags::developer));
    prSpaceUsed->setVisible(supported && spaceKnown);
    prSpaceUsed->setValue(used);
    prSpaceUsed->setToolTip(tr("%1 OTP words remaining").arg(wordsLeft));
}

// ---- Progress ---------------------------------------------------------------------

void BelvantaProgramTab::otpReadProgress(void* correlator, int completed, int remaining)
{
    pageCore->readProgress(correlator, completed, remaining);
}

void BelvantaProgramTab::otpWriteProgress(
    void* correlator, int completed, int remaining, int bitErrorCount)
{
    pageCore->writeProgress(correlator, completed, remaining, bitErrorCount);
}

void BelvantaProgramTab::pmBusScanProgress(void* correlator, int completed, int remaining)
{
    if (!correlator || correlator != pageCore->progressCorrelator())
        return;
    pageCore->progressDialog()->setRange(0, completed + remaining);
    pageCore->progressDialog()->setValue(completed);
}

void BelvantaProgramTab::registerScanProgress(void* correlator, int completed, int remaining)
{
    pmBusScanProgress(correlator, completed, remaining);
}

void BelvantaProgramTab::progressDialogCancelled()
{
    pageCore->cancelProgress();
}

// ---- Configuration ----------------------------------------------------------------

void BelvantaProgramTab::on_pbProgramConfiguration_clicked()
{
    pageCore->programConfiguration();
}

void BelvantaProgramTab::otpReadConfigDone(void* correlator, SDeviceId deviceId, bool skipValues,
    int reconfigStart, int reconfigEnd, int freeAddress, int freePercent, QMap<int, int> otpData,
    QList<int> otpAddresses, QList<int> otpValues, QString error)
{
    Q_UNUSED(skipValues)
    pageCore->configurationRead(correlator, deviceId, reconfigStart, reconfigEnd, freeAddress,
        freePercent, otpData, otpAddresses, otpValues, error);
}

void BelvantaProgramTab::otpWriteConfigDone(void* correlator, SDeviceId deviceId,
    QList<int> otpAddresses, QList<int> otpValues, bool reconfigure, bool verify,
    int bitErrorCount, QString error)
{
    Q_UNUSED(otpAddresses)
    Q_UNUSED(otpValues)
    Q_UNUSED(reconfigure)
    Q_UNUSED(verify)
    pageCore->configurationWritten(correlator, deviceId, bitErrorCount, error);
}
