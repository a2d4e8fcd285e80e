#include "TestEnvironment.h"

#include "ScrollBarOption.h"
#include "ScrollBarStyle.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

// A page a little taller than its view: the thumb fills most of the track.
std::unique_ptr<QScrollBar> tallPageBar(QStyle* style, int value)
{
    auto bar = std::make_unique<QScrollBar>(Qt::Vertical);
    bar->setStyle(style);
    bar->resize(16, 400);
    bar->setRange(0, 60);
    bar->setPageStep(830);
    bar->setValue(value);
    return bar;
}

int lightnessAt(const QImage& image, int y)
{
    return image.pixelColor(image.width() / 2, y).lightness();
}

} // namespace

class TestScrollBarStyle : public QObject {
    Q_OBJECT

private slots:
    // Along the track, the thumb is the darker part, at the end the value says.
    void thumbDarkerThanTrack_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("top") << 0;
        QTest::newRow("end") << 60;
    }
    void thumbDarkerThanTrack()
    {
        QFETCH(int, value);
        ScrollBarStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        const auto bar = tallPageBar(&style, value);
        const QStyleOptionSlider option = scrollBarOption(*bar);
        const QRect thumb = style.subControlRect(
            QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar.get());
        const QRect track = style.subControlRect(
            QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar.get());
        const QImage image = bar->grab().toImage();

        // The rest of the track lies below the thumb at the top, above it at the end.
        const int rest
            = value == 0 ? (thumb.bottom() + track.bottom()) / 2 : (track.top() + thumb.top()) / 2;
        QVERIFY2(thumb.height() > track.height() / 2, "the fixture's thumb is not long");
        QVERIFY2(value == 0 ? thumb.top() <= track.top() + 1 : thumb.bottom() >= track.bottom() - 1,
            "the thumb is not at the value's end");
        const int thumbLightness = lightnessAt(image, thumb.center().y());
        const int restLightness = lightnessAt(image, rest);
        QVERIFY2(thumbLightness + 20 < restLightness,
            qPrintable(QStringLiteral("thumb %1, rest of the track %2")
                           .arg(thumbLightness)
                           .arg(restLightness)));
    }

    // Only Fusion is wrapped, and only once.
    void installWrapsFusionOnce()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        ScrollBarStyle::install(qApp);
        auto* wrapped = dynamic_cast<ScrollBarStyle*>(QApplication::style());
        QVERIFY(wrapped);
        ScrollBarStyle::install(qApp);
        QCOMPARE(QApplication::style(), wrapped);

        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
        QStyle* windows = QApplication::style();
        ScrollBarStyle::install(qApp);
        QCOMPARE(QApplication::style(), windows);
    }
};

VRC_TEST_MAIN(TestScrollBarStyle)
#include "tst_scrollbarstyle.moc"
