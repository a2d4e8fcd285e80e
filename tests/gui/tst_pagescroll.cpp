// The scroll bars of the pages taller than the window, on the shown main
// window with the demo's device and its configuration read: the bar's
// minimum shows the page's top, its maximum the page's bottom, the thumb is
// drawn at the end of the track that matches, and a step down moves the
// content up.
#include "CutCaptions.h"
#include "DemoRoad.h"
#include "ScrollBarOption.h"
#include "Startup.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>

#include <memory>

using namespace vrctest;

namespace {

struct TallPage {
    DemoDevice device;
    QString title;
};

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

} // namespace

Q_DECLARE_METATYPE(TallPage)

class TestPageScroll : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<bustest::BusFixture> bus;

private slots:
    void initTestCase() { window = demoMainWindow(); }

    void cleanup()
    {
        removeAllDevices();
        bus.reset();
        window->hide();
    }

    void cleanupTestCase() { window.reset(); }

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
        QScrollArea* area = nullptr;
        for (int i = 0; i < tabs->count() && !area; ++i) {
            if (tabs->isTabEnabled(i) && tabs->tabText(i) == page.title)
                area = qobject_cast<QScrollArea*>(tabs->widget(i));
        }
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
