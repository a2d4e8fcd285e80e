#include "GlobalModelRecords.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QtTest>

// Generating the OTP image of a Pimo model, as every write to the chip and
// every export does before it takes the image.
class BenchPimoOtpGenerate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initializeGlobalModels(); }

    // A full image at the newest revision: pin straps that use every
    // compensator, each with coefficients.
    void generateFullImage()
    {
        const QString model = QStringLiteral("RD5401P01");
        globalDeviceModel.setValue(model);
        PimoDataModel dataModel(DEVICE_MODEL);
        dataModel.setup(model);
        dataModel.Config0ResistorType.setValue(1);
        dataModel.CompPinConfig.setValue(1);
        dataModel.VOutPinConfig.setValue(1);
        for (SCompComp* compensator : dataModel.compensatorList) {
            compensator->ccmRecord.KP.setValue(1000);
            compensator->ccmRecord.RegKP.setValue(100);
            compensator->trzRecord.RegKP.setValue(400);
        }
        PimoOtpMap map;
        map.setRevisionAndModel(QStringLiteral("RevA 01.05.14"), model);

        QBENCHMARK {
            map.generate(dataModel, QString(), true);
        }
        QCOMPARE(map.getOtpData().size(), 615);
        for (int n = 1; n < 5; ++n)
            QCOMPARE(map.compensators.at(n)->header.value(), 0);
    }
};

VRC_TEST_MAIN(BenchPimoOtpGenerate)
#include "bench_pimootpgenerate.moc"
