#include "CommonDataModel.h"
#include "DMTString.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "LogCapture.h"
#include "PmBusCommands.h"
#include "PmBusManager.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <cmath>

// How the device manager follows device writes, caches written
// configurations and keeps the selected device's outstanding edits. The
// slave and PmBus managers sit on a thread that never runs: every reply the
// manager sees is one the test sends, every request it makes stays queued.
class TestDeviceTracking : public QObject {
    Q_OBJECT

private:
    QThread m_parked;
    const QString m_serial = QStringLiteral("RM6COM0001");

    static DeviceManager* dm() { return DeviceManager::instance(); }
    static PmBusManager* pm() { return PmBusManager::instance(); }

    SDeviceId id(int address) const { return SDeviceId(m_serial, char(address), 0); }

    static int reg(const SDeviceInfo& info, const char* name)
    {
        return deviceRegAddress(info.deviceType, QLatin1String(name), false, info.mfrRevision);
    }

    // A record with the images identification fills for its family.
    static SDeviceInfo record(int deviceType, const QString& model, const QString& revision,
        const QString& mfrSerial, bool votpLoaded = false)
    {
        SDeviceInfo info;
        info.deviceType = deviceType;
        info.isFirmware = true;
        info.isOtp = true;
        info.mfrId = QStringLiteral("VRC");
        info.mfrModel = model;
        info.mfrRevision = revision;
        info.mfrSerial = mfrSerial;
        info.initializeForDeviceType();
        info.registers[reg(info, "CMC_VOTPCS")] = votpLoaded ? 0x3 : 0x2;
        return info;
    }
    static SDeviceInfo pimo(const QString& mfrSerial = QStringLiteral("P-1"), bool votp = false)
    {
        return record(5, "RD5401P01", "RevA 01.02.70", mfrSerial, votp);
    }
    static SDeviceInfo belvanta()
    {
        return record(4, "RM6430L02", "RevB 00.94.42", QStringLiteral("B-1"));
    }

    Device* addDevice(int address, const SDeviceInfo& info)
    {
        emit SlaveManager::instance()->slaveAdded(m_serial, char(address));
        emit pm()->discoverDeviceDone(dm(), id(address), info, QString());
        return dm()->findDevice(id(address));
    }

    // A device with a loaded configuration whose own model holds what the
    // device's type record holds.
    Device* addLoadedDevice(int address, const SDeviceInfo& info)
    {
        Device* device = addDevice(address, info);
        CommonDataModel& model = working(info.deviceType);
        device->loadConfiguration(model, InterpretDeviceCache);
        device->getDataModel()->copyValues(model, false);
        return device;
    }

    static int missingAddress(const QMap<int, int>& image)
    {
        int address = 0x7E;
        while (image.contains(address))
            --address;
        return address;
    }

    static CommonDataModel& working(int deviceType = 5)
    {
        return *getGlobalModel(deviceType, true)->dataModel;
    }

private slots:
    void initTestCase()
    {
        initializeGlobalModels();
        SlaveManager::instance()->moveToThread(&m_parked);
        pm()->moveToThread(&m_parked);
        dm()->initialize();
        QCOMPARE(currentGlobalModel, getGlobalModel(5, false));
    }

    void cleanup()
    {
        dm()->selectDevice(static_cast<Device*>(nullptr));
        for (Device* device : dm()->getDevices(true)) {
            const SDeviceId& deviceId = device->getDeviceId();
            emit SlaveManager::instance()->slaveRemoved(deviceId.serialNumber, deviceId.address);
        }
        QVERIFY(dm()->getDevices(true).isEmpty());
    }

    void firmwareSupport_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<bool>("firmware");
        QTest::addColumn<bool>("supported");
        QTest::newRow("listed") << "RevA 01.02.70" << true << true;
        QTest::newRow("lower case") << "reva 01.02.70" << true << false;
        QTest::newRow("unlisted") << "RevA 01.02.69" << true << false;
        QTest::newRow("bootloader") << "RevA 01.02.70" << false << false;
        QTest::newRow("short revision") << "RevA" << true << false;
    }
    void firmwareSupport()
    {
        QFETCH(QString, revision);
        QFETCH(bool, firmware);
        QFETCH(bool, supported);
        SDeviceInfo info;
        info.deviceType = 5;
        info.isFirmware = firmware;
        info.mfrModel = QStringLiteral("RD5401P01");
        info.mfrRevision = revision;
        QCOMPARE(DeviceManager::isFirmwareSupported(info), supported);
        info.mfrModel.clear();
        QVERIFY(!DeviceManager::isFirmwareSupported(info));
    }

    void registerWrite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("old");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("expected");
        QTest::newRow("clear 16 bits") << "CMC_FLT_RETRY0" << 0x1234 << 0 << 0xFFFF << 0;
        QTest::newRow("set bit 0") << "CMC_FLT_RETRY0" << 0x1234 << 1 << 1 << 0x1235;
        QTest::newRow("bits outside the mask are not stored")
            << "CMC_FLT_RETRY0" << 0x1234 << 0xFF0F << 0x000F << 0x123F;
        QTest::newRow("clear bits 23 and 24 of a 32-bit register")
            << "VRC_FGFREQ2" << int(0x81FFFFFF) << 0 << 0x1800000 << int(0x807FFFFF);
        QTest::newRow("whole 32-bit register")
            << "VRC_FGFREQ2" << 0x1234 << int(0xCAFEF00D) << -1 << int(0xCAFEF00D);
    }
    void registerWrite()
    {
        QFETCH(QString, name);
        QFETCH(int, old);
        QFETCH(int, value);
        QFETCH(int, mask);
        QFETCH(int, expected);
        Device* device = addDevice(0x40, pimo());
        const int address = reg(device->getDeviceInfo(), qPrintable(name));
        QVERIFY(device->getDeviceInfo().registers.contains(address));
        device->getDeviceInfo().registers[address] = old;

        // The requester sees the updated image when its done signal arrives.
        int seen = -1;
        connect(dm(), &DeviceManager::deviceWriteDone, this,
            [&](void* correlator, SDeviceId deviceId, QString error) {
                QCOMPARE(correlator, static_cast<void*>(this));
                QCOMPARE(deviceId.address, char(0x40));
                QVERIFY(error.isEmpty());
                seen = dm()->findDevice(deviceId)->getDeviceInfo().registers.value(address);
            });
        QSignalSpy changed(dm(), &DeviceManager::deviceInfoChanged);
        emit pm()->writeRegisterDone(this, id(0x40), address, value, mask, QString());
        disconnect(dm(), &DeviceManager::deviceWriteDone, this, nullptr);
        QCOMPARE(seen, expected);
        QCOMPARE(changed.size(), 1);
    }

    void registerWriteWithoutChange()
    {
        Device* device = addDevice(0x40, pimo());
        const QMap<int, int> image = device->getDeviceInfo().registers;
        const int address = reg(device->getDeviceInfo(), "CMC_FLT_RETRY0");
        const int missing = missingAddress(image);
        QSignalSpy changed(dm(), &DeviceManager::deviceInfoChanged);
        QSignalSpy done(dm(), &DeviceManager::deviceWriteDone);

        // An address the image does not hold: no image changes, both signals.
        emit pm()->writeRegisterDone(this, id(0x40), missing, 1, 0xFFFF, QString());
        QCOMPARE(device->getDeviceInfo().registers, image);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(done.size(), 1);

        // A failed write: the image stays, the error is passed on.
        emit pm()->writeRegisterDone(this, id(0x40), address, 1, 0xFFFF, "issueCmd: NAK");
        QCOMPARE(device->getDeviceInfo().registers, image);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(done.size(), 2);
        QCOMPARE(done.last().at(2).toString(), QString("issueCmd: NAK"));

        // A device nobody lists: passed on all the same.
        emit pm()->writeRegisterDone(this, id(0x33), address, 1, 0xFFFF, QString());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(done.size(), 3);
        QCOMPARE(done.last().at(0).value<void*>(), static_cast<void*>(this));
        QCOMPARE(done.last().at(1).value<SDeviceId>().address, char(0x33));
    }

    void multipleRegisterWrites()
    {
        Device* device = addDevice(0x40, pimo());
        QMap<int, int>& image = device->getDeviceInfo().registers;
        const int first = reg(device->getDeviceInfo(), "CMC_FLT_RETRY0");
        const int second = reg(device->getDeviceInfo(), "VRC_FGFREQ2");
        image[first] = 0x1234;
        image[second] = 0x00FF00FF;
        const int missing = missingAddress(image);
        QSignalSpy changed(dm(), &DeviceManager::deviceInfoChanged);
        QSignalSpy done(dm(), &DeviceManager::deviceWriteDone);

        emit pm()->writeRegistersDone(this, id(0x40), { first, missing, second },
            { 0x0F0F, 5, 0x12345678 }, { 0x00FF, 0xFFFF, int(0xFFFF0000) }, QString());
        QCOMPARE(image.value(first), 0x120F);
        QCOMPARE(image.value(second), 0x123400FF);
        QVERIFY(!image.contains(missing));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(done.size(), 1);

        // An empty list still announces; a failed write changes nothing.
        emit pm()->writeRegistersDone(this, id(0x40), {}, {}, {}, QString());
        QCOMPARE(changed.size(), 2);
        emit pm()->writeRegistersDone(this, id(0x40), { first }, { 0 }, { 0xFFFF }, "failed");
        QCOMPARE(image.value(first), 0x120F);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(done.size(), 3);

        // Lists of different lengths: only the complete triples are merged.
        vrctest::LogCapture log;
        emit pm()->writeRegistersDone(
            this, id(0x40), { first, second }, { 0, 0 }, { 0xFFFF }, QString());
        QCOMPARE(image.value(first), 0);
        QCOMPARE(image.value(second), 0x123400FF);
        QVERIFY(log.contains(
            "writeRegistersDone: lists of different lengths, only the first 1 of 2 addresses "
            "are taken"));
    }

    void otpWrites()
    {
        Device* device = addDevice(0x40, pimo());
        QMap<int, int>& otp = device->getDeviceInfo().otp;
        QVERIFY(otp.size() >= 2);
        const int a = otp.firstKey();
        const int b = otp.lastKey();
        otp[a] = 0x11;
        otp[b] = 0x22;
        QSignalSpy programmed(dm(), &DeviceManager::deviceProgrammed);
        QSignalSpy done(dm(), &DeviceManager::deviceWriteDone);

        // Words equal to the image: nothing programmed.
        emit pm()->writeOtpDone(this, id(0x40), { a, b }, { 0x11, 0x22 }, true, 0, QString());
        QCOMPARE(programmed.size(), 0);

        // A failed write changes nothing.
        emit pm()->writeOtpDone(this, id(0x40), { a }, { 0x99 }, true, 0, "failed");
        QCOMPARE(otp.value(a), 0x11);
        QCOMPARE(programmed.size(), 0);

        // Addresses missing from the image are skipped.
        emit pm()->writeOtpDone(
            this, id(0x40), { a, 0x7FFF0, b }, { 0x11, 0x5, 0x33 }, false, 0, QString());
        QCOMPARE(otp.value(b), 0x33);
        QVERIFY(!otp.contains(0x7FFF0));
        QCOMPARE(programmed.size(), 1);
        QCOMPARE(done.size(), 0); // OTP writes are not passed on
    }

    void pmBusWrites()
    {
        Device* device = addDevice(0x40, pimo());
        const int operation = PmBusCommands::OPERATION;
        QVERIFY(device->getDeviceInfo().pmBusValues.contains(operation));
        emit pm()->pmBusWriteByteDone(this, id(0x40), operation, 0x80, QString());
        QCOMPARE(device->getDeviceInfo().pmBusValues.value(operation), 0x80);
        emit pm()->pmBusWriteWordDone(this, id(0x40), operation, 0x40, QString());
        QCOMPARE(device->getDeviceInfo().pmBusValues.value(operation), 0x40);
        emit pm()->pmBusWriteByteDone(this, id(0x40), operation, 0x00, "failed");
        QCOMPARE(device->getDeviceInfo().pmBusValues.value(operation), 0x40);
    }

    void restartsRediscoverTheDevice_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("error");
        for (const char* reply :
            { "programFirmware", "jumpToBootloader", "jumpToApplication", "softwareReset" }) {
            QTest::addRow("%s", reply) << reply << "";
            QTest::addRow("%s with an error", reply) << reply << "timed out";
        }
    }
    void restartsRediscoverTheDevice()
    {
        QFETCH(QString, reply);
        QFETCH(QString, error);
        Device* device = addDevice(0x40, pimo());
        QVERIFY(device->isInitialized());
        QSignalSpy removals(SlaveManager::instance(), &SlaveManager::removeSlaveRequest);
        QSignalSpy scans(SlaveManager::instance(), &SlaveManager::scanSlaveRequest);
        if (reply == "programFirmware")
            emit pm()->programFirmwareDone(this, id(0x40), {}, true, 0, error);
        else if (reply == "jumpToBootloader")
            emit pm()->jumpToBootloaderDone(this, id(0x40), error);
        else if (reply == "jumpToApplication")
            emit pm()->jumpToApplicationDone(this, id(0x40), error);
        else
            emit pm()->softwareResetDone(this, id(0x40), false, true, error);

        QCOMPARE(removals.size(), 1);
        QCOMPARE(removals.at(0).at(0).value<SDeviceId>().address, char(0x40));
        QVERIFY(!device->isInitialized());
        QCOMPARE(scans.size(), 2);
        QCOMPARE(scans.at(0).at(0).value<SDeviceId>().address, char(0x40));
        QCOMPARE(scans.at(1).at(0).value<SDeviceId>().address, SlaveManager::bootloaderAddress());
        QCOMPARE(scans.at(1).at(0).value<SDeviceId>().serialNumber, m_serial);

        // Nothing for a device nobody lists.
        emit pm()->jumpToApplicationDone(this, id(0x33), QString());
        QCOMPARE(removals.size(), 1);
    }

    void virtualOtpSequence()
    {
        Device* device = addDevice(0x40, pimo());
        QSignalSpy changed(dm(), &DeviceManager::deviceInfoChanged);
        QSignalSpy done(dm(), &DeviceManager::deviceWriteDone);
        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);

        SDeviceInfo reread = pimo(QStringLiteral("P-1"), true);
        reread.registers[reg(reread, "CMC_FLT_RETRY0")] = 0x4321;
        emit pm()->virtualOtpSequenceDone(this, id(0x40), {}, {}, reread, QString());
        QVERIFY(device->getDeviceInfo().isVirtualOtpLoaded());
        QCOMPARE(device->getDeviceInfo().registerValue("CMC_FLT_RETRY0"), 0x4321);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(done.size(), 1);
        QCOMPARE(resets.size(), 0);
        QVERIFY(device->isInitialized());

        // A failed sequence: the record stays, the device is restarted into
        // its application and counts as not initialised.
        emit pm()->virtualOtpSequenceDone(this, id(0x40), {}, {}, pimo(), "stalled");
        QVERIFY(device->getDeviceInfo().isVirtualOtpLoaded());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(done.size(), 2);
        QCOMPARE(done.last().at(2).toString(), QString("stalled"));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(resets.at(0).at(0).value<void*>(), static_cast<void*>(dm()));
        QCOMPARE(resets.at(0).at(2).toBool(), false); // no power-down
        QCOMPARE(resets.at(0).at(3).toBool(), true); // jump to the application
        QVERIFY(!device->isInitialized());

        emit pm()->virtualOtpSequenceDone(this, id(0x33), {}, {}, pimo(), "stalled");
        QCOMPARE(resets.size(), 1);
        QCOMPARE(done.size(), 3);
    }

    void writeToChip()
    {
        Device* device = addDevice(0x40, pimo());
        dm()->selectDevice(device);
        QVERIFY(!device->isConfigurationLoaded());
        CommonDataModel& model = working();
        model.VOutOn.setValue(1.25);
        QSignalSpy configured(dm(), &DeviceManager::deviceConfigured);

        // A failed write records nothing.
        dm()->writeToChipDone(id(0x40), QStringLiteral("failed"));
        QVERIFY(!device->isConfigurationLoaded());
        QVERIFY(!dm()->isCached(device));
        QCOMPARE(configured.size(), 0);

        dm()->writeToChipDone(id(0x40), QString());
        QVERIFY(device->isConfigurationLoaded());
        QVERIFY(dm()->isCached(device));
        QCOMPARE(configured.size(), 1);
        // Both models now hold the same configuration: no edits.
        QCOMPARE(device->getDataModel()->VOutOn.format(true, -1), model.VOutOn.format(true, -1));
        QVERIFY(dm()->getVotpEdits().isEmpty() && dm()->getNonVotpEdits().isEmpty());

        // A cached device outlives the removal of its slave.
        QPointer<Device> kept(device);
        emit SlaveManager::instance()->slaveRemoved(m_serial, char(0x40));
        QVERIFY(kept);
        QVERIFY(!dm()->findDevice(id(0x40)));
    }

    void deviceCache_data()
    {
        QTest::addColumn<QString>("mfrSerial");
        QTest::addColumn<bool>("votp");
        QTest::addColumn<bool>("adopted");
        QTest::newRow("same part") << "P-1" << true << true;
        QTest::newRow("another serial") << "P-2" << true << false;
        QTest::newRow("no active configuration") << "P-1" << false << false;
    }
    void deviceCache()
    {
        QFETCH(QString, mfrSerial);
        QFETCH(bool, votp);
        QFETCH(bool, adopted);
        Device* first = addDevice(0x41, pimo(QStringLiteral("P-1"), true));
        dm()->selectDevice(first);
        dm()->writeToChipDone(id(0x41), QString());
        QVERIFY(dm()->isCached(first));
        QPointer<Device> cached(first);
        emit SlaveManager::instance()->slaveRemoved(m_serial, char(0x41));
        QVERIFY(cached);

        vrctest::LogCapture log;
        Device* again = addDevice(0x41, pimo(mfrSerial, votp));
        QVERIFY(again && again->isInitialized());
        QVERIFY(!cached); // the cache entry is gone either way
        QVERIFY(log.contains("Found entry in device cache for serialNumber = \"RM6COM0001\" , "
                             "address = \"0x41\""));
        QCOMPARE(
            log.contains("Device configuration is unknown, checking cache entry for match"), votp);
        QCOMPARE(again->isConfigurationLoaded(), adopted);
        QCOMPARE(dm()->isCached(again), adopted);
        QCOMPARE(log.contains("Found match in device cache for mfrId = \"VRC\" , mfrModel = "
                              "\"RD5401P01\" , mfrRevision = \"RevA 01.02.70\" , mfrSerial = "
                              "\"P-1\""),
            adopted);
        QCOMPARE(again->isConfigurationKnown(), adopted);
    }

    void editsFollowTheWorkingModel()
    {
        CommonDataModel& model = working();
        Device* device = addLoadedDevice(0x40, pimo());
        QSignalSpy edits(dm(), &DeviceManager::editsChanged);
        dm()->selectDevice(device);
        QVERIFY(dm()->getVotpEdits().isEmpty() && dm()->getNonVotpEdits().isEmpty());
        const double old = model.VOutOn.value();

        // Equal at the parameter's precision (3 decimals): no edit.
        edits.clear();
        model.VOutOn.setValue(old + 0.0004);
        QVERIFY(!dm()->getVotpEdits().contains(&model.VOutOn));
        QVERIFY(!model.VOutOn.isWriteRequired());
        QCOMPARE(edits.size(), 0);

        // VOutOn and the values that follow it.
        vrctest::LogCapture log;
        model.VOutOn.setValue(old + 0.01);
        const QList<DMTValue*> changed = dm()->getVotpEdits();
        QVERIFY(changed.contains(&model.VOutOn));
        QCOMPARE(changed.count(&model.VOutOn), 1);
        QVERIFY(model.VOutOn.isWriteRequired());
        QVERIFY(!edits.isEmpty());
        QVERIFY(log.contains(
            QStringLiteral("Comparing %1, device value %2 is different from "
                           "ui value %3")
                .arg(model.VOutOn.abbrev(), device->getDataModel()->VOutOn.format(true, -1),
                    model.VOutOn.format(true, -1))));
        edits.clear();
        model.VOutOn.setValue(old + 0.02); // still the same edits
        QCOMPARE(dm()->getVotpEdits(), changed);
        QCOMPARE(edits.size(), 0);

        model.VOutOn.setValue(old);
        QVERIFY(dm()->getVotpEdits().isEmpty());
        QVERIFY(!model.VOutOn.isWriteRequired());
        QVERIFY(!edits.isEmpty());

        // An on-the-fly parameter goes to the other list.
        model.VOutOn.setOnTheFly(true);
        model.VOutOn.setValue(old + 0.01);
        model.VOutOn.setOnTheFly(false);
        QCOMPARE(dm()->getNonVotpEdits(), QList<DMTValue*> { &model.VOutOn });
        QVERIFY(!dm()->getVotpEdits().contains(&model.VOutOn));

        // Deselecting empties both lists and clears every marker.
        edits.clear();
        dm()->selectDevice(static_cast<Device*>(nullptr));
        QVERIFY(dm()->getVotpEdits().isEmpty() && dm()->getNonVotpEdits().isEmpty());
        QVERIFY(!model.VOutOn.isWriteRequired());
        QCOMPARE(edits.size(), 1);
        model.VOutOn.setValue(old);
    }

    void unsupportedAndMissingParameters()
    {
        CommonDataModel& model = working();
        Device* device = addLoadedDevice(0x40, pimo());
        dm()->selectDevice(device);
        DMTValue* unsupported = nullptr;
        for (DMTValue* value : model.values(false, true)) {
            if (!value->isSupported() && !value->isReadOnly() && qobject_cast<DMTDouble*>(value)) {
                unsupported = value;
                break;
            }
        }
        QVERIFY(unsupported);
        auto* number = static_cast<DMTDouble*>(unsupported);
        unsupported->setWriteRequired(true);
        number->setValue(number->value() + 1);
        QVERIFY(!dm()->getVotpEdits().contains(unsupported));
        QVERIFY(!dm()->getNonVotpEdits().contains(unsupported));
        QVERIFY(unsupported->isWriteRequired()); // left as it was
        unsupported->setWriteRequired(false);

        // A parameter the device's model lacks has nothing to compare with.
        DMTString stray;
        stray.setName(QStringLiteral("NoSuchParameter"));
        dm()->updateEdits({ &stray }, device);
        QVERIFY(dm()->getVotpEdits().isEmpty());
        QCOMPARE(dm()->compare(&stray, device), 0);
        QCOMPARE(dm()->compare(&model.VOutOn, nullptr), 0);
    }

    void textsCompareIgnoringCase()
    {
        Device* device = addLoadedDevice(0x40, pimo());
        DMTValue* own = device->getDataModel()->findByObjectName(working().MfrSerialDevice.name());
        QVERIFY(own);
        static_cast<DMTString*>(own)->setValue(QStringLiteral("abc-def"));
        DMTString ui;
        ui.setName(own->name());
        ui.setValue(QStringLiteral("ABC-Def"));
        QCOMPARE(dm()->compare(&ui, device), 0);
        ui.setValue(QStringLiteral("ABC-Deg"));
        QVERIFY(dm()->compare(&ui, device) != 0);
    }

    void numbersCompareAtTies_data()
    {
        QTest::addColumn<int>("precision");
        QTest::addColumn<double>("deviceValue");
        QTest::addColumn<double>("uiValue");
        QTest::addColumn<bool>("same");
        // A 7-bit limit code in 12.5 mV steps against the number a project
        // file gives for it: 1.46250000000000013 against 1.46249999999999991.
        QTest::newRow("code 117 against 1.4625") << 3 << 117 * 0.0125 << 1.4625 << true;
        QTest::newRow("code 107 against 1.3375") << 3 << 107 * 0.0125 << 1.3375 << true;
        QTest::newRow("87 % of 1.05 against 0.9135") << 3 << 1.05 * 87 / 100 << 0.9135 << true;
        QTest::newRow("negative tie") << 3 << -117 * 0.0125 << -1.4625 << true;
        QTest::newRow("precision 0") << 0 << std::nextafter(2.5, 0.0) << 2.5 << true;
        QTest::newRow("precision 0, large")
            << 0 << std::nextafter(1234567.5, 0.0) << 1234567.5 << true;
        QTest::newRow("small") << 6 << std::nextafter(0.0000125, 0.0)
                               << std::nextafter(0.0000125, 1.0) << true;
        QTest::newRow("apart below the precision") << 3 << 1.46201 << 1.46249 << true;
        QTest::newRow("one step at the precision") << 3 << 1.462 << 1.463 << false;
        QTest::newRow("precision 0, one step") << 0 << 2.4 << 2.6 << false;
        // Above the tie by more than noise: a real difference at the precision.
        QTest::newRow("1.4625 against 1.462501") << 3 << 1.4625 << 1.462501 << false;
        QTest::newRow("1.4625 against 1.4625000001") << 3 << 1.4625 << 1.4625000001 << false;
        QTest::newRow("negative, one step") << 2 << -0.125 << -0.115 << false;
    }

    // Two numbers compare at the parameter's precision; binary noise at a
    // decimal tie does not split them.
    void numbersCompareAtTies()
    {
        QFETCH(int, precision);
        QFETCH(double, deviceValue);
        QFETCH(double, uiValue);
        QFETCH(bool, same);
        Device* device = addLoadedDevice(0x40, pimo());
        auto* own = qobject_cast<DMTDouble*>(
            device->getDataModel()->findByObjectName(working().VOutOn.name()));
        QVERIFY(own);
        // Found values hold the number exactly, as a read or a load leaves it.
        own->setPrecision(precision);
        own->setFound(deviceValue);
        DMTDouble ui;
        ui.setName(own->name());
        ui.setPrecision(precision);
        ui.setFound(uiValue);
        QCOMPARE(own->value(), deviceValue);
        QCOMPARE(ui.value(), uiValue);
        QCOMPARE(dm()->compare(&ui, device) == 0, same);
    }

    void editsOfAnotherFamilyGo()
    {
        Device* belv = addLoadedDevice(0x40, belvanta());
        Device* pim = addLoadedDevice(0x41, pimo());
        CommonDataModel& belvModel = working(4);
        dm()->selectDevice(belv);
        QVERIFY(dm()->getVotpEdits().isEmpty());
        const double old = belvModel.VOutOn.value();
        belvModel.VOutOn.setValue(old + 0.05);
        QVERIFY(dm()->getVotpEdits().contains(&belvModel.VOutOn));

        QSignalSpy edits(dm(), &DeviceManager::editsChanged);
        dm()->selectDevice(pim);
        QVERIFY(dm()->getVotpEdits().isEmpty());
        QVERIFY(!belvModel.VOutOn.isWriteRequired());
        QCOMPARE(edits.size(), 1);
        dm()->selectDevice(static_cast<Device*>(nullptr));
        belvModel.VOutOn.setValue(old);
    }
};

VRC_TEST_MAIN(TestDeviceTracking)
#include "tst_devicetracking.moc"
