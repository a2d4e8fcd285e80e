#include "OperationsTestSupport.h"
#include "PmBusCommands.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QtTest>

using namespace PmBusCommands;
using namespace optest;

namespace {

using Progress = QList<QPair<int, int>>;

Progress progressOf(const QSignalSpy& spy)
{
    Progress progress;
    for (const QList<QVariant>& signal : spy)
        progress << qMakePair(signal.at(1).toInt(), signal.at(2).toInt());
    return progress;
}

QList<int> wordsOf(const SimulatedOtpMemory& otp, const QList<int>& addresses)
{
    QList<int> words;
    for (int address : addresses)
        words << otp.word(address);
    return words;
}

QList<int> valuesFor(const QList<int>& addresses, int seed)
{
    QList<int> values;
    for (int i = 0; i < addresses.size(); ++i)
        values << ((seed + 37 * i) & 0xFFFF);
    return values;
}

} // namespace

// OTP writes (and the bootloader reads they share a path with) through the
// running firmware and through the bootloader's OTP controllers.
class TestOtpWrites : public QObject {
    Q_OBJECT

private:
    QThread m_parked;

    static void blank(SimulatedFamilyDevice& sim, const QList<int>& addresses)
    {
        for (int address : addresses)
            sim.otp().setCell(address, SimulatedOtpMemory::blankCell);
    }

private slots:
    void initTestCase() { parkManagers(m_parked); }

    void init()
    {
        QSettings().remove(QStringLiteral("secrets"));
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
    }

    void cleanup() { unlistDevices(); }

    void firmwareWriteRuns_data()
    {
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<Progress>("progress");
        QTest::addColumn<int>("pointerWrites");
        QTest::newRow("three and one") << QList<int> { 0x100, 0x101, 0x102, 0x200 }
                                       << Progress { { 3, 1 }, { 4, 0 } } << 2;
        QTest::newRow("130 consecutive")
            << span(0x100, 130) << Progress { { 64, 66 }, { 128, 2 }, { 130, 0 } } << 1;
    }

    void firmwareWriteRuns()
    {
        QFETCH(QList<int>, addresses);
        QFETCH(Progress, progress);
        QFETCH(int, pointerWrites);
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        blank(sim, addresses);
        sim.clearTransactions();

        const QList<int> values = valuesFor(addresses, 0x1234);
        QSignalSpy progressSpy(pm(), &PmBusManager::writeOtpProgress);
        QSignalSpy done(pm(), &PmBusManager::writeOtpDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "writeOtp", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(0x40, 5)), Q_ARG(QList<int>, addresses),
            Q_ARG(QList<int>, values), Q_ARG(bool, true)));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(6).toString(), QString());
        QCOMPARE(done.at(0).at(5).toInt(), 0);
        QCOMPARE(wordsOf(sim.otp(), addresses), values);
        QCOMPARE(progressOf(progressSpy), progress);
        // The pointer advances by itself along a run of consecutive words (in
        // the write and in the verification read).
        const QList<QByteArray> log = sim.transactions();
        QCOMPARE(countOf(log, MFR_ADDRESS_POINTER, 2), 2 * pointerWrites);
        QCOMPARE(sim.accessMode(), 0);
        QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
    }

    // The device's per-run error count adds up and is reset; a run that the
    // device flags as failed ends the write, and the access mode returns to 0.
    void firmwareStatusFaults_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("bitErrors");
        QTest::addColumn<int>("progressSignals");
        QTest::newRow("bit errors") << QByteArray(R"([{"kind": "otpBitErrors", "count": 3, "times": 1}])")
                                    << QString() << 3 << 3;
        QTest::newRow("second run fails")
            << QByteArray(R"([{"kind": "otpProgramFail", "after": 1, "times": 1}])")
            << QStringLiteral("OTP programming failed") << 0 << 1;
        QTest::newRow("programmed bits cannot be raised") << QByteArray("[]")
                                                          << QStringLiteral("OTP programming failed")
                                                          << 0 << 0;
    }

    void firmwareStatusFaults()
    {
        QFETCH(QByteArray, faults);
        QFETCH(QString, error);
        QFETCH(int, bitErrors);
        QFETCH(int, progressSignals);
        Bench bench(pimo(R"("faults": )" + faults));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString identifyError;
        identify(0x40, identifyError);
        QCOMPARE(identifyError, QString());
        const QList<int> addresses = span(0x100, 130);
        blank(sim, addresses);
        if (faults == "[]")
            sim.otp().setWord(0x100, 0x0000); // already programmed
        sim.clearTransactions();

        QSignalSpy progressSpy(pm(), &PmBusManager::writeOtpProgress);
        int count = 0;
        QString result;
        pm()->writeOtp(this, idOf(0x40, 5), addresses, valuesFor(addresses, 0x4321), false, count,
            result);
        QCOMPARE(result, error);
        QCOMPARE(count, bitErrors);
        QCOMPARE(progressSpy.count(), progressSignals);
        // One status reset before the first run, one after each run with errors.
        QCOMPARE(countOf(sim.transactions(), MFR_OTP_STATUS, 4), 1 + (bitErrors ? 1 : 0));
        QCOMPARE(sim.accessMode(), 0);
    }

    // A null correlator equals the cleared cancel mark; it is never taken as
    // cancelled.
    void nullCorrelatorIsNotCancelled()
    {
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        const QList<int> addresses = span(0x100, 130);
        blank(sim, addresses);
        int count = 0;
        pm()->writeOtp(nullptr, idOf(0x40, 5), addresses, valuesFor(addresses, 7), true, count,
            error);
        QCOMPARE(error, QString());
        QCOMPARE(wordsOf(sim.otp(), addresses), valuesFor(addresses, 7));
    }

    // A cancel during the write ends it after the run in progress: the OTP
    // holds exactly the words of the runs that were sent. (The cancel here
    // comes with the first run's progress, so the second run is the one in
    // progress.)
    void cancelDuringAWrite_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("deviceType");
        QTest::newRow("firmware") << pimo() << 0x40 << 5;
        QTest::newRow("bootloader") << pimo(R"("mode": "bootloader")") << bootloader << 5;
    }

    void cancelDuringAWrite()
    {
        QFETCH(QByteArray, device);
        QFETCH(int, address);
        QFETCH(int, deviceType);
        Bench bench(device);
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(address, error);
        QCOMPARE(error, QString());
        const QList<int> addresses = span(0x100, 130);
        blank(sim, addresses);
        const QList<int> values = valuesFor(addresses, 0x5A5A);

        const auto cancel
            = connect(pm(), &PmBusManager::writeOtpProgress, this, [this] { pm()->cancel(this); });
        QSignalSpy done(pm(), &PmBusManager::writeOtpDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "writeOtp", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(address, deviceType)),
            Q_ARG(QList<int>, addresses), Q_ARG(QList<int>, values), Q_ARG(bool, true)));
        disconnect(cancel);
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(6).toString(), QStringLiteral("Operation cancelled"));
        QCOMPARE(wordsOf(sim.otp(), addresses.mid(0, 128)), values.mid(0, 128));
        for (int a : addresses.mid(128))
            QCOMPARE(sim.otp().cell(a), SimulatedOtpMemory::blankCell);
    }

    // An adapter that leaves the bus mid-write ends the write with an error;
    // back again, identification reads what really was programmed.
    void adapterUnpluggedDuringAWrite()
    {
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        const SDeviceInfo before = identify(0x40, error);
        QCOMPARE(error, QString());
        // Configuration words that identification reads, blank.
        QList<int> addresses;
        for (int a : before.otp.keys()) {
            if (!addresses.isEmpty() && addresses.last() + 1 != a)
                addresses.clear();
            addresses << a;
            if (addresses.size() == 70)
                break;
        }
        QCOMPARE(addresses.size(), 70);
        blank(sim, addresses);
        const QList<int> values = valuesFor(addresses, 0x0F0F);

        SimFailure unplug = bustest::failure(SimFailure::Unplug, QStringLiteral("ics40f0"), 1);
        unplug.after = 1;
        bench.bus.sim.adapter(serial)->injectFailure(unplug);
        int count = 0;
        pm()->writeOtp(this, idOf(0x40, 5), addresses, values, true, count, error);
        QVERIFY(!error.isEmpty());

        QVERIFY(bench.bus.sim.board().plug(serial));
        QCOMPARE(bench.bus.open(serial), QString());
        error.clear();
        unlistDevices();
        const SDeviceInfo after = identify(0x40, error);
        QCOMPARE(error, QString());
        for (int i = 0; i < addresses.size(); ++i)
            QCOMPARE(after.otp.value(addresses.at(i)), i < 64 ? values.at(i) : 0xFFFF);
    }

    // Lists of different lengths are refused before anything is sent.
    void addressesAndValuesMustPair()
    {
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        sim.clearTransactions();
        int count = 0;
        pm()->writeOtpAndVerify(
            this, idOf(0x40, 5), true, { 0x100, 0x101 }, { 1 }, true, count, error);
        QCOMPARE(error, QStringLiteral("Write OTP: 2 addresses and 1 values"));
        QVERIFY(sim.transactions().isEmpty());
    }

    // A word written twice is verified against its last value.
    void verificationComparesTheLastValue()
    {
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        blank(sim, { 0x100 });
        int count = 0;
        pm()->writeOtp(this, idOf(0x40, 5), { 0x100, 0x100 }, { 0x00FF, 0x000F }, true, count,
            error);
        QCOMPARE(error, QString());
        QCOMPARE(sim.otp().word(0x100), 0x000F);
    }

    // Pass 1 and pass 2 program with their own timing, computed from the
    // controller clock; fields stay eight bits wide for a slow clock.
    void bootloaderProgrammingTiming_data()
    {
        QTest::addColumn<int>("divider");
        QTest::addColumn<QList<quint32>>("tpp");
        QTest::addColumn<QList<quint32>>("vrr");
        QTest::newRow("divider 0") << 0 << QList<quint32> { 0x32330E3E, 0x32000E3E }
                                   << QList<quint32> { 0x1F44, 0x1F49 };
        // f = 2: the second field is -1, kept as 0xFF.
        QTest::newRow("divider 15") << 15 << QList<quint32> { 0x0303FF02, 0x0300FF02 }
                                    << QList<quint32> { 0x0144, 0x0149 };
    }

    void bootloaderProgrammingTiming()
    {
        QFETCH(int, divider);
        QFETCH(QList<quint32>, tpp);
        QFETCH(QList<quint32>, vrr);
        Bench bench(pimo(R"("mode": "bootloader")"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(bootloader, error);
        QCOMPARE(error, QString());
        const int clock = sim.registerAddress(QStringLiteral("GLUE_CLKCNTL"));
        bench.writeRegister(bootloader, clock, (sim.registerValue(QStringLiteral("GLUE_CLKCNTL")) & ~0xFu) | divider);
        const QList<int> addresses = { 0x0FFE, 0x0FFF, 0x1000 };
        blank(sim, addresses);
        sim.clearTransactions();

        QSignalSpy progressSpy(pm(), &PmBusManager::writeOtpProgress);
        int count = -1;
        pm()->writeOtp(this, idOf(bootloader, 5), addresses, { 0x1111, 0x2222, 0x3333 }, true,
            count, error);
        QCOMPARE(error, QString());
        QCOMPARE(count, 0);
        QCOMPARE(wordsOf(sim.otp(), addresses), QList<int>({ 0x1111, 0x2222, 0x3333 }));
        // Two controllers, two runs, in each of the two passes.
        QCOMPARE(progressOf(progressSpy), Progress({ { 2, 1 }, { 3, 0 }, { 2, 1 }, { 3, 0 } }));

        const auto writes = registerWrites(sim.transactions());
        const int tppAddress = sim.registerAddress(QStringLiteral("OTP_PROG_TPP"));
        const int vrrAddress = sim.registerAddress(QStringLiteral("OTP_PROG_VRR"));
        const int writeAddress = sim.registerAddress(QStringLiteral("OTP_ADDR_WR"));
        // Controller 1 at offset 0xC00 is set up once per pass, then for the
        // verification read (timing 0); controller 0 also takes the timing
        // probe's writes (the probe of pass 2 writes back pass 1's timing).
        QCOMPARE(writesTo(writes, tppAddress + 0xC00), tpp + QList<quint32> { 0 });
        const QList<quint32> first = writesTo(writes, tppAddress);
        QCOMPARE(first.mid(2, 1), tpp.mid(0, 1));
        QCOMPARE(first.mid(first.size() - 2), tpp.mid(1) + QList<quint32> { 0 });
        for (int offset : { 0, 0xC00 })
            QCOMPARE(writesTo(writes, vrrAddress + offset), vrr);
        QCOMPARE(writesTo(writes, writeAddress), QList<quint32>({ 0xFFE, 0xFFE }));
        QCOMPARE(writesTo(writes, writeAddress + 0xC00), QList<quint32>({ 0, 0 }));
        // The controllers are idle again.
        for (int offset : { 0, 0xC00 })
            QCOMPARE(sim.registerValue(sim.registerAddress(QStringLiteral("OTP_CTRL")) + offset), 0x1010u);
    }

    // A programming failure leaves the controllers idle as well.
    void bootloaderFailureRestoresTheControllers()
    {
        Bench bench(pimo(R"("mode": "bootloader",
            "faults": [{"kind": "otpProgramFail", "times": 1}])"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(bootloader, error);
        QCOMPARE(error, QString());
        blank(sim, span(0x100, 4));
        int count = 0;
        pm()->writeOtp(this, idOf(bootloader, 5), span(0x100, 4), { 1, 2, 3, 4 }, false, count,
            error);
        QCOMPARE(error, QStringLiteral("OTP programming failed"));
        QCOMPARE(sim.registerValue(QStringLiteral("OTP_CTRL")), 0x1010u);
    }

    // Addresses the controller table of a device type cannot serve are
    // refused before anything is sent.
    void bootloaderRefusesAddressesWithoutAController_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("error");
        QTest::newRow("type 6") << 6 << 0x100
                                << "ReadOtpInBootloader has no OTP controller for address 0x0100 "
                                   "of device type 6";
        QTest::newRow("past the end") << 5 << 0x7FFF
                                      << "ReadOtpInBootloader asked to read out of range otp "
                                         "address 0x7FFF";
    }

    void bootloaderRefusesAddressesWithoutAController()
    {
        QFETCH(int, deviceType);
        QFETCH(int, address);
        QFETCH(QString, error);
        Bench bench(pimo(R"("mode": "bootloader")"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString identifyError;
        identify(bootloader, identifyError);
        QCOMPARE(identifyError, QString());
        sim.clearTransactions();
        int count = 0;
        QString result;
        pm()->writeOtpInBootloader(this, idOf(bootloader, deviceType), { address }, { 0 }, count,
            result, 1);
        QCOMPARE(result, error);
        QVERIFY(sim.transactions().isEmpty());
    }

    // The bootloader read: a run per controller, the read level, a slowed
    // clock on hardware type 1 restored at the end, inverted words.
    void bootloaderReadClock_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<QList<quint32>>("clockWrites");
        QTest::newRow("belvanta (hardware type 1)")
            << belvanta(R"("mode": "bootloader")", 0x40) << QList<quint32> { 0x1233, 0x1235 };
        QTest::newRow("pimo (hardware type 2)") << pimo(R"("mode": "bootloader")") << QList<quint32>();
    }

    void bootloaderReadClock()
    {
        QFETCH(QByteArray, device);
        QFETCH(QList<quint32>, clockWrites);
        Bench bench(device);
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        const SDeviceInfo info = identify(bootloader, error);
        QCOMPARE(error, QString());
        const int clock = sim.registerAddress(QStringLiteral("GLUE_CLKCNTL"));
        bench.writeRegister(bootloader, clock, 0x1235);
        sim.clearTransactions();
        QList<int> values;
        const int address = info.romFileLayout.getOtpStartAddress();
        pm()->readOtpInBootloader(this, idOf(bootloader, info.deviceType), { address }, values,
            error, false, -1, 3);
        QCOMPARE(error, QString());
        QCOMPARE(writesTo(registerWrites(sim.transactions()), clock), clockWrites);
        QCOMPARE(sim.registerValue(QStringLiteral("GLUE_CLKCNTL")), 0x1235u);
    }

    // A read that fails after the clock was slowed and the controller set up
    // leaves both as they were found.
    void bootloaderReadFailureRestoresClockAndController()
    {
        Bench bench(belvanta(R"("mode": "bootloader")", 0x40));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        const SDeviceInfo info = identify(bootloader, error);
        QCOMPARE(error, QString());
        bench.writeRegister(bootloader, sim.registerAddress(QStringLiteral("GLUE_CLKCNTL")), 0x1235);
        bench.bus.sim.adapter(serial)->injectFailure(bustest::nak(33, QStringLiteral("icd0ffb"), -1));
        QList<int> values;
        pm()->readOtpInBootloader(this, idOf(bootloader, 4),
            { info.romFileLayout.getOtpStartAddress() }, values, error, false, -1, 3);
        QVERIFY(!error.isEmpty());
        QCOMPARE(sim.registerValue(QStringLiteral("GLUE_CLKCNTL")), 0x1235u);
        QCOMPARE(sim.registerValue(QStringLiteral("OTP_CTRL")), 0x1010u);
        QCOMPARE(sim.registerValue(QStringLiteral("OTP_IPS_MRR")), 4u);
    }

    void bootloaderReadAcrossControllers()
    {
        Bench bench(pimo(R"("mode": "bootloader")"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(bootloader, error);
        QCOMPARE(error, QString());
        sim.otp().setCell(0x0FFE, 0x1111);
        sim.otp().setCell(0x0FFF, 0x2222);
        sim.otp().setCell(0x1000, 0x3333);
        sim.clearTransactions();
        QSignalSpy progressSpy(pm(), &PmBusManager::readOtpProgress);
        QList<int> values;
        for (bool verifying : { false, true }) {
            values.clear();
            pm()->readOtpInBootloader(
                this, idOf(bootloader, 5), { 0x0FFE, 0x0FFF, 0x1000 }, values, error, verifying, -1, -1);
            QCOMPARE(error, QString());
            QCOMPARE(values, QList<int>({ 0x1111, 0x2222, 0x3333 }));
        }
        QCOMPARE(progressOf(progressSpy), Progress({ { 2, 1 }, { 3, 0 }, { 2, 1 }, { 3, 0 } }));
        const auto writes = registerWrites(sim.transactions());
        const int readAddress = sim.registerAddress(QStringLiteral("OTP_ADDR_RD"));
        QCOMPARE(writesTo(writes, readAddress), QList<quint32>({ 0xFFE, 0xFFE }));
        QCOMPARE(writesTo(writes, readAddress + 0xC00), QList<quint32>({ 0, 0 }));
        // Read level 4 for a read, 15 for a verification, 4 again at the end.
        const int level = sim.registerAddress(QStringLiteral("OTP_IPS_MRR"));
        QCOMPARE(writesTo(writes, level), QList<quint32>({ 4, 4, 15, 4 }));
    }

    // Type 4 stores the words outside the firmware ranges inverted.
    void typeFourInvertsNonFirmwareWords()
    {
        Bench bench(belvanta(R"("mode": "bootloader")", 0x40));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        const SDeviceInfo info = identify(bootloader, error);
        QCOMPARE(error, QString());
        const RomFileLayout& layout = info.romFileLayout;
        QVERIFY(layout.getFwInvertsNonFw());
        QList<int> free;
        for (int a = layout.getOtpEndAddress(); a >= layout.getOtpStartAddress() && free.size() < 2; --a) {
            if (!layout.isFirmwareAddress(a))
                free.prepend(a);
        }
        QCOMPARE(free.size(), 2);
        sim.otp().setCell(free.at(0), 0xFFFE);
        sim.otp().setCell(free.at(1), SimulatedOtpMemory::blankCell);
        QList<int> values;
        pm()->readOtpInBootloader(this, idOf(bootloader, 4), { free.at(0) }, values, error, false, -1, -1);
        QCOMPARE(error, QString());
        QCOMPARE(values, QList<int>({ 0x0001 }));
        int count = 0;
        pm()->writeOtp(this, idOf(bootloader, 4), { free.at(1) }, { 0x0001 }, true, count, error);
        QCOMPARE(error, QString());
        QCOMPARE(sim.otp().cell(free.at(1)), quint16(0xFFFE));
    }
};

VRC_TEST_MAIN(TestOtpWrites)
#include "tst_otpwrites.moc"
