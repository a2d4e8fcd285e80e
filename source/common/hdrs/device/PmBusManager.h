#pragma once

#include "SDeviceAnomalyData.h"
#include "SDeviceId.h"
#include "SDeviceMonitorData.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

// The record of an identified device; it belongs to the device layer, which
// registers it as the meta-type "SDeviceInfo".
struct SDeviceInfo;
class RomFileLayout;

// Performs every adapter and device operation on the "PmBus Manager Thread".
// A request function only emits the operation's queue signal; the slot of the
// same name runs on this object's thread, one request at a time in arrival
// order, and answers with the done signal, which carries the requester's
// correlator, the request's arguments, the results and an error text (empty
// on success).
//
// The device operations work on the device list and the family maps, so
// their sources live in the device layer (source/common/src/device/PmBus*.cpp:
// identification, register access, telemetry, control, scans, OTP reads and
// writes, the virtual OTP sequence, firmware programming). Workers name
// devices by SDeviceId and read copies of their records from DeviceManager.
class PmBusManager : public QObject {
    Q_OBJECT

public:
    static PmBusManager* instance();

    void requestStop();

    // Requests; callable from any thread.
    void requestListBoards(void* correlator);
    void requestOpenBoard(void* correlator, const QString& serialNumber, int i2cSpeedHz,
        bool controlPin, bool resetOnError);
    void requestResetBoard(void* correlator, const QString& serialNumber);
    void requestCloseBoard(void* correlator, const QString& serialNumber);
    void requestSetI2cSpeed(void* correlator, const QString& serialNumber, int i2cSpeedHz);
    void requestScanSlave(void* correlator, const SDeviceId& deviceId, bool alreadyPresent);
    // Several probes in one request (the slave scan's tick, one per adapter):
    // probed in list order, each answered by its own scanSlaveDone.
    void requestScanSlaves(
        void* correlator, const QList<SDeviceId>& deviceIds, const QList<bool>& alreadyPresent);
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
    void requestPmBusSendByte(void* correlator, const SDeviceId& deviceId, int command);
    void requestPmBusReadByte(void* correlator, const SDeviceId& deviceId, int command);
    void requestPmBusReadWord(void* correlator, const SDeviceId& deviceId, int command);
    void requestPmBusReadDoubleWord(void* correlator, const SDeviceId& deviceId, int command);
    void requestPmBusReadByteArray(
        void* correlator, const SDeviceId& deviceId, int command, int size);
    void requestPmBusWriteByte(void* correlator, const SDeviceId& deviceId, int command, int value);
    void requestPmBusWriteWord(void* correlator, const SDeviceId& deviceId, int command, int value);
    void requestPmBusWriteDoubleWord(
        void* correlator, const SDeviceId& deviceId, int command, int value);
    void requestPmBusWriteByteArray(
        void* correlator, const SDeviceId& deviceId, int command, const QByteArray& value);
    void requestSetControlPin(void* correlator, const QString& serialNumber, bool on);
    void requestReadOtp(
        void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses);
    void requestWriteOtp(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, bool verify);
    void requestDelay(void* correlator, int delayMs);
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

    // Cancelling: the GUI records the correlator of a request to cancel; the
    // OTP loops compare it with their own after each step.
    void cancel(void* correlator);
    void setCancelledCorrelator(void* correlator);
    void* cancelledCorrelator() const;

    // Logs a failed operation: "<operation> failed with error: <error>".
    static void logError(const QString& operation, const QString& error);

    // Writes the state dump to the log.
    void show();

    // Marks an operation that writes one-time memory or firmware while it
    // runs: at exit its thread is not terminated; the operation is cancelled
    // and ends at its next cancel point. Once the thread has been given up for
    // termination, no such operation starts: error becomes "Operation
    // cancelled".
    class CriticalScope {
    public:
        CriticalScope(void* correlator, QString& error);
        ~CriticalScope();
        CriticalScope(const CriticalScope&) = delete;
        CriticalScope& operator=(const CriticalScope&) = delete;

    private:
        bool m_entered = false;
    };

    // At exit: when a critical operation runs, records its correlator as
    // cancelled and returns true.
    bool cancelCriticalOperation();
    // At exit, before terminating the thread: false (and the running critical
    // operation cancelled) while one runs; otherwise true, and no critical
    // operation starts any more.
    bool prepareForTermination();

signals:
    void stopRequest();
    void listBoardsQueue(void* correlator);
    void listBoardsDone(
        void* correlator, const QList<QString>& serialNumbers, const QString& error);
    void openBoardQueue(void* correlator, const QString& serialNumber, int i2cSpeedHz,
        bool controlPin, bool resetOnError);
    void openBoardDone(void* correlator, const QString& serialNumber, int i2cSpeedHz,
        bool controlPin, bool resetOnError, const QString& driverVersion,
        const QString& dongleVersion, const QString& error);
    void resetBoardQueue(void* correlator, const QString& serialNumber);
    void resetBoardDone(void* correlator, const QString& serialNumber, const QString& error);
    void closeBoardQueue(void* correlator, const QString& serialNumber);
    void closeBoardDone(void* correlator, const QString& serialNumber, const QString& error);
    void setI2cSpeedQueue(void* correlator, const QString& serialNumber, int i2cSpeedHz);
    void setI2cSpeedDone(
        void* correlator, const QString& serialNumber, int i2cSpeedHz, const QString& error);
    void scanSlaveQueue(void* correlator, const SDeviceId& deviceId, bool alreadyPresent);
    void scanSlavesQueue(
        void* correlator, const QList<SDeviceId>& deviceIds, const QList<bool>& alreadyPresent);
    void scanSlaveDone(
        void* correlator, const SDeviceId& deviceId, bool alreadyPresent, const QString& error);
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
    void pmBusSendByteQueue(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusSendByteDone(
        void* correlator, const SDeviceId& deviceId, int command, const QString& error);
    void pmBusReadByteQueue(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusReadByteDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusReadWordQueue(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusReadWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusReadDoubleWordQueue(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusReadDoubleWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusReadByteArrayQueue(
        void* correlator, const SDeviceId& deviceId, int command, int size);
    void pmBusReadByteArrayDone(void* correlator, const SDeviceId& deviceId, int command,
        const QByteArray& value, const QString& error);
    void pmBusWriteByteQueue(void* correlator, const SDeviceId& deviceId, int command, int value);
    void pmBusWriteByteDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusWriteWordQueue(void* correlator, const SDeviceId& deviceId, int command, int value);
    void pmBusWriteWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusWriteDoubleWordQueue(
        void* correlator, const SDeviceId& deviceId, int command, int value);
    void pmBusWriteDoubleWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusWriteByteArrayQueue(
        void* correlator, const SDeviceId& deviceId, int command, const QByteArray& value);
    void pmBusWriteByteArrayDone(void* correlator, const SDeviceId& deviceId, int command,
        const QByteArray& value, const QString& error);
    void setControlPinQueue(void* correlator, const QString& serialNumber, bool on);
    void setControlPinDone(
        void* correlator, const QString& serialNumber, bool on, const QString& error);
    void readOtpQueue(void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses);
    void readOtpProgress(void* correlator, int completed, int remaining);
    void readOtpDone(void* correlator, const SDeviceId& deviceId, const QMap<int, int>& otpData,
        const QString& error);
    void writeOtpQueue(void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses,
        const QList<int>& otpValues, bool verify);
    void writeOtpProgress(void* correlator, int completed, int remaining, int bitErrorCount);
    void writeOtpDone(void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses,
        const QList<int>& otpValues, bool verify, int bitErrorCount, const QString& error);
    void delayQueue(void* correlator, int delayMs);
    void delayDone(void* correlator, int delayMs, const QString& error);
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
    void start();
    void stop();
    void listBoards(void* correlator);
    void openBoard(void* correlator, const QString& serialNumber, int i2cSpeedHz, bool controlPin,
        bool resetOnError);
    void resetBoard(void* correlator, const QString& serialNumber);
    void closeBoard(void* correlator, const QString& serialNumber);
    void setI2cSpeed(void* correlator, const QString& serialNumber, int i2cSpeedHz);
    void scanSlave(void* correlator, const SDeviceId& deviceId, bool alreadyPresent);
    void scanSlaves(
        void* correlator, const QList<SDeviceId>& deviceIds, const QList<bool>& alreadyPresent);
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
    void pmBusSendByte(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusReadByte(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusReadWord(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusReadDoubleWord(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusReadByteArray(void* correlator, const SDeviceId& deviceId, int command, int size);
    void pmBusWriteByte(void* correlator, const SDeviceId& deviceId, int command, int value);
    void pmBusWriteWord(void* correlator, const SDeviceId& deviceId, int command, int value);
    void pmBusWriteDoubleWord(void* correlator, const SDeviceId& deviceId, int command, int value);
    void pmBusWriteByteArray(
        void* correlator, const SDeviceId& deviceId, int command, const QByteArray& value);
    void setControlPin(void* correlator, const QString& serialNumber, bool on);
    void readOtp(void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses);
    void writeOtp(void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses,
        const QList<int>& otpValues, bool verify);
    void delay(void* correlator, int delayMs);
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

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    friend class ThreadManager; // connects its start signal to start()

    PmBusManager();

    void* m_cancelledCorrelator = nullptr;
    int m_dumpTimer = 0;
    mutable QMutex m_cancelMutex;
    QElapsedTimer m_upTime;

    // The last open failure logged per adapter (PmBus thread only).
    QHash<QString, QString> m_openFailures;

    // Guarded by m_cancelMutex.
    int m_criticalDepth = 0;
    void* m_criticalCorrelator = nullptr;
    bool m_terminating = false;
};
