#include "BelvantaOtpMap.h"
#include "BelvantaPmBusModel.h"
#include "BelvantaRegisterModel.h"
#include "DeviceImageServices.h"
#include "DeviceManager.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QtTest>

// Rebuilding each Belvanta map for the newest firmware (a model text forces
// the rebuild, as a model switch does).
class BenchBelvantaMaps : public QObject {
    Q_OBJECT
    QString model = QStringLiteral("RM6560");
    QString revision;

private slots:
    void initTestCase()
    {
        globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions());
        DeviceImageServices::install();
        revision = DeviceManager::getLatestFirmware(4, nullptr, &model);
        QCOMPARE(revision, QString("RevB 00.98.52"));
    }

    void otpMap()
    {
        BelvantaOtpMap map;
        map.setRevisionAndModel(revision, model);
        QBENCHMARK {
            map.setRevisionAndModel(revision, model);
        }
        QCOMPARE(map.lastAddress(), 0x1208);
    }

    void registerModel()
    {
        BelvantaRegisterModel registers;
        registers.setRevisionAndModel(revision, model);
        QBENCHMARK {
            registers.setRevisionAndModel(revision, model);
        }
        QCOMPARE(registers.getRegisters().size(), 490);
    }

    void pmBusModel()
    {
        BelvantaPmBusModel commands;
        commands.setRevisionAndModel(revision, model);
        QBENCHMARK {
            commands.setRevisionAndModel(revision, model);
        }
        QVERIFY(!commands.getCommands().isEmpty());
    }
};

VRC_TEST_MAIN(BenchBelvantaMaps)
#include "bench_belvantamaps.moc"
