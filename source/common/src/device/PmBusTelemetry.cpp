// The PmBus manager's telemetry and anomaly reads: one sample of raw PMBus
// words with the status reads that STATUS_WORD asks for, and the anomaly
// buffer of Pimo devices.

#include "PmBusManager.h"

#include "DeviceTables.h"
#include "Ftdi_i2c.h"
#include "Helpers.h"
#include "PmBusDeviceSupport.h"
#include "Revision.h"
#include "SDeviceInfo.h"

#include <QDebug>

using namespace PmBusCommands;
using namespace PmBusDevice;

namespace {

// The model feature bit of devices without a READ_TEMPERATURE_3 sensor.
const int noThirdTemperatureFeature = 0x10000;
const int allPhases = 0xFF;
const int maxPhases = 4;
const int anomalyBlockSize = 33;
const char anomalyBlockLength = 0x20;

void readWord(const SDeviceId& deviceId, int command, qint32& value, QString& error)
{
    int word = 0;
    ftdiI2cPmBusReadWord(deviceId.serialNumber, deviceId.address, command, word, error, true);
    if (error.isEmpty()) {
        value = word;
    }
}

void selectPhase(const SDeviceId& deviceId, int phase, QString& error)
{
    ftdiI2cPmBusWriteByte(deviceId.serialNumber, deviceId.address, PHASE, phase, error, true);
}

// READ_IOUT of all phases into entry 0, then of phase 0 to n - 1 into the
// entries after it.
void readPhaseCurrents(
    const SDeviceId& deviceId, int phaseCount, SDeviceMonitorData& data, QString& error)
{
    for (int i = 0; i <= phaseCount && error.isEmpty(); ++i) {
        selectPhase(deviceId, i == 0 ? allPhases : i - 1, error);
        if (error.isEmpty()) {
            readWord(deviceId, READ_IOUT, data.readIout[i], error);
        }
    }
}

} // namespace

void PmBusManager::monitorDevice(void* correlator, const SDeviceId& deviceId, bool monitorReadings)
{
    SDeviceMonitorData data;
    QString error;
    monitorDevice(correlator, deviceId, monitorReadings, data, error);
    logError(QStringLiteral("Monitor device"), error);
    emit monitorDeviceDone(correlator, deviceId, monitorReadings, data, error);
}

void PmBusManager::monitorDevice(void* correlator, const SDeviceId& deviceId,
    bool monitorReadings, SDeviceMonitorData& data, QString& error)
{
    Q_UNUSED(correlator)
    data = SDeviceMonitorData();
    SDeviceInfo info;
    bool initialized = false;
    if (!lookupDevice(deviceId, info, &initialized) || !initialized) {
        return;
    }
    const int family = deviceId.deviceType;
    const QString& revision = info.mfrRevision;

    if (family == 4 || family == 5) {
        if (monitorReadings && family == 5) {
            int phaseControl = 0;
            readRegisterValue(
                deviceId, registerAddress(5, "VRC_PHCTL", revision), phaseControl, error);
            const int phaseCount = ((phaseControl >> 8) & 0x3) + 1;
            if (error.isEmpty()) {
                readWord(deviceId, READ_VIN, data.readVin, error);
            }
            if (error.isEmpty()) {
                readWord(deviceId, READ_VOUT, data.readVout, error);
            }
            if (error.isEmpty()) {
                readWord(deviceId, READ_TEMPERATURE_2, data.readTemperature2, error);
            }
            if (error.isEmpty()) {
                readPhaseCurrents(deviceId, phaseCount, data, error);
            }
            for (int phase = 0; phase < phaseCount && error.isEmpty(); ++phase) {
                selectPhase(deviceId, phase, error);
                if (error.isEmpty()) {
                    readWord(deviceId, READ_TEMPERATURE_1, data.readTemperature1[phase], error);
                }
            }
        } else if (monitorReadings) {
            const int phaseCount = qBound(1, info.getPhaseCount(), maxPhases);
            readWord(deviceId, READ_VIN, data.readVin, error);
            if (error.isEmpty()) {
                readWord(deviceId, READ_VOUT, data.readVout, error);
            }
            if (error.isEmpty()) {
                if (phaseCount == 1) {
                    readWord(deviceId, READ_IOUT, data.readIout[0], error);
                } else {
                    readPhaseCurrents(deviceId, phaseCount, data, error);
                }
            }
            if (error.isEmpty()) {
                readWord(deviceId, READ_TEMPERATURE_1, data.readTemperature1[0], error);
            }
            if (error.isEmpty()) {
                readWord(deviceId, READ_TEMPERATURE_2, data.readTemperature2, error);
            }
            if (error.isEmpty()
                && !(info.modelInformation.generalFeatures & noThirdTemperatureFeature)) {
                readWord(deviceId, READ_TEMPERATURE_3, data.readTemperature1[1], error);
            }
        }
        if (!error.isEmpty()) {
            return;
        }

        readWord(deviceId, STATUS_WORD, data.statusWord, error);
        const int status = data.statusWord;
        if (error.isEmpty() && family == 5 && (status & 0x0001)) {
            readWord(deviceId, DeviceTables::pmBusCode(5, "MFR_STATUS_EXT1", revision),
                data.mfrStatusExt1, error);
            if (error.isEmpty()) {
                readWord(deviceId, DeviceTables::pmBusCode(5, "MFR_STATUS_EXT2", revision),
                    data.mfrStatusExt2, error);
            }
        }
        const struct {
            int bit;
            int command;
            qint32* target;
        } statusReads[] = {
            { 1, STATUS_CML, &data.statusCml },
            { 2, STATUS_TEMPERATURE, &data.statusTemperature },
            { 12, STATUS_MFR_SPECIFIC, &data.statusMfrSpecific },
            { 13, STATUS_INPUT, &data.statusInput },
            { 14, STATUS_IOUT, &data.statusIout },
            { 15, STATUS_VOUT, &data.statusVout },
        };
        for (const auto& read : statusReads) {
            if (error.isEmpty() && (status & (1 << read.bit))) {
                readWord(deviceId, read.command, *read.target, error);
            }
        }
        if (!error.isEmpty()) {
            return;
        }
    }

    unlockDevice(deviceId, info.mfrModel, revision, error, true);
    if (!error.isEmpty()) {
        return;
    }
    int votp = 0;
    readRegisterValue(deviceId, registerAddress(family, "CMC_VOTPCS", revision), votp, error);
    if (error.isEmpty()) {
        data.votpStatus = votp;
    }
}

void PmBusManager::anomalyDevice(void* correlator, const SDeviceId& deviceId, bool anomalyReadings)
{
    SDeviceAnomalyData data;
    QString error;
    anomalyDevice(correlator, deviceId, anomalyReadings, data, error);
    logError(QStringLiteral("Anomaly device"), error);
    emit anomalyDeviceDone(correlator, deviceId, anomalyReadings, data, error);
}

void PmBusManager::anomalyDevice(void* correlator, const SDeviceId& deviceId,
    bool anomalyReadings, SDeviceAnomalyData& data, QString& error)
{
    Q_UNUSED(correlator)
    data = SDeviceAnomalyData();
    SDeviceInfo info;
    bool initialized = false;
    if (!lookupDevice(deviceId, info, &initialized) || !initialized || !anomalyReadings
        || deviceId.deviceType != 5
        || compareRevisions(info.mfrRevision, QStringLiteral("RevA 01.05.01")) < 0) {
        return;
    }

    int status = 0;
    ftdiI2cPmBusReadWord(
        deviceId.serialNumber, deviceId.address, MFR_ANOMALY_STATUS, status, error, true);
    if (!error.isEmpty()) {
        return;
    }
    data.full = status & 0x1;
    data.empty = status & 0x2;
    data.overwrite = status & 0x4;
    data.unread = status >> 3;
    if (data.overwrite) {
        qWarning("AnomalyDetection: Full=%d, Empty=%d, Overwrite=%d, Unread=%d", int(data.full),
            int(data.empty), int(data.overwrite), data.unread);
    }
    if (data.empty) {
        return;
    }

    QByteArray block(anomalyBlockSize, '\0');
    ftdiI2cPmBusReadByteArray(
        deviceId.serialNumber, deviceId.address, MFR_ANOMALY_DATA, block, error, true);
    if (!error.isEmpty()) {
        return;
    }
    if (block.size() != anomalyBlockSize || block.at(0) != anomalyBlockLength) {
        return;
    }
    const QByteArray records = block.mid(1);
    for (int k = 0; k < 4; ++k) {
        for (int j = 0; j < 4; ++j) {
            const int low = quint8(records.at(8 * k + 2 * j));
            const int high = quint8(records.at(8 * k + 2 * j + 1));
            data.records[k][j] = qint16(low | (high << 8));
        }
    }
}

void PmBusManager::debugStatusWord(const SDeviceId& deviceId)
{
    int status = 0;
    QString error;
    ftdiI2cPmBusReadWord(deviceId.serialNumber, deviceId.address, STATUS_WORD, status, error, true);
    if (error.isEmpty() && (status & 0x2)) {
        qWarning("STATUS_WORD %s (CML bit)", qPrintable(toHexString(status, 2, true)));
    }
}
