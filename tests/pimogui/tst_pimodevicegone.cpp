// A device that goes while one of a page's own dialogs is open, or while a
// page's own event pass runs: the page looks it up again afterwards, says it
// is gone and sends nothing, and reads nothing of the deleted device. The
// PMBus manager is parked, so every request stays a queued signal the test
// counts.
#include "DeviceRecords.h"
#include "PimoPageFixture.h"
#include "PimoPart.h"

#include "BusyState.h"
#include "DialogAnswerer.h"
#include "MonitoringManager.h"
#include "ParkedWorkers.h"
#include "PimoMonitorTab.h"
#include "PimoPinTab.h"
#include "PimoProgramTab.h"
#include "PmBusManager.h"
#include "SlaveManager.h"

#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using namespace vrctest;

using pimotest::deviceId;
using pimotest::model;
using pimotest::revision;

namespace {

void removeDevice()
{
    emit SlaveManager::instance()->slaveRemoved(serial, char(0x40));
}

// Every request signal of the PMBus manager, each with a spy.
class RequestSpies {
public:
    explicit RequestSpies(QObject* manager)
    {
        const QMetaObject* meta = manager->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.name().endsWith("Queue"))
                spies.emplace_back(std::make_unique<QSignalSpy>(
                    manager, QByteArray("2" + method.methodSignature()).constData()));
        }
    }
    QStringList sent() const
    {
        QStringList names;
        for (const auto& spy : spies) {
            if (spy->count() > 0)
                names << QString::fromLatin1(spy->signal());
        }
        return names;
    }

private:
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

} // namespace

class TestPimoDeviceGone : public QObject {
    Q_OBJECT

private:
    QThread parked;
    std::unique_ptr<PageInTabs<PimoMonitorTab>> monitor;
    std::unique_ptr<PageInTabs<PimoPinTab>> pins;
    std::unique_ptr<QTabWidget> tabs;
    PimoProgramTab* program = nullptr;
    QTemporaryDir dir;

    Device* addDevice()
    {
        DialogAnswerer answerer; // declines any offer to read the device
        emit SlaveManager::instance()->slaveAdded(serial, char(0x40));
        emit pm()->discoverDeviceDone(
            dm(), deviceId, identifiedDevice(5, model, revision), QString());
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
        pins = std::make_unique<PageInTabs<PimoPinTab>>(model);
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
        // A busy state a failed case left behind.
        while (applicationBusyCount() > 0)
            setApplicationBusy(false);
    }

    void cleanupTestCase()
    {
        monitor.reset();
        pins.reset();
        tabs.reset();
    }

    // Each case opens its dialog; the answer removes the device first (a
    // question is answered to go on). Then the page says the device is gone,
    // and no request of any kind is queued.
    void removedWhileTheDialogIsOpen_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("monitor page: OPERATION code list") << "operation";
        QTest::newRow("program page: memory dump file") << "dump";
        QTest::newRow("program page: memory write question") << "write";
        QTest::newRow("program page: configuration question") << "configuration";
        QTest::newRow("program page: configuration ROM file") << "romfile";
        QTest::newRow("program page: software reset after a write") << "reset";
    }
    void removedWhileTheDialogIsOpen()
    {
        QFETCH(QString, dialog);
        QVERIFY(addDevice());
        RequestSpies requests(pm());
        const auto removeAndPress = [](QMessageBox::StandardButton button) {
            return DialogAnswer::call([button](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                QVERIFY(box);
                removeDevice();
                box->button(button)->click();
            });
        };
        const auto removeAndChoose = [](const QString& path) {
            return DialogAnswer::call([path](QWidget* w) {
                auto* files = qobject_cast<QFileDialog*>(w);
                QVERIFY(files);
                removeDevice();
                files->selectFile(path);
                QMetaObject::invokeMethod(files, "accept");
            });
        };
        DialogAnswerer answerer;
        std::function<bool()> act;
        if (dialog == "operation") {
            answerer << DialogAnswer::call([](QWidget* w) {
                auto* input = qobject_cast<QInputDialog*>(w);
                QVERIFY(input);
                removeDevice();
                input->setTextValue(input->comboBoxItems().value(0));
                input->accept();
            });
            act = [this] {
                return QMetaObject::invokeMethod(monitor->page, "on_pbOperationCode_clicked");
            };
        } else if (dialog == "dump") {
            answerer << removeAndChoose(dir.filePath(QStringLiteral("dump.rom")));
            program->leMemoryBlockStartAddress->setText(QStringLiteral("0x0100"));
            program->leMemoryBlockEndAddress->setText(QStringLiteral("0x0103"));
            act = [this] {
                return QMetaObject::invokeMethod(program, "on_pbMemoryBlockRead_clicked");
            };
        } else if (dialog == "write") {
            answerer << removeAndPress(QMessageBox::Yes);
            program->leMemAddress->setText(QStringLiteral("0x0100"));
            program->leMemWriteValue->setText(QStringLiteral("0x1234"));
            act = [this] { return QMetaObject::invokeMethod(program, "on_pbMemWrite_clicked"); };
        } else if (dialog == "configuration") {
            answerer << removeAndPress(QMessageBox::Yes);
            act = [this] {
                return QMetaObject::invokeMethod(program, "on_pbProgramConfiguration_clicked");
            };
        } else if (dialog == "reset") {
            // The write's report offers the reset.
            answerer << removeAndPress(QMessageBox::Yes);
            act = [this] {
                emit pm()->writeOtpConfigDone(
                    program->pbProgramConfiguration, deviceId, {}, {}, false, true, 0, QString());
                return true;
            };
        } else {
            const QString rom = dir.filePath(QStringLiteral("configuration.rom"));
            QFile file(rom);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            answerer << DialogAnswer::press(QMessageBox::Yes) << removeAndChoose(rom);
            act = [this] {
                return QMetaObject::invokeMethod(
                    program, "on_pbProgramConfigurationFromRomFile_clicked");
            };
        }
        answerer << DialogAnswer::press(QMessageBox::Ok);
        QVERIFY(act());

        QVERIFY(!dm()->findDevice(deviceId));
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.seen().size() >= 2);
        QCOMPARE(answerer.seen().last().title, QStringLiteral("Device removed"));
        QVERIFY2(requests.sent().isEmpty(), qPrintable(requests.sent().join(", ")));
    }

    // "Re-sense Pins" enters the busy state, which runs the pending events: a
    // removal the scan posted deletes the device then. The page reads nothing
    // of it, says it is gone, sends nothing and leaves the busy state.
    void removedAsTheResenseStarts()
    {
        Device* device = addDevice();
        QVERIFY(device);
        if (!device->getDataModel())
            device->createDataModel();
        QVERIFY(device->getOtpMap() && device->getDataModel());
        RequestSpies requests(pm());
        QVERIFY(QMetaObject::invokeMethod(dm(), [] { removeDevice(); }, Qt::QueuedConnection));
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        pins->page->on_pbResensePins_clicked();

        QVERIFY(!dm()->findDevice(deviceId));
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().last().title, QStringLiteral("Device removed"));
        QVERIFY2(requests.sent().isEmpty(), qPrintable(requests.sent().join(", ")));
        QCOMPARE(applicationBusyCount(), 0);
    }
};

QTEST_MAIN(TestPimoDeviceGone)
#include "tst_pimodevicegone.moc"
