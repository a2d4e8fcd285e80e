// The monitoring manager against the device list, with scripted replies: the
// slave and PmBus managers sit on a thread that never runs, so every request
// stays outstanding until the test answers it. Timer ticks are delivered by
// hand.
#include "CommsViewer.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "MonitoringTestSupport.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include "ui_CommsViewer.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace monitoringtest;

namespace {

PmBusManager* pm()
{
    return PmBusManager::instance();
}

// (bus address, readings flag) of each request sent.
using Requests = QList<QPair<int, bool>>;

SDeviceId idAt(int address)
{
    return SDeviceId(serial, char(address), 5);
}

} // namespace

class TestMonitoringManager : public QObject {
    Q_OBJECT

private:
    QThread m_parked;
    std::unique_ptr<QSignalSpy> m_monitorRequests;
    std::unique_ptr<QSignalSpy> m_anomalyRequests;

    Device* addDevice(int address, const SDeviceInfo& info)
    {
        emit SlaveManager::instance()->slaveAdded(serial, char(address));
        emit pm()->discoverDeviceDone(dm(), SDeviceId(serial, char(address), 0), info, QString());
        return dm()->findDevice(idAt(address));
    }

    // Answers every outstanding request, in order.
    void answerAll(const QString& error = QString())
    {
        for (const QList<QVariant>& request : qAsConst(*m_monitorRequests))
            emit pm()->monitorDeviceDone(dm(), request.at(1).value<SDeviceId>(),
                request.at(2).toBool(), SDeviceMonitorData(), error);
        for (const QList<QVariant>& request : qAsConst(*m_anomalyRequests))
            emit pm()->anomalyDeviceDone(dm(), request.at(1).value<SDeviceId>(),
                request.at(2).toBool(), SDeviceAnomalyData(), error);
        m_monitorRequests->clear();
        m_anomalyRequests->clear();
    }

    static Requests requests(const QSignalSpy& spy)
    {
        Requests sent;
        for (const QList<QVariant>& request : spy)
            sent << qMakePair(
                int(request.at(1).value<SDeviceId>().address), request.at(2).toBool());
        return sent;
    }

private slots:
    void initTestCase()
    {
        initializeGlobalModels();
        startDeviceListWithParkedWorkers(m_parked);
        m_monitorRequests = std::make_unique<QSignalSpy>(pm(), &PmBusManager::monitorDeviceQueue);
        m_anomalyRequests = std::make_unique<QSignalSpy>(pm(), &PmBusManager::anomalyDeviceQueue);
    }

    void init() { mm()->start(); }

    void cleanup()
    {
        answerAll();
        mm()->stop();
        mm()->resume();
        dm()->selectDevice(static_cast<Device*>(nullptr));
        for (Device* device : dm()->getDevices(true))
            emit SlaveManager::instance()->slaveRemoved(serial, device->getDeviceId().address);
    }

    void startAndStop()
    {
        mm()->stop();
        QSignalSpy started(mm(), &MonitoringManager::started);
        QSignalSpy stopped(mm(), &MonitoringManager::stopped);
        QVERIFY(!mm()->isRunning());
        QVERIFY(timersOf(mm()).isEmpty());

        mm()->start();
        mm()->start();
        QCOMPARE(started.count(), 2);
        QVERIFY(mm()->isRunning());
        QList<int> periods;
        for (const auto& timer : timersOf(mm()))
            periods << timer.interval;
        std::sort(periods.begin(), periods.end());
        QCOMPARE(periods, (QList<int> { 200, 250 }));

        mm()->stop();
        mm()->stop();
        QCOMPARE(stopped.count(), 2);
        QCOMPARE(started.count(), 2);
        QVERIFY(!mm()->isRunning());
        QVERIFY(timersOf(mm()).isEmpty());
    }

    void whatATickSends_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("initialised");
        QTest::addColumn<bool>("fwSupported");
        QTest::addColumn<bool>("preConfigured");
        QTest::addColumn<bool>("votpLoaded");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<Requests>("sent");
        const Requests none;
        QTest::newRow("no device selected")
            << false << true << true << true << false << false << none;
        QTest::newRow("not initialised") << true << false << true << true << false << false << none;
        QTest::newRow("firmware not supported")
            << true << true << false << true << false << false << none;
        QTest::newRow("no active configuration")
            << true << true << true << false << false << false << none;
        QTest::newRow("configuration not known")
            << true << true << true << false << true << false << Requests { { 0x40, false } };
        QTest::newRow("configuration known")
            << true << true << true << true << false << false << Requests { { 0x40, true } };
        QTest::newRow("paused") << true << true << true << true << false << true << none;
    }

    void whatATickSends()
    {
        QFETCH(bool, selected);
        QFETCH(bool, initialised);
        QFETCH(bool, fwSupported);
        QFETCH(bool, preConfigured);
        QFETCH(bool, votpLoaded);
        QFETCH(bool, paused);
        QFETCH(Requests, sent);

        Device* device = addDevice(0x40, pimoRecord(preConfigured, votpLoaded));
        QVERIFY(device && device->isInitialized() && device->isFwSupported());
        QCOMPARE(device->hasActiveConfiguration(), preConfigured || votpLoaded);
        QCOMPARE(device->isConfigurationKnown(), preConfigured && !votpLoaded);
        device->setInitialized(initialised);
        device->setFwSupported(fwSupported);
        if (selected)
            dm()->selectDevice(device);
        if (paused)
            mm()->pause();

        QVERIFY(tickMonitor());
        QVERIFY(tickAnomaly());
        QCOMPARE(requests(*m_monitorRequests), sent);
        QCOMPARE(requests(*m_anomalyRequests), sent);
    }

    // One request of a kind at a time; a tick while it is outstanding is
    // skipped, the first tick after its reply sends again.
    void oneRequestOfEachKind()
    {
        Device* device = addDevice(0x40, pimoRecord(true, false));
        dm()->selectDevice(device);
        QSignalSpy monitored(mm(), &MonitoringManager::deviceMonitored);
        QSignalSpy anomalyed(mm(), &MonitoringManager::deviceAnomalyed);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(tickMonitor());
            QVERIFY(tickAnomaly());
        }
        QCOMPARE(m_monitorRequests->count(), 1);
        QCOMPARE(m_anomalyRequests->count(), 1);

        SDeviceMonitorData sample;
        sample.readVin = 1707;
        m_monitorRequests->clear();
        emit pm()->monitorDeviceDone(dm(), idAt(0x40), true, sample, QString());
        QCOMPARE(monitored.count(), 1);
        QCOMPARE(monitored.at(0).at(0).value<SDeviceId>().address, char(0x40));
        QCOMPARE(monitored.at(0).at(1).toBool(), true);
        // The listener finds the sample in the device.
        QCOMPARE(device->getMonitorData().readVin, 1707);
        QCOMPARE(anomalyed.count(), 0);

        // A stop and start keeps the outstanding anomaly read.
        mm()->stop();
        mm()->start();
        QVERIFY(tickMonitor());
        QVERIFY(tickAnomaly());
        QCOMPARE(m_monitorRequests->count(), 1);
        QCOMPARE(m_anomalyRequests->count(), 1);
        m_anomalyRequests->clear();
        emit pm()->anomalyDeviceDone(dm(), idAt(0x40), true, SDeviceAnomalyData(), QString());
        QCOMPARE(anomalyed.count(), 1);
        QVERIFY(tickAnomaly());
        QCOMPARE(m_anomalyRequests->count(), 1);
    }

    // Replies that are dropped: nothing is announced and the counter is free
    // again, so the next tick sends (to the device then selected).
    void droppedReplies_data()
    {
        QTest::addColumn<bool>("anomaly");
        QTest::addColumn<QString>("how");
        for (bool anomaly : { false, true }) {
            const char* kind = anomaly ? "anomaly" : "monitor";
            for (const char* how :
                { "error", "paused", "selection moved", "uninitialised", "deselected" })
                QTest::addRow("%s, %s", kind, how) << anomaly << QString::fromLatin1(how);
        }
    }

    void droppedReplies()
    {
        QFETCH(bool, anomaly);
        QFETCH(QString, how);
        Device* first = addDevice(0x40, pimoRecord(true, false));
        Device* second = addDevice(0x41, pimoRecord(true, false));
        dm()->selectDevice(first);
        QSignalSpy monitored(mm(), &MonitoringManager::deviceMonitored);
        QSignalSpy anomalyed(mm(), &MonitoringManager::deviceAnomalyed);
        QSignalSpy& requestsSent = anomaly ? *m_anomalyRequests : *m_monitorRequests;
        QVERIFY(anomaly ? tickAnomaly() : tickMonitor());
        QCOMPARE(requests(requestsSent), (Requests { { 0x40, true } }));

        QString error;
        if (how == QLatin1String("error"))
            error = QStringLiteral("issueCmd: time-out");
        else if (how == QLatin1String("paused"))
            mm()->pause();
        else if (how == QLatin1String("selection moved"))
            dm()->selectDevice(second);
        else if (how == QLatin1String("uninitialised"))
            first->setInitialized(false);
        else
            dm()->selectDevice(static_cast<Device*>(nullptr));
        answerAll(error);
        QCOMPARE(monitored.count() + anomalyed.count(), 0);

        mm()->resume();
        first->setInitialized(true);
        const int next = how == QLatin1String("selection moved") ? 0x41 : 0x40;
        dm()->selectDevice(dm()->findDevice(idAt(next)));
        QVERIFY(anomaly ? tickAnomaly() : tickMonitor());
        QCOMPARE(requests(requestsSent), (Requests { { next, true } }));
    }

    // The communications dock's Monitoring box starts and stops the manager
    // and follows it when others do.
    void communicationsDock()
    {
        mm()->stop();
        CommsViewer dock;
        QCheckBox* box = dock.form()->cMonitoring;
        QVERIFY(box->isEnabled());
        QVERIFY(!box->isChecked());

        box->click();
        QVERIFY(mm()->isRunning());
        QVERIFY(box->isChecked());
        mm()->stop();
        QVERIFY(!box->isChecked());
        box->click();
        QVERIFY(mm()->isRunning());
        box->click();
        QVERIFY(!mm()->isRunning());
        mm()->start();
        QVERIFY(box->isChecked());

        // A dock built while monitoring runs shows it.
        CommsViewer later;
        QVERIFY(later.form()->cMonitoring->isChecked());
    }
};

VRC_TEST_MAIN(TestMonitoringManager)
#include "tst_monitoringmanager.moc"
