#include "PimoPageFixture.h"

#include "CompCapEdit.h"
#include "DMWOverlay.h"
#include "Globals.h"
#include "MainWindow.h"
#include "ModelInformation.h"
#include "PimoPowerBlockTab.h"
#include "PimoPowerTab.h"
#include "StackSelection.h"
#include "Util.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace vrctest;

namespace {

// The mode flag for one test; the Advanced mode is back when it goes.
struct StandardMode {
    StandardMode() { ModeFlags::advanced = false; }
    ~StandardMode() { ModeFlags::advanced = true; }
};

// The visible cover lying over the target from its top-left corner (an
// extended cover is wider than the target); null when none is shown.
DMWOverlay* shownCover(QWidget* target)
{
    const auto covers
        = target->parentWidget()->findChildren<DMWOverlay*>(QString(), Qt::FindDirectChildrenOnly);
    DMWOverlay* found = nullptr;
    for (DMWOverlay* cover : covers) {
        if (!cover->isHidden() && cover->geometry().topLeft() == target->geometry().topLeft()) {
            if (found)
                return nullptr;
            found = cover;
        }
    }
    return found;
}

// Each set's groups: count, capacitance and resistance.
QList<double> capacitorValues(const SCompCap& set)
{
    QList<double> values;
    for (const CapacitorGroup* group : set.groupList)
        values << group->Units.value() << group->Cx.value() << group->Rx.value();
    return values;
}

} // namespace

// The expert "Power Stage" page, its capacitor-set editor and the power block
// page, with the Advanced mode on before the models are built.
class TestPimoExpertPower : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ModeFlags::advanced = true;
        ModeFlags::expertOrAdvanced = true;
        loadSettings(nullptr);
        model = currentPimoModel();
        QVERIFY(model);
    }

    void init()
    {
        singleInstance = false;
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
        model->SelectedCapacitor.setValue(0);
        model->UseR2Div.setValue(true);
        model->CurrentSenseType.setValue(0);
        model->VOutPinConfig.setValue(0);
        model->ExtTempSenEnable.setValue(1);
    }

    void featureWords_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("word");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("fixed");
        const QString both = QStringLiteral("Inductor && Capacitor");
        const QString capacitor = QStringLiteral("Capacitor");
        QTest::newRow("standard") << "standard" << 0x208DC
                                  << QStringList { "cbSwitchFreq", "fIOutMax", "gbVOutGrp",
                                         "gbVOutDivGrp", "gbVInDivGrp", "gbExtTempGrp", "fTComp",
                                         "gbIndCapGrp", "fCapacitors" }
                                  << capacitor << false;
        QTest::newRow("advanced") << "advanced" << 0x180C6F
                                  << QStringList { "fSwFreqGrp", "lSwitchFreq", "gbVCGrp",
                                         "fIOutMax", "gbVOutDivGrp", "fCDiv", "gbVInDivGrp",
                                         "gbISenseGrp", "gbIndCapGrp", "fInductors", "fCapacitors" }
                                  << both << false;
        QTest::newRow("expert column")
            << "" << 0xC7F
            << QStringList { "fSwFreqGrp", "cbSwitchFreq", "gbVCGrp", "fIOutMax", "gbVOutDivGrp",
                   "fCDiv", "gbVInDivGrp", "gbExtTempGrp", "gbISenseGrp", "fTComp", "gbIndCapGrp",
                   "fInductors", "fCapacitors" }
            << both << false;
        QTest::newRow("every bit")
            << "" << 0x1FFFFF
            << QStringList { "fSwFreqGrp", "lSwitchFreq", "gbVCGrp", "fVCGrpMin", "gbVOutGrp",
                   "fVOutGrpMin", "gbVOutDivGrp", "cVOutFbDivValidate", "gbVInDivGrp",
                   "gbExtTempGrp", "gbISenseGrp", "gbIndCapGrp", "fInductors", "fCapacitors" }
            << both << true;
        // The inner parts need their group's bit too.
        QTest::newRow("inner bits alone")
            << "" << 0xF00 << QStringList { "cbSwitchFreq", "fIOutMax", "fCDiv", "fTComp" } << both
            << false;
        QTest::newRow("dividers fixed") << "" << 0x1000C
                                        << QStringList { "cbSwitchFreq", "fIOutMax", "gbVOutDivGrp",
                                               "fCDiv", "gbVInDivGrp", "fTComp" }
                                        << capacitor << true;
        QTest::newRow("no word") << "" << 0
                                 << QStringList { "cbSwitchFreq", "fIOutMax", "fCDiv", "fTComp" }
                                 << capacitor << false;
    }

    // "standard" and "advanced" take the word the current model's facts
    // give; the others apply a word no table gives.
    void featureWords()
    {
        QFETCH(QString, mode);
        QFETCH(int, word);
        QFETCH(QStringList, shown);
        QFETCH(QString, title);
        QFETCH(bool, fixed);
        PageInTabs<PimoPowerTab> fixture(model);
        PimoPowerTab* page = fixture.page;
        if (mode.isEmpty()) {
            page->applyFeatureWord(word);
        } else {
            std::unique_ptr<StandardMode> standard;
            if (mode == QLatin1String("standard"))
                standard.reset(new StandardMode);
            QCOMPARE(ModelInformation(globalDeviceModel.toString()).extraFeatures, word);
            page->refreshUi();
        }
        const QStringList ruled { "fSwFreqGrp", "cbSwitchFreq", "lSwitchFreq", "gbVCGrp",
            "fVCGrpMin", "fIOutMax", "gbVOutGrp", "fVOutGrpMin", "gbVOutDivGrp",
            "cVOutFbDivValidate", "fCDiv", "gbVInDivGrp", "gbExtTempGrp", "gbISenseGrp", "fTComp",
            "gbIndCapGrp", "fInductors", "fCapacitors" };
        for (const QString& name : ruled) {
            QWidget* widget = page->findChild<QWidget*>(name);
            QVERIFY2(widget, qPrintable(name));
            QVERIFY2(widget->isHidden() != shown.contains(name), qPrintable(name));
        }
        QCOMPARE(page->gbIndCapGrp->title(), title);
        QCOMPARE(page->cR2Div->isEnabled(), !fixed);
        for (QLineEdit* edit :
            { page->leR1Div, page->leR2Div, page->leCDiv, page->leR1VIn, page->leR2VIn })
            QCOMPARE(edit->isReadOnly(), fixed);
    }

    void pageMaskAndBindings()
    {
        PageInTabs<PimoPowerTab> fixture(model);
        PimoPowerTab* page = fixture.page;
        QCOMPARE(page->objectName(), QStringLiteral("Power Stage"));
        page->refreshUi();
        QCOMPARE(fixture.tabs.indexOf(page), 0);
        QCOMPARE(page->leVOut2->dmt(), &model->VOut);
        QCOMPARE(page->leVOut->dmt(), &model->VOut);
        QCOMPARE(page->lSwitchFreq->dmt(), &model->SwitchFreq);
        QCOMPARE(page->leRealLowerRes->dmt(), &model->MfrRealLowerRes);
        QCOMPARE(page->cbTcmpMode->dmt(), &model->TcmpMode);
        QCOMPARE(page->cVOutFbDivValidate->property("OverlayGroupBoxTitle").toBool(), true);
        for (QWidget* icon : { static_cast<QWidget*>(page->lIOutStatus),
                 static_cast<QWidget*>(page->lSwitchFreqStatus),
                 static_cast<QWidget*>(page->lDCRStatus) })
            QVERIFY(icon->isHidden());
        {
            StandardMode standard;
            globalDeviceModel.emitSignalModified(true);
            QCOMPARE(fixture.tabs.indexOf(page), -1);
        }
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(fixture.tabs.indexOf(page), 0);
    }

    void capacitorEditors()
    {
        PageInTabs<PimoPowerTab> fixture(model);
        QStackedWidget* stack = fixture.page->swCapacitors;
        QCOMPARE(stack->count(), 5);
        for (int i = 0; i < stack->count(); ++i) {
            auto* editor = qobject_cast<CompCapEdit*>(stack->widget(i));
            QVERIFY(editor);
            QCOMPARE(editor->leCRP3Rx->dmt(), &model->capacitorList.at(i)->polyalGroup.Rx);
        }
        QVERIFY(fixture.page->cbSelectedCapacitor->isEnabled());
        QVERIFY(fixture.page->pbCopyTo->isEnabled());

        const QList<SCompCap*> all = model->capacitorList;
        model->capacitorList = { all.first() };
        PageInTabs<PimoPowerTab> single(model);
        model->capacitorList = all;
        QCOMPARE(single.page->swCapacitors->count(), 1);
        QVERIFY(!single.page->cbSelectedCapacitor->isEnabled());
        QVERIFY(!single.page->pbCopyTo->isEnabled());
    }

    void selectedCapacitorSwitchesTheStack()
    {
        PageInTabs<PimoPowerTab> fixture(model);
        QStackedWidget* stack = fixture.page->swCapacitors;
        model->SelectedCapacitor.setValue(1.7);
        QCOMPARE(stack->currentIndex(), 1);
        model->SelectedCapacitor.setValue(9);
        QCOMPARE(model->SelectedCapacitor.value(), 9.0);
        QCOMPARE(stack->currentIndex(), 1);
        model->SelectedCapacitor.setValue(-1);
        QCOMPARE(stack->currentIndex(), 1);
        model->SelectedCapacitor.setValue(3);
        QCOMPARE(stack->currentIndex(), 3);
    }

    void selectorValues_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("page");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("2.7") << 2.7 << 2;
        QTest::newRow("last") << 4.99 << 4;
        QTest::newRow("just below 0") << -0.5 << 0;
        QTest::newRow("count") << 5.0 << -1;
        QTest::newRow("9") << 9.0 << -1;
        QTest::newRow("-1") << -1.0 << -1;
        QTest::newRow("NaN") << std::nan("") << -1;
        QTest::newRow("infinity") << inf << -1;
        QTest::newRow("beyond int") << 1e12 << -1;
    }

    // A project file can carry any number; only a page of the stack switches.
    void selectorValues()
    {
        QFETCH(double, value);
        QFETCH(int, page);
        QCOMPARE(selectedStackPage(value, 5), page);
        QStackedWidget stack;
        for (int i = 0; i < 5; ++i)
            stack.addWidget(new QWidget);
        stack.setCurrentIndex(3);
        showSelectedStackPage(&stack, value);
        QCOMPARE(stack.currentIndex(), page < 0 ? 3 : page);
    }

    void extTemperatureSensor()
    {
        model->ExtTempSenEnable.setValue(0);
        PageInTabs<PimoPowerTab> fixture(model);
        QCOMPARE(fixture.page->cbExtTempSenEnable->currentText(), QStringLiteral("No Sensor"));
        QVERIFY(!fixture.page->leSensitivity->isEnabled());
        model->ExtTempSenEnable.setValue(1);
        QVERIFY(fixture.page->leSensitivity->isEnabled());
        model->ExtTempSenEnable.setValue(0);
        QVERIFY(!fixture.page->leSensitivity->isEnabled());
    }

    void openCircuitCover()
    {
        PageInTabs<PimoPowerTab> fixture(model);
        QVERIFY(!shownCover(fixture.page->leR2Div));
        model->UseR2Div.setValue(false);
        DMWOverlay* cover = shownCover(fixture.page->leR2Div);
        QVERIFY(cover);
        QCOMPARE(cover->text(), QStringLiteral("open circuit"));
        model->UseR2Div.setValue(true);
        QVERIFY(!shownCover(fixture.page->leR2Div));
    }

    void currentSenseCovers_data()
    {
        QTest::addColumn<double>("type");
        QTest::addColumn<QString>("sensitivity");
        QTest::addColumn<bool>("tcmpCovered");
        QTest::newRow("DCR") << 0.0 << "Fixed (DCR)" << false;
        QTest::newRow("RT3517") << 1.0 << "Fixed (1uA/A)" << true;
        QTest::newRow("RT4938") << 2.0 << "Fixed (5uA/A)" << true;
        QTest::newRow("no such type") << 3.0 << QString() << false;
    }

    void currentSenseCovers()
    {
        QFETCH(double, type);
        QFETCH(QString, sensitivity);
        QFETCH(bool, tcmpCovered);
        PageInTabs<PimoPowerTab> fixture(model);
        PimoPowerTab* page = fixture.page;
        model->CurrentSenseType.setValue(type);
        DMWOverlay* cover = shownCover(page->leCurrentSenseSen);
        QCOMPARE(cover != nullptr, !sensitivity.isEmpty());
        if (cover) {
            QCOMPARE(cover->text(), sensitivity);
            QCOMPARE(cover->width(),
                page->leCurrentSenseSen->width() + page->lCurrentSenseSenUnits->width() + 5);
        }
        DMWOverlay* tcmp = shownCover(page->cbTcmpMode);
        QCOMPARE(tcmp != nullptr, tcmpCovered);
        if (tcmp) {
            QCOMPARE(tcmp->text(), QStringLiteral("Fixed (disabled)"));
            QCOMPARE(tcmp->geometry(), page->cbTcmpMode->geometry());
        }
    }

    void vOutPinStrapCovers()
    {
        PageInTabs<PimoPowerTab> fixture(model);
        QVERIFY(!shownCover(fixture.page->leVOut));
        QVERIFY(!shownCover(fixture.page->leVOut2));
        model->VOutPinConfig.setValue(1);
        verifyPinStrapCover(fixture.page->leVOut, model->VOut);
        verifyPinStrapCover(fixture.page->leVOut2, model->VOut);
        model->VOutPinConfig.setValue(0);
        QVERIFY(!shownCover(fixture.page->leVOut));
        QVERIFY(!shownCover(fixture.page->leVOut2));

        // A model of another family's class gets no pin-strap covers.
        QObject other;
        PageInTabs<PimoPowerTab> unbound(&other);
        QVERIFY(!unbound.page->findChild<DMWOverlay*>());
        QCOMPARE(unbound.page->swCapacitors->count(), 0);
    }

    void iOutHelpByPhaseCount()
    {
        PageInTabs<PimoPowerTab> fixture(model);
        QVERIFY(!fixture.page->lIOutHelp->isHidden());
        QCOMPARE(fixture.page->lIOutHelp->toolTip(), QStringLiteral("IOut values are per phase."));
        globalDeviceModel.setValue(QStringLiteral("RM6430L02"));
        QCOMPARE(ModelInformation(globalDeviceModel.toString()).phaseCount, 1);
        globalDeviceModel.emitSignalModified(true);
        QVERIFY(fixture.page->lIOutHelp->isHidden());
        QCOMPARE(fixture.page->lIOutHelp->toolTip(), QStringLiteral("IOut values are totals."));
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
        globalDeviceModel.emitSignalModified(true);
        QVERIFY(!fixture.page->lIOutHelp->isHidden());
    }

    void pictureAndNames()
    {
        PageInTabs<PimoPowerTab> fixture(model);
        PimoPowerTab* page = fixture.page;
        QCOMPARE(page->lModelName->text(), QStringLiteral("<b><center>RD5401P01</center></b>"));
        QVERIFY(page->lDriverName->isHidden());
        QVERIFY(page->iPowerStage->hasScaledContents());
        const QImage expected(QStringLiteral(":/output/images/powStg_RM67xx_4Phases.png"));
        QVERIFY(!expected.isNull());
        QCOMPARE(page->iPowerStage->pixmap(Qt::ReturnByValue)
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32),
            expected.convertToFormat(QImage::Format_ARGB32));
    }

    void copyToEveryOtherSet()
    {
        PageInTabs<PimoPowerTab> fixture(model);
        for (int i = 0; i < model->capacitorList.size(); ++i) {
            for (CapacitorGroup* group : model->capacitorList.at(i)->groupList) {
                group->Units.setValue(i + 1);
                group->Cx.setValue(10 * (i + 1));
                group->Rx.setValue(100 * (i + 1));
            }
        }
        model->SelectedCapacitor.setValue(2);
        QCOMPARE(fixture.page->cbSelectedCapacitor->currentIndex(), 2);
        const QList<double> source = capacitorValues(*model->capacitorList.at(2));
        const QList<double> first = capacitorValues(*model->capacitorList.at(0));
        {
            DialogAnswerer answerer;
            answerer << DialogAnswer::reject();
            fixture.page->pbCopyTo->click();
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen().first().title, QStringLiteral("Copy To Capacitor"));
        }
        QCOMPARE(capacitorValues(*model->capacitorList.at(0)), first);
        {
            DialogAnswerer answerer;
            answerer << DialogAnswer::input(QStringLiteral("*"));
            fixture.page->pbCopyTo->click();
            QCOMPARE(answerer.pending(), 0);
        }
        for (const SCompCap* set : qAsConst(model->capacitorList))
            QCOMPARE(capacitorValues(*set), source);
    }

    void capacitorEditorWritesItsSet()
    {
        SCompCap& set = *model->capacitorList.at(0);
        set.mlccGroup1.Units.setValue(2);
        CompCapEdit editor(nullptr, set);
        QCOMPARE(editor.size(), QSize(335, 102));
        QCOMPARE(editor.minimumSize(), editor.maximumSize());
        const QList<QPair<DMWLineEdit*, DMTValue*>> bindings { { editor.leCRP1Units,
                                                                   &set.mlccGroup1.Units },
            { editor.leCRP1Cx, &set.mlccGroup1.Cx }, { editor.leCRP1Rx, &set.mlccGroup1.Rx },
            { editor.leCRP2Units, &set.mlccGroup2.Units }, { editor.leCRP2Cx, &set.mlccGroup2.Cx },
            { editor.leCRP2Rx, &set.mlccGroup2.Rx }, { editor.leCRP3Units, &set.polyalGroup.Units },
            { editor.leCRP3Cx, &set.polyalGroup.Cx }, { editor.leCRP3Rx, &set.polyalGroup.Rx } };
        for (const auto& binding : bindings)
            QCOMPARE(binding.first->dmt(), binding.second);
        QCOMPARE(set.mlccGroup1.Cx.abbrev(), QStringLiteral("C0CRP1Cx"));

        editor.show();
        editor.leCRP1Cx->selectAll();
        QTest::keyClicks(editor.leCRP1Cx, QStringLiteral("470"));
        QTest::keyClick(editor.leCRP1Cx, Qt::Key_Return);
        QCOMPARE(set.mlccGroup1.Cx.value(), 470.0);
        QCOMPARE(set.mlccGroup1.CxTotal.value(), 940.0);
    }

    void powerBlockPage()
    {
        PageInTabs<PimoPowerBlockTab> fixture(model);
        PimoPowerBlockTab* page = fixture.page;
        QCOMPARE(page->objectName(), QStringLiteral("Power Stage"));
        QCOMPARE(page->leVIn->dmt(), &model->VIn);
        QCOMPARE(page->leVOut->dmt(), &model->VOut);
        page->refreshUi();
        QCOMPARE(fixture.tabs.indexOf(page), -1);
        QVERIFY(!page->iPowerStage->hasScaledContents());
        const QImage expected(QStringLiteral(":/output/images/powStg_RM67xx_4Phases.png"));
        const QPixmap shown = page->iPowerStage->pixmap(Qt::ReturnByValue);
        QCOMPARE(shown.size(), expected.size());
        QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32),
            expected.convertToFormat(QImage::Format_ARGB32));
    }

    // Shown by hand, the block page takes its place in creation order.
    void powerBlockPageBetweenPowerAndPin()
    {
        MainWindow window;
        auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tbwPimo"));
        QVERIFY(tabs);
        PimoPowerBlockTab* block = tabs->findChild<PimoPowerBlockTab*>();
        QVERIFY(block);
        QCOMPARE(tabs->indexOf(block), -1);
        showTabPage(block, QStringLiteral("Power Stage"), true);
        QStringList order;
        for (int i = 0; i < 3; ++i)
            order << QLatin1String(tabs->widget(i)->metaObject()->className());
        QCOMPARE(order, (QStringList { "PimoPowerTab", "PimoPowerBlockTab", "PimoPinTab" }));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Power Stage"));
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(tabs->indexOf(block), -1);
    }

private:
    PimoDataModel* model = nullptr;
};

QTEST_MAIN(TestPimoExpertPower)
#include "tst_pimoexpertpower.moc"
