#pragma once

#include "OtpMap.h"

#include <QList>

class PimoDataModel;
struct SImageDeviceFacts;
struct SImageModelFacts;

// The OTP section of one compensator and its coefficient and control words.
// Compensator 0 has no header word.
struct SOtpCompensator {
    SOtpCompensator();
    SOtpCompensator(const SOtpCompensator&) = delete;
    SOtpCompensator& operator=(const SOtpCompensator&) = delete;

    OtpSection section;
    OtpValue header;
    OtpValue IIR_COEFF_KP_S1;
    OtpValue IIR_COEFF_KI_S1;
    OtpValue IIR_COEFF_KD_S1;
    OtpValue IIR_COEFF_TD_S1;
    OtpValue IIR_COEFF_KP_S2;
    OtpValue IIR_COEFF_KI_S2;
    OtpValue IIR_COEFF_KD_S2;
    OtpValue IIR_COEFF_TD_S2;
    OtpValue IIR_COEFF_KP_T1;
    OtpValue IIR_COEFF_KI_T1;
    OtpValue IIR_COEFF_KD_T1;
    OtpValue IIR_COEFF_TD_T1;
    OtpValue IIR_COEFF_KP_T2;
    OtpValue IIR_COEFF_KI_T2;
    OtpValue IIR_COEFF_KD_T2;
    OtpValue IIR_COEFF_TD_T2;
    OtpValue PCTL0;
    OtpValue PCTL1;
    OtpValue PDC0;
    OtpValue PDC1;
    OtpValue PHDCRT1;
    OtpValue PHDCRT2;
    OtpValue PHDCRM1;
    OtpValue PHDCRM2;
    OtpValue IIR_COEFF_KPNLS_0;
    OtpValue IIR_COEFF_KPNLS_1;
    OtpValue IIR_COEFF_KPNLS_2;
    OtpValue IIR_COEFF_KPNLS_3;
    OtpValue IIR_COEFF_KPNLM_0;
    OtpValue IIR_COEFF_KPNLM_1;
    OtpValue IIR_COEFF_KPNLM_2;
    OtpValue IIR_COEFF_KPNLM_3;
    OtpValue IIR_COEFF_KTL;
    OtpValue TRANS_CFG_TSC;
    OtpValue TRANS_CFG_SSC;
    OtpValue PREBIAS_SLOPE;
    OtpValue IIR_SAT_INTMIN;
    OtpValue IIR_SAT_INTMAX;
    OtpValue ACTL;
    OtpValue AVPCTL;
    OtpValue AVPRLL;
    OtpValue ICTL;

    QList<OtpValue*> kpnls; // IIR_COEFF_KPNLS_0 to _3
    QList<OtpValue*> kpnlm; // IIR_COEFF_KPNLM_0 to _3
};

// Gain and offset of one phase's output-current calibration.
struct SOtpIoutCal {
    OtpValue gain;
    OtpValue offset;
};

// The OTP map of the Pimo family (device type 5): every section and value of
// the configuration memory from word 0x0C00, placed for the map's firmware
// revision by setRevisionAndModel(). Sections and values are members; the
// lists index the arrays and own nothing.
class PimoOtpMap : public OtpMapBase {
    Q_OBJECT

public:
    explicit PimoOtpMap(QObject* parent = nullptr);
    ~PimoOtpMap() override;

    using OtpMapBase::generate;
    // Sets every value from a Pimo parameter model; false, touching nothing,
    // for a model of another family.
    bool generate(CommonDataModel& model, const QString& revision, bool omitPinSelection) override;
    // Sets every value from the parameter model and erases what the model
    // does not determine. A map with a layout encodes for its own revision;
    // otherwise revision (the newest supported one when it is empty) decides.
    // With omitPinSelection the pin-strap selection bits of MFR_PIN_CONFIG
    // stay 0.
    virtual bool generate(PimoDataModel& model, const QString& revision, bool omitPinSelection);

    // The feed-forward advance outputs 1 to 5 for a switching frequency in
    // hertz; RD54xx controllers only. Unknown frequencies leave the outputs.
    static void calcVinffRegValuesBySwFreq(const SImageModelFacts& facts, int switchFreq, int& out1,
        int& out2, int& out3, int& out4, int& out5);
    // The fast HK-ADC acquisition delay for a switching frequency in hertz.
    static void calcHkadcRegValuesBySwFreq(
        const SImageModelFacts& facts, int switchFreq, int& hkadcValue);

    // Brings the values that a running device holds in its controller
    // registers over the map; the temperature-sensor trims keep their codes in
    // canonical form. Also derives voutOffFromRegisters. Always false.
    bool generate(const SDeviceInfo& info) override;
    bool generateFromRegisters(const SImageDeviceFacts& device, const QMap<int, int>& registers);

    // Sets the parameters of a Pimo model from the values; false (and nothing
    // set) for a model of another family. The result is always false.
    bool interpret(CommonDataModel& model, const QString& revision, QString& modelName,
        eInterpretType type) override;
    virtual bool interpret(
        PimoDataModel& model, const QString& revision, QString& modelName, eInterpretType type);

    // Masked register writes that give a running device the base compensator
    // and its scaling without an OTP write. An empty list means the values do
    // not allow such writes and the whole image is to be written.
    QList<OtpMapBase::RegisterUpdate> createOnTheFlyRegisterUpdates(
        const SDeviceInfo& info) override;
    QList<OtpMapBase::RegisterUpdate> createOnTheFlyRegisterUpdates(
        int deviceType, int phaseCount) const;

public slots:
    void initialize() override;

public:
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
    OtpValue TRIM_ISNS2;
    OtpValue TRIM_ISNS3;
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
    OtpValue MFR_PIN_CONFIG;
    OtpValue MFR_RTUNE_CONFIG;
    OtpValue PMB_VOUT_MODE; // placed after MFR_CBC_NEG_LIMIT from RevA 01.02.60
    OtpValue PMB_VOUT_CMD;
    OtpValue PMB_VOUT_TRIM;
    OtpValue PMB_VOUT_CAL_OFFSET;
    OtpValue PMB_VOUT_MARGIN_HIGH;
    OtpValue PMB_VOUT_MARGIN_LOW;
    OtpValue MFR_VOUT_OFF;
    OtpValue PMB_VOUT_SCALE_LOOP;
    OtpValue PMB_VOUT_SCALE_MONITOR;
    OtpValue PMB_OPERATION;
    OtpValue PMB_ON_OFF_CFG;
    OtpValue PMB_TON_DELAY;
    OtpValue PMB_TON_RISE;
    OtpValue PMB_TON_MAX_FAULT_LIMIT;
    OtpValue PMB_TOFF_DELAY;
    OtpValue PMB_TOFF_FALL;
    OtpValue PMB_TOFF_MAX_WARN_LIMIT;
    OtpValue MFR_CBC_POS_LIMIT;
    OtpValue MFR_CBC_NEG_LIMIT;
    OtpValue PMB_VOUT_OV_FAULT_LIMIT;
    OtpValue PMB_VOUT_UV_FAULT_LIMIT;
    OtpValue PMB_VOUT_OV_WARN_LIMIT;
    OtpValue PMB_VOUT_UV_WARN_LIMIT;
    OtpValue PMB_IOUT_OC_LV_FAULT_LIMIT;
    OtpValue PMB_VIN_UV_FAULT_LIMIT;
    OtpValue PMB_VIN_UV_WARN_LIMIT;
    OtpValue PMB_VIN_OV_FAULT_LIMIT;
    OtpValue PMB_VIN_OV_WARN_LIMIT;
    OtpValue PMB_POWER_GOOD_OFF;
    OtpValue PMB_POWER_GOOD_ON;
    OtpValue PMB_VIN_OFF;
    OtpValue PMB_VIN_ON;
    OtpValue PMB_IOUT_OC_FAULT_LIMIT;
    OtpValue PMB_IOUT_OC_WARN_LIMIT;
    OtpValue MFR_VCC_ON;
    OtpValue MFR_VCC_OFF;
    OtpValue PMB_VOUT_OV_FAULT_RESPONSE;
    OtpValue PMB_VOUT_UV_FAULT_RESPONSE;
    OtpValue MFR_TEMP0_FAULT_RESPONSE;
    OtpValue MFR_TEMP1_FAULT_RESPONSE;
    OtpValue MFR_TEMP2_FAULT_RESPONSE;
    OtpValue MFR_TEMP3_FAULT_RESPONSE;
    OtpValue MFR_PTOK_FAULT_RESPONSE;
    OtpValue MFR_CBC_LIM_FAULT_RESPONSE;
    OtpValue PMB_IOUT_OC_LV_FAULT_RESPONSE;
    OtpValue PMB_VIN_UV_FAULT_RESPONSE;
    OtpValue PMB_VIN_OV_FAULT_RESPONSE;
    OtpValue MFR_OVL_FAULT_RESPONSE;
    OtpValue PMB_IOUT_OC_FAULT_RESPONSE;
    OtpValue PMB_OT_FAULT_RESPONSE;
    OtpValue MFR_IOT_FAULT_RESPONSE;
    OtpValue MFR_IOT_FAULT_LIMIT;
    OtpValue MFR_IOT_WARN_LIMIT;
    OtpValue PMB_OT_FAULT_LIMIT;
    OtpValue PMB_OT_WARN_LIMIT;
    OtpValue MFR_TEMP_ON_INT;
    OtpValue MFR_TEMP_ON_EXT;
    OtpValue MFR_WRITE_PROTECT;
    OtpValue PMB_VOUT_MAX;
    OtpValue PMB_VOUT_MIN;

    OtpValue MFR_TSENSE_EXT_REFV[4];
    SOtpIoutCal IOUT_CAL[4];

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
    OtpValue MFR_TIMING_TUCTL8;
    OtpValue MFR_TIMING_TUCTL9;

    SOtpCompensator COMPENSATOR[5];

    OtpSection L_OTP_VRC_AFE;
    OtpValue MFR_AFE_CFG_AOC;
    OtpValue MFR_AFE_CFG_ISCTL;
    OtpValue MFR_AFE_CFG_ISCTL_1;

    OtpSection L_OTP_MFR_SEQUENCER;
    OtpValue MFR_SEQ_SPRE;
    OtpValue MFR_SEQ_SCTL0;
    OtpValue MFR_SEQ_DLYR_SCALE;
    OtpValue MFR_SEQ_DLYF_SCALE;

    OtpSection L_OTP_MFR_HKADC;
    OtpValue MFR_AMODCNTL;
    OtpValue MFR_AMODCNTL2;
    OtpValue MFR_HKADC_FILTER0;
    OtpValue MFR_HKADC_ABORT;
    OtpValue MFR_HKADC_ACQDLY_FAST;
    OtpValue MFR_HKADC_ACQDLY_SLOW;
    OtpValue MFR_HKADC_GCTL_H;

    OtpSection L_OTP_MFR_FAULT;
    OtpValue MFR_ACL_KI;
    OtpValue MFR_ACL_SMAX;
    OtpValue MFR_ACL_IMAX;
    OtpValue MFR_ACL_CTL;
    OtpValue MFR_V_EVT_EN_MAP;
    OtpValue MFR_HK_EVT_EN_MAP;
    OtpValue MFR_V_RSP_ALERT;
    OtpValue MFR_HK_RSP_ALERT;
    OtpValue MFR_WIN_VOUT_OV_FLT;
    OtpValue MFR_WIN_VOUT_UV_FLT;
    OtpValue MFR_WIN_TEMP0_FLT;
    OtpValue MFR_WIN_TEMP1_FLT;
    OtpValue MFR_WIN_TEMP2_FLT;
    OtpValue MFR_WIN_TEMP3_FLT;
    OtpValue MFR_WIN_PTOK_FLT;
    OtpValue MFR_WIN_CBC_LIM_FLT;
    OtpValue MFR_WIN_VOUT_OV_WRN;
    OtpValue MFR_WIN_VOUT_UV_WRN;
    OtpValue MFR_WIN_IOUT_OC_LV_FLT;
    OtpValue MFR_WIN_VIN_UV_FLT;
    OtpValue MFR_WIN_VIN_UV_WRN;
    OtpValue MFR_WIN_VIN_OV_FLT;
    OtpValue MFR_WIN_VIN_OV_WRN;
    OtpValue MFR_WIN_OVL_FLT;
    OtpValue MFR_WIN_IOUT_OC_FLT;
    OtpValue MFR_WIN_IOUT_OC_WRN;
    OtpValue MFR_WIN_ACL_STATE;

    OtpSection L_OTP_VRC_CTL_2;
    OtpValue MFR_ISLPF;
    OtpValue MFR_VRC_PHCTL;
    OtpValue MFR_VRC_PHEVTEN;
    OtpValue MFR_VRC_PHEVTDIS;
    OtpValue MFR_VRC_PHIEN;
    OtpValue MFR_VRC_PHIDIS;
    OtpValue MFR_VRC_PHBLNK;

    OtpSection L_OTP_VRC_CBC;
    OtpValue MFR_CBC_CBCGC;
    OtpValue MFR_CBC_CBCKA1;
    OtpValue MFR_CBC_CBCKA2;
    OtpValue MFR_CBC_CBCKB1;
    OtpValue MFR_CBC_CBCKB2;
    OtpValue MFR_CBC_PDCHS0_TH;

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
    OtpValue MFR_VIN_NOM; // first word of L_OTP_MFR_MISC

    OtpSection L_OTP_TEL; // from RevA 01.05.05
    OtpValue MFR_TEL_CTL;
    OtpValue MFR_TEL_WIN_SZ;

    OtpSection L_OTP_MFR_MISC;
    OtpValue C0_TRANS_CFG_TSC_1325_1525;
    OtpValue C0_TRANS_CFG_TSC_1525_2525;
    OtpValue COMPENSATOR_TUNING_FACTOR;
    OtpValue MFR_TSENSE_EXT_SEN;
    OtpValue MFR_ISENSE_TEMPCxSENSE;
    OtpValue MFR_VIN_RD_FACTOR;
    OtpValue MFR_IOUT_RD_FACTOR;
    OtpValue MFR_VINFFADV_T1_CFG;
    OtpValue MFR_VINFFADV_T2_CFG;
    OtpValue MFR_VINFFADV_DELTA;
    OtpValue MFR_VOUT_CAL_GAIN;
    OtpValue MFR_DRV_CTL;
    OtpValue MFR_GPIO_PXALT;
    OtpValue MFR_GPIO_PXDIR;
    OtpValue MFR_GPIO_PXDOUT;
    OtpValue MFR_DRV_NOT_RDY_FLT_DLY; // from RevA 01.02.63
    OtpValue MFR_PMB_BUS_BUSY_TIMEOUT; // from RevA 01.02.66
    OtpValue MFR_VIN_MIN;
    OtpValue MFR_VIN_MAX;
    OtpValue MFR_VOUT_MIN;
    OtpValue MFR_VOUT_MAX;
    OtpValue MFR_MODEL[4];

    // The output-voltage-off level derived from the device registers. Never
    // placed: it carries the level from the generation from registers to the
    // interpretation of the same map and never reaches the image.
    OtpValue voutOffFromRegisters;

    OtpSection L_OTP_COMP_SCALING;
    OtpValue COMPENSATOR_SCALING_HDR_0;
    OtpValue COMPENSATOR_SCALING_HDR_1;
    OtpValue COMPENSATOR_SCALING[30];

    OtpSection L_OTP_VOUT_SEL;
    OtpValue VOUT_CMD_HDR_0;
    OtpValue VOUT_CMD_HDR_1;
    OtpValue VOUT_CMD[30];

    QList<SOtpCompensator*> compensators; // index = compensator number
    int bodePlotTest = 0; // gain-phase test selection of the last generation
    QList<OtpValue*> compScaling; // COMPENSATOR_SCALING_0 to _29
    QList<OtpValue*> voutCmds; // V0_VOUT_CMD to V29_VOUT_CMD
    QList<OtpValue*> mfrModels; // MFR_MODEL_0 to _3
    QList<OtpValue*> tsenseExtRefvs; // MFR_TSENSE_EXT_REFV0 to 3
    QList<SOtpIoutCal*> ioutCals; // PMB_IOUT_CAL_GAIN/OFFSET 0 to 3

private:
    void initializeLayout(int waferBase);
    void initializeCompensator(int index);
};
