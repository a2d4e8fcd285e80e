// The GUI thread's share of anomaly detection: one anomaly reply relayed by
// the device list and the monitoring manager to the hidden anomaly dock (16
// points into four plots at their 1024-point bound, four flag labels); and
// rendering the eigenvector view's three tables for ten components.
#include "AdapterSerial.h"
#include "AnomalyTestSupport.h"
#include "AnomalyViewer.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "MonitoringManager.h"
#include "MonitoringPlot.h"
#include "MonitoringTestSupport.h"
#include "PmBusManager.h"
#include "ShowEigen.h"
#include "TestEnvironment.h"

#include <QThread>
#include <QtCharts/QXYSeries>
#include <QtTest>

#include <memory>

using namespace anomalytest;

using vrctest::serial;

namespace {

SDeviceAnomalyData record(int n)
{
    SDeviceAnomalyData data;
    data.empty = false;
    data.unread = n % 8;
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k)
            data.records[r][k] = qint16(100 + (n * 7 + r * 13 + k) % 500);
    }
    return data;
}

// A D x D answer whose words change with n.
QByteArray wideAnswer(int n)
{
    QVector<int> eigenvalues, matrix;
    for (int c = 0; c < 10; ++c)
        eigenvalues << 16 * (c + 1) + n % 3;
    for (int k = 0; k < 100; ++k)
        matrix << q15(((k * 37 + n) % 200 - 100) / 101.0);
    return pcaAnswer(4, 0x155 ^ (n & 0x3FF), eigenvalues, matrix);
}

} // namespace

class BenchAnomaly : public QObject {
    Q_OBJECT

private:
    QThread m_parked;
    SDeviceId m_id { serial, char(0x40), 5 };
    std::unique_ptr<AnomalyViewer> m_dock;

private slots:
    void initTestCase()
    {
        DeviceManager* dm = DeviceManager::instance();
        Device* device = monitoringtest::startWithParkedPimo(m_parked, m_id);
        QVERIFY(device);
        device->loadConfiguration(*currentGlobalModel->dataModel, InterpretDeviceCache);
        device->getDataModel()->VOutFbDiv.setValue(0.5);
        device->getDataModel()->MfrIoutRdFactor.setValue(40);
        dm->selectDevice(device);
        QVERIFY(device->isIoutReadFactorKnown() && device->isVOutFbDivKnown());

        m_dock = std::make_unique<AnomalyViewer>();
        MonitoringManager::instance()->start();
        QVERIFY(m_dock->isHidden() && m_dock->major()->isRunning());
        // Every series at its bound, as in a long session.
        for (int n = 0; n < MonitoringPlot::maxPoints; ++n)
            emit PmBusManager::instance()->anomalyDeviceDone(dm, m_id, true, record(n), QString());
    }

    void cleanupTestCase()
    {
        MonitoringManager::instance()->stop();
        m_dock.reset();
    }

    void relayedRecordToHiddenDock()
    {
        DeviceManager* dm = DeviceManager::instance();
        int n = 0;
        QBENCHMARK {
            emit PmBusManager::instance()->anomalyDeviceDone(
                dm, m_id, true, record(n++), QString());
        }
        for (MonitoringPlot* plot :
            { m_dock->loadCurrent(), m_dock->outputVoltage(), m_dock->major(), m_dock->minor() }) {
            for (int series = 0; series < plot->seriesCount(); ++series) {
                const int count = plot->samples(series).size();
                QVERIFY(count > MonitoringPlot::maxPoints - MonitoringPlot::trimPoints
                    && count <= MonitoringPlot::maxPoints);
            }
        }
    }

    // A dynamic answer of ten components into a shown view: stored, then the
    // three tables rendered.
    void eigenvectorTablesOfTenComponents()
    {
        currentGlobalModel->dataModel->PhaseNPhaseCfg.setValue(3);
        ShowEigen view;
        view.show();
        QCOMPARE(view.getMatrixSize(), 10);
        emit PmBusManager::instance()->pmBusReadByteArrayDone(
            &view, m_id, ShowEigen::staticCommand, wideAnswer(0), QString());
        int n = 1;
        QBENCHMARK {
            emit PmBusManager::instance()->pmBusReadByteArrayDone(
                &view, m_id, ShowEigen::dynamicCommand, wideAnswer(n++), QString());
        }
        QCOMPARE(view.twVectors->rowCount(), 10);
        QVERIFY(!view.twVectors->item(9, 9)->text().isEmpty());
    }

    // The tables alone, switching between two formats so every text changes.
    void updateTablesOfTenComponents()
    {
        currentGlobalModel->dataModel->PhaseNPhaseCfg.setValue(3);
        ShowEigen view;
        view.show();
        emit PmBusManager::instance()->pmBusReadByteArrayDone(
            &view, m_id, ShowEigen::staticCommand, wideAnswer(0), QString());
        emit PmBusManager::instance()->pmBusReadByteArrayDone(
            &view, m_id, ShowEigen::dynamicCommand, wideAnswer(1), QString());
        int n = 0;
        QBENCHMARK {
            const QSignalBlocker quiet(view.cbView);
            view.cbView->setCurrentIndex(n++ % 2 ? ShowEigen::StaticView : ShowEigen::DynamicView);
            view.updateTables();
        }
        QVERIFY(!view.twVectors->item(9, 9)->text().isEmpty());
    }
};

VRC_TEST_MAIN(BenchAnomaly)
#include "bench_anomaly.moc"
