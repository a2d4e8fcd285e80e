#pragma once

#include <QMetaType>
#include <QString>

// The MATLAB runtime and the calculation library (Korlam, component
// kor_calc_buck): loads and starts both, queries the library's version and
// runs the frequency configuration and the compensator calculation through
// the library's single entry point. Every operation first consults the
// MATLAB mode flag; with it off nothing is loaded and initialize succeeds.
//
// The manager owns one engine and calls it on its own thread only. The
// operations are virtual so that tests can give the manager a stand-in.
class Matlab {
public:
    // Request labels and result names: a zero-terminated text of at most 50
    // characters.
    static constexpr int nameSize = 51;

    // Inputs of the frequency configuration. Every record is zero-filled when
    // created.
    struct FreqInParams {
        char name[nameSize] = {};
        int phaseCount = 0;
        double SWFREQ = 0;
        double IMAX = 0;
        double DCR = 0;
        int NPHASE = 0;
        bool imonEnabled = false;
        int currentSenseType = 0;
    };

    struct FreqOutParams {
        char name[nameSize] = {};
        int MFR_TIMING_FREQ0 = 0, MFR_TIMING_FREQ1 = 0, MFR_TIMING_FREQ2 = 0, MFR_TIMING_FREQ3 = 0,
            MFR_TIMING_FREQ4 = 0;
        int MFR_TIMING_TUCTL0 = 0, MFR_TIMING_TUCTL1 = 0, MFR_TIMING_TUCTL2 = 0,
            MFR_TIMING_TUCTL3 = 0, MFR_TIMING_TUCTL4 = 0, MFR_TIMING_TUCTL5 = 0,
            MFR_TIMING_TUCTL6 = 0;
        int MFR_TIMING_TUCTL7 = 0;
        int MFR_TIMING_TUCTL8 = 0;
        int MFR_TIMING_TUCTL9 = 0;
        int MFR_AFE_CFG_ACTL_OSR = 0;
        int MFR_AFE_CFG_ACTL_OSRI = 0;
        int MFR_AFE_CFG_ISCTL_GAIN = 0;
        int MFR_AFE_CFG_ISCTL_OSR = 0;
        int MFR_AFE_CFG_ISCTL_OSRS = 0;
        int MFR_AFE_CFG_ISCTL_OSRI = 0;
        int MFR_IOUT_RD_FACTOR = 0;
        double ILIMIT_FACTOR = 0;
        double DUTYCYCLE_FACTOR = 0;
        double RESTART_FACTOR = 0;
        int PWM_RESTART_MASK = 0;
        int PWM_RESTART_MASK1 = 0;
        int REAL_LOWER_RES = 0;
        int REAL_TOP_RES = 0;
        int ACTUAL_IOUT_MAX = 0;
    };

    // Inputs of one compensator calculation or analysis.
    struct CompInParams {
        char name[nameSize] = {};
        int phaseCount = 0;
        bool calculate = false;
        bool diagrams[6] = {};
        bool zeroPoleGain = false;
        bool regTypeRobust = false;
        bool avpEnable = false;
        bool avpOn = false;
        bool errorCheckers = false;
        bool calcCbcCoeff = false;
        bool showGraphs = false;
        bool imonEnabled = false;
        bool fourPhaseCcm = false;
        double VIN = 0, VOUT = 0, IOUT = 0;
        double COUT1 = 0, COUT2 = 0, COUT3 = 0;
        double ESR1 = 0, ESR2 = 0, ESR3 = 0;
        double LOUT = 0, DCR = 0, SWFREQ = 0, ADCBIN = 0, OVERSAMPLE_RATE = 0;
        double R1DIV = 0, R2DIV = 0, CDIV = 0;
        double WN_MIN = 0, WN_MAX = 0, WN_RES = 0;
        double WC0_MIN = 0, WC0_MAX = 0, WC0_RES = 0;
        double PM_MIN = 0, GM_MIN = 0, PM_MAX = 0, PM_RES = 0;
        double VOUT_RAMP = 0;
        double DVOUT_MAX_COT = 0;
        double PWM_COT_NS = 0;
        double DCM_OFFSET = 0;
        double VIN_SCALE = 0;
        bool scaled = false;
        double scaleFactor = 0;
        double RTUNE = 0;
        double RLL = 0;
        int NPHASE = 0;
        double IIRS_KPNL0_GF = 0, IIRS_KPNL1_GF = 0, IIRS_KPNL2_GF = 0, IIRS_KPNL3_GF = 0;
        double IIRS_KPNL0_TH = 0, IIRS_KPNL1_TH = 0, IIRS_KPNL2_TH = 0, IIRS_KPNL3_TH = 0;
        double MFR_AFE_ISCTL_GAIN = 0, MFR_AFE_ISCTL_OSR = 0;
        double CBC_PM = 0, CBC_BW = 0;
        double ROL = 0, DCRE = 0;
        int currentSenseType = 0;
        double IIRS_KP = 0, IIRS_KI = 0, IIRS_KD = 0;
        double IIRS_FD1 = 0, IIRS_FD2 = 0;
        double IIRS_FNC = 0, IIRS_QC = 0, IIRS_K = 0;
        double IIRS_KP_NP = 0, IIRS_KI_NP = 0, IIRS_KD_NP = 0;
        double IIRS_FD1_NP = 0, IIRS_FD2_NP = 0;
        double IIRS_FNC_NP = 0, IIRS_QC_NP = 0, IIRS_K_NP = 0;
    };

    struct CompOutParams {
        char name[nameSize] = {};
        double GAINMARGIN = 0, GMFREQ = 0, PHASEMARGIN = 0, CROSSFREQ = 0;
        int PCTL_DCSHIFT = 0, PCTL_DIMODE = 0, MFR_VINFF_NOM = 0;
        double MFR_VINFF_K = 0;
        double PWM_COT_NS = 0;
        int MFR_DCM_PWM_COT = 0;
        double DCM_OFFSET = 0;
        int MFR_ADCM_DCM_OFFSET = 0;
        int MFR_DCM_DCOT_BLK = 0;
        int PREBIAS_SLOPE = 0, MFR_VTSCALF = 0;
        int CBCGC = 0, CBKA1 = 0, CBKA2 = 0, CBKB1 = 0, CBKB2 = 0;
        int AVPRLL = 0;
        double IIRS_KP = 0, IIRS_KI = 0, IIRS_KD = 0;
        double IIRS_FD1 = 0, IIRS_FD2 = 0;
        double IIRS_FNC = 0, IIRS_QC = 0, IIRS_K = 0;
        int IIR_KP = 0, IIR_KI = 0, IIR_KD = 0, IIR_TD1 = 0;
        int IIR_TD2 = 0;
        int IIR_KPNL0 = 0, IIR_KPNL1 = 0, IIR_KPNL2 = 0, IIR_KPNL3 = 0;
        double IIRS_KP_NP = 0, IIRS_KI_NP = 0, IIRS_KD_NP = 0;
        double IIRS_FD1_NP = 0, IIRS_FD2_NP = 0;
        double IIRS_FNC_NP = 0, IIRS_QC_NP = 0, IIRS_K_NP = 0;
        int IIR_KP_NP = 0, IIR_KI_NP = 0, IIR_KD_NP = 0, IIR_TD1_NP = 0, IIR_TD2_NP = 0;
        int IIR_KPNL0_NP = 0, IIR_KPNL1_NP = 0, IIR_KPNL2_NP = 0, IIR_KPNL3_NP = 0;
    };

    // Stores a label, cut to 50 characters (8-bit, unknown characters as '?').
    static void setName(char (&name)[nameSize], const QString& text);
    static QString nameText(const char (&name)[nameSize]);

    Matlab();
    virtual ~Matlab();

    Matlab(const Matlab&) = delete;
    Matlab& operator=(const Matlab&) = delete;

    // Loads, resolves and starts the runtime and the library; true at once
    // with the MATLAB mode off.
    virtual bool initialize();
    // Stops the library and the runtime; functions that were never resolved
    // are skipped.
    virtual void shutdown();
    // Asks the library for its version ("0.0" with the MATLAB mode off).
    void queryVersion();

    // On failure false with a non-empty error; out is left zero-filled.
    virtual bool calculate(
        void* correlator, const FreqInParams& in, FreqOutParams& out, QString& error);
    virtual bool calculate(
        void* correlator, const CompInParams& in, CompOutParams& out, QString& error);

    // The runtime version the system is built for.
    QString runtimeVersion() const;
    const QString& version() const { return versionText; }

    // Whether the runtime library can be loaded.
    static bool isRuntimeInstalled();
    // Whether the runtime redistributable package is registered (Windows
    // only; false elsewhere).
    static bool isVcRedistInstalled();

protected:
    QString versionText;
    bool initialized = false;
};

Q_DECLARE_METATYPE(Matlab::FreqInParams)
Q_DECLARE_METATYPE(Matlab::FreqOutParams)
Q_DECLARE_METATYPE(Matlab::CompInParams)
Q_DECLARE_METATYPE(Matlab::CompOutParams)
