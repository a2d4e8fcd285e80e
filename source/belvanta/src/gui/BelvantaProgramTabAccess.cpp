#include "BelvantaProgramTab.h"

#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "PmBusManager.h"
#include "ProgramPageAccess.h"
#include "ProgramPageConverters.h"
#include "ProgramPageLists.h"
#include "ProgramPageScans.h"
#include "ProgramPageWiring.h"

// Direct PMBus and register access, the scans and the number converters.

using namespace ProgramPageLists;
using ProgramPageScans::ScanWidgets;
using Reply = ProgramPageAccess::Reply;

namespace {

int selectedExponent()
{
    return ProgramPageAccess::voutModeExponent(DeviceManager::instance()->getSelectedDevice());
}

} // namespace

void BelvantaProgramTab::init_dropdowns()
{
    // Commands, then registers.
    fillCommandList(cbPmBusNames, models ? models->pmBusModel : nullptr, ModeFlags::developer);
    when_cbPmBusNames_changed();
    fillRegisterList(cbRegisterNames, models ? models->registerModel : nullptr);
    when_cbRegisterNames_changed();
    init_memoryDropdown();

    // Scan types and the converters' formats.
    fillScanTypes(cbPmBusScanType);
    fillScanTypes(cbRegisterScanType);
    fillLinearFormats(cbLinearCvtType);
    fillComplementFormats(cbCompCvtType);

    // Each run connects once: a rebuild must not call the slots twice.
    connectPanelSignals(this);
    when_recalculateLinearCvt();
    when_recalculateCompCvt();
}

// ---- PMBus command panel ---------------------------------------------------------

void BelvantaProgramTab::when_cbPmBusNames_changed()
{
    if (!access->showCommand(models ? models->pmBusModel : nullptr))
        return;
    when_lePmBusCode_changed();
    refreshUi();
}

void BelvantaProgramTab::when_lePmBusCode_changed()
{
    access->selectCommandByCode();
}

void BelvantaProgramTab::when_lePmBusSize_changed()
{
    refreshUi();
}

void BelvantaProgramTab::when_lePmBusWriteValue_changed()
{
    access->showWriteToolTip(selectedExponent());
}

void BelvantaProgramTab::on_pbPmBusRead_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->read(PmBusManager::instance(), device->getDeviceId());
}

void BelvantaProgramTab::pmBusReadByteDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    access->valueRead(Reply::ReadByte, correlator, deviceId, command, value, error);
}

void BelvantaProgramTab::pmBusReadWordDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    if (calibrationWordRead(correlator, deviceId, command, value, error))
        return;
    access->valueRead(Reply::ReadWord, correlator, deviceId, command, value, error);
}

void BelvantaProgramTab::pmBusReadDoubleWordDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    access->valueRead(Reply::ReadDoubleWord, correlator, deviceId, command, value, error);
}

void BelvantaProgramTab::pmBusReadByteArrayDone(
    void* correlator, SDeviceId, int, QByteArray value, QString error)
{
    access->blockRead(correlator, value, error);
}

void BelvantaProgramTab::on_pbPmBusWrite_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->write(PmBusManager::instance(), device->getDeviceId());
}

void BelvantaProgramTab::pmBusSendByteDone(void* correlator, SDeviceId, int command, QString error)
{
    access->written(Reply::SendByte, correlator, command, error);
}

void BelvantaProgramTab::pmBusWriteByteDone(
    void* correlator, SDeviceId, int command, int, QString error)
{
    access->written(Reply::WriteByte, correlator, command, error);
}

void BelvantaProgramTab::pmBusWriteWordDone(
    void* correlator, SDeviceId, int command, int, QString error)
{
    access->written(Reply::WriteWord, correlator, command, error);
}

void BelvantaProgramTab::pmBusWriteDoubleWordDone(
    void* correlator, SDeviceId, int command, int, QString error)
{
    access->written(Reply::WriteDoubleWord, correlator, command, error);
}

void BelvantaProgramTab::pmBusWriteByteArrayDone(
    void* correlator, SDeviceId, int command, QByteArray, QString error)
{
    access->written(Reply::WriteBlock, correlator, command, error);
}

// ---- Register panel --------------------------------------------------------------

void BelvantaProgramTab::when_cbRegisterNames_changed()
{
    access->showRegister();
}

void BelvantaProgramTab::when_leRegisterAddress_changed()
{
    access->selectRegisterByAddress();
}

void BelvantaProgramTab::on_pbRegisterRead_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->readRegister(PmBusManager::instance(), device->getDeviceId());
}

void BelvantaProgramTab::registerReadDone(
    void* correlator, SDeviceId, int, int regValue, QString error)
{
    access->registerRead(correlator, regValue, error);
}

void BelvantaProgramTab::on_pbRegisterWrite_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->writeRegister(PmBusManager::instance(), device->getDeviceId());
}

void BelvantaProgramTab::registerWriteDone(
    void* correlator, SDeviceId, int, int, int, QString error)
{
    access->registerWritten(correlator, error);
}

// ---- Scans -----------------------------------------------------------------------

void BelvantaProgramTab::on_pbPmBusScan_clicked()
{
    ProgramPageScans::startPmBusScan(pageCore, this, ScanWidgets::pmBusOf(this),
        DeviceManager::instance()->getSelectedDevice(), models ? models->pmBusModel : nullptr);
}

void BelvantaProgramTab::pmBusScanDone(void* correlator, SDeviceId, QList<int> pmBusCodes,
    QList<QList<QString>> pmBusValues, QList<int> elapsedMS, QString error)
{
    if (correlator != pbPmBusScan)
        return;
    ProgramPageScans::finishPmBusScan(pageCore, this, pbPmBusScan, pmBusCodes, pmBusValues,
        elapsedMS, error, models ? models->pmBusModel : nullptr);
}

void BelvantaProgramTab::on_pbRegisterScan_clicked()
{
    ProgramPageScans::startRegisterScan(pageCore, this, ScanWidgets::registersOf(this),
        DeviceManager::instance()->getSelectedDevice(), models ? models->registerModel : nullptr);
}

void BelvantaProgramTab::registerScanDone(void* correlator, SDeviceId, QList<int> regAddresses,
    QList<QList<int>> regValues, QList<int> elapsedMS, QString error)
{
    if (correlator != pbRegisterScan)
        return;
    ProgramPageScans::finishRegisterScan(pageCore, this, pbRegisterScan, regAddresses, regValues,
        elapsedMS, error, models ? models->registerModel : nullptr);
}

// ---- Converters ------------------------------------------------------------------

void BelvantaProgramTab::when_recalculateLinearCvt()
{
    ProgramPageConverters::recalculateLinear(
        ProgramPageConverters::ConverterWidgets::linearOf(this), sender(), selectedExponent());
}

void BelvantaProgramTab::when_recalculateCompCvt()
{
    ProgramPageConverters::recalculateComplement(
        ProgramPageConverters::ConverterWidgets::complementOf(this), sender());
}
