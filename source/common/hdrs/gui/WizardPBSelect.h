#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QWizard>

class QAbstractButton;
class QBoxLayout;
class QLayout;

// The choices of one wizard page: (value, text) pairs. The value goes into
// the results; the text is a picture file name (any text holding "png") or
// HTML, and may name the values already chosen ("${PB1}", "${OVR1}", "${CR1}").
using WizardChoices = QList<QPair<QString, QString>>;

// The power-block selection wizard: the power block (by its product picture),
// the output-voltage range and, in one variant, the output-capacitor range.
// A choice stays recorded over Back and Next. There is no Cancel button: the
// user finishes on the last page or closes the window.
class WizardPBSelect : public QWizard {
    Q_OBJECT

public:
    enum PageKind {
        ChoosePowerBlockPage = 0,
        ChooseOutputVoltageRangePage = 1,
        ChooseCapacitorRangePage = 2,
        ConclusionPage = 3,
    };

    explicit WizardPBSelect(QWidget* parent);

    // Runs the wizard named by the id ("MU_WPBS_TARVELL" or "MU_WPBS_HYBRID",
    // letter case ignored) with the power blocks whose models are among the
    // offered ones. True when the user finished it; then, with every choice
    // made, the device model and the project file name are overwritten.
    static bool run(QWidget* parent, const QString& wizardId,
        const QMap<QString, int>& offeredModels, QString& deviceModel, QString& projectFile);

    // Fills the choices of the wizard named by the id with the power blocks
    // whose models are offered, and creates its pages; false for another id.
    bool setup(const QString& wizardId, const QMap<QString, int>& offeredModels);
    // Installs the page of kind pageKinds[i] with id i; an unknown kind gives
    // no page at that position.
    void createPages(const QList<int>& pageKinds);
    // "Options selected: Power Block %1, Output voltage Range %2, Capacitor Range %3".
    QString selectionText() const;
    // The placeholders of the chosen entries replaced by their values; one
    // with nothing chosen stays.
    QString expandPlaceholders(QString text) const;
    // One checkable, auto-exclusive button per choice; the selected one checked.
    void addChoiceButtons(QBoxLayout* layout, QList<QAbstractButton*>& buttons,
        const WizardChoices& choices, int selected) const;
    // Deletes the layout with its items and widgets; the list is emptied.
    static void clearPage(QLayout* layout, QList<QAbstractButton*>& buttons);
    // The index of the first checked button, or -1; whether one is checked.
    static bool updateSelection(const QList<QAbstractButton*>& buttons, int& selected);

    WizardChoices powerBlocks;
    WizardChoices outputVoltageRanges;
    WizardChoices capacitorRanges;
    int powerBlock = -1;
    int outputVoltageRange = -1;
    int capacitorRange = -1;

private:
    void fitHeaderWidth();
};
