// A simulated device that holds its model's default configuration, read by the
// program and reprogrammed with nothing edited: the program generates every
// reconfigurable word the device holds, so there is nothing to write.
#include "OperationsTestSupport.h"

#include "CommonDataModel.h"
#include "DeviceImageServices.h"
#include "RomFileLayout.h"
#include "SafeToProgram.h"
#include "SimulatedConfiguration.h"
#include "SimulatedOtpMemory.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QtTest>

#include <memory>

using namespace optest;

namespace {

// The words to be written, with what the device holds there.
QString wordList(const QMap<int, int>& changed, const QMap<int, int>& held)
{
    QStringList lines;
    for (auto it = changed.constBegin(); it != changed.constEnd(); ++it)
        lines << QString::asprintf("0x%04X: device 0x%04X, generated 0x%04X", it.key(),
            uint(held.value(it.key()) & 0xFFFF), uint(it.value() & 0xFFFF));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestSimulatedReprogram : public QObject {
    Q_OBJECT

    QThread m_parked;

private slots:
    void initTestCase() { parkManagers(m_parked); }

    void init() { setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3")); }

    void cleanup() { unlistDevices(); }

    // Every model of the two families that the program reads, at every
    // firmware it runs.
    void unchangedReadGivesTheDeviceWordsBack_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("revision");
        const QMap<QString, int> offered = VendorManager::getOfferedModelMap();
        for (auto it = offered.constBegin(); it != offered.constEnd(); ++it) {
            if (it.value() != 4 && it.value() != 5)
                continue;
            for (const QString& revision :
                DeviceManager::getSupportedFirmware(it.value(), nullptr, &it.key()))
                QTest::addRow("%s %s", qPrintable(it.key()), qPrintable(revision))
                    << it.value() << it.key() << revision;
        }
    }

    // The device read as the program reads it and the configuration
    // generated as "Reprogram Configuration" does: every word is the
    // device's, and the reprogram's comparison finds nothing to write.
    void unchangedReadGivesTheDeviceWordsBack()
    {
        QFETCH(int, deviceType);
        QFETCH(QString, model);
        QFETCH(QString, revision);
        const RomFileLayout layout(model, revision);
        const int status = layout.getParamStatusAddress();
        // Marked with the status word of its own configuration.
        const int marker
            = SimulatedConfiguration(deviceType, model, revision).defaultImage().value(status);
        const QByteArray entry = QStringLiteral(R"({ "address": 64, "family": "%1", "model": "%2",
            "revision": "%3", "otp": { "%4": %5 } })")
                                     .arg(deviceType == 5 ? "pimo" : "belvanta", model, revision)
                                     .arg(status)
                                     .arg(marker)
                                     .toLatin1();
        Bench bench(entry);
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QVERIFY(bench.device(0x40).holdsConfiguration());
        setGlobalModel(model, revision, true);

        QString error;
        const SDeviceInfo info = identify(0x40, error);
        QCOMPARE(error, QString());
        QVERIFY(info.isConfigMarkerSet());
        Device device(serial, 0x40);
        device.setDeviceInfo(info);
        device.createDataModel();
        QVERIFY(device.getDataModel());

        const std::unique_ptr<CommonDataModel> working
            = DeviceImageServices::newFamilyDataModel(deviceType);
        working->setup(model);
        working->savePreservedValues();
        working->copyValues(*device.getDataModel(), false);
        working->restorePreservedValues();
        device.copyTrimValues(working.get());
        device.copyCalibrationValues(working.get(), true, true);
        const std::unique_ptr<OtpMapBase> map = DeviceImageServices::newFamilyOtpMap(deviceType);
        map->setRevisionAndModel(revision, model);
        map->generate(*working, revision, false);
        QMap<int, int> pending = map->getOtpData();

        // Every word the device holds, but the wafer words (its serial number).
        const SimulatedOtpMemory& otp = bench.device(0x40).otp();
        const QList<int> wafer = RomFileLayout::rangesToAddresses(layout.waferInfo);
        QMap<int, int> differing;
        QMap<int, int> held;
        for (auto it = pending.constBegin(); it != pending.constEnd(); ++it) {
            if (!otp.contains(it.key()) || wafer.contains(it.key()))
                continue;
            held.insert(it.key(), otp.word(it.key()));
            if ((it.value() & 0xFFFF) != otp.word(it.key()))
                differing.insert(it.key(), it.value());
        }
        QVERIFY(!held.isEmpty());
        QVERIFY2(differing.isEmpty(), qPrintable(wordList(differing, held)));

        // What "Reprogram Configuration" compares, and its verdict.
        OtpRangeList ranges = layout.mayReconfigure;
        layout.filterData(pending, ranges, info.isOtp ? info.isOtpConfigured() : true);
        QVERIFY(!pending.isEmpty());

        int start = -1, end = -1, free = -1, percent = -1;
        QList<int> addresses, values;
        pm()->readOtpConfig(nullptr, idOf(0x40, deviceType), layout, false, start, end, free,
            percent, addresses, values, error);
        QCOMPARE(error, QString());
        QMap<int, int> configuration;
        RomFileLayout::applyReconfigChain(configuration, addresses, values);
        const SReprogramSpace verdict
            = spaceToReprogram(layout, pending, configuration, start, end, free);
        QVERIFY2(pending.isEmpty(), qPrintable(wordList(pending, configuration)));
        QCOMPARE(int(verdict.verdict), int(SReprogramSpace::NotNecessary));
    }
};

QTEST_GUILESS_MAIN(TestSimulatedReprogram)
#include "tst_simulatedreprogram.moc"
