#include "DataModelHistory.h"
#include "Globals.h"
#include "TestEnvironment.h"
#include "TestModel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vrctest;

namespace {

QString entryText(const SDataModelEdit& edit)
{
    return edit.abbrev + "|" + edit.oldText + "|" + edit.newText;
}

QStringList orderTexts(const DataModelHistory* history)
{
    QStringList texts;
    for (const SDataModelEdit& edit : history->order())
        texts << entryText(edit);
    return texts;
}

} // namespace

class TestDataModelHistory : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ModeFlags::debug = false; }

    void recordsNothingWithoutTheDebugFlag()
    {
        DataModelHistory history;
        QSignalSpy cleared(&history, &DataModelHistory::signalCleared);
        QSignalSpy summary(&history, &DataModelHistory::signalUpdatedSummary);
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        history.attach(&model);
        model.vout.setValue(2);
        history.detach();
        QVERIFY(history.edits().isEmpty());
        QVERIFY(history.order().isEmpty());
        QCOMPARE(cleared.count(), 0);
        QCOMPARE(summary.count(), 0);

        // nor does a working model's own history
        TestModel working(WORKING_MODEL);
        working.setup("RM6330");
        QVERIFY(working.history() != nullptr);
        working.vout.setValue(2);
        QVERIFY(working.history()->edits().isEmpty());
        QVERIFY(working.history()->order().isEmpty());
    }

    void recordsChangesOfTheWorkingModel()
    {
        ModeFlags::debug = true;
        TestModel model(WORKING_MODEL);
        model.setup("RM6330");
        DataModelHistory* history = model.history();
        QCOMPARE(history->edits().size(), 8);
        QCOMPARE(entryText(history->edits().value("VOut")), QString("VOut|1.2|1.2"));
        QVERIFY(history->order().isEmpty());

        QStringList summaries;
        QStringList fulls;
        connect(history, &DataModelHistory::signalUpdatedSummary,
            [&](SDataModelEdit* edit) { summaries << entryText(*edit); });
        connect(history, &DataModelHistory::signalUpdatedFull,
            [&](SDataModelEdit* edit) { fulls << entryText(*edit); });

        model.label.setValue("B");
        model.label.setValue("C");
        QCOMPARE(entryText(history->edits().value("Label")), QString("Label||C"));
        QCOMPARE(orderTexts(history), (QStringList { "Label||B", "Label|B|C" }));
        QCOMPARE(summaries, (QStringList { "Label||B", "Label||C" }));
        QCOMPARE(fulls, (QStringList { "Label||B", "Label|B|C" }));

        model.label.setValue("");
        QCOMPARE(entryText(history->edits().value("Label")), QString("Label||"));
        QCOMPARE(history->order().size(), 3);

        // a set that leaves the text alone is not recorded
        model.vout.setValue(1.2001);
        QCOMPARE(history->order().size(), 3);

        // a derived value is recorded through its own set
        model.vout.setValue(2);
        QCOMPARE(orderTexts(history).mid(3), (QStringList { "VOutTwice|2.4|4", "VOut|1.2|2" }));
    }

    void previousTextIgnoresCaseAndUnknownValuesGetEmptyEntries()
    {
        ModeFlags::debug = true;
        TestModel model(WORKING_MODEL);
        model.setup("RM6330");
        DataModelHistory* history = model.history();
        model.iout.setValue(20);
        // the label now goes by an abbreviation that differs from IOut only in case
        model.label.init(&model.settings, "IOUT", "Label Text", "", "", false, "");
        model.settings.values.removeLast();
        model.label.setValue("x");
        QCOMPARE(orderTexts(history), (QStringList { "IOut|10|20", "IOUT|20|x" }));
        const SDataModelEdit entry = history->edits().value("IOUT");
        QCOMPARE(entry.abbrev, QString());
        QCOMPARE(entry.oldText, QString());
        QCOMPARE(entry.newText, QString("x"));
        QCOMPARE(history->editsOf("iout").size(), 2);
        QCOMPARE(history->previousText("Enable"), QString("1"));
    }

    void bulkReplayIsRecordedOncePerChangedValue()
    {
        ModeFlags::debug = true;
        TestModel model(WORKING_MODEL);
        model.setup("RM6330");
        model.startBulkOperation();
        model.label.setValue("a");
        model.label.setValue("b");
        model.iout.setValue(30);
        model.iout.setValue(10);
        model.endBulkOperation();
        QCOMPARE(orderTexts(model.history()), QStringList { "Label||b" });
    }

    void detachAndAttach()
    {
        ModeFlags::debug = true;
        TestModel model(WORKING_MODEL);
        model.setup("RM6330");
        DataModelHistory* history = model.history();
        model.vout.setValue(2);
        QSignalSpy cleared(history, &DataModelHistory::signalCleared);

        model.stopHistory();
        QCOMPARE(cleared.count(), 1);
        QVERIFY(history->edits().isEmpty());
        QVERIFY(history->order().isEmpty());
        history->detach();
        QCOMPARE(cleared.count(), 1);
        model.vout.setValue(3);
        QVERIFY(history->order().isEmpty());
        history->whenDataModelSet(&model.vout);
        QVERIFY(history->order().isEmpty());

        model.startHistory();
        QCOMPARE(cleared.count(), 2);
        QCOMPARE(entryText(history->edits().value("VOut")), QString("VOut|3|3"));
        model.startHistory(); // attaching again connects once
        model.vout.setValue(4);
        QCOMPARE(orderTexts(history), (QStringList { "VOutTwice|6|8", "VOut|3|4" }));

        // a call without a value and without a sending value is ignored
        history->whenDataModelSet(nullptr);
        QCOMPARE(history->order().size(), 2);
    }
};

VRC_TEST_MAIN(TestDataModelHistory)
#include "tst_datamodelhistory.moc"
