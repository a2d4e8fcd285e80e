#include "PimoPowerBlockTab.h"

PimoPowerBlockTab::PimoPowerBlockTab(QWidget* parent, QObject* dataModel) : PowerBlockPage(parent)
{
    build(this, dataModel);
}
