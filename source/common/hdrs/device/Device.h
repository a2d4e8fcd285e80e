#pragma once

#include "ModelInformation.h"
#include "RomFileLayout.h"

#include <QMap>
#include <QMetaType>
#include <QString>

struct SGlobalModel;

// Everything known about one identified device. A plain value record that
// travels in the PmBus manager's queued replies. Only the fields and their
// defaults exist so far; the device's identification fills them.
struct SDeviceInfo {
    SDeviceInfo();

    int otpCfg0 = -1;
    int otpCfg1 = -1;
    int otpCfg2 = -1;
    int otpCfgFreePct = -1;
    bool isFirmware = false;
    bool isOtp = false;
    int deviceType = 0;
    QString mfrId;
    QString mfrModel;
    QString mfrRevision;
    QString mfrSerial;
    QMap<int, int> pmBusValues;
    QMap<int, int> pmBusWordValues;
    QMap<int, int> registers;
    QMap<int, int> otp;
    ModelInformation modelInformation;
    RomFileLayout romFileLayout;
    SGlobalModel* globalModel = nullptr; // not owned
};

Q_DECLARE_METATYPE(SDeviceInfo)
