#include "TestEnvironment.h"

#include "CommonDataModel.h"
#include "DataModelHistory.h"
#include "Globals.h"
#include "HistoryViewer.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// The history dock over a real working model: summary and full tables, undo
// of selected summary rows, infinity shown as its sign, and a history that the
// model replaces when it is set up again.
class TestHistoryViewer : public QObject {
    Q_OBJECT

private slots:
    void init() { ModeFlags::debug = true; }
    void cleanup() { ModeFlags::debug = false; }

    void summaryFullAndUndo();
    void undoOfSeveralRows();
    void infinityShownAndRestored();
    void followsReplacedHistory();
    void emptyWithoutDebugMode();
};

namespace {

QStringList rows(const QTableWidget* table)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        texts << cells.join('|');
    }
    return texts;
}

void undo(HistoryViewer& viewer, const QList<int>& summaryRows)
{
    QTableWidget* summary = viewer.summaryTable();
    summary->clearSelection();
    for (int row : summaryRows)
        summary->selectionModel()->select(summary->model()->index(row, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    viewer.findChild<QPushButton*>("pbUndo")->click();
}

} // namespace

void TestHistoryViewer::summaryFullAndUndo()
{
    CommonDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("test"));
    HistoryViewer viewer;
    viewer.setup(&model);
    QCOMPARE(viewer.summaryTable()->rowCount(), 0);

    DMTDouble& samples = model.ChartSamplesAvg;
    samples.setValue(10);
    samples.setValue(20);
    QCOMPARE(rows(viewer.summaryTable()), QStringList { "ChartSamplesAvg|50|20" });
    QCOMPARE(rows(viewer.fullTable()),
        (QStringList { "ChartSamplesAvg|50|10", "ChartSamplesAvg|10|20" }));

    undo(viewer, { 0 });
    QCOMPARE(samples.value(), 50.0);
    QCOMPARE(viewer.summaryTable()->rowCount(), 0);
    QCOMPARE(viewer.fullTable()->rowCount(), 3);
    QCOMPARE(rows(viewer.fullTable()).last(), QString("ChartSamplesAvg|20|50"));

    // nothing selected: nothing set
    samples.setValue(5);
    undo(viewer, {});
    QCOMPARE(samples.value(), 5.0);
}

void TestHistoryViewer::undoOfSeveralRows()
{
    CommonDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("test"));
    HistoryViewer viewer;
    viewer.setup(&model);
    model.ChartSamplesAvg.setValue(10);
    model.AvgSkipPct.setValue(model.AvgSkipPct.value() + 5);
    model.ShowLimits.setValue(!model.ShowLimits.value());
    QCOMPARE(viewer.summaryTable()->rowCount(), 3);
    // sorted by abbreviation, as the history keeps them
    QCOMPARE(viewer.summaryTable()->item(0, 0)->text(), QString("AvgSkipPct"));

    undo(viewer, { 0, 1, 2 });
    QCOMPARE(viewer.summaryTable()->rowCount(), 0);
    QCOMPARE(model.ChartSamplesAvg.value(), 50.0);
    QCOMPARE(model.ShowLimits.value(), model.ShowLimits.defaultValue());
}

void TestHistoryViewer::infinityShownAndRestored()
{
    CommonDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("test"));
    DMTDouble& samples = model.ChartSamplesAvg;
    samples.setValue(1e200);
    model.stopHistory(); // a save: the current texts become the start
    model.startHistory();
    HistoryViewer viewer;
    viewer.setup(&model);

    samples.setValue(5);
    QCOMPARE(rows(viewer.summaryTable()), QStringList { "ChartSamplesAvg|\u221E|5" });
    QCOMPARE(rows(viewer.fullTable()), QStringList { "ChartSamplesAvg|\u221E|5" });
    undo(viewer, { 0 });
    QCOMPARE(samples.value(), 1e200);
    QCOMPARE(rows(viewer.fullTable()).last(), QString("ChartSamplesAvg|5|\u221E"));
}

void TestHistoryViewer::followsReplacedHistory()
{
    CommonDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("test"));
    HistoryViewer viewer;
    viewer.setup(&model);
    model.ChartSamplesAvg.setValue(10);
    QCOMPARE(viewer.fullTable()->rowCount(), 1);

    model.setup(QStringLiteral("another")); // deletes and replaces the history
    QCOMPARE(viewer.fullTable()->rowCount(), 0);
    const QString start = model.ChartSamplesAvg.toString();
    model.ChartSamplesAvg.setValue(20);
    QCOMPARE(rows(viewer.fullTable()), QStringList { "ChartSamplesAvg|" + start + "|20" });
    undo(viewer, { 0 });
    QCOMPARE(model.ChartSamplesAvg.toString(), start);
}

void TestHistoryViewer::emptyWithoutDebugMode()
{
    ModeFlags::debug = false;
    CommonDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("test"));
    HistoryViewer viewer;
    viewer.setup(&model);
    model.ChartSamplesAvg.setValue(10);
    QCOMPARE(viewer.summaryTable()->rowCount(), 0);
    QCOMPARE(viewer.fullTable()->rowCount(), 0);

    // a viewer whose model goes first
    auto* gone = new CommonDataModel(WORKING_MODEL);
    gone->setup(QStringLiteral("test"));
    HistoryViewer orphan;
    orphan.setup(gone);
    delete gone;
    orphan.populateTable();
    undo(orphan, {});
}

VRC_TEST_MAIN(TestHistoryViewer)
#include "tst_historyviewer.moc"
