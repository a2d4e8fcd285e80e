#include "DeviceSecrets.h"
#include "FamilyTestSupport.h"
#include "GlobalModelRecords.h"
#include "PmBusCommands.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QtTest>

using namespace PmBusCommands;
using namespace familytest;

namespace {

// Register addresses of the family maps (the same at both revisions used here).
constexpr int CMC_FLT_RETRY0 = 0x48;
constexpr int CMC_VOTPCS = 0x3F;
constexpr int GLUE_HWREV = 0x1430;
constexpr int VRC_FBDAC = 0x84C0;
constexpr int VRC_PCTL0 = 0x9C80;
constexpr int VRC_PHCTL = 0xA000;

QByteArray hex(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

} // namespace

class TestSimulatedFamilies : public QObject {
    Q_OBJECT

private slots:
    void init() { QSettings().remove(QStringLiteral("secrets")); }

    void scenarioErrors_data();
    void scenarioErrors();
    void identityMatchesTheCatalogue_data();
    void identityMatchesTheCatalogue();
    void registerImageFollowsTheMapAtTheRevision();
    void maskedWritesMerge_data();
    void maskedWritesMerge();
    void unlock_data();
    void unlock();
    void lockedDeviceRefusesWrites();
    void telemetryFollowsPhaseOutputAndClock();
    void loadSharedByEnabledPhases();
    void powerGoodLostAfterReads();
    void statusWordFollowsStatusRegisters_data();
    void statusWordFollowsStatusRegisters();
    void anomalyBufferFromRevA010501();
    void bootloaderAnswersAtFifteen_data();
    void bootloaderAnswersAtFifteen();
    void demoScenarioHasIdentifiedFamilies();
    void devicesScenarioStatusWords();
};

void TestSimulatedFamilies::scenarioErrors_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QString>("error");
    const QString at = QStringLiteral("A: device 0x40: ");
    QTest::newRow("family") << QByteArray(R"({"address": 64, "family": "pimoo"})")
                            << "A: unknown device family \"pimoo\"";
    QTest::newRow("model of the other family")
        << pimo(R"("model": "RM6430L02")") << at + "\"model\" \"RM6430L02\" is not a Pimo model";
    QTest::newRow("unknown model") << belvanta(R"("model": "RM9999")", 0x40)
                                   << at + "\"model\" \"RM9999\" is not a Belvanta model";
    QTest::newRow("revision") << pimo(R"("revision": "1.2.70")")
                              << at
            + "\"revision\" \"1.2.70\" is not a firmware revision such as "
              "\"RevA 01.02.70\"";
    QTest::newRow("serial") << pimo(R"("serial": "12-34")")
                            << at
            + "\"serial\" \"12-34\" is not of the form "
              "0A1B2C3D-0001-0002-0003-0004";
    QTest::newRow("otp address") << pimo(R"("otp": {"0x3000": 1})")
                                 << at + "\"otp\": address \"0x3000\" is outside 0x0000..0x2fff";
    QTest::newRow("otp value") << pimo(R"("otp": {"0x10": 70000})")
                               << at + "\"otp.0x10\" is out of range (0 to 65535)";
    QTest::newRow("register the revision lacks")
        << pimo(R"("registers": {"CMC_PHASE": 1})")
        << at + "\"registers\": \"CMC_PHASE\" is not a register of RD5401P01 at RevA 01.02.70";
    QTest::newRow("register address outside the map")
        << pimo(R"("registers": {"0x7FFFFFFF": 1})")
        << at + "\"registers\": \"0x7FFFFFFF\" is not a register of RD5401P01 at RevA 01.02.70";
    QTest::newRow("16-bit register")
        << pimo(R"("registers": {"CMC_VOTPCS": "0x10000"})")
        << at + "\"registers.CMC_VOTPCS\" is out of range (0 to 65535)";
    QTest::newRow("huge number") << pimo(R"("registers": {"0x8C48": 1e30})")
                                 << at + "\"registers.0x8C48\" is out of range (0 to 4294967295)";
    QTest::newRow("waveform period")
        << pimo(R"("telemetry": {"vout": {"offset": 1, "periodMs": 0}})")
        << at + "\"telemetry.vout.periodMs\" is out of range (1 to 3600000)";
    QTest::newRow("waveform swing")
        << pimo(R"("telemetry": {"vout": {"offset": 65535, "amplitude": 10}})")
        << at + "\"telemetry.vout\" swings beyond -32768 to 65535";
    QTest::newRow("waveform shape")
        << pimo(R"("telemetry": {"vin": {"shape": "noise"}})")
        << at + "\"telemetry.vin.shape\" \"noise\" is not sine, triangle, square or sawtooth";
    QTest::newRow("telemetry field")
        << pimo(R"("telemetry": {"vinn": 1})") << at + "\"telemetry\" has no field \"vinn\"";
    QTest::newRow("telemetry text")
        << pimo(R"("telemetry": {"vin": "lots"})") << at + "\"telemetry.vin\" is not a number";
    QTest::newRow("too many phases of current")
        << pimo(R"("telemetry": {"iout": [1, 2, 3, 4, 5, 6]})")
        << at + "\"telemetry.iout\" has more than 5 entries";
    QTest::newRow("status byte") << pimo(R"("status": {"cml": 256})")
                                 << at + "\"status.cml\" is out of range (0 to 255)";
    QTest::newRow("anomaly block")
        << pimo(R"("anomaly": {"blocks": [[[1, 2, 3]]]})")
        << at + "\"anomaly.blocks[0]\" is not four records of four values";
    QTest::newRow("votp offset") << pimo(R"("votp": {"requests": [4096]})")
                                 << at + "\"votp.requests[0]\" is out of range (0 to 4095)";
    QTest::newRow("fault kind") << pimo(R"("faults": [{"kind": "melt"}])")
                                << at + "\"faults[0].kind\" \"melt\" is not a device fault";
    QTest::newRow("fault count") << pimo(R"("faults": [{"kind": "otpBitErrors", "count": 512}])")
                                 << at + "\"faults[0].count\" is out of range (0 to 511)";
    QTest::newRow("phases") << belvanta(R"("phases": 3)", 0x40)
                            << at + "\"phases\" is out of range (1 to 2)";
    QTest::newRow("mode") << pimo(R"("mode": "sleep")")
                          << at + "\"mode\" \"sleep\" is not one of firmware, bootloader";
    QTest::newRow("misspelt field")
        << pimo(R"("modle": "RD5401P01")") << at + "\"modle\" is not a field of the device";
    QTest::newRow("otp not an object")
        << pimo(R"("otp": [1, 2])") << at + "\"otp\" is not an object";
    QTest::newRow("faults not an array")
        << pimo(R"("faults": {"kind": "melt"})") << at + "\"faults\" is not an array";
    QTest::newRow("locked") << pimo(R"("locked": "yes")") << at + "\"locked\" is not true or false";
    QTest::newRow("load not an object") << pimo(R"("load": 5)") << at + "\"load\" is not an object";
    QTest::newRow("load field") << pimo(R"("load": {"amp": 5})")
                                << at + "\"load\" has no field \"amp\"";
    QTest::newRow("load amps text") << pimo(R"("load": {"amps": "5"})")
                                    << at + "\"load.amps\" is not a number from -1000 to 1000";
    QTest::newRow("load amps huge") << pimo(R"("load": {"amps": 1e300})")
                                    << at + "\"load.amps\" is not a number from -1000 to 1000";
    QTest::newRow("load five phases")
        << pimo(R"("load": {"phases": [{}, {}, {}, {}, {}]})")
        << at + "\"load.phases\" is not an array of at most 4 phases";
    QTest::newRow("load sensor offset")
        << pimo(R"("load": {"phases": [{}, {"sensorOffset": 3000}]})")
        << at + "\"load.phases[1].sensorOffset\" is not a number from 0 to 2880";
    QTest::newRow("load phase field") << pimo(R"("load": {"phases": [{"gian": 1}]})")
                                      << at + "\"load.phases[0]\" has no field \"gian\"";
}

void TestSimulatedFamilies::scenarioErrors()
{
    QFETCH(QByteArray, device);
    QFETCH(QString, error);
    SimulationFixture fixture(
        bustest::scenario({ bustest::adapter("A", "Tarvell-Ver-1.10.0", device) }));
    QVERIFY(!fixture.isValid());
    QCOMPARE(fixture.error(), error);
}

void TestSimulatedFamilies::identityMatchesTheCatalogue_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("mfrId");
    QTest::addColumn<QByteArray>("mfrModel");
    QTest::addColumn<QByteArray>("mfrRevision");
    QTest::addColumn<QByteArray>("icDeviceRev");
    QTest::addColumn<QByteArray>("mfrSerial");

    // The serial's first group is the low wafer word then the high one.
    QTest::newRow("pimo") << pimo(R"("serial": "0A1B2C3D-0001-0002-0003-0004")") << "RD5401P01"
                          << QByteArray("VXAL") << QByteArray("5401P01") << QByteArray("01.02.70")
                          << QByteArray("0") << QByteArray("0C3D2C1B0A0100020003000400");
    QTest::newRow("belvanta, revision letter B")
        << belvanta(R"("model": "RM6560", "revision": "RevB 00.98.52")", 0x40) << "RM6560"
        << QByteArray("VXAL") << QByteArray("6560") << QByteArray("00.98.52") << QByteArray("1")
        << QByteArray();
    // Older firmware answers its identity reversed and a revision of other length.
    QTest::newRow("belvanta, older answer format")
        << belvanta(R"("revision": "RevB 0.9.6")", 0x40) << "RM6430L02" << QByteArray("LAXV")
        << QByteArray("20L0346") << QByteArray("0.9.6") << QByteArray("1") << QByteArray();
}

void TestSimulatedFamilies::identityMatchesTheCatalogue()
{
    QFETCH(QByteArray, device);
    QFETCH(QString, model);
    QFETCH(QByteArray, mfrId);
    QFETCH(QByteArray, mfrModel);
    QFETCH(QByteArray, mfrRevision);
    QFETCH(QByteArray, icDeviceRev);
    QFETCH(QByteArray, mfrSerial);
    Bench bench(device);
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));

    QCOMPARE(bench.readBlock(0x40, 0x99), char(mfrId.size()) + mfrId);
    QCOMPARE(bench.readBlock(0x40, 0x9A), char(mfrModel.size()) + mfrModel);
    QCOMPARE(bench.readBlock(0x40, 0x9B), char(mfrRevision.size()) + mfrRevision);
    QCOMPARE(bench.readBlock(0x40, 0xAE), QByteArray(1, 1) + icDeviceRev);
    QCOMPARE(bench.readByte(0x40, 0x98), 0x22);
    if (!mfrSerial.isEmpty())
        QCOMPARE(hex(bench.readBlock(0x40, 0x9E)), mfrSerial);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));

    // The identity leads back to the scenario's catalogue model.
    QByteArray id = mfrId, name = mfrModel;
    if (mfrRevision.size() != 8) {
        std::reverse(id.begin(), id.end());
        std::reverse(name.begin(), name.end());
    }
    QCOMPARE(VendorManager::getFwModelMap().value(QString::fromLatin1(id + name)), model);
}

void TestSimulatedFamilies::registerImageFollowsTheMapAtTheRevision()
{
    Bench bench(pimo(R"("revision": "RevA 01.02.46")") + "," + pimo("", 0x41));
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& older = bench.device(0x40);
    SimulatedFamilyDevice& newer = bench.device(0x41);

    // The register counts of the two revision ranges.
    QCOMPARE(older.registerAddresses().size(), 583);
    QCOMPARE(newer.registerAddresses().size(), 587);
    QCOMPARE(older.registerAddress("CMC_PHASE"), 0x41);
    QCOMPARE(newer.registerAddress("CMC_PHASE"), -1);
    QCOMPARE(newer.registerAddress("CMC_FLT_STATUS_EXT"), 0x41);

    // 0x7C is a register from RevA 01.02.58 on only.
    int value = -1;
    QCOMPARE(bench.tryReadRegister(0x40, 0x7C, value), QStringLiteral("issueCmd: NAK"));
    QCOMPARE(bench.tryWriteRegister(0x40, 0x7C, 1), QStringLiteral("issueCmd: NAK"));
    QCOMPARE(bench.tryReadRegister(0x41, 0x7C, value), QString());

    // Every register of the map reads, 32 per adapter command as identification
    // reads them; the family defaults: identity, the open VRC/PEM/ADC blocks,
    // four phases.
    const QList<int> addresses = newer.registerAddresses();
    for (int i = 0; i < addresses.size(); i += 32) {
        const QVector<int> run = addresses.mid(i, 32).toVector();
        QVector<int> read(run.size(), -1);
        QString error;
        ftdiI2cPmBusReadRegisterSequenceInternal(
            serial, 0x41, run.constData(), read.data(), run.size(), error, false);
        QCOMPARE(error, QString());
    }
    QCOMPARE(newer.registerValue("GLUE_HWREV"), 0x00020000u);
    QCOMPARE(newer.registerValue("GLUE_DPWMCNTL"), 0x60u);
    QCOMPARE(bench.readRegister(0x41, VRC_PHCTL), 0x300u);
}

void TestSimulatedFamilies::maskedWritesMerge_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<int>("reg");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<quint32>("merged");
    const QByteArray registers
        = R"("registers": {"CMC_FLT_RETRY0": "0x1234", "VRC_FBDAC": "0x11223344"})";
    QTest::newRow("16-bit CMC") << pimo(registers) << CMC_FLT_RETRY0 << 0xABCDu << 0x00FFu
                                << 0x12CDu;
    QTest::newRow("32-bit") << pimo(registers) << VRC_FBDAC << 0xAABBCCDDu << 0x0000FFFFu
                            << 0x1122CCDDu;
    QTest::newRow("32-bit, high half")
        << belvanta(R"("registers": {"VRC_FBDAC": "0x11223344"})", 0x40) << VRC_FBDAC << 0xAABBCCDDu
        << 0xFF000000u << 0xAA223344u;
}

void TestSimulatedFamilies::maskedWritesMerge()
{
    QFETCH(QByteArray, device);
    QFETCH(int, reg);
    QFETCH(quint32, value);
    QFETCH(quint32, mask);
    QFETCH(quint32, merged);
    Bench bench(device);
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));

    const bool cmc = reg < 0x80;
    bench.writeWord(0x40, MFR_ACCESS_MODE, cmc ? 8 : 2);
    bench.writeWord(0x40, MFR_ADDRESS_POINTER, cmc ? 2 * reg : reg);
    QString error;
    if (cmc)
        ftdiI2cPmBusWriteDoubleWord(
            serial, 0x40, MFR_READ_MODIFY_WRITE, int(mask << 16 | value), error, false);
    else
        ftdiI2cPmBusWriteQuadWord(
            serial, 0x40, MFR_READ_MODIFY_WRITE, qint64(quint64(mask) << 32 | value), error, false);
    QCOMPARE(error, QString());
    QCOMPARE(bench.readRegister(0x40, reg), merged);

    // The bootloader has no merging command.
    bench.device(0x40).clearTransactions();
    bench.writeWord(0x40, 0xFC, bench.device(0x40).layout().getBootloaderJumpAddress());
    bench.writeWord(15, MFR_ACCESS_MODE, cmc ? 8 : 2);
    bench.writeWord(15, MFR_ADDRESS_POINTER, cmc ? 2 * reg : reg);
    ftdiI2cPmBusWriteQuadWord(serial, 15, MFR_READ_MODIFY_WRITE, 0, error, false);
    QCOMPARE(error, QStringLiteral("issueCmd: NAK"));
    QCOMPARE(bench.readRegister(15, reg), merged);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedFamilies::unlock_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("key"); // what the host answers with (Pimo)
    QTest::addColumn<bool>("unlocked");
    const QString keyName = DeviceSecrets::pimoUnlockKeyName("RevA 01.02.70");
    const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    QTest::newRow("pimo, its revision's key")
        << pimo(R"("locked": true)") << keyName << QString(key.toHex()) << key << true;
    QTest::newRow("pimo, another key") << pimo(R"("locked": true)") << keyName
                                       << QString(key.toHex()) << QByteArray(16, 'x') << false;
    QTest::newRow("pimo, key not configured")
        << pimo(R"("locked": true)") << QString() << QString() << QByteArray() << false;
    QTest::newRow("pimo, revision without a key of its own")
        << pimo(R"("locked": true, "revision": "RevA 01.02.46")") << QString() << QString()
        << QByteArray() << true;
    QTest::newRow("pimo, rejected")
        << pimo(R"("locked": true, "faults": [{"kind": "unlockRejected"}])") << keyName
        << QString(key.toHex()) << key << false;
    QTest::newRow("belvanta") << belvanta(R"("locked": true)", 0x40) << "belvantaUnlockConstant"
                              << "9E3779B9" << QByteArray() << true;
    QTest::newRow("belvanta, constant not configured")
        << belvanta(R"("locked": true)", 0x40) << QString() << QString() << QByteArray() << false;
}

void TestSimulatedFamilies::unlock()
{
    QFETCH(QByteArray, device);
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(QByteArray, key);
    QFETCH(bool, unlocked);
    if (!setting.isEmpty())
        setSecret(setting, value);
    Bench bench(device);
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    const int type = bench.device(0x40).deviceType();
    // The codes the program looks up by name.
    const int lockStatus = devicePmBusCode(type, "MFR_LOCK_STATUS", false);
    const int unlockCode = devicePmBusCode(type, "MFR_UNLOCK", false);
    const int lockCode = devicePmBusCode(type, "MFR_LOCK", false);
    QCOMPARE(bench.readByte(0x40, lockStatus), 1);

    QString error;
    if (type == 5) {
        const QByteArray challenge = bench.readBlock(0x40, unlockCode).mid(1);
        QCOMPARE(challenge.size(), 16);
        ftdiI2cPmBusWriteByteArray(serial, 0x40, unlockCode,
            DeviceSecrets::pimoUnlockResponse(challenge, key), error, false);
    } else {
        const quint32 challenge = quint32(bench.readDoubleWord(0x40, unlockCode));
        ftdiI2cPmBusWriteDoubleWord(serial, 0x40, unlockCode,
            int(DeviceSecrets::belvantaUnlockResponse(challenge, value.toUInt(nullptr, 16))), error,
            false);
    }
    QCOMPARE(error, QString());
    QCOMPARE(bench.readByte(0x40, lockStatus), unlocked ? 0 : 1);
    QCOMPARE(bench.device(0x40).isLocked(), !unlocked);

    // A refused answer is an invalid-data communication fault; MFR_LOCK locks again.
    QCOMPARE(bench.readWord(0x40, 0x7E), unlocked ? 0 : 0x40);
    bench.sendByte(0x40, lockCode);
    QCOMPARE(bench.readByte(0x40, lockStatus), 1);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedFamilies::lockedDeviceRefusesWrites()
{
    Bench bench(pimo(R"("locked": true, "registers": {"CMC_FLT_RETRY0": 7})"));
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));

    // Register and configuration writes are taken and dropped, and the
    // refusal shows in STATUS_WORD (CML) and STATUS_CML (invalid command).
    bench.writeRegister(0x40, CMC_FLT_RETRY0, 9);
    bench.writeByte(0x40, 0x01, 0x40);
    QCOMPARE(bench.readRegister(0x40, CMC_FLT_RETRY0), 7u);
    QVERIFY(bench.device(0x40).isOutputOn());
    QCOMPARE(bench.readWord(0x40, 0x79), 0x0002);
    QCOMPARE(bench.readWord(0x40, 0x7E), 0x80);

    // Reads and PHASE go on; CLEAR_FAULTS clears the status.
    bench.writeByte(0x40, 0x04, 1);
    QCOMPARE(bench.readWord(0x40, 0x04), 1);
    bench.sendByte(0x40, 0x03);
    QCOMPARE(bench.readWord(0x40, 0x79), 0);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedFamilies::telemetryFollowsPhaseOutputAndClock()
{
    Bench bench(pimo(R"("phases": 3, "telemetry": {
        "vin": "0x06AB",
        "vout": {"offset": 1000, "amplitude": 10, "periodMs": 1000, "shape": "square"},
        "iout": [100, 1, 2, 3, 4], "temperature1": [10, 11, 12, 13], "temperature2": -5 })"));
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    bench.clock().advanceUs(1000000 - bench.clock().nowUs() % 1000000); // start of a period

    QCOMPARE(bench.readWord(0x40, 0x88), 0x06AB);
    QCOMPARE(bench.readWord(0x40, 0x8B), 1010);
    bench.clock().advanceUs(500000);
    QCOMPARE(bench.readWord(0x40, 0x8B), 990);
    QCOMPARE(bench.readWord(0x40, 0x8E), 0xFFFB);

    // READ_IOUT: 0xFF selects all phases; READ_TEMPERATURE_1 per phase.
    const int expectedIout[] = { 100, 1, 2, 3 };
    const int phases[] = { 0xFF, 0, 1, 2 };
    for (int i = 0; i < 4; ++i) {
        bench.writeByte(0x40, 0x04, phases[i]);
        QCOMPARE(bench.readWord(0x40, 0x8C), expectedIout[i]);
    }
    bench.writeByte(0x40, 0x04, 1);
    QCOMPARE(bench.readWord(0x40, 0x8D), 11);

    // The output and the PWM channels follow OPERATION under ON_OFF_CONFIG 0x18.
    QCOMPARE(bench.readRegister(0x40, VRC_PCTL0 + 8) & 0x100, 0x100u);
    QCOMPARE(bench.readRegister(0x40, VRC_PCTL0 + 12) & 0x100, 0u); // a fourth phase is off
    bench.writeByte(0x40, 0x02, 0x18);
    bench.writeByte(0x40, 0x01, 0x40);
    QCOMPARE(bench.readWord(0x40, 0x8B), 0);
    QCOMPARE(bench.readWord(0x40, 0x8C), 0);
    QCOMPARE(bench.readRegister(0x40, VRC_PCTL0) & 0x100, 0u);
    QCOMPARE(bench.readWord(0x40, 0x79), 0x0840); // OFF, POWER_GOOD#
    bench.writeByte(0x40, 0x01, 0x80);
    QCOMPARE(bench.readRegister(0x40, VRC_PCTL0) & 0x100, 0x100u);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedFamilies::loadSharedByEnabledPhases()
{
    // IOUT read factor 4: 1/1024 A per step.
    Bench bench(pimo(R"("phases": 3, "registers": {"CMC_MFR_IOUT_RD_FACTOR": 4},
        "load": {"amps": 6, "phases": [{"gain": 1.5, "offset": 0.25},
            {"offset": -0.5, "temperature": 45, "tc": 12500, "sensitivity": -2.25, "sensorOffset": 585},
            {}]})"));
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& sim = bench.device(0x40);
    const auto iout = [&](int phase) {
        bench.writeByte(0x40, 0x04, phase);
        return qint16(bench.readWord(0x40, 0x8C)) / 1024.0;
    };
    // Every phase starts enabled: 2 A each.
    QCOMPARE(bench.readByte(0x40, 0xE8), 0x07);
    QCOMPARE(iout(0), 1.5 * 2 + 0.25);
    QCOMPARE(iout(1), (2 - 0.5) * 1.25);
    QCOMPARE(iout(2), 2.0);
    QCOMPARE(iout(0xFF), 3.25 + 1.875 + 2.0);
    // One enabled phase carries the whole load; the sum counts it alone.
    bench.writeByte(0x40, 0xE8, 0x01);
    QCOMPARE(iout(0), 1.5 * 6 + 0.25);
    QCOMPARE(iout(0xFF), 9.25);
    QCOMPARE(iout(1), -0.5 * 1.25);
    // A calibration register or a current-sense coefficient left set distorts the phase.
    bench.writeRegister(0x40, sim.registerAddress(QStringLiteral("VRC_ISTC0")), 0x40);
    QCOMPARE(iout(0), 9.25 / 2);
    bench.writeRegister(0x40, sim.registerAddress(QStringLiteral("VRC_ISTC0")), 0x80);
    bench.writeRegister(0x40, sim.registerAddress(QStringLiteral("CMC_IOUT_CAL_GAIN_OFFSET0")), 0x0010);
    QCOMPARE(iout(0), 9.25 + 1);
    // The sensor of the phase read: ((T - 25) x sensitivity + offset) / 0.703125 mV.
    bench.writeByte(0x40, 0x04, 1);
    QCOMPARE(bench.readWord(0x40, 0x8D), (585 - 45) * 64 / 45);
    sim.load().setAmps(0);
    QCOMPARE(iout(0), 0.25 + 1);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedFamilies::powerGoodLostAfterReads()
{
    Bench bench(pimo());
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& sim = bench.device(0x40);
    QCOMPARE(bench.readWord(0x40, 0x79) & 0x0800, 0);
    sim.losePowerGoodAfterReads(2);
    bench.readWord(0x40, 0x88);
    QCOMPARE(bench.readWord(0x40, 0x79) & 0x0800, 0);
    QCOMPARE(bench.readWord(0x40, 0x79), 0x0800); // on, POWER_GOOD# set
    sim.setPowerGood(true);
    QCOMPARE(bench.readWord(0x40, 0x79), 0);
    sim.setPowerGood(false);
    QCOMPARE(bench.readWord(0x40, 0x79), 0x0800);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedFamilies::statusWordFollowsStatusRegisters_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("code"); // a status command and what it reads
    QTest::addColumn<int>("value");
    QTest::newRow("CML") << pimo(R"("status": {"cml": 2})") << 0x0002 << 0x7E << 2;
    QTest::newRow("temperature") << pimo(R"("status": {"temperature": 64})") << 0x0004 << 0x7D
                                 << 64;
    QTest::newRow("vout, iout, input, mfr")
        << belvanta(R"("status": {"vout": 128, "iout": 1, "input": 16, "mfrSpecific": 4})", 0x40)
        << 0xF000 << 0x7C << 16;
    QTest::newRow("pimo extended status")
        << pimo(R"("status": {"ext2": 513})") << 0x0001 << 0xD8 << 513;
    QTest::newRow("belvanta has no extended status")
        << belvanta(R"("status": {"ext1": 1})", 0x40) << 0 << 0x79 << 0;
    QTest::newRow("further bits") << belvanta(R"("status": {"word": 1})", 0x40) << 0x0001 << 0x78
                                  << 0x01;
}

void TestSimulatedFamilies::statusWordFollowsStatusRegisters()
{
    QFETCH(QByteArray, device);
    QFETCH(int, word);
    QFETCH(int, code);
    QFETCH(int, value);
    Bench bench(device);
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    QCOMPARE(bench.readWord(0x40, 0x79), word);
    QCOMPARE(bench.readWord(0x40, code), value);
    bench.sendByte(0x40, 0x03);
    QCOMPARE(bench.readWord(0x40, 0x79), 0);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedFamilies::anomalyBufferFromRevA010501()
{
    Bench bench(pimo(R"("revision": "RevA 01.05.14", "anomaly": {"full": true, "blocks": [
            [[1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11, 12], [13, 14, 15, -1]],
            [[0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 32767]] ]})")
        + ","
        + pimo(
            R"("anomaly": {"blocks": [[[1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11, 12], [13, 14, 15, 16]]]})",
            0x41));
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));

    QCOMPARE(bench.readWord(0x40, 0xD3), 0x0011); // full, two unread
    const QByteArray first = bench.readBlock(0x40, 0xD9, 33);
    QCOMPARE(hex(first.left(5)), QByteArray("2001000200"));
    QCOMPARE(hex(first.right(2)), QByteArray("FFFF"));
    QCOMPARE(bench.readWord(0x40, 0xD3), 0x0009);
    QCOMPARE(hex(bench.readBlock(0x40, 0xD9, 33).right(2)), QByteArray("FF7F"));
    QCOMPARE(bench.readWord(0x40, 0xD3), 0x0002); // empty

    // Older firmware has no anomaly buffer.
    QCOMPARE(bench.readWord(0x41, 0xD3), 0xFFFF);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedFamilies::bootloaderAnswersAtFifteen_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<quint32>("hardwareRevision");
    QTest::newRow("pimo") << pimo(R"("mode": "bootloader")") << 0x00020000u;
    QTest::newRow("belvanta") << belvanta(R"("mode": "bootloader")", 0x40) << 0x00010001u;
}

void TestSimulatedFamilies::bootloaderAnswersAtFifteen()
{
    QFETCH(QByteArray, device);
    QFETCH(quint32, hardwareRevision);
    Bench bench(device);
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    const RomFileLayout& layout = bench.device(0x40).layout();

    int word = 0;
    QCOMPARE(bench.tryReadWord(0x40, 0x98, word), QStringLiteral("issueCmd: NAK"));
    QCOMPARE(bench.readByte(15, 0x98), 0x22);
    QCOMPARE(hex(bench.readBlock(15, 0x99)), QByteArray("8000000080"));
    QCOMPARE(bench.readRegister(15, GLUE_HWREV), hardwareRevision);
    QCOMPARE(bench.tryWriteWord(15, 0xFC, 0x1234), QStringLiteral("issueCmd: NAK"));

    // The application jump starts the firmware at the device's address, the
    // bootloader jump goes back.
    bench.writeWord(15, 0xFC, layout.getApplicationJumpAddress());
    QCOMPARE(bench.readBlock(0x40, 0x99), QByteArray("\x04VXAL"));
    QCOMPARE(bench.tryReadWord(15, 0x98, word), QStringLiteral("issueCmd: NAK"));
    bench.writeWord(0x40, 0xFC, layout.getBootloaderJumpAddress());
    QCOMPARE(bench.device(0x40).mode(), SimulatedFamilyDevice::Mode::Bootloader);
    QCOMPARE(bench.readByte(15, 0x98), 0x22);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedFamilies::demoScenarioHasIdentifiedFamilies()
{
    SimulationScenario scenario;
    QString error;
    QVERIFY2(SimulationScenario::fromFile(
                 QStringLiteral(VRC_SOURCE_DIR "/resources/scenarios/demo.json"), scenario, error),
        qPrintable(error));
    SimulationFixture fixture(scenario);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QStringList families;
    for (int address = 0; address < 128; ++address) {
        const auto device = std::dynamic_pointer_cast<SimulatedFamilyDevice>(
            fixture.adapter(serial)->device(address));
        if (device) {
            families << QStringLiteral("%1 %2").arg(device->model(), device->revision());
            // Unlocked, so that the demo runs without secrets.
            QVERIFY(!device->isLocked());
        }
    }
    QCOMPARE(families, QStringList({ "RD5401P01 RevA 01.02.70", "RM6430L02 RevB 00.94.42" }));
}

// The scenario of the power-down prompt: a device at the reserved address
// 0x28 whose status read fails, one powered at 0x40 and one at 0x41 whose
// STATUS_WORD says power good is negated.
void TestSimulatedFamilies::devicesScenarioStatusWords()
{
    QFile file(QStringLiteral(VRC_SOURCE_DIR "/resources/scenarios/devices.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    bustest::BusFixture bus(file.readAll());
    QVERIFY2(bus.sim.isValid(), qPrintable(bus.sim.error()));
    QCOMPARE(bus.open(serial), QString());

    const auto statusWord = [](int address, QString& error) {
        int value = -1;
        ftdiI2cPmBusReadWord(serial, char(address), 0x79, value, error, false);
        return value;
    };
    QString error;
    QCOMPARE(statusWord(0x40, error) & 0x0800, 0);
    QCOMPARE(error, QString());
    QCOMPARE(statusWord(0x41, error) & 0x0800, 0x0800);
    QCOMPARE(error, QString());
    for (int attempt = 0; attempt < 2; ++attempt) {
        statusWord(0x28, error);
        QVERIFY(!error.isEmpty());
        error.clear();
    }
    // Only the status read fails: the device answers everything else.
    char id = 0;
    ftdiI2cPmBusReadByte(serial, 0x28, 0x98, id, error, false);
    QCOMPARE(error, QString());
}

VRC_TEST_MAIN(TestSimulatedFamilies)
#include "tst_simulatedfamilies.moc"
