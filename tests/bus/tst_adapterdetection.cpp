#include "BusTestSupport.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include <QtTest>

using namespace bustest;

namespace {

QString addition(const QString& word, const QString& serial, const QString& type = "FT_DEVICE_232R",
    const QString& id = "0x04036001", const QString& description = "FT232R USB UART")
{
    return QStringLiteral("FTDI I2C Comms: Detected addition of %1 device '%2' (type = %3, ID = "
                          "%4, description = %5)")
        .arg(word, serial, type, id, description);
}

QString removal(const QString& word, const QString& serial)
{
    return QStringLiteral("FTDI I2C Comms: Detected removal of %1 device '%2' (type = "
                          "FT_DEVICE_232R, ID = 0x04036001, description = FT232R USB UART)")
        .arg(word, serial);
}

QList<QString> listed(QString* error = nullptr)
{
    QList<QString> serials { "stale" };
    QString e;
    ftdiI2cListDevices(serials, e);
    if (error)
        *error = e;
    return serials;
}

} // namespace

class TestAdapterDetection : public QObject {
    Q_OBJECT

private slots:
    void plugAndUnplugAreLogged();
    void unsupportedDevicesAreNeverListed_data();
    void unsupportedDevicesAreNeverListed();
    void duplicatesAreListedOnce();
    void commsDisabledReportsNoAdapter();
    void listFailureChangesNothing();
    void openAdapterKeepsItsHandle();
    void resetAdapterLeavesAndReturns();
    void adapterDisappearsMidOperation();
    void deviceDisappearsFromTheBus();
    void openAdapterThatLeavesIsReleased();
};

void TestAdapterDetection::plugAndUnplugAreLogged()
{
    BusFixture bus(scenario({ adapter("RM6COM0002"), adapter("RM6COM0001"),
        adapter("RM6COM0003", "Tarvell-Ver-1.10.0", "", R"(, "plugged": false)") }));
    QCOMPARE(listed(), (QList<QString> { "RM6COM0001", "RM6COM0002" }));

    vrctest::LogCapture log;
    const int opens = bus.sim.board().callCount("FT_Open");
    QCOMPARE(listed(), (QList<QString> { "RM6COM0001", "RM6COM0002" }));
    QCOMPARE(bus.sim.board().callCount("FT_Open"), opens);
    QVERIFY(log.messages().isEmpty());

    QVERIFY(bus.sim.board().plug("RM6COM0003"));
    QCOMPARE(listed(), (QList<QString> { "RM6COM0001", "RM6COM0002", "RM6COM0003" }));
    QCOMPARE(log.texts(), QStringList { addition("supported", "RM6COM0003") });

    log.clear();
    QVERIFY(bus.sim.board().unplug("RM6COM0002"));
    QCOMPARE(listed(), (QList<QString> { "RM6COM0001", "RM6COM0003" }));
    QCOMPARE(log.texts(), QStringList { removal("supported", "RM6COM0002") });
}

void TestAdapterDetection::unsupportedDevicesAreNeverListed_data()
{
    QTest::addColumn<QByteArray>("facts");
    QTest::addColumn<QString>("logged");

    QTest::newRow("serial prefix")
        << QByteArray(R"("serialNumber": "RM6CON0001")") << addition("unsupported", "RM6CON0001");
    QTest::newRow("lower case prefix")
        << QByteArray(R"("serialNumber": "rm6com0001")") << addition("unsupported", "rm6com0001");
    QTest::newRow("description") << QByteArray(
        R"("serialNumber": "RM6COM0001", "description": "FT232R USB UART ")")
                                 << addition("unsupported", "RM6COM0001", "FT_DEVICE_232R",
                                        "0x04036001", "FT232R USB UART ");
    QTest::newRow("product id") << QByteArray(R"("serialNumber": "RM6COM0001", "id": "0x04036015")")
                                << addition(
                                       "unsupported", "RM6COM0001", "FT_DEVICE_232R", "0x04036015");
    QTest::newRow("type") << QByteArray(R"("serialNumber": "RM6COM0001", "type": 12)")
                          << addition("unsupported", "RM6COM0001", "<unknown device>");
    QTest::newRow("FT232H") << QByteArray(R"("serialNumber": "RM6COM0001", "type": 8)")
                            << addition("unsupported", "RM6COM0001", "FT_DEVICE_232H");
}

void TestAdapterDetection::unsupportedDevicesAreNeverListed()
{
    QFETCH(QByteArray, facts);
    QFETCH(QString, logged);
    BusFixture bus(scenario({ "{ " + facts + R"(, "plugged": false })", adapter("RM6COM0007") }));
    vrctest::LogCapture log;
    const QString serial = bus.sim.board().serialNumbers().first();
    QVERIFY(bus.sim.board().plug(serial));
    QCOMPARE(listed(), QList<QString> { "RM6COM0007" });
    QCOMPARE(log.texts(), QStringList { logged });
}

void TestAdapterDetection::duplicatesAreListedOnce()
{
    vrctest::LogCapture log;
    BusFixture bus(scenario({ adapter("RM6COM0005"), adapter("RM6COM0005") }));
    QCOMPARE(log.count(addition("duplicate", "RM6COM0005")), 1);
    QCOMPARE(log.count(addition("supported", "RM6COM0005")), 1);
    QCOMPARE(listed(), QList<QString> { "RM6COM0005" });

    log.clear();
    QVERIFY(bus.sim.board().unplug("RM6COM0005"));
    QCOMPARE(listed(), QList<QString> { "RM6COM0005" });
    QCOMPARE(log.texts(), QStringList { removal("duplicate", "RM6COM0005") });
}

void TestAdapterDetection::commsDisabledReportsNoAdapter()
{
    BusFixture bus(scenario({ adapter("RM6COM0001"), adapter("RM6COM0002") }));
    QCOMPARE(bus.open("RM6COM0001"), QString());
    vrctest::LogCapture log;
    ftdiI2cDisable();
    QVERIFY(!ftdiI2cIsEnabled());
    QString error;
    QCOMPARE(listed(&error), QList<QString>());
    QCOMPARE(error, QString());
    QCOMPARE(log.count("Detected removal of supported device"), 2);
    QVERIFY(ftdiI2cIsDeviceOpen("RM6COM0001"));

    // The open adapter keeps working.
    int word = 0;
    ftdiI2cPmBusReadWord("RM6COM0001", 0x40, 0x8B, word, error, true);
    QCOMPARE(error, QString());
    QCOMPARE(word, 0x1234);

    log.clear();
    QCOMPARE(listed(), QList<QString>());
    QVERIFY(log.messages().isEmpty());

    ftdiI2cEnable();
    QCOMPARE(listed(), (QList<QString> { "RM6COM0001", "RM6COM0002" }));
    QCOMPARE(log.count("Detected addition of supported device"), 2);
    QVERIFY(ftdiI2cIsDeviceOpen("RM6COM0001"));
}

void TestAdapterDetection::listFailureChangesNothing()
{
    BusFixture bus(scenario({ adapter("RM6COM0001") }));
    bus.sim.board().injectD2xxFailure(d2xx("FT_ListDevices", FT_IO_ERROR));
    QString error;
    QCOMPARE(listed(&error), QList<QString>());
    QCOMPARE(error, QString("FT_ListDevices returned FT_IO_ERROR"));
    QCOMPARE(listed(&error), QList<QString> { "RM6COM0001" });
}

void TestAdapterDetection::openAdapterKeepsItsHandle()
{
    BusFixture bus(scenario({ adapter("RM6COM0001"),
        adapter("RM6COM0002", "Tarvell-Ver-1.10.0", "", R"(, "plugged": false)") }));
    QCOMPARE(bus.open("RM6COM0001"), QString());
    const FT_HANDLE handle = getHandle("RM6COM0001");
    vrctest::LogCapture log;
    QVERIFY(bus.sim.board().plug("RM6COM0002"));
    QCOMPARE(listed(), (QList<QString> { "RM6COM0001", "RM6COM0002" }));
    QCOMPARE(getHandle("RM6COM0001"), handle);
    QVERIFY(!ftdiI2cIsDeviceOpen("RM6COM0002"));
    QCOMPARE(log.texts(), QStringList { addition("supported", "RM6COM0002") });
    // The enumeration's query handle is closed again.
    QVERIFY(!bus.sim.board().isOpen("RM6COM0002"));
}

void TestAdapterDetection::resetAdapterLeavesAndReturns()
{
    BusFixture bus(scenario({ adapter("RM6COM0001") }));
    QCOMPARE(bus.open("RM6COM0001"), QString());
    QString error;
    ftdiI2cResetDevice("RM6COM0001", error);
    QCOMPARE(error, QString());

    vrctest::LogCapture log;
    QCOMPARE(listed(), QList<QString>());
    QCOMPARE(log.texts(), QStringList { removal("supported", "RM6COM0001") });
    QVERIFY(!ftdiI2cIsDeviceOpen("RM6COM0001"));

    log.clear();
    bus.sim.clock().advanceUs(999999);
    QCOMPARE(listed(), QList<QString>());
    bus.sim.clock().advanceUs(1);
    QCOMPARE(listed(), QList<QString> { "RM6COM0001" });
    QCOMPARE(log.texts(), QStringList { addition("supported", "RM6COM0001") });
    QCOMPARE(bus.sim.adapter("RM6COM0001")->i2cSpeedCode(), 0);

    QCOMPARE(bus.open("RM6COM0001"), QString());
    int word = 0;
    ftdiI2cPmBusReadWord("RM6COM0001", 0x40, 0x8B, word, error, true);
    QCOMPARE(word, 0x1234);
}

void TestAdapterDetection::adapterDisappearsMidOperation()
{
    BusFixture bus(scenario({ adapter("RM6COM0001") }));
    QCOMPARE(bus.open("RM6COM0001"), QString());
    bus.inject("RM6COM0001", failure(SimFailure::Unplug, "iq_"));
    QString error;
    int word = 0;
    ftdiI2cPmBusReadWord("RM6COM0001", 0x40, 0x8B, word, error, true);
    // Nothing answers any more: the wait for the answer runs out.
    QCOMPARE(error, QString("issueCmd: Timed out waiting for command response"));
    bool inErrorState = false;
    ftdiI2cIsDeviceInErrorState("RM6COM0001", inErrorState, error);
    QVERIFY(inErrorState);
    QCOMPARE(listed(), QList<QString>());
}

void TestAdapterDetection::deviceDisappearsFromTheBus()
{
    const QByteArray device = R"({ "address": 64, "disappearAfter": 2,
        "commands": { "0x8B": { "type": "word", "value": 7 } } })";
    BusFixture bus(scenario({ adapter("RM6COM0001", "Tarvell-Ver-1.10.0", device) }));
    QCOMPARE(bus.open("RM6COM0001"), QString());
    QString error;
    int word = 0;
    ftdiI2cPmBusReadWord("RM6COM0001", 0x40, 0x8B, word, error, false);
    ftdiI2cPmBusReadWord("RM6COM0001", 0x40, 0x8B, word, error, false);
    QCOMPARE(error, QString());
    QCOMPARE(word, 7);
    ftdiI2cPmBusReadWord("RM6COM0001", 0x40, 0x8B, word, error, false);
    QCOMPARE(error, QString("issueCmd: NAK"));
    QVERIFY(!bus.sim.adapter("RM6COM0001")->device(0x40));
}

void TestAdapterDetection::openAdapterThatLeavesIsReleased()
{
    BusFixture bus(scenario({ adapter("RM6COM0001") }));
    QCOMPARE(bus.open("RM6COM0001"), QString());
    const FT_HANDLE handle = getHandle("RM6COM0001");
    QVERIFY(getRxEvent(handle));
    // A close that fails keeps the handle registered.
    bus.sim.board().injectD2xxFailure(d2xx("FT_Close", FT_IO_ERROR));
    QString error;
    ftdiI2cCloseDevice("RM6COM0001", error);
    QCOMPARE(error, QString("FT_Close returned FT_IO_ERROR"));

    QVERIFY(bus.sim.board().unplug("RM6COM0001"));
    const int closes = bus.sim.board().callCount("FT_Close");
    QCOMPARE(listed(), QList<QString>());
    // The enumeration that drops it closes its handle and frees its event.
    QCOMPARE(bus.sim.board().callCount("FT_Close"), closes + 1);
    QVERIFY(!getRxEvent(handle));
    QCOMPARE(getDongleVersion(handle), QString());
    error.clear();
    ftdiI2cCloseDevice("RM6COM0001", error);
    QCOMPARE(error, QString());
}

VRC_TEST_MAIN(TestAdapterDetection)
#include "tst_adapterdetection.moc"
