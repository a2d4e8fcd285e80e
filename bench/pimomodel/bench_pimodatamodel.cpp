#include "TestEnvironment.h"

#include "ConfigFile.h"
#include "DataModelRules.h"
#include "OtpMap.h"
#include "PimoDataModel.h"
#include "Settings.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The Pimo model beside a type-5 model of the common values only (the model
// before the family declared its values): building one, one VOutOn edit with
// every dependent value and rule, and the bulk load of a full project.
class BenchPimoDataModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void constructSetupDestroy_data();
    void constructSetupDestroy();
    void editVOutOn_data();
    void editVOutOn();
    void loadProject_data();
    void loadProject();

private:
    QTemporaryDir m_dir;
};

namespace {

const QString kModel = QStringLiteral("RD5401P01");

// The common values of a type-5 model with the family's lists undeclared.
class CommonOnlyModel : public CommonDataModel {
public:
    explicit CommonOnlyModel(int kind) : CommonDataModel(kind) { fillPinStrapLists(); }
    int deviceType() const override { return 5; }
};

std::unique_ptr<CommonDataModel> makeModel(bool pimo, int kind)
{
    std::unique_ptr<CommonDataModel> model;
    if (pimo)
        model = std::make_unique<PimoDataModel>(kind);
    else
        model = std::make_unique<CommonOnlyModel>(kind);
    model->setup(kModel);
    return model;
}

void addRows()
{
    QTest::addColumn<bool>("pimo");
    QTest::newRow("common only") << false;
    QTest::newRow("Pimo") << true;
}

QtMessageHandler previousHandler = nullptr;
qint64 fakeNow = 0;

// Debug traces would measure the console, not the model.
void dropDebug(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg && type != QtWarningMsg)
        previousHandler(type, context, text);
}

} // namespace

void BenchPimoDataModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    previousHandler = qInstallMessageHandler(dropDebug);
    globalDeviceModel.setValue(kModel);
    // Every validation a second apart: the loop detector never refuses one.
    DataModelRules::setClockSource([] { return fakeNow += 1000; });
    DataModelRules::setFeatureMaskSource([](int) { return 0x8000; });
}

void BenchPimoDataModel::cleanupTestCase()
{
    DataModelRules::setClockSource(nullptr);
    DataModelRules::setFeatureMaskSource(nullptr);
    qInstallMessageHandler(previousHandler);
}

void BenchPimoDataModel::constructSetupDestroy_data()
{
    addRows();
}

void BenchPimoDataModel::constructSetupDestroy()
{
    QFETCH(bool, pimo);
    QBENCHMARK {
        makeModel(pimo, DEVICE_MODEL);
    }
}

void BenchPimoDataModel::editVOutOn_data()
{
    addRows();
}

void BenchPimoDataModel::editVOutOn()
{
    QFETCH(bool, pimo);
    auto model = makeModel(pimo, WORKING_MODEL);
    // Every pin-strap row in use.
    model->Config0ResistorType.setValue(1);
    model->VOutPinConfig.setValue(1);
    model->CompPinConfig.setValue(1);
    bool high = false;
    QBENCHMARK {
        high = !high;
        model->VOutOn.setValue(high ? 1.3 : 1.2);
    }
    QCOMPARE(model->VOut.value(), model->VOutOn.value());
}

void BenchPimoDataModel::loadProject_data()
{
    addRows();
}

void BenchPimoDataModel::loadProject()
{
    QFETCH(bool, pimo);
    // A configured project: pin straps, commands, delays and coefficients.
    auto source = makeModel(pimo, DEVICE_MODEL);
    source->Config0ResistorType.setValue(1);
    source->VOutPinConfig.setValue(1);
    source->CompPinConfig.setValue(1);
    source->VIn.setValue(10);
    source->IOut.setValue(25);
    source->SwitchFreq.setValue(400000);
    for (int i = 0; i < 30; ++i)
        source->vOutCmds[i].setValue(0.5 + i * 0.02);
    for (ProtectionEvent* e : source->protectionEventList) {
        e->Delay.setValue(2);
        e->DelayRetry.setValue(100);
    }
    for (SCompComp* compensator : source->compensatorList) {
        for (CompensatorRecord* record : compensator->recordList)
            record->KP.setValue(0.5);
    }
    OtpMapBase otpMap;
    QStringList groups;
    const QString file = m_dir.filePath(pimo ? "pimo.xml" : "common.xml");
    ConfigFile config;
    QVERIFY(config.save(file, *source, otpMap, groups, QStringLiteral("RevA 01.02.70")));

    auto model = makeModel(pimo, WORKING_MODEL);
    QBENCHMARK {
        ConfigFile reader;
        QVERIFY(reader.load(file, *model, otpMap, groups, kModel));
    }
    QCOMPARE(model->VIn.value(), 10.0);
    qInfo("%d values, %d in the file", model->values(true, true).size(),
        model->values(true, false).size());
}

VRC_TEST_MAIN(BenchPimoDataModel)
#include "bench_pimodatamodel.moc"
