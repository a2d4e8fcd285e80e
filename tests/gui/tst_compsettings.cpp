// The compensation, current-sense, compensator-input and SIMPLIS settings
// dialogs, and the main window's Settings entries that open them.
#include "CommonDataModel.h"
#include "CompSettingsEdit.h"
#include "CompensatorInputEdit.h"
#include "CurrentSenseEdit.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "MainWindowHelpers.h"
#include "Settings.h"
#include "SimplisSettingsEdit.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vrctest;

namespace {

// Sets the mode flags for one scope and clears them again.
struct ModeScope {
    ModeScope(bool expert, bool expertOrAdvanced, bool matlab = false)
    {
        ModeFlags::expert = expert;
        ModeFlags::expertOrAdvanced = expertOrAdvanced;
        ModeFlags::matlab = matlab;
    }
    ~ModeScope()
    {
        ModeFlags::expert = false;
        ModeFlags::expertOrAdvanced = false;
        ModeFlags::matlab = false;
    }
};

// Runs the Simplis entry of a main window; the dialog is handed to answer.
void runSimplisSettings(MainWindow& window, std::function<void(SimplisSettingsEdit*)> answer)
{
    DialogAnswerer answerer;
    answerer << DialogAnswer::call([answer](QWidget* dialog) {
        auto* settings = qobject_cast<SimplisSettingsEdit*>(dialog);
        if (!settings) {
            dialog->close();
            return;
        }
        answer(settings);
    });
    QMetaObject::invokeMethod(&window, "on_action_Simplis_Settings_triggered");
    QCOMPARE(answerer.pending(), 0);
}

} // namespace

class TestCompSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadSettings(nullptr);
        initGlobalModels();
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
    }

    void compSettingsShowsByMode_data()
    {
        QTest::addColumn<bool>("expert");
        QTest::addColumn<bool>("expertOrAdvanced");
        QTest::newRow("no flags") << false << false;
        QTest::newRow("expert or advanced") << false << true;
        QTest::newRow("expert") << true << true;
    }

    void compSettingsShowsByMode()
    {
        QFETCH(bool, expert);
        QFETCH(bool, expertOrAdvanced);
        const ModeScope modes(expert, expertOrAdvanced);
        CompSettingsEdit dialog(nullptr, QStringLiteral("Edit Compensation Settings"), working());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Compensation Settings"));
        QCOMPARE(dialog.gbCompParamFormat->isHidden(), !expertOrAdvanced);
        QCOMPARE(dialog.cCalPlotExpertDiagrams->isHidden(), !expert);
        QCOMPARE(dialog.cAnaPlotExpertDiagrams->isHidden(), !expert);
        for (QCheckBox* box :
            { dialog.cCalPlotBode, dialog.cCalPlotRootLocus, dialog.cCalPlotNyquist,
                dialog.cCalPlotLoopCompensation, dialog.cCalPlotPIDParameters, dialog.cAnaPlotBode,
                dialog.cAnaPlotRootLocus, dialog.cAnaPlotNyquist })
            QVERIFY2(!box->isHidden(), qPrintable(box->objectName()));
    }

    // Each check box names the plot choice of its abbreviation; a change is
    // written at once.
    void compSettingsBindsThePlotChoices()
    {
        CompSettingsEdit dialog(nullptr, QStringLiteral("Edit Compensation Settings"), working());
        const QList<DMWCheckBox*> boxes = dialog.findChildren<DMWCheckBox*>();
        QCOMPARE(boxes.size(), 10);
        for (DMWCheckBox* box : boxes) {
            QVERIFY(box->dmt());
            QCOMPARE(box->dmt()->abbrev(), box->objectName().mid(1));
        }
        QCOMPARE(dialog.cbParamFormatType->dmt(), &working()->CompParamFormat);
        QCOMPARE(
            itemTexts(dialog.cbParamFormatType), (QStringList { "P, I, D", "Zero, Pole, Gain" }));

        DMTBoolean& calBode = working()->plotSelectionList.at(0)->Bode;
        calBode.setValue(true);
        QVERIFY(dialog.cCalPlotBode->isChecked());
        dialog.cCalPlotBode->click();
        QVERIFY(!calBode.value());
        dialog.cCalPlotBode->click();
        QVERIFY(calBode.value());
        QVERIFY(working()->plotSelectionList.at(1)->Bode.value());
    }

    void currentSenseBindsTheSeries()
    {
        CurrentSenseEdit dialog(nullptr, QStringLiteral("Edit Current Sense Settings"), working());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Current Sense Settings"));
        QCOMPARE(dialog.cbCISESeries->dmt(), &working()->CISESeries);
        QCOMPARE(dialog.cbRISESeries->dmt(), &working()->RISESeries);
        QCOMPARE(itemTexts(dialog.cbCISESeries), (QStringList { "E6", "E12", "E24" }));
        QCOMPARE(
            itemTexts(dialog.cbRISESeries), (QStringList { "E6", "E12", "E24", "E48", "E96" }));
    }

    // Built with a parent, both are windows of their own that outlive it.
    void settingsDialogsAreTopLevel()
    {
        auto parent = std::make_unique<QWidget>();
        QPointer<QDialog> comp
            = new CompSettingsEdit(parent.get(), QStringLiteral("Comp"), working());
        QPointer<QDialog> sense
            = new CurrentSenseEdit(parent.get(), QStringLiteral("Sense"), working());
        QPointer<QDialog> simplis
            = new SimplisSettingsEdit(parent.get(), QStringLiteral("Simplis"), working());
        for (QDialog* dialog : { comp.data(), sense.data(), simplis.data() }) {
            QVERIFY(dialog->isWindow());
            QVERIFY(!dialog->parent());
            QVERIFY(dialog->isModal());
            QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("pbOk"))->autoDefault());
        }
        parent.reset();
        QVERIFY(comp && sense && simplis);
        delete comp;
        delete sense;
        delete simplis;
    }

    // The window's close button keeps every edit, as OK does: a value typed
    // into a line edit without Return included.
    void closingKeepsTheEdits_data()
    {
        QTest::addColumn<bool>("viaOk");
        QTest::newRow("close button") << false;
        QTest::newRow("OK") << true;
    }

    void closingKeepsTheEdits()
    {
        QFETCH(bool, viaOk);
        CommonDataModel* model = working();
        CompensatorTargets& targets = model->compensatorList.at(0)->ccmTargets;
        const auto finish = [viaOk](QDialog& dialog, QPushButton* ok) {
            if (viaOk)
                ok->click();
            else
                dialog.close();
            QVERIFY(dialog.isHidden());
        };

        DMTBoolean& nyquist = model->plotSelectionList.at(1)->Nyquist;
        nyquist.setValue(false);
        {
            CompSettingsEdit dialog(nullptr, QStringLiteral("Comp"), model);
            dialog.show();
            dialog.cAnaPlotNyquist->click();
            finish(dialog, dialog.pbOk);
        }
        QVERIFY(nyquist.value());
        nyquist.setValue(false);

        model->RISESeries.setValue(24);
        {
            CurrentSenseEdit dialog(nullptr, QStringLiteral("Sense"), model);
            dialog.show();
            dialog.cbRISESeries->setCurrentText(QStringLiteral("E96"));
            finish(dialog, dialog.pbOk);
        }
        QCOMPARE(model->RISESeries.value(), 96.0);
        model->RISESeries.setValue(24);

        const double wc0Res = targets.Wc0Res.value();
        {
            CompensatorInputEdit dialog(nullptr, QStringLiteral("Steady-State PID"), &targets);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            dialog.leWc0Res->setFocus();
            dialog.leWc0Res->selectAll();
            QTest::keyClicks(dialog.leWc0Res, QStringLiteral("7"));
            finish(dialog, dialog.pbOk);
        }
        QCOMPARE(targets.Wc0Res.value(), 7.0);
        targets.Wc0Res.setValue(wc0Res);
    }

    void compensatorInputEdit_data()
    {
        QTest::addColumn<bool>("transient");
        QTest::addColumn<bool>("autoFCross");
        QTest::addColumn<QString>("title");
        QTest::newRow("transient, fixed crossover")
            << true << false << "Transient PID - Advanced Edit";
        QTest::newRow("steady-state, automatic crossover")
            << false << true << "Steady-State PID - Advanced Edit";
    }

    void compensatorInputEdit()
    {
        QFETCH(bool, transient);
        QFETCH(bool, autoFCross);
        QFETCH(QString, title);
        SCompComp& compensator = *working()->compensatorList.at(1);
        CompensatorTargets& targets = transient ? compensator.trzTargets : compensator.ccmTargets;
        const bool wasAuto = targets.AutoFCross.value();
        targets.AutoFCross.setValue(autoFCross);

        QWidget parent;
        CompensatorInputEdit dialog(&parent,
            transient ? QStringLiteral("Transient PID") : QStringLiteral("Steady-State PID"),
            &targets);
        targets.AutoFCross.setValue(wasAuto);
        QCOMPARE(dialog.parentWidget(), &parent);
        QVERIFY(dialog.isWindow());
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(dialog.minimumSize(), QSize(420, 263));
        QCOMPARE(dialog.maximumSize(), QSize(420, 263));
        QCOMPARE(dialog.gbEditKorLam12->title(),
            QStringLiteral("Advanced edit mode (kor_lam v1.2 / v2.0)"));
        QVERIFY(dialog.gbEditKorLam12->isEnabled());

        QCOMPARE(dialog.leWnMin->isHidden(), !autoFCross);
        QCOMPARE(dialog.leWnMax->isHidden(), !autoFCross);
        QVERIFY(dialog.lePMMax->isHidden());
        const QList<QWidget*> shownWidgets = { dialog.leWnRes, dialog.leWc0Min, dialog.leWc0Max,
            dialog.leWc0Res, dialog.lePMMin, dialog.lePMRes, dialog.cbRegTypeRobust2 };
        for (QWidget* shown : shownWidgets)
            QVERIFY2(!shown->isHidden(), qPrintable(shown->objectName()));

        const QList<QPair<DMWBase*, DMTValue*>> bindings = {
            { dialog.leWnMin, &targets.WnMin },
            { dialog.leWnMax, &targets.WnMax },
            { dialog.leWnRes, &targets.WnRes },
            { dialog.leWc0Min, &targets.Wc0Min },
            { dialog.leWc0Max, &targets.Wc0Max },
            { dialog.leWc0Res, &targets.Wc0Res },
            { dialog.lePMMin, &targets.PMmin },
            { dialog.lePMMax, &targets.PMMax },
            { dialog.lePMRes, &targets.PMRes },
            { dialog.cbRegTypeRobust2, &targets.RegTypeRobust },
        };
        for (const auto& binding : bindings)
            QCOMPARE(binding.first->dmt(), binding.second);
        QCOMPARE(itemTexts(dialog.cbRegTypeRobust2), (QStringList { "Fast", "Robust" }));

        dialog.show();
        QCOMPARE(dialog.size(), QSize(420, 263));
    }

    void simplisFolderChooser()
    {
        SimplisSettingsEdit dialog(nullptr, QStringLiteral("Simplis"), working());
        const QString start = freshDir(QStringLiteral("start"));
        const QString chosen = freshDir(QStringLiteral("chosen"));
        dialog.leInputPath->setText(start);
        dialog.leOutputPath->setText(start);

        DialogAnswerer answerer;
        answerer << DialogAnswer::reject() << DialogAnswer::file(chosen);
        dialog.pbInputPath->click();
        QCOMPARE(dialog.leInputPath->text(), start);
        dialog.pbOutputPath->click();
        QCOMPARE(QDir(dialog.leOutputPath->text()), QDir(chosen));
        QCOMPARE(dialog.leInputPath->text(), start);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Input path selection"));
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Output path selection"));
        QCOMPARE(QDir(answerer.seen().at(0).text), QDir(start));
    }

    // Accepting stores the choice and the paths formed from the folders and
    // the device model; an empty folder keeps its stored path; Escape keeps
    // everything.
    void simplisSettingsOfTheWindow()
    {
        MainWindow window;
        QCOMPARE(globalDeviceModel.toString(), QStringLiteral("RD5401P01"));
        simplisDefaulted = false;
        lastExpFile_SimplisIn = QStringLiteral("old/in/T.sit");
        lastExpFile_SimplisOut = QStringLiteral("old/out/T.txt");

        QString title;
        runSimplisSettings(window, [&title](SimplisSettingsEdit* dialog) {
            title = dialog->windowTitle();
            QCOMPARE(dialog->leInputPath->text(), QStringLiteral("old/in"));
            QCOMPARE(dialog->leOutputPath->text(), QStringLiteral("old/out"));
            QVERIFY(!dialog->cUseDefaultTemplate->isChecked());
            dialog->cUseDefaultTemplate->setChecked(true);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QCOMPARE(title, QStringLiteral("Edit Simplis Settings (global)"));
        QVERIFY(!simplisDefaulted);
        QCOMPARE(lastExpFile_SimplisIn, QStringLiteral("old/in/T.sit"));

        runSimplisSettings(window, [](SimplisSettingsEdit* dialog) {
            dialog->cUseDefaultTemplate->setChecked(true);
            dialog->leInputPath->setText(QStringLiteral("in"));
            dialog->leOutputPath->setText(QStringLiteral("out"));
            dialog->pbOk->click();
        });
        QVERIFY(simplisDefaulted);
        QCOMPARE(lastExpFile_SimplisIn, QStringLiteral("in/RD5401P01.sit"));
        QCOMPARE(lastExpFile_SimplisOut, QStringLiteral("out/RD5401P01.txt"));

        runSimplisSettings(window, [](SimplisSettingsEdit* dialog) {
            QVERIFY(dialog->cUseDefaultTemplate->isChecked());
            dialog->cUseDefaultTemplate->setChecked(false);
            dialog->leInputPath->clear();
            dialog->leOutputPath->setText(QStringLiteral("other"));
            dialog->pbOk->click();
        });
        QVERIFY(!simplisDefaulted);
        QCOMPARE(lastExpFile_SimplisIn, QStringLiteral("in/RD5401P01.sit"));
        QCOMPARE(lastExpFile_SimplisOut, QStringLiteral("other/RD5401P01.txt"));
    }

    // Each entry opens its dialog on the working model with its title.
    void settingsEntriesOfTheWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("title");
        QTest::newRow("compensation") << "action_Compensation_Settings"
                                      << "CompSettingsEdit"
                                      << "Edit Compensation Settings";
        QTest::newRow("current sense") << "action_Current_Sense_Settings"
                                       << "CurrentSenseEdit"
                                       << "Edit Current Sense Settings";
    }

    void settingsEntriesOfTheWindow()
    {
        QFETCH(QString, action);
        QFETCH(QString, dialogClass);
        QFETCH(QString, title);
        {
            MainWindow window;
            QAction* entry = window.findChild<QAction*>(action);
            QVERIFY(entry && !entry->isVisible());
        }
        const ModeScope modes(false, true, true);
        MainWindow window;
        QAction* entry = window.findChild<QAction*>(action);
        QVERIFY(entry && entry->isEnabled() && entry->isVisible());

        QString seenClass;
        QString seenTitle;
        bool topLevel = false;
        working()->CISESeries.setValue(6);
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            seenClass = QString::fromLatin1(dialog->metaObject()->className());
            seenTitle = dialog->windowTitle();
            topLevel = !dialog->parent();
            if (auto* sense = qobject_cast<CurrentSenseEdit*>(dialog))
                sense->cbCISESeries->setCurrentText(QStringLiteral("E24"));
            dialog->close();
        });
        entry->trigger();
        QCOMPARE(seenClass, dialogClass);
        QCOMPARE(seenTitle, title);
        QVERIFY(topLevel);
        if (dialogClass == QLatin1String("CurrentSenseEdit"))
            QCOMPARE(working()->CISESeries.value(), 24.0);
        working()->CISESeries.setValue(6);
    }
};

VRC_TEST_MAIN(TestCompSettings)
#include "tst_compsettings.moc"
