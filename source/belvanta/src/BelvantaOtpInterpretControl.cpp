// The control and configuration words of a Belvanta OTP map read back into
// the parameter model, the pin-strap lists, the SVID settings and, for a
// device read-back, the feedback dividers.

#include "BelvantaDataModel.h"
#include "BelvantaOtpConversions.h"
#include "BelvantaOtpMap.h"
#include "ControlWords.h"
#include "Helpers.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

using namespace belvanta;

namespace {

// Resistor settings of the RD51xx dividers by output scale, first match wins.
struct SDividerRow {
    double low;
    double high;
    bool useR2;
    double r1;
    double r2;
};

const SDividerRow rd51xxDividers[] = {
    { 0.99, 1.01, false, 2000, 0 },
    { 0.49, 0.51, true, 2000, 2000 },
    { 0.32, 0.34, true, 2000, 1000 },
    { 0.24, 0.26, true, 2000, 665 },
};

} // namespace

void BelvantaOtpMap::interpretControlWords(
    BelvantaDataModel& m, const SBelvantaReadContext& c, eInterpretType type)
{
    // Front end.
    ControlWords::readAoc(m, MFR_AFE_CFG_AOC.value());
    const int actl = MFR_AFE_CFG_ACTL.value();
    setField(m.MfrAfeCfgActlTsel, actl, 3, 0);
    setField(m.MfrAfeCfgActlGadj, actl, 5, 4);
    m.MfrAfeCfgActlAge.setValue(bit(actl, 9));
    setField(m.MfrAfeCfgActlGain, actl, 14, 12);
    setField(m.MfrAfeCfgActlOsr, actl, 21, 16);
    setField(m.MfrAfeCfgActlOsri, actl, 30, 24);
    ControlWords::readIsctl(m, MFR_AFE_CFG_ISCTL.value());

    // Sequencer flags, turn-off level, HK-ADC.
    m.MfrSeqSctl0HwFlt.setValue(bit(MFR_SEQ_SCTL0.value(), 13));
    m.MfrSeqSctl0HwHiz.setValue(bit(MFR_SEQ_SCTL0.value(), 14));
    setNumber(m.VOutOff, dec(MFR_VOUT_OFF_CODE.value(), 10) * kCommandStep / c.outputScale);
    const int amodcntl = MFR_AMODCNTL.value();
    setField(m.MfrAmodcntlLTsnsSel, amodcntl, 5, 4);
    m.MfrAmodcntlLVrefEn.setValue(bit(amodcntl, 13));
    setNumber(
        m.MfrHkadcAcqdlyFast, (dec(MFR_HKADC_ACQDLY_FAST.value(), 16) + 1) / kFastClock * 1e9);
    setNumber(
        m.MfrHkadcAcqdlySlow, (dec(MFR_HKADC_ACQDLY_SLOW.value(), 16) + 1) / kFastClock * 1e9);

    // Current balance and phase control.
    const bool multiPhase = c.phaseCount > 1;
    if (multiPhase) {
        const int cbcl = MFR_CBC_CBCL.value();
        setNumber(m.CurrentBalanceLmtNeg, sdec(bits(cbcl, 15, 0), 15));
        setNumber(m.CurrentBalanceLmtPos, sdec(bits(cbcl, 31, 16), 15));
        setNumber(m.CurrentBalanceGainCoeff, dec(MFR_CBC_CBCGC.value(), 3));
    }
    const int islpf = MFR_ISLPF.value();
    m.PhaseLpfEn.setValue(bit(islpf, 0));
    m.PhaseLpfFS.setValue(bit(islpf, 2));
    setField(m.PhaseLpfSize, islpf, 11, 8);
    if (multiPhase) {
        const int phctl = MFR_VRC_PHCTL.value();
        setField(m.PhasePhmodeCfg, phctl, 2, 0);
        m.PhaseUseLowPassPhen.setValue(bit(phctl, 4));
        m.PhaseUseLowPassPhdis.setValue(bit(phctl, 5));
        setField(m.PhasePhenTew, MFR_VRC_PHEVTEN.value(), 7, 0);
        setField(m.PhasePhenEvTh, MFR_VRC_PHEVTEN.value(), 19, 16);
        setField(m.PhasePhdisTew, MFR_VRC_PHEVTDIS.value(), 7, 0);
        setField(m.PhasePhdisEvTh, MFR_VRC_PHEVTDIS.value(), 19, 16);
        setNumber(m.PhasePhienTh, dec(bits(MFR_VRC_PHIEN.value(), 12, 0), 6, 7) / c.currentScale);
        setNumber(m.PhasePhidisTh, dec(bits(MFR_VRC_PHIDIS.value(), 12, 0), 6, 7) / c.currentScale);
    }

    // Synchronisation.
    const int pinConfig = MFR_PIN_CONFIG.value();
    const int scctl = MFR_SYNC_SCCTL.value();
    m.SyncControl.setValue(bit(pinConfig, 10) ? -1 : bits(scctl, 2, 0));
    m.SyncDco0.setValue(bit(scctl, 3));
    m.SyncDbg.setValue(bit(scctl, 4));
    setNumber(m.SyncKpCoeff, dec(MFR_SYNC_SCKP.value(), 16));
    setNumber(m.SyncKiCoeff, dec(MFR_SYNC_SCKI.value(), 16));
    setNumber(m.SyncLmtMin, sdec(MFR_SYNC_SCLMTMIN.value(), 15));
    setNumber(m.SyncLmtMax, sdec(MFR_SYNC_SCLMTMAX.value(), 15));
    setNumber(m.SyncShift, dec(MFR_SYNC_SCSHFT.value(), 17));
    setNumber(m.SyncPsr, dec(MFR_SYNC_PSR.value(), 8));

    // Discontinuous mode.
    const int adcm = MFR_DCM_ADCM.value();
    setField(m.DcmAdcmOffset, adcm, 9, 0);
    setField(m.DcmAdcmExit, adcm, 23, 16);
    m.DcmAdcmExitEn.setValue(bit(adcm, 27));
    m.DcmAdcmRestartEn.setValue(bit(adcm, 28));
    m.DcmAdcmVTrackExitEn.setValue(bit(adcm, 29));
    m.DcmAdcmExitEnSticky.setValue(bit(adcm, 30));
    m.DcmAdcmSStateNReq.setValue(bit(adcm, 31));
    const int dcot = MFR_DCM_DCOT.value();
    setNumber(m.DcmPwmCotNs, bits(dcot, 13, 0) / kMainClock * 1e9);
    setNumber(m.DcmCotDcmBlk, bits(dcot, 23, 16) / kMainClock * 1e9);
    const int dcflt = MFR_DCM_DCFLT.value();
    m.DcmFltLpEnter.setValue(bit(dcflt, 0));
    m.DcmFltLpExit.setValue(bit(dcflt, 1));
    setField(m.DcmFltEnterEvent, dcflt, 19, 16);
    setField(m.DcmFltExitEvent, dcflt, 27, 24);
    const int dclmt = MFR_DCM_DCLMT.value();
    setNumber(m.DcmLmtEnter, dec(bits(dclmt, 12, 0), 6, 7) / c.currentScale);
    setNumber(m.DcmLmtExit, dec(bits(dclmt, 28, 16), 6, 7) / c.currentScale);

    // Input feed-forward.
    setField(m.VinFfK, MFR_VINFF_K.value(), 2, 0);
    m.VInFfEnable.setValue(bit(MFR_VINFF_CTL.value(), 0));
    m.VinFfDiv.setValue(bit(MFR_VINFF_CTL.value(), 1));
    setField(m.VinFfDly, MFR_VINFF_DLY.value(), 13, 0);

    // External temperature sensing and read factors.
    bool noSensor = false;
    if (c.phaseCount == 1)
        noSensor = c.externalReference == 1;
    else if (c.phaseCount > 1)
        noSensor = c.externalReference == 1 && c.secondExternalReference == 1;
    if (noSensor)
        m.ExtTempSenEnable.setValue(0);
    else
        m.ExtTempSenEnable.setValue(bit(amodcntl, 22) || bit(amodcntl, 23) ? 1 : 2);
    setNumber(m.ExtTempSen,
        c.externalSensitivity == 0 ? 0 : (1 / c.externalSensitivity) * kComparatorStep * 1000);
    auto offset
        = [](int reference) { return reference > 1 ? reference * kSensorStep : double(reference); };
    m.extTempOffsets[0].setValue(offset(c.externalReference));
    m.extTempOffsets[1].setValue(c.phaseCount == 1 ? 1 : offset(c.secondExternalReference));
    setNumber(m.VInFbDiv, c.inputScale);
    setNumber(m.VOutFbDiv, c.outputScale);
    m.MfrIoutRdFactor.setValue(MFR_IOUT_RD_FACTOR.value());
    setNumber(m.IlimitFactor, c.currentScale);

    // Special functions.
    const int special = MFR_SPECIAL_FUNCTION.value();
    setField(m.GPIO, special, 2, 0);
    m.MfrPSModeFltOtEn.setValue(bit(special, 1));
    m.LSE.setValue(bits(special, 7, 6) * 8 + bits(special, 5, 3));
    m.HJPmBus.setValue(bit(special, 8));
    m.DelayGPIOInit.setValue(bit(special, 9));

    // VCC thresholds (the nominal input voltage is read first, with the
    // levels), transient configuration words.
    if (c.featureMask & 0x2000) {
        setNumber(m.VccOn, dec(MFR_VCC_ON.value(), 11) * kComparatorStep / c.vccDivider);
        setNumber(m.VccOff, dec(MFR_VCC_OFF.value(), 11) * kComparatorStep / c.vccDivider);
    }
    m.C0TransCfgTsc1325_1525.setValue(hexText(C0_TRANS_CFG_TSC_1325_1525.value(), 8));
    m.C0TransCfgTsc1525_2525.setValue(hexText(C0_TRANS_CFG_TSC_1525_2525.value(), 8));

    // Low-input and low-temperature windows.
    const bool internalSensor = c.internalReference > 1;
    if (inCombinedWordRange(c.revision)) {
        const int lowVin = MFR_LOW_VIN_ENTER_EXIT.value();
        setNumber(m.LowVInEnter, dec(lowVin, 7) * kComparatorStep / c.inputScale * 16);
        setNumber(m.LowVInExit, dec(bits(lowVin, 15, 8), 7) * kComparatorStep / c.inputScale * 16);
        if (internalSensor) {
            const int lowTemp = MFR_LOW_TEMP_ENTER_EXIT.value();
            setNumber(m.LowTempEnter,
                sdec(bits(lowTemp, 7, 0), 7) * c.internalSensitivity * 16 + kTemperatureZero);
            setNumber(m.LowTempExit,
                sdec(bits(lowTemp, 15, 8), 7) * c.internalSensitivity * 16 + kTemperatureZero);
            m.LowTempWinFltDelta.setValue(MFR_LOW_TEMP_WIN_FLT_DELTA.value());
        }
    } else {
        setNumber(
            m.LowVInEnter, dec(MFR_LOW_VIN_ENTER.value(), 11) * kComparatorStep / c.inputScale);
        setNumber(m.LowVInExit, dec(MFR_LOW_VIN_EXIT.value(), 11) * kComparatorStep / c.inputScale);
        setNumber(m.LowVInOTOffset, sdec(MFR_LOW_VIN_OT_OFFSET.value(), 12, 3));
        if (internalSensor && from(c.revision, "RevB 00.98.38")) {
            setNumber(m.LowTempEnter,
                sdec(MFR_LOW_TEMP_ENTER.value(), 11) * c.internalSensitivity + kTemperatureZero);
            setNumber(m.LowTempExit,
                sdec(MFR_LOW_TEMP_EXIT.value(), 11) * c.internalSensitivity + kTemperatureZero);
            m.LowTempWinFltDelta.setValue(MFR_LOW_TEMP_WIN_FLT_DELTA.value());
        }
    }
    // Low input voltage lowers the external over-temperature limits.
    if (c.externalReference > 1 && bit(MFR_OP_STATUS.value(), 6)) {
        ProtectionEvent& extTOT = m.protectionEvents[CommonDataModel::ExtTOTEvent];
        extTOT.Fault.setValue(extTOT.Fault.value() - m.LowVInOTOffset.value());
        extTOT.Warn.setValue(extTOT.Warn.value() - m.LowVInOTOffset.value());
    }

    // Pin configuration, output calibration gain, drive control, VID interface.
    m.Config1ResistorType.setValue(bit(pinConfig, 2) ? 1 : 0);
    m.Config0ResistorType.setValue(bit(pinConfig, 3) ? 1 : 0);
    // A write keeps the pin choices of the written model.
    if (type != InterpretDeviceCache) {
        m.CompPinConfig.setValue(bit(pinConfig, 4) ? 2 : 0);
        m.VOutPinConfig.setValue(bit(pinConfig, 5) ? 1 : 0);
    }
    m.PGoodOcm.setValue(bit(pinConfig, 12) ? 2 : bit(pinConfig, 7) ? 1 : 0);
    m.VTrackTrackEn.setValue(bit(pinConfig, 8));
    setNumber(m.VOutCalGain, dec(MFR_VOUT_CAL_GAIN.value(), 1, 15));
    const int drive = MFR_DRV_CTL.value();
    setField(m.PWM, drive, 3, 0);
    m.MfrDrvCtlLsePol.setValue(bit(drive, 4));
    m.MfrDrvCtlLseSync.setValue(bit(drive, 5));
    setField(m.MfrDrvCtlGpio4Dpwm, drive, 9, 8);
    setField(m.MfrDrvCtlGpio5Dpwm, drive, 11, 10);
    setField(m.MfrDrvCtlGpio6Dpwm, drive, 13, 12);
    setField(m.MfrDrvCtlGpio7Dpwm, drive, 15, 14);
    m.KlvVidFto.setValue(bit(MFR_KLV_VID_CTRL.value(), 4));
    m.KlvVidEn.setValue(bit(MFR_KLV_VID_CTRL.value(), 5));

    // Minimum voltages.
    setNumber(m.VInMin, dec(MFR_VIN_MIN.value(), 11) * kComparatorStep / c.inputScale);
    setNumber(m.VOutMin, dec(MFR_VOUT_MIN.value(), 11) * kComparatorStep / c.outputScale);
}

void BelvantaOtpMap::interpretLists(BelvantaDataModel& m, const SBelvantaReadContext& c)
{
    for (int k = 0; k < scalingList.size() && k < m.compScalingList.size(); ++k)
        m.compScalingList.at(k)->setValue(dec(scalingList.at(k)->value(), 8, 8));

    // Older RM642x firmware marks the open-divider row with a 5 V command.
    const bool openDividerRow = c.modelText.startsWith(QLatin1String("RM642"))
        && within(c.revision, "RevB 00.94.26", "RevB 00.95.00");
    for (int k = 0; k < voutCmdList.size() && k < m.vOutCmdList.size(); ++k) {
        DMTDouble& command = *m.vOutCmdList.at(k);
        command.setValue(dec(voutCmdList.at(k)->value(), 3, 13));
        if (openDividerRow && command.value() == 5.0) {
            command.setValue(0);
            m.vOutCmdInfoList.at(k)->setValue(QStringLiteral("R1Div=2000, R2Div=open"));
        }
    }
    m.MfrVtscalf.setValue(0);
}

void BelvantaOtpMap::interpretSvid(BelvantaDataModel& m)
{
    const int detect = MFR_SVID_FLT_DET.value();
    m.SvidDcmCtlEnter.setValue(bit(detect, 0));
    m.SvidDcmCtlExit.setValue(bit(detect, 8));
    const int rail = MFR_SVID_0RAIL.value();
    m.Svid0RailEnable.setValue(bit(rail, 0));
    setField(m.Svid0RailAddress, rail, 4, 1);
    m.Svid0RailExtension.setValue(bit(rail, 5));
    setField(m.Svid0RailDacOffset, rail, 13, 6);
    m.Svid0RailSwControl.setValue(bit(rail, 15));
    m.Svid0RailReady.setValue(bit(rail, 28));
    m.Svid0RailSwAlert.setValue(bit(rail, 29));
    const int vr0 = MFR_SVID_0VR0.value();
    setField(m.Svid0Vr0IccMax, vr0, 7, 0);
    setField(m.Svid0Vr0TempMax, vr0, 15, 8);
    setField(m.Svid0Vr0SrFast, vr0, 31, 24);
    setField(m.Svid0Vr1SrSlow, MFR_SVID_0VR1.value(), 7, 0);
    setField(m.Svid0Vr1VBoot, MFR_SVID_0VR1.value(), 15, 8);
    setField(m.Svid0Vr2VOutMax, MFR_SVID_0VR2.value(), 15, 8);
    const int control = MFR_SVID_CTRL.value();
    m.SvidCtrlEn.setValue(bit(control, 0));
    m.SvidCtrlIOEn.setValue(bit(control, 2));
    m.SvidCtrlVR125.setValue(bit(control, 3));
    m.SvidCtrlInterruptEn.setValue(bit(control, 4));
    m.SvidCtrlAnyCmd.setValue(bit(control, 5));
    setField(m.SvidCtrlDetectCnt, control, 15, 8);
}

void BelvantaOtpMap::reconstructDividers(BelvantaDataModel& m, const SBelvantaReadContext& c)
{
    m.R2VIn.setValue(1000);
    setNumber(m.R1VIn, (m.R2VIn.value() - m.R2VIn.value() * c.inputScale) / c.inputScale);
    const double inputMaximum = kFullScale / c.inputScale;
    if (std::isfinite(inputMaximum))
        m.VInMax.setValue(m.VInMax.round(inputMaximum, m.VInMax.precision()) - 0.01);
    setNumber(m.VInMaxPct, m.VInMax.value() / nonZeroOr(m.VIn.value(), 1) * 100);

    const double scale = c.outputScale;
    if (c.isRD51xx) {
        const auto row = std::find_if(std::begin(rd51xxDividers), std::end(rd51xxDividers),
            [scale](const SDividerRow& r) { return scale >= r.low && scale <= r.high; });
        if (row != std::end(rd51xxDividers)) {
            m.UseR2Div.setValue(row->useR2);
            m.R1Div.setValue(row->r1);
            m.R2Div.setValue(row->r2);
        }
    } else if (std::isfinite(scale)) {
        m.UseR2Div.setValue(std::abs(1 - scale) > 0.01);
        m.R2Div.setValue(1000);
        setNumber(m.R1Div, m.UseR2Div.value() ? m.R2Div.value() / scale - m.R2Div.value() : 1000.0);
    }
    const double outputMaximum = kFullScale / scale;
    if (std::isfinite(outputMaximum)) {
        m.VOutMax.setValue(std::min(
            m.VOutMaxSystem.value(), m.VOutMax.round(outputMaximum, m.VOutMax.precision())));
    }
    setNumber(m.VOutMaxPct, m.VOutMax.value() / nonZeroOr(m.VOut.value(), 1) * 100);
    m.MfrIoutRdFactor.setValue(MFR_IOUT_RD_FACTOR.value());

    qDebug().noquote() << QStringLiteral("OTP readback, set VOut %1, VOutMax %2, VOutMaxPct %3")
                              .arg(m.VOut.value(), 0, 'g', 6)
                              .arg(m.VOutMax.value(), 0, 'g', 6)
                              .arg(m.VOutMaxPct.value(), 0, 'g', 6);
}
