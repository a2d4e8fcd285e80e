// The Belvanta configuration export dialog against the catalogue's RM6430L02:
// what it offers, the words it writes and the questions before Export.
#include "BelvantaPageFixture.h"
#include "BelvantaPart.h"

#include "BelvantaExportOptions.h"
#include "BelvantaOtpMap.h"
#include "CommonDataModel.h"
#include "ConfigurationExport.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "LogCapture.h"
#include "ModelInformation.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "Util.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtTest>

using namespace vrctest;

using belvantatest::deviceModel;
using belvantatest::Words;

namespace {

using Items = QList<QPair<QString, QString>>;

// The newest firmware the catalogue supports for the model.
const QString newest = QStringLiteral("RevB 00.94.42");

struct ReadBack {
    bool loaded = false;
    QString model;
    QString revision;
    QString guiExport;
    Words words;
};

ReadBack readRom(const QString& fileName)
{
    ReadBack back;
    RomFile file;
    back.loaded = file.load(fileName) && file.getOtpData(back.words);
    back.model = file.getModel();
    back.revision = file.getMfrRevision();
    back.guiExport = file.getGuiExport();
    return back;
}

void resetModes()
{
    ModeFlags::expert = false;
    ModeFlags::advanced = false;
    ModeFlags::matlab = false;
    ModeFlags::expertOrAdvanced = false;
}

QList<int> wordsOf(const OtpValue& value)
{
    QList<int> words;
    for (int j = 0; j < value.wordCount(); ++j)
        words << value.startAddress() + j;
    return words;
}

} // namespace

class TestBelvantaExportOptions : public QObject {
    Q_OBJECT

    SGlobalModel* record = nullptr;
    QList<QUrl> opened;

    static QStringList shownFrames(const BelvantaExportOptions& dialog)
    {
        QStringList shown;
        for (const QFrame* frame : { dialog.fUdCfgFTA, dialog.fUdCfg, dialog.fCdUcompsRs,
                 dialog.fCdUcomps, dialog.fCdRs }) {
            if (!frame->isHidden())
                shown << frame->objectName();
        }
        return shown;
    }

    // The working configuration as the export generates it for the revision.
    std::unique_ptr<BelvantaOtpMap> generated(const QString& revision) const
    {
        auto map = std::make_unique<BelvantaOtpMap>();
        map->setRevisionAndModel(revision, deviceModel);
        map->generate(*record->dataModel, revision, false);
        return map;
    }

    // Exports through the dialog with the given radio checked (null: none).
    ReadBack exportWith(QRadioButton* BelvantaExportOptions::*radio, const QString& name,
        bool* written = nullptr)
    {
        lastRomFile_Config = freshDir(name) + "/config.rom";
        BelvantaExportOptions dialog;
        if (radio) {
            (dialog.*radio)->parentWidget()->show();
            (dialog.*radio)->setChecked(true);
        }
        dialog.autoChooseExportFileType();
        const bool ok = dialog.doExportToFile();
        if (written)
            *written = ok;
        return readRom(dialog.leExportFile->text());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(currentBelvantaModel(deviceModel));
        setGlobalModel(deviceModel, newest, true);
        record = currentGlobalModel;
        QVERIFY(record && record->dataModel && record->romFileLayout && record->modelInformation);
        QCOMPARE(record->modelInformation->revision, newest);
        ExternalLauncher launcher;
        launcher.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        setExternalLauncher(launcher);
    }

    void init()
    {
        resetModes();
        opened.clear();
        lastRomFile_Config.clear();
    }

    void cleanup() { resetModes(); }

    void shippedConfiguration()
    {
        lastRomFile_Config = freshDir("shipped") + "/config.v2.rom";
        BelvantaExportOptions dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Configuration"));
        QCOMPARE(shownFrames(dialog), QStringList { "fCdRs" });
        QVERIFY(dialog.cCdRs->isChecked());
        QCOMPARE(dialog.cCdRs->group()->checkedButton(), dialog.cCdRs);
        QVERIFY(dialog.gbFirstCompensator->isHidden());
        QVERIFY(dialog.cOpenExportFile->isChecked());
        QVERIFY(dialog.leExportFile->isReadOnly() && dialog.leDeviceModel->isReadOnly());
        QCOMPARE(dialog.leDeviceModel->text(), deviceModel);
        QCOMPARE(dialog.cbFwVersion->currentData().toString(), newest);
        QCOMPARE(dialog.cbFwVersion->currentText(), QStringLiteral(" 00.94.42"));
        // Only the suffix is replaced.
        QCOMPARE(dialog.leExportFile->text(), lastRomFile_Config);
        QVERIFY(dialog.pbExport->isEnabled());
        QVERIFY(dialog.pbExport->toolTip().isEmpty());
        QCOMPARE(dialog.cbFirstCompensator->count(), record->dataModel->compensatorList.size());
        QCOMPARE(dialog.cbFirstCompensator->currentText(), QStringLiteral("Comp0"));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }

    void modes_data()
    {
        QTest::addColumn<bool>("expert");
        QTest::addColumn<bool>("matlab");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("checked");
        const bool userCompensators = (ModelInformation(deviceModel, false).generalFeatures
                                          & (1 << 15))
            != 0;
        QTest::newRow("expert") << true << false << false
                                << QStringList { "fUdCfgFTA", "fUdCfg", "fCdRs" } << "cUdCfgFTA";
        QTest::newRow("matlab") << false << true << false
                                << (userCompensators
                                           ? QStringList { "fCdUcompsRs", "fCdUcomps", "fCdRs" }
                                           : QStringList { "fCdRs" })
                                << (userCompensators ? "cCdUcompsRs" : "cCdRs");
        QTest::newRow("advanced") << false << false << true << QStringList { "fCdRs" } << "cCdRs";
    }

    void modes()
    {
        QFETCH(bool, expert);
        QFETCH(bool, matlab);
        QFETCH(bool, advanced);
        QFETCH(QStringList, frames);
        QFETCH(QString, checked);
        ModeFlags::expert = expert;
        ModeFlags::matlab = matlab;
        ModeFlags::advanced = advanced;
        lastRomFile_Config = freshDir("modes") + "/config.rom";
        BelvantaExportOptions dialog;
        QCOMPARE(shownFrames(dialog), frames);
        QCOMPARE(dialog.cCdRs->group()->checkedButton()->objectName(), checked);
        QCOMPARE(dialog.gbFirstCompensator->isHidden(), !advanced);
        // The FTA kind writes a production file; expert lists whole revisions.
        QCOMPARE(dialog.leExportFile->text().endsWith(".prod"), expert);
        QCOMPARE(dialog.cbFwVersion->currentText(), expert ? newest : QStringLiteral(" 00.94.42"));
        dialog.cCdRs->click();
        QVERIFY(dialog.leExportFile->text().endsWith("/config.rom"));
    }

    // The version list as a function of the supported list.
    void firmwareItems_data()
    {
        QTest::addColumn<QStringList>("supported");
        QTest::addColumn<bool>("expert");
        QTest::addColumn<Items>("items");
        QTest::newRow(".0 twin")
            << QStringList { "RevB 00.98.52", "RevB 00.98.52.0", "RevB 00.98.48" } << false
            << Items { { " 00.98.52", "RevB 00.98.52" }, { " 00.98.48", "RevB 00.98.48" } };
        QTest::newRow(".0 twin first")
            << QStringList { "RevB 00.98.52.0", "RevB 00.98.52" } << false
            << Items { { " 00.98.52", "RevB 00.98.52.0" } };
        QTest::newRow("00.94.27 never offered")
            << QStringList { "RevB 00.94.27", "RevB 00.94.32" } << false
            << Items { { " 00.94.32", "RevB 00.94.32" } };
        QTest::newRow("expert, whole revisions")
            << QStringList { "RevB 00.98.52", "RevB 00.98.52.0", "RevB 00.94.27" } << true
            << Items { { "RevB 00.98.52", "RevB 00.98.52" },
                   { "RevB 00.98.52.0", "RevB 00.98.52.0" } };
        QTest::newRow("empty") << QStringList() << false << Items();
    }

    void firmwareItems()
    {
        QFETCH(QStringList, supported);
        QFETCH(bool, expert);
        QFETCH(Items, items);
        QCOMPARE(ConfigurationExport::firmwareVersionItems(
                     supported, expert, BelvantaExportOptions::excludedRevisions()),
            items);
    }

    // The dialog lists the catalogue's supported revisions; a current
    // revision outside them selects the first.
    void firmwareList()
    {
        const QString prefix = QStringLiteral("RevB");
        const QStringList supported
            = DeviceManager::getSupportedFirmware(4, &prefix, &deviceModel);
        QVERIFY(supported.contains(newest));
        {
            BelvantaExportOptions dialog;
            QStringList data;
            for (int i = 0; i < dialog.cbFwVersion->count(); ++i)
                data << dialog.cbFwVersion->itemData(i).toString();
            QStringList expected;
            for (const auto& item : ConfigurationExport::firmwareVersionItems(
                     supported, false, BelvantaExportOptions::excludedRevisions()))
                expected << item.second;
            QCOMPARE(data, expected);
            QVERIFY(!data.contains(QStringLiteral("RevB 00.94.27")));
        }
        ModelInformation& facts = *record->modelInformation;
        const QString saved = facts.revision;
        facts.revision = QStringLiteral("RevB 00.90.01");
        BelvantaExportOptions dialog;
        facts.revision = saved;
        QVERIFY(dialog.cbFwVersion->count() > 0);
        QCOMPARE(dialog.cbFwVersion->currentIndex(), 0);
    }

    void exportDisabled_data()
    {
        QTest::addColumn<bool>("internal");
        QTest::addColumn<QString>("tip");
        QTest::newRow("firmware-only model") << true << "Exporting INTERNAL models is not possible";
        QTest::newRow("no kind") << false << "This model offers no configuration data to export";
    }

    void exportDisabled()
    {
        QFETCH(bool, internal);
        QFETCH(QString, tip);
        ModelInformation& facts = *record->modelInformation;
        const ModelInformation savedFacts = facts;
        const OtpRangeList savedRanges = record->romFileLayout->reconfiguration;
        if (internal)
            facts.firmwareOnly = true;
        else
            record->romFileLayout->reconfiguration.clear();
        lastRomFile_Config = freshDir("disabled") + "/config.rom";
        BelvantaExportOptions dialog;
        facts = savedFacts;
        record->romFileLayout->reconfiguration = savedRanges;
        QVERIFY(!dialog.pbExport->isEnabled());
        QCOMPARE(dialog.pbExport->toolTip(), tip);
        if (!internal) {
            QVERIFY(shownFrames(dialog).isEmpty());
            QVERIFY(!dialog.cCdRs->group()->checkedButton());
            // Nothing checked never writes an empty image.
            QVERIFY(!dialog.doExportToFile());
            QVERIFY(!QFile::exists(lastRomFile_Config));
        }
    }

    // cCdRs, the kind this configuration offers: the family's reconfigurable
    // words lie outside the configuration the export keeps, so the snapshot
    // is empty and no empty file is written.
    void reconfigurationSnapshot()
    {
        const RomFileLayout layout(deviceModel, newest);
        const auto map = generated(newest);
        const Words image = map->getOtpData();
        for (int a : RomFileLayout::rangesToAddresses(layout.reconfiguration))
            QVERIFY(!image.contains(a));
        for (int a : RomFileLayout::rangesToAddresses(layout.mayReconfigure))
            QVERIFY(RomFileLayout::findRange(a, layout.configuration) < 0
                || a == layout.getConfigIdAddress());

        const QString name = freshDir("snapshot") + "/config.rom";
        lastRomFile_Config = name;
        BelvantaExportOptions dialog;
        QVERIFY(dialog.cCdRs->isChecked());
        dialog.cOpenExportFile->setChecked(true);
        dialog.show();
        DialogAnswerer answerer;
        LogCapture log;
        answerer << DialogAnswer::pressText("Proceed") << DialogAnswer::press(QMessageBox::Ok);
        dialog.pbExport->click();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen()[1].title, QStringLiteral("Save configuration as ROM file"));
        QVERIFY(answerer.seen()[1].text.contains(QStringLiteral("No file was written.")));
        QVERIFY(!QFile::exists(name));
        QVERIFY(!log.contains(QStringLiteral("Saved configuration as ROM file")));
        QVERIFY(opened.isEmpty());
        QVERIFY(!dialog.isVisible());
    }

    // The calibration and configuration-ID words never leave the model.
    void perDeviceWordsAbsent_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("FTA output") << 0;
        QTest::newRow("API output") << 1;
        QTest::newRow("compensators and snapshot") << 2;
        QTest::newRow("compensators") << 3;
    }

    void perDeviceWordsAbsent()
    {
        QFETCH(int, kind);
        QRadioButton* BelvantaExportOptions::*radios[] = { &BelvantaExportOptions::cUdCfgFTA,
            &BelvantaExportOptions::cUdCfg, &BelvantaExportOptions::cCdUcompsRs,
            &BelvantaExportOptions::cCdUcomps };
        bool written = false;
        const ReadBack back = exportWith(radios[kind], "perdevice", &written);
        QVERIFY(written);
        QVERIFY(!back.words.isEmpty());
        const auto map = generated(newest);
        const RomFileLayout layout(deviceModel, newest);
        QVERIFY(!back.words.contains(layout.getConfigIdAddress()));
        for (const OtpValue* value : { &map->PMB_IOUT_CAL_GAIN, &map->PMB_IOUT_CAL_OFFSET,
                 &map->PMB_IOUT_CAL_GAIN_1, &map->PMB_IOUT_CAL_OFFSET_1 }) {
            QVERIFY2(value->section(), qPrintable(value->name()));
            for (int a : wordsOf(*value))
                QVERIFY2(!back.words.contains(a), qPrintable(value->name()));
        }
    }

    // The full configuration: the external sensor's reference only when in
    // use, the compensators without a used header gone.
    void fullConfiguration_data()
    {
        QTest::addColumn<int>("reference");
        QTest::newRow("reference in use") << 1;
        QTest::newRow("reference unused") << 0;
    }

    void fullConfiguration()
    {
        QFETCH(int, reference);
        ModeFlags::expert = true;
        const RomFileLayout layout(deviceModel, newest);
        auto map = generated(newest);
        QVERIFY(map->MFR_TSENSE_EXT_REFV.section());
        const int address = map->MFR_TSENSE_EXT_REFV.startAddress();
        QVERIFY(RomFileLayout::findRange(address, layout.configuration) >= 0);
        QVERIFY(RomFileLayout::findRange(address, layout.reconfiguration) < 0);

        // The reference word follows its value in the generated map.
        const int before = map->MFR_TSENSE_EXT_REFV.value();
        ConfigurationExportWords words;
        map->MFR_TSENSE_EXT_REFV.setValue(reference);
        QVERIFY(BelvantaExportOptions::exportWords(*map, words));
        QCOMPARE(words.calibrationValues.contains(&map->MFR_TSENSE_EXT_REFV), reference != 1);
        map->MFR_TSENSE_EXT_REFV.setValue(before);

        bool written = false;
        const ReadBack back = exportWith(&BelvantaExportOptions::cUdCfg, "full", &written);
        QVERIFY(written);
        QCOMPARE(back.guiExport, QStringLiteral("Device not configured, Configuration export"));
        QCOMPARE(back.words.contains(address), before == 1);
        for (int a : back.words.keys()) {
            QVERIFY(RomFileLayout::findRange(a, layout.configuration) >= 0);
            QVERIFY(RomFileLayout::findRange(a, layout.reconfiguration) < 0);
        }
        // Compensators after the first whose header says unused are left out.
        bool sawUnused = false;
        for (int i = 1; i < map->compensatorList.size(); ++i) {
            const SBelvantaCompOtp& compensator = *map->compensatorList.at(i);
            if (!compensator.HEADER.section() || (compensator.HEADER.value() & 1))
                continue;
            sawUnused = true;
            for (int a = compensator.section.base(); a <= compensator.section.lastAddress(); ++a)
                QVERIFY(!back.words.contains(a));
        }
        QVERIFY(sawUnused);
        // From firmware 0.9.4: no selection headers, no zero-valued entries.
        int zeroEntries = 0;
        for (const OtpValue* header : { &map->COMPENSATOR_SCALING_HDR_0,
                 &map->COMPENSATOR_SCALING_HDR_1, &map->VOUT_CMD_HDR_0, &map->VOUT_CMD_HDR_1 }) {
            QVERIFY2(header->section(), qPrintable(header->name()));
            QVERIFY(RomFileLayout::findRange(header->startAddress(), layout.configuration) >= 0);
            QVERIFY2(!back.words.contains(header->startAddress()), qPrintable(header->name()));
        }
        for (const QList<OtpValue*>* rows : { &map->scalingList, &map->voutCmdList }) {
            for (const OtpValue* row : *rows) {
                if (!row->section())
                    continue;
                const bool zero = row->value() == 0;
                zeroEntries += zero ? 1 : 0;
                QCOMPARE(back.words.contains(row->startAddress()), !zero);
            }
        }
        QVERIFY(zeroEntries > 0);
    }

    // A snapshot chain that does not fit writes nothing.
    void snapshotDoesNotFit()
    {
        RomFileLayout small(deviceModel, newest);
        const int first = small.reconfiguration.first().first;
        small.reconfiguration = { { first, first + 3 } };
        small.mayReconfigure = small.configuration;
        Words data = generated(newest)->getOtpData();
        const Words before = data;
        int needed = 0;
        int available = 0;
        QVERIFY(!ConfigurationExport::addReconfigurationSnapshot(small, data, needed, available));
        QCOMPARE(available, 3);
        QVERIFY(needed > available);
        QCOMPARE(data, before);
    }

    // Only the last suffix is replaced: "config.v2.rom" keeps its name, "out.txt"
    // becomes "out.rom"; a folder gets a file named ".rom".
    void fileName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two dots") << "config.v2.rom" << "config.v2.rom";
        QTest::newRow("production file") << "config.prod" << "config.rom";
        QTest::newRow("other suffix") << "out.txt" << "out.rom";
        QTest::newRow("no suffix") << "out" << "out.rom";
    }

    void fileName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        const QString dir = freshDir("filename");
        lastRomFile_Config = dir + "/first.rom";
        BelvantaExportOptions dialog;
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(dir + "/" + chosen);
        dialog.pbChooseExportFile->click();
        QCOMPARE(answerer.seen().value(0).title, QStringLiteral("Save as ROM file"));
        QCOMPARE(lastRomFile_Config, dir + "/" + chosen);
        QCOMPARE(dialog.leExportFile->text(), dir + QDir::separator() + shown);

        answerer << DialogAnswer::reject();
        dialog.pbChooseExportFile->click();
        QCOMPARE(lastRomFile_Config, dir + "/" + chosen);
        QCOMPARE(dialog.leExportFile->text(), dir + QDir::separator() + shown);
    }

    void storedFolder()
    {
        const QString dir = freshDir("folder");
        lastRomFile_Config = dir + "/";
        BelvantaExportOptions dialog;
        QCOMPARE(dialog.leExportFile->text(), dir + QDir::separator() + ".rom");
    }

    // Export after the questions; an existing file is replaced only when the
    // user agrees.
    void exportQuestions()
    {
        const QString name = freshDir("existing") + "/config.rom";
        {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        lastRomFile_Config = name;
        ModeFlags::expert = true;
        BelvantaExportOptions dialog;
        dialog.cUdCfg->click();
        QCOMPARE(dialog.leExportFile->text(), QDir::toNativeSeparators(name));
        dialog.show();
        DialogAnswerer answerer;
        answerer << DialogAnswer::pressText("Cancel");
        dialog.pbExport->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].title, QStringLiteral("Verify firmware version to be exported"));
        QCOMPARE(answerer.seen()[0].text,
            QStringLiteral("You have chosen to perform an export for firmware version RevB 00.94.42"));
        QVERIFY(dialog.isVisible());

        answerer << DialogAnswer::pressText("Proceed") << DialogAnswer::press(QMessageBox::No);
        dialog.pbExport->click();
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(answerer.seen()[2].title, QStringLiteral("Export Configuration"));
        QVERIFY(answerer.seen()[2].text.contains("already exists"));
        QCOMPARE(fileContents(name), QByteArray("keep me"));
        QVERIFY(dialog.isVisible());

        LogCapture log;
        answerer << DialogAnswer::pressText("Proceed") << DialogAnswer::press(QMessageBox::Yes);
        dialog.pbExport->click();
        QCOMPARE(readRom(name).guiExport,
            QStringLiteral("Device not configured, Configuration export"));
        QVERIFY(log.contains(QStringLiteral("Saved configuration as ROM file %1").arg(name)));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(opened, QList<QUrl> { QUrl::fromLocalFile(name) });
    }

    void exportFails()
    {
        const QString name = freshDir("fails") + "/no/such/folder/config.rom";
        lastRomFile_Config = name;
        ModeFlags::expert = true;
        BelvantaExportOptions dialog;
        dialog.cUdCfg->click();
        dialog.show();
        DialogAnswerer answerer;
        LogCapture log;
        answerer << DialogAnswer::pressText("Proceed") << DialogAnswer::press(QMessageBox::Ok);
        dialog.pbExport->click();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen()[1].title, QStringLiteral("Save configuration as ROM file"));
        QVERIFY(log.contains(QStringLiteral("Failed to save configuration as ROM file %1").arg(name)));
        QVERIFY(!dialog.isVisible());
        QVERIFY(opened.isEmpty());
    }
};

QTEST_MAIN(TestBelvantaExportOptions)
#include "tst_belvantaexportoptions.moc"
