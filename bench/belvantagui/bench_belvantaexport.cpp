// The Belvanta configuration export at the model's newest firmware (the
// reconfiguration snapshot, which this family's maps leave empty and the
// writer refuses, and the full configuration), and a configuration ROM
// file's way to its first request: load, checks against the device, filter.
#include "BelvantaPageFixture.h"

#include "BelvantaExportOptions.h"
#include "BelvantaOtpMap.h"
#include "CommonDataModel.h"
#include "ConfigurationExport.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "RomFile.h"
#include "RomFileAcceptance.h"
#include "RomFileLayout.h"
#include "SDeviceInfo.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QLoggingCategory>
#include <QtTest>

using namespace vrctest;

namespace {

const QString deviceModel = QStringLiteral("RM6430L02");
const QString newest = QStringLiteral("RevB 00.94.42");

} // namespace

class BenchBelvantaExport : public QObject {
    Q_OBJECT

    QString dir;

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        QVERIFY(currentBelvantaModel(deviceModel));
        setGlobalModel(deviceModel, newest, true);
        dir = freshDir("bench");
    }

    void exportKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("written");
        QTest::newRow("reconfiguration snapshot")
            << int(ConfigurationExportKind::Reconfiguration) << false;
        QTest::newRow("full configuration") << int(ConfigurationExportKind::Full) << true;
    }

    void exportKind()
    {
        QFETCH(int, kind);
        QFETCH(bool, written);
        ConfigurationExportRequest request;
        request.fileName = dir + "/config.rom";
        request.model = deviceModel;
        request.revision = newest;
        request.kind = ConfigurationExportKind(kind);
        request.kindText = QStringLiteral("bench");
        QBENCHMARK {
            ConfigurationExport exporter(
                std::make_unique<BelvantaOtpMap>(), BelvantaExportOptions::exportWords);
            QCOMPARE(exporter.write(*currentGlobalModel->dataModel, request).ok, written);
        }
    }

    void configurationFromRomFile()
    {
        const RomFileLayout layout(deviceModel, newest);
        QMap<int, int> image;
        for (int a : layout.getOtpAddresses())
            image.insert(a, (a * 7 + 1) & 0xFFFF);
        const QString fileName = dir + "/configuration.rom";
        RomFile written;
        QVERIFY(written.save(fileName, image, deviceModel, newest,
            QStringLiteral("Device not configured, Configuration export")));

        SDeviceInfo info;
        info.deviceType = 4;
        info.isOtp = true;
        info.mfrModel = deviceModel;
        info.mfrRevision = newest;
        info.initializeForDeviceType();
        RomFileTarget target;
        target.mfrModel = info.mfrModel;
        target.mfrRevision = info.mfrRevision;
        target.otpConfigured = info.isOtpConfigured();
        target.markerSet = info.isConfigMarkerSet();
        target.freePercent = info.otpCfgFreePct;
        const RomFileAcceptance acceptance;
        QBENCHMARK {
            target.layout.init(target.mfrModel, target.mfrRevision);
            QMap<int, int> data;
            RomFile file;
            QVERIFY(file.load(fileName, data));
            const RomFileVerdict verdict = acceptance.check(target, fileName, file.getModel(),
                file.getMfrRevision(), file.getGuiExport(), data);
            QCOMPARE(verdict.outcome, RomFileVerdict::Program);
            QVERIFY(!data.isEmpty());
        }
    }
};

VRC_TEST_MAIN(BenchBelvantaExport)
#include "bench_belvantaexport.moc"
