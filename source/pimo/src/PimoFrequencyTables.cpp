// Switching-frequency lookups of PimoOtpMap: the VIN feed-forward advance
// settings and the fast HK-ADC acquisition delay.

#include "ImageServices.h"
#include "PimoOtpMap.h"

#include <QDebug>

namespace {

// One supported switching frequency (48 MHz / N rounded to 100 Hz) and its
// device settings. Keys match exactly; nothing is interpolated.
struct SFrequencyRow {
    int frequency;
    int vinff[5]; // feed-forward outputs 1 to 5
    int hkadc; // fast acquisition delay
};

const SFrequencyRow frequencyRows[] = {
    { 177800, { 39, 189, 102, 123, 5459 }, 13 },
    { 222200, { 39, 141, 103, 87, 5459 }, 13 },
    { 266700, { 38, 108, 102, 63, 5459 }, 13 },
    { 285700, { 36, 96, 100, 54, 5459 }, 13 },
    { 333300, { 37, 75, 101, 39, 5459 }, 13 },
    { 400000, { 38, 54, 102, 24, 5459 }, 13 },
    { 444400, { 35, 42, 99, 15, 5459 }, 13 },
    { 500000, { 40, 33, 104, 9, 5459 }, 13 },
    { 571400, { 36, 21, 100, 0, 5459 }, 13 },
    { 666700, { 42, 48, 106, 30, 5459 }, 13 },
    { 800000, { 38, 54, 102, 39, 5459 }, 5 },
    { 888900, { 42, 45, 99, 33, 5459 }, 5 },
    { 1000000, { 32, 36, 96, 24, 5459 }, 5 },
    { 1142900, { 36, 30, 109, 18, 5459 }, 5 },
    { 1333300, { 42, 3, 106, 3, 5459 }, 5 },
    { 1600000, { 51, 21, 102, 15, 5459 }, 2 },
};

const SFrequencyRow* findFrequency(int frequency)
{
    for (const SFrequencyRow& row : frequencyRows) {
        if (row.frequency == frequency)
            return &row;
    }
    return nullptr;
}

} // namespace

void PimoOtpMap::calcVinffRegValuesBySwFreq(const SImageModelFacts& facts, int switchFreq,
    int& out1, int& out2, int& out3, int& out4, int& out5)
{
    if (!facts.isRD54xx)
        return;
    const SFrequencyRow* row = findFrequency(switchFreq);
    if (!row) {
        qWarning().noquote() << QStringLiteral(
            "calcVinffRegValuesBySwFreq failed to find switching frequency %1")
                                    .arg(switchFreq);
        return;
    }
    out1 = row->vinff[0];
    out2 = row->vinff[1];
    out3 = row->vinff[2];
    out4 = row->vinff[3];
    out5 = row->vinff[4];
}

void PimoOtpMap::calcHkadcRegValuesBySwFreq(
    const SImageModelFacts&, int switchFreq, int& hkadcValue)
{
    const SFrequencyRow* row = findFrequency(switchFreq);
    if (!row) {
        qWarning().noquote() << QStringLiteral(
            "calcHkadcRegValuesBySwFreq failed to find switching frequency %1")
                                    .arg(switchFreq);
        return;
    }
    hkadcValue = row->hkadc;
}
