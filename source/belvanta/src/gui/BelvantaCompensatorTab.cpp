#include "BelvantaCompensatorTab.h"

#include "BelvantaCompCompEdit.h"
#include "CommonDataModel.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "PageFrame.h"
#include "Settings.h"
#include "StackSelection.h"
#include "Util.h"

namespace {

const int pageBit = 2;

CommonDataModel* dataModelOf(SGlobalModel* models)
{
    return models ? models->dataModel : nullptr;
}

} // namespace

BelvantaCompensatorTab::BelvantaCompensatorTab(QWidget* parent, SGlobalModel* models)
    : QScrollArea(parent), models(models)
{
    tabIconizer
        = PageFrame::build(this, tr("Compensation"), [this](QWidget* inner) { setupUi(inner); });
    setWidgetResizable(true);

    if (CommonDataModel* dataModel = dataModelOf(models)) {
        cbSelectedCompensator->setDMT(&dataModel->SelectedCompensator);
        // Editor i at stack index i; the stack owns them.
        for (int i = 0; i < dataModel->compensatorList.size(); ++i)
            swCompensators->addWidget(new BelvantaCompCompEdit(
                swCompensators, dataModel->compensatorList.at(i), i, models));
        if (dataModel->compensatorList.size() == 1)
            cbSelectedCompensator->setEnabled(false);
        connect(&dataModel->SelectedCompensator, &DMTValue::signalSet, this,
            &BelvantaCompensatorTab::whenSelectedCompensatorChanged);
    }
    whenSelectedCompensatorChanged();
    connect(
        &globalDeviceModel, &DMTValue::signalModified, this, &BelvantaCompensatorTab::refreshUi);
    connect(pbGenerateSimplisModel, &QPushButton::clicked, this,
        &BelvantaCompensatorTab::whenGenerateSimplisModelClicked);
    refreshUi();
}

void BelvantaCompensatorTab::refreshUi()
{
    const ModelInformation facts = PageFrame::showByPageMask(this, tr("Compensation"), pageBit);
    pbGenerateSimplisModel->setVisible(facts.phaseCount != 0 && ModeFlags::expertOrAdvanced);
}

void BelvantaCompensatorTab::whenSelectedCompensatorChanged()
{
    if (CommonDataModel* dataModel = dataModelOf(models))
        showSelectedStackPage(swCompensators, dataModel->SelectedCompensator.value());
}

void BelvantaCompensatorTab::whenGenerateSimplisModelClicked()
{
    if (models)
        generateSimplisModel(this, models);
}
