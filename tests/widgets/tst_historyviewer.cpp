#include "TestEnvironment.h"

#include "BelvantaDataModel.h"
#include "CommonDataModel.h"
#include "DataModelHistory.h"
#include "Globals.h"
#include "HistoryViewer.h"
#include "PimoDataModel.h"
#include "Settings.h"

#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// The history dock over a real working model: summary and full tables, undo
// of selected summary rows, infinity shown as its sign, and a history that the
// model replaces when it is set up again.
class TestHistoryViewer : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        ModeFlags::debug = true;
        m_deviceModel = globalDeviceModel.toString();
    }
    void cleanup()
    {
        ModeFlags::debug = false;
        globalDeviceModel.setValue(m_deviceModel);
    }

    void summaryFullAndUndo();
    void undoOfSeveralRows();
    void summaryKeptAsTheHistoryHasIt();
    void undoOfEverythingGivesTheStartBack_data();
    void undoOfEverythingGivesTheStartBack();
    void infinityShownAndRestored();
    void followsReplacedHistory();
    void emptyWithoutDebugMode();

private:
    QString m_deviceModel;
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

// Every value of the model as "abbreviation=text".
QStringList modelTexts(const DataModelBase& model)
{
    QStringList texts;
    for (const DMTValue* value : model.values(true, true))
        texts << value->abbrev() + '=' + value->toString();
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

// Rows added and removed one change at a time end as a table filled afresh
// from the history: one row per differing parameter, sorted.
void TestHistoryViewer::summaryKeptAsTheHistoryHasIt()
{
    PimoDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("RD5401P01"));
    HistoryViewer viewer;
    viewer.setup(&model);
    QCOMPARE(viewer.summaryTable()->rowCount(), 0);
    QList<DMTDouble*> numbers;
    for (DMTValue* value : model.values(true, true)) {
        auto* number = qobject_cast<DMTDouble*>(value);
        if (number && !number->isReadOnly() && number->isSupported())
            numbers.append(number);
    }
    QVERIFY(numbers.size() > 100);
    // Changed from the last to the first, every third one twice, then every
    // fourth one set back to its start.
    QMap<DMTDouble*, QString> starts;
    for (int i = numbers.size() - 1; i >= 0; --i) {
        starts.insert(numbers.at(i), numbers.at(i)->toString());
        numbers.at(i)->setValue(numbers.at(i)->value() + 1);
        if (i % 3 == 0)
            numbers.at(i)->setValue(numbers.at(i)->value() + 1);
    }
    for (int i = 0; i < numbers.size(); i += 4)
        numbers.at(i)->setFromString(starts.value(numbers.at(i)));

    const QStringList shown = rows(viewer.summaryTable());
    HistoryViewer fresh;
    fresh.setup(&model);
    QCOMPARE(shown, rows(fresh.summaryTable()));
    QVERIFY(shown.size() > numbers.size() / 2);
    QStringList abbrevs;
    for (const QString& row : shown)
        abbrevs << row.section('|', 0, 0);
    QStringList sorted = abbrevs;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(abbrevs, sorted);
    QCOMPARE(QSet<QString>(abbrevs.begin(), abbrevs.end()).size(), abbrevs.size());
}

void TestHistoryViewer::undoOfEverythingGivesTheStartBack_data()
{
    QTest::addColumn<QString>("deviceModel");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("copied");

    // Edits whose dependent values follow in both directions: a nominal and
    // the thresholds kept as percentages of it, ramp times and their rates,
    // delay units quantised to their prescaler. Copied: made in another model
    // and copied into the working one at once, as a device read does.
    const struct {
        const char* name;
        QStringList edits;
        bool copied;
    } rows[] = {
        { "output voltage", { "VOut=1.44" }, false },
        { "percentage, then output voltage", { "PGoodOnPct=90", "VOut=1.44" }, false },
        { "output voltage twice", { "VOut=1.44", "PGoodOnPct=90", "VOut=0.8" }, false },
        { "limits as percentages", { "UseVCPercent=1", "VOut=1.1" }, false },
        { "slew rates entered", { "UseTmRate=1", "VOut=1.0" }, false },
        { "delay prescaler", { "MfrDlyUnitPresc=3" }, false },
        // The emptiness flags follow every first-set coefficient, not
        // only the gain that a calculation writes.
        { "pin strap, then a coefficient", { "Config0ResistorType=1", "C2TrzK=1000000000" },
            false },
        { "output voltage, copied", { "VOut=1.44" }, true },
        { "input voltage, copied", { "VIn=10" }, true },
        { "slew rates entered, copied", { "UseTmRate=1", "VOut=1.0" }, true },
    };
    for (const QString deviceModel : { "RD5401P01", "RM6430L01" }) {
        for (const auto& row : rows) {
            QTest::newRow(qPrintable(deviceModel + ", " + row.name))
                << deviceModel << row.edits << row.copied;
        }
    }
}

void TestHistoryViewer::undoOfEverythingGivesTheStartBack()
{
    QFETCH(QString, deviceModel);
    QFETCH(QStringList, edits);
    QFETCH(bool, copied);
    globalDeviceModel.setValue(deviceModel);
    const auto makeModel = [&deviceModel](int kind) -> std::unique_ptr<CommonDataModel> {
        std::unique_ptr<CommonDataModel> model;
        if (deviceModel.startsWith("RD"))
            model = std::make_unique<PimoDataModel>(kind);
        else
            model = std::make_unique<BelvantaDataModel>(kind);
        model->setup(deviceModel);
        return model;
    };
    std::unique_ptr<CommonDataModel> model = makeModel(WORKING_MODEL);
    std::unique_ptr<CommonDataModel> source = copied ? makeModel(DEVICE_MODEL) : nullptr;
    HistoryViewer viewer;
    viewer.setup(model.get());
    const QStringList start = modelTexts(*model);

    CommonDataModel& edited = copied ? *source : *model;
    for (const QString& edit : edits) {
        DMTValue* value = edited.find(edit.section('=', 0, 0), true);
        QVERIFY2(value, qPrintable(edit));
        const QString before = value->toString();
        value->setFromString(edit.section('=', 1));
        QVERIFY2(value->toString() != before, qPrintable(edit));
    }
    if (copied)
        model->copyValues(*source, false);
    QVERIFY(viewer.summaryTable()->rowCount() > 0);
    QList<int> everyRow;
    for (int row = 0; row < viewer.summaryTable()->rowCount(); ++row)
        everyRow << row;
    undo(viewer, everyRow);

    QCOMPARE(rows(viewer.summaryTable()), QStringList());
    QCOMPARE(modelTexts(*model), start);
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
