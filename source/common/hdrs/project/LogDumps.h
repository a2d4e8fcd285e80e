#pragma once

#include <QList>
#include <QMap>
#include <QString>

class DataModelBase;
class Device;
class OtpMapBase;
struct SDeviceId;
struct SDeviceInfo;

// The diagnostic dump blocks of the log (start-up and shutdown are written by
// the Logger itself). Every block is composed as text and logged as debug
// messages through the normal message handler.
class LogDumps {
public:
    // Registers the commands-used block with the Logger, so that lower layers
    // (the PMBus manager's periodic dump) reach it through Logger::logCommandsUsed.
    static void registerWithLogger();

    static void logDataModel(DataModelBase* model);
    static void logOtpMap(OtpMapBase* map);
    static void logDeviceOtpData(const QMap<int, int>& otpData, const QString& model,
        const QString& revision, int deviceType);
    static void logConfig(DataModelBase* model);
    static void logSystemInformation();
    static void logEnvironment();
    // The identification of one device; the title alone without a device.
    static void logDevice(Device* device);
    // The same block from a device's identifier and record, for a device
    // that has left since the record was taken.
    static void logDevice(const SDeviceId& deviceId, const SDeviceInfo& info);
    static void logDeviceRegData(const QMap<int, int>& regData, const QString& model,
        const QString& revision, int deviceType);
    static void logCommandsUsed();
    static void logMap(QString title, QMap<int, int>& map);
    static void logList(QString title, QList<int>& list);

    // Whether an environment variable's name suggests a secret (KEY, TOKEN,
    // SECRET, PASS, AUTH, CREDENTIAL in any case); its value is then masked.
    static bool isSecretName(const QString& name);

    // The texts of the blocks, as logged.
    static QString systemInformationText();
    static QString environmentText();
    static QString deviceText(const Device* device);
    static QString deviceText(const SDeviceId& deviceId, const SDeviceInfo& info);
    static QString deviceRegDataText(const QMap<int, int>& regData);
    static QString commandsUsedText();
    static QString mapText(const QString& title, const QMap<int, int>& map);
    static QString listText(const QString& title, const QList<int>& list);
};
