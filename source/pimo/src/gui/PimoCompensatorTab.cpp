#include "PimoCompensatorTab.h"

#include "CommonDataModel.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "PageFrame.h"
#include "PimoCompCompEdit.h"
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

PimoCompensatorTab::PimoCompensatorTab(QWidget* parent, SGlobalModel* models)
    : QScrollArea(parent), models(models)
{
    tabIconizer
        = PageFrame::build(this, tr("Compensation"), [this](QWidget* inner) { setupUi(inner); });
    setWidgetResizable(true);

    CommonDataModel* dataModel = dataModelOf(models);
    if (dataModel)
        cbSelectedCompensator->setDMT(&dataModel->SelectedCompensator);
    addCompensatorEditors();
    if (dataModel) {
        if (dataModel->compensatorList.size() == 1)
            cbSelectedCompensator->setEnabled(false);
        connect(&dataModel->SelectedCompensator, &DMTValue::signalSet, this,
            &PimoCompensatorTab::whenSelectedCompensatorChanged);
    }
    whenSelectedCompensatorChanged();
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PimoCompensatorTab::refreshUi);
    connect(pbGenerateSimplisModel, &QPushButton::clicked, this,
        &PimoCompensatorTab::whenGenerateSimplisModelClicked);
    refreshUi();
}

// One editor per compensator of the model belongs here, editor i at stack
// index i; the editor class is not part of the program yet, so the stack
// stays empty.
// One editor per compensator of the model, editor i at stack index i.
void PimoCompensatorTab::addCompensatorEditors()
{
    CommonDataModel* dataModel = dataModelOf(models);
    if (!dataModel)
        return;
    for (int i = 0; i < dataModel->compensatorList.size(); ++i)
        swCompensators->addWidget(
            new PimoCompCompEdit(swCompensators, dataModel->compensatorList.at(i), i, models));
}

void PimoCompensatorTab::refreshUi()
{
    const ModelInformation facts = PageFrame::showByPageMask(this, tr("Compensation"), pageBit);
    pbGenerateSimplisModel->setVisible(facts.phaseCount != 0 && ModeFlags::expertOrAdvanced);
}

void PimoCompensatorTab::whenSelectedCompensatorChanged()
{
    if (CommonDataModel* dataModel = dataModelOf(models))
        showSelectedStackPage(swCompensators, dataModel->SelectedCompensator.value());
}

void PimoCompensatorTab::whenGenerateSimplisModelClicked()
{
    if (models)
        generateSimplisModel(this, models);
}
