// The command access rights and the physical-presence check of a simulated
// Pimo or Belvanta device.

#include "SimulatedFamilyDevice.h"

namespace {

constexpr qint64 usPerCount = 500; // 2000 counts a second

quint32 counts(qint64 us)
{
    return us > 0 ? quint32(qMin<qint64>(us / usPerCount, 0xFFFF)) : 0;
}

} // namespace

bool SimulatedFamilyDevice::securityWrite(
    quint8 code, const QByteArray& data, const QByteArray& bytes)
{
    if (m_rightsWriteCode < 0 || code != m_rightsWriteCode || data.size() != 2)
        return false;
    noteTransaction(bytes);
    writeAccessRights(quint32(quint8(data.at(0))) | quint32(quint8(data.at(1))) << 8);
    return true;
}

void SimulatedFamilyDevice::writeAccessRights(quint32 word)
{
    const quint16 target = quint16(word & 0xFF);
    const quint16 rights = quint16((word >> 8) & 0xF);
    // Rights can only be taken away: a cleared bit stays cleared.
    const auto update = [target, rights](Command& entry) {
        if (entry.kind != Kind::ProcessCall)
            return;
        quint16 old = 0;
        if (entry.responses.contains(target))
            old = entry.responses.value(target);
        else
            for (int i = entry.value.size() - 1; i >= 0; --i)
                old = quint16(old << 8 | quint8(entry.value.at(i)));
        entry.responses.insert(target, quint16((old & ~0xF) | (old & rights)));
    };
    const quint8 readCode = quint8(m_rightsReadCode);
    if (!hasCommand(readCode))
        return;
    Command live = command(readCode);
    update(live);
    setCommand(readCode, live);
    // The rights are non-volatile: a restart keeps them.
    const auto initial = m_initialCommands.find(readCode);
    if (initial != m_initialCommands.end())
        update(initial.value());
}

void SimulatedFamilyDevice::sendByte(quint8 code)
{
    if (m_presenceCode >= 0 && code == m_presenceCode)
        startPresenceCheck();
}

void SimulatedFamilyDevice::startPresenceCheck()
{
    m_presenceStartUs = nowUs();
    m_presencePressedUs = m_presenceButton ? m_presenceStartUs : -1;
}

void SimulatedFamilyDevice::setPresenceButton(bool pressed)
{
    m_presenceButton = pressed;
    if (!pressed || m_presenceStartUs < 0 || m_presencePressedUs >= 0)
        return;
    const qint64 now = nowUs();
    if (now < m_presenceStartUs + presenceWaitUs)
        m_presencePressedUs = now;
}

quint32 SimulatedFamilyDevice::presenceStatus() const
{
    if (m_presenceStartUs < 0)
        return 0;
    const qint64 now = nowUs();
    if (m_presencePressedUs < 0)
        return counts(m_presenceStartUs + presenceWaitUs - now);
    return counts(m_presencePressedUs + presenceActiveUs - now) << 16;
}
