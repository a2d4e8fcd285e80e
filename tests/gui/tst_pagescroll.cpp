// The scroll bars of the pages taller than the window, on the shown main
// window with the demo's device and its configuration read: the bar's
// minimum shows the page's top, its maximum the page's bottom, the thumb is
// drawn at the end of the track that matches, and a step down moves the
// content up. On a laptop's screen the window fits, and every control and
// every page's last row can be scrolled into view; a control the keyboard
// moves the focus to comes into view by itself, a page switch leaves every
// page where it was, and the wheel over a control without the focus
// scrolls the page instead of changing the control's value.
#include "CutCaptions.h"
#include "DemoRoad.h"
#include "ScrollBarOption.h"
#include "Startup.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMetaProperty>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QtCharts/QChartView>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <memory>

using namespace vrctest;

namespace {

struct TallPage {
    DemoDevice device;
    QString title;
};

// Where a test moves the focus from and how.
enum class FocusMove { tabClick, ctrlTab };

// Where the bar's thumb is drawn, as its style lays it out.
QRect thumbRect(const QScrollBar& bar)
{
    const QStyleOptionSlider option = scrollBarOption(bar);
    return bar.style()->subControlRect(
        QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
}

// The part of the bar that a press at the point lands on.
QStyle::SubControl partAt(const QScrollBar& bar, const QPoint& point)
{
    const QStyleOptionSlider option = scrollBarOption(bar);
    return bar.style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, point, &bar);
}

// The part of a widget that its ancestors leave in view, in the window's
// coordinates.
QRect shownPart(const QWidget& widget)
{
    const QWidget* window = widget.window();
    QRect shown(widget.mapTo(window, QPoint()), widget.size());
    for (const QWidget* above = widget.parentWidget(); above && above != window;
         above = above->parentWidget())
        shown &= QRect(above->mapTo(window, QPoint()), above->size());
    return shown & window->rect();
}

QRect wholeOf(const QWidget& widget)
{
    return QRect(widget.mapTo(widget.window(), QPoint()), widget.size());
}

// The widgets a layout holds, theirs and their sub-layouts' with all their
// children.
QList<QWidget*> widgetsOf(const QLayout& layout)
{
    QList<QWidget*> widgets;
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (QWidget* widget = item->widget())
            widgets << widget << widget->findChildren<QWidget*>();
        else if (const QLayout* inner = item->layout())
            widgets << widgetsOf(*inner);
    }
    return widgets;
}

// Scrolls the widget into view in the scroll areas around it.
void reveal(QWidget& widget)
{
    for (QWidget* above = widget.parentWidget(); above; above = above->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(above);
        if (area && area->widget() && area->widget()->isAncestorOf(&widget))
            area->ensureWidgetVisible(&widget, 0, 0);
    }
}

// Empty when the control lies whole in the area's view, else where it lies.
QString outOfView(const QScrollArea& area, const QWidget* control)
{
    if (!control || !area.widget()->isAncestorOf(control))
        return QStringLiteral("%1 is not in %2")
            .arg(control ? control->objectName() : QStringLiteral("nothing"), area.objectName());
    const QRect place(control->mapTo(area.viewport(), QPoint()), control->size());
    if (area.viewport()->rect().contains(place))
        return QString();
    QString where;
    QDebug(&where) << control->metaObject()->className() << control->objectName() << place
                   << "outside" << area.viewport()->rect();
    return where;
}

// The same for the focused control.
QString focusInView(const QScrollArea& area)
{
    return outOfView(area, QApplication::focusWidget());
}

// The charts of a page, from the top left to the bottom right.
QList<QWidget*> chartsOf(const QScrollArea& page)
{
    QList<QWidget*> charts;
    for (QtCharts::QChartView* chart : page.widget()->findChildren<QtCharts::QChartView*>())
        charts << chart;
    std::sort(charts.begin(), charts.end(), [&page](QWidget* one, QWidget* other) {
        const QPoint a = one->mapTo(page.widget(), QPoint());
        const QPoint b = other->mapTo(page.widget(), QPoint());
        return std::make_pair(a.y(), a.x()) < std::make_pair(b.y(), b.x());
    });
    return charts;
}

// The pixels that differ between two images of one size, within a band of
// the width along their edges and inside it.
struct ImageChange {
    int band = 0;
    int inside = 0;
    // Of the band, the pixels along each edge.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

ImageChange changeBetween(const QImage& before, const QImage& after, int width)
{
    ImageChange change;
    const QImage one = before.convertToFormat(QImage::Format_RGB32);
    const QImage other = after.convertToFormat(QImage::Format_RGB32);
    const QRect inner = one.rect().adjusted(width, width, -width, -width);
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            if (one.pixel(x, y) == other.pixel(x, y))
                continue;
            if (inner.contains(x, y)) {
                ++change.inside;
                continue;
            }
            ++change.band;
            change.left += x < width;
            change.top += y < width;
            change.right += x >= one.width() - width;
            change.bottom += y >= one.height() - width;
        }
    }
    return change;
}

// The enabled page of the tab widget with the title, when it is a scroll area.
QScrollArea* pageTitled(const QTabWidget& tabs, const QString& title)
{
    return qobject_cast<QScrollArea*>(tabTitled(tabs, title));
}

// A turn of the wheel by notches (positive away from the user) at a point
// of the receiver, as the window system delivers it: given to the window,
// Qt finds the widget under the point, gives it the focus its policy asks
// for and hands the turn up from widget to parent until one takes it.
// Given to a widget, Qt starts at that widget.
void turnWheel(QObject& receiver, QWidget& at, const QPoint& point, int notches)
{
    const QPoint local = receiver.isWidgetType() ? at.mapTo(static_cast<QWidget*>(&receiver), point)
                                                 : at.mapTo(at.window(), point);
    QWheelEvent wheel(QPointF(local), QPointF(at.mapToGlobal(point)), QPoint(),
        QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(&receiver, &wheel);
    QCoreApplication::processEvents();
}

void turnWheelInWindow(QWidget& at, const QPoint& point, int notches)
{
    turnWheel(*at.window()->windowHandle(), at, point, notches);
}

// The value a control shows: its user property (a combo box's text, a spin
// box's value).
QVariant valueOf(const QWidget& control)
{
    return control.metaObject()->userProperty().read(&control);
}

// Every enabled page's bars, horizontal and vertical.
QList<int> pageBars(const QTabWidget& tabs)
{
    QList<int> values;
    for (int i = 0; i < tabs.count(); ++i) {
        auto* page = qobject_cast<QScrollArea*>(tabs.widget(i));
        if (tabs.isTabEnabled(i) && page)
            values << page->horizontalScrollBar()->value() << page->verticalScrollBar()->value();
    }
    return values;
}

} // namespace

Q_DECLARE_METATYPE(TallPage)
Q_DECLARE_METATYPE(Qt::FocusReason)
Q_DECLARE_METATYPE(FocusMove)

namespace {

// Each demo device with each way of switching pages.
void addSwitchRows()
{
    QTest::addColumn<DemoDevice>("device");
    QTest::addColumn<FocusMove>("move");
    for (const DemoDevice& device : { demoPimo, demoBelvanta }) {
        QTest::addRow("%s tab clicked", qPrintable(device.model)) << device << FocusMove::tabClick;
        QTest::addRow("%s Ctrl+Tab", qPrintable(device.model)) << device << FocusMove::ctrlTab;
    }
}

// A switch to the page at the index, by a click on its tab or by the keys
// from the focused control: Ctrl+Tab to the next page, Ctrl+Shift+Tab back
// to the one before.
void switchPage(QTabWidget& tabs, int index, FocusMove move)
{
    if (move == FocusMove::tabClick) {
        QTest::mouseClick(
            tabs.tabBar(), Qt::LeftButton, Qt::NoModifier, tabs.tabBar()->tabRect(index).center());
    } else {
        const Qt::KeyboardModifiers keys = index > tabs.currentIndex()
            ? Qt::ControlModifier
            : Qt::ControlModifier | Qt::ShiftModifier;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, keys);
    }
    QCoreApplication::processEvents();
}

// A value control on a page, in a window of the size.
struct ValueControl {
    DemoDevice device;
    QString page;
    QString name;
    QSize window;
};

} // namespace

Q_DECLARE_METATYPE(ValueControl)

class TestPageScroll : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<bustest::BusFixture> bus;

    // The window, with the demo device's stored configuration read, shown at
    // the size.
    void showWithDeviceRead(const DemoDevice& device, const QSize& size)
    {
        bus = std::make_unique<bustest::BusFixture>(demoScenario());
        QCOMPARE(bus->open(demoAdapter), QString());
        DemoRoad road(*window, device);
        QVERIFY(road.chooseModel());
        QVERIFY(road.findAndLoad());
        window->showNormal();
        window->resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // The same, with the window active for the keys.
    void showActive(const DemoDevice& device, const QSize& size)
    {
        showWithDeviceRead(device, size);
        if (QTest::currentTestFailed())
            return;
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // The current device's page with the title, shown; with its charts
    // where asked, four on a monitor page.
    void showPage(const QString& title, QScrollArea*& page, QList<QWidget*>* charts = nullptr)
    {
        QTabWidget* tabs = window->currentTabWidget();
        QVERIFY(tabs);
        page = pageTitled(*tabs, title);
        QVERIFY2(page && page->widget(), qPrintable(title));
        tabs->setCurrentWidget(page);
        QCoreApplication::processEvents();
        if (charts) {
            *charts = chartsOf(*page);
            QCOMPARE(charts->size(), 4);
        }
    }

    // The column's workspace list, where a test puts the focus away from
    // the pages.
    QWidget* workspaceList() const
    {
        return window->findChild<QWidget*>(QStringLiteral("lwWorkspaces"));
    }

    // The window as showActive leaves it, on the device's monitor page with
    // its four charts.
    void showMonitor(
        const DemoDevice& device, const QSize& size, QScrollArea*& page, QList<QWidget*>& charts)
    {
        showActive(device, size);
        if (!QTest::currentTestFailed())
            showPage(QStringLiteral("Status && Monitor"), page, &charts);
    }

    // The pixels that change in a band along the edges of the monitor page's
    // first chart, where the chart draws only its background: once the chart
    // has the focus for the reason, and once the focus went back to the
    // workspace list.
    struct ChartBands {
        int focused = -1;
        int after = -1;
    };

    ChartBands chartBands(Qt::FocusReason reason)
    {
        ChartBands bands;
        const int band = 3;
        QScrollArea* page = nullptr;
        QList<QWidget*> charts;
        showPage(QStringLiteral("Status && Monitor"), page, &charts);
        auto* workspaces = workspaceList();
        auto* chart = qobject_cast<QtCharts::QChartView*>(charts.value(0));
        if (!chart || !workspaces) {
            QTest::qFail("no chart or workspace list", __FILE__, __LINE__);
            return bands;
        }
        workspaces->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        const QImage unfocused = chart->viewport()->grab().toImage();
        chart->setFocus(reason);
        QCoreApplication::processEvents();
        if (QApplication::focusWidget() != chart) {
            QTest::qFail("the chart did not take the focus", __FILE__, __LINE__);
            return bands;
        }
        bands.focused = changeBetween(unfocused, chart->viewport()->grab().toImage(), band).band;
        workspaces->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        bands.after = changeBetween(unfocused, chart->viewport()->grab().toImage(), band).band;
        return bands;
    }

private slots:
    void initTestCase() { window = demoMainWindow(); }

    void cleanup()
    {
        removeAllDevices();
        bus.reset();
        window->hide();
    }

    void cleanupTestCase() { window.reset(); }

    void laptopScreen_data() { addDemoDevices(); }

    // A laptop's work area of 1366 x 720 (a 768 pixel screen less a desktop
    // panel) less a window manager's title bar: the window fits it with its
    // status bar whole, every control of the column beside the pages and
    // every page's last row can be scrolled into view; at 1600 x 1000 the
    // column needs no scrolling.
    void laptopScreen()
    {
        QFETCH(DemoDevice, device);
        const int titleBar = 30;
        const QSize workArea(1366, 720 - titleBar);
        showWithDeviceRead(device, workArea);
        if (QTest::currentTestFailed())
            return;
        QCoreApplication::processEvents();
        QCOMPARE(window->size(), workArea);

        // The status bar with the firmware revision and the error count.
        QStatusBar* status = window->statusBar();
        QVERIFY(status->isVisible());
        QCOMPARE(status->height(), status->sizeHint().height());
        QCOMPARE(shownPart(*status), wholeOf(*status));
        for (const char* name : { "lStatusRevision", "lStatusErrors" }) {
            auto* label = status->findChild<QLabel*>(QLatin1String(name));
            QVERIFY2(label, name);
            QCOMPARE(shownPart(*label), wholeOf(*label));
        }

        // Each control of the column, scrolled into view, shows whole.
        const auto* column = window->findChild<QLayout*>(QStringLiteral("verticalLayout"));
        QVERIFY(column);
        const QList<QWidget*> controls = widgetsOf(*column);
        auto* legend = window->findChild<QLabel*>(QStringLiteral("lOntheFlyLegend"));
        QVERIFY(legend && controls.contains(legend) && legend->isVisible());
        const auto cutControls = [&controls] {
            QStringList cut;
            for (QWidget* control : controls) {
                if (!control->isVisible())
                    continue;
                reveal(*control);
                if (shownPart(*control) != wholeOf(*control)) {
                    QString where;
                    QDebug(&where) << shownPart(*control) << "of" << wholeOf(*control);
                    cut << control->objectName() + where;
                }
            }
            return cut.join(QStringLiteral(", "));
        };
        QTRY_COMPARE(cutControls(), QString());

        QTabWidget* tabs = window->currentTabWidget();
        QVERIFY(tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            auto* page = qobject_cast<QScrollArea*>(tabs->widget(i));
            QVERIFY2(page && page->widget(), qPrintable(tabs->tabText(i)));
            QVERIFY2(shownPart(*page) == wholeOf(*page), qPrintable(tabs->tabText(i)));
            QScrollBar* bar = page->verticalScrollBar();
            bar->setValue(bar->maximum());
            const QWidget* content = page->widget();
            const int bottom = content->mapTo(page->viewport(), QPoint(0, content->height())).y();
            QVERIFY2(bottom <= page->viewport()->height(),
                qPrintable(QStringLiteral("%1: the last row at %2 below a view of %3")
                               .arg(tabs->tabText(i))
                               .arg(bottom)
                               .arg(page->viewport()->height())));
        }

        // On a larger screen the column needs no scrolling.
        window->resize(1600, 1000);
        QTRY_COMPARE(cutControls(), QString());
        for (QWidget* above = legend->parentWidget(); above; above = above->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(above))
                QVERIFY(!area->verticalScrollBar()->isVisible());
        }
    }

    void keyboardFocusInView_data() { addDemoDevices(); }

    // However the keyboard moves the focus to a control, from outside the
    // scroll area that holds it or inside it, the area scrolls the whole
    // control into view: the column beside the pages and a page alike.
    void keyboardFocusInView()
    {
        QFETCH(DemoDevice, device);
        showActive(device, QSize(1366, 690));
        if (QTest::currentTestFailed())
            return;

        auto* column = window->findChild<QScrollArea*>(QStringLiteral("saControls"));
        QVERIFY(column && column->widget());
        QScrollBar* columnBar = column->verticalScrollBar();
        QTabWidget* tabs = window->currentTabWidget();
        QVERIFY(tabs);

        // Tab from the tab bar into the column scrolled to its bottom.
        QVERIFY(columnBar->maximum() > 0);
        columnBar->setValue(columnBar->maximum());
        tabs->tabBar()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(tabs->tabBar(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cEnableComms"));
        QCOMPARE(focusInView(*column), QString());

        // Tab inside the column.
        columnBar->setValue(columnBar->maximum());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cEnableScanning"));
        QCOMPARE(focusInView(*column), QString());

        // A click that gives focus to a control partly in view leaves the
        // column where it is, so the release lands on the pressed control.
        columnBar->setValue(columnBar->maximum());
        window->findChild<QWidget*>(QStringLiteral("cEnableComms"))->setFocus(Qt::MouseFocusReason);
        QCOMPARE(columnBar->value(), columnBar->maximum());

        // Shift+Tab from the page into the column's last control, below the
        // view of a short window.
        window->resize(1366, 300);
        QTRY_COMPARE(window->height(), 300);
        QCoreApplication::processEvents();
        columnBar->setValue(0);
        tabs->currentWidget()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(tabs->currentWidget(), Qt::Key_Backtab);
        QCoreApplication::processEvents();
        QWidget* last = QApplication::focusWidget();
        QVERIFY(last && column->widget()->isAncestorOf(last));
        QVERIFY2(last->mapTo(column->widget(), QPoint(0, last->height())).y()
                > column->viewport()->height(),
            "the column's last control was in view before the focus came to it");
        QCOMPARE(focusInView(*column), QString());

        // Shift+Tab from the column into a tall page's last control.
        window->resize(1366, 690);
        QTRY_COMPARE(window->height(), 690);
        QScrollArea* page = pageTitled(*tabs, QStringLiteral("Configuration"));
        QVERIFY(page && page->widget());
        tabs->setCurrentWidget(page);
        QCoreApplication::processEvents();
        QVERIFY(page->verticalScrollBar()->maximum() > 0);
        page->verticalScrollBar()->setValue(0);
        auto* workspaces = workspaceList();
        QVERIFY(workspaces);
        workspaces->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(workspaces, Qt::Key_Backtab);
        QCoreApplication::processEvents();
        QCOMPARE(focusInView(*page), QString());
    }

    void focusReasons_data()
    {
        QTest::addColumn<DemoDevice>("device");
        QTest::addColumn<Qt::FocusReason>("reason");
        QTest::addColumn<bool>("scrolls");
        const struct {
            const char* name;
            Qt::FocusReason reason;
            bool scrolls;
        } reasons[] = {
            { "Tab", Qt::TabFocusReason, true },
            { "Backtab", Qt::BacktabFocusReason, true },
            { "Shortcut", Qt::ShortcutFocusReason, true },
            { "Mouse", Qt::MouseFocusReason, false },
            { "Popup", Qt::PopupFocusReason, false },
            { "ActiveWindow", Qt::ActiveWindowFocusReason, false },
            { "MenuBar", Qt::MenuBarFocusReason, false },
            { "Other", Qt::OtherFocusReason, false },
        };
        for (const DemoDevice& device : { demoPimo, demoBelvanta }) {
            for (const auto& row : reasons) {
                QTest::addRow("%s %s", qPrintable(device.model), row.name)
                    << device << row.reason << row.scrolls;
            }
        }
    }

    // The keyboard's focus brings a control whole into view, in the column
    // and in a page, once its events are done; focus for any other reason
    // leaves every scroll bar where it was.
    void focusReasons()
    {
        QFETCH(DemoDevice, device);
        QFETCH(Qt::FocusReason, reason);
        QFETCH(bool, scrolls);
        showActive(device, QSize(1366, 690));
        if (QTest::currentTestFailed())
            return;
        auto* column = window->findChild<QScrollArea*>(QStringLiteral("saControls"));
        QVERIFY(column && column->widget());
        QScrollArea* page = nullptr;
        QList<QWidget*> charts;
        showPage(QStringLiteral("Status && Monitor"), page, &charts);
        if (QTest::currentTestFailed())
            return;
        const QList<QScrollBar*> bars { column->horizontalScrollBar(), column->verticalScrollBar(),
            page->horizontalScrollBar(), page->verticalScrollBar() };
        const auto barValues = [&bars] {
            QList<int> values;
            for (const QScrollBar* bar : bars)
                values << bar->value();
            return values;
        };

        // The column's first control with the column at its bottom, and the
        // page's last chart with the page at its top.
        const struct {
            QScrollArea* area;
            QWidget* control;
            int value;
        } targets[] = {
            { column, window->findChild<QWidget*>(QStringLiteral("cEnableComms")),
                column->verticalScrollBar()->maximum() },
            { page, charts.last(), 0 },
        };
        for (const auto& target : targets) {
            QVERIFY(target.control);
            workspaceList()->setFocus(Qt::MouseFocusReason);
            QVERIFY(target.area->verticalScrollBar()->maximum() > 0);
            target.area->verticalScrollBar()->setValue(target.value);
            QVERIFY2(!outOfView(*target.area, target.control).isEmpty(),
                "the control was in view before");
            const QList<int> before = barValues();
            target.control->setFocus(reason);
            QCOMPARE(QApplication::focusWidget(), target.control);
            QCoreApplication::processEvents();
            if (scrolls) {
                QCOMPARE(focusInView(*target.area), QString());
            } else {
                QCOMPARE(barValues(), before);
                QVERIFY(!focusInView(*target.area).isEmpty());
            }
        }
    }

    void pageSwitch_data() { addSwitchRows(); }

    // A page switch while a page's field has the focus leaves the column
    // where the user scrolled it, though the focus passes through the
    // column's workspace list on its way to the new page.
    void pageSwitch()
    {
        QFETCH(DemoDevice, device);
        QFETCH(FocusMove, move);
        showActive(device, QSize(1366, 480));
        if (QTest::currentTestFailed())
            return;
        auto* column = window->findChild<QScrollArea*>(QStringLiteral("saControls"));
        QVERIFY(column && column->widget());
        QScrollBar* columnBar = column->verticalScrollBar();
        QScrollArea* powerStage = nullptr;
        showPage(QStringLiteral("Power Stage"), powerStage);
        if (QTest::currentTestFailed())
            return;
        QTabWidget* tabs = window->currentTabWidget();
        auto* vout = powerStage->findChild<QWidget*>(QStringLiteral("leVOut"));
        QVERIFY(vout && vout->isVisible());
        reveal(*vout);
        QTest::mouseClick(vout, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), vout);

        QVERIFY(columnBar->maximum() > 0);
        columnBar->setValue(columnBar->maximum());
        const int next = move == FocusMove::tabClick
            ? tabs->indexOf(pageTitled(*tabs, "Configuration"))
            : tabs->currentIndex() + 1;
        QVERIFY(next >= 0);
        switchPage(*tabs, next, move);
        QVERIFY(tabs->currentWidget() != powerStage);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && tabs->currentWidget()->isAncestorOf(focus));
        QCOMPARE(columnBar->value(), columnBar->maximum());
    }

    void chartsByKeys_data() { addDemoDevices(); }

    // A chart the keyboard focuses comes whole into view: Shift+Tab from the
    // workspace list into the last chart, and Tab from the monitor button
    // through the four charts, with the page at its top.
    void chartsByKeys()
    {
        QFETCH(DemoDevice, device);
        QScrollArea* page = nullptr;
        QList<QWidget*> charts;
        showMonitor(device, QSize(1366, 690), page, charts);
        if (QTest::currentTestFailed())
            return;
        QScrollBar* bar = page->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);

        bar->setValue(0);
        auto* workspaces = workspaceList();
        QVERIFY(workspaces);
        workspaces->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(workspaces, Qt::Key_Backtab);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), charts.last());
        QCOMPARE(focusInView(*page), QString());

        bar->setValue(0);
        auto* monitor = page->findChild<QWidget*>(QStringLiteral("pbMonitoring"));
        QVERIFY(monitor);
        monitor->setFocus(Qt::MouseFocusReason);
        for (QWidget* chart : charts) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCoreApplication::processEvents();
            QCOMPARE(QApplication::focusWidget(), chart);
            QCOMPARE(focusInView(*page), QString());
        }
    }

    void focusMarks_data() { addDemoDevices(); }

    // A page and a chart that the keyboard focuses show a frame along the
    // edges of their views and nothing else; the page looks as before once
    // the focus left.
    void focusMarks()
    {
        QFETCH(DemoDevice, device);
        showActive(device, QSize(1600, 1000));
        if (QTest::currentTestFailed())
            return;
        auto* workspaces = workspaceList();
        auto* write = window->findChild<QWidget*>(QStringLiteral("pbWriteToChip"));
        QVERIFY(workspaces && write && write->isEnabled());
        const int band = 3;

        // The page is the tab stop after Write Volatile.
        QScrollArea* page = nullptr;
        showPage(QStringLiteral("Configuration"), page);
        if (QTest::currentTestFailed())
            return;
        workspaces->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        const QImage plain = page->viewport()->grab().toImage();
        write->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(write, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), page);
        const ImageChange focused = changeBetween(plain, page->viewport()->grab().toImage(), band);
        QVERIFY2(focused.band > 0, "the focused page shows no frame");
        QCOMPARE(focused.inside, 0);
        workspaces->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(page->viewport()->grab().toImage(), plain);

        const ChartBands bands = chartBands(Qt::TabFocusReason);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(bands.focused > 0, "the focused chart shows no frame");
        // The band drew the frame, not a later sample.
        QCOMPARE(bands.after, 0);
    }

    void pageSwitchKeepsPages_data() { addSwitchRows(); }

    // The focus in a chart that the user wheeled out of view: a page switch
    // and the way back leave every page where the user put it, the one left
    // and the one shown alike.
    void pageSwitchKeepsPages()
    {
        QFETCH(DemoDevice, device);
        QFETCH(FocusMove, move);
        showActive(device, QSize(1366, 480));
        if (QTest::currentTestFailed())
            return;
        QTabWidget* tabs = window->currentTabWidget();
        QVERIFY(tabs);
        // The other pages, laid out at this size, part way down, so that a
        // page moved shows.
        for (int i = 0; i < tabs->count(); ++i) {
            auto* other = qobject_cast<QScrollArea*>(tabs->widget(i));
            if (!tabs->isTabEnabled(i) || !other)
                continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            other->verticalScrollBar()->setValue(other->verticalScrollBar()->maximum() / 2);
        }
        QScrollArea* page = nullptr;
        QList<QWidget*> charts;
        showPage(QStringLiteral("Status && Monitor"), page, &charts);
        if (QTest::currentTestFailed())
            return;
        auto* workspaces = workspaceList();
        QVERIFY(workspaces);
        workspaces->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(workspaces, Qt::Key_Backtab);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), charts.last());

        // The wheel on the page's bar brings it back to its top.
        QScrollBar* bar = page->verticalScrollBar();
        QVERIFY(bar->value() > 0);
        for (int turns = 0; bar->value() > 0 && turns < 100; ++turns)
            turnWheelInWindow(*bar, bar->rect().center(), 1);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(QApplication::focusWidget(), charts.last());
        QVERIFY(!outOfView(*page, charts.last()).isEmpty());
        const QList<int> before = pageBars(*tabs);

        const int monitor = tabs->indexOf(page);
        const int other = move == FocusMove::tabClick
            ? tabs->indexOf(pageTitled(*tabs, "Configuration"))
            : monitor + 1;
        QVERIFY(other >= 0);
        switchPage(*tabs, other, move);
        QVERIFY(tabs->currentWidget() != page);
        QCOMPARE(pageBars(*tabs), before);

        switchPage(*tabs, monitor, move);
        QCOMPARE(tabs->currentWidget(), page);
        QCOMPARE(pageBars(*tabs), before);
    }

    void wheelOverControls_data()
    {
        QTest::addColumn<ValueControl>("control");
        const QSize laptop(1366, 480);
        const ValueControl rows[] = {
            { demoPimo, "Configuration", "cbSyncControl", laptop },
            { demoPimo, "Configuration", "cbStartCond", laptop },
            { demoPimo, "Status && Monitor", "cbAvgSkipPct", laptop },
            { demoPimo, "Control && Program", "cbPmBusNames", laptop },
            { demoPimo, "Compensator Tuning", "dsbBaseCompensatorScaler", QSize(1366, 300) },
            { demoBelvanta, "Configuration", "cbStartCond", laptop },
            { demoBelvanta, "Pin", "cbCompPinConfig", laptop },
            { demoBelvanta, "Control && Program", "cbLinearCvtType", laptop },
        };
        for (const ValueControl& row : rows) {
            QTest::addRow("%s %s", qPrintable(row.device.model), qPrintable(row.name)) << row;
        }
    }

    // The wheel over a value control without the focus scrolls the page as
    // over empty space there, and leaves the control's value and the focus
    // as they were; over the control the user focused, it steps the value
    // and the page stays.
    void wheelOverControls()
    {
        QFETCH(ValueControl, control);
        showActive(control.device, control.window);
        if (QTest::currentTestFailed())
            return;
        QScrollArea* page = nullptr;
        showPage(control.page, page);
        if (QTest::currentTestFailed())
            return;
        auto* target = page->widget()->findChild<QWidget*>(control.name);
        QVERIFY(target && target->isVisible() && target->isEnabled());
        QScrollBar* bar = page->verticalScrollBar();
        QVERIFY2(bar->maximum() > 0, "the page does not scroll");
        reveal(*target);
        QCoreApplication::processEvents();
        const int start = bar->value();
        // Down unless the page is at its bottom.
        const int notches = start < bar->maximum() ? -1 : 1;
        const QPoint middle = target->rect().center();
        QWidget* under = window->childAt(target->mapTo(window.get(), middle));
        QVERIFY(under == target || target->isAncestorOf(under));

        auto* workspaces = workspaceList();
        QVERIFY(workspaces);
        workspaces->setFocus(Qt::MouseFocusReason);
        const QVariant value = valueOf(*target);
        QVERIFY(value.isValid());
        turnWheelInWindow(*target, middle, notches);
        QCOMPARE(QApplication::focusWidget(), workspaces);
        QCOMPARE(valueOf(*target), value);
        const int scrolled = bar->value();
        QVERIFY2(scrolled != start, "the page did not scroll");
        // The same turn over the empty space where the control lies.
        bar->setValue(start);
        turnWheel(*target->parentWidget(), *target, middle, notches);
        QCOMPARE(scrolled, bar->value());
        QCOMPARE(valueOf(*target), value);

        // Focused by a click, the control takes the wheel: a step each way
        // and back where it was.
        bar->setValue(start);
        target->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), target->focusProxy() ? target->focusProxy() : target);
        turnWheelInWindow(*target, middle, 1);
        int back = -1;
        if (valueOf(*target) == value) {
            turnWheelInWindow(*target, middle, -1);
            back = 1;
        }
        QVERIFY2(valueOf(*target) != value, "the focused control took no step");
        QCOMPARE(bar->value(), start);
        turnWheelInWindow(*target, middle, back);
        QCOMPARE(valueOf(*target), value);
        QCOMPARE(bar->value(), start);
    }

    void tallChartByTab_data() { addDemoDevices(); }

    // On a screen where a chart is taller than the page's view, the chart
    // that Tab comes to shows its top at the top of the view.
    void tallChartByTab()
    {
        QFETCH(DemoDevice, device);
        QScrollArea* page = nullptr;
        QList<QWidget*> charts;
        showMonitor(device, QSize(1366, 480), page, charts);
        if (QTest::currentTestFailed())
            return;
        QWidget* chart = charts.first();
        QVERIFY2(chart->height() > page->viewport()->height(),
            qPrintable(QStringLiteral("a chart of %1 in a view of %2")
                           .arg(chart->height())
                           .arg(page->viewport()->height())));
        page->verticalScrollBar()->setValue(0);
        auto* monitor = page->findChild<QWidget*>(QStringLiteral("pbMonitoring"));
        QVERIFY(monitor);
        monitor->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(monitor, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), chart);
        QCOMPARE(chart->mapTo(page->viewport(), QPoint()).y(), 0);
    }

    void mouseFocusShowsNoMark_data() { addDemoDevices(); }

    // In a window where the keyboard has not moved the focus yet, a page
    // clicked into and a chart given the focus by the mouse show no frame.
    void mouseFocusShowsNoMark()
    {
        QFETCH(DemoDevice, device);
        showActive(device, QSize(1600, 1000));
        if (QTest::currentTestFailed())
            return;
        window->setAttribute(Qt::WA_KeyboardFocusChange, false);
        auto* workspaces = workspaceList();
        QVERIFY(workspaces);
        const int band = 3;

        QScrollArea* page = nullptr;
        showPage(QStringLiteral("Configuration"), page);
        if (QTest::currentTestFailed())
            return;
        workspaces->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        const QImage plain = page->viewport()->grab().toImage();
        // A click beside the page's form, where the page itself lies.
        const QPoint empty(page->viewport()->width() - 5, page->viewport()->height() - 5);
        QCOMPARE(page->viewport()->childAt(empty), nullptr);
        QTest::mouseClick(page->viewport(), Qt::LeftButton, Qt::NoModifier, empty);
        QCOMPARE(QApplication::focusWidget(), page);
        QVERIFY(!window->testAttribute(Qt::WA_KeyboardFocusChange));
        QCOMPARE(changeBetween(plain, page->viewport()->grab().toImage(), band).band, 0);

        const ChartBands bands = chartBands(Qt::MouseFocusReason);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(bands.focused, 0);
    }

    // A page that has the focus while the window grows keeps its frame on
    // the edges of its view, every edge, and nothing inside.
    void markFollowsResize()
    {
        showActive(demoPimo, QSize(1366, 690));
        if (QTest::currentTestFailed())
            return;
        auto* workspaces = workspaceList();
        auto* write = window->findChild<QWidget*>(QStringLiteral("pbWriteToChip"));
        QVERIFY(workspaces && write && write->isEnabled());
        QScrollArea* page = nullptr;
        showPage(QStringLiteral("Configuration"), page);
        if (QTest::currentTestFailed())
            return;
        page->verticalScrollBar()->setValue(0);
        write->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(write, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), page);

        const QSize small = page->viewport()->size();
        window->resize(1600, 1000);
        QTRY_VERIFY(page->viewport()->width() > small.width()
            && page->viewport()->height() > small.height());
        page->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        const QImage focused = page->viewport()->grab().toImage();
        workspaces->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        const ImageChange change = changeBetween(page->viewport()->grab().toImage(), focused, 3);
        QVERIFY(change.left > 0 && change.top > 0);
        QVERIFY2(change.right > 0 && change.bottom > 0, "the frame kept the view's old size");
        QCOMPARE(change.inside, 0);
    }

    void tallPages_data()
    {
        QTest::addColumn<TallPage>("page");
        QTest::newRow("Pimo configuration") << TallPage { demoPimo, "Configuration" };
        QTest::newRow("Pimo program") << TallPage { demoPimo, "Control && Program" };
        QTest::newRow("Belvanta configuration") << TallPage { demoBelvanta, "Configuration" };
        QTest::newRow("Belvanta program") << TallPage { demoBelvanta, "Control && Program" };
    }

    void tallPages()
    {
        QFETCH(TallPage, page);
        bus = std::make_unique<bustest::BusFixture>(demoScenario());
        QVERIFY2(bus->sim.isValid(), qPrintable(bus->sim.error()));
        QCOMPARE(bus->open(demoAdapter), QString());
        DemoRoad road(*window, page.device);
        QVERIFY(road.chooseModel());
        QVERIFY(road.findAndLoad());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        const bool pimo = page.device.model.startsWith(QLatin1String("RD"));
        auto* tabs = window->findChild<QTabWidget*>(pimo ? "tbwPimo" : "tbwBelvanta");
        QVERIFY(tabs);
        QScrollArea* area = pageTitled(*tabs, page.title);
        QVERIFY2(area, qPrintable(page.title));
        tabs->setCurrentWidget(area);
        QCoreApplication::processEvents();
        QWidget* content = area->widget();
        QVERIFY(content);
        QScrollBar* bar = area->verticalScrollBar();
        QVERIFY2(bar->isVisible() && bar->maximum() > bar->minimum(),
            "the page is no taller than the window");
        const auto contentTop = [&] { return content->mapTo(area->viewport(), QPoint(0, 0)).y(); };

        // At the minimum the page's top is in view and the thumb starts at
        // the top of its track: the first pixel under the up arrow is on it.
        bar->setValue(bar->minimum());
        QCOMPARE(contentTop(), 0);
        const QRect top = thumbRect(*bar);
        QCOMPARE(partAt(*bar, top.topLeft()), QStyle::SC_ScrollBarSlider);
        QCOMPARE(partAt(*bar, top.topLeft() - QPoint(0, 1)), QStyle::SC_ScrollBarSubLine);

        // At the maximum the page's bottom is in view and the thumb ends at
        // the bottom of its track, just above the down arrow.
        bar->setValue(bar->maximum());
        QCOMPARE(contentTop() + content->height(), area->viewport()->height());
        const QRect bottom = thumbRect(*bar);
        QCOMPARE(partAt(*bar, bottom.bottomLeft()), QStyle::SC_ScrollBarSlider);
        QCOMPARE(partAt(*bar, bottom.bottomLeft() + QPoint(0, 1)), QStyle::SC_ScrollBarAddLine);
        QVERIFY2(top.top() < bottom.top(),
            qPrintable(QStringLiteral("thumb at %1 at the top, at %2 at the bottom")
                           .arg(top.top())
                           .arg(bottom.top())));

        // From the top, a step down (the down arrow's action) moves the
        // content up, and a step up brings it back.
        bar->setValue(bar->minimum());
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QVERIFY2(contentTop() < 0, qPrintable(QString::number(contentTop())));
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(contentTop(), 0);
    }
};

int main(int argc, char* argv[])
{
    prepareEnvironment();
    QApplication app(argc, argv);
    QApplication::setFont(demoDefaultFont());
    // The application's style sheet, as the program applies it.
    installStyleSheet(&app);
    TestPageScroll test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagescroll.moc"
