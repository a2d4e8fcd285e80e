// A device that goes while one of a page's own dialogs is open: the page
// looks it up again after the dialog, says it is gone and sends nothing, and
// reads nothing of the deleted device. The PMBus manager is parked, so every
// request stays a queued signal the test counts.
#include "PimoPageFixture.h"

#include "DialogAnswerer.h"
#include "MonitoringManager.h"
#include "ParkedWorkers.h"
#include "PimoMonitorTab.h"
#include "PimoProgramTab.h"
#include "PmBusManager.h"
#include "SlaveManager.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vrctest;

namespace {

const QString adapterSerial = QStringLiteral("RM6COM0001");
const SDeviceId deviceId(adapterSerial, char(0x40), 5);

DeviceManager* dm() { return DeviceManager::instance(); }
PmBusManager* pm() { return PmBusManager::instance(); }

SDeviceInfo pimoInfo()
{
    SDeviceInfo info;
    info.deviceType = 5;
    info.isFirmware = true;
    info.isOtp = true;
    info.mfrModel = QStringLiteral("RD5401P01");
    info.mfrRevision = QStringLiteral("RevA 01.02.70");
    info.initializeForDeviceType();
    return info;
}

void removeDevice()
{
    emit SlaveManager::instance()->slaveRemoved(adapterSerial, char(0x40));
}

} // namespace

class TestPimoDeviceGone : public QObject {
    Q_OBJECT

private:
    QThread parked;
    std::unique_ptr<PageInTabs<PimoMonitorTab>> monitor;
    std::unique_ptr<QTabWidget> tabs;
    PimoProgramTab* program = nullptr;
    QTemporaryDir dir;

    Device* addDevice()
    {
        DialogAnswerer answerer; // declines any offer to read the device
        emit SlaveManager::instance()->slaveAdded(adapterSerial, char(0x40));
        emit pm()->discoverDeviceDone(dm(), deviceId, pimoInfo(), QString());
        Device* device = dm()->findDevice(deviceId);
        if (!device)
            return nullptr;
        device->setFwSupported(true);
        dm()->selectDevice(device);
        return device;
    }

private slots:
    void initTestCase()
    {
        PimoDataModel* model = currentPimoModel();
        QVERIFY(model);
        startDeviceListWithParkedWorkers(parked);
        MonitoringManager::instance()->stop();
        monitor = std::make_unique<PageInTabs<PimoMonitorTab>>(model);
        tabs = std::make_unique<QTabWidget>();
        program = new PimoProgramTab(tabs.get(), getGlobalModel(5, false));
        program->setProperty("myOriginalTabIndex", 0);
        tabs->addTab(program, program->objectName());
        QVERIFY(dir.isValid());
    }

    void cleanup()
    {
        dm()->selectDevice(static_cast<Device*>(nullptr));
        removeDevice();
    }

    void cleanupTestCase()
    {
        monitor.reset();
        tabs.reset();
    }

    // Each case opens its dialog; the answer removes the device first.
    void removedWhileTheDialogIsOpen_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("monitor page: OPERATION code list") << "operation";
        QTest::newRow("program page: memory dump file") << "dump";
    }
    void removedWhileTheDialogIsOpen()
    {
        QFETCH(QString, dialog);
        QVERIFY(addDevice());
        QSignalSpy writes(pm(), &PmBusManager::pmBusWriteByteQueue);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        if (dialog == "operation") {
            answerer << DialogAnswer::call([](QWidget* w) {
                auto* input = qobject_cast<QInputDialog*>(w);
                QVERIFY(input);
                removeDevice();
                input->setTextValue(input->comboBoxItems().value(0));
                input->accept();
            });
        } else {
            const QString path = dir.filePath(QStringLiteral("dump.rom"));
            answerer << DialogAnswer::call([path](QWidget* w) {
                auto* files = qobject_cast<QFileDialog*>(w);
                QVERIFY(files);
                removeDevice();
                files->selectFile(path);
                QMetaObject::invokeMethod(files, "accept");
            });
        }
        answerer << DialogAnswer::press(QMessageBox::Ok);

        if (dialog == "operation") {
            QVERIFY(QMetaObject::invokeMethod(monitor->page, "on_pbOperationCode_clicked"));
        } else {
            program->leMemoryBlockStartAddress->setText(QStringLiteral("0x0100"));
            program->leMemoryBlockEndAddress->setText(QStringLiteral("0x0103"));
            QVERIFY(QMetaObject::invokeMethod(program, "on_pbMemoryBlockRead_clicked"));
        }

        QVERIFY(!dm()->findDevice(deviceId));
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Device removed"));
        QCOMPARE(writes.count(), 0);
        QCOMPARE(reads.count(), 0);
    }
};

QTEST_MAIN(TestPimoDeviceGone)
#include "tst_pimodevicegone.moc"
