// The configuration export: a full FTA file with a whole OTP image as firmware
// image (the words outside the firmware ranges are ignored), and the
// reconfiguration snapshot through the dialog.
#include "ExportFixture.h"

#include "CommonDataModel.h"
#include "ConfigurationExport.h"
#include "PimoOtpMap.h"
#include "RomFileLayout.h"

#include <QLoggingCategory>

using namespace vrctest;
using namespace exporttest;

class BenchPimoExport : public QObject {
    Q_OBJECT

    SGlobalModel* record = nullptr;
    QString firmwareFile;
    QString dir;

    void exportKind(ConfigurationExportKind kind, bool withFirmware)
    {
        ConfigurationExportRequest request;
        request.fileName = dir
            + (kind == ConfigurationExportKind::FullWithFirmware ? "/fta.prod" : "/config.rom");
        request.model = model;
        request.revision = revision;
        request.kind = kind;
        request.kindText = QStringLiteral("bench");
        QBENCHMARK {
            if (withFirmware) {
                const ConfigurationExportResult loaded
                    = ConfigurationExport::loadFirmware(firmwareFile, revision, request.firmware);
                QVERIFY(loaded.ok);
                request.withFirmware = true;
            }
            ConfigurationExport exporter(
                std::make_unique<PimoOtpMap>(), PimoExportOptions::exportWords);
            QVERIFY(exporter.write(*record->dataModel, request).ok);
        }
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        record = exportRecord();
        dir = freshDir("bench");
        QMap<int, int> image;
        for (int a : RomFileLayout::rangesToAddresses(RomFileLayout(model, revision).allOtp))
            image.insert(a, (a * 7 + 1) & 0xFFFF);
        qInfo("Firmware image of %d words", image.size());
        firmwareFile = dir + "/firmware.rom";
        RomFile file;
        QVERIFY(file.save(firmwareFile, image, model, revision, QString()));
    }

    void ftaWithFirmware() { exportKind(ConfigurationExportKind::FullWithFirmware, true); }
    void fullConfiguration() { exportKind(ConfigurationExportKind::Full, false); }
    void reconfigurationSnapshot() { exportKind(ConfigurationExportKind::Reconfiguration, false); }

    // As the user runs it: the dialog's export, no questions on this kind.
    void reconfigurationThroughDialog()
    {
        lastRomFile_Config = dir + "/dialog.rom";
        PimoExportOptions dialog;
        QVERIFY(dialog.cCdRs->isChecked());
        QBENCHMARK {
            QVERIFY(dialog.doExportToFile());
        }
    }
};

VRC_TEST_MAIN(BenchPimoExport)
#include "bench_pimoexport.moc"
