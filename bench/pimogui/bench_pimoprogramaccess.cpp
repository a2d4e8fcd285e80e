// The command, register and memory lists of the Pimo program page: a full
// rebuild, as each revision or model change runs it.
#include "PimoPageFixture.h"

#include "PimoProgramTab.h"

#include <QTabWidget>
#include <QtTest>

using namespace vrctest;

class BenchPimoProgramAccess : public QObject {
    Q_OBJECT

private slots:
    void initDropdowns()
    {
        QVERIFY(currentPimoModel());
        QTabWidget tabs;
        auto* page = new PimoProgramTab(&tabs, getGlobalModel(5, false));
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
        QVERIFY(page->cbPmBusNames->count() > 20);
        QVERIFY(page->cbRegisterNames->count() > 100);
        QVERIFY(page->cbMemNames->count() > 100);
        QBENCHMARK {
            QMetaObject::invokeMethod(page, "init_dropdowns");
        }
        qInfo("lists: %d commands, %d registers, %d memory words (target under 50 ms)",
            page->cbPmBusNames->count(), page->cbRegisterNames->count(),
            page->cbMemNames->count());
    }
};

QTEST_MAIN(BenchPimoProgramAccess)
#include "bench_pimoprogramaccess.moc"
