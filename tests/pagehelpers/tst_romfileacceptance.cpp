// Whether a configuration ROM file fits a device, and what of it is kept,
// against the real memory layouts of both families.
#include "CatalogueParts.h"
#include "RomFileAcceptance.h"

#include "DeviceImageServices.h"
#include "RomFileLayout.h"

#include <QtTest>

using vrctest::belvantaModel;
using vrctest::belvantaRevision;
using vrctest::pimoModel;
using vrctest::pimoRevision;

namespace {

using Words = QMap<int, int>;

const QString configurationExport = QStringLiteral("Device not configured, Configuration export");
const QString ftaExport
    = QStringLiteral("Device not configured, Configuration export (FTA output)");
const QString snapshotExport = QStringLiteral("Device configured, Reconfiguration snapshot export");
const QString compensatorSnapshotExport
    = QStringLiteral("Device configured, User Compensators and Reconfiguration snapshot export");
const QString compensatorExport = QStringLiteral("Device configured, User Compensators export");

RomFileTarget target(
    bool pimo, bool markerSet = false, int freePercent = -1, bool otpConfigured = false)
{
    RomFileTarget device;
    device.mfrModel = pimo ? pimoModel : belvantaModel;
    device.mfrRevision = pimo ? pimoRevision : belvantaRevision;
    device.markerSet = markerSet;
    device.freePercent = freePercent;
    device.otpConfigured = otpConfigured;
    device.layout.init(device.mfrModel, device.mfrRevision);
    return device;
}

// Every OTP word of the layout, none of them the patch marker value.
Words fullImage(const RomFileLayout& layout)
{
    Words words;
    for (int address : layout.getOtpAddresses())
        words.insert(address, 0x1234);
    return words;
}

bool allIn(const Words& words, const OtpRangeList& ranges)
{
    for (auto it = words.constBegin(); it != words.constEnd(); ++it) {
        if (RomFileLayout::findRange(it.key(), ranges) < 0)
            return false;
    }
    return true;
}

} // namespace

class tst_RomFileAcceptance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { DeviceImageServices::install(); }

    // The export-kind table, for both families' layouts.
    void exportKinds_data()
    {
        QTest::addColumn<bool>("pimo");
        QTest::addColumn<QString>("guiExport");
        QTest::addColumn<bool>("markerSet");
        QTest::addColumn<int>("freePercent");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept"); // "configuration", "reconfiguration" or "" (unfiltered)
        QTest::addColumn<bool>("mfrStore");

        const QString noMetadata
            = QStringLiteral("Your ROM file does not contain 'Gui export' metadata.");
        const QString configured = QStringLiteral(
            "Your ROM file contains a full configuration\n but your device is already configured.");
        const QString notReconfigurable = QStringLiteral(
            "Your ROM file contains reconfiguration data\n but your device is not reconfigurable.");
        const int program = RomFileVerdict::Program;
        const int refused = RomFileVerdict::Refused;
        for (bool pimo : { true, false }) {
            const char* family = pimo ? "pimo: " : "belvanta: ";
            QTest::addRow("%s%s", family, "no gui export")
                << pimo << QString() << false << -1 << refused << noMetadata << "" << true;
            QTest::addRow("%s%s", family, "memory dump")
                << pimo << QStringLiteral("Memory dump") << false << -1 << refused << noMetadata
                << "" << true;
            QTest::addRow("%s%s", family, "configuration, marker set, space unknown")
                << pimo << configurationExport << true << -1 << program << QString()
                << "configuration" << true;
            QTest::addRow("%s%s", family, "configuration, letter case")
                << pimo << configurationExport.toUpper() << false << -1 << program << QString()
                << "configuration" << true;
            QTest::addRow("%s%s", family, "configuration, marker set, space known")
                << pimo << configurationExport << true << 40 << refused << configured << "" << true;
            QTest::addRow("%s%s", family, "configuration, no marker, space known")
                << pimo << configurationExport << false << 40 << program << QString()
                << "configuration" << true;
            QTest::addRow("%s%s", family, "fta output")
                << pimo << ftaExport << false << -1 << program << QString() << "configuration"
                << false;
            QTest::addRow("%s%s", family, "snapshot, space unknown")
                << pimo << snapshotExport << true << -1 << refused << notReconfigurable << ""
                << true;
            QTest::addRow("%s%s", family, "snapshot, space known")
                << pimo << snapshotExport << true << 40 << program << QString() << "reconfiguration"
                << true;
            QTest::addRow("%s%s", family, "compensators and snapshot, space unknown")
                << pimo << compensatorSnapshotExport << true << -1 << refused << notReconfigurable
                << "" << true;
            QTest::addRow("%s%s", family, "compensators and snapshot, space known")
                << pimo << compensatorSnapshotExport << true << 0 << program << QString()
                << "configuration" << true;
            QTest::addRow("%s%s", family, "compensators")
                << pimo << compensatorExport << true << -1 << program << QString()
                << "configuration" << true;
        }
    }

    void exportKinds()
    {
        QFETCH(bool, pimo);
        QFETCH(QString, guiExport);
        QFETCH(bool, markerSet);
        QFETCH(int, freePercent);
        QFETCH(int, outcome);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(bool, mfrStore);
        const RomFileTarget device = target(pimo, markerSet, freePercent);
        const Words image = fullImage(device.layout);
        Words data = image;
        const RomFileVerdict verdict = RomFileAcceptance().check(
            device, QStringLiteral("in.rom"), device.mfrModel, device.mfrRevision, guiExport, data);
        QCOMPARE(int(verdict.outcome), outcome);
        QCOMPARE(verdict.text, text);
        QCOMPARE(verdict.usesMfrStore, mfrStore);
        QVERIFY(!verdict.isCritical());
        if (!verdict.text.isEmpty())
            QCOMPARE(verdict.title, QStringLiteral("Program Configuration From ROM File"));
        if (kept.isEmpty()) {
            QCOMPARE(data, image); // a refused file is left as loaded
            return;
        }
        const OtpRangeList& ranges = kept == QLatin1String("configuration")
            ? device.layout.configuration
            : device.layout.reconfiguration;
        QList<int> expected;
        for (int address : image.keys()) {
            if (RomFileLayout::findRange(address, ranges) >= 0
                && address != device.layout.getConfigIdAddress())
                expected << address;
        }
        QVERIFY(!expected.isEmpty());
        QVERIFY(allIn(data, ranges));
        QCOMPARE(data.keys(), expected);
    }

    // The Belvanta filter writes the device's OTP-configured state into bit 2
    // of the parameter-status word.
    void filterFlag_data()
    {
        QTest::addColumn<bool>("otpConfigured");
        QTest::newRow("configured") << true;
        QTest::newRow("blank") << false;
    }

    void filterFlag()
    {
        QFETCH(bool, otpConfigured);
        const RomFileTarget device = target(false, false, -1, otpConfigured);
        Words data = fullImage(device.layout);
        const int status = device.layout.getParamStatusAddress();
        data[status] = otpConfigured ? 0x0000 : 0x0004;
        const RomFileVerdict verdict = RomFileAcceptance().check(
            device, QString(), device.mfrModel, device.mfrRevision, configurationExport, data);
        QCOMPARE(int(verdict.outcome), int(RomFileVerdict::Program));
        QCOMPARE(bool(data.value(status) & 4), otpConfigured);
    }

    void nothingLeft_data()
    {
        QTest::addColumn<QString>("guiExport");
        QTest::addColumn<bool>("firmwareWords");
        QTest::newRow("firmware words only") << configurationExport << true;
        QTest::newRow("no words, refused kind") << QString() << false;
    }

    // An empty result is told before a refusal.
    void nothingLeft()
    {
        QFETCH(QString, guiExport);
        QFETCH(bool, firmwareWords);
        const RomFileTarget device = target(true);
        Words data;
        if (firmwareWords) {
            for (int address :
                RomFileLayout::rangesToAddresses(device.layout.firmware).mid(0x20, 8))
                data.insert(address, 0x1234);
        }
        const RomFileVerdict verdict = RomFileAcceptance().check(
            device, QString(), device.mfrModel, device.mfrRevision, guiExport, data);
        QCOMPARE(int(verdict.outcome), int(RomFileVerdict::NothingLeft));
        QCOMPARE(verdict.text, QStringLiteral("After filtering there is no data to program"));
        QVERIFY(verdict.isError() && !verdict.isCritical());
    }

    void modelAndFirmware_data()
    {
        QTest::addColumn<QString>("fileModel");
        QTest::addColumn<QString>("fileRevision");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("log");
        const int program = RomFileVerdict::Program;
        QTest::newRow("same") << pimoModel << pimoRevision << program << QString() << QString();
        QTest::newRow("model in other letter case")
            << pimoModel.toLower() << pimoRevision << program << QString() << QString();
        QTest::newRow("no revision") << pimoModel << QString() << program << QString() << QString();
        QTest::newRow("other model")
            << QStringLiteral("RD5402P01") << pimoRevision << int(RomFileVerdict::WrongModel)
            << QStringLiteral("The specified configuration ROM file is for a RD5402P01 device, "
                              "but the selected device is a RD5401P01 device.\n\nProgramming "
                              "cannot proceed.")
            << QStringLiteral("Configuration ROM file in.rom is for a RD5402P01 device, but the "
                              "selected device is a RD5401P01 device. Exiting programming");
        QTest::newRow("other firmware")
            << pimoModel << QStringLiteral("RevA 01.02.71") << int(RomFileVerdict::WrongFirmware)
            << QStringLiteral("The specified configuration ROM file is for firmware version "
                              "01.02.71, but the selected device is running firmware version "
                              "01.02.70.\n\nProgramming cannot proceed.")
            << QStringLiteral("Configuration ROM file in.rom is for firmware version RevA "
                              "01.02.71, but the selected device is running firmware version "
                              "RevA 01.02.70. Exiting programming");
    }

    void modelAndFirmware()
    {
        QFETCH(QString, fileModel);
        QFETCH(QString, fileRevision);
        QFETCH(int, outcome);
        QFETCH(QString, text);
        QFETCH(QString, log);
        const RomFileTarget device = target(true);
        Words data = fullImage(device.layout);
        const Words image = data;
        if (!log.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(log));
        const RomFileVerdict verdict = RomFileAcceptance().check(
            device, QStringLiteral("in.rom"), fileModel, fileRevision, configurationExport, data);
        QCOMPARE(int(verdict.outcome), outcome);
        QCOMPARE(verdict.text, text);
        if (outcome != RomFileVerdict::Program) {
            QVERIFY(verdict.isCritical());
            QCOMPARE(verdict.title, QStringLiteral("Program Configuration From ROM File"));
            QCOMPARE(data, image);
        }
    }

    // A patch is programmed unfiltered and without the firmware or kind
    // checks, but only into a device of its model; the marker is never written.
    void patch_data()
    {
        QTest::addColumn<bool>("pimo");
        QTest::addColumn<QString>("fileModel");
        QTest::addColumn<int>("outcome");
        QTest::newRow("pimo") << true << pimoModel << int(RomFileVerdict::Patch);
        QTest::newRow("belvanta, model in other case")
            << false << belvantaModel.toLower() << int(RomFileVerdict::Patch);
        QTest::newRow("pimo, other model")
            << true << QStringLiteral("RD5402P01") << int(RomFileVerdict::WrongModel);
        QTest::newRow("belvanta, other model")
            << false << QStringLiteral("RM6560") << int(RomFileVerdict::WrongModel);
    }

    void patch()
    {
        QFETCH(bool, pimo);
        QFETCH(QString, fileModel);
        QFETCH(int, outcome);
        const RomFileTarget device = target(pimo, true, 40);
        const RomFileLayout& layout = device.layout;
        Words data = fullImage(layout);
        data[layout.getPatchMarkerAddress()] = layout.getPatchMarkerValue();
        const Words image = data;
        if (outcome == RomFileVerdict::WrongModel)
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("is for a %1 device").arg(fileModel)));
        const RomFileVerdict verdict = RomFileAcceptance().check(device, QString(), fileModel,
            QStringLiteral("RevZ 09.09.09"), QStringLiteral("Memory dump"), data);
        QCOMPARE(int(verdict.outcome), outcome);
        if (outcome == RomFileVerdict::WrongModel) {
            QCOMPARE(data, image);
            return;
        }
        QVERIFY(!verdict.isError());
        Words expected = image;
        expected.remove(layout.getPatchMarkerAddress());
        QCOMPARE(data, expected);
    }

    // Another value at the marker address is an ordinary word.
    void notAPatch()
    {
        const RomFileTarget device = target(true);
        Words data = fullImage(device.layout);
        data[device.layout.getPatchMarkerAddress()] = device.layout.getPatchMarkerValue() ^ 1;
        const RomFileVerdict verdict = RomFileAcceptance().check(
            device, QString(), pimoModel, pimoRevision, configurationExport, data);
        QCOMPARE(int(verdict.outcome), int(RomFileVerdict::Program));
        QVERIFY(!data.contains(device.layout.getPatchMarkerAddress()));
    }

    // A family may bring its own table and texts.
    void ownTable()
    {
        RomFileAcceptance::Texts texts = RomFileAcceptance::defaultTexts();
        texts.noMetadata = QStringLiteral("unknown kind");
        const RomFileAcceptance acceptance(
            { { QStringLiteral("Only kind"), RomFileExportKind::Compensators } }, texts);
        RomFileExportKind::Content content = RomFileExportKind::FullConfiguration;
        QVERIFY(acceptance.findKind(QStringLiteral("only KIND"), content));
        QCOMPARE(int(content), int(RomFileExportKind::Compensators));
        QVERIFY(!acceptance.findKind(configurationExport, content));
        const RomFileTarget device = target(true);
        Words data = fullImage(device.layout);
        QCOMPARE(
            acceptance.check(device, QString(), pimoModel, pimoRevision, configurationExport, data)
                .text,
            QStringLiteral("unknown kind"));
    }
};

QTEST_MAIN(tst_RomFileAcceptance)
#include "tst_romfileacceptance.moc"
