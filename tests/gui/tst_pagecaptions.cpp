// Every page of both families with the demo's device and its configuration
// read, and the family dialogs, at the demo's default font: no caption of a
// label, check box, radio button, push button or group box is cut, and the
// monitor page's charts read in full in a window of a user's size.
// VRC_CAPTION_SHOTS names a folder for a picture of each page.
#include "CutCaptions.h"
#include "DemoRoad.h"
#include "LimitLabelChecks.h"
#include "MonitoringManager.h"
#include "MonitoringZoomChartView.h"

#include "BelvantaExportOptions.h"
#include "PimoExportOptions.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabWidget>

#include <memory>

using namespace vrctest;

class TestPageCaptions : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<bustest::BusFixture> bus;

private slots:
    void initTestCase()
    {
        initGlobalModels();
        DeviceManager::instance()->initialize();
        window = std::make_unique<MainWindow>();
        window->resize(1400, 900);
    }

    void cleanup()
    {
        removeAllDevices();
        bus.reset();
    }

    void cleanupTestCase() { window.reset(); }

    void pages_data() { addDemoDevices(); }

    void pages()
    {
        QFETCH(DemoDevice, device);
        bus = std::make_unique<bustest::BusFixture>(demoScenario());
        QVERIFY2(bus->sim.isValid(), qPrintable(bus->sim.error()));
        QCOMPARE(bus->open(demoAdapter), QString());
        DemoRoad road(*window, device);
        QVERIFY(road.chooseModel());
        QVERIFY(road.findAndLoad());
        // Choosing the model maximises the window to the offscreen screen
        // (800 x 600); a user's window is larger.
        window->showNormal();
        window->resize(1600, 1000);

        const QString name = device.model == QLatin1String("RD5401P01")
            ? QStringLiteral("tbwPimo")
            : QStringLiteral("tbwBelvanta");
        auto* tabs = window->findChild<QTabWidget*>(name);
        QVERIFY(tabs);
        QVERIFY(tabs->count() > 5);
        QStringList cut;
        int shown = 0;
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            auto* area = qobject_cast<QScrollArea*>(tabs->widget(i));
            QWidget* content = area && area->widget() ? area->widget() : tabs->widget(i);
            for (const QString& line : cutCaptions(*content))
                cut << tabs->tabText(i) + ": " + line;
            shot(*content, device.model + '-' + tabs->tabText(i));
            ++shown;
        }
        QVERIFY(shown > 5);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        window->hide();
    }

    void monitorCharts_data()
    {
        QTest::addColumn<DemoDevice>("device");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("zooms");
        for (const QSize& size : { QSize(1280, 800), QSize(1366, 768), QSize(1600, 1000) }) {
            for (const DemoDevice& device : { demoPimo, demoBelvanta }) {
                QTest::addRow("%s at %dx%d", qPrintable(device.model), size.width(), size.height())
                    << device << size << (size.width() < 1600);
            }
        }
    }

    // The four charts of the monitor page in a window of a user's size, with
    // the limits the device runs with: every legend name, axis number and
    // limit label reads in full and the plot keeps at least half of the
    // chart's width, also after a rubber-band zoom into the data and after a
    // left click (one more decimal on the value axis).
    void monitorCharts()
    {
        QFETCH(DemoDevice, device);
        QFETCH(QSize, size);
        QFETCH(bool, zooms);
        bus = std::make_unique<bustest::BusFixture>(demoScenario());
        QCOMPARE(bus->open(demoAdapter), QString());
        DemoRoad road(*window, device);
        QVERIFY(road.chooseModel());
        QVERIFY(road.findAndLoad());
        // Samples for the zoom into the data, as the program polls them.
        MonitoringManager::instance()->start();
        const auto hide = qScopeGuard([this] {
            MonitoringManager::instance()->stop();
            window->hide();
        });
        window->showNormal();
        window->resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->size(), size);

        QWidget* page = road.showPage(QStringLiteral("Status && Monitor"));
        QVERIFY(page);
        const QList<MonitoringZoomChartView*> views
            = page->findChildren<MonitoringZoomChartView*>();
        QCOMPARE(views.size(), 4);
        QStringList faults;
        const auto check = [&faults](MonitoringZoomChartView& view, const QString& state) {
            // The mouse leaves the chart, and the value read-out with it.
            QMouseEvent away(
                QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view.viewport(), &away);
            QCoreApplication::processEvents();
            const MonitoringPlot& plot = *qobject_cast<MonitoringPlot*>(view.chart());
            for (const QString& fault : legendFaults(plot) + shortenedTextFaults(plot)
                    + limitLabelFaults(plot) + narrowPlotFaults(plot))
                faults << plot.title() + state + QStringLiteral(": ") + fault;
        };
        for (MonitoringZoomChartView* view : views) {
            auto* plot = qobject_cast<MonitoringPlot*>(view->chart());
            QVERIFY(plot);
            check(*view, QString());
            if (!zooms)
                continue;
            auto* scroll = qobject_cast<QScrollArea*>(page);
            QVERIFY(scroll);
            scroll->ensureWidgetVisible(view, 0, 0);
            // Into the data: a band around the first series' last sample.
            QTRY_VERIFY(!plot->samples(0).isEmpty());
            const QRectF box = plot->plotArea();
            const qreal line
                = plot->mapToPosition(plot->samples(0).last(), plot->series().first()).y();
            const QPoint from = view->mapFromScene(plot->mapToScene(
                QPointF(box.center().x(), std::max(box.top() + 2, line - box.height() / 5))));
            const QPoint to = view->mapFromScene(plot->mapToScene(
                QPointF(box.center().x(), std::min(box.bottom() - 2, line + box.height() / 5))));
            QWidget* viewport = view->viewport();
            QTest::mousePress(viewport, Qt::LeftButton, {}, from);
            QMouseEvent drag(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &drag);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
            QVERIFY(plot->isZoomed());
            check(*view, QStringLiteral(" zoomed"));
            QTest::mouseClick(viewport, Qt::RightButton, {}, from);
            QVERIFY(!plot->isZoomed());
            QTest::mouseClick(viewport, Qt::LeftButton, {}, from);
            check(*view, QStringLiteral(" clicked"));
            QTest::mouseClick(viewport, Qt::RightButton, {}, from);
        }
        auto* area = qobject_cast<QScrollArea*>(page);
        QVERIFY(area && area->widget());
        shot(*area->widget(), device.model + QStringLiteral("-monitor-%1").arg(size.width()));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void exportDialogs()
    {
        QStringList cut;
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
        cut << dialogCaptions<PimoExportOptions>(QStringLiteral("PimoExportOptions"));
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        cut << dialogCaptions<BelvantaExportOptions>(QStringLiteral("BelvantaExportOptions"));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

private:
    // A plot left less than half of its chart's width.
    static QStringList narrowPlotFaults(const MonitoringPlot& plot)
    {
        const qreal card = detail::cardOf(plot).width();
        const qreal width = plot.plotArea().width();
        if (width >= card / 2)
            return {};
        return { QStringLiteral("the plot is %1 of a chart of %2 pixels").arg(width).arg(card) };
    }

    template <class Dialog>
    static QStringList dialogCaptions(const QString& name)
    {
        Dialog dialog;
        dialog.show();
        QCoreApplication::processEvents();
        shot(dialog, name);
        QStringList cut;
        for (const QString& line : cutCaptions(dialog))
            cut << name + ": " + line;
        return cut;
    }

    static void shot(QWidget& widget, const QString& name)
    {
        const QString folder = qEnvironmentVariable("VRC_CAPTION_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QString file = name;
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
        widget.grab().save(folder + '/' + file + QStringLiteral(".png"));
    }
};

int main(int argc, char* argv[])
{
    prepareEnvironment();
    QApplication app(argc, argv);
    useDemoLook();
    TestPageCaptions test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagecaptions.moc"
