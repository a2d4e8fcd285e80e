#include "TestUITab.h"

#include "CommonDataModel.h"
#include "DMWOverlay.h"
#include "PageFrame.h"

TestUITab::TestUITab(QWidget* parent, QObject* dataModel) : QScrollArea(parent)
{
    PageFrame::buildForm(
        this, QStringLiteral("Views*"), [this](QWidget* inner) { setupUi(inner); });

    this->dataModel = qobject_cast<CommonDataModel*>(dataModel);
    if (CommonDataModel* model = this->dataModel) {
        lVOut->setDMT(&model->VOut);
        lcdVOut->setDMT(&model->VOut);
        leVOut->setDMT(&model->VOut);
        dsbVOut->setDMT(&model->VOut);
        hsVOut->setDMT(&model->VOut);
        dVOut->setDMT(&model->VOut);
    }

    DoOverlay.init(nullptr, QStringLiteral("DoOverlay"), QStringLiteral("DoOverlay"), QString(),
        tr("DoOverlay description..."), false, false);
    DoOverlay.setSelfValidating(true);
    cDoOverlay->setDMT(&DoOverlay);

    Overlayed.init(nullptr, QStringLiteral("Overlayed"), QStringLiteral("Overlayed"), QString(),
        tr("Overlayed description..."), false, -3, 0, 10, 5, 3, -1, -1);
    Overlayed.setSelfValidating(true);
    leOverlayed->setDMT(&Overlayed);

    auto* overlay = new DMWOverlay;
    overlay->init(tr("Overlaying"), tr("This is the tooltip set on the Overlay data model value!"),
        leOverlayed, &Overlayed, &DoOverlay, QStringLiteral("1"), nullptr);

    WithTooltip.init(nullptr, QStringLiteral("WithTooltip"), QStringLiteral("WithTooltip"),
        QString(), tr("WithTooltip description..."), false, 15, 0, 100, 5, 3, 20, 80);
    WithTooltip.setSelfValidating(true);
    WithTooltip.setInfo(tr("This is the tooltip set on the WithTooltip data model value!"));
    leWithTooltip->setDMT(&WithTooltip);
}
