#include "ProgramPageCore.h"

#include "CommonDataModel.h"
#include "DMTDouble.h"
#include "DataModelCheck.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DeviceUtilities.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "MatlabCalculator.h"
#include "OtpMap.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "SafeToProgram.h"

#include <QAbstractButton>
#include <QDebug>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace {

ProgramPageCore::ReconfigViewer& reconfigViewer()
{
    static ProgramPageCore::ReconfigViewer viewer;
    return viewer;
}

const QString checkingExisting = QStringLiteral("Checking existing");

} // namespace

ProgramPageCore::ProgramPageCore(QWidget* page, SGlobalModel* models, const ProgramPageHooks& hooks)
    : QObject(page), page(page), models(models), hooks(hooks)
{
    dialog = new QProgressDialog(page);
    dialog->setMinimumWidth(350);
    dialog->setModal(true);
    dialog->setAutoReset(false);
    label = new QLabel(dialog);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setMinimumWidth(200);
    dialog->setLabel(label);
    dialog->reset();
    dialog->hide();
}

ProgramPageCore::~ProgramPageCore() = default;

void ProgramPageCore::setReconfigViewer(ReconfigViewer viewer)
{
    reconfigViewer() = std::move(viewer);
}

void ProgramPageCore::openReconfigViewer(QWidget* page)
{
    if (reconfigViewer())
        reconfigViewer()(page);
}

// ---- Progress ------------------------------------------------------------------

void ProgramPageCore::showProgress(void* owner, const QString& labelText)
{
    label->setText(labelText);
    dialog->show();
    text = labelText;
    correlator = owner;
}

void ProgramPageCore::hideProgress()
{
    dialog->reset();
    dialog->hide();
    correlator = nullptr;
}

void ProgramPageCore::endProgress(void* owner)
{
    if (!correlator || correlator == owner)
        hideProgress();
}

void ProgramPageCore::readProgress(void* owner, int completed, int remaining)
{
    if (!owner || owner != correlator)
        return;
    text.replace(QStringLiteral("Programming"), QStringLiteral("Verifying"));
    label->setText(text);
    dialog->setRange(0, completed + remaining);
    dialog->setValue(completed);
}

void ProgramPageCore::writeProgress(void* owner, int completed, int remaining, int bitErrorCount)
{
    if (!owner || owner != correlator)
        return;
    dialog->setRange(0, completed + remaining);
    dialog->setValue(completed);
    if (ModeFlags::debug)
        label->setText(text + QString::asprintf(" (bit errors: %d)", bitErrorCount));
}

void ProgramPageCore::cancelProgress()
{
    PmBusManager::instance()->cancel(correlator);
    correlator = nullptr;
}

void ProgramPageCore::showProgramming(void* owner)
{
    text.replace(checkingExisting, QStringLiteral("Programming"));
    showProgress(owner, text);
}

// ---- Checks --------------------------------------------------------------------

bool ProgramPageCore::safeToProgram(const SDeviceId& deviceId, QMap<int, int>& newData,
    const QMap<int, int>& oldData, const OtpRangeList* exemptRanges)
{
    const Device* device = DeviceManager::instance()->findDevice(deviceId);
    const SProgramSafety result
        = ::safeToProgram(device ? &device->getDeviceInfo() : nullptr, newData, oldData, exemptRanges);
    switch (result.verdict) {
    case SProgramSafety::Proceed:
        return true;
    case SProgramSafety::NoChanges:
        QMessageBox::information(page, result.title, result.text);
        return false;
    case SProgramSafety::Refused:
    case SProgramSafety::DeviceRemoved:
        QMessageBox::critical(page, result.title, result.text);
        return false;
    case SProgramSafety::AskOneToZero:
    case SProgramSafety::AskZeroToOne:
        break;
    }
    const auto answer = QMessageBox::warning(page, result.title, result.text + result.question,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        return true;
    qDebug().noquote() << QStringLiteral("Aborting programming operation");
    return false;
}

bool ProgramPageCore::spaceToReprogram(const SDeviceId& deviceId, QMap<int, int>& newData,
    const QMap<int, int>& oldData, int reconfigStart, int reconfigEnd, int freeAddress)
{
    const Device* device = DeviceManager::instance()->findDevice(deviceId);
    bool full = false;
    if (device && ModeFlags::developer) {
        QMessageBox box(QMessageBox::Question, tr("Reconfiguration type ?"),
            tr("Please choose the type of reconfiguration to perform."), QMessageBox::NoButton,
            page);
        QPushButton* fullButton = box.addButton(tr("Full"), QMessageBox::AcceptRole);
        box.addButton(tr("Partial"), QMessageBox::RejectRole);
        box.setDefaultButton(fullButton);
        box.exec();
        full = box.clickedButton() == fullButton;
        // The device may have gone while the question was open.
        device = DeviceManager::instance()->findDevice(deviceId);
    }
    const SReprogramSpace result = ::spaceToReprogram(device ? &device->getDeviceInfo() : nullptr,
        newData, oldData, reconfigStart, reconfigEnd, freeAddress, full);
    switch (result.verdict) {
    case SReprogramSpace::NotNecessary:
        QMessageBox::information(page, result.title, result.text);
        return false;
    case SReprogramSpace::NotReconfigurable:
    case SReprogramSpace::Insufficient:
    case SReprogramSpace::DeviceRemoved:
        QMessageBox::critical(page, result.title, result.text);
        return false;
    case SReprogramSpace::Ask:
        break;
    }
    QMessageBox box(QMessageBox::Question, result.title, result.text, QMessageBox::NoButton, page);
    QPushButton* reconfigure = box.addButton(tr("Reconfigure"), QMessageBox::AcceptRole);
    box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(reconfigure);
    box.exec();
    const bool confirmed = box.clickedButton() == reconfigure;
    const QString line = confirmed
        ? QStringLiteral("Reconfiguration is proceeding, confirmed by user (available=%1%, cost=%2%)")
        : QStringLiteral(
            "Reconfiguration is not proceeding, cancelled by user (available=%1%, cost=%2%)");
    qCritical().noquote() << line.arg(result.freePctBefore).arg(result.cost);
    return confirmed;
}

// ---- Configuration flow ----------------------------------------------------------

bool ProgramPageCore::isConfigurationCorrelator(void* owner) const
{
    return owner
        && (owner == hooks.programConfiguration || owner == hooks.programConfigurationFromRomFile);
}

void ProgramPageCore::recordCopy(const std::function<void()>& copy)
{
    CommonDataModel* model = models ? models->dataModel : nullptr;
    if (!model) {
        copy();
        return;
    }
    const QList<DMTValue*> values = model->values(true, true);
    QVector<QString> texts;
    QVector<double> numbers;
    texts.reserve(values.size());
    numbers.reserve(values.size());
    for (DMTValue* value : values) {
        const auto* number = qobject_cast<DMTDouble*>(value);
        texts.append(number ? QString() : value->toString());
        numbers.append(number ? number->value() : 0);
    }
    copy();
    for (int i = 0; i < values.size(); ++i) {
        DMTValue* value = values.at(i);
        const auto* number = qobject_cast<DMTDouble*>(value);
        const bool changed = number ? !(number->value() == numbers.at(i)
                                          || (qIsNaN(number->value()) && qIsNaN(numbers.at(i))))
                                    : value->toString() != texts.at(i);
        if (!changed)
            continue;
        bool known = false;
        for (const CopiedValue& copied : qAsConst(copiedValues))
            known = known || copied.value == value;
        if (!known)
            copiedValues.append({ value, texts.at(i), numbers.at(i) });
    }
}

void ProgramPageCore::deviceRemoved()
{
    qWarning().noquote() << QStringLiteral("Device no longer present, aborting operation");
    restoreCopiedValues();
    QMessageBox::critical(page, deviceRemovedTitle(), deviceRemovedText());
}

void ProgramPageCore::restoreCopiedValues()
{
    // In reverse, so that a value changed twice ends at its first state.
    for (int i = copiedValues.size() - 1; i >= 0; --i) {
        const CopiedValue& copied = copiedValues.at(i);
        if (!copied.value)
            continue;
        if (auto* number = qobject_cast<DMTDouble*>(copied.value.data()))
            number->setValue(copied.number);
        else
            copied.value->setFromString(copied.text);
    }
    copiedValues.clear();
}

void ProgramPageCore::programConfiguration()
{
    qCritical().noquote() << tr("Program Configuration button has been clicked...");
    QPointer<Device> device = DeviceManager::instance()->getSelectedDevice();
    if (!device || !models || !models->dataModel || !models->otpMap)
        return;
    void* owner = hooks.programConfiguration;
    const SDeviceId deviceId = device->getDeviceId();
    const SDeviceInfo& info = device->getDeviceInfo();
    const QString deviceModel = info.mfrModel;
    const QString revision = info.mfrRevision;
    const bool isOtp = info.isOtp;
    const bool otpConfigured = info.isOtpConfigured();
    const bool reconfigurable = info.isConfigMarkerSet() && info.otpCfgFreePct != -1;
    CommonDataModel* model = models->dataModel;

    copiedValues.clear();
    recordCopy([device, model] { device->copyTrimValues(model); });
    if (hooks.calibrationWithTrims && !ModeFlags::expert)
        recordCopy([device, model] { device->copyCalibrationValues(model, true, true); });
    const bool ready = (!models->matlabCalculator
                           || DataModelCheck::waitMatlabCalculations(
                               page, *models->matlabCalculator, true))
        && DataModelCheck::checkParams(page, model->values(false, true), false, true);
    if (!ready) {
        qDebug().noquote() << QStringLiteral("Aborting program configuration");
        restoreCopiedValues();
        return;
    }
    if (!DeviceUtilities::isPresent(device, deviceId)) {
        deviceRemoved();
        return;
    }

    if (hooks.calibrationWithTrims) {
        // Taken with the trims.
    } else if (ModeFlags::expert) {
        QMessageBox box(QMessageBox::Question, tr("Overwrite device IOut calibration data ?"),
            tr("Do you want to overwrite the device IOut calibration data ?"),
            QMessageBox::NoButton, page);
        QPushButton* overwrite = box.addButton(tr("Overwrite device"), QMessageBox::AcceptRole);
        box.addButton(tr("Retain device"), QMessageBox::RejectRole);
        box.setDefaultButton(overwrite);
        box.exec();
        if (!DeviceUtilities::isPresent(device, deviceId)) {
            deviceRemoved();
            return;
        }
        if (box.clickedButton() != overwrite) {
            qDebug().noquote() << QStringLiteral("Reading device calibration data");
            recordCopy([device, model] { device->copyCalibrationValues(model, true, false); });
        }
    } else {
        qDebug().noquote() << QStringLiteral("Reading device calibration data");
        recordCopy([device, model] { device->copyCalibrationValues(model, true, true); });
    }

    qDebug().noquote() << QStringLiteral("Asking for confirmation to program configuration");
    const auto answer = QMessageBox::warning(page, tr("Configuration Programming Warning"),
        tr("Programming configuration to the device will permanently program the device's "
           "non-volatile memory.\n\nAre you sure you wish to continue?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The device may have gone while the question was open.
    if (answer != QMessageBox::Yes || !DeviceUtilities::isPresent(device, deviceId)) {
        qDebug().noquote() << QStringLiteral("Aborting program configuration");
        restoreCopiedValues();
        if (answer == QMessageBox::Yes)
            deviceRemoved();
        return;
    }

    models->otpMap->generate(*model, revision, false);
    pendingOtpData = models->otpMap->getOtpData();
    const RomFileLayout layout(deviceModel, revision);
    OtpRangeList ranges;
    bool flag = true;
    if (reconfigurable) {
        ranges = layout.mayReconfigure;
        flag = isOtp ? otpConfigured : true;
    } else if (isOtp) {
        ranges = layout.mayConfigure;
        flag = otpConfigured;
    } else {
        ranges = layout.waferInfo + layout.trimming + layout.mayConfigure;
    }
    layout.filterData(pendingOtpData, ranges, flag);

    // The reply may come before the request returns: the dialog is shown first.
    showProgress(owner, tr("Checking existing configuration ..."));
    PmBusManager::instance()->requestReadOtpConfig(owner, deviceId, false);
}

bool ProgramPageCore::checkConfiguration(void* owner, const SDeviceId& deviceId,
    const Device& device, const RomFileLayout& layout, int reconfigStart, int reconfigEnd,
    int freeAddress, const QMap<int, int>& otpData, bool& reconfigure, bool& mfrStore)
{
    const SDeviceInfo& info = device.getDeviceInfo();
    const bool marker = info.isConfigMarkerSet();
    reconfigure = marker && info.otpCfgFreePct != -1;

    const DMTValue* store = models && models->pmBusModel
        ? models->pmBusModel->findCommand(QStringLiteral("MFR_STORE_CONFIG_BEGIN"))
        : nullptr;
    mfrStore = store && store->isSupported() && owner == hooks.programConfigurationFromRomFile
        && hooks.romFileUsesMfrStore && hooks.romFileUsesMfrStore();
    if (mfrStore)
        return safeToProgram(deviceId, pendingOtpData, otpData, &layout.reconfiguration);

    if (reconfigure)
        return spaceToReprogram(
            deviceId, pendingOtpData, otpData, reconfigStart, reconfigEnd, freeAddress);
    if (marker && info.isOtp) {
        qWarning().noquote() << QStringLiteral(
            "Configuration programming is not possible as the device's reconfiguration space is "
            "unknown");
        QMessageBox::critical(page, tr("Reconfiguration Space Unknown"),
            tr("The device holds a configuration, but its reconfiguration space is unknown, so "
               "the configuration cannot be reprogrammed.\n\nNothing was written to the "
               "device."));
        return false;
    }
    return safeToProgram(deviceId, pendingOtpData, otpData, nullptr);
}

void ProgramPageCore::configurationRead(void* owner, const SDeviceId& deviceId, int reconfigStart,
    int reconfigEnd, int freeAddress, int freePercent, const QMap<int, int>& otpData,
    const QList<int>& otpAddresses, const QList<int>& otpValues, const QString& error)
{
    if (!isConfigurationCorrelator(owner))
        return;
    endProgress(owner);
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("OTP read failed with error \"%1\"").arg(error);
        restoreCopiedValues();
        QMessageBox::critical(page, tr("OTP Read Failed"), tr("OTP read failed"));
        return;
    }
    qCritical().noquote() << QStringLiteral("OTP Read Config: FreeAddress %1, FreePercent %2, "
                                            "otpData size %3")
                                 .arg(toHexString(freeAddress, 4, true))
                                 .arg(freePercent)
                                 .arg(otpData.size());
    QPointer<Device> device = DeviceManager::instance()->findDevice(deviceId);
    if (!device) {
        deviceRemoved();
        return;
    }
    const SDeviceInfo& info = device->getDeviceInfo();
    const bool marker = info.isConfigMarkerSet();
    const RomFileLayout layout(info.mfrModel, info.mfrRevision);
    layout.printReconfigChain(otpAddresses, otpValues);

    bool reconfigure = false;
    bool mfrStore = false;
    if (!checkConfiguration(owner, deviceId, *device, layout, reconfigStart, reconfigEnd,
            freeAddress, otpData, reconfigure, mfrStore)) {
        restoreCopiedValues();
        return;
    }
    // The device may have gone while a question was open.
    if (!DeviceUtilities::isPresent(device, deviceId)) {
        deviceRemoved();
        return;
    }

    QList<int> addresses;
    QList<int> values;
    // The status word of a first configuration is written last, so that a
    // write that fails half-way leaves no "configured" marker behind.
    orderWrite(pendingOtpData, layout.getParamStatusAddress(),
        !mfrStore && !marker, addresses, values);
    keepCopiedValues();
    bitErrorTotal = 0;
    showProgramming(owner);
    if (mfrStore)
        PmBusManager::instance()->requestWriteOtpMfrStore(
            owner, deviceId, addresses, values, reconfigure, true);
    else
        PmBusManager::instance()->requestWriteOtpConfig(
            owner, deviceId, addresses, values, reconfigure, true);
}

void ProgramPageCore::configurationWritten(
    void* owner, const SDeviceId& deviceId, int bitErrorCount, const QString& error)
{
    if (!isConfigurationCorrelator(owner))
        return;
    reportWrite(owner, deviceId, bitErrorCount, error);
}

void ProgramPageCore::checkAndWrite(void* owner, const SDeviceId& deviceId,
    const QMap<int, int>& otpData, const QString& error, bool firmware)
{
    endProgress(owner);
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("OTP read failed with error \"%1\"").arg(error);
        QMessageBox::critical(page, tr("OTP Read Failed"), tr("OTP read failed"));
        return;
    }
    // The check tells of a device that went before the reply.
    if (!safeToProgram(deviceId, pendingOtpData, otpData, nullptr))
        return;
    // The device may have gone while a question was open.
    const Device* device = DeviceManager::instance()->findDevice(deviceId);
    if (!device) {
        deviceRemoved();
        return;
    }
    QList<int> addresses;
    QList<int> values;
    orderWrite(pendingOtpData, device->getDeviceInfo().romFileLayout.getParamStatusAddress(), true,
        addresses, values);
    bitErrorTotal = 0;
    // The dialog first: the reply may come before the request returns.
    showProgramming(owner);
    if (firmware)
        PmBusManager::instance()->requestProgramFirmware(owner, deviceId, pendingOtpData, true);
    else
        PmBusManager::instance()->requestWriteOtp(owner, deviceId, addresses, values, true);
}

void ProgramPageCore::reportWrite(
    void* owner, const SDeviceId& deviceId, int bitErrorCount, const QString& error)
{
    reportWrite(owner, deviceId, bitErrorCount, error,
        hooks.itemName ? hooks.itemName(owner) : tr("Configuration"),
        !hooks.offersReset || hooks.offersReset(owner));
}

void ProgramPageCore::reportWrite(void* owner, const SDeviceId& deviceId, int bitErrorCount,
    const QString& error, const QString& item, bool offersReset)
{
    if (hooks.refreshUi)
        hooks.refreshUi();
    endProgress(owner);
    if (!error.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("%1 programming failed with error \"%2\"").arg(item, error);
        QMessageBox::critical(page, tr("%1 Programming Failed").arg(item),
            tr("%1 programming failed").arg(item));
        return;
    }
    pendingOtpData.clear();
    bitErrorTotal += bitErrorCount;
    qDebug().noquote() << QStringLiteral("%1 programmed successfully").arg(item);

    const QString failingBits = ModeFlags::debug
        ? tr("\n\nFailing bit program cycles: %1.").arg(bitErrorTotal)
        : QString();
    const QString title = tr("%1 Programmed").arg(item);
    const QPointer<Device> device = DeviceManager::instance()->findDevice(deviceId);
    if (!device || !offersReset) {
        // Without the device there is nothing left to reset.
        QMessageBox::information(
            page, title, tr("%1 programmed successfully.").arg(item) + failingBits);
        return;
    }
    const auto answer = QMessageBox::information(page, title,
        tr("%1 programmed successfully.").arg(item)
            + tr("The device will need to be reset for the changes to take effect.") + failingBits
            + tr("\n\nWould like to perform a software reset now?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // The device may have gone while the question was open.
    if (answer != QMessageBox::Yes || !DeviceUtilities::deviceAfterDialog(page, device, deviceId))
        return;
    qDebug().noquote() << QStringLiteral("Software reset requested");
    PmBusManager::instance()->requestSoftwareReset(owner, deviceId, true, true);
}
