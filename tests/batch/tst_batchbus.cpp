// Batch scripts driving simulated devices end to end: adapter and device
// selection, PMBus and register commands, the control pin, volatile
// programming with the restart that follows it, and the calibration
// measurements kept in the batch cache from run to run.
#include "BatchMode.h"

#include "CommonDataModel.h"
#include "DMTDouble.h"
#include "DeviceManager.h"
#include "DeviceSecrets.h"
#include "Ftdi_i2c.h"
#include "GlobalModelRecords.h"
#include "GuiTestSupport.h"
#include "LogCapture.h"
#include "ModelRecords.h"
#include "RomFileLayout.h"
#include "SimulatedOtpMemory.h"
#include "OtpMap.h"
#include "RomFile.h"
#include "Settings.h"
#include "SimulatedAdapter.h"
#include "SimulatedFamilyDevice.h"
#include "Simulation.h"
#include "SimulationScenario.h"
#include "TestEnvironment.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

const QString adapter1 = QStringLiteral("RM6COM0001");

QString logsDir()
{
    return vrctest::homeDir() + QStringLiteral("/logs");
}

QByteArray scenarioText()
{
    QFile file(QStringLiteral(VRC_BATCH_SCENARIO));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The scenario with the telemetry words of the device at 0x40 replaced.
QByteArray withTelemetry(const QJsonObject& telemetry)
{
    QJsonObject root = QJsonDocument::fromJson(scenarioText()).object();
    QJsonArray adapters = root.value(QLatin1String("adapters")).toArray();
    QJsonObject first = adapters.at(0).toObject();
    QJsonArray devices = first.value(QLatin1String("devices")).toArray();
    QJsonObject device = devices.at(0).toObject();
    QJsonObject words = device.value(QLatin1String("telemetry")).toObject();
    for (auto it = telemetry.begin(); it != telemetry.end(); ++it)
        words.insert(it.key(), it.value());
    device.insert(QStringLiteral("telemetry"), words);
    devices.replace(0, device);
    first.insert(QStringLiteral("devices"), devices);
    adapters.replace(0, first);
    root.insert(QStringLiteral("adapters"), adapters);
    return QJsonDocument(root).toJson();
}

// The scenario with a field of the device at the index on the first adapter set.
QByteArray withDeviceField(int index, const QString& key, const QJsonValue& value)
{
    QJsonObject root = QJsonDocument::fromJson(scenarioText()).object();
    QJsonArray adapters = root.value(QLatin1String("adapters")).toArray();
    QJsonObject first = adapters.at(0).toObject();
    QJsonArray devices = first.value(QLatin1String("devices")).toArray();
    QJsonObject device = devices.at(index).toObject();
    device.insert(key, value);
    devices.replace(index, device);
    first.insert(QStringLiteral("devices"), devices);
    adapters.replace(0, first);
    root.insert(QStringLiteral("adapters"), adapters);
    return QJsonDocument(root).toJson();
}

QMap<QString, QStringList> readCache()
{
    QMap<QString, QStringList> map;
    QFile file(BatchMode::cacheFilePath());
    if (file.open(QIODevice::ReadOnly)) {
        QDataStream in(&file);
        in >> map;
    }
    return map;
}

int countCode(const QList<QByteArray>& transactions, int code)
{
    int count = 0;
    for (const QByteArray& t : transactions)
        count += !t.isEmpty() && quint8(t.at(0)) == code;
    return count;
}

} // namespace

class tst_BatchBus : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SimulationFixture> m_sim;
    QString m_output;

    void simulate(const QByteArray& scenario)
    {
        m_sim.reset();
        m_sim = std::make_unique<SimulationFixture>(scenario);
        QVERIFY2(m_sim->isValid(), qPrintable(m_sim->error()));
        SimulationScenario parsed;
        QString error;
        QVERIFY(SimulationScenario::fromJson(scenario, parsed, error));
        DeviceSecrets::setRunValues(parsed.secrets);
    }

    SimulatedAdapter& adapter(const QString& serialNumber = adapter1)
    {
        return *m_sim->adapter(serialNumber);
    }

    SimulatedFamilyDevice& device(int address)
    {
        return static_cast<SimulatedFamilyDevice&>(*adapter().device(address));
    }

    eBatchRC run(const QString& script)
    {
        BatchMode batch;
        const eBatchRC code = batch.execute(nullptr, script.toUtf8().constData(), nullptr, false);
        m_output = batch.getOutput();
        return code;
    }

    // A word read by the test itself on an adapter opened for it.
    int readWord(int address, int code)
    {
        QString error;
        ftdiI2cOpenDevice(adapter1, 400000, false, error, false);
        int value = -1;
        if (error.isEmpty())
            ftdiI2cPmBusReadWord(adapter1, char(address), code, value, error, true);
        QString ignored;
        ftdiI2cCloseDevice(adapter1, ignored);
        return error.isEmpty() ? value : -1;
    }

    // An entry of the one calibration record in the cache.
    static QString calibrationEntry(int index)
    {
        const QMap<QString, QStringList> cache = readCache();
        return cache.size() == 1 ? cache.first().value(index) : QStringLiteral("no record");
    }

private slots:
    void initTestCase()
    {
        vrctest::initGlobalModels();
        QVERIFY(!scenarioText().isEmpty());
    }

    void init()
    {
        QDir(logsDir()).removeRecursively();
        QVERIFY(QDir().mkpath(logsDir()));
        simulate(scenarioText());
        updateModel(QStringLiteral("RM6430L02"));
    }

    void cleanup()
    {
        m_sim.reset();
        DeviceSecrets::setRunValues({});
    }

    void selectFindsTheLowestAddress()
    {
        QCOMPARE(run(QStringLiteral("device_select RM6COM0001; print_value ok")), RC_OK);
        const QList<QByteArray> lines = adapter().receivedLines();
        QVERIFY(lines.size() > 5);
        QVERIFY(lines.at(0).startsWith("t11001"));
        QVERIFY(lines.at(1).startsWith("t_020"));
        QVERIFY(lines.at(2).startsWith("v"));
        QVERIFY(lines.at(3).startsWith("is_04"));
        QVERIFY(lines.at(4).startsWith("ip_0"));
        // Identified at 0x40: the Belvanta device.
        QVERIFY(countCode(device(0x40).transactions(), 0x99) > 0);
        QCOMPARE(countCode(device(0x41).transactions(), 0x99), 0);
        QVERIFY(!ftdiI2cIsDeviceOpen(adapter1));
    }

    void listAndEmptyAdapter()
    {
        vrctest::LogCapture log;
        QCOMPARE(run(QStringLiteral("device_list")), RC_OK);
        QVERIFY(log.contains(QStringLiteral("LIST reported 2 devices")));
        QVERIFY(log.contains(QStringLiteral("1, Device Name RM6COM0001:0x40")));
        QVERIFY(log.contains(QStringLiteral("2, Device Name RM6COM0002:0x20")));
        QVERIFY(!ftdiI2cIsDeviceOpen(adapter1));

        // Nothing answers: no device at the general-call address 0.
        adapter(QStringLiteral("RM6COM0002")).removeDevice(0x20);
        QCOMPARE(run(QStringLiteral("device_select RM6COM0002")), RC_ERR_DEVICE_SELECT);
        QVERIFY(m_output.contains(QStringLiteral("No device answers on adapter RM6COM0002")));
        QVERIFY(!ftdiI2cIsDeviceOpen(QStringLiteral("RM6COM0002")));
    }

    void commands_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");

        const QString at41 = QStringLiteral("device_select RM6COM0001:0x41; ");
        QTest::newRow("word written and read back")
            << at41
                + "pmbus_write VOUT_COMMAND 0x0200 WORD; pmbus_read VOUT_COMMAND my_v; "
                  "expect_value (${my_v} == 0x0200)"
            << 0 << QString();
        QTest::newRow("size 3") << at41 + "pmbus_write 0x21 5 3" << -16
                                << "Size invalid [1=WriteByte, 2=WriteWord]";
        QTest::newRow("variable without prefix")
            << at41 + "pmbus_read 0x98 R" << -17 << "Problem parsing arguments";
        QTest::newRow("byte read") << at41 + "pmbus_read PMBUS_REVISION my_r; print_value ${MY_R}"
                                   << 0 << QString();
        QTest::newRow("unknown adapter") << "device_select RM6COM0009" << -14 << "FT_OpenEx";
        QTest::newRow("unselect without device") << "device_unselect" << 0 << QString();
        QTest::newRow("register value not a number")
            << at41 + "register_write VRC_FGFREQ2 1 zz" << -18 << "Problem parsing arguments";
        QTest::newRow("known temperature not whole")
            << at41 + "measure_exttemp 25.5" << -24 << "Problem parsing arguments";
        QTest::newRow("known current zero")
            << at41 + "measure_current_low 0" << -25 << "Problem parsing arguments";
        QTest::newRow("pin needs a device") << "control_pin true" << -7 << "current device";
    }

    void commands()
    {
        QFETCH(QString, script);
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(int(run(script)), code);
        QCOMPARE(BatchMode::getReturnCodeText(eBatchRC(code)) == QLatin1String("???"), code == -17);
        if (!text.isEmpty())
            QVERIFY2(m_output.contains(text), qPrintable(m_output));
        QVERIFY(!ftdiI2cIsDeviceOpen(adapter1));
    }

    void byteWriteTakesTheLowByte()
    {
        vrctest::LogCapture log;
        QCOMPARE(run(QStringLiteral("device_select RM6COM0001:0x41; pmbus_write 0x01 0x180 byte; "
                                    "pmbus_read PMBUS_REVISION my_r; print_value ${my_r}")),
            RC_OK);
        QVERIFY(log.contains(QStringLiteral(
            "BatchMode: Address 0x01 can also be referred to by the name OPERATION")));
        QVERIFY(device(0x41).transactions().contains(QByteArray::fromHex("0180")));
        QVERIFY(m_output.contains(QRegularExpression(QStringLiteral("0x[0-9A-F]{2}<br>"))));
    }

    void registerWriteIgnoresTheThirdNumber()
    {
        QCOMPARE(run(QStringLiteral(
                     "device_select RM6COM0001:0x41; register_write VRC_FGFREQ2 0x190 7")),
            RC_OK);
        QCOMPARE(device(0x41).registerValue(QStringLiteral("VRC_FGFREQ2")), quint32(0x190));
    }

    void controlPin()
    {
        QCOMPARE(run(QStringLiteral("device_select RM6COM0001:0x41; control_pin TRUE")), RC_OK);
        QVERIFY(adapter().receivedLines().contains("ip_1"));

        // An invalid value leaves the pin alone.
        adapter().clearReceivedLines();
        QCOMPARE(
            run(QStringLiteral("device_select RM6COM0001:0x41; control_pin on")), RC_ERR_CONTROL_PIN);
        QVERIFY(m_output.contains(QStringLiteral("on")));
        int pinLines = 0;
        for (const QByteArray& line : adapter().receivedLines())
            pinLines += line.startsWith("ip_");
        // Only the open of "device_select" sets the pin.
        QCOMPARE(pinLines, 1);
    }

    void volatileProgramming()
    {
        updateModel(QStringLiteral("RD5401P01"));
        QCOMPARE(run(QStringLiteral("device_select RM6COM0001:0x41; gen_otp_map; skip_reset true; "
                                    "program_config_volatile")),
            RC_OK);
        const QMap<int, int> image = currentGlobalModel->otpMap->getOtpData();
        const QMap<int, int>& served = device(0x41).virtualOtp();
        QVERIFY(!served.isEmpty());
        for (auto it = served.constBegin(); it != served.constEnd(); ++it)
            QCOMPARE(it.value(), image.value(it.key()));
        QCOMPARE(countCode(device(0x41).transactions(), 0xF7), 0);
    }

    void restartFollowsTheProgrammedDevice()
    {
        updateModel(QStringLiteral("RD5401P01"));
        const int before = readWord(0x40, 0x21);
        QCOMPARE(run(QStringLiteral("device_select RM6COM0001:0x41; gen_otp_map; "
                                    "program_config_volatile; pmbus_write VOUT_COMMAND 0x0123 word")),
            RC_OK);
        QVERIFY(countCode(device(0x41).transactions(), 0xF7) > 0);
        QCOMPARE(readWord(0x41, 0x21), 0x0123);
        QCOMPARE(readWord(0x40, 0x21), before);
    }

    void modelMismatchRefused()
    {
        QCOMPARE(run(QStringLiteral("device_type RM6430L02; device_select RM6COM0001:0x41; "
                                    "program_config_volatile")),
            RC_ERR_PROGRAM_CFG_VM);
        QVERIFY(device(0x41).virtualOtp().isEmpty());
    }

    // Both families: the configuration words only are written, the device
    // then holds the image (a second run finds nothing to write), and a
    // device whose words would need bits cleared is refused untouched.
    void nonvolatileProgramming_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("revision");
        QTest::newRow("pimo") << 0x41 << "RD5401P01" << "RevA 01.02.70";
        QTest::newRow("belvanta") << 0x40 << "RM6430L02" << "RevB 00.94.42";
    }
    void nonvolatileProgramming()
    {
        QFETCH(int, address);
        QFETCH(QString, model);
        QFETCH(QString, revision);
        updateModel(model);
        // A blank device: one that holds a configuration takes no other.
        simulate(withDeviceField(address == 0x40 ? 0 : 1, QStringLiteral("otp"), QJsonObject()));
        const QString script = QStringLiteral("device_select RM6COM0001:0x%1; skip_reset true; "
                                              "program_config_nonvolatile")
                                   .arg(address, 0, 16);
        const QMap<int, int> before = device(address).otp().programmedWords();
        QVERIFY2(run(script) == RC_OK, qPrintable(m_output));
        const QMap<int, int> after = device(address).otp().programmedWords();
        QVERIFY(after.size() > before.size());
        const RomFileLayout layout(model, revision);
        for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
            if (before.value(it.key(), -1) != it.value())
                QVERIFY2(RomFileLayout::findRange(it.key(), layout.configuration) >= 0,
                    qPrintable(QString::number(it.key(), 16)));
        }
        QCOMPARE(countCode(device(address).transactions(), 0xF7), 0);

        QVERIFY2(run(script) == RC_OK, qPrintable(m_output));
        QVERIFY2(m_output.contains(QStringLiteral("no configuration changes to program")),
            qPrintable(m_output));
        QCOMPARE(device(address).otp().programmedWords(), after);

        // Every bit of the configuration words programmed: the image would
        // have to clear bits.
        simulate(scenarioText());
        int programmed = 0;
        for (int a : RomFileLayout::rangesToAddresses(layout.configuration)) {
            if (RomFileLayout::findRange(a, layout.mayConfigure) >= 0
                && a != layout.getParamStatusAddress() && device(address).otp().contains(a)) {
                device(address).otp().setCell(a, 0x0000);
                ++programmed;
            }
        }
        QVERIFY(programmed > 0);
        const QMap<int, int> full = device(address).otp().programmedWords();
        QCOMPARE(run(script), RC_ERR_PROGRAM_CFG_NVM);
        QVERIFY2(m_output.contains(QStringLiteral("Configuration Data Differences")),
            qPrintable(m_output));
        QCOMPARE(device(address).otp().programmedWords(), full);
    }

    // A map that was made is success, whatever the family.
    void otpMapGenerated_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("pimo") << "RD5401P01";
        QTest::newRow("belvanta RM6430L02") << "RM6430L02";
        QTest::newRow("belvanta RM6420L01") << "RM6420L01";
    }
    void otpMapGenerated()
    {
        QFETCH(QString, model);
        QVERIFY2(run(QStringLiteral("device_type %1; gen_otp_map").arg(model)) == RC_OK,
            qPrintable(m_output));
        QVERIFY(!currentGlobalModel->otpMap->getOtpData().isEmpty());
    }

    void firmwareFromAnotherModelRefused()
    {
        const QString file = vrctest::freshDir(QStringLiteral("rom")) + QStringLiteral("/b.rom");
        RomFile rom;
        QVERIFY2(rom.save(file, { { 0x10, 0x1234 } }, QStringLiteral("RM6430L02"),
                     QStringLiteral("RevB 00.94.42"), QString()),
            qPrintable(rom.getError()));
        QCOMPARE(run(QStringLiteral("device_select RM6COM0001:0x41; program_firmware ") + file),
            RC_ERR_PROGRAM_FIRMWARE);
        QVERIFY2(m_output.contains(QStringLiteral(
                     "The firmware is for device model RM6430L02 but the device is a RD5401P01")),
            qPrintable(m_output));
        QCOMPARE(countCode(device(0x41).transactions(), 0xF7), 0);
        QCOMPARE(run(QStringLiteral("device_select RM6COM0001:0x41; program_firmware /no/such.rom")),
            RC_ERR_PROGRAM_FIRMWARE);
    }

    // A device in its bootloader names only its family: an image of that
    // family is programmed and the device takes its identity; another
    // family's image is refused.
    void firmwareIntoTheBootloader_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<bool>("programmed");
        QTest::newRow("pimo") << 1 << "RD5401P01" << "RevA 01.02.70" << true;
        QTest::newRow("belvanta") << 0 << "RM6430L02" << "RevB 00.94.42" << true;
        QTest::newRow("pimo image into belvanta") << 0 << "RD5401P01" << "RevA 01.02.70" << false;
    }
    void firmwareIntoTheBootloader()
    {
        QFETCH(int, index);
        QFETCH(QString, model);
        QFETCH(QString, revision);
        QFETCH(bool, programmed);
        simulate(withDeviceField(index, QStringLiteral("mode"), QStringLiteral("bootloader")));
        const RomFileLayout layout(model, revision);
        const int address = layout.firmware.value(0).first + 0x10;
        const QString file = vrctest::freshDir(QStringLiteral("rom")) + QStringLiteral("/f.rom");
        RomFile rom;
        QVERIFY2(rom.save(file, { { address, 0x1234 } }, model, revision, QString()),
            qPrintable(rom.getError()));
        const int bus = index == 0 ? 0x40 : 0x41;
        const QMap<int, int> before = device(bus).otp().programmedWords();
        const eBatchRC code = run(
            QStringLiteral("device_select RM6COM0001:0x0F; skip_reset true; program_firmware ")
            + file);
        if (programmed) {
            QVERIFY2(code == RC_OK, qPrintable(m_output));
            QCOMPARE(device(bus).otp().programmedWords().value(address), 0x1234);
            QCOMPARE(globalDeviceModel.toString(), model);
        } else {
            QCOMPARE(code, RC_ERR_PROGRAM_FIRMWARE);
            QVERIFY2(m_output.contains(QStringLiteral("The firmware is for device model RD5401P01")),
                qPrintable(m_output));
            QCOMPARE(device(bus).otp().programmedWords(), before);
        }
    }

    void currentCalibrationAcrossRuns()
    {
        currentGlobalModel->dataModel->TcmpSource.setValue(-1);
        const QString select = QStringLiteral("device_select RM6COM0001:0x40; ");
        // READ_IOUT words of 2 A and 12 A (1/4096 A times the read factor 32).
        simulate(withTelemetry({ { QStringLiteral("iout"), 256 } }));
        QCOMPARE(run(select + "measure_current_low 1"), RC_OK);
        simulate(withTelemetry({ { QStringLiteral("iout"), 1536 } }));
        QCOMPARE(run(select + "measure_current_high 11"), RC_OK);
        QCOMPARE(calibrationEntry(4), QStringLiteral("2"));
        QCOMPARE(calibrationEntry(7), QStringLiteral("12"));

        // A failing run keeps the cache file as it was.
        const QByteArray before = vrctest::fileContents(BatchMode::cacheFilePath());
        QCOMPARE(run(select + "program_current_calibration; device_select RM6COM0009"),
            RC_ERR_DEVICE_SELECT);
        QCOMPARE(vrctest::fileContents(BatchMode::cacheFilePath()), before);

        QCOMPARE(run(select + "program_current_calibration"), RC_OK);
        QCOMPARE(calibrationEntry(9), QStringLiteral("1"));
        QCOMPARE(calibrationEntry(10), QStringLiteral("-1"));
        IoutCalRecord* first = currentGlobalModel->dataModel->ioutCalList.value(0);
        QVERIFY(first);
        QCOMPARE(first->Gain.value(), 1.0);
        QCOMPARE(first->Offset.value(), -1.0);

        // Equal readings: gain 1, offset 0.
        QCOMPARE(run(select + "measure_current_low 1; measure_current_high 11; "
                              "program_current_calibration"),
            RC_OK);
        QCOMPARE(calibrationEntry(9), QStringLiteral("1"));
        QCOMPARE(calibrationEntry(10), QStringLiteral("0"));
    }

    void failedSeriesStoresNothing()
    {
        const QString select = QStringLiteral("device_select RM6COM0001:0x40; ");
        QCOMPARE(run(select + "measure_exttemp 0x19"), RC_OK);
        QCOMPARE(calibrationEntry(0), QStringLiteral("25"));
        const QString reading = calibrationEntry(1);

        // READ_TEMPERATURE_1 at 0x40 fails after five good readings.
        SimFailure failure;
        failure.kind = SimFailure::Nak;
        failure.code = SimulatedAdapter::NakNoDevice;
        failure.match = QStringLiteral("iq_4001028d");
        failure.after = 5;
        failure.times = 1000;
        adapter().injectFailure(failure);
        QCOMPARE(run(QStringLiteral("stop_on_error false; ") + select
                     + "measure_exttemp 85; print_value done"),
            RC_ERR_MEASURE_EXTTEMP);
        QCOMPARE(calibrationEntry(0), QStringLiteral("25"));
        QCOMPARE(calibrationEntry(1), reading);
    }

    void extTempCalibrationSetsTheWorkingOffset()
    {
        QCOMPARE(run(QStringLiteral("device_select RM6COM0001:0x40; measure_exttemp 85; "
                                    "program_exttemp_calibration")),
            RC_OK);
        DMTDouble* offset = currentGlobalModel->dataModel->extTempOffsetList.value(0);
        QVERIFY(offset);
        QCOMPARE(QString::number(offset->value(), 'g', 6), calibrationEntry(2));
    }

    void calibrationNeedsMeasurements()
    {
        QCOMPARE(run(QStringLiteral("device_select RM6COM0001:0x40; program_current_calibration")),
            RC_ERR_PROGRAM_CURRENT_CAL);
        QVERIFY(m_output.contains(
            QStringLiteral("Calibration requires that measurement be performed first")));
        QVERIFY(!QFile::exists(BatchMode::cacheFilePath()));
    }
};

VRC_TEST_MAIN(tst_BatchBus)
#include "tst_batchbus.moc"
