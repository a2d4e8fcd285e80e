#pragma once

#include <QMetaType>
#include <QtGlobal>

// One read of the anomaly buffer: four records of four values and the bits
// of the anomaly status word.
struct SDeviceAnomalyData {
    qint16 records[4][4] = {};
    bool full = false;
    bool empty = true;
    bool overwrite = false;
    int unread = 0;
};

Q_DECLARE_METATYPE(SDeviceAnomalyData)
