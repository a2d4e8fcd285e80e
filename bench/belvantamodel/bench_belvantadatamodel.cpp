#include "TestEnvironment.h"

#include "BelvantaDataModel.h"

#include <QtTest>

// Building and setting up a Belvanta model, and one delay edit that
// recalculates its fault-response word.
class BenchBelvantaDataModel : public QObject {
    Q_OBJECT

private slots:
    void constructSetupDestroy_data();
    void constructSetupDestroy();
    void delayEdit();
};

void BenchBelvantaDataModel::constructSetupDestroy_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("device model") << int(DEVICE_MODEL);
    QTest::newRow("working model") << int(WORKING_MODEL);
}

void BenchBelvantaDataModel::constructSetupDestroy()
{
    QFETCH(int, kind);
    QBENCHMARK {
        auto* model = new BelvantaDataModel(kind);
        model->setup(QStringLiteral("RM6430L01"));
        delete model;
    }
}

void BenchBelvantaDataModel::delayEdit()
{
    BelvantaDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    DMTDouble& delay = model.protectionEvents[CommonDataModel::VoutOVEvent].Delay;
    double ms = 1;
    QBENCHMARK {
        ms = ms >= 80 ? 1 : ms + 1.5;
        delay.setValue(ms);
    }
}

VRC_TEST_MAIN(BenchBelvantaDataModel)
#include "bench_belvantadatamodel.moc"
