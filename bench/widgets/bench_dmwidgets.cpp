#include "TestEnvironment.h"

#include "CommonDataModel.h"
#include "DMWidgets.h"

#include <QtTest>

#include <memory>
#include <vector>

// Bound widgets under load: a bulk operation's end replaying signalSet into
// 500 bound line edits, and binding the widgets of the generic protection page.
class BenchDMWidgets : public QObject {
    Q_OBJECT

private slots:
    void bulkEndWithBoundLineEdits_data();
    void bulkEndWithBoundLineEdits();
    void bindProtectionPage();
};

namespace {

QList<DMTDouble*> numbers(CommonDataModel& model, int count)
{
    QList<DMTDouble*> found;
    for (DMTValue* value : model.values(true, true)) {
        auto* number = qobject_cast<DMTDouble*>(value);
        if (number && !number->isReadOnly() && found.size() < count)
            found.append(number);
    }
    return found;
}

// The protection page's bindings: 89 of the fault table, 26 others (the three
// low-VIN values only where the family model declares them).
struct ProtectionBinding {
    char kind; // 'c' check box, 'l' line edit, 'b' combo box, 'i' icon
    QString parameter;
};

QList<ProtectionBinding> protectionBindings()
{
    struct Row {
        const char* prefix;
        bool warn, warnPct, faultPct, hasWarn;
    };
    const Row rows[] = {
        { "VoutOV", true, true, true, true },
        { "VOutUV", true, true, true, true },
        { "VInOV", true, true, true, true },
        { "VInUV", true, true, true, true },
        { "IOutOC", true, true, true, true },
        { "IOutOCLV", false, false, true, false },
        { "ExtTOT", true, false, false, true },
        { "IntTOT", true, false, false, true },
    };
    QList<ProtectionBinding> bindings;
    for (const Row& row : rows) {
        const QString p = row.prefix;
        bindings.append({ 'c', p + "hasEvent" });
        if (row.warn)
            bindings.append({ 'l', p + "Warn" });
        if (row.warnPct)
            bindings.append({ 'l', p + "WarnPct" });
        bindings.append({ 'l', p + "Fault" });
        if (row.faultPct)
            bindings.append({ 'l', p + "FaultPct" });
        bindings.append({ 'l', p + "Delay" });
        bindings.append({ 'l', p + "DelayRetry" });
        bindings.append({ 'b', p + "Retries" });
        bindings.append({ 'b', p + "Response" });
        if (row.hasWarn)
            bindings.append({ 'c', p + "hasWarn" });
        bindings.append({ 'c', p + "hasFault" });
        bindings.append({ 'i', p + "ResponseText" });
    }
    const char* others[] = { "cUsePHPercent", "lPGoodOn", "lPGoodOnPct", "lPGoodOff",
        "lPGoodOffPct", "lVInOn", "lVInOnPct", "lVInOff", "lVInOffPct", "lVccOn", "lVccOnPct",
        "lVccOff", "lVccOffPct", "lTempOn", "lTempOnPct", "lMinDutyCycle", "lMaxDutyCycle",
        "cIOutAvgLmtEnable", "lIOutAvgLmt", "cIOutRvrsOCEnable", "lIOutRvrsOC", "lLowVInEnter",
        "lLowVInExit", "lLowVInEnter", "lLowVInExit", "lLowVInOTOffset" };
    for (const char* other : others)
        bindings.append({ other[0], QString(other + 1) });
    return bindings;
}

} // namespace

void BenchDMWidgets::bulkEndWithBoundLineEdits_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<double>("base");
    QTest::newRow("500 bound line edits, edited flips") << true << 0.0;
    QTest::newRow("500 bound line edits, stay edited") << true << 2.0;
    QTest::newRow("no widgets (the model's own share)") << false << 0.0;
}

void BenchDMWidgets::bulkEndWithBoundLineEdits()
{
    QFETCH(bool, bound);
    QFETCH(double, base);
    CommonDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("bench"));
    const QList<DMTDouble*> values = numbers(model, 500);
    QCOMPARE(values.size(), 500);
    model.startBulkOperation();
    for (DMTDouble* value : values)
        value->setValue(value->value() + base);
    model.endBulkOperation();
    QWidget page;
    std::vector<std::unique_ptr<DMWLineEdit>> edits;
    if (bound) {
        for (DMTDouble* value : values)
            edits.push_back(std::make_unique<DMWLineEdit>(&page, value));
    }

    double offset = 1;
    QBENCHMARK {
        model.startBulkOperation();
        for (DMTDouble* value : values)
            value->setValue(value->value() + offset);
        model.endBulkOperation();
        offset = -offset;
    }
}

void BenchDMWidgets::bindProtectionPage()
{
    CommonDataModel first(WORKING_MODEL), second(WORKING_MODEL);
    first.setup(QStringLiteral("bench"));
    second.setup(QStringLiteral("bench"));

    QWidget page;
    std::vector<std::pair<DMWBase*, QString>> widgets;
    for (const ProtectionBinding& binding : protectionBindings()) {
        DMWBase* widget = nullptr;
        switch (binding.kind) {
        case 'c':
            widget = new DMWCheckBox(&page);
            break;
        case 'b':
            widget = new DMWComboBox(&page);
            break;
        case 'i':
            widget = new DMWIcon(&page);
            break;
        default:
            widget = new DMWLineEdit(&page);
            break;
        }
        widgets.emplace_back(widget, binding.parameter);
    }
    QCOMPARE(int(widgets.size()), 115);

    // Each round binds every widget anew, to the other model's parameters.
    std::vector<std::pair<DMTValue*, DMTValue*>> values;
    int declared = 0;
    for (const auto& widget : widgets) {
        values.emplace_back(first.find(widget.second, true), second.find(widget.second, true));
        declared += values.back().first != nullptr;
    }
    qInfo("%d of %d bound parameters are declared by the common model", declared,
        int(widgets.size()));

    bool useFirst = true;
    QBENCHMARK {
        for (size_t i = 0; i < widgets.size(); ++i)
            widgets[i].first->setDMT(useFirst ? values[i].first : values[i].second);
        useFirst = !useFirst;
    }
}

VRC_TEST_MAIN(BenchDMWidgets)
#include "bench_dmwidgets.moc"
