#include "Util.h"

#include "Helpers.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <array>

namespace {

// The pin-setting widgets a pad picture knows, in the order of PadTable::pins.
constexpr std::array<const char*, 5> padPinNames { "gpio", "pwm", "lse", "config0resistortype",
    "config1resistortype" };

// A 32-pin package picture: pins 1-8 down the left side, 9-16 along the
// bottom, 17-24 up the right side, 25-32 along the top (right to left).
struct PadTable {
    const char* image;
    int pinCount;
    std::array<QPoint, 4> corners; // pins 1, 9, 17 and 25
    std::array<int, padPinNames.size()> pins;
};

constexpr std::array<PadTable, 2> padTables { {
    { "pad_5102.png", 32, { QPoint(53, 80), QPoint(70, 239), QPoint(230, 223), QPoint(215, 63) },
        { 23, 17, 18, 15, 16 } },
    { "pad_5201.png", 32, { QPoint(57, 85), QPoint(74, 240), QPoint(229, 225), QPoint(214, 69) },
        { 23, 17, 19, 15, 16 } },
} };

const PadTable* padTable(const QString& padImage)
{
    for (const PadTable& table : padTables) {
        if (padImage.compare(QLatin1String(table.image), Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

PadPinWait& padPinWait()
{
    static PadPinWait wait;
    return wait;
}

void waitAfterPin(unsigned long msecs)
{
    if (padPinWait())
        padPinWait()(msecs);
    else
        sleep_msecs(msecs);
}

} // namespace

int getPadPinNumber(const QString& padImage, QString widgetName)
{
    // One type prefix at most of each kind, tried in this order on what the
    // one before left: le, l, cb, c (case-sensitive).
    for (const char* prefix : { "le", "l", "cb", "c" }) {
        if (widgetName.startsWith(QLatin1String(prefix)))
            widgetName.remove(0, int(qstrlen(prefix)));
    }
    widgetName = widgetName.toLower();

    const PadTable* table = padTable(padImage);
    if (!table)
        return -1;
    for (size_t i = 0; i < padPinNames.size(); ++i) {
        if (widgetName == QLatin1String(padPinNames[i]))
            return table->pins[i];
    }
    return -1;
}

QPoint getPadPinPosition(const QString& padImage, int pin)
{
    const PadTable* table = padTable(padImage);
    const int pinCount = table ? table->pinCount : 0;
    if (pin < 1 || pin > pinCount)
        return QPoint(-1, -1);

    const int perSide = pinCount / 4;
    const int side = (pin - 1) / perSide;
    double x = table->corners[side].x();
    double y = table->corners[side].y();
    const double step = double(table->corners[2].y() - table->corners[0].y()) / (perSide - 1);
    // Step by step, as the picture's positions were measured; the closed form
    // start + k * step rounds differently on some pins.
    for (int p = perSide * side + 1; p < pin; ++p) {
        switch (side) {
        case 0:
            y += step;
            break;
        case 1:
            x += step;
            break;
        case 2:
            y -= step;
            break;
        default:
            x -= step;
            break;
        }
    }
    return QPoint(int(x), int(y));
}

void setPadPinWait(PadPinWait wait)
{
    padPinWait() = std::move(wait);
}

void animatePadPins(const QString& padImage, QWidget* picture, QWidget* marker)
{
    // The walk processes events between pins: a second request meanwhile is
    // refused, and a picture or marker deleted meanwhile ends the walk.
    static bool walking = false;
    if (walking || !picture || !marker)
        return;
    walking = true;

    QPointer<QWidget> pictureGuard(picture);
    QPointer<QWidget> markerGuard(marker);
    marker->show();
    for (int pin = 1; pin <= 48; ++pin) {
        const QPoint position = getPadPinPosition(padImage, pin);
        if (position.x() == -1)
            break;
        markerGuard->move(position);
        pictureGuard->repaint();
        waitAfterPin(500);
        QCoreApplication::processEvents();
        if (!pictureGuard || !markerGuard)
            break;
    }
    if (markerGuard)
        markerGuard->hide();
    walking = false;
}
