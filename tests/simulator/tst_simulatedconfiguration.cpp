#include "SimulatedConfiguration.h"

#include "FamilyTestSupport.h"

#include "BelvantaOtpMap.h"
#include "DeviceImageServices.h"
#include "GlobalModelRecords.h"
#include "RegisterModel.h"
#include "PimoOtpMap.h"
#include "TestEnvironment.h"

#include <QtTest>

#include <memory>

namespace {

QMap<int, quint32> masksOf(int deviceType, const QString& model, const QString& revision)
{
    return simRegisterMasks(*simRegisterModel(deviceType, model, revision));
}

} // namespace

class TestSimulatedConfiguration : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DeviceImageServices::install();
        initializeGlobalModels();
    }

    void defaultImageRoundTrips_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<QStringList>("carried");
        QTest::addColumn<QStringList>("uncarried");
        // Copies, sums with control bits (the sequencer), scales, signed
        // offsets (the internal-temperature limits), multi-phase words, and
        // words of bits that act only together (the response modes).
        QTest::newRow("RD5401P01")
            << 5 << "RD5401P01" << "RevA 01.02.70"
            << QStringList { "PMB_VOUT_CMD", "PMB_VOUT_SCALE_LOOP", "PMB_TON_DELAY",
                   "PMB_TOFF_DELAY", "PMB_TON_MAX_FAULT_LIMIT", "MFR_SEQ_SCTL0",
                   "MFR_TIMING_FREQ2", "MFR_IOT_FAULT_LIMIT", "MFR_IOT_WARN_LIMIT",
                   "MFR_VRC_PHIEN", "MFR_VRC_PHIDIS" }
            // Bits the generated image holds and no register gives back.
            << QStringList { "PMB_VOUT_OV_FAULT_LIMIT", "MFR_AMODCNTL2" };
        QTest::newRow("RM6430L02")
            << 4 << "RM6430L02" << "RevB 00.94.42"
            << QStringList { "PMB_VOUT_CMD", "PMB_TON_DELAY", "PMB_TOFF_DELAY", "MFR_SEQ_SCTL0",
                   "PMB_VOUT_OV_FAULT_RESPONSE", "PMB_VOUT_UV_FAULT_RESPONSE",
                   "PMB_IOUT_OC_FAULT_RESPONSE" }
            << QStringList { "MFR_EVT_EN_MAP" };
    }

    void defaultImageRoundTrips()
    {
        QFETCH(int, deviceType);
        QFETCH(QString, model);
        QFETCH(QString, revision);
        QFETCH(QStringList, carried);
        QFETCH(QStringList, uncarried);
        const SimulatedConfiguration configuration(deviceType, model, revision);
        const QMap<int, int> image = configuration.defaultImage();
        QVERIFY(!image.isEmpty());
        const QMap<int, quint32> masks = masksOf(deviceType, model, revision);
        QList<int> mismatches;
        const QMap<int, quint32> registers
            = configuration.registersFor(image, {}, masks, &mismatches);
        const QMap<int, int> back = configuration.imageFromRegisters(image, registers);
        std::unique_ptr<OtpMapBase> map(deviceType == 5
                ? static_cast<OtpMapBase*>(new PimoOtpMap())
                : static_cast<OtpMapBase*>(new BelvantaOtpMap()));
        map->setRevisionAndModel(revision, model);
        for (const QString& name : qAsConst(carried)) {
            const OtpValue* value = map->findValue(name);
            QVERIFY2(value, qPrintable(name));
            for (int word = 0; word < value->wordCount(); ++word) {
                const int address = value->startAddress() + word;
                QVERIFY2(!mismatches.contains(address), qPrintable(name));
                QCOMPARE(back.value(address), image.value(address));
            }
        }
        for (int address : qAsConst(mismatches)) {
            const OtpValue* value = map->findValueAt(address);
            QVERIFY2(value && uncarried.contains(value->name()),
                qPrintable(map->getAddressName(address)));
            QVERIFY(back.value(address) != image.value(address));
        }
        // Registers the conversion does not read keep the base values.
        const int unread = masks.lastKey() + 1;
        QCOMPARE(configuration.registersFor(image, { { unread, 7u } }, masks).value(unread), 7u);
    }

    // What a device holds and runs follows its own model, not the model the
    // application has open (a single-phase one here).
    void independentOfTheOpenModel()
    {
        const QString revision = QStringLiteral("RevA 01.02.70");
        const QMap<int, quint32> masks = masksOf(5, QStringLiteral("RD5401P01"), revision);
        const auto configuration = [&] {
            const SimulatedConfiguration pimo(5, QStringLiteral("RD5401P01"), revision);
            const QMap<int, int> image = pimo.defaultImage();
            return qMakePair(image, pimo.registersFor(image, {}, masks));
        };
        setGlobalModel(QStringLiteral("RD5401P01"), revision, true);
        const auto own = configuration();
        setGlobalModel(QStringLiteral("RM6430L02"), QStringLiteral("RevB 00.94.42"), true);
        const auto other = configuration();
        QCOMPARE(other.first, own.first);
        QCOMPARE(other.second, own.second);
        PimoOtpMap map;
        map.setRevisionAndModel(revision, QStringLiteral("RD5401P01"));
        QVERIFY(own.first.value(map.findValue(QStringLiteral("MFR_VRC_PHIEN"))->startAddress()) != 0);
        setGlobalModel(QStringLiteral("RD5401P01"), revision, true);
    }

    // A device whose OTP marks a configuration holds the model's default one
    // where the scenario gives no words, runs it from power-up, and its
    // output follows the VOUT_COMMAND it runs; without the marker it stays
    // blank and unconfigured. A few words are held as the program's read of
    // the device gives them back: the over-voltage limit without the fraction
    // bits that its register drops, values that a read derives again.
    void configuredDeviceRunsItsConfiguration_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("markedWord");
        QTest::addColumn<QStringList>("readBack");
        QTest::newRow("pimo") << familytest::pimo() << "0x0C13" << 0xFFFD
                              << QStringList { "PMB_VOUT_OV_FAULT_LIMIT", "MFR_VIN_MAX" };
        QTest::newRow("belvanta") << familytest::belvanta(QByteArray(), 0x40) << "0x100A" << 0x0006
                                  << QStringList { "MFR_TSENSE_EXT_REFV_1" };
    }
    void configuredDeviceRunsItsConfiguration()
    {
        QFETCH(QByteArray, device);
        QFETCH(QString, marker);
        QFETCH(int, markedWord);
        QFETCH(QStringList, readBack);
        const QByteArray voutSignal = R"("telemetry": {"vout": {"offset": 100, "amplitude": 0}})";
        {
            familytest::Bench blank(device.left(device.lastIndexOf('}')) + ", " + voutSignal + "}");
            QVERIFY2(blank.isValid(), qPrintable(blank.problem()));
            SimulatedFamilyDevice& sim = blank.device(0x40);
            QVERIFY(!sim.holdsConfiguration());
            QVERIFY(sim.loadedImage().isEmpty());
            QCOMPARE(sim.registerValue(QStringLiteral("CMC_VOUT_CMD")), 0u);
            QCOMPARE(blank.readWord(0x40, 0x8B), 100);
        }

        const QByteArray fields = QStringLiteral(R"("otp": {"%1": "%2"}, %3)")
                                      .arg(marker)
                                      .arg(markedWord)
                                      .arg(QString::fromLatin1(voutSignal))
                                      .toLatin1();
        familytest::Bench bench(device.left(device.lastIndexOf('}')) + ", " + fields + "}");
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        QVERIFY(sim.holdsConfiguration());
        const SimulatedConfiguration configuration(sim.deviceType(), sim.model(), sim.revision());
        const QMap<int, int> image = configuration.defaultImage();
        const int markerAddress = marker.toInt(nullptr, 16);
        const std::unique_ptr<OtpMapBase> map
            = DeviceImageServices::newFamilyOtpMap(sim.deviceType());
        map->setRevisionAndModel(sim.revision(), sim.model());
        QList<int> readBackAddresses;
        for (const QString& name : qAsConst(readBack))
            readBackAddresses << map->findValue(name)->startAddress();
        // The wafer words hold the serial number, not a configuration.
        const QList<int> wafer = RomFileLayout::rangesToAddresses(sim.layout().waferInfo);
        for (auto it = image.constBegin(); it != image.constEnd(); ++it) {
            if (it.key() != markerAddress && sim.otp().contains(it.key())
                && !wafer.contains(it.key()) && !readBackAddresses.contains(it.key()))
                QCOMPARE(sim.otp().word(it.key()), it.value() & 0xFFFF);
        }
        for (int address : qAsConst(readBackAddresses))
            QVERIFY2(sim.otp().word(address) != (image.value(address) & 0xFFFF),
                qPrintable(map->getAddressName(address)));
        if (sim.deviceType() == 5) {
            const int limit
                = map->findValue(QStringLiteral("PMB_VOUT_OV_FAULT_LIMIT"))->startAddress();
            QCOMPARE(sim.otp().word(limit), image.value(limit) & 0x7F00);
            // ... which its register then holds whole.
            QVERIFY(!sim.unloadedWords().contains(limit));
        }
        QCOMPARE(sim.otp().word(markerAddress), markedWord);

        // The registers it runs give the configuration back.
        QMap<int, quint32> registers;
        for (int address : sim.registerAddresses())
            registers.insert(address, sim.registerValue(address));
        const QMap<int, int> back = configuration.imageFromRegisters(sim.loadedImage(), registers);
        const int command = map->findValue(QStringLiteral("PMB_VOUT_CMD"))->startAddress();
        QCOMPARE(back.value(command), image.value(command));
        QCOMPARE(int(sim.registerValue(QStringLiteral("CMC_VOUT_CMD"))), image.value(command));
        // READ_VOUT (direct format) counts 0.703125 mV steps of the U3.13 command.
        const auto reading = [](int command) { return qRound(command / 8192.0 / 0.000703125); };
        QCOMPARE(bench.readWord(0x40, 0x8B), reading(image.value(command)));

        // A restart loads it again, also after a register was changed.
        bench.writeRegister(0x40, sim.registerAddress(QStringLiteral("CMC_VOUT_CMD")), 0x1000);
        QCOMPARE(bench.readWord(0x40, 0x8B), reading(0x1000));
        const int resets = sim.resetCount();
        bench.sendByte(0x40, 0xF7);
        QCOMPARE(sim.resetCount(), resets + 1);
        QCOMPARE(bench.readWord(0x40, 0x8B), reading(image.value(command)));
    }
};

QTEST_GUILESS_MAIN(TestSimulatedConfiguration)
#include "tst_simulatedconfiguration.moc"
