#include "TestEnvironment.h"

#include "DMTDouble.h"
#include "DMWidgets.h"
#include "ElidedCaptions.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>
#include <QtTest>

#include <functional>

// Captions in places of fixed size: elided when too wide, whole in the tool
// tip; combo box lists wide enough for their longest item.
class TestElidedCaptions : public QObject {
    Q_OBJECT

private slots:
    void label_data();
    void label();
    void comboBoxes_data();
    void comboBoxes();
    void pushButton();
};

namespace {

const QString longText = QStringLiteral("Positive number, leading 0's and more");

// The tool tip the widget shows for a hover in its middle.
QString toolTipShown(QWidget& widget)
{
    // hideText() hides only after a delay: the tip label goes at once.
    QToolTip::hideText();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("QTipLabel"))
            window->hide();
    }
    const QPoint at = widget.rect().center();
    QHelpEvent event(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

bool elidedToFit(const QString& shown, const QString& whole, const QFontMetrics& metrics, int room)
{
    return shown != whole && shown.endsWith(QChar(0x2026))
        && whole.startsWith(shown.left(shown.size() - 1))
        && metrics.horizontalAdvance(shown) <= room;
}

} // namespace

void TestElidedCaptions::label_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("elided");
    QTest::newRow("fits") << QStringLiteral("Format") << 150 << false;
    QTest::newRow("too wide") << longText << 120 << true;
    QTest::newRow("rich text is left alone")
        << QStringLiteral("<b>%1</b>").arg(longText) << 120 << false;
    QTest::newRow("two lines are left alone")
        << longText + QStringLiteral("\nsecond") << 120 << false;
}

void TestElidedCaptions::label()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, elided);
    QWidget window;
    auto* label = new ElidedLabel(&window);
    label->setText(text);
    label->setGeometry(0, 0, width, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    if (!elided) {
        QCOMPARE(label->shownText(), text);
        QCOMPARE(toolTipShown(*label), QString());
        return;
    }
    QVERIFY2(elidedToFit(label->shownText(), text, label->fontMetrics(), width),
        qPrintable(label->shownText()));
    QCOMPARE(toolTipShown(*label), text);
    // The label's own tip follows the whole text.
    label->setToolTip(QStringLiteral("own tip"));
    QCOMPARE(toolTipShown(*label), text + QStringLiteral("\nown tip"));
    // Wide enough again: the whole text, the own tip alone.
    label->resize(label->sizeHint().width(), 20);
    QCOMPARE(label->shownText(), text);
    QCOMPARE(toolTipShown(*label), QStringLiteral("own tip"));
}

void TestElidedCaptions::comboBoxes_data()
{
    QTest::addColumn<bool>("bound");
    QTest::newRow("plain") << false;
    QTest::newRow("bound to a value") << true;
}

void TestElidedCaptions::comboBoxes()
{
    QFETCH(bool, bound);
    const QStringList items { QStringLiteral("L11  [Misc] (N 5b:2c, Y 11b:2c)"),
        QStringLiteral("L16  [VOut] (N 5b:2c, Y 16b:uint)"), QStringLiteral("Off") };
    QWidget window;
    QComboBox* combo = nullptr;
    std::function<QString()> shown;
    DMTDouble value;
    if (bound) {
        value.init(nullptr, "Format", "Format", "", "", false, 0, 0, 2, 5, 0, -1, -1);
        value.setOptions({ { items[0], 0 }, { items[1], 1 }, { items[2], 2 } });
        value.setValue(0);
        auto* box = new DMWComboBox(&window);
        box->setDMT(&value);
        combo = box;
        shown = [box] { return box->shownText(); };
    } else {
        auto* box = new ElidedComboBox(&window);
        box->addItems(items);
        combo = box;
        shown = [box] { return box->shownText(); };
    }
    combo->setGeometry(0, 0, 120, 24);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(combo->currentText(), items[0]);
    QVERIFY2(elidedToFit(shown(), items[0], combo->fontMetrics(), 120), qPrintable(shown()));
    QVERIFY(toolTipShown(*combo).startsWith(items[0]));
    if (bound) {
        // The modified marker takes room left of the text: less of it shows.
        const QString unmarked = shown();
        value.setWriteRequired(true);
        QVERIFY2(shown().size() < unmarked.size(), qPrintable(shown()));
        QVERIFY2(elidedToFit(shown(), items[0], combo->fontMetrics(), 120), qPrintable(shown()));
        value.setWriteRequired(false);
        QCOMPARE(shown(), unmarked);
    }
    combo->setCurrentIndex(2);
    QCOMPARE(shown(), items[2]);
    QVERIFY(!toolTipShown(*combo).startsWith(items[2]));

    // The list opens wide enough for every item (the style sees to it).
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QVERIFY(view->isVisible());
    for (int i = 0; i < combo->count(); ++i) {
        const QModelIndex index = combo->model()->index(i, 0);
        QVERIFY2(view->visualRect(index).width() >= view->sizeHintForIndex(index).width(),
            qPrintable(combo->itemText(i)));
    }
    combo->hidePopup();
}

void TestElidedCaptions::pushButton()
{
    QWidget window;
    auto* button = new ElidedPushButton(&window);
    button->setText(QStringLiteral("Clear &Faults and more"));
    button->setGeometry(0, 0, 75, 23);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(button->shownText() != button->text());
    QVERIFY(button->shownText().endsWith(QChar(0x2026)));
    QCOMPARE(toolTipShown(*button), QStringLiteral("Clear Faults and more"));
    button->setText(QStringLiteral("OK"));
    QCOMPARE(button->shownText(), QStringLiteral("OK"));
    QCOMPARE(toolTipShown(*button), QString());
}

VRC_TEST_MAIN(TestElidedCaptions)
#include "tst_elidedcaptions.moc"
