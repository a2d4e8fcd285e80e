#include "SDeviceInfo.h"

#include "BelvantaOtpMap.h"
#include "DMTHexCode.h"
#include "DeviceTables.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "PimoOtpMap.h"
#include "PmBusCommands.h"
#include "QFormat.h"
#include "RegisterModel.h"
#include "Revision.h"

#include <QDebug>

namespace {

// The OTP words of family values: the global model's OTP map names them.
const PimoOtpMap* pimoMap(const SDeviceInfo& info)
{
    return info.globalModel ? qobject_cast<const PimoOtpMap*>(info.globalModel->otpMap) : nullptr;
}

const BelvantaOtpMap* belvantaMap(const SDeviceInfo& info)
{
    return info.globalModel ? qobject_cast<const BelvantaOtpMap*>(info.globalModel->otpMap)
                            : nullptr;
}

int word(const SDeviceInfo& info, const OtpValue& value)
{
    return info.otp.value(value.startAddress());
}

// The word of a family value is not zero, and a configuration is stored.
bool programmedWhenConfigured(const SDeviceInfo& info, const OtpValue* pimo, const OtpValue* belvanta)
{
    const OtpValue* value = pimoMap(info) ? pimo : belvantaMap(info) ? belvanta : nullptr;
    return value && word(info, *value) != 0 && info.isPreConfigured();
}

// Some word of the ranges held by the OTP image differs from its blank value.
bool holdsProgrammedWord(const SDeviceInfo& info, const OtpRangeList& ranges)
{
    for (const OtpRange& range : ranges) {
        for (auto it = info.otp.lowerBound(range.first);
             it != info.otp.cend() && it.key() <= range.second; ++it) {
            if (it.value() != info.romFileLayout.getBlankValue(it.key())) {
                return true;
            }
        }
    }
    return false;
}

bool selected(int index, int slot)
{
    return index == -1 || index == slot;
}

} // namespace

SDeviceInfo::SDeviceInfo() : romFileLayout(QStringLiteral("RM6430L02"), QString())
{
    modelInformation.update(mfrModel, mfrRevision, false);
    romFileLayout.init(mfrModel, mfrRevision);
}

void SDeviceInfo::initializeForDeviceType()
{
    registers.clear();
    otp.clear();

    if (deviceType != 4 && deviceType != 5 && deviceType != 6) {
        const RomFileLayout layout(QStringLiteral("RM6430L02"), QString());
        for (int address : { layout.firmware.value(0).first, layout.getFwConfigAddress(),
                 layout.getFwPatchAddress(), layout.getConfigIdAddress(),
                 layout.getApplicationJumpAddress(), layout.getVotpJumpAddress(),
                 layout.getParamStatusAddress() }) {
            otp.insert(address, 0);
        }
        return;
    }

    modelInformation.update(mfrModel, mfrRevision, false);
    romFileLayout.init(mfrModel, mfrRevision);
    globalModel = getGlobalModel(deviceType, false);

    pmBusValues.insert(PmBusCommands::OPERATION, 0);
    pmBusValues.insert(PmBusCommands::VOUT_MODE, 0);

    const SDeviceTables tables = DeviceTables::tables(deviceType, mfrModel, mfrRevision);
    if ((deviceType == 4 || deviceType == 5) && !ModeFlags::htol) {
        qDebug().noquote() << QStringLiteral(
            "InitializeForDeviceType: Adding all registers for device type %1")
                                  .arg(deviceType);
        for (DMTValue* value : tables.registerModel->getRegisters()) {
            if (const auto* hex = qobject_cast<const DMTHexCode*>(value)) {
                registers.insert(hex->address(), 0);
            }
        }
    }

    for (const OtpRangeList* list : qAsConst(romFileLayout.listIndex)) {
        for (const OtpRange& range : *list) {
            otp.insert(range.first, 0);
        }
    }
    for (int address : { romFileLayout.getFwConfigAddress(), romFileLayout.getFwPatchAddress(),
             romFileLayout.getConfigIdAddress(), romFileLayout.getApplicationJumpAddress(),
             romFileLayout.getVotpJumpAddress() }) {
        otp.insert(address, 0);
    }

    if (deviceType != 4 && deviceType != 5) {
        return;
    }
    qDebug().noquote() << QStringLiteral(
        "InitializeForDeviceType: Adding subset of otp map for device type %1")
                              .arg(deviceType);
    if (const auto* map = qobject_cast<const PimoOtpMap*>(tables.otpMap)) {
        for (const OtpValue* value :
            { &map->WAFER_LOT1, &map->TRIM_TSENSE_INT_REFV, &map->TRIM_TSENSE_INT_SEN,
                &map->PARAM_STATUS, &map->MFR_TSENSE_EXT_SEN, &map->MFR_VIN_RD_FACTOR,
                &map->PMB_VOUT_SCALE_MONITOR, &map->MFR_IOUT_RD_FACTOR,
                &map->MFR_ISENSE_TEMPCxSENSE }) {
            value->addToOtpData(otp);
        }
        for (const OtpValue* value : map->tsenseExtRefvs) {
            value->addToOtpData(otp);
        }
        for (const SOtpIoutCal* cal : map->ioutCals) {
            cal->gain.addToOtpData(otp);
            cal->offset.addToOtpData(otp);
        }
    } else if (const auto* map = qobject_cast<const BelvantaOtpMap*>(tables.otpMap)) {
        for (const OtpValue* value : { &map->WAFER_LOT1, &map->TRIM_TSENSE_INT_REFV,
                 &map->TRIM_TSENSE_INT_SEN, &map->PARAM_STATUS, &map->PMB_IOUT_CAL_GAIN,
                 &map->PMB_IOUT_CAL_OFFSET, &map->MFR_TSENSE_EXT_REFV, &map->MFR_TSENSE_EXT_SEN,
                 &map->MFR_VIN_RD_FACTOR, &map->MFR_VOUT_RD_FACTOR, &map->MFR_IOUT_RD_FACTOR,
                 &map->MFR_ISENSE_TEMPCxSENSE, &map->PMB_IOUT_CAL_GAIN_1,
                 &map->PMB_IOUT_CAL_OFFSET_1, &map->MFR_TSENSE_EXT_REFV_1 }) {
            value->addToOtpData(otp);
        }
    }
}

QString SDeviceInfo::getMfrSerialText() const
{
    return QStringLiteral("%1").arg(mfrSerial);
}

QString SDeviceInfo::getMfrSerialSuffix() const
{
    const int dash = mfrSerial.lastIndexOf(QLatin1Char('-'));
    return dash < 0 ? mfrSerial : mfrSerial.mid(dash + 1);
}

int SDeviceInfo::getVoutMode() const
{
    return pmBusValues.value(PmBusCommands::VOUT_MODE) & 0xFF;
}

bool SDeviceInfo::isVoutModeDirect() const
{
    return pmBusValues.contains(PmBusCommands::VOUT_MODE) && ((getVoutMode() >> 5) & 0x7) == 2;
}

int SDeviceInfo::getFamilyIndex() const
{
    return modelInformation.familyIndex;
}

int SDeviceInfo::getPhaseCount() const
{
    return modelInformation.phaseCount;
}

int SDeviceInfo::getOtpReconfigCount() const
{
    if (deviceType != 4 && deviceType != 5) {
        return 0;
    }
    const int cleared = ~otp.value(romFileLayout.getFwPatchAddress()) & 0xFFFF;
    int position = 0;
    for (int bit = 0; bit < 16; ++bit) {
        if (cleared & (1 << bit)) {
            position = bit + 1;
        }
    }
    return position;
}

int SDeviceInfo::registerValue(const char* name) const
{
    return registers.value(deviceRegAddress(deviceType, QLatin1String(name), true, mfrRevision));
}

bool SDeviceInfo::isOtpWordProgrammed(int address) const
{
    return otp.value(address) != romFileLayout.getBlankValue(address);
}

bool SDeviceInfo::isVirtualOtpLoaded() const
{
    return registerValue("CMC_VOTPCS") & 0x1;
}

bool SDeviceInfo::isVotpCsBit13Set() const
{
    return registerValue("CMC_VOTPCS") & 0x2000;
}

bool SDeviceInfo::isPreConfigured() const
{
    return isConfigMarkerSet() && registerValue("VRC_FGFREQ2") != 0;
}

bool SDeviceInfo::isConfigMarkerSet() const
{
    if (const PimoOtpMap* map = pimoMap(*this)) {
        return (word(*this, map->PARAM_STATUS) & 0x2) == 0;
    }
    if (const BelvantaOtpMap* map = belvantaMap(*this)) {
        return (word(*this, map->PARAM_STATUS) & 0x2) != 0;
    }
    return false;
}

bool SDeviceInfo::isOtpConfigured() const
{
    if (pimoMap(*this)) {
        return holdsProgrammedWord(*this, romFileLayout.configuration);
    }
    if (const BelvantaOtpMap* map = belvantaMap(*this)) {
        return word(*this, map->PARAM_STATUS) & 0x4;
    }
    return false;
}

bool SDeviceInfo::isSyncMaster() const
{
    const PimoOtpMap* pimo = pimoMap(*this);
    const BelvantaOtpMap* belvanta = belvantaMap(*this);
    const OtpValue* value = pimo ? &pimo->PARAM_STATUS : belvanta ? &belvanta->PARAM_STATUS : nullptr;
    return value && (word(*this, *value) & 0x4000) && isPreConfigured();
}

bool SDeviceInfo::isTrimStatusSet() const
{
    if (pimoMap(*this)) {
        return isTrimDataProgrammed();
    }
    if (const BelvantaOtpMap* map = belvantaMap(*this)) {
        return word(*this, map->PARAM_STATUS) & 0x4;
    }
    return false;
}

bool SDeviceInfo::isVInFbDivProgrammed() const
{
    const PimoOtpMap* pimo = pimoMap(*this);
    const BelvantaOtpMap* belvanta = belvantaMap(*this);
    return programmedWhenConfigured(*this, pimo ? &pimo->MFR_VIN_RD_FACTOR : nullptr,
        belvanta ? &belvanta->MFR_VIN_RD_FACTOR : nullptr);
}

bool SDeviceInfo::isVOutFbDivProgrammed() const
{
    const PimoOtpMap* pimo = pimoMap(*this);
    const BelvantaOtpMap* belvanta = belvantaMap(*this);
    return programmedWhenConfigured(*this, pimo ? &pimo->PMB_VOUT_SCALE_MONITOR : nullptr,
        belvanta ? &belvanta->MFR_VOUT_RD_FACTOR : nullptr);
}

bool SDeviceInfo::isIoutReadFactorProgrammed() const
{
    const PimoOtpMap* pimo = pimoMap(*this);
    const BelvantaOtpMap* belvanta = belvantaMap(*this);
    return programmedWhenConfigured(*this, pimo ? &pimo->MFR_IOUT_RD_FACTOR : nullptr,
        belvanta ? &belvanta->MFR_IOUT_RD_FACTOR : nullptr);
}

bool SDeviceInfo::isExtTempSenProgrammed() const
{
    const PimoOtpMap* pimo = pimoMap(*this);
    const BelvantaOtpMap* belvanta = belvantaMap(*this);
    return programmedWhenConfigured(*this, pimo ? &pimo->MFR_TSENSE_EXT_SEN : nullptr,
        belvanta ? &belvanta->MFR_TSENSE_EXT_SEN : nullptr);
}

bool SDeviceInfo::isIntTempSenProgrammed() const
{
    const PimoOtpMap* pimo = pimoMap(*this);
    const BelvantaOtpMap* belvanta = belvantaMap(*this);
    return programmedWhenConfigured(*this, pimo ? &pimo->TRIM_TSENSE_INT_SEN : nullptr,
        belvanta ? &belvanta->TRIM_TSENSE_INT_SEN : nullptr);
}

bool SDeviceInfo::isIntTempRefProgrammed() const
{
    const PimoOtpMap* pimo = pimoMap(*this);
    const BelvantaOtpMap* belvanta = belvantaMap(*this);
    return programmedWhenConfigured(*this, pimo ? &pimo->TRIM_TSENSE_INT_REFV : nullptr,
        belvanta ? &belvanta->TRIM_TSENSE_INT_REFV : nullptr);
}

bool SDeviceInfo::isWaferInfoProgrammed() const
{
    if (const PimoOtpMap* map = pimoMap(*this)) {
        return word(*this, map->WAFER_LOT1) != 0;
    }
    if (const BelvantaOtpMap* map = belvantaMap(*this)) {
        return word(*this, map->WAFER_LOT1) != 0;
    }
    return false;
}

bool SDeviceInfo::isIoutCalProgrammed(int index) const
{
    if (const PimoOtpMap* map = pimoMap(*this)) {
        bool result = false;
        for (int phase = 0; phase < map->ioutCals.size(); ++phase) {
            if (!selected(index, phase)) {
                continue;
            }
            const SOtpIoutCal* cal = map->ioutCals.at(phase);
            if (isOtpWordProgrammed(cal->gain.startAddress())
                || isOtpWordProgrammed(cal->offset.startAddress())) {
                result = true;
            }
        }
        return result;
    }
    if (const BelvantaOtpMap* map = belvantaMap(*this)) {
        bool result = false;
        if (selected(index, 0)) {
            result = result || word(*this, map->PMB_IOUT_CAL_GAIN) != 0
                || word(*this, map->PMB_IOUT_CAL_OFFSET) != 0;
        }
        if (selected(index, 1)) {
            result = result || word(*this, map->PMB_IOUT_CAL_GAIN_1) != 0
                || word(*this, map->PMB_IOUT_CAL_OFFSET_1) != 0;
        }
        return result && isPreConfigured();
    }
    return false;
}

namespace {

// The external-temperature reference words of the selected sensors: the
// per-phase list (Pimo) or the two slots (Belvanta).
QList<const OtpValue*> extTempRefWords(const SDeviceInfo& info, int index, bool& familyKnown)
{
    QList<const OtpValue*> words;
    familyKnown = true;
    if (const PimoOtpMap* map = pimoMap(info)) {
        for (int phase = 0; phase < map->tsenseExtRefvs.size(); ++phase) {
            if (selected(index, phase)) {
                words << map->tsenseExtRefvs.at(phase);
            }
        }
    } else if (const BelvantaOtpMap* map = belvantaMap(info)) {
        if (selected(index, 0)) {
            words << &map->MFR_TSENSE_EXT_REFV;
        }
        if (selected(index, 1)) {
            words << &map->MFR_TSENSE_EXT_REFV_1;
        }
    } else {
        familyKnown = false;
    }
    return words;
}

} // namespace

bool SDeviceInfo::isExtTempCalProgrammed(int index) const
{
    bool familyKnown = false;
    const QList<const OtpValue*> words = extTempRefWords(*this, index, familyKnown);
    const bool pimo = pimoMap(*this);
    bool result = false;
    for (const OtpValue* value : words) {
        const int address = value->startAddress();
        if (pimo && !otp.contains(address)) {
            continue;
        }
        if (otp.value(address) > 1) {
            result = true;
        }
    }
    return familyKnown && result && isPreConfigured();
}

bool SDeviceInfo::hasExtTempCalWordNotOne(int index) const
{
    bool familyKnown = false;
    const QList<const OtpValue*> words = extTempRefWords(*this, index, familyKnown);
    bool result = false;
    for (const OtpValue* value : words) {
        const int address = value->startAddress();
        if (!otp.contains(address) || otp.value(address) != 1) {
            result = true;
        }
    }
    return familyKnown && result && isPreConfigured();
}

bool SDeviceInfo::isExtTempCalProgrammable(int index) const
{
    if (belvantaMap(*this))
        return isExtTempCalProgrammed(index);
    return hasExtTempCalWordNotOne(index);
}

bool SDeviceInfo::isFwConfigBitSet(int bit) const
{
    return (otp.value(romFileLayout.getFwConfigAddress()) >> bit) & 1;
}

bool SDeviceInfo::isFwConfigBit0Set() const
{
    return isFwConfigBitSet(0);
}

bool SDeviceInfo::isFwConfigBit1Set() const
{
    return isFwConfigBitSet(1);
}

bool SDeviceInfo::isFwConfigBit2Set() const
{
    return isFwConfigBitSet(2);
}

bool SDeviceInfo::isFwConfigBit3Set() const
{
    return isFwConfigBitSet(3);
}

bool SDeviceInfo::isFwConfigBit4Set() const
{
    return isFwConfigBitSet(4);
}

bool SDeviceInfo::isFwConfigBit5Set() const
{
    return isFwConfigBitSet(5);
}

bool SDeviceInfo::isFwConfigBit6Set() const
{
    return isFwConfigBitSet(6);
}

bool SDeviceInfo::isFirmwareProgrammed() const
{
    return !romFileLayout.firmware.isEmpty()
        && isOtpWordProgrammed(romFileLayout.firmware.first().first);
}

bool SDeviceInfo::isTrimDataProgrammed() const
{
    for (const OtpRange& range : romFileLayout.trimming) {
        if (isOtpWordProgrammed(range.first)) {
            return true;
        }
    }
    return false;
}

bool SDeviceInfo::isFirstSectionProgrammed() const
{
    return !romFileLayout.firmware.isEmpty()
        && holdsProgrammedWord(*this, { romFileLayout.firmware.first() });
}

bool SDeviceInfo::isTrimmingSectionProgrammed() const
{
    return holdsProgrammedWord(*this, romFileLayout.trimming);
}

bool SDeviceInfo::isFirmwarePatchProgrammed() const
{
    if (romFileLayout.firmware.isEmpty()) {
        return false;
    }
    for (int address :
        { romFileLayout.getApplicationJumpAddress(), romFileLayout.getVotpJumpAddress() }) {
        if (address == -1) {
            continue;
        }
        if (isOtpWordProgrammed(address) && (otp.value(address) & 0xF000) != 0xD000) {
            return true;
        }
    }
    return false;
}

bool SDeviceInfo::isOtpRandom() const
{
    return isOtpRandom(romFileLayout, otp);
}

bool SDeviceInfo::isOtpRandom(const RomFileLayout& layout, const QMap<int, int>& otp)
{
    if (layout.firmware.isEmpty())
        return false;
    for (int address : { layout.getApplicationJumpAddress(), layout.getVotpJumpAddress() }) {
        if (address == -1)
            continue;
        const int value = otp.value(address, 0);
        if (value != layout.getBlankValue(address) && (value & 0xF000) != 0xD000)
            return true;
    }
    return false;
}

PinStrapInfo::PinStrapInfo(const SDeviceInfo& info)
{
    if (info.deviceType != 4 && info.deviceType != 5) {
        return;
    }
    const int pinConfig = info.registerValue("CMC_MFR_PIN_CONFIG");
    const int indexes = info.registerValue("CMC_RVSET_RTUNE_INDECES");
    const bool valid = info.isPreConfigured();
    const bool fromVotp = info.isVirtualOtpLoaded();

    rvSet.valid = valid;
    rvSet.fromVotp = fromVotp;
    rvSet.series = (pinConfig >> 3) & 1;
    rvSet.known = (pinConfig >> 5) & 1;
    const bool movedField = info.deviceType == 5
        && compareRevisions(info.mfrRevision, QStringLiteral("RevA 01.02.53")) >= 0;
    const int rvSetField = movedField ? (indexes >> 5) & 0x1F : (indexes >> 8) & 0x1F;
    rvSet.index = int(QFormat::decode(rvSetField, 5, 0, false));

    rTune.valid = valid;
    rTune.fromVotp = fromVotp;
    rTune.series = (pinConfig >> 2) & 1;
    rTune.known = (pinConfig >> 4) & 1;
    rTune.index = int(QFormat::decode(indexes & 0x1F, 5, 0, false));
    tuning = (pinConfig >> 6) & 1;
}

int deviceFamilyIndex(int deviceType)
{
    switch (deviceType) {
    case 4:
        return 2;
    case 5:
        return 4;
    default:
        return 1;
    }
}
