#pragma once

#include <QString>
#include <QStringList>

// The resistor position a device reports for one pin-strap resistor.
struct PinStrapIndex {
    bool valid = false;
    bool fromVotp = false;
    int series = 0; // 0 E12, 1 E96
    bool known = false;
    int index = -1; // -1 unknown

    static QStringList seriesNames();
    static QString rvSetText(const PinStrapIndex& rvSet);
    static QString rTuneText(const PinStrapIndex& rTune, bool tuning);
};
