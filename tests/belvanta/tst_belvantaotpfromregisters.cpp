#include "ConversionFixture.h"
#include "Device.h"
#include "GlobalModelRecords.h"
#include "LogCapture.h"
#include "QFormat.h"
#include "Revision.h"
#include "TestEnvironment.h"

#include <QtTest>

using namespace vrctest;

namespace {

using Registers = QList<QPair<QString, int>>;

// A device record of the global device model with the given registers.
SDeviceInfo deviceInfo(const Registers& registers, const QString& revision = newestRevision,
    const QString& serial = QString())
{
    SDeviceInfo info;
    info.deviceType = 4;
    info.mfrModel = globalDeviceModel.toString();
    info.mfrRevision = revision;
    info.mfrSerial = serial;
    for (const auto& r : registers) {
        const int address = deviceRegAddress(4, r.first, true);
        if (address >= 0)
            info.registers.insert(address, r.second);
    }
    return info;
}

// A map generated from the fixture's model, then overlaid with registers.
void fromRegisters(ConversionFixture& f, const SDeviceInfo& info)
{
    QCOMPARE(f.map.generate(info), false);
}

// The register map of the Belvanta record at a revision while it lives.
struct ScopedRegisterRevision {
    explicit ScopedRegisterRevision(const QString& revision)
        : record(getGlobalModel(4, true)), previous(record->revision->toString())
    {
        record->setRevision(revision);
    }
    ~ScopedRegisterRevision() { record->setRevision(previous); }

    SGlobalModel* record;
    QString previous;
};

// Names of the words that differ between two images of one layout.
QStringList differences(const OtpMapBase& map, const QMap<int, int>& a, const QMap<int, int>& b)
{
    QStringList names;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        if (b.value(it.key(), -1) != it.value())
            names << QStringLiteral("%1 %2 -> %3")
                         .arg(map.getAddressName(it.key()))
                         .arg(it.value(), 4, 16, QLatin1Char('0'))
                         .arg(b.value(it.key(), -1), 4, 16, QLatin1Char('0'));
    }
    return names;
}

int comparator(int threshold)
{
    return threshold << 20;
}

// Whole registers and the OTP values that copy them.
const char* const wholeCopies[][2] = {
    { "GLUE_TRIM_PSU2", "TRIM_PSU2" },
    { "GLUE_TRIM_ISNS1", "TRIM_ISNS1" },
    { "CMC_VOUT_CMD", "PMB_VOUT_CMD" },
    { "CMC_VOUT_TRIM", "PMB_VOUT_TRIM" },
    { "CMC_VOUT_MARGIN_HIGH", "PMB_VOUT_MARGIN_HIGH" },
    { "CMC_VOUT_OFF", "MFR_VOUT_OFF" },
    { "CMC_MFR_WRITE_PROTECT", "MFR_WRITE_PROTECT" },
    { "VRC_FGFREQ2", "MFR_TIMING_FREQ2" },
    { "VRC_TUCTL7", "MFR_TIMING_TUCTL7" },
    { "VRC_ACTL", "MFR_AFE_CFG_ACTL" },
    { "VRC_ISCTL0", "MFR_AFE_CFG_ISCTL" },
    { "VRC_SPRE", "MFR_SEQ_SPRE" },
    { "CMC_VRC_SCTL", "MFR_SEQ_SCTL0" },
    { "VRC_ISLPF", "MFR_ISLPF" },
    { "VRC_PHCTL", "MFR_VRC_PHCTL" },
    { "VRC_CBCL", "MFR_CBC_CBCL" },
    { "VRC_SCKP", "MFR_SYNC_SCKP" },
    { "VRC_DCLMT", "MFR_DCM_DCLMT" },
    { "VRC_VINFFDLY", "MFR_VINFF_DLY" },
    { "CMC_MFR_VIN_NOM", "MFR_VIN_NOM" },
    { "CMC_MFR_PIN_CONFIG", "MFR_PIN_CONFIG" },
    { "GLUE_DRVCNTL", "MFR_DRV_CTL" },
    { "CMC_MFR_IOUT_RD_FACTOR", "MFR_IOUT_RD_FACTOR" },
    { "CMC_MFR_VIN_RD_FACTOR", "MFR_VIN_RD_FACTOR" },
    { "CMC_MFR_LOW_VIN_ENTER_EXIT", "MFR_LOW_VIN_ENTER_EXIT" },
};

} // namespace

// A Belvanta OTP map overlaid with the registers of a running device, and
// the device record's use of it.
class TestBelvantaOtpFromRegisters : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useDeviceCatalogue(); }

    // Every register the conversion reads is in the register map of the
    // device's revision, for every address plan.
    void registerNames_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<QString>("revision");
        for (const QString& model : { singlePhaseModel, dualPhaseModel }) {
            for (const QString& revision : addressPlanRevisions())
                QTest::newRow(qPrintable(model + ' ' + revision)) << model << revision;
        }
    }

    void registerNames()
    {
        QFETCH(QString, deviceModel);
        QFETCH(QString, revision);
        ConversionFixture f(deviceModel, revision);
        f.map.TRIM_TSENSE_INT_REFV.setValue(0x400);
        const ScopedRegisterRevision registerRevision(revision);
        LogCapture log;
        fromRegisters(f, deviceInfo({}, revision));
        QStringList unknown;
        for (const QString& text : log.texts().filter(QStringLiteral("deviceRegAddress")))
            unknown << text.section(QLatin1Char(' '), -2, -2);
        // The register map has no separate low-temperature registers from
        // 00.99.00 on: they read as 0.
        QStringList expected;
        if (compareRevisions(revision, QStringLiteral("RevB 00.99.00")) >= 0)
            expected << "CMC_MFR_LOW_TEMP_ENTER"
                     << "CMC_MFR_LOW_TEMP_EXIT"
                     << "CMC_MFR_LOW_TEMP_WIN_FLT_DELTA";
        QCOMPARE(unknown, expected);
    }

    void wholeCopies()
    {
        ConversionFixture f(dualPhaseModel, newestRevision);
        Registers registers;
        int n = 0x1234;
        for (const auto& copy : ::wholeCopies)
            registers << qMakePair(QString::fromLatin1(copy[0]), n += 0x111);
        // Bit 31 set: the whole word travels.
        registers[0].second = int(0x80000001u);
        fromRegisters(f, deviceInfo(registers));
        n = 0;
        for (const auto& copy : ::wholeCopies)
            QCOMPARE(f.word(QString::fromLatin1(copy[1])), registers.at(n++).second);
    }

    void waferData_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QList<int>>("words");
        QTest::newRow("16 characters")
            << "AB12-CD-EF-GH-IJ" << QList<int> { 0x41423132, 0x4344, 0x4546, 0x4748, 0x494A };
        QTest::newRow("28 characters")
            << "0000ABCD-0001-0002-0003-0004" << QList<int> { 0xABCD, 1, 2, 3, 4 };
        // A lot number with bit 31 keeps its bits.
        QTest::newRow("bit 31") << "FFFFFFFF-0001-0002-0003-0004" << QList<int> { -1, 1, 2, 3, 4 };
        QTest::newRow("field not hexadecimal")
            << "0000ABCD-XY01-0002-0003-0004" << QList<int> { 0xABCD, 0, 2, 3, 4 };
        QTest::newRow("17 characters") << "AB12-CD-EF-GH-IJK" << QList<int> { 0, 0, 0, 0, 0 };
        QTest::newRow("empty") << "" << QList<int> { 0, 0, 0, 0, 0 };
    }

    void waferData()
    {
        QFETCH(QString, serial);
        QFETCH(QList<int>, words);
        ConversionFixture f(singlePhaseModel, newestRevision);
        for (OtpValue* v : { &f.map.WAFER_LOT1, &f.map.WAFER_LOT2, &f.map.WAFER_NR,
                 &f.map.WAFER_XPOS, &f.map.WAFER_YPOS })
            v->setValue(0x77);
        fromRegisters(f, deviceInfo({}, newestRevision, serial));
        const QList<int> got { f.map.WAFER_LOT1.value(), f.map.WAFER_LOT2.value(),
            f.map.WAFER_NR.value(), f.map.WAFER_XPOS.value(), f.map.WAFER_YPOS.value() };
        QCOMPARE(got, words);
    }

    void statusWord_data()
    {
        QTest::addColumn<int>("features");
        QTest::addColumn<int>("status");
        QTest::newRow("none") << 0 << 0x0027;
        QTest::newRow("all") << -1 << 0x07DF;
        QTest::newRow("current balance") << 0x80 << 0x002F;
        QTest::newRow("temperature source") << 0x20 << 0x0007;
    }

    void statusWord()
    {
        QFETCH(int, features);
        QFETCH(int, status);
        ConversionFixture f(singlePhaseModel, newestRevision);
        fromRegisters(f, deviceInfo({ { "CMC_FEATURES_CTRL", features } }));
        QCOMPARE(f.map.PARAM_STATUS.value(), status);
    }

    // Thresholds of bits 20-31; the temperature pairs relative to their
    // sensor's reference, untouched without a reference.
    void comparatorLimits_data()
    {
        QTest::addColumn<int>("reference");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("limit");
        QTest::newRow("above") << 0x400 << 0x500 << 0x100;
        QTest::newRow("below") << 0x400 << 0x300 << 0xFF00;
        QTest::newRow("saturated") << 0x7FF << 0x7FF << 0;
        QTest::newRow("reference 1") << 1 << 0x500 << 0x0123;
        QTest::newRow("reference 0") << 0 << 0x500 << 0x0123;
    }

    void comparatorLimits()
    {
        QFETCH(int, reference);
        QFETCH(int, threshold);
        QFETCH(int, limit);
        ConversionFixture f(singlePhaseModel, newestRevision);
        f.map.MFR_TSENSE_EXT_REFV.setValue(0xF000 | reference);
        f.map.TRIM_TSENSE_INT_REFV.setValue(reference);
        for (OtpValue* v : { &f.map.PMB_OT_FAULT_LIMIT, &f.map.PMB_OT_WARN_LIMIT,
                 &f.map.MFR_IOT_FAULT_LIMIT, &f.map.MFR_IOT_WARN_LIMIT })
            v->setValue(0x0123);
        const SDeviceInfo info = deviceInfo({ { "ADC_CCTL1", comparator(0x900) },
            { "ADC_CCTL10", comparator(threshold) }, { "ADC_CCTL11", comparator(threshold) },
            { "ADC_CCTL12", comparator(threshold) }, { "ADC_CCTL13", comparator(threshold) } });
        fromRegisters(f, info);
        QCOMPARE(f.map.PMB_VOUT_UV_FAULT_LIMIT.value(), 0xF900);
        QCOMPARE(f.map.PMB_OT_FAULT_LIMIT.value(), limit);
        QCOMPARE(f.map.PMB_OT_WARN_LIMIT.value(), limit);
        QCOMPARE(f.map.MFR_IOT_FAULT_LIMIT.value(), limit);
        QCOMPARE(f.map.MFR_IOT_WARN_LIMIT.value(), limit);
        QCOMPARE(f.map.MFR_TSENSE_EXT_REFV.value(), reference);

        // A second run gives the same numbers.
        fromRegisters(f, info);
        QCOMPARE(f.map.PMB_OT_FAULT_LIMIT.value(), limit);
        QCOMPARE(f.map.MFR_IOT_WARN_LIMIT.value(), limit);
    }

    void sensorSensitivity_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("canonical");
        QTest::newRow("negative") << 0x0800 << 0xF800;
        QTest::newRow("positive") << 0xF7FF << 0x07FF;
    }

    void sensorSensitivity()
    {
        QFETCH(int, word);
        QFETCH(int, canonical);
        ConversionFixture f(singlePhaseModel, newestRevision);
        f.map.TRIM_TSENSE_INT_SEN.setValue(word);
        f.map.MFR_TSENSE_EXT_SEN.setValue(word);
        fromRegisters(f, deviceInfo({}));
        QCOMPARE(f.map.TRIM_TSENSE_INT_SEN.value(), canonical);
        QCOMPARE(f.map.MFR_TSENSE_EXT_SEN.value(), canonical);
    }

    void faultResponses()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        // Output over-voltage: delay 20 with its delay bit (21 = 3 x 7),
        // retry field 9, enabled with map B and alert.
        // Input under-voltage: delay 0, bit clear, enabled without map B.
        // Internal over-temperature: delay 62, status-interrupt bit set.
        const SDeviceInfo info = deviceInfo({ { "PEM_VSCTL0", 20 << 24 | 1 << 21 },
            { "CMC_FLT_RETRY_VOUT_INIT", 9 << 8 }, { "CMC_FLT_RETRY_VIN_INIT", 2 << 12 },
            { "CMC_FLT_RSP_EN", 1 << 0 | 1 << 5 | 1 << 14 }, { "PEM_CERMAP_B", 1 << 16 },
            { "PEM_CERMAP_A", 1 << 16 }, { "CMC_FLT_DLY_INIT", 62 },
            { "CMC_OP_STATUS_IRQ", 1 << 14 }, { "PEM_HKECTL6", 62 << 8 } });
        fromRegisters(f, info);

        QCOMPARE(f.map.PMB_VOUT_OV_FAULT_RESPONSE.value(),
            BelvantaDataModel::encodeFaultResponse("VOutOVFault", false, 7, 3, 7, 1, true));
        QCOMPARE(f.map.MFR_DLY_CNT_VOUT_OV.value(), 3);
        QCOMPARE(f.map.PMB_VIN_UV_FAULT_RESPONSE.value(),
            BelvantaDataModel::encodeFaultResponse("VInUVFault", true, 0, 1, 2, 2, false));
        QCOMPARE(f.map.MFR_DLY_CNT_VIN_UV.value(), 1);
        // The input over-voltage count (delay 62) is not stored as the
        // under-voltage one.
        QCOMPARE(f.map.MFR_DLY_CNT_VIN_OV.value(), 31);
        QCOMPARE(f.map.MFR_IOT_FAULT_RESPONSE.value(),
            BelvantaDataModel::encodeFaultResponse("IntTOTFault", false, 2, 31, 0, 2, false));
        QCOMPARE(f.map.MFR_DLY_CNT_IOT.value(), 31);
        QCOMPARE(f.map.PMB_OT_FAULT_RESPONSE.value(),
            BelvantaDataModel::encodeFaultResponse("ExtTOTFault", true, 0, 1, 0, 0, false));
    }

    void sequencerTiming_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("oneMore");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("scale");
        QTest::newRow("longest") << 65535 << true << 32768 << 2;
        QTest::newRow("none") << 0 << false << 0 << 1;
        QTest::newRow("zero with bit") << 0 << true << 1 << 1;
        QTest::newRow("fits") << 1000 << false << 1001 << 1;
        // The stored scale saturates at 6 bits; the word is the delay over
        // the unsaturated scale.
        QTest::newRow("scale limit") << 0x7FFFFFFF << false << 65534 << 63;
    }

    void sequencerTiming()
    {
        QFETCH(int, delay);
        QFETCH(bool, oneMore);
        QFETCH(int, word);
        QFETCH(int, scale);
        ConversionFixture f(singlePhaseModel, newestRevision);
        const int control = oneMore ? 0x11 : 0;
        fromRegisters(f,
            deviceInfo({ { "VRC_SDLYR", delay }, { "VRC_SDLYF", delay },
                { "CMC_VRC_SCTL", control }, { "VRC_SSLPR", 99 }, { "VRC_SMAXF", 9 } }));
        QCOMPARE(f.map.PMB_TON_DELAY.value(), word);
        QCOMPARE(f.map.MFR_SEQ_DLYR_SCALE.value(), scale);
        QCOMPARE(f.map.PMB_TOFF_DELAY.value(), word);
        QCOMPARE(f.map.MFR_SEQ_DLYF_SCALE.value(), scale);
        QCOMPARE(f.map.PMB_TON_RISE.value(), 100);
        QCOMPARE(f.map.PMB_TOFF_MAX_WARN_LIMIT.value(), 10);
        QCOMPARE(f.map.MFR_SEQ_SCTL0.value(), control);
    }

    void turnOffCode_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("code");
        QTest::newRow("2.5") << 5 << 3;
        QTest::newRow("-2.5") << -5 << -2;
        QTest::newRow("2.4") << 4 << 2; // 4.8 x 0.5
    }

    void turnOffCode()
    {
        QFETCH(int, level);
        QFETCH(int, code);
        ConversionFixture f(singlePhaseModel, newestRevision);
        const int turnOff = level == 4 ? int(4.8 * 4096) : level * 4096; // x 2^-13: level / 2
        fromRegisters(
            f, deviceInfo({ { "CMC_VOUT_OFF", turnOff }, { "CMC_MFR_VOUT_CMD_WR_FACTOR", 64 } }));
        QCOMPARE(f.map.MFR_VOUT_OFF_CODE.value(), code);
    }

    void maps()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        fromRegisters(f,
            deviceInfo({ { "PEM_VSCTL0", 1 << 22 | 1 << 19 | 0x2A }, { "PEM_HKECTL11", 1 << 6 },
                { "PEM_HKECTL4", 1 << 3 }, { "PEM_CNRMAP_A", 1 << 16 },
                { "PEM_HKNRMAP_A", 1 << 10 | 1 << 2 }, { "CMC_FLT_RETRY_TEMP_INIT", 0xA000 },
                { "PEM_HKEPS3", 0x1FF }, { "PEM_HKEFLT3", 0xF }, { "VRC_CLI", 0x03FF03FF },
                { "GLUE_AMODCNTL", -1 }, { "VRC_SVDFDEN", 3 }, { "VRC_SVDFDEX", 1 } }));
        QCOMPARE(f.map.PMB_VOUT_OV_FAULT_LIMIT.value(), 0x2A);
        QCOMPARE(f.map.MFR_DLY_UNIT_MAP.value(), 1 << 0 | 1 << 12);
        QCOMPARE(f.map.MFR_FILTEN_MAP.value(), 0x0003 | 0x0060);
        // Bits 10 and 11 cross over.
        QCOMPARE(f.map.MFR_RSP_ALERT.value(), 1 | 1 << 3 | 1 << 11 | 0xA000);
        QCOMPARE(f.map.MFR_WIN_IOUT_OC_LV_FLT.value(), 0x7FF);
        QCOMPARE(f.map.MFR_ACL_SMAX.value(), 0x3FF);
        QCOMPARE(f.map.MFR_ACL_IMAX.value(), 0x3FF);
        QCOMPARE(f.map.MFR_AMODCNTL.value(), 0xC02330);
        QCOMPARE(f.map.MFR_SVID_FLT_DET.value(), 0x101);
    }

    // Words of a multi-phase controller, and of a model with a VCC supply,
    // stay as they were otherwise.
    void conditionalWords_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<bool>("multiPhase");
        QTest::newRow("single phase") << singlePhaseModel << false;
        QTest::newRow("dual phase") << dualPhaseModel << true;
    }

    void conditionalWords()
    {
        QFETCH(QString, deviceModel);
        QFETCH(bool, multiPhase);
        ConversionFixture f(deviceModel, newestRevision);
        for (OtpValue* v : { &f.map.MFR_CBC_CBCL, &f.map.MFR_CBC_CBCGC, &f.map.MFR_VRC_PHIDIS,
                 &f.map.MFR_ISLPF, &f.map.MFR_VCC_ON })
            v->setValue(0x55);
        fromRegisters(f,
            deviceInfo({ { "VRC_CBCL", 0x0064FF9C }, { "VRC_CBCGC", 7 }, { "VRC_PHIDIS", 8 },
                { "VRC_ISLPF", 9 }, { "CMC_VCC_ON", 10 } }));
        QCOMPARE(f.map.MFR_CBC_CBCL.value(), multiPhase ? 0x0064FF9C : 0x55);
        QCOMPARE(f.map.MFR_CBC_CBCGC.value(), multiPhase ? 7 : 0x55);
        QCOMPARE(f.map.MFR_VRC_PHIDIS.value(), multiPhase ? 8 : 0x55);
        QCOMPARE(f.map.MFR_ISLPF.value(), 9);
        const bool vcc = ImageServices::instance().modelFacts(deviceModel).generalFeatures & 0x2000;
        QCOMPARE(f.map.MFR_VCC_ON.value(), vcc ? 10 : 0x55);
    }

    void lowInputWords_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<bool>("combined");
        QTest::addColumn<int>("internalReference");
        QTest::addColumn<bool>("temperature");
        QTest::newRow("outside the window") << "RevB 00.95.00" << false << 0x400 << false;
        QTest::newRow("in the window") << "RevB 00.98.51" << true << 0x400 << true;
        QTest::newRow("separate") << "RevB 00.98.38" << false << 0x400 << true;
        QTest::newRow("no reference") << "RevB 00.98.51" << true << 1 << false;
        // Four characters: the model's newest firmware (RevB 00.94.42).
        QTest::newRow("unknown revision") << "RevB" << true << 0x400 << true;
    }

    void lowInputWords()
    {
        QFETCH(QString, revision);
        QFETCH(bool, combined);
        QFETCH(int, internalReference);
        QFETCH(bool, temperature);
        ConversionFixture f(singlePhaseModel, newestRevision);
        const ScopedRegisterRevision registerRevision(
            revision.size() > 4 ? revision : QStringLiteral("RevB 00.94.42"));
        f.map.TRIM_TSENSE_INT_REFV.setValue(internalReference);
        OtpValue* const words[] = { &f.map.MFR_LOW_VIN_ENTER_EXIT, &f.map.MFR_LOW_TEMP_ENTER_EXIT,
            &f.map.MFR_LOW_VIN_ENTER, &f.map.MFR_LOW_TEMP_ENTER,
            &f.map.MFR_LOW_TEMP_WIN_FLT_DELTA };
        for (OtpValue* v : words)
            v->setValue(0x55);
        fromRegisters(f,
            deviceInfo({ { "CMC_MFR_LOW_VIN_ENTER_EXIT", 1 }, { "CMC_MFR_LOW_TEMP_ENTER_EXIT", 2 },
                           { "CMC_MFR_LOW_VIN_ENTER", 3 }, { "CMC_MFR_LOW_TEMP_ENTER", 4 },
                           { "CMC_MFR_LOW_TEMP_WIN_FLT_DELTA", 5 } },
                revision));
        QCOMPARE(f.map.MFR_LOW_VIN_ENTER_EXIT.value(), combined ? 1 : 0x55);
        QCOMPARE(f.map.MFR_LOW_TEMP_ENTER_EXIT.value(), combined && temperature ? 2 : 0x55);
        QCOMPARE(f.map.MFR_LOW_VIN_ENTER.value(), combined ? 0x55 : 3);
        QCOMPARE(f.map.MFR_LOW_TEMP_ENTER.value(), !combined && temperature ? 4 : 0x55);
        QCOMPARE(f.map.MFR_LOW_TEMP_WIN_FLT_DELTA.value(), temperature ? 5 : 0x55);
    }

    // Registers -> image -> model through the device record: the own model
    // follows what the device runs, and loading it again changes nothing.
    void deviceRecord_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<QString>("revision");
        for (const QString& model : { singlePhaseModel, dualPhaseModel }) {
            for (const QString& revision : addressPlanRevisions())
                QTest::newRow(qPrintable(model + ' ' + revision)) << model << revision;
        }
    }

    void deviceRecord()
    {
        QFETCH(QString, deviceModel);
        QFETCH(QString, revision);
        ConversionFixture f(deviceModel, revision);
        const ScopedRegisterRevision registerRevision(revision);
        f.model->VIn.setValue(12);
        f.map.generate(*f.model, revision, false);

        // The device runs the written model's words, except for its output
        // command (1.2 V), its turn-on delay and its output under-voltage
        // fault threshold.
        Registers registers;
        for (const auto& copy : ::wholeCopies) {
            if (const OtpValue* value = f.map.findValue(QString::fromLatin1(copy[1])))
                registers << qMakePair(QString::fromLatin1(copy[0]), value->value());
        }
        registers << qMakePair(
            QStringLiteral("CMC_MFR_VOUT_RD_FACTOR"), f.map.MFR_VOUT_RD_FACTOR.value());
        registers << qMakePair(QStringLiteral("CMC_VOUT_CMD"), QFormat::encode(1.2, 3, 13, false));
        registers << qMakePair(QStringLiteral("VRC_SDLYR"), 47999);
        registers << qMakePair(QStringLiteral("CMC_VRC_SCTL"), 1);
        registers << qMakePair(QStringLiteral("VRC_SPRE"), f.map.MFR_SEQ_SPRE.value());
        const int uvCode = f.map.PMB_VOUT_UV_FAULT_LIMIT.value() - 16;
        registers << qMakePair(QStringLiteral("ADC_CCTL1"), comparator(uvCode));

        Device device(QStringLiteral("serial"), 0x40);
        SDeviceInfo info = deviceInfo(registers, revision);
        info.mfrModel = deviceModel;
        device.setDeviceInfo(info);
        device.createDataModel();
        QVERIFY(device.getDataModel() && device.getOtpMap());
        device.loadConfiguration(*f.model, InterpretDeviceCache);
        QVERIFY(device.isConfigurationLoaded());

        auto* own = qobject_cast<BelvantaDataModel*>(device.getDataModel());
        auto* map = qobject_cast<BelvantaOtpMap*>(device.getOtpMap());
        QVERIFY(own && map);
        QCOMPARE(map->PMB_VOUT_CMD.value(), QFormat::encode(1.2, 3, 13, false));
        QCOMPARE(own->VOutOn.value(), 1.2);
        QCOMPARE(map->PMB_VOUT_UV_FAULT_LIMIT.value(), uvCode);
        QVERIFY(own->protectionEvents[CommonDataModel::VOutUVEvent].Fault.value()
            < f.model->protectionEvents[CommonDataModel::VOutUVEvent].Fault.value());
        QCOMPARE(map->PMB_TON_DELAY.value(), 48000);
        QVERIFY(qAbs(own->TmOnDelay.value() - f.model->TmOnDelay.value()) > 1e-6);

        // The model read back writes the same image, and a second load from
        // it leaves image and model as they are.
        const QMap<int, int> image = map->getOtpData();
        const double onDelay = own->TmOnDelay.value();
        auto copy = f.freshModel();
        copy->copyValues(*own, false);
        device.loadConfiguration(*copy, InterpretDeviceCache);
        // A single-phase controller has no second sensor: its offset reads
        // back as 1, once.
        QStringList expected;
        if (deviceModel == singlePhaseModel)
            expected << QStringLiteral("MFR_TSENSE_EXT_REFV_1 0000 -> 0001");
        QCOMPARE(differences(*map, image, map->getOtpData()), expected);
        const QMap<int, int> second = map->getOtpData();
        copy->copyValues(*own, false);
        device.loadConfiguration(*copy, InterpretDeviceCache);
        QCOMPARE(differences(*map, second, map->getOtpData()), QStringList());
        QCOMPARE(own->TmOnDelay.value(), onDelay);
        QCOMPARE(own->VOutOn.value(), 1.2);
    }

    // A running device's record gives the on-the-fly writes its own type,
    // revision and phase count.
    void onTheFlyFromRecord()
    {
        ConversionFixture f(dualPhaseModel, newestRevision);
        f.map.generate(*f.model, newestRevision, true);
        SDeviceInfo info = deviceInfo({}, newestRevision);
        info.mfrModel = dualPhaseModel;
        const QList<OtpMapBase::RegisterUpdate> fromRecord
            = f.map.createOnTheFlyRegisterUpdates(info);
        const QList<OtpMapBase::RegisterUpdate> direct
            = f.map.createOnTheFlyRegisterUpdates(4, newestRevision, info.getPhaseCount());
        QVERIFY(!fromRecord.isEmpty());
        QCOMPARE(fromRecord.size(), direct.size());
        for (int i = 0; i < direct.size(); ++i) {
            QCOMPARE(fromRecord.at(i).address, direct.at(i).address);
            QCOMPARE(fromRecord.at(i).value, direct.at(i).value);
            QCOMPARE(fromRecord.at(i).mask, direct.at(i).mask);
        }
    }
};

VRC_TEST_MAIN(TestBelvantaOtpFromRegisters)
#include "tst_belvantaotpfromregisters.moc"
