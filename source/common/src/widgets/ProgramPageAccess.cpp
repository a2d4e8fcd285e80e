#include "ProgramPageAccess.h"

#include "DMTHexCode.h"
#include "Device.h"
#include "DeviceManager.h"
#include "Globals.h"
#include "Helpers.h"
#include "PmBusCommands.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "ProgramPageLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace PmBusCommandAccess;
using namespace ProgramPageLists;

namespace {

const int allPhases = 0xFF;

QString tr(const char* text)
{
    return QCoreApplication::translate("ProgramPageAccess", text);
}

// The warning log, box title and box text of a failed reply.
struct FailureTexts {
    const char* log;
    const char* title;
    const char* text;
};

FailureTexts failureTexts(ProgramPageAccess::Reply kind)
{
    using Reply = ProgramPageAccess::Reply;
    switch (kind) {
    case Reply::ReadByte:
        return { "PMbus read byte failed with error",
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus Read Byte Failed"),
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus read byte failed") };
    case Reply::ReadWord:
        return { "PMbus read word failed with error",
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus Read Word Failed"),
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus read word failed") };
    case Reply::ReadDoubleWord:
        return { "PMbus read double word failed with error",
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus Read Double Word Failed"),
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus read double word failed") };
    case Reply::ReadBlock:
        return { "PMbus read byte array failed with error",
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus Read Byte Array Failed"),
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus read byte array failed") };
    case Reply::SendByte:
        return { "PMBus send byte failed with error",
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus Send Byte Failed"),
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus Send byte failed") };
    case Reply::WriteByte:
        return { "PMBus write byte failed with error",
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus Write Byte Failed"),
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus write byte failed") };
    case Reply::WriteWord:
        return { "PMBus write word failed with error",
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus Write Word Failed"),
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus write word failed") };
    case Reply::WriteDoubleWord:
        return { "PMBus write double word failed with error",
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus Write Double Word Failed"),
            QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus write double word failed") };
    case Reply::WriteBlock:
        break;
    }
    return { "PMBus write byte array failed with error",
        QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus Write Byte Array Failed"),
        QT_TRANSLATE_NOOP("ProgramPageAccess", "PMBus write byte array failed") };
}

int hexDigitsOf(ProgramPageAccess::Reply kind)
{
    switch (kind) {
    case ProgramPageAccess::Reply::ReadByte:
        return 2;
    case ProgramPageAccess::Reply::ReadWord:
        return 4;
    default:
        return 8;
    }
}

} // namespace

ProgramPageAccess::ProgramPageAccess(QWidget* page, const ProgramAccessWidgets& widgets)
    : page(page), w(widgets)
{ }

int ProgramPageAccess::voutModeExponent(const Device* device)
{
    if (!device)
        return 0;
    const QMap<int, int>& values = device->getDeviceInfo().pmBusValues;
    const auto mode = values.constFind(PmBusCommands::VOUT_MODE);
    return mode == values.constEnd() ? 0 : decodeLinearExponent(*mode);
}

// ---- Command panel ----------------------------------------------------------------

bool ProgramPageAccess::showCommand(const PmBusModelBase* model)
{
    const int index = w.pmBusNames->currentIndex();
    if (index < 0 || !model)
        return false;
    auto* command
        = qobject_cast<DMTHexCode*>(model->findCommand(commandName(w.pmBusNames->itemText(index))));
    if (!command)
        return false;
    w.pmBusCode->setText(toHexString(command->address(), 2, true));
    w.pmBusSize->setText(command->size() == -1 ? QString() : QString::number(command->size() / 2));
    w.sizeVaries->setChecked(command->flags() & DMTHexCode::VARIABLE_LENGTH);
    w.blockRead->setChecked(command->flags() & DMTHexCode::BLOCK);
    w.blockWrite->setChecked(command->flags() & DMTHexCode::BLOCK);
    return true;
}

void ProgramPageAccess::selectCommandByCode()
{
    w.pmBusNames->setCurrentIndex(w.pmBusNames->findData(parseCode(w.pmBusCode->text())));
}

void ProgramPageAccess::showWriteToolTip(int exponent)
{
    bool ok = false;
    const int value
        = QString(w.pmBusWriteValue->text()).remove(QStringLiteral("0x")).trimmed().toInt(&ok, 16);
    w.pmBusWriteValue->setToolTip(getQuickConversionsToolTip(ok ? value : 0, exponent));
}

void ProgramPageAccess::read(PmBusManager* bus, const SDeviceId& deviceId)
{
    const int code = parseCode(w.pmBusCode->text());
    const int size = parseSize(w.pmBusSize->text());
    qCritical().noquote() << tr("%1 read clicked... [command %2]")
                                 .arg(QStringLiteral("PmBus"), toHexString(code, 2, true));

    if (code == PmBusCommands::READ_IOUT && !ModeFlags::advanced) {
        // All phases, then the read, with no monitoring request between.
        if (pauseMonitoring)
            pauseMonitoring();
        bus->requestPmBusWriteByte(w.pmBusRead, deviceId, PmBusCommands::PHASE, allPhases);
        bus->requestPmBusReadWord(w.pmBusRead, deviceId, PmBusCommands::READ_IOUT);
        if (resumeMonitoring)
            resumeMonitoring();
        return;
    }
    if (!queueRead(bus, w.pmBusRead, deviceId, code, size, w.blockRead->isChecked())) {
        qWarning() << "PmBusRead: unsupported GUI read size";
        QMessageBox::warning(page, tr("PMBus Read"),
            tr("A read of size %1 is not supported: use 1, 2 or 4 bytes, or Block.").arg(size),
            QMessageBox::Ok);
    }
}

void ProgramPageAccess::write(PmBusManager* bus, const SDeviceId& deviceId)
{
    const int code = parseCode(w.pmBusCode->text());
    const int size = parseSize(w.pmBusSize->text());
    // The size is checked before any byte is taken from the value.
    const Write encoded
        = encodeWrite(code, size, w.blockWrite->isChecked(), w.pmBusWriteValue->text());
    if (encoded.transfer == Transfer::Unsupported) {
        qWarning() << "PmBusWrite: unsupported GUI write size";
        QMessageBox::warning(page, tr("PMBus Write"),
            tr("A write of size %1 is not supported: use 0, 1, 2 or 4 bytes, or Block.").arg(size),
            QMessageBox::Ok);
        return;
    }
    qCritical().noquote() << tr("%1 write clicked... %2")
                                 .arg(QStringLiteral("PmBus"),
                                     writeLogDetails(code, encoded,
                                         size >= 1 && w.pmBusWriteValue->isEnabled()));
    queueWrite(bus, w.pmBusWrite, deviceId, code, encoded);
}

void ProgramPageAccess::reportFailure(Reply kind, const QString& error)
{
    const FailureTexts texts = failureTexts(kind);
    qWarning() << texts.log << error;
    QMessageBox::critical(page, tr(texts.title), tr(texts.text), QMessageBox::Ok);
}

void ProgramPageAccess::showRead(const ReadText& shown)
{
    w.pmBusReadValue->setInputMask(shown.inputMask);
    w.pmBusReadValue->setText(shown.text);
    w.pmBusReadValue->setToolTip(shown.toolTip);
}

void ProgramPageAccess::valueRead(Reply kind, void* correlator, const SDeviceId& deviceId,
    int command, int value, const QString& error)
{
    if (correlator != w.pmBusRead)
        return;
    // The word of a READ_IOUT read whose PHASE write failed is of one phase.
    const bool onePhase
        = kind == Reply::ReadWord && command == PmBusCommands::READ_IOUT && phaseFailedReads > 0;
    if (onePhase)
        --phaseFailedReads;
    if (!error.isEmpty()) {
        reportFailure(kind, error);
        return;
    }
    if (onePhase)
        return;
    showRead(valueText(value, hexDigitsOf(kind),
        voutModeExponent(DeviceManager::instance()->findDevice(deviceId))));
}

void ProgramPageAccess::blockRead(void* correlator, const QByteArray& value, const QString& error)
{
    if (correlator != w.pmBusRead)
        return;
    if (!error.isEmpty()) {
        reportFailure(Reply::ReadBlock, error);
        return;
    }
    if (!value.isEmpty())
        showRead(blockText(value));
}

void ProgramPageAccess::written(Reply kind, void* correlator, int command, const QString& error)
{
    // The PHASE write ahead of a READ_IOUT read carries the read button.
    const bool phaseOfRead
        = kind == Reply::WriteByte && correlator == w.pmBusRead && command == PmBusCommands::PHASE;
    if ((correlator != w.pmBusWrite && !phaseOfRead) || error.isEmpty())
        return;
    if (phaseOfRead)
        ++phaseFailedReads;
    reportFailure(kind, error);
}

// ---- Register panel ---------------------------------------------------------------

void ProgramPageAccess::showRegister()
{
    const int index = w.registerNames->currentIndex();
    if (index < 0)
        return;
    w.registerAddress->setText(
        toHexString(int(w.registerNames->itemData(index).toUInt()), 4, true));
}

void ProgramPageAccess::selectRegisterByAddress()
{
    selectByData(w.registerNames, hexField(w.registerAddress->text()));
}

void ProgramPageAccess::readRegister(PmBusManager* bus, const SDeviceId& deviceId)
{
    const int address = int(hexField(w.registerAddress->text()));
    qCritical().noquote() << tr("%1 read clicked... [regAddress %2]")
                                 .arg(w.registerGroup->title(), toHexString(address, 4, true));
    bus->requestReadRegister(w.registerRead, deviceId, address);
}

void ProgramPageAccess::registerRead(void* correlator, int value, const QString& error)
{
    if (correlator != w.registerRead)
        return;
    if (error.isEmpty()) {
        w.registerReadValue->setText(QString::asprintf("0x%08X", uint(value)));
        return;
    }
    qWarning() << "Register read failed with error" << error;
    QMessageBox::critical(
        page, tr("Register Read Failed"), tr("Register read failed"), QMessageBox::Ok);
}

void ProgramPageAccess::writeRegister(PmBusManager* bus, const SDeviceId& deviceId)
{
    const int address = int(hexField(w.registerAddress->text()));
    const int value = int(hexField(w.registerWriteValue->text()));
    const int mask = int(hexField(w.registerWriteMask->text()));
    qCritical().noquote() << tr("%1 write clicked... [regAddress %2, regValue %3, regMask %4]")
                                 .arg(w.registerGroup->title(), toHexString(address, 4, true),
                                     toHexString(value, 8, true), toHexString(mask, 8, true));
    bus->requestWriteRegister(w.registerWrite, deviceId, address, value, mask);
}

void ProgramPageAccess::registerWritten(void* correlator, const QString& error)
{
    if (correlator != w.registerWrite || error.isEmpty())
        return;
    qWarning() << "Register write failed with error" << error;
    QMessageBox::critical(
        page, tr("Register Write Failed"), tr("Register write failed"), QMessageBox::Ok);
}
