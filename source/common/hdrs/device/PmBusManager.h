#pragma once

#include "PmBusWorker.h"
#include "SDeviceAnomalyData.h"
#include "SDeviceId.h"
#include "SDeviceMonitorData.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

struct SDeviceInfo;
class RomFileLayout;

// Performs every device operation on the "PmBus Manager Thread", on top of
// the adapter operations and single transfers of the bus layer's worker that
// it extends: identification, register access, telemetry, control, scans,
// OTP reads and writes, the virtual OTP sequence and firmware programming
// (the PmBus*.cpp files of this folder). Requests and replies work as the
// worker's do. Workers name devices by SDeviceId and read copies of their
// records from DeviceManager.
//
// There is one object: instance() here and PmBusWorker::instance() in the
// bus layer return the same PmBusManager.
class PmBusManager : public PmBusWorker {
    Q_OBJECT

public:
    static PmBusManager* instance();

    // Requests; callable from any thread.
    void requestDiscoverDevice(void* correlator, const SDeviceId& deviceId);
    void requestMonitorDevice(void* correlator, const SDeviceId& deviceId, bool monitorReadings);
    void requestAnomalyDevice(void* correlator, const SDeviceId& deviceId, bool anomalyReadings);
    void requestVirtualOtpSequence(
        void* correlator, const SDeviceId& deviceId, const QMap<int, int>& otpData);
    void requestProgramFirmware(
        void* correlator, const SDeviceId& deviceId, const QMap<int, int>& data, bool verify);
    void requestJumpToBootloader(void* correlator, const SDeviceId& deviceId);
    void requestJumpToApplication(void* correlator, const SDeviceId& deviceId);
    void requestSoftwareReset(
        void* correlator, const SDeviceId& deviceId, bool powerDown, bool jumpToApplication);
    void requestPowerDownDevice(void* correlator, const SDeviceId& deviceId);
    void requestReadRegister(void* correlator, const SDeviceId& deviceId, int regAddress);
    void requestReadRegisters(
        void* correlator, const SDeviceId& deviceId, const QList<int>& regAddresses);
    void requestWriteRegister(
        void* correlator, const SDeviceId& deviceId, int regAddress, int regValue, int regMask);
    void requestWriteRegisters(void* correlator, const SDeviceId& deviceId,
        const QList<int>& regAddresses, const QList<int>& regValues, const QList<int>& regMasks);
    void requestReadOtp(
        void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses);
    void requestWriteOtp(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, bool verify);
    void requestCollectDiagnostics(void* correlator, const SDeviceId& deviceId);
    void requestPmBusAccessRightsRead(
        void* correlator, const SDeviceId& deviceId, const QList<int>& pmBusCodes);
    void requestPmBusScan(void* correlator, const SDeviceId& deviceId, const QList<int>& pmBusCodes,
        int scanType, int scanParam);
    void requestRegisterScan(void* correlator, const SDeviceId& deviceId,
        const QList<int>& regAddresses, int scanType, int scanParam);
    void requestReadOtpConfig(void* correlator, const SDeviceId& deviceId, bool skipValues);
    void requestWriteOtpConfig(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify);
    void requestWriteOtpMfrStore(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify);

    // Worker forms: synchronous, on the calling thread. Each takes an error
    // text that is empty on entry; a step runs only while it stays empty, and
    // results filled before a failure are kept.

    // Identification: what answers at the address, its texts, images and
    // OTP configuration. The device must be listed in DeviceManager.
    void initializeDevice(void* correlator, const SDeviceId& deviceId, SDeviceInfo& deviceInfo,
        QString& error, bool reuseIdentity);
    // Whether the firmware (true) or the bootloader (false) answers.
    void checkFirmware(const SDeviceId& deviceId, bool& isFirmware, QString& error);
    void identifyDevice(const SDeviceId& deviceId, int& deviceType, QString& mfrId,
        QString& mfrModel, QString& mfrRevision, QString& mfrSerial, QString& error);

    // Register access. A mask covering the whole register makes a plain write.
    void writeRegister(
        const SDeviceId& deviceId, int regAddress, int regValue, int regMask, QString& error);
    // Appends the addresses that may be read now (VRC, PEM and ADC registers
    // only while GLUE_DPWMCNTL shows their blocks running).
    void filterAccessibleRegisters(const SDeviceId& deviceId, const QList<int>& regAddresses,
        QList<int>& accessible, QString& error);
    // Lifts the device's write lock; fails while the device stays locked.
    void unlockDevice(const SDeviceId& deviceId, const QString& mfrModel,
        const QString& mfrRevision, QString& error, bool checkLockStatus);
    void lockDevice(const SDeviceId& deviceId, QString& error);

    // Telemetry and anomaly reads.
    void monitorDevice(void* correlator, const SDeviceId& deviceId, bool monitorReadings,
        SDeviceMonitorData& monitorData, QString& error);
    void anomalyDevice(void* correlator, const SDeviceId& deviceId, bool anomalyReadings,
        SDeviceAnomalyData& anomalyData, QString& error);
    // Warns when STATUS_WORD shows the CML bit.
    void debugStatusWord(const SDeviceId& deviceId);

    // OTP reads through the firmware or the bootloader.
    void readOtp(void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses,
        QList<int>& otpValues, QString& error);
    void readOtpInFirmwareOrBootloader(void* correlator, const SDeviceId& deviceId,
        bool isFirmware, const QList<int>& otpAddresses, QList<int>& otpValues, QString& error,
        bool verifying, int vrrLevel, int clockDivider);
    void readOtpInFirmware(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, QList<int>& otpValues, QString& error);
    void readOtpInFirmwareWithAccess(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, QList<int>& otpValues, QString& error);
    void readOtpInBootloader(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, QList<int>& otpValues, QString& error, bool verifying,
        int vrrLevel, int clockDivider);
    // Whether OTP_PROG_TPP takes a write (an OTP device) or not (a RAM device).
    void isOtpTimingWritable(const SDeviceId& deviceId, bool& writable, QString& error);
    // The configuration words and the reconfiguration chain with its figures.
    void readOtpConfig(void* correlator, const SDeviceId& deviceId, const RomFileLayout& layout,
        bool skipValues, int& reconfigStart, int& reconfigEnd, int& freeAddress,
        int& freePercent, QList<int>& otpAddresses, QList<int>& otpValues, QString& error);

    // OTP writes through the firmware or the bootloader. A write programs the
    // words, then reads them back when `verify` is set; `bitErrorCount` sums
    // the error counts that the device reports per run.
    void writeOtp(void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses,
        const QList<int>& otpValues, bool verify, int& bitErrorCount, QString& error);
    void writeOtpAndVerify(void* correlator, const SDeviceId& deviceId, bool isFirmware,
        const QList<int>& otpAddresses, const QList<int>& otpValues, bool verify,
        int& bitErrorCount, QString& error);
    void writeOtpInFirmware(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, int& bitErrorCount,
        QString& error);
    void writeOtpInFirmwareWithAccess(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, int& bitErrorCount,
        QString& error);
    // `pass` 1 or 2 selects the controllers' programming timing.
    void writeOtpInBootloader(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, int& bitErrorCount,
        QString& error, int pass);
    // A configuration written directly, or as a new record of the
    // reconfiguration chain.
    void writeOtpConfig(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify,
        int& bitErrorCount, QString& error);
    // The firmware's manufacturer store of configuration words.
    void writeOtpMfrStore(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify,
        int bitErrorCount, QString& error);

    // Device control. The power-down ramps the output down and waits for the
    // PWM current channels to stop.
    void powerDownDevice(void* correlator, const SDeviceId& deviceId, QString& error);
    void jumpToBootloader(void* correlator, const SDeviceId& deviceId, QString& error);
    void jumpToApplication(void* correlator, const SDeviceId& deviceId, QString& error);
    void softwareReset(void* correlator, const SDeviceId& deviceId, bool powerDown,
        bool jumpToApplication, QString& error);

    // Loads an OTP image into the device's volatile memory: serves the
    // firmware's word requests, then identifies the device again.
    void virtualOtpSequence(void* correlator, const SDeviceId& deviceId,
        const QMap<int, int>& otpData, QList<int>& requestedOtpAddresses, SDeviceInfo& deviceInfo,
        QString& error);

    // Programs a whole image through the bootloader and restarts the device.
    void programFirmware(void* correlator, const SDeviceId& deviceId, const QMap<int, int>& data,
        bool verify, int& bitErrorCount, QString& error);

signals:
    void discoverDeviceQueue(void* correlator, const SDeviceId& deviceId);
    void discoverDeviceDone(void* correlator, const SDeviceId& deviceId,
        const SDeviceInfo& deviceInfo, const QString& error);
    void monitorDeviceQueue(void* correlator, const SDeviceId& deviceId, bool monitorReadings);
    void monitorDeviceDone(void* correlator, const SDeviceId& deviceId, bool monitorReadings,
        const SDeviceMonitorData& monitorData, const QString& error);
    void anomalyDeviceQueue(void* correlator, const SDeviceId& deviceId, bool anomalyReadings);
    void anomalyDeviceDone(void* correlator, const SDeviceId& deviceId, bool anomalyReadings,
        const SDeviceAnomalyData& anomalyData, const QString& error);
    void virtualOtpSequenceQueue(
        void* correlator, const SDeviceId& deviceId, const QMap<int, int>& otpData);
    void virtualOtpSequenceDone(void* correlator, const SDeviceId& deviceId,
        const QMap<int, int>& otpData, const QList<int>& requestedOtpAddresses,
        const SDeviceInfo& deviceInfo, const QString& error);
    void programFirmwareQueue(
        void* correlator, const SDeviceId& deviceId, const QMap<int, int>& data, bool verify);
    void programFirmwareDone(void* correlator, const SDeviceId& deviceId,
        const QMap<int, int>& data, bool verify, int bitErrorCount, const QString& error);
    void jumpToBootloaderQueue(void* correlator, const SDeviceId& deviceId);
    void jumpToBootloaderDone(void* correlator, const SDeviceId& deviceId, const QString& error);
    void jumpToApplicationQueue(void* correlator, const SDeviceId& deviceId);
    void jumpToApplicationDone(void* correlator, const SDeviceId& deviceId, const QString& error);
    void softwareResetQueue(
        void* correlator, const SDeviceId& deviceId, bool powerDown, bool jumpToApplication);
    void softwareResetDone(void* correlator, const SDeviceId& deviceId, bool powerDown,
        bool jumpToApplication, const QString& error);
    void powerDownDeviceQueue(void* correlator, const SDeviceId& deviceId);
    void powerDownDeviceDone(void* correlator, const SDeviceId& deviceId, const QString& error);
    void readRegisterQueue(void* correlator, const SDeviceId& deviceId, int regAddress);
    void readRegisterDone(void* correlator, const SDeviceId& deviceId, int regAddress, int regValue,
        const QString& error);
    void readRegistersQueue(
        void* correlator, const SDeviceId& deviceId, const QList<int>& regAddresses);
    void readRegistersDone(void* correlator, const SDeviceId& deviceId,
        const QList<int>& regAddresses, const QList<int>& regValues, const QString& error);
    void writeRegisterQueue(
        void* correlator, const SDeviceId& deviceId, int regAddress, int regValue, int regMask);
    void writeRegisterDone(void* correlator, const SDeviceId& deviceId, int regAddress,
        int regValue, int regMask, const QString& error);
    void writeRegistersQueue(void* correlator, const SDeviceId& deviceId,
        const QList<int>& regAddresses, const QList<int>& regValues, const QList<int>& regMasks);
    void writeRegistersDone(void* correlator, const SDeviceId& deviceId,
        const QList<int>& regAddresses, const QList<int>& regValues, const QList<int>& regMasks,
        const QString& error);
    void readOtpQueue(void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses);
    void readOtpProgress(void* correlator, int completed, int remaining);
    void readOtpDone(void* correlator, const SDeviceId& deviceId, const QMap<int, int>& otpData,
        const QString& error);
    void writeOtpQueue(void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses,
        const QList<int>& otpValues, bool verify);
    void writeOtpProgress(void* correlator, int completed, int remaining, int bitErrorCount);
    void writeOtpDone(void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses,
        const QList<int>& otpValues, bool verify, int bitErrorCount, const QString& error);
    void collectDiagnosticsQueue(void* correlator, const SDeviceId& deviceId);
    void collectDiagnosticsDone(void* correlator, const SDeviceId& deviceId,
        const QMap<int, int>& otpData, const QMap<int, int>& regData, const QString& error);
    void pmBusAccessRightsReadQueue(
        void* correlator, const SDeviceId& deviceId, const QList<int>& pmBusCodes);
    void pmBusAccessRightsReadDone(void* correlator, const SDeviceId& deviceId,
        const QList<int>& pmBusCodes, const QList<int>& pmBusAccessRights, const QString& error);
    void pmBusScanQueue(void* correlator, const SDeviceId& deviceId, const QList<int>& pmBusCodes,
        int scanType, int scanParam);
    void pmBusScanProgress(void* correlator, int completed, int remaining);
    void pmBusScanDone(void* correlator, const SDeviceId& deviceId, const QList<int>& pmBusCodes,
        const QList<QList<QString>>& pmBusValues, const QList<int>& elapsedMS,
        const QString& error);
    void registerScanQueue(void* correlator, const SDeviceId& deviceId,
        const QList<int>& regAddresses, int scanType, int scanParam);
    void registerScanProgress(void* correlator, int completed, int remaining);
    void registerScanDone(void* correlator, const SDeviceId& deviceId,
        const QList<int>& regAddresses, const QList<QList<int>>& regValues,
        const QList<int>& elapsedMS, const QString& error);
    void readOtpConfigQueue(void* correlator, const SDeviceId& deviceId, bool skipValues);
    void readOtpConfigDone(void* correlator, const SDeviceId& deviceId, bool skipValues,
        int reconfigStart, int reconfigEnd, int freeAddress, int freePercent,
        const QMap<int, int>& otpData, const QList<int>& otpAddresses, const QList<int>& otpValues,
        const QString& error);
    void writeOtpConfigQueue(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify);
    void writeOtpConfigDone(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify,
        int bitErrorCount, const QString& error);
    void writeOtpMfrStoreQueue(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify);
    void writeOtpMfrStoreDone(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify,
        int bitErrorCount, const QString& error);

private slots:
    void discoverDevice(void* correlator, const SDeviceId& deviceId);
    void monitorDevice(void* correlator, const SDeviceId& deviceId, bool monitorReadings);
    void anomalyDevice(void* correlator, const SDeviceId& deviceId, bool anomalyReadings);
    void virtualOtpSequence(
        void* correlator, const SDeviceId& deviceId, const QMap<int, int>& otpData);
    void programFirmware(
        void* correlator, const SDeviceId& deviceId, const QMap<int, int>& data, bool verify);
    void jumpToBootloader(void* correlator, const SDeviceId& deviceId);
    void jumpToApplication(void* correlator, const SDeviceId& deviceId);
    void softwareReset(
        void* correlator, const SDeviceId& deviceId, bool powerDown, bool jumpToApplication);
    void powerDownDevice(void* correlator, const SDeviceId& deviceId);
    void readRegister(void* correlator, const SDeviceId& deviceId, int regAddress);
    void readRegisters(void* correlator, const SDeviceId& deviceId, const QList<int>& regAddresses);
    void writeRegister(
        void* correlator, const SDeviceId& deviceId, int regAddress, int regValue, int regMask);
    void writeRegisters(void* correlator, const SDeviceId& deviceId, const QList<int>& regAddresses,
        const QList<int>& regValues, const QList<int>& regMasks);
    void readOtp(void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses);
    void writeOtp(void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses,
        const QList<int>& otpValues, bool verify);
    void collectDiagnostics(void* correlator, const SDeviceId& deviceId);
    void pmBusAccessRightsRead(
        void* correlator, const SDeviceId& deviceId, const QList<int>& pmBusCodes);
    void pmBusScan(void* correlator, const SDeviceId& deviceId, const QList<int>& pmBusCodes,
        int scanType, int scanParam);
    void registerScan(void* correlator, const SDeviceId& deviceId, const QList<int>& regAddresses,
        int scanType, int scanParam);
    void readOtpConfig(void* correlator, const SDeviceId& deviceId, bool skipValues);
    void writeOtpConfig(void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses,
        const QList<int>& otpValues, bool reconfigure, bool verify);
    void writeOtpMfrStore(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify);

private:
    PmBusManager();

    // Installs PmBusManager as what PmBusWorker::instance() creates.
    static const bool s_installed;
};
