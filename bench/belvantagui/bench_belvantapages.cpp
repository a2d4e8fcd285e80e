#include "BelvantaPageFixture.h"

#include "BelvantaConfigurationTab.h"
#include "BelvantaConfigurationTab_user.h"
#include "BelvantaPowerBlockTab.h"
#include "DataModelRules.h"
#include "Settings.h"

#include <QTabWidget>
#include <QtTest>

using namespace vrctest;

namespace {

qint64 fakeNow = 0;

} // namespace

// The three Belvanta pages in their tab widget: the refresh that a switch of
// the device model causes, and a run of phase-mode edits under both
// configuration pages.
class BenchBelvantaPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentBelvantaModel();
        QVERIFY(model);
        // A clock a second ahead at every look: a burst of edits is no
        // validation loop, every edit is validated in full.
        DataModelRules::setClockSource([] { return fakeNow += 1000; });
    }

    void cleanupTestCase()
    {
        DataModelRules::setClockSource(nullptr);
    }

    // The same edits with no page built: what the model pays itself.
    void phaseModeEditsWithoutPages_data() { phaseModeCycles(); }
    void phaseModeEditsWithoutPages() { hundredPhaseModeEdits(); }

    // The three pages, numbered and placed as the main window does it.
    void buildPages()
    {
        block = new BelvantaPowerBlockTab(&tabs, model);
        expert = new BelvantaConfigurationTab(&tabs, model);
        user = new BelvantaConfigurationTab_user(&tabs, model);
        int index = 0;
        for (QWidget* page : { static_cast<QWidget*>(block), static_cast<QWidget*>(expert),
                 static_cast<QWidget*>(user) }) {
            page->setProperty("myOriginalTabIndex", index++);
            tabs.addTab(page, page->objectName());
        }
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(tabs.count(), 1);
    }

    // What the pages pay for one switch RM6430L02 -> RM6560: their three
    // refreshes, each with its model facts.
    void refreshesOfAModelSwitch()
    {
        setGlobalModel(QStringLiteral("RM6560"), QString(), true);
        QBENCHMARK {
            block->refreshUi();
            expert->refreshUi();
            user->refreshUi();
        }
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
    }

    // The whole switch back and forth, the working model's own work included.
    void modelSwitchesBothWays()
    {
        QBENCHMARK {
            setGlobalModel(QStringLiteral("RM6560"), QString(), true);
            setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        }
    }

    // A hundred phase-mode edits under both configuration pages, which
    // refresh at each. Their combo boxes restyle themselves whenever the value
    // leaves or regains its reference (the default, 4): the second cycle pays
    // that.
    void phaseModeEditsWithPages_data() { phaseModeCycles(); }
    void phaseModeEditsWithPages() { hundredPhaseModeEdits(); }

private:
    static void phaseModeCycles()
    {
        QTest::addColumn<QVector<double>>("modes");
        QTest::newRow("forced single, forced multi") << QVector<double> { 0, 5 };
        QTest::newRow("and automatic") << QVector<double> { 0, 5, 4 };
    }

    void hundredPhaseModeEdits()
    {
        QFETCH(QVector<double>, modes);
        QBENCHMARK {
            for (int i = 0; i < 100; ++i)
                model->PhasePhmodeCfg.setValue(modes.at(i % modes.size()));
            QCoreApplication::processEvents();
        }
        model->PhasePhmodeCfg.setValue(4);
    }

    BelvantaDataModel* model = nullptr;
    QTabWidget tabs;
    BelvantaPowerBlockTab* block = nullptr;
    BelvantaConfigurationTab* expert = nullptr;
    BelvantaConfigurationTab_user* user = nullptr;
};

QTEST_MAIN(BenchBelvantaPages)
#include "bench_belvantapages.moc"
