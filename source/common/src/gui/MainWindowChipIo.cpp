// Reading the selected device's stored configuration into the working model,
// and writing the working model to the selected device: as masked register
// writes when the device takes every edit on the fly, else as a virtual OTP
// sequence of the whole image after the user accepts a restart.
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "BusyState.h"
#include "CommonDataModel.h"
#include "DataModelCheck.h"
#include "Device.h"
#include "DeviceCheck.h"
#include "DeviceImageServices.h"
#include "DeviceManager.h"
#include "DeviceUtilities.h"
#include "GlobalModelRecords.h"
#include "MatlabCalculator.h"
#include "OtpMap.h"
#include "PmBusManager.h"

#include <QDebug>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Delay before the read-back prompt asks again while the model is busy.
const int promptRetryMs = 5000;

// Settings that depend on the board around the controller: a configuration
// made for other hardware must not silently replace the stored one.
DMTDouble CommonDataModel::*const hardwareBoundSettings[] = {
    &CommonDataModel::VOutFbDiv,
    &CommonDataModel::VInFbDiv,
    &CommonDataModel::CurrentSenseType,
    &CommonDataModel::MfrIoutRdFactor,
    &CommonDataModel::PhasePhmodeCfg,
    &CommonDataModel::ExtTempSenEnable,
};

// A value as it is displayed: numbers at their own precision without trailing
// zeros, every other kind as its text.
QString displayText(const DMTValue& value)
{
    if (const auto* number = dynamic_cast<const DMTDouble*>(&value))
        return number->format(true, -1);
    return value.toString();
}

bool sameDevice(const SDeviceId& a, const SDeviceId& b)
{
    return a.serialNumber == b.serialNumber && a.address == b.address;
}

QString debugList(const QList<DMTValue*>& values)
{
    QStringList names;
    for (const DMTValue* value : values)
        names << value->abbrev();
    return names.join(QStringLiteral(", "));
}

// The bits of a base-compensator word that the on-the-fly updates write: the
// coefficient sets and the restart threshold whole, the gain byte of the gain
// steps; nothing of its other words (transient, limit and control settings).
int carriedBits(const QString& field)
{
    if (field.startsWith(QLatin1String("IIR_COEFF_KPNL_")))
        return 0xFF;
    if (field.startsWith(QLatin1String("IIR_COEFF_")) || field == QLatin1String("PWM_RESTART")
        || field == QLatin1String("PWM_RESTART_1"))
        return ~0;
    return 0;
}

// The on-the-fly updates carry the base compensator's coefficients only. They
// deliver the edits when the image written differs from the one of the
// device's own configuration in bits that they carry alone.
bool onlyBaseCompensatorDiffers(
    const OtpMapBase& written, CommonDataModel& stored, int deviceType, int baseCompensator)
{
    const std::unique_ptr<OtpMapBase> map = DeviceImageServices::newFamilyOtpMap(deviceType);
    if (!map)
        return false;
    map->setRevisionAndModel(written.revision(), written.model());
    map->generate(stored, written.revision(), true);
    const QMap<int, int> image = written.getOtpData();
    const QMap<int, int> storedImage = map->getOtpData();
    const QString prefix = QStringLiteral("C%1_").arg(baseCompensator);
    QList<int> addresses = image.keys() + storedImage.keys();
    for (int address : qAsConst(addresses)) {
        const int changed = image.value(address) ^ storedImage.value(address);
        if (changed == 0)
            continue;
        const OtpValue* value = written.findValueAt(address);
        if (!value || !value->name().startsWith(prefix)
            || (changed & ~carriedBits(value->name().mid(prefix.size()))) != 0)
            return false;
    }
    return true;
}

// What the line under the write button says.
enum WriteWarning {
    WarnWriting,
    WarnReading,
    WarnNoDevice,
    WarnUnsupported,
    WarnRestarts,
    WarnEditsNeedRestart,
    WarnEditsOnTheFly,
    WarnNoChanges,
    WriteWarningCount
};

const char* const writeWarnings[WriteWarningCount] = {
    QT_TRANSLATE_NOOP("MainWindow", "Writing to the device..."),
    QT_TRANSLATE_NOOP("MainWindow", "Reading from the device..."),
    QT_TRANSLATE_NOOP("MainWindow", "No device selected"),
    QT_TRANSLATE_NOOP("MainWindow", "Device firmware is not supported"),
    QT_TRANSLATE_NOOP("MainWindow", "Writing restarts the device"),
    QT_TRANSLATE_NOOP("MainWindow", "Edits need a restart of the device"),
    QT_TRANSLATE_NOOP("MainWindow", "Edits are written on the fly"),
    QT_TRANSLATE_NOOP("MainWindow", "No changes to write"),
};

// A device running a stored configuration that was never read back, and
// that took no configuration from this program since.
bool offersReadBack(const Device* device)
{
    return device && device->isInitialized() && device->runsStoredConfiguration()
        && !device->isReadbackDone() && !device->isConfigurationLoaded();
}

} // namespace

void MainWindow::connectChipIo()
{
    DeviceManager* devices = DeviceManager::instance();
    // The replies reach deviceWriteDone and discoverDeviceDone through the
    // device wiring; the window's own write results go to DeviceManager.
    connect(this, &MainWindow::writeToChipDone, devices, &DeviceManager::writeToChipDone,
        Qt::UniqueConnection);
    connect(devices, &DeviceManager::deviceSelected, this, &MainWindow::whenDeviceSelectedForChipIo,
        Qt::UniqueConnection);
    connect(devices, &DeviceManager::editsChanged, this, &MainWindow::refreshChipIo,
        Qt::UniqueConnection);
    connect(devices, &DeviceManager::deviceConfigured, this, &MainWindow::refreshChipIo,
        Qt::UniqueConnection);
    connect(devices, &DeviceManager::deviceInfoChanged, this, &MainWindow::refreshChipIo,
        Qt::UniqueConnection);
    // One pending retry at most: a question asked meanwhile cancels it.
    if (!readPromptRetry) {
        readPromptRetry = new QTimer(this);
        readPromptRetry->setSingleShot(true);
        readPromptRetry->setInterval(promptRetryMs);
        connect(readPromptRetry, &QTimer::timeout, this, &MainWindow::promptToReadFromChip);
    }
    // The warning changes with every read and write; the left column keeps
    // the width of the widest one, so the pages beside it stay in place.
    QLabel* label = ui->lWriteWarning;
    int widest = 0;
    for (const char* text : writeWarnings) {
        const QRect bounds = label->fontMetrics().boundingRect(
            QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), int(label->alignment()), tr(text));
        widest = qMax(widest, bounds.width());
    }
    const QMargins margins = label->contentsMargins();
    label->setMinimumWidth(widest + margins.left() + margins.right() + 2 * label->margin());
}

void* MainWindow::writeContext() const
{
    return ui->pbWriteToChip;
}

void* MainWindow::readContext() const
{
    return ui->pbReadFromChip;
}

void MainWindow::refreshChipIo()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    WriteWarning warning = WarnNoChanges;
    bool canWrite = false;
    bool canRead = false;
    if (isChipOperationRunning()) {
        warning = chipOperation == ChipWriting ? WarnWriting : WarnReading;
    } else if (!device || !device->isInitialized()) {
        warning = WarnNoDevice;
    } else if (!device->isFwSupported()) {
        warning = WarnUnsupported;
    } else {
        const DeviceManager* manager = DeviceManager::instance();
        canRead = device->isConfigurationKnown();
        if (!device->isConfigurationLoaded()) {
            canWrite = true;
            warning = WarnRestarts;
        } else if (!manager->getVotpEdits().isEmpty()) {
            canWrite = true;
            warning = WarnEditsNeedRestart;
        } else if (!manager->getNonVotpEdits().isEmpty()) {
            canWrite = true;
            warning = WarnEditsOnTheFly;
        }
    }
    ui->pbWriteToChip->setEnabled(canWrite);
    ui->pbReadFromChip->setEnabled(canRead);
    ui->lWriteWarning->setText(tr(writeWarnings[warning]));
}

void MainWindow::whenDeviceSelectedForChipIo(const Device* device)
{
    refreshChipIo();
    // Offered for reading once the selection has settled.
    if (offersReadBack(device))
        QTimer::singleShot(0, this, &MainWindow::promptToReadFromChip);
}

void MainWindow::promptToReadFromChip()
{
    SGlobalModel* record = currentGlobalModel;
    CommonDataModel* model = record ? record->dataModel : nullptr;
    QString busyId;
    const bool calculating = record && record->matlabCalculator
        && record->matlabCalculator->isAnyCalculationPending(busyId);
    if ((model && model->isBulkOperationActive()) || calculating || startupScreenOpen) {
        readPromptRetry->start();
        return;
    }
    readPromptRetry->stop();
    // The device selected now, which may not be the one that scheduled the
    // question: it is asked only while that device still offers a read-back.
    // No question either while a read is on its way (the read button's
    // animated click after a model was chosen): the read would close it at
    // once, and a box that flashes up and away can leave no window active:
    // the keys then reach nothing until a click.
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (readBackPrompt || isChipOperationRunning() || ui->pbReadFromChip->isDown()
        || !offersReadBack(device))
        return;

    // The answer reads the device the question named, whatever is selected then.
    const SDeviceId deviceId = device->getDeviceId();
    auto* box = new QMessageBox(QMessageBox::Question, tr("Read from device storage ?"),
        tr("Device %1 holds a stored configuration.\n"
           "Do you want to read it into the working configuration?")
            .arg(deviceDisplayText(*device)),
        QMessageBox::Yes | QMessageBox::No, this);
    box->setDefaultButton(QMessageBox::Yes);
    box->setAttribute(Qt::WA_DeleteOnClose);
    readBackPrompt = box;
    connect(box, &QMessageBox::finished, this, [this, box, deviceId] {
        if (box->standardButton(box->clickedButton()) == QMessageBox::Yes)
            readFromChip(deviceId);
    });
    // The question goes with its device: a device listed later at the same
    // address is another one.
    connect(DeviceManager::instance(), &DeviceManager::deviceRemoved, box,
        [box, deviceId](const Device& gone) {
            if (sameDevice(gone.getDeviceId(), deviceId))
                box->done(QMessageBox::No);
        });
    box->open();
}

void MainWindow::on_pbReadFromChip_clicked()
{
    if (isChipOperationRunning())
        return;
    Device* device = DeviceManager::instance()->getSelectedDevice();
    const QString operation = tr("reading the configuration from the device");
    if (!DeviceCheck::checkNotNull(this, device, operation)
        || !DeviceCheck::checkFwSupported(this, device, operation)
        || !DeviceCheck::checkConfigurationKnown(this, device, operation))
        return;
    readFromChip(device->getDeviceId());
}

// The id by value: a caller may pass the device's own, and the busy state runs
// the events, in which the device may be removed and deleted.
void MainWindow::readFromChip(SDeviceId deviceId)
{
    if (isChipOperationRunning())
        return;
    if (readBackPrompt)
        readBackPrompt->close();
    qCritical("Reading the configuration of device %s", qPrintable(deviceId.toString()));
    const QPointer<Device> before(DeviceManager::instance()->findDevice(deviceId));
    chipOperation = ChipReading;
    chipTarget = deviceId;
    setApplicationBusy(true);
    // Looked up after the busy state's events: one removed meanwhile is gone,
    // and one listed since at its address is another device.
    if (!DeviceUtilities::isPresent(before, deviceId)) {
        endChipOperation();
        reportReadFailure(tr("Device %1 is no longer connected").arg(deviceId.toString()));
        return;
    }
    refreshChipIo();
    // The device is identified afresh: its OTP image and registers as they are now.
    PmBusManager::instance()->requestDiscoverDevice(readContext(), deviceId);
}

void MainWindow::discoverDeviceDone(void* correlator, const SDeviceId& deviceId,
    const SDeviceInfo& deviceInfo, const QString& error)
{
    if (correlator != readContext() || chipOperation != ChipReading
        || !sameDevice(deviceId, chipTarget))
        return;
    endChipOperation();

    QString failure = error;
    Device* device = DeviceManager::instance()->findDevice(deviceId);
    if (failure.isEmpty() && !device)
        failure = tr("Device %1 is no longer connected").arg(deviceId.toString());
    // The working model belongs to the selected device's workspace.
    if (failure.isEmpty() && !DeviceManager::instance()->isSelected(deviceId))
        failure = tr("Device %1 is no longer selected").arg(deviceId.toString());
    if (failure.isEmpty() && deviceInfo.deviceType != device->getDeviceInfo().deviceType)
        failure = tr("Device %1 answered as device type %2 instead of %3")
                      .arg(deviceId.toString())
                      .arg(deviceInfo.deviceType)
                      .arg(device->getDeviceInfo().deviceType);
    if (failure.isEmpty()) {
        DeviceManager::instance()->updateDeviceInfo(deviceId, deviceInfo);
        loadWorkingModelFromDevice(*device, failure);
    } else if (device) {
        // The partial record of the failed read is dropped.
        DeviceManager::instance()->updateDeviceInfo(deviceId, device->getDeviceInfo());
    }
    if (!failure.isEmpty()) {
        reportReadFailure(failure);
        return;
    }
    device->setReadbackDone(true);
    DeviceManager::instance()->recomputeEdits();
    qCritical("Read the configuration of device %s", qPrintable(deviceId.toString()));
    refreshUi();
}

bool MainWindow::loadWorkingModelFromDevice(Device& device, QString& error)
{
    SGlobalModel* record = getGlobalModel(device.getDeviceInfo().deviceType, false);
    CommonDataModel* model = record == currentGlobalModel && record ? record->dataModel : nullptr;
    if (!model) {
        error = tr("The working configuration is not one of device type %1")
                    .arg(device.getDeviceInfo().deviceType);
        return false;
    }
    if (!device.isConfigurationLoaded()) {
        // The stored configuration: the OTP image with the registers over it.
        if (!device.isConfigurationKnown()) {
            error = tr("The configuration of device %1 is unknown").arg(deviceDisplayText(device));
            return false;
        }
        device.createDataModel();
    }
    CommonDataModel* source = device.getDataModel();
    if (!source) {
        error = tr("Device %1 has no configuration model").arg(deviceDisplayText(device));
        return false;
    }
    model->savePreservedValues();
    model->startBulkOperation();
    model->copyValues(*source, false);
    model->endBulkOperation();
    model->restorePreservedValues();
    return true;
}

QStringList MainWindow::getConfigurationMismatches(CommonDataModel* dm, Device* device)
{
    QStringList mismatches;
    const CommonDataModel* stored = device ? device->getDataModel() : nullptr;
    if (!dm || !stored)
        return mismatches;
    for (DMTDouble CommonDataModel::*setting : hardwareBoundSettings) {
        const DMTDouble& mine = dm->*setting;
        const DMTDouble& theirs = stored->*setting;
        const QString newText = displayText(mine);
        const QString storedText = displayText(theirs);
        if (newText.compare(storedText, Qt::CaseInsensitive) != 0)
            mismatches << tr("%1 (%2): device %3, new configuration %4")
                              .arg(mine.name(), mine.abbrev(), storedText, newText);
    }
    return mismatches;
}

void MainWindow::on_pbWriteToChip_clicked()
{
    if (isChipOperationRunning())
        return;
    Device* device = DeviceManager::instance()->getSelectedDevice();
    const QString operation = tr("writing to the device");
    if (!DeviceCheck::checkNotNull(this, device, operation)
        || !DeviceCheck::checkFwSupported(this, device, operation))
        return;
    // Bound to the device selected now, whatever is selected when the reply comes.
    const SDeviceId target = device->getDeviceId();
    const SDeviceInfo info = device->getDeviceInfo();
    // The questions below and the busy state run event loops: a device removed
    // meanwhile is deleted (one listed since at its address is another device).
    const QPointer<Device> before(device);
    const auto present = [&before, &target] { return DeviceUtilities::isPresent(before, target); };
    const auto reportGone = [this, &target] {
        reportWriteFailure(tr("Device %1 is no longer connected").arg(target.toString()), true);
    };
    const auto stillConnected = [&present, &reportGone] {
        const bool connected = present();
        if (!connected)
            reportGone();
        return connected;
    };
    // Busy before the request, and the device looked up after it.
    const auto startWriting = [this, &target, &present, &reportGone] {
        chipOperation = ChipWriting;
        chipTarget = target;
        setApplicationBusy(true);
        if (!present()) {
            endChipOperation();
            reportGone();
            return false;
        }
        refreshChipIo();
        return true;
    };

    SGlobalModel* record = currentGlobalModel;
    CommonDataModel* model = record ? record->dataModel : nullptr;
    if (!model || !record->otpMap || getGlobalModel(info.deviceType, false) != record) {
        reportWriteFailure(
            tr("the working configuration is not one of device type %1").arg(info.deviceType),
            true);
        return;
    }
    if (record->matlabCalculator
        && !DataModelCheck::waitMatlabCalculations(this, *record->matlabCalculator, true)) {
        qDebug("Write to chip cancelled while waiting for calculations");
        return;
    }
    const QList<DMTValue*> checked = model->values(false, true);
    if (!DataModelCheck::checkParams(this, checked, false, true)) {
        // Without errors, the user chose to heed the warnings.
        if (DataModelCheck::hasErrors(checked, false))
            reportWriteFailure(tr("input parameter check failed"), false);
        else
            qDebug("Write to chip cancelled: parameter warnings heeded");
        return;
    }
    if (!stillConnected())
        return;

    if (device->runsStoredConfiguration() && !device->isConfigurationLoaded()) {
        const QStringList mismatches = getConfigurationMismatches(model, device);
        if (!mismatches.isEmpty()) {
            qWarning("Write to chip: configuration mismatches with device %s: %s",
                qPrintable(target.toString()), qPrintable(mismatches.join(QStringLiteral("; "))));
            const auto answer = QMessageBox::question(this, tr("Configuration Mismatch"),
                tr("The new configuration differs from the configuration stored in device %1 "
                   "in hardware-bound settings:\n\n - %2\n\nDo you want to write it anyway?")
                    .arg(target.toString(), mismatches.join(QStringLiteral("\n - "))),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (answer != QMessageBox::Yes) {
                qDebug("Write to chip cancelled: configuration mismatch");
                return;
            }
            if (!stillConnected())
                return;
        }
    } else if (!device->isConfigurationLoaded()) {
        const auto answer = QMessageBox::warning(this, tr("Configuration Not Verified"),
            tr("Device %1 holds no stored configuration that the application can read, so the "
               "new configuration cannot be verified against its hardware.\n\n"
               "Do you want to write it anyway?")
                .arg(target.toString()),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Ok) {
            qDebug("Write to chip cancelled: configuration not verified");
            return;
        }
        if (!stillConnected())
            return;
    }

    OtpMapBase& otpMap = *record->otpMap;
    // The image is laid out for this device's model and revision.
    if (otpMap.model() != info.mfrModel || otpMap.revision() != info.mfrRevision) {
        record->setModel(info.mfrModel);
        record->setRevision(info.mfrRevision);
    }
    otpMap.generate(*model, info.mfrRevision, true);
    const DeviceManager* manager = DeviceManager::instance();
    qDebug("Write to chip, edits needing the OTP image: [%s], edits on the fly: [%s]",
        qPrintable(debugList(manager->getVotpEdits())),
        qPrintable(debugList(manager->getNonVotpEdits())));

    QList<OtpMapBase::RegisterUpdate> updates;
    const bool wholeImage = !device->isConfigurationLoaded() || !manager->getVotpEdits().isEmpty();
    if (!wholeImage
        && !onlyBaseCompensatorDiffers(otpMap, *device->getDataModel(), info.deviceType,
            int(model->BaseCompensator.value()))) {
        qWarning("Write to chip: edits of device %s that register updates do not carry, writing "
                 "the whole image",
            qPrintable(target.toString()));
    } else if (!wholeImage) {
        updates = otpMap.createOnTheFlyRegisterUpdates(info);
        // A register the device's map lacks cannot be written; the whole
        // image carries every setting instead.
        const bool unknownRegister = std::any_of(updates.cbegin(), updates.cend(),
            [](const OtpMapBase::RegisterUpdate& update) { return update.address < 0; });
        if (unknownRegister)
            updates.clear();
        if (updates.isEmpty())
            qWarning("Write to chip: no usable on-the-fly updates for device %s, writing the whole "
                     "image",
                qPrintable(target.toString()));
    }

    if (updates.isEmpty()) {
        const auto answer = QMessageBox::question(this, tr("Restart Device"),
            tr("Writing this configuration restarts device %1: its output stops and it then runs "
               "the new configuration from its volatile memory.\n\nDo you want to continue?")
                .arg(target.toString()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            qDebug("Write to chip cancelled: restart refused");
            return;
        }
        const QMap<int, int> image = otpMap.getOtpData();
        qDebug("Full send to chip to be performed: %d OTP words", image.size());
        if (!startWriting())
            return;
        PmBusManager::instance()->requestVirtualOtpSequence(writeContext(), target, image);
        return;
    }

    qDebug("Partial send to chip to be performed: %d register updates", updates.size());
    QList<int> addresses;
    QList<int> values;
    QList<int> masks;
    for (const OtpMapBase::RegisterUpdate& update : qAsConst(updates)) {
        addresses << update.address;
        values << update.value;
        masks << update.mask;
    }
    if (!startWriting())
        return;
    PmBusManager::instance()->requestWriteRegisters(
        writeContext(), target, addresses, values, masks);
}

void MainWindow::deviceWriteDone(void* correlator, const SDeviceId& deviceId, const QString& error)
{
    if (correlator != writeContext() || chipOperation != ChipWriting
        || !sameDevice(deviceId, chipTarget))
        return;
    endChipOperation();
    emit writeToChipDone(deviceId, error);
    if (!error.isEmpty()) {
        reportWriteFailure(error, true);
        return;
    }
    qCritical("Wrote the configuration to device %s", qPrintable(deviceId.toString()));
    refreshUi();
}

void MainWindow::endChipOperation()
{
    chipOperation = ChipIdle;
    setApplicationBusy(false);
    refreshChipIo();
}

void MainWindow::reportWriteFailure(const QString& error, bool showBox)
{
    qWarning("Write to chip failed with error: %s", qPrintable(error));
    if (showBox)
        QMessageBox::critical(this, tr("Write To Chip Failed"), error);
    refreshUi();
}

void MainWindow::reportReadFailure(const QString& error)
{
    qWarning("Read from chip failed with error: %s", qPrintable(error));
    QMessageBox::critical(this, tr("Read From Chip Failed"), error);
    refreshUi();
}
