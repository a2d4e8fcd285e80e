#include "BelvantaOtpMap.h"
#include "DeviceCatalogue.h"
#include "DeviceManager.h"
#include "ImageServices.h"
#include "LogCapture.h"
#include "RomFileLayout.h"
#include "TestEnvironment.h"

#include <QtTest>

#include <climits>

using namespace vrctest;

namespace {

const QString belvantaModel = QStringLiteral("RM6430L02");

struct SRange {
    int first;
    int last;
};

// First and last word of every section in the six address plans A to F.
struct SPlanRow {
    const char* section;
    SRange plans[6];
};

const SPlanRow planTable[] = {
    { "L_OTP_WAFER",
        { { 0x0FFA, 0x0FFF }, { 0x0FFA, 0x0FFF }, { 0x0FFA, 0x0FFF }, { 0x0FFA, 0x0FFF },
            { 0x0FFA, 0x0FFF }, { 0x0FFA, 0x0FFF } } },
    { "L_OTP_TRIM",
        { { 0x1000, 0x1008 }, { 0x1000, 0x1008 }, { 0x1000, 0x1008 }, { 0x1000, 0x1008 },
            { 0x1000, 0x1008 }, { 0x1000, 0x1008 } } },
    { "L_OTP_CONFIG_ID",
        { { 0x1009, 0x1009 }, { 0x1009, 0x1009 }, { 0x1009, 0x1009 }, { 0x1009, 0x1009 },
            { 0x1009, 0x1009 }, { 0x1009, 0x1009 } } },
    { "L_OTP_PARAM_STATUS",
        { { 0x100A, 0x100A }, { 0x100A, 0x100A }, { 0x100A, 0x100A }, { 0x100A, 0x100A },
            { 0x100A, 0x100A }, { 0x100A, 0x100A } } },
    { "L_OTP_PMBUS",
        { { 0x100B, 0x1042 }, { 0x100B, 0x1042 }, { 0x100B, 0x1042 }, { 0x100B, 0x1040 },
            { 0x100B, 0x1040 }, { 0x100B, 0x1042 } } },
    { "L_OTP_MFR_TIMING",
        { { 0x1043, 0x1059 }, { 0x1043, 0x1059 }, { 0x1043, 0x1059 }, { 0x1041, 0x1057 },
            { 0x1041, 0x1057 }, { 0x1043, 0x1059 } } },
    { "L_OTP_COMPENSATOR_C0",
        { { 0x105A, 0x1094 }, { 0x105A, 0x1094 }, { 0x105A, 0x108C }, { 0x1058, 0x108A },
            { 0x1058, 0x108A }, { 0x105A, 0x108C } } },
    { "L_OTP_VRC_AFE",
        { { 0x1095, 0x109B }, { 0x1095, 0x109B }, { 0x108D, 0x1093 }, { 0x108B, 0x1091 },
            { 0x108B, 0x1091 }, { 0x108D, 0x1093 } } },
    { "L_OTP_MFR_SEQUENCER",
        { { 0x109C, 0x10A1 }, { 0x109C, 0x10A1 }, { 0x1094, 0x1099 }, { 0x1092, 0x1097 },
            { 0x1092, 0x1097 }, { 0x1094, 0x1099 } } },
    { "L_OTP_MFR_HKADC",
        { { 0x10A2, 0x10A9 }, { 0x10A2, 0x10A9 }, { 0x109A, 0x10A1 }, { 0x1098, 0x109F },
            { 0x1098, 0x109F }, { 0x109A, 0x10A1 } } },
    { "L_OTP_MFR_FAULT",
        { { 0x10AA, 0x10C1 }, { 0x10AA, 0x10C1 }, { 0x10A2, 0x10B9 }, { 0x10A0, 0x10B7 },
            { 0x10A0, 0x10B7 }, { 0x10A2, 0x10B9 } } },
    { "L_OTP_VRC_CBC",
        { { 0x10C2, 0x10C5 }, { 0x10C2, 0x10C5 }, { 0x10BA, 0x10BD }, { 0x10B8, 0x10BB },
            { 0x10B8, 0x10BB }, { 0x10BA, 0x10BD } } },
    { "L_OTP_VRC_CTL_2",
        { { 0x10C6, 0x10CE }, { 0x10C6, 0x10CE }, { 0x10BE, 0x10C6 }, { 0x10BC, 0x10C4 },
            { 0x10BC, 0x10C4 }, { 0x10BE, 0x10C6 } } },
    { "L_OTP_VRC_SYNC",
        { { 0x10CF, 0x10D5 }, { 0x10CF, 0x10D5 }, { 0x10C7, 0x10CD }, { 0x10C5, 0x10CB },
            { 0x10C5, 0x10CB }, { 0x10C7, 0x10CD } } },
    { "L_OTP_VRC_DCM",
        { { 0x10D6, 0x10DE }, { 0x10D6, 0x10DE }, { 0x10CE, 0x10D6 }, { 0x10CC, 0x10D4 },
            { 0x10CC, 0x10D4 }, { 0x10CE, 0x10D6 } } },
    { "L_OTP_VRC_VINFF",
        { { 0x10DF, 0x10E2 }, { 0x10DF, 0x10E2 }, { 0x10D7, 0x10DA }, { 0x10D5, 0x10D8 },
            { 0x10D5, 0x10D8 }, { 0x10D7, 0x10DA } } },
    { "L_OTP_MFR_MISC",
        { { 0x10E3, 0x10FF }, { 0x10E3, 0x10FF }, { 0x10DB, 0x10F7 }, { 0x10D9, 0x10F7 },
            { 0x10D9, 0x10F8 }, { 0x10DB, 0x10FA } } },
    { "L_OTP_COMP_SCALING",
        { { 0x1100, 0x111F }, { 0x1100, 0x111F }, { 0x10F8, 0x1117 }, { 0x10F8, 0x1117 },
            { 0x10F9, 0x1118 }, { 0x10FB, 0x111A } } },
    { "L_OTP_VOUT_SEL",
        { { 0x1120, 0x113F }, { 0x1120, 0x113F }, { 0x1118, 0x1137 }, { 0x1118, 0x1137 },
            { 0x1119, 0x1138 }, { 0x111B, 0x113A } } },
    { "L_OTP_COMPENSATOR_C1",
        { { 0x1140, 0x117F }, { 0x1140, 0x117B }, { 0x1138, 0x116B }, { 0x1138, 0x116B },
            { 0x1139, 0x116C }, { 0x113B, 0x116E } } },
    { "L_OTP_COMPENSATOR_C2",
        { { 0x1180, 0x11BF }, { 0x117C, 0x11B7 }, { 0x116C, 0x119F }, { 0x116C, 0x119F },
            { 0x116D, 0x11A0 }, { 0x116F, 0x11A2 } } },
    { "L_OTP_COMPENSATOR_C3",
        { { 0x11C0, 0x11FF }, { 0x11B8, 0x11F3 }, { 0x11A0, 0x11D3 }, { 0x11A0, 0x11D3 },
            { 0x11A1, 0x11D4 }, { 0x11A3, 0x11D6 } } },
    { "L_OTP_COMPENSATOR_C4",
        { { 0x1200, 0x123F }, { 0x11F4, 0x122F }, { 0x11D4, 0x1207 }, { 0x11D4, 0x1207 },
            { 0x11D5, 0x1208 }, { 0x11D7, 0x120A } } },
};

// Word address of every Misc value in the ranges M1 to M11 (-1: not laid out).
struct SMiscRow {
    const char* value;
    int addresses[11];
};

const SMiscRow miscTable[] = {
    { "MFR_VCC_ON",
        { 0x10E3, 0x10E3, 0x10E3, 0x10E3, 0x10E3, 0x10DB, 0x10DB, 0x10D9, 0x10D9, 0x10D9,
            0x10DB } },
    { "MFR_VCC_OFF",
        { 0x10E4, 0x10E4, 0x10E4, 0x10E4, 0x10E4, 0x10DC, 0x10DC, 0x10DA, 0x10DA, 0x10DA,
            0x10DC } },
    { "MFR_VIN_NOM",
        { 0x10E5, 0x10E5, 0x10E5, 0x10E5, 0x10E5, 0x10DD, 0x10DD, 0x10DB, 0x10DB, 0x10DB,
            0x10DD } },
    { "C0_TRANS_CFG_TSC_1325_1525",
        { 0x10E6, 0x10E6, 0x10E6, 0x10E6, 0x10E6, 0x10DE, 0x10DE, 0x10DC, 0x10DC, 0x10DC,
            0x10DE } },
    { "C0_TRANS_CFG_TSC_1525_2525",
        { 0x10E8, 0x10E8, 0x10E8, 0x10E8, 0x10E8, 0x10E0, 0x10E0, 0x10DE, 0x10DE, 0x10DE,
            0x10E0 } },
    { "COMPENSATOR_TUNING_FACTOR",
        { 0x10EA, 0x10EA, 0x10EA, 0x10EA, 0x10EA, 0x10E2, 0x10E2, 0x10E0, 0x10E0, 0x10E0,
            0x10E2 } },
    { "MFR_TSENSE_EXT_SEN",
        { 0x10ED, 0x10ED, 0x10EB, 0x10EB, 0x10EB, 0x10E5, 0x10E3, 0x10E1, 0x10E1, 0x10E1,
            0x10E5 } },
    { "MFR_ISENSE_TEMPCxSENSE",
        { 0x10EE, 0x10EE, 0x10EC, 0x10EC, 0x10EC, 0x10E6, 0x10E4, 0x10E2, 0x10E2, 0x10E2,
            0x10E6 } },
    { "MFR_LOW_VIN_ENTER_EXIT", { -1, -1, -1, -1, 0x10ED, -1, -1, -1, -1, 0x10E3, -1 } },
    { "MFR_LOW_VIN_ENTER",
        { 0x10EF, 0x10EF, 0x10ED, 0x10ED, -1, 0x10E7, 0x10E5, 0x10E3, 0x10E3, -1, 0x10E7 } },
    { "MFR_LOW_VIN_EXIT",
        { 0x10F0, 0x10F0, 0x10EE, 0x10EE, -1, 0x10E8, 0x10E6, 0x10E4, 0x10E4, -1, 0x10E8 } },
    { "MFR_LOW_VIN_OT_OFFSET",
        { 0x10F1, 0x10F1, 0x10EF, 0x10EF, -1, 0x10E9, 0x10E7, 0x10E5, 0x10E5, -1, 0x10E9 } },
    { "MFR_VIN_RD_FACTOR",
        { 0x10F2, 0x10F2, 0x10F0, 0x10F0, 0x10EE, 0x10EA, 0x10E8, 0x10E6, 0x10E6, 0x10E4,
            0x10EA } },
    { "MFR_IOUT_RD_FACTOR",
        { 0x10F3, 0x10F3, 0x10F1, 0x10F1, 0x10EF, 0x10EB, 0x10E9, 0x10E7, 0x10E7, 0x10E5,
            0x10EB } },
    { "MFR_SPECIAL_FUNCTION",
        { 0x10F4, 0x10F4, 0x10F2, 0x10F2, 0x10F0, 0x10EC, 0x10EA, 0x10E8, 0x10E8, 0x10E6,
            0x10EC } },
    { "MFR_VINFFADV_T1_CFG",
        { 0x10F5, 0x10F5, 0x10F3, 0x10F3, 0x10F1, 0x10ED, 0x10EB, 0x10E9, 0x10E9, 0x10E7,
            0x10ED } },
    { "MFR_VINFFADV_T2_CFG",
        { 0x10F6, 0x10F6, 0x10F4, 0x10F4, 0x10F2, 0x10EE, 0x10EC, 0x10EA, 0x10EA, 0x10E8,
            0x10EE } },
    { "MFR_VINFFADV_DELTA",
        { 0x10F7, 0x10F7, 0x10F5, 0x10F5, 0x10F3, 0x10EF, 0x10ED, 0x10EB, 0x10EB, 0x10E9,
            0x10EF } },
    { "MFR_VOUT_CAL_GAIN",
        { 0x10F8, 0x10F8, 0x10F6, 0x10F6, 0x10F4, 0x10F0, 0x10EE, 0x10EC, 0x10EC, 0x10EA,
            0x10F0 } },
    { "MFR_DRV_CTL",
        { 0x10F9, 0x10F9, 0x10F7, 0x10F7, 0x10F5, 0x10F1, 0x10EF, 0x10ED, 0x10ED, 0x10EB,
            0x10F1 } },
    { "MFR_KLV_VID_CTRL",
        { 0x10FA, 0x10FA, 0x10F8, 0x10F8, 0x10F6, 0x10F2, 0x10F0, 0x10EE, 0x10EE, 0x10EC,
            0x10F2 } },
    { "MFR_LOW_TEMP_ENTER_EXIT", { -1, -1, -1, -1, 0x10F7, -1, -1, -1, -1, 0x10ED, -1 } },
    { "MFR_LOW_TEMP_ENTER", { -1, -1, -1, -1, -1, -1, -1, 0x10EF, 0x10EF, -1, 0x10F3 } },
    { "MFR_LOW_TEMP_EXIT", { -1, -1, -1, -1, -1, -1, -1, 0x10F0, 0x10F0, -1, 0x10F4 } },
    { "MFR_LOW_TEMP_WIN_FLT_DELTA",
        { -1, -1, -1, -1, 0x10F8, -1, -1, 0x10F1, 0x10F1, 0x10EE, 0x10F5 } },
    { "MFR_PMB_BUS_BUSY_TIMEOUT", { -1, -1, -1, 0x10F9, 0x10F9, -1, -1, -1, 0x10F2, 0x10EF, -1 } },
    { "MFR_VIN_MIN",
        { 0x10FB, 0x10FB, 0x10F9, 0x10FA, 0x10FA, 0x10F3, 0x10F1, 0x10F2, 0x10F3, 0x10F0,
            0x10F6 } },
    { "MFR_VOUT_MIN",
        { 0x10FC, 0x10FC, 0x10FA, 0x10FB, 0x10FB, 0x10F4, 0x10F2, 0x10F3, 0x10F4, 0x10F1,
            0x10F7 } },
    { "MFR_MODEL_0",
        { -1, 0x10FD, 0x10FB, 0x10FC, 0x10FC, 0x10F5, 0x10F3, 0x10F4, 0x10F5, 0x10F2, 0x10F8 } },
    { "MFR_MODEL_1",
        { -1, 0x10FE, 0x10FC, 0x10FD, 0x10FD, 0x10F6, 0x10F4, 0x10F5, 0x10F6, 0x10F3, 0x10F9 } },
    { "MFR_MODEL_2",
        { -1, 0x10FF, 0x10FD, 0x10FE, 0x10FE, 0x10F7, 0x10F5, 0x10F6, 0x10F7, 0x10F4, 0x10FA } },
    { "MFR_MODEL_3", { -1, -1, 0x10FE, 0x10FF, 0x10FF, -1, 0x10F6, 0x10F7, 0x10F8, 0x10F5, -1 } },
};

// The Misc fillers of each range M1 to M11.
const QList<int> miscFillers[11] = {
    { 0x10EB, 0x10EC, 0x10FD, 0x10FE, 0x10FF },
    { 0x10EB, 0x10EC },
    { 0x10FF },
    {},
    {},
    { 0x10E3, 0x10E4 },
    { 0x10F7 },
    {},
    {},
    { 0x10F6, 0x10F7, 0x10F8 },
    { 0x10E3, 0x10E4 },
};

// Word offset of every compensator value in the four shapes: compensator 0
// from "RevB 0.9.6.0", compensator 0 below it, compensators 1 to 4 from it and
// below it (-1: not laid out). Width 0: 16 bits from "RevB 0.9.6.0", else 32.
struct SCompRow {
    const char* suffix;
    int bits;
    int offsets[4];
};

const SCompRow compensatorTable[] = {
    { "_HEADER", 16, { -1, -1, 0, 0 } },
    { "_IIR_COEFF_KP_T1", 16, { 0, 0, 1, 1 } },
    { "_IIR_COEFF_KP_S1", 16, { 1, 1, 2, 2 } },
    { "_IIR_COEFF_KP_T2", 16, { 2, 2, 3, 3 } },
    { "_IIR_COEFF_KI_T1", 16, { 3, 3, 4, 4 } },
    { "_IIR_COEFF_KI_S1", 16, { 4, 4, 5, 5 } },
    { "_IIR_COEFF_KI_T2", 16, { 5, 5, 6, 6 } },
    { "_IIR_COEFF_KD_T1", 16, { 6, 6, 7, 7 } },
    { "_IIR_COEFF_KD_S1", 16, { 7, 7, 8, 8 } },
    { "_IIR_COEFF_KD_T2", 16, { 8, 8, 9, 9 } },
    { "_IIR_COEFF_KP_S2", 16, { 9, 9, 10, 10 } },
    { "_IIR_COEFF_KI_S2", 16, { 10, 10, 11, 11 } },
    { "_IIR_COEFF_KD_S2", 16, { 11, 11, 12, 12 } },
    { "_IIR_COEFF_TD1_S2", 16, { 12, 12, 13, 13 } },
    { "_IIR_COEFF_TD2_T1", 16, { 13, 13, 14, 14 } },
    { "_IIR_COEFF_TD2_S1", 16, { 14, 14, 15, 15 } },
    { "_IIR_COEFF_TD2_T2", 16, { 15, 15, 16, 16 } },
    { "_IIR_COEFF_TD2_S2", 16, { 16, 16, 17, 17 } },
    { "_TRANS_CFG_TSC", 32, { 17, 17, 18, 18 } },
    { "_IIR_COEFF_KPNL_0", 0, { 19, 19, 20, 20 } },
    { "_IIR_COEFF_KPNL_1", 0, { 20, 21, 21, 22 } },
    { "_IIR_COEFF_TD1_T1", 0, { 21, 23, 22, 24 } },
    { "_IIR_COEFF_TD1_S1", 0, { 22, 25, 23, 26 } },
    { "_IIR_COEFF_TD1_T2", 0, { 23, 27, 24, 28 } },
    { "_TRANS_CFG_SSC", 0, { 24, 29, 25, 30 } },
    { "_IIR_COEFF_KPNL_2", 0, { 25, 31, 26, 32 } },
    { "_IIR_COEFF_KPNL_3", 0, { 26, 33, 27, 34 } },
    { "_PREBIAS_SLOPE", 32, { 27, 35, 28, 36 } },
    { "_IIR_SAT_INTMIN", 32, { 29, 37, 30, 38 } },
    { "_IIR_SAT_INTMAX", 32, { 31, 39, 32, 40 } },
    { "_PCTL", 32, { 33, 41, 34, 42 } },
    { "_PWM_MDC", 32, { 35, 43, 36, 44 } },
    { "_PWM_RESTART", 32, { 37, 45, 38, 46 } },
    { "_PWM_RESTART_MASK", 16, { 39, 47, 40, 48 } },
    { "_PCTL_1", 32, { 40, 48, 41, 49 } },
    { "_PWM_MDC_1", 32, { 42, 50, 43, 51 } },
    { "_PWM_RESTART_1", 32, { 44, 52, 45, 53 } },
    { "_PWM_RESTART_MASK_1", 16, { 46, 54, 47, 55 } },
    { "_DELMT", 32, { 47, 55, 48, 56 } },
    { "_ICTL", 32, { 49, 57, 50, 58 } },
};

int address(const OtpMapBase& map, const QString& name)
{
    const OtpValue* value = map.findValue(name);
    return value ? value->startAddress() : -1;
}

OtpSection* section(const OtpMapBase& map, const QString& name)
{
    for (OtpSection* s : map.sections()) {
        if (s->name() == name)
            return s;
    }
    return nullptr;
}

QList<int> fillerAddresses(const OtpSection& s)
{
    QList<int> addresses;
    for (const OtpValue* value : s.values()) {
        if (value->isReserved())
            addresses << value->startAddress();
    }
    return addresses;
}

} // namespace

class TestBelvantaOtpMap : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useDeviceCatalogue(); }

    void sectionPlans_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("plan");
        QTest::addColumn<int>("fillersUsed");
        // A threshold belongs to the range that starts with it; dotted
        // revisions compare by their parts; the letter is compared first.
        QTest::newRow("A below 0.9.3.0") << "RevB 00.92.10" << 0 << 25;
        QTest::newRow("A other letter") << "RevA 01.02.70" << 0 << 25;
        QTest::newRow("B 0.9.3.0") << "RevB 0.9.3.0" << 1 << 9;
        QTest::newRow("B 0.9.5.0") << "RevB 0.9.5.0" << 1 << 4;
        QTest::newRow("B 00.94.42") << "RevB 00.94.42" << 1 << 2;
        QTest::newRow("C 0.9.6.0") << "RevB 0.9.6.0" << 2 << 4;
        QTest::newRow("C 00.98.35") << "RevB 00.98.35" << 2 << 3;
        QTest::newRow("D 00.98.38") << "RevB 00.98.38" << 3 << 0;
        QTest::newRow("D 00.98.46") << "RevB 00.98.46" << 3 << 0;
        QTest::newRow("E 00.98.48") << "RevB 00.98.48" << 4 << 0;
        QTest::newRow("E 00.98.52") << "RevB 00.98.52" << 4 << 3;
        QTest::newRow("F 00.99.00") << "RevB 00.99.00" << 5 << 4;
        QTest::newRow("F other letter") << "RevC 00.01.00" << 5 << 4;
    }

    void sectionPlans()
    {
        QFETCH(QString, revision);
        QFETCH(int, plan);
        QFETCH(int, fillersUsed);

        LogCapture log;
        BelvantaOtpMap map;
        map.setRevisionAndModel(revision, belvantaModel);
        QVERIFY2(log.texts(QtWarningMsg).isEmpty(), qPrintable(log.texts().join('\n')));

        QCOMPARE(map.sections().size(), int(std::size(planTable)));
        for (const SPlanRow& row : planTable) {
            const OtpSection* s = section(map, QLatin1String(row.section));
            QVERIFY2(s, row.section);
            QCOMPARE(s->base(), row.plans[plan].first);
            QCOMPARE(s->lastAddress(), row.plans[plan].last);
        }
        QCOMPARE(map.reservedCount, fillersUsed);

        // The image covers every word from the wafer section to the last one.
        const QMap<int, int> image = map.getOtpData();
        QCOMPARE(image.firstKey(), 0x0FFA);
        QCOMPARE(image.lastKey(), map.lastAddress());
        QCOMPARE(image.size(), map.lastAddress() - 0x0FFA + 1);
    }

    void miscAddresses_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("range");
        const char* const revisions[] = { "RevB 00.94.20", "RevB 00.94.26", "RevB 00.94.31",
            "RevB 00.94.37", "RevB 00.94.40", "RevB 0.9.6.0", "RevB 00.98.35", "RevB 00.98.38",
            "RevB 00.98.48", "RevB 00.98.51", "RevB 00.99.00" };
        for (int m = 0; m < 11; ++m)
            QTest::addRow("M%d %s", m + 1, revisions[m]) << QString(revisions[m]) << m;
        // Ranges of two intervals and their last revisions.
        QTest::newRow("M2 00.95.00") << "RevB 00.95.00" << 1;
        QTest::newRow("M2 00.95.99") << "RevB 00.95.99" << 1;
        QTest::newRow("M5 00.94.99") << "RevB 00.94.99" << 4;
        QTest::newRow("M10 00.98.52") << "RevB 00.98.52" << 9;
        QTest::newRow("M1 below 0.9.3.0") << "RevB 00.92.10" << 0;
        QTest::newRow("M1 00.94.25") << "RevB 00.94.25" << 0;
        QTest::newRow("M3 00.94.36") << "RevB 00.94.36" << 2;
        QTest::newRow("M4 00.94.39") << "RevB 00.94.39" << 3;
        QTest::newRow("M6 00.98.34") << "RevB 00.98.34" << 5;
        QTest::newRow("M7 00.98.37") << "RevB 00.98.37" << 6;
        QTest::newRow("M8 00.98.47") << "RevB 00.98.47" << 7;
        QTest::newRow("M9 00.98.50") << "RevB 00.98.50" << 8;
    }

    void miscAddresses()
    {
        QFETCH(QString, revision);
        QFETCH(int, range);

        BelvantaOtpMap map;
        map.setRevisionAndModel(revision, belvantaModel);
        for (const SMiscRow& row : miscTable) {
            const QString name = QLatin1String(row.value);
            QVERIFY2(address(map, name) == row.addresses[range],
                qPrintable(QString("%1 at %2").arg(name).arg(address(map, name), 0, 16)));
        }
        QCOMPARE(fillerAddresses(map.L_OTP_MFR_MISC), miscFillers[range]);
        QCOMPARE(address(map, "MFR_TSENSE_EXT_REFV"), 0x103C);
        QCOMPARE(address(map, "MFR_TSENSE_EXT_REFV_1"), 0x103D);
    }

    void compensatorSections_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("words");
        QTest::newRow("C0 00.98.52") << "RevB 00.98.52" << 0 << 0 << 0x1058 << 51;
        QTest::newRow("C2 00.98.52") << "RevB 00.98.52" << 2 << 2 << 0x116D << 52;
        QTest::newRow("C4 0.9.6.0") << "RevB 0.9.6.0" << 4 << 2 << 0x11D4 << 52;
        QTest::newRow("C0 00.94.42") << "RevB 00.94.42" << 0 << 1 << 0x105A << 59;
        QTest::newRow("C4 00.94.42") << "RevB 00.94.42" << 4 << 3 << 0x11F4 << 60;
        QTest::newRow("C1 0.9.5.0") << "RevB 0.9.5.0" << 1 << 3 << 0x1140 << 60;
        QTest::newRow("C0 below 0.9.3.0") << "RevB 00.92.10" << 0 << 1 << 0x105A << 59;
        QTest::newRow("C1 below 0.9.3.0") << "RevB 00.92.10" << 1 << 3 << 0x1140 << 64;
        QTest::newRow("C2 below 0.9.3.0") << "RevB 00.92.10" << 2 << 3 << 0x1180 << 64;
        QTest::newRow("C3 below 0.9.3.0") << "RevB 00.92.10" << 3 << 3 << 0x11C0 << 64;
        QTest::newRow("C4 below 0.9.3.0") << "RevB 00.92.10" << 4 << 3 << 0x1200 << 64;
    }

    void compensatorSections()
    {
        QFETCH(QString, revision);
        QFETCH(int, index);
        QFETCH(int, shape);
        QFETCH(int, base);
        QFETCH(int, words);

        BelvantaOtpMap map;
        map.setRevisionAndModel(revision, belvantaModel);
        const SBelvantaCompOtp& compensator = *map.compensatorList.at(index);
        const OtpSection& s = compensator.section;
        QCOMPARE(s.name(), QString("L_OTP_COMPENSATOR_C%1").arg(index));
        QCOMPARE(s.text(), QString("Compensator %1").arg(index));
        QCOMPARE(s.base(), base);
        QCOMPARE(s.lastAddress() - s.base() + 1, words);

        const bool newShape = shape % 2 == 0;
        for (const SCompRow& row : compensatorTable) {
            const QString name = QString("C%1%2").arg(index).arg(row.suffix);
            const OtpValue* value = map.findValue(name);
            const int offset = row.offsets[shape];
            if (offset < 0) {
                QVERIFY2(!value, qPrintable(name));
                continue;
            }
            QVERIFY2(value && value->section() == &s, qPrintable(name));
            QCOMPARE(value->offset(), offset);
            QCOMPARE(value->bits(), row.bits ? row.bits : newShape ? 16 : 32);
            QVERIFY(value->isVotp());
        }

        QList<int> fillers;
        for (int offset = 60; offset < words; ++offset)
            fillers << base + offset;
        QCOMPARE(fillerAddresses(s), fillers);
        QList<OtpValue*> kpnl;
        for (int k = 0; k < 4; ++k)
            kpnl << map.findValue(QString("C%1_IIR_COEFF_KPNL_%2").arg(index).arg(k));
        QCOMPARE(compensator.kpnlValues, kpnl);
    }

    void fixedSectionOffsets()
    {
        // Values after 32-bit words sit where the value tables put them.
        BelvantaOtpMap map;
        map.setRevisionAndModel("RevB 00.98.52", belvantaModel);
        const struct {
            const char* value;
            int address;
            int bits;
        } expected[] = {
            { "WAFER_LOT1", 0x0FFA, 32 },
            { "WAFER_LOT2", 0x0FFC, 16 },
            { "WAFER_YPOS", 0x0FFF, 16 },
            { "TRIM_DPWM", 0x1008, 16 },
            { "MFR_CONFIGURATION_ID", 0x1009, 16 },
            { "PARAM_STATUS", 0x100A, 16 },
            { "PMB_ON_OFF_CFG", 0x100B, 16 },
            { "MFR_RTUNE_CONFIG", 0x1040, 16 },
            { "MFR_TIMING_FGSLOT", 0x1041, 32 },
            { "MFR_TIMING_FREQ0", 0x1043, 16 },
            { "MFR_TIMING_TUCTL0", 0x1048, 32 },
            { "MFR_TIMING_TUCTL7", 0x1056, 32 },
            { "MFR_AFE_CFG_ACTL", 0x108C, 32 },
            { "MFR_AFE_CFG_ISCTL_1", 0x1090, 32 },
            { "MFR_SEQ_DLYF_SCALE", 0x1097, 16 },
            { "MFR_HKADC_ACQDLY_FAST", 0x109E, 16 },
            { "MFR_WIN_IOUT_OC_WRN", 0x10B7, 16 },
            { "MFR_CBC_CBCL", 0x10B9, 32 },
            { "MFR_CBC_CBCGC", 0x10BB, 16 },
            { "MFR_VRC_PHIEN", 0x10C2, 16 },
            { "MFR_SYNC_PSR", 0x10CB, 16 },
            { "MFR_DCM_DCMENTBLNK", 0x10D4, 16 },
            { "MFR_VINFF_DLY", 0x10D8, 16 },
            { "COMPENSATOR_SCALING_0", 0x10F9, 16 },
            { "COMPENSATOR_SCALING_29", 0x1116, 16 },
            { "COMPENSATOR_SCALING_HDR_1", 0x1118, 16 },
            { "V0_VOUT_CMD", 0x1119, 16 },
            { "VOUT_CMD_HDR_0", 0x1137, 16 },
            { "C2_HEADER", 0x116D, 16 },
            { "C2_IIR_COEFF_KPNL_0", 0x1181, 16 },
            { "C2_ICTL", 0x119F, 32 },
            { "C4_ICTL", 0x1207, 32 },
        };
        for (const auto& row : expected) {
            const OtpValue* value = map.findValue(row.value);
            QVERIFY2(value, row.value);
            QCOMPARE(value->startAddress(), row.address);
            QCOMPARE(value->bits(), row.bits);
        }
        QCOMPARE(map.scalingList.at(29), map.findValue("COMPENSATOR_SCALING_29"));
        QCOMPARE(map.voutCmdList.at(29), map.findValue("V29_VOUT_CMD"));
        QCOMPARE(map.modelList.at(2), map.findValue("MFR_MODEL_2"));
        QVERIFY(!map.findValue("C0_HEADER"));
    }

    void votpFlags_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::newRow("A") << "RevB 00.92.10";
        QTest::newRow("B") << "RevB 00.94.42";
        QTest::newRow("E") << "RevB 00.98.52";
    }

    void votpFlags()
    {
        QFETCH(QString, revision);
        BelvantaOtpMap map;
        map.setRevisionAndModel(revision, belvantaModel);
        const QStringList plain = { "WAFER_LOT1", "WAFER_LOT2", "WAFER_NR", "WAFER_XPOS",
            "WAFER_YPOS", "MFR_CONFIGURATION_ID", "MFR_VIN_MIN", "MFR_VOUT_MIN" };
        for (const OtpValue* value : map.values()) {
            const bool expectPlain = plain.contains(value->name()) || value->isReserved()
                || value->name().startsWith("MFR_MODEL_");
            QVERIFY2(value->isVotp() != expectPlain, qPrintable(value->name()));
            QVERIFY(value->bits() == 16 || value->bits() == 32);
        }
    }

    void voutHeadersBelow094()
    {
        BelvantaOtpMap map;
        map.setRevisionAndModel("RevB 00.93.50", belvantaModel);
        QVERIFY(!map.findValue("VOUT_CMD_HDR_0") && !map.findValue("VOUT_CMD_HDR_1"));
        QCOMPARE(fillerAddresses(map.L_OTP_VOUT_SEL), QList<int>({ 0x113E, 0x113F }));
        // The later sections keep their places.
        QCOMPARE(map.compensatorOtp[1].section.base(), 0x1140);
    }

    void fillerPoolOrder()
    {
        BelvantaOtpMap map;
        map.setRevisionAndModel("RevB 00.98.52", belvantaModel);
        QCOMPARE(map.reservedValues[0].startAddress(), 0x10F6);
        QCOMPARE(map.reservedValues[2].startAddress(), 0x10F8);
        map.setRevisionAndModel("RevB 00.94.42", belvantaModel);
        QCOMPARE(map.reservedCount, 2);
        QCOMPARE(map.reservedValues[0].startAddress(), 0x1041);
        QCOMPARE(map.reservedValues[1].startAddress(), 0x1042);
        QCOMPARE(map.reservedValues[0].name(), QString("Reserved"));
        QVERIFY(!map.reservedValues[0].isVotp());
    }

    void relayoutKeepsContents()
    {
        BelvantaOtpMap map;
        map.setRevisionAndModel("RevB 00.98.52", belvantaModel);
        map.MFR_VIN_MIN.setValue(0x1234);
        map.MFR_LOW_VIN_ENTER_EXIT.setValue(0x0BCD);
        map.compensatorOtp[3].ICTL.setValue(int(0x89ABCDEFu));
        map.MFR_DLY_CNT_OT.setValue(7);
        QCOMPARE(map.getOtpData().value(0x10F0), 0x1234);
        QCOMPARE(map.getOtpData().value(0x10E3), 0x0BCD);

        map.setRevisionAndModel("RevB 00.99.00", belvantaModel);
        const QMap<int, int> image = map.getOtpData();
        QCOMPARE(map.MFR_VIN_MIN.startAddress(), 0x10F6);
        QCOMPARE(image.value(0x10F6), 0x1234);
        QVERIFY(map.MFR_VIN_MIN.isSet());
        // The combined word keeps its content but has no word in this layout.
        QCOMPARE(map.MFR_LOW_VIN_ENTER_EXIT.value(), 0x0BCD);
        QVERIFY(!map.values().values().contains(&map.MFR_LOW_VIN_ENTER_EXIT));
        QCOMPARE(image.value(0x10E3), 0);
        const int ictl = map.compensatorOtp[3].ICTL.startAddress();
        QCOMPARE(ictl, 0x11D5);
        QCOMPARE(image.value(ictl), 0xCDEF);
        QCOMPARE(image.value(ictl + 1), 0x89AB);

        // Values without a word survive unsetting the placed ones.
        map.unsetValues();
        QVERIFY(!map.MFR_VIN_MIN.isSet());
        QCOMPARE(map.MFR_DLY_CNT_OT.value(), 7);
        QVERIFY(map.MFR_DLY_CNT_OT.isSet());
        QCOMPARE(map.MFR_DLY_CNT_OT.section(), nullptr);
    }

    void onlyFamilyModelsLaidOut()
    {
        BelvantaOtpMap map;
        map.setRevisionAndModel("RevB 00.98.52", "RD5401P01");
        QVERIFY(map.sections().isEmpty());
        QVERIFY(map.values().isEmpty());
        map.setRevisionAndModel("RevB 00.98.52", belvantaModel);
        QCOMPARE(map.lastAddress(), 0x1208);
    }

    void vinffTable_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QList<int>>("outputs");
        QTest::newRow("RD51xx 500 kHz")
            << "RM6430L01" << 500000 << QList<int>({ 64, 18, 192, 66, 10918 });
        QTest::newRow("other 500 kHz")
            << "RM6560" << 500000 << QList<int>({ 40, 33, 104, 9, 5459 });
        QTest::newRow("RD51xx 666.7 kHz")
            << "RM6440P01" << 666700 << QList<int>({ 64, 0, 192, 36, 10918 });
        QTest::newRow("RD51xx 800 kHz")
            << "RM6440P01" << 800000 << QList<int>({ 64, 15, 192, 45, 10918 });
        QTest::newRow("RD51xx lowest")
            << "RM6420H01" << 177800 << QList<int>({ 65, 150, 193, 15, 10918 });
        QTest::newRow("other highest")
            << "RM6580" << 1600000 << QList<int>({ 51, 21, 102, 15, 5459 });
        QTest::newRow("other 1.1429 MHz")
            << "RM6580" << 1142900 << QList<int>({ 36, 30, 109, 18, 5459 });
    }

    void vinffTable()
    {
        QFETCH(QString, model);
        QFETCH(int, frequency);
        QFETCH(QList<int>, outputs);
        const SImageModelFacts facts = ImageServices::instance().modelFacts(model);
        int t1High = -1, t1Low = -1, t2High = -1, t2Low = -1, delta = -1;
        QVERIFY(BelvantaOtpMap::calcVinffRegValuesBySwFreq(
            facts, frequency, t1High, t1Low, t2High, t2Low, delta));
        QCOMPARE(QList<int>({ t1High, t1Low, t2High, t2Low, delta }), outputs);
    }

    void hkadcTable_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<int>("delay");
        QTest::newRow("177.8 kHz") << 177800 << 13;
        QTest::newRow("666.7 kHz") << 666700 << 13;
        QTest::newRow("800 kHz") << 800000 << 5;
        QTest::newRow("1.3333 MHz") << 1333300 << 5;
        QTest::newRow("1.6 MHz") << 1600000 << 2;
    }

    void hkadcTable()
    {
        QFETCH(int, frequency);
        QFETCH(int, delay);
        for (const QString& model : belvantaModels()) {
            int acquisitionDelay = -1;
            QVERIFY(BelvantaOtpMap::calcHkadcRegValuesBySwFreq(
                ImageServices::instance().modelFacts(model), frequency, acquisitionDelay));
            QCOMPARE(acquisitionDelay, delay);
        }
    }

    // A frequency outside the tables gives zeros, not what the caller left in
    // the outputs, and one warning per lookup.
    void unknownFrequency_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::newRow("one hertz above") << 500001;
        QTest::newRow("zero") << 0;
        QTest::newRow("2 MHz") << 2000000;
        QTest::newRow("unrounded 177777") << 177777;
        QTest::newRow("negative") << -500000;
        QTest::newRow("largest") << INT_MAX;
    }

    void unknownFrequency()
    {
        QFETCH(int, frequency);
        for (const char* model : { "RM6430L01", "RM6560" }) {
            const SImageModelFacts facts = ImageServices::instance().modelFacts(model);
            LogCapture log;
            int t1High = 77, t1Low = 77, t2High = 77, t2Low = 77, delta = 77, acquisition = 77;
            QVERIFY(!BelvantaOtpMap::calcVinffRegValuesBySwFreq(
                facts, frequency, t1High, t1Low, t2High, t2Low, delta));
            QVERIFY(!BelvantaOtpMap::calcHkadcRegValuesBySwFreq(facts, frequency, acquisition));
            QCOMPARE(QList<int>({ t1High, t1Low, t2High, t2Low, delta, acquisition }),
                QList<int>({ 0, 0, 0, 0, 0, 0 }));
            QCOMPARE(log.texts(QtWarningMsg),
                QStringList(
                    { QString("calcVinffRegValuesBySwFreq failed to find switching frequency %1")
                            .arg(frequency),
                        QString("calcHkadcRegValuesBySwFreq failed to find switching frequency %1")
                            .arg(frequency) }));
        }
    }

    void hexWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("word");
        QTest::newRow("bit 31") << "0x80000000" << int(0x80000000u);
        QTest::newRow("all ones") << "FFFFFFFF" << -1;
        QTest::newRow("largest positive") << "0x7fffffff" << INT_MAX;
        QTest::newRow("blanks") << "  1234 " << 0x1234;
        QTest::newRow("16 bits") << "0X0000ffff" << 0xFFFF;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("prefix only") << "0x" << 0;
        QTest::newRow("not hexadecimal") << "12G4" << 0;
        QTest::newRow("nine digits") << "123456789" << 0;
        QTest::newRow("minus") << "-1" << 0;
        QTest::newRow("plus") << "+1" << 0;
        QTest::newRow("inner blank") << "12 34" << 0;
        QTest::newRow("full-width digits") << QString::fromUtf8("\xEF\xBC\x91\xEF\xBC\x92") << 0;
    }

    void hexWord()
    {
        QFETCH(QString, text);
        QFETCH(int, word);
        QCOMPARE(BelvantaOtpMap::hexWord(text), word);
    }

    // The map's words are exactly the wafer, trimming and configuration words
    // of the firmware memory layout, for every model and its firmware.
    void agreesWithRomFileLayout()
    {
        int checked = 0;
        for (const QString& model : belvantaModels()) {
            const QStringList revisions = DeviceManager::getSupportedFirmware(4, nullptr, &model);
            QVERIFY(!revisions.isEmpty());
            for (const QString& revision : revisions) {
                const RomFileLayout layout(model, revision);
                QCOMPARE(layout.getDeviceType(), 4);
                BelvantaOtpMap map;
                map.setRevisionAndModel(revision, model);
                const QString where = model + " " + revision;

                QCOMPARE(map.L_OTP_WAFER.base(), layout.waferInfo.first().first);
                QCOMPARE(map.L_OTP_WAFER.lastAddress(), layout.waferInfo.first().second);
                QCOMPARE(map.L_OTP_TRIM.base(), layout.trimming.first().first);
                QCOMPARE(map.L_OTP_TRIM.lastAddress(), layout.trimming.first().second);
                QCOMPARE(map.MFR_CONFIGURATION_ID.startAddress(), layout.getConfigIdAddress());
                QCOMPARE(map.PARAM_STATUS.startAddress(), layout.getParamStatusAddress());

                OtpRangeList expected = layout.waferInfo + layout.trimming;
                expected << layout.configuration.at(1) << layout.configuration.at(2)
                         << layout.configuration.at(3);
                QVERIFY2(map.getOtpData().keys() == RomFileLayout::rangesToAddresses(expected),
                    qPrintable(where));
                ++checked;
            }
        }
        QVERIFY(checked >= 10);
    }
};

VRC_TEST_MAIN(TestBelvantaOtpMap)
#include "tst_belvantaotpmap.moc"
