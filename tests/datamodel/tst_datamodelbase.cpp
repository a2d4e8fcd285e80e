#include "DataModelHistory.h"
#include "Globals.h"
#include "LocaleScope.h"
#include "LogCapture.h"
#include "TestEnvironment.h"
#include "TestModel.h"

#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

QStringList abbrevs(const QList<DMTValue*>& values)
{
    QStringList result;
    for (const DMTValue* value : values)
        result << value->abbrev();
    return result;
}

QStringList spiedAbbrevs(const QSignalSpy& spy)
{
    QStringList result;
    for (const QList<QVariant>& call : spy)
        result << call.at(0).value<DMTValue*>()->abbrev();
    return result;
}

const QStringList allAbbrevs { "VOut", "IOut", "VOutTwice", "Enable", "Label", "CalcError",
    "REG_CTRL", "FwRev" };

} // namespace

class TestDataModelBase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<DMTValue*>("DMTValue*");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void cleanup() { ModeFlags::debug = false; }

    // --- set-up ---

    void setupSequence()
    {
        TestModel model(DEVICE_MODEL);
        QCOMPARE(model.modelName(), QString("uninitialized"));
        model.setup("uninitialized");
        QCOMPARE(model.initializeCalls, 0);

        QSignalSpy initialized(&model, &DataModelBase::initialized);
        QSignalSpy set(&model, &DataModelBase::signalSet);
        QSignalSpy validate(&model, &DataModelBase::signalValidate);
        QSignalSpy ended(&model, &DataModelBase::bulkOperationEnded);
        model.setup("RM6330");
        QCOMPARE(model.modelName(), QString("RM6330"));
        QCOMPARE(model.initializeCalls, 1);
        QCOMPARE(model.recalculateCalls, 2); // set-up and the closing bulk step
        QCOMPARE(model.connectCalls, 1);
        QCOMPARE(initialized.count(), 1);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!model.isBulkOperationActive());
        QCOMPARE(model.history(), nullptr);

        // every value with a text is announced once; every value is revalidated
        QCOMPARE(spiedAbbrevs(set),
            (QStringList { "VOut", "IOut", "VOutTwice", "Enable", "REG_CTRL", "FwRev" }));
        QCOMPARE(spiedAbbrevs(validate), allAbbrevs);
        QCOMPARE(model.twice.value(), 2.4);
        // the derived value is part of the baseline
        QVERIFY(!model.twice.isEdited());
        QCOMPARE(model.listNames(), (QStringList { "Main", "Settings", "Firmware" }));
        QCOMPARE(model.findByObjectName("Output Current"), &model.iout);

        model.setup("RM6330");
        QCOMPARE(model.initializeCalls, 1);
        QCOMPARE(initialized.count(), 1);

        // the model's own wiring is live after set-up
        model.vout.setValue(1.5);
        QCOMPARE(model.twice.value(), 3.0);
    }

    void setupOfAWorkingModelCreatesRulesAfterTheBulkStep()
    {
        ModeFlags::debug = true;
        TestModel model(WORKING_MODEL);
        QCOMPARE(model.history(), nullptr);
        model.setup("RM6330");
        QVERIFY(model.history() != nullptr);
        QCOMPARE(model.history()->edits().size(), allAbbrevs.size());
        // the closing revalidation reached no rule engine
        QCOMPARE(model.vout.state(), int(DMTValue::UNDEFINED));

        model.vout.setValue(6);
        QCOMPARE(model.vout.state(), int(DMTValue::ERROR));
        QCOMPARE(model.vout.errors(),
            QStringList { "Value 6.000 out of range (Valid range 0.000 to 5.000)" });
        model.vout.setValue(2);
        QCOMPARE(model.vout.state(), int(DMTValue::OK));
        QVERIFY(model.vout.errors().isEmpty());

        // a second set-up replaces the history
        DataModelHistory* first = model.history();
        QSignalSpy destroyed(first, &QObject::destroyed);
        model.setup("RM6331");
        QCOMPARE(destroyed.count(), 1);
        QVERIFY(model.history() != nullptr);
        QCOMPARE(model.initializeCalls, 2);
    }

    void setupOfAChangeViewerCopy()
    {
        TestModel model(CHANGE_VIEWER_MODEL);
        QSignalSpy started(&model, &DataModelBase::bulkOperationStarted);
        QSignalSpy ended(&model, &DataModelBase::bulkOperationEnded);
        QSignalSpy initialized(&model, &DataModelBase::initialized);
        model.setup("RM6330");
        QCOMPARE(model.recalculateCalls, 0);
        QCOMPARE(model.connectCalls, 0);
        QCOMPARE(started.count(), 1);
        QCOMPARE(ended.count(), 0);
        QCOMPARE(initialized.count(), 1);
        QCOMPARE(model.history(), nullptr);
        QCOMPARE(model.twice.value(), 0.0);
        QCOMPARE(model.findByObjectName("Output Voltage"), &model.vout);

        // a change is announced at once, also inside a bulk operation
        QSignalSpy set(&model, &DataModelBase::signalSet);
        model.startBulkOperation();
        QVERIFY(!model.vout.signalsBlocked());
        model.vout.setValue(2);
        QCOMPARE(set.count(), 1);
        model.endBulkOperation();
        QCOMPARE(set.count(), 1);
        QCOMPARE(ended.count(), 0);
        QVERIFY(!model.isBulkOperationActive());
    }

    void reinitializeReturnsEveryValueToItsDefinition()
    {
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        model.vout.setValue(3);
        model.label.setValue("x");
        QSignalSpy ended(&model, &DataModelBase::bulkOperationEnded);
        model.startBulkOperation();
        model.reinitialize();
        QVERIFY(model.isBulkOperationActive());
        QCOMPARE(ended.count(), 0);
        model.endBulkOperation();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(model.vout.value(), 1.2);
        QCOMPARE(model.label.toString(), QString());
        QCOMPARE(model.initializeCalls, 2);
        QCOMPARE(model.connectCalls, 1);
    }

    // --- access ---

    void valueFilters_data()
    {
        QTest::addColumn<bool>("includeInternal");
        QTest::addColumn<bool>("includeAll");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << true << true << allAbbrevs;
        QTest::newRow("no internal")
            << false << true
            << QStringList { "VOut", "IOut", "Enable", "Label", "CalcError", "REG_CTRL", "FwRev" };
        QTest::newRow("configurable")
            << false << false << QStringList { "VOut", "IOut", "Enable", "Label", "REG_CTRL" };
        QTest::newRow("configurable and internal")
            << true << false << QStringList { "VOut", "IOut", "Enable", "Label", "REG_CTRL" };
    }

    void valueFilters()
    {
        QFETCH(bool, includeInternal);
        QFETCH(bool, includeAll);
        QFETCH(QStringList, expected);
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        QCOMPARE(abbrevs(model.values(includeInternal, includeAll)), expected);
    }

    void find_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("abbrevOnly");
        QTest::addColumn<QString>("found"); // display name of the value found, "" for none
        QTest::newRow("name with blanks")
            << "Int Temperature Sensitivity" << false << "Int_Temperature_sensitivity";
        QTest::newRow("name with underscores")
            << "int_temperature_SENSITIVITY" << false << "Int_Temperature_sensitivity";
        QTest::newRow("abbrev only ignores names") << "Int Temperature Sensitivity" << true << "";
        QTest::newRow("abbrev any case") << "inttempsen" << true << "Int_Temperature_sensitivity";
        QTest::newRow("abbrev through names") << "REG_CTRL" << false << "Control Register";
        QTest::newRow("blank matches underscore in abbrev")
            << "reg ctrl" << true << "Control Register";
        QTest::newRow("internal found") << "VOutTwice" << true << "Twice Output Voltage";
        QTest::newRow("earlier value wins") << "Shared" << true << "INT TEMPERATURE SENSITIVITY";
        QTest::newRow("name of an earlier value beats a later abbrev")
            << "Label" << false << "Label";
        QTest::newRow("later abbrev when names are skipped") << "Label" << true << "Label Text";
        QTest::newRow("none") << "Nothing" << false << "";
    }

    void find()
    {
        QFETCH(QString, key);
        QFETCH(bool, abbrevOnly);
        QFETCH(QString, found);
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        // re-defined in place: each init registers again, so drop the second entry
        model.vout.init(&model.main, "IntTempSen", "Int_Temperature_sensitivity", "", "", false, 0,
            -1, -1, 0, 3, -1, -1);
        model.main.values.removeLast();
        model.iout.init(&model.main, "Shared", "INT TEMPERATURE SENSITIVITY", "", "", false, 0, -1,
            -1, 0, 1, -1, -1);
        model.main.values.removeLast();
        model.revision.init(&model.firmware, "Shared", "Firmware Revision", "", "", false, "");
        model.firmware.values.removeLast();
        model.enable.setName("Label");

        DMTValue* value = model.find(key, abbrevOnly);
        QCOMPARE(value ? value->name() : QString(), found);
        // Letter case is not the locale's: in Turkish, I and i are no pair.
        const LocaleScope turkish(QStringLiteral("tr_TR"));
        QCOMPARE(model.find(key, abbrevOnly), value);
    }

    // find() answers from an index that follows every change of a name, an
    // abbreviation or a list.
    void findFollowsRenames()
    {
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        QCOMPARE(model.find("Output Current", false), &model.iout);
        model.iout.setName("Load Current");
        QCOMPARE(model.find("Output Current", false), nullptr);
        QCOMPARE(model.find("load_current", false), &model.iout);

        model.iout.init(&model.main, "ILoad", "Load Current", "A", "", false, 1, -1, -1, 0, 1, -1,
            -1);
        model.main.values.removeLast(); // registered again by init
        QCOMPARE(model.find("IOut", true), nullptr);
        QCOMPARE(model.find("iload", true), &model.iout);

        model.main.values.removeAll(&model.iout);
        QCOMPARE(model.find("ILoad", true), nullptr);
        model.settings.values.append(&model.iout);
        QCOMPARE(model.find("ILoad", true), &model.iout);

        model.reinitialize(); // the model's own definitions again
        QCOMPARE(model.find("IOut", true), &model.iout);
        QCOMPARE(model.find("ILoad", true), nullptr);

        // Renamed and back (as a family renames a value after each
        // re-initialisation), or renamed in another model.
        model.iout.setName("Other Current");
        model.iout.setName("Output Current");
        QCOMPARE(model.find("output current", false), &model.iout);
        QCOMPARE(model.find("Other Current", false), nullptr);
        TestModel other(DEVICE_MODEL);
        other.setup("RM6330");
        QCOMPARE(other.find("Output Current", false), &other.iout);
        other.iout.setName("Other Current");
        QCOMPARE(model.find("Output Current", false), &model.iout);
        QCOMPARE(other.find("Other Current", false), &other.iout);
        QCOMPARE(other.find("Output Current", false), nullptr);
    }

    void objectNameMapWarnsOfDuplicates()
    {
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        QCOMPARE(model.findByObjectName("Output Enable"), &model.enable);
        QCOMPARE(model.findByObjectName("output enable"), nullptr);
        model.label.setName("Output Enable");
        LogCapture capture;
        model.createObjectNameMap();
        QCOMPARE(capture.texts(QtWarningMsg),
            QStringList { "Attempting to insert duplicate object name into datamodel map (object "
                          "name 'Output Enable')" });
        QCOMPARE(model.findByObjectName("Output Enable"), &model.label);
        QCOMPARE(model.findByObjectName("Label Text"), nullptr);
    }

    void resetDefaultsAndWriteRequired()
    {
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        QVERIFY(!model.isWriteRequired());

        model.vout.setFound(2.0);
        model.vout.setValue(2.5);
        model.enable.setValue(false);
        model.label.setValue("mine");
        model.reg.setValue("2a");
        model.calcError.setValue("oops"); // read-only: not counted
        {
            LogCapture capture;
            QVERIFY(model.isWriteRequired());
            QCOMPARE(capture.texts(QtDebugMsg),
                (QStringList { "isWriteRequired: abbrev VOut, isFF 1, val 2.5",
                    "isWriteRequired: abbrev Enable, isFF 0, val 0",
                    "isWriteRequired: abbrev Label, isFF 0, val mine",
                    "isWriteRequired: abbrev REG_CTRL, isFF 0, val 0x002A" }));
        }

        model.resetDefaults();
        LogCapture capture;
        QVERIFY(!model.isWriteRequired());
        QVERIFY(capture.texts(QtDebugMsg).isEmpty());
        for (DMTValue* value : model.values(true, true))
            QVERIFY2(!value->isEdited(), qPrintable(value->abbrev()));
        QCOMPARE(model.vout.valueAsFound(), 2.5);
        QCOMPARE(model.vout.defaultValue(), 2.5);
        QCOMPARE(model.enable.defaultValue(), false);
        QCOMPARE(model.reg.defaultValue(), QString("2a"));
        QCOMPARE(model.calcError.defaultValue(), QString("oops"));
        QCOMPARE(model.iout.defaultValue(), 10.0); // untouched
    }

    void relaysCarryTheValue()
    {
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        model.connectValueSignals(); // a second call adds nothing
        QSignalSpy set(&model, &DataModelBase::signalSet);
        QSignalSpy state(&model, &DataModelBase::signalState);
        QSignalSpy validate(&model, &DataModelBase::signalValidate);
        QSignalSpy modified(&model, &DataModelBase::signalModified);

        model.iout.setValue(20);
        QCOMPARE(spiedAbbrevs(set), QStringList { "IOut" });
        QCOMPARE(spiedAbbrevs(validate), QStringList { "IOut" });
        QCOMPARE(validate.at(0).at(1).toBool(), false);
        model.iout.revalidate(true);
        QCOMPARE(validate.at(1).at(1).toBool(), true);
        model.iout.setState(DMTValue::WARN, false);
        QCOMPARE(spiedAbbrevs(state), QStringList { "IOut" });
        model.iout.setWriteRequired(true);
        QCOMPARE(spiedAbbrevs(modified), QStringList { "IOut" });
        QCOMPARE(modified.at(0).at(1).toBool(), true);

        // the relay slots also serve connections made by name
        DMTDouble outsider;
        outsider.init(nullptr, "Outsider", "Outsider", "", "", false, 0, -1, -1, 0, 0, -1, -1);
        connect(&outsider, SIGNAL(signalSet()), &model, SLOT(whenSignalSet()));
        connect(&outsider, SIGNAL(signalValidate(bool)), &model, SLOT(whenSignalValidate(bool)));
        outsider.setValue(1);
        QCOMPARE(spiedAbbrevs(set), (QStringList { "IOut", "Outsider" }));
        QCOMPARE(spiedAbbrevs(validate), (QStringList { "IOut", "IOut", "Outsider" }));
        set.clear();
        validate.clear();

        // a sender that is not a value is ignored
        QObject other;
        connect(&other, &QObject::objectNameChanged, &model, &DataModelBase::whenSignalSet);
        other.setObjectName("x");
        model.whenSignalValidate(false);
        QCOMPARE(set.count(), 0);
        QCOMPARE(validate.count(), 0);
    }

    // The relay runs between the listeners connected before the model's set-up
    // and those connected after it, for each of the four signals.
    void relaysKeepTheListenersOrder()
    {
        TestModel model(DEVICE_MODEL);
        QStringList calls;
        const auto listen = [&](DMTValue* value, const QString& when) {
            connect(value, &DMTValue::signalSet, [&calls, when] { calls << when + " set"; });
            connect(value, &DMTValue::signalState, [&calls, when] { calls << when + " state"; });
            connect(value, &DMTValue::signalValidate,
                [&calls, when] { calls << when + " validate"; });
            connect(value, &DMTValue::signalModified,
                [&calls, when] { calls << when + " modified"; });
        };
        listen(&model.iout, "before");
        model.setup("RM6330");
        listen(&model.iout, "after");
        connect(&model, &DataModelBase::signalSet, [&calls] { calls << "model set"; });
        connect(&model, &DataModelBase::signalState, [&calls] { calls << "model state"; });
        connect(&model, &DataModelBase::signalValidate, [&calls] { calls << "model validate"; });
        connect(&model, &DataModelBase::signalModified, [&calls] { calls << "model modified"; });
        calls.clear();

        model.iout.setValue(20);
        model.iout.setState(DMTValue::WARN, false);
        model.iout.setWriteRequired(true);
        QCOMPARE(calls,
            QStringList({ "before set", "model set", "after set", "before validate",
                "model validate", "after validate", "before state", "model state", "after state",
                "before modified", "model modified", "after modified" }));

        // A value without earlier listeners: the model first.
        listen(&model.enable, "after");
        calls.clear();
        model.enable.setValue(false);
        model.enable.setState(DMTValue::WARN, false);
        model.enable.setWriteRequired(true);
        QCOMPARE(calls,
            QStringList({ "model set", "after set", "model validate", "after validate",
                "model state", "after state", "model modified", "after modified" }));

        // Blocked signals relay nothing.
        calls.clear();
        model.enable.blockSignals(true);
        model.enable.setValue(true);
        model.enable.blockSignals(false);
        QCOMPARE(calls, QStringList());
    }

    // A value listed by two models is relayed by both; one that outlives its
    // model is relayed once by the next.
    void relaysOfSharedAndSurvivingValues()
    {
        DMTDouble shared;
        shared.init(nullptr, "Shared", "Shared", "", "", false, 0, -1, -1, 0, 0, -1, -1);
        TestModel first(DEVICE_MODEL);
        first.setup("RM6330");
        first.main.values.append(&shared);
        first.connectValueSignals();
        auto second = std::make_unique<TestModel>(DEVICE_MODEL);
        second->setup("RM6330");
        second->main.values.append(&shared);
        second->connectValueSignals();
        second->connectValueSignals();
        QSignalSpy firstSet(&first, &DataModelBase::signalSet);
        QSignalSpy secondSet(second.get(), &DataModelBase::signalSet);
        shared.setValue(1);
        QCOMPARE(spiedAbbrevs(firstSet), QStringList { "Shared" });
        QCOMPARE(spiedAbbrevs(secondSet), QStringList { "Shared" });

        DMTDouble survivor;
        survivor.init(nullptr, "Survivor", "Survivor", "", "", false, 0, -1, -1, 0, 0, -1, -1);
        second->main.values.append(&survivor);
        second->connectValueSignals();
        second.reset();
        survivor.setValue(1); // its model is gone: nothing is relayed
        first.main.values.append(&survivor);
        first.connectValueSignals();
        first.connectValueSignals();
        firstSet.clear();
        survivor.setValue(2);
        QCOMPARE(spiedAbbrevs(firstSet), QStringList { "Survivor" });
        first.main.values.removeAll(&shared);
        first.main.values.removeAll(&survivor);
    }

    // --- bulk operations ---

    void bulkChangeAndRevertIsNotAnnouncedButRevalidated()
    {
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        QSignalSpy set(&model, &DataModelBase::signalSet);
        QSignalSpy validate(&model, &DataModelBase::signalValidate);
        QSignalSpy value(&model.iout, &DMTDouble::signalValue);
        QSignalSpy options(&model.iout, &DMTValue::signalOptions);

        model.startBulkOperation();
        QVERIFY(model.iout.signalsBlocked());
        model.iout.setValue(30);
        model.iout.setValue(10);
        model.label.setValue("changed");
        QCOMPARE(set.count(), 0);
        QCOMPARE(validate.count(), 0);
        model.endBulkOperation();

        QCOMPARE(spiedAbbrevs(set), QStringList { "Label" });
        QCOMPARE(value.count(), 0);
        QCOMPARE(spiedAbbrevs(validate), allAbbrevs);
        QCOMPARE(options.count(), 1);
        QVERIFY(!model.iout.signalsBlocked());
    }

    void bulkReplayOrder()
    {
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        QStringList events;
        connect(&model.vout, &DMTDouble::signalValue, [&] { events << "VOut value"; });
        connect(&model, &DataModelBase::signalSet,
            [&](DMTValue* v) { events << v->abbrev() + " set"; });
        connect(&model.vout, &DMTValue::signalOptions, [&] { events << "VOut options"; });
        connect(&model, &DataModelBase::signalValidate,
            [&](DMTValue* v) { events << v->abbrev() + " validate"; });
        connect(&model, &DataModelBase::bulkOperationEnded, [&] { events << "ended"; });

        const int recalculations = model.recalculateCalls;
        model.startBulkOperation();
        model.vout.setValue(2);
        model.endBulkOperation();
        QCOMPARE(model.recalculateCalls, recalculations + 1);
        QVERIFY(model.recalculateSawBlocked);
        QCOMPARE(events.mid(0, 5),
            (QStringList {
                "VOut value", "VOut set", "VOutTwice set", "VOut options", "VOut validate" }));
        QCOMPARE(events.last(), QString("ended"));
        QCOMPARE(events.count("VOutTwice set"), 1);
        QCOMPARE(model.twice.value(), 4.0);
    }

    // Closing with REVALIDATE_CHANGES validates what changed (text or range)
    // and what held no result; the rest keeps its validation and announces
    // its state.
    void closeRevalidatingChanges()
    {
        TestModel model(WORKING_MODEL);
        model.setup("RM6330");
        model.vout.setValue(6); // outside 0 to 5
        model.startBulkOperation();
        model.endBulkOperation(); // every value validated
        QCOMPARE(model.vout.state(), int(DMTValue::ERROR));
        const QStringList voutErrors = model.vout.errors();
        QCOMPARE(model.iout.state(), int(DMTValue::OK));

        QSignalSpy validate(&model, &DataModelBase::signalValidate);
        QSignalSpy state(&model, &DataModelBase::signalState);
        model.startBulkOperation();
        model.reinitialize(); // as a project load does: every value back to its definition
        model.vout.setValue(6);
        model.iout.setValue(20);
        model.endBulkOperation(DataModelBase::REVALIDATE_CHANGES);
        QCOMPARE(spiedAbbrevs(validate), QStringList { "IOut" });
        QCOMPARE(model.vout.state(), int(DMTValue::ERROR));
        QCOMPARE(model.vout.errors(), voutErrors);
        QCOMPARE(model.iout.state(), int(DMTValue::OK));
        QCOMPARE(state.count(), allAbbrevs.size());

        // Lists reordered during the operation: each value is compared with
        // its own start.
        validate.clear();
        model.startBulkOperation();
        model.settings.values.move(0, model.settings.values.size() - 1);
        model.iout.setValue(21);
        model.endBulkOperation(DataModelBase::REVALIDATE_CHANGES);
        QCOMPARE(spiedAbbrevs(validate), QStringList { "IOut" });
        model.settings.values.move(model.settings.values.size() - 1, 0);

        // A range that changed, and a value that held no result.
        validate.clear();
        model.label.setState(DMTValue::NOT_VALIDATED, false);
        model.startBulkOperation();
        model.iout.setMaximum(15);
        model.endBulkOperation(DataModelBase::REVALIDATE_CHANGES);
        QCOMPARE(spiedAbbrevs(validate), (QStringList { "IOut", "Label" }));
        QCOMPARE(model.iout.state(), int(DMTValue::ERROR));

        // Without the option every value is validated.
        validate.clear();
        model.startBulkOperation();
        model.endBulkOperation();
        QCOMPARE(spiedAbbrevs(validate), allAbbrevs);
    }

    void nestedBracketsReplayOnceAtTheOuterClose()
    {
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        QSignalSpy started(&model, &DataModelBase::bulkOperationStarted);
        QSignalSpy ended(&model, &DataModelBase::bulkOperationEnded);
        QSignalSpy set(&model, &DataModelBase::signalSet);
        LogCapture capture;

        model.startBulkOperation();
        model.startBulkOperation();
        QCOMPARE(started.count(), 1);
        QCOMPARE(capture.count("Bulk operation started"), 1);
        model.iout.setValue(12);
        model.endBulkOperation();
        QVERIFY(model.isBulkOperationActive());
        QVERIFY(model.iout.signalsBlocked());
        QCOMPARE(ended.count(), 0);
        QCOMPARE(set.count(), 0);
        model.iout.setValue(13);
        model.endBulkOperation();
        QVERIFY(!model.isBulkOperationActive());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(spiedAbbrevs(set), QStringList { "IOut" });

        QVERIFY(capture.contains(
            "Bulk operation started on data model deviceType 1, bulkOperationLevel 1"));
        QVERIFY(capture.contains(
            "Bulk operation ending on data model deviceType 1, bulkOperationLevel 1"));
        QVERIFY(capture.contains("endBulkOperation was fine. (Seconds: tmCalculate=0, tmUnblock=0, "
                                 "tmSignal=0, tmValidate=0, tmEmit=0, tmTotal=0, #Changed=1/8)"));
    }

    void closeWithoutOpen()
    {
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        QSignalSpy ended(&model, &DataModelBase::bulkOperationEnded);
        QSignalSpy set(&model, &DataModelBase::signalSet);
        model.endBulkOperation();
        QVERIFY(!model.isBulkOperationActive());
        QCOMPARE(ended.count(), 1);
        // no snapshot entries left from the set-up: every value with a text counts as changed
        QCOMPARE(spiedAbbrevs(set),
            (QStringList { "VOut", "IOut", "VOutTwice", "Enable", "REG_CTRL", "FwRev" }));

        // the level never goes below 0: the next open is outermost again
        QSignalSpy started(&model, &DataModelBase::bulkOperationStarted);
        model.startBulkOperation();
        QCOMPARE(started.count(), 1);
        QVERIFY(model.vout.signalsBlocked());
        model.endBulkOperation();
        QVERIFY(!model.isBulkOperationActive());
        QVERIFY(!model.vout.signalsBlocked());
    }

    void slowValuesAreLogged()
    {
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        ModeFlags::debug = true;
        connect(&model, &DataModelBase::signalSet, [](DMTValue* v) {
            if (v->abbrev() == "Label")
                QTest::qSleep(30);
        });
        LogCapture capture;
        model.startBulkOperation();
        model.label.setValue("slow");
        model.endBulkOperation();
        const QStringList warnings = capture.texts(QtWarningMsg);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(
            warnings.first().startsWith("in-endBulkOperation (signal stage): Field Label took "),
            qPrintable(warnings.first()));
    }

    // --- copy, compare, match ---

    void copyBetweenModelsOfDifferentKinds_data()
    {
        QTest::addColumn<int>("targetKind");
        QTest::newRow("device to working") << int(WORKING_MODEL);
        QTest::newRow("device to device") << int(DEVICE_MODEL);
        QTest::newRow("device to change viewer") << int(CHANGE_VIEWER_MODEL);
    }

    void copyBetweenModelsOfDifferentKinds()
    {
        QFETCH(int, targetKind);
        TestModel source(DEVICE_MODEL, 5);
        source.setup("RM6330");
        source.vout.setPrecision(4);
        source.vout.setValue(1.23456);
        source.enable.setValue(false);
        source.label.setValue("copied");
        source.reg.setValue("0x2a");
        source.calcError.setValue("bad");
        source.revision.setValue("RevA 02.00.00");

        TestModel target(targetKind, 1);
        target.setup("RM6330");
        QSignalSpy ended(&target, &DataModelBase::bulkOperationEnded);
        QSignalSpy set(&target, &DataModelBase::signalSet);
        LogCapture capture;
        target.copyValues(source, false);

        QVERIFY(
            capture.contains("Trying to copyValues between different models (this=1, other=5)"));
        QCOMPARE(target.vout.precision(), 4);
        QCOMPARE(target.vout.value(), 1.23456);
        QCOMPARE(target.vout.toString(), QString("1.2346"));
        QCOMPARE(target.enable.value(), false);
        QCOMPARE(target.label.toString(), QString("copied"));
        QCOMPARE(target.reg.value(), QString("0x002A")); // through the text form
        QCOMPARE(target.calcError.toString(), QString("bad"));
        QCOMPARE(target.revision.toString(), QString("RevA 02.00.00"));
        QVERIFY(!target.isBulkOperationActive());
        if (targetKind == CHANGE_VIEWER_MODEL) {
            QCOMPARE(ended.count(), 0);
        } else {
            QCOMPARE(ended.count(), 1);
            QCOMPARE(spiedAbbrevs(set),
                (QStringList {
                    "VOut", "VOutTwice", "Enable", "Label", "CalcError", "REG_CTRL", "FwRev" }));
        }
    }

    void copyCoerce_data()
    {
        QTest::addColumn<bool>("coerce");
        QTest::addColumn<double>("source");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("logged");
        QTest::newRow("noise coerced") << true << 1.004 << 1.000 << int(DMTValue::OK) << true;
        QTest::newRow("real change taken") << true << 1.2 << 1.2 << int(DMTValue::ERROR) << false;
        QTest::newRow("noise without coerce")
            << false << 1.004 << 1.004 << int(DMTValue::ERROR) << false;
        QTest::newRow("change without coerce")
            << false << 1.2 << 1.2 << int(DMTValue::ERROR) << false;
        QTest::newRow("valid copy") << true << 1.001 << 1.001 << int(DMTValue::OK) << false;
    }

    void copyCoerce()
    {
        QFETCH(bool, coerce);
        QFETCH(double, source);
        QFETCH(double, expected);
        QFETCH(int, state);
        QFETCH(bool, logged);

        TestModel target(DEVICE_MODEL);
        target.setup("RM6330");
        target.vout.setMaximum(1.002);
        target.vout.setValue(1.0);
        target.vout.setSelfValidating(true);
        QCOMPARE(target.vout.state(), int(DMTValue::OK));

        TestModel other(DEVICE_MODEL);
        other.setup("RM6330");
        other.vout.setValue(source);

        LogCapture capture;
        target.copyValues(other, coerce);
        QCOMPARE(target.vout.value(), expected);
        QCOMPARE(target.vout.state(), state);
        QCOMPARE(
            capture.contains(
                QString("CopyValues: Coercing, name VOut from value %1 to value 1").arg(source)),
            logged);
    }

    void copyIntoAShorterModelStopsAtItsEnd()
    {
        TestModel source(DEVICE_MODEL);
        source.setup("RM6330");
        source.vout.setValue(3);
        TestModel target(DEVICE_MODEL);
        target.setup("RM6330");
        target.firmware.values.clear();
        target.settings.values.clear();
        target.copyValues(source, false);
        QCOMPARE(target.vout.value(), 3.0);
    }

    void compareValues()
    {
        TestModel a(DEVICE_MODEL);
        a.setup("RM6330");
        TestModel b(DEVICE_MODEL);
        b.setup("RM6330");
        {
            LogCapture capture;
            a.compareValues(b);
            QVERIFY(capture.texts().isEmpty());
        }
        a.vout.setValue(1.5);
        b.vout.setValue(2.25);
        a.twice.setPrecision(1); // 1.25 shows as 1.2 there, as 1.25 here
        a.twice.setValue(1.25);
        b.twice.setValue(1.25);
        b.label.setValue("other");
        LogCapture capture;
        a.compareValues(b);
        const QStringList warnings = capture.texts(QtWarningMsg);
        QCOMPARE(warnings.size(), 3);
        QCOMPARE(warnings.at(0),
            QString("CompareValues: DataModel name VOut, value differs (value1=1.5, value2=2.25)"));
        QCOMPARE(warnings.at(1),
            QString(
                "CompareValues: DataModel name VOutTwice, value differs (value1=%1, value2=1.25)")
                .arg(a.twice.toString()));
        QCOMPARE(warnings.at(2),
            QString("CompareValues: DataModel name Label, value differs (value1=, value2=other)"));
    }

    void matchValues()
    {
        TestModel a(DEVICE_MODEL);
        a.setup("RM6330");
        TestModel b(DEVICE_MODEL);
        b.setup("RM6330");
        b.iout.init(&b.main, "Renamed", "Output Current", "A", "", false, 10, 0, 50, 0, 1, -1, 40);
        b.main.values.removeLast();

        auto pairs = a.matchValues(b);
        QCOMPARE(pairs.size(), allAbbrevs.size());
        QCOMPARE(pairs.at(1).first, &a.iout);
        QCOMPARE(pairs.at(1).second, &b.iout); // by position despite the abbreviation

        b.setModelName("RM6331");
        pairs = a.matchValues(b);
        QCOMPARE(pairs.size(), allAbbrevs.size() - 1);
        QCOMPARE(pairs.at(1).first, &a.twice);
        QCOMPARE(pairs.at(1).second, &b.twice);
        for (const auto& pair : pairs)
            QCOMPARE(pair.first->abbrev(), pair.second->abbrev());

        TestModel empty(DEVICE_MODEL);
        TestModel alsoEmpty(DEVICE_MODEL);
        QVERIFY(empty.matchValues(alsoEmpty).isEmpty());
    }

    void compatibleLists()
    {
        TestModel a(DEVICE_MODEL);
        a.setup("RM6330");
        QList<DMTValue*> mine = a.values(true, true);
        QList<DMTValue*> shuffled = mine;
        shuffled.swapItemsAt(0, 1);
        LogCapture capture;
        QVERIFY(a.compatibleLists(mine, shuffled));
        QVERIFY(capture.texts().isEmpty());

        QList<DMTValue*> shorter = shuffled.mid(0, 3);
        QVERIFY(!a.compatibleLists(mine, shorter));
        QCOMPARE(capture.texts(QtDebugMsg).mid(0, 3),
            (QStringList { "compatibleLists: thisList size 8, otherList size 3",
                "compatibleLists: Index 0, thisList contains VOut field but otherList contains "
                "IOut field",
                "compatibleLists: Index 1, thisList contains IOut field but otherList contains "
                "VOut field" }));
        QCOMPARE(capture.texts(QtDebugMsg).at(3),
            QString("compatibleLists: Index 3, thisList extra field Enable"));
        QCOMPARE(capture.texts(QtDebugMsg).size(), 8);
        capture.clear();
        QVERIFY(!a.compatibleLists(shorter, mine));
        QCOMPARE(capture.texts(QtDebugMsg).last(),
            QString("compatibleLists: Index 7, otherList extra field FwRev"));
    }

    void dump()
    {
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        LogCapture capture;
        model.show("--- DATA MODEL ---");
        const QStringList texts = capture.texts(QtDebugMsg);
        QCOMPARE(texts.size(), 1);
        const QStringList lines = texts.first().split('\n');
        QCOMPARE(lines.size(), 1 + allAbbrevs.size());
        QCOMPARE(lines.at(0), QString("--- DATA MODEL ---"));
        QCOMPARE(lines.at(1), QString("   VOut") + QString(46, ' ') + " = [1.2]");
        QCOMPARE(lines.at(5), QString("   Label") + QString(45, ' ') + " = []");
        QCOMPARE(lines.at(7), QString("   REG_CTRL") + QString(42, ' ') + " = [0x001F]");
    }
};

VRC_TEST_MAIN(TestDataModelBase)
#include "tst_datamodelbase.moc"
