#include "BoardManager.h"
#include "D2xx.h"
#include "PmBusWorker.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"
#include "ThreadManager.h"

#include <QMutex>
#include <QThread>
#include <QtTest>

// The bus layer on its own: this program links neither the device layer nor
// the simulator, and none of their headers is on its include path.
#if __has_include("PmBusManager.h")                                                                \
    || __has_include(                                                                              \
        "DeviceManager.h") || __has_include("SDeviceInfo.h") || __has_include("Simulation.h")
#error "The bus layer's include path reaches the device layer"
#endif

class TestPmBusWorker : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DWORD count = 0;
        QCOMPARE(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_STATUS(FT_OK));
        if (count > 0)
            QSKIP("an FTDI device is plugged in");
    }

    void withoutTheDeviceLayerTheWorkerIsPlain()
    {
        PmBusWorker* worker = PmBusWorker::instance();
        QCOMPARE(worker->metaObject()->className(), "PmBusWorker");
        QCOMPARE(worker->objectName(), QStringLiteral("PmBusManager"));
        QCOMPARE(PmBusWorker::instance(), worker);
    }

    // The worker threads start, the board manager's listing and a transfer
    // are served on the PmBus Manager thread, and every thread stops in time.
    void threadsStartServeAndStop()
    {
        PmBusWorker* worker = PmBusWorker::instance();
        // Written on the thread that serves the listing, read here.
        QMutex listed;
        QString listedOn;
        QString listError = QStringLiteral("unset");
        bool listedEmpty = false;
        const auto listedThread = [&] {
            QMutexLocker lock(&listed);
            return listedOn;
        };
        connect(
            worker, &PmBusWorker::listBoardsDone, this,
            [&](void* correlator, const QList<QString>& serials, const QString& error) {
                QMutexLocker lock(&listed);
                if (correlator != BoardManager::instance() || !listedOn.isEmpty())
                    return;
                listedOn = QThread::currentThread()->objectName();
                listError = error;
                listedEmpty = serials.isEmpty();
            },
            Qt::DirectConnection);

        ThreadManager::instance()->startThreads(nullptr);
        QCOMPARE(worker->thread()->objectName(), QStringLiteral("PmBus Manager Thread"));
        QCOMPARE(BoardManager::instance()->thread()->objectName(),
            QStringLiteral("Board Manager Thread"));
        QCOMPARE(SlaveManager::instance()->thread()->objectName(),
            QStringLiteral("Slave Manager Thread"));
        QTRY_COMPARE_WITH_TIMEOUT(listedThread(), QStringLiteral("PmBus Manager Thread"), 5000);
        disconnect(worker, &PmBusWorker::listBoardsDone, this, nullptr);
        {
            QMutexLocker lock(&listed);
            QCOMPARE(listError, QString());
            QVERIFY(listedEmpty);
        }

        // Heard on this thread: the worker emits on its own.
        QList<QPair<void*, QString>> reads;
        connect(worker, &PmBusWorker::pmBusReadWordDone, this,
            [&](void* correlator, const SDeviceId&, int, int, const QString& error) {
                reads.append({ correlator, error });
            });
        QTest::ignoreMessage(QtWarningMsg,
            "PmBus read word failed with error: Failed to find handle for serial number "
            "'RM6COM0009'");
        int tag = 0;
        worker->requestPmBusReadWord(&tag, SDeviceId(QStringLiteral("RM6COM0009"), 0x40, 0), 0x8B);
        QTRY_COMPARE_WITH_TIMEOUT(reads.size(), 1, 5000);
        disconnect(worker, &PmBusWorker::pmBusReadWordDone, this, nullptr);
        QCOMPARE(reads.at(0).first, static_cast<void*>(&tag));
        QCOMPARE(reads.at(0).second,
            QStringLiteral("Failed to find handle for serial number 'RM6COM0009'"));

        QThread* pmBusThread = worker->thread();
        QThread* boardThread = BoardManager::instance()->thread();
        QThread* slaveThread = SlaveManager::instance()->thread();
        ThreadManager::instance()->stopThreads();
        QVERIFY(pmBusThread->isFinished());
        QVERIFY(boardThread->isFinished());
        QVERIFY(slaveThread->isFinished());
    }
};

VRC_TEST_MAIN(TestPmBusWorker)
#include "tst_pmbusworker.moc"
