#include "CommonDataModel.h"
#include "GlobalModelRecords.h"
#include "LogCapture.h"
#include "OperationsTestSupport.h"
#include "PmBusCommands.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace PmBusCommands;
using namespace optest;

namespace {

// The values of the transactions that write a command with `dataBytes`.
QList<quint32> valuesOf(const QList<QByteArray>& transactions, int code, int dataBytes)
{
    QList<quint32> values;
    for (const QByteArray& t : transactions) {
        if (t.isEmpty() || quint8(t.at(0)) != code || t.size() != dataBytes + 1)
            continue;
        quint32 v = 0;
        for (int i = t.size() - 1; i >= 1; --i)
            v = v << 8 | quint8(t.at(i));
        values << v;
    }
    return values;
}

void setRawFormat(bool on)
{
    SGlobalModel* record = getGlobalModel(5, true);
    QVERIFY(record->dataModel);
    record->dataModel->VotpInRawFormat.setValue(on);
}

} // namespace

// Power-down, jumps, software reset, the virtual OTP sequence, diagnostics
// and scans of the PmBus manager against the simulated families.
class TestDeviceControl : public QObject {
    Q_OBJECT

private:
    QThread m_parked;

    static Device* listed(int address)
    {
        return DeviceManager::instance()->findDevice(idOf(address, 0));
    }

private slots:
    void initTestCase() { parkManagers(m_parked); }

    void init()
    {
        QSettings().remove(QStringLiteral("secrets"));
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
    }

    void cleanup()
    {
        unlistDevices();
        setRawFormat(false);
    }

    void powerDownRamp_data()
    {
        QTest::addColumn<QByteArray>("registers");
        QTest::addColumn<QString>("line");
        QTest::newRow("feedback 0 skips the ramp") << QByteArray(R"({"VRC_FBDAC": 0})") << QString();
        QTest::newRow("2 ms delay") << QByteArray(R"({"VRC_FBDAC": 100, "CMC_VOUT_OFF": 100,
            "VRC_SPRE": "0x00010002", "VRC_SDLYF": 15999, "VRC_SSLPF": 0, "VRC_SMAXF": 0})")
                                    << "(TOFF_DELAY = 2ms, TOFF_FALL = 0ms, TOFF_MAX = 0ms)";
    }

    void powerDownRamp()
    {
        QFETCH(QByteArray, registers);
        QFETCH(QString, line);
        Bench bench(pimo(R"("registers": )" + registers));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        sim.clearTransactions();

        vrctest::LogCapture log;
        pm()->powerDownDevice(this, idOf(0x40, 5), error);
        QCOMPARE(error, QString());
        QVERIFY(!sim.isPwmOn());
        const QList<QByteArray> transactions = sim.transactions();
        if (line.isEmpty()) {
            QVERIFY(!log.contains(QStringLiteral("Powering down device")));
            QCOMPARE(countOf(transactions, OPERATION, 1), 0);
        } else {
            QVERIFY(log.contains(QStringLiteral("Powering down device... ") + line));
            QCOMPARE(valuesOf(transactions, ON_OFF_CONFIG, 1), QList<quint32>({ 0x18 }));
            QCOMPARE(valuesOf(transactions, OPERATION, 1), QList<quint32>({ 0x40 }));
            QVERIFY(!sim.isOutputOn());
        }
    }

    // Products of full-width register values do not overflow; the wait is
    // bounded to 5 s.
    void powerDownWaitIsBounded()
    {
        Bench bench(pimo(R"("registers": {"VRC_FBDAC": 100, "CMC_VOUT_OFF": 0,
            "VRC_SPRE": "0xFFFFFFFF", "VRC_SDLYF": "0xFFFFFFFF", "VRC_SSLPF": 0, "VRC_SMAXF": 0})"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        const long double spre = sim.registerValue(QStringLiteral("VRC_SPRE"));
        const long double delay = sim.registerValue(QStringLiteral("VRC_SDLYF"));
        const quint32 spreBits = quint32(spre);
        const long double p = (spreBits >> 16) + 1.0L;
        const long double q = (spreBits & 0xFFFF) + 1.0L;
        const qint64 expected = qint64(std::floor((delay + 1) * p * q / 48000.0L + 0.5L));
        QVERIFY2(expected > 5000, "the registers keep too few bits for this case");

        vrctest::LogCapture log;
        const qint64 slept = bench.clock().sleptUs();
        pm()->powerDownDevice(this, idOf(0x40, 5), error);
        QCOMPARE(error, QString());
        QVERIFY2(log.contains(QStringLiteral("TOFF_DELAY = %1ms").arg(expected)),
            qPrintable(log.texts().join('\n')));
        const qint64 sleptMs = (bench.clock().sleptUs() - slept) / 1000;
        QVERIFY2(sleptMs >= 5000 && sleptMs < 5100, qPrintable(QString::number(sleptMs)));
    }

    void powerDownFailsWhileThePwmStaysOn()
    {
        Bench bench(belvanta(R"("registers": {"VRC_FBDAC": 100},
            "faults": [{"kind": "pwmStaysOn"}])", 0x40));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        vrctest::LogCapture log;
        pm()->powerDownDevice(this, idOf(0x40, 4), error);
        QCOMPARE(error, QStringLiteral("Power down failed, PWM current channel is still enabled"));
        QCOMPARE(log.count(QStringLiteral("Power down, waiting for PWM current channel to turn off")),
            100);
    }

    // A device type without PWM channel registers is refused at once.
    void powerDownOfAnotherTypeFailsAtOnce()
    {
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        sim.clearTransactions();
        QString error;
        pm()->powerDownDevice(this, idOf(0x40, 6), error);
        QVERIFY(error.contains(QStringLiteral("device type 6")));
        QVERIFY(sim.transactions().isEmpty());
    }

    // The jumps move the device between its address and 15; the jump to the
    // application leaves the listed device not initialised.
    void jumps()
    {
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());

        QSignalSpy done(pm(), &PmBusManager::jumpToBootloaderDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "jumpToBootloader", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(0x40, 5))));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(2).toString(), QString());
        QCOMPARE(sim.mode(), SimulatedFamilyDevice::Mode::Bootloader);
        QCOMPARE(sim.busAddress(), bootloader);

        // Already there: nothing to do.
        sim.clearTransactions();
        pm()->jumpToBootloader(this, idOf(bootloader, 5), error);
        QCOMPARE(error, QString());
        QCOMPARE(countOf(sim.transactions(), MFR_JUMP_APPLICATION, 2), 0);

        identify(bootloader, error);
        QCOMPARE(error, QString());
        QVERIFY(listed(bootloader));
        listed(bootloader)->setInitialized(true);
        pm()->jumpToApplication(this, idOf(bootloader, 5), error);
        QCOMPARE(error, QString());
        QCOMPARE(sim.mode(), SimulatedFamilyDevice::Mode::Firmware);
        QCOMPARE(sim.busAddress(), 0x40);
        QVERIFY(!listed(bootloader)->isInitialized());
    }

    // Nothing is jumped for a device the list does not know: no success.
    void jumpToApplicationOfAnUnlistedDevice()
    {
        Bench bench(pimo(R"("mode": "bootloader")"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        pm()->jumpToApplication(this, idOf(bootloader, 5), error);
        QVERIFY(error.contains(QStringLiteral("is not in the device list")));
        QCOMPARE(countOf(sim.transactions(), MFR_JUMP_APPLICATION, 2), 0);
        QCOMPARE(sim.mode(), SimulatedFamilyDevice::Mode::Bootloader);
    }

    void softwareReset_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("resets");
        QTest::addColumn<int>("jumpsAtFifteen");
        // An OTP part restarts its firmware; a RAM part restarts in its
        // bootloader and is started at its application.
        QTest::newRow("otp part") << pimo() << 0x40 << 1 << 0;
        QTest::newRow("ram part") << pimo(R"("memory": "ram")") << 0x40 << 2 << 1;
        QTest::newRow("in the bootloader") << pimo(R"("mode": "bootloader")") << bootloader << 0 << 0;
    }

    void softwareReset()
    {
        QFETCH(QByteArray, device);
        QFETCH(int, address);
        QFETCH(int, resets);
        QFETCH(int, jumpsAtFifteen);
        Bench bench(device);
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(address, error);
        QCOMPARE(error, QString());
        listed(address)->setInitialized(true);
        const int resetsBefore = sim.resetCount();
        sim.clearTransactions();

        QSignalSpy done(pm(), &PmBusManager::softwareResetDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "softwareReset", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(address, 5)), Q_ARG(bool, true),
            Q_ARG(bool, true)));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(4).toString(), QString());
        QCOMPARE(sim.resetCount() - resetsBefore, resets);
        QCOMPARE(countOf(sim.transactions(), MFR_JUMP_APPLICATION, 2), jumpsAtFifteen);
        QCOMPARE(sim.mode(), resets ? SimulatedFamilyDevice::Mode::Firmware
                                    : SimulatedFamilyDevice::Mode::Bootloader);
        // Every reset reply drops and rediscovers the listed device; a restarted
        // one must never be left marked initialised.
        if (resets)
            QVERIFY(!listed(address)->isInitialized());
    }

    void virtualOtpSequence_data()
    {
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<bool>("rawFormat");
        QTest::addColumn<quint32>("arming");
        QTest::newRow("offsets 0, 1, 5") << QList<int> { 0, 1, 5 } << false << 0xA0008000u;
        QTest::newRow("one offset twice, raw format") << QList<int> { 3, 3 } << true << 0xA000A000u;
    }

    void virtualOtpSequence()
    {
        QFETCH(QList<int>, offsets);
        QFETCH(bool, rawFormat);
        QFETCH(quint32, arming);
        QStringList requests;
        for (int offset : offsets)
            requests << QString::number(offset);
        Bench bench(pimo(QStringLiteral(R"("votp": {"requests": [%1]})")
                             .arg(requests.join(QLatin1String(", ")))
                             .toLatin1()));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        setRawFormat(rawFormat);
        sim.clearTransactions();

        const int base = sim.layout().getVotpBaseAddress();
        const QMap<int, int> image = { { base, 0x1111 }, { base + 1, 0x2222 }, { base + 3, 0x3333 } };
        QSignalSpy done(pm(), &PmBusManager::virtualOtpSequenceDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "virtualOtpSequence", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(0x40, 5)), QArgument<QMap<int, int>>("QMap<int,int>", image)));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(5).toString(), QString());
        QList<int> expected;
        for (int offset : offsets)
            expected << base + offset;
        QCOMPARE(done.at(0).at(3).value<QList<int>>(), expected);
        QCOMPARE(sim.votpRequestedAddresses(), expected);
        for (int address : expected)
            QCOMPARE(sim.virtualOtp().value(address), image.value(address, 0));
        // Armed under the mask 0xA000: bit 15 set, bit 13 the raw format.
        QCOMPARE(valuesOf(sim.transactions(), MFR_READ_MODIFY_WRITE, 4).value(0), arming);
        // The device was identified again after the sequence.
        const SDeviceInfo info = done.at(0).at(4).value<SDeviceInfo>();
        QCOMPARE(info.deviceType, 5);
        QCOMPARE(info.mfrModel, QStringLiteral("RD5401P01"));
    }

    // A device that ends the sequence at once gets the completion value and
    // the sequence fails: no word was served.
    void virtualOtpWithoutRequests()
    {
        Bench bench(pimo(R"("registers": {"CMC_VOTPCS": "0x0123"}, "votp": {"requests": []})"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        setRawFormat(true);
        QList<int> requested;
        SDeviceInfo info;
        pm()->virtualOtpSequence(this, idOf(0x40, 5), {}, requested, info, error);
        QCOMPARE(error, QStringLiteral("Virtual OTP sequence requested no entries!"));
        // Read as 0x2123 after the jump, written back as 0x2001.
        const int votpcs = sim.registerAddress(QStringLiteral("CMC_VOTPCS"));
        QCOMPARE(writesTo(registerWrites(sim.transactions()), votpcs).value(0), 0x2001u);
        QCOMPARE(sim.registerValue(QStringLiteral("CMC_VOTPCS")), 0x2001u);
    }

    // The time-out runs on the adapter clock: about 2.5 s after the last
    // progress, never while words keep coming.
    void virtualOtpTimeout_data()
    {
        QTest::addColumn<QByteArray>("votp");
        QTest::addColumn<QString>("error");
        QTest::newRow("stuck at 0x8000") << QByteArray(R"({"requests": [0, 1]},
            "faults": [{"kind": "votpStall"}])") << "Virtual OTP sequence timed out!";
        QTest::newRow("a word every 2 s") << QByteArray(R"({"requests": [0, 1, 2, 3, 4], "delayMs": 2000})")
                                          << QString();
    }

    void virtualOtpTimeout()
    {
        QFETCH(QByteArray, votp);
        QFETCH(QString, error);
        Bench bench(pimo(R"("votp": )" + votp));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QString result;
        identify(0x40, result);
        QCOMPARE(result, QString());
        QList<int> requested;
        SDeviceInfo info;
        const qint64 start = bench.clock().nowUs();
        pm()->virtualOtpSequence(this, idOf(0x40, 5), {}, requested, info, result);
        const qint64 elapsedMs = (bench.clock().nowUs() - start) / 1000;
        QCOMPARE(result, error);
        if (error.isEmpty()) {
            QCOMPARE(requested.size(), 5);
            QVERIFY(elapsedMs >= 10000);
        } else {
            QVERIFY(requested.isEmpty());
            QVERIFY2(elapsedMs >= 2500 && elapsedMs < 3000, qPrintable(QString::number(elapsedMs)));
        }
    }

    // The firmware serves one read setting; the bootloader reads under three
    // clock dividers and five read margins.
    void diagnostics_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("reads");
        QTest::newRow("firmware") << pimo() << 0x40 << 1;
        QTest::newRow("bootloader") << pimo(R"("mode": "bootloader")") << bootloader << 15;
    }

    void diagnostics()
    {
        QFETCH(QByteArray, device);
        QFETCH(int, address);
        QFETCH(int, reads);
        Bench bench(device);
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        const SDeviceInfo info = identify(address, error);
        QCOMPARE(error, QString());
        const QList<int> otpAddresses = info.romFileLayout.getOtpAddresses();

        QSignalSpy progress(pm(), &PmBusManager::readOtpProgress);
        QSignalSpy done(pm(), &PmBusManager::collectDiagnosticsDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "collectDiagnostics", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(address, 5))));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(4).toString(), QString());
        int complete = 0;
        for (const QList<QVariant>& signal : progress)
            complete += signal.at(2).toInt() == 0 ? 1 : 0;
        QCOMPARE(complete, reads);
        const QMap<int, int> otp = done.at(0).at(2).value<QMap<int, int>>();
        QCOMPARE(otp.size(), otpAddresses.size());
        for (int a : { otpAddresses.first(), otpAddresses.last() })
            QCOMPARE(otp.value(a), address == bootloader ? int(sim.otp().cell(a)) : sim.otp().word(a));
        const QMap<int, int> registers = done.at(0).at(3).value<QMap<int, int>>();
        QVERIFY(!registers.isEmpty());
        const int hwrev = sim.registerAddress(QStringLiteral("GLUE_HWREV"));
        QCOMPARE(quint32(registers.value(hwrev)), sim.registerValue(QStringLiteral("GLUE_HWREV")));
    }

    void pmBusScan_data()
    {
        QTest::addColumn<int>("scanType");
        QTest::addColumn<int>("scanParam");
        QTest::addColumn<int>("passes");
        QTest::newRow("three passes") << 0 << 3 << 3;
        QTest::newRow("one pass") << 2 << 3 << 1;
    }

    void pmBusScan()
    {
        QFETCH(int, scanType);
        QFETCH(int, scanParam);
        QFETCH(int, passes);
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        sim.clearTransactions();

        const QList<int> codes = { STORE_DEFAULT_ALL, CLEAR_FAULTS, MFR_ID, READ_VOUT };
        QSignalSpy progress(pm(), &PmBusManager::pmBusScanProgress);
        QSignalSpy done(pm(), &PmBusManager::pmBusScanDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "pmBusScan", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(0x40, 5)), Q_ARG(QList<int>, codes),
            Q_ARG(int, scanType), Q_ARG(int, scanParam)));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(5).toString(), QString());
        const auto values = done.at(0).at(3).value<QList<QList<QString>>>();
        QCOMPARE(values.size(), codes.size());
        QCOMPARE(done.at(0).at(4).value<QList<int>>().size(), passes);
        QCOMPARE(progress.count(), passes - 1);
        if (passes == 3) {
            QCOMPARE(progress.at(0).at(1).toInt(), 1);
            QCOMPARE(progress.at(0).at(2).toInt(), 2);
            QCOMPARE(progress.at(1).at(1).toInt(), 2);
            QCOMPARE(progress.at(1).at(2).toInt(), 1);
        }
        const QString id = QStringLiteral("0x04") + QString::fromLatin1(QByteArray("VXAL").toHex());
        for (int pass = 0; pass < passes; ++pass) {
            QCOMPARE(values.at(0).at(pass), QString()); // never sent
            QCOMPARE(values.at(1).at(pass), QString()); // a send byte reads nothing
            QCOMPARE(values.at(2).at(pass), id);
            QCOMPARE(values.at(3).at(pass).size(), 6);
        }
        QCOMPARE(countOf(sim.transactions(), STORE_DEFAULT_ALL, 0), 0);
        QCOMPARE(countOf(sim.transactions(), CLEAR_FAULTS, 0), passes);
    }

    // A word read that fails stores no reading.
    void pmBusScanFailedRead()
    {
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        bench.bus.sim.adapter(serial)->injectFailure(bustest::nak(33, QStringLiteral("iq_4001028b"), -1));
        vrctest::LogCapture log;
        QSignalSpy done(pm(), &PmBusManager::pmBusScanDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "pmBusScan", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(0x40, 5)),
            Q_ARG(QList<int>, QList<int>({ READ_VOUT, MFR_ID })), Q_ARG(int, 0), Q_ARG(int, 2)));
        QCOMPARE(done.count(), 1);
        const auto values = done.at(0).at(3).value<QList<QList<QString>>>();
        QCOMPARE(values.at(0), QList<QString>({ QString(), QString() }));
        QCOMPARE(values.at(1).size(), 2);
        QCOMPARE(log.count(QStringLiteral("PmBusScan: Failure on command 0x8B")), 2);
        // Only the last code's error ends the scan and is reported.
        QCOMPARE(done.at(0).at(5).toString(), QString());
    }

    // A scan looks at the cancel mark before each command: marked before it
    // starts, it reads nothing; marked after a command, it reads no further.
    void pmBusScanStopsOnCancel_data()
    {
        QTest::addColumn<bool>("beforeStart");
        QTest::newRow("marked before the scan") << true;
        QTest::newRow("marked after the first command") << false;
    }
    void pmBusScanStopsOnCancel()
    {
        QFETCH(bool, beforeStart);
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        sim.clearTransactions();

        // The first command fails; its failure warning marks the scan.
        bench.bus.sim.adapter(serial)->injectFailure(
            bustest::nak(33, QStringLiteral("iq_4001028b"), -1));
        static void* marked = nullptr;
        static int failures = 0;
        marked = beforeStart ? nullptr : this;
        failures = 0;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) {
                if (!message.startsWith(QStringLiteral("PmBusScan: Failure on command")))
                    return;
                ++failures;
                if (marked)
                    pm()->cancel(marked);
            });
        if (beforeStart)
            pm()->cancel(this);
        QSignalSpy done(pm(), &PmBusManager::pmBusScanDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "pmBusScan", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(0x40, 5)),
            Q_ARG(QList<int>, QList<int>({ READ_VOUT, MFR_ID, CLEAR_FAULTS })), Q_ARG(int, 0),
            Q_ARG(int, 3)));
        qInstallMessageHandler(previous);
        QCOMPARE(pm()->cancelledCorrelator(), static_cast<void*>(this));
        pm()->clearCancelled(this);
        QCOMPARE(pm()->cancelledCorrelator(), nullptr);

        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(5).toString(), QStringLiteral("Operation cancelled"));
        const auto values = done.at(0).at(3).value<QList<QList<QString>>>();
        const QList<QString> onePassEmpty { QString() };
        QCOMPARE(values, QList<QList<QString>>({ onePassEmpty, onePassEmpty, onePassEmpty }));
        QCOMPARE(done.at(0).at(4).value<QList<int>>().size(), 1);
        QCOMPARE(countOf(sim.transactions(), MFR_ID, 0), 0);
        QCOMPARE(countOf(sim.transactions(), CLEAR_FAULTS, 0), 0);
        QCOMPARE(failures, beforeStart ? 0 : 1);
    }

    // Another requester's mark leaves the scan alone.
    void pmBusScanIgnoresOtherMarks()
    {
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        int other = 0;
        pm()->cancel(&other);
        QSignalSpy done(pm(), &PmBusManager::pmBusScanDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "pmBusScan", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(0x40, 5)),
            Q_ARG(QList<int>, QList<int>({ MFR_ID })), Q_ARG(int, 0), Q_ARG(int, 2)));
        pm()->clearCancelled(this);
        QCOMPARE(pm()->cancelledCorrelator(), static_cast<void*>(&other));
        pm()->clearCancelled(&other);
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(5).toString(), QString());
        QCOMPARE(done.at(0).at(4).value<QList<int>>().size(), 2);
    }

    void registerScan_data()
    {
        QTest::addColumn<int>("scanType");
        QTest::addColumn<int>("passes");
        QTest::newRow("type 0, 3") << 0 << 4;
        QTest::newRow("type 2") << 2 << 1;
    }

    void registerScan()
    {
        QFETCH(int, scanType);
        QFETCH(int, passes);
        Bench bench(pimo(R"("registers": {"GLUE_DPWMCNTL": 0, "CMC_FLT_RETRY0": "0x1234"})"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        const int retry = sim.registerAddress(QStringLiteral("CMC_FLT_RETRY0"));
        const int fbdac = sim.registerAddress(QStringLiteral("VRC_FBDAC"));
        sim.setRegisterValue(fbdac, 77);

        QSignalSpy progress(pm(), &PmBusManager::registerScanProgress);
        QSignalSpy done(pm(), &PmBusManager::registerScanDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "registerScan", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(0x40, 5)),
            Q_ARG(QList<int>, QList<int>({ retry, fbdac })), Q_ARG(int, scanType), Q_ARG(int, 3)));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(5).toString(), QString());
        const auto values = done.at(0).at(3).value<QList<QList<int>>>();
        // The VRC register is not readable while the DPWM blocks stand still.
        QCOMPARE(values.at(0), QVector<int>(passes, 0x1234).toList());
        QCOMPARE(values.at(1), QVector<int>(passes, 0).toList());
        QCOMPARE(done.at(0).at(4).value<QList<int>>().size(), passes);
        QCOMPARE(progress.count(), passes - 1);
        for (int i = 0; i < progress.count(); ++i) {
            QCOMPARE(progress.at(i).at(1).toInt(), i);
            QCOMPARE(progress.at(i).at(2).toInt(), 3 - i);
        }
    }

    // A cancel ends the scan between passes; the passes done are its result.
    void registerScanStopsOnCancel_data()
    {
        QTest::addColumn<bool>("beforeStart");
        QTest::addColumn<int>("passes");
        QTest::newRow("marked before the scan") << true << 0;
        QTest::newRow("marked after the first pass") << false << 1;
    }

    void registerScanStopsOnCancel()
    {
        QFETCH(bool, beforeStart);
        QFETCH(int, passes);
        Bench bench(pimo(R"("registers": {"CMC_FLT_RETRY0": "0x1234"})"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        const int retry = sim.registerAddress(QStringLiteral("CMC_FLT_RETRY0"));
        if (beforeStart)
            pm()->cancel(this);
        QMetaObject::Connection marking = connect(pm(), &PmBusManager::registerScanProgress, this,
            [this](void* correlator, int, int) {
                if (correlator == this)
                    pm()->cancel(this);
            },
            Qt::DirectConnection);
        QSignalSpy done(pm(), &PmBusManager::registerScanDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "registerScan", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(0x40, 5)), Q_ARG(QList<int>, { retry }),
            Q_ARG(int, 0), Q_ARG(int, 1000)));
        disconnect(marking);
        pm()->clearCancelled(this);
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(5).toString(), QStringLiteral("Operation cancelled"));
        QCOMPARE(done.at(0).at(4).value<QList<int>>().size(), passes);
        QCOMPARE(done.at(0).at(3).value<QList<QList<int>>>(),
            QList<QList<int>>({ QVector<int>(passes, 0x1234).toList() }));
    }

    // Every code gets its entry; a failed query reads 0 and its error is
    // reported.
    void accessRights()
    {
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        bench.bus.sim.adapter(serial)->injectFailure(bustest::nak(33, QStringLiteral("iq_400302b001"), -1));
        QSignalSpy done(pm(), &PmBusManager::pmBusAccessRightsReadDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "pmBusAccessRightsRead", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(0x40, 5)),
            Q_ARG(QList<int>, QList<int>({ OPERATION, MFR_ID }))));
        QCOMPARE(done.count(), 1);
        const QList<int> rights = done.at(0).at(3).value<QList<int>>();
        QCOMPARE(rights.size(), 2);
        QCOMPARE(rights.at(0), 0);
        QVERIFY(!done.at(0).at(4).toString().isEmpty());
    }
};

VRC_TEST_MAIN(TestDeviceControl)
#include "tst_devicecontrol.moc"
