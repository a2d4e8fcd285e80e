#include "OperationsTestSupport.h"
#include "PmBusCommands.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QtTest>

using namespace PmBusCommands;
using namespace optest;

namespace {

// A chain record as the test writes it into the simulated OTP.
struct Record {
    int length;
    int offset;
    bool isProg;
    bool isInvl;
};

// The words a device was sent in its bootloader's streaming access mode (the
// OTP data of the bootloader path), in order.
QList<int> streamedWords(const QList<QByteArray>& transactions)
{
    QList<int> words;
    int mode = 0;
    for (const QByteArray& t : transactions) {
        const int code = t.isEmpty() ? -1 : quint8(t.at(0));
        if (code == 0xF9 && t.size() == 3)
            mode = quint8(t.at(1)) | quint8(t.at(2)) << 8;
        else if (code == 0xFA && t.size() == 3 && mode == 1)
            words << (quint8(t.at(1)) | quint8(t.at(2)) << 8);
    }
    return words;
}

} // namespace

Q_DECLARE_METATYPE(Record)

// The OTP configuration read with its reconfiguration chain, the
// configuration write, the manufacturer store and firmware programming.
class TestOtpConfiguration : public QObject {
    Q_OBJECT

private:
    QThread m_parked;

    // Writes records back to back from `start`; returns the address after them.
    static int writeChain(SimulatedFamilyDevice& sim, const RomFileLayout& layout, int start,
        const QList<Record>& records)
    {
        int p = start;
        for (const Record& r : records) {
            int w0 = 0, w1 = 0;
            layout.encodeReconfigHeader(w0, w1, r.length, r.offset, r.isProg, r.isInvl);
            sim.otp().setWord(p, w0);
            sim.otp().setWord(p + 1, w1);
            for (int j = 0; j < r.length; ++j)
                sim.otp().setWord(p + 2 + j, 0x1000 + j);
            p += r.length + 2;
        }
        return p;
    }

private slots:
    void initTestCase() { parkManagers(m_parked); }

    void init()
    {
        QSettings().remove(QStringLiteral("secrets"));
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
    }

    void cleanup() { unlistDevices(); }

    // The chain's figures over an area 2000..2200.
    void chainFigures_data()
    {
        QTest::addColumn<QList<Record>>("records");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("freeAddress");
        QTest::addColumn<int>("freePercent");
        QTest::newRow("unused") << QList<Record>() << 2000 << 2000 << 100;
        QTest::newRow("blank header at 2050")
            << QList<Record> { { 48, 3, true, false } } << 2000 << 2050 << 75;
        QTest::newRow("restart record at 2010")
            << QList<Record> { { 8, 3, true, false }, { 0, 0, true, false } } << 2012 << 2012 << 100;
        QTest::newRow("full") << QList<Record> { { 100, 0, true, false }, { 97, 0, false, false } }
                              << 2000 << 2200 << 0;
    }

    void chainFigures()
    {
        QFETCH(QList<Record>, records);
        QFETCH(int, start);
        QFETCH(int, freeAddress);
        QFETCH(int, freePercent);
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        const SDeviceInfo info = identify(0x40, error);
        QCOMPARE(error, QString());
        RomFileLayout layout = info.romFileLayout;
        layout.reconfiguration = { { 2000, 2200 } };
        for (int a = 2000; a <= 2202; ++a)
            sim.otp().setCell(a, SimulatedOtpMemory::blankCell);
        writeChain(sim, layout, 2000, records);
        const int base = layout.mayReconfigure.first().first;
        int headerWords = 0;
        int contentWords = 0;
        for (const Record& r : records) {
            headerWords += 2;
            contentWords += r.length;
        }

        for (bool skipValues : { false, true }) {
            int reconfigStart = -1, reconfigEnd = -1, free = -1, percent = -1;
            QList<int> addresses, values;
            pm()->readOtpConfig(this, idOf(0x40, 5), layout, skipValues, reconfigStart,
                reconfigEnd, free, percent, addresses, values, error);
            QCOMPARE(error, QString());
            QCOMPARE(reconfigStart, start);
            QCOMPARE(reconfigEnd, 2200);
            QCOMPARE(free, freeAddress);
            QCOMPARE(percent, freePercent);
            // The chain follows the configuration words: header pairs at -1,
            // then the overridden addresses with their packed words.
            const int chainAt = addresses.indexOf(-1);
            QCOMPARE(chainAt < 0 ? 0 : int(addresses.size()) - chainAt,
                headerWords + (skipValues ? 0 : contentWords));
            if (skipValues) {
                QCOMPARE(addresses.count(-1), addresses.size());
            } else if (!records.isEmpty()) {
                const Record& r = records.first();
                QCOMPARE(addresses.value(chainAt + 2), base + r.offset);
                QCOMPARE(values.value(chainAt + 2), 0x1000);
            }
            if (records.size() > 1 && !records.at(1).isProg && !skipValues) {
                // An unprogrammed record's words are marked and left out.
                QCOMPARE(values.last() & 0x10000, 0x10000);
                QMap<int, int> image;
                RomFileLayout::applyReconfigChain(image, addresses, values);
                const int last = records.at(1).length - 1;
                QCOMPARE(image.value(base + last), 0x1000 + last);
            }
        }
    }

    // A configuration change goes into a new chain record at the free
    // address; the read then finds it in the effective image.
    void reconfigurationWrite()
    {
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QString error;
        const SDeviceInfo info = identify(0x40, error);
        QCOMPARE(error, QString());
        const int base = info.romFileLayout.mayReconfigure.first().first;
        const QList<int> addresses = { base + 2, base + 3, base + 4 };
        const QList<int> values = { 0x0102, 0x0304, 0x0506 };

        QSignalSpy written(pm(), &PmBusManager::writeOtpConfigDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "writeOtpConfig", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(0x40, 5)), Q_ARG(QList<int>, addresses),
            Q_ARG(QList<int>, values), Q_ARG(bool, true), Q_ARG(bool, true)));
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.at(0).at(7).toString(), QString());

        QSignalSpy read(pm(), &PmBusManager::readOtpConfigDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "readOtpConfig", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(0x40, 5)), Q_ARG(bool, false)));
        QCOMPARE(read.count(), 1);
        QCOMPARE(read.at(0).at(10).toString(), QString());
        QVERIFY(read.at(0).at(5).toInt() > info.otpCfg2);
        const QMap<int, int> image = read.at(0).at(7).value<QMap<int, int>>();
        for (int i = 0; i < addresses.size(); ++i)
            QCOMPARE(image.value(addresses.at(i)), values.at(i));
    }

    // A reconfiguration that does not fit writes nothing and says so.
    void reconfigurationWithoutRoom()
    {
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        const SDeviceInfo info = identify(0x40, error);
        QCOMPARE(error, QString());
        const RomFileLayout& layout = info.romFileLayout;
        const int start = layout.reconfiguration.first().first;
        const int end = layout.reconfiguration.first().second;
        QList<Record> records;
        for (int p = start; p < end;) {
            const int length = qMin(100, end - p - 1);
            records << Record { length, 1, true, false };
            p += length + 2;
        }
        writeChain(sim, layout, start, records);
        const QMap<int, int> before = sim.otp().programmedWords();

        const int base = layout.mayReconfigure.first().first;
        int count = 0;
        pm()->writeOtpConfig(
            this, idOf(0x40, 5), { base + 2 }, { 0x0102 }, true, true, count, error);
        QVERIFY(error.contains(QStringLiteral("does not fit")));
        QCOMPARE(sim.otp().programmedWords(), before);
    }

    // In the bootloader every word is programmed in two passes; the record's
    // header is written twice in one list (begun, then done), and the second
    // pass must not try to take it back to its begun state.
    void reconfigurationInTheBootloader_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("type");
        QTest::newRow("pimo") << pimo(R"("mode": "bootloader")") << 0x40 << 5;
        QTest::newRow("belvanta, inverted words")
            << belvanta(R"("mode": "bootloader")") << 0x41 << 4;
    }

    void reconfigurationInTheBootloader()
    {
        QFETCH(QByteArray, device);
        QFETCH(int, address);
        QFETCH(int, type);
        Bench bench(device);
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(address);
        QString error;
        const SDeviceInfo info = identify(bootloader, error);
        QCOMPARE(error, QString());
        QCOMPARE(info.deviceType, type);
        const RomFileLayout& layout = info.romFileLayout;
        const int base = layout.mayReconfigure.first().first;
        const QList<int> addresses = { base + 2, base + 3, base + 4 };
        const QList<int> values = { 0x0102, 0x0304, 0x0506 };

        int count = 0;
        pm()->writeOtpConfig(
            this, idOf(bootloader, type), addresses, values, true, true, count, error);
        QCOMPARE(error, QString());
        QCOMPARE(count, 0);
        // A finished record of three words at the free address.
        int length = -1, offset = -1;
        bool isProg = false, isInvl = true;
        layout.decodeReconfigHeader(sim.otp().word(info.otpCfg2),
            sim.otp().word(info.otpCfg2 + 1), length, offset, isProg, isInvl);
        QCOMPARE(length, 3);
        QCOMPARE(offset, 2);
        QVERIFY(isProg);
        QVERIFY(!isInvl);

        int start = -1, end = -1, free = -1, percent = -1;
        QList<int> chainAddresses, chainValues;
        pm()->readOtpConfig(this, idOf(bootloader, type), layout, false, start, end, free,
            percent, chainAddresses, chainValues, error);
        QCOMPARE(error, QString());
        QCOMPARE(free, info.otpCfg2 + 5);
        QMap<int, int> image;
        RomFileLayout::applyReconfigChain(image, chainAddresses, chainValues);
        for (int i = 0; i < addresses.size(); ++i)
            QCOMPARE(image.value(addresses.at(i)), values.at(i));
    }

    void manufacturerStore()
    {
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        const QList<int> addresses = { 0x0C20, 0x0C21, 0x0C30 };
        for (int a : addresses)
            sim.otp().setCell(a, SimulatedOtpMemory::blankCell);
        sim.clearTransactions();

        QSignalSpy progress(pm(), &PmBusManager::writeOtpProgress);
        QSignalSpy done(pm(), &PmBusManager::writeOtpMfrStoreDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "writeOtpMfrStore", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(0x40, 5)), Q_ARG(QList<int>, addresses),
            Q_ARG(QList<int>, QList<int>({ 0x1111, 0x2222, 0x3333 })), Q_ARG(bool, false),
            Q_ARG(bool, false)));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(7).toString(), QString());
        QCOMPARE(progress.count(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(progress.at(i).at(1).toInt(), i + 1);
            QCOMPARE(progress.at(i).at(2).toInt(), 2 - i);
        }
        QList<int> codes;
        for (const QByteArray& t : sim.transactions())
            codes << quint8(t.at(0));
        QCOMPARE(codes,
            QList<int>({ MFR_STORE_CONFIG_BEGIN, MFR_STORE_CONFIG_ADDR_WRITE,
                MFR_STORE_CONFIG_ADDR_WRITE, MFR_STORE_CONFIG_ADDR_WRITE, MFR_STORE_CONFIG_END }));
        QCOMPARE(sim.otp().word(0x0C20), 0x1111);
        QCOMPARE(sim.otp().word(0x0C21), 0x2222);
        QCOMPARE(sim.otp().word(0x0C30), 0x3333);
    }

    void firmwareProgramming_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("jumps");
        QTest::addColumn<bool>("endsInFirmware");
        // An OTP part restarts its firmware after the reset; a RAM part that
        // ran its firmware is started at its application; one that was in its
        // bootloader stays there.
        QTest::newRow("otp part") << pimo() << 0x40 << 1 << true;
        QTest::newRow("ram part") << pimo(R"("memory": "ram")") << 0x40 << 2 << true;
        QTest::newRow("ram part in its bootloader")
            << pimo(R"("memory": "ram", "mode": "bootloader")") << bootloader << 0 << false;
    }

    void firmwareProgramming()
    {
        QFETCH(QByteArray, device);
        QFETCH(int, address);
        QFETCH(int, jumps);
        QFETCH(bool, endsInFirmware);
        setSecret(QStringLiteral("softwareResetTrigger"), QStringLiteral("C0DE"));
        Bench bench(device);
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(address, error);
        QCOMPARE(error, QString());
        setGlobalModel(sim.model(), sim.revision(), false);
        const int application = sim.layout().getApplicationJumpAddress();
        const QMap<int, int> image
            = { { application, 0x0A0A }, { 0x100, 0x0101 }, { 0x101, 0x0202 }, { 0x200, 0x0303 } };
        for (int a : image.keys())
            sim.otp().setCell(a, SimulatedOtpMemory::blankCell);
        const int resets = sim.resetCount();
        sim.clearTransactions();

        QSignalSpy done(pm(), &PmBusManager::programFirmwareDone);
        QVERIFY(QMetaObject::invokeMethod(pm(), "programFirmware", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, idOf(address, 5)),
            QArgument<QMap<int, int>>("QMap<int,int>", image), Q_ARG(bool, true)));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(5).toString(), QString());
        for (auto it = image.cbegin(); it != image.cend(); ++it)
            QCOMPARE(sim.otp().word(it.key()), it.value());
        // Both passes send the words in ascending order with the application's
        // word last.
        const QList<int> order = { 0x0101, 0x0202, 0x0303, 0x0A0A };
        QCOMPARE(streamedWords(sim.transactions()), order + order);
        QVERIFY(sim.resetCount() > resets);
        QCOMPARE(countOf(sim.transactions(), MFR_JUMP_APPLICATION, 2), jumps);
        QCOMPARE(sim.mode() == SimulatedFamilyDevice::Mode::Firmware, endsInFirmware);
    }

    // Without the reset trigger nothing is started.
    void firmwareProgrammingNeedsTheTrigger()
    {
        Bench bench(pimo());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        sim.clearTransactions();
        int count = 0;
        pm()->programFirmware(this, idOf(0x40, 5), { { 0x100, 1 } }, false, count, error);
        QVERIFY(error.contains(QStringLiteral("secrets/softwareResetTrigger")));
        QVERIFY(sim.transactions().isEmpty());
        QCOMPARE(sim.mode(), SimulatedFamilyDevice::Mode::Firmware);
    }
};

VRC_TEST_MAIN(TestOtpConfiguration)
#include "tst_otpconfiguration.moc"
