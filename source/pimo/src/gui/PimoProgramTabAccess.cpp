#include "PimoProgramTab.h"

#include "DMTHexCode.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DeviceUtilities.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "MemoryDumpRange.h"
#include "MemoryWordAccess.h"
#include "MemoryWordList.h"
#include "OtpMap.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "ProgramPageAccess.h"
#include "ProgramPageCore.h"
#include "ProgramPageLists.h"
#include "ProgramPageWiring.h"
#include "RegisterModel.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "Settings.h"

#include <QDebug>
#include <QFileDialog>
#include <QPointer>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QRegularExpression>

// Direct PMBus command, register and memory access, and the memory dump.

using namespace ProgramPageLists;

void PimoProgramTab::init_dropdowns()
{
    // 1. The memory list's layout.
    const RomFileLayout layout(globalDeviceModel.toString(),
        models && models->revision ? models->revision->toString() : QString());

    // 2-4. Commands and registers.
    fillCommandList(cbPmBusNames, models ? models->pmBusModel : nullptr, ModeFlags::developer);
    fillRegisterList(cbRegisterNames, models ? models->registerModel : nullptr);
    when_cbPmBusNames_changed();
    when_cbRegisterNames_changed();

    // Each run connects once: a rebuild must not call the slots twice.
    const auto unique = Qt::UniqueConnection;
    // Memory words: the firmware entries, then the OTP map by address.
    MemoryWordList::fill(cbMemNames, layout, models ? models->otpMap : nullptr);
    connect(cbMemNames, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &PimoProgramTab::when_cbMemNames_changed, unique);
    connect(leMemAddress, &QLineEdit::editingFinished, this,
        &PimoProgramTab::when_leMemAddress_changed, unique);
    when_cbMemNames_changed();

    // 5-6. Scan types and converters.
    fillScanTypes(cbPmBusScanType);
    fillScanTypes(cbRegisterScanType);
    fillLinearFormats(cbLinearCvtType);
    fillComplementFormats(cbCompCvtType);
    connectPanelSignals(this);
    when_recalculateLinearCvt();
    when_recalculateCompCvt();
}

void PimoProgramTab::when_cbPmBusNames_changed()
{
    if (!access->showCommand(models ? models->pmBusModel : nullptr))
        return;
    when_lePmBusCode_changed();
    refreshUi();
}

void PimoProgramTab::when_lePmBusCode_changed()
{
    access->selectCommandByCode();
}

void PimoProgramTab::when_lePmBusSize_changed()
{
    refreshUi();
}

void PimoProgramTab::when_lePmBusWriteValue_changed()
{
    access->showWriteToolTip(
        ProgramPageAccess::voutModeExponent(DeviceManager::instance()->getSelectedDevice()));
}

void PimoProgramTab::when_cbRegisterNames_changed()
{
    access->showRegister();
}

void PimoProgramTab::when_leRegisterAddress_changed()
{
    access->selectRegisterByAddress();
}

void PimoProgramTab::when_cbMemNames_changed()
{
    MemoryWordList::showAddress(cbMemNames, leMemAddress);
}

void PimoProgramTab::when_leMemAddress_changed()
{
    MemoryWordList::selectAddress(cbMemNames, leMemAddress);
}

// ---- PMBus commands -----------------------------------------------------------------

void PimoProgramTab::on_pbPmBusRead_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->read(PmBusManager::instance(), device->getDeviceId());
}

void PimoProgramTab::pmBusReadByteDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    access->valueRead(
        ProgramPageAccess::Reply::ReadByte, correlator, deviceId, command, value, error);
}

void PimoProgramTab::pmBusReadWordDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    if (calibrationStatusRead(correlator, deviceId, command, value, error))
        return;
    access->valueRead(
        ProgramPageAccess::Reply::ReadWord, correlator, deviceId, command, value, error);
}

void PimoProgramTab::pmBusReadDoubleWordDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    access->valueRead(
        ProgramPageAccess::Reply::ReadDoubleWord, correlator, deviceId, command, value, error);
}

void PimoProgramTab::pmBusReadByteArrayDone(
    void* correlator, SDeviceId, int, QByteArray value, QString error)
{
    access->blockRead(correlator, value, error);
}

void PimoProgramTab::on_pbPmBusWrite_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->write(PmBusManager::instance(), device->getDeviceId());
}

void PimoProgramTab::pmBusSendByteDone(void* correlator, SDeviceId, int command, QString error)
{
    access->written(ProgramPageAccess::Reply::SendByte, correlator, command, error);
}

void PimoProgramTab::pmBusWriteByteDone(
    void* correlator, SDeviceId, int command, int, QString error)
{
    access->written(ProgramPageAccess::Reply::WriteByte, correlator, command, error);
}

void PimoProgramTab::pmBusWriteWordDone(
    void* correlator, SDeviceId, int command, int, QString error)
{
    access->written(ProgramPageAccess::Reply::WriteWord, correlator, command, error);
}

void PimoProgramTab::pmBusWriteDoubleWordDone(
    void* correlator, SDeviceId, int command, int, QString error)
{
    access->written(ProgramPageAccess::Reply::WriteDoubleWord, correlator, command, error);
}

void PimoProgramTab::pmBusWriteByteArrayDone(
    void* correlator, SDeviceId, int command, QByteArray, QString error)
{
    access->written(ProgramPageAccess::Reply::WriteBlock, correlator, command, error);
}

// ---- Registers ----------------------------------------------------------------------

void PimoProgramTab::on_pbRegisterRead_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->readRegister(PmBusManager::instance(), device->getDeviceId());
}

void PimoProgramTab::registerReadDone(
    void* correlator, SDeviceId, int, int regValue, QString error)
{
    access->registerRead(correlator, regValue, error);
}

void PimoProgramTab::on_pbRegisterWrite_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->writeRegister(PmBusManager::instance(), device->getDeviceId());
}

void PimoProgramTab::registerWriteDone(
    void* correlator, SDeviceId, int, int, int, QString error)
{
    access->registerWritten(correlator, error);
}

// ---- Memory words -------------------------------------------------------------------

void PimoProgramTab::on_pbMemRead_clicked()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const int address = int(hexField(leMemAddress->text()));
    qCritical().noquote() << tr("%1 read clicked... [memAddress %2]")
                                 .arg(gbMemAccess->title(), toHexString(address, 4, true));
    // A cancel of an earlier read must not end this one.
    PmBusManager::instance()->clearCancelled(pbMemRead);
    PmBusManager::instance()->requestReadOtp(pbMemRead, device->getDeviceId(), { address });
}

void PimoProgramTab::on_pbMemWrite_clicked()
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
    PmBusManager::instance()->clearCancelled(pbMemWrite);
    PmBusManager::instance()->requestReadOtp(
        pbMemWrite, id, pageCore->pendingOtpData.keys());
    showProgress(pbMemWrite, tr("Checking existing memory contents ..."));
}

// ---- Memory dump --------------------------------------------------------------------

void PimoProgramTab::on_leMemoryBlockStartAddress_editingFinished()
{
    MemoryWordAccess::startEdited(
        leMemoryBlockStartAddress, leMemoryBlockEndAddress, leMemoryBlockLength);
}

void PimoProgramTab::on_leMemoryBlockEndAddress_editingFinished()
{
    MemoryWordAccess::endEdited(
        leMemoryBlockStartAddress, leMemoryBlockEndAddress, leMemoryBlockLength);
}

void PimoProgramTab::on_leMemoryBlockLength_editingFinished()
{
    MemoryWordAccess::lengthEdited(
        leMemoryBlockStartAddress, leMemoryBlockEndAddress, leMemoryBlockLength);
}

void PimoProgramTab::on_pbMemoryBlockRead_clicked()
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
    noteMemoryDump(fileName, model, revision);

    PmBusManager::instance()->clearCancelled(pbMemoryBlockRead);
    PmBusManager::instance()->requestReadOtp(pbMemoryBlockRead, id, addresses);
    showProgress(pbMemoryBlockRead, tr("Reading memory block ..."));
}
