#include "DeviceTables.h"
#include "GlobalModelRecords.h"
#include "RegisterModel.h"
#include "SDeviceInfo.h"
#include "TestEnvironment.h"

#include <QtTest>

// The family tables that identification and the device workers share: a
// device reporting a new revision text each time must not grow them.
class TestDeviceTables : public QObject {
    Q_OBJECT

private:
    static const QString pimoRevision() { return QStringLiteral("RevA 01.02.70"); }

private slots:
    void initTestCase() { initializeGlobalModels(); }

    void sameTextSharesOneSet()
    {
        const SDeviceTables first = DeviceTables::tables(5, QString(), pimoRevision());
        const SDeviceTables second = DeviceTables::tables(5, QString(), pimoRevision());
        QVERIFY(first.registerModel);
        QCOMPARE(first.registerModel, second.registerModel);
        QCOMPARE(first.otpMap, second.otpMap);
        QVERIFY(DeviceTables::tables(6, QString(), pimoRevision()).registerModel == nullptr);
    }

    // Identification builds the device record's images from the tables of
    // the reported model and revision, then looks codes up by revision.
    void distinctRevisionTextsStayBounded_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("count");
        QTest::newRow("pimo") << 5 << "RD5401P01" << "RevA 01.02.%1" << 2000;
        QTest::newRow("belvanta") << 4 << "RM6430L02" << "RevB 00.94.%1" << 300;
        QTest::newRow("garbled model") << 5 << "RD54%1" << "RevA 01.02.70" << 300;
    }
    void distinctRevisionTextsStayBounded()
    {
        QFETCH(int, deviceType);
        QFETCH(QString, model);
        QFETCH(QString, revision);
        QFETCH(int, count);
        const int address = DeviceTables::registerAddress(deviceType, "VRC_FGFREQ2", QString());
        QVERIFY(address >= 0);
        int most = 0;
        for (int i = 0; i < count; ++i) {
            SDeviceInfo info;
            info.deviceType = deviceType;
            info.isFirmware = true;
            info.mfrModel = model.contains(QLatin1String("%1")) ? model.arg(i) : model;
            info.mfrRevision = revision.contains(QLatin1String("%1")) ? revision.arg(i) : revision;
            info.initializeForDeviceType();
            QCOMPARE(DeviceTables::registerAddress(
                         deviceType, "VRC_FGFREQ2", info.mfrRevision),
                address);
            QVERIFY(DeviceTables::pmBusCode(deviceType, "VOUT_COMMAND", info.mfrRevision) != 255);
            most = qMax(most, DeviceTables::liveTableSets());
        }
        QVERIFY2(most <= DeviceTables::keptTableSets,
            qPrintable(QStringLiteral("%1 table sets alive").arg(most)));
    }

    // A worker that holds a set keeps it usable while the cache lets it go.
    void heldSetOutlivesTheCache()
    {
        const SDeviceTables held = DeviceTables::tables(5, QString(), pimoRevision());
        const int address = held.registerModel->registerAddressAt(
            QStringLiteral("VRC_FGFREQ2"), QString());
        for (int i = 0; i < 3 * DeviceTables::keptTableSets; ++i)
            DeviceTables::tables(5, QString(), QStringLiteral("RevA 02.00.%1").arg(i));
        QCOMPARE(DeviceTables::liveTableSets(), DeviceTables::keptTableSets + 1);
        QCOMPARE(held.registerModel->registerAddressAt(QStringLiteral("VRC_FGFREQ2"), QString()),
            address);
        // Asked again, it is rebuilt: another set, the same addresses.
        const SDeviceTables again = DeviceTables::tables(5, QString(), pimoRevision());
        QVERIFY(again.registerModel != held.registerModel);
        QCOMPARE(again.registerModel->registerAddressAt(QStringLiteral("VRC_FGFREQ2"), QString()),
            address);
    }
};

VRC_TEST_MAIN(TestDeviceTables)
#include "tst_devicetables.moc"
