// The PmBus manager's scans: a list of PMBus commands or controller registers
// read once, a number of times or for a time, and the access-rights words of
// a list of PMBus commands.

#include "PmBusManager.h"

#include "DMTHexCode.h"
#include "DeviceTables.h"
#include "Ftdi_i2c.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "PmBusDeviceSupport.h"
#include "PmBusModel.h"

#include <QDebug>
#include <QHash>
#include <QVector>

#include <climits>

using namespace PmBusCommands;
using namespace PmBusDevice;

namespace {

// Commands a scan never sends: the default stores and restores and the jump.
const int untouchedCommands[] = { 0x11, 0x12, 0x13, 0x14, 0xFC };
// The access-rights query: this byte and the command code, low byte first.
const char accessRightsQuery = char(0xB0);

enum ScanType { RepeatPasses = 0, RepeatForSeconds = 1 };

qint64 elapsedSince(qint64 startUs)
{
    return (getTimeStampUs() - startUs) / 1000;
}

bool isUntouched(int code)
{
    for (int untouched : untouchedCommands) {
        if (code == untouched) {
            return true;
        }
    }
    return false;
}

// The commands of the codes as the device type's record knows them; a family
// device whose record has no command model yet uses the family's tables.
QHash<int, SPmBusCommandRecord> commandRecords(
    const SDeviceId& deviceId, const QList<int>& codes)
{
    QHash<int, SPmBusCommandRecord> records = pmBusCommandRecords(deviceId.deviceType, codes);
    const int type = deviceId.deviceType;
    if (!records.isEmpty() || (type != 4 && type != 5)) {
        return records;
    }
    const SDeviceTables tables = DeviceTables::tables(type, QString(), revisionOf(deviceId));
    if (!tables.pmBusModel) {
        return records;
    }
    for (int code : codes) {
        if (const DMTHexCode* command = tables.pmBusModel->findCommand(code)) {
            SPmBusCommandRecord found;
            found.supported = command->isSupported();
            found.size = command->size();
            found.block = command->flags() & 0x08;
            records.insert(code, found);
        }
    }
    return records;
}

// Reads one command as its record says; the reading's text (empty for a send
// byte, and for a read that failed: its buffer holds nothing read).
QString readCommand(
    const SDeviceId& deviceId, int code, const SPmBusCommandRecord& command, QString& error)
{
    const QString& serial = deviceId.serialNumber;
    const char address = deviceId.address;
    if (command.block) {
        QByteArray answer;
        ftdiI2cPmBusReadByteArray(serial, address, code, answer, error, true);
        return error.isEmpty() ? QString::fromLatin1(answer.toHex()) : QString();
    }
    switch (command.size / 2) {
    case 0:
        ftdiI2cPmBusSendByte(serial, address, code, error, true);
        return QString();
    case 1: {
        char value = 0;
        ftdiI2cPmBusReadByte(serial, address, code, value, error, true);
        return error.isEmpty() ? toHexString(quint8(value), 2, false) : QString();
    }
    case 2: {
        int value = 0;
        ftdiI2cPmBusReadWord(serial, address, code, value, error, true);
        return error.isEmpty() ? toHexString(value & 0xFFFF, 4, false) : QString();
    }
    case 4: {
        int value = 0;
        ftdiI2cPmBusReadDoubleWord(serial, address, code, value, error, true);
        return error.isEmpty() ? toHexString(value, 8, false) : QString();
    }
    default:
        return QString();
    }
}

// Whether a scan ends after a pass; otherwise the progress figures.
bool scanEnds(int scanType, int scanParam, int passCounter, qint64 passStartMs, int& completed,
    int& total)
{
    if (scanType == RepeatPasses) {
        completed = passCounter;
        total = scanParam;
        return passCounter >= scanParam;
    }
    if (scanType == RepeatForSeconds) {
        completed = int(qMin<qint64>(passStartMs, INT_MAX));
        total = int(qBound<qint64>(0, qint64(scanParam) * 1000, INT_MAX));
        return passStartMs >= qint64(scanParam) * 1000;
    }
    return true;
}

} // namespace

void PmBusManager::pmBusScan(void* correlator, const SDeviceId& deviceId,
    const QList<int>& pmBusCodes, int scanType, int scanParam)
{
    const qint64 startUs = getTimeStampUs();
    const QHash<int, SPmBusCommandRecord> records = commandRecords(deviceId, pmBusCodes);
    QList<QList<QString>> pmBusValues;
    for (int i = 0; i < pmBusCodes.size(); ++i) {
        pmBusValues << QList<QString>();
    }
    QList<int> elapsedMS;
    QString error;
    bool cancelled = false;
    for (int pass = 1; !cancelled; ++pass) {
        const qint64 passStart = elapsedSince(startUs);
        elapsedMS << int(qMin<qint64>(passStart, INT_MAX));
        for (int i = 0; i < pmBusCodes.size(); ++i) {
            // Cancelled between two commands: the pass keeps empty texts.
            if (cancelled || isCancelled(correlator)) {
                cancelled = true;
                error = cancelledText();
                pmBusValues[i] << QString();
                continue;
            }
            const int code = pmBusCodes.at(i);
            error.clear();
            QString reading;
            const auto record = records.constFind(code);
            if (record != records.cend() && record->supported && !isUntouched(code)) {
                reading = readCommand(deviceId, code, *record, error);
                if (!error.isEmpty()) {
                    qWarning("PmBusScan: Failure on command %s (error: %s)",
                        qPrintable(toHexString(code, 2, true)), qPrintable(error));
                }
            }
            pmBusValues[i] << (reading.isEmpty() ? QString() : QStringLiteral("0x") + reading);
        }
        int completed = 0;
        int total = 0;
        if (cancelled || scanEnds(scanType, scanParam, pass, passStart, completed, total)
            || !error.isEmpty()) {
            break;
        }
        emit pmBusScanProgress(correlator, completed, total - completed);
    }
    logError(QStringLiteral("pmBusScan"), error);
    emit pmBusScanDone(correlator, deviceId, pmBusCodes, pmBusValues, elapsedMS, error);
}

void PmBusManager::registerScan(void* correlator, const SDeviceId& deviceId,
    const QList<int>& regAddresses, int scanType, int scanParam)
{
    QList<QList<int>> regValues;
    for (int i = 0; i < regAddresses.size(); ++i) {
        regValues << QList<int>();
    }
    QList<int> elapsedMS;
    QString error;
    QList<int> acceptedList;
    filterAccessibleRegisters(deviceId, regAddresses, acceptedList, error);
    const QVector<int> accepted = acceptedList.toVector();
    if (error.isEmpty() && !accepted.isEmpty()) {
        const qint64 startUs = getTimeStampUs();
        for (int pass = 0;; ++pass) {
            // Cancelled: the passes done so far are the result.
            if (isCancelled(correlator)) {
                error = cancelledText();
                break;
            }
            const qint64 passStart = elapsedSince(startUs);
            elapsedMS << int(qMin<qint64>(passStart, INT_MAX));
            QHash<int, int> read;
            for (int start = 0; start < accepted.size() && error.isEmpty();
                 start += registerRunLength) {
                const int count = qMin(registerRunLength, accepted.size() - start);
                int values[registerRunLength] = {};
                ftdiI2cPmBusReadRegisterSequenceInternal(deviceId.serialNumber, deviceId.address,
                    accepted.constData() + start, values, count, error, true);
                for (int i = 0; i < count && error.isEmpty(); ++i) {
                    read.insert(accepted.at(start + i), values[i]);
                }
            }
            if (error.isEmpty()) {
                for (int i = 0; i < regAddresses.size(); ++i) {
                    regValues[i] << read.value(regAddresses.at(i), 0);
                }
            }
            int completed = 0;
            int total = 0;
            if (!error.isEmpty()
                || scanEnds(scanType, scanParam, pass, passStart, completed, total)) {
                break;
            }
            emit registerScanProgress(correlator, completed, total - completed);
        }
    }
    logError(QStringLiteral("registerScan"), error);
    emit registerScanDone(correlator, deviceId, regAddresses, regValues, elapsedMS, error);
}

void PmBusManager::pmBusAccessRightsRead(
    void* correlator, const SDeviceId& deviceId, const QList<int>& pmBusCodes)
{
    QList<int> pmBusAccessRights;
    QString error;
    for (int code : pmBusCodes) {
        const char query[] = { accessRightsQuery, char(code & 0xFF), char((code >> 8) & 0xFF) };
        char answer[2] = {};
        QString transferError;
        ftdiI2cPmBusTxRx(deviceId.serialNumber, deviceId.address, query, 3, answer, 2,
            transferError, true);
        pmBusAccessRights << (quint8(answer[0]) | quint8(answer[1]) << 8);
        if (error.isEmpty()) {
            error = transferError;
        }
    }
    logError(QStringLiteral("pmBusAccessRightsRead"), error);
    emit pmBusAccessRightsReadDone(correlator, deviceId, pmBusCodes, pmBusAccessRights, error);
}
