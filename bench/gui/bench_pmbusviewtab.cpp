// The "PmBus" page: building it with the whole command list; a scan of the
// default codes against a simulated device with the adapter's pacing at 0,
// host time from the click until the table is built and its save dialog is
// being made; and the table of 100 passes over 150 codes alone.
#include "DialogAnswerer.h"
#include "PmBusScanTable.h"
#include "PmBusViewTab.h"
#include "ProgramDialogSupport.h"
#include "TestEnvironment.h"

#include "Ftdi_i2cInternal.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace familytest;
using namespace progtest;
using namespace vrctest;

// Calls back on each child the watched object gains.
class ChildWatch : public QObject {
public:
    explicit ChildWatch(std::function<void()> added) : added(std::move(added)) { }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded)
            added();
        return false;
    }

private:
    std::function<void()> added;
};

class BenchPmBusViewTab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { startDeviceList(); }

    void pageConstruction()
    {
        getGlobalModel(6, true);
        QBENCHMARK {
            QTabWidget tabs;
            auto* page = new PmBusViewTab(&tabs);
            page->setProperty("myOriginalTabIndex", 0);
            tabs.addTab(page, page->objectName());
        }
    }

    void scanClickToTable()
    {
        DeviceBench bench(pimo({}, address));
        QVERIFY(bench.device);
        setInterCommandGapUs(0);
        QTabWidget tabs;
        auto* page = new PmBusViewTab(&tabs);
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
        QVERIFY(page->lePmBusScanCodes->text() == QStringLiteral("0x00:0xae"));
        // The save dialog is made right after the table: the moment it joins
        // the page as a child is when the table was offered.
        QElapsedTimer timer;
        qint64 offeredNs = -1;
        ChildWatch watch([&] { offeredNs = timer.nsecsElapsed(); });
        page->installEventFilter(&watch);
        QList<double> times;
        QBENCHMARK {
            DialogAnswerer answerer;
            answerer << DialogAnswer::reject();
            offeredNs = -1;
            timer.start();
            page->pbPmBusScan->click();
            QVERIFY(offeredNs >= 0);
            times << offeredNs / 1e6;
        }
        std::sort(times.begin(), times.end());
        qInfo("click to the table offered: median %.1f ms of %d", times.at(times.size() / 2),
            int(times.size()));
    }

    void csvOfManyPasses()
    {
        QStringList headings;
        QList<QList<QString>> values;
        for (int code = 0; code < 150; ++code) {
            headings << PmBusScanTable::pmBusHeading(code, getGlobalModel(6, true)->pmBusModel);
            QList<QString> column;
            for (int pass = 0; pass < 100; ++pass)
                column << QStringLiteral("0x%1").arg(code * pass, 4, 16, QLatin1Char('0'));
            values << column;
        }
        QList<int> elapsed;
        for (int pass = 0; pass < 100; ++pass)
            elapsed << pass * 13;
        QString csv;
        QBENCHMARK {
            csv = PmBusScanTable::buildCsv(headings, values, elapsed);
        }
        QCOMPARE(csv.count(QLatin1Char('\n')), 100);
    }
};

VRC_TEST_MAIN(BenchPmBusViewTab)
#include "bench_pmbusviewtab.moc"
