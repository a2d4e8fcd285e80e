// PimoOtpMap::generate from the parameter model: the run's frame, the shared
// row machinery, and the identification, PMBus and limit values. The
// sequencer and control sections are in PimoOtpGenerateControl.cpp, the
// compensators and pin-strap lists in PimoOtpGenerateCompensators.cpp.

#include "PimoOtpGenerate.h"

#include "Globals.h"
#include "Revision.h"

#include <QDebug>

#include <algorithm>

using namespace PimoOtpGenerate;

namespace {

using M = CommonDataModel;
using P = PimoOtpMap;

// The revision whose encodings a run uses. A map with a layout encodes for
// its own revision: values encoded for another one would reach the device
// in formats it does not read.
QString encodingRevision(const PimoOtpMap& map, const QString& requested, const QString& newest)
{
    const QString chosen = requested.size() > 4 ? requested : newest;
    if (map.values().isEmpty())
        return chosen;
    if (requested.size() > 4 && compareRevisions(requested, map.revision()) != 0)
        qWarning().noquote() << QStringLiteral(
            "PimoOtpMap::generate: revision %1 requested for a map laid out for %2; "
            "the values are encoded for %2")
                                    .arg(requested, map.revision());
    return map.revision();
}

// Degrees Celsius per ADC step of a sensor of the given mV per degree.
double sensorStep(double sensitivity, double whenZero)
{
    if (sensitivity == 0)
        return whenZero;
    return double(1 / ((long double)sensitivity / 1000) * adcStep);
}

} // namespace

bool PimoOtpMap::generate(CommonDataModel& model, const QString& revision, bool omitPinSelection)
{
    auto* pimo = qobject_cast<PimoDataModel*>(&model);
    if (!pimo)
        return false;
    return generate(*pimo, revision, omitPinSelection);
}

bool PimoOtpMap::generate(PimoDataModel& model, const QString& revision, bool omitPinSelection)
{
    SRun run(*this, model, revision, omitPinSelection);
    bodePlotTest = truncated(model.BodePlotTest.value());
    unsetValues();
    run.deriveQuantities();

    generateIdentification(run);
    generateOutputCommand(run);
    generateCurrentCalibration(run);
    generateLimits(run);
    generateSequencer(run);
    generateOutputScaling(run);
    generateTiming(run);
    generateCompensators(run);
    generateControlSections(run);
    generateMiscellaneous(run);
    adjustGpioForRevision(run);
    generatePinStrapLists(run);
    eraseUnsetValues(*this);
    return true;
}

namespace PimoOtpGenerate {

SRun::SRun(PimoOtpMap& map, PimoDataModel& model, const QString& requested, bool omitPinSelection)
    : map(map), model(model), omitPinSelection(omitPinSelection)
{
    const ImageServices& services = ImageServices::instance();
    const QString current = services.currentDeviceModel();
    facts = services.modelFacts(current);
    revision = encodingRevision(map, requested, facts.revision);
    fractionalLimits = compareRevisions(revision, QStringLiteral("RevA 01.02.47")) >= 0;
}

void SRun::deriveQuantities()
{
    vOutFbDiv = model.VOutFbDiv.value();
    vInFbDiv = model.VInFbDiv.value();
    vccFbDiv = model.VccFbDiv.value();
    ilimitFactor = model.IlimitFactor.value();

    vonCode = encodeU(double(model.VOutOn.value() * (long double)vOutFbDiv / vOutStep), 10, 0);
    voffCode = encodeU(double(model.VOutOff.value() * (long double)vOutFbDiv / vOutStep), 10, 0);
    intSens = sensorStep(model.IntTempSen.value(), 0.703125);
    extSens = sensorStep(model.ExtTempSen.value(), -0.703125);
    intRefCode = encodeU(double(model.IntTempOff.value() / (long double)adcStep / 1000), 12, 0);
    dcrTc = model.DCRTc.value() * 1e-6;
    spre = encodeU(double(model.TmRsltn.value() * 1e-6L / clock48MHz / 15 - 1), 8, 0);
    seqDiv = encodeS(14, 4, 0);
    dlyTick = (seqDiv + 1) * (spre + 1);
}

quint32 hexNumber(const DMTHexCode& text)
{
    QStringRef digits = QStringRef(&text.value()).trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool ok = false;
    const uint number = digits.toUInt(&ok, 16);
    return ok ? number : 0;
}

double SSource::read(const CommonDataModel& model) const
{
    switch (kind) {
    case Number:
        return (model.*number).value();
    case Flag:
        return (model.*flag).value() ? 1 : 0;
    case Hex:
        return hexNumber(model.*hex);
    case EventNumber:
        return (model.protectionEvents[event].*eventNumber).value();
    case EventFlag:
        return (model.protectionEvents[event].*eventFlag).value() ? 1 : 0;
    case EventHex:
        return hexNumber(model.protectionEvents[event].*eventHex);
    }
    return 0;
}

double SField::number(const SRun& run) const
{
    long double x = source.read(run.model);
    if (options & Inverted)
        x = x == 0 ? 1 : 0;
    if (options & TimesIlimit)
        x *= run.ilimitFactor;
    return double(x);
}

int SField::encode(const SRun& run) const
{
    const double x = number(run);
    int bits = 0;
    switch (encoding) {
    case Unsigned:
        bits = encodeU(x, intBits, fracBits);
        break;
    case Signed:
        bits = encodeS(x, intBits, fracBits);
        break;
    case Rounded:
        bits = OtpValue::nearest(x);
        break;
    case Raw:
        bits = int(quint32(x));
        break;
    }
    return int(quint32(bits) << shift);
}

int pack(const SRun& run, const SField* first, const SField* end)
{
    int word = 0;
    for (const SField* field = first; field != end; ++field)
        word |= field->encode(run);
    return word;
}

void setRows(SRun& run, const SRow* first, const SRow* end)
{
    for (const SRow* row = first; row != end;) {
        OtpValue& value = run.map.*(row->value);
        if (row->field.encoding == SField::Rounded && (row + 1 == end || row[1].value)) {
            value.setValue(row->field.number(run));
            ++row;
            continue;
        }
        int word = row->field.encode(run);
        for (++row; row != end && !row->value; ++row)
            word |= row->field.encode(run);
        value.setValue(word);
    }
}

namespace {

// Wafer identification and trimming texts are copied as numbers.
const SRow waferRows[] = {
    { &P::WAFER_LOT1, U(32, 0, &M::WaferLot1) },
    { &P::WAFER_LOT2, U(16, 0, &M::WaferLot2) },
    { &P::WAFER_NR, U(16, 0, &M::WaferNr) },
    { &P::WAFER_XPOS, U(16, 0, &M::WaferXpos) },
    { &P::WAFER_YPOS, U(16, 0, &M::WaferYpos) },
};

const SRow trimRows[] = {
    { &P::TRIM_PSU2, U(16, 0, &M::TrimPsu2) },
    { &P::TRIM_PSU3, U(16, 0, &M::TrimPsu3) },
    { &P::TRIM_PSU4, U(16, 0, &M::TrimPsu4) },
    { &P::TRIM_PSU5, U(32, 0, &M::TrimPsu5) },
    { &P::TRIM_DPWM, U(16, 0, &M::TrimDPWM) },
    { &P::TRIM_ISNS0, U(16, 0, &M::TrimISNS0) },
    { &P::TRIM_ISNS1, U(16, 0, &M::TrimISNS1) },
    { &P::TRIM_ISNS2, U(16, 0, &M::TrimISNS2) },
    { &P::TRIM_ISNS3, U(16, 0, &M::TrimISNS3) },
};

const SRow statusRows[] = {
    { &P::PARAM_STATUS, B(&M::PmBusDisable).with(SField::Inverted).at(3) },
    { Also, B(&M::CurrentBalanceEnable).at(4) },
    { Also, U(2, 0, &M::TcmpMode).at(6) },
    { Also, B(&M::DrvNotRdyEn).at(8) },
    { Also, B(&M::CbcBal0).at(9) },
};

} // namespace

void generateIdentification(SRun& run)
{
    PimoOtpMap& map = run.map;
    setRows(run, waferRows);
    map.TRIM_TSENSE_INT_REFV.setValue(encodeU(run.intRefCode, 12, 0) | encodeU(0, 4, 0) << 12);
    map.TRIM_TSENSE_INT_SEN.setValue(encodeSx(run.intSens, 0, 11));
    setRows(run, trimRows);
    setRows(run, statusRows);
}

namespace {

// PMBus ON_OFF_CONFIG from the start and stop conditions.
int onOffConfig(double startCond, double stopCond)
{
    const auto is = [startCond](std::initializer_list<double> conditions) {
        return std::find(conditions.begin(), conditions.end(), startCond) != conditions.end();
    };
    return bit(stopCond != 1) | bit(is({ 2, 4 })) << 1 | bit(!is({ 0, 1 })) << 2
        | bit(is({ 1, 4, 5 })) << 3 | bit(startCond != 0) << 4;
}

} // namespace

void generateOutputCommand(SRun& run)
{
    PimoOtpMap& map = run.map;
    const PimoDataModel& model = run.model;
    map.PMB_ON_OFF_CFG.setValue(onOffConfig(model.StartCond.value(), model.StopCond.value()));
    map.PMB_OPERATION.setValue(model.StopCond.value() == 1 ? 0x40 : 0);
    // Linear mode, exponent -13.
    map.PMB_VOUT_MODE.setValue(encodeU(19, 5, 0) | encodeU(0, 2, 0) << 5 | encodeU(0, 1, 0) << 7);
    map.PMB_VOUT_CMD.setValue(encodeU(model.VOutOn.value(), 3, 13));
}

void generateCurrentCalibration(SRun& run)
{
    for (int i = 0; i < run.map.ioutCals.size(); ++i) {
        SOtpIoutCal& slot = *run.map.ioutCals.at(i);
        const IoutCalRecord& record = *run.model.ioutCalList.at(i);
        slot.gain.setValue(encodeU(record.Gain.value(), 1, 7));
        slot.offset.setValue(encodeS(record.Offset.value() * run.ilimitFactor, 4, 3));
    }
}

namespace {

// A voltage limit: the quantity and its field for revisions before and from
// RevA 01.02.47.
struct SLimitRow {
    enum Quantity : quint8 {
        OvUvFault, // x times the divider x 0.9 / 0.01125
        AdcSteps, // x times the divider / 0.000703125
        Volts // x
    };
    enum Divider : quint8 { VOutDivider, VInDivider, VccDivider };

    OtpValue PimoOtpMap::*value;
    SSource source;
    Divider divider;
    Quantity older, newer;
    quint8 olderInt, newerInt, newerFrac; // older limits have no fraction bits
};

// clang-format off
const SLimitRow limitRows[] = {
    { &P::PMB_VOUT_OV_FAULT_LIMIT, { M::VoutOVEvent, &ProtectionEvent::Fault }, SLimitRow::VOutDivider, SLimitRow::OvUvFault, SLimitRow::OvUvFault, 7, 7, 8 },
    { &P::PMB_VOUT_UV_FAULT_LIMIT, { M::VOutUVEvent, &ProtectionEvent::Fault }, SLimitRow::VOutDivider, SLimitRow::OvUvFault, SLimitRow::OvUvFault, 7, 7, 8 },
    { &P::PMB_VOUT_OV_WARN_LIMIT, { M::VoutOVEvent, &ProtectionEvent::Warn }, SLimitRow::VOutDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::PMB_VOUT_UV_WARN_LIMIT, { M::VOutUVEvent, &ProtectionEvent::Warn }, SLimitRow::VOutDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::PMB_VIN_OV_FAULT_LIMIT, { M::VInOVEvent, &ProtectionEvent::Fault }, SLimitRow::VInDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::PMB_VIN_OV_WARN_LIMIT, { M::VInOVEvent, &ProtectionEvent::Warn }, SLimitRow::VInDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::PMB_VIN_UV_FAULT_LIMIT, { M::VInUVEvent, &ProtectionEvent::Fault }, SLimitRow::VInDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::PMB_VIN_UV_WARN_LIMIT, { M::VInUVEvent, &ProtectionEvent::Warn }, SLimitRow::VInDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::PMB_POWER_GOOD_OFF, &M::PGoodOff, SLimitRow::VOutDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::PMB_POWER_GOOD_ON, &M::PGoodOn, SLimitRow::VOutDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::PMB_VIN_ON, &M::VInOn, SLimitRow::VInDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::PMB_VIN_OFF, &M::VInOff, SLimitRow::VInDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::MFR_VIN_MIN, &M::VInMin, SLimitRow::VInDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::MFR_VIN_MAX, &M::VInMax, SLimitRow::VInDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::MFR_VCC_ON, &M::VccOn, SLimitRow::VccDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::MFR_VCC_OFF, &M::VccOff, SLimitRow::VccDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::MFR_VIN_NOM, &M::VIn, SLimitRow::VInDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::PMB_IOUT_OC_LV_FAULT_LIMIT, { M::IOutOCLVEvent, &ProtectionEvent::Fault }, SLimitRow::VOutDivider, SLimitRow::AdcSteps, SLimitRow::AdcSteps, 11, 11, 4 },
    { &P::MFR_VOUT_MIN, &M::VOutMin, SLimitRow::VOutDivider, SLimitRow::AdcSteps, SLimitRow::Volts, 11, 3, 13 },
    { &P::MFR_VOUT_MAX, &M::VOutMax, SLimitRow::VOutDivider, SLimitRow::AdcSteps, SLimitRow::Volts, 11, 3, 13 },
};
// clang-format on

double limitQuantity(const SRun& run, const SLimitRow& row, SLimitRow::Quantity quantity)
{
    const long double x = row.source.read(run.model);
    const long double divider = row.divider == SLimitRow::VOutDivider ? run.vOutFbDiv
        : row.divider == SLimitRow::VInDivider                        ? run.vInFbDiv
                                                                      : run.vccFbDiv;
    switch (quantity) {
    case SLimitRow::OvUvFault:
        return double(x * divider * 0.9L / 0.01125L);
    case SLimitRow::AdcSteps:
        return double(x * divider / adcStep);
    case SLimitRow::Volts:
        break;
    }
    return double(x);
}

// A temperature limit in sensor steps from 25 degrees Celsius.
struct STemperatureRow {
    OtpValue PimoOtpMap::*value;
    SSource source;
    bool internalSensor;
    quint8 intBits;
};

const STemperatureRow temperatureRows[] = {
    { &P::PMB_OT_FAULT_LIMIT, { M::ExtTOTEvent, &ProtectionEvent::Fault }, false, 12 },
    { &P::PMB_OT_WARN_LIMIT, { M::ExtTOTEvent, &ProtectionEvent::Warn }, false, 12 },
    { &P::MFR_IOT_FAULT_LIMIT, { M::IntTOTEvent, &ProtectionEvent::Fault }, true, 11 },
    { &P::MFR_IOT_WARN_LIMIT, { M::IntTOTEvent, &ProtectionEvent::Warn }, true, 11 },
};

int temperatureCode(double celsius, double sensorStep, int intBits)
{
    return encodeSx(double((celsius - 25.0L) / sensorStep), intBits, 0);
}

const SRow currentLimitRows[] = {
    { &P::PMB_IOUT_OC_FAULT_LIMIT,
        U(6, 7, { M::IOutOCEvent, &ProtectionEvent::Fault }).with(SField::TimesIlimit) },
    { &P::PMB_IOUT_OC_WARN_LIMIT,
        U(6, 7, { M::IOutOCEvent, &ProtectionEvent::Warn }).with(SField::TimesIlimit) },
};

// The protection events' response words, as the model computed them.
const SRow faultResponseRows[] = {
    { &P::PMB_VOUT_OV_FAULT_RESPONSE, H({ M::VoutOVEvent, &ProtectionEvent::CalcFaultResponse }) },
    { &P::PMB_VOUT_UV_FAULT_RESPONSE, H({ M::VOutUVEvent, &ProtectionEvent::CalcFaultResponse }) },
    { &P::MFR_TEMP0_FAULT_RESPONSE, H({ M::Temp0Event, &ProtectionEvent::CalcFaultResponse }) },
    { &P::MFR_TEMP1_FAULT_RESPONSE, H({ M::Temp1Event, &ProtectionEvent::CalcFaultResponse }) },
    { &P::MFR_TEMP2_FAULT_RESPONSE, H({ M::Temp2Event, &ProtectionEvent::CalcFaultResponse }) },
    { &P::MFR_TEMP3_FAULT_RESPONSE, H({ M::Temp3Event, &ProtectionEvent::CalcFaultResponse }) },
    { &P::MFR_PTOK_FAULT_RESPONSE, H({ M::PTOkEvent, &ProtectionEvent::CalcFaultResponse }) },
    { &P::MFR_CBC_LIM_FAULT_RESPONSE, H({ M::CbcLimEvent, &ProtectionEvent::CalcFaultResponse }) },
    { &P::PMB_IOUT_OC_LV_FAULT_RESPONSE,
        H({ M::IOutOCLVEvent, &ProtectionEvent::CalcFaultResponse }) },
    { &P::PMB_VIN_UV_FAULT_RESPONSE, H({ M::VInUVEvent, &ProtectionEvent::CalcFaultResponse }) },
    { &P::PMB_VIN_OV_FAULT_RESPONSE, H({ M::VInOVEvent, &ProtectionEvent::CalcFaultResponse }) },
    { &P::MFR_OVL_FAULT_RESPONSE, H({ M::AfeOVLEvent, &ProtectionEvent::CalcFaultResponse }) },
    { &P::PMB_IOUT_OC_FAULT_RESPONSE, H({ M::IOutOCEvent, &ProtectionEvent::CalcFaultResponse }) },
    { &P::PMB_OT_FAULT_RESPONSE, H({ M::ExtTOTEvent, &ProtectionEvent::CalcFaultResponse }) },
    { &P::MFR_IOT_FAULT_RESPONSE, H({ M::IntTOTEvent, &ProtectionEvent::CalcFaultResponse }) },
};

} // namespace

void generateLimits(SRun& run)
{
    for (const SLimitRow& row : limitRows) {
        OtpValue& value = run.map.*row.value;
        if (run.fractionalLimits)
            value.setValue(
                encodeU(limitQuantity(run, row, row.newer), row.newerInt, row.newerFrac));
        else
            value.setValue(encodeU(limitQuantity(run, row, row.older), row.olderInt, 0));
    }
    for (const STemperatureRow& row : temperatureRows) {
        const double step = row.internalSensor ? run.intSens : run.extSens;
        (run.map.*row.value)
            .setValue(temperatureCode(row.source.read(run.model), step, row.intBits));
    }
    setRows(run, currentLimitRows);
    setRows(run, faultResponseRows);
}

namespace {

// The output voltage scaled by a percentage margin.
double marginVolts(double percent, double vOut)
{
    return double((long double)percent / 100 * vOut);
}

} // namespace

void generateOutputScaling(SRun& run)
{
    PimoOtpMap& map = run.map;
    const PimoDataModel& model = run.model;
    map.PMB_VOUT_SCALE_LOOP.setValue(encodeS(run.vOutFbDiv, 1, 14));
    map.PMB_VOUT_SCALE_MONITOR.setValue(encodeS(run.vOutFbDiv, 1, 14));
    map.PMB_VOUT_TRIM.setValue(encodeU(hexNumber(model.VOutTrim), 16, 0));
    // The offset parameter is in millivolts, the field in volts.
    map.PMB_VOUT_CAL_OFFSET.setValue(encodeS(model.VOutCalOffset.value() / 1000, 2, 13));
    map.PMB_VOUT_MARGIN_HIGH.setValue(
        encodeU(marginVolts(model.VOutMarginHighPct.value() + 100, model.VOut.value()), 3, 13));
    map.PMB_VOUT_MARGIN_LOW.setValue(
        encodeU(marginVolts(100 - model.VOutMarginLowPct.value(), model.VOut.value()), 3, 13));
    map.MFR_TEMP_ON_INT.setValue(temperatureCode(model.TempOnInt.value(), run.intSens, 12));
    map.MFR_TEMP_ON_EXT.setValue(temperatureCode(model.TempOnExt.value(), run.extSens, 12));
    map.MFR_VOUT_OFF.setValue(encodeU(model.VOutOff.value(), 3, 13));
    const double vOutMin
        = model.VOutPmbMin.value() > 0 ? model.VOutPmbMin.value() : model.VOutMin.value();
    const double vOutMax
        = model.VOutPmbMax.value() > 0 ? model.VOutPmbMax.value() : model.VOutMax.value();
    map.PMB_VOUT_MIN.setValue(encodeU(vOutMin, 3, 13));
    map.PMB_VOUT_MAX.setValue(encodeU(vOutMax, 3, 13));
    map.MFR_WRITE_PROTECT.setValue(encodeU(model.WriteProtect.value(), 16, 0));
}

namespace {

// MFR_PIN_CONFIG: resistor types, pin selections and the options that ride
// with them.
int pinConfig(const SRun& run)
{
    const PimoDataModel& model = run.model;
    const bool selectPins = !run.omitPinSelection;
    const int sync = truncated(model.SyncControl.value());
    return bit(model.Config1ResistorType.value() == 1) << 2
        | bit(model.Config0ResistorType.value() == 1) << 3
        | bit(selectPins && truncated(model.CompPinConfig.value()) == 2) << 4
        | bit(selectPins && truncated(model.VOutPinConfig.value()) == 1) << 5
        | bit(model.BaseCompensator.value() != 0 || model.BaseCompensatorScaler.value() != 1) << 6
        | bit(model.PGoodOcm.value() == 1) << 7 | bit(model.VTrackTrackEn.value()) << 8
        | bit(sync != 0) << 9 | bit(sync < 0) << 10 | int((quint32(sync) >> 2) & 1) << 11
        | bit(model.PGoodOcm.value() == 2) << 12;
}

const SRow driverControlRows[] = {
    { &P::MFR_DRV_CTL, U(4, 0, &M::PWM) },
    { Also, B(&M::MfrDrvCtlLsePol).at(4) },
    { Also, B(&M::MfrDrvCtlLseSync).at(5) },
    { Also, U(2, 0, &M::MfrDrvCtlGpio4Dpwm).at(8) },
    { Also, U(2, 0, &M::MfrDrvCtlGpio5Dpwm).at(10) },
    { Also, U(2, 0, &M::MfrDrvCtlGpio6Dpwm).at(12) },
    { Also, U(2, 0, &M::MfrDrvCtlGpio7Dpwm).at(14) },
};

} // namespace

void generateMiscellaneous(SRun& run)
{
    PimoOtpMap& map = run.map;
    const PimoDataModel& model = run.model;
    map.MFR_CONFIGURATION_ID.setValue(model.MfrConfigId.value());
    map.C0_TRANS_CFG_TSC_1325_1525.setValue(
        encodeU(hexNumber(model.C0TransCfgTsc1325_1525), 32, 0));
    map.C0_TRANS_CFG_TSC_1525_2525.setValue(
        encodeU(hexNumber(model.C0TransCfgTsc1525_2525), 32, 0));
    map.MFR_PIN_CONFIG.setValue(pinConfig(run));
    map.MFR_VOUT_CAL_GAIN.setValue(encodeU(model.VOutCalGain.value(), 1, 15));
    if (ModeFlags::fpga)
        map.MFR_DRV_CTL.setValue(0xE401);
    else
        setRows(run, driverControlRows);
    map.MFR_DRV_NOT_RDY_FLT_DLY.setValue(model.MfrDrvNotRdyFltDly.value());
    map.MFR_PMB_BUS_BUSY_TIMEOUT.setValue(50);
    map.MFR_GPIO_PXALT.setValue(int(hexNumber(model.MfrGpioPxalt)));
    map.MFR_GPIO_PXDIR.setValue(int(hexNumber(model.MfrGpioPxdir)));
    map.MFR_GPIO_PXDOUT.setValue(int(hexNumber(model.MfrGpioPxdout)));
}

// Firmware from RevA 01.02.67 up to RevA 01.03.00 keeps GPIO 0 an input and low.
void adjustGpioForRevision(SRun& run)
{
    if (compareRevisions(run.revision, QStringLiteral("RevA 01.02.67")) < 0
        || compareRevisions(run.revision, QStringLiteral("RevA 01.03.00")) >= 0)
        return;
    run.map.MFR_GPIO_PXDIR.setValue(run.map.MFR_GPIO_PXDIR.value() & 0xFFFE);
    run.map.MFR_GPIO_PXDOUT.setValue(run.map.MFR_GPIO_PXDOUT.value() & 0xFFFE);
}

// Reserved words and every value no step set read as erased: all bits set.
void eraseUnsetValues(PimoOtpMap& map)
{
    const QMap<int, OtpValue*>& values = map.values();
    for (OtpValue* value : values) {
        if (value->isReserved())
            value->setValue(-1);
    }
    for (OtpValue* value : values) {
        if (!value->isSet())
            value->setValue(-1);
    }
}

} // namespace PimoOtpGenerate
