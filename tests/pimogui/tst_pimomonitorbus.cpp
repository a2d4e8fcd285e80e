// The device controls of the "Status && Monitor" page against a discovered
// simulated Pimo device: what reaches the bus and how refused transfers come
// back. The PMBus manager stays on this thread, so each request runs to its
// reply at once.
#include "BoardManager.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "GlobalModelRecords.h"
#include "GuiTestSupport.h"
#include "MonitorPageCore.h"
#include "MonitoringManager.h"
#include "MonitoringTestSupport.h"
#include "PimoDataModel.h"
#include "PimoMonitorTab.h"
#include "PimoOtpMap.h"
#include "PimoPart.h"
#include "PmBusCommands.h"
#include "Settings.h"
#include "SlaveManager.h"

#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace familytest;
using namespace vrctest;

using pimotest::address;

namespace {

// A reverse current: LINEAR11 -200 x 2^-5 A, written as a negative word.
const int reverseCurrent = -8392;

} // namespace

class TestPimoMonitorBus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initGlobalModels();
        DeviceManager::instance()->initialize();
        setGlobalModel(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.02.70"), true);
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        MonitoringManager::instance()->stop();
    }

    void init()
    {
        // A stored configuration: parameter status and a switching frequency.
        bench = std::make_unique<Bench>(pimo(QStringLiteral(R"("registers": {"VRC_FGFREQ2": "0x0100"},
            "telemetry": {"iout": [%1, %1, %1, %1, %1]})")
                                                 .arg(reverseCurrent)
                                                 .toLatin1(),
            address));
        QVERIFY2(bench->isValid(), qPrintable(bench->problem()));
        const auto* map = qobject_cast<PimoOtpMap*>(getGlobalModel(5, false)->otpMap);
        QVERIFY(map);
        bench->device(address).otp().setWord(map->PARAM_STATUS.startAddress(), 0);
        emit SlaveManager::instance()->slaveAdded(serial, char(address));
        device = DeviceManager::instance()->findDevice(SDeviceId(serial, char(address), 0));
        QVERIFY(device && device->isInitialized());
        QVERIFY(device->hasActiveConfiguration());
        DeviceManager::instance()->selectDevice(device);
        device->getDataModel()->StartCond.setValue(4);

        page = new PimoMonitorTab(&tabs, currentGlobalModel->dataModel);
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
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

    void clearFaults()
    {
        page->pbClearFaults->click();
        QCOMPARE(transactions(), (QList<QByteArray> { QByteArray("\x03", 1) }));
        QVERIFY(!page->core()->isClearFaultsPending());
    }

    // Soft off shows in STATUS_WORD bit 6; on clears it.
    void operationSwitchesTheOutput()
    {
        QVERIFY(page->pbOperationCmd->isEnabled());
        page->pbOperationCmd->setChecked(true);
        page->pbOperationCmd->click();
        QVERIFY(!page->pbOperationCmd->isChecked());
        QVERIFY(bench->readWord(address, PmBusCommands::STATUS_WORD) & 0x40);
        page->pbOperationCmd->click();
        QVERIFY(!(bench->readWord(address, PmBusCommands::STATUS_WORD) & 0x40));
        QCOMPARE(transactions().mid(0, 1), (QList<QByteArray> { QByteArray("\x01\x40", 2) }));
        QVERIFY(transactions().contains(QByteArray("\x01\x80", 2)));
        QVERIFY(!page->core()->isOperationPending());
    }

    // Each sample sets the OPERATION button from the device's last OPERATION
    // value.
    void samplesFollowTheOperation()
    {
        MonitoringManager::instance()->start();
        const SDeviceId id = device->getDeviceId();
        device->getDeviceInfo().pmBusValues.insert(1, 0x80);
        page->deviceMonitored(id, true);
        QVERIFY(page->pbOperationCmd->isChecked());
        QCOMPARE(page->lOperationCmd->text(), MonitorPageCore::greenLed());
        device->getDeviceInfo().pmBusValues.insert(1, 0x40);
        page->deviceMonitored(id, true);
        QVERIFY(!page->pbOperationCmd->isChecked());
        QCOMPARE(page->lOperationCmd->text(), MonitorPageCore::greyLed());

        // Stopped monitoring takes no sample.
        MonitoringManager::instance()->stop();
        device->getDeviceInfo().pmBusValues.insert(1, 0x80);
        page->deviceMonitored(id, true);
        QVERIFY(!page->pbOperationCmd->isChecked());
    }

    // Status registers and telemetry of the simulated device reach the
    // page's lines and averages through the monitoring manager.
    void samplesThroughTheMonitor()
    {
        PimoDataModel* model = qobject_cast<PimoDataModel*>(currentGlobalModel->dataModel);
        model->ChartSamplesAvg.setValue(5);
        model->AvgSkipPct.setValue(10);
        device->loadConfiguration(*model, InterpretDeviceCache);
        QVERIFY(device->isConfigurationKnown() && device->isIoutReadFactorKnown());
        // The scenario's device reads current in the direct format.
        device->getDataModel()->MfrIoutRdFactor.setValue(1.0);
        SimulatedFamilyDevice::Status status;
        status.ext2 = 0x11;
        bench->device(address).setStatus(status);
        MonitoringManager::instance()->start();
        for (int i = 0; i < 7; ++i)
            QVERIFY(monitoringtest::tickMonitor());
        QCOMPARE(page->lOFFStatus->text(), QStringLiteral("DRVNR0 Fault"));
        QCOMPARE(page->core()->statusSeverity(MonitorPageWidgets::OffLine), StatusSeverity::Fault);
        QCOMPARE(device->getMonitorData().readIout[0] & 0xFFFF, reverseCurrent & 0xFFFF);
        const double amps = device->convertIOut(device->getMonitorData().readIout[0], false);
        QVERIFY(amps < 0);
        QCOMPARE(page->core()->averagingWindow(MonitorPageWidgets::IOut).size(), 5);
        QCOMPARE(page->lIout->text(), QString::number(amps, 'f', 2));

        status = {};
        status.mfrSpecific = 0x10;
        bench->device(address).setStatus(status);
        QVERIFY(monitoringtest::tickMonitor());
        QCOMPARE(page->lOFFStatus->text(), QStringLiteral("ON"));
        QCOMPARE(page->lVinStatus->text(), QStringLiteral("VCC Fault"));
        MonitoringManager::instance()->stop();
    }

    void voutCommandWritten()
    {
        currentGlobalModel->dataModel->MonitoredVOut.setValue(1.0);
        QVERIFY(page->pbApplyVout->isEnabled());
        // The scenario's blank OTP reads as divider 0, which nothing can be
        // encoded with.
        DialogAnswerer refusal;
        refusal << DialogAnswer::press(QMessageBox::Ok);
        page->pbApplyVout->click();
        QCOMPARE(refusal.seen().value(0).title, QStringLiteral("Invalid Output Voltage Value"));
        QVERIFY(transactions().isEmpty());
        device->getDataModel()->VOutFbDiv.setValue(1.0);
        device->getDataModel()->VOutMax.setValue(2.0);
        DialogAnswerer answerer;
        page->pbApplyVout->click();
        QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.seen().value(0).title));
        const int raw = device->encodeVOut(1.0);
        QCOMPARE(transactions(),
            (QList<QByteArray> { QByteArray { "\x21", 1 } + char(raw & 0xFF) + char(raw >> 8) }));
    }

    void controlPinReachesTheAdapter()
    {
        BoardManager::instance()->setControlPin(serial, false);
        page->pbControlPin->click();
        QVERIFY(bench->bus.sim.adapter(serial)->controlPin());
        QVERIFY(BoardManager::instance()->controlPin(serial));
        page->pbControlPin->click();
        QVERIFY(!bench->bus.sim.adapter(serial)->controlPin());
        QVERIFY(!BoardManager::instance()->controlPin(serial));
    }

    // A refused OPERATION write or control-pin change is shown, and the
    // button goes back to what the device and adapter hold.
    void refusedTransfers_data()
    {
        QTest::addColumn<QString>("match");
        QTest::addColumn<QString>("title");
        QTest::newRow("operation") << "iw_4000201"
                                   << "PMBus Write Byte Failed";
        QTest::newRow("control pin") << "ip_1"
                                     << "Set Control Pin Failed";
    }

    void refusedTransfers()
    {
        QFETCH(QString, match);
        QFETCH(QString, title);
        BoardManager::instance()->setControlPin(serial, false);
        device->getDeviceInfo().pmBusValues.insert(1, 0x40);
        page->refreshUi();
        // Every try: the driver retries a refused line.
        bench->bus.inject(serial, bustest::nak(33, match, -1));
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        QPushButton* button = match.startsWith("ip") ? page->pbControlPin : page->pbOperationCmd;
        button->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, title);
        QVERIFY(!button->isChecked());
        QVERIFY(!bench->bus.sim.adapter(serial)->controlPin());
        QCOMPARE(page->lOperationCmd->text(), MonitorPageCore::greyLed());
        QCOMPARE(page->lControlPin->text(), MonitorPageCore::greyLed());
        QVERIFY(!page->core()->isOperationPending());
        QVERIFY(!page->core()->isControlPinPending());
    }

private:
    QList<QByteArray> transactions() const { return bench->device(address).transactions(); }

    std::unique_ptr<Bench> bench;
    Device* device = nullptr;
    QTabWidget tabs;
    PimoMonitorTab* page = nullptr;
};

QTEST_MAIN(TestPimoMonitorBus)
#include "tst_pimomonitorbus.moc"
