#include "CommonDataModel.h"
#include "ConfigFile.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DeviceRecords.h"
#include "GlobalModelRecords.h"
#include "OtpMap.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <utility>

namespace {

// Log lines cost nothing here; the comparisons that differ are counted.
int differences = 0;
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtInfoMsg)
        std::printf("%s\n", qPrintable(msg));
    else if (msg.startsWith(QLatin1String("Comparing ")))
        ++differences;
}

} // namespace

// The selected type-5 device's edit lists: the update after one edit, and
// the whole rebuild once a project was loaded into the working model.
class BenchDeviceTracking : public QObject {
    Q_OBJECT

private:
    QThread m_parked;
    QTemporaryDir m_dir;
    QString m_project;
    Device* m_device = nullptr;

    static DeviceManager* dm() { return DeviceManager::instance(); }
    static CommonDataModel& working() { return *getGlobalModel(5, true)->dataModel; }

private slots:
    void initTestCase()
    {
        qInstallMessageHandler(quietHandler);
        initializeGlobalModels();
        startDeviceListWithParkedWorkers(m_parked);

        const SDeviceInfo info = vrctest::identifiedDevice(
            5, QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.02.70"), QStringLiteral("P-1"));
        const SDeviceId id(QStringLiteral("RM6COM0001"), 0x40, 0);
        emit SlaveManager::instance()->slaveAdded(id.serialNumber, id.address);
        emit PmBusManager::instance()->discoverDeviceDone(dm(), id, info, QString());
        m_device = dm()->findDevice(id);
        QVERIFY(m_device);
        dm()->selectDevice(m_device);
        dm()->writeToChipDone(id, QString());
        QVERIFY(m_device->isConfigurationLoaded());
        QVERIFY(dm()->getVotpEdits().isEmpty());

        // The device's configuration, and a project of another output voltage,
        // current and inductor.
        CommonDataModel& model = working();
        OtpMapBase& otpMap = *getGlobalModel(5, true)->otpMap;
        const QString ownProject = m_dir.filePath(QStringLiteral("device.app"));
        m_project = m_dir.filePath(QStringLiteral("other.app"));
        ConfigFile config;
        QStringList groups;
        QVERIFY(config.save(ownProject, model, otpMap, groups, info.mfrRevision));
        model.VOut.setValue(model.VOut.value() + 0.1);
        model.VOutOn.setValue(model.VOutOn.value() + 0.1);
        model.IOut.setValue(model.IOut.value() * 0.8);
        model.LOut.setValue(model.LOut.value() * 1.5);
        QVERIFY(config.save(m_project, model, otpMap, groups, info.mfrRevision));
        QVERIFY(config.load(ownProject, model, otpMap, groups, info.mfrModel));
        dm()->writeToChipDone(id, QString());
        QVERIFY(dm()->getVotpEdits().isEmpty());
    }

    void oneEdit()
    {
        CommonDataModel& model = working();
        const double base = model.TmOnDelay.value();
        model.TmOnDelay.setValue(base + 1);
        QCOMPARE(dm()->getVotpEdits(), QList<DMTValue*> { &model.TmOnDelay });
        QBENCHMARK {
            dm()->updateEdits({ &model.TmOnDelay }, m_device);
        }
        model.TmOnDelay.setValue(base);
        QVERIFY(dm()->getVotpEdits().isEmpty());
    }

    void rebuildAfterProjectLoad()
    {
        ConfigFile config;
        QStringList groups;
        QVERIFY(config.load(m_project, working(), *getGlobalModel(5, true)->otpMap, groups,
            QStringLiteral("RD5401P01")));
        differences = 0;
        QBENCHMARK {
            dm()->recomputeEdits();
        }
        const int edits = dm()->getVotpEdits().size() + dm()->getNonVotpEdits().size();
        QVERIFY(edits > 0);
        static bool told = false;
        if (!std::exchange(told, true))
            qInfo("after the project load: %d of %d parameters differ", edits,
                working().values(false, true).size());
    }
};

VRC_TEST_MAIN(BenchDeviceTracking)
#include "bench_devicetracking.moc"
