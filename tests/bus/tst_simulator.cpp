#include "AdapterClock.h"
#include "ManualAdapterClock.h"
#include "SimulatedPmBusDevice.h"
#include "Simulation.h"
#include "TestEnvironment.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

const QString demoPath = QStringLiteral(VRC_SOURCE_DIR "/resources/scenarios/demo.json");
const QString genericPath = QStringLiteral(VRC_SOURCE_DIR "/resources/scenarios/generic.json");

std::unique_ptr<SimulatedDevice> makeDevice(const QByteArray& json, QString* error = nullptr)
{
    SimDeviceSetup setup;
    setup.config = QJsonDocument::fromJson(json).object();
    setup.address = setup.config.value("address").toInt();
    setup.family = setup.config.value("family").toString("generic");
    QString message;
    auto device = SimulatedDevice::create(setup, message);
    if (error)
        *error = message;
    return device;
}

QByteArray le(quint64 value, int width)
{
    QByteArray bytes;
    for (int i = 0; i < width; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

QByteArray cmd(quint8 code, const QByteArray& data = QByteArray())
{
    return char(code) + data;
}

// Sends lines to an adapter and collects everything it answers.
QByteArray exchange(SimulatedAdapter& adapter, const QByteArray& bytes, qint64 nowUs = 0)
{
    adapter.receive(bytes, nowUs);
    return adapter.take(4096, nowUs + 10000000);
}

} // namespace

class TestSimulator : public QObject {
    Q_OBJECT

private slots:
    void scenarioErrors_data();
    void scenarioErrors();
    void scenarioFiles_data();
    void scenarioFiles();
    void demoScenarioRuns();
    void installFromEnvironment();
    void genericDeviceAnswersFromItsTable();
    void registersThroughManufacturerCommands();
    void adapterSpeaksTheLineProtocol_data();
    void adapterSpeaksTheLineProtocol();
    void clockOutlivesItsFixture();
    void linesMayArriveInPieces();
    void failuresFireByCountAndSeed();
    void usbSideFollowsPlugAndCyclePort();
};

void TestSimulator::scenarioErrors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    QTest::newRow("not json") << QByteArray("{ adapters") << "";
    QTest::newRow("not an object") << QByteArray("[1]") << "the scenario is not a JSON object";
    QTest::newRow("no serial number")
        << QByteArray(R"({"adapters": [{}]})") << "adapter without \"serialNumber\"";
    QTest::newRow("bad number") << QByteArray(R"({"adapters": [], "seed": "many"})")
                                << "\"seed\" is not a number";
    QTest::newRow("number beyond 64 bits")
        << QByteArray(R"({"adapters": [], "reenumerationUs": 5e41})")
        << "\"reenumerationUs\" is out of range (0 to 3600000000)";
    QTest::newRow("hexadecimal beyond 64 bits")
        << QByteArray(R"({"adapters": [], "seed": "0x1FFFFFFFFFFFFFFFF"})")
        << "\"seed\" is not a number";
    QTest::newRow("unknown secret")
        << QByteArray(R"({"adapters": [], "secrets": {"password": "1234"}})")
        << "\"secrets\": unknown field \"password\"";
    QTest::newRow("secret not a text")
        << QByteArray(R"({"adapters": [], "secrets": {"otpAccessCode": 4660}})")
        << "\"secrets\": \"otpAccessCode\" is not a text";
    QTest::newRow("seed beyond 32 bits") << QByteArray(R"({"adapters": [], "seed": "0x100000000"})")
                                         << "\"seed\" is out of range (0 to 4294967295)";
    QTest::newRow("negative time")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "responseDelayUs": -1}]})")
        << "\"responseDelayUs\" is out of range (0 to 3600000000)";
    QTest::newRow("split delay without bound")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "failures": [
               {"kind": "split", "count": 1, "delayUs": 9223370368577580701}]}]})")
        << "\"delayUs\" is out of range (0 to 3600000000)";
    QTest::newRow("nak code") << QByteArray(R"({"adapters": [{"serialNumber": "A", "failures": [
               {"kind": "nak", "code": 1000}]}]})")
                              << "\"code\" is out of range (0 to 999)";
    QTest::newRow("times") << QByteArray(R"({"adapters": [{"serialNumber": "A", "failures": [
               {"kind": "nak", "times": -2}]}]})")
                           << "\"times\" is out of range (-1 to 2147483647)";
    QTest::newRow("probability") << QByteArray(R"({"adapters": [{"serialNumber": "A", "failures": [
               {"kind": "nak", "probability": 1.5}]}]})")
                                 << "\"probability\" is out of range (0 to 1)";
    QTest::newRow("device value wider than its command")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "devices": [{"address": 1,
               "commands": {"0x01": {"type": "byte", "value": "0x1FF"}}}]}]})")
        << "A: command 0x01: \"value\" does not fit 1 bytes";
    QTest::newRow("register value beyond 64 bits") << QByteArray(
        R"({"adapters": [{"serialNumber": "A", "devices": [{"address": 1,
               "registers": {"0x10": 1e30}}]}]})") << "A: invalid register entry \"0x10\"";
    QTest::newRow("register value wider than its register") << QByteArray(
        R"({"adapters": [{"serialNumber": "A", "devices": [{"address": 1,
               "registers": {"0x10": "0x12345"}}]}]})") << "A: invalid register entry \"0x10\"";
    QTest::newRow("device address")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "devices": [{"address": 200}]}]})")
        << "device of A without a valid \"address\"";
    QTest::newRow("failure kind") << QByteArray(
        R"({"adapters": [{"serialNumber": "A", "failures": [{"kind": "boom"}]}]})")
                                  << "unknown failure kind \"boom\"";
    QTest::newRow("board failure")
        << QByteArray(R"({"adapters": [], "failures": [{"kind": "nak", "code": 1}]})")
        << "only D2XX failures belong to the whole board";
    QTest::newRow("d2xx without call")
        << QByteArray(R"({"adapters": [], "failures": [{"kind": "d2xx"}]})")
        << "D2XX failure without \"call\"";
    QTest::newRow("family") << QByteArray(R"({"adapters": [{"serialNumber": "A",
                                   "devices": [{"address": 1, "family": "Unknown"}]}]})")
                            << "A: unknown device family \"Unknown\"";
    QTest::newRow("command type") << QByteArray(R"({"adapters": [{"serialNumber": "A",
                                   "devices": [{"address": 1, "commands": {"0x10": {"type": "x"}}}]}]})")
                                  << "A: command 0x10: unknown type \"x\"";
    // A block's length byte holds at most 255.
    const QByteArray longBlock = "{\"adapters\": [{\"serialNumber\": \"A\", \"devices\": "
                                 "[{\"address\": 1, \"commands\": {\"0x99\": {\"type\": \"block\", ";
    QTest::newRow("block text beyond 255 bytes")
        << longBlock + "\"text\": \"" + QByteArray(256, 'A') + "\"}}}]}]}"
        << "A: command 0x99: block of 256 bytes (at most 255)";
    QTest::newRow("block hex beyond 255 bytes")
        << longBlock + "\"hex\": \"" + QByteArray(256, 'A').toHex() + "\"}}}]}]}"
        << "A: command 0x99: block of 256 bytes (at most 255)";
    // Two devices at one address: the second would silently replace the first.
    QTest::newRow("address used twice")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "devices": [{"address": 64},
               {"address": "0x40", "family": "generic"}]}]})")
        << "device of A at 0x40: the address is used twice";
    // Fields of the wrong kind would fall back to a default without a word.
    QTest::newRow("adapters not an array")
        << QByteArray(R"({"adapters": {"serialNumber": "A"}})") << "\"adapters\" is not an array";
    QTest::newRow("board failures not an array")
        << QByteArray(R"({"adapters": [], "failures": {"kind": "d2xx", "call": "FT_Write"}})")
        << "\"failures\" is not an array";
    QTest::newRow("secrets not an object")
        << QByteArray(R"({"adapters": [], "secrets": "5A17"})") << "\"secrets\" is not an object";
    QTest::newRow("devices not an array")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "devices": {"address": 64}}]})")
        << "\"devices\" is not an array";
    QTest::newRow("adapter failures not an array")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "failures": {"kind": "timeout"}}]})")
        << "\"failures\" is not an array";
    QTest::newRow("plugged as a text")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "plugged": "false"}]})")
        << "\"plugged\" is not true or false";
    QTest::newRow("control pin as a number")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "controlPin": 1}]})")
        << "\"controlPin\" is not true or false";
    QTest::newRow("version as a number")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "version": 1.2}]})")
        << "\"version\" is not a text";
    QTest::newRow("match as a number") << QByteArray(R"({"adapters": [{"serialNumber": "A",
               "failures": [{"kind": "nak", "code": 33, "match": 42}]}]})")
                                       << "\"match\" is not a text";
    QTest::newRow("throw as a text") << QByteArray(R"({"adapters": [], "failures": [{"kind": "d2xx",
               "call": "FT_Write", "throw": "yes"}]})")
                                     << "\"throw\" is not true or false";
    QTest::newRow("raw bytes not hexadecimal") << QByteArray(R"({"adapters": [{"serialNumber": "A",
               "failures": [{"kind": "raw", "hex": "06GG0D0A"}]}]})")
                                               << "\"hex\" is not hexadecimal";
    QTest::newRow("d2xx call unknown") << QByteArray(
        R"({"adapters": [], "failures": [{"kind": "d2xx",
               "call": "FT_Wirte"}]})") << "unknown D2XX call \"FT_Wirte\"";
    QTest::newRow("adapter d2xx call unknown") << QByteArray(R"({"adapters": [{"serialNumber": "A",
               "failures": [{"kind": "d2xx", "call": "FT_read"}]}]})")
                                               << "A: unknown D2XX call \"FT_read\"";
    QTest::newRow("disappearAfter not a number")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "devices": [{"address": 1,
               "disappearAfter": "soon"}]}]})")
        << "\"disappearAfter\" is not a number";
    QTest::newRow("disappearAfter negative")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "devices": [{"address": 1,
               "disappearAfter": -1}]}]})")
        << "\"disappearAfter\" is out of range (0 to 2147483647)";
    QTest::newRow("disappearAfter beyond int")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "devices": [{"address": 1,
               "disappearAfter": 4294967296}]}]})")
        << "\"disappearAfter\" is out of range (0 to 2147483647)";
    QTest::newRow("family not a text") << QByteArray(R"({"adapters": [{"serialNumber": "A",
                                   "devices": [{"address": 1, "family": 5}]}]})")
                                       << "\"family\" is not a text";
    QTest::newRow("device commands not an object")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "devices": [{"address": 1,
               "commands": [{"type": "word"}]}]}]})")
        << "A: \"commands\" is not an object";
    QTest::newRow("device registers not an object")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "devices": [{"address": 1,
               "registers": "0x10"}]}]})")
        << "A: \"registers\" is not an object";
    QTest::newRow("unsupported answer")
        << QByteArray(R"({"adapters": [{"serialNumber": "A", "devices": [{"address": 1,
               "unsupported": "NAK"}]}]})")
        << "A: \"unsupported\" \"NAK\" is not ones or nak";
    QTest::newRow("block bytes not hexadecimal") << longBlock + "\"bytes\": \"03414X43\"}}}]}]}"
                                                 << "A: command 0x99: \"bytes\" is not hexadecimal";
}

void TestSimulator::scenarioErrors()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    SimulationFixture fixture(json);
    QVERIFY(!fixture.isValid());
    QVERIFY(!fixture.error().isEmpty());
    if (!error.isEmpty())
        QCOMPARE(fixture.error(), error);
}

// Files that are no scenario are refused with the file and the reason; an
// empty list of adapters is a bus without adapters. A null text: no file.
void TestSimulator::scenarioFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    const QByteArray demo = vrctest::fileContents(demoPath);
    QTest::newRow("missing file") << QByteArray() << "cannot read";
    QTest::newRow("empty file") << QByteArray("") << "not valid JSON";
    QTest::newRow("truncated") << demo.left(demo.size() / 2) << "not valid JSON";
    QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\xff", 10) << "not valid JSON";
    QTest::newRow("NaN") << QByteArray(R"({"adapters": [], "seed": NaN})") << "not valid JSON";
    QTest::newRow("not an object")
        << QByteArray(R"([{"adapters": []}])") << "the scenario is not a JSON object";
    QTest::newRow("no scenario") << QByteArray(R"({"hello": "world"})")
                                 << "unknown top-level field \"hello\"";
    QTest::newRow("unknown top-level field")
        << QByteArray(R"({"adapters": [], "adapter": [{"serialNumber": "A"}]})")
        << "unknown top-level field \"adapter\"";
    QTest::newRow("no adapters") << QByteArray(R"({"seed": 1})") << "no \"adapters\" list";
    QTest::newRow("no adapters, empty object") << QByteArray("{}") << "no \"adapters\" list";
    QTest::newRow("empty adapters") << QByteArray(R"({"adapters": []})") << QString();
    QTest::newRow("every top-level field")
        << QByteArray(R"({"seed": 3, "reenumerationUs": 10, "driverVersion": 1,
               "libraryVersion": 2, "secrets": {}, "failures": [],
               "adapters": [{"serialNumber": "A"}]})")
        << QString();
}

void TestSimulator::scenarioFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    const QString path = vrctest::freshDir("scenario-files") + "/scenario.json";
    if (!text.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    SimulationScenario scenario;
    scenario.seed = 99;
    QString error;
    const bool loaded = SimulationScenario::fromFile(path, scenario, error);
    if (reason.isEmpty()) {
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(scenario.seed, quint32(text.contains("\"seed\"") ? 3 : 1));
        return;
    }
    QVERIFY(!loaded);
    QCOMPARE(scenario.seed, quint32(99));
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestSimulator::demoScenarioRuns()
{
    SimulationScenario scenario;
    QString error;
    QVERIFY2(SimulationScenario::fromFile(demoPath, scenario, error), qPrintable(error));
    SimulationFixture fixture(scenario);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    DWORD count = 0;
    QCOMPARE(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_STATUS(FT_OK));
    QCOMPARE(int(count), 3);
    // Only devices of the catalogue: the generic ones have a scenario of their own.
    for (int address = 0; address < 128; ++address) {
        const bool known = address == 0x42 || address == 0x43;
        QCOMPARE(bool(fixture.adapter("RM6COM0001")->device(address)), known);
        QVERIFY(!fixture.adapter("RM6COM0002")->device(address));
    }

    QVERIFY2(SimulationScenario::fromFile(genericPath, scenario, error), qPrintable(error));
    SimulationFixture generic(scenario);
    QVERIFY2(generic.isValid(), qPrintable(generic.error()));
    QVERIFY(generic.adapter("RM6COM0001")->device(0x40));
    QVERIFY(generic.adapter("RM6COM0001")->device(0x41));
    QVERIFY(generic.adapter("RM6COM0002")->device(0x20));
}

void TestSimulator::installFromEnvironment()
{
    const auto previous = d2xxBackend();
    QString error = "untouched";
    qunsetenv("VRCX_SIMULATION");
    QVERIFY(!installSimulationFromEnvironment(&error));
    QCOMPARE(error, QString("untouched"));

    qputenv("VRCX_SIMULATION", QFile::encodeName(vrctest::freshDir("sim") + "/missing.json"));
    QVERIFY(!installSimulationFromEnvironment(&error));
    QVERIFY(error.startsWith("cannot read"));
    QCOMPARE(d2xxBackend(), previous);

    const QString noScenario = vrctest::freshDir("sim") + "/hello.json";
    QFile file(noScenario);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"hello": "world"})");
    file.close();
    qputenv("VRCX_SIMULATION", QFile::encodeName(noScenario));
    QVERIFY(!installSimulationFromEnvironment(&error));
    QCOMPARE(error, noScenario + ": unknown top-level field \"hello\"");
    QVERIFY(!installedSimulation());
    QCOMPARE(d2xxBackend(), previous);

    qputenv("VRCX_SIMULATION", QFile::encodeName(demoPath));
    QVERIFY(installSimulationFromEnvironment(&error));
    QVERIFY(installedSimulation());
    QCOMPARE(d2xxBackend(), std::static_pointer_cast<D2xxBackend>(installedSimulation()));
    DWORD count = 0;
    QCOMPARE(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_STATUS(FT_OK));
    QCOMPARE(int(count), 3);
    setD2xxBackend(previous);
    qunsetenv("VRCX_SIMULATION");
}

void TestSimulator::genericDeviceAnswersFromItsTable()
{
    auto device = makeDevice(R"({ "address": 64, "commands": {
        "0x8B": { "type": "word", "value": "0x1234" },
        "0x21": { "type": "word", "value": 5, "writable": true },
        "0x99": { "type": "block", "text": "ACME" },
        "0x03": { "type": "send" },
        "0xD0": { "type": "process", "value": "0xBEEF", "responses": { "7": "0x0700" } } } })");
    QVERIFY(device);
    auto& pmbus = static_cast<SimulatedPmBusDevice&>(*device);
    QByteArray rx;

    QCOMPARE(device->writeRead(cmd(0x8B), 2, rx), I2cStatus::Ack);
    QCOMPARE(rx, le(0x1234, 2));
    QCOMPARE(device->writeRead(cmd(0x99), 1, rx), I2cStatus::Ack);
    QCOMPARE(rx, QByteArray("\x04"));
    QCOMPARE(device->writeRead(cmd(0x99), 5, rx), I2cStatus::Ack);
    QCOMPARE(rx,
        QByteArray("\x04"
                   "ACME"));
    QCOMPARE(device->writeRead(cmd(0x55), 1, rx), I2cStatus::Ack);
    QCOMPARE(rx, QByteArray("\xFF"));

    QCOMPARE(device->write(cmd(0x21, le(0x4321, 2))), I2cStatus::Ack);
    QCOMPARE(pmbus.value(0x21), le(0x4321, 2));
    QCOMPARE(device->write(cmd(0x21, le(1, 1))), I2cStatus::DataNak);
    QCOMPARE(device->write(cmd(0x8B, le(1, 2))), I2cStatus::DataNak);
    QCOMPARE(device->write(cmd(0x55, le(1, 2))), I2cStatus::DataNak);
    QCOMPARE(device->write(cmd(0x03, le(1, 1))), I2cStatus::DataNak);
    QCOMPARE(device->write(cmd(0x03)), I2cStatus::Ack);
    QCOMPARE(pmbus.sendCount(0x03), 1);

    QCOMPARE(device->writeRead(cmd(0xD0, le(7, 2)), 2, rx), I2cStatus::Ack);
    QCOMPARE(rx, le(0x0700, 2));
    QCOMPARE(device->writeRead(cmd(0xD0, le(8, 2)), 2, rx), I2cStatus::Ack);
    QCOMPARE(rx, le(0xBEEF, 2));

    // A plain read continues with the last command.
    QCOMPARE(device->write(cmd(0x8B)), I2cStatus::Ack);
    QCOMPARE(device->writeRead(QByteArray(), 2, rx), I2cStatus::Ack);
    QCOMPARE(rx, le(0x1234, 2));

    auto strict = makeDevice(R"({ "address": 1, "unsupported": "nak" })");
    QCOMPARE(strict->writeRead(cmd(0x55), 1, rx), I2cStatus::DataNak);
}

void TestSimulator::registersThroughManufacturerCommands()
{
    auto device = makeDevice(R"({ "address": 64,
        "registers": { "0x10": "0x1234", "0x90": "0xCAFEF00D" } })");
    auto& pmbus = static_cast<SimulatedPmBusDevice&>(*device);
    QByteArray rx;

    QCOMPARE(device->write(cmd(0xF9, le(8, 2))), I2cStatus::Ack);
    QCOMPARE(device->write(cmd(0xF8, le(0x20, 2))), I2cStatus::Ack);
    QCOMPARE(device->writeRead(cmd(0xFB), 2, rx), I2cStatus::Ack);
    QCOMPARE(rx, le(0x1234, 2));
    // Read-modify-write of a 16-bit register: mask in the high half.
    QCOMPARE(device->write(cmd(0xFD, le(0x00F000AB, 4))), I2cStatus::Ack);
    QCOMPARE(pmbus.registerValue(0x10), quint32(0x12A4));
    QCOMPARE(device->write(cmd(0xFA, le(0xABCD, 2))), I2cStatus::Ack);
    QCOMPARE(pmbus.registerValue(0x10), quint32(0xABCD));
    QCOMPARE(device->write(cmd(0xFA, le(0xABCD, 4))), I2cStatus::DataNak);

    QCOMPARE(device->write(cmd(0xF9, le(2, 2))), I2cStatus::Ack);
    QCOMPARE(device->write(cmd(0xF8, le(0x90, 2))), I2cStatus::Ack);
    QCOMPARE(device->writeRead(cmd(0xFB), 4, rx), I2cStatus::Ack);
    QCOMPARE(rx, le(0xCAFEF00D, 4));
    // 32-bit read-modify-write: value, then mask.
    QCOMPARE(device->write(cmd(0xFD, le(0x0000FFFF00001234ULL, 8))), I2cStatus::Ack);
    QCOMPARE(pmbus.registerValue(0x90), quint32(0xCAFE1234));

    QCOMPARE(device->write(cmd(0xF8, le(0x21, 2))), I2cStatus::Ack);
    QCOMPARE(device->write(cmd(0xF9, le(8, 2))), I2cStatus::Ack);
    QCOMPARE(device->writeRead(cmd(0xFB), 2, rx), I2cStatus::DataNak);
    QCOMPARE(device->write(cmd(0xF9, le(5, 2))), I2cStatus::Ack);
    QCOMPARE(device->writeRead(cmd(0xFB), 2, rx), I2cStatus::DataNak);
}

void TestSimulator::adapterSpeaksTheLineProtocol_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");

    const QByteArray current("Tarvell-Ver-1.10.0");
    const QByteArray older("Tarvell-Ver-1.1.0");
    auto unknown = [](const QByteArray& line) -> QByteArray {
        return "\x15"
               "231\r\n"
            + line + "\r\n";
    };
    QTest::newRow("start") << current << QByteArray("t11001") << QByteArray("\x06\r\n");
    QTest::newRow("version") << current << QByteArray("v")
                             << "\x06" + current + QByteArray(24 - current.size(), '\0') + "\r\n";
    QTest::newRow("speed") << current << QByteArray("is_09") << QByteArray("\x06\r\n");
    QTest::newRow("bad speed") << current << QByteArray("is_03") << unknown("is_03");
    QTest::newRow("pin query") << current << QByteArray("ip_q")
                               << QByteArray("\x06"
                                             "0\r\n");
    QTest::newRow("word read") << current << QByteArray("iq_4001028B")
                               << QByteArray("\x06"
                                             "3412\r\n");
    QTest::newRow("plain read") << current << QByteArray("ir_40002")
                                << QByteArray("\x06"
                                              "FFFF\r\n");
    QTest::newRow("write") << current << QByteArray("iw_40003213412") << QByteArray("\x06\r\n");
    QTest::newRow("missing data") << current << QByteArray("iw_400032134")
                                  << unknown("iw_400032134");
    QTest::newRow("no device") << current << QByteArray("iq_41010198")
                               << QByteArray("\x15"
                                             "032\r\n");
    QTest::newRow("refused byte") << current << QByteArray("iw_40003553412")
                                  << QByteArray("\x15"
                                                "033\r\n");
    QTest::newRow("word block") << current << QByteArray("icd408b04")
                                << QByteArray("\x06"
                                              "NBI0Eg=\r\n");
    QTest::newRow("register read") << current << QByteArray("ibd4002EIBIAA=")
                                   << QByteArray("\x06"
                                                 "NBIAAA3w/so=\r\n");
    QTest::newRow("register read, older")
        << older << QByteArray("ibd4002EIBIAA=") << unknown("ibd4002EIBIAA=");
    QTest::newRow("plain register read") << older << QByteArray("iad4001kAA=")
                                         << QByteArray("\x06"
                                                       "DfD+yg=\r\n");
    QTest::newRow("bad base64") << current << QByteArray("iad4001k*A=") << unknown("iad4001k*A=");
    QTest::newRow("unknown") << current << QByteArray("zz") << unknown("zz");
}

void TestSimulator::adapterSpeaksTheLineProtocol()
{
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);
    SimAdapterSetup setup;
    setup.serialNumber = "RM6COM0001";
    setup.version = version;
    SimulatedAdapter adapter(setup, nullptr);
    adapter.addDevice(makeDevice(R"({ "address": 64,
        "commands": { "0x8B": { "type": "word", "value": "0x1234" },
                      "0x21": { "type": "word", "writable": true } },
        "registers": { "0x10": "0x1234", "0x90": "0xCAFEF00D" } })"));
    QCOMPARE(exchange(adapter, line + "\r\n"), answer);
    QCOMPARE(adapter.receivedLines(), QList<QByteArray> { line });
}

void TestSimulator::linesMayArriveInPieces()
{
    SimAdapterSetup setup;
    setup.serialNumber = "RM6COM0001";
    SimulatedAdapter adapter(setup, nullptr);
    QCOMPARE(exchange(adapter, "ip"), QByteArray());
    QCOMPARE(exchange(adapter, "_1\r"), QByteArray());
    QCOMPARE(exchange(adapter, "\nip_q\r\n"),
        QByteArray("\x06"
                   "1\r\n\x06"
                   "1\r\n"));
    QVERIFY(adapter.controlPin());
}

void TestSimulator::failuresFireByCountAndSeed()
{
    SimAdapterSetup setup;
    setup.serialNumber = "RM6COM0001";
    SimulatedAdapter counted(setup, nullptr);
    SimFailure f;
    f.kind = SimFailure::Nak;
    f.code = 16;
    f.match = "ip_q";
    f.after = 1;
    f.times = 2;
    counted.injectFailure(f);
    QList<QByteArray> answers;
    for (int i = 0; i < 4; ++i)
        answers.append(exchange(counted, "ip_q\r\n"));
    QCOMPARE(answers,
        (QList<QByteArray> { "\x06"
                             "0\r\n",
            "\x15"
            "016\r\n",
            "\x15"
            "016\r\n",
            "\x06"
            "0\r\n" }));
    QCOMPARE(exchange(counted, "t_020\r\n"), QByteArray("\x06\r\n"));

    auto pattern = [&](quint32 seed) {
        std::mt19937 random(seed);
        SimulatedAdapter adapter(setup, &random);
        SimFailure chance = f;
        chance.after = 0;
        chance.times = -1;
        chance.probability = 0.5;
        adapter.injectFailure(chance);
        QString fired;
        for (int i = 0; i < 64; ++i)
            fired += exchange(adapter, "ip_q\r\n").startsWith('\x15') ? '1' : '0';
        return fired;
    };
    const QString first = pattern(42);
    QCOMPARE(pattern(42), first);
    QVERIFY(first.contains('0') && first.contains('1'));
    QVERIFY(pattern(43) != first);
}

void TestSimulator::usbSideFollowsPlugAndCyclePort()
{
    SimulationFixture fixture(QByteArray(R"({ "reenumerationUs": 1000, "adapters": [
        { "serialNumber": "RM6COM0001" }, { "serialNumber": "RM6COM0002", "plugged": false } ] })"));
    QVERIFY(fixture.isValid());
    DWORD count = 0;
    FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY);
    QCOMPARE(int(count), 1);

    FT_HANDLE handle = nullptr;
    QCOMPARE(FT_OpenEx(const_cast<char*>("RM6COM0001"), FT_OPEN_BY_SERIAL_NUMBER, &handle),
        FT_STATUS(FT_OK));
    FT_HANDLE second = nullptr;
    QCOMPARE(FT_Open(0, &second), FT_STATUS(FT_DEVICE_NOT_OPENED));
    QCOMPARE(FT_OpenEx(const_cast<char*>("RM6COM0002"), FT_OPEN_BY_SERIAL_NUMBER, &second),
        FT_STATUS(FT_DEVICE_NOT_FOUND));

    char serial[64] = {}, description[64] = {};
    FT_DEVICE type = 0;
    DWORD id = 0;
    QCOMPARE(FT_GetDeviceInfo(handle, &type, &id, serial, description, nullptr), FT_STATUS(FT_OK));
    QCOMPARE(QByteArray(serial), QByteArray("RM6COM0001"));
    QCOMPARE(QByteArray(description), QByteArray("FT232R USB UART"));
    QCOMPARE(int(type), int(FT_DEVICE_232R));
    QCOMPARE(id, DWORD(0x04036001));

    QVERIFY(fixture.board().plug("RM6COM0002"));
    FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY);
    QCOMPARE(int(count), 2);

    QCOMPARE(FT_CyclePort(handle), FT_STATUS(FT_OK));
    FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY);
    QCOMPARE(int(count), 1);
    DWORD written = 0;
    QCOMPARE(FT_Write(handle, const_cast<char*>("v\r\n"), 3, &written), FT_STATUS(FT_IO_ERROR));
    fixture.clock().advanceUs(1000);
    FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY);
    QCOMPARE(int(count), 2);
    // The old handle belongs to the adapter as it was before it left.
    QCOMPARE(
        FT_GetDeviceInfo(handle, &type, &id, serial, description, nullptr), FT_STATUS(FT_IO_ERROR));
    QCOMPARE(FT_Close(handle), FT_STATUS(FT_OK));
    QCOMPARE(FT_Close(handle), FT_STATUS(FT_INVALID_HANDLE));
}

// A worker holds the clock from adapterClock() across a call (a pacing gap,
// a receive wait) and may still be in it when the fixture goes: the clock it
// holds stays readable, and is not the clock of the next fixture.
void TestSimulator::clockOutlivesItsFixture()
{
    auto first = std::make_unique<SimulationFixture>(QByteArray(R"({ "adapters": [] })"));
    QVERIFY(first->isValid());
    first->clock().advanceUs(1111);
    AdapterClock& held = adapterClock();
    const qint64 before = held.nowUs();
    first.reset();

    SimulationFixture second(QByteArray(R"({ "adapters": [] })"));
    second.clock().advanceUs(2222);
    QCOMPARE(held.nowUs(), before);
    held.sleepUs(5);
    QCOMPARE(held.nowUs(), before + 5);
    QCOMPARE(adapterClock().nowUs(), second.clock().nowUs());
}

VRC_TEST_MAIN(TestSimulator)
#include "tst_simulator.moc"
