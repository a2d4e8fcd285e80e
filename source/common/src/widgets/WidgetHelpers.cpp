#include "Util.h"

#include "Helpers.h"
#include "Settings.h"
#include "TabIconizer.h"

#include <QAbstractButton>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QTextDocument>

namespace {

const char originalTabIndexProperty[] = "myOriginalTabIndex";

} // namespace

QTabWidget* findParentTabWidget(QObject* object)
{
    for (; object; object = object->parent()) {
        if (auto* tabWidget = qobject_cast<QTabWidget*>(object))
            return tabWidget;
    }
    return nullptr;
}

int getTabPageIndex(QTabWidget* tabWidget, QWidget* page)
{
    if (!tabWidget)
        return -1;
    const int index = tabWidget->indexOf(page);
    if (index < 0) {
        qDebug().noquote() << QStringLiteral(
            "getTabPageIndex: Unable to determine tab index of tab page %1 (address %2) in "
            "tabWidget %3")
                                  .arg(page ? page->objectName() : QString(),
                                      toHexString(int(reinterpret_cast<quintptr>(page)), 8, true),
                                      tabWidget->objectName());
    }
    return index;
}

void showTabPage(QWidget* page, const QString& title, bool show)
{
    QTabWidget* tabWidget = findParentTabWidget(page);
    if (!tabWidget || !page->property(originalTabIndexProperty).isValid())
        return;

    const int index = tabWidget->indexOf(page);
    if (!show) {
        if (index >= 0)
            tabWidget->removeTab(index);
        return;
    }
    if (index != -1)
        return;

    // Before the first shown page that came later in the original order.
    const int original = page->property(originalTabIndexProperty).toInt();
    int position = 0;
    while (position < tabWidget->count()
        && tabWidget->widget(position)->property(originalTabIndexProperty).toInt() <= original)
        ++position;
    tabWidget->insertTab(position, page, title);
    TabIconizerManager::instance()->update();
}

QLabel* createOverlayGroupBoxTitle(QGroupBox* box, const QString& title)
{
    auto* label = new QLabel(title, box);
    label->setTextFormat(Qt::RichText);
    label->setAutoFillBackground(true);
    label->move(9, 0);
    label->setProperty("OverlayGroupBoxTitle", true);
    // A blank title keeps the frame's gap under the label.
    box->setTitle(QStringLiteral(" "));
    return label;
}

void setFadedPixmap(QLabel* label, const QString& imageName)
{
    if (!label)
        return;
    const QImage image(getImagePath(imageName));
    if (image.isNull()) {
        label->setPixmap(QPixmap());
        return;
    }
    QPixmap pixmap(image.size());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(pixmap.rect(), QColor(0, 0, 0, 150));
    painter.end();
    label->setPixmap(pixmap);
}

void setButtonHtmlIcon(QAbstractButton* button, const QString& html, int textWidth)
{
    QTextDocument document;
    if (textWidth > 0)
        document.setTextWidth(textWidth);
    document.setHtml(html);
    const QSizeF size = document.size();
    QPixmap pixmap(int(size.width()), int(size.height()));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    document.drawContents(&painter, pixmap.rect());
    painter.end();
    button->setIcon(QIcon(pixmap));
    button->setIconSize(pixmap.size());
}

void notifyCurrentModelModified()
{
    globalDeviceModel.emitSignalModified(globalDeviceModel.isWriteRequired());
}
