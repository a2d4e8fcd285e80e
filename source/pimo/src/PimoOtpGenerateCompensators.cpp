// PimoOtpMap::generate, the five compensator sections and the lists that the
// pin-strap tables feed: model words, compensator scaling and output-voltage
// selection.

#include "PimoOtpGenerate.h"

#include <cmath>

using namespace PimoOtpGenerate;

namespace {

using M = CommonDataModel;
using P = PimoOtpMap;
using C = SOtpCompensator;

// A register-format coefficient of the steady-state (Ccm) or transient (Trz)
// set, rounded into its word.
struct SCoefficientRow {
    OtpValue SOtpCompensator::*value;
    CompensatorRecord SCompComp::*record;
    DMTDouble CompensatorRecord::*coefficient;
};

constexpr CompensatorRecord SCompComp::*Ccm = &SCompComp::ccmRecord;
constexpr CompensatorRecord SCompComp::*Trz = &SCompComp::trzRecord;

const SCoefficientRow firstStageRows[] = {
    { &C::IIR_COEFF_KP_S1, Ccm, &CompensatorRecord::RegKP },
    { &C::IIR_COEFF_KI_S1, Ccm, &CompensatorRecord::RegKI },
    { &C::IIR_COEFF_KD_S1, Ccm, &CompensatorRecord::RegKD },
    { &C::IIR_COEFF_TD_S1, Ccm, &CompensatorRecord::RegTD1 },
    { &C::IIR_COEFF_KP_T1, Trz, &CompensatorRecord::RegKP },
    { &C::IIR_COEFF_KI_T1, Trz, &CompensatorRecord::RegKI },
    { &C::IIR_COEFF_KD_T1, Trz, &CompensatorRecord::RegKD },
    { &C::IIR_COEFF_TD_T1, Trz, &CompensatorRecord::RegTD1 },
};

const SCoefficientRow secondStageRows[] = {
    { &C::IIR_COEFF_KP_S2, Ccm, &CompensatorRecord::RegKP_2 },
    { &C::IIR_COEFF_KI_S2, Ccm, &CompensatorRecord::RegKI_2 },
    { &C::IIR_COEFF_KD_S2, Ccm, &CompensatorRecord::RegKD_2 },
    { &C::IIR_COEFF_TD_S2, Ccm, &CompensatorRecord::RegTD1_2 },
    { &C::IIR_COEFF_KP_T2, Trz, &CompensatorRecord::RegKP_2 },
    { &C::IIR_COEFF_KI_T2, Trz, &CompensatorRecord::RegKI_2 },
    { &C::IIR_COEFF_KD_T2, Trz, &CompensatorRecord::RegKD_2 },
    { &C::IIR_COEFF_TD_T2, Trz, &CompensatorRecord::RegTD1_2 },
};

void setCoefficients(SOtpCompensator& section, SCompComp& compensator, const SCoefficientRow* first,
    const SCoefficientRow* end)
{
    for (const SCoefficientRow* row = first; row != end; ++row)
        (section.*row->value).setValue((compensator.*row->record.*row->coefficient).value());
}

// The shared control words that every written compensator carries.
const SField actlFields[] = {
    U(4, 0, &M::MfrAfeCfgActlTsel),
    U(2, 0, &M::MfrAfeCfgActlGadj).at(4),
    B(&M::MfrAfeCfgActlAge).at(9),
    B(&M::MfrAfeCfgActl7Bits).at(10),
    U(3, 0, &M::MfrAfeCfgActlGain).at(12),
    U(6, 0, &M::MfrAfeCfgActlOsr).at(16),
    U(7, 0, &M::MfrAfeCfgActlOsri).at(24),
};

// Bit 24 of both PCTL words is the compensator's own ATR enable.
const SField pctl0Fields[] = {
    U(3, 0, &M::MfrPctlTsel),
    U(3, 0, &M::MfrPctlTsels).at(4),
    B(&M::MfrPctlEn).at(8),
    U(1, 0, &M::MfrPctlLsmode).at(9),
    B(&M::MfrPctlDiode).at(11),
    U(3, 0, &M::MfrPctlIirSel).at(12),
    U(3, 0, &M::MfrPctlDcShift).at(16),
    U(3, 0, &M::MfrPctlDimode).at(20),
    B(&M::MfrPctlRsmask).at(25),
    B(&M::MfrPctlDcminsat).at(26),
    B(&M::MfrPctlDcmaxsat).at(27),
    B(&M::MfrPctlDcminien).at(28),
    B(&M::MfrPctlDcmaxien).at(29),
};

const SField pctl1Fields[] = {
    U(3, 0, &M::MfrPctl1Tsel),
    U(3, 0, &M::MfrPctl1Tsels).at(4),
    B(&M::MfrPctl1En).at(8),
    U(1, 0, &M::MfrPctl1Lsmode).at(9),
    B(&M::MfrPctl1Diode).at(11),
    U(3, 0, &M::MfrPctl1IirSel).at(12),
    U(3, 0, &M::MfrPctl1DcShift).at(16),
    U(3, 0, &M::MfrPctl1Dimode).at(20),
    B(&M::MfrPctl1Rsmask).at(25),
    B(&M::MfrPctl1Dcminsat).at(26),
    B(&M::MfrPctl1Dcmaxsat).at(27),
    B(&M::MfrPctl1Dcminien).at(28),
    B(&M::MfrPctl1Dcmaxien).at(29),
};

const SField ictlFields[] = {
    U(3, 0, &M::MfrIctlTsel),
    U(3, 0, &M::MfrIctlFrbit).at(4),
    U(2, 0, &M::MfrIctlMode).at(8),
    U(3, 0, &M::MfrIctlSSDetDis).at(12),
    B(&M::MfrIctlTSDetSel).at(15),
    B(&M::MfrIctlIsatMinIen).at(16),
    B(&M::MfrIctlIsatMaxIen).at(17),
    B(&M::MfrIctlSsen).at(20),
    B(&M::MfrIctlDcmtrig).at(21),
    B(&M::MfrIctlDcmtrigpnd).at(22),
};

const SField dcmIctlFields[] = {
    B(&M::DcmIctlHwDcmEn).at(23),
    B(&M::DcmIctlHwDcmSw).at(24),
};

const SField nonLinearIctlFields[] = {
    B(&M::MfrIctlKpnlSEn).at(25),
    B(&M::MfrIctlKpnlMEn).at(26),
};

// The transient-to-steady-state gain step as a power of two: 0 where the
// ratio has no logarithm.
int gainStep(const DMTDouble& transient, const DMTDouble& steadyState)
{
    const double divisor = steadyState.value() == 0 ? 1 : steadyState.value();
    const double exponent = std::log2(transient.value() / divisor);
    return std::isfinite(exponent) ? encodeU(qRound(exponent), 4, 0) : 0;
}

int gainSteps(const SRun& run, const SCompComp& compensator)
{
    if (run.model.BodePlotTest.value() != 0)
        return 0;
    const CompensatorRecord& ccm = compensator.ccmRecord;
    const CompensatorRecord& trz = compensator.trzRecord;
    return gainStep(trz.RegKP, ccm.RegKP) | gainStep(trz.RegKI, ccm.RegKI) << 4
        | gainStep(trz.RegKD, ccm.RegKD) << 8
        | encodeU(run.model.MfrIirCoeffKtlPwmDiv.value(), 6, 0) << 16;
}

// The transient scaling byte, repeated in all four bytes.
int transientScaling(const SCompComp& compensator)
{
    const quint32 byte = quint32(
        encodeU(compensator.TscItsc.value(), 7, 0) | bit(compensator.TscItsm.value()) << 7);
    return int(byte | byte << 8 | byte << 16 | byte << 24);
}

// A non-linear gain word: the gain in bits 0-10, its threshold in bits 20-27.
int nonLinearGain(const SRun& run, const DMTDouble& gain, int k)
{
    return encodeU(gain.value(), 11, 0)
        | encodeU(run.model.kpnlThresholdList.at(k)->value(), 8, 0) << 20;
}

int dutyCycle(const SRun& run, const DMTDouble& percent)
{
    return encodeU(
        double((long double)percent.value() * run.model.DutycycleFactor.value() / 100), 16, 0);
}

void generateCompensator(SRun& run, int n)
{
    PimoDataModel& model = run.model;
    SOtpCompensator& section = *run.map.compensators.at(n);
    // Compensator 0 has no header: a read takes its section unless it is
    // erased, so it is written whenever it holds coefficients, used or not.
    const bool written = (n == 0 || model.isCompUsed(n)) && !model.isCompEmpty(n);
    section.header.setValue(written ? 0 : 1);
    if (!written)
        return;

    SCompComp& compensator = *model.compensatorList.at(n);
    const CompensatorRecord& trz = compensator.trzRecord;
    setCoefficients(section, compensator, std::begin(firstStageRows), std::end(firstStageRows));
    section.TRANS_CFG_TSC.setValue(transientScaling(compensator));
    section.TRANS_CFG_SSC.setValue(encodeU(model.MfrTransCfgSsc.value(), 8, 0));
    for (int k = 0; k < section.kpnls.size(); ++k)
        section.kpnls.at(k)->setValue(nonLinearGain(run, *trz.kpnlList.at(k), k));
    for (int k = 0; k < section.kpnlm.size(); ++k)
        section.kpnlm.at(k)->setValue(nonLinearGain(run, *trz.kpnlmList.at(k), k));
    section.IIR_COEFF_KTL.setValue(gainSteps(run, compensator));

    const int restartThreshold = compensator.ATREnable.value()
        ? encodeU(
            double((long double)compensator.ATRThresh.value() * model.RestartFactor.value() / 100),
            16, 0)
        : 0xFFFF;
    section.PHDCRT1.setValue(restartThreshold);
    section.PHDCRM1.setValue(encodeU(model.MfrPwmRestartMask.value(), 14, 0));
    section.PREBIAS_SLOPE.setValue(model.MfrPrebiasSlope.value());
    section.IIR_SAT_INTMIN.setValue(encodeU(model.MfrIirSatIntmin.value(), 21, 0));
    section.IIR_SAT_INTMAX.setValue(encodeU(model.MfrIirSatIntmax.value(), 21, 0));
    section.ACTL.setValue(pack(run, actlFields));
    const int dutyCycles
        = dutyCycle(run, model.MinDutyCycle) | dutyCycle(run, model.MaxDutyCycle) << 16;
    section.PDC0.setValue(dutyCycles);
    const int atr = bit(compensator.ATREnable.value()) << 24;
    section.PCTL0.setValue(pack(run, pctl0Fields) | atr);

    setCoefficients(section, compensator, std::begin(secondStageRows), std::end(secondStageRows));
    section.PDC1.setValue(dutyCycles);
    section.PHDCRT2.setValue(restartThreshold);
    section.PHDCRM2.setValue(section.PHDCRM1.value());
    section.PCTL1.setValue(pack(run, pctl1Fields) | atr);

    // The model's non-linear enables follow the compensator written last.
    model.MfrIctlKpnlSEn.setValue(compensator.NLPEnable.value());
    model.MfrIctlKpnlMEn.setValue(compensator.NLPEnable.value());
    int ictl = pack(run, ictlFields);
    if (model.DcmPossible.value())
        ictl |= pack(run, dcmIctlFields);
    if (model.BodePlotTest.value() == 0)
        ictl |= pack(run, nonLinearIctlFields);
    section.ICTL.setValue(ictl);

    const bool avp = compensator.AvpEnable.value();
    section.AVPCTL.setValue(avp ? bit(avp) | encodeU(1, 1, 0) << 1 | encodeU(1, 1, 0) << 2 : 0);
    if (avp)
        section.AVPRLL.setValue(compensator.MfrAvpRll.value());
    else
        section.AVPRLL.setValue(0);

    section.IIR_COEFF_TD_S2.setValue(section.IIR_COEFF_TD_S2.value()
        | bit(compensator.NLPEnable.value()) << 15 | bit(compensator.SSScaling.value()) << 14);
}

const SRow pinStrapControlRows[] = {
    { &P::MFR_RTUNE_CONFIG, U(4, 0, &M::BaseCompensator) },
    { Also, U(4, 8, &M::BaseCompensatorScaler).at(4) },
    { &P::MFR_HKADC_FILTER0, H(&M::MfrHkadcFilter0) },
    { &P::MFR_HKADC_ABORT, H(&M::MfrHkadcAbort) },
};

// The catalogue's model text, two characters per word, low byte first.
void generateModelWords(SRun& run)
{
    QString mfrId, mfrModel, mfrConfigId;
    ImageServices::instance().getMfrIds(run.facts.model, mfrId, mfrModel, mfrConfigId);
    const QList<OtpValue*>& words = run.map.mfrModels;
    const QString text = mfrModel.leftJustified(2 * words.size(), QChar(0));
    const auto code = [&text](int i) {
        const ushort c = text.at(i).unicode();
        return c < 256 ? int(c) : 0;
    };
    for (int i = 0; i < words.size(); ++i)
        words.at(i)->setValue(code(2 * i) | code(2 * i + 1) << 8);
}

// Sets the entries that a row enables and the two header words: a header bit
// of 0 marks a written entry.
template<typename Enabled, typename Encode>
void generateSelectionList(const QList<OtpValue*>& entries, OtpValue& header0, OtpValue& header1,
    Enabled enabled, Encode encode)
{
    quint32 mask = 0xFFFFFFFF;
    for (int i = 0; i < entries.size(); ++i) {
        if (!enabled(i))
            continue;
        entries.at(i)->setValue(encode(i));
        mask &= ~(quint32(1) << i);
    }
    header0.setValue(int(mask & 0xFFFF));
    header1.setValue(int(mask >> 16));
}

} // namespace

namespace PimoOtpGenerate {

void generateCompensators(SRun& run)
{
    for (int n = 0; n < run.map.compensators.size(); ++n)
        generateCompensator(run, n);
}

void generatePinStrapLists(SRun& run)
{
    PimoOtpMap& map = run.map;
    const PimoDataModel& model = run.model;
    setRows(run, pinStrapControlRows);
    generateModelWords(run);

    generateSelectionList(
        map.compScaling, map.COMPENSATOR_SCALING_HDR_0, map.COMPENSATOR_SCALING_HDR_1,
        [&model](int i) {
            const int selected = truncated(model.compSelectionList.at(i)->value());
            return model.compScalingList.at(i)->value() != 0 && !model.isCompEmpty(selected);
        },
        [&model](int i) { return encodeU(model.compScalingList.at(i)->value(), 8, 8); });
    map.COMPENSATOR_TUNING_FACTOR.setValue(encodeU(model.RTuneTuningFactor.value(), 8, 8));
    generateSelectionList(
        map.voutCmds, map.VOUT_CMD_HDR_0, map.VOUT_CMD_HDR_1,
        [&model](int i) {
            return model.VOutPinRows.value() > i && model.vOutCmdList.at(i)->value() != 0;
        },
        [&model](int i) { return encodeU(model.vOutCmdList.at(i)->value(), 3, 13); });
}

} // namespace PimoOtpGenerate
