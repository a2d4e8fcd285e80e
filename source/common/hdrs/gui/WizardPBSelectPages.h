#pragma once

#include "WizardPBSelect.h"

#include <QList>
#include <QWizardPage>

class QAbstractButton;

// A page of choice buttons over one list of the wizard. The buttons are built
// whenever the page is entered and deleted when it is left with Back; the
// chosen index lives in the wizard, so the choice is shown again.
class WPBSChoicePage : public QWizardPage {
    Q_OBJECT

public:
    void initializePage() override;
    void cleanupPage() override;
    // Records the checked button's index in the wizard; true when one is checked.
    bool isComplete() const override;

    const QList<QAbstractButton*>& choiceButtons() const { return buttons; }

public slots:
    void checkComplete();

protected:
    WPBSChoicePage(const QString& title, const QString& subTitle,
        WizardChoices WizardPBSelect::*choices, int WizardPBSelect::*selected);

private:
    WizardPBSelect* pbWizard() const;

    WizardChoices WizardPBSelect::*const choices;
    int WizardPBSelect::*const selected;
    QList<QAbstractButton*> buttons;
};

class WPBSChoosePowerBlock : public WPBSChoicePage {
    Q_OBJECT

public:
    WPBSChoosePowerBlock();
};

class WPBSChooseOutputVoltageRange : public WPBSChoicePage {
    Q_OBJECT

public:
    WPBSChooseOutputVoltageRange();
};

class WPBSChooseCapacitorRange : public WPBSChoicePage {
    Q_OBJECT

public:
    WPBSChooseCapacitorRange();
};

// The choices of the visited pages, one label each.
class WPBSConclusion : public QWizardPage {
    Q_OBJECT

public:
    WPBSConclusion();

    void initializePage() override;
    void cleanupPage() override;
};
