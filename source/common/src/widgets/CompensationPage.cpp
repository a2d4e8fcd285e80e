#include "CompensationPage.h"

#include "Globals.h"
#include "Settings.h"
#include "StackSelection.h"
#include "Util.h"

#include <QPushButton>
#include <QStackedWidget>

namespace {

const int compensationPageBit = 2;

} // namespace

CompensationPage::CompensationPage(QWidget* parent, SGlobalModel* models)
    : QScrollArea(parent), models(models)
{ }

void CompensationPage::connectAndRefresh()
{
    if (CommonDataModel* dataModel = models ? models->dataModel : nullptr)
        connect(&dataModel->SelectedCompensator, &DMTValue::signalSet, this,
            &CompensationPage::whenSelectedCompensatorChanged);
    whenSelectedCompensatorChanged();
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &CompensationPage::refreshUi);
    connect(simplisButton, &QPushButton::clicked, this,
        &CompensationPage::whenGenerateSimplisModelClicked);
    refreshUi();
}

void CompensationPage::refreshUi()
{
    const ModelInformation facts = PageFrame::showByPageMask(this, tr("Compensation"), compensationPageBit);
    simplisButton->setVisible(facts.phaseCount != 0 && ModeFlags::expertOrAdvanced);
}

void CompensationPage::whenSelectedCompensatorChanged()
{
    if (CommonDataModel* dataModel = models ? models->dataModel : nullptr)
        showSelectedStackPage(editors, dataModel->SelectedCompensator.value());
}

void CompensationPage::whenGenerateSimplisModelClicked()
{
    if (models)
        generateSimplisModel(this, models);
}
