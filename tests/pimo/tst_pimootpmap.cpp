#include "DeviceManager.h"
#include "Globals.h"
#include "ImageServices.h"
#include "LogCapture.h"
#include "PimoOtpMap.h"
#include "PimoTestSupport.h"
#include "RomFileLayout.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QtTest>

using namespace vrctest;

namespace {

// The sections and their words in the classes above ("-" where absent).
struct SSectionWords {
    const char* name;
    const char* words[5];
};

const SSectionWords sectionWords[] = {
    { "L_OTP_WAFER", { "0C00-0C05", "0C00-0C05", "0C00-0C05", "0C00-0C05", "0C00-0C05" } },
    { "L_OTP_TRIM", { "0C06-0C11", "0C06-0C11", "0C06-0C11", "0C06-0C11", "0C06-0C11" } },
    { "L_OTP_CONFIG_ID", { "0C12-0C12", "0C12-0C12", "0C12-0C12", "0C12-0C12", "0C12-0C12" } },
    { "L_OTP_PARAM_STATUS", { "0C13-0C13", "0C13-0C13", "0C13-0C13", "0C13-0C13", "0C13-0C13" } },
    { "L_OTP_PMBUS", { "0C14-0C5C", "0C14-0C5D", "0C14-0C5D", "0C14-0C5D", "0C14-0C5D" } },
    { "L_OTP_MFR_TIMING", { "0C5D-0C6D", "0C5E-0C6E", "0C5E-0C6E", "0C5E-0C6E", "0C5E-0C6E" } },
    { "L_OTP_COMPENSATOR_0", { "0C6E-0CAC", "0C6F-0CAD", "0C6F-0CAD", "0C6F-0CAD", "0C6F-0CAD" } },
    { "L_OTP_VRC_AFE", { "0CAD-0CB1", "0CAE-0CB2", "0CAE-0CB2", "0CAE-0CB2", "0CAE-0CB2" } },
    { "L_OTP_MFR_SEQUENCER", { "0CB2-0CB7", "0CB3-0CB8", "0CB3-0CB8", "0CB3-0CB8", "0CB3-0CB8" } },
    { "L_OTP_MFR_HKADC", { "0CB8-0CC2", "0CB9-0CC3", "0CB9-0CC3", "0CB9-0CC3", "0CB9-0CC3" } },
    { "L_OTP_MFR_FAULT", { "0CC3-0CDD", "0CC4-0CDE", "0CC4-0CDE", "0CC4-0CDE", "0CC4-0CDE" } },
    { "L_OTP_VRC_CTL_2", { "0CDE-0CE7", "0CDF-0CE8", "0CDF-0CE8", "0CDF-0CE8", "0CDF-0CE8" } },
    { "L_OTP_VRC_CBC", { "0CE8-0CF1", "0CE9-0CF2", "0CE9-0CF2", "0CE9-0CF2", "0CE9-0CF2" } },
    { "L_OTP_VRC_SYNC", { "0CF2-0CF8", "0CF3-0CF9", "0CF3-0CF9", "0CF3-0CF9", "0CF3-0CF9" } },
    { "L_OTP_VRC_DCM", { "0CF9-0D01", "0CFA-0D02", "0CFA-0D02", "0CFA-0D02", "0CFA-0D02" } },
    { "L_OTP_VRC_VINFF", { "0D02-0D05", "0D03-0D06", "0D03-0D06", "0D03-0D06", "0D03-0D06" } },
    { "L_OTP_TEL", { "-", "-", "-", "-", "0D07-0D0A" } },
    { "L_OTP_MFR_MISC", { "0D06-0D1F", "0D07-0D20", "0D07-0D21", "0D07-0D22", "0D0B-0D26" } },
    { "L_OTP_COMP_SCALING", { "0D20-0D3F", "0D21-0D40", "0D22-0D41", "0D23-0D42", "0D27-0D46" } },
    { "L_OTP_VOUT_SEL", { "0D40-0D5F", "0D41-0D60", "0D42-0D61", "0D43-0D62", "0D47-0D66" } },
    { "L_OTP_COMPENSATOR_1", { "0D60-0D9F", "0D61-0DA0", "0D62-0DA1", "0D63-0DA2", "0D67-0DA6" } },
    { "L_OTP_COMPENSATOR_2", { "0DA0-0DDF", "0DA1-0DE0", "0DA2-0DE1", "0DA3-0DE2", "0DA7-0DE6" } },
    { "L_OTP_COMPENSATOR_3", { "0DE0-0E1F", "0DE1-0E20", "0DE2-0E21", "0DE3-0E22", "0DE7-0E26" } },
    { "L_OTP_COMPENSATOR_4", { "0E20-0E5F", "0E21-0E60", "0E22-0E61", "0E23-0E62", "0E27-0E66" } },
};

// The sections of a map as "NAME first-last", in address order.
QStringList sectionList(const OtpMapBase& map)
{
    QStringList list;
    for (const OtpSection* section : map.sections())
        list << QStringLiteral("%1 %2-%3")
                    .arg(section->name())
                    .arg(section->base(), 4, 16, QLatin1Char('0'))
                    .arg(section->lastAddress(), 4, 16, QLatin1Char('0'))
                    .toUpper();
    return list;
}

QStringList expectedSections(int revisionClass)
{
    QStringList list;
    for (const SSectionWords& row : sectionWords) {
        if (QLatin1String(row.words[revisionClass]) != QLatin1String("-"))
            list << QStringLiteral("%1 %2").arg(
                QLatin1String(row.name), QLatin1String(row.words[revisionClass]));
    }
    return list;
}

int addressOf(const OtpMapBase& map, const char* name)
{
    const OtpValue* value = map.findValue(QLatin1String(name));
    return value ? value->startAddress() : -1;
}

// Words the map's values cover, with the number of values on each.
QMap<int, int> wordUse(const OtpMapBase& map)
{
    QMap<int, int> use;
    for (const OtpValue* value : map.values()) {
        for (int j = 0; j < value->wordCount(); ++j)
            ++use[value->startAddress() + j];
    }
    return use;
}

// Suffix, width and offset in compensator 0 of every compensator value;
// compensators 1 to 4 start with a header and have every offset one higher.
struct SCompensatorWord {
    const char* suffix;
    int bits;
    int offset;
};

const SCompensatorWord compensatorWords[] = { { "_IIR_COEFF_KP_T1", 16, 0 },
    { "_IIR_COEFF_KP_S1", 16, 1 }, { "_IIR_COEFF_KP_T2", 16, 2 }, { "_IIR_COEFF_KI_T1", 16, 3 },
    { "_IIR_COEFF_KI_S1", 16, 4 }, { "_IIR_COEFF_KI_T2", 16, 5 }, { "_IIR_COEFF_KD_T1", 16, 6 },
    { "_IIR_COEFF_KD_S1", 16, 7 }, { "_IIR_COEFF_KD_T2", 16, 8 }, { "_IIR_COEFF_KP_S2", 16, 9 },
    { "_IIR_COEFF_KI_S2", 16, 10 }, { "_IIR_COEFF_KD_S2", 16, 11 }, { "_IIR_COEFF_TD_S2", 16, 12 },
    { "_IIR_COEFF_KPNLS_0", 32, 13 }, { "_IIR_COEFF_KPNLS_1", 32, 15 },
    { "_IIR_COEFF_KPNLS_2", 32, 17 }, { "_IIR_COEFF_KPNLS_3", 32, 19 },
    { "_IIR_COEFF_KTL", 32, 21 }, { "_TRANS_CFG_TSC", 32, 23 }, { "_IIR_COEFF_KPNLM_0", 32, 25 },
    { "_IIR_COEFF_KPNLM_1", 32, 27 }, { "_IIR_COEFF_TD_T1", 16, 29 },
    { "_IIR_COEFF_TD_S1", 16, 30 }, { "_IIR_COEFF_TD_T2", 16, 31 }, { "_TRANS_CFG_SSC", 16, 32 },
    { "_IIR_COEFF_KPNLM_2", 32, 33 }, { "_IIR_COEFF_KPNLM_3", 32, 35 },
    { "_PREBIAS_SLOPE", 32, 37 }, { "_IIR_SAT_INTMIN", 32, 39 }, { "_IIR_SAT_INTMAX", 32, 41 },
    { "_PCTL0", 32, 43 }, { "_PDC0", 32, 45 }, { "_PHDCRT1", 32, 47 }, { "_PHDCRM1", 16, 49 },
    { "_PCTL1", 32, 50 }, { "_PDC1", 32, 52 }, { "_PHDCRT2", 32, 54 }, { "_PHDCRM2", 16, 56 },
    { "_ACTL", 32, 57 }, { "_AVPCTL", 16, 59 }, { "_AVPRLL", 16, 60 }, { "_ICTL", 32, 61 } };

} // namespace

class TestPimoOtpMap : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useCatalogue(); }

    void constructedMapIsEmpty()
    {
        PimoOtpMap map;
        QVERIFY(map.sections().isEmpty());
        QVERIFY(map.values().isEmpty());
        QVERIFY(map.getOtpData().isEmpty());
        QCOMPARE(map.revision(), QStringLiteral("uninitialized"));
        QCOMPARE(map.bodePlotTest, 0);
    }

    void sectionsByRevisionClass_data()
    {
        QTest::addColumn<int>("revisionClass");
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("model3");
        QTest::addColumn<int>("scalingHeader1");
        QTest::addColumn<int>("voutMode");
        const int words[] = { 608, 609, 610, 611, 615 };
        const int model3[] = { 0x0D1F, 0x0D20, 0x0D21, 0x0D22, 0x0D26 };
        const int header1[] = { 0x0D3F, 0x0D40, 0x0D41, 0x0D42, 0x0D46 };
        for (int i = 0; i < 5; ++i)
            QTest::newRow(classRevisions[i])
                << i << words[i] << model3[i] << header1[i] << (i == 0 ? -1 : 0x0C30);
    }

    void sectionsByRevisionClass()
    {
        QFETCH(int, revisionClass);
        QFETCH(int, words);
        QFETCH(int, model3);
        QFETCH(int, scalingHeader1);
        QFETCH(int, voutMode);
        PimoOtpMap map;
        LogCapture capture;
        map.setRevisionAndModel(
            QLatin1String(classRevisions[revisionClass]), QStringLiteral("RD5401P01"));
        QCOMPARE(sectionList(map), expectedSections(revisionClass));
        // Every word from 0x0C00 on is used exactly once, without gaps.
        const QMap<int, int> use = wordUse(map);
        QCOMPARE(use.size(), words);
        QCOMPARE(use.firstKey(), 0x0C00);
        QCOMPARE(use.lastKey(), 0x0C00 + words - 1);
        QCOMPARE(use.values(), QVector<int>(words, 1).toList());
        QCOMPARE(map.getOtpData().size(), words);
        QCOMPARE(addressOf(map, "MFR_MODEL_3"), model3);
        QCOMPARE(addressOf(map, "COMPENSATOR_SCALING_HDR_1"), scalingHeader1);
        QCOMPARE(addressOf(map, "PMB_VOUT_MODE"), voutMode);
        QCOMPARE(addressOf(map, "PMB_VOUT_OV_FAULT_LIMIT"), revisionClass == 0 ? 0x0C30 : 0x0C31);
        QCOMPARE(addressOf(map, "MFR_DRV_NOT_RDY_FLT_DLY") >= 0, revisionClass >= 2);
        QCOMPARE(addressOf(map, "MFR_PMB_BUS_BUSY_TIMEOUT") >= 0, revisionClass >= 3);
        QCOMPARE(addressOf(map, "MFR_TEL_CTL") >= 0, revisionClass >= 4);
        // Placing the layout never overwrites anything.
        QVERIFY(capture.texts(QtWarningMsg).isEmpty());
    }

    // The R4 word of the wide values and of the first and last value of each run.
    void wordsOfRevA010514_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("bits");
        const QList<QPair<const char*, int>> wide { { "WAFER_LOT1", 0x0C00 },
            { "TRIM_PSU5", 0x0C0F }, { "MFR_TIMING_FGSLOT", 0x0C5E },
            { "MFR_AFE_CFG_ISCTL", 0x0CAF }, { "MFR_AFE_CFG_ISCTL_1", 0x0CB1 },
            { "MFR_SEQ_SPRE", 0x0CB3 }, { "MFR_SEQ_SCTL0", 0x0CB5 }, { "MFR_AMODCNTL", 0x0CB9 },
            { "MFR_AMODCNTL2", 0x0CBB }, { "MFR_HKADC_FILTER0", 0x0CBD },
            { "MFR_HKADC_ABORT", 0x0CBF }, { "MFR_VRC_PHCTL", 0x0CE0 },
            { "MFR_VRC_PHEVTEN", 0x0CE2 }, { "MFR_VRC_PHEVTDIS", 0x0CE4 },
            { "MFR_CBC_CBCKA1", 0x0CEA }, { "MFR_CBC_CBCKA2", 0x0CEC },
            { "MFR_CBC_CBCKB1", 0x0CEE }, { "MFR_CBC_CBCKB2", 0x0CF0 },
            { "MFR_SYNC_SCSHFT", 0x0CF7 }, { "MFR_DCM_ADCM", 0x0CFA }, { "MFR_DCM_DCOT", 0x0CFC },
            { "MFR_DCM_DCFLT", 0x0CFE }, { "MFR_DCM_DCLMT", 0x0D00 }, { "MFR_TEL_CTL", 0x0D07 },
            { "MFR_TEL_WIN_SZ", 0x0D09 }, { "C0_TRANS_CFG_TSC_1325_1525", 0x0D0C },
            { "C0_TRANS_CFG_TSC_1525_2525", 0x0D0E } };
        for (const auto& row : wide)
            QTest::newRow(row.first) << QString::fromLatin1(row.first) << row.second << 32;
        const QList<QPair<const char*, int>> narrow { { "WAFER_YPOS", 0x0C05 },
            { "TRIM_TSENSE_INT_REFV", 0x0C06 }, { "TRIM_PSU4", 0x0C0E }, { "TRIM_DPWM", 0x0C11 },
            { "MFR_CONFIGURATION_ID", 0x0C12 }, { "PARAM_STATUS", 0x0C13 },
            { "MFR_PIN_CONFIG", 0x0C14 }, { "MFR_RTUNE_CONFIG", 0x0C15 },
            { "MFR_VOUT_OFF", 0x0C1B }, { "PMB_ON_OFF_CFG", 0x0C1F },
            { "PMB_IOUT_CAL_GAIN0", 0x0C20 }, { "PMB_IOUT_CAL_OFFSET0", 0x0C21 },
            { "PMB_IOUT_CAL_GAIN3", 0x0C26 }, { "PMB_IOUT_CAL_OFFSET3", 0x0C27 },
            { "PMB_TON_DELAY", 0x0C28 }, { "MFR_CBC_NEG_LIMIT", 0x0C2F },
            { "PMB_VOUT_MODE", 0x0C30 }, { "PMB_IOUT_OC_LV_FAULT_LIMIT", 0x0C35 },
            { "PMB_IOUT_OC_WARN_LIMIT", 0x0C3F }, { "MFR_VCC_OFF", 0x0C41 },
            { "MFR_TEMP3_FAULT_RESPONSE", 0x0C47 }, { "MFR_IOT_FAULT_RESPONSE", 0x0C50 },
            { "PMB_OT_WARN_LIMIT", 0x0C54 }, { "MFR_TSENSE_EXT_REFV0", 0x0C55 },
            { "MFR_TSENSE_EXT_REFV3", 0x0C58 }, { "MFR_WRITE_PROTECT", 0x0C5B },
            { "PMB_VOUT_MIN", 0x0C5D }, { "MFR_TIMING_FREQ0", 0x0C60 },
            { "MFR_TIMING_TUCTL9", 0x0C6E }, { "MFR_AFE_CFG_AOC", 0x0CAE },
            { "MFR_SEQ_DLYF_SCALE", 0x0CB8 }, { "MFR_HKADC_GCTL_H", 0x0CC3 },
            { "MFR_ACL_KI", 0x0CC4 }, { "MFR_WIN_TEMP0_FLT", 0x0CCE },
            { "MFR_WIN_IOUT_OC_LV_FLT", 0x0CD6 }, { "MFR_WIN_ACL_STATE", 0x0CDE },
            { "MFR_ISLPF", 0x0CDF }, { "MFR_VRC_PHBLNK", 0x0CE8 }, { "MFR_CBC_CBCGC", 0x0CE9 },
            { "MFR_CBC_PDCHS0_TH", 0x0CF2 }, { "MFR_SYNC_SCKP", 0x0CF3 },
            { "MFR_SYNC_PSR", 0x0CF9 }, { "MFR_DCM_DCMENTBLNK", 0x0D02 },
            { "MFR_VINFF_NOM", 0x0D03 }, { "MFR_VINFF_DLY", 0x0D06 }, { "MFR_VIN_NOM", 0x0D0B },
            { "COMPENSATOR_TUNING_FACTOR", 0x0D10 }, { "MFR_VINFFADV_DELTA", 0x0D17 },
            { "MFR_GPIO_PXDOUT", 0x0D1C }, { "MFR_DRV_NOT_RDY_FLT_DLY", 0x0D1D },
            { "MFR_PMB_BUS_BUSY_TIMEOUT", 0x0D1E }, { "MFR_VIN_MIN", 0x0D1F },
            { "MFR_VOUT_MAX", 0x0D22 }, { "MFR_MODEL_0", 0x0D23 },
            { "COMPENSATOR_SCALING_0", 0x0D27 }, { "COMPENSATOR_SCALING_29", 0x0D44 },
            { "COMPENSATOR_SCALING_HDR_0", 0x0D45 }, { "V0_VOUT_CMD", 0x0D47 },
            { "V29_VOUT_CMD", 0x0D64 }, { "VOUT_CMD_HDR_0", 0x0D65 },
            { "VOUT_CMD_HDR_1", 0x0D66 } };
        for (const auto& row : narrow)
            QTest::newRow(row.first) << QString::fromLatin1(row.first) << row.second << 16;
    }

    void wordsOfRevA010514()
    {
        QFETCH(QString, name);
        QFETCH(int, address);
        QFETCH(int, bits);
        PimoOtpMap map;
        map.setRevisionAndModel(QStringLiteral("RevA 01.05.14"), QStringLiteral("RD5401P01"));
        const OtpValue* value = map.findValue(name);
        QVERIFY(value);
        QCOMPARE(value->startAddress(), address);
        QCOMPARE(value->bits(), bits);
        QCOMPARE(map.findValueAt(address), value);
    }

    void votpFlags()
    {
        PimoOtpMap map;
        map.setRevisionAndModel(QStringLiteral("RevA 01.05.14"), QStringLiteral("RD5401P01"));
        const QStringList withoutVotp { "WAFER_LOT1", "WAFER_LOT2", "WAFER_NR", "WAFER_XPOS",
            "WAFER_YPOS", "MFR_CONFIGURATION_ID", "MFR_VIN_MIN", "MFR_VIN_MAX", "MFR_VOUT_MIN",
            "MFR_VOUT_MAX", "MFR_MODEL_0", "MFR_MODEL_1", "MFR_MODEL_2", "MFR_MODEL_3" };
        QStringList found;
        for (const OtpValue* value : map.values()) {
            if (!value->isVotp())
                found << value->name();
        }
        QCOMPARE(found, withoutVotp);
    }

    void compensatorSections_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<QList<int>>("bases");
        QTest::newRow("R0") << "RevA 01.02.44"
                            << QList<int> { 0x0C6E, 0x0D60, 0x0DA0, 0x0DE0, 0x0E20 };
        QTest::newRow("R4") << "RevA 01.05.14"
                            << QList<int> { 0x0C6F, 0x0D67, 0x0DA7, 0x0DE7, 0x0E27 };
    }

    void compensatorSections()
    {
        QFETCH(QString, revision);
        QFETCH(QList<int>, bases);
        PimoOtpMap map;
        map.setRevisionAndModel(revision, QStringLiteral("RD5401P01"));
        QCOMPARE(map.compensators.size(), 5);
        for (int n = 0; n < 5; ++n) {
            const SOtpCompensator& compensator = *map.compensators[n];
            QCOMPARE(compensator.section.name(), QStringLiteral("L_OTP_COMPENSATOR_%1").arg(n));
            QCOMPARE(compensator.section.text(), QStringLiteral("Compensator %1").arg(n));
            QCOMPARE(compensator.section.base(), bases[n]);
            const int shift = n == 0 ? 0 : 1;
            QCOMPARE(compensator.section.lastAddress(), bases[n] + 62 + shift);
            QCOMPARE(compensator.section.values().size(), 42 + shift);
            for (const SCompensatorWord& word : compensatorWords) {
                const QString name = QStringLiteral("C%1").arg(n) + QLatin1String(word.suffix);
                const OtpValue* value = map.findValue(name);
                QVERIFY2(value, qPrintable(name));
                QCOMPARE(value->section(), &compensator.section);
                QCOMPARE(value->offset(), word.offset + shift);
                QCOMPARE(value->bits(), word.bits);
                QVERIFY(value->isVotp());
            }
            QCOMPARE(compensator.kpnls.size(), 4);
            QCOMPARE(compensator.kpnlm.size(), 4);
            QCOMPARE(compensator.kpnls[2]->name(), QStringLiteral("C%1_IIR_COEFF_KPNLS_2").arg(n));
            QCOMPARE(compensator.kpnlm[3]->name(), QStringLiteral("C%1_IIR_COEFF_KPNLM_3").arg(n));
        }
        // Compensator 0 has no header word; the others start with theirs.
        QVERIFY(!map.findValue(QStringLiteral("C0_HEADER")));
        QVERIFY(!map.values().values().contains(&map.COMPENSATOR[0].header));
        QCOMPARE(map.findValueAt(bases[0])->name(), QStringLiteral("C0_IIR_COEFF_KP_T1"));
        QCOMPARE(map.findValueAt(bases[1])->name(), QStringLiteral("C1_HEADER"));
        QCOMPARE(addressOf(map, "C1_IIR_COEFF_KPNLS_0"), bases[1] + 14);
    }

    void lastWordIsHighHalfOfCompensator4Ictl()
    {
        PimoOtpMap map;
        map.setRevisionAndModel(QStringLiteral("RevA 01.05.14"), QStringLiteral("RD5401P01"));
        map.COMPENSATOR[4].ICTL.setValue(int(0xABCD1234));
        map.WAFER_LOT1.setValue(0x00015678);
        const QMap<int, int> image = map.getOtpData();
        QCOMPARE(image.lastKey(), 0x0E66);
        QCOMPARE(image.value(0x0E65), 0x1234);
        QCOMPARE(image.value(0x0E66), 0xABCD);
        QCOMPARE(image.firstKey(), 0x0C00);
        QCOMPARE(image.value(0x0C00), 0x5678);
        QCOMPARE(image.value(0x0C01), 0x0001);
    }

    // Values with bit 31 set keep all 32 bits through the image, both ways.
    void wideValuesThroughTheImage()
    {
        PimoOtpMap map;
        map.setRevisionAndModel(QStringLiteral("RevA 01.05.14"), QStringLiteral("RD5401P01"));
        map.TRIM_PSU5.setValue(int(0x89ABCDEFu));
        map.C0_TRANS_CFG_TSC_1525_2525.setValue(int(0xFFFF0001u));
        QMap<int, int> image = map.getOtpData();
        QCOMPARE(image.value(0x0C0F), 0xCDEF);
        QCOMPARE(image.value(0x0C10), 0x89AB);
        QCOMPARE(addressOf(map, "TRIM_DPWM"), 0x0C11);
        QCOMPARE(image.value(0x0D0E), 0x0001);
        QCOMPARE(image.value(0x0D0F), 0xFFFF);

        PimoOtpMap back;
        back.setRevisionAndModel(QStringLiteral("RevA 01.05.14"), QStringLiteral("RD5401P01"));
        QVERIFY(back.TRIM_PSU5.setFromOtpData(image, true));
        QCOMPARE(quint32(back.TRIM_PSU5.value()), 0x89ABCDEFu);
        QVERIFY(back.C0_TRANS_CFG_TSC_1525_2525.setFromOtpData(image, true));
        QCOMPARE(quint32(back.C0_TRANS_CFG_TSC_1525_2525.value()), 0xFFFF0001u);
    }

    void revisionThresholds_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("words");
        QTest::newRow("01.02.59") << "RevA 01.02.59" << 608;
        QTest::newRow("01.02.60") << "RevA 01.02.60" << 609;
        QTest::newRow("01.02.62") << "RevA 01.02.62" << 609;
        QTest::newRow("01.02.63") << "RevA 01.02.63" << 610;
        QTest::newRow("01.02.65") << "RevA 01.02.65" << 610;
        QTest::newRow("01.02.70") << "RevA 01.02.70" << 611;
        QTest::newRow("01.05.04") << "RevA 01.05.04" << 611;
        QTest::newRow("01.05.05") << "RevA 01.05.05" << 615;
        // The letter decides first: a later letter has every entry, an earlier none.
        QTest::newRow("RevB") << "RevB 00.94.32" << 615;
        QTest::newRow("Rev0") << "Rev0 09.09.99" << 608;
    }

    void revisionThresholds()
    {
        QFETCH(QString, revision);
        QFETCH(int, words);
        PimoOtpMap map;
        map.setRevisionAndModel(revision, QStringLiteral("RD5401P01"));
        QCOMPARE(map.getOtpData().size(), words);
        QCOMPARE(map.lastAddress(), 0x0C00 + words - 1);
    }

    // Another revision places the same members again; what it leaves out
    // keeps its name and number but is no longer in the maps.
    void relayout()
    {
        PimoOtpMap map;
        QSignalSpy initialized(&map, &OtpMapBase::initialized);
        map.setRevisionAndModel(QStringLiteral("RevA 01.05.14"), QStringLiteral("RD5401P01"));
        map.MFR_TEL_CTL.setValue(7);
        map.MFR_MODEL[3].setValue(0x3333);
        QCOMPARE(addressOf(map, "MFR_MODEL_3"), 0x0D26);

        map.setRevisionAndModel(QStringLiteral("RevA 01.02.44"), QString());
        QCOMPARE(initialized.count(), 2);
        QCOMPARE(addressOf(map, "MFR_MODEL_3"), 0x0D1F);
        QCOMPARE(map.MFR_MODEL[3].value(), 0x3333);
        QVERIFY(!map.findValue(QStringLiteral("MFR_TEL_CTL")));
        QVERIFY(!map.values().values().contains(&map.MFR_TEL_CTL));
        QCOMPARE(map.MFR_TEL_CTL.name(), QStringLiteral("MFR_TEL_CTL"));
        QCOMPARE(map.MFR_TEL_CTL.value(), 7);
        QCOMPARE(map.getOtpData().value(0x0D1F), 0x3333);
        QCOMPARE(map.model(), QStringLiteral("RD5401P01"));
    }

    void listsInEveryRevision()
    {
        PimoOtpMap map;
        for (const char* revision : classRevisions) {
            map.setRevisionAndModel(QLatin1String(revision), QStringLiteral("RD5401P01"));
            QCOMPARE(map.compensators.size(), 5);
            QCOMPARE(map.compScaling.size(), 30);
            QCOMPARE(map.voutCmds.size(), 30);
            QCOMPARE(map.mfrModels.size(), 4);
            QCOMPARE(map.tsenseExtRefvs.size(), 4);
            QCOMPARE(map.ioutCals.size(), 4);
            QCOMPARE(map.compScaling[29]->name(), QStringLiteral("COMPENSATOR_SCALING_29"));
            QCOMPARE(map.voutCmds[12]->name(), QStringLiteral("V12_VOUT_CMD"));
            QCOMPARE(map.mfrModels[1]->name(), QStringLiteral("MFR_MODEL_1"));
            QCOMPARE(map.tsenseExtRefvs[2]->name(), QStringLiteral("MFR_TSENSE_EXT_REFV2"));
            QCOMPARE(map.ioutCals[3]->gain.name(), QStringLiteral("PMB_IOUT_CAL_GAIN3"));
            QCOMPARE(map.ioutCals[3]->offset.name(), QStringLiteral("PMB_IOUT_CAL_OFFSET3"));
            QCOMPARE(map.ioutCals[1]->offset.startAddress(), 0x0C23);
        }
    }

    void voutOffFromRegistersNeverInTheImage()
    {
        PimoOtpMap map;
        QCOMPARE(map.voutOffFromRegisters.value(), 0);
        for (const char* revision : classRevisions) {
            map.setRevisionAndModel(QLatin1String(revision), QStringLiteral("RD5401P01"));
            const QMap<int, int> before = map.getOtpData();
            map.voutOffFromRegisters.setValue(0x1234);
            QCOMPARE(map.getOtpData(), before);
            QVERIFY(!map.values().values().contains(&map.voutOffFromRegisters));
            QCOMPARE(map.voutOffFromRegisters.bits(), 0);
            QVERIFY(!map.voutOffFromRegisters.section());
        }
        QCOMPARE(map.voutOffFromRegisters.value(), 0x1234);
    }

    // A model the layout does not give the Pimo family gets an empty map.
    void otherFamiliesGetNoLayout_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("Belvanta") << "RM6430L02";
        QTest::newRow("other maker") << "PM6774";
        QTest::newRow("unknown") << "XY9999";
    }

    void otherFamiliesGetNoLayout()
    {
        QFETCH(QString, model);
        PimoOtpMap map;
        LogCapture capture;
        map.setRevisionAndModel(QStringLiteral("RevA 01.05.14"), model);
        QVERIFY(map.sections().isEmpty());
        QVERIFY(map.values().isEmpty());
        QVERIFY(capture.texts(QtWarningMsg).isEmpty());
    }

    // Every Pimo model of the catalogue, also those not offered, gets the layout.
    void everyPimoModelGetsTheLayout()
    {
        for (const SVendorModel& record : VendorManager::getModelMap()) {
            if (record.deviceType != 5)
                continue;
            PimoOtpMap map;
            map.setRevisionAndModel(QString(), record.name);
            QVERIFY2(map.getOtpData().size() == 611, qPrintable(record.name));
            QCOMPARE(map.revision(), QStringLiteral("RevA 01.02.70"));
        }
    }

    // The OTP map and the firmware memory layout describe the same memory:
    // wafer and trimming words, the two identification words, and the two
    // configuration ranges that hold every other value.
    void mapLiesInsideTheLayout()
    {
        ModeFlags::developer = true;
        const QStringList revisions = DeviceManager::getSupportedFirmware(5, nullptr, nullptr);
        ModeFlags::developer = false;
        QVERIFY(revisions.contains(QStringLiteral("RevA 01.05.14")));
        QVERIFY(revisions.contains(QStringLiteral("RevA 01.02.44")));
        QStringList models;
        for (const SVendorModel& record : VendorManager::getModelMap()) {
            if (record.deviceType == 5)
                models << record.name;
        }
        QCOMPARE(models.size(), 9);

        for (const QString& model : models) {
            for (const QString& revision : revisions) {
                const QString where = model + QLatin1Char(' ') + revision;
                PimoOtpMap map;
                map.setRevisionAndModel(revision, model);
                const RomFileLayout layout(model, revision);
                QCOMPARE(layout.getDeviceType(), 5);
                const auto span = [&map](const OtpSection& first, const OtpSection& last) {
                    return OtpRange(first.base(), last.lastAddress());
                };
                QVERIFY2(
                    layout.waferInfo == OtpRangeList { span(map.L_OTP_WAFER, map.L_OTP_WAFER) },
                    qPrintable(where));
                QVERIFY2(layout.trimming == OtpRangeList { span(map.L_OTP_TRIM, map.L_OTP_TRIM) },
                    qPrintable(where));
                QCOMPARE(layout.getConfigIdAddress(), map.MFR_CONFIGURATION_ID.startAddress());
                QCOMPARE(layout.getParamStatusAddress(), map.PARAM_STATUS.startAddress());
                QVERIFY2(layout.configuration[0] == span(map.L_OTP_CONFIG_ID, map.L_OTP_MFR_MISC),
                    qPrintable(where));
                QVERIFY2(layout.configuration[1]
                        == span(map.L_OTP_COMP_SCALING, map.COMPENSATOR[4].section),
                    qPrintable(where));

                const OtpRangeList ranges { layout.waferInfo.first(), layout.trimming.first(),
                    layout.configuration[0], layout.configuration[1] };
                const QMap<int, int> use = wordUse(map);
                for (auto it = use.cbegin(); it != use.cend(); ++it) {
                    QVERIFY2(it.value() == 1, qPrintable(where));
                    QVERIFY2(RomFileLayout::findRange(it.key(), ranges) >= 0, qPrintable(where));
                }
                int covered = 0;
                for (const OtpRange& range : ranges)
                    covered += range.second - range.first + 1;
                QCOMPARE(use.size(), covered);
            }
        }
    }

    // ---- switching-frequency tables

    void frequencyTables_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QList<int>>("vinff");
        QTest::addColumn<int>("hkadc");
        QTest::newRow("first") << 177800 << QList<int> { 39, 189, 102, 123, 5459 } << 13;
        QTest::newRow("default") << 500000 << QList<int> { 40, 33, 104, 9, 5459 } << 13;
        QTest::newRow("last of band 13") << 666700 << QList<int> { 42, 48, 106, 30, 5459 } << 13;
        QTest::newRow("first of band 5") << 800000 << QList<int> { 38, 54, 102, 39, 5459 } << 5;
        QTest::newRow("last of band 5") << 1333300 << QList<int> { 42, 3, 106, 3, 5459 } << 5;
        QTest::newRow("last") << 1600000 << QList<int> { 51, 21, 102, 15, 5459 } << 2;
    }

    void frequencyTables()
    {
        QFETCH(int, frequency);
        QFETCH(QList<int>, vinff);
        QFETCH(int, hkadc);
        const SImageModelFacts facts = ImageServices::instance().modelFacts("RD5401P01");
        QVERIFY(facts.isRD54xx);
        QList<int> out { -1, -1, -1, -1, -1 };
        int adc = -1;
        LogCapture capture;
        PimoOtpMap::calcVinffRegValuesBySwFreq(
            facts, frequency, out[0], out[1], out[2], out[3], out[4]);
        PimoOtpMap::calcHkadcRegValuesBySwFreq(facts, frequency, adc);
        QCOMPARE(out, vinff);
        QCOMPARE(adc, hkadc);
        QVERIFY(capture.texts(QtWarningMsg).isEmpty());
        if (frequency == 500000) {
            QCOMPARE((out[0] << 8) | out[1], 0x2821);
            QCOMPARE((out[2] << 8) | out[3], 0x6809);
        }
    }

    void unknownFrequencies_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::newRow("48 MHz / 270 unrounded") << 177777;
        QTest::newRow("between two keys") << 700000;
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -500000;
    }

    void unknownFrequencies()
    {
        QFETCH(int, frequency);
        const SImageModelFacts pimo = ImageServices::instance().modelFacts("RD5401P01");
        const SImageModelFacts other = ImageServices::instance().modelFacts("RM6430L02");
        QVERIFY(!other.isRD54xx);
        QList<int> out { 1, 2, 3, 4, 5 };
        int adc = 7;
        LogCapture capture;
        PimoOtpMap::calcVinffRegValuesBySwFreq(
            pimo, frequency, out[0], out[1], out[2], out[3], out[4]);
        PimoOtpMap::calcHkadcRegValuesBySwFreq(pimo, frequency, adc);
        QCOMPARE(out, (QList<int> { 1, 2, 3, 4, 5 }));
        QCOMPARE(adc, 7);
        QCOMPARE(capture.texts(QtWarningMsg),
            (QStringList {
                QStringLiteral("calcVinffRegValuesBySwFreq failed to find switching frequency %1")
                    .arg(frequency),
                QStringLiteral("calcHkadcRegValuesBySwFreq failed to find switching frequency %1")
                    .arg(frequency) }));
    }

    // The feed-forward table is for RD54xx controllers only; the HK-ADC one
    // answers for any model.
    void feedForwardOnlyForRD54xx()
    {
        const SImageModelFacts other = ImageServices::instance().modelFacts("RM6430L02");
        QList<int> out { 1, 2, 3, 4, 5 };
        int adc = 7;
        LogCapture capture;
        PimoOtpMap::calcVinffRegValuesBySwFreq(
            other, 500000, out[0], out[1], out[2], out[3], out[4]);
        PimoOtpMap::calcVinffRegValuesBySwFreq(other, 123, out[0], out[1], out[2], out[3], out[4]);
        PimoOtpMap::calcHkadcRegValuesBySwFreq(other, 1600000, adc);
        QCOMPARE(out, (QList<int> { 1, 2, 3, 4, 5 }));
        QCOMPARE(adc, 2);
        QVERIFY(capture.texts(QtWarningMsg).isEmpty());
    }
};

VRC_TEST_MAIN(TestPimoOtpMap)
#include "tst_pimootpmap.moc"
