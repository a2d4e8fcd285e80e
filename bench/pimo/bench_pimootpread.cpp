#include "GlobalModelRecords.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QtTest>

#include <memory>

namespace {

const QString model = QStringLiteral("RD5401P01");

// A model whose pin straps use every compensator, each with coefficients.
std::unique_ptr<PimoDataModel> fullModel()
{
    auto dataModel = std::make_unique<PimoDataModel>(DEVICE_MODEL);
    dataModel->setup(model);
    dataModel->Config0ResistorType.setValue(1);
    dataModel->CompPinConfig.setValue(1);
    dataModel->MfrTimingFreq2.setValue(31); // the timing word of 500 kHz
    for (SCompComp* compensator : dataModel->compensatorList) {
        compensator->ccmRecord.KP.setValue(1000);
        compensator->ccmRecord.RegKP.setValue(100);
        compensator->ccmRecord.RegKI.setValue(20);
        compensator->trzRecord.RegKP.setValue(400);
        compensator->trzRecord.RegKI.setValue(20);
    }
    return dataModel;
}

} // namespace

// Reading a Pimo OTP image back into a model, as a device's read-back does,
// and the register writes of an edit sent to a running device.
class BenchPimoOtpRead : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initializeGlobalModels();
        globalDeviceModel.setValue(model);
    }

    // A full image at the newest revision into a device's model (type 3).
    // Two images that differ in their output, timing and limits take turns,
    // so that every run changes the model and its dependent values.
    void interpretFullImage()
    {
        auto first = fullModel();
        auto second = fullModel();
        second->VOutOn.setValue(0.9);
        second->MfrTimingFreq2.setValue(47);
        second->TmOnDelay.setValue(20);
        PimoOtpMap maps[2];
        for (PimoOtpMap& map : maps)
            map.setRevisionAndModel(QStringLiteral("RevA 01.05.14"), model);
        maps[0].generate(*first, QString(), false);
        maps[1].generate(*second, QString(), false);
        PimoDataModel target(DEVICE_MODEL);
        target.setup(model);
        QString name = model;
        int turn = 0;

        QBENCHMARK {
            PimoOtpMap& map = maps[turn];
            turn = 1 - turn;
            map.interpret(target, map.revision(), name, InterpretDeviceRead);
        }
        QVERIFY(target.SwitchFreq.value() == 500000 || target.SwitchFreq.value() == 333300);
    }

    // One compensator edit: the image regenerated, then the updates built.
    void onTheFlyAfterEdit()
    {
        auto dataModel = fullModel();
        PimoOtpMap map;
        map.setRevisionAndModel(QStringLiteral("RevA 01.05.14"), model);
        dataModel->compensatorList.at(0)->ccmRecord.RegKP.setValue(120);
        map.generate(*dataModel, QString(), true);
        QList<OtpMapBase::RegisterUpdate> updates;

        QBENCHMARK {
            updates = map.createOnTheFlyRegisterUpdates(5, 4);
        }
        QCOMPARE(updates.size(), 23);
    }
};

VRC_TEST_MAIN(BenchPimoOtpRead)
#include "bench_pimootpread.moc"
