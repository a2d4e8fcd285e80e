#include "PimoProgramTab.h"

#include "DMTHexCode.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "MemoryDumpRange.h"
#include "MemoryWordAccess.h"
#include "MemoryWordList.h"
#include "MonitoringManager.h"
#include "OtpMap.h"
#include "PmBusCommandAccess.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "ProgramPageCore.h"
#include "RegisterModel.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "Settings.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QRegularExpression>

// Direct PMBus command, register and memory access, and the memory dump.

using namespace PmBusCommandAccess;

namespace {

const int phaseCode = 0x04;
const int voutModeCode = 0x20;
const int readIoutCode = 0x8C;
const int allPhases = 0xFF;

// The command name of a list item: its text without the unsupported marker.
QString commandName(const QString& itemText)
{
    static const QRegularExpression notWord(QStringLiteral("\\W"));
    return QString(itemText).remove(notWord).trimmed();
}

// A field "0x..." read as unsigned hexadecimal; 0 when it does not parse.
uint hexField(const QString& text)
{
    bool ok = false;
    const uint value = QString(text).remove(QStringLiteral("0x")).trimmed().toUInt(&ok, 16);
    return ok ? value : 0;
}

// Makes the first item whose data is the value current, or none.
void selectByData(QComboBox* list, uint value)
{
    int found = -1;
    for (int i = 0; i < list->count() && found < 0; ++i) {
        bool ok = false;
        const uint data = list->itemData(i).toUInt(&ok);
        if (ok && data == value)
            found = i;
    }
    list->setCurrentIndex(found);
}

void prepareList(QComboBox* list)
{
    list->setMaxVisibleItems(20);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->clear();
}

} // namespace

int PimoProgramTab::voutModeExponent(const Device* device)
{
    if (!device)
        return 0;
    const QMap<int, int>& values = device->getDeviceInfo().pmBusValues;
    const auto mode = values.constFind(voutModeCode);
    return mode == values.constEnd() ? 0 : decodeLinearExponent(*mode);
}

void PimoProgramTab::init_dropdowns()
{
    // 1. The memory list's layout.
    const RomFileLayout layout(globalDeviceModel.toString(),
        models && models->revision ? models->revision->toString() : QString());

    // 2-3. Commands.
    prepareList(cbPmBusNames);
    {
        const QSignalBlocker quiet(cbPmBusNames);
        if (models && models->pmBusModel) {
            const bool developer = ModeFlags::developer;
            for (DMTValue* value : models->pmBusModel->getCommands()) {
                auto* command = qobject_cast<DMTHexCode*>(value);
                if (!command || !(command->isSupported() || developer))
                    continue;
                const QString marker
                    = command->isSupported() ? QString() : QStringLiteral("    !");
                cbPmBusNames->addItem(QIcon(), marker + command->name(), command->address());
            }
        }
    }
    // Each run connects once: a rebuild must not call the slots twice.
    const auto unique = Qt::UniqueConnection;
    connect(cbPmBusNames, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &PimoProgramTab::when_cbPmBusNames_changed, unique);
    connect(lePmBusCode, &QLineEdit::editingFinished, this,
        &PimoProgramTab::when_lePmBusCode_changed, unique);
    connect(lePmBusSize, &QLineEdit::editingFinished, this,
        &PimoProgramTab::when_lePmBusSize_changed, unique);
    connect(lePmBusWriteValue, &QLineEdit::textChanged, this,
        &PimoProgramTab::when_lePmBusWriteValue_changed, unique);
    when_cbPmBusNames_changed();

    // 4. Registers, each block's first one gray.
    prepareList(cbRegisterNames);
    {
        const QSignalBlocker quiet(cbRegisterNames);
        if (models && models->registerModel) {
            QString block;
            bool first = true;
            for (DMTValue* value : models->registerModel->getRegisters()) {
                auto* reg = qobject_cast<DMTHexCode*>(value);
                if (!reg || !reg->isSupported())
                    continue;
                const QString text = reg->description().isEmpty()
                    ? reg->name()
                    : QStringLiteral("%1 (%2)").arg(reg->name(), reg->description());
                cbRegisterNames->addItem(QIcon(), text, reg->address());
                const QString list = reg->list() ? reg->list()->name() : QString();
                if (first || list != block)
                    cbRegisterNames->setItemData(
                        cbRegisterNames->count() - 1, QColor(Qt::gray), Qt::BackgroundRole);
                block = list;
                first = false;
            }
        }
    }
    connect(cbRegisterNames, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &PimoProgramTab::when_cbRegisterNames_changed, unique);
    connect(leRegisterAddress, &QLineEdit::editingFinished, this,
        &PimoProgramTab::when_leRegisterAddress_changed, unique);
    when_cbRegisterNames_changed();

    // Memory words: the firmware entries, then the OTP map by address.
    MemoryWordList::fill(cbMemNames, layout, models ? models->otpMap : nullptr);
    connect(cbMemNames, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &PimoProgramTab::when_cbMemNames_changed, unique);
    connect(leMemAddress, &QLineEdit::editingFinished, this,
        &PimoProgramTab::when_leMemAddress_changed, unique);
    when_cbMemNames_changed();

    // 5-6. Scan types and converters.
    initScanAndConverterLists();
}

void PimoProgramTab::when_cbPmBusNames_changed()
{
    const int index = cbPmBusNames->currentIndex();
    if (index < 0 || !models || !models->pmBusModel)
        return;
    auto* command = qobject_cast<DMTHexCode*>(
        models->pmBusModel->findCommand(commandName(cbPmBusNames->itemText(index))));
    if (!command)
        return;
    lePmBusCode->setText(toHexString(command->address(), 2, true));
    lePmBusSize->setText(command->size() == -1 ? QString() : QString::number(command->size() / 2));
    cPmBusSzVaries->setChecked(command->flags() & DMTHexCode::VARIABLE_LENGTH);
    cPmBusBlkRd->setChecked(command->flags() & DMTHexCode::BLOCK);
    cPmBusBlkWr->setChecked(command->flags() & DMTHexCode::BLOCK);
    when_lePmBusCode_changed();
    refreshUi();
}

void PimoProgramTab::when_lePmBusCode_changed()
{
    cbPmBusNames->setCurrentIndex(cbPmBusNames->findData(parseCode(lePmBusCode->text())));
}

void PimoProgramTab::when_lePmBusSize_changed()
{
    refreshUi();
}

void PimoProgramTab::when_lePmBusWriteValue_changed()
{
    bool ok = false;
    const int value
        = QString(lePmBusWriteValue->text()).remove(QStringLiteral("0x")).trimmed().toInt(&ok, 16);
    lePmBusWriteValue->setToolTip(getQuickConversionsToolTip(
        ok ? value : 0, voutModeExponent(DeviceManager::instance()->getSelectedDevice())));
}

void PimoProgramTab::when_cbRegisterNames_changed()
{
    const int index = cbRegisterNames->currentIndex();
    if (index < 0)
        return;
    leRegisterAddress->setText(
        toHexString(int(cbRegisterNames->itemData(index).toUInt()), 4, true));
}

void PimoProgramTab::when_leRegisterAddress_changed()
{
    selectByData(cbRegisterNames, hexField(leRegisterAddress->text()));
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
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId id = device->getDeviceId();
    const int code = parseCode(lePmBusCode->text());
    const int size = parseSize(lePmBusSize->text());
    qCritical().noquote() << tr("%1 read clicked... [command %2]")
                                 .arg(QStringLiteral("PmBus"), toHexString(code, 2, true));

    PmBusManager* bus = PmBusManager::instance();
    if (code == readIoutCode && !ModeFlags::advanced) {
        // All phases, then the read, with no monitoring request between.
        MonitoringManager::instance()->pause();
        bus->requestPmBusWriteByte(pbPmBusRead, id, phaseCode, allPhases);
        bus->requestPmBusReadWord(pbPmBusRead, id, readIoutCode);
        MonitoringManager::instance()->resume();
        return;
    }
    if (!queueRead(bus, pbPmBusRead, id, code, size, cPmBusBlkRd->isChecked())) {
        qWarning() << "PmBusRead: unsupported GUI read size";
        QMessageBox::warning(this, tr("PMBus Read"),
            tr("A read of size %1 is not supported: use 1, 2 or 4 bytes, or Block.").arg(size),
            QMessageBox::Ok);
    }
}

bool PimoProgramTab::acceptPmBusRead(void* correlator, const QString& error,
    const char* logText, const char* title, const char* text)
{
    if (correlator != pbPmBusRead)
        return false;
    if (error.isEmpty())
        return true;
    qWarning() << logText << error;
    QMessageBox::critical(this, tr(title), tr(text), QMessageBox::Ok);
    return false;
}

void PimoProgramTab::showPmBusRead(const ReadText& shown)
{
    lePmBusReadValue->setInputMask(shown.inputMask);
    lePmBusReadValue->setText(shown.text);
    lePmBusReadValue->setToolTip(shown.toolTip);
}

void PimoProgramTab::pmBusReadByteDone(
    void* correlator, SDeviceId deviceId, int, int value, QString error)
{
    if (!acceptPmBusRead(correlator, error, "PMbus read byte failed with error",
            QT_TR_NOOP("PMBus Read Byte Failed"), QT_TR_NOOP("PMBus read byte failed")))
        return;
    showPmBusRead(
        valueText(value, 2, voutModeExponent(DeviceManager::instance()->findDevice(deviceId))));
}

void PimoProgramTab::pmBusReadWordDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    if (calibrationStatusRead(correlator, deviceId, command, value, error))
        return;
    // The word of a READ_IOUT read whose PHASE write failed is of one phase.
    const bool onePhase
        = correlator == pbPmBusRead && command == readIoutCode && phaseFailedReads > 0;
    if (onePhase)
        --phaseFailedReads;
    if (!acceptPmBusRead(correlator, error, "PMbus read word failed with error",
            QT_TR_NOOP("PMBus Read Word Failed"), QT_TR_NOOP("PMBus read word failed"))
        || onePhase)
        return;
    showPmBusRead(
        valueText(value, 4, voutModeExponent(DeviceManager::instance()->findDevice(deviceId))));
}

void PimoProgramTab::pmBusReadDoubleWordDone(
    void* correlator, SDeviceId deviceId, int, int value, QString error)
{
    if (!acceptPmBusRead(correlator, error, "PMbus read double word failed with error",
            QT_TR_NOOP("PMBus Read Double Word Failed"),
            QT_TR_NOOP("PMBus read double word failed")))
        return;
    showPmBusRead(
        valueText(value, 8, voutModeExponent(DeviceManager::instance()->findDevice(deviceId))));
}

void PimoProgramTab::pmBusReadByteArrayDone(
    void* correlator, SDeviceId, int, QByteArray value, QString error)
{
    if (!acceptPmBusRead(correlator, error, "PMbus read byte array failed with error",
            QT_TR_NOOP("PMBus Read Byte Array Failed"),
            QT_TR_NOOP("PMBus read byte array failed")))
        return;
    if (value.isEmpty())
        return;
    showPmBusRead(blockText(value));
}

void PimoProgramTab::on_pbPmBusWrite_clicked()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId id = device->getDeviceId();
    const int code = parseCode(lePmBusCode->text());
    const int size = parseSize(lePmBusSize->text());
    // The size is checked before any byte is taken from the value.
    const Write write
        = encodeWrite(code, size, cPmBusBlkWr->isChecked(), lePmBusWriteValue->text());
    if (write.transfer == Transfer::Unsupported) {
        qWarning() << "PmBusWrite: unsupported GUI write size";
        QMessageBox::warning(this, tr("PMBus Write"),
            tr("A write of size %1 is not supported: use 0, 1, 2 or 4 bytes, or Block.").arg(size),
            QMessageBox::Ok);
        return;
    }
    qCritical().noquote() << tr("%1 write clicked... %2")
                                 .arg(QStringLiteral("PmBus"),
                                     writeLogDetails(code, write,
                                         size >= 1 && lePmBusWriteValue->isEnabled()));

    queueWrite(PmBusManager::instance(), pbPmBusWrite, id, code, write);
}

void PimoProgramTab::reportPmBusWrite(void* correlator, const QString& error,
    const char* logText, const char* title, const char* text)
{
    if (correlator != pbPmBusWrite || error.isEmpty())
        return;
    qWarning() << logText << error;
    QMessageBox::critical(this, tr(title), tr(text), QMessageBox::Ok);
}

void PimoProgramTab::pmBusSendByteDone(void* correlator, SDeviceId, int, QString error)
{
    reportPmBusWrite(correlator, error, "PMBus send byte failed with error",
        QT_TR_NOOP("PMBus Send Byte Failed"), QT_TR_NOOP("PMBus Send byte failed"));
}

void PimoProgramTab::pmBusWriteByteDone(
    void* correlator, SDeviceId, int command, int, QString error)
{
    // The PHASE write ahead of a READ_IOUT read carries the read button.
    const bool phaseOfRead = correlator == pbPmBusRead && command == phaseCode;
    if (phaseOfRead && !error.isEmpty())
        ++phaseFailedReads;
    reportPmBusWrite(phaseOfRead ? pbPmBusWrite : correlator, error,
        "PMBus write byte failed with error", QT_TR_NOOP("PMBus Write Byte Failed"),
        QT_TR_NOOP("PMBus write byte failed"));
}

void PimoProgramTab::pmBusWriteWordDone(void* correlator, SDeviceId, int, int, QString error)
{
    reportPmBusWrite(correlator, error, "PMBus write word failed with error",
        QT_TR_NOOP("PMBus Write Word Failed"), QT_TR_NOOP("PMBus write word failed"));
}

void PimoProgramTab::pmBusWriteDoubleWordDone(
    void* correlator, SDeviceId, int, int, QString error)
{
    reportPmBusWrite(correlator, error, "PMBus write double word failed with error",
        QT_TR_NOOP("PMBus Write Double Word Failed"),
        QT_TR_NOOP("PMBus write double word failed"));
}

void PimoProgramTab::pmBusWriteByteArrayDone(
    void* correlator, SDeviceId, int, QByteArray, QString error)
{
    reportPmBusWrite(correlator, error, "PMBus write byte array failed with error",
        QT_TR_NOOP("PMBus Write Byte Array Failed"),
        QT_TR_NOOP("PMBus write byte array failed"));
}

// ---- Registers ----------------------------------------------------------------------

void PimoProgramTab::on_pbRegisterRead_clicked()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const int address = int(hexField(leRegisterAddress->text()));
    qCritical().noquote() << tr("%1 read clicked... [regAddress %2]")
                                 .arg(gbRegisterAccess->title(), toHexString(address, 4, true));
    PmBusManager::instance()->requestReadRegister(pbRegisterRead, device->getDeviceId(), address);
}

void PimoProgramTab::registerReadDone(
    void* correlator, SDeviceId, int, int regValue, QString error)
{
    if (correlator != pbRegisterRead)
        return;
    if (error.isEmpty()) {
        leRegisterReadValue->setText(QString::asprintf("0x%08X", uint(regValue)));
        return;
    }
    qWarning() << "Register read failed with error" << error;
    QMessageBox::critical(
        this, tr("Register Read Failed"), tr("Register read failed"), QMessageBox::Ok);
}

void PimoProgramTab::on_pbRegisterWrite_clicked()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const int address = int(hexField(leRegisterAddress->text()));
    const int value = int(hexField(leRegisterWriteValue->text()));
    const int mask = int(hexField(leRegisterWriteMask->text()));
    qCritical().noquote() << tr("%1 write clicked... [regAddress %2, regValue %3, regMask %4]")
                                 .arg(gbRegisterAccess->title(), toHexString(address, 4, true),
                                     toHexString(value, 8, true), toHexString(mask, 8, true));
    PmBusManager::instance()->requestWriteRegister(
        pbRegisterWrite, device->getDeviceId(), address, value, mask);
}

void PimoProgramTab::registerWriteDone(
    void* correlator, SDeviceId, int, int, int, QString error)
{
    if (correlator != pbRegisterWrite || error.isEmpty())
        return;
    qWarning() << "Register write failed with error" << error;
    QMessageBox::critical(
        this, tr("Register Write Failed"), tr("Register write failed"), QMessageBox::Ok);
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
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId id = device->getDeviceId();
    int address = 0;
    int value = 0;
    if (!MemoryWordAccess::confirmWrite(this, leMemAddress, leMemWriteValue, address, value))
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
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId id = device->getDeviceId();

    // The range is checked before a file is asked for.
    const SDeviceInfo& info = device->getDeviceInfo();
    const RomFileLayout layout(info.mfrModel, info.mfrRevision);
    const QList<int> addresses = MemoryWordAccess::dumpAddresses(
        this, leMemoryBlockStartAddress, leMemoryBlockEndAddress, layout.getOtpEndAddress());
    if (addresses.isEmpty())
        return;

    const QString fileName = MemoryWordAccess::chooseDumpFile(this);
    if (fileName.isEmpty())
        return;
    noteMemoryDump(fileName, info.mfrModel, info.mfrRevision);

    PmBusManager::instance()->clearCancelled(pbMemoryBlockRead);
    PmBusManager::instance()->requestReadOtp(pbMemoryBlockRead, id, addresses);
    showProgress(pbMemoryBlockRead, tr("Reading memory block ..."));
}
