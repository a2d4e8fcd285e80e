#include "CompensatorIds.h"
#include "Globals.h"
#include "MatlabCalcTimer.h"
#include "MatlabCalculator.h"
#include "MatlabManager.h"
#include "PimoDataModel.h"
#include "Settings.h"
#include "StandInMatlab.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QThread>
#include <QtTest>

#include <memory>

using vrctest::compensatorId;

namespace {

// The worst case: every compensator in use, so that every calculation
// compares its inputs.
class AllInUseModel : public PimoDataModel {
public:
    AllInUseModel() : PimoDataModel(DEVICE_MODEL) { }
    bool isCompUsed(int index) const override { return index >= 0 && index < 5; }
};

// A Pimo model whose every coefficient set holds coefficients.
std::unique_ptr<PimoDataModel> makeModel()
{
    std::unique_ptr<PimoDataModel> model = std::make_unique<AllInUseModel>();
    model->setup(QStringLiteral("RD5401P01"));
    for (SCompComp* compensator : model->compensatorList) {
        for (CompensatorRecord* record : compensator->recordList) {
            record->SwFreq.setValue(model->SwitchFreq.value());
            record->KP.setValue(1.5);
            record->KI.setValue(0.25);
            record->KD.setValue(4);
            record->FD.setValue(80);
            record->pidToZpg();
        }
    }
    return model;
}

} // namespace

class BenchMatlabCalculator : public QObject {
    Q_OBJECT

private:
    // Set up once: QBENCHMARK runs a benchmark function more than once.
    QThread m_thread;
    std::unique_ptr<PimoDataModel> m_model;
    std::unique_ptr<MatlabCalculator> m_calculator;

private slots:
    // The manager on its thread with an engine that confirms every analysis,
    // and a settled scheduler with the MATLAB mode on.
    void initTestCase()
    {
        globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions());
        globalDeviceModel.setValue(QStringLiteral("RD5401P01"));

        MatlabManager* manager = MatlabManager::instance();
        auto engine = std::make_unique<vrctest::StandInMatlab>();
        engine->echoCoefficients = true;
        // A nominal feed-forward lets unchanged inputs be skipped.
        engine->compensatorAnswer.MFR_VINFF_NOM = 1;
        manager->setEngine(std::move(engine));
        manager->moveToThread(&m_thread);
        m_thread.start();
        QVERIFY(QMetaObject::invokeMethod(
            manager, &MatlabManager::start, Qt::BlockingQueuedConnection));

        ModeFlags::matlab = true;
        m_model = makeModel();
        m_calculator = std::make_unique<MatlabCalculator>();
        m_calculator->initialize(m_model.get());
        QVERIFY(m_calculator->runPendingCalculations());
        QString busy;
        QTRY_VERIFY_WITH_TIMEOUT(!m_calculator->isAnyCalculationPending(busy), 20000);
        QTest::qWait(300);
        QTRY_VERIFY_WITH_TIMEOUT(!m_calculator->isAnyCalculationPending(busy), 20000);
        QCOMPARE(m_model->MfrVinffNom.value(), 1.0);
    }

    void cleanupTestCase()
    {
        m_calculator.reset();
        m_model.reset();
        ModeFlags::matlab = false;
        QMetaObject::invokeMethod(MatlabManager::instance(), [] {}, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // The end of a bulk operation: every one of the eleven calculations comes
    // due, compares its inputs (about 60 each) with the ones last sent and, as
    // nothing changed, restores its outputs and sends nothing.
    void bulkOperationEnd()
    {
        const int sent = m_calculator->timer(1)->requestCount() + m_calculator->timer(2)->requestCount();
        QBENCHMARK {
            emit m_model->bulkOperationEnded();
        }
        QCOMPARE(m_calculator->timer(1)->requestCount() + m_calculator->timer(2)->requestCount(), sent);
        QString busy;
        QVERIFY(!m_calculator->isAnyCalculationPending(busy));
    }

    // One input record of a compensator analysis.
    void generateCompInParams()
    {
        const SCompensatorId id = compensatorId(0, SCompensatorId::Trz);
        Matlab::CompInParams in;
        QBENCHMARK {
            in = m_calculator->generateCompInParams(id, false, false);
        }
        QCOMPARE(in.IIRS_KP, 1.5);
    }
};

VRC_TEST_MAIN(BenchMatlabCalculator)

#include "bench_matlabcalculator.moc"
