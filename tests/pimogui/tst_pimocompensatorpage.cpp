#include "PimoPageFixture.h"

#include "Globals.h"
#include "ModelInformation.h"
#include "PimoCompCompEdit.h"
#include "PimoCompensatorTab.h"

#include <QtTest>

using namespace vrctest;

namespace {

// The page over the Pimo record in a tab widget, numbered as the main window
// numbers its pages.
struct CompensatorPage {
    CompensatorPage() : page(new PimoCompensatorTab(&tabs, getGlobalModel(5, false)))
    {
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
    }
    QTabWidget tabs;
    PimoCompensatorTab* page;
};

// The mode flags for one test; both are back on when it goes.
struct NonExpertMode {
    explicit NonExpertMode(bool advanced = false)
    {
        ModeFlags::advanced = advanced;
        ModeFlags::expertOrAdvanced = false;
    }
    ~NonExpertMode()
    {
        ModeFlags::advanced = true;
        ModeFlags::expertOrAdvanced = true;
    }
};

} // namespace

// The Pimo "Compensation" page with the Advanced mode on before the models
// are built: its place, its selector and stack, and the SIMPLIS button.
class TestPimoCompensatorPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ModeFlags::advanced = true;
        ModeFlags::expertOrAdvanced = true;
        model = currentPimoModel();
        QVERIFY(model);
    }

    void init()
    {
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
        model->SelectedCompensator.setValue(0);
    }

    void shownInTheAdvancedMode()
    {
        CompensatorPage fixture;
        QCOMPARE(fixture.page->objectName(), QStringLiteral("Compensation"));
        QVERIFY(fixture.page->widgetResizable());
        fixture.page->refreshUi();
        QCOMPARE(fixture.tabs.indexOf(fixture.page), 0);
        QVERIFY(!fixture.page->pbGenerateSimplisModel->isHidden());
        {
            // A change of model or mode reaches the page through the model
            // value's modified signal.
            NonExpertMode standard;
            globalDeviceModel.emitSignalModified(true);
            QCOMPARE(fixture.tabs.indexOf(fixture.page), -1);
            QVERIFY(fixture.page->pbGenerateSimplisModel->isHidden());
        }
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(fixture.tabs.indexOf(fixture.page), 0);
        QVERIFY(!fixture.page->pbGenerateSimplisModel->isHidden());
    }

    // The page's mask and the button's mode are separate questions.
    void simplisButtonNeedsExpertOrAdvanced()
    {
        CompensatorPage fixture;
        NonExpertMode advancedOnly(true);
        fixture.page->refreshUi();
        QCOMPARE(fixture.tabs.indexOf(fixture.page), 0);
        QVERIFY(fixture.page->pbGenerateSimplisModel->isHidden());
    }

    void selectorFollowsTheCompensators()
    {
        CompensatorPage fixture;
        DMWComboBox* selector = fixture.page->cbSelectedCompensator;
        QCOMPARE(selector->dmt(), &model->SelectedCompensator);
        QCOMPARE(selector->count(), model->compensatorList.size());
        QCOMPARE(model->compensatorList.size(), 5);
        QVERIFY(selector->isEnabled());
        // One editor per compensator.
        QStackedWidget* stack = fixture.page->swCompensators;
        QCOMPARE(stack->count(), 5);
        for (int i = 0; i < stack->count(); ++i)
            QVERIFY(qobject_cast<PimoCompCompEdit*>(stack->widget(i)));

        const QList<SCompComp*> all = model->compensatorList;
        model->compensatorList = { all.first() };
        CompensatorPage single;
        model->compensatorList = all;
        QVERIFY(!single.page->cbSelectedCompensator->isEnabled());
    }

    void selectedCompensatorSwitchesTheStack()
    {
        CompensatorPage fixture;
        QStackedWidget* stack = fixture.page->swCompensators;
        model->SelectedCompensator.setValue(2.7);
        QCOMPARE(stack->currentIndex(), 2);
        model->SelectedCompensator.setValue(7);
        QCOMPARE(model->SelectedCompensator.value(), 7.0);
        QCOMPARE(stack->currentIndex(), 2);
        model->SelectedCompensator.setValue(-0.5);
        QCOMPARE(stack->currentIndex(), 0);
        model->SelectedCompensator.setValue(4);
        QCOMPARE(stack->currentIndex(), 4);
    }

    void simplisButtonAsksForTheTemplate()
    {
        CompensatorPage fixture;
        simplisDefaulted = false;
        DialogAnswerer answerer;
        answerer << DialogAnswer::reject();
        fixture.page->pbGenerateSimplisModel->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Select SIMPLIS input template"));
    }

private:
    PimoDataModel* model = nullptr;
};

QTEST_MAIN(TestPimoCompensatorPage)
#include "tst_pimocompensatorpage.moc"
