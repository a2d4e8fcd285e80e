#include "GlobalModelRecords.h"
#include "PimoOtpMap.h"
#include "PimoPmBusModel.h"
#include "PimoRegisterModel.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QtTest>

// Building the Pimo maps for a model and revision, as device identification
// does on the PMBus thread, and looking register addresses up by name.
class BenchPimoMaps : public QObject {
    Q_OBJECT

    PimoOtpMap otpMap;
    PimoPmBusModel pmBusModel;
    PimoRegisterModel registerModel;

    void setRevisionAndModel(const QString& revision, const QString& model)
    {
        otpMap.setRevisionAndModel(revision, model);
        pmBusModel.setRevisionAndModel(revision, model);
        registerModel.setRevisionAndModel(revision, model);
    }

private slots:
    void initTestCase() { initializeGlobalModels(); }

    void setRevisionAndModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("RD5401P01") << "RD5401P01";
        QTest::newRow("RD5401P03") << "RD5401P03";
        QTest::newRow("RD5401P05") << "RD5401P05";
    }

    // The three maps of one model at the newest revision (a model always rebuilds).
    void setRevisionAndModel()
    {
        QFETCH(QString, model);
        globalDeviceModel.setValue(model);
        const QString revision = QStringLiteral("RevA 01.05.14");
        QBENCHMARK {
            setRevisionAndModel(revision, model);
        }
        QCOMPARE(registerModel.getRegisters().size(), 587);
        QCOMPARE(otpMap.getOtpData().size(), 615);
    }

    void eachMap_data()
    {
        QTest::addColumn<int>("map");
        QTest::newRow("OTP map") << 0;
        QTest::newRow("PMBus commands") << 1;
        QTest::newRow("registers") << 2;
    }

    // The same, one map at a time.
    void eachMap()
    {
        QFETCH(int, map);
        const QString model = QStringLiteral("RD5401P01");
        globalDeviceModel.setValue(model);
        const QString revision = QStringLiteral("RevA 01.05.14");
        QBENCHMARK {
            if (map == 0)
                otpMap.setRevisionAndModel(revision, model);
            else if (map == 1)
                pmBusModel.setRevisionAndModel(revision, model);
            else
                registerModel.setRevisionAndModel(revision, model);
        }
    }

    // The three maps switched between an old and the newest revision.
    void switchRevision()
    {
        globalDeviceModel.setValue(QStringLiteral("RD5401P01"));
        setRevisionAndModel(QStringLiteral("RevA 01.05.14"), QStringLiteral("RD5401P01"));
        bool old = false;
        QBENCHMARK {
            old = !old;
            setRevisionAndModel(QLatin1String(old ? "RevA 01.02.44" : "RevA 01.05.14"), QString());
        }
        QVERIFY(registerModel.getRegisters().size() == 583
            || registerModel.getRegisters().size() == 587);
    }

    void deviceRegAddress_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::newRow("record's revision") << QString();
        QTest::newRow("device's own revision") << "RevA 01.02.44";
    }

    void deviceRegAddress()
    {
        QFETCH(QString, revision);
        const QString name = QStringLiteral("CMC_FLT_STATUS_EXT");
        int address = 0;
        QBENCHMARK {
            address = ::deviceRegAddress(5, name, false, revision);
        }
        QCOMPARE(address, revision.isEmpty() ? 0x0041 : 0x0045);
    }
};

VRC_TEST_MAIN(BenchPimoMaps)
#include "bench_pimomaps.moc"
