#include "ProgramPage.h"

#include "CommonDataModel.h"
#include "DataModelCheck.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DeviceUtilities.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "MatlabCalculator.h"
#include "MemoryWordAccess.h"
#include "MemoryWordList.h"
#include "PmBusManager.h"
#include "ProgramPageCore.h"
#include "RomFileLayout.h"
#include "SafeToProgram.h"

#include <QDebug>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

// Single OTP words, memory dumps, ROM files and the model export; the OTP
// read and write replies of those and of the calibration and firmware
// commands.

// ---- Memory words -----------------------------------------------------------------

void ProgramPage::on_pbMemRead_clicked()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const int address = int(MemoryWordList::hexField(form.leMemAddress->text()));
    qCritical().noquote() << tr("%1 read clicked... [memAddress %2]")
                                 .arg(form.gbMemAccess->title(), toHexString(address, 4, true));
    memReadAddress = address;
    // A cancel of an earlier read must not end this one.
    PmBusManager::instance()->clearCancelled(form.pbMemRead);
    PmBusManager::instance()->requestReadOtp(form.pbMemRead, device->getDeviceId(), { address });
}

void ProgramPage::showMemoryWord(const QMap<int, int>& otpData)
{
    QLineEdit* field = form.leMemReadValue;
    if (!family.memoryReadShowsAskedWord) {
        // A reply without a word leaves the field empty, never an old value.
        if (otpData.isEmpty()) {
            qWarning().noquote() << QStringLiteral("OTP read returned no data");
            field->clear();
            return;
        }
        field->setText(QString::asprintf("0x%04X", otpData.constBegin().value()));
        return;
    }
    // A reply without the asked word shows no old value.
    QString text;
    if (MemoryWordAccess::readWordText(otpData, memReadAddress, text)) {
        field->setInputMask(memReadValueMask);
    } else {
        qWarning().noquote() << QStringLiteral("OTP read returned no word for address %1")
                                    .arg(toHexString(memReadAddress, 4, true));
        field->setInputMask(QString());
        text = QStringLiteral("----");
    }
    field->setText(text);
}

void ProgramPage::on_pbMemWrite_clicked()
{
    const QPointer<Device> device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId id = device->getDeviceId();
    int address = 0;
    int value = 0;
    if (!MemoryWordAccess::confirmWrite(
            this, form.leMemAddress, form.leMemWriteValue, address, value)
        || !DeviceUtilities::deviceAfterDialog(this, device, id))
        return;
    qCritical().noquote() << tr("%1 write clicked... [memAddress %2, memValue %3]")
                                 .arg(form.gbMemAccess->title(), toHexString(address, 4, true),
                                     toHexString(value, 4, true));
    pageCore->pendingOtpData.clear();
    pageCore->pendingOtpData.insert(address, value);
    // The progress first: a reply may come before the request returns.
    showProgress(form.pbMemWrite, tr("Checking existing memory contents ..."));
    PmBusManager::instance()->clearCancelled(form.pbMemWrite);
    PmBusManager::instance()->requestReadOtp(form.pbMemWrite, id, { address });
}

// ---- Memory dump ------------------------------------------------------------------

void ProgramPage::on_leMemoryBlockStartAddress_editingFinished()
{
    MemoryWordAccess::startEdited(form.leMemoryBlockStartAddress, form.leMemoryBlockEndAddress,
        form.leMemoryBlockLength);
}

void ProgramPage::on_leMemoryBlockEndAddress_editingFinished()
{
    MemoryWordAccess::endEdited(form.leMemoryBlockStartAddress, form.leMemoryBlockEndAddress,
        form.leMemoryBlockLength);
}

void ProgramPage::on_leMemoryBlockLength_editingFinished()
{
    MemoryWordAccess::lengthEdited(form.leMemoryBlockStartAddress, form.leMemoryBlockEndAddress,
        form.leMemoryBlockLength);
}

void ProgramPage::on_pbMemoryBlockRead_clicked()
{
    qCritical().noquote() << tr("Memory Block Read button has been clicked...");
    const QPointer<Device> device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    // The id, model and revision are copied before the dialogs below.
    const SDeviceId id = device->getDeviceId();
    const QString model = device->getDeviceInfo().mfrModel;
    const QString revision = device->getDeviceInfo().mfrRevision;

    // The range is checked before a file is asked for.
    const RomFileLayout layout(model, revision);
    const QList<int> addresses = MemoryWordAccess::dumpAddresses(this,
        form.leMemoryBlockStartAddress, form.leMemoryBlockEndAddress, layout.getOtpEndAddress());
    if (addresses.isEmpty())
        return;
    const QString fileName = MemoryWordAccess::chooseDumpFile(this);
    if (fileName.isEmpty() || !DeviceUtilities::deviceAfterDialog(this, device, id))
        return;
    noteMemoryDump(fileName, model, revision);

    showProgress(form.pbMemoryBlockRead, tr("Reading memory block ..."));
    PmBusManager::instance()->clearCancelled(form.pbMemoryBlockRead);
    PmBusManager::instance()->requestReadOtp(form.pbMemoryBlockRead, id, addresses);
}

void ProgramPage::noteMemoryDump(
    const QString& fileName, const QString& model, const QString& revision)
{
    memoryDumpFileName = fileName;
    memoryDumpModel = model;
    memoryDumpRevision = revision;
}

// ---- OTP replies ------------------------------------------------------------------

void ProgramPage::otpReadDone(
    void* correlator, SDeviceId deviceId, QMap<int, int> otpData, QString error)
{
    const bool firmware = correlator == romFileCorrelator || correlator == form.pbProgramFirmware;
    if (correlator && (firmware || isOtpWriteCorrelator(correlator))) {
        pageCore->checkAndWrite(correlator, deviceId, otpData, error, firmware);
        return;
    }
    void* const memRead = form.pbMemRead;
    void* const memoryBlockRead = form.pbMemoryBlockRead;
    if (!correlator || (correlator != memRead && correlator != memoryBlockRead))
        return;
    pageCore->endProgress(correlator);

    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("OTP read failed with error \"%1\"").arg(error);
        QMessageBox::critical(this, tr("OTP Read Failed"), tr("OTP read failed"));
        return;
    }
    if (correlator == memRead) {
        showMemoryWord(otpData);
        return;
    }

    // The memory dump: a device that left keeps what was noted at the click;
    // without a note nothing is saved, and the user is told.
    const Device* device = DeviceManager::instance()->findDevice(deviceId);
    MemoryWordAccess::saveDump(this, memoryDumpFileName, otpData,
        device ? device->getDeviceInfo().mfrModel : memoryDumpModel,
        device ? device->getDeviceInfo().mfrRevision : memoryDumpRevision);
}

void ProgramPage::otpWriteDone(void* correlator, SDeviceId deviceId, QList<int> otpAddresses,
    QList<int> otpValues, bool verify, int bitErrorCount, QString error)
{
    Q_UNUSED(otpAddresses)
    Q_UNUSED(otpValues)
    Q_UNUSED(verify)
    if (correlator && (correlator == romFileCorrelator || isOtpWriteCorrelator(correlator)))
        pageCore->reportWrite(correlator, deviceId, bitErrorCount, error);
}

bool ProgramPage::isOtpWriteCorrelator(void* correlator) const
{
    return correlator
        && (correlator == form.pbMemWrite || correlator == form.pbProgramCurrentCalibration
            || correlator == form.pbProgramExtTempCalibration);
}

// ---- Configuration from a ROM file, export ----------------------------------------

void ProgramPage::on_pbProgramConfigurationFromRomFile_clicked()
{
    DeviceUtilities::programConfigurationFromRomFile(this, pageCore,
        form.pbProgramConfigurationFromRomFile, romFileCorrelator, romFileUsesMfrStore);
}

void ProgramPage::on_pbSaveConfigurationAsRomFile_clicked()
{
    qCritical().noquote() << tr("Save Configuration as ROM file button has been clicked...");
    if (models && models->matlabCalculator
        && !DataModelCheck::waitMatlabCalculations(this, *models->matlabCalculator, true))
        return;
    if (dataModel
        && !DataModelCheck::checkParams(this, dataModel->values(false, true), false, true))
        return;
    if (!family.exportDialog)
        return;
    const std::unique_ptr<QDialog> dialog(family.exportDialog());
    dialog->show();
    dialog->exec();
}
