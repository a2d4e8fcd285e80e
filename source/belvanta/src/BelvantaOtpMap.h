#pragma once

#include "OtpMap.h"

#include <QList>
#include <QMap>
#include <QString>

class BelvantaDataModel;
struct SBelvantaOtpRow;
struct SBelvantaReadContext;
struct SImageDeviceFacts;
struct SImageModelFacts;

// The OTP section of one compensator: its loop-filter coefficients, transient
// and pre-bias settings and PWM control words.
struct SBelvantaCompOtp {
    SBelvantaCompOtp();
    ~SBelvantaCompOtp();

    SBelvantaCompOtp(const SBelvantaCompOtp&) = delete;
    SBelvantaCompOtp& operator=(const SBelvantaCompOtp&) = delete;

    OtpSection section;
    OtpValue HEADER; // compensators 1 to 4 only
    OtpValue IIR_COEFF_KP_S1;
    OtpValue IIR_COEFF_KI_S1;
    OtpValue IIR_COEFF_KD_S1;
    OtpValue IIR_COEFF_TD1_S1;
    OtpValue IIR_COEFF_TD2_S1;
    OtpValue IIR_COEFF_KP_S2;
    OtpValue IIR_COEFF_KI_S2;
    OtpValue IIR_COEFF_KD_S2;
    OtpValue IIR_COEFF_TD1_S2;
    OtpValue IIR_COEFF_TD2_S2;
    OtpValue IIR_COEFF_KP_T1;
    OtpValue IIR_COEFF_KI_T1;
    OtpValue IIR_COEFF_KD_T1;
    OtpValue IIR_COEFF_TD1_T1;
    OtpValue IIR_COEFF_TD2_T1;
    OtpValue IIR_COEFF_KP_T2;
    OtpValue IIR_COEFF_KI_T2;
    OtpValue IIR_COEFF_KD_T2;
    OtpValue IIR_COEFF_TD1_T2;
    OtpValue IIR_COEFF_TD2_T2;
    OtpValue PWM_RESTART;
    OtpValue PWM_RESTART_1;
    OtpValue PWM_RESTART_MASK;
    OtpValue PWM_RESTART_MASK_1;
    OtpValue PWM_MDC;
    OtpValue PWM_MDC_1;
    OtpValue PCTL;
    OtpValue PCTL_1;
    OtpValue IIR_COEFF_KPNL_0;
    OtpValue IIR_COEFF_KPNL_1;
    OtpValue IIR_COEFF_KPNL_2;
    OtpValue IIR_COEFF_KPNL_3;
    OtpValue TRANS_CFG_TSC;
    OtpValue TRANS_CFG_SSC;
    OtpValue PREBIAS_SLOPE;
    OtpValue IIR_SAT_INTMIN;
    OtpValue IIR_SAT_INTMAX;
    OtpValue DELMT;
    OtpValue ICTL;
    // The four non-linear gain words, KPNL_0 first.
    QList<OtpValue*> kpnlValues;
};

// The Belvanta family's OTP map. initialize() lays out every section and value
// for the map's firmware revision (six address plans); the values live as
// members, so their contents survive a new layout. Some values are never laid
// out: they carry settings without an OTP word between the conversions.
class BelvantaOtpMap : public OtpMapBase {
    Q_OBJECT

public:
    static constexpr int fillerPoolSize = 100;
    static constexpr int compensatorCount = 5;
    static constexpr int scalingCount = 30;
    static constexpr int voutCmdCount = 30;
    static constexpr int modelWordCount = 4;

    explicit BelvantaOtpMap(QObject* parent = nullptr);
    ~BelvantaOtpMap() override;

    // The conversions of a Belvanta parameter model; any other model is left
    // alone. Both return false, as every conversion does.
    bool generate(
        CommonDataModel& model, const QString& firmwareRevision, bool noPinSelection) override;
    bool interpret(CommonDataModel& model, const QString& revision, QString& modelName,
        eInterpretType type) override;

    // Computes every OTP value from the model. The variants follow the map's
    // own revision once it is laid out, so that the values fit the layout;
    // before that the firmware revision (when longer than four characters)
    // or the current model's newest firmware.
    virtual bool generate(
        BelvantaDataModel& model, const QString& firmwareRevision, bool noPinSelection);
    // Overwrites the values that a running device holds in its registers
    // (and the wafer data of its serial text) with what the device runs;
    // the temperature-sensor codes keep their canonical form. Values no
    // register carries keep theirs. Always false.
    bool generate(const SDeviceInfo& info) override;
    bool generateFromRegisters(const SImageDeviceFacts& device, const QMap<int, int>& registers);

    // Sets the model's parameters from the map's values.
    virtual bool interpret(
        BelvantaDataModel& model, const QString& revision, QString& modelName, eInterpretType type);

    // Masked register writes that bring the base compensator of a running
    // device up to the map's values. A base compensator outside the five
    // sections or a zero loop scale gives no writes and a warning.
    QList<RegisterUpdate> createOnTheFlyRegisterUpdates(const SDeviceInfo& info) override;
    QList<RegisterUpdate> createOnTheFlyRegisterUpdates(
        int deviceType, const QString& mfrRevision, int phaseCount) const;

    void buildLayout(int base);
    void buildCompensatorSection(int index);

    // The advanced VIN feed-forward settings and the fast HK-ADC acquisition
    // delay of a supported switching frequency (whole hertz). A frequency
    // that is not in the tables sets every output to 0, logs a warning and
    // returns false.
    static bool calcVinffRegValuesBySwFreq(const SImageModelFacts& model, int switchingFrequency,
        int& t1High, int& t1Low, int& t2High, int& t2Low, int& delta);
    static bool calcHkadcRegValuesBySwFreq(
        const SImageModelFacts& model, int switchingFrequency, int& acquisitionDelay);

    // A register or parameter text of up to eight hexadecimal digits (with or
    // without "0x") as the 32-bit word it spells; bit 31 set gives a negative
    // int. Anything else gives 0.
    static int hexWord(const QString& text);

public slots:
    void initialize() override;

public:
    int reservedCount = 0;
    OtpValue reservedValues[fillerPoolSize];

    OtpSection L_OTP_WAFER;
    OtpValue WAFER_LOT1;
    OtpValue WAFER_LOT2;
    OtpValue WAFER_NR;
    OtpValue WAFER_XPOS;
    OtpValue WAFER_YPOS;

    OtpSection L_OTP_TRIM;
    OtpValue TRIM_TSENSE_INT_REFV;
    OtpValue TRIM_TSENSE_INT_SEN;
    OtpValue TRIM_ISNS0;
    OtpValue TRIM_ISNS1;
    OtpValue TRIM_PSU2;
    OtpValue TRIM_PSU3;
    OtpValue TRIM_PSU4;
    OtpValue TRIM_PSU5;
    OtpValue TRIM_DPWM;

    OtpSection L_OTP_CONFIG_ID;
    OtpValue MFR_CONFIGURATION_ID;

    OtpSection L_OTP_PARAM_STATUS;
    OtpValue PARAM_STATUS;

    OtpSection L_OTP_PMBUS;
    OtpValue PMB_ON_OFF_CFG;
    OtpValue PMB_VOUT_CMD;
    OtpValue PMB_VOUT_SCALE_LOOP;
    OtpValue PMB_VOUT_SCALE_MONITOR;
    OtpValue PMB_IOUT_CAL_GAIN;
    OtpValue PMB_IOUT_CAL_OFFSET;
    OtpValue PMB_IOUT_CAL_GAIN_1;
    OtpValue PMB_IOUT_CAL_OFFSET_1;
    OtpValue PMB_VOUT_OV_WARN_LIMIT;
    OtpValue PMB_VOUT_UV_FAULT_LIMIT;
    OtpValue PMB_VOUT_UV_WARN_LIMIT;
    OtpValue PMB_IOUT_OC_LV_FAULT_LIMIT;
    OtpValue PMB_VIN_UV_FAULT_LIMIT;
    OtpValue PMB_VIN_UV_WARN_LIMIT;
    OtpValue PMB_VIN_OV_FAULT_LIMIT;
    OtpValue PMB_VIN_OV_WARN_LIMIT;
    OtpValue PMB_POWER_GOOD_OFF;
    OtpValue PMB_POWER_GOOD_ON;
    OtpValue PMB_OT_FAULT_LIMIT;
    OtpValue PMB_OT_WARN_LIMIT;
    OtpValue MFR_IOT_FAULT_LIMIT;
    OtpValue MFR_IOT_WARN_LIMIT;
    OtpValue PMB_IOUT_OC_FAULT_LIMIT;
    OtpValue PMB_IOUT_OC_WARN_LIMIT;
    OtpValue PMB_VOUT_OV_FAULT_LIMIT;
    OtpValue PMB_VOUT_OV_FAULT_RESPONSE;
    OtpValue PMB_VOUT_UV_FAULT_RESPONSE;
    OtpValue PMB_IOUT_OC_LV_FAULT_RESPONSE;
    OtpValue PMB_VIN_UV_FAULT_RESPONSE;
    OtpValue PMB_VIN_OV_FAULT_RESPONSE;
    OtpValue MFR_OVL_FAULT_RESPONSE;
    OtpValue PMB_IOUT_OC_FAULT_RESPONSE;
    OtpValue PMB_OT_FAULT_RESPONSE;
    OtpValue MFR_IOT_FAULT_RESPONSE;
    OtpValue PMB_TON_DELAY;
    OtpValue PMB_TON_RISE;
    OtpValue PMB_TON_MAX_FAULT_LIMIT;
    OtpValue PMB_TOFF_DELAY;
    OtpValue PMB_TOFF_FALL;
    OtpValue PMB_TOFF_MAX_WARN_LIMIT;
    OtpValue PMB_VOUT_TRIM;
    OtpValue PMB_VOUT_CAL_OFFSET;
    OtpValue PMB_VOUT_MARGIN_HIGH;
    OtpValue PMB_VOUT_MARGIN_LOW;
    OtpValue MFR_VOUT_OFF;
    OtpValue PMB_VIN_ON;
    OtpValue PMB_VIN_OFF;
    OtpValue MFR_TEMP_ON;
    OtpValue MFR_PIN_CONFIG;
    OtpValue PMB_OPERATION;
    OtpValue MFR_WRITE_PROTECT;
    OtpValue MFR_RTUNE_CONFIG;

    OtpSection L_OTP_MFR_TIMING;
    OtpValue MFR_TIMING_FGSLOT;
    OtpValue MFR_TIMING_FREQ0;
    OtpValue MFR_TIMING_FREQ1;
    OtpValue MFR_TIMING_FREQ2;
    OtpValue MFR_TIMING_FREQ3;
    OtpValue MFR_TIMING_FREQ4;
    OtpValue MFR_TIMING_TUCTL0;
    OtpValue MFR_TIMING_TUCTL1;
    OtpValue MFR_TIMING_TUCTL2;
    OtpValue MFR_TIMING_TUCTL3;
    OtpValue MFR_TIMING_TUCTL4;
    OtpValue MFR_TIMING_TUCTL5;
    OtpValue MFR_TIMING_TUCTL6;
    OtpValue MFR_TIMING_TUCTL7;

    SBelvantaCompOtp compensatorOtp[compensatorCount];

    OtpSection L_OTP_VRC_AFE;
    OtpValue MFR_AFE_CFG_AOC;
    OtpValue MFR_AFE_CFG_ACTL;
    OtpValue MFR_AFE_CFG_ISCTL;
    OtpValue MFR_AFE_CFG_ISCTL_1;

    OtpSection L_OTP_MFR_SEQUENCER;
    OtpValue MFR_SEQ_SPRE;
    OtpValue MFR_SEQ_SCTL0;
    OtpValue MFR_SEQ_DLYR_SCALE;
    OtpValue MFR_SEQ_DLYF_SCALE;

    OtpSection L_OTP_MFR_HKADC;
    OtpValue MFR_AMODCNTL;
    OtpValue MFR_HKADC_FILTER0;
    OtpValue MFR_HKADC_ABORT;
    OtpValue MFR_HKADC_ACQDLY_FAST;
    OtpValue MFR_HKADC_ACQDLY_SLOW;

    OtpSection L_OTP_MFR_FAULT;
    OtpValue MFR_ACL_KI;
    OtpValue MFR_ACL_SMAX;
    OtpValue MFR_ACL_IMAX;
    OtpValue MFR_ACL_CTL;
    OtpValue MFR_ACL_LIMIT;
    OtpValue MFR_DLY_UNIT_PRESC;
    OtpValue MFR_DLY_UNIT0;
    OtpValue MFR_DLY_UNIT1;
    OtpValue MFR_EVT_EN_MAP;
    OtpValue MFR_DLY_UNIT_MAP;
    OtpValue MFR_FILTEN_MAP;
    OtpValue MFR_RSP_ALERT;
    OtpValue MFR_WIN_VOUT_OV_FLT;
    OtpValue MFR_WIN_VOUT_OV_WRN;
    OtpValue MFR_WIN_VOUT_UV_FLT;
    OtpValue MFR_WIN_VOUT_UV_WRN;
    OtpValue MFR_WIN_IOUT_OC_LV_FLT;
    OtpValue MFR_WIN_VIN_UV_FLT;
    OtpValue MFR_WIN_VIN_UV_WRN;
    OtpValue MFR_WIN_VIN_OV_FLT;
    OtpValue MFR_WIN_VIN_OV_WRN;
    OtpValue MFR_WIN_OVL_FLT;
    OtpValue MFR_WIN_IOUT_OC_FLT;
    OtpValue MFR_WIN_IOUT_OC_WRN;

    OtpSection L_OTP_VRC_CBC;
    OtpValue MFR_CBC_EN;
    OtpValue MFR_CBC_CBCL;
    OtpValue MFR_CBC_CBCGC;

    OtpSection L_OTP_VRC_CTL_2;
    OtpValue MFR_ISLPF;
    OtpValue MFR_VRC_PHCTL;
    OtpValue MFR_VRC_PHEVTEN;
    OtpValue MFR_VRC_PHEVTDIS;
    OtpValue MFR_VRC_PHIEN;
    OtpValue MFR_VRC_PHIDIS;
    OtpValue MFR_VRC_PHBLNK;

    OtpSection L_OTP_VRC_SYNC;
    OtpValue MFR_SYNC_SCKP;
    OtpValue MFR_SYNC_SCKI;
    OtpValue MFR_SYNC_SCLMTMIN;
    OtpValue MFR_SYNC_SCLMTMAX;
    OtpValue MFR_SYNC_SCSHFT;
    OtpValue MFR_SYNC_PSR;

    OtpSection L_OTP_VRC_DCM;
    OtpValue MFR_DCM_ADCM;
    OtpValue MFR_DCM_DCOT;
    OtpValue MFR_DCM_DCFLT;
    OtpValue MFR_DCM_DCLMT;
    OtpValue MFR_DCM_DCMENTBLNK;

    OtpSection L_OTP_VRC_VINFF;
    OtpValue MFR_VINFF_NOM;
    OtpValue MFR_VINFF_K;
    OtpValue MFR_VINFF_CTL;
    OtpValue MFR_VINFF_DLY;

    OtpSection L_OTP_MFR_MISC;
    OtpValue MFR_TSENSE_EXT_SEN;
    OtpValue MFR_ISENSE_TEMPCxSENSE;
    OtpValue MFR_LOW_VIN_ENTER;
    OtpValue MFR_LOW_VIN_EXIT;
    OtpValue MFR_LOW_VIN_OT_OFFSET;
    OtpValue MFR_VIN_RD_FACTOR;
    OtpValue MFR_IOUT_RD_FACTOR;
    OtpValue MFR_SPECIAL_FUNCTION;
    OtpValue MFR_VINFFADV_T1_CFG;
    OtpValue MFR_VINFFADV_T2_CFG;
    OtpValue MFR_VINFFADV_DELTA;
    OtpValue MFR_VOUT_CAL_GAIN;
    OtpValue MFR_DRV_CTL;
    OtpValue MFR_KLV_VID_CTRL;
    OtpValue MFR_LOW_TEMP_ENTER;
    OtpValue MFR_LOW_TEMP_EXIT;
    OtpValue MFR_LOW_TEMP_WIN_FLT_DELTA;
    OtpValue MFR_PMB_BUS_BUSY_TIMEOUT;
    OtpValue MFR_VIN_MIN;
    OtpValue MFR_VOUT_MIN;
    // Placed in L_OTP_PMBUS.
    OtpValue MFR_TSENSE_EXT_REFV;
    OtpValue MFR_TSENSE_EXT_REFV_1;

    OtpValue modelValues[modelWordCount];

    OtpValue MFR_VCC_ON;
    OtpValue MFR_VCC_OFF;
    OtpValue MFR_VIN_NOM;
    OtpValue C0_TRANS_CFG_TSC_1325_1525;
    OtpValue C0_TRANS_CFG_TSC_1525_2525;
    OtpValue COMPENSATOR_TUNING_FACTOR;
    OtpValue MFR_LOW_VIN_ENTER_EXIT;
    OtpValue MFR_LOW_TEMP_ENTER_EXIT;
    OtpSection L_OTP_COMP_SCALING;
    OtpValue COMPENSATOR_SCALING_HDR_0;
    OtpValue COMPENSATOR_SCALING_HDR_1;

    OtpValue scalingValues[scalingCount];

    OtpSection L_OTP_VOUT_SEL;
    OtpValue VOUT_CMD_HDR_0;
    OtpValue VOUT_CMD_HDR_1;

    // Never laid out: settings without an OTP word of their own.
    OtpValue MFR_DLY_CNT_VOUT_OV;
    OtpValue MFR_DLY_CNT_VOUT_UV;
    OtpValue MFR_DLY_CNT_IOUT_OC_LV;
    OtpValue MFR_DLY_CNT_VIN_UV;
    OtpValue MFR_DLY_CNT_VIN_OV;
    OtpValue MFR_DLY_CNT_OVL;
    OtpValue MFR_DLY_CNT_IOUT_OC;
    OtpValue MFR_DLY_CNT_OT;
    OtpValue MFR_DLY_CNT_IOT;
    OtpValue MFR_VOUT_OFF_CODE;
    OtpValue MFR_SYNC_SCCTL;
    OtpValue MFR_SVID_FLT_DET;
    OtpValue MFR_SVID_0RAIL;
    OtpValue MFR_SVID_0VR0;
    OtpValue MFR_SVID_0VR1;
    OtpValue MFR_SVID_0VR2;
    OtpValue MFR_SVID_CTRL;
    OtpValue MFR_VOUT_RD_FACTOR;
    OtpValue MFR_OP_STATUS;

    OtpValue voutCmdValues[voutCmdCount];

    QList<SBelvantaCompOtp*> compensatorList;
    int bodePlotTest = 0;
    QList<OtpValue*> scalingList;
    QList<OtpValue*> voutCmdList;
    QList<OtpValue*> modelList;

private:
    // Steps of the conversions, each in its own source file.
    void generateCompensators(BelvantaDataModel& model, const QString& rev);
    void interpretCompensators(BelvantaDataModel& model, const SBelvantaReadContext& c);
    void readBackCompensators(BelvantaDataModel& model, const SBelvantaReadContext& c);
    void interpretControlWords(
        BelvantaDataModel& model, const SBelvantaReadContext& c, eInterpretType type);
    void interpretLists(BelvantaDataModel& model, const SBelvantaReadContext& c);
    void interpretSvid(BelvantaDataModel& model);
    void reconstructDividers(BelvantaDataModel& model, const SBelvantaReadContext& c);

    void placeValues(OtpSection& section, const SBelvantaOtpRow* rows, int count);
    void fillTo(OtpSection& section, int target);
    void buildMiscSection();
    bool isFrom(const char* threshold) const;
    bool isIn(const char* from, const char* below) const;
    bool inCombinedWordRanges() const;
};
