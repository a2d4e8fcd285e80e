#include "CalibrationFixture.h"

#include "BusTestSupport.h"
#include "CalibrationRequests.h"
#include "PmBusCommands.h"
#include "TestEnvironment.h"

using namespace PmBusCommands;
using namespace caltest;

namespace {

enum : int { MFR_PHASE_ENABLE = 0xE8 };

// Every reply a batch passes on, as "kind code value [error]".
class Recorder : public QObject {
public:
    explicit Recorder(CalibrationRequests* batch)
    {
        connect(batch, &CalibrationRequests::byteRead, this,
            [this](int code, int value, const QString& error) {
                add("byteRead", code, value, error);
            });
        connect(batch, &CalibrationRequests::wordRead, this,
            [this](int code, int value, const QString& error) {
                add("wordRead", code, value, error);
            });
        connect(batch, &CalibrationRequests::byteWritten, this,
            [this](int code, int value, const QString& error) {
                add("byteWritten", code, value, error);
            });
        connect(batch, &CalibrationRequests::registerRead, this,
            [this](int code, int value, const QString& error) {
                add("registerRead", code, value, error);
            });
        connect(batch, &CalibrationRequests::registerWritten, this,
            [this](int code, int value, int, const QString& error) {
                add("registerWritten", code, value, error);
            });
        connect(batch, &CalibrationRequests::delayed, this,
            [this](int ms, const QString& error) { add("delayed", ms, 0, error); });
    }

    QStringList log;

private:
    void add(const char* kind, int code, int value, const QString& error)
    {
        log << QStringLiteral("%1 %2 %3%4")
                   .arg(QLatin1String(kind))
                   .arg(code, 0, 16)
                   .arg(uint(value), 0, 16)
                   .arg(error.isEmpty() ? QString() : QStringLiteral(" ") + error);
    }
};

} // namespace

class TestCalibrationRequests : public QObject {
    Q_OBJECT

private:
    QThread m_thread;
    std::unique_ptr<CalibrationBench> m_bench;

    SDeviceId deviceId() const { return SDeviceId(familytest::serial, char(address), 0); }

private slots:
    void initTestCase()
    {
        startWorkers(m_thread);
        m_bench.reset(new CalibrationBench(2, R"("registers": {"CMC_MFR_IOUT_RD_FACTOR": 4})"));
        QVERIFY(m_bench->isReady());
    }

    void cleanupTestCase()
    {
        m_bench.reset();
        stopWorkers(m_thread);
    }

    // Every kind of request, served and answered in the order made; nothing
    // goes to the bus before send().
    void repliesInOrder()
    {
        SimulatedFamilyDevice& sim = m_bench->sim();
        const int cbcen = sim.registerAddress(QStringLiteral("VRC_CBCEN"));
        QVERIFY(cbcen >= 0);
        const quint32 saved = sim.registerValue(QStringLiteral("VRC_CBCEN"));

        QPointer<CalibrationRequests> batch = new CalibrationRequests(deviceId());
        Recorder recorder(batch);
        batch->writeByte(MFR_PHASE_ENABLE, 2);
        batch->readByte(MFR_PHASE_ENABLE);
        batch->writeByte(PHASE, 1);
        batch->readWord(READ_IOUT);
        batch->readRegister(cbcen);
        batch->writeRegister(cbcen, 0x5, 0x10F);
        batch->readRegister(cbcen);
        batch->delay(0);
        batch->writeRegister(cbcen, int(saved), -1);
        batch->writeByte(MFR_PHASE_ENABLE, 3);
        QCOMPARE(batch->pending(), 10);

        m_bench->bench->bus.clearLines(familytest::serial);
        waitServed(false);
        QCOMPARE(m_bench->bench->bus.lines(familytest::serial).size(), 0);

        batch->send();
        QTRY_COMPARE(batch->pending(), 0);
        const QStringList& log = recorder.log;
        QCOMPARE(log.size(), 10);
        QCOMPARE(log.at(0), QStringLiteral("byteWritten e8 2"));
        QCOMPARE(log.at(1), QStringLiteral("byteRead e8 2"));
        QCOMPARE(log.at(2), QStringLiteral("byteWritten 4 1"));
        QVERIFY(log.at(3).startsWith(QStringLiteral("wordRead 8c ")));
        QCOMPARE(
            log.at(4), QStringLiteral("registerRead %1 %2").arg(cbcen, 0, 16).arg(saved, 0, 16));
        QCOMPARE(log.at(5), QStringLiteral("registerWritten %1 5").arg(cbcen, 0, 16));
        QCOMPARE(log.at(6),
            QStringLiteral("registerRead %1 %2")
                .arg(cbcen, 0, 16)
                .arg((saved & ~0x10Fu) | 5, 0, 16));
        QCOMPARE(log.at(7), QStringLiteral("delayed 0 0"));
        QCOMPARE(log.at(9), QStringLiteral("byteWritten e8 3"));
        QCOMPARE(sim.registerValue(QStringLiteral("VRC_CBCEN")), saved);
        batch->abandon();
        QTRY_VERIFY(!batch);
    }

    // Replies to other requesters and to other batches never reach a batch,
    // also when they come between its own.
    void foreignRepliesIgnored()
    {
        const SDeviceId device = deviceId();
        QPointer<CalibrationRequests> first = new CalibrationRequests(device);
        QPointer<CalibrationRequests> second = new CalibrationRequests(device);
        Recorder firstRecorder(first);
        Recorder secondRecorder(second);
        int other = 0;
        for (int i = 0; i < 5; ++i) {
            first->readWord(READ_IOUT);
            first->send();
            pm()->requestPmBusReadWord(&other, device, READ_IOUT);
            pm()->requestPmBusReadWord(nullptr, device, READ_IOUT);
            second->readWord(READ_TEMPERATURE_1);
            second->send();
        }
        QTRY_COMPARE(first->pending() + second->pending(), 0);
        waitServed(false);
        QCoreApplication::processEvents();
        const QStringList& firstLog = firstRecorder.log;
        const QStringList& secondLog = secondRecorder.log;
        QCOMPARE(firstLog.size(), 5);
        QCOMPARE(secondLog.size(), 5);
        for (const QString& line : firstLog)
            QVERIFY2(line.startsWith(QStringLiteral("wordRead 8c ")), qPrintable(line));
        for (const QString& line : secondLog)
            QVERIFY2(line.startsWith(QStringLiteral("wordRead 8d ")), qPrintable(line));
        first->abandon();
        second->abandon();
        QTRY_VERIFY(!first && !second);
    }

    // Replies that came while the batch's thread was busy reach it in one
    // queued call, not one each.
    void queuedRepliesTakenTogether()
    {
        QPointer<CalibrationRequests> batch = new CalibrationRequests(deviceId());
        Recorder recorder(batch);
        bustest::QueuedCallCounter toBatch(batch);
        for (int i = 0; i < 50; ++i)
            batch->readWord(READ_IOUT);
        batch->send();
        waitServed(false);
        QCoreApplication::processEvents();
        QCOMPARE(toBatch.count, 1);
        QCOMPARE(recorder.log.size(), 50);
        QCOMPARE(batch->pending(), 0);
        batch->abandon();
        QTRY_VERIFY(!batch);
    }

    // Batches come and go while the PmBus thread answers another one: none
    // of them is called after it has gone (a crash when they are).
    void batchesGoWhileRepliesFlow()
    {
        QPointer<CalibrationRequests> busy = new CalibrationRequests(deviceId());
        Recorder recorder(busy);
        constexpr int replies = 100000;
        for (int i = 0; i < replies; ++i)
            busy->delay(0);
        std::atomic<bool> served { false };
        int marker = 0;
        const auto connection = connect(
            pm(), &PmBusManager::delayDone, pm(),
            [&](void* context) {
                if (context == &marker)
                    served = true;
            },
            Qt::DirectConnection);
        busy->send();
        pm()->requestDelay(&marker, 0);
        QElapsedTimer timer;
        timer.start();
        while (!served && timer.elapsed() < 30000)
            delete new CalibrationRequests(deviceId());
        disconnect(connection);
        QVERIFY(served);
        QTRY_COMPARE(recorder.log.size(), replies);
        busy->abandon();
        QTRY_VERIFY(!busy);
    }

    // An abandoned batch passes nothing on, still sends what it holds, and
    // goes only once the last reply due has come.
    void abandonedBatchGoesAfterItsLastReply()
    {
        QPointer<CalibrationRequests> batch = new CalibrationRequests(deviceId());
        Recorder recorder(batch);
        m_bench->bench->bus.clearLines(familytest::serial);
        for (int i = 0; i < 3; ++i)
            batch->readWord(READ_IOUT);
        batch->send();
        batch->readWord(READ_TEMPERATURE_1);
        batch->abandon();
        QVERIFY(batch);
        QCOMPARE(batch->pending(), 4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(batch);
        waitServed(false);
        QCOMPARE(m_bench->bench->bus.lines(familytest::serial).size(), 4);
        QTRY_VERIFY(!batch);
        QCOMPARE(recorder.log, QStringList());

        QPointer<CalibrationRequests> idle = new CalibrationRequests(deviceId());
        idle->abandon();
        QTRY_VERIFY(!idle);
    }
};

VRC_TEST_MAIN(TestCalibrationRequests)
#include "tst_calibrationrequests.moc"
