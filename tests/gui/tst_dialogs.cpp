// About box, performance viewer, log and communications docks, help
// documents.
#include "CommsViewer.h"
#include "Globals.h"
#include "Helpers.h"
#include "LocaleScope.h"
#include "LogViewer.h"
#include "MatlabManager.h"
#include "PerformanceViewer.h"
#include "ShowAbout.h"
#include "TestEnvironment.h"
#include "TimingStatistics.h"

#include "ui_CommsViewer.h"
#include "ui_LogViewer.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

using namespace vrctest;

namespace {

QStringList visibleRows(const QTableWidget* table, int column)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!table->isRowHidden(row))
            rows << table->item(row, column)->text();
    }
    return rows;
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void aboutBox()
    {
        ShowAbout about(nullptr);
        QCOMPARE(about.windowTitle(), QStringLiteral("About Vexal Quorvant Pelmora"));
        QVERIFY(about.lQtVersion->text().contains(QString::fromLatin1(qVersion())));
        QVERIFY(!about.lQtVersion->text().contains("commercial"));
        QVERIFY(about.lCompanyName->text().contains("Vexal"));
        QCOMPARE(about.lProductName->text(), getApplicationName());
        QCOMPARE(about.lProductVersion->text(), QStringLiteral("Version 1.2.0 (Build 2337,5)"));
        QVERIFY(about.lCompanyName->isVisibleTo(&about));
        QVERIFY(!about.lKorlamVersion->isVisibleTo(&about));
        QVERIFY(!about.lTrademark1->isVisibleTo(&about));
        QVERIFY(!about.lTrademark2->isVisibleTo(&about));
        QVERIFY(about.pbIcon1->toolTip().isEmpty());
        QCOMPARE(about.minimumSize(), about.maximumSize());

        // The versions are known once the manager has started.
        QVERIFY(MatlabManager::instance()->initialize());
        ModeFlags::matlab = true;
        ShowAbout withCalculations(nullptr);
        ModeFlags::matlab = false;
        QVERIFY(withCalculations.lKorlamVersion->isVisibleTo(&withCalculations));
        QCOMPARE(
            withCalculations.lKorlamVersion->text(), QStringLiteral("Korlam Version 0.0 (9.00)"));
    }

    void performanceViewer()
    {
        {
            PerformanceViewer empty(nullptr);
            QCOMPARE(empty.table->rowCount(), 0);
            QCOMPARE(empty.table->columnCount(), 4);
            QCOMPARE(empty.table->horizontalHeaderItem(3)->text(), QStringLiteral("Context"));
        }
        recordTiming("Save", 2'000'000);
        recordTiming("Save", 4'000'000);
        recordTiming("save", 1'000'000);
        recordTiming("Load", 123'456'789);

        PerformanceViewer viewer(nullptr);
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Performance Viewer"));
        QCOMPARE(viewer.table->rowCount(), 3);
        {
            // The table sorts by the user's collation; this order is the C one.
            const LocaleScope c(QStringLiteral("C"));
            viewer.table->sortItems(3);
        }
        QCOMPARE(visibleRows(viewer.table, 3), QStringList({ "Load", "Save", "save" }));
        QCOMPARE(viewer.table->item(1, 0)->text(), QStringLiteral("     6.00"));
        QCOMPARE(viewer.table->item(1, 1)->text(), QStringLiteral("  3.00"));
        QCOMPARE(viewer.table->item(1, 2)->text(), QStringLiteral("     2"));
        QCOMPARE(viewer.table->item(1, 0)->toolTip(), QStringLiteral("1)      2.00\n2)      4.00"));

        viewer.leContextFilter->setText("SAV");
        QCOMPARE(visibleRows(viewer.table, 3), QStringList({ "Save", "save" }));
        viewer.leContextFilter->clear();
        QCOMPARE(visibleRows(viewer.table, 3).size(), 3);

        recordTiming("Export", 1);
        viewer.pbRefresh->click();
        QCOMPARE(viewer.table->rowCount(), 4);
    }

    void logDock()
    {
        LogViewer dock(nullptr);
        QVERIFY(!(dock.features() & QDockWidget::DockWidgetClosable));
        QVERIFY(dock.features() & QDockWidget::DockWidgetMovable);
        QVERIFY(dock.features() & QDockWidget::DockWidgetFloatable);
        QTableWidget* table = dock.form()->table;
        QCOMPARE(table->columnCount(), 0);

        dock.setup();
        QCOMPARE(table->columnCount(), 7);
        const SMessageLogContext context { "default", "MainWindow.cpp", 42, "void f()" };
        const QDateTime time(QDate(2024, 5, 6), QTime(7, 8, 9));
        emit Logger::instance()->signalLog(time, QtDebugMsg, context, "trace");
        emit Logger::instance()->signalLog(time, QtWarningMsg, context, "trouble\nsecond line");
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(visibleRows(table, 0), QStringList { "trouble ..." });
        QCOMPARE(table->item(1, 0)->toolTip(), QStringLiteral("trouble\nsecond line"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("2024.05.06 07:08:09"));
        QCOMPARE(table->item(1, 2)->text(), QStringLiteral("[E]"));
        QCOMPARE(table->item(1, 5)->text(), QStringLiteral("42"));

        dock.form()->cDebug->setChecked(true);
        QCOMPARE(visibleRows(table, 0), QStringList({ "trace", "trouble ..." }));
        dock.form()->pbClearViewer->click();
        QCOMPARE(table->rowCount(), 0);
    }

    void logDockKeepsTheNewestRows()
    {
        LogViewer dock(nullptr);
        dock.setup();
        const SMessageLogContext context;
        for (int i = 0; i < LogViewer::maxRows + 3; ++i)
            dock.addLog(QDateTime(), QtWarningMsg, context, QString::number(i));
        QTableWidget* table = dock.form()->table;
        QCOMPARE(table->rowCount(), LogViewer::maxRows);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("3"));
    }

    // The form is built when the dock is first shown: the lines logged
    // before are its first rows, debug ones hidden.
    void logDockShowsLinesFromBeforeItsForm()
    {
        LogViewer dock(nullptr);
        dock.setup();
        const SMessageLogContext context { "default", "MainWindow.cpp", 7, "void f()" };
        emit Logger::instance()->signalLog(QDateTime(), QtDebugMsg, context, "trace");
        emit Logger::instance()->signalLog(QDateTime(), QtWarningMsg, context, "trouble");
        dock.show();
        QTableWidget* table = dock.form()->table;
        QCOMPARE(table->columnCount(), 7);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(visibleRows(table, 0), QStringList { "trouble" });
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("MainWindow.cpp"));
        QCOMPARE(dock.form()->lNumLines->text(), QStringLiteral("#Lines 2"));
        emit Logger::instance()->signalLog(QDateTime(), QtWarningMsg, context, "later");
        QCOMPARE(table->rowCount(), 3);
    }

    void commsDockShowsCommandsFromBeforeItsForm()
    {
        CommsViewer dock(nullptr);
        for (int i = 0; i < CommsViewer::maxRows + 2; ++i)
            emit Logger::instance()->signalCmd(nullptr, QByteArray("R20") + QByteArray::number(i),
                QByteArray("\x06", 1), 1, QString(), 0, 5000);
        emit Logger::instance()->signalCmd(
            nullptr, QByteArray("W20AA"), QByteArray(), 0, "issueCmd: NAK", 33, 5000);
        dock.show();
        QTableWidget* table = dock.form()->table;
        QCOMPARE(table->rowCount(), CommsViewer::maxRows);
        QCOMPARE(table->item(0, CommsViewer::TxColumn)->text(), QStringLiteral("R203"));
        QCOMPARE(table->item(CommsViewer::maxRows - 1, CommsViewer::ErrorColumn)->text(),
            QStringLiteral("issueCmd: NAK [33]"));
        QCOMPARE(dock.form()->lNumLines->text(), QStringLiteral("#Lines 5000"));
    }

    void commsDock()
    {
        CommsViewer dock(nullptr);
        QVERIFY(!(dock.features() & QDockWidget::DockWidgetClosable));
        QTableWidget* table = dock.form()->table;
        QCOMPARE(table->columnCount(), 10);
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->horizontalHeaderItem(9)->text(), QStringLiteral("Error"));
        QVERIFY(!table->horizontalHeaderItem(0)->toolTip().isEmpty());

        emit Logger::instance()->signalCmd(
            nullptr, QByteArray("R2011\r\n"), QByteArray("\x06\x12\xAB", 3), 3, QString(), 0, 5000);
        emit Logger::instance()->signalCmd(
            nullptr, QByteArray("W20AA"), QByteArray(), 0, "issueCmd: NAK", 33, 5000);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, CommsViewer::TypeColumn)->text(), QStringLiteral("R"));
        QCOMPARE(table->item(0, CommsViewer::TxColumn)->text(), QStringLiteral("R2011"));
        QCOMPARE(table->item(0, CommsViewer::RxColumn)->text(), QStringLiteral("06 12 AB"));
        QCOMPARE(
            table->item(1, CommsViewer::ErrorColumn)->text(), QStringLiteral("issueCmd: NAK [33]"));

        dock.form()->cbView->setCurrentIndex(CommsViewer::ErrorsOnly);
        QCOMPARE(visibleRows(table, CommsViewer::TxColumn), QStringList { "W20AA" });
        dock.form()->cbView->setCurrentIndex(CommsViewer::AllTraffic);
        dock.form()->leFilter->setText("r20");
        QCOMPARE(visibleRows(table, CommsViewer::TxColumn), QStringList { "R2011" });

        dock.form()->cBulkMode->setChecked(true);
        QVERIFY(ModeFlags::noBulk);
        dock.form()->cBulkMode->setChecked(false);
        QVERIFY(!ModeFlags::noBulk);
    }

    // With Tail checked the shown table follows the newest command, once
    // per burst; unchecked, the view stays where the user left it.
    void commsDockTail()
    {
        CommsViewer dock(nullptr);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        QTableWidget* table = dock.form()->table;
        QScrollBar* bar = table->verticalScrollBar();
        const auto burst = [](int count) {
            for (int i = 0; i < count; ++i)
                emit Logger::instance()->signalCmd(nullptr,
                    QByteArray("R20") + QByteArray::number(i), QByteArray("\x06", 1), 1, QString(),
                    0, 5000);
        };
        burst(300);
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
        const QRect last = table->visualItemRect(table->item(299, CommsViewer::TxColumn));
        QVERIFY(table->viewport()->rect().contains(last.center()));

        dock.form()->cTail->setChecked(false);
        bar->setValue(0);
        burst(50);
        QCoreApplication::processEvents();
        QCOMPARE(table->rowCount(), 350);
        QCOMPARE(bar->value(), 0);
    }
};

VRC_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
