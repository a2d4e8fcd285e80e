#include "SimulatedConfiguration.h"

#include "BelvantaOtpMap.h"
#include "PimoOtpMap.h"
#include "BelvantaRegisterModel.h"
#include "DMTHexCode.h"
#include "DeviceImageServices.h"
#include "GlobalModelRecords.h"
#include "PimoRegisterModel.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

namespace {

QMap<int, quint32> masksOf(int deviceType, const QString& model, const QString& revision)
{
    std::unique_ptr<RegisterModelBase> registers;
    if (deviceType == 5)
        registers.reset(new PimoRegisterModel());
    else
        registers.reset(new BelvantaRegisterModel());
    registers->setRevisionAndModel(revision, model);
    QMap<int, quint32> masks;
    for (DMTValue* value : registers->getRegisters()) {
        const auto* hex = qobject_cast<const DMTHexCode*>(value);
        if (hex && hex->address() >= 0)
            masks.insert(hex->address(),
                hex->size() >= 8 ? 0xFFFFFFFFu : (1u << (4 * hex->size())) - 1);
    }
    return masks;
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
        QTest::newRow("RD5401P01") << 5 << "RD5401P01" << "RevA 01.02.70";
        QTest::newRow("RM6430L02") << 4 << "RM6430L02" << "RevB 00.94.42";
    }
    // The registers found for a model's default image give its words back
    // through the program's own conversion: the output command, its scales,
    // the sequencer words (sums of two registers' fields).
    void defaultImageRoundTrips()
    {
        QFETCH(int, deviceType);
        QFETCH(QString, model);
        QFETCH(QString, revision);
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
        for (const char* name : { "PMB_VOUT_CMD", "PMB_TON_DELAY", "PMB_TOFF_DELAY",
                 "PMB_TON_RISE", "MFR_SEQ_SCTL0", "MFR_TIMING_FREQ2" }) {
            const OtpValue* value = map->findValue(QLatin1String(name));
            QVERIFY2(value, name);
            const int address = value->startAddress();
            QVERIFY2(!mismatches.contains(address), name);
            QCOMPARE(back.value(address), image.value(address));
        }
        for (int address : qAsConst(mismatches))
            QVERIFY(back.value(address) != image.value(address));
        // Registers the conversion does not read keep the base values.
        const int unread = masks.lastKey() + 1;
        QCOMPARE(configuration.registersFor(image, { { unread, 7u } }, masks).value(unread), 7u);
    }
};

QTEST_GUILESS_MAIN(TestSimulatedConfiguration)
#include "tst_simulatedconfiguration.moc"
