#include "TestEnvironment.h"

#include "BelvantaDataModel.h"
#include "DMTDouble.h"
#include "DMTHexCode.h"
#include "DMTString.h"
#include "DMWidgets.h"
#include "Helpers.h"
#include "PimoDataModel.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

// Seeded structural fuzz of text typed or pasted into the bound editors of
// real device models, each edit ended by Return, Escape or Tab.
class TestDMWTyped : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void typedAndPasted_data();
    void typedAndPasted();
    void hexCodeRetypedInOtherCase_data();
    void hexCodeRetypedInOtherCase();

private:
    static QStringList texts(const QString& unit);
};

namespace {

enum class Kind { Number, Hex, Text, Spin };

struct Target {
    DMTValue* value = nullptr;
    Kind kind = Kind::Number;
};

std::unique_ptr<CommonDataModel> makeModel(const QString& family)
{
    std::unique_ptr<CommonDataModel> model;
    if (family == QLatin1String("Pimo"))
        model = std::make_unique<PimoDataModel>(DEVICE_MODEL);
    else
        model = std::make_unique<BelvantaDataModel>(DEVICE_MODEL);
    model->setup(QStringLiteral("typed"));
    return model;
}

// The first writable value of each kind, in model order.
DMTValue* pick(CommonDataModel& model, const std::function<bool(DMTValue*)>& wanted)
{
    for (DMTValue* value : model.values(true, true)) {
        if (!value->isReadOnly() && wanted(value))
            return value;
    }
    return nullptr;
}

// A number with units and decimals where the model has one, else any.
DMTValue* pickNumber(CommonDataModel& model, bool enforced)
{
    DMTValue* found = pick(model, [enforced](DMTValue* v) {
        auto* d = qobject_cast<DMTDouble*>(v);
        return d && d->isRangeEnforced() == enforced && !d->units().isEmpty()
            && d->precision() > 0;
    });
    if (found)
        return found;
    return pick(model, [enforced](DMTValue* v) {
        auto* d = qobject_cast<DMTDouble*>(v);
        return d && d->isRangeEnforced() == enforced;
    });
}

DMTValue* pickFor(CommonDataModel& model, const QString& kind)
{
    if (kind.endsWith(QLatin1String("enforced")))
        return pickNumber(model, true);
    if (kind.endsWith(QLatin1String("open")))
        return pickNumber(model, false);
    if (kind == QLatin1String("combo")) {
        return pick(model, [](DMTValue* v) {
            return qobject_cast<DMTDouble*>(v) && v->options().size() > 2;
        });
    }
    if (kind == QLatin1String("hex"))
        return pick(model, [](DMTValue* v) { return qobject_cast<DMTHexCode*>(v) != nullptr; });
    return pick(model, [](DMTValue* v) { return qobject_cast<DMTString*>(v) != nullptr; });
}

QString randomPiece(QRandomGenerator& random, const QString& unit)
{
    static const QStringList pieces = { "", " ", "\t", "+", "-", "+-", ".", "..", "1", "0",
        "007", "42", "3.25", "-0", "1e", "1e999", "1e-999", "1E5", "e5", "0x", "0X1f", "0xAbC",
        "ff", "G", "\u221E", "-\u221E", "\u0661\u0662", "\u0968", "\uFF11", ",", "5,5", "nan",
        "inf", "\x01", "\x7F", "\n", "\u200B", "\u00A0", "\u00E9" };
    switch (random.bounded(4)) {
    case 0:
        return unit;
    case 1: {
        // a lone surrogate of either half
        const ushort code = random.bounded(2) ? 0xD800 + random.bounded(0x400)
                                              : 0xDC00 + random.bounded(0x400);
        return QString(QChar(code));
    }
    default:
        return pieces.at(random.bounded(pieces.size()));
    }
}

// Keys as a keyboard delivers them: characters outside printable ASCII
// (control characters, other scripts, lone surrogates) come as text only.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

QStringList TestDMWTyped::texts(const QString& unit)
{
    QStringList result = { "", " ", "+", "-", "1e", "1e999", "-1e999", "-0", "0007", "0x1F",
        "0XFF", "0xg", "\u0661\u0662", "\u221E", "-\u221E", "+\u221E", QString(400, '9'),
        QString(40, '1') + "e" + QString(3, '9'), "1.5" + unit, "1.5 " + unit, "\x01\x02",
        QString(QChar(0xD800)) + "1", "1" + QString(QChar(0xDFFF)), "12.5", "0.001", "-3" };
    QRandomGenerator random(20261215);
    for (int i = 0; i < 60; ++i) {
        QString text;
        const int count = 1 + random.bounded(4);
        for (int j = 0; j < count; ++j)
            text += randomPiece(random, unit);
        result << text;
    }
    return result;
}

void TestDMWTyped::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestDMWTyped::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void TestDMWTyped::typedAndPasted_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("kind");
    for (const char* family : { "Pimo", "Belvanta" }) {
        for (const char* kind : { "number-enforced", "number-open", "hex", "text", "spin-enforced", "spin-open", "combo" })
            QTest::addRow("%s %s", family, kind) << QString(family) << QString(kind);
    }
}

void TestDMWTyped::typedAndPasted()
{
    QFETCH(QString, family);
    QFETCH(QString, kind);
    auto model = makeModel(family);
    DMTValue* value = pickFor(*model, kind);
    if (!value)
        QSKIP("the model has no writable value of this kind");

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QLineEdit* edit = nullptr;
    DMWDoubleSpinBox* spin = nullptr;
    DMWComboBox* combo = nullptr;
    if (kind == QLatin1String("combo")) {
        combo = new DMWComboBox(&window, value);
        layout->addWidget(combo);
    } else if (kind.startsWith(QLatin1String("spin"))) {
        spin = new DMWDoubleSpinBox(&window, value);
        edit = spin->findChild<QLineEdit*>();
        layout->addWidget(spin);
    } else {
        auto* line = new DMWLineEdit(&window, value);
        edit = line;
        layout->addWidget(line);
    }
    auto* other = new QLineEdit(&window);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (combo)
        QVERIFY(combo->currentIndex() >= 0);

    QSignalSpy sets(value, &DMTValue::signalSet);
    const QStringList all = texts(value->units());
    int row = 0;
    int changes = 0;
    for (const QString& text : all) {
        for (int way = 0; way < 2; ++way) {
            for (const Qt::Key end : { Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab }) {
                ++row;
                const QString before = value->toString();
                const int setsBefore = sets.count();
                if (combo) {
                    combo->setFocus();
                    // each text a search of its own, as after a pause
                    combo->view()->keyboardSearch(QString());
                    typeText(combo, text);
                    QTest::keyClick(combo, end);
                    combo->hidePopup();
                    other->setFocus();
                    QApplication::processEvents();
                    const QByteArray where = QStringLiteral("row %1 text \"%2\" key %3")
                                                 .arg(row)
                                                 .arg(text.toHtmlEscaped())
                                                 .arg(int(end))
                                                 .toUtf8();
                    // one value set per item reached while typing, and the
                    // item shown is the value's
                    QVERIFY2(sets.count() - setsBefore <= text.size() + 1, where.constData());
                    QVERIFY2(combo->currentIndex() >= 0, where.constData());
                    QVERIFY2(combo->currentData().toDouble()
                            == qobject_cast<DMTDouble*>(value)->value(),
                        where.constData());
                    changes += value->toString() != before;
                    continue;
                }
                if (spin)
                    spin->setFocus();
                else
                    edit->setFocus();
                edit->selectAll();
                // typing is slow: long texts are pasted only
                if (way == 0 && text.size() < 100)
                    typeText(edit, text);
                else
                    edit->insert(text);
                const QString entered = edit->text();
                QTest::keyClick(spin ? static_cast<QWidget*>(spin) : edit, end);
                other->setFocus();
                QApplication::processEvents();
                const QString context = QStringLiteral("row %1 text \"%2\" entered \"%3\" key %4")
                                            .arg(row)
                                            .arg(text.toHtmlEscaped(), entered.toHtmlEscaped())
                                            .arg(int(end));
                const QByteArray where = context.toUtf8();
                const QString after = value->toString();
                if (spin) {
                    QVERIFY2(sets.count() - setsBefore <= entered.size() + 1, where.constData());
                    const double x = qobject_cast<DMTDouble*>(value)->value();
                    const double shown = qBound(spin->minimum(),
                        QString::number(x, 'f', spin->decimals()).toDouble(), spin->maximum());
                    QVERIFY2(spin->value() == shown, where.constData());
                    QVERIFY2(edit->text() == spin->textFromValue(spin->value()), where.constData());
                    if (after != before && value->isRangeEnforced())
                        QVERIFY2(x >= spin->minimum() && x <= spin->maximum(), where.constData());
                    changes += after != before;
                    continue;
                }
                QVERIFY2(sets.count() - setsBefore <= 1, where.constData());
                QVERIFY2(edit->text() == DMWBase::valueText(value), where.constData());
                if (after == before)
                    continue;
                ++changes;
                if (auto* number = qobject_cast<DMTDouble*>(value)) {
                    bool ok = false;
                    const double parsed = replaceInfinity(entered, true).toDouble(&ok);
                    QVERIFY2(ok && std::isfinite(parsed), where.constData());
                    QVERIFY2(number->value() == parsed, where.constData());
                } else if (qobject_cast<DMTHexCode*>(value)) {
                    QVERIFY2(entered.startsWith("0x"), where.constData());
                    QVERIFY2(after.compare(entered, Qt::CaseInsensitive) == 0, where.constData());
                } else {
                    QVERIFY2(after == entered, where.constData());
                }
            }
        }
    }
    // the texts reach the value, not only the refusals
    QVERIFY(changes > 0);
}

void TestDMWTyped::hexCodeRetypedInOtherCase_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("Pimo") << QStringLiteral("Pimo");
    QTest::newRow("Belvanta") << QStringLiteral("Belvanta");
}

void TestDMWTyped::hexCodeRetypedInOtherCase()
{
    // The code shown, typed again in lower case, is the same code: nothing is
    // set and the value does not turn edited. A different code still is.
    QFETCH(QString, family);
    auto model = makeModel(family);
    auto* code = qobject_cast<DMTHexCode*>(model->find(QStringLiteral("TrimPsu2"), true));
    QVERIFY(code);
    code->setValue(QStringLiteral("0x0DEC"));
    code->setDefaultValue(QStringLiteral("0x0DEC"));
    QVERIFY(!code->isEdited());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new DMWLineEdit(&window, code);
    layout->addWidget(edit);
    auto* other = new QLineEdit(&window);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(edit->text(), QStringLiteral("0x0DEC"));

    QSignalSpy sets(code, &DMTValue::signalSet);
    edit->setFocus();
    edit->selectAll();
    edit->insert(QStringLiteral("0x0dec"));
    QTest::keyClick(edit, Qt::Key_Return);
    other->setFocus();
    QCOMPARE(sets.count(), 0);
    QCOMPARE(code->value(), QStringLiteral("0x0DEC"));
    QVERIFY(!code->isEdited());
    QCOMPARE(edit->text(), QStringLiteral("0x0DEC"));

    edit->setFocus();
    edit->selectAll();
    edit->insert(QStringLiteral("0x0ded"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(sets.count(), 1);
    QCOMPARE(code->toString(), QStringLiteral("0x0DED"));
    QVERIFY(code->isEdited());
}

QTEST_MAIN(TestDMWTyped)
#include "tst_dmwtyped.moc"
