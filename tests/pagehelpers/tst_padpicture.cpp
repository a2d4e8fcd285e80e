#include "TestEnvironment.h"
#include "Util.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

// The pin tables of the pad pictures and the marker walk over the pins.
class TestPadPicture : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void pinNumber_data();
    void pinNumber();
    void pinPosition_data();
    void pinPosition();
    void everyPinLiesOnItsSide();

    void walkVisitsEveryPinThenHidesTheMarker();
    void walkOverPictureWithoutTable();
    void secondWalkDuringAWalkIsRefused();
    void walkEndsWhenAWidgetIsDeleted_data();
    void walkEndsWhenAWidgetIsDeleted();
};

void TestPadPicture::cleanup()
{
    setPadPinWait({});
}

void TestPadPicture::pinNumber_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("pin");
    QTest::newRow("5201 LSE") << "pad_5201.png"
                              << "cbLSE" << 19;
    QTest::newRow("5102 LSE") << "pad_5102.png"
                              << "cbLSE" << 18;
    QTest::newRow("5102 LSE label") << "pad_5102.png"
                                    << "lLSE" << 18;
    QTest::newRow("picture name in upper case") << "PAD_5102.PNG"
                                                << "lGPIO" << 23;
    QTest::newRow("combo GPIO") << "pad_5201.png"
                                << "cbGPIO" << 23;
    QTest::newRow("PWM") << "pad_5102.png"
                         << "cbPWM" << 17;
    QTest::newRow("line edit prefix") << "pad_5102.png"
                                      << "lePWM" << 17;
    QTest::newRow("check box prefix") << "pad_5102.png"
                                      << "cPWM" << 17;
    QTest::newRow("config0") << "pad_5102.png"
                             << "cbConfig0ResistorType" << 15;
    QTest::newRow("config1 5102") << "pad_5102.png"
                                  << "cbConfig1ResistorType" << 16;
    QTest::newRow("config1 5201") << "pad_5201.png"
                                  << "cbConfig1ResistorType" << 16;
    QTest::newRow("bare name loses its l") << "pad_5102.png"
                                           << "lse" << -1;
    QTest::newRow("unknown widget") << "pad_5102.png"
                                    << "cbVOut" << -1;
    QTest::newRow("picture without table") << "pad_5401.png"
                                           << "cbPWM" << -1;
    QTest::newRow("no picture") << ""
                                << "cbPWM" << -1;
}

void TestPadPicture::pinNumber()
{
    QFETCH(QString, image);
    QFETCH(QString, widget);
    QFETCH(int, pin);
    QCOMPARE(getPadPinNumber(image, widget), pin);
}

void TestPadPicture::pinPosition_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("pin");
    QTest::addColumn<QPoint>("position");
    const QString p5102 = QStringLiteral("pad_5102.png");
    const QString p5201 = QStringLiteral("pad_5201.png");
    QTest::newRow("5102 pin 1") << p5102 << 1 << QPoint(53, 80);
    QTest::newRow("5102 pin 2") << p5102 << 2 << QPoint(53, 100);
    QTest::newRow("5102 pin 8 (stepwise)") << p5102 << 8 << QPoint(53, 222);
    QTest::newRow("5102 pin 9") << p5102 << 9 << QPoint(70, 239);
    QTest::newRow("5102 pin 16 (stepwise)") << p5102 << 16 << QPoint(212, 239);
    QTest::newRow("5102 pin 17") << p5102 << 17 << QPoint(230, 223);
    QTest::newRow("5102 pin 24") << p5102 << 24 << QPoint(230, 80);
    QTest::newRow("5102 pin 25") << p5102 << 25 << QPoint(215, 63);
    QTest::newRow("5102 pin 32") << p5102 << 32 << QPoint(72, 63);
    QTest::newRow("5201 pin 8") << p5201 << 8 << QPoint(57, 225);
    QTest::newRow("5201 pin 16") << p5201 << 16 << QPoint(214, 240);
    QTest::newRow("5201 pin 24") << p5201 << 24 << QPoint(229, 85);
    QTest::newRow("5201 pin 32") << p5201 << 32 << QPoint(74, 69);
    QTest::newRow("upper-case name") << "PAD_5201.PNG" << 8 << QPoint(57, 225);
    QTest::newRow("pin 0") << p5102 << 0 << QPoint(-1, -1);
    QTest::newRow("pin 33") << p5102 << 33 << QPoint(-1, -1);
    QTest::newRow("negative pin") << p5201 << -5 << QPoint(-1, -1);
    QTest::newRow("picture without table") << "pad_5401.png" << 1 << QPoint(-1, -1);
}

void TestPadPicture::pinPosition()
{
    QFETCH(QString, image);
    QFETCH(int, pin);
    QFETCH(QPoint, position);
    QCOMPARE(getPadPinPosition(image, pin), position);
}

void TestPadPicture::everyPinLiesOnItsSide()
{
    // Each side keeps one coordinate and moves the other by about 20 pixels
    // per pin, counter-clockwise from the top left.
    for (const QString& image :
        { QStringLiteral("pad_5102.png"), QStringLiteral("pad_5201.png") }) {
        for (int pin = 1; pin <= 32; ++pin) {
            const QPoint p = getPadPinPosition(image, pin);
            const int side = (pin - 1) / 8;
            const QPoint first = getPadPinPosition(image, side * 8 + 1);
            const int k = (pin - 1) % 8;
            const QPoint expectedDirection[] = { { 0, 1 }, { 1, 0 }, { 0, -1 }, { -1, 0 } };
            const QPoint d = expectedDirection[side];
            const QPoint moved = p - first;
            QVERIFY2(qAbs(moved.x() - d.x() * 20 * k) <= 3 * k / 2 + 1
                    && qAbs(moved.y() - d.y() * 20 * k) <= 3 * k / 2 + 1,
                qPrintable(QStringLiteral("%1 pin %2").arg(image).arg(pin)));
            QVERIFY(p.x() > 0 && p.x() < 300 && p.y() > 0 && p.y() < 300);
        }
    }
}

void TestPadPicture::walkVisitsEveryPinThenHidesTheMarker()
{
    QWidget picture;
    auto* marker = new QLabel(&picture);
    QList<QPoint> visited;
    QVector<unsigned long> waits;
    QList<bool> shown;
    setPadPinWait([&](unsigned long msecs) {
        waits << msecs;
        visited << marker->pos();
        shown << !marker->isHidden();
    });

    animatePadPins(QStringLiteral("pad_5201.png"), &picture, marker);

    QCOMPARE(visited.size(), 32);
    for (int pin = 1; pin <= 32; ++pin)
        QCOMPARE(visited.at(pin - 1), getPadPinPosition(QStringLiteral("pad_5201.png"), pin));
    QCOMPARE(waits, QVector<unsigned long>(32, 500));
    QVERIFY(!shown.contains(false));
    QVERIFY(marker->isHidden());
}

void TestPadPicture::walkOverPictureWithoutTable()
{
    QWidget picture;
    auto* marker = new QLabel(&picture);
    marker->move(7, 9);
    int waits = 0;
    setPadPinWait([&](unsigned long) { ++waits; });

    animatePadPins(QStringLiteral("pad_5401.png"), &picture, marker);

    QCOMPARE(waits, 0);
    QCOMPARE(marker->pos(), QPoint(7, 9));
    QVERIFY(marker->isHidden());
}

void TestPadPicture::secondWalkDuringAWalkIsRefused()
{
    QWidget picture;
    auto* marker = new QLabel(&picture);
    int waits = 0;
    bool nestedReturned = false;
    setPadPinWait([&](unsigned long) {
        if (++waits == 3) {
            // As a second "Show Positions" handled between two pins.
            QTimer::singleShot(0, [&] {
                animatePadPins(QStringLiteral("pad_5102.png"), &picture, marker);
                nestedReturned = true;
            });
        }
    });

    animatePadPins(QStringLiteral("pad_5102.png"), &picture, marker);

    QVERIFY(nestedReturned);
    QCOMPARE(waits, 32);
    QVERIFY(marker->isHidden());

    // The refusal lasts only as long as the walk.
    waits = 100;
    animatePadPins(QStringLiteral("pad_5102.png"), &picture, marker);
    QCOMPARE(waits, 132);
}

void TestPadPicture::walkEndsWhenAWidgetIsDeleted_data()
{
    QTest::addColumn<bool>("deletePicture");
    QTest::newRow("marker") << false;
    QTest::newRow("picture with its marker") << true;
}

void TestPadPicture::walkEndsWhenAWidgetIsDeleted()
{
    QFETCH(bool, deletePicture);
    auto* picture = new QWidget;
    QPointer<QLabel> marker = new QLabel(picture);
    int waits = 0;
    setPadPinWait([&](unsigned long) {
        if (++waits == 5) {
            // The page is closed while the walk processes events.
            QTimer::singleShot(0, [&] {
                if (deletePicture)
                    delete picture;
                else
                    delete marker;
            });
        }
    });

    animatePadPins(QStringLiteral("pad_5102.png"), picture, marker);

    QCOMPARE(waits, 5);
    QVERIFY(marker.isNull());
    if (!deletePicture)
        delete picture;
}

VRC_TEST_MAIN(TestPadPicture)
#include "tst_padpicture.moc"
