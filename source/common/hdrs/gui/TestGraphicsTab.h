#pragma once

#include "ui_TestGraphicsTab.h"

#include <QRectF>
#include <QScrollArea>

class QGraphicsEllipseItem;
class QGraphicsPixmapItem;
class QGraphicsProxyWidget;
class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsTextItem;
class QTimer;

// Developer page "Graphics*": four movable scene items and, for a Pimo
// working model, the family's status and monitor page in a movable window
// that turns by a degree every second.
class TestGraphicsTab : public QScrollArea, public Ui::TestGraphicsTab {
    Q_OBJECT

public:
    explicit TestGraphicsTab(QWidget* parent);

    QGraphicsProxyWidget* embeddedPage() const { return proxy; }

public slots:
    void whenSceneRectChanged(QRectF rect);
    void timerTimeout();

private:
    QGraphicsScene* scene = nullptr;
    QGraphicsEllipseItem* ellipse = nullptr;
    QGraphicsRectItem* rectangle = nullptr;
    QGraphicsPixmapItem* picture = nullptr;
    QGraphicsTextItem* text = nullptr;
    QTimer* timer = nullptr;
    QGraphicsProxyWidget* proxy = nullptr;
};
