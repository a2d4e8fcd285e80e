#pragma once

#include <QMetaType>
#include <QtGlobal>

// One telemetry sample: raw PMBus words as read, 0 where a cycle read nothing.
struct SDeviceMonitorData {
    qint32 readVin = 0;
    qint32 readVout = 0;
    qint32 readIout[5] = {}; // 0: all phases, 1 to 4: phases 0 to 3
    qint32 readTemperature1[5] = {};
    qint32 readTemperature2 = 0;
    qint32 statusWord = 0;
    qint32 statusCml = 0;
    qint32 statusTemperature = 0;
    qint32 statusMfrSpecific = 0;
    qint32 statusInput = 0;
    qint32 statusIout = 0;
    qint32 statusVout = 0;
    qint32 mfrStatusExt1 = 0;
    qint32 mfrStatusExt2 = 0;
    qint32 votpStatus = 0; // register CMC_VOTPCS
};

Q_DECLARE_METATYPE(SDeviceMonitorData)
