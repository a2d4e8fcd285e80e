#pragma once

// The demo's main road on the real main window against the demo scenario:
// choose a model on the start-up screen, read the found device's stored
// configuration, edit VOutOn, Write Volatile with the restart, Read
// Non-Volatile and a monitor read. The PmBus manager stays on this thread, so
// every request runs to its reply inside the step that makes it.

#include "BusTestSupport.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DeviceSecrets.h"
#include "SimulationScenario.h"
#include "DialogAnswerer.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "PmBusManager.h"
#include "SDeviceMonitorData.h"
#include "SimulatedFamilyDevice.h"
#include "Settings.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace vrctest {

struct DemoDevice {
    QString model;
    QString revision;
    int address;
};

inline const QString demoAdapter = QStringLiteral("RM6COM0001");

} // namespace vrctest

Q_DECLARE_METATYPE(vrctest::DemoDevice)

namespace vrctest {

// The demo's Pimo and Belvanta devices.
inline const DemoDevice demoPimo { "RD5401P01", "RevA 01.02.70", 0x42 };
inline const DemoDevice demoBelvanta { "RM6430L02", "RevB 00.94.42", 0x43 };

// The page of an enabled tab with the title; null when there is none.
inline QWidget* tabTitled(const QTabWidget& tabs, const QString& title)
{
    for (int i = 0; i < tabs.count(); ++i) {
        if (tabs.isTabEnabled(i) && tabs.tabText(i) == title)
            return tabs.widget(i);
    }
    return nullptr;
}

// The demo's devices as rows of a "device" column.
inline void addDemoDevices()
{
    QTest::addColumn<DemoDevice>("device");
    QTest::newRow("RD5401P01") << demoPimo;
    QTest::newRow("RM6430L02") << demoBelvanta;
}

// The demo scenario, with its secrets as the run's values (as the program
// takes them when it runs the scenario).
inline QByteArray demoScenario()
{
    const QByteArray json
        = fileContents(QStringLiteral(VRC_SOURCE_DIR "/resources/scenarios/demo.json"));
    SimulationScenario scenario;
    QString error;
    if (SimulationScenario::fromJson(json, scenario, error))
        DeviceSecrets::setRunValues(scenario.secrets);
    return json;
}

// The main window the demo road runs on, with the global records and the
// device list set up as at start-up.
inline std::unique_ptr<MainWindow> demoMainWindow()
{
    initGlobalModels();
    singleInstance = false;
    DeviceManager::instance()->initialize();
    return std::make_unique<MainWindow>();
}

// Supported values of a model in error, with their messages.
inline QStringList errorsOf(CommonDataModel& model)
{
    QStringList list;
    for (DMTValue* value : model.values(false, true)) {
        if (value->isSupported() && value->state() == DMTValue::ERROR)
            list << value->abbrev() + ": " + value->errors().join("; ");
    }
    return list;
}

// Every device of the list removed, as an unplug would.
inline void removeAllDevices()
{
    for (Device* device : DeviceManager::instance()->getDevices(true)) {
        const SDeviceId& id = device->getDeviceId();
        emit SlaveManager::instance()->slaveRemoved(id.serialNumber, id.address);
    }
}

class DemoRoad {
public:
    DemoRoad(MainWindow& window, const DemoDevice& device) : m_window(window), m_device(device) { }

    SDeviceId id() const { return SDeviceId(demoAdapter, char(m_device.address), 0); }
    Device* device() const { return DeviceManager::instance()->findDevice(id()); }
    CommonDataModel* working() const { return currentGlobalModel->dataModel; }

    // The model chosen on the start-up screen.
    bool chooseModel()
    {
        DialogAnswerer answerer;
        answerer << clickOnScreen(QStringLiteral("pb") + m_device.model)
                 << DialogAnswer::press(QMessageBox::No);
        m_window.findChild<QAction*>(QStringLiteral("action_New"))->trigger();
        return globalDeviceModel.toString() == m_device.model;
    }

    // The device found and selected; its stored configuration read on the
    // question that follows.
    bool findAndLoad()
    {
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes);
        emit SlaveManager::instance()->slaveAdded(demoAdapter, char(m_device.address));
        Device* found = device();
        if (!found || !found->isInitialized())
            return false;
        DeviceManager::instance()->selectDevice(found);
        return QTest::qWaitFor([found] { return found->isReadbackDone(); }, 10000);
    }

    // Write Volatile, every question (warnings, restart) answered Yes.
    bool writeVolatile()
    {
        DialogAnswerer answerer;
        for (int i = 0; i < 4; ++i)
            answerer << answerYes();
        m_window.on_pbWriteToChip_clicked();
        Device* written = device();
        return written && written->isInitialized() && written->isConfigurationLoaded();
    }

    // The workspace's page with the title, shown; null when there is none.
    QWidget* showPage(const QString& title)
    {
        QTabWidget* tabs = m_window.currentTabWidget();
        QWidget* page = tabs ? tabTitled(*tabs, title) : nullptr;
        if (page) {
            tabs->setCurrentWidget(page);
            QCoreApplication::processEvents();
        }
        return page;
    }

    // The line under the Write Volatile button.
    QString writeLine() const
    {
        return m_window.findChild<QLabel*>(QStringLiteral("lWriteWarning"))->text();
    }

    bool readNonVolatile()
    {
        Device* target = device();
        if (!target)
            return false;
        target->setReadbackDone(false);
        DialogAnswerer answerer;
        for (int i = 0; i < 2; ++i)
            answerer << answerYes();
        m_window.on_pbReadFromChip_clicked();
        return target->isReadbackDone() && !m_window.isChipOperationRunning();
    }

    SDeviceMonitorData monitor(QString& error) const
    {
        SDeviceMonitorData data;
        PmBusManager::instance()->monitorDevice(nullptr, device()->getDeviceId(), true, data, error);
        return data;
    }

    SimulatedFamilyDevice& sim(bustest::BusFixture& bus) const
    {
        return static_cast<SimulatedFamilyDevice&>(
            *bus.sim.adapter(demoAdapter)->device(m_device.address));
    }

    void unplug()
    {
        emit SlaveManager::instance()->slaveRemoved(demoAdapter, char(m_device.address));
        QCoreApplication::processEvents();
    }

private:
    MainWindow& m_window;
    DemoDevice m_device;
};

} // namespace vrctest
