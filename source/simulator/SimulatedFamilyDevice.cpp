#include "SimulatedFamilyDevice.h"

#include "AdapterClock.h"
#include "DeviceSecrets.h"
#include "PmBusCommands.h"
#include "Revision.h"

#include <cmath>

namespace {

using namespace PmBusCommands;

// STATUS_CML bits that a refused command sets.
constexpr int cmlInvalidCommand = 0x80;
constexpr int cmlInvalidData = 0x40;

// CMC_VOTPCS bits.
constexpr quint32 votpActive = 0x8000;
constexpr quint32 votpRequest = 0x4000;
constexpr quint32 votpOffsetMask = 0x0FFF;

// OTP controller control values and the status reset.
constexpr quint32 otpCtrlProgram = 0xF33;
constexpr quint32 otpStatusReset = 0x104;
constexpr quint32 otpProgramTrp = 0x120;

const char* const anomalyFrom = "RevA 01.05.01";

// The direct reading format counts ADC steps of the sensed voltage; the
// board senses the output without a divider.
constexpr double readingStepVolts = 0.000703125;

QByteArray littleEndian32(quint32 value, int width)
{
    QByteArray bytes;
    for (int i = 0; i < width; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

quint32 fromLittleEndian32(const QByteArray& bytes)
{
    quint32 value = 0;
    for (int i = qMin(bytes.size(), 4) - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(i));
    return value;
}

// The answer cut or padded to the length read.
QByteArray fittedWith(const QByteArray& bytes, int length, char fill)
{
    QByteArray out = bytes.left(length);
    if (out.size() < length)
        out.append(QByteArray(length - out.size(), fill));
    return out;
}

int firstByte(const QByteArray& bytes)
{
    return bytes.isEmpty() ? 0 : quint8(bytes.at(0));
}

// PMBus LINEAR11: the largest mantissa that fits 11 signed bits.
int linear11Word(double value)
{
    int exponent = -16;
    while (exponent < 15 && std::fabs(value / std::ldexp(1.0, exponent)) > 1023)
        ++exponent;
    const int mantissa = int(qBound(-1024.0, std::round(value / std::ldexp(1.0, exponent)), 1023.0));
    return ((exponent & 0x1F) << 11) | (mantissa & 0x7FF);
}


// The controller's programming timing for a clock divider field and a pass;
// each field is eight bits wide.
void programmingTiming(int divider, int pass, quint32& tpp, quint32& vrr)
{
    const double f = 32.0 / (divider + 1);
    const double k = pass == 1 ? 51.0 : 0.25;
    const auto field = [](double x) { return quint32(qint64(std::floor(x + 0.5))) & 0xFF; };
    tpp = field(2 * f - 2) | field(0.5 * f - 2) << 8 | field((k * f - 2) / 32) << 16
        | field((401 * f - 2) / 256) << 24;
    vrr = field(f - 1) << 8 | (pass == 1 ? 0x44 : 0x49);
}

} // namespace

SimulatedFamilyDevice::SimulatedFamilyDevice(const SimDeviceSetup& setup)
    : SimulatedPmBusDevice(setup), m_ownRandom(quint32(setup.address) + 1)
{ }

int SimulatedFamilyDevice::busAddress() const
{
    return m_mode == Mode::Bootloader ? bootloaderAddress : address();
}

qint64 SimulatedFamilyDevice::nowUs() const
{
    return adapterClock().nowUs();
}

bool SimulatedFamilyDevice::fires(Fault::Kind kind, int* count)
{
    for (Fault& fault : m_faults) {
        if (fault.kind != kind)
            continue;
        if (++fault.seen <= fault.after)
            continue;
        if (fault.times >= 0 && fault.seen - fault.after > fault.times)
            continue;
        if (count)
            *count = fault.count;
        return true;
    }
    return false;
}

quint32 SimulatedFamilyDevice::registerValue(const QString& name) const
{
    const int address = registerAddress(name);
    return address < 0 ? 0 : m_registers.value(address);
}

// ---- Device state ----------------------------------------------------------

bool SimulatedFamilyDevice::isOutputOn() const
{
    const int operation = firstByte(commands().value(OPERATION).value);
    const int onOffConfig = firstByte(commands().value(ON_OFF_CONFIG).value);
    // Without "respond to OPERATION" in ON_OFF_CONFIG the output follows the control pin (on).
    return !(onOffConfig & 0x10) || !(onOffConfig & 0x08) || (operation & 0x80);
}

bool SimulatedFamilyDevice::isPwmOn() const
{
    if (m_mode != Mode::Firmware)
        return false;
    const bool driving = m_fbdac < 0 || m_registers.value(m_fbdac) > 0;
    return (isOutputOn() && driving) || m_pwmStuck;
}

void SimulatedFamilyDevice::outputChanged()
{
    if (isOutputOn())
        m_pwmStuck = false;
    else if (!m_pwmStuck && fires(Fault::PwmStaysOn))
        m_pwmStuck = true;
}

int SimulatedFamilyDevice::statusWord() const
{
    int word = m_status.word;
    if (m_deviceType == 5 && (m_status.ext1 || m_status.ext2))
        word |= 0x0001;
    if (m_status.cml)
        word |= 0x0002;
    if (m_status.temperature)
        word |= 0x0004;
    if (!isOutputOn())
        word |= 0x0040 | 0x0800; // OFF, POWER_GOOD#
    if (m_powerGoodLost)
        word |= 0x0800;
    if (m_status.mfrSpecific)
        word |= 0x1000;
    if (m_status.input)
        word |= 0x2000;
    if (m_status.iout)
        word |= 0x4000;
    if (m_status.vout)
        word |= 0x8000;
    return word & 0xFFFF;
}

void SimulatedFamilyDevice::refuseCommand(int cmlBit)
{
    m_status.cml |= cmlBit;
}

void SimulatedFamilyDevice::restart(Mode mode, bool keepVotpStatus, const QMap<int, int>& served)
{
    const quint32 votpStatus = m_registers.value(m_votpcs);
    m_registers = m_initialRegisters;
    // The firmware runs the configuration it was served, else the stored one.
    if (mode == Mode::Firmware && (!served.isEmpty() || holdsConfiguration()))
        loadConfiguration(served);
    if (keepVotpStatus && m_votpcs >= 0)
        m_registers.insert(m_votpcs, votpStatus);
    setCommands(m_initialCommands);
    m_status = m_initialStatus;
    m_locked = m_initiallyLocked;
    m_challenge.clear();
    m_accessMode = 0;
    m_pointer = 0;
    m_pwmStuck = false;
    m_storing = false;
    m_storedWords.clear();
    m_firmwareOtpStatus = ProgramStatus();
    for (OtpController& controller : m_controllers)
        controller.programStatus = ProgramStatus();
    m_votp.running = false;
    m_votp.pending = false;
    m_presenceStartUs = -1;
    m_presencePressedUs = -1;
    m_mode = mode;
    ++m_resetCount;
}

I2cStatus SimulatedFamilyDevice::jump(int target)
{
    const int application = m_layout.getApplicationJumpAddress();
    const int bootloader = m_layout.getBootloaderJumpAddress();
    if (m_mode == Mode::Bootloader) {
        if (target == application) {
            restart(Mode::Firmware);
            return I2cStatus::Ack;
        }
        return target == bootloader ? I2cStatus::Ack : I2cStatus::DataNak;
    }
    if (target == bootloader) {
        m_mode = Mode::Bootloader;
        m_accessMode = 0;
        m_votp.running = false;
        return I2cStatus::Ack;
    }
    if (target == application) {
        restart(Mode::Firmware);
        return I2cStatus::Ack;
    }
    if (target == m_layout.getVotpJumpAddress()) {
        startVirtualOtp();
        return I2cStatus::Ack;
    }
    return I2cStatus::DataNak;
}

// ---- Transactions ----------------------------------------------------------

I2cStatus SimulatedFamilyDevice::write(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return I2cStatus::Ack;
    const quint8 code = quint8(bytes.at(0));
    const QByteArray data = bytes.mid(1);
    return m_mode == Mode::Bootloader ? bootloaderWrite(code, data, bytes)
                                      : firmwareWrite(code, data, bytes);
}

I2cStatus SimulatedFamilyDevice::writeCommandSequence(quint8 command, const QList<quint16>& words)
{
    // One data sequence is one programming run.
    beginRun();
    const I2cStatus status = SimulatedPmBusDevice::writeCommandSequence(command, words);
    endRun();
    return status;
}

bool SimulatedFamilyDevice::isLockExempt(quint8 code) const
{
    switch (code) {
    case PAGE:
    case PHASE:
    case CLEAR_FAULTS:
    case MFR_ACCESS_MODE:
    case MFR_ADDRESS_POINTER:
    case MFR_READ_DATA:
    case MFR_WRITE_DATA: // register writes are refused one by one
    case MFR_READ_MODIFY_WRITE:
    case MFR_OTP_STATUS:
    case MFR_OTP_WRITE_DATA: // refused as a failed programming
        return true;
    default:
        return false;
    }
}

I2cStatus SimulatedFamilyDevice::firmwareWrite(
    quint8 code, const QByteArray& data, const QByteArray& bytes)
{
    // The lock commands may share a code (a family map without them gives
    // 0xFF to all three): the write's shape tells them apart.
    if (code == m_unlockCode && !data.isEmpty()) {
        noteTransaction(bytes);
        unlockResponse(data);
        return I2cStatus::Ack;
    }
    if (code == m_lockCode && data.isEmpty()) {
        noteTransaction(bytes);
        m_locked = true;
        m_challenge.clear();
        return I2cStatus::Ack;
    }

    const auto entry = commands().constFind(code);
    const bool sendByte
        = entry != commands().constEnd() && entry->kind == Kind::SendByte && data.isEmpty();
    if (m_locked && !isLockExempt(code) && (!data.isEmpty() || sendByte)) {
        noteTransaction(bytes);
        refuseCommand(cmlInvalidCommand);
        return I2cStatus::Ack;
    }

    if (securityWrite(code, data, bytes))
        return I2cStatus::Ack;

    const quint32 value = fromLittleEndian32(data);
    switch (code) {
    case MFR_ACCESS_MODE:
        if (data.size() != 2)
            break;
        noteTransaction(bytes);
        return setAccessMode(int(value));
    case CLEAR_FAULTS:
        if (!data.isEmpty())
            break;
        noteTransaction(bytes);
        m_status = Status();
        return I2cStatus::Ack;
    case MFR_SOFTWARE_RESET:
        if (!data.isEmpty())
            break;
        noteTransaction(bytes);
        restart(m_ram ? Mode::Bootloader : Mode::Firmware);
        return I2cStatus::Ack;
    case MFR_JUMP_APPLICATION:
        if (data.size() != 2)
            break;
        noteTransaction(bytes);
        return jump(int(value));
    case MFR_OTP_WRITE_DATA:
        if (data.size() != 2)
            break;
        noteTransaction(bytes);
        firmwareOtpWrite(int(value));
        return I2cStatus::Ack;
    case MFR_OTP_STATUS:
        if (data.size() != 4)
            break;
        noteTransaction(bytes);
        if (value == otpStatusReset)
            m_firmwareOtpStatus = ProgramStatus();
        return I2cStatus::Ack;
    case MFR_STORE_CONFIG_BEGIN:
        if (!data.isEmpty())
            break;
        noteTransaction(bytes);
        m_storing = true;
        m_storedWords.clear();
        return I2cStatus::Ack;
    case MFR_STORE_CONFIG_ADDR_WRITE:
        if (data.size() != 4)
            break;
        noteTransaction(bytes);
        if (m_storing)
            m_storedWords.append({ int(value & 0xFFFF), int(value >> 16) });
        else
            refuseCommand(cmlInvalidCommand);
        return I2cStatus::Ack;
    case MFR_STORE_CONFIG_END:
        if (!data.isEmpty())
            break;
        noteTransaction(bytes);
        if (!m_storing) {
            refuseCommand(cmlInvalidCommand);
            return I2cStatus::Ack;
        }
        beginRun();
        for (const auto& word : qAsConst(m_storedWords)) {
            m_run.target = &m_firmwareOtpStatus;
            if (m_otp.contains(word.first))
                programCell(
                    m_firmwareOtpStatus, word.first, m_otp.cellOfWord(word.first, word.second));
            else
                m_run.failed = true;
        }
        endRun();
        m_storing = false;
        m_storedWords.clear();
        return I2cStatus::Ack;
    default:
        break;
    }

    const I2cStatus status = SimulatedPmBusDevice::write(bytes);
    if (status == I2cStatus::Ack && (code == OPERATION || code == ON_OFF_CONFIG))
        outputChanged();
    return status;
}

I2cStatus SimulatedFamilyDevice::bootloaderWrite(
    quint8 code, const QByteArray& data, const QByteArray& bytes)
{
    switch (code) {
    case MFR_ACCESS_MODE:
        if (data.size() != 2)
            break;
        noteTransaction(bytes);
        return setAccessMode(int(fromLittleEndian32(data)));
    case MFR_ADDRESS_POINTER:
    case MFR_WRITE_DATA:
    case MFR_READ_DATA:
        return SimulatedPmBusDevice::write(bytes);
    case MFR_JUMP_APPLICATION:
        if (data.size() != 2)
            break;
        noteTransaction(bytes);
        return jump(int(fromLittleEndian32(data)));
    default:
        break;
    }
    noteTransaction(bytes);
    return data.isEmpty() ? I2cStatus::Ack : I2cStatus::DataNak;
}

I2cStatus SimulatedFamilyDevice::setAccessMode(int value)
{
    switch (value) {
    case AccessEnd:
    case AccessBootloaderOtp:
    case Access32BitRegister:
    case Access16BitRegister:
        m_accessMode = value;
        return I2cStatus::Ack;
    default:
        break;
    }
    if (m_mode == Mode::Bootloader)
        return I2cStatus::DataNak;
    if (value == AccessFirmwareOtp) {
        m_accessMode = AccessFirmwareOtp;
        return I2cStatus::Ack;
    }
    quint16 code = 0;
    QString error;
    if (DeviceSecrets::otpAccessCode(code, error) && value == code) {
        m_accessMode = AccessOtpUnrestricted;
    } else {
        m_accessMode = 0;
        refuseCommand(cmlInvalidData);
    }
    return I2cStatus::Ack;
}

I2cStatus SimulatedFamilyDevice::read(int code, const QByteArray& input, int rxLen, QByteArray& rx)
{
    if (m_mode == Mode::Firmware) {
        if (m_powerGoodReads >= 0 && m_powerGoodReads-- == 0)
            m_powerGoodLost = true;
        return firmwareRead(code, input, rxLen, rx);
    }
    switch (code) {
    case PMBUS_REVISION:
        rx = fittedWith(littleEndian32(0x22, 1), rxLen, 0);
        return I2cStatus::Ack;
    case MFR_ID:
        rx = fittedWith(QByteArray::fromHex("8000000080"), rxLen, char(0xFF));
        return I2cStatus::Ack;
    case MFR_READ_DATA:
        return readData(rxLen, rx);
    default:
        rx = QByteArray(rxLen, char(0xFF));
        return I2cStatus::Ack;
    }
}

I2cStatus SimulatedFamilyDevice::firmwareRead(
    int code, const QByteArray& input, int rxLen, QByteArray& rx)
{
    // Byte commands read as words answer a zero high byte.
    const auto answer = [&](quint32 value, int width) {
        rx = fittedWith(littleEndian32(value, width), rxLen, 0);
        return I2cStatus::Ack;
    };

    if (code == m_lockStatusCode && (code != m_unlockCode || rxLen == 1))
        return answer(m_locked ? 1 : 0, 1);
    if (code == m_unlockCode) {
        const QByteArray challenge = unlockChallenge();
        if (m_deviceType == 5)
            rx = fittedWith(char(challenge.size()) + challenge, rxLen, char(0xFF));
        else
            rx = fittedWith(challenge, rxLen, 0);
        return I2cStatus::Ack;
    }
    if (code == m_statusExt1Code)
        return answer(quint32(m_status.ext1), 2);
    if (code == m_statusExt2Code)
        return answer(quint32(m_status.ext2), 2);
    if (code == m_presenceStatusCode && m_presenceStatusCode >= 0)
        return answer(presenceStatus(), 4);

    switch (code) {
    case STATUS_BYTE:
        return answer(quint32(statusWord() & 0xFF), 1);
    case STATUS_WORD:
        return answer(quint32(statusWord()), 2);
    case STATUS_VOUT:
        return answer(quint32(m_status.vout), 1);
    case STATUS_IOUT:
        return answer(quint32(m_status.iout), 1);
    case STATUS_INPUT:
        return answer(quint32(m_status.input), 1);
    case STATUS_TEMPERATURE:
        return answer(quint32(m_status.temperature), 1);
    case STATUS_CML:
        return answer(quint32(m_status.cml), 1);
    case STATUS_MFR_SPECIFIC:
        return answer(quint32(m_status.mfrSpecific), 1);
    case READ_VIN:
    case READ_VOUT:
    case READ_IOUT:
    case READ_TEMPERATURE_1:
    case READ_TEMPERATURE_2:
    case READ_TEMPERATURE_3:
        return answer(quint32(telemetryWord(code)) & 0xFFFF, 2);
    case MFR_SERIAL:
        rx = fittedWith(char(12) + serialBytes(), rxLen, char(0xFF));
        return I2cStatus::Ack;
    case MFR_OTP_READ_DATA:
        return answer(quint32(firmwareOtpRead()), 2);
    case MFR_OTP_STATUS:
        return answer(m_firmwareOtpStatus.value(), 4);
    case MFR_ANOMALY_STATUS:
    case MFR_ANOMALY_DATA:
        // Firmware before the anomaly buffer does not know these commands.
        if (!hasAnomalyBuffer())
            rx = QByteArray(rxLen, char(0xFF));
        else if (code == MFR_ANOMALY_STATUS)
            return answer(quint32(anomalyStatus()), 2);
        else
            rx = anomalyAnswer(rxLen);
        return I2cStatus::Ack;
    default:
        break;
    }
    const auto entry = commands().constFind(quint8(code));
    if (entry != commands().constEnd() && entry->kind == Kind::Byte)
        return answer(quint32(firstByte(entry->value)), 1);
    return SimulatedPmBusDevice::read(code, input, rxLen, rx);
}

// ---- Registers -------------------------------------------------------------

void SimulatedFamilyDevice::logRegisterAccess(bool write, quint32 value, quint32 mask)
{
    RegisterAccess access;
    access.write = write;
    if (m_accessMode == AccessBootloaderOtp)
        access.address = m_pointer;
    else if (!registerIndex(access.address))
        return;
    access.value = value;
    access.mask = mask;
    if (m_registerLog.size() >= 10000)
        m_registerLog.removeFirst();
    m_registerLog.append(access);
}

I2cStatus SimulatedFamilyDevice::readData(int rxLen, QByteArray& rx)
{
    if (m_accessMode != AccessBootloaderOtp) {
        const I2cStatus status = SimulatedPmBusDevice::readData(rxLen, rx);
        if (status == I2cStatus::Ack)
            logRegisterAccess(false, fromLittleEndian32(rx), 0xFFFFFFFFu);
        return status;
    }
    quint32 value = 0;
    if (!loadRegister(m_pointer, value))
        return I2cStatus::DataNak;
    rx = fittedWith(littleEndian32(value & 0xFFFF, 2), rxLen, char(0xFF));
    return I2cStatus::Ack;
}

I2cStatus SimulatedFamilyDevice::writeData(const QByteArray& data)
{
    if (m_accessMode != AccessBootloaderOtp) {
        const I2cStatus status = SimulatedPmBusDevice::writeData(data);
        if (status == I2cStatus::Ack)
            logRegisterAccess(true, fromLittleEndian32(data), 0xFFFFFFFFu);
        return status;
    }
    if (data.size() != 2 || !storeRegister(m_pointer, fromLittleEndian32(data)))
        return I2cStatus::DataNak;
    return I2cStatus::Ack;
}

I2cStatus SimulatedFamilyDevice::readModifyWrite(const QByteArray& data)
{
    // The bootloader merges nothing itself.
    if (m_mode == Mode::Bootloader)
        return I2cStatus::DataNak;
    const I2cStatus status = SimulatedPmBusDevice::readModifyWrite(data);
    if (status == I2cStatus::Ack) {
        // Value in the low half, mask in the high half (16 or 32 bits each).
        const int half = data.size() / 2;
        logRegisterAccess(
            true, fromLittleEndian32(data.left(half)), fromLittleEndian32(data.mid(half)));
    }
    return status;
}

SimulatedFamilyDevice::OtpController* SimulatedFamilyDevice::controllerOf(int registerAddress)
{
    for (OtpController& controller : m_controllers) {
        if (registerAddress >= controller.ctrl && registerAddress <= controller.sclr)
            return &controller;
    }
    return nullptr;
}

bool SimulatedFamilyDevice::loadRegister(int address, quint32& value)
{
    if (!m_registerMasks.contains(address))
        return false;
    if (address == m_votpcs && m_votp.running) {
        value = virtualOtpStatus();
        return true;
    }
    const int channel = m_pctl.indexOf(address);
    if (channel >= 0) {
        const bool on = channel < m_phases && isPwmOn();
        value = (m_registers.value(address) & ~0x100u) | (on ? 0x100u : 0u);
        return true;
    }
    if (OtpController* controller = controllerOf(address)) {
        if (address == controller->data) {
            const int word = int(m_registers.value(controller->addrRd)) & 0xFFF;
            value = m_otp.cell(controller->base + word);
            m_registers.insert(controller->addrRd, quint32((word + 1) & 0xFFF));
            return true;
        }
        if (address == controller->status) {
            value = controller->programStatus.value();
            return true;
        }
    }
    value = m_registers.value(address);
    return true;
}

bool SimulatedFamilyDevice::storeRegister(int address, quint32 value)
{
    const auto mask = m_registerMasks.constFind(address);
    if (mask == m_registerMasks.constEnd())
        return false;
    value &= mask.value();
    if (m_mode == Mode::Firmware && m_locked) {
        refuseCommand(cmlInvalidCommand);
        return true;
    }
    if (address == m_hwrev)
        return true;
    if (address == m_swrst) {
        quint16 trigger = 0;
        QString error;
        if (DeviceSecrets::softwareResetTrigger(trigger, error) && value == trigger) {
            restart(m_ram ? Mode::Bootloader : Mode::Firmware);
            return true;
        }
    }
    if (address == m_votpcs && m_votp.running) {
        answerVirtualOtp(value);
        return true;
    }
    if (OtpController* controller = controllerOf(address)) {
        if (address == controller->data) {
            const int word = int(m_registers.value(controller->addrWr)) & 0xFFF;
            const bool single = !m_run.active;
            if (single)
                beginRun();
            m_run.target = &controller->programStatus;
            const bool ready = m_registers.value(controller->ctrl) == otpCtrlProgram
                && (m_ram || controllerTimingValid(*controller));
            if (ready && m_otp.contains(controller->base + word))
                programCell(controller->programStatus, controller->base + word, quint16(value));
            else
                m_run.failed = true;
            if (single)
                endRun();
            m_registers.insert(controller->addrWr, quint32((word + 1) & 0xFFF));
            return true;
        }
        if (address == controller->status)
            return true;
        if (address == controller->sclr && value == otpStatusReset)
            controller->programStatus = ProgramStatus();
        if (address == controller->progTpp && m_ram)
            return true; // a RAM part has no programming timing
    }
    m_registers.insert(address, value);
    return true;
}

bool SimulatedFamilyDevice::controllerTimingValid(const OtpController& controller) const
{
    if (m_registers.value(controller.progTrp) != otpProgramTrp)
        return false;
    const int divider = int(m_registers.value(m_clkcntl)) & 0xF;
    for (int pass = 1; pass <= 2; ++pass) {
        quint32 tpp = 0, vrr = 0;
        programmingTiming(divider, pass, tpp, vrr);
        if (m_registers.value(controller.progTpp) == tpp
            && m_registers.value(controller.progVrr) == vrr)
            return true;
    }
    return false;
}

// ---- OTP through the firmware ----------------------------------------------

bool SimulatedFamilyDevice::otpAccessAllowed(int address) const
{
    if (m_accessMode == AccessOtpUnrestricted)
        return true;
    return m_accessMode == AccessFirmwareOtp && !m_layout.requiresUnrestrictedAccess({ address });
}

int SimulatedFamilyDevice::firmwareOtpRead()
{
    const int address = m_pointer;
    m_pointer = (m_pointer + 1) & 0xFFFF;
    if (!otpAccessAllowed(address) || !m_otp.contains(address)) {
        refuseCommand(cmlInvalidData);
        return 0;
    }
    return m_otp.word(address);
}

void SimulatedFamilyDevice::firmwareOtpWrite(int value)
{
    const int address = m_pointer;
    m_pointer = (m_pointer + 1) & 0xFFFF;
    const bool single = !m_run.active;
    if (single)
        beginRun();
    m_run.target = &m_firmwareOtpStatus;
    if (m_locked || !otpAccessAllowed(address) || !m_otp.contains(address))
        m_run.failed = true;
    else
        programCell(m_firmwareOtpStatus, address, m_otp.cellOfWord(address, value));
    if (single)
        endRun();
}

void SimulatedFamilyDevice::beginRun()
{
    m_run = ProgrammingRun();
    m_run.active = true;
    m_run.refused = fires(Fault::OtpProgramFail);
    int count = 0;
    if (fires(Fault::OtpBitErrors, &count))
        m_run.bitErrors = count;
}

void SimulatedFamilyDevice::programCell(ProgramStatus& status, int address, quint16 cell)
{
    m_run.target = &status;
    if (m_run.refused) {
        m_run.failed = true;
        return;
    }
    const quint16 refused = m_otp.program(address, cell);
    if (refused) {
        m_run.failed = true;
        m_run.bitErrors += qPopulationCount(refused);
    }
}

void SimulatedFamilyDevice::endRun()
{
    if (m_run.target) {
        if (m_run.failed)
            m_run.target->failed = true;
        m_run.target->errors += m_run.bitErrors;
    }
    m_run = ProgrammingRun();
}

// ---- Lock ------------------------------------------------------------------

QByteArray SimulatedFamilyDevice::unlockChallenge()
{
    if (m_challenge.isEmpty()) {
        std::mt19937& generator = random() ? *random() : m_ownRandom;
        const int size = m_deviceType == 5 ? 16 : 4;
        for (int i = 0; i < size; ++i)
            m_challenge.append(char(generator() & 0xFF));
    }
    return m_challenge;
}

void SimulatedFamilyDevice::unlockResponse(const QByteArray& data)
{
    const QByteArray challenge = m_challenge;
    m_challenge.clear();
    bool accepted = false;
    QString error;
    if (challenge.isEmpty()) {
        accepted = false;
    } else if (m_deviceType == 5) {
        const QByteArray key = DeviceSecrets::pimoUnlockKey(m_revision, error);
        if (error.isEmpty()) {
            const QByteArray response = DeviceSecrets::pimoUnlockResponse(challenge, key);
            accepted = data == char(response.size()) + response;
        }
    } else {
        quint32 constant = 0;
        if (DeviceSecrets::belvantaUnlockConstant(constant, error)) {
            const quint32 response
                = DeviceSecrets::belvantaUnlockResponse(fromLittleEndian32(challenge), constant);
            accepted = data == littleEndian32(response, 4);
        }
    }
    if (accepted && fires(Fault::UnlockRejected))
        accepted = false;
    if (accepted)
        m_locked = false;
    else
        refuseCommand(cmlInvalidData);
}

// ---- Telemetry, identity, anomaly buffer -----------------------------------

int SimulatedFamilyDevice::telemetryWord(int code) const
{
    const qint64 now = nowUs();
    const bool on = isOutputOn();
    const int phase = firstByte(commands().value(PHASE).value);
    if (m_load.isActive() && (code == READ_IOUT || code == READ_TEMPERATURE_1))
        return on || code == READ_TEMPERATURE_1 ? loadWord(code, phase) : 0;
    switch (code) {
    case READ_VIN:
        return m_vin.valueAt(now);
    case READ_VOUT: {
        if (!on)
            return 0;
        // A loaded configuration regulates at its VOUT_COMMAND (U3.13 volts),
        // read back in the announced format.
        const quint32 command = m_voutCommand < 0 ? 0u : m_registers.value(m_voutCommand);
        if (command == 0)
            return m_vout.valueAt(now);
        const qint64 level
            = isVoutModeDirect() ? qRound64(command / 8192.0 / readingStepVolts) : qint64(command);
        return int(qBound<qint64>(0, level + m_vout.valueAt(now) - m_vout.offset(), 0xFFFF));
    }
    case READ_IOUT:
        if (!on)
            return 0;
        return phase == 0xFF ? m_iout[0].valueAt(now)
            : phase < 4      ? m_iout[phase + 1].valueAt(now)
                             : 0;
    case READ_TEMPERATURE_1:
        return m_temperature1[phase < 4 ? phase : 0].valueAt(now);
    case READ_TEMPERATURE_2:
        return m_temperature2.valueAt(now);
    case READ_TEMPERATURE_3:
        return m_temperature3.valueAt(now);
    default:
        return 0;
    }
}

bool SimulatedFamilyDevice::isVoutModeDirect() const
{
    return ((firstByte(commands().value(VOUT_MODE).value) >> 5) & 0x7) == 2;
}

int SimulatedFamilyDevice::loadWord(int code, int phase) const
{
    const bool direct = isVoutModeDirect();
    if (code == READ_TEMPERATURE_1) {
        const int sensor = phase < m_phases ? phase : 0;
        if (direct)
            return qBound(-32768, m_load.sensorCode(sensor), 32767);
        const SimulatedPhaseLoad::Phase& p = m_load.phase(sensor);
        return linear11Word(p.temperature);
    }

    // The enabled phases share the load.
    const int enable = m_phaseEnableCode >= 0
        ? firstByte(commands().value(quint8(m_phaseEnableCode)).value)
        : (1 << m_phases) - 1;
    QList<int> enabled;
    for (int p = 0; p < m_phases; ++p) {
        if (enable & (1 << p))
            enabled << p;
    }
    const double share = enabled.isEmpty() ? 0.0 : m_load.amps() / enabled.size();
    const auto reported = [&](int p) {
        const double amps = m_load.reportedAmps(p, enabled.contains(p) ? share : 0.0);
        const auto reg = [this](int address) {
            return address < 0 ? 0u : m_registers.value(address);
        };
        return SimulatedPhaseLoad::distorted(amps, reg(m_calGainOffset[p]),
            m_istc[p] < 0 ? 0x80u : reg(m_istc[p]));
    };
    double amps = 0.0;
    if (phase == 0xFF) {
        for (int p : qAsConst(enabled))
            amps += reported(p);
    } else if (phase < m_phases) {
        amps = reported(phase);
    }
    if (!direct)
        return linear11Word(amps);
    // The firmware scales by its IOUT read factor: amperes = raw / 4096 x factor.
    const quint32 factor = m_ioutReadFactor < 0 ? 0u : m_registers.value(m_ioutReadFactor);
    if (factor == 0)
        return 0;
    return int(qBound(-32768.0, std::round(amps * 4096.0 / factor), 32767.0));
}

QByteArray SimulatedFamilyDevice::serialBytes() const
{
    // MFR_SERIAL answers the six wafer-information words, low byte first.
    QByteArray bytes;
    const int first = m_layout.waferInfo.isEmpty() ? -1 : m_layout.waferInfo.first().first;
    for (int i = 0; i < 6; ++i)
        bytes += littleEndian32(quint32(first < 0 ? 0 : m_otp.word(first + i)), 2);
    return bytes;
}

bool SimulatedFamilyDevice::hasAnomalyBuffer() const
{
    return m_deviceType == 5 && compareRevisions(m_revision, QLatin1String(anomalyFrom)) >= 0;
}

int SimulatedFamilyDevice::anomalyStatus() const
{
    const int unread = qMin(m_anomalyBlocks.size(), 0x1FFF);
    return (m_anomalyFull ? 0x1 : 0) | (unread == 0 ? 0x2 : 0) | (m_anomalyOverwrite ? 0x4 : 0)
        | unread << 3;
}

QByteArray SimulatedFamilyDevice::anomalyAnswer(int rxLen)
{
    QByteArray block = char(0x20) + QByteArray(32, 0);
    if (!m_anomalyBlocks.isEmpty()) {
        // Reading the length byte alone leaves the block unread.
        block = rxLen > 1 ? m_anomalyBlocks.takeFirst() : m_anomalyBlocks.first();
        if (m_anomalyBlocks.isEmpty()) {
            m_anomalyFull = false;
            m_anomalyOverwrite = false;
        }
    }
    return fittedWith(block, rxLen, char(0xFF));
}

// ---- Virtual OTP -----------------------------------------------------------

void SimulatedFamilyDevice::startVirtualOtp()
{
    m_votp.requested.clear();
    m_votp.words.clear();
    m_votp.pending = false;
    const quint32 status = m_registers.value(m_votpcs);
    if (!(status & votpActive))
        return; // not armed: the routine returns at once
    m_votp.queue = m_votpRequests;
    if (m_votp.queue.isEmpty()) {
        m_registers.insert(m_votpcs, status & ~(votpActive | votpRequest));
        return;
    }
    m_votp.running = true;
    m_votp.stalled = fires(Fault::VotpStall);
    m_votp.nextRequestUs = nowUs() + m_votpDelayUs;
}

quint32 SimulatedFamilyDevice::virtualOtpStatus()
{
    quint32 status = m_registers.value(m_votpcs);
    if (!m_votp.pending && !m_votp.stalled && !m_votp.queue.isEmpty()
        && nowUs() >= m_votp.nextRequestUs) {
        m_votp.offset = m_votp.queue.takeFirst();
        m_votp.pending = true;
        status = (status & ~votpOffsetMask) | votpRequest | quint32(m_votp.offset);
        m_registers.insert(m_votpcs, status);
    }
    return status;
}

void SimulatedFamilyDevice::answerVirtualOtp(quint32 value)
{
    if (!(value & votpActive)) {
        m_votp.running = false; // the host ended the sequence
        m_registers.insert(m_votpcs, value);
        return;
    }
    if (m_votp.pending && !(value & votpRequest)) {
        const int address = m_layout.getVotpBaseAddress() + m_votp.offset;
        m_votp.requested.append(address);
        m_votp.words.insert(address, int(m_registers.value(m_votpd) & 0xFFFF));
        m_votp.pending = false;
        m_votp.nextRequestUs = nowUs() + m_votpDelayUs;
        if (m_votp.queue.isEmpty()) {
            // Every word is in: the firmware restarts on the served configuration.
            m_registers.insert(m_votpcs, value & ~(votpActive | votpRequest));
            restart(Mode::Firmware, true, m_votp.words);
            return;
        }
    }
    m_registers.insert(m_votpcs, value);
}
