#include "PageFrame.h"

#include "CommonDataModel.h"
#include "DMWOverlay.h"
#include "Settings.h"
#include "TabIconizer.h"
#include "Util.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QScrollArea>

namespace PageFrame {

void buildForm(
    QScrollArea* page, const QString& title, const std::function<void(QWidget*)>& setupForm)
{
    page->setObjectName(title);
    auto* inner = new QWidget(page);
    page->setWidget(inner);
    if (setupForm)
        setupForm(inner);
    QMetaObject::connectSlotsByName(page);
}

TabIconizer* build(
    QScrollArea* page, const QString& title, const std::function<void(QWidget*)>& setupForm)
{
    buildForm(page, title, setupForm);
    return new TabIconizer(page);
}

void addVOutPinStrapOverlay(QWidget* target, DMTValue* overlaid, DMTValue* enabler)
{
    if (!target || !overlaid || !enabler)
        return;
    auto* overlay = new DMWOverlay;
    overlay->init(QLatin1String(DMWOverlay::mirror),
        QCoreApplication::translate(
            "PageFrame", "This is inaccessible because %1 has been pin strapped")
            .arg(QStringLiteral("VOUT")),
        target, overlaid, enabler, QStringLiteral("%1;%2").arg(1).arg(2), nullptr);
}

ModelInformation showByPageMask(QWidget* page, const QString& title, int bit)
{
    ModelInformation facts(globalDeviceModel.toString(), false);
    showTabPage(page, title, (facts.pageFeatures >> bit) & 1);
    return facts;
}

} // namespace PageFrame
