#include "ProgramPage.h"

#include "DMTString.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "MemoryWordList.h"
#include "PmBusManager.h"
#include "ProgramPageAccess.h"
#include "ProgramPageConverters.h"
#include "ProgramPageCore.h"
#include "ProgramPageLists.h"
#include "ProgramPageScans.h"
#include "RomFileLayout.h"
#include "Settings.h"

#include <QComboBox>
#include <QLineEdit>

// Direct PMBus, register and memory word lists, the PMBus and register
// access, the scans and the number converters.

using namespace ProgramPageLists;
using ProgramPageScans::ScanWidgets;
using Reply = ProgramPageAccess::Reply;

namespace {

int selectedExponent()
{
    return ProgramPageAccess::voutModeExponent(DeviceManager::instance()->getSelectedDevice());
}

} // namespace

void ProgramPage::init_dropdowns()
{
    // Commands, then registers.
    fillCommandList(
        form.cbPmBusNames, models ? models->pmBusModel : nullptr, ModeFlags::developer);
    when_cbPmBusNames_changed();
    fillRegisterList(form.cbRegisterNames, models ? models->registerModel : nullptr);
    when_cbRegisterNames_changed();

    // Memory words: the firmware entries, then the OTP map by address. The
    // layout goes with the page's own map, not the current family's.
    const RomFileLayout layout(globalDeviceModel.toString(),
        models && models->revision ? models->revision->toString() : QString());
    MemoryWordList::fill(form.cbMemNames, layout, models ? models->otpMap : nullptr);
    when_cbMemNames_changed();

    // Scan types and the converters' formats.
    fillScanTypes(form.cbPmBusScanType);
    fillScanTypes(form.cbRegisterScanType);
    fillLinearFormats(form.cbLinearCvtType);
    fillComplementFormats(form.cbCompCvtType);

    // Each run connects once: a rebuild must not call the slots twice.
    connectPanelSignals();
    when_recalculateLinearCvt();
    when_recalculateCompCvt();
}

void ProgramPage::connectPanelSignals()
{
    using P = ProgramPage;
    const auto unique = Qt::UniqueConnection;
    const auto indexChanged = qOverload<int>(&QComboBox::currentIndexChanged);
    const auto finished = &QLineEdit::editingFinished;
    connect(form.cbPmBusNames, indexChanged, this, &P::when_cbPmBusNames_changed, unique);
    connect(form.lePmBusCode, finished, this, &P::when_lePmBusCode_changed, unique);
    connect(form.lePmBusSize, finished, this, &P::when_lePmBusSize_changed, unique);
    connect(form.lePmBusWriteValue, &QLineEdit::textChanged, this,
        &P::when_lePmBusWriteValue_changed, unique);
    connect(form.cbRegisterNames, indexChanged, this, &P::when_cbRegisterNames_changed, unique);
    connect(form.leRegisterAddress, finished, this, &P::when_leRegisterAddress_changed, unique);
    connect(form.cbMemNames, indexChanged, this, &P::when_cbMemNames_changed, unique);
    connect(form.leMemAddress, finished, this, &P::when_leMemAddress_changed, unique);
    connect(form.cbLinearCvtType, indexChanged, this, &P::when_recalculateLinearCvt, unique);
    connect(form.leLinearCvtNormal, finished, this, &P::when_recalculateLinearCvt, unique);
    connect(form.leLinearCvtEncHex, finished, this, &P::when_recalculateLinearCvt, unique);
    connect(form.cbCompCvtType, indexChanged, this, &P::when_recalculateCompCvt, unique);
    connect(form.leCompCvtNormal, finished, this, &P::when_recalculateCompCvt, unique);
    connect(form.leCompCvtEncHex, finished, this, &P::when_recalculateCompCvt, unique);
}

// ---- PMBus command panel ---------------------------------------------------------

void ProgramPage::when_cbPmBusNames_changed()
{
    if (!access->showCommand(models ? models->pmBusModel : nullptr))
        return;
    when_lePmBusCode_changed();
    refreshUi();
}

void ProgramPage::when_lePmBusCode_changed()
{
    access->selectCommandByCode();
}

void ProgramPage::when_lePmBusSize_changed()
{
    refreshUi();
}

void ProgramPage::when_lePmBusWriteValue_changed()
{
    access->showWriteToolTip(selectedExponent());
}

void ProgramPage::on_pbPmBusRead_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->read(PmBusManager::instance(), device->getDeviceId());
}

void ProgramPage::pmBusReadByteDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    access->valueRead(Reply::ReadByte, correlator, deviceId, command, value, error);
}

void ProgramPage::pmBusReadWordDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    if (calibrationWordRead(correlator, command, value, error))
        return;
    access->valueRead(Reply::ReadWord, correlator, deviceId, command, value, error);
}

void ProgramPage::pmBusReadDoubleWordDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    access->valueRead(Reply::ReadDoubleWord, correlator, deviceId, command, value, error);
}

void ProgramPage::pmBusReadByteArrayDone(
    void* correlator, SDeviceId, int, QByteArray value, QString error)
{
    access->blockRead(correlator, value, error);
}

void ProgramPage::on_pbPmBusWrite_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->write(PmBusManager::instance(), device->getDeviceId());
}

void ProgramPage::pmBusSendByteDone(void* correlator, SDeviceId, int command, QString error)
{
    access->written(Reply::SendByte, correlator, command, error);
}

void ProgramPage::pmBusWriteByteDone(void* correlator, SDeviceId, int command, int, QString error)
{
    access->written(Reply::WriteByte, correlator, command, error);
}

void ProgramPage::pmBusWriteWordDone(void* correlator, SDeviceId, int command, int, QString error)
{
    access->written(Reply::WriteWord, correlator, command, error);
}

void ProgramPage::pmBusWriteDoubleWordDone(
    void* correlator, SDeviceId, int command, int, QString error)
{
    access->written(Reply::WriteDoubleWord, correlator, command, error);
}

void ProgramPage::pmBusWriteByteArrayDone(
    void* correlator, SDeviceId, int command, QByteArray, QString error)
{
    access->written(Reply::WriteBlock, correlator, command, error);
}

// ---- Register panel --------------------------------------------------------------

void ProgramPage::when_cbRegisterNames_changed()
{
    access->showRegister();
}

void ProgramPage::when_leRegisterAddress_changed()
{
    access->selectRegisterByAddress();
}

void ProgramPage::on_pbRegisterRead_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->readRegister(PmBusManager::instance(), device->getDeviceId());
}

void ProgramPage::registerReadDone(void* correlator, SDeviceId, int, int regValue, QString error)
{
    access->registerRead(correlator, regValue, error);
}

void ProgramPage::on_pbRegisterWrite_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->writeRegister(PmBusManager::instance(), device->getDeviceId());
}

void ProgramPage::registerWriteDone(void* correlator, SDeviceId, int, int, int, QString error)
{
    access->registerWritten(correlator, error);
}

// ---- Memory word list ------------------------------------------------------------

void ProgramPage::when_cbMemNames_changed()
{
    MemoryWordList::showAddress(form.cbMemNames, form.leMemAddress);
}

void ProgramPage::when_leMemAddress_changed()
{
    MemoryWordList::selectAddress(form.cbMemNames, form.leMemAddress);
}

// ---- Scans -----------------------------------------------------------------------

void ProgramPage::on_pbPmBusScan_clicked()
{
    ProgramPageScans::startPmBusScan(pageCore, this, ScanWidgets::pmBusOf(&form),
        DeviceManager::instance()->getSelectedDevice(), models ? models->pmBusModel : nullptr);
}

void ProgramPage::pmBusScanDone(void* correlator, SDeviceId, QList<int> pmBusCodes,
    QList<QList<QString>> pmBusValues, QList<int> elapsedMS, QString error)
{
    if (correlator != form.pbPmBusScan)
        return;
    ProgramPageScans::finishPmBusScan(pageCore, this, form.pbPmBusScan, pmBusCodes, pmBusValues,
        elapsedMS, error, models ? models->pmBusModel : nullptr);
}

void ProgramPage::on_pbRegisterScan_clicked()
{
    ProgramPageScans::startRegisterScan(pageCore, this, ScanWidgets::registersOf(&form),
        DeviceManager::instance()->getSelectedDevice(), models ? models->registerModel : nullptr);
}

void ProgramPage::registerScanDone(void* correlator, SDeviceId, QList<int> regAddresses,
    QList<QList<int>> regValues, QList<int> elapsedMS, QString error)
{
    if (correlator != form.pbRegisterScan)
        return;
    ProgramPageScans::finishRegisterScan(pageCore, this, form.pbRegisterScan, regAddresses,
        regValues, elapsedMS, error, models ? models->registerModel : nullptr);
}

// ---- Converters ------------------------------------------------------------------

void ProgramPage::when_recalculateLinearCvt()
{
    ProgramPageConverters::recalculateLinear(
        ProgramPageConverters::ConverterWidgets::linearOf(&form), sender(), selectedExponent());
}

void ProgramPage::when_recalculateCompCvt()
{
    ProgramPageConverters::recalculateComplement(
        ProgramPageConverters::ConverterWidgets::complementOf(&form), sender());
}
