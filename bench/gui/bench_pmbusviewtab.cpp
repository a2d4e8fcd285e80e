// The "PmBus" page: building it with the whole command list, a scan of the
// default codes against a simulated device with the adapter's pacing at 0
// (host time from the click until the table is offered), and the table of
// 100 passes over 150 codes alone.
#include "DialogAnswerer.h"
#include "PmBusScanTable.h"
#include "PmBusViewTab.h"
#include "ProgramDialogSupport.h"
#include "TestEnvironment.h"

#include "Ftdi_i2cInternal.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

using namespace familytest;
using namespace progtest;
using namespace vrctest;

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
        QElapsedTimer timer;
        qint64 offeredMs = -1;
        QBENCHMARK {
            DialogAnswerer answerer;
            answerer << DialogAnswer::call([&](QWidget* dialog) {
                offeredMs = timer.elapsed();
                qobject_cast<QDialog*>(dialog)->reject();
            });
            timer.start();
            page->pbPmBusScan->click();
        }
        // The answerer looks for dialogs every 5 ms.
        qInfo("click to the table offered: %lld ms (within 5 ms)", offeredMs);
        QVERIFY(offeredMs >= 0);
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
