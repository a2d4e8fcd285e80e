#include "BelvantaPageFixture.h"

#include "BelvantaCompCompEdit.h"
#include "BelvantaCompensatorTab.h"
#include "BelvantaPowerTab.h"
#include "CapacitorGroup.h"
#include "CompCapEdit.h"
#include "DMWOverlay.h"
#include "Globals.h"
#include "ModelInformation.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "Util.h"

#include <QtTest>

using namespace vrctest;

namespace {

// The standard feature words for one test; the Advanced mode is back when it
// goes.
struct StandardMode {
    StandardMode()
    {
        ModeFlags::advanced = false;
        ModeFlags::expertOrAdvanced = false;
        notifyCurrentModelModified();
    }
    ~StandardMode()
    {
        ModeFlags::advanced = true;
        ModeFlags::expertOrAdvanced = true;
        notifyCurrentModelModified();
    }
};

// The visible cover lying over the target from its top-left corner (an
// extended cover is wider than the target); null when none is shown.
DMWOverlay* shownCover(QWidget* target)
{
    const auto covers
        = target->parentWidget()->findChildren<DMWOverlay*>(QString(), Qt::FindDirectChildrenOnly);
    for (DMWOverlay* cover : covers) {
        if (!cover->isHidden() && cover->geometry().topLeft() == target->geometry().topLeft())
            return cover;
    }
    return nullptr;
}

QList<double> capacitorValues(const SCompCap& set)
{
    QList<double> values;
    for (const CapacitorGroup* group : set.groupList)
        values << group->Units.value() << group->Cx.value() << group->Rx.value();
    return values;
}

} // namespace

// The expert "Power Stage" page and the "Compensation" page, with the
// Advanced mode on before the models are built.
class TestBelvantaExpertPower : public QObject {
    Q_OBJECT

private:
    BelvantaDataModel* model = nullptr;

    SGlobalModel* record() const { return getGlobalModel(4, false); }

private slots:
    void initTestCase()
    {
        ModeFlags::advanced = true;
        ModeFlags::expertOrAdvanced = true;
        loadSettings(nullptr);
        model = currentBelvantaModel();
        QVERIFY(model);
    }

    void init()
    {
        singleInstance = false;
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        model->SelectedCapacitor.setValue(0);
        model->SelectedCompensator.setValue(0);
        model->UseR2Div.setValue(true);
        model->CurrentSenseType.setValue(0);
        model->VOutPinConfig.setValue(0);
        model->ExtTempSenEnable.setValue(1);
    }

    void standardMasks_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<int>("word");
        QTest::addColumn<bool>("extTemperature");
        QTest::addColumn<bool>("perPhase");
        QTest::newRow("RM6430L02") << "RM6430L02" << 0x208CC << false << false;
        QTest::newRow("RM6560") << "RM6560" << 0x208DC << true << true;
    }

    void standardMasks()
    {
        QFETCH(QString, deviceModel);
        QFETCH(int, word);
        QFETCH(bool, extTemperature);
        QFETCH(bool, perPhase);
        setGlobalModel(deviceModel, QString(), true);
        PageInTabs<BelvantaPowerTab> fixture(model);
        BelvantaPowerTab* page = fixture.page;
        StandardMode standard;
        QCOMPARE(ModelInformation(globalDeviceModel.toString()).extraFeatures, word);
        // Not the page of the standard view.
        QCOMPARE(fixture.tabs.indexOf(page), -1);
        for (QWidget* shown : { static_cast<QWidget*>(page->gbVOutDivGrp),
                 static_cast<QWidget*>(page->gbVInDivGrp), static_cast<QWidget*>(page->gbIndCapGrp),
                 static_cast<QWidget*>(page->gbVOutGrp), static_cast<QWidget*>(page->fCapacitors) })
            QVERIFY2(!shown->isHidden(), qPrintable(shown->objectName()));
        for (QWidget* hidden : { static_cast<QWidget*>(page->fSwFreqGrp),
                 static_cast<QWidget*>(page->gbVCGrp), static_cast<QWidget*>(page->gbISenseGrp),
                 static_cast<QWidget*>(page->fInductors), static_cast<QWidget*>(page->fCDiv),
                 static_cast<QWidget*>(page->cVOutFbDivValidate) })
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        QCOMPARE(page->gbExtTempGrp->isHidden(), !extTemperature);
        QCOMPARE(page->gbIndCapGrp->title(), QStringLiteral("Capacitor"));
        QCOMPARE(page->lIOutHelp->isHidden(), !perPhase);
        QCOMPARE(page->lIOutHelp->toolTip(),
            perPhase ? QStringLiteral("IOut values are per phase.")
                     : QStringLiteral("IOut values are totals."));
        // The catalogue names the module's power stage, no driver.
        QCOMPARE(page->lModelName->text(),
            QStringLiteral("<b><center>%1</center></b>").arg(deviceModel));
        QVERIFY(!page->lModelName->isHidden());
        QVERIFY(page->lDriverName->isHidden());
        QVERIFY(page->cR2Div->isEnabled());
    }

    // The Advanced word: shown in the tab widget, dividers fixed.
    void advancedMaskAndBindings()
    {
        PageInTabs<BelvantaPowerTab> fixture(model);
        BelvantaPowerTab* page = fixture.page;
        QCOMPARE(page->objectName(), QStringLiteral("Power Stage"));
        page->refreshUi();
        QCOMPARE(fixture.tabs.indexOf(page), 0);
        QCOMPARE(ModelInformation(globalDeviceModel.toString()).extraFeatures, 0x14084F);
        QVERIFY(!page->fSwFreqGrp->isHidden());
        QVERIFY(!page->lSwitchFreq->isHidden());
        QVERIFY(page->cbSwitchFreq->isHidden());
        QVERIFY(page->fInductors->isHidden());
        QVERIFY(!page->fCapacitors->isHidden());
        QVERIFY(page->fIOutMax->isHidden());
        QVERIFY(!page->gbVCGrp->isHidden());
        QCOMPARE(page->gbIndCapGrp->title(), QStringLiteral("Capacitor"));
        QVERIFY(page->cR2Div->isEnabled());
        // No model fixes the dividers; a word with every bit does.
        page->applyFeatureWord(0x1FFFFF);
        QVERIFY(!page->cR2Div->isEnabled());
        for (QLineEdit* edit :
            { page->leR1Div, page->leR2Div, page->leCDiv, page->leR1VIn, page->leR2VIn })
            QVERIFY(edit->isReadOnly());
        QVERIFY(!page->fInductors->isHidden());
        QVERIFY(!page->cVOutFbDivValidate->isHidden());
        QCOMPARE(page->gbIndCapGrp->title(), QStringLiteral("Inductor && Capacitor"));
        page->refreshUi();
        QVERIFY(!page->leR1Div->isReadOnly());

        QCOMPARE(page->leVOut2->dmt(), &model->VOut);
        QCOMPARE(page->leVOut->dmt(), &model->VOut);
        QCOMPARE(page->lSwitchFreq->dmt(), &model->SwitchFreq);
        QCOMPARE(page->cbTcmpSource->dmt(), &model->TcmpSource);
        QCOMPARE(page->leRIS1->dmt(), &model->RIS1);
        QCOMPARE(page->leCIS->dmt(), &model->CIS);
        QCOMPARE(page->leSensitivity->dmt(), &model->ExtTempSen);
        QVERIFY(page->leRIS1->isReadOnly());
        QCOMPARE(page->cVOutFbDivValidate->property("OverlayGroupBoxTitle").toBool(), true);
        for (QWidget* icon : { static_cast<QWidget*>(page->lIOutStatus),
                 static_cast<QWidget*>(page->lSwitchFreqStatus),
                 static_cast<QWidget*>(page->lDCRStatus) })
            QVERIFY(icon->isHidden());
        QCOMPARE(focusOrder(page->leLOut,
                     { "leLOut", "leDCR", "leROL", "cbSelectedCapacitor", "pbCopyTo",
                         "cbCurrentSenseType" }),
            (QStringList { "leLOut", "leDCR", "leROL", "cbSelectedCapacitor", "pbCopyTo",
                "cbCurrentSenseType" }));
    }

    void capacitorEditors()
    {
        PageInTabs<BelvantaPowerTab> fixture(model);
        QStackedWidget* stack = fixture.page->swCapacitors;
        QCOMPARE(stack->count(), 5);
        for (int i = 0; i < stack->count(); ++i) {
            auto* editor = qobject_cast<CompCapEdit*>(stack->widget(i));
            QVERIFY(editor);
            QCOMPARE(editor->leCRP3Rx->dmt(), &model->capacitorList.at(i)->polyalGroup.Rx);
        }
        QVERIFY(fixture.page->cbSelectedCapacitor->isEnabled());
        model->SelectedCapacitor.setValue(2.9);
        QCOMPARE(stack->currentIndex(), 2);

        const QList<SCompCap*> all = model->capacitorList;
        model->capacitorList = { all.first() };
        PageInTabs<BelvantaPowerTab> single(model);
        model->capacitorList = all;
        QCOMPARE(single.page->swCapacitors->count(), 1);
        QVERIFY(!single.page->cbSelectedCapacitor->isEnabled());
        QVERIFY(!single.page->pbCopyTo->isEnabled());
    }

    void copyToEverySet()
    {
        PageInTabs<BelvantaPowerTab> fixture(model);
        model->SelectedCapacitor.setValue(1);
        SCompCap& source = *model->capacitorList.at(1);
        source.mlccGroup1.Units.setValue(7);
        source.mlccGroup2.Cx.setValue(33);
        source.polyalGroup.Rx.setValue(4500);
        const QList<double> copied = capacitorValues(source);
        for (int i : { 0, 2, 3, 4 })
            QVERIFY(capacitorValues(*model->capacitorList.at(i)) != copied);
        DialogAnswerer answerer;
        answerer << DialogAnswer::input(QStringLiteral("*"));
        fixture.page->pbCopyTo->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Copy To Capacitor"));
        for (int i : { 0, 2, 3, 4 })
            QCOMPARE(capacitorValues(*model->capacitorList.at(i)), copied);
    }

    void sensorAndCovers()
    {
        model->ExtTempSenEnable.setValue(0);
        PageInTabs<BelvantaPowerTab> fixture(model);
        BelvantaPowerTab* page = fixture.page;
        QVERIFY(!page->leSensitivity->isEnabled());
        model->ExtTempSenEnable.setValue(1);
        QVERIFY(page->leSensitivity->isEnabled());
        model->ExtTempSenEnable.setValue(2);
        QVERIFY(page->leSensitivity->isEnabled());
        model->ExtTempSenEnable.setValue(0);
        QVERIFY(!page->leSensitivity->isEnabled());

        QVERIFY(!shownCover(page->leR2Div));
        model->UseR2Div.setValue(false);
        QVERIFY(shownCover(page->leR2Div));
        QCOMPARE(shownCover(page->leR2Div)->text(), QStringLiteral("open circuit"));
        model->UseR2Div.setValue(true);
        QVERIFY(!shownCover(page->leR2Div));

        DMWOverlay* fixed = shownCover(page->leCurrentSenseSen);
        QVERIFY(fixed);
        QCOMPARE(fixed->text(), QStringLiteral("Fixed (DCR)"));
        QCOMPARE(fixed->width(), page->leCurrentSenseSen->width() + page->label_71->width() + 5);

        QVERIFY(!shownCover(page->leVOut));
        model->VOutPinConfig.setValue(1);
        verifyPinStrapCover(page->leVOut, model->VOut);
        verifyPinStrapCover(page->leVOut2, model->VOut);
        model->VOutPinConfig.setValue(0);
        QVERIFY(!shownCover(page->leVOut2));
    }

    void compensationPageStacksOneEditorEach()
    {
        BelvantaCompensatorTab page(nullptr, record());
        QCOMPARE(page.objectName(), QStringLiteral("Compensation"));
        QVERIFY(page.widgetResizable());
        QCOMPARE(page.swCompensators->count(), 5);
        for (int i = 0; i < 5; ++i) {
            auto* editor = qobject_cast<BelvantaCompCompEdit*>(page.swCompensators->widget(i));
            QVERIFY(editor);
            QCOMPARE(
                editor->pbCalcAll->text(), QStringLiteral("Calculate All Compensation %1").arg(i));
            QCOMPARE(editor->parentWidget(), page.swCompensators);
        }
        QCOMPARE(page.cbSelectedCompensator->dmt(), &model->SelectedCompensator);
        QVERIFY(page.cbSelectedCompensator->isEnabled());
        model->SelectedCompensator.setValue(3);
        QCOMPARE(page.swCompensators->currentIndex(), 3);
        model->SelectedCompensator.setValue(0);
        QCOMPARE(page.swCompensators->currentIndex(), 0);
        model->SelectedCompensator.setValue(2.7);
        QCOMPARE(model->SelectedCompensator.value(), 2.7);
        QCOMPARE(page.swCompensators->currentIndex(), 2);
    }

    void compensationPageWithOneCompensator()
    {
        const QList<SCompComp*> all = model->compensatorList;
        model->compensatorList = { all.first() };
        BelvantaCompensatorTab page(nullptr, record());
        model->compensatorList = all;
        QCOMPARE(page.swCompensators->count(), 1);
        QVERIFY(!page.cbSelectedCompensator->isEnabled());
        auto* editor = qobject_cast<BelvantaCompCompEdit*>(page.swCompensators->widget(0));
        QCOMPARE(editor->pbCalcAll->text(), QStringLiteral("Calculate All Compensations"));
        QVERIFY(editor->pbCopyTo->isHidden());
    }

    void compensationPageInTheTabs()
    {
        QTabWidget tabs;
        auto* page = new BelvantaCompensatorTab(&tabs, record());
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
        page->refreshUi();
        QCOMPARE(tabs.indexOf(page), 0);
        QVERIFY(!page->pbGenerateSimplisModel->isHidden());
        {
            StandardMode standard;
            QCOMPARE(tabs.indexOf(page), -1);
            QVERIFY(page->pbGenerateSimplisModel->isHidden());
        }
        QCOMPARE(tabs.indexOf(page), 0);
    }
};

VRC_TEST_MAIN(TestBelvantaExpertPower)
#include "tst_belvantaexpertpower.moc"
