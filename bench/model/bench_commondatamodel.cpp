#include "TestEnvironment.h"

#include "PimoDataModel.h"

#include <QtTest>

// Building, setting up and dropping a Pimo model, and cloning one.
class BenchCommonDataModel : public QObject {
    Q_OBJECT

private slots:
    void constructSetupDestroy_data();
    void constructSetupDestroy();
    void clone_data();
    void clone();
};

void BenchCommonDataModel::constructSetupDestroy_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("device model") << int(DEVICE_MODEL);
    QTest::newRow("working model") << int(WORKING_MODEL);
}

void BenchCommonDataModel::constructSetupDestroy()
{
    QFETCH(int, kind);
    QBENCHMARK {
        auto* model = new PimoDataModel(kind);
        model->setup(QStringLiteral("RD5401"));
        delete model;
    }
}

void BenchCommonDataModel::clone_data()
{
    constructSetupDestroy_data();
}

void BenchCommonDataModel::clone()
{
    QFETCH(int, kind);
    PimoDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RD5401"));
    QBENCHMARK {
        CommonDataModel* copy = model.clone(kind);
        delete copy;
    }
}

VRC_TEST_MAIN(BenchCommonDataModel)
#include "bench_commondatamodel.moc"
