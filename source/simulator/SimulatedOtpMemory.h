#pragma once

#include <QMap>
#include <QVector>
#include <QtGlobal>

class RomFileLayout;

// The one-time-programmable memory of a simulated device, or the RAM that
// stands in for it on RAM parts: one 16-bit cell per word address of the
// layout, blank at 0xFFFF. Programming an OTP cell can only clear bits; a bit
// once programmed (0) stays so. Where the layout stores words inverted (the
// non-firmware words of type 4), a cell holds the complement of the word that
// the firmware presents.
class SimulatedOtpMemory {
public:
    static constexpr quint16 blankCell = 0xFFFF;

    void reset(const RomFileLayout& layout, bool ram);

    bool isRam() const { return m_ram; }
    bool contains(int address) const;
    int startAddress() const { return m_start; }
    int endAddress() const { return m_start + m_cells.size() - 1; }

    // Cells as stored (the bootloader's view).
    quint16 cell(int address) const;
    void setCell(int address, quint16 value);
    // Words as the firmware presents them.
    int word(int address) const;
    void setWord(int address, int value);
    quint16 cellOfWord(int address, int value) const;

    // Programs a cell and returns the bits that the value asked to raise from
    // 0 to 1, which an OTP cell cannot do (0 for RAM and for a good write).
    quint16 program(int address, quint16 value);

    // The words that differ from a blank cell, as the firmware presents them.
    QMap<int, int> programmedWords() const;
    // Every word (address -> word), as the firmware presents it.
    QMap<int, int> words() const;

private:
    bool m_ram = false;
    int m_start = 0;
    QVector<quint16> m_cells;
    QVector<bool> m_inverted;
};
