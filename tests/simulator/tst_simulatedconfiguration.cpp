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
    void defaultImageRoundTrips()
    {
        QFETCH(int, deviceType);
        QFETCH(QString, model);
        QFETCH(QString, revision);
        const SimulatedConfiguration configuration(deviceType, model, revision);
        QElapsedTimer timer;
        timer.start();
        const QMap<int, int> image = configuration.defaultImage();
        qDebug() << "default image" << timer.restart() << "ms" << image.size();
        const QMap<int, quint32> masks = masksOf(deviceType, model, revision);
        QList<int> mismatches;
        const QMap<int, quint32> registers = configuration.registersFor(image, {}, masks, &mismatches);
        qDebug() << "solve" << timer.restart() << "ms";
        configuration.registersFor(image, {}, masks, &mismatches);
        qDebug() << "solve again" << timer.restart() << "ms";
        std::unique_ptr<OtpMapBase> names(deviceType == 5 ? (OtpMapBase*)new PimoOtpMap() : new BelvantaOtpMap());
        names->setRevisionAndModel(revision, model);
        for (int a : mismatches)
            qDebug() << names->getAddressName(a) << QString::number(a, 16) << QString::number(image.value(a), 16)
                     << QString::number(configuration.imageFromRegisters(image, registers).value(a), 16);
        QCOMPARE(mismatches, QList<int>());
    }
};

QTEST_GUILESS_MAIN(TestSimulatedConfiguration)
#include "tst_simulatedconfiguration.moc"
