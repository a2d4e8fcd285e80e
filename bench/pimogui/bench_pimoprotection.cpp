#include "PimoPageFixture.h"

#include "DMWidgets.h"
#include "PimoProtectionTab.h"

#include <QElapsedTimer>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>

using namespace vrctest;

// The expert "Protection" page: built with its 112 bindings, and one run of
// its event-flag slot, which finds the rows' widgets by name.
class BenchPimoProtection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
        // The first build decodes the pictures; the program pays it once.
        QElapsedTimer timer;
        timer.start();
        QTabWidget tabs;
        new PimoProtectionTab(&tabs, model);
        qInfo("first build: %.2f ms", timer.nsecsElapsed() / 1e6);
    }

    // Construction only, one page alive at a time as in the program: the
    // median of separately timed builds, each page deleted untimed.
    void buildExpertPage()
    {
        QTabWidget tabs;
        const int builds = 21;
        QVector<qint64> times;
        int bound = 0;
        for (int i = 0; i < builds; ++i) {
            QElapsedTimer timer;
            timer.start();
            auto* page = new PimoProtectionTab(&tabs, model);
            times << timer.nsecsElapsed();
            bound = 0;
            for (QWidget* w : page->findChildren<QWidget*>()) {
                auto* field = dynamic_cast<DMWBase*>(w);
                bound += field && field->dmt();
            }
            delete page;
        }
        std::sort(times.begin(), times.end());
        QTest::setBenchmarkResult(times.at(builds / 2) / 1e6, QTest::WalltimeMilliseconds);
        QCOMPARE(bound, 112);
    }

    void oneEventFlagChange()
    {
        QTabWidget tabs;
        auto* page = new PimoProtectionTab(&tabs, model);
        model->protectionEvents[CommonDataModel::VInUVEvent].hasEvent.setValue(true);
        bool checked = true;
        QBENCHMARK {
            checked = !checked;
            page->cVInUVHasEvent->setChecked(checked);
            page->whenHasEventChanged();
        }
        QCOMPARE(page->leVInUVDelay->isEnabled(), checked);
        QCOMPARE(page->lVInUVDelayRetry->isEnabled(), checked);
    }

private:
    PimoDataModel* model = nullptr;
};

QTEST_MAIN(BenchPimoProtection)
#include "bench_pimoprotection.moc"
