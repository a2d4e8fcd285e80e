#include "BelvantaDataModel.h"
#include "BelvantaOtpMap.h"
#include "DMTHexCode.h"
#include "DeviceImageServices.h"
#include "GlobalModelRecords.h"
#include "RegisterModel.h"
#include "SDeviceInfo.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QtTest>

#include <memory>

// The two conversions of a full Belvanta OTP image (dual-phase controller,
// newest firmware).
class BenchBelvantaConversions : public QObject {
    Q_OBJECT
    const QString model = QStringLiteral("RM6560");
    const QString revision = QStringLiteral("RevB 00.98.52");

    std::unique_ptr<BelvantaDataModel> newModel() const
    {
        auto m = std::make_unique<BelvantaDataModel>(0);
        m->setup(model);
        return m;
    }

private slots:
    void initTestCase()
    {
        globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions());
        DeviceImageServices::install();
        globalDeviceModel.setValue(model);
    }

    void generate()
    {
        auto m = newModel();
        BelvantaOtpMap map;
        map.setRevisionAndModel(revision, model);
        QBENCHMARK {
            map.generate(*m, QString(), false);
        }
        QCOMPARE(map.lastAddress(), 0x1208);
    }

    // The map overlaid with a register image that holds every register of
    // the map (the value of each its address).
    void fromRegisters()
    {
        auto m = newModel();
        BelvantaOtpMap map;
        map.setRevisionAndModel(revision, model);
        map.generate(*m, QString(), false);
        SDeviceInfo info;
        info.deviceType = 4;
        info.mfrModel = model;
        info.mfrRevision = revision;
        info.mfrSerial = QStringLiteral("0000ABCD-0001-0002-0003-0004");
        for (DMTValue* value : getGlobalModel(4, true)->registerModel->getRegisters()) {
            if (auto* code = qobject_cast<DMTHexCode*>(value))
                info.registers.insert(code->address(), int(quint32(code->address()) * 0x10001u));
        }
        QVERIFY(info.registers.size() > 400);
        QBENCHMARK {
            map.generate(info);
        }
        QCOMPARE(map.WAFER_LOT1.value(), 0xABCD);
    }

    // Two different images in turn (a default and an edited model), so that
    // every run changes the model: the figure is for two interpretations.
    void interpretTwoImages_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("after a write") << int(InterpretDeviceCache);
        QTest::newRow("device read-back") << int(InterpretDeviceRead);
    }

    void interpretTwoImages()
    {
        QFETCH(int, type);
        auto first = newModel();
        auto second = newModel();
        const char* const settings
            = "VIn=12;VOut=1.1;VOutOn=1.1;VOutOff=0.3;StartCond=4;"
              "TmOnDelay=2.5;TmOnRise=1.5;TmOnMax=10;TmOffDelay=1;TmOffFall=2;TmOffMax=8;"
              "VoutOVFault=1.3;VoutOVWarn=1.25;VOutUVFault=0.9;VOutUVWarn=0.95;IOutOCFault=30;"
              "IOutOCWarn=25;VInUVFault=8;VInUVWarn=9;VInOVFault=14;VInOVWarn=13.5;PGoodOn=1.0;"
              "PGoodOff=0.95;ExtTOTFault=115;ExtTOTWarn=105;IntTOTFault=120;IntTOTWarn=110;"
              "SwitchFreq=800000;VoutOVDelay=0.5;VoutOVRetries=3;VoutOVResponse=1;"
              "MfrAclKi=0.5;SyncKpCoeff=100;DcmLmtEnter=2;VinFfK=3;PhaseLpfSize=5;"
              "VOutMarginHighPct=5;VInOn=9.5;VInOff=9;WriteProtect=128;MinDutyCycle=3;"
              "MaxDutyCycle=80;IOutRvrsOCEnable=1;IOutRvrsOC=-2;ExtTempOff0=720;ExtTempOff1=720;"
              "CurrentBalanceLmtNeg=-50;CurrentBalanceLmtPos=60";
        for (const QString& setting : QString::fromLatin1(settings).split(';')) {
            const int eq = setting.indexOf('=');
            second->find(setting.left(eq), true)->setFromString(setting.mid(eq + 1));
        }
        for (CompensatorRecord* r : second->compensatorList.at(0)->recordList) {
            r->KP.setValue(2);
            r->RegKP.setValue(300);
            r->RegKI.setValue(40);
        }
        BelvantaOtpMap a;
        BelvantaOtpMap b;
        a.setRevisionAndModel(revision, model);
        b.setRevisionAndModel(revision, model);
        a.generate(*first, QString(), false);
        b.generate(*second, QString(), false);

        auto target = newModel();
        QString name = model;
        QBENCHMARK {
            a.interpret(*target, revision, name, eInterpretType(type));
            b.interpret(*target, revision, name, eInterpretType(type));
        }
        QCOMPARE(target->SwitchFreq.value(), 800000.0);
    }
};

VRC_TEST_MAIN(BenchBelvantaConversions)
#include "bench_belvantaconversions.moc"
