#include "Device.h"

#include "BelvantaDataModel.h"
#include "BelvantaOtpMap.h"
#include "CommonDataModel.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "PmBusCommands.h"
#include "QFormat.h"
#include "Settings.h"

#include <QtMath>

#include <cmath>
#include <limits>

namespace {

// One telemetry step at the sense input in the direct format, and one
// VOUT_COMMAND step.
const double readingStep = 0.000703125;
const double voutCommandStep = 0.00140625;

double rounded(const DMTDouble& value)
{
    return value.roundedValue();
}

} // namespace

Device::Device(const QString& serialNumber, int address)
    : deviceId(serialNumber, char(address), 0)
{
    deviceInfo.mfrId.clear();
    deviceInfo.mfrModel.clear();
    deviceInfo.mfrRevision.clear();
    deviceInfo.mfrSerial.clear();
    deviceInfo.modelInformation.update(deviceInfo.mfrModel, deviceInfo.mfrRevision, false);
    deviceInfo.romFileLayout.init(deviceInfo.mfrModel, deviceInfo.mfrRevision);
    deviceInfo.globalModel = getGlobalModel(0, true);
}

Device::~Device()
{
    delete otpMap;
    delete dataModel;
}

QString Device::getIdText() const
{
    return deviceId.toString();
}

void Device::setDeviceInfo(const SDeviceInfo& info)
{
    deviceId.deviceType = info.deviceType;

    deviceInfo.otpCfg0 = info.otpCfg0;
    deviceInfo.otpCfg1 = info.otpCfg1;
    deviceInfo.otpCfg2 = info.otpCfg2;
    deviceInfo.otpCfgFreePct = info.otpCfgFreePct;
    deviceInfo.isFirmware = info.isFirmware;
    deviceInfo.isOtp = info.isOtp || treatRamAsOtp.value();
    deviceInfo.deviceType = info.deviceType;
    deviceInfo.mfrId = info.mfrId;
    deviceInfo.mfrModel = info.mfrModel;
    deviceInfo.mfrRevision = info.mfrRevision;
    deviceInfo.mfrSerial = info.mfrSerial;
    deviceInfo.pmBusValues = info.pmBusValues;
    deviceInfo.pmBusWordValues = info.pmBusWordValues;
    deviceInfo.registers = info.registers;
    deviceInfo.otp = info.otp;
    deviceInfo.globalModel = info.globalModel;

    deviceInfo.modelInformation.update(deviceInfo.mfrModel, deviceInfo.mfrRevision, false);
    deviceInfo.romFileLayout.init(deviceInfo.mfrModel, deviceInfo.mfrRevision);
}

void Device::createDataModel()
{
    CommonDataModel* newModel = nullptr;
    OtpMapBase* newMap = nullptr;
    switch (deviceInfo.deviceType) {
    case 5:
        newModel = new PimoDataModel(DEVICE_MODEL);
        newMap = new PimoOtpMap();
        break;
    case 4:
        newModel = new BelvantaDataModel(DEVICE_MODEL);
        newMap = new BelvantaOtpMap();
        break;
    case 6:
        newModel = new CommonDataModel(DEVICE_MODEL);
        newMap = new OtpMapBase();
        break;
    default:
        return;
    }
    delete otpMap;
    delete dataModel;
    dataModel = newModel;
    otpMap = newMap;

    dataModel->setup(deviceInfo.mfrModel);
    otpMap->setRevisionAndModel(deviceInfo.mfrRevision, deviceInfo.mfrModel);

    if (!isConfigurationKnown()) {
        return;
    }
    for (OtpValue* value : otpMap->values()) {
        value->setFromOtpData(deviceInfo.otp, false);
    }
    otpMap->generate(deviceInfo);
    QString model = deviceInfo.mfrModel;
    otpMap->interpret(*dataModel, deviceInfo.mfrRevision, model, InterpretDeviceRead);
}

void Device::loadConfiguration(DataModelBase& source, eInterpretType type)
{
    if (!dataModel || !otpMap) {
        return;
    }
    dataModel->copyValues(source, false);
    otpMap->generate(*dataModel, deviceInfo.mfrRevision, false);
    otpMap->generate(deviceInfo);
    QString model = deviceInfo.mfrModel;
    otpMap->interpret(*dataModel, deviceInfo.mfrRevision, model, type);
    configurationLoaded = true;
}

void Device::recordPmBusWrite(int command, int value)
{
    auto byteValue = deviceInfo.pmBusValues.find(command);
    if (byteValue != deviceInfo.pmBusValues.end()) {
        *byteValue = value;
        return;
    }
    auto wordValue = deviceInfo.pmBusWordValues.find(command);
    if (wordValue == deviceInfo.pmBusWordValues.end()) {
        return;
    }
    if (command != PmBusCommands::VOUT_COMMAND) {
        *wordValue = value;
        return;
    }
    if (dataModel) {
        const double volts = convertVOut(value);
        dataModel->MonitoredVOut.setValue(deviceInfo.isVoutModeDirect() ? 2 * volts : volts);
    }
}

void Device::copyTrimValues(CommonDataModel* model)
{
    if (!model || !deviceInfo.isTrimStatusSet()) {
        return;
    }
    const bool pimo = qobject_cast<PimoDataModel*>(model);
    const bool belvanta = qobject_cast<BelvantaDataModel*>(model);
    if (!pimo && !belvanta) {
        return;
    }

    const OtpValue* senValue = nullptr;
    const OtpValue* refValue = nullptr;
    if (const auto* map = qobject_cast<const PimoOtpMap*>(otpMap)) {
        senValue = &map->TRIM_TSENSE_INT_SEN;
        refValue = &map->TRIM_TSENSE_INT_REFV;
    } else if (const auto* map = qobject_cast<const BelvantaOtpMap*>(otpMap)) {
        senValue = &map->TRIM_TSENSE_INT_SEN;
        refValue = &map->TRIM_TSENSE_INT_REFV;
    }
    if (senValue && refValue) {
        const double sen = QFormat::decode(deviceInfo.otp[senValue->startAddress()], 0, 11, true);
        const int ref = int(QFormat::decode(deviceInfo.otp[refValue->startAddress()], 12, 0, false));
        model->IntTempOff.setValue(ref * readingStep * 1000);
        model->IntTempSen.setValue(sen == 0 ? 0.0 : 1 / sen * readingStep * 1000);
    }

    const auto copyRegister = [this, model](DMTHexCode& code, const char* name) {
        const int address = deviceRegAddress(
            deviceInfo.deviceType, QLatin1String(name), true, deviceInfo.mfrRevision);
        code.setValue(QString::asprintf("0x%04X", uint(deviceInfo.registers[address])));
    };
    copyRegister(model->TrimISNS0, "GLUE_TRIM_ISNS0");
    copyRegister(model->TrimISNS1, "GLUE_TRIM_ISNS1");
    if (pimo) {
        copyRegister(model->TrimISNS2, "GLUE_TRIM_ISNS2");
        copyRegister(model->TrimISNS3, "GLUE_TRIM_ISNS3");
    }
    copyRegister(model->TrimPsu2, "GLUE_TRIM_PSU2");
    copyRegister(model->TrimPsu3, "GLUE_TRIM_PSU3");
    copyRegister(model->TrimPsu4, "GLUE_TRIM_PSU4");
    copyRegister(model->TrimPsu5, "GLUE_TRIM_PSU5");
    copyRegister(model->TrimDPWM, "GLUE_TRIM_DPWM");
}

void Device::copyCalibrationValues(CommonDataModel* model, bool currentCal, bool extTempCal)
{
    if (!model) {
        return;
    }
    const auto* pimoMap = qobject_cast<const PimoOtpMap*>(otpMap);
    const auto* belvantaMap = qobject_cast<const BelvantaOtpMap*>(otpMap);
    const bool pimo = qobject_cast<PimoDataModel*>(model) && pimoMap;
    const bool belvanta = qobject_cast<BelvantaDataModel*>(model) && belvantaMap;
    if (!pimo && !belvanta) {
        return;
    }
    const auto word = [this](const OtpValue& value) {
        return deviceInfo.otp.value(value.startAddress());
    };
    const auto refOffset = [](int r) { return r <= 1 ? double(r) : r * 0.703125; };

    if (currentCal && deviceInfo.isIoutCalProgrammed(-1)) {
        const OtpValue& factorValue
            = pimo ? pimoMap->MFR_IOUT_RD_FACTOR : belvantaMap->MFR_IOUT_RD_FACTOR;
        const double factor = QFormat::decode(word(factorValue), 10, 5, true);
        if (pimo) {
            const int count = qMin(model->ioutCalList.size(), pimoMap->ioutCals.size());
            for (int p = 0; p < count; ++p) {
                IoutCalRecord& record = *model->ioutCalList.at(p);
                const SOtpIoutCal& cal = *pimoMap->ioutCals.at(p);
                record.Gain.setValue(QFormat::decode(word(cal.gain) & 0xFF, 1, 7, false));
                record.Offset.setValue(
                    QFormat::decode(word(cal.offset) & 0xFF, 4, 3, true) * factor);
                record.GainLv.setValue(0.0);
                record.OffsetLv.setValue(0.0);
            }
        } else {
            const OtpValue* gains[] = { &belvantaMap->PMB_IOUT_CAL_GAIN,
                &belvantaMap->PMB_IOUT_CAL_GAIN_1 };
            const OtpValue* offsets[] = { &belvantaMap->PMB_IOUT_CAL_OFFSET,
                &belvantaMap->PMB_IOUT_CAL_OFFSET_1 };
            for (int slot = 0; slot < 2 && slot < model->ioutCalList.size(); ++slot) {
                IoutCalRecord& record = *model->ioutCalList.at(slot);
                const int gain = word(*gains[slot]);
                const int offset = word(*offsets[slot]);
                record.Gain.setValue(QFormat::decode(gain & 0xFF, 1, 7, false));
                record.GainLv.setValue(QFormat::decode((gain >> 8) & 0xFF, 1, 7, false));
                record.Offset.setValue(QFormat::decode(offset & 0xFF, 0, 7, true) * factor);
                record.OffsetLv.setValue(
                    QFormat::decode((offset >> 8) & 0xFF, 0, 7, true) * factor);
            }
        }
    }

    if (extTempCal && deviceInfo.isExtTempCalProgrammed(-1)) {
        const OtpValue& senValue
            = pimo ? pimoMap->MFR_TSENSE_EXT_SEN : belvantaMap->MFR_TSENSE_EXT_SEN;
        const double sen = QFormat::decode(word(senValue), 0, 11, true);
        QList<DMTDouble*>& offsets = model->extTempOffsetList;
        if (pimo) {
            const int modeWord = deviceInfo.otp.value(pimoMap->MFR_AMODCNTL.startAddress() + 1);
            const bool modeBit = (modeWord >> 6) & 0x3; // bits 22 and 23
            bool allOne = true;
            for (int i = 0; i < offsets.size(); ++i) {
                offsets.at(i)->setValue(1.0);
                if (i >= deviceInfo.getPhaseCount() || i >= pimoMap->tsenseExtRefvs.size()) {
                    continue;
                }
                const int r = word(*pimoMap->tsenseExtRefvs.at(i)) & 0xFFF;
                offsets.at(i)->setValue(refOffset(r));
                allOne = allOne && r == 1;
            }
            model->ExtTempSenEnable.setValue(offsets.isEmpty() || allOne ? 0.0 : modeBit ? 1.0 : 2.0);
        } else {
            const int r0 = word(belvantaMap->MFR_TSENSE_EXT_REFV) & 0xFFF;
            const int r1 = word(belvantaMap->MFR_TSENSE_EXT_REFV_1) & 0xFFF;
            if (offsets.size() > 1) {
                offsets.at(0)->setValue(refOffset(r0));
                offsets.at(1)->setValue(refOffset(r1));
            }
        }
        model->ExtTempSen.setValue(sen == 0 ? 0.0 : 1 / sen * 0.703125);
    }
}

bool Device::isPreConfigured() const
{
    return deviceInfo.isPreConfigured();
}

bool Device::runsStoredConfiguration() const
{
    return !deviceInfo.isVirtualOtpLoaded() && isPreConfigured();
}

bool Device::hasActiveConfiguration() const
{
    return isPreConfigured() || deviceInfo.isVirtualOtpLoaded();
}

bool Device::isConfigurationKnown() const
{
    return configurationLoaded || runsStoredConfiguration();
}

bool Device::isFactorKnown(bool programmed) const
{
    if (configurationLoaded) {
        return true;
    }
    if (deviceInfo.isVirtualOtpLoaded()) {
        return false;
    }
    return programmed;
}

bool Device::isVInFbDivKnown() const
{
    return isFactorKnown(deviceInfo.isVInFbDivProgrammed());
}

bool Device::isVOutFbDivKnown() const
{
    return isFactorKnown(deviceInfo.isVOutFbDivProgrammed());
}

bool Device::isIoutReadFactorKnown() const
{
    return isFactorKnown(deviceInfo.isIoutReadFactorProgrammed());
}

bool Device::hasVirtualIoutCalParams(int index) const
{
    return dataModel && deviceInfo.isVirtualOtpLoaded() && dataModel->hasIoutCalParams(index);
}

bool Device::hasVirtualExtTempCalParams(int index) const
{
    return dataModel && deviceInfo.isVirtualOtpLoaded() && dataModel->hasExtTempCalParams(index);
}

bool Device::isExtTempCalibrated(int sensor) const
{
    return dataModel && isConfigurationKnown() && rounded(dataModel->ExtTempSen) != 0
        && dataModel->hasExtTempCalParams(sensor);
}

bool Device::isIntTempCalibrated() const
{
    return dataModel && isConfigurationKnown() && rounded(dataModel->IntTempSen) != 0
        && rounded(dataModel->IntTempOff) != 0;
}

double Device::linear11(int raw)
{
    int exponent = (raw >> 11) & 0x1F;
    if (exponent & 0x10) {
        exponent -= 0x20;
    }
    int mantissa = raw & 0x7FF;
    if (mantissa & 0x400) {
        mantissa -= 0x800;
    }
    return std::ldexp(double(mantissa), exponent);
}

double Device::factor(const DMTDouble* value) const
{
    return value ? value->value() : std::numeric_limits<double>::quiet_NaN();
}

bool Device::monitorsUsingPmBus() const
{
    const SGlobalModel* record = deviceInfo.globalModel;
    return record && record->dataModel && record->dataModel->MonitorUsingPmBus.value();
}

double Device::voutModeScale() const
{
    int exponent = deviceInfo.getVoutMode() & 0x1F;
    if (exponent & 0x10) {
        exponent -= 0x20;
    }
    return std::ldexp(1.0, exponent);
}

double Device::convertVIn(int raw) const
{
    if (deviceInfo.isVoutModeDirect()) {
        return raw * readingStep / factor(dataModel ? &dataModel->VInFbDiv : nullptr);
    }
    return linear11(raw & 0xFFFF);
}

double Device::convertVOut(int raw) const
{
    if (deviceInfo.isVoutModeDirect()) {
        return raw * readingStep / factor(dataModel ? &dataModel->VOutFbDiv : nullptr);
    }
    return (raw & 0xFFFF) * voutModeScale();
}

int Device::encodeVOut(double volts) const
{
    if (deviceInfo.isVoutModeDirect()) {
        const double steps
            = volts * factor(dataModel ? &dataModel->VOutFbDiv : nullptr) / voutCommandStep;
        return std::isnan(steps) ? 0 : QFormat::encode(steps, 10, 0, false);
    }
    const double steps = volts / voutModeScale();
    if (!std::isfinite(steps)) {
        return 0;
    }
    return int(qint64(std::trunc(steps)) & 0xFFFF);
}

bool Device::isVOutEncodable(double volts) const
{
    if (!std::isfinite(volts) || volts < 0)
        return false;
    double steps = 0;
    int largest = 0xFFFF;
    if (deviceInfo.isVoutModeDirect()) {
        const double divider = factor(dataModel ? &dataModel->VOutFbDiv : nullptr);
        if (!std::isfinite(divider) || divider <= 0)
            return false;
        steps = std::round(volts * divider / voutCommandStep);
        largest = (1 << 10) - 1;
    } else {
        steps = std::trunc(volts / voutModeScale());
    }
    return steps <= largest;
}

double Device::convertIOut(int raw, bool rawFormat) const
{
    if (!rawFormat && !deviceInfo.isVoutModeDirect() && monitorsUsingPmBus()) {
        return linear11(raw & 0xFFFF);
    }
    return qint16(raw & 0xFFFF) * (1.0 / 4096)
        * factor(dataModel ? &dataModel->MfrIoutRdFactor : nullptr);
}

double Device::convertIntTemp(int raw) const
{
    if (!deviceInfo.isVoutModeDirect() && monitorsUsingPmBus()) {
        return linear11(raw & 0xFFFF);
    }
    const double sen = factor(dataModel ? &dataModel->IntTempSen : nullptr);
    const double offset = factor(dataModel ? &dataModel->IntTempOff : nullptr);
    const double k = sen == 0 ? 0.703125 : readingStep / (sen / 1000);
    return (raw - offset / readingStep / 1000) * k + 25;
}

double Device::convertExtTemp(int raw, int sensor) const
{
    if (!deviceInfo.isVoutModeDirect() && monitorsUsingPmBus()) {
        return linear11(raw & 0xFFFF);
    }
    const double sen = factor(dataModel ? &dataModel->ExtTempSen : nullptr);
    const DMTDouble* offsetValue
        = dataModel ? dataModel->extTempOffsetList.value(sensor, nullptr) : nullptr;
    const double offset = factor(offsetValue);
    const double k = sen == 0 ? -0.703125 : readingStep / (sen / 1000);
    return (raw - offset / readingStep / 1000) * k + 25;
}
