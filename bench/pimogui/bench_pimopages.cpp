#include "PimoPageFixture.h"

#include "CapacitorGroup.h"
#include "PimoPageSet.h"
#include "PimoPowerTab_user.h"

#include <QElapsedTimer>
#include <QTabWidget>
#include <QtTest>

using namespace vrctest;

// The Pimo page set as the main window makes it: the pages built, numbered
// and added, then the first re-announcement of the device model that sorts
// them out; and a project load that sets every capacitor value under the
// power-stage summary.
class BenchPimoPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
        // The first build decodes the pictures; the program pays it once.
        QElapsedTimer timer;
        timer.start();
        buildPageSet();
        qInfo("first build: %.1f ms", timer.nsecsElapsed() / 1e6);
    }

    void buildPageSetAndFirstRefresh()
    {
        QBENCHMARK {
            buildPageSet();
        }
    }

    void capacitorValuesOfAProjectLoad()
    {
        QTabWidget tabs;
        auto* page = new PimoPowerTab_user(&tabs, model);
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
        QList<DMTDouble*> values;
        for (SCompCap* set : qAsConst(model->capacitorList)) {
            for (CapacitorGroup* group : qAsConst(set->groupList)) {
                values << &group->Units << &group->Cx << &group->Rx << &group->CxTotal
                       << &group->RxTotal;
            }
        }
        QCOMPARE(values.size(), 75);
        double step = 1;
        QBENCHMARK {
            for (DMTDouble* value : qAsConst(values))
                value->setValue(value->value() + step);
            QCoreApplication::processEvents();
            step = -step;
        }
    }

    // One refresh of the summary page on its own, for comparison.
    void oneSummaryRefresh()
    {
        QTabWidget tabs;
        auto* page = new PimoPowerTab_user(&tabs, model);
        QBENCHMARK {
            page->refreshUi();
        }
    }

private:
    void buildPageSet()
    {
        QTabWidget tabs;
        const QList<QWidget*> pages = pimoPageSet().create(&tabs, getGlobalModel(5, false));
        for (int index = 0; index < pages.size(); ++index) {
            pages.at(index)->setProperty("myOriginalTabIndex", index);
            tabs.addTab(pages.at(index), pages.at(index)->objectName());
        }
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(tabs.count(), 7);
    }

    PimoDataModel* model = nullptr;
};

QTEST_MAIN(BenchPimoPages)
#include "bench_pimopages.moc"
