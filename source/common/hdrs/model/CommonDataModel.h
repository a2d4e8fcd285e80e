#pragma once

#include "CapacitorGroup.h"
#include "CompensatorRecord.h"
#include "DataModelBase.h"
#include "DataModelRuleLists.h"
#include "DeclarationTable.h"
#include "ModelRecords.h"

#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "DMTErrorString.h"
#include "DMTHexCode.h"
#include "DMTString.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include <utility>

// The parameter set that both device families share. Every value is an
// embedded member, built in its default state by the constructor; initialize
// names, limits and files the common values into the ten section lists from
// the declaration tables. The values that only the family models declare are
// members here too and stay undeclared in a plain CommonDataModel.
class CommonDataModel : public DataModelBase,
                        public DataModelRuleLists,
                        protected DeclarationHooks {
    Q_OBJECT

public:
    static constexpr int capacitorSetCount = 5;
    static constexpr int compensatorSetCount = 5;
    static constexpr int plotSelectionCount = 2;
    static constexpr int protectionEventCount = 15;
    static constexpr int phaseCount = 4;
    static constexpr int pinStrapRowCount = 30;

    // Protection events by member index.
    enum ProtectionEventIndex {
        VoutOVEvent = 0,
        VOutUVEvent,
        Temp0Event,
        Temp1Event,
        Temp2Event,
        Temp3Event,
        PTOkEvent,
        CbcLimEvent,
        IOutOCLVEvent,
        VInOVEvent,
        VInUVEvent,
        AfeOVLEvent,
        IOutOCEvent,
        ExtTOTEvent,
        IntTOTEvent
    };

    // Hooks of the common declaration tables; family models number theirs
    // from FirstFamilyHook.
    enum CommonHook : quint8 {
        NoHook = 0,
        OwnTextDefault, // default is the value's current text
        I2cSpeedOptions, // options by the Expert mode
        PercentOfNominal, // arg: nominal; default = nominal x def / 100, range, sig, pre
        RangeOfNominal, // arg: nominal; range, sig and precision of it
        SigPreOfNominal, // arg: nominal; sig and precision of it
        MaxOfVOutMaxSystem, // maximum = value of VOutMaxSystem
        CapacitorSelector, // maximum and options from the capacitor sets
        CompensatorMaximum, // maximum from the compensators
        CompensatorSelector, // maximum and options from the compensators
        DegreeDescription, // completes %1 of the description with the degree sign
        ScalerRange, // narrowed range unless Expert-or-Advanced
        CopyExtTempSenOptions, // options copied from ExtTempSenEnable
        TmRsltnOptions, // ten multiples of the resolution
        LowTemperatureLimits, // maximum and sig of IntTOTFault, precision of ExtTOTFault
        DelayUnitOfPrescaler, // default = prescaler x def; arg 1: maximum = prescaler x max
        HkadcClockPeriods, // default, minimum and maximum in clock periods
        TelemetryWindow, // default = SwitchFreq / 10
        FpgaDefault, // arg: the default with the FPGA mode
        FreqCalcErrorText, // display text of MatlabFreqCalcError
        CompCalcErrorText, // display text of a coefficient set's status
        TransientDefault, // arg: which default differs in the transient input set
        AutoFCrossDefault, // default from FCross, then moved before it
        PMMaxDefault, // default = default of PMmin
        ResistorDefault, // default = table value / 1000
        CapacitorStageDefault, // arg 0 multiplier, 1 capacitance, 2 resistance of the stage
        FaultThreshold, // arg 0 Warn, 1 Fault, 2 WarnPct, 3 FaultPct
        FaultSwitch, // arg 0 hasWarn, 1 hasFault, 2 hasEvent
        FaultDelay, // maximum of the event kind
        FaultRetryMultiplier, // default, maximum, sig and precision of the event kind
        FaultRetryDelay, // the delay's attributes times the multiplier default
        FaultSetting, // arg 0 Retries, 1 Response (and its options), 2 Filter, 3 rate, 4 threshold
        ExpandCapacitorStages,
        ExpandResistors, // arg 0 E8, 1 E12, 2 E96
        ExpandPlotSelections,
        ExpandCompensators,
        ExpandProtectionEvents,
        ExpandIoutCalRecords,
        ExpandExtTempOffsets,
        SwitchFreqOptions, // options and maximum for the device model
        // Hooks of the family tables and of the pin-strap arrays they expand.
        PhaseModeOptions, // options from updatePhaseModeList
        ExpandPinStrapArrays, // the seven pin-strap arrays, element by element
        PinStrapCommandDefault, // range, sig and precision of VOut; default spread up to VOutMax
        PinStrapPercentDefault, // default = the row's command in percent of VOut
        PinStrapCompSelection, // default row modulo capacitor sets, maximum and options
        FirstFamilyHook = 100
    };

    // Values that other declarations read while they are made.
    enum NominalRef : qint8 { RefVIn, RefVOut, RefIOut, RefExtTOTFault, RefIntTOTFault };

    Q_INVOKABLE explicit CommonDataModel(int kind, QObject* parent = nullptr);
    ~CommonDataModel() override;

    static int compensatorCount() { return compensatorSetCount; }

    int deviceType() const override;
    void initialize() override;
    void connectSignals() override;
    void recalculate() override;
    bool isUsed(DMTValue* value) const override;
    virtual bool isCompUsed(int index) const;
    virtual bool isCompEmpty(int index) const;
    virtual bool isFirstUsedComp(int index) const;
    // 0 the E12, 1 the E96, 2 the E8 resistor list; null for any other type.
    virtual QList<DMTDouble*>* getResistorList(int type);

    // A new, independent model of the same family with the same values; the
    // caller owns it.
    CommonDataModel* clone(int kind);

    // Which compensator or capacitor set holds a member, -1 for none.
    int compensatorIndex(const void* member) const;
    int capacitorIndex(const void* member) const;
    // Row of a pin-strap value in its array, -1 for none.
    int vOutCmdIndex(DMTValue* value) const;
    int compSelectionIndex(DMTValue* value) const;
    int compScalingIndex(DMTValue* value) const;
    void compensatorValues(int index, QList<DMTValue*>& out) const;
    void capacitorValues(int index, QList<DMTValue*>& out) const;
    bool isCompSelected(int index) const;
    bool hasIoutCalParams(int index) const;
    // Offsets above 1 mV of one sensor, or of any sensor with -1.
    bool hasExtTempCalParams(int index) const;

    // Around a read-back from a device: the preserved switches keep their
    // texts and are cleared, then set back.
    void savePreservedValues();
    void restorePreservedValues();
    // While set, a threshold of a threshold-and-percentage pair that is set
    // or announced settles its percentage on itself where the two differ only
    // below the percentage's precision: the percentage is then exactly the
    // threshold's share, and a change of the nominal and back restores the
    // threshold. An opened project's held numbers use it.
    void setSettlingPercentages(bool settle) { m_settlingPercentages = settle; }

    // Capacitance in farad and resistances in ohm that give a cut-off.
    static bool fbDivCutFreqInputsValid(double c, double r1, double r2, bool useR2);

    // What the rule engine reads through the model's lists.
    QStringList ruleProtectionPrefixes() const override;
    int ruleCompensatorCount() const override;
    QList<DMTValue*> ruleValueList(List list, int index) const override;
    bool ruleCompensatorEmpty(int index) const override;

    // Section lists.
    DMTValueList topList, powerStageList, pinList, compensationList, configurationList,
        protectionList, controlProgramList, statusMonitorList, firmwareList, matlabList;

    // Top
    DMTHexCode WaferLot1, WaferLot2, WaferNr, WaferXpos, WaferYpos;
    DMTString MfrSerial, MfrSerialDevice;
    DMTDouble MfrConfigId, IntTempSen, IntTempOff;
    DMTHexCode TrimPsu2, TrimPsu3, TrimPsu4, TrimPsu5, TrimDPWM;
    DMTDouble VInOptimum, VInPosStep, VInNegStep, I2cSpeed, CompParamFormat;
    DMTBoolean CompErrorCheckers, CalcCbcCoeff;
    DMTDouble VOutMaxSystem;
    // Power Stage
    DMTBoolean UseVCPercent;
    DMTDouble VIn, VInMin, VInMax, VInMinPct, VInMaxPct, VOut, VOutMin, VOutMax, VOutMinPct,
        VOutMaxPct, IOut, IOutMin, IOutMax, IOutMinPct, IOutMaxPct, IOutVldScaler, SwitchFreq, LOut,
        DCR, DCRTc, DCRDeltaT, SelectedCapacitor;
    SCompCap capacitorSets[capacitorSetCount];
    // Power Stage
    DMTBoolean UseR2Div;
    DMTDouble R1Div, R2Div, VOutFbDiv;
    DMTBoolean VOutFbDivValidate;
    DMTDouble CDiv, R1VIn, R2VIn, VInFbDiv, CutoffFreq;
    DMTBoolean UseRIS;
    DMTDouble ROL, RIS, RIS1, RIS2, CIS, IOffset, CurrentSenseType, CurrentSenseSen, RISESeries,
        CISESeries, PMBAddress, RAD0, RAD1, ExtTempSen, ExtTempSenEnable;
    DMTBoolean TcmpEnable;
    DMTDouble TcmpSource, TcmpMode;
    // Pin
    DMTDouble GPIO, LSE, PWM;
    DMTBoolean HJPmBus, DelayGPIOInit;
    DMTDouble hkAdcE8Resistors[8];
    DMTDouble hkAdcE12Resistors[16];
    DMTDouble hkAdcE96Resistors[30];
    // Compensation
    DMTDouble MfrIirCoeffKpnl0GainFactor, MfrIirCoeffKpnl0Threshold, MfrIirCoeffKpnl1GainFactor,
        MfrIirCoeffKpnl1Threshold, MfrIirCoeffKpnl2GainFactor, MfrIirCoeffKpnl2Threshold,
        MfrIirCoeffKpnl3GainFactor, MfrIirCoeffKpnl3Threshold, MfrIirCoeffKtlPwmDiv, CbcPm, CbcBw,
        BodePlotTest, BaseCompensator, BaseCompensatorScaler;
    PlotSelection plotSelections[plotSelectionCount];
    // Compensation
    DMTBoolean CompWithoutR2Div;
    DMTDouble SelectedCompensator;
    SCompComp compensatorSets[compensatorSetCount];
    // Configuration
    DMTBoolean UseTmRate;
    DMTDouble StartCond, StopCond, VOutOn, VOutOff, TmOnDelay, TmOnRise, TmOnRiseRate, TmOnMax,
        TmOffDelay, TmOffFall, TmOffFallRate, TmOffMax, TmRsltn;
    DMTBoolean VInFfEnable, LinearEnable, VotpInRawFormat, DcmEnable;
    DMTDouble DcmDvoutMaxCot, DcmPwmCotNs;
    ProtectionEvent protectionEvents[protectionEventCount];
    // Protection
    DMTDouble LowTempEnter, LowTempExit, LowTempWinFltDelta, PGoodOn, PGoodOff, PGoodOnPct,
        PGoodOffPct, VInOn, VInOff, VInOnPct, VInOffPct, VccFbDiv, VccOn, VccOff, VccOnPct,
        VccOffPct, VOutPmbMin, VOutPmbMax;
    DMTBoolean TempOnUsesExtTemp;
    DMTDouble TempOn, TempOnPct, TempOnInt, TempOnIntPct, TempOnExt, TempOnExtPct;
    DMTBoolean UsePHPercent;
    DMTDouble MinDutyCycle, MaxDutyCycle;
    DMTBoolean IOutAvgLmtEnable;
    DMTDouble IOutAvgLmt;
    DMTBoolean IOutRvrsOCEnable;
    DMTDouble IOutRvrsOC, MfrDlyUnitPresc, MfrDlyUnit0, MfrDlyUnit1, FwDlyUnitPresc, FwTmpDlyUnit,
        FwTmpDlyRtyUnit, FwFltDlyUnit, FwFltDlyRtyUnit;
    // Control && Program
    DMTDouble IOutCalLoMeasure, IOutCalHiMeasure;
    DMTBoolean IOutCalTempComp, IOutCalUseLPF;
    DMTString IOutCalDevice;
    DMTDouble IOutCalRdFactor;
    IoutCalRecord ioutCalRecords[phaseCount];
    // Control && Program
    DMTDouble ExtTempCalMeasure;
    DMTString ExtTempCalDevice;
    DMTDouble ExtTempCalSen, ExtTempCalSenEnable;
    DMTDouble extTempOffsets[phaseCount];
    // Status && Monitor
    DMTDouble MonitoredVOut, PowOnDelay;
    DMTBoolean UseCtlPin;
    DMTDouble ChartSamplesAvg, AvgSkipPct, RefreshCount;
    DMTBoolean ChartExport, MonitorUsingPmBus, ShowTotalIOut, ShowLimits;
    // Firmware
    DMTDouble MfrTimingFgslotSlotSize, MfrTimingFgslotAdcUpd, MfrTimingFgslotIirUpd,
        MfrTimingFgslotPwmUpd, MfrTimingFreq0, MfrTimingFreq1, MfrTimingFreq2, MfrTimingFreq3,
        MfrTimingFreq4, MfrTimingTuctl0, MfrTimingTuctl1, MfrTimingTuctl2, MfrTimingTuctl3,
        MfrTimingTuctl4, MfrTimingTuctl5, MfrTimingTuctl6, MfrTimingTuctl7, MfrTimingTuctl8,
        MfrTimingTuctl9, MfrTransCfgTscRtcm, MfrTransCfgTscTrsd, MfrTransCfgTscRtdm,
        MfrTransCfgTscAtsc, MfrTransCfgTscAtcm, MfrTransCfgTscAtsd, MfrTransCfgTscAtdm,
        MfrTransCfgSsc, MfrPrebiasSlope, MfrIirSatIntmin, MfrIirSatIntmax, MfrDelmtLseSync,
        MfrDelmtLseSign, MfrAfeCfgAocTsel, MfrAfeCfgAocStime;
    DMTBoolean MfrAfeCfgAocForce;
    DMTDouble MfrAfeCfgAocOvl, MfrAfeCfgAocFlt, MfrAfeCfgActlTsel, MfrAfeCfgActlGadj;
    DMTBoolean MfrAfeCfgActlAge, MfrAfeCfgActl7Bits;
    DMTDouble MfrAfeCfgActlGain, MfrAfeCfgActlOsr, MfrAfeCfgActlOsri, MfrAfeCfgIsctlTsel,
        MfrAfeCfgIsctlTseli;
    DMTBoolean MfrAfeCfgIsctlWrnen, MfrAfeCfgIsctlFlten;
    DMTDouble MfrAfeCfgIsctlGain, MfrAfeCfgIsctlOsr, MfrAfeCfgIsctlOsrs, MfrAfeCfgIsctlOsri;
    DMTBoolean MfrSeqSctl0HwFlt, MfrSeqSctl0HwHiz;
    DMTDouble MfrAmodcntlLTsnsSel;
    DMTBoolean MfrAmodcntlLVrefEn;
    DMTDouble MfrHkadcAcqdlyFast, MfrHkadcAcqdlySlow;
    DMTBoolean MfrHkadcGctlHMfvinfEn, MfrHkadcGctlHMfdataEn;
    DMTDouble MfrAclKi, MfrAclSmax, MfrAclImax, MfrAclCtlTsel, MfrAclCtlMask, MfrAclCtlGain,
        MfrTelCtl, MfrTelWinSz, MfrPwmRestartMask, MfrPwmRestartMask1, MfrPctlTsel, MfrPctlTsels;
    DMTBoolean MfrPctlEn;
    DMTDouble MfrPctlLsmode;
    DMTBoolean MfrPctlDiode;
    DMTDouble MfrPctlIirSel, MfrPctlDcShift, MfrPctlDimode;
    DMTBoolean MfrPctlRsmask, MfrPctlDcminsat, MfrPctlDcmaxsat, MfrPctlDcminien, MfrPctlDcmaxien;
    DMTDouble MfrIctlTsel, MfrIctlFrbit, MfrIctlMode, MfrIctlSSDetDis;
    DMTBoolean MfrIctlTSDetSel, MfrIctlIsatMinIen, MfrIctlIsatMaxIen, MfrIctlSsen, MfrIctlDcmtrig,
        MfrIctlDcmtrigpnd, MfrIctlKpnlSEn, MfrIctlKpnlMEn, MfrPSVrefMonEn, MfrPSModeFltOtEn,
        PmBusDisable, DrvNotRdyEn, CbcBal0;
    // Matlab
    DMTDouble MfrIoutRdFactor, IlimitFactor, DutycycleFactor, RestartFactor;
    DMTErrorString MatlabFreqCalcError;
    DMTDouble MfrVinffNom, MfrVinffK, MfrPwmCotNs, MfrDcmPwmCot, MfrDcmOffset, MfrAdcmDcmOffset,
        MfrDcmDcotBlk, MfrVtscalf, MfrRealLowerRes, MfrRealTopRes, MfrActualIOutMax;

    // Pointer lists over the members; they own nothing.
    QList<DMTDouble*> hkAdcE8List, hkAdcE12List, hkAdcE96List;
    QList<SCompCap*> capacitorList;
    QList<SCompComp*> compensatorList;
    QList<DMTValue*> compensatorValueLists[compensatorSetCount];
    QList<DMTValue*> capacitorValueLists[capacitorSetCount];
    QList<PlotSelection*> plotSelectionList;
    QList<ProtectionEvent*> protectionEventList;
    QSet<DMTValue*> preservedValues;
    QMap<QString, QString> savedTexts;

    // Top, declared by both families
    DMTHexCode TrimISNS0, TrimISNS1;
    // Top, declared by the Pimo family only
    DMTHexCode TrimISNS2, TrimISNS3;
    // Top, declared by both families
    DMTDouble ReconfigFreePct;
    DMTHexCode VOutTrim;
    DMTDouble VOutCalOffset, VOutCalGain;
    // Pin, declared by both families
    DMTBoolean UsePSPercent;
    DMTDouble PGoodOcm, Config0ResistorType, Config1ResistorType, VOutPinConfig, CompPinConfig,
        Config0PinRows, Config1PinRows, VOutPinRows, CompPinRows;
    DMTString SummaryComps;
    DMTDouble RTuneTuningFactor;
    DMTDouble vOutCmds[pinStrapRowCount];
    DMTDouble vOutCmdPcts[pinStrapRowCount];
    DMTString vOutCmdInfos[pinStrapRowCount];
    DMTDouble compSelections[pinStrapRowCount];
    DMTDouble compScalings[pinStrapRowCount];
    DMTBoolean compIsUsed[compensatorSetCount];
    DMTBoolean compIsEmpty[compensatorSetCount];
    // Configuration, declared by both families
    DMTDouble VOutMarginHighPct, VOutMarginLowPct, Operation, WriteProtect;
    DMTBoolean CurrentBalanceEnable;
    DMTDouble CurrentBalanceLmtNeg, CurrentBalanceLmtPos, CurrentBalanceGainCoeff;
    // Configuration, declared by the Pimo family only
    DMTDouble CurrentBalanceKa1, CurrentBalanceKa2, CurrentBalanceKb1, CurrentBalanceKb2,
        CurrentBalancePdchs0Th;
    // Configuration, declared by both families
    DMTBoolean PhaseLpfEn, PhaseLpfFS;
    DMTDouble PhaseLpfSize, PhasePhmodeCfg;
    DMTBoolean PhaseUseLowPassPhen, PhaseUseLowPassPhdis;
    // Configuration, declared by the Pimo family only
    DMTDouble PhaseNPhaseCfg, PhaseMaxAfeErr;
    // Configuration, declared by both families
    DMTDouble PhasePhenTew, PhasePhenEvTh, PhasePhdisTew, PhasePhdisEvTh, PhasePhienTh,
        PhasePhidisTh, PhasePhblnk, PhasePhblnkClkSel, SyncControl;
    DMTBoolean SyncDco0, SyncDbg;
    DMTDouble SyncKpCoeff, SyncKiCoeff, SyncLmtMin, SyncLmtMax, SyncShift, SyncPsr;
    DMTBoolean DcmPossible, DcmIctlHwDcmEn, DcmIctlHwDcmSw;
    DMTDouble DcmAdcmOffset, DcmAdcmExit;
    DMTBoolean DcmAdcmExitEn, DcmAdcmRestartEn, DcmAdcmVTrackExitEn, DcmAdcmExitEnSticky,
        DcmAdcmSStateNReq;
    DMTDouble DcmCotDcmBlk;
    DMTBoolean DcmFltLpEnter, DcmFltLpExit;
    DMTDouble DcmFltEnterEvent, DcmFltExitEvent, DcmLmtEnter, DcmLmtExit, DcmEntBlnk, VinFfNom,
        VinFfK;
    DMTBoolean VinFfDiv;
    DMTDouble VinFfAdv, VinFfDly, VinFfIBufThreshold;
    DMTBoolean VTrackTrackEn, SvidDcmCtlEnter, SvidDcmCtlExit, Svid0RailEnable;
    DMTDouble Svid0RailAddress;
    DMTBoolean Svid0RailExtension;
    DMTDouble Svid0RailDacOffset;
    DMTBoolean Svid0RailSwControl, Svid0RailReady, Svid0RailSwAlert;
    DMTDouble Svid0Vr0IccMax, Svid0Vr0TempMax, Svid0Vr0SrFast, Svid0Vr1SrSlow, Svid0Vr1VBoot,
        Svid0Vr2VOutMax;
    DMTBoolean SvidCtrlEn, SvidCtrlIOEn, SvidCtrlVR125, SvidCtrlInterruptEn, SvidCtrlAnyCmd;
    DMTDouble SvidCtrlDetectCnt;
    DMTBoolean KlvVidEn, KlvVidFto;
    // Protection, declared by both families
    DMTDouble LowVInEnter, LowVInExit, LowVInOTOffset;
    // Firmware, declared by both families
    DMTBoolean MfrDrvCtlLsePol, MfrDrvCtlLseSync;
    DMTDouble MfrDrvCtlGpio4Dpwm, MfrDrvCtlGpio5Dpwm, MfrDrvCtlGpio6Dpwm, MfrDrvCtlGpio7Dpwm;
    // Firmware, declared by the Pimo family only
    DMTDouble MfrDrvNotRdyFltDly;
    DMTHexCode MfrGpioPxalt, MfrGpioPxdir, MfrGpioPxdout;
    // Firmware, declared by both families
    DMTDouble MfrPctl1Tsel, MfrPctl1Tsels;
    DMTBoolean MfrPctl1En;
    DMTDouble MfrPctl1Lsmode;
    DMTBoolean MfrPctl1Diode;
    DMTDouble MfrPctl1IirSel, MfrPctl1DcShift, MfrPctl1Dimode;
    DMTBoolean MfrPctl1Rsmask, MfrPctl1Dcminsat, MfrPctl1Dcmaxsat, MfrPctl1Dcminien,
        MfrPctl1Dcmaxien;
    DMTHexCode MfrHkadcFilter0, MfrHkadcAbort;
    DMTDouble MfrVinffAdvT1CfgDC, MfrVinffAdvT2CfgDC, MfrVinffAdvDelta;
    DMTHexCode C0TransCfgTsc1325_1525, C0TransCfgTsc1525_2525;

    QList<DMTDouble*> compScalingList, vOutCmdList, vOutCmdPctList;
    QList<DMTString*> vOutCmdInfoList;
    QList<DMTDouble*> compSelectionList;
    QList<DMTBoolean*> compIsUsedList, compIsEmptyList;
    QList<DMTDouble*> extTempOffsetList;
    QList<IoutCalRecord*> ioutCalList;
    QList<DMTDouble*> kpnlGainFactorList, kpnlThresholdList;

    // Period of the 576 MHz clock, in seconds.
    double fastClockPeriod;

public slots:
    // The dependent-value slots, in the order of the meta-object.
    virtual void updateDelayCalculations();
    void updateSwitchFreqList();
    void whenSwitchFreqChanges();
    void whenWaferInfoChanges();
    void whenTcmpSourceChanges();
    void whenVInChanges();
    void whenVInMinChanges();
    void whenVInMaxChanges();
    void whenVInMinPctChanges();
    void whenVInMaxPctChanges();
    void whenVInOVWarnChanges();
    void whenVInOVWarnPctChanges();
    void whenVInOVFaultChanges();
    void whenVInOVFaultPctChanges();
    void whenVInUVWarnChanges();
    void whenVInUVWarnPctChanges();
    void whenVInUVFaultChanges();
    void whenVInUVFaultPctChanges();
    void whenVInOnChanges();
    void whenVInOffChanges();
    void whenVInOnPctChanges();
    void whenVInOffPctChanges();
    void whenVccOnChanges();
    void whenVccOffChanges();
    void whenVccOnPctChanges();
    void whenVccOffPctChanges();
    void whenVOutChanges();
    void whenVOutMinChanges();
    void whenVOutMaxChanges();
    void whenVOutMinPctChanges();
    void whenVOutMaxPctChanges();
    void whenVOutOVWarnChanges();
    void whenVOutOVWarnPctChanges();
    void whenVOutOVFaultChanges();
    void whenVOutOVFaultPctChanges();
    void whenVOutUVWarnChanges();
    void whenVOutUVWarnPctChanges();
    void whenVOutUVFaultChanges();
    void whenVOutUVFaultPctChanges();
    void whenPGoodOnChanges();
    void whenPGoodOffChanges();
    void whenPGoodOnPctChanges();
    void whenPGoodOffPctChanges();
    void whenTmOnRiseChanges();
    void whenTmOffFallChanges();
    void whenTmOnRiseRateChanges();
    void whenTmOffFallRateChanges();
    void whenIOutChanges();
    void whenIOutMinChanges();
    void whenIOutMaxChanges();
    void whenIOutMinPctChanges();
    void whenIOutMaxPctChanges();
    void whenIOutOCWarnChanges();
    void whenIOutOCWarnPctChanges();
    void whenIOutOCFaultChanges();
    void whenIOutOCFaultPctChanges();
    void whenIOutOCLVFaultChanges();
    void whenIOutOCLVFaultPctChanges();
    void whenTempOTFaultChanges();
    void whenTempOnChanges();
    void whenTempOnPctChanges();
    void whenTempOnIntChanges();
    void whenTempOnIntPctChanges();
    void whenTempOnExtChanges();
    void whenTempOnExtPctChanges();
    void whenIlimitFactorChanges();
    void whenIOutCalGainChanges();
    void whenVOutOnChanges();
    void beforeCurrentSenseTypeChanges();
    void whenCurrentSenseTypeChanges();
    void whenExtTempSenEnableChanges();
    void whenDCMEnableChanges();
    void calcVInFbDiv();
    void calcVOutFbDiv();
    void calcCapResPairTotals();
    void calcFbDivCutFreq();
    void calcCurrentSensingComponents();
    void calcBrkCalcDef();
    void calcSequencerResolution();
    void whenMfrDlyUnitPrescChanges();
    void whenMfrDlyUnitsChanges();
    void whenHasEventChanged();
    // The filter that changed; without one, the signal's sender.
    void eventFilterChanged(DMTDouble* filter = nullptr);
    void updateTcmpSourceList();
    void whenResistorTypeChanges();
    void whenConfig0ResistorTypeChanges();
    void whenConfig1ResistorTypeChanges();
    void whenVOutPinConfigChanges();
    void whenCompPinConfigChanges();
    void whenTarvellVOutChanges();
    void whenVOutCmdChanges();
    void whenVOutCmdPctChanges();
    void updateCompIsUsedList();
    void updatePhaseModeList();
    void whenPhasePhmodeCfgChanges();
    void whenDcmCotPwmCotChanges();
    void updateVinFF();
    // Feed-forward advance for a duty cycle in percent; returned, not stored.
    double calcVinffAdv(double dutyPercent);

protected:
    using Slot = void (CommonDataModel::*)();

    // The command rows first to end - 1 from their percentages of VOut, and
    // the other way round (with the divider notes).
    void updateVOutCmds(int first, int end);
    void updateVOutCmdPcts(int first, int end);

    // What the family models share (CommonFamilyValues.cpp). A plain model
    // uses none of it: its pin-strap lists stay empty.

    // The pin-strap and compensator-flag lists over their arrays, and the
    // pin-strap percentages among the preserved switches.
    void fillPinStrapLists();
    // A context that declares into the list with this model's hooks, its
    // texts translated in trContext (the common one by default).
    DeclContext declarationContext(DMTValueList& list, const char* trContext = nullptr);
    // Family values the model computes, and the entry aids that with them
    // never reach a device.
    QSet<DMTValue*> familyInternalValues();
    QSet<DMTValue*> familyEntryAids();

    // A slot run by a value's signal; inside a bulk operation it waits for
    // the recalculation that ends it, which runs every slot once.
    template<Slot S>
    void whenSettled()
    {
        if (!isBulkOperationActive())
            (this->*S)();
    }
    // The slot itself, or with Settled its whenSettled form.
    template<Slot S, bool Settled>
    static constexpr Slot familySlot()
    {
        if constexpr (Settled)
            return &CommonDataModel::whenSettled<S>;
        else
            return S;
    }
    // A command row and its percentage follow each other; the row is known
    // without asking for the sender. With Settled the update waits out a
    // bulk operation.
    template<int Row, bool Settled>
    void whenVOutCmdRowChanges()
    {
        if (!Settled || !isBulkOperationActive())
            updateVOutCmdPcts(Row, Row + 1);
    }
    template<int Row, bool Settled>
    void whenVOutCmdPctRowChanges()
    {
        if (!Settled || !isBulkOperationActive())
            updateVOutCmds(Row, Row + 1);
    }
    // The dependent values both families wire alike: pin configuration and
    // row counts, command rows, compensators in use, phase mode, DCM and
    // feed-forward. The family's own relations are the family's.
    template<bool Settled>
    void connectFamilySignals();
    // The first of the family recalculations, in the order of the connections.
    void recalculateFamilyValues();

    // A pin-strap row is used below its pin's row count, a compensator and
    // its capacitor set by the compensator's flag; anything else is used.
    bool familyValueUsed(DMTValue* value) const;
    // Outside 0..4 a compensator is not used and empty.
    bool familyCompUsed(int index) const;
    bool familyCompEmpty(int index) const;
    // Index -1 stands for "none is used".
    bool familyFirstUsedComp(int index) const;

    void beforeDeclaration(int hook, const DeclCells& row, DeclContext& context, DeclItem& item,
        DMTValue* value) override;
    void afterDeclaration(int hook, const DeclCells& row, DeclContext& context, const DeclItem& item,
        DMTValue* value) override;
    void expandDeclarations(int hook, const DeclCells& row, DeclContext& context) override;

    // The value a NominalRef names.
    DMTDouble* nominal(int ref);

private:
    // How a threshold that was set moves its percentage: it follows, an
    // entered one stays where it still gives the threshold, or it settles.
    enum PercentageFollow { PercentFollows, PercentKept, PercentSettles };
    PercentageFollow percentageFollow(const DMTBoolean& percentEntered) const
    {
        if (m_settlingPercentages)
            return PercentSettles;
        return percentEntered.value() ? PercentKept : PercentFollows;
    }
    static void followValue(const DMTDouble& value, DMTDouble& percent, const DMTDouble& nominal,
        PercentageFollow follow);

    void classify();
    // The fall ramp over the new terminal voltage.
    void whenVOutOffChanges();

    ProtectionEvent& protection(int index) { return protectionEvents[index]; }
    // The nominal of the TempOn pair, chosen by TempOnUsesExtTemp.
    DMTDouble& tempOnNominal();
    // Rows that a pin-strap slot addresses: the sender's row, else all.
    QPair<int, int> vOutCmdRows();
    // Each command row and its percentage, row by row.
    template<bool Settled, std::size_t... Rows>
    void connectVOutCmdRows(std::index_sequence<Rows...>);

    // The switching frequency that the coefficient sets' KI values belong to;
    // 0 until known.
    double m_kiFrequency = 0;
    // The current-sense type whose settings the model holds; -1 until known.
    double m_appliedSenseType = -1;
    // A save of the preserved values waits for its restore.
    bool m_preservedSavePending = false;
    bool m_settlingPercentages = false;
    // The protection events' own connections, made again by a later setup.
    QList<QMetaObject::Connection> m_eventConnections;
};
