#include "LogCapture.h"
#include "Settings.h"
#include "TabIconizer.h"
#include "TestEnvironment.h"
#include "Util.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// Tab pages that come and go, the group-box title, faded pictures, HTML
// button icons and the re-announcement of the current model's flag.
class TestTabPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void findParentTabWidget();
    void tabPageIndex();

    void showTabPage_data();
    void showTabPage();
    void showOrHideTwiceChangesNothing();
    void pageWithoutOriginalIndexStays();
    void onlyAReinsertedPageRefreshesTheIcons();

    void overlayGroupBoxTitle();
    void fadedPixmap();
    void fadedPixmapOfMissingImage();
    void buttonHtmlIcon();
    void notifyCurrentModelModified();
};

namespace {

// A tab widget with pages "p0" ... "p5" whose original indexes are their
// positions, as the main window's page set-up leaves them.
struct Pages {
    Pages()
    {
        tabs.setObjectName(QStringLiteral("twPages"));
        for (int i = 0; i < 6; ++i) {
            auto* page = new QScrollArea;
            page->setObjectName(QStringLiteral("p%1").arg(i));
            page->setProperty("myOriginalTabIndex", i);
            tabs.addTab(page, page->objectName());
            pages << page;
        }
    }

    QStringList shown() const
    {
        QStringList names;
        for (int i = 0; i < tabs.count(); ++i)
            names << tabs.widget(i)->objectName();
        return names;
    }

    QTabWidget tabs;
    QList<QScrollArea*> pages;
};

} // namespace

void TestTabPages::initTestCase()
{
    // The pad pictures live in the device library's bundle.
    Q_INIT_RESOURCE(devicepictures);
}

void TestTabPages::findParentTabWidget()
{
    Pages fixture;
    auto* inner = new QLabel(fixture.pages.at(2));
    QCOMPARE(::findParentTabWidget(inner), &fixture.tabs);
    QCOMPARE(::findParentTabWidget(&fixture.tabs), &fixture.tabs);

    // A removed page keeps its parent, the tab widget's page stack.
    fixture.tabs.removeTab(2);
    QCOMPARE(::findParentTabWidget(fixture.pages.at(2)), &fixture.tabs);

    QWidget lone;
    QCOMPARE(::findParentTabWidget(&lone), static_cast<QTabWidget*>(nullptr));
    QCOMPARE(::findParentTabWidget(nullptr), static_cast<QTabWidget*>(nullptr));
}

void TestTabPages::tabPageIndex()
{
    Pages fixture;
    vrctest::LogCapture log;
    QCOMPARE(getTabPageIndex(&fixture.tabs, fixture.pages.at(4)), 4);
    QVERIFY(log.texts().isEmpty());

    fixture.tabs.removeTab(4);
    QWidget* page = fixture.pages.at(4);
    QCOMPARE(getTabPageIndex(&fixture.tabs, page), -1);
    const QStringList lines = log.texts(QtDebugMsg);
    QCOMPARE(lines.size(), 1);
    const QString address = QString::number(quintptr(page) & 0xFFFFFFFFu, 16)
                                .toUpper()
                                .rightJustified(8, QLatin1Char('0'));
    QCOMPARE(lines.first(),
        QStringLiteral("getTabPageIndex: Unable to determine tab index of tab page p4 (address "
                       "0x%1) in tabWidget twPages")
            .arg(address));

    log.clear();
    QCOMPARE(getTabPageIndex(nullptr, page), -1);
    QVERIFY(log.texts().isEmpty());
}

void TestTabPages::showTabPage_data()
{
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<int>("shownAgain");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("between its neighbours")
        << QList<int> { 3 } << 3 << QStringList { "p0", "p1", "p2", "p3", "p4", "p5" };
    QTest::newRow("with the pages before it hidden")
        << QList<int> { 1, 2, 3 } << 3 << QStringList { "p0", "p3", "p4", "p5" };
    QTest::newRow("first page") << QList<int> { 0, 1 } << 0
                                << QStringList { "p0", "p2", "p3", "p4", "p5" };
    QTest::newRow("last page") << QList<int> { 5 } << 5
                               << QStringList { "p0", "p1", "p2", "p3", "p4", "p5" };
}

void TestTabPages::showTabPage()
{
    QFETCH(QList<int>, hidden);
    QFETCH(int, shownAgain);
    QFETCH(QStringList, order);
    Pages fixture;
    for (int i : hidden)
        ::showTabPage(fixture.pages.at(i), QString(), false);
    QCOMPARE(fixture.tabs.count(), 6 - hidden.size());
    QCOMPARE(fixture.pages.at(hidden.first())->parent() != nullptr, true);

    ::showTabPage(fixture.pages.at(shownAgain), QStringLiteral("Title %1").arg(shownAgain), true);
    QCOMPARE(fixture.shown(), order);
    const int index = fixture.tabs.indexOf(fixture.pages.at(shownAgain));
    QCOMPARE(fixture.tabs.tabText(index), QStringLiteral("Title %1").arg(shownAgain));
}

void TestTabPages::showOrHideTwiceChangesNothing()
{
    Pages fixture;
    const QStringList all = fixture.shown();
    ::showTabPage(fixture.pages.at(2), QStringLiteral("again"), true);
    QCOMPARE(fixture.shown(), all);
    QCOMPARE(fixture.tabs.tabText(2), QStringLiteral("p2"));

    ::showTabPage(fixture.pages.at(2), QString(), false);
    ::showTabPage(fixture.pages.at(2), QString(), false);
    QCOMPARE(fixture.shown(), (QStringList { "p0", "p1", "p3", "p4", "p5" }));
}

void TestTabPages::pageWithoutOriginalIndexStays()
{
    Pages fixture;
    auto* extra = new QWidget;
    fixture.tabs.addTab(extra, QStringLiteral("extra"));
    ::showTabPage(extra, QString(), false);
    QCOMPARE(fixture.tabs.count(), 7);

    // Not in any tab widget: nothing to do.
    QWidget lone;
    lone.setProperty("myOriginalTabIndex", 1);
    ::showTabPage(&lone, QString(), true);
    QVERIFY(lone.parent() == nullptr);
}

void TestTabPages::onlyAReinsertedPageRefreshesTheIcons()
{
    Pages fixture;
    TabIconizer watcher(fixture.pages.at(0));
    auto iconsDue = [&] {
        bool due = watcher.isDirty();
        TabIconizerManager::instance()->whenTimerTicks();
        return due;
    };
    iconsDue();
    QVERIFY(!watcher.isDirty());

    ::showTabPage(fixture.pages.at(3), QString(), false);
    QVERIFY(!iconsDue());
    ::showTabPage(fixture.pages.at(3), QString(), false);
    QVERIFY(!iconsDue());
    ::showTabPage(fixture.pages.at(0), QString(), true);
    QVERIFY(!iconsDue());
    ::showTabPage(fixture.pages.at(3), QString(), true);
    QVERIFY(iconsDue());
}

void TestTabPages::overlayGroupBoxTitle()
{
    QGroupBox box(QStringLiteral("Old"));
    QLabel* label = createOverlayGroupBoxTitle(&box, QStringLiteral("<b>Pins</b>"));
    QVERIFY(label);
    QCOMPARE(label->parent(), &box);
    QCOMPARE(label->text(), QStringLiteral("<b>Pins</b>"));
    QCOMPARE(label->textFormat(), Qt::RichText);
    QVERIFY(label->autoFillBackground());
    QCOMPARE(label->pos(), QPoint(9, 0));
    QCOMPARE(label->property("OverlayGroupBoxTitle"), QVariant(true));
    QCOMPARE(box.title(), QStringLiteral(" "));
}

void TestTabPages::fadedPixmap()
{
    QLabel label;
    setFadedPixmap(&label, QStringLiteral("pad_5102.png"));
    const QPixmap pixmap = label.pixmap(Qt::ReturnByValue);
    QVERIFY(!pixmap.isNull());
    const QImage original(QStringLiteral(":/output/images/pad_5102.png"));
    const QImage faded = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(faded.size(), original.size());
    // The picture is opaque: every pixel keeps its colour at alpha 150.
    for (const QPoint p : { QPoint(0, 0), QPoint(150, 150), QPoint(53, 80), QPoint(299, 299) }) {
        const QColor before = original.pixelColor(p);
        const QColor after = faded.pixelColor(p);
        QCOMPARE(before.alpha(), 255);
        QCOMPARE(after.alpha(), 150);
        QVERIFY(qAbs(after.red() - before.red()) <= 1);
        QVERIFY(qAbs(after.green() - before.green()) <= 1);
        QVERIFY(qAbs(after.blue() - before.blue()) <= 1);
    }

    setFadedPixmap(nullptr, QStringLiteral("pad_5102.png"));
}

void TestTabPages::fadedPixmapOfMissingImage()
{
    QLabel label;
    label.setPixmap(QPixmap(4, 4));
    vrctest::LogCapture log;
    setFadedPixmap(&label, QStringLiteral("no_such_picture.png"));
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(log.texts(), QStringList());
}

void TestTabPages::buttonHtmlIcon()
{
    QPushButton button;
    setButtonHtmlIcon(&button, QStringLiteral("<h2>New project</h2><p>for a catalogue model</p>"));
    QVERIFY(!button.icon().isNull());
    const QSize size = button.iconSize();
    QVERIFY(size.width() > 50 && size.height() > 20);
    const QImage image
        = button.icon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), size);
    // Transparent around the text, painted where the text is.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    bool painted = false;
    for (int y = 0; y < image.height() && !painted; ++y) {
        for (int x = 0; x < image.width() && !painted; ++x)
            painted = image.pixelColor(x, y).alpha() > 0;
    }
    QVERIFY(painted);

    // A text width wraps the lines: as wide as asked, taller than unwrapped.
    const QString face = QStringLiteral(
        "<font size='4'>RD5401P01</font><br><b><font size='2'>Four-Phase PWM Controller with "
        "Extended Feature Set</font></b>");
    setButtonHtmlIcon(&button, face);
    const QSize natural = button.iconSize();
    setButtonHtmlIcon(&button, face, 120);
    QCOMPARE(button.iconSize().width(), 120);
    QVERIFY(natural.width() > 120);
    QVERIFY(button.iconSize().height() > natural.height());
}

void TestTabPages::notifyCurrentModelModified()
{
    for (bool writeRequired : { true, false }) {
        globalDeviceModel.setWriteRequired(writeRequired);
        QSignalSpy spy(&globalDeviceModel, &DMTValue::signalModified);
        ::notifyCurrentModelModified();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toBool(), writeRequired);
    }
}

VRC_TEST_MAIN(TestTabPages)
#include "tst_tabpages.moc"
