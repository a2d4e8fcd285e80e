#include "PowerStagePage.h"

#include "DMWOverlay.h"

PowerStagePage::PowerStagePage(QWidget* parent) : QScrollArea(parent) { }

void PowerStagePage::addCover(const QString& content, QWidget* target, DMTValue* overlaid,
    DMTValue* enabler, const QString& enablerTexts, QWidget* extendTo)
{
    auto* overlay = new DMWOverlay;
    overlay->init(content, QString(), target, overlaid, enabler, enablerTexts, extendTo);
}

void PowerStagePage::setNameLabel(QLabel* label, const QString& name)
{
    label->setText(QStringLiteral("<b><center>%1</center></b>").arg(name));
    label->setVisible(!name.isEmpty());
}
