// "Log Diagnostic Information" of the Pimo program page: the dump of two
// devices with full OTP and register images into the running log, on the GUI
// thread. The collection replies are played to the page (the PMBus manager is
// parked); the report box is left out of the figure, it waits for the user.
#include "DeviceRecords.h"
#include "PimoPageFixture.h"
#include "PimoPart.h"

#include "DMTHexCode.h"
#include "DiagnosticsLog.h"
#include "DialogAnswerer.h"
#include "Logger.h"
#include "ParkedWorkers.h"
#include "PimoProgramTab.h"
#include "PmBusManager.h"
#include "RegisterModel.h"
#include "RomFileLayout.h"
#include "SlaveManager.h"

#include <QTabWidget>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace vrctest;

using pimotest::revision;

namespace {

SDeviceId idAt(int address)
{
    return SDeviceId(serial, char(address), 5);
}

} // namespace

class BenchPimoDiagnostics : public QObject {
    Q_OBJECT

private:
    QThread parked;
    std::unique_ptr<QTabWidget> tabs;
    PimoProgramTab* page = nullptr;

private slots:
    void initTestCase()
    {
        Logger::instance()->startLogging();
        QVERIFY(currentPimoModel());
        SGlobalModel* record = getGlobalModel(5, false);
        startDeviceListWithParkedWorkers(parked);
        tabs = std::make_unique<QTabWidget>();
        page = new PimoProgramTab(tabs.get(), record);
        tabs->addTab(page, page->objectName());

        const RomFileLayout layout(QStringLiteral("RD5401P01"), revision);
        QMap<int, int> otp;
        for (int address : layout.getOtpAddresses())
            otp.insert(address, (address * 7919) & 0xFFFF);
        QMap<int, int> registers;
        for (const DMTValue* value : record->registerModel->getRegisters()) {
            if (const auto* hex = qobject_cast<const DMTHexCode*>(value))
                registers.insert(hex->address(), hex->address() * 31);
        }
        QVERIFY(otp.size() > 10000);
        QVERIFY(registers.size() > 100);

        for (int address : { 0x40, 0x44 }) {
            SDeviceInfo info = identifiedDevice(
                5, QStringLiteral("RD5401P01"), revision, QStringLiteral("SN%1").arg(address));
            DialogAnswerer answerer;
            emit SlaveManager::instance()->slaveAdded(serial, char(address));
            emit PmBusManager::instance()->discoverDeviceDone(
                DeviceManager::instance(), idAt(address), info, QString());
            QVERIFY(DeviceManager::instance()->findDevice(idAt(address)));
        }
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::No);
        QVERIFY(QMetaObject::invokeMethod(page, "on_pbLogDiagnostics_clicked"));
        QCOMPARE(page->diagnosticsRun().remaining(), 2);
        for (int address : { 0x40, 0x44 })
            emit PmBusManager::instance()->collectDiagnosticsDone(
                page->pbLogDiagnostics, idAt(address), otp, registers, QString());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(page->diagnosticsRun().entries().size(), 2);
    }

    void cleanupTestCase() { tabs.reset(); }

    // Target: under 200 ms.
    void dumpTwoDevices()
    {
        SGlobalModel* record = getGlobalModel(5, false);
        QBENCHMARK {
            DiagnosticsLog::writeDump(page->diagnosticsRun(), record->dataModel, record->otpMap);
        }
    }
};

QTEST_MAIN(BenchPimoDiagnostics)
#include "bench_pimodiagnostics.moc"
