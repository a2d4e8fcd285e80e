// The configuration export dialog: what it offers, how it names the file and
// what Export asks before the writer runs.
#include "ExportFixture.h"

#include "CommonDataModel.h"
#include "ConfigurationExport.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "Util.h"

#include <QFile>

using namespace vrctest;
using namespace exporttest;

class TestPimoExportOptions : public QObject {
    Q_OBJECT

    SGlobalModel* record = nullptr;
    QList<QUrl> opened;

    static QStringList itemTexts(const QComboBox* box, int role = Qt::DisplayRole)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemData(i, role).toString();
        return texts;
    }

    static QStringList shownFrames(const PimoExportOptions& dialog)
    {
        QStringList shown;
        for (const QFrame* frame : { dialog.fUdCfgFTA, dialog.fUdCfg, dialog.fCdUcompsRs,
                 dialog.fCdUcomps, dialog.fCdRs }) {
            if (!frame->isHidden())
                shown << frame->objectName();
        }
        return shown;
    }

private slots:
    void initTestCase()
    {
        record = exportRecord();
        QVERIFY(record && record->dataModel && record->romFileLayout);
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
        lastRomFile_Config = freshDir("shipped") + "/config.old.rom";
        PimoExportOptions dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Configuration"));
        QCOMPARE(shownFrames(dialog), QStringList { "fCdRs" });
        QVERIFY(dialog.cCdRs->isChecked());
        QCOMPARE(dialog.cCdRs->group()->checkedButton(), dialog.cCdRs);
        QVERIFY(dialog.gbFirstCompensator->isHidden());
        QVERIFY(dialog.cOpenExportFile->isChecked());
        QVERIFY(dialog.leExportFile->isReadOnly());
        QCOMPARE(dialog.leDeviceModel->text(), model);
        // Only the suffix changes: another file must not be overwritten.
        QCOMPARE(dialog.leExportFile->text(), lastRomFile_Config);
        QVERIFY(dialog.pbExport->isEnabled());
        QVERIFY(dialog.pbExport->toolTip().isEmpty());
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }

    // In the supported list's order, newest first.
    void firmwareList()
    {
        PimoExportOptions dialog;
        QCOMPARE(itemTexts(dialog.cbFwVersion),
            QStringList(
                { " 01.02.70", " 01.02.66", " 01.02.65", " 01.02.63", " 01.02.61", " 01.02.44" }));
        QCOMPARE(itemTexts(dialog.cbFwVersion, Qt::UserRole),
            QStringList({ "RevA 01.02.70", "RevA 01.02.66", "RevA 01.02.65", "RevA 01.02.63",
                "RevA 01.02.61", "RevA 01.02.44" }));
        QCOMPARE(dialog.cbFwVersion->currentText(), QStringLiteral(" 01.02.70"));
    }

    void firmwareItems_data()
    {
        QTest::addColumn<QStringList>("supported");
        QTest::addColumn<bool>("expert");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("revisions");
        QTest::newRow("twin") << QStringList { "RevA 01.05.05", "RevA 01.05.05.0" } << false
                              << QStringList { " 01.05.05" } << QStringList { "RevA 01.05.05" };
        QTest::newRow("twin, expert") << QStringList { "RevA 01.05.05", "RevA 01.05.05.0" } << true
                                      << QStringList { "RevA 01.05.05", "RevA 01.05.05.0" }
                                      << QStringList { "RevA 01.05.05", "RevA 01.05.05.0" };
        QTest::newRow("inner .0 kept")
            << QStringList { "RevA 01.0.05" } << false << QStringList { " 01.0.05" }
            << QStringList { "RevA 01.0.05" };
        QTest::newRow("none") << QStringList() << false << QStringList() << QStringList();
    }

    void firmwareItems()
    {
        QFETCH(QStringList, supported);
        QFETCH(bool, expert);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, revisions);
        QStringList gotTexts;
        QStringList gotRevisions;
        for (const auto& item : PimoExportOptions::firmwareVersionItems(supported, expert)) {
            gotTexts << item.first;
            gotRevisions << item.second;
        }
        QCOMPARE(gotTexts, texts);
        QCOMPARE(gotRevisions, revisions);
    }

    void expertKinds()
    {
        ModeFlags::expert = true;
        ModeFlags::expertOrAdvanced = true;
        const QString dir = freshDir("expert");
        lastRomFile_Config = dir + "/config.rom";
        PimoExportOptions dialog;
        QCOMPARE(shownFrames(dialog), QStringList({ "fUdCfgFTA", "fUdCfg", "fCdRs" }));
        QVERIFY(dialog.cUdCfgFTA->isChecked());
        QVERIFY(!dialog.gbFirstCompensator->isHidden());
        QCOMPARE(dialog.leExportFile->text(), dir + "/config.prod");
        dialog.cUdCfg->click();
        QCOMPARE(dialog.leExportFile->text(), dir + "/config.rom");
        QVERIFY(!dialog.cUdCfgFTA->isChecked());
        QCOMPARE(lastRomFile_Config, dir + "/config.rom");
    }

    void matlabKinds()
    {
        ModeFlags::matlab = true;
        PimoExportOptions dialog;
        QVERIFY(record->modelInformation->generalFeatures & (1 << 15));
        QCOMPARE(shownFrames(dialog), QStringList({ "fCdUcompsRs", "fCdUcomps", "fCdRs" }));
        QVERIFY(dialog.cCdUcompsRs->isChecked());
    }

    void firstCompensator_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("data");
        QTest::newRow("five") << 5 << "Comp1" << 1;
        QTest::newRow("two") << 2 << "Comp0" << 0;
    }

    void firstCompensator()
    {
        QFETCH(int, count);
        QFETCH(QString, selected);
        QFETCH(int, data);
        QList<SCompComp*>& list = record->dataModel->compensatorList;
        const QList<SCompComp*> all = list;
        QCOMPARE(all.size(), 5);
        list = all.mid(0, count);
        PimoExportOptions dialog;
        list = all;
        QCOMPARE(dialog.cbFirstCompensator->count(), count);
        QCOMPARE(dialog.cbFirstCompensator->currentText(), selected);
        QCOMPARE(dialog.cbFirstCompensator->currentData().toInt(), data);
    }

    // Export stays off, with the reason as its tool tip.
    void exportDisabled_data()
    {
        QTest::addColumn<int>("situation");
        QTest::addColumn<QString>("tip");
        QTest::newRow("internal model") << 0 << "Exporting INTERNAL models is not possible";
        QTest::newRow("no firmware")
            << 1 << "No supported firmware version is known for this model";
        QTest::newRow("no kind") << 2 << "This model offers no configuration data to export";
    }

    void exportDisabled()
    {
        QFETCH(int, situation);
        QFETCH(QString, tip);
        ModelInformation& facts = *record->modelInformation;
        const ModelInformation savedFacts = facts;
        const OtpRangeList savedRanges = record->romFileLayout->reconfiguration;
        if (situation == 0)
            facts.firmwareOnly = true;
        else if (situation == 1)
            facts.revision = QStringLiteral("RevZ 09.09.09");
        else
            record->romFileLayout->reconfiguration.clear();
        PimoExportOptions dialog;
        facts = savedFacts;
        record->romFileLayout->reconfiguration = savedRanges;
        QVERIFY(!dialog.pbExport->isEnabled());
        QCOMPARE(dialog.pbExport->toolTip(), tip);
        if (situation == 1)
            QCOMPARE(dialog.cbFwVersion->count(), 0);
        if (situation == 2) {
            QVERIFY(shownFrames(dialog).isEmpty());
            QVERIFY(!dialog.cCdRs->group()->checkedButton());
        }
    }

    void exportWithoutFileName()
    {
        PimoExportOptions dialog;
        dialog.show();
        DialogAnswerer answerer;
        answerer << DialogAnswer::pressText("Proceed") << DialogAnswer::press(QMessageBox::Ok);
        dialog.pbExport->click();
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(
            answerer.seen()[0].title, QStringLiteral("Verify firmware version to be exported"));
        QCOMPARE(answerer.seen()[0].text,
            QStringLiteral("You have chosen to perform an export for firmware version  01.02.70"));
        QCOMPARE(answerer.seen()[1].title, QStringLiteral("Export Configuration"));
        QCOMPARE(answerer.seen()[1].text, QStringLiteral("Please specify the file to export to."));
        QVERIFY(dialog.isVisible());
    }

    // Export after the confirmation: the file opens only when it was written,
    // and the dialog closes unless the user cancelled.
    void exportAnswered_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("folderMissing");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("cancel") << "Cancel" << false << 1 << false << true;
        QTest::newRow("proceed") << "Proceed" << false << 1 << true << false;
        QTest::newRow("proceed, write fails") << "Proceed" << true << 2 << false << false;
    }

    void exportAnswered()
    {
        QFETCH(QString, answer);
        QFETCH(bool, folderMissing);
        QFETCH(int, boxes);
        QFETCH(bool, written);
        QFETCH(bool, staysOpen);
        const QString name
            = freshDir("answered") + (folderMissing ? "/missing" : "") + "/config.rom";
        lastRomFile_Config = name;
        PimoExportOptions dialog;
        dialog.show();
        DialogAnswerer answerer;
        answerer << DialogAnswer::pressText(answer) << DialogAnswer::press(QMessageBox::Ok);
        dialog.pbExport->click();
        QCOMPARE(answerer.seen().size(), boxes);
        QCOMPARE(dialog.isVisible(), staysOpen);
        QCOMPARE(QFile::exists(name), written);
        if (written) {
            QCOMPARE(readRom(name).guiExport,
                QStringLiteral("Device configured, Reconfiguration snapshot export"));
            QCOMPARE(opened, QList<QUrl> { QUrl::fromLocalFile(name) });
        } else {
            QVERIFY(opened.isEmpty());
        }
    }

    // An existing file is replaced only when the user agrees.
    void existingFile()
    {
        const QString dir = freshDir("existing");
        const QString name = dir + "/config.rom";
        {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        lastRomFile_Config = name;
        PimoExportOptions dialog;
        dialog.cOpenExportFile->setChecked(false);
        dialog.show();
        DialogAnswerer answerer;
        answerer << DialogAnswer::pressText("Proceed") << DialogAnswer::press(QMessageBox::No);
        dialog.pbExport->click();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen()[1].title, QStringLiteral("Export Configuration"));
        QVERIFY(answerer.seen()[1].text.contains("already exists"));
        QCOMPARE(fileContents(name), QByteArray("keep me"));
        QVERIFY(dialog.isVisible());

        answerer << DialogAnswer::pressText("Proceed") << DialogAnswer::press(QMessageBox::Yes);
        dialog.pbExport->click();
        QVERIFY(readRom(name).loaded);
        QVERIFY(!dialog.isVisible());
        QVERIFY(opened.isEmpty());
    }

    void chooseFile()
    {
        const QString dir = freshDir("choose");
        lastRomFile_Config = dir + "/first.rom";
        PimoExportOptions dialog;
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(dir + "/second.prod");
        dialog.pbChooseExportFile->click();
        QCOMPARE(answerer.seen().value(0).title, QStringLiteral("Save as ROM file"));
        QCOMPARE(lastRomFile_Config, dir + "/second.prod");
        QCOMPARE(dialog.leExportFile->text(), dir + "/second.rom");

        answerer << DialogAnswer::reject();
        dialog.pbChooseExportFile->click();
        QCOMPARE(lastRomFile_Config, dir + "/second.prod");
        QCOMPARE(dialog.leExportFile->text(), dir + "/second.rom");
    }

    void fileNameSuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rom to prod") << "/x/config.rom"
                                     << "prod"
                                     << "/x/config.prod";
        QTest::newRow("prod to rom") << "/x/config.PROD"
                                     << "rom"
                                     << "/x/config.rom";
        QTest::newRow("inner dot kept") << "/x/config.old.rom"
                                        << "rom"
                                        << "/x/config.old.rom";
        QTest::newRow("other suffix replaced") << "/x/config.txt"
                                               << "rom"
                                               << "/x/config.rom";
        QTest::newRow("no suffix") << "/x/config"
                                   << "prod"
                                   << "/x/config.prod";
        QTest::newRow("empty") << ""
                               << "rom"
                               << "";
    }

    void fileNameSuffix()
    {
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        QCOMPARE(ConfigurationExport::fileNameWithSuffix(name, suffix), expected);
    }
};

VRC_TEST_MAIN(TestPimoExportOptions)
#include "tst_pimoexportoptions.moc"
