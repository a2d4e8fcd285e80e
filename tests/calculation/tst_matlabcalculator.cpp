#include "CompensatorIds.h"
#include "DataModelCheck.h"
#include "Globals.h"
#include "LogCapture.h"
#include "MatlabCalcTimer.h"
#include "MatlabCalculator.h"
#include "MatlabManager.h"
#include "PimoDataModel.h"
#include "Settings.h"
#include "StandInMatlab.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QtTest>

#include <memory>

// The calculation scheduler on a real Pimo model, with the calculation manager
// on its own thread and a stand-in engine. The engine waits at a gate that the
// tests open and close, so requests in flight stay in flight as long as a test
// needs them to, whatever the machine's speed.
using vrctest::compensatorId;

namespace {

const SCompensatorId frequencyId = compensatorId(0, SCompensatorId::Frequency);
const SCompensatorId ccm0 = compensatorId(0, SCompensatorId::Ccm);
const SCompensatorId trz0 = compensatorId(0, SCompensatorId::Trz);

} // namespace

class TestMatlabCalculator : public QObject {
    Q_OBJECT

private:
    QThread m_thread;
    vrctest::StandInMatlab* m_engine = nullptr;
    QSemaphore m_gate;
    std::unique_ptr<PimoDataModel> m_model;
    std::unique_ptr<MatlabCalculator> m_calculator;
    // "queue <id> <correlator>" and "done <id> <correlator> <error>", in order.
    QStringList m_events;
    QObject m_page;

    void openGate() { m_gate.release(1000000); }
    void closeGate() { m_gate.tryAcquire(m_gate.available()); }

    // Waits until every request in the manager's queue has been handled.
    void drainManager()
    {
        openGate();
        QMetaObject::invokeMethod(
            MatlabManager::instance(), [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::processEvents();
    }

    QString tag(void* correlator) const
    {
        return correlator == m_calculator.get() ? QStringLiteral("auto")
            : correlator == &m_page            ? QStringLiteral("page")
                                               : QStringLiteral("other");
    }

    // A Pimo model whose compensator 0 (the one in use) and compensator 1 (not
    // in use) hold coefficients that the echo keeps as they are.
    void makeModel()
    {
        m_model = std::make_unique<PimoDataModel>(DEVICE_MODEL);
        m_model->setup(QStringLiteral("RD5401P01"));
        m_model->CompParamFormat.setValue(0);
        for (CompensatorRecord* record : { &m_model->compensatorSets[0].ccmRecord,
                 &m_model->compensatorSets[0].trzRecord, &m_model->compensatorSets[1].ccmRecord }) {
            record->SwFreq.setValue(m_model->SwitchFreq.value());
            record->KP.setValue(1.5);
            record->KI.setValue(0.25);
            record->KD.setValue(4);
            record->FD.setValue(80);
            record->pidToZpg();
        }
        // No status yet, so that every status text seen comes from the scheduler.
        for (SCompComp* compensator : m_model->compensatorList) {
            for (CompensatorRecord* record : compensator->recordList)
                record->MatlabCompCalcError.setValue(QString());
        }
        // The frequency answer keeps the values that compensator sets read.
        m_engine->frequencyAnswer.MFR_AFE_CFG_ACTL_OSR = int(m_model->MfrAfeCfgActlOsr.value());
        m_engine->frequencyAnswer.MFR_AFE_CFG_ISCTL_GAIN
            = int(m_model->MfrAfeCfgIsctlGain.value());
        m_engine->frequencyAnswer.MFR_AFE_CFG_ISCTL_OSR = int(m_model->MfrAfeCfgIsctlOsr.value());
    }

    void startCalculator(bool matlab)
    {
        ModeFlags::matlab = matlab;
        makeModel();
        m_calculator = std::make_unique<MatlabCalculator>();
        connect(m_calculator.get(),
            qOverload<void*, SCompensatorId, bool, bool>(&MatlabCalculator::calculateQueue), this,
            [this](void* correlator, SCompensatorId id, bool calculate, bool showGraphs) {
                m_events << QStringLiteral("queue %1 %2 %3%4")
                                .arg(id.toString(), tag(correlator))
                                .arg(int(calculate))
                                .arg(int(showGraphs));
            });
        connect(m_calculator.get(),
            qOverload<void*, SCompensatorId, bool, bool, QString>(&MatlabCalculator::calculateDone),
            this,
            [this](void* correlator, SCompensatorId id, bool calculate, bool showGraphs,
                const QString& error) {
                m_events << QStringLiteral("done %1 %2 %3%4 %5")
                                .arg(id.toString(), tag(correlator))
                                .arg(int(calculate))
                                .arg(int(showGraphs))
                                .arg(error)
                                .trimmed();
            });
        m_calculator->initialize(m_model.get());
    }

    // Nothing due or unanswered, twice a debounce interval apart.
    void settle()
    {
        QString busy;
        for (int round = 0; round < 2; ++round) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_calculator->isAnyCalculationPending(busy), 20000);
            QTest::qWait(MatlabCalculator::defaultTimerInterval * 2);
        }
        QVERIFY2(!m_calculator->isAnyCalculationPending(busy), qPrintable(busy));
        m_events.clear();
    }

    QStringList queued() const { return m_events.filter(QStringLiteral("queue ")); }

    // Every status text of the model.
    QStringList statusTexts() const
    {
        QStringList texts { m_model->MatlabFreqCalcError.toString() };
        for (SCompComp* compensator : m_model->compensatorList) {
            for (CompensatorRecord* record : compensator->recordList)
                texts << record->MatlabCompCalcError.toString();
        }
        return texts;
    }

private slots:
    void initTestCase()
    {
        globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions());
        globalDeviceModel.setValue(QStringLiteral("RD5401P01"));
        MatlabManager* manager = MatlabManager::instance();
        m_engine = new vrctest::StandInMatlab();
        m_engine->echoCoefficients = true;
        m_engine->hold = &m_gate;
        manager->setEngine(std::unique_ptr<Matlab>(m_engine));
        m_thread.setObjectName(QStringLiteral("Matlab Manager Thread"));
        manager->moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(manager, &MatlabManager::start, Qt::QueuedConnection);
        QTRY_VERIFY(manager->isInitialized());
        openGate();
    }

    void cleanupTestCase()
    {
        drainManager();
        m_thread.quit();
        m_thread.wait();
    }

    void cleanup()
    {
        drainManager();
        m_calculator.reset();
        m_model.reset();
        m_events.clear();
        ModeFlags::matlab = false;
        suspendAutoCalc.setValue(false);
        m_engine->error.clear();
        m_engine->compensatorAnswer = Matlab::CompOutParams();
    }

    // ---- MATLAB mode off

    void modeOffAnswersEveryRequestLater()
    {
        startCalculator(false);
        QVERIFY(m_calculator->dataModel() == m_model.get());
        QVERIFY(!m_calculator->timer(1));
        const QStringList statuses = statusTexts();
        const int calculations = m_engine->calculations;

        vrctest::LogCapture log;
        m_calculator->calculateRequest(&m_page, ccm0, true, false);
        QCOMPARE(log.texts(QtWarningMsg),
            QStringList { "MatlabCalculator: CalculateRequest called when in NO_MATLAB mode" });
        // The queue signal inside the call, the answer on a later pass.
        QCOMPARE(m_events, QStringList { "queue Comp0_ccm_2 page 10" });
        QTRY_COMPARE(m_events.size(), 2);
        QCOMPARE(m_events.last(), QString("done Comp0_ccm_2 page 10 MATLAB is not in use"));

        QCOMPARE(statusTexts(), statuses);
        SCompensatorId busy = ccm0;
        QVERIFY(!m_calculator->isCalculationPending(SCompensatorId(), busy));
        QCOMPARE(busy.index, -1);
        QCOMPARE(busy.kind, 0);
        QString busyId = "x";
        QVERIFY(!m_calculator->isAnyCalculationPending(busyId));
        QVERIFY(busyId.isEmpty());

        // Running the pending calculations fires nothing and goes on.
        QVERIFY(m_calculator->runPendingCalculations());
        QTest::qWait(50);
        QCOMPARE(m_events.size(), 2);
        QCOMPARE(int(m_engine->calculations), calculations);
    }

    // ---- MATLAB mode on

    void initialAnalysis()
    {
        startCalculator(true);
        QCOMPARE(m_calculator->timer(1)->compensatorId().kind, 1);
        QCOMPARE(m_calculator->timer(4 * 4 + 3)->compensatorId().index, 4);
        QVERIFY(!m_calculator->timer(5 * 4 + 2));
        // Sent at once, inside initialize: the used sets with coefficients.
        QCOMPARE(queued(), (QStringList { "queue Comp0_ccm_2 auto 00", "queue Comp0_trz_3 auto 00" }));
        settle();
        QCOMPARE(m_calculator->statusValue(ccm0)->toString(), QString());
        QCOMPARE(m_calculator->statusValue(compensatorId(2, SCompensatorId::Ccm))->toString(),
            QString("uninitialized"));
        QCOMPARE(m_calculator->statusValue(compensatorId(4, SCompensatorId::Trz))->toString(),
            QString("uninitialized"));
        // Compensator 1 holds coefficients but is not in use.
        QCOMPARE(m_calculator->statusValue(compensatorId(1, SCompensatorId::Ccm))->toString(),
            QString());
        QCOMPARE(m_calculator->timer(4 + 2)->requestCount(), 0);
        QCOMPARE(m_calculator->timer(2)->requestCount(), 1);
        QCOMPARE(m_calculator->timer(2)->pendingCount(), 0);
    }

    void frequencyChangeHoldsCompensatorSets()
    {
        startCalculator(true);
        settle();
        closeGate();
        m_model->SwitchFreq.setValue(m_model->SwitchFreq.value() * 2);
        QVERIFY(m_calculator->timer(1)->isActive());
        QVERIFY(m_calculator->timer(2)->isActive());
        QCOMPARE(m_events.size(), 0);

        QTRY_COMPARE(queued(), QStringList { "queue Comp0_frequency_1 auto 00" });
        // The compensator sets keep coming due and wait.
        QTest::qWait(MatlabCalculator::defaultTimerInterval * 3);
        QCOMPARE(m_events, QStringList { "queue Comp0_frequency_1 auto 00" });

        m_gate.release(1);
        QTRY_COMPARE(m_events.size(), 4);
        QCOMPARE(m_events.mid(0, 2),
            (QStringList { "queue Comp0_frequency_1 auto 00", "done Comp0_frequency_1 auto 00" }));
        QStringList after = m_events.mid(2);
        after.sort();
        QCOMPARE(after, (QStringList { "queue Comp0_ccm_2 auto 00", "queue Comp0_trz_3 auto 00" }));
        // Each set once, however long its answer takes.
        QTest::qWait(MatlabCalculator::defaultTimerInterval * 3);
        QCOMPARE(m_events.size(), 4);
        QCOMPARE(m_model->MatlabFreqCalcError.toString(), QString());
        openGate();
        settle();
    }

    void inputChangesAreDebounced()
    {
        startCalculator(true);
        settle();
        closeGate();
        const double vin = m_model->VIn.value();
        // Three changes without a pass of the event loop between them: no timer
        // can expire in between, however slow the machine.
        m_model->VIn.setValue(vin * 1.1);
        m_model->VIn.setValue(vin * 1.2);
        m_model->VIn.setValue(vin * 1.3);
        QVERIFY(m_calculator->timer(2)->isActive());
        QVERIFY(!m_calculator->timer(1)->isActive());
        QTRY_COMPARE(m_events.size(), 2);
        QTest::qWait(MatlabCalculator::defaultTimerInterval * 3);
        QStringList events = m_events;
        events.sort();
        QCOMPARE(events, (QStringList { "queue Comp0_ccm_2 auto 00", "queue Comp0_trz_3 auto 00" }));
        openGate();
        settle();
    }

    void suspendedAutoCalcStillServesPages()
    {
        startCalculator(true);
        settle();
        suspendAutoCalc.setValue(true);
        m_model->VIn.setValue(m_model->VIn.value() * 1.5);
        QVERIFY(m_calculator->timer(2)->isActive());
        QTRY_VERIFY(!m_calculator->timer(2)->isActive() && !m_calculator->timer(3)->isActive());
        QCoreApplication::processEvents();
        QCOMPARE(m_events, QStringList());
        QCOMPARE(m_calculator->timer(2)->pendingCount(), 0);

        m_calculator->calculateRequest(&m_page, ccm0, true, true);
        QCOMPARE(m_events, QStringList { "queue Comp0_ccm_2 page 11" });
        QTRY_COMPARE(m_events.size(), 2);
        QCOMPARE(m_events.last(), QString("done Comp0_ccm_2 page 11"));
    }

    void unchangedInputsSkipAnalysis_data()
    {
        QTest::addColumn<int>("vinffNom");
        QTest::addColumn<int>("sentBeforeSkip");
        QTest::newRow("MfrVinffNom 0") << 0 << 2;
        QTest::newRow("MfrVinffNom set") << 5 << 1;
    }

    void unchangedInputsSkipAnalysis()
    {
        QFETCH(int, vinffNom);
        QFETCH(int, sentBeforeSkip);
        m_engine->compensatorAnswer.MFR_VINFF_NOM = vinffNom;
        m_engine->compensatorAnswer.IIR_KP = 77;
        startCalculator(true);
        settle();
        QCOMPARE(m_model->MfrVinffNom.value(), double(vinffNom));
        MatlabCalcTimer* timer = m_calculator->timer(2);
        QCOMPARE(timer->requestCount(), 1);

        // A change and its undoing: the timer runs, the inputs are as sent.
        const double vin = m_model->VIn.value();
        for (int round = 1; round <= 2; ++round) {
            const int before = timer->requestCount();
            m_model->compensatorSets[0].ccmRecord.RegKP.setValue(5);
            vrctest::LogCapture log;
            m_model->VIn.setValue(vin * 2);
            m_model->VIn.setValue(vin);
            QVERIFY(timer->isActive());
            QTRY_VERIFY(!timer->isActive() && timer->pendingCount() == 0);
            const bool skipped = timer->requestCount() == before;
            QCOMPARE(skipped, before + 1 > sentBeforeSkip);
            if (skipped) {
                QVERIFY(log.contains(
                    "MatlabCalculator: Skipped calculation for Comp0_ccm_2 as inputs are unchanged"));
            }
            // Skipped or answered, the result is back in place.
            QCOMPARE(m_model->compensatorSets[0].ccmRecord.RegKP.value(), 77.0);
        }
        QCOMPARE(timer->requestCount(), sentBeforeSkip);
    }

    void failedAnswers()
    {
        startCalculator(true);
        settle();
        DMTString* status = m_calculator->statusValue(ccm0);
        QCOMPARE(status->toString(), QString());
        m_engine->error = QStringLiteral("no convergence");

        vrctest::LogCapture log;
        m_calculator->calculateRequest(&m_page, ccm0, true, false);
        QTRY_COMPARE(m_events.size(), 2);
        QCOMPARE(m_events.last(), QString("done Comp0_ccm_2 page 10 no convergence"));
        QVERIFY(log.contains(
            "MatlabCalculator: Calculation failed for Comp0_ccm_2 (error: no convergence)"));
        QCOMPARE(status->toString(), QString());

        m_calculator->calculateRequest(&m_page, ccm0, false, false);
        QTRY_COMPARE(m_events.size(), 4);
        QCOMPARE(status->toString(), QString("no convergence"));
        QCOMPARE(status->state(), int(DMTValue::ERROR));

        m_calculator->calculateRequest(&m_page, frequencyId, false, false);
        QTRY_COMPARE(m_events.size(), 6);
        QCOMPARE(m_model->MatlabFreqCalcError.toString(), QString("no convergence"));
        m_engine->error.clear();
        settle();
    }

    void pendingCalculationsAreNamed()
    {
        startCalculator(true);
        settle();
        closeGate();
        m_model->SwitchFreq.setValue(m_model->SwitchFreq.value() * 1.5);
        SCompensatorId busy;
        QVERIFY(m_calculator->isCalculationPending(SCompensatorId(), busy));
        QCOMPARE(busy.toString(), QString("Comp0_frequency_1"));
        QVERIFY(m_calculator->isCalculationPending(compensatorId(3, SCompensatorId::Trz), busy));
        QCOMPARE(busy.toString(), QString("Comp0_trz_3"));
        QVERIFY(
            m_calculator->isCalculationPending(compensatorId(-1, SCompensatorId::Frequency), busy));
        QCOMPARE(busy.toString(), QString("Comp0_frequency_1"));

        // The write check waits, naming the frequency configuration, until it
        // has been answered.
        QTRY_COMPARE(queued().size(), 1);
        QString label;
        QTimer::singleShot(300, this, [this, &label] {
            if (auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
                label = dialog->labelText();
            openGate();
        });
        QVERIFY(DataModelCheck::waitMatlabCalculations(nullptr, *m_calculator, true));
        QCOMPARE(label, QString("Waiting for MATLAB calculation (Comp0_frequency_1) to complete"));
        QString busyId;
        QVERIFY(!m_calculator->isAnyCalculationPending(busyId));
        QCOMPARE(m_calculator->timer(1)->pendingCount(), 0);
    }

    void requestsWithoutCalculationAreRefused_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("kind");
        QTest::newRow("index 5") << 5 << int(SCompensatorId::Ccm);
        QTest::newRow("kind 4") << 0 << int(SCompensatorId::Last);
        QTest::newRow("kind 0") << 0 << int(SCompensatorId::All);
        QTest::newRow("frequency of index 1") << 1 << int(SCompensatorId::Frequency);
        QTest::newRow("negative index") << -1 << int(SCompensatorId::Last) + 1;
    }

    void requestsWithoutCalculationAreRefused()
    {
        QFETCH(int, index);
        QFETCH(int, kind);
        startCalculator(true);
        settle();
        const int calculations = m_engine->calculations;
        const SCompensatorId id = compensatorId(index, kind);
        vrctest::LogCapture log;
        m_calculator->calculateRequest(&m_page, id, false, true);
        QCOMPARE(m_events.size(), 1);
        QVERIFY(m_events.first().startsWith("queue " + id.toString() + " page 01"));
        QTRY_COMPARE(m_events.size(), 2);
        QCOMPARE(m_events.last(), "done " + id.toString() + " page 01 No calculation for " + id.toString());
        QCOMPARE(log.texts(QtWarningMsg).size(), 1);
        QTest::qWait(50);
        QCOMPARE(int(m_engine->calculations), calculations);
        QCOMPARE(m_calculator->timer(1)->requestCount(), 0);
    }

    void runPendingCalculationsFiresEverything()
    {
        startCalculator(true);
        settle();
        QVERIFY(m_calculator->runPendingCalculations());
        QStringList events = queued();
        events.sort();
        // The frequency configuration first (key order); the sets follow once
        // it is answered, and analyses with unchanged inputs are skipped.
        QCOMPARE(events, QStringList { "queue Comp0_frequency_1 auto 00" });
        // Every set came due, used or not, and waits for the frequency.
        for (int key = 2; key < 4 * 5; ++key) {
            if (key % 4 >= 2)
                QVERIFY2(m_calculator->timer(key)->isActive(), qPrintable(QString::number(key)));
        }
        settle();
    }

    void destructionReleasesTimersAndRequests()
    {
        startCalculator(true);
        settle();
        closeGate();
        m_calculator->calculateRequest(&m_page, ccm0, true, false);
        QCOMPARE(m_calculator->timer(2)->pendingCount(), 1);
        QPointer<MatlabCalcTimer> timer = m_calculator->timer(2);
        m_calculator.reset();
        QVERIFY(timer.isNull());
        // The answer to the forgotten request reaches nobody.
        drainManager();
        QCOMPARE(m_events, QStringList { "queue Comp0_ccm_2 page 10" });
    }
};

VRC_TEST_MAIN(TestMatlabCalculator)

#include "tst_matlabcalculator.moc"
