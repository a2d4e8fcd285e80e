#include "DeviceWindowSupport.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QtTest>

#include <memory>

class BenchMainWindowDevices : public QObject {
    Q_OBJECT

    std::unique_ptr<vrctest::ScriptedDevices> devices;

private slots:
    void initTestCase()
    {
        loadSettings(nullptr);
        vrctest::initGlobalModels();
        singleInstance = false;
        devices = std::make_unique<vrctest::ScriptedDevices>();
    }

    // One tool-tip refresh over 16 devices, one of them selected (target:
    // under 2 ms per tick).
    void deviceTooltips()
    {
        MainWindow window;
        for (int address = 0x40; address < 0x50; ++address)
            vrctest::ScriptedDevices::add(address);
        DeviceManager::instance()->selectDevice(
            DeviceManager::instance()->findDevice(vrctest::ScriptedDevices::id(0x48)));
        QCOMPARE(DeviceManager::instance()->getDevices(false).size(), 16);
        QBENCHMARK {
            window.updateDeviceTooltips();
        }
        vrctest::ScriptedDevices::removeAll();
    }

    // The interface export of a full Pimo record (target: under 100 ms).
    void interfaceExport()
    {
        setGlobalModel("RD5401P01", "RevA 01.05.01", true);
        MainWindow window;
        QBENCHMARK {
            QStringList written;
            QVERIFY(window.exportInterface(&written).isEmpty());
            QCOMPARE(written.size(), 4);
        }
    }
};

VRC_TEST_MAIN(BenchMainWindowDevices)
#include "bench_mainwindowdevices.moc"
