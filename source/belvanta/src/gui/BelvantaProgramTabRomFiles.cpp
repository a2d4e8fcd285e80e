#include "BelvantaProgramTab.h"

#include "BelvantaExportOptions.h"
#include "CommonDataModel.h"
#include "DataModelCheck.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DeviceUtilities.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "MatlabCalculator.h"
#include "MemoryWordAccess.h"
#include "MemoryWordList.h"
#include "OtpMap.h"
#include "PmBusManager.h"
#include "ProgramPageCore.h"
#include "RomFile.h"
#include "RomFileAcceptance.h"
#include "RomFileLayout.h"
#include "Settings.h"

#include <QDebug>
#include <QFileDialog>
#include <QPointer>
#include <QFileInfo>
#include <QMessageBox>

// ROM files, the model export, single OTP words and memory dumps; the OTP
// read and write replies of those and of the calibration and firmware
// commands.

// ---- Memory words -----------------------------------------------------------------

void BelvantaProgramTab::init_memoryDropdown()
{
    if (memReadValueMask.isNull())
        memReadValueMask = leMemReadValue->inputMask();
    // The layout goes with the page's own map, not the current family's.
    const RomFileLayout layout(globalDeviceModel.toString(),
        models && models->revision ? models->revision->toString() : QString());
    MemoryWordList::fill(cbMemNames, layout, models ? models->otpMap : nullptr);
    // Each run connects once: a rebuild must not call the slots twice.
    connect(cbMemNames, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &BelvantaProgramTab::when_cbMemNames_changed, Qt::UniqueConnection);
    connect(leMemAddress, &QLineEdit::editingFinished, this,
        &BelvantaProgramTab::when_leMemAddress_changed, Qt::UniqueConnection);
    when_cbMemNames_changed();
}

void BelvantaProgramTab::when_cbMemNames_changed()
{
    MemoryWordList::showAddress(cbMemNames, leMemAddress);
}

void BelvantaProgramTab::when_leMemAddress_changed()
{
    MemoryWordList::selectAddress(cbMemNames, leMemAddress);
}

void BelvantaProgramTab::on_pbMemRead_clicked()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const int address = int(MemoryWordList::hexField(leMemAddress->text()));
    qCritical().noquote() << tr("%1 read clicked... [memAddress %2]")
                                 .arg(gbMemAccess->title(), toHexString(address, 4, true));
    memReadAddress = address;
    // A cancel of an earlier read must not end this one.
    PmBusManager::instance()->clearCancelled(pbMemRead);
    PmBusManager::instance()->requestReadOtp(pbMemRead, device->getDeviceId(), { address });
}

void BelvantaProgramTab::on_pbMemWrite_clicked()
{
    const QPointer<Device> device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId id = device->getDeviceId();
    int address = 0;
    int value = 0;
    if (!MemoryWordAccess::confirmWrite(this, leMemAddress, leMemWriteValue, address, value)
        || !DeviceUtilities::deviceAfterDialog(this, device, id))
        return;
    qCritical().noquote() << tr("%1 write clicked... [memAddress %2, memValue %3]")
                                 .arg(gbMemAccess->title(), toHexString(address, 4, true),
                                     toHexString(value, 4, true));
    pageCore->pendingOtpData.clear();
    pageCore->pendingOtpData.insert(address, value);
    // The progress first: a reply may come before the request returns.
    showProgress(pbMemWrite, tr("Checking existing memory contents ..."));
    PmBusManager::instance()->clearCancelled(pbMemWrite);
    PmBusManager::instance()->requestReadOtp(pbMemWrite, id, { address });
}

// ---- Memory dump ------------------------------------------------------------------

void BelvantaProgramTab::on_leMemoryBlockStartAddress_editingFinished()
{
    MemoryWordAccess::startEdited(
        leMemoryBlockStartAddress, leMemoryBlockEndAddress, leMemoryBlockLength);
}

void BelvantaProgramTab::on_leMemoryBlockEndAddress_editingFinished()
{
    MemoryWordAccess::endEdited(
        leMemoryBlockStartAddress, leMemoryBlockEndAddress, leMemoryBlockLength);
}

void BelvantaProgramTab::on_leMemoryBlockLength_editingFinished()
{
    MemoryWordAccess::lengthEdited(
        leMemoryBlockStartAddress, leMemoryBlockEndAddress, leMemoryBlockLength);
}

void BelvantaProgramTab::on_pbMemoryBlockRead_clicked()
{
    qCritical().noquote() << tr("Memory Block Read button has been clicked...");
    const QPointer<Device> device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    // Noted at the click: the dialogs below let the device go.
    const SDeviceId id = device->getDeviceId();
    const QString model = device->getDeviceInfo().mfrModel;
    const QString revision = device->getDeviceInfo().mfrRevision;

    // The range is checked before a file is asked for.
    const RomFileLayout layout(model, revision);
    const QList<int> addresses = MemoryWordAccess::dumpAddresses(
        this, leMemoryBlockStartAddress, leMemoryBlockEndAddress, layout.getOtpEndAddress());
    if (addresses.isEmpty())
        return;
    const QString fileName = MemoryWordAccess::chooseDumpFile(this);
    if (fileName.isEmpty() || !DeviceUtilities::deviceAfterDialog(this, device, id))
        return;
    memoryDumpFileName = fileName;
    memoryDumpModel = model;
    memoryDumpRevision = revision;

    showProgress(pbMemoryBlockRead, tr("Reading memory block ..."));
    PmBusManager::instance()->clearCancelled(pbMemoryBlockRead);
    PmBusManager::instance()->requestReadOtp(pbMemoryBlockRead, id, addresses);
}

// ---- OTP replies ------------------------------------------------------------------

void BelvantaProgramTab::otpReadDone(
    void* correlator, SDeviceId deviceId, QMap<int, int> otpData, QString error)
{
    const bool firmware = correlator == romFileCorrelator || correlator == pbProgramFirmware;
    if (correlator && (firmware || isOtpWriteCorrelator(correlator))) {
        pageCore->checkAndWrite(correlator, deviceId, otpData, error, firmware);
        return;
    }
    void* const memRead = pbMemRead;
    void* const memoryBlockRead = pbMemoryBlockRead;
    if (!correlator || (correlator != memRead && correlator != memoryBlockRead))
        return;
    pageCore->endProgress(correlator);

    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("OTP read failed with error \"%1\"").arg(error);
        QMessageBox::critical(this, tr("OTP Read Failed"), tr("OTP read failed"));
        return;
    }

    if (correlator == memRead) {
        // A reply without the asked word shows no old value.
        const int address = memReadAddress;
        QString text;
        if (MemoryWordAccess::readWordText(otpData, address, text)) {
            leMemReadValue->setInputMask(memReadValueMask);
        } else {
            qWarning().noquote() << QStringLiteral("OTP read returned no word for address %1")
                                        .arg(toHexString(address, 4, true));
            leMemReadValue->setInputMask(QString());
            text = QStringLiteral("----");
        }
        leMemReadValue->setText(text);
        return;
    }

    // The memory dump: a device that left keeps what was noted at the click.
    const Device* device = DeviceManager::instance()->findDevice(deviceId);
    MemoryWordAccess::saveDump(this, memoryDumpFileName, otpData,
        device ? device->getDeviceInfo().mfrModel : memoryDumpModel,
        device ? device->getDeviceInfo().mfrRevision : memoryDumpRevision);
}

void BelvantaProgramTab::otpWriteDone(void* correlator, SDeviceId deviceId, QList<int> otpAddresses,
    QList<int> otpValues, bool verify, int bitErrorCount, QString error)
{
    Q_UNUSED(otpAddresses)
    Q_UNUSED(otpValues)
    Q_UNUSED(verify)
    if (correlator && (correlator == romFileCorrelator || isOtpWriteCorrelator(correlator)))
        pageCore->reportWrite(correlator, deviceId, bitErrorCount, error);
}

bool BelvantaProgramTab::isOtpWriteCorrelator(void* correlator) const
{
    return correlator == pbMemWrite || correlator == pbProgramCurrentCalibration
        || correlator == pbProgramExtTempCalibration;
}

// ---- Configuration from a ROM file, export ----------------------------------------

void BelvantaProgramTab::on_pbProgramConfigurationFromRomFile_clicked()
{
    DeviceUtilities::programConfigurationFromRomFile(this, pageCore,
        pbProgramConfigurationFromRomFile, romFileCorrelator, romFileWithoutFtaOutput);
}

void BelvantaProgramTab::on_pbSaveConfigurationAsRomFile_clicked()
{
    qCritical().noquote() << tr("Save Configuration as ROM file button has been clicked...");
    if (models && models->matlabCalculator
        && !DataModelCheck::waitMatlabCalculations(this, *models->matlabCalculator, true))
        return;
    if (dataModel
        && !DataModelCheck::checkParams(this, dataModel->values(false, true), false, true))
        return;
    BelvantaExportOptions dialog;
    dialog.show();
    dialog.exec();
}

void BelvantaProgramTab::on_tbSpaceUsedView_clicked()
{
    ProgramPageCore::openReconfigViewer(this);
}
