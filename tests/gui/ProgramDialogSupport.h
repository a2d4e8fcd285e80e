#pragma once

#include "Device.h"
#include "DeviceAddress.h"
#include "DeviceManager.h"
#include "FamilyTestSupport.h"
#include "GuiTestSupport.h"
#include "RomFileLayout.h"
#include "SlaveManager.h"

#include <QMap>

#include <memory>

// A simulated Pimo or Belvanta device, listed, identified and selected. The
// PmBus manager stays on the test's thread, so every request is answered
// inside the call that makes it.
namespace progtest {

using guitest::address;

// Once per test program: the global models and the device list.
inline void startDeviceList()
{
    vrctest::initGlobalModels();
    DeviceManager::instance()->initialize();
    familytest::setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
}

class DeviceBench {
public:
    // `entry` is the device's scenario entry (familytest::pimo(), ...); `otp`
    // words are placed before the device is identified.
    explicit DeviceBench(const QByteArray& entry, const QMap<int, int>& otp = {})
        : bench(std::make_unique<familytest::Bench>(entry))
    {
        if (!bench->isValid())
            return;
        for (auto it = otp.cbegin(); it != otp.cend(); ++it)
            sim().otp().setWord(it.key(), it.value());
        emit SlaveManager::instance()->slaveAdded(familytest::serial, char(address));
        Device* found = DeviceManager::instance()->findDevice(id());
        if (found && found->isInitialized()) {
            DeviceManager::instance()->selectDevice(found);
            device = found;
        }
    }
    ~DeviceBench() { unlist(); }

    static SDeviceId id() { return SDeviceId(familytest::serial, char(address), 0); }
    SimulatedFamilyDevice& sim() { return bench->device(address); }
    // Takes the device off the device list, as the slave scan does.
    void unlist()
    {
        if (DeviceManager::instance()->findDevice(id()))
            emit SlaveManager::instance()->slaveRemoved(familytest::serial, char(address));
        device = nullptr;
    }

    std::unique_ptr<familytest::Bench> bench;
    Device* device = nullptr;
};

// One record of a Pimo device's reconfiguration area; content words
// 0x1000 + j unless given.
struct Record {
    int length = 0;
    int offset = 0;
    bool isProg = true;
    bool isInvl = false;
    QList<int> words;
};

// The records back to back from the start of the area of the Pimo device of
// familytest::pimo(), as its OTP words.
inline QMap<int, int> chain(const QList<Record>& records)
{
    const RomFileLayout layout(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.02.70"));
    QMap<int, int> otp;
    int p = layout.reconfiguration.first().first;
    for (const Record& r : records) {
        int w0 = 0;
        int w1 = 0;
        layout.encodeReconfigHeader(w0, w1, r.length, r.offset, r.isProg, r.isInvl);
        otp.insert(p, w0);
        otp.insert(p + 1, w1);
        for (int j = 0; j < r.length; ++j)
            otp.insert(p + 2 + j, r.words.value(j, 0x1000 + j));
        p += r.length + 2;
    }
    return otp;
}

} // namespace progtest
