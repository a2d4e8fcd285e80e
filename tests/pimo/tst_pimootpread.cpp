// The Pimo read roads: OTP values from live registers, interpretation of an
// OTP map into the parameter model, on-the-fly register updates.

#include "Device.h"
#include "DeviceImageServices.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "LogCapture.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "PimoTestSupport.h"
#include "TestEnvironment.h"

#include <QtTest>

#include <cmath>
#include <memory>

using namespace vrctest;

namespace {

const QString model5401 = QStringLiteral("RD5401P01");

using RegisterValues = QList<QPair<QString, int>>;
using OtpWords = QList<QPair<QString, int>>;

int address(const QString& name)
{
    return deviceRegAddress(5, name, true);
}

QMap<int, int> registerImage(const RegisterValues& values)
{
    QMap<int, int> image;
    for (const auto& value : values)
        image.insert(address(value.first), value.second);
    return image;
}

std::unique_ptr<PimoOtpMap> makeMap(const QString& revision = newest)
{
    auto map = std::make_unique<PimoOtpMap>();
    map->setRevisionAndModel(revision, model5401);
    return map;
}

std::unique_ptr<PimoDataModel> makeModel()
{
    auto model = std::make_unique<PimoDataModel>(DEVICE_MODEL);
    model->setup(model5401);
    return model;
}

OtpValue& valueOf(PimoOtpMap& map, const QString& name)
{
    OtpValue* value = map.findValue(name);
    if (!value) {
        // Values outside the layout of the revision: the list members.
        for (SOtpIoutCal* cal : map.ioutCals) {
            if (cal->gain.name() == name)
                return cal->gain;
            if (cal->offset.name() == name)
                return cal->offset;
        }
    }
    Q_ASSERT_X(value, "valueOf", qPrintable(name));
    return *value;
}

// Services that say whether a model is a loaded device's own model and
// which phase count a device has.
class DeviceServices : public DeviceImageServices {
public:
    bool isLoadedDeviceModel(const CommonDataModel& model, int) const override
    {
        return &model == loadedModel;
    }
    SImageDeviceFacts deviceFacts(const SDeviceInfo&) const override { return facts; }
    QMap<int, int> registerImage(const SDeviceInfo&) const override { return registers; }

    const CommonDataModel* loadedModel = nullptr;
    SImageDeviceFacts facts;
    QMap<int, int> registers;
};

struct ServicesScope {
    explicit ServicesScope(const ImageServices* services) { ImageServices::install(services); }
    ~ServicesScope() { DeviceImageServices::install(); }
};

} // namespace

class TestPimoOtpRead : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useCatalogue(model5401); }

    // Registers -> image.
    void registersGiveOtpValues_data();
    void registersGiveOtpValues();
    void serialGivesWaferValues_data();
    void serialGivesWaferValues();
    void temperatureLimitsKeepTheirSign_data();
    void temperatureLimitsKeepTheirSign();
    void registersLeaveWhatTheyDoNotHold();
    void phaseControlByRevision();
    void deviceRecordPath();

    // Image -> model.
    void interpretationRows_data();
    void interpretationRows();
    void otherFamilyIsRefused();
    void turnOffLevelByType();
    void loadedDeviceKeepsItsCommand();
    void pinSelectedOutputKeepsHeldValues();
    void deviceCacheKeepsPinSelection();
    void skippedCompensatorKeepsItsValues();
    void readbackReconstructsCoefficients();
    void readbackGuardsTimeConstants_data();
    void readbackGuardsTimeConstants();
    void windowsAndEnables();

    // On-the-fly updates.
    void onTheFlyWorkedExample();
    void onTheFlyCountsAndOrder_data();
    void onTheFlyCountsAndOrder();
    void onTheFlyRefusesWhatItCannotSend_data();
    void onTheFlyRefusesWhatItCannotSend();
    void onTheFlySaturates();
    void onTheFlyBodePlotTests();
};

// ---------------------------------------------------------------------------
// Registers -> image

void TestPimoOtpRead::registersGiveOtpValues_data()
{
    QTest::addColumn<QString>("revision");
    QTest::addColumn<RegisterValues>("registers");
    QTest::addColumn<OtpWords>("expected");

    const QString old = QStringLiteral("RevA 01.02.46");
    QTest::newRow("vout fault old") << old << RegisterValues { { "PEM_VSCTL0", 0x1FF } }
                                    << OtpWords { { "PMB_VOUT_OV_FAULT_LIMIT", 0x7F } };
    QTest::newRow("vout fault new")
        << QStringLiteral("RevA 01.02.47") << RegisterValues { { "PEM_VSCTL0", 0x1FF } }
        << OtpWords { { "PMB_VOUT_OV_FAULT_LIMIT", 0x7F00 } };
    // Registers with bit 31 set.
    QTest::newRow("vout faults new, high bits")
        << QStringLiteral("RevA 01.02.47")
        << RegisterValues { { "PEM_VSCTL0", -1 }, { "PEM_VSCTL1", int(0x80000055) } }
        << OtpWords { { "PMB_VOUT_OV_FAULT_LIMIT", 0x7F00 },
               { "PMB_VOUT_UV_FAULT_LIMIT", 0x5500 } };
    QTest::newRow("vout faults old, high bits")
        << old << RegisterValues { { "PEM_VSCTL0", -1 }, { "PEM_VSCTL1", int(0x80000155) } }
        << OtpWords { { "PMB_VOUT_OV_FAULT_LIMIT", 0x7F }, { "PMB_VOUT_UV_FAULT_LIMIT", 0x55 } };
    QTest::newRow("warn old") << old << RegisterValues { { "ADC_CCTL1", int(0x80300000) } }
                              << OtpWords { { "PMB_VOUT_OV_WARN_LIMIT", 0xF803 } };
    QTest::newRow("warn new") << newest << RegisterValues { { "ADC_CCTL1", int(0x80300000) } }
                              << OtpWords { { "PMB_VOUT_OV_WARN_LIMIT", 0x8030 } };
    QTest::newRow("vin off old") << old << RegisterValues { { "ADC_CCTL10", int(0x80300000) } }
                                 << OtpWords { { "PMB_VIN_OFF", 0x803 } };
    QTest::newRow("vin off new") << newest << RegisterValues { { "ADC_CCTL10", int(0x80300000) } }
                                 << OtpWords { { "PMB_VIN_OFF", 0x8030 } };

    // Rise delays and their scales.
    const int delays[][3] = { { 0, 1, 0 }, { 65535, 1, 65535 }, { 65536, 2, 32768 },
        { 70001, 2, 35001 }, { 131071, 3, 43690 } };
    for (const auto& d : delays)
        QTest::addRow("delay %d", d[0])
            << newest << RegisterValues { { "VRC_SDLYR", d[0] } }
            << OtpWords { { "PMB_TON_DELAY", d[2] }, { "MFR_SEQ_DLYR_SCALE", d[1] } };
    // A delay beyond 63 scale steps keeps the largest scale and saturates.
    QTest::newRow("delay beyond scale")
        << newest << RegisterValues { { "VRC_SDLYF", 64 * 65535 + 1 } }
        << OtpWords { { "PMB_TOFF_DELAY", 65535 }, { "MFR_SEQ_DLYF_SCALE", 63 } };
    QTest::newRow("control bit adds")
        << newest << RegisterValues { { "VRC_SSLPR", 100 }, { "CMC_VRC_SCTL", 0xA } }
        << OtpWords { { "PMB_TON_RISE", 101 } };
    QTest::newRow("control bit subtracts before 01.02.65")
        << QStringLiteral("RevA 01.02.64")
        << RegisterValues { { "VRC_SSLPR", 100 }, { "CMC_VRC_SCTL", 0xA } }
        << OtpWords { { "PMB_TON_RISE", 100 } };

    QTest::newRow("scale half") << newest << RegisterValues { { "CMC_MFR_VOUT_RD_FACTOR", 0x8000 } }
                                << OtpWords { { "PMB_VOUT_SCALE_LOOP", 0x2E14 },
                                       { "PMB_VOUT_SCALE_MONITOR", 0x2E14 } };
    QTest::newRow("scale full") << newest << RegisterValues { { "CMC_MFR_VOUT_RD_FACTOR", 0xFFFF } }
                                << OtpWords { { "PMB_VOUT_SCALE_LOOP", 0x5C29 } };
    QTest::newRow("scale tiny") << newest << RegisterValues { { "CMC_MFR_VOUT_RD_FACTOR", 1 } }
                                << OtpWords { { "PMB_VOUT_SCALE_LOOP", 0 } };
    QTest::newRow("calibration slot 2")
        << newest << RegisterValues { { "CMC_IOUT_CAL_GAIN_OFFSET2", 0x1234 } }
        << OtpWords { { "PMB_IOUT_CAL_GAIN2", 0x34 }, { "PMB_IOUT_CAL_OFFSET2", 0x12 },
               { "PMB_IOUT_CAL_GAIN1", 0 } };
    QTest::newRow("status") << newest
                            << RegisterValues { { "SMB_SMBCTL2", 1 },
                                   { "CMC_FEATURES_CTRL", 0x03F0 } }
                            << OtpWords { { "PARAM_STATUS", 0x03F8 } };
    QTest::newRow("status other bits")
        << newest << RegisterValues { { "CMC_FEATURES_CTRL", 0xFC0F } }
        << OtpWords { { "PARAM_STATUS", 0 } };
    QTest::newRow("current limits")
        << newest << RegisterValues { { "VRC_CLI", 0x00120034 } }
        << OtpWords { { "MFR_ACL_SMAX", 0x034 }, { "MFR_ACL_IMAX", 0x012 } };
    QTest::newRow("window") << newest
                            << RegisterValues { { "PEM_VEFLT0", 0xF }, { "PEM_VEPS0", 0x1AB } }
                            << OtpWords { { "MFR_WIN_VOUT_OV_FLT", 0x07AB } };
    QTest::newRow("alerts") << newest
                            << RegisterValues { { "PEM_CNRMAP_A", 0x00A50000 },
                                   { "PEM_HKNRMAP_A", 0xFFFF }, { "CMC_FLT_RETRY3", 0xFFFF } }
                            << OtpWords { { "MFR_V_RSP_ALERT", 0xA5 },
                                   { "MFR_HK_RSP_ALERT", 0xFFFE } };
    QTest::newRow("amodcntl") << newest
                              << RegisterValues { { "GLUE_AMODCNTL", -1 },
                                     { "GLUE_AMODCNTL2", -1 } }
                              << OtpWords { { "MFR_AMODCNTL", 0x00C00330 },
                                     { "MFR_AMODCNTL2", 0x003FC333 } };
    QTest::newRow("turn-off level")
        << newest
        << RegisterValues { { "CMC_VOUT_OFF", 0x1000 }, { "CMC_MFR_VOUT_CMD_WR_FACTOR", 0x40 } }
        << OtpWords { { "MFR_VOUT_OFF", 0x1000 }, { "voutOffFromRegisters", 1 } };
    QTest::newRow("turn-off level rounds")
        << newest
        << RegisterValues { { "CMC_VOUT_OFF", 0xB000 }, { "CMC_MFR_VOUT_CMD_WR_FACTOR", 80 } }
        << OtpWords { { "voutOffFromRegisters", 7 } };
    QTest::newRow("turn-off without factor")
        << newest << RegisterValues { { "CMC_VOUT_OFF", 0xB000 } }
        << OtpWords { { "voutOffFromRegisters", 0 } };
}

void TestPimoOtpRead::registersGiveOtpValues()
{
    QFETCH(QString, revision);
    QFETCH(RegisterValues, registers);
    QFETCH(OtpWords, expected);

    auto map = makeMap(revision);
    SImageDeviceFacts device;
    device.deviceType = 5;
    device.revision = revision;
    QCOMPARE(map->generateFromRegisters(device, registerImage(registers)), false);
    for (const auto& word : expected) {
        const OtpValue& value = word.first == QLatin1String("voutOffFromRegisters")
            ? map->voutOffFromRegisters
            : valueOf(*map, word.first);
        QCOMPARE(value.value() & (value.bits() == 16 ? 0xFFFF : -1), word.second);
    }
}

void TestPimoOtpRead::serialGivesWaferValues_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QList<int>>("wafer");

    QTest::newRow("28 characters")
        << QStringLiteral("0012AB34-0001-0002-0003-0004") << QList<int> { 0x0012AB34, 1, 2, 3, 4 };
    // A lot number with bit 31 keeps its bits.
    QTest::newRow("bit 31") << QStringLiteral("F012AB34-0001-0002-0003-0004")
                            << QList<int> { int(0xF012AB34), 1, 2, 3, 4 };
    QTest::newRow("group not hexadecimal")
        << QStringLiteral("0012AB34-00G1-0002-0003-0004") << QList<int> { 0x0012AB34, 0, 2, 3, 4 };
    QTest::newRow("16 characters") << QStringLiteral("AB12-CD-EF-GH-IJ")
                                   << QList<int> { 0x41423132, 0x4344, 0x4546, 0x4748, 0x494A };
    QTest::newRow("15 characters")
        << QStringLiteral("AB12-CD-EF-GH-I") << QList<int> { 0, 0, 0, 0, 0 };
    QTest::newRow("17 characters")
        << QStringLiteral("AB12-CD-EF-GH-IJK") << QList<int> { 0, 0, 0, 0, 0 };
    QTest::newRow("empty") << QString() << QList<int> { 0, 0, 0, 0, 0 };
}

void TestPimoOtpRead::serialGivesWaferValues()
{
    QFETCH(QString, serial);
    QFETCH(QList<int>, wafer);
    auto map = makeMap();
    map->WAFER_LOT2.setValue(0x5555);
    SImageDeviceFacts device;
    device.deviceType = 5;
    device.serial = serial;
    map->generateFromRegisters(device, {});
    const QList<int> got { map->WAFER_LOT1.value(), map->WAFER_LOT2.value(), map->WAFER_NR.value(),
        map->WAFER_XPOS.value(), map->WAFER_YPOS.value() };
    QCOMPARE(got, wafer);
}

void TestPimoOtpRead::temperatureLimitsKeepTheirSign_data()
{
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("limit");

    QTest::newRow("below reference") << 300 << 0x12300000 << 0xFFF7;
    // Bit 31 is the sign: far below the reference, limited to -2048.
    QTest::newRow("negative code") << 300 << int(0x80300000) << 0xF800;
    QTest::newRow("far above") << 2 << 0x7FF00000 << 0x07FD;
    QTest::newRow("no reference") << 1 << 0x12300000 << 0x1111;
}

void TestPimoOtpRead::temperatureLimitsKeepTheirSign()
{
    QFETCH(int, reference);
    QFETCH(int, reg);
    QFETCH(int, limit);
    auto map = makeMap();
    map->TRIM_TSENSE_INT_REFV.setValue(0xF000 | reference);
    map->MFR_IOT_FAULT_LIMIT.setValue(0x1111);
    SImageDeviceFacts device;
    device.deviceType = 5;
    map->generateFromRegisters(device, registerImage({ { "ADC_CCTL12", reg } }));
    QCOMPARE(map->MFR_IOT_FAULT_LIMIT.value(), limit);
    QCOMPARE(map->TRIM_TSENSE_INT_REFV.value(), reference);
}

void TestPimoOtpRead::registersLeaveWhatTheyDoNotHold()
{
    auto map = makeMap();
    // Values no register holds, and the sensor trims in canonical form.
    map->MFR_RTUNE_CONFIG.setValue(0x0802);
    map->MFR_VIN_NOM.setValue(0x1234);
    map->mfrModels.at(0)->setValue(0x4241);
    map->compensators.at(2)->IIR_COEFF_KP_S1.setValue(1000);
    map->TRIM_TSENSE_INT_SEN.setValue(0x0800);
    map->MFR_TSENSE_EXT_SEN.setValue(0x37FF);
    map->tsenseExtRefvs.at(3)->setValue(0xF123);
    map->PMB_OT_FAULT_LIMIT.setValue(0x2222);
    SImageDeviceFacts device;
    device.deviceType = 5;
    map->generateFromRegisters(device, registerImage({ { "CMC_OT_FAULT_LIMIT", 0x12345 } }));
    QCOMPARE(map->MFR_RTUNE_CONFIG.value(), 0x0802);
    QCOMPARE(map->MFR_VIN_NOM.value(), 0x1234);
    QCOMPARE(map->mfrModels.at(0)->value(), 0x4241);
    QCOMPARE(map->compensators.at(2)->IIR_COEFF_KP_S1.value(), 1000);
    QCOMPARE(map->TRIM_TSENSE_INT_SEN.value(), 0xF800);
    QCOMPARE(map->MFR_TSENSE_EXT_SEN.value(), 0x07FF);
    QCOMPARE(map->tsenseExtRefvs.at(3)->value(), 0x0123);
    // External reference 0: the external limits stay.
    QCOMPARE(map->PMB_OT_FAULT_LIMIT.value(), 0x2222);
    map->tsenseExtRefvs.at(0)->setValue(2);
    map->generateFromRegisters(device, registerImage({ { "CMC_OT_FAULT_LIMIT", 0x12345 } }));
    QCOMPARE(map->PMB_OT_FAULT_LIMIT.value(), 0x2345);
}

void TestPimoOtpRead::phaseControlByRevision()
{
    // The current model (RD5401P01) has four phases.
    auto map = makeMap();
    SImageDeviceFacts device;
    device.deviceType = 5;
    device.revision = newest;
    map->generateFromRegisters(device,
        registerImage({ { "VRC_PHCTL", 0x12345677 }, { "CMC_V_EVT_EN_MAP", 0x0500 },
            { "VRC_ISLPF0", 0x105 } }));
    QCOMPARE(map->MFR_VRC_PHCTL.value(), 0x12345675);
    QCOMPARE(map->MFR_V_EVT_EN_MAP.value(), 0);
    QCOMPARE(map->MFR_ISLPF.value(), 0x105);

    // Older firmware takes the field from CMC_PHASE, which only the older
    // register map has.
    SGlobalModel* record = getGlobalModel(5, true);
    const QString recordRevision = record->revision->toString();
    record->setRevision(QStringLiteral("RevA 01.02.44"));
    const QMap<int, int> image = registerImage({ { "VRC_PHCTL", 0x12345677 }, { "CMC_PHASE", 3 } });
    device.revision = QStringLiteral("RevA 01.02.44");
    map->generateFromRegisters(device, image);
    record->setRevision(recordRevision);
    QCOMPARE(map->MFR_VRC_PHCTL.value(), 0x12345673);
}

void TestPimoOtpRead::deviceRecordPath()
{
    DeviceServices services;
    services.facts.deviceType = 5;
    services.facts.serial = QStringLiteral("AB12-CD-EF-GH-IJ");
    services.registers = registerImage({ { "CMC_VOUT_CMD", 0x2666 } });
    ServicesScope scope(&services);
    auto map = makeMap();
    OtpMapBase& base = *map;
    QCOMPARE(base.generate(SDeviceInfo()), false);
    QCOMPARE(map->PMB_VOUT_CMD.value(), 0x2666);
    QCOMPARE(map->WAFER_LOT1.value(), 0x41423132);
}

// ---------------------------------------------------------------------------
// Image -> model

void TestPimoOtpRead::interpretationRows_data()
{
    QTest::addColumn<QString>("revision");
    QTest::addColumn<OtpWords>("words");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<double>("expected");

    QTest::newRow("switch frequency")
        << newest << OtpWords { { "MFR_TIMING_FREQ2", 31 } } << "SwitchFreq" << 500000.0;
    QTest::newRow("switch frequency rounds")
        << newest << OtpWords { { "MFR_TIMING_FREQ2", 32 } } << "SwitchFreq" << 484800.0;
    QTest::newRow("duty-cycle factor")
        << newest << OtpWords { { "MFR_TIMING_FREQ2", 31 }, { "MFR_TIMING_FGSLOT", 1 } }
        << "DutycycleFactor" << 64.0;
    QTest::newRow("restart factor")
        << newest << OtpWords { { "MFR_TIMING_FREQ2", 31 }, { "MFR_TIMING_FGSLOT", 1 } }
        << "RestartFactor" << 8192.0;
    QTest::newRow("start 0x17") << newest << OtpWords { { "PMB_ON_OFF_CFG", 0x17 } } << "StartCond"
                                << 2.0;
    QTest::newRow("stop 0x17") << newest << OtpWords { { "PMB_ON_OFF_CFG", 0x17 } } << "StopCond"
                               << 0.0;
    QTest::newRow("start 0x00") << newest << OtpWords { { "PMB_ON_OFF_CFG", 0 } } << "StartCond"
                                << 0.0;
    QTest::newRow("stop 0x00") << newest << OtpWords { { "PMB_ON_OFF_CFG", 0 } } << "StopCond"
                               << 1.0;
    // Voltage limits by firmware: 7.8 fixed point from RevA 01.02.47.
    const OtpWords ovFault { { "PMB_VOUT_SCALE_LOOP", 0x4000 },
        { "PMB_VOUT_OV_FAULT_LIMIT", 0x180 } };
    QTest::newRow("ov fault 7.8") << QStringLiteral("RevA 01.02.47") << ovFault << "VoutOVFault"
                                  << 1.5 * 0.01125 / 0.9;
    QTest::newRow("ov fault 7.0") << QStringLiteral("RevA 01.02.46") << ovFault << "VoutOVFault"
                                  << 0.0;
    QTest::newRow("int temp sens 0")
        << newest << OtpWords { { "TRIM_TSENSE_INT_SEN", 0 } } << "IntTempSen" << 0.0;
    QTest::newRow("pmbus enabled")
        << newest << OtpWords { { "PARAM_STATUS", 8 } } << "PmBusDisable" << 0.0;
    // The calibration offset is held in millivolts.
    QTest::newRow("cal offset") << newest << OtpWords { { "PMB_VOUT_CAL_OFFSET", 41 } }
                                << "VOutCalOffset" << 41 / 8.192;
    QTest::newRow("sync 7") << newest << OtpWords { { "MFR_PIN_CONFIG", 0xA00 } } << "SyncControl"
                            << 7.0;
    QTest::newRow("sync -1") << newest << OtpWords { { "MFR_PIN_CONFIG", 0x600 } } << "SyncControl"
                             << -1.0;
    QTest::newRow("scaling row erased")
        << newest
        << OtpWords { { "COMPENSATOR_SCALING_HDR_0", 1 }, { "COMPENSATOR_SCALING_0", 384 } }
        << "CompScaling0" << 0.0;
    QTest::newRow("scaling row") << newest
                                 << OtpWords { { "COMPENSATOR_SCALING_HDR_0", 0xFFFE },
                                        { "COMPENSATOR_SCALING_0", 384 } }
                                 << "CompScaling0" << 1.5;
    QTest::newRow("command row 16 erased")
        << newest << OtpWords { { "VOUT_CMD_HDR_1", 1 }, { "V16_VOUT_CMD", 0x2000 } } << "VOutCmd16"
        << 0.0;
    // Generated but formerly never read back.
    QTest::newRow("max duty cycle") << newest
                                    << OtpWords { { "MFR_TIMING_FREQ2", 31 },
                                           { "MFR_TIMING_FGSLOT", 1 }, { "C0_PDC0", 0x0030000A } }
                                    << "MaxDutyCycle" << 75.0;
    QTest::newRow("gain adjust") << newest << OtpWords { { "C0_ACTL", 0x20 } }
                                 << "MfrAfeCfgActlGadj" << 2.0;
    // The image holds 16 bits of a word that a whole register filled.
    QTest::newRow("register in a 16-bit word")
        << newest << OtpWords { { "MFR_TIMING_FREQ0", 0x12345 } } << "MfrTimingFreq0" << 9029.0;
    // The longest delay: the count times both prescalers exceeds 32 bits.
    QTest::newRow("longest delay")
        << newest
        << OtpWords { { "MFR_SEQ_SPRE", 0x000F00FF }, { "MFR_SEQ_SCTL0", 1 },
               { "PMB_TON_DELAY", 65535 }, { "MFR_SEQ_DLYR_SCALE", 63 } }
        << "TmOnDelay" << 65535.0 * 63 * 256 * 16 * 2.0833333333333335e-08 / 0.001;
    // No image carries the reference enable: a clear bit 13 is no setting.
    QTest::newRow("vref enable not in the image")
        << newest << OtpWords { { "MFR_AMODCNTL", 0x00C00110 } } << "MfrAmodcntlLVrefEn" << 1.0;
}

void TestPimoOtpRead::interpretationRows()
{
    QFETCH(QString, revision);
    QFETCH(OtpWords, words);
    QFETCH(QString, parameter);
    QFETCH(double, expected);

    auto map = makeMap();
    auto model = makeModel();
    // Compensators 1 to 4 erased: the shared words are those of compensator 0.
    for (int c = 1; c < 5; ++c)
        map->compensators.at(c)->header.setValue(1);
    for (const auto& word : words)
        valueOf(*map, word.first).setValue(word.second);
    QString name = model5401;
    QCOMPARE(map->interpret(*model, revision, name, InterpretProjectFile), false);
    DMTValue* value = model->find(parameter, true);
    QVERIFY2(value, qPrintable(parameter));
    if (auto* number = qobject_cast<DMTDouble*>(value))
        QCOMPARE(number->roundedValue(), number->round(expected, 0));
    else
        QCOMPARE(value->toString().toDouble(), expected);
}

void TestPimoOtpRead::otherFamilyIsRefused()
{
    auto map = makeMap();
    map->PMB_VOUT_CMD.setValue(0x4000);
    CommonDataModel model(DEVICE_MODEL);
    model.setup(model5401);
    const double before = model.VOutOn.value();
    QString name = model5401;
    OtpMapBase& base = *map;
    QCOMPARE(base.interpret(model, newest, name, InterpretProjectFile), false);
    QCOMPARE(model.VOutOn.value(), before);
}

void TestPimoOtpRead::turnOffLevelByType()
{
    auto map = makeMap();
    map->PMB_VOUT_SCALE_LOOP.setValue(0x4000);
    map->PMB_VOUT_CMD.setValue(0x2000); // 1 V
    map->MFR_VOUT_OFF.setValue(0x0800); // 0.25 V
    map->voutOffFromRegisters.setValue(100);
    QString name = model5401;

    // A project keeps the level of its image.
    auto project = makeModel();
    project->VOutPinConfig.setValue(0);
    map->interpret(*project, newest, name, InterpretProjectFile);
    QCOMPARE(project->VOutOff.value(), 0.25);

    // A device's model takes the level its registers gave.
    auto device = makeModel();
    device->VOutPinConfig.setValue(0);
    map->interpret(*device, newest, name, InterpretDeviceCache);
    QCOMPARE(device->VOutOff.roundedValue(), device->VOutOff.round(100 * 0.00140625, 0));
}

void TestPimoOtpRead::loadedDeviceKeepsItsCommand()
{
    auto map = makeMap();
    auto model = makeModel();
    map->PMB_VOUT_CMD.setValue(0x4000);
    model->VOutOn.setValue(1.2);
    DeviceServices services;
    services.loadedModel = model.get();
    ServicesScope scope(&services);
    QString name = model5401;

    map->interpret(*model, newest, name, InterpretDeviceCache);
    QCOMPARE(model->VOutOn.roundedValue(), 1.2);
    // The map is left as it was.
    QCOMPARE(map->PMB_VOUT_CMD.value(), 0x4000);

    // Another model (here a project's) reads the image's command.
    auto other = makeModel();
    map->interpret(*other, newest, name, InterpretProjectFile);
    QCOMPARE(other->VOutOn.value(), 2.0);
}

void TestPimoOtpRead::pinSelectedOutputKeepsHeldValues()
{
    auto map = makeMap();
    map->PMB_VOUT_SCALE_LOOP.setValue(0x4000);
    map->MFR_PIN_CONFIG.setValue(0x20);
    map->PMB_POWER_GOOD_ON.setValue(0x3000);
    map->MFR_TIMING_FREQ2.setValue(31);
    auto model = makeModel();
    model->PGoodOn.setValue(0.9);
    model->VOutOff.setValue(0.1);
    DeviceServices services;
    services.loadedModel = model.get();
    ServicesScope scope(&services);
    QString name = model5401;
    map->interpret(*model, newest, name, InterpretDeviceCache);
    QCOMPARE(model->PGoodOn.value(), 0.9);
    QCOMPARE(model->VOutOff.value(), 0.1);
    // Everything else is interpreted.
    QCOMPARE(model->SwitchFreq.value(), 500000.0);
}

void TestPimoOtpRead::deviceCacheKeepsPinSelection()
{
    auto map = makeMap();
    map->MFR_PIN_CONFIG.setValue(0x30);
    QString name = model5401;
    auto cached = makeModel();
    cached->CompPinConfig.setValue(0);
    cached->VOutPinConfig.setValue(0);
    map->interpret(*cached, newest, name, InterpretDeviceCache);
    QCOMPARE(cached->CompPinConfig.value(), 0.0);
    QCOMPARE(cached->VOutPinConfig.value(), 0.0);
    auto read = makeModel();
    map->interpret(*read, newest, name, InterpretDeviceRead);
    QCOMPARE(read->CompPinConfig.value(), 2.0);
    QCOMPARE(read->VOutPinConfig.value(), 1.0);
}

void TestPimoOtpRead::skippedCompensatorKeepsItsValues()
{
    auto map = makeMap();
    map->compensators.at(1)->header.setValue(0);
    map->compensators.at(1)->IIR_COEFF_KP_S1.setValue(111);
    map->compensators.at(1)->TRANS_CFG_SSC.setValue(7);
    map->compensators.at(2)->header.setValue(1);
    map->compensators.at(2)->IIR_COEFF_KP_S1.setValue(222);
    map->compensators.at(2)->TRANS_CFG_SSC.setValue(9);
    for (int c = 3; c < 5; ++c)
        map->compensators.at(c)->header.setValue(1);
    auto model = makeModel();
    model->compensatorList.at(2)->ccmRecord.RegKP.setValue(5);
    QString name = model5401;
    map->interpret(*model, newest, name, InterpretProjectFile);
    QCOMPARE(model->compensatorList.at(1)->ccmRecord.RegKP.value(), 111.0);
    QCOMPARE(model->compensatorList.at(2)->ccmRecord.RegKP.value(), 5.0);
    // The shared control words hold those of the last compensator read.
    QCOMPARE(model->MfrTransCfgSsc.value(), 7.0);
}

void TestPimoOtpRead::readbackReconstructsCoefficients()
{
    auto map = makeMap();
    map->MFR_TIMING_FREQ2.setValue(31); // 500 kHz
    map->PMB_VOUT_SCALE_LOOP.setValue(0x4000);
    map->MFR_VIN_RD_FACTOR.setValue(1024);
    SOtpCompensator& c0 = *map->compensators.at(0);
    c0.IIR_COEFF_KP_S1.setValue(1000);
    c0.IIR_COEFF_KI_S1.setValue(2000);
    c0.IIR_COEFF_KD_S1.setValue(300);
    c0.IIR_COEFF_TD_S1.setValue(2048);
    c0.IIR_COEFF_KP_T1.setValue(1500);
    c0.IIR_COEFF_TD_T1.setValue(2048);
    SOtpCompensator& c1 = *map->compensators.at(1);
    c1.header.setValue(1);
    c1.IIR_COEFF_KP_S1.setValue(0xFFFF);
    auto model = makeModel();
    model->CompParamFormat.setValue(0);
    model->compensatorList.at(1)->ccmRecord.KP.setValue(3);
    QString name = model5401;
    map->interpret(*model, newest, name, InterpretDeviceRead);

    const CompensatorRecord& ccm = model->compensatorList.at(0)->ccmRecord;
    const double kcor = 9216000.0 / 500000;
    QCOMPARE(ccm.KP.roundedValue(), ccm.KP.round(1000 / (kcor * 4), 0));
    QCOMPARE(ccm.KI.roundedValue(), ccm.KI.round(2000 / (kcor * 4096) * 32, 0));
    const double fd = std::abs(std::log(0.5) * 2546479.0894703255);
    QCOMPARE(ccm.FD.roundedValue(), ccm.FD.round(fd, 0));
    QCOMPARE(model->compensatorList.at(0)->trzRecord.KP.roundedValue(),
        ccm.KP.round(1500 / (kcor * 4), 0));
    QCOMPARE(ccm.FNC.value(), 0.0);
    // An erased compensator is cleared even though the loop skipped it.
    QCOMPARE(model->compensatorList.at(1)->ccmRecord.KP.value(), 0.0);
    // The completion of a read-back: no divider for a scale of 1.
    QCOMPARE(model->R2VIn.value(), 1000.0);
}

void TestPimoOtpRead::readbackGuardsTimeConstants_data()
{
    QTest::addColumn<int>("td");
    QTest::addColumn<double>("fd");
    QTest::addColumn<double>("kd");
    const double kcor = 9216000.0 / 500000;
    QTest::newRow("zero") << 0 << 0.0 << 0.0;
    // ln(1) = 0: the gain is the limit of w / (1 - e^-w), that is 1.
    QTest::newRow("4096") << 4096 << 0.0 << 300 / kcor;
}

void TestPimoOtpRead::readbackGuardsTimeConstants()
{
    QFETCH(int, td);
    QFETCH(double, fd);
    QFETCH(double, kd);
    auto map = makeMap();
    map->MFR_TIMING_FREQ2.setValue(31);
    SOtpCompensator& c0 = *map->compensators.at(0);
    c0.IIR_COEFF_KP_S1.setValue(1000);
    c0.IIR_COEFF_KD_S1.setValue(300);
    c0.IIR_COEFF_TD_S1.setValue(td);
    auto model = makeModel();
    model->compensatorList.at(0)->ccmRecord.KD.setValue(42);
    QString name = model5401;
    map->interpret(*model, newest, name, InterpretDeviceRead);
    const CompensatorRecord& ccm = model->compensatorList.at(0)->ccmRecord;
    QVERIFY(std::isfinite(ccm.FD.value()));
    QVERIFY(std::isfinite(ccm.KD.value()));
    QCOMPARE(ccm.FD.value(), fd);
    QCOMPARE(ccm.KD.roundedValue(), ccm.KD.round(kd, 0));
}

void TestPimoOtpRead::windowsAndEnables()
{
    auto map = makeMap();
    map->MFR_WIN_VIN_UV_FLT.setValue(0x0305);
    map->MFR_WIN_VIN_UV_WRN.setValue(0x0102);
    map->MFR_HK_EVT_EN_MAP.setValue(0x0812);
    map->MFR_V_EVT_EN_MAP.setValue(0x04);
    map->tsenseExtRefvs.at(2)->setValue(1000);
    map->MFR_AMODCNTL.setValue(0x400000);
    auto model = makeModel();
    QString name = model5401;
    map->interpret(*model, newest, name, InterpretProjectFile);
    const ProtectionEvent& vinUV = model->protectionEvents[CommonDataModel::VInUVEvent];
    QCOMPARE(vinUV.FilterSamplingRate.value(), 2.0);
    QCOMPARE(vinUV.FilterThreshold.value(), 1.0);
    QCOMPARE(model->protectionEvents[CommonDataModel::VoutOVEvent].hasEvent.value(), true);
    QCOMPARE(model->protectionEvents[CommonDataModel::VInUVEvent].hasEvent.value(), true);
    QCOMPARE(model->protectionEvents[CommonDataModel::Temp0Event].hasEvent.value(), true);
    QCOMPARE(model->IOutAvgLmtEnable.value(), true);
    QCOMPARE(model->ExtTempSenEnable.value(), 1.0);
    QCOMPARE(model->extTempOffsets[2].roundedValue(), 703.0);
    QCOMPARE(model->extTempOffsets[0].value(), 0.0);
}

// ---------------------------------------------------------------------------
// On-the-fly updates

namespace {

// The map of the worked example: compensator 2 at half R-tune scale, loop
// scale 1.
std::unique_ptr<PimoOtpMap> onTheFlyMap()
{
    auto map = makeMap();
    map->MFR_RTUNE_CONFIG.setValue(0x0802);
    map->PMB_VOUT_SCALE_LOOP.setValue(0x4000);
    SOtpCompensator& c = *map->compensators.at(2);
    c.header.setValue(0);
    c.IIR_COEFF_KP_S1.setValue(1000);
    c.IIR_COEFF_KI_S1.setValue(1000);
    c.IIR_COEFF_KD_S1.setValue(400);
    c.IIR_COEFF_TD_S1.setValue(3000);
    c.IIR_COEFF_KP_T1.setValue(800);
    c.IIR_COEFF_KP_S2.setValue(600);
    c.IIR_COEFF_KPNLS_0.setValue(0x190);
    c.PHDCRT1.setValue(3000);
    c.PHDCRT2.setValue(0xFFFF);
    return map;
}

int updateValue(const QList<OtpMapBase::RegisterUpdate>& updates, const char* name)
{
    const int a = address(QLatin1String(name));
    for (const auto& update : updates) {
        if (update.address == a)
            return update.value;
    }
    return -1;
}

} // namespace

void TestPimoOtpRead::onTheFlyWorkedExample()
{
    auto map = onTheFlyMap();
    LogCapture log;
    const auto updates = map->createOnTheFlyRegisterUpdates(5, 4);
    QCOMPARE(updateValue(updates, "VRC_KP_S1"), 500);
    QCOMPARE(updateValue(updates, "VRC_KI_S1"), 707);
    QCOMPARE(updateValue(updates, "VRC_KD_S1"), 200);
    QCOMPARE(updateValue(updates, "VRC_TD_S1"), 3000);
    QCOMPARE(updateValue(updates, "VRC_KP_T1"), 400);
    QCOMPARE(updateValue(updates, "VRC_KPNLS_0"), 50);
    QCOMPARE(updateValue(updates, "VRC_PHDCRT1"), 1500);
    // A drop rate of 0xFFFF (restart off) is not scaled into a rate.
    QCOMPARE(updateValue(updates, "VRC_PHDCRT2"), 0xFFFF);
    QVERIFY(log.contains(QStringLiteral("createOnTheFlyRegisterUpdates: bodePlotTest (0), "
                                        "rtuneIndex (2), rtuneScale (0.5), voutScaleLoop (1)")));
    // The map is not changed.
    QCOMPARE(map->compensators.at(2)->IIR_COEFF_KP_S1.value(), 1000);
}

void TestPimoOtpRead::onTheFlyCountsAndOrder_data()
{
    QTest::addColumn<int>("phases");
    QTest::addColumn<int>("count");
    QTest::newRow("one phase") << 1 << 14;
    QTest::newRow("four phases") << 4 << 23;
}

void TestPimoOtpRead::onTheFlyCountsAndOrder()
{
    QFETCH(int, phases);
    QFETCH(int, count);
    auto map = onTheFlyMap();
    const auto updates = map->createOnTheFlyRegisterUpdates(5, phases);
    QCOMPARE(updates.size(), count);
    QCOMPARE(updates.first().address, address(QStringLiteral("CMC_MFR_PIN_CONFIG")));
    QCOMPARE(updates.first().value, 0x40);
    QCOMPARE(updates.first().mask, 0x40);
    QCOMPARE(updates.first().address, 0x1530);
    QCOMPARE(updates.last().address, 0xA5C0);
    QCOMPARE(updates.last().address, address(QStringLiteral("VRC_KPNLS_3")));
    QCOMPARE(updates.last().mask, 0x7FF);
    QCOMPARE(updateValue(updates, "VRC_KP_S2") >= 0, phases > 1);

    // The device record's path gives the same list.
    DeviceServices services;
    services.facts.deviceType = 5;
    services.facts.phaseCount = phases;
    ServicesScope scope(&services);
    OtpMapBase& base = *map;
    QCOMPARE(base.createOnTheFlyRegisterUpdates(SDeviceInfo()).size(), count);
}

void TestPimoOtpRead::onTheFlyRefusesWhatItCannotSend_data()
{
    QTest::addColumn<int>("rtune");
    QTest::addColumn<int>("loopScale");
    QTest::addColumn<int>("header");
    QTest::addColumn<int>("kp");
    QTest::newRow("compensator 5") << 0x0805 << 0x4000 << 0 << 1000;
    QTest::newRow("compensator 15") << 0x080F << 0x4000 << 0 << 1000;
    QTest::newRow("loop scale 0") << 0x0802 << 0 << 0 << 1000;
    QTest::newRow("unused compensator") << 0x0802 << 0x4000 << 1 << 0xFFFF;
    QTest::newRow("erased gain") << 0x0802 << 0x4000 << 0 << 0xFFFF;
    QTest::newRow("no gain") << 0x0802 << 0x4000 << 0 << 0;
}

void TestPimoOtpRead::onTheFlyRefusesWhatItCannotSend()
{
    QFETCH(int, rtune);
    QFETCH(int, loopScale);
    QFETCH(int, header);
    QFETCH(int, kp);
    auto map = onTheFlyMap();
    map->MFR_RTUNE_CONFIG.setValue(rtune);
    map->PMB_VOUT_SCALE_LOOP.setValue(loopScale);
    map->compensators.at(2)->header.setValue(header);
    map->compensators.at(2)->IIR_COEFF_KP_S1.setValue(kp);
    LogCapture log;
    QVERIFY(map->createOnTheFlyRegisterUpdates(5, 4).isEmpty());
    QVERIFY(log.contains(QStringLiteral("the OTP image is needed")));
}

void TestPimoOtpRead::onTheFlySaturates()
{
    auto map = onTheFlyMap();
    // R-tune scale 4, loop scale 0.5: ratio 8.
    map->MFR_RTUNE_CONFIG.setValue(0x4002);
    map->PMB_VOUT_SCALE_LOOP.setValue(0x2000);
    map->compensators.at(2)->IIR_COEFF_KP_T1.setValue(0x3000);
    map->compensators.at(2)->IIR_COEFF_KPNLS_0.setValue(0x7FC);
    const auto updates = map->createOnTheFlyRegisterUpdates(5, 4);
    QCOMPARE(updateValue(updates, "VRC_KP_T1"), 0xFFFF);
    QCOMPARE(updateValue(updates, "VRC_KPNLS_0"), 0x7FF);
    // Steady state without scaling flag: 1 / loop scale only.
    QCOMPARE(updateValue(updates, "VRC_KP_S1"), 2000);
    map->compensators.at(2)->IIR_COEFF_TD_S2.setValue(0x4000);
    QCOMPARE(updateValue(map->createOnTheFlyRegisterUpdates(5, 4), "VRC_KP_S1"), 8000);
}

void TestPimoOtpRead::onTheFlyBodePlotTests()
{
    auto map = onTheFlyMap();
    map->bodePlotTest = 1;
    auto updates = map->createOnTheFlyRegisterUpdates(5, 4);
    QCOMPARE(updateValue(updates, "VRC_KP_T1"), updateValue(updates, "VRC_KP_S1"));
    QCOMPARE(updateValue(updates, "VRC_TD_T1"), 3000);
    QCOMPARE(updateValue(updates, "VRC_KPNLS_3"), 500);
    map->MFR_VRC_PHCTL.setValue(5);
    updates = map->createOnTheFlyRegisterUpdates(5, 4);
    QCOMPARE(updateValue(updates, "VRC_KPNLS_1"), 300);
    map->bodePlotTest = 2;
    map->MFR_VRC_PHCTL.setValue(0);
    updates = map->createOnTheFlyRegisterUpdates(5, 4);
    QCOMPARE(updateValue(updates, "VRC_KP_S1"), 400);
    QCOMPARE(updateValue(updates, "VRC_KPNLS_2"), 400);
    // Selections that do not exist are off.
    map->bodePlotTest = 3;
    updates = map->createOnTheFlyRegisterUpdates(5, 4);
    QCOMPARE(updateValue(updates, "VRC_KP_S1"), 500);
    QCOMPARE(updateValue(updates, "VRC_KPNLS_0"), 50);
}

VRC_TEST_MAIN(TestPimoOtpRead)
#include "tst_pimootpread.moc"
