// The command access rights and the physical-presence check of simulated
// Pimo devices, through the adapter driver.
#include "FamilyTestSupport.h"
#include "SimulatedFamilyDevice.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QtTest>

using namespace familytest;

namespace {

// A Pimo device of firmware with access rights, and its rights table.
QByteArray securePimo(const QByteArray& fields = QByteArray())
{
    return R"({ "address": 64, "family": "pimo", "model": "RD5401P01",
        "revision": "RevA 01.05.14", "commands": { "0xB0": { "type": "process",
        "value": "0x0007", "responses": { "0x0001": "0x00F5", "0x00B1": "0x000F" } } } )"
        + fields + " }";
}

} // namespace

class TestSimulatedSecurity : public QObject {
    Q_OBJECT

private:
    // The rights word a process call of MFR_ACCESS_RIGHTS_READ gives for a code.
    static int rightsOf(Bench& bench, int code, QString* error = nullptr)
    {
        const char query[] = { char(0xB0), char(code & 0xFF), char((code >> 8) & 0xFF) };
        char answer[2] = {};
        QString transferError;
        ftdiI2cPmBusTxRx(serial, char(0x40), query, 3, answer, 2, transferError, false);
        if (error)
            *error = transferError;
        return quint8(answer[0]) | quint8(answer[1]) << 8;
    }

private slots:
    // Written rights only ever clear bits 0-3 of the code's answer; other
    // codes and bits stay, and so does the table over a software reset.
    void rightsCanOnlyBeRemoved()
    {
        Bench bench(securePimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QCOMPARE(rightsOf(bench, 0x01), 0x00F5);
        QCOMPARE(rightsOf(bench, 0x20), 0x0007); // no entry: the default answer

        bench.writeWord(0x40, 0xB1, 0x0101); // OPERATION: write access only
        QCOMPARE(rightsOf(bench, 0x01), 0x00F1);
        bench.writeWord(0x40, 0xB1, 0x0F01); // all four asked back
        QCOMPARE(rightsOf(bench, 0x01), 0x00F1);
        bench.writeWord(0x40, 0xB1, 0x0620); // a code without an entry
        QCOMPARE(rightsOf(bench, 0x20), 0x0006);
        QCOMPARE(rightsOf(bench, 0xB1), 0x000F);

        bench.sendByte(0x40, 0xD2); // MFR_SOFTWARE_RESET
        QCOMPARE(rightsOf(bench, 0x01), 0x00F1);
        QCOMPARE(rightsOf(bench, 0x20), 0x0006);
        QVERIFY(bench.failures.isEmpty());
    }

    // Firmware before the access rights keeps no rights.
    void olderFirmwareHasNoRights()
    {
        Bench bench(pimo(R"("commands": { "0xB0": { "type": "process", "value": "0x0007" } })"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        bench.writeWord(0x40, 0xB1, 0x0001);
        QCOMPARE(rightsOf(bench, 0x01), 0x0007);
        bench.sendByte(0x40, 0xB2);
        bench.clock().advanceUs(1000000);
        QCOMPARE(bench.device(0x40).presenceStatus(), 0u);
    }

    // The wait for the button counts down 2000 a second; a press starts the
    // presence time; both run out.
    void presenceCountsDown()
    {
        Bench bench(securePimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QCOMPARE(bench.readDoubleWord(0x40, 0xB3), 0);
        bench.sendByte(0x40, 0xB2);
        bench.clock().advanceUs(10000000);
        const int waiting = bench.readDoubleWord(0x40, 0xB3);
        QVERIFY2(waiting <= 40000 && waiting > 39900, qPrintable(QString::number(waiting)));

        bench.device(0x40).setPresenceButton(true);
        bench.clock().advanceUs(1000000);
        const quint32 active = quint32(bench.readDoubleWord(0x40, 0xB3));
        QCOMPARE(active & 0xFFFF, 0u);
        QVERIFY2((active >> 16) <= 58000 && (active >> 16) > 57900,
            qPrintable(QString::number(active, 16)));

        bench.clock().advanceUs(30000000);
        QCOMPARE(bench.readDoubleWord(0x40, 0xB3), 0);
        QVERIFY(bench.failures.isEmpty());
    }

    // The wait runs out without a press; a later press changes nothing.
    void unansweredCheckRunsOut()
    {
        Bench bench(securePimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        bench.sendByte(0x40, 0xB2);
        bench.clock().advanceUs(31000000);
        QCOMPARE(bench.readDoubleWord(0x40, 0xB3), 0);
        bench.device(0x40).setPresenceButton(true);
        QCOMPARE(bench.readDoubleWord(0x40, 0xB3), 0);
    }

    // "buttonPressed" holds the button: a check is confirmed as it starts.
    void buttonHeldFromTheScenario()
    {
        Bench bench(securePimo(R"(, "buttonPressed": true)"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QVERIFY(bench.device(0x40).presenceButton());
        bench.sendByte(0x40, 0xB2);
        const quint32 status = quint32(bench.readDoubleWord(0x40, 0xB3));
        QCOMPARE(status & 0xFFFF, 0u);
        QVERIFY(status >> 16 > 59000);

        Bench bad(securePimo(R"(, "buttonPressed": "yes")"));
        QVERIFY(!bad.isValid());
        QVERIFY2(
            bad.problem().contains(QStringLiteral("buttonPressed")), qPrintable(bad.problem()));
    }
};

VRC_TEST_MAIN(TestSimulatedSecurity)
#include "tst_simulatedsecurity.moc"
