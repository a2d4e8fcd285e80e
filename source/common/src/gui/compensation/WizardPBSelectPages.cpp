#include "WizardPBSelectPages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString titleText(const QString& title)
{
    return QStringLiteral("<h2>%1</h2>").arg(title);
}

QString subTitleText(const QString& subTitle)
{
    return QStringLiteral("<font color='black' size='5'>%1</font>").arg(subTitle);
}

QVBoxLayout* newPageLayout()
{
    auto* layout = new QVBoxLayout;
    layout->setSpacing(20);
    return layout;
}

} // namespace

WPBSChoicePage::WPBSChoicePage(const QString& title, const QString& subTitle,
    WizardChoices WizardPBSelect::*choices, int WizardPBSelect::*selected)
    : choices(choices), selected(selected)
{
    setTitle(titleText(title));
    setSubTitle(subTitleText(subTitle));
}

WizardPBSelect* WPBSChoicePage::pbWizard() const
{
    return qobject_cast<WizardPBSelect*>(wizard());
}

void WPBSChoicePage::initializePage()
{
    WizardPBSelect* owner = pbWizard();
    if (!owner)
        return;
    WizardPBSelect::clearPage(layout(), buttons);
    QVBoxLayout* pageLayout = newPageLayout();
    owner->addChoiceButtons(pageLayout, buttons, owner->*choices, owner->*selected);
    for (QAbstractButton* button : qAsConst(buttons))
        connect(button, &QAbstractButton::clicked, this, &WPBSChoicePage::checkComplete);
    setLayout(pageLayout);
}

void WPBSChoicePage::cleanupPage()
{
    WizardPBSelect::clearPage(layout(), buttons);
}

bool WPBSChoicePage::isComplete() const
{
    WizardPBSelect* owner = pbWizard();
    return owner && WizardPBSelect::updateSelection(buttons, owner->*selected);
}

void WPBSChoicePage::checkComplete()
{
    emit completeChanged();
}

WPBSChoosePowerBlock::WPBSChoosePowerBlock()
    : WPBSChoicePage(tr("Power Block Selection"),
        tr("Please select the Power Block you want to use by clicking on the product picture"),
        &WizardPBSelect::powerBlocks, &WizardPBSelect::powerBlock)
{ }

WPBSChooseOutputVoltageRange::WPBSChooseOutputVoltageRange()
    : WPBSChoicePage(tr("Output Voltage Range Selection"),
        tr("Please select your output voltage range by clicking on a range below"),
        &WizardPBSelect::outputVoltageRanges, &WizardPBSelect::outputVoltageRange)
{ }

WPBSChooseCapacitorRange::WPBSChooseCapacitorRange()
    : WPBSChoicePage(tr("Capacitor Range Selection"),
        tr("Please select your output capacitor range by clicking on a range below"),
        &WizardPBSelect::capacitorRanges, &WizardPBSelect::capacitorRange)
{ }

WPBSConclusion::WPBSConclusion()
{
    setTitle(titleText(tr("Conclusion")));
    setSubTitle(subTitleText(tr("You have selected the items below")));
}

void WPBSConclusion::initializePage()
{
    auto* owner = qobject_cast<WizardPBSelect*>(wizard());
    if (!owner)
        return;
    QList<QAbstractButton*> none;
    WizardPBSelect::clearPage(layout(), none);
    const struct {
        QString caption;
        const WizardChoices& choices;
        int selected;
    } chosen[] = {
        { tr("Power Block"), owner->powerBlocks, owner->powerBlock },
        { tr("Output Voltage Range"), owner->outputVoltageRanges, owner->outputVoltageRange },
        { tr("Capacitor Range"), owner->capacitorRanges, owner->capacitorRange },
    };
    const QString format
        = QStringLiteral("<font color='black' size='6'><p style='white-space: pre;'>%1</p></font>");
    QVBoxLayout* pageLayout = newPageLayout();
    for (int id : owner->visitedIds()) {
        if (id == WizardPBSelect::ConclusionPage)
            continue;
        QString text;
        if (id >= 0 && id < 3) {
            const auto& item = chosen[id];
            text = format.arg(
                QStringLiteral("%1:<BR>%2")
                    .arg(item.caption,
                        owner->expandPlaceholders(item.choices.value(item.selected).second)));
        }
        pageLayout->addWidget(new QLabel(text));
    }
    setLayout(pageLayout);
}

void WPBSConclusion::cleanupPage()
{
    QList<QAbstractButton*> none;
    WizardPBSelect::clearPage(layout(), none);
}
