#include "BelvantaPageFixture.h"

#include "BelvantaProtectionTab.h"
#include "DMWidgets.h"
#include "DataModelRules.h"

#include <QElapsedTimer>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>

using namespace vrctest;

namespace {

qint64 protectionNow = 0;

} // namespace

// The generic "Protection" page: built with its 115 bindings and its first
// refresh, and a switch of the percentage mode, which recomputes the enabled
// state of every rule-governed widget.
class BenchBelvantaProtection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentBelvantaModel();
        QVERIFY(model);
        // A clock a second ahead at every look: a burst of switches is no
        // validation loop, every switch is validated in full.
        DataModelRules::setClockSource([] { return protectionNow += 1000; });
        // The first build decodes the pictures; the program pays it once.
        QElapsedTimer timer;
        timer.start();
        QTabWidget tabs;
        new BelvantaProtectionTab(&tabs, model);
        qInfo("first build: %.2f ms", timer.nsecsElapsed() / 1e6);
    }

    void cleanupTestCase() { DataModelRules::setClockSource(nullptr); }

    // Construction (which ends with the first refresh), one page alive at a
    // time as in the program: the median of separately timed builds, each
    // page deleted untimed.
    void buildGenericPage()
    {
        QTabWidget tabs;
        const int builds = 21;
        QVector<qint64> times;
        int bound = 0;
        for (int i = 0; i < builds; ++i) {
            QElapsedTimer timer;
            timer.start();
            auto* page = new BelvantaProtectionTab(&tabs, model);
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
        QCOMPARE(bound, 115);
    }

    // The switch as the user makes it: the model's own rules run too.
    void togglePercentages()
    {
        QTabWidget tabs;
        auto* page = new BelvantaProtectionTab(&tabs, model);
        model->protectionEvents[CommonDataModel::VoutOVEvent].hasEvent.setValue(true);
        bool percent = model->UsePHPercent.value();
        QBENCHMARK {
            percent = !percent;
            model->UsePHPercent.setValue(percent);
        }
        QCOMPARE(page->cUsePHPercent->isChecked(), percent);
        QCOMPARE(page->leVOutOVWarnPct->isEnabled(), percent);
        QCOMPARE(page->leVOutOVWarn->isEnabled(), !percent);
    }

private:
    BelvantaDataModel* model = nullptr;
};

QTEST_MAIN(BenchBelvantaProtection)
#include "bench_belvantaprotection.moc"
