#pragma once

#include <QString>

class Device;
class QWidget;

// Preconditions the program pages check before a calibration or programming
// command touches a device. Each answers true when the operation may go on;
// otherwise it logs "Operation '<operation>' failed: <reason>", explains the
// reason in a critical message box over parent (the two parameter checks
// leave the box to the parameter check they run) and answers false.
//
// operation is a short lower-case description ("current calibration"). A
// device that is null or no longer in the device list fails every check that
// reads the device with the no-device reason. The checks that read only the
// working model (ParamsSet, ParamsOk, Tcmp*) ignore the device.
class DeviceCheck {
public:
    static bool checkNotNull(QWidget* parent, Device* device, const QString& operation);
    static bool checkFwSupported(QWidget* parent, Device* device, const QString& operation);
    static bool checkPreConfigured(QWidget* parent, Device* device, const QString& operation);
    static bool checkConfigurationKnown(QWidget* parent, Device* device, const QString& operation);
    static bool checkExtTempSenEnabled(QWidget* parent, Device* device, const QString& operation);
    static bool checkExtTempCalibrated(QWidget* parent, Device* device, const QString& operation);
    static bool checkExtTempCalProgrammable(
        QWidget* parent, Device* device, const QString& operation);
    static bool checkExtTempCalParamsSet(QWidget* parent, Device* device, const QString& operation);
    static bool checkIoutCalProgrammable(QWidget* parent, Device* device, const QString& operation);
    static bool checkIoutCalParamsSet(QWidget* parent, Device* device, const QString& operation);
    static bool checkExtTempCalParamsOk(QWidget* parent, Device* device, const QString& operation);
    static bool checkIoutCalParamsOk(QWidget* parent, Device* device, const QString& operation);
    static bool checkTcmpSourceValid(QWidget* parent, Device* device, const QString& operation);
    static bool checkTcmpModeValid(QWidget* parent, Device* device, const QString& operation);

private:
    DeviceCheck() = delete;
};
