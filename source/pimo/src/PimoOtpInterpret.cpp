// A Pimo OTP map read back into the parameter model: the dispatch, the
// derived quantities, the values held for a loaded device, and the wafer,
// trimming, status and PMBus values. The controller sections follow in
// PimoOtpInterpretControl.cpp, the compensators in
// PimoOtpInterpretCompensators.cpp.

#include "PimoOtpRead.h"

#include "Helpers.h"
#include "Revision.h"

#include <QDebug>

#include <algorithm>
#include <utility>

using namespace PimoOtpRead;

namespace PimoOtpRead {

SRun::SRun(PimoOtpMap& map, PimoDataModel& model, const QString& revision, const QString& modelName,
    eInterpretType type)
    : map(map)
    , model(model)
    , type(type)
    , facts(ImageServices::instance().modelFacts(modelName))
    , revision(revision.size() > 4 ? revision : facts.revision)
    , fractionalLimits(compareRevisions(this->revision, QStringLiteral("RevA 01.02.47")) >= 0)
    , kOut(sdec(raw(map.PMB_VOUT_SCALE_LOOP), 1, 14))
    , kVin(1.44 / dec(raw(map.MFR_VIN_RD_FACTOR), 6, 10))
    , rI(sdec(raw(map.MFR_IOUT_RD_FACTOR), 10, 5))
    , gInt(sdec(raw(map.TRIM_TSENSE_INT_SEN), 0, 11))
    , gExt(sdec(raw(map.MFR_TSENSE_EXT_SEN), 0, 11))
    , hInt(truncated(dec(raw(map.TRIM_TSENSE_INT_REFV), 12, 0)))
    , hExt(truncated(dec(raw(*map.tsenseExtRefvs.at(0)), 12, 0)))
    , p0(bits(map.MFR_SEQ_SPRE.value(), 7, 0))
    , p1(bits(map.MFR_SEQ_SPRE.value(), 19, 16))
    , vccFbDiv(model.VccFbDiv.value())
    , voutCmd(raw(map.PMB_VOUT_CMD))
    , voutOffCode(map.voutOffFromRegisters.value())
{ }

void interpretIdentification(SRun& run)
{
    PimoOtpMap& map = run.map;
    PimoDataModel& m = run.model;
    m.WaferLot1.setValue(hex8(raw(map.WAFER_LOT1)));
    m.WaferLot2.setValue(hex4(raw(map.WAFER_LOT2)));
    m.WaferNr.setValue(hex4(raw(map.WAFER_NR)));
    m.WaferXpos.setValue(hex4(raw(map.WAFER_XPOS)));
    m.WaferYpos.setValue(hex4(raw(map.WAFER_YPOS)));
    m.IntTempOff.setValue(run.hInt * adcStep * 1000);
    m.IntTempSen.setValue(run.gInt != 0 ? (1 / run.gInt) * adcStep * 1000 : 0);
    m.TrimPsu2.setValue(hex4(raw(map.TRIM_PSU2)));
    m.TrimPsu3.setValue(hex4(raw(map.TRIM_PSU3)));
    m.TrimPsu4.setValue(hex4(raw(map.TRIM_PSU4)));
    m.TrimPsu5.setValue(hex8(raw(map.TRIM_PSU5)));
    m.TrimDPWM.setValue(hex4(raw(map.TRIM_DPWM)));
    m.TrimISNS0.setValue(hex4(raw(map.TRIM_ISNS0)));
    m.TrimISNS1.setValue(hex4(raw(map.TRIM_ISNS1)));
    m.TrimISNS2.setValue(hex4(raw(map.TRIM_ISNS2)));
    m.TrimISNS3.setValue(hex4(raw(map.TRIM_ISNS3)));
}

void interpretStatus(SRun& run)
{
    PimoDataModel& m = run.model;
    const int status = raw(run.map.PARAM_STATUS);
    m.PmBusDisable.setValue(!bit(status, 3));
    m.CurrentBalanceEnable.setValue(bit(status, 4));
    m.TcmpMode.setValue(bits(status, 7, 6));
    m.DrvNotRdyEn.setValue(bit(status, 8));
    m.CbcBal0.setValue(bit(status, 9));

    const int onOff = raw(run.map.PMB_ON_OFF_CFG);
    int start = 0;
    switch (onOff & 0x1E) {
    case 0x14:
        start = 3;
        break;
    case 0x16:
        start = 2;
        break;
    case 0x18:
        start = 1;
        break;
    case 0x1C:
        start = 5;
        break;
    case 0x1E:
        start = 4;
        break;
    default:
        start = 0;
        break;
    }
    m.StartCond.setValue(start);
    m.StopCond.setValue(bit(onOff, 0) ? 0 : 1);
}

void interpretOutputCommand(SRun& run)
{
    run.model.VOutOn.setValue(dec(run.voutCmd, 3, 13));
    run.model.VOut.setValue(run.model.VOutOn.value());
}

void interpretCurrentCalibration(SRun& run)
{
    const QList<IoutCalRecord*>& records = run.model.ioutCalList;
    for (int i = 0; i < records.size() && i < run.map.ioutCals.size(); ++i) {
        const SOtpIoutCal& slot = *run.map.ioutCals.at(i);
        IoutCalRecord& record = *records.at(i);
        record.Gain.setValue(dec(raw(slot.gain), 1, 7));
        record.Offset.setValue(sdec(raw(slot.offset), 4, 3) / (1 / run.rI));
        record.GainLv.setValue(0);
        record.OffsetLv.setValue(0);
    }
}

void interpretLevels(SRun& run)
{
    PimoOtpMap& map = run.map;
    PimoDataModel& m = run.model;
    ProtectionEvent* events = m.protectionEvents;
    const bool fine = run.fractionalLimits;
    auto fault = [&](const OtpValue& v) {
        return dec(raw(v), 7, fine ? 8 : 0) * 0.01125 / (run.kOut * 0.9);
    };
    auto level = [&](const OtpValue& v, double divider) {
        return dec(raw(v), 11, fine ? 4 : 0) * adcStep / divider;
    };
    auto outputMinMax = [&](const OtpValue& v) {
        return fine ? dec(raw(v), 3, 13) : dec(raw(v), 11, 0) * adcStep / run.kOut;
    };

    // The nominal input voltage first: a later change of it would rescale the
    // input limits by their percentages.
    m.VIn.setValue(level(map.MFR_VIN_NOM, run.kVin));
    events[CommonDataModel::VoutOVEvent].Fault.setValue(fault(map.PMB_VOUT_OV_FAULT_LIMIT));
    events[CommonDataModel::VOutUVEvent].Fault.setValue(fault(map.PMB_VOUT_UV_FAULT_LIMIT));
    events[CommonDataModel::VoutOVEvent].Warn.setValue(level(map.PMB_VOUT_OV_WARN_LIMIT, run.kOut));
    events[CommonDataModel::VOutUVEvent].Warn.setValue(level(map.PMB_VOUT_UV_WARN_LIMIT, run.kOut));
    events[CommonDataModel::VInOVEvent].Fault.setValue(level(map.PMB_VIN_OV_FAULT_LIMIT, run.kVin));
    events[CommonDataModel::VInOVEvent].Warn.setValue(level(map.PMB_VIN_OV_WARN_LIMIT, run.kVin));
    events[CommonDataModel::VInUVEvent].Fault.setValue(level(map.PMB_VIN_UV_FAULT_LIMIT, run.kVin));
    events[CommonDataModel::VInUVEvent].Warn.setValue(level(map.PMB_VIN_UV_WARN_LIMIT, run.kVin));
    m.PGoodOff.setValue(level(map.PMB_POWER_GOOD_OFF, run.kOut));
    m.PGoodOn.setValue(level(map.PMB_POWER_GOOD_ON, run.kOut));
    m.VInOn.setValue(level(map.PMB_VIN_ON, run.kVin));
    m.VInOff.setValue(level(map.PMB_VIN_OFF, run.kVin));
    m.VInMin.setValue(level(map.MFR_VIN_MIN, run.kVin));
    m.VInMax.setValue(level(map.MFR_VIN_MAX, run.kVin));
    m.VccOn.setValue(level(map.MFR_VCC_ON, run.vccFbDiv));
    m.VccOff.setValue(level(map.MFR_VCC_OFF, run.vccFbDiv));
    events[CommonDataModel::IOutOCLVEvent].Fault.setValue(
        level(map.PMB_IOUT_OC_LV_FAULT_LIMIT, run.kOut));
    m.VOutMin.setValue(outputMinMax(map.MFR_VOUT_MIN));
    m.VOutMax.setValue(outputMinMax(map.MFR_VOUT_MAX));
}

void interpretLimits(SRun& run)
{
    PimoOtpMap& map = run.map;
    ProtectionEvent* events = run.model.protectionEvents;
    if (run.hExt > 1) {
        events[CommonDataModel::ExtTOTEvent].Fault.setValue(
            sdec(raw(map.PMB_OT_FAULT_LIMIT), 12, 0) * run.gExt + 25);
        events[CommonDataModel::ExtTOTEvent].Warn.setValue(
            sdec(raw(map.PMB_OT_WARN_LIMIT), 12, 0) * run.gExt + 25);
    }
    if (run.hInt > 1) {
        events[CommonDataModel::IntTOTEvent].Fault.setValue(
            sdec(raw(map.MFR_IOT_FAULT_LIMIT), 11, 0) * run.gInt + 25);
        events[CommonDataModel::IntTOTEvent].Warn.setValue(
            sdec(raw(map.MFR_IOT_WARN_LIMIT), 11, 0) * run.gInt + 25);
    }
    events[CommonDataModel::IOutOCEvent].Fault.setValue(
        dec(raw(map.PMB_IOUT_OC_FAULT_LIMIT), 6, 7) / (1 / run.rI));
    events[CommonDataModel::IOutOCEvent].Warn.setValue(
        dec(raw(map.PMB_IOUT_OC_WARN_LIMIT), 6, 7) / (1 / run.rI));
}

void interpretFaultResponses(SRun& run)
{
    using M = PimoOtpMap;
    static const std::pair<CommonDataModel::ProtectionEventIndex, OtpValue M::*> responses[] = {
        { CommonDataModel::VoutOVEvent, &M::PMB_VOUT_OV_FAULT_RESPONSE },
        { CommonDataModel::VOutUVEvent, &M::PMB_VOUT_UV_FAULT_RESPONSE },
        { CommonDataModel::Temp0Event, &M::MFR_TEMP0_FAULT_RESPONSE },
        { CommonDataModel::Temp1Event, &M::MFR_TEMP1_FAULT_RESPONSE },
        { CommonDataModel::Temp2Event, &M::MFR_TEMP2_FAULT_RESPONSE },
        { CommonDataModel::Temp3Event, &M::MFR_TEMP3_FAULT_RESPONSE },
        { CommonDataModel::PTOkEvent, &M::MFR_PTOK_FAULT_RESPONSE },
        { CommonDataModel::CbcLimEvent, &M::MFR_CBC_LIM_FAULT_RESPONSE },
        { CommonDataModel::IOutOCLVEvent, &M::PMB_IOUT_OC_LV_FAULT_RESPONSE },
        { CommonDataModel::VInUVEvent, &M::PMB_VIN_UV_FAULT_RESPONSE },
        { CommonDataModel::VInOVEvent, &M::PMB_VIN_OV_FAULT_RESPONSE },
        { CommonDataModel::AfeOVLEvent, &M::MFR_OVL_FAULT_RESPONSE },
        { CommonDataModel::IOutOCEvent, &M::PMB_IOUT_OC_FAULT_RESPONSE },
        { CommonDataModel::ExtTOTEvent, &M::PMB_OT_FAULT_RESPONSE },
        { CommonDataModel::IntTOTEvent, &M::MFR_IOT_FAULT_RESPONSE },
    };
    for (const auto& response : responses)
        run.model.decodeFaultResponse(
            run.model.protectionEvents[response.first], raw(run.map.*response.second));
}

void interpretOutputAdjustments(SRun& run)
{
    PimoOtpMap& map = run.map;
    PimoDataModel& m = run.model;
    const bool commandFromImage = m.VOutPinConfig.value() == 0;
    m.VOutTrim.setValue(hex4(raw(map.PMB_VOUT_TRIM)));
    // Held in millivolts, encoded in volts.
    m.VOutCalOffset.setValue(sdec(raw(map.PMB_VOUT_CAL_OFFSET), 2, 13) * 1000);
    if (commandFromImage) {
        m.VOutMarginHighPct.setValue(
            dec(raw(map.PMB_VOUT_MARGIN_HIGH), 3, 13) / m.VOut.value() * 100 - 100);
        m.VOutMarginLowPct.setValue(
            100 - dec(raw(map.PMB_VOUT_MARGIN_LOW), 3, 13) / m.VOut.value() * 100);
    }
    if (run.hInt > 1)
        m.TempOnInt.setValue(sdec(raw(map.MFR_TEMP_ON_INT), 12, 0) * run.gInt + 25);
    if (run.hExt > 1)
        m.TempOnExt.setValue(sdec(raw(map.MFR_TEMP_ON_EXT), 12, 0) * run.gExt + 25);
    if (commandFromImage)
        m.VOutOff.setValue(dec(raw(map.MFR_VOUT_OFF), 3, 13));
}

// After an OTP read-back: the dividers and full-scale levels that the image
// implies.
void completeReadback(SRun& run)
{
    PimoDataModel& m = run.model;
    m.R2VIn.setValue(1000);
    m.R1VIn.setValue((m.R2VIn.value() - m.R2VIn.value() * run.kVin) / run.kVin);
    m.VInMax.setValue(m.VInMax.round(1.44 / run.kVin, 0) - 0.01);
    m.VInMaxPct.setValue(m.VInMax.value() / nonZeroOr(m.VIn.value(), 1) * 100);

    const double kOut = run.kOut;
    if (run.facts.isRD54xx) {
        struct SBand {
            double low, high;
            bool useR2;
            double r1, r2;
        };
        static const SBand bands[] = {
            { 0.99, 1.01, false, 2000, 0 },
            { 0.49, 0.51, true, 2000, 2000 },
            { 0.32, 0.34, true, 2000, 1000 },
            { 0.24, 0.26, true, 2000, 665 },
        };
        for (const SBand& band : bands) {
            if (kOut >= band.low && kOut <= band.high) {
                m.UseR2Div.setValue(band.useR2);
                m.R1Div.setValue(band.r1);
                m.R2Div.setValue(band.r2);
                break;
            }
        }
    } else {
        m.UseR2Div.setValue(std::abs(1 - kOut) > 0.01);
        m.R2Div.setValue(1000);
        m.R1Div.setValue(m.UseR2Div.value() ? m.R2Div.value() / kOut - m.R2Div.value() : 1000);
    }
    m.VOutMax.setValue(std::min(m.VOutMax.round(1.44 / kOut, 0), m.VOutMaxSystem.value()));
    m.VOutMaxPct.setValue(m.VOutMax.value() / nonZeroOr(m.VOut.value(), 1) * 100);
    m.MfrIoutRdFactor.setValue(raw(run.map.MFR_IOUT_RD_FACTOR));
    qDebug().noquote() << QStringLiteral("OTP readback, set VOut %1, VOutMax %2, VOutMaxPct %3")
                              .arg(m.VOut.value(), 0, 'g')
                              .arg(m.VOutMax.value(), 0, 'g')
                              .arg(m.VOutMaxPct.value(), 0, 'g');
}

} // namespace PimoOtpRead

namespace {

// The output settings that a device whose output voltage its pins select
// keeps from its model, in the order they are set back.
class HeldOutputs {
public:
    explicit HeldOutputs(PimoDataModel& m)
        : m_values { &m.VOut, &m.VOutOn, &m.VOutOff,
            &m.protectionEvents[CommonDataModel::VoutOVEvent].Warn,
            &m.protectionEvents[CommonDataModel::VoutOVEvent].Fault,
            &m.protectionEvents[CommonDataModel::VOutUVEvent].Warn,
            &m.protectionEvents[CommonDataModel::VOutUVEvent].Fault,
            &m.protectionEvents[CommonDataModel::IOutOCLVEvent].Fault, &m.PGoodOn, &m.PGoodOff }
    { }

    void hold()
    {
        for (int i = 0; i < count; ++i)
            m_numbers[i] = m_values[i]->value();
        m_held = true;
    }

    void restore()
    {
        if (!m_held)
            return;
        for (int i = 0; i < count; ++i)
            m_values[i]->setValue(m_numbers[i]);
    }

private:
    static constexpr int count = 10;
    DMTDouble* m_values[count];
    double m_numbers[count] = {};
    bool m_held = false;
};

} // namespace

bool PimoOtpMap::interpret(
    CommonDataModel& model, const QString& revision, QString& modelName, eInterpretType type)
{
    auto* pimo = qobject_cast<PimoDataModel*>(&model);
    if (!pimo)
        return false;
    return interpret(*pimo, revision, modelName, type);
}

bool PimoOtpMap::interpret(
    PimoDataModel& model, const QString& revision, QString& modelName, eInterpretType type)
{
    SRun run(*this, model, revision, modelName, type);

    // The model of a device whose configuration the program wrote keeps its
    // output command: the image's may be one its pins selected. Only that
    // device's own model qualifies, and the map stays as it is.
    HeldOutputs held(model);
    if (ImageServices::instance().isLoadedDeviceModel(model, run.facts.deviceType)) {
        run.voutCmd = QFormat::encode(model.VOutOn.value(), 3, 13, false);
        if (bit(raw(MFR_PIN_CONFIG), 5))
            held.hold();
    }

    interpretIdentification(run);
    interpretStatus(run);
    interpretOutputCommand(run);
    interpretCurrentCalibration(run);
    interpretLevels(run);
    interpretLimits(run);
    interpretFaultResponses(run);
    interpretOutputAdjustments(run);
    interpretFaultManagement(run);
    interpretSequencer(run);
    interpretTiming(run);
    interpretCompensators(run);
    interpretHardwareSwitches(run);
    interpretPhaseControl(run);
    interpretSyncDcmFeedForward(run);
    interpretExternalTemperature(run);
    interpretDividers(run);
    interpretPinConfiguration(run);
    interpretPinStrapRows(run);
    held.restore();
    if (type == InterpretDeviceRead) {
        completeReadback(run);
        reconstructCoefficients(run);
    }
    return false;
}
