// The configuration export writer behind the Pimo dialog: which words each
// export kind writes, the firmware image, and every failure. Files are read
// back with RomFile; expectations come from a map generated apart.
#include "ExportFixture.h"

#include "CommonDataModel.h"
#include "ConfigurationExport.h"
#include "DMTDouble.h"
#include "LogCapture.h"
#include "PimoOtpMap.h"
#include "RomFileLayout.h"
#include "Settings.h"

#include <QFile>
#include <QSet>

using namespace vrctest;
using namespace exporttest;

namespace {

using Button = QRadioButton* PimoExportOptions::*;

QSet<int> keys(const QMap<int, int>& words)
{
    const QList<int> list = words.keys();
    return QSet<int>(list.cbegin(), list.cend());
}

QSet<int> wordsOf(const OtpValue& value)
{
    QSet<int> set;
    for (int j = 0; j < value.wordCount(); ++j)
        set << value.startAddress() + j;
    return set;
}

QSet<int> wordsOf(const OtpSection& section)
{
    QSet<int> set;
    for (int a = section.base(); a <= section.lastAddress(); ++a)
        set << a;
    return set;
}

QSet<int> inRanges(const OtpRangeList& ranges)
{
    const QList<int> list = RomFileLayout::rangesToAddresses(ranges);
    return QSet<int>(list.cbegin(), list.cend());
}

// The working model generated into a map of its own, as the export does.
struct Reference {
    PimoOtpMap map;
    RomFileLayout layout { model, revision };
    QMap<int, int> filtered; // configuration words without calibration words

    explicit Reference(CommonDataModel& working)
    {
        map.setRevisionAndModel(revision, model);
        map.generate(working, revision, false);
        filtered = map.getOtpData();
        OtpRangeList ranges = layout.configuration;
        layout.filterData(filtered, ranges, true);
        for (const QMap<int, int>::key_type a : calibration())
            filtered.remove(a);
    }

    QSet<int> calibration() const
    {
        QSet<int> set;
        for (const SOtpIoutCal* pair : map.ioutCals)
            set += wordsOf(pair->offset) + wordsOf(pair->gain);
        return set;
    }

    QSet<int> headers() const
    {
        return wordsOf(map.COMPENSATOR_SCALING_HDR_0) + wordsOf(map.COMPENSATOR_SCALING_HDR_1)
            + wordsOf(map.VOUT_CMD_HDR_0) + wordsOf(map.VOUT_CMD_HDR_1);
    }

    static quint32 mask(const OtpValue& low, const OtpValue& high)
    {
        return (quint32(high.value()) << 16) + (quint32(low.value()) & 0xFFFF);
    }

    // Unused compensator sections 1 to 4 and the first word of unused rows.
    QSet<int> unused() const
    {
        QSet<int> set;
        for (int i = 1; i < map.compensators.size(); ++i) {
            if (map.compensators[i]->header.value() & 1)
                set += wordsOf(map.compensators[i]->section);
        }
        const quint32 scaling = mask(map.COMPENSATOR_SCALING_HDR_0, map.COMPENSATOR_SCALING_HDR_1);
        const quint32 vout = mask(map.VOUT_CMD_HDR_0, map.VOUT_CMD_HDR_1);
        for (int r = 0; r < 30; ++r) {
            if (scaling & (1u << r))
                set << map.compScaling[r]->startAddress();
            if (vout & (1u << r))
                set << map.voutCmds[r]->startAddress();
        }
        return set;
    }
};

} // namespace

class TestPimoExportWriter : public QObject {
    Q_OBJECT

    SGlobalModel* record = nullptr;
    std::unique_ptr<Reference> reference;

    struct Run {
        bool ok = false;
        ReadBack back;
        QList<SeenDialog> seen;
    };

    Run run(const QString& fileName, Button kind, const QList<DialogAnswer>& answers = {},
        int firstCompensator = 0)
    {
        PimoExportOptions dialog;
        (dialog.*kind)->setChecked(true);
        dialog.leExportFile->setText(fileName);
        dialog.cbFirstCompensator->setCurrentIndex(firstCompensator);
        DialogAnswerer answerer;
        for (const DialogAnswer& answer : answers)
            answerer << answer;
        Run result;
        result.ok = dialog.doExportToFile();
        result.seen = answerer.seen();
        result.back = readRom(fileName);
        return result;
    }

    // A firmware image: every firmware word of the layout.
    QString firmwareImage(const QString& imageRevision)
    {
        QMap<int, int> words;
        for (int a : RomFileLayout::rangesToAddresses(reference->layout.firmware))
            words.insert(a, (a * 7 + 1) & 0xFFFF);
        const QString name = freshDir("firmware") + "/image.rom";
        RomFile file;
        if (!file.save(name, words, model, imageRevision, QString()))
            return QString();
        return name;
    }

private slots:
    void initTestCase()
    {
        record = exportRecord();
        // Compensation by pin: compensators 0 to 2 have coefficients, 3 and 4
        // stay empty; the rows select them in turn.
        CommonDataModel& working = *record->dataModel;
        working.CompPinConfig.setValue(1);
        for (int i = 0; i < 3; ++i)
            working.compensatorList[i]->ccmRecord.KP.setValue(10.0 + i);
        working.updateCompIsUsedList();
        reference = std::make_unique<Reference>(*record->dataModel);
        // The fixture must show the faults: used and unused compensators and rows.
        const QSet<int> unused = reference->unused();
        QVERIFY(!(unused & keys(reference->filtered)).isEmpty());
        QVERIFY(!(reference->calibration() & keys(reference->map.getOtpData())
            & inRanges(reference->layout.configuration))
                     .isEmpty());
    }

    void init()
    {
        resetModes();
        lastRomFile_Firmware.clear();
    }

    void reconfigurationSnapshot()
    {
        const QString name = freshDir("snapshot") + "/config.rom";
        const Run result = run(name, &PimoExportOptions::cCdRs);
        QVERIFY(result.ok);
        QVERIFY(result.seen.isEmpty());
        QCOMPARE(result.back.guiExport,
            QStringLiteral("Device configured, Reconfiguration snapshot export"));
        QCOMPARE(result.back.model, model);
        QCOMPARE(result.back.revision, revision);

        // The chain built from the area's first word, over what already lay there.
        const RomFileLayout& layout = reference->layout;
        QMap<int, int> snapshot;
        for (int a : RomFileLayout::rangesToAddresses(layout.mayReconfigure)) {
            if (reference->filtered.contains(a))
                snapshot.insert(a, reference->filtered.value(a));
        }
        QVERIFY(!snapshot.isEmpty());
        QList<int> dataAddresses, otpAddresses, otpValues;
        int before = 0, after = 0;
        QVERIFY(layout.createReconfigChain(snapshot, 0x1C00, 0x1FFF, 0x1C00, dataAddresses,
            otpAddresses, otpValues, before, after));
        QMap<int, int> expected;
        for (auto it = reference->filtered.cbegin(); it != reference->filtered.cend(); ++it) {
            if (it.key() >= 0x1C00 && it.key() <= 0x1FFF)
                expected.insert(it.key(), it.value());
        }
        for (int i = 0; i < otpAddresses.size(); ++i)
            expected[otpAddresses[i]] = otpValues[i];
        QCOMPARE(result.back.words, expected);
    }

    void fullConfiguration()
    {
        const QString name = freshDir("full") + "/config.rom";
        const Run result = run(name, &PimoExportOptions::cUdCfg);
        QVERIFY(result.ok);
        QCOMPARE(
            result.back.guiExport, QStringLiteral("Device not configured, Configuration export"));
        const QSet<int> written = keys(result.back.words);
        QVERIFY(!written.isEmpty());
        QVERIFY(written.size() > 100);
        QVERIFY((written & inRanges(reference->layout.reconfiguration)).isEmpty());
        QVERIFY((written & reference->calibration()).isEmpty());
        QVERIFY(!written.contains(0x0C12));
        QVERIFY((written & reference->unused()).isEmpty());
        QVERIFY((written & reference->headers()).isEmpty());
        QVERIFY((written - inRanges(reference->layout.configuration)).isEmpty());
        for (int a : written)
            QCOMPARE(result.back.words.value(a), reference->filtered.value(a));
    }

    // The FTA file keeps what the other full export removes.
    void ftaWithoutFirmware()
    {
        const QString dir = freshDir("fta");
        const Run full = run(dir + "/config.rom", &PimoExportOptions::cUdCfg);
        const Run fta = run(dir + "/config.prod", &PimoExportOptions::cUdCfgFTA,
            { DialogAnswer::pressText("Do not add FW image") });
        QVERIFY(full.ok);
        QVERIFY(fta.ok);
        QCOMPARE(fta.seen.size(), 1);
        QCOMPARE(fta.seen[0].title, QStringLiteral("Add firmware image"));
        QCOMPARE(fta.seen[0].text,
            QStringLiteral("Would you like to add a firmware image to this FTA export file ?"));
        QCOMPARE(fta.back.guiExport,
            QStringLiteral("Device not configured, Configuration export (FTA output)"));
        QVERIFY(fta.back.words.contains(0x0C13));
        const QSet<int> removed = (reference->unused() + reference->headers())
            & (keys(reference->filtered) - inRanges(reference->layout.reconfiguration));
        QVERIFY(!removed.isEmpty());
        QCOMPARE(keys(fta.back.words), keys(full.back.words) + removed);
        QVERIFY((keys(fta.back.words) & inRanges(reference->layout.firmware)).isEmpty());
    }

    void ftaWithFirmware()
    {
        const QString image = firmwareImage(QStringLiteral("reva 01.02.70"));
        QVERIFY(!image.isEmpty());
        const QString name = freshDir("ftafw") + "/config.prod";
        const Run result = run(name, &PimoExportOptions::cUdCfgFTA,
            { DialogAnswer::pressText("Add FW image"), DialogAnswer::file(image) });
        QVERIFY(result.ok);
        QCOMPARE(result.seen.value(1).title, QStringLiteral("Open Firmware Image"));
        QCOMPARE(lastRomFile_Firmware, image);
        const QList<int> firmware = RomFileLayout::rangesToAddresses(reference->layout.firmware);
        QVERIFY(firmware.size() > 1000);
        for (int a : firmware)
            QCOMPARE(result.back.words.value(a, -1), (a * 7 + 1) & 0xFFFF);
    }

    // Nothing is written when the firmware image cannot be used.
    void firmwareRefused_data()
    {
        QTest::addColumn<int>("situation");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("other version")
            << 0 << "Firmware version does not match"
            << "The configuration we are exporting is version RevA 01.02.70\n but the firmware "
               "image you selected is version RevA 01.02.66\n\nThese versions need to match!";
        QTest::newRow("unreadable") << 1 << "Load Firmware Image" << QString();
        QTest::newRow("file dialog cancelled") << 2 << QString() << QString();
    }

    void firmwareRefused()
    {
        QFETCH(int, situation);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QString image;
        if (situation == 0) {
            image = firmwareImage(QStringLiteral("RevA 01.02.66"));
        } else if (situation == 1) {
            image = freshDir("garbage") + "/image.rom";
            QFile file(image);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("@zz this is no ROM file\n\x01\x02");
        }
        const QString name = freshDir("refused") + "/config.prod";
        LogCapture log;
        const Run result = run(name, &PimoExportOptions::cUdCfgFTA,
            { DialogAnswer::pressText("Add FW image"),
                image.isEmpty() ? DialogAnswer::reject() : DialogAnswer::file(image),
                DialogAnswer::press(QMessageBox::Ok) });
        QVERIFY(!result.ok);
        QVERIFY(!QFile::exists(name));
        if (title.isEmpty()) {
            QCOMPARE(result.seen.size(), 2);
            return;
        }
        QCOMPARE(result.seen.size(), 3);
        QCOMPARE(result.seen[2].title, title);
        if (situation == 1) {
            QVERIFY(!result.seen[2].text.isEmpty());
            QVERIFY(log.contains("Failed to load firmware image " + image));
        } else {
            QCOMPARE(result.seen[2].text, text);
        }
        QCOMPARE(lastRomFile_Firmware, image);
    }

    void userCompensators_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<bool>("withReconfiguration");
        QTest::newRow("from 1") << 1 << false;
        QTest::newRow("from 0") << 0 << false;
        QTest::newRow("from 1, reconfiguration") << 1 << true;
    }

    void userCompensators()
    {
        QFETCH(int, first);
        QFETCH(bool, withReconfiguration);
        const QString name = freshDir("comps") + "/config.rom";
        const Run result = run(name,
            withReconfiguration ? &PimoExportOptions::cCdUcompsRs : &PimoExportOptions::cCdUcomps,
            {}, first);
        QVERIFY(result.ok);
        QCOMPARE(result.back.guiExport,
            withReconfiguration ? QStringLiteral(
                "Device configured, User Compensators and Reconfiguration snapshot export")
                                : QStringLiteral("Device configured, User Compensators export"));
        const QSet<int> written = keys(result.back.words);
        const PimoOtpMap& map = reference->map;
        QSet<int> compensators;
        for (const SOtpCompensator* c : map.compensators)
            compensators += wordsOf(c->section);
        for (const OtpValue* row : map.compScaling)
            compensators += wordsOf(*row);
        const QSet<int> reconfiguration = inRanges(reference->layout.reconfiguration);
        QVERIFY((written - compensators - reconfiguration).isEmpty());
        QCOMPARE(!(written & reconfiguration).isEmpty(), withReconfiguration);

        const QSet<int> section0
            = wordsOf(map.compensators[0]->section) & keys(reference->filtered);
        QVERIFY(!section0.isEmpty());
        QSet<int> rowsOf0;
        for (int r = 0; r < 30; ++r) {
            if (record->dataModel->compSelectionList[r]->value() == 0)
                rowsOf0 += wordsOf(*map.compScaling[r]);
        }
        rowsOf0 &= keys(reference->filtered) - reference->unused();
        QVERIFY(!rowsOf0.isEmpty());
        if (first == 1) {
            QVERIFY((written & section0).isEmpty());
            QVERIFY((written & rowsOf0).isEmpty());
        } else {
            QCOMPARE(written & section0, section0);
            QCOMPARE(written & rowsOf0, rowsOf0);
        }
    }

    // An address in both lists of a combined kind survives one removal.
    void addressListedTwice()
    {
        QList<int> list = ConfigurationExport::chooseAddresses(
            ConfigurationExportKind::CompensatorsAndReconfiguration, { 1, 2 }, { 3, 4 }, { 10, 11 },
            { 11, 12 });
        QCOMPARE(list, QList<int>({ 10, 11, 11, 12 }));
        ConfigurationExport::removeOnce(list, { 11, 99 });
        QCOMPARE(list, QList<int>({ 10, 11, 12 }));
        QCOMPARE(ConfigurationExport::chooseAddresses(ConfigurationExportKind::FullWithFirmware,
                     { 5, 1 }, { 1, 2, 10 }, { 10 }, { 11 }),
            QList<int>({ 1, 2, 5 }));
        QCOMPARE(ConfigurationExport::chooseAddresses(
                     ConfigurationExportKind::None, { 1 }, { 2 }, { 3 }, { 4 }),
            QList<int>());
    }

    // A snapshot that does not fit stops the kinds that carry it.
    void snapshotDoesNotFit()
    {
        RomFileLayout small = reference->layout;
        small.reconfiguration = { { 0x1C00, 0x1C03 } };
        QMap<int, int> data = reference->filtered;
        int needed = 0, available = 0;
        QVERIFY(!ConfigurationExport::addReconfigurationSnapshot(small, data, needed, available));
        QCOMPARE(available, 3);
        QVERIFY(needed > available);
        QCOMPARE(data, reference->filtered);

        QVERIFY(ConfigurationExport::addReconfigurationSnapshot(
            reference->layout, data, needed, available));
        QVERIFY(data != reference->filtered);
    }

    void unwritableFolder()
    {
        const QString name = freshDir("missing") + "/no/such/folder/config.rom";
        LogCapture log;
        const Run result
            = run(name, &PimoExportOptions::cCdRs, { DialogAnswer::press(QMessageBox::Ok) });
        QVERIFY(!result.ok);
        QCOMPARE(result.seen.size(), 1);
        QCOMPARE(result.seen[0].title, QStringLiteral("Save configuration as ROM file"));
        QVERIFY(!result.seen[0].text.isEmpty());
        QVERIFY(log.contains(QStringLiteral("Failed to save configuration as ROM file %1: %2")
                                 .arg(name, result.seen[0].text)));
        QVERIFY(!QFile::exists(name));
    }

    void sameExportTwice()
    {
        const QMap<int, int> global = record->otpMap->getOtpData();
        const QString dir = freshDir("twice");
        QVERIFY(run(dir + "/a.rom", &PimoExportOptions::cUdCfg).ok);
        QVERIFY(run(dir + "/b.rom", &PimoExportOptions::cUdCfg).ok);
        QByteArray a = fileContents(dir + "/a.rom");
        QByteArray b = fileContents(dir + "/b.rom");
        QVERIFY(!a.isEmpty());
        // The header names the file; everything else must match.
        a.replace("a.rom", "x.rom");
        b.replace("b.rom", "x.rom");
        QCOMPARE(a, b);
        QCOMPARE(record->otpMap->getOtpData(), global);
    }
};

VRC_TEST_MAIN(TestPimoExportWriter)
#include "tst_pimoexportwriter.moc"
