#include "ConfigFile.h"
#include "DMTHexCode.h"
#include "DeviceModelHooks.h"
#include "Globals.h"
#include "LogCapture.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "PimoTestSupport.h"
#include "QFormat.h"
#include "RomFile.h"
#include "TestEnvironment.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

using namespace vrctest;

namespace {

const QString kModel = QStringLiteral("RD5401P01");
const QString kNewest = QStringLiteral("RevA 01.05.14");

// The image size of each layout class.
const int classWords[] = { 608, 609, 610, 611, 615 };

// A Pimo parameter model of the catalogue model and a map laid out for a
// revision; settings are "Abbreviation=text" and go through the model's own
// setters, so that its dependent values follow as they do for a user.
struct Generation {
    explicit Generation(const QString& revision = kNewest)
    {
        model.setup(kModel);
        map.setRevisionAndModel(revision, kModel);
    }

    void set(const QStringList& settings)
    {
        for (const QString& setting : settings) {
            const int equals = setting.indexOf(QLatin1Char('='));
            DMTValue* value = model.find(setting.left(equals), true);
            QVERIFY2(value, qPrintable(setting));
            value->setFromString(setting.mid(equals + 1));
        }
    }

    bool generate(const QString& revision = QString(), bool omitPinSelection = false)
    {
        return map.generate(model, revision, omitPinSelection);
    }

    // A value's bits as the image holds them; -1 when it is not in the map.
    qint64 word(const QString& name) const
    {
        const OtpValue* value = map.findValue(name);
        if (!value)
            return -1;
        const quint32 bits = quint32(value->value());
        return value->bits() == 32 ? qint64(bits) : qint64(bits & 0xFFFF);
    }

    PimoDataModel model { DEVICE_MODEL };
    PimoOtpMap map;
};

// Values of compensator n with their image bits.
QMap<QString, qint64> wordsOfCompensator(const Generation& g, int n)
{
    QMap<QString, qint64> words;
    const QString prefix = QStringLiteral("C%1_").arg(n);
    for (const OtpValue* value : g.map.values()) {
        if (value->name().startsWith(prefix))
            words.insert(value->name(), g.word(value->name()));
    }
    return words;
}

// Gives compensator n coefficients; with pin straps every compensator is
// used (row 0 selects compensator 0), without them only compensator 0.
void useCompensator(Generation& g, int n, bool pinStraps = true)
{
    g.set({ "Config0ResistorType=1", pinStraps ? "CompPinConfig=1" : "CompPinConfig=0" });
    SCompComp& c = *g.model.compensatorList.at(n);
    c.ccmRecord.KP.setValue(1000);
    c.ccmRecord.RegKP.setValue(100);
    c.ccmRecord.RegKI.setValue(20);
    c.ccmRecord.RegKD.setValue(300);
    c.trzRecord.KP.setValue(1000);
    c.trzRecord.RegKP.setValue(400);
    c.trzRecord.RegKI.setValue(20);
    c.trzRecord.RegKD.setValue(300);
}

// Reports the model text of one catalogue model differently.
class ModelTextServices : public DeviceImageServices {
public:
    explicit ModelTextServices(const QString& text) : m_text(text) { }
    void getMfrIds(const QString& model, QString& mfrId, QString& mfrModel,
        QString& mfrConfigId) const override
    {
        DeviceImageServices::getMfrIds(model, mfrId, mfrModel, mfrConfigId);
        mfrModel = m_text;
    }

private:
    QString m_text;
};

} // namespace

class TestPimoOtpGenerate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        useCatalogue(kModel);
        installDeviceModelHooks();
    }

    void init() { globalDeviceModel.setValue(kModel); }

    // One value of the image after a setting, at a firmware revision.
    void values_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("expected");

        const QString revA010246 = QStringLiteral("RevA 01.02.46");
        const QString revA010247 = QStringLiteral("RevA 01.02.47");
        auto row = [](const char* tag, const QString& revision, const QStringList& settings,
                       const char* name, qint64 expected) {
            QTest::newRow(tag) << revision << settings << QString::fromLatin1(name) << expected;
        };

        // Sensors and trimming.
        row("internal sensor 0", kNewest, { "IntTempSen=0" }, "TRIM_TSENSE_INT_SEN", 1440);
        row("internal sensor 2", kNewest, { "IntTempSen=2" }, "TRIM_TSENSE_INT_SEN", 720);
        row("internal offset 1066 mV", kNewest, { "IntTempOff=1066" }, "TRIM_TSENSE_INT_REFV",
            1516);
        row("external sensor 0, 125 C", kNewest, { "ExtTempSen=0", "ExtTOTFault=125" },
            "PMB_OT_FAULT_LIMIT", 0xFF72);
        row("internal OT 125 C, sensor 0", kNewest, { "IntTempSen=0", "IntTOTFault=125" },
            "MFR_IOT_FAULT_LIMIT", 142);
        row("external sensor sign-extended", kNewest, { "ExtTempSen=0" }, "MFR_TSENSE_EXT_SEN",
            0xFA60);
        row("external sensing off", kNewest, { "ExtTempSenEnable=0", "ExtTempOff2=700" },
            "MFR_TSENSE_EXT_REFV2", 1);
        row("external offset 700 mV", kNewest, { "ExtTempSenEnable=1", "ExtTempOff2=700" },
            "MFR_TSENSE_EXT_REFV2", 996);

        // Hexadecimal texts are read unsigned; what is not a 32-bit number is 0.
        row("wafer lot", kNewest, { "WaferLot1=0x31323334" }, "WAFER_LOT1", 0x31323334);
        row("wafer lot with bit 31", kNewest, { "WaferLot1=0x89ABCDEF" }, "WAFER_LOT1", 0x89ABCDEF);
        row("wafer lot of 36 bits", kNewest, { "WaferLot1=0x123456789" }, "WAFER_LOT1", 0);
        row("wafer lot not hexadecimal", kNewest, { "WaferLot1=0x12G4" }, "WAFER_LOT1", 0);
        row("trim PSU5 with bit 31", kNewest, { "TrimPsu5=80000001" }, "TRIM_PSU5", 0x80000001);
        row("transient scaling with bit 31", kNewest, { "C0TransCfgTsc1325_1525=0xFFFFFFFF" },
            "C0_TRANS_CFG_TSC_1325_1525", 0xFFFFFFFF);
        row("16-bit text clamps", kNewest, { "WaferLot2=0x12345" }, "WAFER_LOT2", 0xFFFF);

        // On/off and output voltage.
        row("start 1 stop 0: config", kNewest, { "StartCond=1", "StopCond=0" }, "PMB_ON_OFF_CFG",
            0x19);
        row("start 1 stop 0: operation", kNewest, { "StartCond=1", "StopCond=0" }, "PMB_OPERATION",
            0);
        row("start 0 stop 1: config", kNewest, { "StartCond=0", "StopCond=1" }, "PMB_ON_OFF_CFG",
            0x00);
        row("start 0 stop 1: operation", kNewest, { "StartCond=0", "StopCond=1" }, "PMB_OPERATION",
            0x40);
        row("start 4 stop 0: config", kNewest, { "StartCond=4", "StopCond=0" }, "PMB_ON_OFF_CFG",
            0x1F);
        row("vout mode", kNewest, {}, "PMB_VOUT_MODE", 0x13);
        row("vout command 1.2 V", kNewest, { "VOutOn=1.2" }, "PMB_VOUT_CMD", 9830);
        // A parameter refuses what is not a number: the fields keep the
        // encoding of the value it had.
        row("vout command not a number", kNewest, { "VOutOn=nan" }, "PMB_VOUT_CMD", 0);
        row("rise without a voltage number", kNewest, { "VOutOn=nan", "TmOnRise=50" },
            "PMB_TON_RISE", 0);
        row("signed field not a number", kNewest, { "VOutCalOffset=nan" }, "PMB_VOUT_CAL_OFFSET",
            0);
        // Numbers taken as they are saturate beyond the int range ("inf" is
        // the largest number a parameter holds).
        row("rounded field infinite", kNewest, { "MfrTimingFreq0=inf" }, "MFR_TIMING_FREQ0",
            0xFFFF);
        row("rounded field 1e300", kNewest, { "MfrTimingFreq0=1e300" }, "MFR_TIMING_FREQ0",
            0xFFFF);
        row("rounded field minus infinite", kNewest, { "MfrTimingFreq0=-inf" },
            "MFR_TIMING_FREQ0", 0);
        row("rounded field 4.5", kNewest, { "MfrTimingFreq0=4.5" }, "MFR_TIMING_FREQ0", 5);
        row("rounded field -4.5", kNewest, { "MfrTimingFreq0=-4.5" }, "MFR_TIMING_FREQ0", 0xFFFB);
        row("read factor infinite", kNewest, { "MfrIoutRdFactor=inf" }, "MFR_IOUT_RD_FACTOR",
            0xFFFF);
        row("configuration id 1e20", kNewest, { "MfrConfigId=1e20" }, "MFR_CONFIGURATION_ID",
            0xFFFF);

        // The output offset is entered in millivolts and stored in volts.
        row("vout offset 999 mV", kNewest, { "VOutCalOffset=999" }, "PMB_VOUT_CAL_OFFSET", 0x1FF8);
        row("vout offset -999 mV", kNewest, { "VOutCalOffset=-999" }, "PMB_VOUT_CAL_OFFSET",
            0xE008);
        row("vout offset 10 mV", kNewest, { "VOutCalOffset=10" }, "PMB_VOUT_CAL_OFFSET", 82);

        // The limit formats switch at RevA 01.02.47.
        row("OV fault before 01.02.47", revA010246, { "VOutFbDiv=1", "VoutOVFault=1.35" },
            "PMB_VOUT_OV_FAULT_LIMIT", 108);
        row("OV fault from 01.02.47", revA010247, { "VOutFbDiv=1", "VoutOVFault=1.35" },
            "PMB_VOUT_OV_FAULT_LIMIT", 27648);
        row("VOUT_MAX before 01.02.47", revA010246, { "VOutFbDiv=1", "VOutMax=0.75" },
            "MFR_VOUT_MAX", 1067);
        row("VOUT_MAX from 01.02.47", revA010247, { "VOutFbDiv=1", "VOutMax=0.75" }, "MFR_VOUT_MAX",
            6144);
        row("VOUT_MIN from VOutMin", kNewest, { "VOutPmbMin=0", "VOutMin=0.5" }, "PMB_VOUT_MIN",
            4096);

        // Sequencer.
        row("on delay 10 ms", kNewest, { "TmOnDelay=10" }, "PMB_TON_DELAY", 1280);
        row("on delay 10 ms: scale", kNewest, { "TmOnDelay=10" }, "MFR_SEQ_DLYR_SCALE", 1);
        row("on delay 10 ms: prescaler", kNewest, { "TmOnDelay=10" }, "MFR_SEQ_SPRE", 0x000E0018);
        row("on delay 1000 ms", kNewest, { "TmOnDelay=1000" }, "PMB_TON_DELAY", 64000);
        row("on delay 1000 ms: scale", kNewest, { "TmOnDelay=1000" }, "MFR_SEQ_DLYR_SCALE", 2);
        row("on rise 50.2 ms at 1.2 V", kNewest, { "VOutFbDiv=1", "VOutOn=1.2", "TmOnRise=50.2" },
            "PMB_TON_RISE", 113);
        row("on delay not a number", kNewest, { "TmOnDelay=nan" }, "PMB_TON_DELAY", 0);
        row("on delay not a number: control", kNewest,
            { "TmOnDelay=nan", "TmOnMax=100", "TmOffDelay=10", "TmOffMax=100", "MfrSeqSctl0HwFlt=0",
                "MfrSeqSctl0HwHiz=0" },
            "MFR_SEQ_SCTL0", 0x176);
        row("on delay beyond every field", kNewest, { "TmOnDelay=1e200" }, "MFR_SEQ_DLYR_SCALE",
            63);
        row("on rise without voltage", kNewest, { "VOutOn=0", "TmOnRise=50" }, "PMB_TON_RISE", 0);
        row("fall without voltage step", kNewest, { "VOutOn=1", "VOutOff=1" }, "PMB_TOFF_FALL", 0);
        row("all timers in use", kNewest,
            { "TmOnDelay=10", "TmOnMax=100", "TmOffDelay=10", "TmOffMax=100", "MfrSeqSctl0HwFlt=0",
                "MfrSeqSctl0HwHiz=0" },
            "MFR_SEQ_SCTL0", 0x177);
        row("hardware fault and HiZ", kNewest,
            { "TmOnDelay=0", "TmOnRise=20", "TmOnMax=10", "TmOffDelay=0", "TmOffFall=20",
                "TmOffMax=10", "MfrSeqSctl0HwFlt=1", "MfrSeqSctl0HwHiz=1" },
            "MFR_SEQ_SCTL0", 0x6122);
        row("on max below rise", kNewest, { "TmOnRise=20", "TmOnMax=10" },
            "PMB_TON_MAX_FAULT_LIMIT", 0);
        row("on max below rise: control", kNewest,
            { "TmOnDelay=10", "TmOnRise=20", "TmOnMax=10", "TmOffDelay=10", "TmOffMax=100",
                "MfrSeqSctl0HwFlt=0", "MfrSeqSctl0HwHiz=0" },
            "MFR_SEQ_SCTL0", 0x173);

        // Control sections.
        row("window clamps", kNewest,
            { "VoutOVFilterSamplingRate=300", "VoutOVFilterThreshold=20" }, "MFR_WIN_VOUT_OV_FLT",
            0x0FFF);
        row("window truncates", kNewest,
            { "VInUVFilterSamplingRate=7.9", "VInUVFilterThreshold=3.9" }, "MFR_WIN_VIN_UV_WRN",
            0x0307);
        row("ACL state follows IOUT OC", kNewest,
            { "IOutOCFilterSamplingRate=5", "IOutOCFilterThreshold=2" }, "MFR_WIN_ACL_STATE",
            0x0205);
        row("feed-forward T1 at 500 kHz", kNewest, { "SwitchFreq=500000" }, "MFR_VINFFADV_T1_CFG",
            0x2821);
        row("feed-forward T2 at 500 kHz", kNewest, { "SwitchFreq=500000" }, "MFR_VINFFADV_T2_CFG",
            0x6809);
        row("feed-forward delta at 500 kHz", kNewest, { "SwitchFreq=500000" }, "MFR_VINFFADV_DELTA",
            5459);
        row("HK-ADC fast delay at 500 kHz", kNewest,
            { "SwitchFreq=500000", "MfrHkadcAcqdlyFast=100" }, "MFR_HKADC_ACQDLY_FAST", 13);
        // The reference enable (bit 13) is not part of the word.
        row("HK-ADC mode, defaults", kNewest, {}, "MFR_AMODCNTL", 0x00C00110);
        row("HK-ADC mode, sensor 2 without external sensing", kNewest,
            { "MfrAmodcntlLVrefEn=1", "MfrAmodcntlLTsnsSel=2", "ExtTempSenEnable=0" },
            "MFR_AMODCNTL", 0x220);
        row("VIN read factor", kNewest, { "R1VIn=9", "R2VIn=1" }, "MFR_VIN_RD_FACTOR", 14746);
        row("AFE current-sense copy", kNewest,
            { "MfrAfeCfgIsctlTsel=0", "MfrAfeCfgIsctlTseli=0", "MfrAfeCfgIsctlWrnen=0",
                "MfrAfeCfgIsctlFlten=0", "MfrAfeCfgIsctlGain=0", "MfrAfeCfgIsctlOsr=0",
                "MfrAfeCfgIsctlOsrs=1", "MfrAfeCfgIsctlOsri=200" },
            "MFR_AFE_CFG_ISCTL_1", 0xC8200000);

        // GPIO 0 between RevA 01.02.67 and 01.03.00.
        row("GPIO direction at 01.02.70", QStringLiteral("RevA 01.02.70"), { "MfrGpioPxdir=00FF" },
            "MFR_GPIO_PXDIR", 0x00FE);
        row("GPIO output at 01.02.70", QStringLiteral("RevA 01.02.70"), { "MfrGpioPxdout=0x0003" },
            "MFR_GPIO_PXDOUT", 0x0002);
        row("GPIO direction at 01.03.00", QStringLiteral("RevA 01.03.00"), { "MfrGpioPxdir=00FF" },
            "MFR_GPIO_PXDIR", 0x00FF);
        row("GPIO direction at 01.02.66", QStringLiteral("RevA 01.02.66"), { "MfrGpioPxdir=00FF" },
            "MFR_GPIO_PXDIR", 0x00FF);

        // Pin configuration and the compensator selection.
        row("pin config: pin straps", kNewest,
            { "Config0ResistorType=1", "Config1ResistorType=0", "CompPinConfig=2",
                "VOutPinConfig=1", "BaseCompensator=0", "BaseCompensatorScaler=1", "PGoodOcm=0",
                "VTrackTrackEn=0", "SyncControl=-1" },
            "MFR_PIN_CONFIG", 0x0E38);
        row("rtune config", kNewest, { "BaseCompensator=2", "BaseCompensatorScaler=1.5" },
            "MFR_RTUNE_CONFIG", 0x1802);
        row("tuning factor", kNewest, { "RTuneTuningFactor=1.25" }, "COMPENSATOR_TUNING_FACTOR",
            320);
    }

    void values()
    {
        QFETCH(QString, revision);
        QFETCH(QStringList, settings);
        QFETCH(QString, name);
        QFETCH(qint64, expected);
        Generation g(revision);
        g.set(settings);
        QVERIFY(g.generate(revision));
        QCOMPARE(g.word(name), expected);
    }

    // The temperature-compensation mode that rounds to 1 takes the internal
    // sensor, any other number the external one.
    void tempcoSensorOfTheMode()
    {
        auto word = [](const char* mode) {
            Generation g;
            g.set({ "IntTempSen=0", "ExtTempSen=2", "DCRTc=3900", mode });
            return g.generate() ? g.word(QStringLiteral("MFR_ISENSE_TEMPCxSENSE")) : -1;
        };
        const qint64 internal = word("TcmpMode=1");
        const qint64 external = word("TcmpMode=2");
        QVERIFY(internal != external);
        QCOMPARE(word("TcmpMode=1.4"), internal);
        QCOMPARE(word("TcmpMode=0.5"), internal);
        QCOMPARE(word("TcmpMode=1.5"), external);
        QCOMPARE(word("TcmpMode=inf"), external);
        QCOMPARE(word("TcmpMode=-inf"), external);
    }

    // Every value of every layout class is set; the image covers the layout.
    void everyValueIsSet_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("words");
        for (int i = 0; i < 5; ++i)
            QTest::newRow(classRevisions[i])
                << QString::fromLatin1(classRevisions[i]) << classWords[i];
    }

    void everyValueIsSet()
    {
        QFETCH(QString, revision);
        QFETCH(int, words);
        Generation g(revision);
        QVERIFY(g.generate(revision));
        QStringList unset;
        for (const OtpValue* value : g.map.values()) {
            if (!value->isSet())
                unset << value->name();
        }
        QVERIFY2(unset.isEmpty(), qPrintable(unset.join(QLatin1Char(' '))));
        QCOMPARE(g.map.getOtpData().size(), words);
        // A second run over the same model gives the same image.
        const QMap<int, int> first = g.map.getOtpData();
        QVERIFY(g.generate(revision));
        QCOMPARE(g.map.getOtpData(), first);
    }

    // The layout's revision chooses the encodings, whatever the caller names.
    void encodesForTheMapsRevision()
    {
        Generation g(QStringLiteral("RevA 01.02.46"));
        g.set({ "VOutFbDiv=1", "VoutOVFault=1.35" });
        LogCapture capture;
        QVERIFY(g.generate(QStringLiteral("RevA 01.05.14")));
        QCOMPARE(g.word("PMB_VOUT_OV_FAULT_LIMIT"), 108);
        QCOMPARE(
            capture.count(QStringLiteral("requested for a map laid out for RevA 01.02.46")), 1);

        // Without a revision there is nothing to report.
        capture.clear();
        QVERIFY(g.generate());
        QCOMPARE(g.word("PMB_VOUT_OV_FAULT_LIMIT"), 108);
        QVERIFY(capture.texts(QtWarningMsg).isEmpty());
    }

    // A map without layout takes the caller's revision, else the newest one.
    void revisionOfAMapWithoutLayout()
    {
        PimoDataModel model(DEVICE_MODEL);
        model.setup(kModel);
        model.VOutFbDiv.setValue(1);
        model.protectionEvents[CommonDataModel::VoutOVEvent].Fault.setValue(1.35);
        PimoOtpMap map;
        QVERIFY(map.generate(model, QStringLiteral("RevA 01.02.46"), false));
        QCOMPARE(map.PMB_VOUT_OV_FAULT_LIMIT.value(), 108);
        QVERIFY(map.getOtpData().isEmpty());
        QVERIFY(map.generate(model, QStringLiteral("RevA"), false));
        QCOMPARE(map.PMB_VOUT_OV_FAULT_LIMIT.value(), 27648);
    }

    void otherFamilyIsRefused()
    {
        CommonDataModel common(DEVICE_MODEL);
        common.setup(kModel);
        Generation g;
        QVERIFY(g.generate());
        const QMap<int, int> image = g.map.getOtpData();
        QSignalSpy sets(&g.map, qOverload<OtpValue&>(&OtpMapBase::valueSet));
        QVERIFY(!g.map.generate(common, kNewest, false));
        QCOMPARE(sets.count(), 0);
        QCOMPARE(g.map.getOtpData(), image);
    }

    // The pin selection bits are left out for the write to the chip.
    void omitPinSelection()
    {
        Generation g;
        g.set({ "CompPinConfig=2", "VOutPinConfig=1" });
        QVERIFY(g.generate(QString(), false));
        QCOMPARE(g.word("MFR_PIN_CONFIG") & 0x30, 0x30);
        QVERIFY(g.generate(QString(), true));
        QCOMPARE(g.word("MFR_PIN_CONFIG") & 0x30, 0);
    }

    // A reserved value is erased even where a step sets it.
    void reservedValuesAreErased()
    {
        Generation g;
        g.set({ "VOutOn=1.2" });
        g.map.PMB_VOUT_CMD.markReserved();
        QVERIFY(g.generate());
        QCOMPARE(g.word(g.map.PMB_VOUT_CMD.name()), 0xFFFF);
        QCOMPARE(g.map.bodePlotTest, 0);
    }

    // The map keeps the gain-phase test selection, truncated toward zero.
    void bodePlotTestIsKept_data()
    {
        QTest::addColumn<double>("selection");
        QTest::addColumn<int>("kept");
        QTest::newRow("2.9") << 2.9 << 2;
        QTest::newRow("-0.5") << -0.5 << 0;
        QTest::newRow("-1.5") << -1.5 << -1;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
    }

    void bodePlotTestIsKept()
    {
        QFETCH(double, selection);
        QFETCH(int, kept);
        Generation g;
        g.model.BodePlotTest.setValue(selection);
        QVERIFY(g.generate());
        QCOMPARE(g.map.bodePlotTest, kept);
    }

    void compensatorIsWritten_data()
    {
        QTest::addColumn<bool>("pinStraps");
        QTest::addColumn<int>("compensator");
        QTest::addColumn<bool>("written");
        QTest::newRow("used, with coefficients") << true << 1 << true;
        QTest::newRow("used, empty") << true << 2 << false;
        QTest::newRow("not used") << false << 1 << false;
    }

    // A compensator that is not written has header 1 and every word erased.
    void compensatorIsWritten()
    {
        QFETCH(bool, pinStraps);
        QFETCH(int, compensator);
        QFETCH(bool, written);
        Generation g;
        useCompensator(g, 1, pinStraps);
        QVERIFY(g.generate());
        const QMap<QString, qint64> words = wordsOfCompensator(g, compensator);
        const QString header = QStringLiteral("C%1_HEADER").arg(compensator);
        QCOMPARE(words.size(), 43);
        QCOMPARE(words.value(header), written ? 0 : 1);
        int erased = 0;
        for (auto it = words.cbegin(); it != words.cend(); ++it) {
            if (it.key() != header && (it.value() == 0xFFFF || it.value() == 0xFFFFFFFF))
                ++erased;
        }
        QVERIFY(written ? erased < 10 : erased == 42);
    }

    void compensatorWords_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<qint64>("expected");
        auto row = [](const char* tag, const QStringList& settings, const char* suffix,
                       qint64 expected) {
            QTest::newRow(tag) << settings << QString::fromLatin1(suffix) << expected;
        };
        row("KP steady state", {}, "_IIR_COEFF_KP_S1", 100);
        row("KP transient", {}, "_IIR_COEFF_KP_T1", 400);
        row("TSC 8", { "C1TscItsc=8", "C1TscItsm=0" }, "_TRANS_CFG_TSC", 0x08080808);
        row("TSC 8 with ITSM", { "C1TscItsc=8", "C1TscItsm=1" }, "_TRANS_CFG_TSC", 0x88888888);
        // Transient KP four times the steady state: 2; KI and KD equal: 0.
        row("gain steps", { "BodePlotTest=0", "MfrIirCoeffKtlPwmDiv=3" }, "_IIR_COEFF_KTL",
            0x00030002);
        row("gain steps in a gain-phase test", { "BodePlotTest=1", "MfrIirCoeffKtlPwmDiv=3" },
            "_IIR_COEFF_KTL", 0);
        row("ATR off: threshold", { "C1ATREnable=0" }, "_PHDCRT1", 0xFFFF);
        row("ATR off: second threshold", { "C1ATREnable=0" }, "_PHDCRT2", 0xFFFF);
        row("ATR off: PCTL0", { "C1ATREnable=0", "MfrPctlEn=1" }, "_PCTL0", 0x100);
        row("ATR on: PCTL1", { "C1ATREnable=1", "MfrPctl1En=0" }, "_PCTL1", 0x1000000);
        row("duty cycles", { "MinDutyCycle=10", "MaxDutyCycle=90", "DutycycleFactor=1000" },
            "_PDC1", 900 << 16 | 100);
        row("AVP on", { "C1AvpEnable=1", "C1MfrAvpRll=12.5" }, "_AVPCTL", 7);
        row("AVP on: load line", { "C1AvpEnable=1", "C1MfrAvpRll=12.5" }, "_AVPRLL", 13);
        row("AVP off: load line", { "C1AvpEnable=0", "C1MfrAvpRll=12.5" }, "_AVPRLL", 0);
        row("non-linear and soft-start bits", { "C1NLPEnable=1", "C1SSScaling=1" },
            "_IIR_COEFF_TD_S2", 0xC000);
        row("ICTL non-linear enables", { "C1NLPEnable=1", "BodePlotTest=0", "DcmPossible=0" },
            "_ICTL", 0x6000000 | 0);
        row("ICTL in a gain-phase test", { "C1NLPEnable=1", "BodePlotTest=1", "DcmPossible=0" },
            "_ICTL", 0);
    }

    void compensatorWords()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, suffix);
        QFETCH(qint64, expected);
        Generation g;
        useCompensator(g, 1);
        // Quiet control words, so that each row shows its own fields.
        for (const char* name : { "MfrIctlTsel", "MfrIctlFrbit", "MfrIctlMode", "MfrIctlSSDetDis",
                 "MfrPctlTsel", "MfrPctlTsels", "MfrPctlIirSel", "MfrPctlDcShift", "MfrPctlDimode",
                 "MfrPctl1Tsel", "MfrPctl1Tsels", "MfrPctl1IirSel", "MfrPctl1DcShift",
                 "MfrPctl1Dimode", "MfrPctlLsmode", "MfrPctl1Lsmode" })
            g.set({ QStringLiteral("%1=0").arg(QLatin1String(name)) });
        for (const char* name :
            { "MfrIctlTSDetSel", "MfrIctlIsatMinIen", "MfrIctlIsatMaxIen", "MfrIctlSsen",
                "MfrIctlDcmtrig", "MfrIctlDcmtrigpnd", "MfrPctlDiode", "MfrPctlRsmask",
                "MfrPctlDcminsat", "MfrPctlDcmaxsat", "MfrPctlDcminien", "MfrPctlDcmaxien",
                "MfrPctl1Diode", "MfrPctl1Rsmask", "MfrPctl1Dcminsat", "MfrPctl1Dcmaxsat",
                "MfrPctl1Dcminien", "MfrPctl1Dcmaxien", "MfrPctlEn", "MfrPctl1En", "C1SSScaling" })
            g.set({ QStringLiteral("%1=0").arg(QLatin1String(name)) });
        g.set(settings);
        QVERIFY(g.generate());
        QCOMPARE(g.word(QStringLiteral("C1") + suffix), expected);
    }

    // The model's non-linear enables follow the compensator written last.
    void nonLinearEnablesFollowTheLastCompensator()
    {
        Generation g;
        useCompensator(g, 1);
        g.set({ "C1NLPEnable=1", "MfrIctlKpnlSEn=0", "MfrIctlKpnlMEn=0" });
        QVERIFY(g.generate());
        QVERIFY(g.model.MfrIctlKpnlSEn.value());
        QVERIFY(g.model.MfrIctlKpnlMEn.value());
    }

    void gainStep_data()
    {
        QTest::addColumn<double>("transient");
        QTest::addColumn<double>("steadyState");
        QTest::addColumn<int>("step");
        QTest::newRow("4 times") << 400.0 << 100.0 << 2;
        QTest::newRow("steady state 0 divides by 1") << 8.0 << 0.0 << 3;
        QTest::newRow("ratio 0") << 0.0 << 100.0 << 0;
        QTest::newRow("ratio below 0") << -4.0 << 1.0 << 0;
        QTest::newRow("ratio 2^20 clamps") << 1048576.0 << 1.0 << 15;
        QTest::newRow("ratio below 1") << 25.0 << 100.0 << 0;
    }

    void gainStep()
    {
        QFETCH(double, transient);
        QFETCH(double, steadyState);
        QFETCH(int, step);
        Generation g;
        useCompensator(g, 1);
        g.set({ "BodePlotTest=0", "MfrIirCoeffKtlPwmDiv=0" });
        SCompComp& c = *g.model.compensatorList.at(1);
        c.ccmRecord.RegKP.setValue(steadyState);
        c.trzRecord.RegKP.setValue(transient);
        QVERIFY(g.generate());
        QCOMPARE(g.word("C1_IIR_COEFF_KTL") & 0xF, step);
    }

    void compensatorScaling_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<qint64>("entry0");
        QTest::addColumn<qint64>("header0");
        QTest::newRow("1.5") << QStringList { "CompScaling0=1.5" } << qint64(384) << qint64(0xFFFE);
        QTest::newRow("0 leaves the entry erased")
            << QStringList { "CompScaling0=0" } << qint64(0xFFFF) << qint64(0xFFFF);
    }

    void compensatorScaling()
    {
        QFETCH(QStringList, settings);
        QFETCH(qint64, entry0);
        QFETCH(qint64, header0);
        Generation g;
        useCompensator(g, 0);
        for (int i = 1; i < 30; ++i)
            g.model.compScalingList.at(i)->setValue(0);
        g.set(settings);
        QVERIFY(g.generate());
        QCOMPARE(g.word("COMPENSATOR_SCALING_0"), entry0);
        QCOMPARE(g.word("COMPENSATOR_SCALING_HDR_0"), header0);
        QCOMPARE(g.word("COMPENSATOR_SCALING_HDR_1"), 0xFFFF);
    }

    // Rows beyond VOutPinRows and rows of 0 V stay erased.
    void outputVoltageSelection()
    {
        Generation g;
        g.set({ "Config0ResistorType=0", "VOutPinConfig=1" });
        const int rows = int(g.model.VOutPinRows.value());
        QCOMPARE(rows, 16);
        for (int i = 0; i < 30; ++i)
            g.model.vOutCmdList.at(i)->setValue(0.5 + i * 0.01);
        g.model.vOutCmdList.at(3)->setValue(0);
        QVERIFY(g.generate());
        quint32 expectedMask = 0xFFFFFFFF;
        for (int i = 0; i < 30; ++i) {
            const QString name = QStringLiteral("V%1_VOUT_CMD").arg(i);
            if (i < rows && i != 3) {
                QCOMPARE(g.word(name), qint64(qRound((0.5 + i * 0.01) * 8192)));
                expectedMask &= ~(1u << i);
            } else {
                QCOMPARE(g.word(name), 0xFFFF);
            }
        }
        QCOMPARE(g.word("VOUT_CMD_HDR_0"), qint64(expectedMask & 0xFFFF));
        QCOMPARE(g.word("VOUT_CMD_HDR_1"), qint64(expectedMask >> 16));
    }

    void modelWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("words");
        QTest::newRow("AB") << QStringLiteral("AB") << QList<qint64> { 0x4241, 0, 0, 0 };
        QTest::newRow("longer than eight")
            << QStringLiteral("ABCDEFGHIJ") << QList<qint64> { 0x4241, 0x4443, 0x4645, 0x4847 };
        QTest::newRow("wide character")
            << QStringLiteral("A\u20ACC") << QList<qint64> { 0x0041, 0x0043, 0, 0 };
    }

    void modelWords()
    {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, words);
        ModelTextServices services(text);
        ImageServices::install(&services);
        Generation g;
        const bool generated = g.generate();
        DeviceImageServices::install();
        ImageServices::install(nullptr);
        useCatalogue(kModel);
        QVERIFY(generated);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(g.word(QStringLiteral("MFR_MODEL_%1").arg(i)), words.at(i));
    }

    // The catalogue's own model text.
    void catalogueModelWords()
    {
        QString mfrId, mfrModel, configId;
        ImageServices::instance().getMfrIds(kModel, mfrId, mfrModel, configId);
        QVERIFY(!mfrModel.isEmpty());
        Generation g;
        QVERIFY(g.generate());
        const QByteArray text = mfrModel.toLatin1().leftJustified(8, '\0');
        for (int i = 0; i < 4; ++i)
            QCOMPARE(g.word(QStringLiteral("MFR_MODEL_%1").arg(i)),
                qint64(quint8(text.at(2 * i)) | quint8(text.at(2 * i + 1)) << 8));
    }

    // Single-phase controllers get no current-balance and phase words.
    void singlePhaseLeavesPhaseWordsErased()
    {
        globalDeviceModel.setValue(QStringLiteral("RM6430L02"));
        Generation g;
        g.set({ "PhaseLpfEn=1", "PhasePhmodeCfg=1" });
        QVERIFY(g.generate());
        for (const char* name : { "MFR_CBC_POS_LIMIT", "MFR_CBC_NEG_LIMIT", "MFR_CBC_CBCGC",
                 "MFR_VRC_PHIEN", "MFR_VRC_PHBLNK" })
            QCOMPARE(g.word(QLatin1String(name)), 0xFFFF);
        for (const char* name : { "MFR_CBC_CBCKA1", "MFR_VRC_PHCTL", "MFR_VRC_PHEVTEN" })
            QCOMPARE(g.word(QLatin1String(name)), 0xFFFFFFFF);
        QCOMPARE(g.word("MFR_ISLPF") & 1, 1);
        // Not an RD54xx controller: no feed-forward advance words either.
        QCOMPARE(g.word("MFR_VINFFADV_DELTA"), 0xFFFF);
    }

    void multiPhaseWritesPhaseWords()
    {
        Generation g;
        g.set({ "PhasePhmodeCfg=1", "CurrentBalanceLmtNeg=-5" });
        QVERIFY(g.generate());
        QCOMPARE(g.word("MFR_VRC_PHCTL") & 7, 1);
        QCOMPARE(g.word("MFR_CBC_NEG_LIMIT"), 0xFFFB);
    }

    // A frequency without a table row keeps the delay from the parameter and
    // leaves the feed-forward words erased.
    void frequencyWithoutTableRow()
    {
        Generation g;
        g.set({ "MfrHkadcAcqdlyFast=100" });
        g.model.SwitchFreq.setValue(123456);
        LogCapture capture;
        QVERIFY(g.generate());
        QCOMPARE(g.word("MFR_VINFFADV_T1_CFG"), 0xFFFF);
        QCOMPARE(g.word("MFR_VINFFADV_DELTA"), 0xFFFF);
        const int fromParameter = qRound(g.model.MfrHkadcAcqdlyFast.value() * 0.576 - 1);
        QCOMPARE(g.word("MFR_HKADC_ACQDLY_FAST"), qint64(fromParameter));
        QVERIFY(capture.contains(QStringLiteral("failed to find switching frequency 123456")));
    }

    // The output offset stays within one field step of the model's range.
    void outputOffsetRange_data()
    {
        QTest::addColumn<double>("millivolts");
        QTest::newRow("-999") << -999.0;
        QTest::newRow("-1") << -1.0;
        QTest::newRow("0") << 0.0;
        QTest::newRow("123") << 123.0;
        QTest::newRow("999") << 999.0;
    }

    void outputOffsetRange()
    {
        QFETCH(double, millivolts);
        Generation g;
        g.model.VOutCalOffset.setValue(millivolts);
        QCOMPARE(g.model.VOutCalOffset.value(), millivolts);
        QVERIFY(g.generate());
        const double volts = QFormat::decode(g.map.PMB_VOUT_CAL_OFFSET.value(), 2, 13, true);
        QVERIFY2(qAbs(volts * 1000 - millivolts) <= 1000.0 / 8192 / 2 + 1e-9,
            qPrintable(QString::number(volts * 1000)));
    }

    void fpgaDriverControl()
    {
        Generation g;
        ModeFlags::fpga = true;
        const bool generated = g.generate();
        ModeFlags::fpga = false;
        QVERIFY(generated);
        QCOMPARE(g.word("MFR_DRV_CTL"), 0xE401);
    }

    void romFileKeepsTheWords_data()
    {
        QTest::addColumn<QString>("suffix");
        for (const char* suffix : { "rom", "prod", "i8hex", "i8hexc", "srec", "srecc" })
            QTest::newRow(suffix) << QString::fromLatin1(suffix);
    }

    void romFileKeepsTheWords()
    {
        QFETCH(QString, suffix);
        Generation g;
        g.set({ "WaferLot1=0x89ABCDEF", "VOutOn=1.2" });
        QVERIFY(g.generate());
        const QMap<int, int> image = g.map.getOtpData();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("image.") + suffix);
        RomFile writer;
        QVERIFY2(writer.save(file, image, kModel, g.map.revision(), QStringLiteral("Export")),
            qPrintable(writer.getError()));
        RomFile reader;
        QMap<int, int> back;
        QVERIFY2(reader.load(file, back), qPrintable(reader.getError()));
        QCOMPARE(back, image);
    }

    // A project's OTP section holds the generated words.
    void projectOtpSection()
    {
        Generation g;
        g.set({ "VOutOn=1.2", "WaferLot1=0x89ABCDEF" });
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("project.xml"));
        QStringList groups;
        ConfigFile config;
        QVERIFY(config.save(file, g.model, g.map, groups, kNewest));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QDomDocument document;
        QVERIFY(document.setContent(&saved));
        QMap<QString, QString> values;
        const QDomElement otp = document.documentElement().firstChildElement("ALL_OTP_PARAMS");
        for (QDomElement e = otp.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            QVERIFY2(!e.hasAttribute(QStringLiteral("invalid")),
                qPrintable(e.attribute(QStringLiteral("description"))));
            values.insert(e.attribute(QStringLiteral("description")).trimmed(),
                e.attribute(QStringLiteral("value")));
        }
        QCOMPARE(values.size(), g.map.values().size());
        QCOMPARE(values.value(QStringLiteral("PMB_VOUT_CMD")), QStringLiteral("0x2666"));
        QCOMPARE(values.value(QStringLiteral("WAFER_LOT1")), QStringLiteral("0x89abcdef"));
        QCOMPARE(values.value(QStringLiteral("PMB_VOUT_MODE")), QStringLiteral("0x0013"));
    }
};

VRC_TEST_MAIN(TestPimoOtpGenerate)
#include "tst_pimootpgenerate.moc"
