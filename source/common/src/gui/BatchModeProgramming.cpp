// Batch commands that program the current device's volatile configuration,
// take calibration measurements and compute calibration coefficients. The
// measurements live in the batch cache under the device's serial text.

#include "BatchMode.h"

#include "CommonDataModel.h"
#include "DMTDouble.h"
#include "Device.h"
#include "DeviceImageServices.h"
#include "DeviceManager.h"
#include "FirmwareChecks.h"
#include "Ftdi_i2c.h"
#include "GlobalModelRecords.h"
#include "ModelRecords.h"
#include "OtpMap.h"
#include "PmBusCommands.h"
#include "PmBusManager.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "SDeviceInfo.h"
#include "SafeToProgram.h"
#include "Settings.h"

#include <QDebug>

#include <cmath>
#include <memory>

namespace {

constexpr int seriesLength = 20;

enum CalibrationEntry {
    ExtTempKnown = 0,
    ExtTempReading = 1,
    ExtTempOffset = 2,
    CurrentLowKnown = 3,
    CurrentLowReading = 4,
    CurrentLowTemperature = 5,
    CurrentHighKnown = 6,
    CurrentHighReading = 7,
    CurrentHighTemperature = 8,
    CurrentGain = 9,
    CurrentOffset = 10,
};

// A known value: a whole number other than 0 ("0x" hexadecimal allowed).
bool readKnownValue(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok, 0);
    return ok && value != 0;
}

// The value rounded as text with the given decimals and read back.
double roundTo(double value, int decimals)
{
    return QString::number(value, 'f', decimals).toDouble();
}

QString measurementMissingText()
{
    return BatchMode::tr("Calibration requires that measurement be performed first");
}

} // namespace

QString BatchMode::calibrationKey() const
{
    return device->getDeviceInfo().mfrSerial;
}

void BatchMode::loadCalibration(const QString& key, double record[calibrationSize]) const
{
    const QStringList entries = cache.value(key);
    for (int i = 0; i < calibrationSize; ++i)
        record[i] = entries.size() == calibrationSize ? entries.at(i).toDouble() : 0.0;
}

void BatchMode::saveCalibration(const QString& key, const double record[calibrationSize])
{
    QStringList entries;
    for (int i = 0; i < calibrationSize; ++i)
        entries << QString::number(record[i], 'g', 6);
    cache.insert(key, entries);
}

bool BatchMode::readSeries(int command, double& average, QString& error)
{
    const SDeviceId& id = device->getDeviceId();
    double sum = 0;
    for (int i = 0; i < seriesLength; ++i) {
        int raw = 0;
        ftdiI2cPmBusReadWord(id.serialNumber, id.address, command, raw, error, true);
        if (!error.isEmpty())
            return false;
        switch (command) {
        case PmBusCommands::READ_IOUT:
            sum += device->convertIOut(raw, false);
            break;
        case PmBusCommands::READ_TEMPERATURE_1:
            sum += device->convertExtTemp(raw, 0);
            break;
        default:
            sum += device->convertIntTemp(raw);
            break;
        }
    }
    average = sum / seriesLength;
    return true;
}

eBatchRC BatchMode::doProgramConfigVolatile(QStringList& command, QString& error)
{
    Q_UNUSED(command)
    if (!checkModel(globalDeviceModel.toString(), error))
        return RC_ERR_PROGRAM_CFG_VM;
    const QMap<int, int> image = currentGlobalModel->otpMap->getOtpData();
    QList<int> requested;
    SDeviceInfo info;
    PmBusManager::instance()->virtualOtpSequence(
        this, device->getDeviceId(), image, requested, info, error);
    if (!error.isEmpty())
        return RC_ERR_PROGRAM_CFG_VM;
    softwareReset(error);
    return error.isEmpty() ? RC_OK : RC_ERR_PROGRAM_CFG_VM;
}

QMap<int, int> BatchMode::configurationImage() const
{
    const SDeviceInfo& info = device->getDeviceInfo();
    const std::unique_ptr<OtpMapBase> map = DeviceImageServices::newFamilyOtpMap(info.deviceType);
    if (!map)
        return {};
    map->setRevisionAndModel(info.mfrRevision, info.mfrModel);
    // The image decides: a family's generate may answer false for a good one.
    map->generate(*currentGlobalModel->dataModel, info.mfrRevision, false);
    QMap<int, int> image = map->getOtpData();
    const RomFileLayout layout(info.mfrModel, info.mfrRevision);
    // An OTP part keeps its configured marker as it is; a RAM part gets it.
    const int status = layout.getParamStatusAddress();
    const bool marker = !info.isOtp
        || (info.otp.value(status, layout.getBlankValue(status)) & 0x4) != 0;
    OtpRangeList ranges = layout.configuration;
    layout.filterData(image, ranges, marker);
    return image;
}

eBatchRC BatchMode::doProgramConfigNonvolatile(QStringList& command, QString& error)
{
    Q_UNUSED(command)
    if (!checkModel(globalDeviceModel.toString(), error))
        return RC_ERR_PROGRAM_CFG_NVM;
    QMap<int, int> image = configurationImage();
    if (image.isEmpty()) {
        error = tr("No configuration could be generated for device model %1")
                    .arg(device->getDeviceInfo().mfrModel);
        return RC_ERR_PROGRAM_CFG_NVM;
    }

    // The words in place decide what may be written; no question in a script.
    PmBusManager* manager = PmBusManager::instance();
    const SDeviceId& id = device->getDeviceId();
    const QList<int> addresses = image.keys();
    QList<int> values;
    manager->readOtp(this, id, addresses, values, error);
    if (!error.isEmpty())
        return RC_ERR_PROGRAM_CFG_NVM;
    QMap<int, int> present;
    for (int i = 0; i < addresses.size() && i < values.size(); ++i)
        present.insert(addresses.at(i), values.at(i));
    const SProgramSafety safety
        = safeToProgram(&device->getDeviceInfo(), image, present, nullptr);
    if (safety.verdict == SProgramSafety::NoChanges) {
        appendOutput(safety.text + QLatin1Char('\n'), -1);
        return RC_OK;
    }
    if (safety.verdict != SProgramSafety::Proceed) {
        error = QStringLiteral("%1: %2").arg(safety.title, safety.text);
        return RC_ERR_PROGRAM_CFG_NVM;
    }

    int bitErrors = 0;
    manager->writeOtp(this, id, image.keys(), image.values(), true, bitErrors, error);
    if (!error.isEmpty())
        return RC_ERR_PROGRAM_CFG_NVM;
    softwareReset(error);
    return error.isEmpty() ? RC_OK : RC_ERR_PROGRAM_CFG_NVM;
}

eBatchRC BatchMode::doProgramFirmware(QStringList& command, QString& error)
{
    RomFile romFile;
    QMap<int, int> image;
    if (!romFile.load(command.at(1), image)) {
        error = romFile.getError();
        return RC_ERR_PROGRAM_FIRMWARE;
    }
    if (device->getDeviceInfo().isFirmware) {
        if (!checkModel(romFile.getModel(), error, true))
            return RC_ERR_PROGRAM_FIRMWARE;
    } else {
        // A device in its bootloader names only its family: an image of that
        // family gives it its model and revision.
        const QString model = romFile.getModel();
        SDeviceInfo info = device->getDeviceInfo();
        if (int(globalDeviceModel.optionValue(model)) != info.deviceType) {
            error = tr("The firmware is for device model %1 but the device is a %2")
                        .arg(model, info.mfrModel);
            return RC_ERR_PROGRAM_FIRMWARE;
        }
        setGlobalModel(model, romFile.getMfrRevision(), true);
        FirmwareChecks::adoptImage(info, model, romFile.getMfrRevision());
        DeviceManager::instance()->updateDeviceInfo(*device, info);
    }
    int bitErrors = 0;
    PmBusManager::instance()->programFirmware(
        this, device->getDeviceId(), image, true, bitErrors, error);
    if (!error.isEmpty())
        return RC_ERR_PROGRAM_FIRMWARE;
    softwareReset(error);
    return error.isEmpty() ? RC_OK : RC_ERR_PROGRAM_FIRMWARE;
}

eBatchRC BatchMode::doMeasureExttemp(QStringList& command, QString& error)
{
    int known = 0;
    if (!readKnownValue(command.at(1), known)) {
        error = tr("Problem parsing arguments");
        return RC_ERR_MEASURE_EXTTEMP;
    }
    double reading = 0;
    if (!readSeries(PmBusCommands::READ_TEMPERATURE_1, reading, error))
        return RC_ERR_MEASURE_EXTTEMP;
    double record[calibrationSize];
    loadCalibration(calibrationKey(), record);
    record[ExtTempKnown] = known;
    record[ExtTempReading] = reading;
    record[ExtTempOffset] = 0;
    saveCalibration(calibrationKey(), record);
    return RC_OK;
}

eBatchRC BatchMode::doMeasureCurrent(QStringList& command, QString& error)
{
    int known = 0;
    if (!readKnownValue(command.at(1), known)) {
        error = tr("Problem parsing arguments");
        return RC_ERR_MEASURE_CURRENT;
    }
    double current = 0;
    if (!readSeries(PmBusCommands::READ_IOUT, current, error))
        return RC_ERR_MEASURE_CURRENT;
    double temperature = 0;
    const int source = int(currentGlobalModel->dataModel->TcmpSource.value());
    if (source != -1
        && !readSeries(
            source == 1 ? PmBusCommands::READ_TEMPERATURE_2 : PmBusCommands::READ_TEMPERATURE_1,
            temperature, error))
        return RC_ERR_MEASURE_CURRENT;

    const bool high = command.at(0).compare(
                          QLatin1String("measure_current_high"), Qt::CaseInsensitive)
        == 0;
    const int first = high ? CurrentHighKnown : CurrentLowKnown;
    double record[calibrationSize];
    loadCalibration(calibrationKey(), record);
    record[first] = known;
    record[first + 1] = current;
    record[first + 2] = temperature;
    saveCalibration(calibrationKey(), record);
    return RC_OK;
}

eBatchRC BatchMode::doProgramExttempCal(QStringList& command, QString& error)
{
    Q_UNUSED(command)
    double record[calibrationSize];
    loadCalibration(calibrationKey(), record);
    if (record[ExtTempKnown] == 0 || record[ExtTempReading] == 0) {
        error = measurementMissingText();
        return RC_ERR_PROGRAM_EXTTEMP_CAL;
    }
    const CommonDataModel* own = device->getDataModel();
    const DMTDouble* ownOffset = own ? own->extTempOffsetList.value(0, nullptr) : nullptr;
    const double offset = ownOffset ? ownOffset->value() : 0;
    const double sensitivity = own ? own->ExtTempSen.value() : 0;
    const double newOffset = std::floor(
        offset + (record[ExtTempReading] - record[ExtTempKnown]) * sensitivity + 0.5);
    record[ExtTempOffset] = newOffset;
    saveCalibration(calibrationKey(), record);

    SGlobalModel& working = *currentGlobalModel;
    const SDeviceInfo& info = device->getDeviceInfo();
    const QString revision = DeviceManager::getLatestFirmware(info.deviceType, nullptr, &info.mfrModel);
    if (DMTDouble* target = working.dataModel->extTempOffsetList.value(0, nullptr))
        target->setValue(newOffset);
    working.otpMap->generate(*working.dataModel, revision, false);
    qWarning().noquote() << QStringLiteral("doProgramExttempCal not implemented");
    return RC_OK;
}

eBatchRC BatchMode::doProgramCurrentCal(QStringList& command, QString& error)
{
    Q_UNUSED(command)
    double record[calibrationSize];
    loadCalibration(calibrationKey(), record);
    if (record[CurrentLowKnown] == 0 || record[CurrentLowReading] == 0
        || record[CurrentHighKnown] == 0 || record[CurrentHighReading] == 0) {
        error = measurementMissingText();
        return RC_ERR_PROGRAM_CURRENT_CAL;
    }
    SGlobalModel& working = *currentGlobalModel;
    const double k = working.dataModel->DCRTc.roundedValue() * 1e-6;
    double low = record[CurrentLowReading];
    double high = record[CurrentHighReading];
    if (record[CurrentLowTemperature] != 0 && record[CurrentHighTemperature] != 0) {
        low = roundTo(low / (k * (record[CurrentLowTemperature] - 25) + 1), 2);
        high = roundTo(high / (k * (record[CurrentHighTemperature] - 25) + 1), 2);
    }
    double gain = 1;
    double offset = 0;
    if (low != high) {
        gain = roundTo((record[CurrentHighKnown] - record[CurrentLowKnown]) / (high - low), 3);
        if (gain == 0)
            gain = 1;
        offset = roundTo(record[CurrentLowKnown] - low * gain, 3);
    }
    record[CurrentGain] = gain;
    record[CurrentOffset] = offset;
    saveCalibration(calibrationKey(), record);

    const SDeviceInfo& info = device->getDeviceInfo();
    const QString revision = DeviceManager::getLatestFirmware(info.deviceType, nullptr, &info.mfrModel);
    if (IoutCalRecord* first = working.dataModel->ioutCalList.value(0, nullptr)) {
        first->Gain.setValue(gain);
        first->Offset.setValue(offset);
    }
    working.otpMap->generate(*working.dataModel, revision, false);
    qWarning().noquote() << QStringLiteral("doProgramCurrentCal not implemented");
    return RC_OK;
}
