#include "PimoMonitorTab.h"

#include "CommonDataModel.h"
#include "Device.h"
#include "MonitorPageForm.h"
#include "MonitorPageWiring.h"
#include "PageFrame.h"
#include "PimoDataModel.h"
#include "Settings.h"

VRC_MONITOR_PAGE_SLOTS(PimoMonitorTab)

PimoMonitorTab::PimoMonitorTab(QWidget* parent, QObject* dataModel) : QScrollArea(parent)
{
    PageFrame::buildForm(
        this, QStringLiteral("Status && Monitor"), [this](QWidget* inner) { setupUi(inner); });
    const PageFrame::Models<PimoDataModel> models(dataModel);
    this->dataModel = models.common;
    familyModel = models.family;
    setWidgetResizable(true);

    MonitorPageHooks hooks;
    hooks.operation = familyModel ? &familyModel->Operation : nullptr;
    hooks.chartPhases
        = [this] { return familyModel ? int(familyModel->PhaseNPhaseCfg.value()) + 1 : 1; };
    hooks.refreshed = [this] { pageCore->updateTabIcon(); };
    hooks.manufacturerStatusBits = MonitorStatusDecoder::pimoManufacturerBits();
    pageCore = new MonitorPageCore(this, monitorPageWidgets(*this), this->dataModel, hooks);
    pageCore->hideAreas();
    connectMonitorPage(this, this->dataModel);
}
