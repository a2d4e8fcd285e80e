#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceCheck.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "GlobalModelRecords.h"
#include "LogCapture.h"
#include "OtpMap.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QThread>
#include <QtTest>

using Check = bool (*)(QWidget*, Device*, const QString&);
Q_DECLARE_METATYPE(Check)

// The preconditions of device operations: what each answers, what it logs
// and the box it shows (answered by the dialog answerer).
class TestDeviceCheck : public QObject {
    Q_OBJECT

private:
    QThread m_parked;
    const QString m_serial = QStringLiteral("RM6COM0001");
    const QString m_operation = QStringLiteral("current calibration");

    static DeviceManager* dm() { return DeviceManager::instance(); }
    static CommonDataModel& working() { return *currentGlobalModel->dataModel; }

    static SDeviceInfo record(int deviceType, bool otp = true)
    {
        SDeviceInfo info;
        info.deviceType = deviceType;
        info.isFirmware = true;
        info.isOtp = otp;
        info.mfrModel = deviceType == 6 ? QStringLiteral("PM6774") : QStringLiteral("RD5401P01");
        info.mfrRevision
            = deviceType == 6 ? QStringLiteral("1.0") : QStringLiteral("RevA 01.02.70");
        info.mfrSerial = QStringLiteral("S-1");
        info.initializeForDeviceType();
        setRegister(info, "CMC_VOTPCS", 0x2);
        return info;
    }

    static void setRegister(SDeviceInfo& info, const char* name, int value)
    {
        info.registers[deviceRegAddress(
            info.deviceType, QLatin1String(name), false, info.mfrRevision)]
            = value;
    }

    // value -1: the word as an unprogrammed part holds it.
    static void setOtpWord(SDeviceInfo& info, const QString& name, int value)
    {
        OtpValue* word = info.globalModel->otpMap->findValue(name);
        QVERIFY2(word, qPrintable(name));
        const int address = word->startAddress();
        info.otp[address] = value == -1 ? info.romFileLayout.getBlankValue(address) : value;
    }

    // A record whose calibration words are as the part left the factory.
    static SDeviceInfo uncalibrated()
    {
        SDeviceInfo info = record(5);
        for (int phase = 0; phase < 4; ++phase) {
            setOtpWord(info, QStringLiteral("PMB_IOUT_CAL_GAIN%1").arg(phase), -1);
            setOtpWord(info, QStringLiteral("PMB_IOUT_CAL_OFFSET%1").arg(phase), -1);
            setOtpWord(info, QStringLiteral("MFR_TSENSE_EXT_REFV%1").arg(phase), 0);
        }
        setRegister(info, "VRC_FGFREQ2", 1);
        return info;
    }

    Device* addDevice(const SDeviceInfo& info)
    {
        emit SlaveManager::instance()->slaveAdded(m_serial, char(0x40));
        emit PmBusManager::instance()->discoverDeviceDone(
            dm(), SDeviceId(m_serial, char(0x40), 0), info, QString());
        return dm()->findDevice(SDeviceId(m_serial, char(0x40), 0));
    }

    // Runs a check; a refusal must log its warning and show its box (when it
    // has one) with the operation in place of %1.
    void expect(Check check, Device* device, bool passes, const QString& reason = QString(),
        const QString& title = QString(), const QString& text = QString())
    {
        vrctest::DialogAnswerer answerer;
        if (!title.isEmpty())
            answerer << vrctest::DialogAnswer::press(QMessageBox::Ok);
        vrctest::LogCapture log;
        QCOMPARE(check(nullptr, device, m_operation), passes);
        if (passes) {
            QVERIFY(!log.contains("failed:"));
            QVERIFY(answerer.seen().isEmpty());
            return;
        }
        QVERIFY2(
            log.contains("Operation 'current calibration' failed: " + reason), qPrintable(reason));
        if (title.isEmpty())
            return;
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).className, QString("QMessageBox"));
        QCOMPARE(answerer.seen().at(0).title, title);
        QCOMPARE(answerer.seen().at(0).text, QString(text).arg(m_operation));
    }

private slots:
    void initTestCase()
    {
        initializeGlobalModels();
        startDeviceListWithParkedWorkers(m_parked);
    }

    void cleanup() { emit SlaveManager::instance()->slaveRemoved(m_serial, char(0x40)); }

    void withoutDevice_data()
    {
        QTest::addColumn<Check>("check");
        QTest::newRow("NotNull") << &DeviceCheck::checkNotNull;
        QTest::newRow("FwSupported") << &DeviceCheck::checkFwSupported;
        QTest::newRow("PreConfigured") << &DeviceCheck::checkPreConfigured;
        QTest::newRow("ConfigurationKnown") << &DeviceCheck::checkConfigurationKnown;
        QTest::newRow("ExtTempSenEnabled") << &DeviceCheck::checkExtTempSenEnabled;
        QTest::newRow("ExtTempCalibrated") << &DeviceCheck::checkExtTempCalibrated;
        QTest::newRow("ExtTempCalProgrammable") << &DeviceCheck::checkExtTempCalProgrammable;
        QTest::newRow("IoutCalProgrammable") << &DeviceCheck::checkIoutCalProgrammable;
    }
    void withoutDevice()
    {
        QFETCH(Check, check);
        const QString title = "No Device Selected";
        const QString text = "You need to select a device before %1 can proceed.";
        expect(check, nullptr, false, "no device selected", title, text);
        // A device the manager does not list counts as none.
        Device stray(m_serial, 0x50);
        expect(check, &stray, false, "no device selected", title, text);
    }

    void deviceStates()
    {
        Device* device = addDevice(record(5));
        QVERIFY(device);
        expect(&DeviceCheck::checkNotNull, device, true);

        expect(&DeviceCheck::checkFwSupported, device, true);
        device->setFwSupported(false);
        expect(&DeviceCheck::checkFwSupported, device, false,
            "device not running supported firmware", "Device Not Running Supported Firmware",
            "The selected device is not running a supported firmware version, so %1 cannot "
            "proceed.");

        expect(&DeviceCheck::checkPreConfigured, device, false, "device not pre-configured",
            "Device Not Pre-Configured",
            "The selected device has no configuration stored in its non-volatile memory, so %1 "
            "cannot proceed.");
        // Without a stored configuration, and nothing loaded: unknown.
        expect(&DeviceCheck::checkConfigurationKnown, device, false, "device configuration unknown",
            "Device Configuration Unknown",
            "The selected device has an unknown configuration, so %1 cannot proceed.");
        setRegister(device->getDeviceInfo(), "VRC_FGFREQ2", 1);
        expect(&DeviceCheck::checkPreConfigured, device, true);
        expect(&DeviceCheck::checkConfigurationKnown, device, true);
    }

    void externalTemperature()
    {
        Device* device = addDevice(record(5));
        setRegister(device->getDeviceInfo(), "VRC_FGFREQ2", 1);
        CommonDataModel& own = *device->getDataModel();
        const QString notCalibratedText
            = "The selected device has external temperature sensing enabled and is not external "
              "temperature calibrated.\n\nPlease complete external temperature calibration "
              "before proceeding with %1.";

        own.ExtTempSenEnable.setValue(0);
        expect(&DeviceCheck::checkExtTempSenEnabled, device, false,
            "external temperature sensing disabled", "External Temperature Sensing Disabled",
            "The selected device has external temperature sensing disabled, so %1 cannot "
            "proceed.");
        // Sensing off: nothing to calibrate, whatever the calibration.
        expect(&DeviceCheck::checkExtTempCalibrated, device, true);

        own.ExtTempSenEnable.setValue(1);
        expect(&DeviceCheck::checkExtTempSenEnabled, device, true);
        own.ExtTempSen.setValue(0);
        expect(&DeviceCheck::checkExtTempCalibrated, device, false,
            "external temperature not calibrated", "External Temperature Not Calibrated",
            notCalibratedText);
        own.ExtTempSenEnable.setValue(1);
        own.ExtTempSen.setValue(1);
        own.extTempOffsetList.at(0)->setValue(600);
        QVERIFY(device->isExtTempCalibrated(-1));
        expect(&DeviceCheck::checkExtTempCalibrated, device, true);
    }

    void programmable_data()
    {
        QTest::addColumn<bool>("current");
        QTest::newRow("current") << true;
        QTest::newRow("external temperature") << false;
    }
    void programmable()
    {
        QFETCH(bool, current);
        const Check check = current ? &DeviceCheck::checkIoutCalProgrammable
                                    : &DeviceCheck::checkExtTempCalProgrammable;
        const QString reason = current ? "current calibration not programmable"
                                       : "external temperature calibration not programmable";
        const QString title = current ? "Current Calibration Not Programmable"
                                      : "External Temperature Calibration Not Programmable";
        const QString data
            = current ? "current calibration data" : "external temperature calibration data";
        SDeviceInfo info = uncalibrated();
        QVERIFY(!info.isIoutCalProgrammed(-1) && !info.isExtTempCalProgrammed(-1));
        QVERIFY(info.isPreConfigured());

        Device* device = addDevice(info);
        expect(check, device, true);
        cleanup();

        if (current)
            setOtpWord(info, "PMB_IOUT_CAL_GAIN1", 0x1234);
        else
            setOtpWord(info, "MFR_TSENSE_EXT_REFV1", 0x0234);
        QVERIFY(current ? info.isIoutCalProgrammed(-1) : info.isExtTempCalProgrammed(-1));
        device = addDevice(info);
        expect(check, device, false, reason, title,
            "The selected device is already programmed with " + data + ", so %1 cannot proceed.");
        cleanup();

        // A RAM device can always take calibration data.
        info.isOtp = false;
        device = addDevice(info);
        expect(check, device, true);
        cleanup();

        // An OTP device of no known family: whether the words are programmed
        // cannot be told, so the operation does not go on.
        device = addDevice(record(6));
        QVERIFY(device);
        expect(check, device, false, reason, title,
            "It is not known whether the selected device is already programmed with " + data
                + ", so %1 cannot proceed.");
    }

    void calibrationData()
    {
        CommonDataModel& model = working();
        for (DMTDouble* offset : model.extTempOffsetList)
            offset->setValue(0);
        for (IoutCalRecord* record : model.ioutCalList) {
            record->Gain.setValue(0);
            record->Offset.setValue(0);
            record->GainLv.setValue(0);
            record->OffsetLv.setValue(0);
        }
        // The working model decides, whatever the device.
        expect(&DeviceCheck::checkExtTempCalParamsSet, nullptr, false,
            "no external temperature calibration data", "No External Temperature Calibration Data",
            "External temperature calibration needs to be performed, before %1 can proceed.");
        expect(&DeviceCheck::checkIoutCalParamsSet, nullptr, false, "no current calibration data",
            "No Current Calibration Data",
            "Current calibration needs to be performed, before %1 can proceed.");
        model.extTempOffsetList.at(0)->setValue(600);
        model.ioutCalList.at(0)->Offset.setValue(0.5);
        expect(&DeviceCheck::checkExtTempCalParamsSet, nullptr, true);
        expect(&DeviceCheck::checkIoutCalParamsSet, nullptr, true);
        model.extTempOffsetList.at(0)->setValue(0);
        model.ioutCalList.at(0)->Offset.setValue(0);
    }

    void calibrationParameters_data()
    {
        QTest::addColumn<bool>("current");
        QTest::newRow("current") << true;
        QTest::newRow("external temperature") << false;
    }
    void calibrationParameters()
    {
        QFETCH(bool, current);
        CommonDataModel& model = working();
        DMTDouble& value
            = current ? model.ioutCalList.at(0)->GainLv : *model.extTempOffsetList.at(0);
        const Check check
            = current ? &DeviceCheck::checkIoutCalParamsOk : &DeviceCheck::checkExtTempCalParamsOk;
        const QString reason = current ? "current calibration parameters invalid"
                                       : "external temperature calibration parameters invalid";
        value.setState(DMTValue::OK, true);
        expect(check, nullptr, true);

        // Only the parameter check's own box, then the warning line.
        value.setState(DMTValue::ERROR, true);
        vrctest::DialogAnswerer answerer;
        answerer << vrctest::DialogAnswer::press(QMessageBox::Ok);
        vrctest::LogCapture log;
        QVERIFY(!check(nullptr, nullptr, m_operation));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QString("Input parameter errors"));
        QVERIFY(log.contains("Operation 'current calibration' failed: " + reason));
        value.setState(DMTValue::OK, true);
    }

    void temperatureCompensation_data()
    {
        QTest::addColumn<bool>("source");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("passes");
        QTest::newRow("source disabled, in error") << true << -1.0 << int(DMTValue::ERROR) << true;
        QTest::newRow("source valid") << true << 0.0 << int(DMTValue::OK) << true;
        QTest::newRow("source with a warning") << true << 0.0 << int(DMTValue::WARN) << false;
        QTest::newRow("mode disabled, in error") << false << 0.0 << int(DMTValue::ERROR) << true;
        QTest::newRow("mode valid") << false << 1.0 << int(DMTValue::OK) << true;
        QTest::newRow("mode in error") << false << 1.0 << int(DMTValue::ERROR) << false;
    }
    void temperatureCompensation()
    {
        QFETCH(bool, source);
        QFETCH(double, value);
        QFETCH(int, state);
        QFETCH(bool, passes);
        DMTDouble& parameter = source ? working().TcmpSource : working().TcmpMode;
        const double old = parameter.value();
        parameter.setValue(value);
        QCOMPARE(parameter.value(), value);
        parameter.setState(state, true);
        if (source) {
            expect(&DeviceCheck::checkTcmpSourceValid, nullptr, passes,
                "temperature compensation source invalid",
                "Temperature Compensation Source Invalid",
                "Please select a valid temperature compensation source before proceeding with "
                "%1.");
        } else {
            expect(&DeviceCheck::checkTcmpModeValid, nullptr, passes,
                "temperature compensation mode invalid", "Temperature Compensation Mode Invalid",
                "Please select a valid temperature compensation mode before proceeding with %1.");
        }
        parameter.setValue(old);
        parameter.validate();
    }
};

VRC_TEST_MAIN(TestDeviceCheck)
#include "tst_devicecheck.moc"
