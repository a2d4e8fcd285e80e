#include "CommonDataModel.h"
#include "Device.h"
#include "DMTString.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "BelvantaOtpMap.h"
#include "PimoOtpMap.h"
#include "PimoRegisterModel.h"
#include "TestEnvironment.h"

#include <QThread>
#include <QtTest>

#include <memory>

// The device record's tests and the device's telemetry conversions, on the
// real family maps and layouts.
class TestDevice : public QObject {
    Q_OBJECT

private:
    static SDeviceInfo pimoRecord()
    {
        SDeviceInfo info;
        info.deviceType = 5;
        info.isFirmware = true;
        info.mfrModel = QStringLiteral("RD5401P01");
        info.mfrRevision = QStringLiteral("RevA 01.02.70");
        return info;
    }

private slots:
    void initTestCase() { initializeGlobalModels(); }

    void familyIndex_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("index");
        QTest::newRow("belvanta") << 4 << 2;
        QTest::newRow("pimo") << 5 << 4;
        QTest::newRow("other makers") << 6 << 1;
        QTest::newRow("unidentified") << 0 << 1;
    }
    void familyIndex()
    {
        QFETCH(int, deviceType);
        QFETCH(int, index);
        QCOMPARE(deviceFamilyIndex(deviceType), index);
    }

    void texts()
    {
        SDeviceInfo info;
        info.mfrSerial = QStringLiteral("0A0B0C0D-0001-0002-0003-0004");
        QCOMPARE(info.getMfrSerialSuffix(), QString("0004"));
        info.mfrSerial = QStringLiteral("FAB0");
        QCOMPARE(info.getMfrSerialSuffix(), QString("FAB0"));
        QCOMPARE(info.getMfrSerialText(), QString("FAB0"));

        QVERIFY(!info.isVoutModeDirect()); // absent
        info.pmBusValues[0x20] = 0x40;
        QVERIFY(info.isVoutModeDirect());
        info.pmBusValues[0x20] = 0x117; // only the low byte counts
        QCOMPARE(info.getVoutMode(), 0x17);
        QVERIFY(!info.isVoutModeDirect());
    }

    // The adapter's serial number and the address, whatever the device
    // reports: two devices of one model at one address on two adapters
    // have texts of their own.
    void idText_data()
    {
        QTest::addColumn<QString>("adapter");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("text");
        QTest::newRow("two digits") << "ABC12" << 0x4A << "ABC12:0x4A";
        QTest::newRow("one digit") << "ABC12" << 5 << "ABC12:0x05";
        QTest::newRow("other adapter") << "RM6COM0002" << 0x4A << "RM6COM0002:0x4A";
    }
    void idText()
    {
        QFETCH(QString, adapter);
        QFETCH(int, address);
        QFETCH(QString, text);
        Device device(adapter, address);
        SDeviceInfo info;
        info.deviceType = 5;
        info.mfrModel = QStringLiteral("RD5401P01");
        info.mfrSerial = QStringLiteral("5A3C0142-0007-0011-0003-0040");
        info.globalModel = getGlobalModel(5, true);
        device.setDeviceInfo(info);
        QCOMPARE(device.getIdText(), text);
        QCOMPARE(device.getIdText(), device.getDeviceId().toString());
    }

    void reconfigurationCount_data()
    {
        QTest::addColumn<int>("patchWord"); // -1: missing from the image
        QTest::addColumn<int>("count");
        QTest::newRow("blank") << 0xFFFF << 0;
        QTest::newRow("first") << 0xFFFE << 1;
        QTest::newRow("third") << 0xFFF8 << 3;
        QTest::newRow("gap") << 0xFFFB << 3;
        QTest::newRow("all") << 0x0000 << 16;
        QTest::newRow("missing") << -1 << 16;
    }
    void reconfigurationCount()
    {
        QFETCH(int, patchWord);
        QFETCH(int, count);
        SDeviceInfo info = pimoRecord();
        info.romFileLayout.init(info.mfrModel, info.mfrRevision);
        const int patch = info.romFileLayout.getFwPatchAddress();
        QVERIFY(patch >= 0);
        if (patchWord >= 0) {
            info.otp[patch] = patchWord;
        }
        QCOMPARE(info.getOtpReconfigCount(), count);
        info.deviceType = 6;
        QCOMPARE(info.getOtpReconfigCount(), 0);
    }

    // A section counts as programmed when a word of it that the image holds
    // differs from its blank value (Belvanta keeps non-firmware words
    // inverted, blank 0); words the image lacks were never read.
    void sectionTests_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("address"); // -1: every word blank
        QTest::addColumn<int>("word");
        QTest::addColumn<bool>("firmware");
        QTest::addColumn<bool>("trimming");
        QTest::newRow("pimo blank") << 5 << -1 << 0 << false << false;
        QTest::newRow("pimo last trimming word") << 5 << 0x0C11 << 0x1234 << false << true;
        QTest::newRow("pimo trimming word zero") << 5 << 0x0C06 << 0x0000 << false << true;
        QTest::newRow("pimo firmware word") << 5 << 0x0005 << 0x0000 << true << false;
        QTest::newRow("pimo last word of the first range") << 5 << 0x0BFF << 0x1 << true << false;
        QTest::newRow("pimo second firmware range") << 5 << 0x1000 << 0x0000 << false << false;
        QTest::newRow("pimo wafer word") << 5 << 0x0C05 << 0x0000 << false << false;
        QTest::newRow("belvanta blank") << 4 << -1 << 0 << false << false;
        QTest::newRow("belvanta last trimming word") << 4 << 0x1008 << 0x0001 << false << true;
        QTest::newRow("belvanta trimming word all ones") << 4 << 0x1000 << 0xFFFF << false << true;
        QTest::newRow("belvanta firmware word") << 4 << 0x0003 << 0x0000 << true << false;
    }
    void sectionTests()
    {
        QFETCH(int, deviceType);
        QFETCH(int, address);
        QFETCH(int, word);
        QFETCH(bool, firmware);
        QFETCH(bool, trimming);
        SDeviceInfo info = pimoRecord();
        if (deviceType == 4) {
            info.deviceType = 4;
            info.mfrModel = QStringLiteral("RM6430L02");
            info.mfrRevision = QStringLiteral("RevB 00.98.48");
        }
        info.romFileLayout.init(info.mfrModel, info.mfrRevision);
        const RomFileLayout& layout = info.romFileLayout;
        // The image holds a few firmware words and every trimming word, blank.
        for (int a = 0; a < 16; ++a)
            info.otp.insert(a, layout.getBlankValue(a));
        for (int a : RomFileLayout::rangesToAddresses(layout.trimming))
            info.otp.insert(a, layout.getBlankValue(a));
        QVERIFY(!info.isFirstSectionProgrammed() && !info.isTrimmingSectionProgrammed());
        if (address >= 0)
            info.otp[address] = word;
        QCOMPARE(info.isFirstSectionProgrammed(), firmware);
        QCOMPARE(info.isTrimmingSectionProgrammed(), trimming);
    }

    // The stored external-temperature calibration the monitor page reads:
    // a Belvanta slot counts only with a word greater than 1 (0 and 1 mean
    // no calibration), a Pimo phase with any word but 1.
    void extTempCalProgrammable_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("word"); // -1: the image lacks the word
        QTest::addColumn<bool>("programmable");
        QTest::newRow("belvanta absent") << 4 << -1 << false;
        QTest::newRow("belvanta 0") << 4 << 0 << false;
        QTest::newRow("belvanta 1") << 4 << 1 << false;
        QTest::newRow("belvanta 2") << 4 << 2 << true;
        QTest::newRow("belvanta 0x234") << 4 << 0x234 << true;
        QTest::newRow("pimo absent") << 5 << -1 << true;
        QTest::newRow("pimo 0") << 5 << 0 << true;
        QTest::newRow("pimo 1") << 5 << 1 << false;
        QTest::newRow("pimo 0x234") << 5 << 0x234 << true;
    }
    void extTempCalProgrammable()
    {
        QFETCH(int, deviceType);
        QFETCH(int, word);
        QFETCH(bool, programmable);
        SDeviceInfo info = pimoRecord();
        if (deviceType == 4) {
            info.deviceType = 4;
            info.mfrModel = QStringLiteral("RM6430L02");
            info.mfrRevision = QStringLiteral("RevB 00.94.42");
        }
        // The family's record at the device's model, as identification finds it.
        getGlobalModel(deviceType, true)
            ->otpMap->setRevisionAndModel(info.mfrRevision, info.mfrModel);
        info.initializeForDeviceType();
        QVERIFY(info.globalModel && info.globalModel->otpMap);
        // Every sensor's word holds the same.
        QList<const OtpValue*> words;
        const OtpValue* status = nullptr;
        if (const auto* map = qobject_cast<const BelvantaOtpMap*>(info.globalModel->otpMap)) {
            words = { &map->MFR_TSENSE_EXT_REFV, &map->MFR_TSENSE_EXT_REFV_1 };
            status = &map->PARAM_STATUS;
        } else if (const auto* map = qobject_cast<const PimoOtpMap*>(info.globalModel->otpMap)) {
            for (const OtpValue* value : map->tsenseExtRefvs)
                words << value;
            status = &map->PARAM_STATUS;
        }
        QVERIFY(status && !words.isEmpty());
        QVERIFY(status->startAddress() != words.at(0)->startAddress());
        info.otp[status->startAddress()] = deviceType == 4 ? 0x0002 : 0x0000;
        info.registers[deviceRegAddress(
            deviceType, QStringLiteral("VRC_FGFREQ2"), true, info.mfrRevision)]
            = 1;
        QVERIFY(info.isPreConfigured());
        for (const OtpValue* value : words) {
            if (word < 0)
                info.otp.remove(value->startAddress());
            else
                info.otp[value->startAddress()] = word;
        }
        QCOMPARE(info.isExtTempCalProgrammable(0), programmable);
        QCOMPARE(info.isExtTempCalProgrammable(-1), programmable);
        // Not pre-configured: nothing is read from the stored calibration.
        info.otp[status->startAddress()] = deviceType == 4 ? 0x0000 : 0x0002;
        QVERIFY(!info.isExtTempCalProgrammable(0));
    }

    // The keys that identification reads come from the family's own map.
    void imagesForIdentification()
    {
        SDeviceInfo info = pimoRecord();
        info.initializeForDeviceType();
        QCOMPARE(info.pmBusValues.keys(), (QList<int> { 0x01, 0x20 }));

        PimoRegisterModel registers;
        registers.setRevisionAndModel(info.mfrRevision, info.mfrModel);
        QCOMPARE(info.registers.size(), registers.getRegisters().size());
        const int votpcs = deviceRegAddress(5, QStringLiteral("CMC_VOTPCS"), true, info.mfrRevision);
        QVERIFY(votpcs >= 0 && info.registers.contains(votpcs));

        const RomFileLayout& layout = info.romFileLayout;
        QVERIFY(info.otp.contains(layout.firmware.value(0).first));
        QVERIFY(info.otp.contains(layout.getFwPatchAddress()));
        PimoOtpMap map;
        map.setRevisionAndModel(info.mfrRevision, info.mfrModel);
        QVERIFY(info.otp.contains(map.PARAM_STATUS.startAddress()));
        QVERIFY(info.otp.contains(map.WAFER_LOT1.startAddress() + 1));

        // An unidentified device reads only the fixed words of the default layout.
        SDeviceInfo unknown;
        unknown.deviceType = 1;
        unknown.initializeForDeviceType();
        QVERIFY(unknown.registers.isEmpty());
        QVERIFY(unknown.otp.size() <= 7 && !unknown.otp.isEmpty());
    }

    // Identification prepares its record on the PmBus thread: the global
    // records that the GUI thread reads stay as they are.
    void preparingARecordLeavesTheGlobalRecords()
    {
        SGlobalModel* pimoRecord = getGlobalModel(5, true);
        SGlobalModel* current = currentGlobalModel;
        const QString revision = pimoRecord->revision->toString();
        const OtpMapBase* otpMap = pimoRecord->otpMap;
        const RegisterModelBase* registerModel = pimoRecord->registerModel;
        SDeviceInfo info = TestDevice::pimoRecord();
        info.mfrRevision = revision == "RevA 01.02.44" ? "RevA 01.02.70" : "RevA 01.02.44";
        std::unique_ptr<QThread> worker(QThread::create([&info] { info.initializeForDeviceType(); }));
        worker->start();
        QVERIFY(worker->wait(10000));
        QVERIFY(!info.registers.isEmpty());
        QCOMPARE(info.globalModel, pimoRecord);
        QCOMPARE(pimoRecord->revision->toString(), revision);
        QCOMPARE(pimoRecord->otpMap, otpMap);
        QCOMPARE(pimoRecord->registerModel, registerModel);
        QCOMPARE(currentGlobalModel, current);
    }

    // The configuration tests read the words through the family's OTP map.
    void storedConfiguration()
    {
        SDeviceInfo info = pimoRecord();
        info.initializeForDeviceType();
        QVERIFY(info.globalModel);
        PimoOtpMap map;
        map.setRevisionAndModel(info.mfrRevision, info.mfrModel);
        const int status = map.PARAM_STATUS.startAddress();
        const int fgfreq2 = deviceRegAddress(5, QStringLiteral("VRC_FGFREQ2"), true, info.mfrRevision);
        const int vin = map.MFR_VIN_RD_FACTOR.startAddress();

        info.otp[status] = 0x0000; // Pimo: marker bit 1 clear means configured
        info.otp[vin] = 0x1234;
        QVERIFY(info.isConfigMarkerSet());
        QVERIFY(!info.isPreConfigured()); // VRC_FGFREQ2 still 0
        QVERIFY(!info.isVInFbDivProgrammed());
        info.registers[fgfreq2] = 1;
        QVERIFY(info.isPreConfigured());
        QVERIFY(info.isVInFbDivProgrammed());
        QVERIFY(!info.isSyncMaster());
        info.otp[status] = 0x4000;
        QVERIFY(info.isSyncMaster());
        info.otp[status] = 0x0002;
        QVERIFY(!info.isConfigMarkerSet() && !info.isVInFbDivProgrammed());

        // Without a family OTP map every family test answers false.
        info.otp[status] = 0;
        info.globalModel = nullptr;
        QVERIFY(!info.isConfigMarkerSet());
    }

    void linear11_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<double>("value");
        QTest::newRow("0xD200") << 0xD200 << 8.0;
        QTest::newRow("half") << 0xF801 << 0.5;
        QTest::newRow("largest mantissa") << 0x03FF << 1023.0;
        QTest::newRow("negative mantissa") << 0x0400 << -1024.0;
        QTest::newRow("upper bits ignored") << 0x1D200 << 8.0;
        // Extreme words: exponent +15 and -16, mantissa -1 and -1024.
        QTest::newRow("0x0000") << 0x0000 << 0.0;
        QTest::newRow("0xFFFF") << 0xFFFF << -0.5;
        QTest::newRow("0x7FFF") << 0x7FFF << -32768.0;
        QTest::newRow("0x7BFF") << 0x7BFF << 33521664.0;
        QTest::newRow("0x8000") << 0x8000 << 0.0;
        QTest::newRow("0x8001") << 0x8001 << 1.0 / 65536;
        QTest::newRow("0x8400") << 0x8400 << -1024.0 / 65536;
        QTest::newRow("negative temperature") << 0xE764 << -9.75;
    }
    void linear11()
    {
        QFETCH(int, raw);
        QFETCH(double, value);
        QCOMPARE(Device::linear11(raw & 0xFFFF), value);
    }

    void conversions()
    {
        Device device(QStringLiteral("RM6COM0001"), 0x40);
        SDeviceInfo info = pimoRecord();
        info.pmBusValues[0x20] = 0x40; // direct
        device.setDeviceInfo(info);
        device.createDataModel();
        CommonDataModel* model = device.getDataModel();
        QVERIFY(model);
        model->VOutFbDiv.setValue(0.5);
        QCOMPARE(model->VOutFbDiv.value(), 0.5);

        QCOMPARE(device.convertVOut(1000), 1.40625);
        QCOMPARE(device.encodeVOut(1.40625), 500);
        QCOMPARE(device.encodeVOut(100.0), 1023);
        QCOMPARE(device.encodeVOut(-1.0), 0);

        model->IntTempSen.setValue(0.0);
        model->IntTempOff.setValue(0.0);
        model->ExtTempSen.setValue(0.0);
        model->extTempOffsetList.at(0)->setValue(0.0);
        QCOMPARE(device.convertIntTemp(0), 25.0);
        QCOMPARE(device.convertIntTemp(100), 95.3125);
        QCOMPARE(device.convertExtTemp(100, 0), -45.3125);

        info.pmBusValues[0x20] = 0x17; // LINEAR16, exponent -9
        device.setDeviceInfo(info);
        QCOMPARE(device.convertVOut(0x200), 1.0);
        QCOMPARE(device.encodeVOut(1.0), 0x200);
        QCOMPARE(device.convertVIn(0xD200), 8.0);
    }

    // LINEAR16 takes the word unsigned, whatever VOUT_MODE's exponent; the
    // direct current reading takes it signed.
    void extremeWords_data()
    {
        QTest::addColumn<int>("voutMode");
        QTest::addColumn<int>("raw");
        QTest::addColumn<double>("vout");
        QTest::newRow("exponent -13, 0xFFFF") << 0x13 << 0xFFFF << 65535.0 / 8192;
        QTest::newRow("exponent -9, 0x8000") << 0x17 << 0x8000 << 64.0;
        QTest::newRow("exponent -16, 0x7FFF") << 0x10 << 0x7FFF << 32767.0 / 65536;
        QTest::newRow("exponent -1, 0x0000") << 0x1F << 0x0000 << 0.0;
        QTest::newRow("exponent +15, 0xFFFF") << 0x0F << 0xFFFF << 65535.0 * 32768;
        QTest::newRow("no VOUT_MODE") << -1 << 0x8000 << 32768.0;
    }
    void extremeWords()
    {
        QFETCH(int, voutMode);
        QFETCH(int, raw);
        QFETCH(double, vout);
        Device device(QStringLiteral("RM6COM0001"), 0x40);
        SDeviceInfo info = pimoRecord();
        if (voutMode >= 0)
            info.pmBusValues[0x20] = voutMode;
        device.setDeviceInfo(info);
        device.createDataModel();
        QVERIFY(device.getDataModel());
        QCOMPARE(device.convertVOut(raw), vout);

        device.getDataModel()->MfrIoutRdFactor.setValue(1.0);
        QCOMPARE(device.getDataModel()->MfrIoutRdFactor.value(), 1.0);
        const double amps = device.convertIOut(raw, true);
        QCOMPARE(amps, qint16(raw) / 4096.0);
        QVERIFY(std::isfinite(amps));
    }

    void recordedWrites()
    {
        Device device(QStringLiteral("RM6COM0001"), 0x40);
        SDeviceInfo info = pimoRecord();
        info.pmBusValues[0x01] = 0;
        info.pmBusValues[0x20] = 0x40;
        info.pmBusWordValues[0x21] = 7;
        info.pmBusWordValues[0x24] = 1;
        device.setDeviceInfo(info);
        device.createDataModel();
        device.getDataModel()->VOutFbDiv.setValue(0.5);

        device.recordPmBusWrite(0x01, 0x80);
        device.recordPmBusWrite(0x24, 9);
        device.recordPmBusWrite(0x99, 5); // in neither map
        device.recordPmBusWrite(0x21, 1000);
        const SDeviceInfo& stored = device.getDeviceInfo();
        QCOMPARE(stored.pmBusValues.value(0x01), 0x80);
        QCOMPARE(stored.pmBusWordValues.value(0x24), 9);
        QVERIFY(!stored.pmBusValues.contains(0x99) && !stored.pmBusWordValues.contains(0x99));
        QCOMPARE(stored.pmBusWordValues.value(0x21), 7);
        QCOMPARE(device.getDataModel()->MonitoredVOut.value(), 2 * 1.40625);
    }
};

VRC_TEST_MAIN(TestDevice)
#include "tst_device.moc"
