// The device controls of the Belvanta "Status && Monitor" page against a
// discovered simulated Belvanta device: what reaches the bus and how refused
// transfers come back. The PMBus manager stays on this thread, so each
// request runs to its reply at once.
#include "BelvantaMonitorTab.h"
#include "BoardManager.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "GlobalModelRecords.h"
#include "GuiTestSupport.h"
#include "MonitorPageCore.h"
#include "MonitoringManager.h"
#include "MonitoringTestSupport.h"
#include "PmBusCommands.h"
#include "Settings.h"
#include "SlaveManager.h"

#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace familytest;
using namespace vrctest;

namespace {

const int address = 0x41;

// Configured, with an output-voltage fault latched.
const QByteArray entry = R"("otp": { "0x100A": "0x0006" }, "registers": { "VRC_FGFREQ2": "0x190" },
    "status": { "vout": 128 },
    "telemetry": { "vin": 1707, "vout": { "offset": 1280, "amplitude": 4, "periodMs": 3000,
        "shape": "sine" }, "iout": 3100, "temperature1": 38, "temperature2": 1582,
        "temperature3": 29 })";

} // namespace

class TestBelvantaMonitorBus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initGlobalModels();
        monitoringtest::startDeviceListForSimulatedFamilies();
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        MonitoringManager::instance()->stop();
    }

    void init()
    {
        bench = std::make_unique<Bench>(belvanta(entry, address));
        QVERIFY2(bench->isValid(), qPrintable(bench->problem()));
        emit SlaveManager::instance()->slaveAdded(serial, char(address));
        device = DeviceManager::instance()->findDevice(SDeviceId(serial, char(address), 0));
        QVERIFY(device && device->isInitialized());
        QVERIFY(device->hasActiveConfiguration());
        DeviceManager::instance()->selectDevice(device);
        device->getDataModel()->StartCond.setValue(4);
        BoardManager::instance()->setControlPin(serial, false);

        page = new BelvantaMonitorTab(&tabs, currentGlobalModel->dataModel);
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
        page->refreshUi();
        bench->device(address).clearTransactions();
    }

    void cleanup()
    {
        delete page;
        page = nullptr;
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        emit SlaveManager::instance()->slaveRemoved(serial, char(address));
        device = nullptr;
        bench.reset();
    }

    void clearFaultsClearsTheStatus()
    {
        QVERIFY(bench->readWord(address, PmBusCommands::STATUS_WORD) & 0x8000);
        bench->device(address).clearTransactions();
        page->pbClearFaults->click();
        QCOMPARE(transactions(), (QList<QByteArray> { QByteArray("\x03", 1) }));
        QVERIFY(!page->core()->isClearFaultsPending());
        QVERIFY(!(bench->readWord(address, PmBusCommands::STATUS_WORD) & 0x8000));
    }

    // Soft off shows in STATUS_WORD bit 6; on clears it.
    void operationSwitchesTheOutput()
    {
        QVERIFY(page->pbOperationCmd->isEnabled());
        page->pbOperationCmd->setChecked(true);
        page->pbOperationCmd->click();
        QVERIFY(!page->pbOperationCmd->isChecked());
        QCOMPARE(transactions(), (QList<QByteArray> { QByteArray("\x01\x40", 2) }));
        QVERIFY(bench->readWord(address, PmBusCommands::STATUS_WORD) & 0x40);
        bench->device(address).clearTransactions();
        page->pbOperationCmd->click();
        QCOMPARE(transactions(), (QList<QByteArray> { QByteArray("\x01\x80", 2) }));
        QVERIFY(!(bench->readWord(address, PmBusCommands::STATUS_WORD) & 0x40));
        QVERIFY(!page->core()->isOperationPending());
    }

    // Samples mirror the device's OPERATION value while monitoring runs.
    void samplesFollowTheOperation()
    {
        MonitoringManager::instance()->start();
        const SDeviceId id = device->getDeviceId();
        device->getDeviceInfo().pmBusValues.insert(1, 0x80);
        page->deviceMonitored(id, true);
        QVERIFY(page->pbOperationCmd->isChecked());
        QCOMPARE(page->lOperationCmd->text(), MonitorPageCore::greenLed());
        device->getDeviceInfo().pmBusValues.insert(1, 0x00);
        page->deviceMonitored(id, true);
        QVERIFY(!page->pbOperationCmd->isChecked());
        QCOMPARE(page->lOperationCmd->text(), MonitorPageCore::greyLed());

        // Stopped monitoring takes no sample.
        MonitoringManager::instance()->stop();
        device->getDeviceInfo().pmBusValues.insert(1, 0x80);
        page->deviceMonitored(id, true);
        QVERIFY(!page->pbOperationCmd->isChecked());
    }

    // Scripted samples through the monitor: the device's status words and
    // telemetry reach the status lines, the readings and the charts.
    void samplesThroughTheMonitor()
    {
        MonitoringManager::instance()->start();
        page->refreshUi();
        QVERIFY(monitoringtest::tickMonitor());
        const SDeviceMonitorData& sample = device->getMonitorData();
        QCOMPARE(sample.readVin, 1707);
        QCOMPARE(sample.readTemperature2, 1582);
        QVERIFY(device->isVInFbDivKnown() && device->isIntTempCalibrated());
        // The device's own conversions: about 12 V in, 38 degrees inside.
        const double volts = device->convertVIn(1707);
        const double degrees = device->convertIntTemp(1582);
        QVERIFY2(volts > 11 && volts < 13, qPrintable(QString::number(volts)));
        QVERIFY2(degrees > 30 && degrees < 45, qPrintable(QString::number(degrees)));
        QCOMPARE(page->lVin->text(), QString::number(volts, 'f', 2));
        QCOMPARE(page->lIntTemp->text(), QString::number(degrees, 'f', 1));
        QCOMPARE(page->lVoutStatus->text(), QStringLiteral("OV Fault"));
        QCOMPARE(page->lVoutStatusIcon->toolTip(), QStringLiteral("STATUS_VOUT value 0x80"));
        QCOMPARE(page->lOFFStatus->text(), QStringLiteral("ON"));
        QVERIFY(page->lVin->isVisibleTo(page) && page->lVinStatus->isVisibleTo(page));
        const QIcon red(QStringLiteral(":/output/images/led_red_small.png"));
        QCOMPARE(tabs.tabIcon(0).pixmap(16).toImage(), red.pixmap(16).toImage());

        // Clearing the fault shows on the next cycle.
        page->pbClearFaults->click();
        QVERIFY(monitoringtest::tickMonitor());
        QCOMPARE(page->lVoutStatus->text(), QStringLiteral("OK"));
        QCOMPARE(page->core()->samplesSinceReset(), 2);
        MonitoringManager::instance()->stop();
    }

    // A value the device's VOUT word cannot hold is refused before the bus;
    // one it can is written as the device encodes it.
    void voutCommand()
    {
        CommonDataModel* own = device->getDataModel();
        QVERIFY(device->isVOutFbDivKnown());
        own->VOutFbDiv.setValue(1.0);
        own->VOutMax.setValue(1.0);
        currentGlobalModel->dataModel->MonitoredVOut.setValue(1.1);
        QVERIFY(currentGlobalModel->dataModel->MonitoredVOut.state() != DMTValue::ERROR);
        {
            DialogAnswerer refusal;
            refusal << DialogAnswer::press(QMessageBox::Ok);
            page->pbApplyVout->click();
            QCOMPARE(refusal.seen().value(0).title, QStringLiteral("Invalid Output Voltage Value"));
        }
        QVERIFY(transactions().isEmpty());
        QVERIFY(!page->core()->isVOutPending());

        own->VOutMax.setValue(2.0);
        DialogAnswerer answerer;
        page->pbApplyVout->click();
        QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.seen().value(0).title));
        const int raw = device->encodeVOut(1.1);
        QVERIFY(raw != 0);
        QCOMPARE(transactions(),
            (QList<QByteArray> { QByteArray { "\x21", 1 } + char(raw & 0xFF) + char(raw >> 8) }));
        QVERIFY(!page->core()->isVOutPending());
    }

    void controlPinReachesTheAdapter()
    {
        page->pbControlPin->click();
        QVERIFY(bench->bus.sim.adapter(serial)->controlPin());
        QVERIFY(BoardManager::instance()->controlPin(serial));
        page->pbControlPin->click();
        QVERIFY(!bench->bus.sim.adapter(serial)->controlPin());
        QVERIFY(!BoardManager::instance()->controlPin(serial));
    }

    // A refused transfer is shown, and the power buttons go back to what the
    // device and the adapter hold.
    void refusedTransfers_data()
    {
        QTest::addColumn<QString>("match");
        QTest::addColumn<QString>("title");
        QTest::newRow("clear faults") << "iw_4100103"
                                      << "PMBus Send Byte Failed";
        QTest::newRow("operation") << "iw_4100201"
                                   << "PMBus Write Byte Failed";
        QTest::newRow("control pin") << "ip_1"
                                     << "Set Control Pin Failed";
    }

    void refusedTransfers()
    {
        QFETCH(QString, match);
        QFETCH(QString, title);
        device->getDeviceInfo().pmBusValues.insert(1, 0x40);
        page->refreshUi();
        // Every try: the driver retries a refused line.
        bench->bus.inject(serial, bustest::nak(33, match, -1));
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        QPushButton* button = match.startsWith("ip") ? page->pbControlPin
            : match.endsWith("201")                  ? page->pbOperationCmd
                                                     : page->pbClearFaults;
        button->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, title);
        QVERIFY(!button->isChecked());
        QVERIFY(!bench->bus.sim.adapter(serial)->controlPin());
        QVERIFY(!BoardManager::instance()->controlPin(serial));
        QCOMPARE(page->lOperationCmd->text(), MonitorPageCore::greyLed());
        QCOMPARE(page->lControlPin->text(), MonitorPageCore::greyLed());
        QVERIFY(!page->core()->isClearFaultsPending());
        QVERIFY(!page->core()->isOperationPending());
        QVERIFY(!page->core()->isControlPinPending());
    }

private:
    QList<QByteArray> transactions() const { return bench->device(address).transactions(); }

    std::unique_ptr<Bench> bench;
    Device* device = nullptr;
    QTabWidget tabs;
    BelvantaMonitorTab* page = nullptr;
};

QTEST_MAIN(TestBelvantaMonitorBus)
#include "tst_belvantamonitorbus.moc"
