#include "WizardPBSelect.h"

#include "Helpers.h"
#include "Util.h"
#include "WizardPBSelectPages.h"

#include <QBoxLayout>
#include <QDebug>
#include <QPixmap>
#include <QPushButton>
#include <QTextDocument>
#include <QtMath>

namespace {

enum class Variant { Unknown, Tarvell, Hybrid };

Variant variantOf(const QString& wizardId)
{
    if (wizardId.compare(QLatin1String("MU_WPBS_TARVELL"), Qt::CaseInsensitive) == 0)
        return Variant::Tarvell;
    if (wizardId.compare(QLatin1String("MU_WPBS_HYBRID"), Qt::CaseInsensitive) == 0)
        return Variant::Hybrid;
    return Variant::Unknown;
}

const QString pictureStyle = QStringLiteral("QPushButton:checked {border: 4px solid purple }");
const QString textStyle = QStringLiteral("QPushButton:checked {border: 4px solid purple } "
                                         "QPushButton {text-align: left; padding-left: 25px; }");
// Pre-formatted, so that the blanks after a line break stay.
const QString textFormat
    = QStringLiteral("<font color='black' size='6'><p style='white-space: pre;'>%1</p></font>");

// Room of the header besides its sub-title and logo.
constexpr int headerMargins = 80;

const QString picture25A = QStringLiteral("pbselect_25amp_block.png");
const QString picture35A = QStringLiteral("pbselect_35amp_block.png");

// A power block offered when one of its models is.
struct PowerBlockRow {
    const char* value;
    const QString& picture;
    QStringList models;
};

void addPowerBlocks(WizardChoices& list, const QMap<QString, int>& offeredModels,
    std::initializer_list<PowerBlockRow> rows)
{
    for (const PowerBlockRow& row : rows) {
        for (const QString& model : row.models) {
            if (offeredModels.contains(model)) {
                list.append({ QLatin1String(row.value), row.picture });
                break;
            }
        }
    }
}

void fillTarvellChoices(WizardPBSelect& wizard, const QMap<QString, int>& offeredModels)
{
    addPowerBlocks(wizard.powerBlocks, offeredModels,
        { { "3025A", picture25A, { QStringLiteral("HKWP3025A") } },
            { "3035A", picture35A, { QStringLiteral("HKWP3035A") } } });
    wizard.outputVoltageRanges = {
        { QStringLiteral("NoDivider"),
            WizardPBSelect::tr("Range 1: 0.35V to 1.20V (without voltage divider)") },
        { QStringLiteral("Divider"),
            WizardPBSelect::tr("Range 2: 1.20V to 3.60V (with voltage divider)") },
    };
    wizard.capacitorRanges = {
        { QStringLiteral("1"),
            WizardPBSelect::tr("Range 1: Ceramic capacitors<br>"
                               "              200&micro;F to 400&micro;F") },
        { QStringLiteral("2"),
            WizardPBSelect::tr("Range 2: Ceramic capacitors<br>"
                               "              400&micro;F to 1000&micro;F") },
        { QStringLiteral("3"),
            WizardPBSelect::tr("Range 3: Ceramic and low ESR bulk capacitors<br>"
                               "              2-5x 470&micro;F, 7 m&Omega; bulk capacitors<br>"
                               "              100&micro;F to 600&micro;F ceramic capacitors") },
        { QStringLiteral("4"),
            WizardPBSelect::tr("Range 4: Ceramic and low ESR bulk capacitors<br>"
                               "              4-10x 470&micro;F, 7 m&Omega; bulk capacitors<br>"
                               "              400&micro;F to 1000&micro;F ceramic capacitors") },
    };
}

void fillHybridChoices(WizardPBSelect& wizard, const QMap<QString, int>& offeredModels)
{
    addPowerBlocks(wizard.powerBlocks, offeredModels,
        { { "3025", picture25A, { QStringLiteral("HKWP3025C"), QStringLiteral("HKWP3025D") } },
            { "3035", picture35A, { QStringLiteral("HKWP3035C"), QStringLiteral("HKWP3035D") } } });
    // Both ranges whatever variants of the block the catalogue offers.
    wizard.outputVoltageRanges = {
        { QStringLiteral("C"),
            WizardPBSelect::tr("HKWP${PB1}C - Output voltage range 0.62V to 1.20V") },
        { QStringLiteral("D"),
            WizardPBSelect::tr("HKWP${PB1}D - Output voltage range 1.20V to 3.60V") },
    };
}

} // namespace

WizardPBSelect::WizardPBSelect(QWidget* parent) : QWizard(parent)
{
    setWindowTitle(tr("Power Block Selection Wizard"));
    setWizardStyle(QWizard::ModernStyle);
    setPixmap(QWizard::LogoPixmap, QPixmap(getImagePath(QStringLiteral("banner_left.bmp"))));
    setOption(QWizard::NoCancelButton, true);
    setOption(QWizard::IndependentPages, false);
    if (auto* back = qobject_cast<QPushButton*>(button(QWizard::BackButton)))
        back->setAutoDefault(false);
}

bool WizardPBSelect::run(QWidget* parent, const QString& wizardId,
    const QMap<QString, int>& offeredModels, QString& deviceModel, QString& projectFile)
{
    qCritical().noquote() << QStringLiteral("Running wizard %1").arg(wizardId);
    const Variant variant = variantOf(wizardId);
    if (variant == Variant::Unknown) {
        qWarning().noquote() << QStringLiteral("Wizard %1 is not known").arg(wizardId);
        return false;
    }

    WizardPBSelect wizard(parent);
    wizard.setup(wizardId, offeredModels);
    wizard.setModal(true);
    wizard.show();
    const int result = wizard.exec();
    qCritical().noquote() << QStringLiteral("Wizard %1 has completed, rc %2, result: %3")
                                 .arg(wizardId)
                                 .arg(result)
                                 .arg(wizard.selectionText());

    const QString powerBlock = wizard.powerBlocks.value(wizard.powerBlock).first;
    const QString voltageRange = wizard.outputVoltageRanges.value(wizard.outputVoltageRange).first;
    const QString capacitorRange = wizard.capacitorRanges.value(wizard.capacitorRange).first;
    const bool chosen = !powerBlock.isEmpty() && !voltageRange.isEmpty()
        && (variant == Variant::Hybrid || !capacitorRange.isEmpty());
    if (result == QDialog::Accepted && chosen) {
        if (variant == Variant::Tarvell) {
            deviceModel = QStringLiteral("HKWP%1").arg(powerBlock);
            projectFile
                = QStringLiteral("Deredu_%1_Capacitor_Range_#%2_%3.%4")
                      .arg(powerBlock, capacitorRange, voltageRange, getProjectFileExtension());
        } else {
            deviceModel = QStringLiteral("HKWP%1%2").arg(powerBlock, voltageRange);
            projectFile = QStringLiteral("Deredu_%1%2.%3")
                              .arg(powerBlock, voltageRange, getProjectFileExtension());
        }
    }
    return result == QDialog::Accepted;
}

bool WizardPBSelect::setup(const QString& wizardId, const QMap<QString, int>& offeredModels)
{
    switch (variantOf(wizardId)) {
    case Variant::Tarvell:
        fillTarvellChoices(*this, offeredModels);
        createPages(
            { ChoosePowerBlockPage, ChooseOutputVoltageRangePage, ChooseCapacitorRangePage });
        return true;
    case Variant::Hybrid:
        fillHybridChoices(*this, offeredModels);
        createPages({ ChoosePowerBlockPage, ChooseOutputVoltageRangePage });
        return true;
    case Variant::Unknown:
        break;
    }
    return false;
}

void WizardPBSelect::createPages(const QList<int>& pageKinds)
{
    for (int id = 0; id < pageKinds.size(); ++id) {
        QWizardPage* page = nullptr;
        switch (pageKinds.at(id)) {
        case ChoosePowerBlockPage:
            page = new WPBSChoosePowerBlock;
            break;
        case ChooseOutputVoltageRangePage:
            page = new WPBSChooseOutputVoltageRange;
            break;
        case ChooseCapacitorRangePage:
            page = new WPBSChooseCapacitorRange;
            break;
        case ConclusionPage:
            page = new WPBSConclusion;
            break;
        default:
            continue;
        }
        setPage(id, page);
    }
    fitHeaderWidth();
}

void WizardPBSelect::fitHeaderWidth()
{
    // The header keeps the height of one sub-title line: the wizard is made
    // wide enough that no sub-title wraps, beside the logo.
    int widest = 0;
    for (int id : pageIds()) {
        QTextDocument document;
        document.setDefaultFont(font());
        document.setHtml(page(id)->subTitle());
        widest = qMax(widest, qCeil(document.idealWidth()));
    }
    setMinimumWidth(widest + pixmap(QWizard::LogoPixmap).width() + headerMargins);
}

QString WizardPBSelect::selectionText() const
{
    return QStringLiteral("Options selected: Power Block %1, Output voltage Range %2, "
                          "Capacitor Range %3")
        .arg(powerBlock)
        .arg(outputVoltageRange)
        .arg(capacitorRange);
}

QString WizardPBSelect::expandPlaceholders(QString text) const
{
    const struct {
        const char* placeholder;
        const WizardChoices& choices;
        int selected;
    } placeholders[] = {
        { "${PB1}", powerBlocks, powerBlock },
        { "${OVR1}", outputVoltageRanges, outputVoltageRange },
        { "${CR1}", capacitorRanges, capacitorRange },
    };
    for (const auto& p : placeholders) {
        if (p.selected >= 0 && p.selected < p.choices.size())
            text.replace(QLatin1String(p.placeholder), p.choices.at(p.selected).first);
    }
    return text;
}

void WizardPBSelect::addChoiceButtons(QBoxLayout* layout, QList<QAbstractButton*>& buttons,
    const WizardChoices& choices, int selected) const
{
    for (const auto& choice : choices) {
        const QString text = expandPlaceholders(choice.second);
        auto* button = new QPushButton;
        if (text.contains(QLatin1String("png"))) {
            const QPixmap pixmap(getImagePath(text));
            button->setIcon(pixmap);
            button->setIconSize(pixmap.size());
            button->setStyleSheet(pictureStyle);
        } else {
            setButtonHtmlIcon(button, textFormat.arg(text));
            button->setStyleSheet(textStyle);
        }
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setChecked(false);
        layout->addWidget(button);
        buttons.append(button);
    }
    if (selected >= 0 && selected < buttons.size())
        buttons.at(selected)->setChecked(true);
}

void WizardPBSelect::clearPage(QLayout* layout, QList<QAbstractButton*>& buttons)
{
    buttons.clear();
    if (!layout)
        return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    delete layout;
}

bool WizardPBSelect::updateSelection(const QList<QAbstractButton*>& buttons, int& selected)
{
    selected = -1;
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->isChecked()) {
            selected = i;
            return true;
        }
    }
    return false;
}
