#include "TestEnvironment.h"

#include "CommonDataModel.h"
#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "DMTErrorString.h"
#include "DMTHexCode.h"
#include "DMTString.h"
#include "DMWidgets.h"
#include "Globals.h"
#include "Helpers.h"

#include <QGroupBox>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// The bound widgets: what binding sets up, what they show, what they write
// back (and what a refresh never writes), state display and markers.
class TestDMWidgets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void bindingNullOrAgain();
    void rebindingReplaces();

    void comboFollowsOptions();
    void comboWithStringValue();

    void lineEditAbsorbedEdit();
    void lineEditTypedNumbers_data();
    void lineEditTypedNumbers();
    void lineEditGivesUpRefusedInput();
    void lineEditReadOnlyFromValueAtBind();
    void hexFocusPassWritesNothing();
    void hexEditIsWritten();

    void radioButtonsOfEquationEditor();
    void checkBoxWritesAlsoForCode();

    void spinBoxSetUp_data();
    void spinBoxSetUp();
    void spinBoxEnforcedRange();
    void spinBoxUsesThePoint();
    void spinBoxRefusesGrouping_data();
    void spinBoxRefusesGrouping();

    void sixWidgetsOnOneValue();
    void sliderKeepsDecimals();

    void labelTexts();
    void iconKeepsPicture();

    void stateDisplay();
    void pageToolTipStaysUntilStateChanges();
    void displayStateRevalidatesUndefined();

    void markersArePainted_data();
    void markersArePainted();

private:
    std::unique_ptr<CommonDataModel> model;
};

namespace {

void initNumber(DMTDouble& value, const QString& abbrev, double def, double min, double max,
    int pre, bool selfValidating = true)
{
    value.init(nullptr, abbrev, abbrev, QString(), QString(), false, def, min, max, 5, pre, -1, -1);
    if (selfValidating)
        value.setSelfValidating(true);
}

// Typing: select everything, insert through the validator or mask, Return.
void type(QLineEdit& edit, const QString& text)
{
    edit.selectAll();
    edit.insert(text);
    QTest::keyClick(&edit, Qt::Key_Return);
}

QColor pixel(QWidget& widget, QPoint at)
{
    return widget.grab().toImage().pixelColor(at);
}

// Pixels of one colour in a top corner of the widget, where a marker lands.
int cornerInk(QWidget& widget, Qt::Alignment corner, const QColor& color)
{
    const QImage image = widget.grab().toImage();
    const int size = 12;
    const int left = corner & Qt::AlignRight ? image.width() - size : 0;
    int count = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = left; x < left + size; ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    }
    return count;
}

// Pixels of one colour in an area of the widget.
int regionInk(QWidget& widget, const QRect& area, const QColor& color)
{
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = qMax(0, area.top()); y <= qMin(image.height() - 1, area.bottom()); ++y) {
        for (int x = qMax(0, area.left()); x <= qMin(image.width() - 1, area.right()); ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    }
    return count;
}

} // namespace

void TestDMWidgets::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    model = std::make_unique<CommonDataModel>(WORKING_MODEL);
    model->setup(QStringLiteral("test"));
}

void TestDMWidgets::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void TestDMWidgets::bindingNullOrAgain()
{
    DMTDouble value;
    initNumber(value, "V", 1, 0, 5, 2);
    DMWLineEdit edit;
    QVERIFY(!edit.setDMT(nullptr));
    QVERIFY(edit.dmt() == nullptr);

    QVERIFY(edit.setDMT(&value));
    QVERIFY(edit.setDMT(&value));
    QCOMPARE(value.attachedWidgets(), 1);
    // one connection only: a second bind does not make it write or show twice
    QSignalSpy set(&value, &DMTValue::signalSet);
    type(edit, "2.5");
    QCOMPARE(value.value(), 2.5);
    QCOMPARE(set.count(), 1);
    QVERIFY(!edit.setDMT(nullptr));
    QCOMPARE(edit.dmt(), &value);
}

void TestDMWidgets::rebindingReplaces()
{
    DMTDouble first, second;
    initNumber(first, "A", 1, 0, 5, 2);
    initNumber(second, "B", 3, 0, 5, 2);
    {
        DMWLineEdit edit(nullptr, &first);
        QCOMPARE(edit.text(), QString("1"));
        QVERIFY(edit.setDMT(&second));
        QCOMPARE(edit.text(), QString("3"));
        QCOMPARE(first.attachedWidgets(), 0);
        QCOMPARE(second.attachedWidgets(), 1);
        first.setValue(2);
        QCOMPARE(edit.text(), QString("3"));
        type(edit, "4");
        QCOMPARE(first.value(), 2.0);
        QCOMPARE(second.value(), 4.0);
    }
    QCOMPARE(second.attachedWidgets(), 0);
}

void TestDMWidgets::comboFollowsOptions()
{
    DMTDouble& samples = model->ChartSamplesAvg;
    samples.setValue(50);
    DMWComboBox combo;
    combo.addItem("form placeholder");
    QSignalSpy set(&samples, &DMTValue::signalSet);
    QVERIFY(combo.setDMT(&samples));
    QCOMPARE(combo.count(), 6);
    QCOMPARE(combo.currentText(), QString("50 Samples"));
    QCOMPARE(combo.itemData(2).toDouble(), 10.0);
    QCOMPARE(set.count(), 0);

    combo.setCurrentIndex(combo.findText("10 Samples"));
    QCOMPARE(samples.value(), 10.0);
    QCOMPARE(set.count(), 1);

    // Rebuilding moves the index through -1 and 0: nothing of it is written.
    const DMTOptionList options = samples.options();
    samples.setOptions(DMTOptionList { { "Every sample", 1 }, { "Ten samples", 10 } });
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.currentText(), QString("Ten samples"));
    samples.setOptions(DMTOptionList { { "Every sample", 1 }, { "Five samples", 5 } });
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(samples.value(), 10.0);
    QCOMPARE(set.count(), 1);

    samples.setOptions(options);
    QCOMPARE(combo.currentText(), QString("10 Samples"));
    samples.setValue(20.004); // shown at its precision
    QCOMPARE(combo.currentText(), QString("20 Samples"));
    samples.setValue(50);
}

void TestDMWidgets::comboWithStringValue()
{
    DMTString mode;
    mode.init(nullptr, "Mode", "Mode", QString(), QString(), false, "Slow");
    mode.setOptions({ { "Fast", 1 }, { "Slow", 2 } });
    DMWComboBox combo(nullptr, &mode);
    QCOMPARE(combo.currentText(), QString("Slow"));
    combo.setCurrentIndex(0);
    QCOMPARE(mode.toString(), QString("Fast"));
    mode.setValue("slow"); // no such item with this case
    QCOMPARE(combo.currentIndex(), -1);
}

void TestDMWidgets::lineEditAbsorbedEdit()
{
    DMTDouble value;
    initNumber(value, "V", 0, -1, -1, 2);
    value.setValue(1.234);
    DMWLineEdit edit(nullptr, &value);
    QCOMPARE(edit.text(), QString("1.23"));

    QStringList order;
    connect(&edit, &QLineEdit::returnPressed, [&] { order << "returnPressed"; });
    connect(&edit, &QLineEdit::editingFinished, [&] { order << "editingFinished"; });
    QSignalSpy set(&value, &DMTValue::signalSet);
    type(edit, "1.2341");
    QCOMPARE(order, (QStringList { "returnPressed", "editingFinished" }));
    QCOMPARE(set.count(), 0);
    QCOMPARE(value.value(), 1.234);
    QCOMPARE(edit.text(), QString("1.23"));

    type(edit, "1.50");
    QCOMPARE(value.value(), 1.5);
    QCOMPARE(edit.text(), QString("1.5"));
}

void TestDMWidgets::lineEditTypedNumbers_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");

    const double inf = 1e200;
    for (const QString locale : { "C", "de_DE" }) {
        const QByteArray l = locale.toLatin1();
        QTest::newRow(QByteArray(l + " comma refused").constData())
            << locale << "1,5" << 2.0 << "2";
        QTest::newRow(QByteArray(l + " point").constData()) << locale << "1.5" << 1.5 << "1.5";
        QTest::newRow(QByteArray(l + " exponent").constData())
            << locale << "1.5e2" << 150.0 << "150";
        QTest::newRow(QByteArray(l + " infinity sign").constData())
            << locale << "\u221E" << inf << "\u221E";
        QTest::newRow(QByteArray(l + " negative infinity").constData())
            << locale << "-\u221E" << -inf << "-\u221E";
        QTest::newRow(QByteArray(l + " beyond double range").constData())
            << locale << "1e999" << 2.0 << "2";
        QTest::newRow(QByteArray(l + " not a number").constData()) << locale << "nan" << 2.0 << "2";
        QTest::newRow(QByteArray(l + " grouping refused").constData())
            << locale << "1,000.5" << 2.0 << "2";
    }
}

void TestDMWidgets::lineEditTypedNumbers()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, shown);

    QLocale::setDefault(QLocale(locale));
    DMTDouble number;
    initNumber(number, "V", 2, -1, -1, 3);
    DMWLineEdit edit(nullptr, &number);
    type(edit, typed);
    QCOMPARE(number.value(), value);
    QCOMPARE(edit.text(), shown);
}

void TestDMWidgets::lineEditGivesUpRefusedInput()
{
    DMTDouble number;
    initNumber(number, "V", 2, -1, -1, 3);
    QWidget window;
    auto* edit = new DMWLineEdit(&window, &number);
    auto* other = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QVERIFY(edit->hasFocus());

    // An empty number is no input the validator accepts: nothing is written,
    // and leaving the field shows the value again.
    edit->clear();
    other->setFocus();
    QCOMPARE(number.value(), 2.0);
    QCOMPARE(edit->text(), QString("2"));
}

void TestDMWidgets::lineEditReadOnlyFromValueAtBind()
{
    DMTDouble fixed;
    fixed.init(nullptr, "F", "F", "", "", true, 1, -1, -1, 5, 2, -1, -1);
    DMWLineEdit edit(nullptr, &fixed);
    QVERIFY(edit.isReadOnly());
    // a page that later opens the field keeps it open
    edit.setReadOnly(false);
    fixed.setValue(3);
    QVERIFY(!edit.isReadOnly());
    QCOMPARE(edit.text(), QString("3"));
}

void TestDMWidgets::hexFocusPassWritesNothing()
{
    DMTHexCode code;
    code.init(nullptr, "TrimISNS0", "TrimISNS0", "", "", false, "1f", 4, 0x40, 0);
    QWidget window;
    auto* edit = new DMWLineEdit(&window);
    edit->setInputMask("0xHHHH"); // as the form gives it
    auto* other = new QLineEdit(&window);
    QVERIFY(edit->setDMT(&code));
    QVERIFY(edit->inputMask().startsWith("\\0\\xHHHH"));
    QCOMPARE(edit->text(), QString("0x001F"));

    window.show();
    QApplication::setActiveWindow(&window);
    QSignalSpy set(&code, &DMTValue::signalSet);
    edit->setFocus();
    QVERIFY(edit->hasFocus());
    other->setFocus();
    QVERIFY(!edit->hasFocus());
    QCOMPARE(edit->text(), QString("0x001F"));
    QCOMPARE(set.count(), 0);
    QCOMPARE(code.value(), QString("1f"));
    QVERIFY(!code.isEdited());
}

void TestDMWidgets::hexEditIsWritten()
{
    DMTHexCode code;
    code.init(nullptr, "TrimPsu2", "TrimPsu2", "", "", false, "1f", 4, 0x41, 0);
    DMWLineEdit edit(nullptr, &code);
    edit.setText("0x2A3b");
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(code.value(), QString("0x2A3b"));
    QCOMPARE(edit.text(), QString("0x2A3B"));

    // too few digits for the mask: not accepted, the value is shown again
    edit.setText("0x2");
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(code.value(), QString("0x2A3b"));

    // a code wider than its size shows whole
    code.setValue("12345");
    QCOMPARE(edit.text(), QString("0x12345"));
}

void TestDMWidgets::radioButtonsOfEquationEditor()
{
    DMTBoolean vOutVal, vOutPct, compSel, compSca;
    vOutVal.init(nullptr, "VOutVal", "VOutVal", "", "", false, true);
    vOutPct.init(nullptr, "VOutPct", "VOutPct", "", "", false, false);
    compSel.init(nullptr, "CompSel", "CompSel", "", "", true, true);
    compSca.init(nullptr, "CompSca", "CompSca", "", "", false, true);
    for (DMTBoolean* value : { &vOutVal, &vOutPct, &compSel, &compSca })
        value->setSelfValidating(true);

    QGroupBox box;
    auto* rbVOutVal = new DMWRadioButton(&box);
    auto* rbVOutPct = new DMWRadioButton(&box);
    auto* rbCompSel = new DMWRadioButton(&box);
    auto* rbCompSca = new DMWRadioButton(&box);
    rbVOutVal->setChecked(true); // as the form has it

    rbVOutVal->setDMT(&vOutVal);
    rbVOutPct->setDMT(&vOutPct);
    rbCompSel->setDMT(&compSel);
    QVERIFY(!vOutVal.value());
    rbCompSca->setDMT(&compSca);

    QCOMPARE(QList<bool>({ vOutVal.value(), vOutPct.value(), compSel.value(), compSca.value() }),
        QList<bool>({ false, false, false, true }));
    QVERIFY(rbCompSca->isChecked());
    QVERIFY(rbCompSel->isEnabled());

    // a user's choice writes false into the old column, then true
    QStringList writes;
    for (DMTBoolean* value : { &vOutVal, &vOutPct, &compSel, &compSca })
        connect(value, &DMTValue::signalSet,
            [&writes, value] { writes << value->abbrev() + "=" + value->toString(); });
    rbCompSel->click();
    QCOMPARE(writes, (QStringList { "CompSca=0", "CompSel=1" }));
}

void TestDMWidgets::checkBoxWritesAlsoForCode()
{
    DMTDouble flag;
    initNumber(flag, "Flag", 2, 0, 5, 0);
    flag.setReadOnly(true); // not consulted by check boxes
    DMWCheckBox box(nullptr, &flag);
    QVERIFY(box.isChecked());
    QVERIFY(box.isEnabled());
    box.setChecked(false);
    QCOMPARE(flag.value(), 0.0);
    box.setChecked(true);
    QCOMPARE(flag.value(), 1.0);

    flag.setValue(0);
    QVERIFY(!box.isChecked());
    DMTString text;
    text.init(nullptr, "T", "T", "", "", false, "yes");
    QVERIFY(box.setDMT(&text));
    QVERIFY(!box.isChecked());
}

void TestDMWidgets::spinBoxSetUp_data()
{
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("step");
    QTest::newRow("precision 3") << 3 << 3 << 0.01;
    QTest::newRow("precision 1") << 1 << 1 << 1.0;
    QTest::newRow("precision 0") << 0 << 0 << 10.0;
}

void TestDMWidgets::spinBoxSetUp()
{
    QFETCH(int, precision);
    QFETCH(int, decimals);
    QFETCH(double, step);

    DMTDouble value;
    initNumber(value, "StartVal", 0, 0, 999.999, precision);
    DMWDoubleSpinBox box;
    box.setRange(0, 99);
    QVERIFY(box.setDMT(&value));
    QCOMPARE(box.decimals(), decimals);
    QCOMPARE(box.singleStep(), step);
    QCOMPARE(box.alignment(), Qt::AlignRight | Qt::AlignVCenter);
    // the value does not enforce its range: the box stays open
    QCOMPARE(box.minimum(), -2147483648.0);
    QCOMPARE(box.maximum(), 2147483647.0);

    QSignalSpy set(&value, &DMTValue::signalSet);
    box.setValue(1200);
    QCOMPARE(value.value(), 1200.0);
    QCOMPARE(set.count(), 1);
}

void TestDMWidgets::spinBoxEnforcedRange()
{
    // Outside expert mode the scaler's range is 1 to 6 and enforced.
    DMTDouble& scaler = model->BaseCompensatorScaler;
    QVERIFY(scaler.isRangeEnforced());
    scaler.setValue(8);
    QSignalSpy set(&scaler, &DMTValue::signalSet);
    DMWDoubleSpinBox box(nullptr, &scaler);
    QCOMPARE(box.minimum(), 1.0);
    QCOMPARE(box.maximum(), 6.0);
    QCOMPARE(box.value(), 6.0);
    QCOMPARE(scaler.value(), 8.0);
    QCOMPARE(set.count(), 0);
    QCOMPARE(box.displayState(), int(DMTValue::ERROR));
    scaler.setValue(1);

    // a missing bound stays open
    DMTDouble half;
    initNumber(half, "Half", 1, 0, -1, 2);
    half.setRangeEnforced(true);
    DMWDoubleSpinBox open(nullptr, &half);
    QCOMPARE(open.minimum(), 0.0);
    QCOMPARE(open.maximum(), 2147483647.0);
}

void TestDMWidgets::spinBoxUsesThePoint()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DMTDouble value;
    initNumber(value, "IOutCalLoMeasure", 1.5, 0, 100, 3);
    DMWDoubleSpinBox box(nullptr, &value);
    QCOMPARE(box.text(), QString("1.500"));
    auto* edit = box.findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, "2.25");
    QCOMPARE(value.value(), 2.25);
}

void TestDMWidgets::spinBoxRefusesGrouping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<double>("value");

    QTest::newRow("comma pasted") << "5,5" << true << 1.5;
    QTest::newRow("grouping pasted") << "1,000" << true << 1.5;
    QTest::newRow("point pasted") << "2.5" << true << 2.5;
    // A refused key leaves no comma in view: the field shows what was written.
    QTest::newRow("comma typed") << "5,5" << false << 55.0;
    QTest::newRow("grouping typed") << "1,234.5" << false << 1234.5;
}

// The field never shows a comma that the number it writes has dropped.
void TestDMWidgets::spinBoxRefusesGrouping()
{
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(double, value);

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DMTDouble number;
    initNumber(number, "IOutCalLoMeasure", 1.5, 0, -1, 2);
    DMWDoubleSpinBox box(nullptr, &number);
    auto* edit = box.findChild<QLineEdit*>();
    edit->selectAll();
    if (pasted)
        edit->insert(typed);
    else
        QTest::keyClicks(edit, typed);
    QVERIFY2(!edit->text().contains(','), qPrintable(edit->text()));
    QCOMPARE(number.value(), value);
    QCOMPARE(edit->text().toDouble(), value);
}

void TestDMWidgets::sixWidgetsOnOneValue()
{
    auto working = std::make_unique<CommonDataModel>(WORKING_MODEL);
    working->setup(QStringLiteral("test"));
    DMTDouble* vOut = &working->VOut;
    vOut->setValue(1.2);

    QWidget page;
    auto* lVOut = new DMWLabel(&page);
    auto* lcdVOut = new DMWLCDNumber(&page);
    auto* leVOut = new DMWLineEdit(&page);
    auto* dsbVOut = new DMWDoubleSpinBox(&page);
    auto* hsVOut = new DMWSlider(&page);
    auto* dVOut = new DMWDial(&page);
    for (DMWBase* widget :
        std::initializer_list<DMWBase*> { lVOut, lcdVOut, leVOut, dsbVOut, hsVOut, dVOut })
        QVERIFY(widget->setDMT(vOut));
    QCOMPARE(vOut->attachedWidgets(), 6);
    QCOMPARE(lVOut->alignment(), Qt::AlignRight | Qt::AlignVCenter);

    type(*leVOut, "1.5");
    QCOMPARE(vOut->value(), 1.5);
    QCOMPARE(lVOut->text(), QString("1.5"));
    QCOMPARE(lcdVOut->value(), 1.5);
    QCOMPARE(dsbVOut->value(), 1.5);
    QCOMPARE(hsVOut->value(), 1500);
    QCOMPARE(dVOut->value(), 1500);

    dsbVOut->setValue(1.25);
    QCOMPARE(leVOut->text(), QString("1.25"));
    QCOMPARE(hsVOut->value(), 1250);

    {
        DMWLabel extra(nullptr, vOut);
        QCOMPARE(vOut->attachedWidgets(), 7);
    }
    QCOMPARE(vOut->attachedWidgets(), 6);

    // The value goes first; the widgets keep what they showed and write nothing.
    working.reset();
    leVOut->setText("1.8");
    QTest::keyClick(leVOut, Qt::Key_Return);
    dsbVOut->setValue(2);
    hsVOut->setValue(3000);
    QVERIFY(leVOut->dmt() == nullptr);
    QCOMPARE(leVOut->displayState(), int(DMTValue::OK));
}

void TestDMWidgets::sliderKeepsDecimals()
{
    DMTDouble vOut;
    initNumber(vOut, "VOut", 1.2, 0, 5, 3);
    DMWSlider slider(nullptr, &vOut);
    QCOMPARE(slider.scale(), 1000.0);
    QCOMPARE(slider.minimum(), 0);
    QCOMPARE(slider.maximum(), 5000);
    QCOMPARE(slider.value(), 1200);

    QSignalSpy set(&vOut, &DMTValue::signalSet);
    // dragging writes only on release
    slider.setSliderDown(true);
    slider.setSliderPosition(1250);
    slider.setSliderPosition(1300);
    QCOMPARE(set.count(), 0);
    slider.setSliderDown(false);
    QCOMPARE(vOut.value(), 1.3);
    QCOMPARE(set.count(), 1);

    // a key step is a change made without dragging
    QTest::keyClick(&slider, Qt::Key_Right);
    QCOMPARE(vOut.value(), 1.301);

    DMWDial dial(nullptr, &vOut);
    dial.setSliderDown(true);
    dial.setSliderPosition(1200);
    dial.setSliderDown(false);
    QCOMPARE(vOut.value(), 1.2);
    QCOMPARE(slider.value(), 1200);
}

void TestDMWidgets::labelTexts()
{
    DMWLabel label(nullptr, &model->ChartSamplesAvg);
    QCOMPARE(label.text(), QString("50 Samples"));
    model->ChartSamplesAvg.setValue(33);
    QCOMPARE(label.text(), QString("33"));
    model->ChartSamplesAvg.setValue(50);

    DMTDouble huge;
    initNumber(huge, "H", 1e200, -1, -1, 3);
    QVERIFY(label.setDMT(&huge));
    QCOMPARE(label.text(), QString("\u221E"));

    DMTErrorString result;
    result.init(nullptr, "CalcError", "CalcError", "", "", true, "");
    result.setText("Error: %1");
    result.setValue("overflow");
    QVERIFY(label.setDMT(&result));
    QCOMPARE(label.text(), QString("Error: overflow"));
}

void TestDMWidgets::iconKeepsPicture()
{
    DMTString response;
    response.init(nullptr, "VoutOVResponseText", "Response", "", "", true, "Shut down");
    response.setInfo("Response of the fault");

    // a form's picture stays, through its empty text and the binding
    QPixmap picture(12, 12);
    picture.fill(Qt::red);
    DMWIcon help;
    help.setPixmap(picture);
    help.setText(QString()); // what a form's retranslateUi does
    QVERIFY(help.setDMT(&response));
    QCOMPARE(help.pixmap(Qt::ReturnByValue).toImage(), picture.toImage());

    // without one, the information picture
    DMWIcon icon;
    QVERIFY(icon.setDMT(&response));
    const QImage expected = QPixmap(getImagePath("information-icon-mini.png")).toImage();
    QVERIFY(!expected.isNull());
    QCOMPARE(icon.pixmap(Qt::ReturnByValue).toImage(), expected);
    QCOMPARE(icon.toolTip(), QString("Shut down\nResponse of the fault"));
    response.setValue("Retry");
    QCOMPARE(icon.toolTip(), QString("Retry\nResponse of the fault"));
    QCOMPARE(icon.text(), QString());
}

void TestDMWidgets::stateDisplay()
{
    DMTDouble overlaid;
    overlaid.init(nullptr, "Overlayed", "Overlayed", "V", "Overlayed description...", false, -3, 0,
        10, 5, 3, -1, -1);
    overlaid.setInfo("The info");
    overlaid.setSelfValidating(true);
    DMWLineEdit edit;
    edit.setStyleSheet("color: rgb(0, 0, 0);");
    edit.setDMT(&overlaid);
    QCOMPARE(edit.displayState(), int(DMTValue::ERROR));
    QCOMPARE(edit.toolTip(),
        QString("The info\nValue -3.000 out of range (Valid range 0.000 to 10.000)\n"
                "Range: 0.000 to 10.000 V"));
    QCOMPARE(edit.statusTip(),
        QString("Overlayed description...|||Overlayed|||0.000 to 10.000 V|||ERROR"));
    QCOMPARE(edit.styleSheet(), QString("color: rgb(0, 0, 0);; background-color: LightCoral;"));
    edit.resize(120, 24);
    QCOMPARE(pixel(edit, QPoint(110, 12)), QColor("LightCoral"));

    // The state stays: the new message shows once the set is done.
    overlaid.setValue(-5);
    QTRY_COMPARE(edit.toolTip(),
        QString("The info\nValue -5.000 out of range (Valid range 0.000 to 10.000)\n"
                "Range: 0.000 to 10.000 V"));

    overlaid.setValue(5); // OK, and now edited: italics
    QCOMPARE(edit.displayState(), int(DMTValue::OK));
    QCOMPARE(edit.toolTip(), QString("The info\nRange: 0.000 to 10.000 V"));
    QVERIFY(edit.statusTip().endsWith("|||OK"));
    QVERIFY(edit.styleSheet().startsWith("color: rgb(0, 0, 0);; font: 75 italic"));

    overlaid.setDefaultValue(5); // not edited any more: style back to the form's
    overlaid.emitSignalSet();
    QCOMPARE(edit.styleSheet(), QString("color: rgb(0, 0, 0);"));

    DMTBoolean flag;
    flag.init(nullptr, "Flag", "Flag", "", "Flag description", false, false);
    DMWCheckBox box(nullptr, &flag);
    QCOMPARE(box.statusTip(), QString("Flag description|||Flag||||||UNDEFINED"));
    QCOMPARE(box.toolTip(), QString());
}

void TestDMWidgets::pageToolTipStaysUntilStateChanges()
{
    DMTDouble startRow, endRow;
    initNumber(startRow, "StartRow", 5, 0, 29, 0);
    initNumber(endRow, "EndRow", 29, 0, 29, 0);
    DMWDoubleSpinBox sbStartRow(nullptr, &startRow), sbEndRow(nullptr, &endRow);
    // what the equation editor's range check does inside the end row's set
    connect(&endRow, &DMTValue::signalSet, [&] {
        const bool valid = endRow.value() >= startRow.value();
        for (DMTDouble* row : { &startRow, &endRow })
            row->setState(valid ? DMTValue::OK : DMTValue::ERROR, false);
        for (QWidget* box : std::initializer_list<QWidget*> { &sbStartRow, &sbEndRow })
            box->setToolTip(valid ? QString() : QString("Row range invalid"));
    });
    sbEndRow.setValue(2);
    QCOMPARE(sbStartRow.toolTip(), QString("Row range invalid"));
    QCOMPARE(sbStartRow.displayState(), int(DMTValue::ERROR));
    QCOMPARE(sbEndRow.toolTip(), QString("Range: 0 to 29"));
    QCOMPARE(sbEndRow.displayState(), int(DMTValue::OK));
}

void TestDMWidgets::displayStateRevalidatesUndefined()
{
    // A working model's value before any validation: the widget has the rule
    // engine judge it before it shows the state.
    auto working = std::make_unique<CommonDataModel>(WORKING_MODEL);
    working->setup(QStringLiteral("test"));
    DMTDouble& iOut = working->ChartSamplesAvg;
    iOut.setState(DMTValue::UNDEFINED, true);
    DMWLineEdit edit;
    edit.setDMT(&iOut);
    QCOMPARE(edit.displayState(), int(DMTValue::OK));
    iOut.setState(DMTValue::UNDEFINED, true);
    QCOMPARE(edit.displayState(), int(DMTValue::OK));
    QCOMPARE(iOut.state(), int(DMTValue::OK));

    // a value that no one validates stays undefined, and so does its widget
    DMTDouble loose;
    loose.init(nullptr, "Loose", "Loose", "", "", false, 1, 0, 2, 5, 1, -1, -1);
    DMWLabel label(nullptr, &loose);
    QCOMPARE(label.displayState(), int(DMTValue::UNDEFINED));
}

void TestDMWidgets::markersArePainted_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : { "line edit", "spin box", "combo box", "check box", "label" })
        QTest::newRow(kind) << QString(kind);
}

void TestDMWidgets::markersArePainted()
{
    QFETCH(QString, kind);
    DMTDouble value;
    initNumber(value, "VOutMarginHigh", 1, 0, 5, 2);
    value.setOptions({ { "one", 1 }, { "two", 2 } });

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QWidget* widget = nullptr;
    DMWBase* bound = nullptr;
    QWidget* painted = nullptr; // where the corner marker lands
    if (kind == "line edit") {
        auto* w = new DMWLineEdit;
        widget = painted = w;
        bound = w;
    } else if (kind == "spin box") {
        auto* w = new DMWDoubleSpinBox;
        widget = w;
        painted = w->findChild<QLineEdit*>();
        bound = w;
    } else if (kind == "combo box") {
        auto* w = new DMWComboBox;
        widget = painted = w;
        bound = w;
    } else if (kind == "check box") {
        auto* w = new DMWCheckBox;
        widget = painted = w;
        bound = w;
    } else {
        auto* w = new DMWLabel;
        widget = painted = w;
        bound = w;
    }
    widget->setObjectName("cVOutOVHasEvent");
    layout->addWidget(widget);
    layout->addWidget(new QLineEdit);
    window.resize(200, 100);
    window.show();

    const auto children = widget->findChildren<QWidget*>().size();
    const Qt::FocusPolicy focus = widget->focusPolicy();
    QVERIFY(bound->setDMT(&value));
    // The legend's markers: a red asterisk top left for modified since the
    // last write, a black one top right for on the fly configurable.
    const auto ink = [painted](Qt::Alignment corner, Qt::GlobalColor color) {
        return cornerInk(*painted, corner, QColor(color));
    };
    const int redLeft = ink(Qt::AlignLeft, Qt::red);
    const int redRight = ink(Qt::AlignRight, Qt::red);
    const int blackRight = ink(Qt::AlignRight, Qt::black);

    value.setWriteRequired(true);
    QVERIFY2(ink(Qt::AlignLeft, Qt::red) >= redLeft + 5, "no red asterisk top left");
    QCOMPARE(ink(Qt::AlignRight, Qt::red), redRight);
    QCOMPARE(ink(Qt::AlignRight, Qt::black), blackRight);
    const int blackLeft = ink(Qt::AlignLeft, Qt::black);
    // Value fields carry the on-the-fly marker beside them, just right of the
    // top right corner; other widgets in that corner.
    QLineEdit* field = qobject_cast<QLineEdit*>(painted);
    const bool beside = field != nullptr;
    const QRect besideArea(widget->geometry().right() + 1, widget->geometry().top() - 12, 14, 16);
    const auto besideInk = [&] { return regionInk(window, besideArea, Qt::black); };
    const int blackBeside = besideInk();
    value.setOnTheFly(true);
    value.emitSignalModified(true);
    if (beside) {
        QVERIFY2(besideInk() >= blackBeside + 5, "no black asterisk beside the field");
        QCOMPARE(ink(Qt::AlignRight, Qt::black), blackRight);
    } else {
        QVERIFY2(ink(Qt::AlignRight, Qt::black) >= blackRight + 5, "no black asterisk top right");
    }
    QCOMPARE(ink(Qt::AlignLeft, Qt::black), blackLeft);
    // The text of an edit field stays clear of the markers and keeps the
    // whole width on the right.
    if (field)
        QVERIFY(field->textMargins().left() > 0 && field->textMargins().right() == 0);
    value.setWriteRequired(false);
    QCOMPARE(ink(Qt::AlignLeft, Qt::red), redLeft);
    if (beside)
        QVERIFY(besideInk() >= blackBeside + 5);
    else
        QVERIFY(ink(Qt::AlignRight, Qt::black) >= blackRight + 5);
    if (field)
        QVERIFY(field->textMargins().left() == 0 && field->textMargins().right() == 0);
    // The beside marker follows the field, and goes with the flag.
    if (beside) {
        widget->hide();
        QCOMPARE(besideInk(), blackBeside);
        widget->show();
        QVERIFY(besideInk() >= blackBeside + 5);
        value.setOnTheFly(false);
        value.emitSignalModified(false);
        QCOMPARE(besideInk(), blackBeside);
    }

    // drawn, not made of widgets: nothing a page's search by name or class
    // would find, nothing the Tab key would reach
    QCOMPARE(widget->findChildren<QWidget*>().size(), children);
    QCOMPARE(widget->focusPolicy(), focus);
    QCOMPARE(window.findChildren<QCheckBox*>().size(), kind == "check box" ? 1 : 0);
}

VRC_TEST_MAIN(TestDMWidgets)
#include "tst_dmwidgets.moc"
