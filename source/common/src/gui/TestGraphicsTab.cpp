#include "TestGraphicsTab.h"

#include "BelvantaMonitorTab.h"
#include "CommonDataModel.h"
#include "GlobalModelRecords.h"
#include "PageFrame.h"
#include "PimoMonitorTab.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsEllipseItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPen>
#include <QPixmap>
#include <QTimer>
#include <QTransform>

namespace {

// The family's status and monitor page for the model, in a new container;
// null for a family without one.
QWidget* monitorPageFor(CommonDataModel* model)
{
    const int type = model->deviceType();
    if (type != 5 && type != 4)
        return nullptr;
    auto* container = new QWidget;
    QScrollArea* page = type == 5
        ? static_cast<QScrollArea*>(new PimoMonitorTab(container, model))
        : new BelvantaMonitorTab(container, model);
    page->setWidgetResizable(true);
    page->setMinimumSize(700, 500);
    return container;
}

} // namespace

TestGraphicsTab::TestGraphicsTab(QWidget* parent) : QScrollArea(parent)
{
    PageFrame::buildForm(
        this, QStringLiteral("Graphics*"), [this](QWidget* inner) { setupUi(inner); });
    setWidgetResizable(true);

    scene = new QGraphicsScene(this);
    graphicsView->setScene(scene);
    graphicsView->setMouseTracking(true);

    const QPen pen(Qt::black, 6);
    ellipse = scene->addEllipse(QRectF(0, 10, 100, 100), pen, QBrush(Qt::red));
    rectangle = scene->addRect(QRectF(-100, -100, 50, 50), pen, QBrush(Qt::blue));
    picture = scene->addPixmap(QPixmap(QStringLiteral(":/output/images/banner_left.bmp")));
    QFont font(QStringLiteral("Times"), 20, 75, true);
    text = scene->addText(QStringLiteral("Vexal"), font);

    const QPointF places[] = { { 0, 0 }, { 200, 0 }, { 0, 200 }, { 200, 200 } };
    const QList<QGraphicsItem*> items = { ellipse, rectangle, picture, text };
    for (int i = 0; i < items.size(); ++i) {
        items.at(i)->setFlag(QGraphicsItem::ItemIsMovable, true);
        items.at(i)->setPos(places[i]);
    }

    CommonDataModel* model = currentGlobalModel ? currentGlobalModel->dataModel : nullptr;
    if (QWidget* container = model ? monitorPageFor(model) : nullptr) {
        proxy = scene->addWidget(container, Qt::Tool);
        proxy->setFlag(QGraphicsItem::ItemIsMovable, true);
    }

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TestGraphicsTab::timerTimeout);
    timer->start(1000);
    connect(scene, &QGraphicsScene::sceneRectChanged, this, &TestGraphicsTab::whenSceneRectChanged);
}

void TestGraphicsTab::whenSceneRectChanged(QRectF rect)
{
    Q_UNUSED(rect)
}

void TestGraphicsTab::timerTimeout()
{
    if (!proxy)
        return;
    QTransform turn;
    turn.rotate(1, Qt::ZAxis);
    proxy->setTransform(turn, true);
}
