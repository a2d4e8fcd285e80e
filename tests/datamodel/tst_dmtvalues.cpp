#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "DMTErrorString.h"
#include "DMTHexCode.h"
#include "DMTString.h"
#include "Globals.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <QLocale>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace vrctest;

namespace {

// Records the names of a value's signals in emission order; the typed value
// signal is recorded as "value". The reads at preset and set time are kept.
struct SignalTrace {
    QStringList names;
    QStringList readAtPreset;
    QStringList readAtSet;

    template<class T>
    void watch(T* value)
    {
        QObject::connect(value, &DMTValue::signalPreset, [this, value] {
            names << "preset";
            readAtPreset << value->toString();
        });
        QObject::connect(value, &T::signalValue, [this] { names << "value"; });
        QObject::connect(value, &DMTValue::signalSet, [this, value] {
            names << "set";
            readAtSet << value->toString();
        });
        QObject::connect(value, &DMTValue::signalState, [this] { names << "state"; });
        QObject::connect(value, &DMTValue::signalValidate,
            [this](bool impacted) { names << (impacted ? "validate(true)" : "validate(false)"); });
        QObject::connect(value, &DMTValue::signalModified,
            [this](bool flag) { names << (flag ? "modified(true)" : "modified(false)"); });
        QObject::connect(value, &DMTValue::signalOptions, [this] { names << "options"; });
    }
};

const QStringList fullSet { "preset", "value", "set", "validate(false)" };

// A receiver for connections made by slot name.
class SlotCounter : public QObject {
    Q_OBJECT
public:
    int calls = 0;
public slots:
    void calcSomething() { ++calls; }
};

} // namespace

class TestDMTValues : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void cleanup()
    {
        ModeFlags::expert = false;
        ModeFlags::developer = false;
    }

    // --- protocol shared by every kind ---

    void setProtocolOfEveryKind()
    {
        DMTDouble number;
        number.init(nullptr, "N", "Number", "V", "", false, 1.0, 0, 10, 0, 2, -1, -1);
        DMTBoolean boolean;
        DMTString text;
        DMTHexCode hex;
        DMTErrorString error;

        const auto check = [](auto& value, auto setOld, auto setNew, const QString& oldText,
                               const QString& newText) {
            SignalTrace trace;
            trace.watch(&value);
            setOld();
            QVERIFY2(trace.names.isEmpty(), qPrintable(trace.names.join(',')));
            setNew();
            QCOMPARE(trace.names, fullSet);
            QCOMPARE(trace.readAtPreset, QStringList { oldText });
            QCOMPARE(trace.readAtSet, QStringList { newText });
            // not connected to any validator: the state stays undefined
            QCOMPARE(value.DMTValue::state(), int(DMTValue::UNDEFINED));
        };
        check(
            number, [&] { number.setValue(1.0); }, [&] { number.setValue(2.5); }, "1", "2.5");
        check(
            boolean, [&] { boolean.setValue(false); }, [&] { boolean.setValue(true); }, "0", "1");
        check(
            text, [&] { text.setValue(""); }, [&] { text.setValue("abc"); }, "", "abc");
        check(
            hex, [&] { hex.setValue("0"); }, [&] { hex.setValue("1f"); }, "0x0", "0x1F");
        check(
            error, [&] { error.setValue(""); }, [&] { error.setValue("overflow"); }, "",
            "overflow");
    }

    void typedValueSignalCarriesTheNewValue()
    {
        DMTDouble number;
        number.setPrecision(3);
        QSignalSpy numberSpy(&number, &DMTDouble::signalValue);
        number.setValue(1.2345);
        QCOMPARE(numberSpy.count(), 1);
        QCOMPARE(numberSpy.at(0).at(0).toDouble(), 1.2345);

        DMTBoolean boolean;
        QSignalSpy boolSpy(&boolean, &DMTBoolean::signalValue);
        boolean.setValue(true);
        QCOMPARE(boolSpy.count(), 1);
        QCOMPARE(boolSpy.at(0).at(0).toBool(), true);

        DMTHexCode hex;
        QSignalSpy hexSpy(&hex, &DMTHexCode::signalValue);
        hex.setValue("0x1f");
        QCOMPARE(hexSpy.at(0).at(0).toString(), QString("0x1f"));
    }

    void selfValidatingValueEmitsStateInsteadOfValidate()
    {
        DMTDouble number;
        number.init(nullptr, "N", "Number", "", "", false, 1, 0, 10, 0, 0, -1, -1);
        SignalTrace trace;
        trace.watch(&number);
        number.setSelfValidating(true);
        QCOMPARE(trace.names, QStringList { "state" });
        QCOMPARE(number.state(), int(DMTValue::OK));

        trace.names.clear();
        number.setValue(2); // still OK: no state signal
        QCOMPARE(trace.names, (QStringList { "preset", "value", "set" }));

        trace.names.clear();
        number.setValue(11);
        QCOMPARE(trace.names, (QStringList { "preset", "value", "set", "state" }));
        QCOMPARE(number.state(), int(DMTValue::ERROR));
        QCOMPARE(number.errors().size(), 1);

        number.setValue(3); // messages of the earlier check are gone
        QCOMPARE(number.state(), int(DMTValue::OK));
        QVERIFY(number.errors().isEmpty());
    }

    void foundProtocol()
    {
        DMTDouble number;
        number.init(nullptr, "N", "Number", "", "", false, 1.5, -1, -1, 0, 1, -1, -1);
        SignalTrace trace;
        trace.watch(&number);

        number.setFound(1.5);
        QCOMPARE(trace.names, QStringList { "validate(false)" });
        QVERIFY(number.isFF());
        QCOMPARE(number.valueAsFound(), 1.5);

        trace.names.clear();
        number.setFound(2.5);
        QCOMPARE(trace.names, (fullSet + QStringList { "validate(false)" }));
        QCOMPARE(number.value(), 2.5);
        QVERIFY(!number.isDF());
        QVERIFY(!number.isEdited());
        number.setValue(3);
        QVERIFY(number.isDF());
        QVERIFY(number.isEdited());

        DMTBoolean boolean;
        boolean.init(nullptr, "B", "Bool", "", "", false, true);
        SignalTrace boolTrace;
        boolTrace.watch(&boolean);
        boolean.setFound(true);
        QCOMPARE(boolTrace.names, QStringList { "validate(false)" });
        QVERIFY(boolean.isFF());
        QVERIFY(!boolean.isEdited());
    }

    void defaultProtocol()
    {
        DMTString text;
        text.init(nullptr, "S", "Text", "", "", false, "a");
        SignalTrace trace;
        trace.watch(&text);
        text.setDefaultValue("a");
        QVERIFY(trace.names.isEmpty());
        text.setDefaultValue("b");
        QCOMPARE(trace.names, QStringList { "validate(false)" });
        QCOMPARE(text.toString(), QString("a"));
        QVERIFY(text.isEdited());

        trace.names.clear();
        text.reset("c");
        QCOMPARE(trace.names, (QStringList { "validate(false)" } + fullSet));
        QCOMPARE(text.defaultValue(), QString("c"));
        QCOMPARE(text.toString(), QString("c"));
        QVERIFY(!text.isEdited());
    }

    void stateInfoHighlightAndModified()
    {
        DMTBoolean value;
        SignalTrace trace;
        trace.watch(&value);

        value.setState(DMTValue::UNDEFINED, false);
        QVERIFY(trace.names.isEmpty());
        value.setState(DMTValue::UNDEFINED, true);
        QCOMPARE(trace.names, QStringList { "state" });

        trace.names.clear();
        value.setInfo("Info");
        value.setInfo("Info");
        value.setInfo("INFO");
        value.setHighlight("");
        value.setHighlight("look");
        QCOMPARE(trace.names, (QStringList { "state", "state", "state" }));

        trace.names.clear();
        value.setWriteRequired(false);
        value.setWriteRequired(true);
        value.setWriteRequired(true);
        value.emitSignalModified(false);
        QCOMPARE(trace.names, (QStringList { "modified(true)", "modified(false)" }));
        QVERIFY(value.isWriteRequired());
    }

    void options()
    {
        DMTDouble value;
        SignalTrace trace;
        trace.watch(&value);
        const DMTOptionList options { { "Disabled", -1 }, { "External", 0 }, { "Internal", 1 } };
        value.setOptions(options);
        QCOMPARE(trace.names, QStringList { "options" });

        trace.names.clear();
        value.setOptions({ { "DISABLED", -1 }, { "external", 0 }, { "Internal", 1 } });
        QVERIFY(trace.names.isEmpty());
        QCOMPARE(value.options().at(0).first, QString("Disabled"));

        value.setOptions({ { "Disabled", -1 }, { "External", 0 }, { "Internal", 2 } });
        QCOMPARE(trace.names, QStringList { "options" });

        QCOMPARE(value.optionText(2), QString("Internal"));
        QCOMPARE(value.optionText(1), QString());
        QCOMPARE(value.optionValue("external"), 0.0);
        QCOMPARE(value.optionValue("disabled"), -1.0);
        QCOMPARE(value.optionValue("none"), 0.0);
    }

    void userConfigurable_data()
    {
        QTest::addColumn<QString>("listName");
        QTest::addColumn<bool>("hasList");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("internal");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("expected");
        QTest::newRow("plain") << "Main" << true << false << false << false << true;
        QTest::newRow("read-only") << "Main" << true << true << false << false << false;
        QTest::newRow("internal") << "Main" << true << false << true << false << false;
        QTest::newRow("firmware list") << "firmware" << true << false << false << false << false;
        QTest::newRow("firmware flagged") << "FIRMWARE" << true << false << false << true << true;
        QTest::newRow("no list") << "" << false << false << false << false << false;
        QTest::newRow("no list flagged") << "" << false << false << false << true << true;
        QTest::newRow("read-only flagged") << "Main" << true << true << false << true << true;
    }

    void userConfigurable()
    {
        QFETCH(QString, listName);
        QFETCH(bool, hasList);
        QFETCH(bool, readOnly);
        QFETCH(bool, internal);
        QFETCH(bool, flag);
        QFETCH(bool, expected);
        DMTValueList list;
        list.init(listName);
        DMTBoolean value;
        value.init(hasList ? &list : nullptr, "B", "Bool", "", "", readOnly, false);
        value.setInternal(internal);
        value.setUserConfigurable(flag);
        QCOMPARE(value.isUserConfigurable(), expected);
    }

    void initRegistersAndResets()
    {
        DMTValueList list;
        list.init("Main");
        DMTDouble value;
        value.init(&list, "A", "Alpha", "V", "d", false, 1, 0, 5, 0, 1, -1, -1);
        value.setUserConfigurable(true);
        value.setOptions({ { "one", 1 } });
        value.setSelfValidating(true);
        value.setFound(7);
        value.setInfo("kept");
        value.setInternal(true);
        value.setFoundAux(true);
        QCOMPARE(value.state(), int(DMTValue::ERROR));

        value.init(&list, "A", "Alpha", "V", "d", false, 1, 0, 5, 0, 1, -1, -1);
        QCOMPARE(list.values.size(), 2); // registered twice
        QCOMPARE(value.state(), int(DMTValue::UNDEFINED));
        QVERIFY(!value.isFF());
        QVERIFY(!value.isFoundAux());
        QVERIFY(value.errors().isEmpty());
        QVERIFY(value.options().isEmpty());
        QVERIFY(!value.isSelfValidating());
        QCOMPARE(value.valueAsFound(), -1.0);
        QCOMPARE(value.value(), 1.0);
        QCOMPARE(value.info(), QString("kept"));
        QVERIFY(value.isInternal());

        // the flags can also be stored directly, silently
        QSignalSpy any(&value, &DMTValue::signalState);
        value.setFF(true);
        QVERIFY(value.isFF());
        value.setFF(false);
        QVERIFY(!value.isFF());
        QCOMPARE(any.count(), 0);

        list.init("Other");
        QVERIFY(list.values.isEmpty());
        QCOMPARE(list.name(), QString("Other"));
    }

    void dependenciesConnectEachSourceOnce()
    {
        SlotCounter model;
        DMTDouble a;
        DMTDouble b;
        DMTDouble derived;
        derived.setDependencies({ &a, &a, &b }, &model, "1calcSomething()");
        derived.setDependencies({ &a, &b }, &model, "1calcSomething()");
        a.setValue(1);
        QCOMPARE(model.calls, 1);
        b.setValue(1);
        QCOMPARE(model.calls, 2);
        QCOMPARE(derived.dependencies().size(), 2);
        QCOMPARE(derived.dependencyModel(), &model);

        // A dependency list that was set survives init with its model and slot.
        derived.init(nullptr, "D", "Derived", "", "", false, 0, 0, 0, 0, -1, -1, -1);
        QCOMPARE(derived.dependencyModel(), &model);
        QCOMPARE(QByteArray(derived.dependencySlot()), QByteArray("1calcSomething()"));
    }

    // --- numbers ---

    void numberPrecision()
    {
        DMTDouble value;
        value.init(nullptr, "N", "Number", "", "", false, 1.234, -1, -1, 0, 2, -1, -1);
        QCOMPARE(value.toString(), QString("1.23"));
        QCOMPARE(value.roundedValue(), 1.23);
        QCOMPARE(value.value(), 1.234);

        QSignalSpy spy(&value, &DMTValue::signalSet);
        value.setValue(1.2341);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(value.value(), 1.234);
        value.setValue(1.236);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(value.value(), 1.236);

        QCOMPARE(value.round(2.5, 0), 2.5); // 0 means the precision
        QCOMPARE(value.round(2.555, 1), 2.6);
        QCOMPARE(value.format(true, 6), QString("1.236"));
        QCOMPARE(value.format(false, 4), QString("1.2360"));

        value.setValue(1e300);
        QCOMPARE(value.value(), 1e200);
        value.setValue(-1e300);
        QCOMPARE(value.value(), -1e200);
    }

    // Not a number is kept, and setting it again is no change: two values
    // that follow each other would otherwise signal without end.
    void numberPairIgnoresNotANumber()
    {
        DMTDouble a;
        DMTDouble b;
        a.init(nullptr, "A", "A", "", "", false, 1, -1, -1, 0, 2, -1, -1);
        b.init(nullptr, "B", "B", "", "", false, 1, -1, -1, 0, 2, -1, -1);
        QObject::connect(&a, &DMTValue::signalSet, &b, [&] { b.setValue(a.value()); });
        QObject::connect(&b, &DMTValue::signalSet, &a, [&] { a.setValue(b.value()); });
        QSignalSpy spy(&a, &DMTValue::signalSet);
        const double before = a.value();
        a.setValue(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(a.value(), before);
        QCOMPARE(spy.count(), 0);
        a.setValue(2);
        QCOMPARE(b.value(), 2.0);
        QCOMPARE(spy.count(), 1);
    }

    void numberText_data()
    {
        QTest::addColumn<int>("precision");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("precision 0, 100") << 0 << 100.0 << "100";
        QTest::newRow("precision 0, 120") << 0 << 120.0 << "120";
        QTest::newRow("precision 3, 1.5") << 3 << 1.5 << "1.5";
        QTest::newRow("precision 3, 2") << 3 << 2.0 << "2";
        QTest::newRow("precision 2, 10.50") << 2 << 10.5 << "10.5";
        QTest::newRow("precision -1 uses 6") << -1 << 1.23456789 << "1.234568";
        QTest::newRow("negative") << 1 << -0.24 << "-0.2";
    }

    void numberText()
    {
        QFETCH(int, precision);
        QFETCH(double, value);
        QFETCH(QString, text);
        DMTDouble number;
        number.init(nullptr, "N", "Number", "", "", false, value, -1, -1, 0, precision, -1, -1);
        QCOMPARE(number.toString(), text);
    }

    void numberFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("decimal point") << "1.5" << 1.5;
        QTest::newRow("comma") << "1,5" << 0.0;
        QTest::newRow("word") << "abc" << 0.0;
        QTest::newRow("exponent") << "2e3" << 2000.0;
        QTest::newRow("group separator") << "1,000" << 0.0;
        QTest::newRow("nan is no number") << "nan" << 0.0;
        QTest::newRow("NaN is no number") << "NaN" << 0.0;
        QTest::newRow("infinity clamps") << "inf" << 1e200;
        QTest::newRow("minus infinity clamps") << "-inf" << -1e200;
        QTest::newRow("beyond the clamp") << "1e201" << 1e200;
        QTest::newRow("blanks around") << " 1.5 " << 1.5;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("minus zero") << "-0" << 0.0;
    }

    void numberFromString()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        DMTDouble number;
        number.init(nullptr, "N", "Number", "", "", false, 7, -1, -1, 0, 3, -1, -1);
        number.setFromString(text);
        QCOMPARE(number.value(), expected);
    }

    // Reduction to a precision and the text give what Qt's text conversion
    // gives, ties (rounded away from zero) and zero's sign included.
    void roundingMatchesTextConversion()
    {
        QRandomGenerator random(42);
        QVector<double> samples { 0, -0.0, 1, 2.5, -2.5, 0.125, 31.25, 0.91350000000000009,
            1.0049999999999999, 123456.78901234, 1e-9, -7.77777777, 0.1 + 0.2, 999999999.5 };
        for (int i = 0; i < 3000; ++i) {
            const double magnitude = std::pow(10.0, random.bounded(-6, 12));
            samples << (random.generateDouble() - 0.5) * magnitude;
            samples << std::round(random.generateDouble() * 1e6) / 8.0; // exact binary fractions
        }
        for (int precision = -1; precision <= 15; ++precision) {
            DMTDouble number;
            number.init(nullptr, "N", "Number", "", "", false, 0, -1, -1, 0, precision, -1, -1);
            for (double x : samples) {
                const QString text = QString::number(x, 'f', precision);
                const double expected = text.toDouble();
                const double got = number.round(x, precision < 1 ? 0 : precision);
                if (got != expected)
                    QFAIL(qPrintable(QString("%1 at %2: %3 against %4")
                                         .arg(x, 0, 'g', 17)
                                         .arg(precision)
                                         .arg(got, 0, 'g', 17)
                                         .arg(expected, 0, 'g', 17)));
                number.init(nullptr, "N", "Number", "", "", false, x, -1, -1, 0, precision, -1, -1);
                if (number.format(false, 0) != text)
                    QFAIL(qPrintable(QString("%1 at %2: %3 against %4")
                                         .arg(x, 0, 'g', 17)
                                         .arg(precision)
                                         .arg(number.format(false, 0), text)));
            }
        }
    }

    // A number never holds NaN: it would pass every range check and make
    // pairs that set each other recurse without end.
    void numberRefusesNaN()
    {
        const double nan = std::nan("");
        DMTDouble number;
        number.init(nullptr, "N", "Number", "", "", false, 7, 0, 10, 0, 3, -1, -1);
        SignalTrace trace;
        trace.watch(&number);
        number.setValue(nan);
        number.setFound(nan);
        number.setDefaultValue(nan);
        number.reset(nan);
        QCOMPARE(trace.names, QStringList());
        QCOMPARE(number.value(), 7.0);
        QCOMPARE(number.defaultValue(), 7.0);
        QVERIFY(!number.isFF());
        QCOMPARE(number.valueAsFound(), -1.0);

        // A found infinity is held as the clamped number, so it is not an edit.
        number.setFound(std::numeric_limits<double>::infinity());
        QCOMPARE(number.value(), 1e200);
        QCOMPARE(number.valueAsFound(), 1e200);
        QVERIFY(!number.isEdited());
    }

    // Two numbers that follow each other, as a threshold and its percentage do.
    void followingPairStopsAtNaN()
    {
        DMTDouble value, percent;
        value.init(nullptr, "V", "Value", "", "", false, 1, -1, -1, 0, 3, -1, -1);
        percent.init(nullptr, "P", "Percent", "", "", false, 100, -1, -1, 0, 2, -1, -1);
        double nominal = 0; // 0 / 0 gives NaN
        int sets = 0;
        connect(&value, &DMTValue::signalSet, [&] {
            ++sets;
            percent.setValue(value.value() / nominal * 100);
        });
        connect(&percent, &DMTValue::signalSet, [&] {
            ++sets;
            value.setValue(nominal * percent.value() / 100);
        });
        value.setFromString("nan");
        QCOMPARE(value.value(), 0.0);
        QVERIFY(sets < 10);
        QCOMPARE(percent.value(), 100.0);
    }

    void numberValidation_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("wmin");
        QTest::addColumn<double>("wmax");
        QTest::addColumn<int>("precision");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("at max") << 0.0 << 10.0 << -1.0 << -1.0 << 2 << 10.0 << int(DMTValue::OK)
                                << "";
        QTest::newRow("rounds to max")
            << 0.0 << 10.0 << -1.0 << -1.0 << 2 << 10.004 << int(DMTValue::OK) << "";
        QTest::newRow("above max")
            << 0.0 << 10.0 << -1.0 << -1.0 << 2 << 10.01 << int(DMTValue::ERROR)
            << "Value 10.01 out of range (Valid range 0.00 to 10.00)";
        QTest::newRow("only max") << -1.0 << 5.0 << -1.0 << -1.0 << 1 << 6.0 << int(DMTValue::ERROR)
                                  << "Value 6.0 out of range (Valid range <= 5.0)";
        QTest::newRow("only max, -3 inside")
            << -1.0 << 5.0 << -1.0 << -1.0 << 1 << -3.0 << int(DMTValue::OK) << "";
        QTest::newRow("only min") << 2.0 << -1.0 << -1.0 << -1.0 << 0 << 1.0 << int(DMTValue::ERROR)
                                  << "Value 1 out of range (Valid range >= 2)";
        QTest::newRow("warning max")
            << -1.0 << -1.0 << -1.0 << 3.0 << 0 << 4.0 << int(DMTValue::WARN)
            << "Value 4 out of range (Recommended <= 3)";
        QTest::newRow("warning both")
            << 0.0 << 100.0 << 10.0 << 20.0 << 1 << 5.0 << int(DMTValue::WARN)
            << "Value 5.0 out of range (Recommended range 10.0 to 20.0)";
        QTest::newRow("warning min")
            << -1.0 << -1.0 << 10.0 << -1.0 << 0 << 5.0 << int(DMTValue::WARN)
            << "Value 5 out of range (Recommended >= 10)";
        QTest::newRow("error beats warning")
            << 0.0 << 10.0 << 1.0 << 2.0 << 0 << 11.0 << int(DMTValue::ERROR)
            << "Value 11 out of range (Valid range 0 to 10)";
        QTest::newRow("no precision uses 10 decimals")
            << 0.0 << 1.0 << -1.0 << -1.0 << -1 << 1.00000000001 << int(DMTValue::OK) << "";
        QTest::newRow("grouped digits")
            << 0.0 << 1000.0 << -1.0 << -1.0 << 0 << 1500.0 << int(DMTValue::ERROR)
            << "Value 1,500 out of range (Valid range 0 to 1,000)";
    }

    void numberValidation()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, wmin);
        QFETCH(double, wmax);
        QFETCH(int, precision);
        QFETCH(double, value);
        QFETCH(int, state);
        QFETCH(QString, message);
        DMTDouble number;
        number.init(
            nullptr, "N", "Number", "", "", false, value, min, max, 0, precision, wmin, wmax);
        number.errors() << "earlier";
        QCOMPARE(number.validate(), state);
        // validate appends; it never empties or sets the state
        QCOMPARE(number.errors().first(), QString("earlier"));
        QCOMPARE(number.state(), int(DMTValue::UNDEFINED));
        const QStringList produced = number.errors().mid(1) + number.warnings();
        QCOMPARE(produced, message.isEmpty() ? QStringList() : QStringList { message });
        if (state == DMTValue::WARN)
            QCOMPARE(number.warnings(), QStringList { message });
    }

    void numberBoundSettersRevalidate()
    {
        DMTDouble number;
        number.init(nullptr, "N", "Number", "", "", false, 5, 0, 10, 0, 0, -1, -1);
        number.setSelfValidating(true);
        QSignalSpy validate(&number, &DMTValue::signalState);
        number.setMaximum(10);
        number.setPrecision(0);
        QCOMPARE(validate.count(), 0);
        number.setMaximum(4);
        QCOMPARE(number.state(), int(DMTValue::ERROR));
        number.setRange(0, 6);
        QCOMPARE(number.state(), int(DMTValue::OK));
        number.setWarningMaximum(3);
        QCOMPARE(number.state(), int(DMTValue::WARN));
        number.setWarningMaximum(-1);
        number.setWarningMinimum(6);
        QCOMPARE(number.state(), int(DMTValue::WARN));
        QCOMPARE(number.validate(), int(DMTValue::WARN));
    }

    void numberRangeText_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << 0.0 << 2500.0 << 1 << "0.0 to 2,500.0";
        QTest::newRow("min") << 0.5 << -1.0 << 2 << ">= 0.50";
        QTest::newRow("max") << -1.0 << 3.0 << 0 << "<= 3";
        QTest::newRow("none") << -1.0 << -1.0 << 0 << "";
    }

    void numberRangeText()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, precision);
        QFETCH(QString, text);
        DMTDouble number;
        number.init(nullptr, "N", "Number", "", "", false, 0, min, max, 0, precision, -1, -1);
        QCOMPARE(number.rangeText(), text);
    }

    void numberDefaultPrecisionNote()
    {
        LogCapture capture;
        DMTDouble number;
        number.init(nullptr, "N", "Number", "", "", false, 1.26, 0, 2, 0, 1, -1, -1);
        QVERIFY(!capture.contains("default value greater than supported precision"));
        ModeFlags::developer = true;
        number.init(nullptr, "N", "Number", "", "", false, 1.26, 0, 2, 0, 1, -1, -1);
        QVERIFY(capture.contains("DMTDouble: Number default value greater than supported precision "
                                 "(default=1.26, rounded=1.3)"));
        number.init(nullptr, "N", "Even", "", "", false, 1.5, 0, 2, 0, 1, -1, -1);
        QVERIFY(!capture.contains("Even default"));
    }

    // --- booleans and texts ---

    void booleanFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("17") << "17" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("-1") << "-1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("true") << "true" << false;
        QTest::newRow("yes") << "yes" << false;
    }

    void booleanFromString()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        DMTBoolean value;
        value.init(nullptr, "B", "Bool", "", "", false, !expected);
        value.setFromString(text);
        QCOMPARE(value.value(), expected);
        QCOMPARE(value.toString(), expected ? QString("1") : QString("0"));
    }

    void booleanResetAndEdited()
    {
        DMTBoolean value;
        value.init(nullptr, "B", "Bool", "", "", false, false);
        SignalTrace trace;
        trace.watch(&value);
        value.reset(true);
        QCOMPARE(trace.names, (QStringList { "validate(false)" } + fullSet));
        QVERIFY(!value.isEdited());
        value.setValue(false);
        QVERIFY(value.isEdited());
        QVERIFY(!value.isDF());
    }

    void textComparesWithCase()
    {
        DMTString text;
        text.setValue("Abc");
        SignalTrace trace;
        trace.watch(&text);
        text.setValue("abc");
        QCOMPARE(trace.names, fullSet);
        text.setFromString("abc");
        QCOMPARE(trace.names, fullSet);
        text.setFound("ABC");
        QVERIFY(text.isFF());
        QVERIFY(!text.isDF());
        text.setValue("x");
        QVERIFY(text.isDF());
    }

    void errorText()
    {
        DMTErrorString error;
        QCOMPARE(error.state(), int(DMTValue::OK));
        QSignalSpy value(&error, &DMTString::signalValue);

        error.setText("Error: %1");
        error.setValue("overflow");
        QCOMPARE(error.displayText(), QString("Error: overflow"));
        // ERROR at once, before any validation; the stored state stays
        QCOMPARE(error.state(), int(DMTValue::ERROR));
        QVERIFY(!error.styleSheet().contains("LightCoral"));
        // the value signal carries the display text, also for an error change
        QCOMPARE(value.count(), 2);
        QCOMPARE(value.at(1).at(0).toString(), QString("Error: %1"));

        error.setText("No result");
        QCOMPARE(error.displayText(), QString("No result"));
        error.setValue("");
        QCOMPARE(error.state(), int(DMTValue::OK));

        SignalTrace trace;
        trace.watch(&error);
        error.setText("No result");
        QVERIFY(trace.names.isEmpty());
        error.setText("Other");
        QCOMPARE(trace.names, fullSet);
    }

    // --- hexadecimal codes ---

    void hexText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << "1f" << 4 << "0x001F";
        QTest::newRow("not cut") << "12345" << 4 << "0x12345";
        QTest::newRow("empty") << "" << 4 << "";
        QTest::newRow("prefixed") << "0x1f" << 4 << "0x001F";
        QTest::newRow("upper prefix stays") << "0X1f" << 2 << "0x0X1F";
        QTest::newRow("send byte") << "3" << 0 << "0x3";
        QTest::newRow("only prefix") << "0x" << 4 << "";
        QTest::newRow("double word") << "abc" << 8 << "0x00000ABC";
    }

    void hexText()
    {
        QFETCH(QString, stored);
        QFETCH(int, size);
        QFETCH(QString, text);
        DMTHexCode code;
        code.init(nullptr, "R", "Reg", "", "", false, stored, size, 0x10, 0);
        QCOMPARE(code.toString(), text);
        QCOMPARE(code.value(), stored);
    }

    void hexValues()
    {
        DMTHexCode code;
        QCOMPARE(code.value(), QString("0"));
        QCOMPARE(code.address(), -1);

        code.initRegister(nullptr, 4, "REG_A", 0x40, "a register");
        QCOMPARE(code.abbrev(), QString("REG_A"));
        QCOMPARE(code.name(), QString("REG_A"));
        QVERIFY(code.isReadOnly());
        QCOMPARE(code.value(), QString());
        QCOMPARE(code.address(), 0x40);
        QCOMPARE(code.flags(), 0u);
        code.setAddress(0x44);
        QCOMPARE(code.address(), 0x44);

        code.initRegisterWithFlags(nullptr, -1, "MFR_ID", 0x99, 0x1A, "id");
        QCOMPARE(code.size(), -1);
        QCOMPARE(code.address(), 0x99);
        QCOMPARE(code.flags(), 0x1Au);

        code.setFromString("12:34 56");
        QCOMPARE(code.value(), QString("123456"));
        code.setValue("1f");
        QSignalSpy spy(&code, &DMTValue::signalSet);
        code.setValue("1F");
        code.setValue("0x1f");
        QCOMPARE(spy.count(), 2); // three different values

        code.setValue("AB");
        QCOMPARE(code.textAsHex(), QString("4142"));
        code.setValue("0xAB");
        QCOMPARE(code.textAsHex(), QString("4142"));

        code.setFound("AB");
        QVERIFY(code.isFF());
        QVERIFY(!code.isDF());
        QVERIFY(!code.isEdited());
    }

    // --- display ---

    void stateNamesAndIcons()
    {
        QCOMPARE(DMTValue::stateToString(0), QString("UNDEFINED"));
        QCOMPARE(DMTValue::stateToString(1), QString("NOT_VALIDATED"));
        QCOMPARE(DMTValue::stateToString(4), QString("ERROR"));
        QCOMPARE(DMTValue::stateToString(5), QString("???"));
        QCOMPARE(DMTValue::stateIcon(1), QString(":/output/images/unknown-icon-small.png"));
        QCOMPARE(DMTValue::stateIcon(2), QString(":/output/images/good-icon-small.png"));
        QCOMPARE(DMTValue::stateIcon(3), QString(":/output/images/warning-icon-small.png"));
        QCOMPARE(DMTValue::stateIcon(4), QString(":/output/images/error-icon-small.png"));
        QCOMPARE(DMTValue::stateIcon(-7), QString(":/output/images/unknown-icon-small.png"));
        for (int state = 0; state <= 4; ++state) {
            const QImage icon(DMTValue::stateIcon(state));
            QVERIFY2(!icon.isNull(), qPrintable(DMTValue::stateIcon(state)));
        }
    }

    void stateColoursAndStyleSheets()
    {
        QCOMPARE(DMTValue::stateStyleSheet(0, false, false), QString());
        QCOMPARE(DMTValue::stateStyleSheet(1, false, false), QString());
        QCOMPARE(DMTValue::stateStyleSheet(2, false, false), QString());
        QCOMPARE(DMTValue::stateColor(3), QString("Wheat"));
        QCOMPARE(DMTValue::stateColor(4), QString("LightCoral"));
        QCOMPARE(DMTValue::stateColor(9), QString());
        ModeFlags::expert = true;
        QCOMPARE(
            DMTValue::stateStyleSheet(0, false, false), QString("; background-color: PowderBlue;"));
        QCOMPARE(DMTValue::stateColor(1), QString("Thistle"));
        QCOMPARE(DMTValue::stateColor(2), QString());
        ModeFlags::expert = false;
        QCOMPARE(DMTValue::stateStyleSheet(4, true, true),
            QString("; background-color: LightCoral;; font: 75 italic 8pt \"MS Shell Dlg 2\"; "
                    "padding-right: 1px;; border: 2px solid green; border-radius: 5px;"));
    }

    void valueStyleSheet()
    {
        DMTDouble number;
        number.init(nullptr, "N", "Number", "", "", false, 1, 0, 10, 0, 0, -1, -1);
        QCOMPARE(number.styleSheet(), QString());
        number.setValue(2);
        QVERIFY(number.styleSheet().contains("italic"));
        number.setInternal(true);
        QCOMPARE(number.styleSheet(), QString()); // internal: never shown as edited
        number.setHighlight("note");
        QVERIFY(number.styleSheet().contains("border: 2px solid green"));
        number.setState(DMTValue::WARN, false);
        QVERIFY(number.styleSheet().startsWith("; background-color: Wheat;"));
    }

    void toolTip()
    {
        DMTDouble number;
        QCOMPARE(number.toolTipText(false), QString());
        number.setInfo("Info");
        number.errors() << "e1"
                        << "e2";
        number.warnings() << "w1";
        QCOMPARE(number.toolTipText(false), QString("Info\ne1\ne2"));
        QCOMPARE(number.toolTipText(true), QString("e1\ne2"));
        number.errors().clear();
        number.setHighlight("High");
        QCOMPARE(number.toolTipText(false), QString("Info\nHigh\nw1"));
        QCOMPARE(number.toolTipText(true), QString("w1"));
        number.setInfo("");
        QCOMPARE(number.toolTipText(false), QString("High\nw1"));
    }

    void dumps()
    {
        LogCapture capture;
        DMTDouble number;
        number.init(nullptr, "VOut", "Output", "V", "", false, 1.2, 0, 5, 3, 3, -1, -1);
        number.setState(DMTValue::OK, false);
        number.show();
        DMTBoolean boolean;
        boolean.init(nullptr, "En", "Enable", "", "", true, true);
        boolean.show();
        DMTErrorString error;
        error.init(nullptr, "Err", "Error", "", "", false, "bad");
        error.show();
        DMTHexCode code;
        code.initRegisterWithFlags(nullptr, 4, "CMD", 0x21, 0x19, "");
        code.setValue("1f");
        code.show();

        const QList<CapturedMessage> messages = capture.messages();
        QCOMPARE(messages.size(), 4);
        QCOMPARE(messages.at(0).text,
            QString(
                "abbrev VOut , units V , readOnly false , state 2 , isFF false , isDF false , "
                "val 1.2 , vaf -1 , def 1.2 , min 0 , max 5 , sig 3 , pre 3 , wmin -1 , wmax -1"));
        QCOMPARE(messages.at(0).type, QtDebugMsg);
        QCOMPARE(messages.at(0).category, QString("default"));
        QCOMPARE(messages.at(0).file, QString("source/common/src/DataModelType"));
        QCOMPARE(messages.at(0).function, QString("virtual void DMTDouble::show()"));
        QCOMPARE(messages.at(1).text,
            QString(
                "abbrev En , readOnly true , state 0 , isFF false , isDF false , val true , vaf "
                "false , def true"));
        QCOMPARE(messages.at(1).function, QString("virtual void DMTBoolean::show()"));
        QCOMPARE(messages.at(2).text,
            QString(
                "abbrev Err , readOnly false , state 0 , isFF false , isDF false , val bad , vaf  "
                ", def bad"));
        QCOMPARE(messages.at(2).function, QString("virtual void DMTString::show()"));
        QCOMPARE(messages.at(3).text,
            QString(
                "abbrev CMD , readOnly true , state 0 , isFF false , isDF false , val 1f , vaf  , "
                "def  , msz 4 , adr 33 , flags 0x0019"));
        QCOMPARE(messages.at(3).function, QString("virtual void DMTHexCode::show()"));
    }
};

VRC_TEST_MAIN(TestDMTValues)
#include "tst_dmtvalues.moc"
