#pragma once

#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "FamilyTestSupport.h"
#include "GlobalModelRecords.h"
#include "PimoPart.h"
#include "PmBusManager.h"
#include "SlaveManager.h"

#include <QSet>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

// An identified simulated Pimo device, selected, with a known configuration,
// and the PmBus manager serving requests on its own thread.
namespace caltest {

using pimotest::address;
using pimotest::model;
using pimotest::revision;
// The device's IOUT read factor: 1/1024 A per step, up to 32 A.
constexpr int ioutReadFactor = 4;

using vrctest::pm;

// Waits until the PmBus thread has served every request queued so far;
// handling this thread's events meanwhile or not.
inline void waitServed(bool handleEvents)
{
    std::atomic<bool> done { false };
    int marker = 0;
    const auto connection = QObject::connect(
        pm(), &PmBusManager::delayDone, pm(),
        [&](void* context, int, const QString&) {
            if (context == &marker)
                done = true;
        },
        Qt::DirectConnection);
    pm()->requestDelay(&marker, 0);
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 30000) {
        if (handleEvents)
            QTest::qWait(2);
        else
            QThread::msleep(1);
    }
    QObject::disconnect(connection);
}

// Once per test program: the PmBus manager on a running thread.
inline void startWorkers(QThread& thread)
{
    initializeGlobalModels();
    pm()->moveToThread(&thread);
    thread.start();
    DeviceManager::instance()->initialize();
}

inline void stopWorkers(QThread& thread)
{
    thread.quit();
    thread.wait();
}

inline CommonDataModel* workingModel()
{
    return getGlobalModel(5, true)->dataModel;
}

class CalibrationBench {
public:
    // A Pimo device with `phases` phases; `fields` join its scenario entry.
    CalibrationBench(int phases, const QByteArray& fields = QByteArray())
    {
        familytest::setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        QByteArray entry = QStringLiteral(R"("phases": %1)").arg(phases).toLatin1();
        if (!fields.isEmpty())
            entry += ", " + fields;
        bench.reset(new familytest::Bench(familytest::pimo(entry, address)));
        if (!bench->isValid())
            return;
        setInterCommandGapUs(0);
        emit SlaveManager::instance()->slaveAdded(familytest::serial, char(address));
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000) {
            Device* found = device();
            if (found && found->getDeviceInfo().deviceType == 5)
                break;
            QTest::qWait(5);
        }
        Device* found = device();
        if (!found || found->getDeviceInfo().deviceType != 5)
            return;
        DeviceManager::instance()->selectDevice(found);
        setGlobalModel(model, revision, false);
        CommonDataModel* working = workingModel();
        working->PhaseNPhaseCfg.setValue(phases - 1);
        found->loadConfiguration(*working, InterpretDeviceCache);
        CommonDataModel* own = found->getDataModel();
        if (!own)
            return;
        own->MfrIoutRdFactor.setValue(ioutReadFactor);
        own->ExtTempSen.setValue(-2.2);
        for (DMTDouble* offset : own->extTempOffsetList)
            offset->setValue(600);
        sim().clearRegisterLog();
        m_ready = found->isConfigurationKnown();
    }

    ~CalibrationBench()
    {
        drain();
        emit SlaveManager::instance()->slaveRemoved(familytest::serial, char(address));
    }

    bool isReady() const { return m_ready; }
    SimulatedFamilyDevice& sim() { return bench->device(address); }
    Device* device() const
    {
        return DeviceManager::instance()->findDevice(
            SDeviceId(familytest::serial, char(address), 0));
    }

    // Waits until every request queued so far has been served.
    void drain()
    {
        waitServed(true);
        QCoreApplication::processEvents();
    }

    // The register accesses to the given addresses, as "R 0x1510",
    // "W 0x1510=0x0/0xffff".
    QStringList registerLog(const QSet<int>& addresses)
    {
        QStringList log;
        for (const auto& access : sim().registerLog()) {
            if (!addresses.contains(access.address))
                continue;
            if (access.write)
                log << QStringLiteral("W 0x%1=0x%2/0x%3")
                           .arg(access.address, 4, 16, QLatin1Char('0'))
                           .arg(access.value, 0, 16)
                           .arg(access.mask, 0, 16);
            else
                log << QStringLiteral("R 0x%1").arg(access.address, 4, 16, QLatin1Char('0'));
        }
        return log;
    }

    std::unique_ptr<familytest::Bench> bench;

private:
    bool m_ready = false;
};

} // namespace caltest
