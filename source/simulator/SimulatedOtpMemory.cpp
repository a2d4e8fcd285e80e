#include "SimulatedOtpMemory.h"

#include "RomFileLayout.h"

void SimulatedOtpMemory::reset(const RomFileLayout& layout, bool ram)
{
    m_ram = ram;
    m_start = qMax(0, layout.getOtpStartAddress());
    const int end = layout.getOtpEndAddress();
    const int size = end >= m_start ? end - m_start + 1 : 0;
    m_cells = QVector<quint16>(size, blankCell);
    m_inverted = QVector<bool>(size, false);
    if (!layout.getFwInvertsNonFw())
        return;
    for (int i = 0; i < size; ++i)
        m_inverted[i] = !layout.isFirmwareAddress(m_start + i);
}

bool SimulatedOtpMemory::contains(int address) const
{
    return address >= m_start && address - m_start < m_cells.size();
}

quint16 SimulatedOtpMemory::cell(int address) const
{
    return contains(address) ? m_cells.at(address - m_start) : blankCell;
}

void SimulatedOtpMemory::setCell(int address, quint16 value)
{
    if (contains(address))
        m_cells[address - m_start] = value;
}

quint16 SimulatedOtpMemory::cellOfWord(int address, int value) const
{
    const bool inverted = contains(address) && m_inverted.at(address - m_start);
    return quint16(inverted ? ~value : value);
}

int SimulatedOtpMemory::word(int address) const
{
    return cellOfWord(address, cell(address));
}

void SimulatedOtpMemory::setWord(int address, int value)
{
    setCell(address, cellOfWord(address, value));
}

quint16 SimulatedOtpMemory::program(int address, quint16 value)
{
    if (!contains(address))
        return 0;
    quint16& stored = m_cells[address - m_start];
    if (m_ram) {
        stored = value;
        return 0;
    }
    const quint16 refused = value & ~stored;
    stored &= value;
    return refused;
}

QMap<int, int> SimulatedOtpMemory::words() const
{
    QMap<int, int> all;
    for (int i = 0; i < m_cells.size(); ++i)
        all.insert(m_start + i, word(m_start + i));
    return all;
}

QMap<int, int> SimulatedOtpMemory::programmedWords() const
{
    QMap<int, int> words;
    for (int i = 0; i < m_cells.size(); ++i) {
        if (m_cells.at(i) != blankCell)
            words.insert(m_start + i, word(m_start + i));
    }
    return words;
}
