#include "PimoPageFixture.h"

#include "CompCapEdit.h"
#include "Globals.h"
#include "PimoCompensatorTab.h"
#include "PimoPowerBlockTab.h"
#include "PimoPowerTab.h"

#include <QElapsedTimer>
#include <QTabWidget>
#include <QtTest>

using namespace vrctest;

// The expert power stage page built with its capacitor editors and covers,
// and one refresh of the three expert pages, with the Advanced mode on.
class BenchPimoExpertPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ModeFlags::advanced = true;
        ModeFlags::expertOrAdvanced = true;
        model = currentPimoModel();
        QVERIFY(model);
        // The first build decodes the pictures; the program pays it once.
        QElapsedTimer timer;
        timer.start();
        QTabWidget tabs;
        new PimoPowerTab(&tabs, model);
        qInfo("first build: %.1f ms", timer.nsecsElapsed() / 1e6);
    }

    void buildPowerStagePage()
    {
        QBENCHMARK {
            QTabWidget tabs;
            auto* page = new PimoPowerTab(&tabs, model);
            QCOMPARE(page->swCapacitors->count(), 5);
        }
    }

    void refreshTheThreePages()
    {
        QTabWidget tabs;
        auto* power = new PimoPowerTab(&tabs, model);
        auto* block = new PimoPowerBlockTab(&tabs, model);
        auto* compensation = new PimoCompensatorTab(&tabs, getGlobalModel(5, false));
        int index = 0;
        for (QScrollArea* page : { static_cast<QScrollArea*>(power),
                 static_cast<QScrollArea*>(block), static_cast<QScrollArea*>(compensation) }) {
            page->setProperty("myOriginalTabIndex", index++);
            tabs.addTab(page, page->objectName());
        }
        QBENCHMARK {
            power->refreshUi();
            block->refreshUi();
            compensation->refreshUi();
        }
        QCOMPARE(tabs.count(), 2);
    }

private:
    PimoDataModel* model = nullptr;
};

QTEST_MAIN(BenchPimoExpertPages)
#include "bench_pimoexpertpages.moc"
