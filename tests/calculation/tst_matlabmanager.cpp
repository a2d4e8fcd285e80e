#include "Globals.h"
#include "LogCapture.h"
#include "MatlabManager.h"
#include "SCalculationRequest.h"
#include "StandInMatlab.h"
#include "TestEnvironment.h"

#include <QThread>
#include <QtTest>

#include <cstring>

// The calculation manager on a thread of its own, as the thread manager runs
// it; each case has a manager of its own.
namespace {

class FreshManager : public MatlabManager { };

struct Answer {
    void* correlator;
    QString name;
    bool outputZero;
    QString outputName;
    int gainMarginTimes4;
    QString error;
};

template<class Record>
bool isZero(const Record& record)
{
    static const Record zero;
    return std::memcmp(&record, &zero, sizeof record) == 0;
}

Matlab::CompInParams compensatorRequest(const QString& name)
{
    Matlab::CompInParams in;
    Matlab::setName(in.name, name);
    in.calculate = true;
    in.VIN = 12;
    return in;
}

} // namespace

class TestMatlabManager : public QObject {
    Q_OBJECT

private:
    QThread* m_thread = nullptr;
    FreshManager* m_manager = nullptr;
    vrctest::StandInMatlab* m_engine = nullptr;
    QList<Answer> m_answers;
    QList<bool> m_initialized;

    // A manager moved to a running "Matlab Manager Thread", with a stand-in
    // engine unless the real one is asked for.
    void startManager(bool standIn, bool initializes = true)
    {
        m_manager = new FreshManager();
        if (standIn) {
            m_engine = new vrctest::StandInMatlab();
            m_engine->initializeResult = initializes;
            m_engine->compensatorAnswer.GAINMARGIN = 6.25;
            m_manager->setEngine(std::unique_ptr<Matlab>(m_engine));
        }
        m_thread = new QThread();
        m_thread->setObjectName(QStringLiteral("Matlab Manager Thread"));
        m_manager->moveToThread(m_thread);
        connect(m_manager, &MatlabManager::initialized, this,
            [this](bool success) { m_initialized << success; });
        connect(m_manager,
            qOverload<void*, const Matlab::CompInParams&, const Matlab::CompOutParams&,
                const QString&>(&MatlabManager::calculateDone),
            this,
            [this](void* correlator, const Matlab::CompInParams& in,
                const Matlab::CompOutParams& out, const QString& error) {
                m_answers << Answer { correlator, Matlab::nameText(in.name), isZero(out),
                    Matlab::nameText(out.name), int(out.GAINMARGIN * 4), error };
            });
        connect(m_manager,
            qOverload<void*, const Matlab::FreqInParams&, const Matlab::FreqOutParams&,
                const QString&>(&MatlabManager::calculateDone),
            this,
            [this](void* correlator, const Matlab::FreqInParams& in,
                const Matlab::FreqOutParams& out, const QString& error) {
                m_answers << Answer { correlator, Matlab::nameText(in.name), isZero(out),
                    Matlab::nameText(out.name), 0, error };
            });
        m_thread->start();
        QMetaObject::invokeMethod(m_manager, &MatlabManager::start, Qt::QueuedConnection);
    }

    void sendCompensator(void* correlator, const QString& name)
    {
        emit m_manager->calculateQueue(correlator, compensatorRequest(name));
    }

    // Holds the manager's thread until the returned semaphore is released.
    static QSemaphore* blockThread(QObject* manager)
    {
        auto* gate = new QSemaphore();
        QMetaObject::invokeMethod(
            manager, [gate] { gate->acquire(); }, Qt::QueuedConnection);
        return gate;
    }

private slots:
    void init()
    {
        m_answers.clear();
        m_initialized.clear();
        m_engine = nullptr;
    }
    void cleanup()
    {
        if (m_thread && m_thread->isRunning()) {
            m_thread->quit();
            m_thread->wait();
        }
        delete m_manager;
        delete m_thread;
        m_manager = nullptr;
        m_thread = nullptr;
        ModeFlags::matlab = false;
    }

    void startsAtOnceWithMatlabOff()
    {
        startManager(false);
        QTRY_COMPARE(m_initialized, QList<bool> { true });
        QVERIFY(m_manager->isInitialized());
        QCOMPARE(m_manager->libraryVersion(), QStringLiteral("0.0"));
        QCOMPARE(m_manager->runtimeVersion(), QStringLiteral("9.00"));
        QVERIFY(QMetaType::type("Matlab::CompOutParams") != QMetaType::UnknownType);

        // A later initialisation emits nothing.
        QVERIFY(m_manager->initialize());
        QCoreApplication::processEvents();
        QCOMPARE(m_initialized.size(), 1);

        // The engine refuses with the mode off; the answer keeps the input.
        SCalculationRequest tag;
        Matlab::FreqInParams frequency;
        Matlab::setName(frequency.name, QStringLiteral("Comp0_frequency_1"));
        emit m_manager->calculateQueue(&tag, frequency);
        sendCompensator(&tag, QStringLiteral("Comp1_trz_7_calculate_avpOff"));
        QTRY_COMPARE(m_answers.size(), 2);
        QCOMPARE(m_answers[0].correlator, &tag);
        QCOMPARE(m_answers[0].name, QStringLiteral("Comp0_frequency_1"));
        QVERIFY(m_answers[0].outputZero);
        QCOMPARE(m_answers[0].error,
            QStringLiteral("MATLAB::calculate frequency invoked when MATLAB disabled"));
        QCOMPARE(m_answers[1].name, QStringLiteral("Comp1_trz_7_calculate_avpOff"));
        QCOMPARE(m_answers[1].error,
            QStringLiteral("MATLAB::calculate compensator invoked when MATLAB disabled"));

        m_manager->requestStop();
        QVERIFY(m_thread->wait(1000));
        QVERIFY(!m_manager->isInitialized());
    }

    void versionIsEmptyBeforeTheFirstStart()
    {
        FreshManager manager;
        QVERIFY(manager.libraryVersion().isEmpty());
        QCOMPARE(manager.runtimeVersion(), QStringLiteral("9.00"));
    }

    void matlabOnWithoutRuntimeFails()
    {
        ModeFlags::matlab = true;
        qputenv("Path", "");
        qunsetenv("ProgramFiles");
        qunsetenv("ProgramFiles(x86)");
        vrctest::LogCapture log;
        FreshManager manager;
        QSignalSpy initialized(&manager, &MatlabManager::initialized);
        QVERIFY(!manager.initialize());
        QCOMPARE(initialized.count(), 1);
        QCOMPARE(initialized.at(0).at(0).toBool(), false);
        QVERIFY(!manager.isInitialized());
        QVERIFY(log.texts(QtWarningMsg).contains("Matlab::initialize step 1 failed"));
        QVERIFY(!manager.isMatlabRuntimeInstalled());
        QVERIFY(!manager.isVcRedistInstalled());
        // A later call tries again.
        QVERIFY(!manager.initialize());
        QCOMPARE(initialized.count(), 2);
    }

    void requestsBeforeInitialisationAreRefused()
    {
        startManager(true, false);
        QTRY_COMPARE(m_initialized, QList<bool> { false });
        SCalculationRequest tag;
        sendCompensator(&tag, QStringLiteral("first"));
        // Not initialised and exiting: the initialisation is named.
        QSemaphore* gate = blockThread(m_manager);
        sendCompensator(&tag, QStringLiteral("second"));
        m_manager->requestStop();
        gate->release();
        QVERIFY(m_thread->wait(1000));
        delete gate;

        QTRY_COMPARE(m_answers.size(), 2);
        for (const Answer& answer : m_answers) {
            QCOMPARE(answer.error, QStringLiteral("MATLAB is not initialized"));
            QVERIFY(answer.outputZero);
        }
        QCOMPARE(m_answers[1].name, QStringLiteral("second"));
        QCOMPARE(m_engine->calculations.load(), 0);
        // stop() after the failed start does not shut the engine down.
        QCOMPARE(m_engine->shutdownCalls.load(), 0);
    }

    void stopLetsTheRunningCalculationFinish()
    {
        startManager(true);
        QTRY_COMPARE(m_initialized, QList<bool> { true });
        QCOMPARE(m_manager->libraryVersion(), QStringLiteral("1.0 stand-in"));
        QSemaphore hold;
        m_engine->hold = &hold;
        SCalculationRequest first;
        SCalculationRequest waiting;
        sendCompensator(&first, QStringLiteral("running"));
        QVERIFY(m_engine->started.tryAcquire(1, 5000));
        sendCompensator(&waiting, QStringLiteral("waiting"));
        m_manager->requestStop();
        hold.release();
        QVERIFY(m_thread->wait(2000));

        QTRY_COMPARE(m_answers.size(), 2);
        QCOMPARE(m_answers[0].correlator, &first);
        QVERIFY(m_answers[0].error.isEmpty());
        QCOMPARE(m_answers[0].gainMarginTimes4, 25);
        QCOMPARE(m_answers[0].outputName, QStringLiteral("running"));
        QCOMPARE(m_answers[1].correlator, &waiting);
        QCOMPARE(m_answers[1].name, QStringLiteral("waiting"));
        QCOMPARE(m_answers[1].error, QStringLiteral("MATLAB is exiting"));
        QVERIFY(m_answers[1].outputZero);
        QCOMPARE(m_engine->calculations.load(), 1);
        QCOMPARE(m_engine->shutdownCalls.load(), 1);
        QVERIFY(!m_manager->isInitialized());
    }

    void failedCalculationKeepsTheOutputZero()
    {
        startManager(true);
        QTRY_COMPARE(m_initialized, QList<bool> { true });
        m_engine->error = QStringLiteral("Matlab, Total ESR must be greater than zero");
        sendCompensator(nullptr, QStringLiteral("Comp0_ccm_2_analyze_avpOn"));
        QTRY_COMPARE(m_answers.size(), 1);
        QCOMPARE(m_answers[0].name, QStringLiteral("Comp0_ccm_2_analyze_avpOn"));
        QVERIFY(m_answers[0].outputZero);
        QCOMPARE(m_answers[0].error, m_engine->error);
        m_manager->requestStop();
        QVERIFY(m_thread->wait(1000));
    }
};

VRC_TEST_MAIN(TestMatlabManager)

#include "tst_matlabmanager.moc"
