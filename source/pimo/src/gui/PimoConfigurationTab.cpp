#include "PimoConfigurationTab.h"

#include "PimoConfigurationForm.h"

namespace {

const int pageBit = 3;

} // namespace

PimoConfigurationTab::PimoConfigurationTab(QWidget* parent, QObject* dataModel)
    : QScrollArea(parent)
{
    const PimoConfigurationForm::PageParts parts
        = PimoConfigurationForm::build(*this, dataModel, [this](PimoDataModel& model) {
              leVOutMarginHighPct->setDMT(&model.VOutMarginHighPct);
              leVOutMarginLowPct->setDMT(&model.VOutMarginLowPct);
          });
    tabIconizer = parts.tabIconizer;
    commonDataModel = parts.common;
    pimoDataModel = parts.pimo;
    refreshUi();
}

void PimoConfigurationTab::refreshUi()
{
    PimoConfigurationForm::refresh(*this, pageBit, commonDataModel);
}
