#include "BelvantaPowerBlockTab.h"

BelvantaPowerBlockTab::BelvantaPowerBlockTab(QWidget* parent, QObject* dataModel)
    : PowerBlockPage(parent)
{
    build(this, dataModel);
}
