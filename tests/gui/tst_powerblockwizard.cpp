// The power-block selection wizard: its choices by the offered models, the
// pages and their buttons, and what it hands back.
#include "DialogAnswerer.h"
#include "GuiTestSupport.h"
#include "LogCapture.h"
#include "MainWindow.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "Util.h"
#include "WizardPBSelect.h"
#include "WizardPBSelectPages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using namespace vrctest;

namespace {

const QString tarvell = QStringLiteral("MU_WPBS_TARVELL");
const QString hybrid = QStringLiteral("MU_WPBS_HYBRID");

QMap<QString, int> offered(const QStringList& models)
{
    QMap<QString, int> map;
    for (const QString& model : models)
        map.insert(model, 5);
    return map;
}

const QList<QAbstractButton*>& buttonsOf(QWizard* wizard)
{
    return static_cast<WPBSChoicePage*>(wizard->currentPage())->choiceButtons();
}

QImage iconImage(const QAbstractButton* button)
{
    return button->icon().pixmap(button->iconSize()).toImage();
}

// A text button's face as the wizard renders it.
QImage renderedText(const QString& text)
{
    QPushButton probe;
    setButtonHtmlIcon(&probe,
        QStringLiteral("<font color='black' size='6'><p style='white-space: pre;'>%1</p></font>")
            .arg(text));
    return iconImage(&probe);
}

bool canGoOn(QWizard* wizard)
{
    QAbstractButton* next = wizard->button(QWizard::NextButton);
    QAbstractButton* finish = wizard->button(QWizard::FinishButton);
    return (next->isVisible() && next->isEnabled()) || (finish->isVisible() && finish->isEnabled());
}

// Runs a wizard with the offered models; script drives it while it runs
// (and is expected to end it).
struct WizardRun {
    bool result = false;
    QString model = QStringLiteral("untouched");
    QString project = QStringLiteral("untouched.app");
    int dialogsSeen = 0;

    WizardRun(const QString& id, const QMap<QString, int>& models,
        std::function<void(WizardPBSelect*)> script)
    {
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([script](QWidget* dialog) {
            auto* wizard = qobject_cast<WizardPBSelect*>(dialog);
            if (!wizard) {
                dialog->close();
                return;
            }
            script(wizard);
            if (wizard->isVisible())
                wizard->close();
        });
        result = WizardPBSelect::run(nullptr, id, models, model, project);
        dialogsSeen = answerer.seen().size();
    }
};

} // namespace

class TestPowerBlockWizard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadSettings(nullptr);
        initGlobalModels();
    }

    void wizardWindow()
    {
        WizardPBSelect wizard(nullptr);
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Power Block Selection Wizard"));
        QCOMPARE(wizard.wizardStyle(), QWizard::ModernStyle);
        QVERIFY(wizard.testOption(QWizard::NoCancelButton));
        QVERIFY(!wizard.testOption(QWizard::IndependentPages));
        QVERIFY(!static_cast<QPushButton*>(wizard.button(QWizard::BackButton))->autoDefault());
        QCOMPARE(wizard.pixmap(QWizard::LogoPixmap).size(), QSize(133, 64));
        QCOMPARE(wizard.selectionText(),
            QStringLiteral(
                "Options selected: Power Block -1, Output voltage Range -1, Capacitor Range -1"));

        wizard.createPages({ 2, 7, 0, 3 });
        QCOMPARE(wizard.pageIds(), (QList<int> { 0, 2, 3 }));
        QVERIFY(qobject_cast<WPBSChooseCapacitorRange*>(wizard.page(0)));
        QVERIFY(qobject_cast<WPBSChoosePowerBlock*>(wizard.page(2)));
        QVERIFY(qobject_cast<WPBSConclusion*>(wizard.page(3)));
        QCOMPARE(wizard.page(0)->title(), QStringLiteral("<h2>Capacitor Range Selection</h2>"));
        QCOMPARE(wizard.page(0)->subTitle(),
            QStringLiteral("<font color='black' size='5'>Please select your output capacitor "
                           "range by clicking on a range below</font>"));
    }

    // Ids are compared ignoring case; an unknown one shows nothing.
    void wizardIds()
    {
        QList<int> pages;
        WizardRun lower(QStringLiteral("mu_wpbs_hybrid"), offered({ "HKWP3025C" }),
            [&pages](WizardPBSelect* wizard) { pages = wizard->pageIds(); });
        QCOMPARE(pages, (QList<int> { 0, 1 }));
        QVERIFY(!lower.result);

        MainWindow window;
        LogCapture log;
        DialogAnswerer answerer;
        QString model = QStringLiteral("untouched");
        QString project = QStringLiteral("untouched.app");
        QVERIFY(!window.runWizard(QStringLiteral("MU_WPBS_OTHER"), model, project));
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(model, QStringLiteral("untouched"));
        QCOMPARE(project, QStringLiteral("untouched.app"));
        QVERIFY(log.contains(QStringLiteral("Running wizard MU_WPBS_OTHER")));
        QCOMPARE(log.texts(QtWarningMsg), QStringList { "Wizard MU_WPBS_OTHER is not known" });
    }

    void tarvellWithOneBlock()
    {
        LogCapture log;
        QList<QSize> pictures;
        QStringList capacitorTexts;
        WizardRun run(tarvell, offered({ "HKWP3035A", "RD5401P01" }), [&](WizardPBSelect* wizard) {
            for (QAbstractButton* button : buttonsOf(wizard))
                pictures << button->iconSize();
            buttonsOf(wizard).at(0)->click();
            wizard->next();
            QCOMPARE(buttonsOf(wizard).size(), 2);
            buttonsOf(wizard).at(1)->click();
            wizard->next();
            QCOMPARE(buttonsOf(wizard).size(), 4);
            buttonsOf(wizard).at(1)->click();
            wizard->button(QWizard::FinishButton)->click();
        });
        QCOMPARE(pictures, QList<QSize> { QSize(876, 242) });
        QVERIFY(run.result);
        QCOMPARE(run.model, QStringLiteral("HKWP3035A"));
        QCOMPARE(run.project, QStringLiteral("Deredu_3035A_Capacitor_Range_#2_Divider.app"));
        QVERIFY(log.contains(QStringLiteral(
            "Wizard MU_WPBS_TARVELL has completed, rc 1, result: Options selected: Power Block 0, "
            "Output voltage Range 1, Capacitor Range 1")));
    }

    void hybridResults_data()
    {
        QTest::addColumn<QStringList>("models");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("project");
        QTest::newRow("both blocks, 25 A, C")
            << QStringList { "HKWP3025C", "HKWP3035D" } << 2 << 0 << 0 << "HKWP3025C"
            << "Deredu_3025C.app";
        QTest::newRow("both blocks, 35 A, D")
            << QStringList { "HKWP3025D", "HKWP3035C" } << 2 << 1 << 1 << "HKWP3035D"
            << "Deredu_3035D.app";
        // C is offered although the catalogue only has the D variant.
        QTest::newRow("only 3025D, C") << QStringList { "HKWP3025D" } << 1 << 0 << 0 << "HKWP3025C"
                                       << "Deredu_3025C.app";
        QTest::newRow("only 3035C, D")
            << QStringList { "HKWP3035C", "HKWP3025A" } << 1 << 0 << 1 << "HKWP3035D"
            << "Deredu_3035D.app";
    }

    void hybridResults()
    {
        QFETCH(QStringList, models);
        QFETCH(int, blocks);
        QFETCH(int, block);
        QFETCH(int, range);
        QFETCH(QString, model);
        QFETCH(QString, project);
        LogCapture log;
        int blockCount = 0;
        int rangeCount = 0;
        WizardRun run(hybrid, offered(models), [&](WizardPBSelect* wizard) {
            blockCount = buttonsOf(wizard).size();
            buttonsOf(wizard).at(block)->click();
            wizard->next();
            rangeCount = buttonsOf(wizard).size();
            buttonsOf(wizard).at(range)->click();
            wizard->button(QWizard::FinishButton)->click();
        });
        QCOMPARE(blockCount, blocks);
        QCOMPARE(rangeCount, 2);
        QVERIFY(run.result);
        QCOMPARE(run.model, model);
        QCOMPARE(run.project, project);
        QVERIFY(log.contains(
            QStringLiteral("Wizard MU_WPBS_HYBRID has completed, rc 1, result: Options selected: "
                           "Power Block %1, Output voltage Range %2, Capacitor Range -1")
                .arg(block)
                .arg(range)));
    }

    // The built-in catalogue offers no power block: the first page never
    // completes and only closing the window ends the wizard.
    void noPowerBlockOffered_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("tarvell") << tarvell;
        QTest::newRow("hybrid") << hybrid;
    }

    void noPowerBlockOffered()
    {
        QFETCH(QString, id);
        MainWindow window;
        int buttons = -1;
        bool goesOn = true;
        bool cancelShown = true;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            auto* wizard = qobject_cast<WizardPBSelect*>(dialog);
            if (wizard) {
                buttons = buttonsOf(wizard).size();
                goesOn = canGoOn(wizard);
                cancelShown = wizard->button(QWizard::CancelButton)->isVisible();
                QCOMPARE(wizard->parentWidget(), &window);
            }
            dialog->close();
        });
        QString model = QStringLiteral("untouched");
        QString project = QStringLiteral("untouched.app");
        QVERIFY(!window.runWizard(id, model, project));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(buttons, 0);
        QVERIFY(!goesOn);
        QVERIFY(!cancelShown);
        QCOMPARE(model, QStringLiteral("untouched"));
        QCOMPARE(project, QStringLiteral("untouched.app"));
    }

    // Next and Finish wait for a choice; a page entered again shows the
    // earlier one, and the voltage texts follow the chosen block.
    void choicesOverBackAndNext()
    {
        QList<bool> enabled;
        QImage before;
        QImage after;
        bool earlierKept = false;
        WizardRun run(hybrid, offered({ "HKWP3025C", "HKWP3035C" }), [&](WizardPBSelect* wizard) {
            enabled << canGoOn(wizard);
            buttonsOf(wizard).at(0)->click();
            enabled << canGoOn(wizard);
            wizard->next();
            enabled << canGoOn(wizard);
            before = iconImage(buttonsOf(wizard).at(0));
            buttonsOf(wizard).at(1)->click();
            enabled << canGoOn(wizard);

            wizard->back();
            QCOMPARE(wizard->currentId(), 0);
            QVERIFY(buttonsOf(wizard).at(0)->isChecked());
            buttonsOf(wizard).at(1)->click();
            QVERIFY(!buttonsOf(wizard).at(0)->isChecked());
            wizard->next();
            earlierKept = buttonsOf(wizard).at(1)->isChecked() && canGoOn(wizard);
            after = iconImage(buttonsOf(wizard).at(0));
        });
        QCOMPARE(enabled, (QList<bool> { false, true, false, true }));
        QVERIFY(earlierKept);
        QCOMPARE(before, renderedText("HKWP3025C - Output voltage range 0.62V to 1.20V"));
        QCOMPARE(after, renderedText("HKWP3035C - Output voltage range 0.62V to 1.20V"));
        QVERIFY(before != after);
        // Closed after every choice was made: nothing is handed back.
        QVERIFY(!run.result);
        QCOMPARE(run.model, QStringLiteral("untouched"));
        QCOMPARE(run.project, QStringLiteral("untouched.app"));
    }

    // The blanks after each line break of the capacitor texts are kept.
    void capacitorTextsKeepTheirBlanks()
    {
        WizardPBSelect wizard(nullptr);
        auto* layout = new QVBoxLayout;
        QList<QAbstractButton*> buttons;
        const QString blanks(14, QLatin1Char(' '));
        wizard.addChoiceButtons(layout, buttons,
            { { "1", "Range 1: Ceramic capacitors<br>" + blanks + "200&micro;F to 400&micro;F" },
                { "2", "Range 1: Ceramic capacitors<br> 200&micro;F to 400&micro;F" } },
            1);
        QCOMPARE(buttons.size(), 2);
        QVERIFY(!buttons.at(0)->isChecked());
        QVERIFY(buttons.at(1)->isChecked());
        QVERIFY(iconImage(buttons.at(0)) != iconImage(buttons.at(1)));
        const QPointer<QAbstractButton> first = buttons.at(0);
        WizardPBSelect::clearPage(layout, buttons);
        QVERIFY(buttons.isEmpty());
        QVERIFY(!first);
    }

    void placeholders()
    {
        WizardPBSelect wizard(nullptr);
        wizard.powerBlocks = { { "3025", "a.png" }, { "3035", "b.png" } };
        wizard.outputVoltageRanges = { { "C", "c" } };
        const QString text = QStringLiteral("${PB1}/${OVR1}/${CR1}/${pb1}/${PB1}");
        QCOMPARE(wizard.expandPlaceholders(text), text);
        wizard.powerBlock = 1;
        wizard.outputVoltageRange = 0;
        QCOMPARE(wizard.expandPlaceholders(text), QStringLiteral("3035/C/${CR1}/${pb1}/3035"));
    }

    // The conclusion lists the choices of the visited pages.
    void conclusionPage()
    {
        QStringList labels;
        WizardRun run(tarvell, offered({ "HKWP3025A" }), [&labels](WizardPBSelect* wizard) {
            wizard->removePage(2);
            wizard->setPage(2, new WPBSConclusion);
            buttonsOf(wizard).at(0)->click();
            wizard->next();
            buttonsOf(wizard).at(0)->click();
            wizard->next();
            for (const QLabel* label : wizard->currentPage()->findChildren<QLabel*>())
                labels << label->text();
        });
        const QString format = QStringLiteral(
            "<font color='black' size='6'><p style='white-space: pre;'>%1</p></font>");
        QCOMPARE(labels,
            (QStringList {
                format.arg("Power Block:<BR>pbselect_25amp_block.png"),
                format.arg(
                    "Output Voltage Range:<BR>Range 1: 0.35V to 1.20V (without voltage divider)"),
            }));
    }
};

VRC_TEST_MAIN(TestPowerBlockWizard)
#include "tst_powerblockwizard.moc"
