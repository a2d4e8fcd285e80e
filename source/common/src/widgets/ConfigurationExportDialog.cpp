#include "ConfigurationExportDialog.h"

#include "ConfigurationExport.h"
#include "DeviceManager.h"
#include "Helpers.h"
#include "ModelInformation.h"
#include "OverwriteQuestion.h"
#include "Settings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

bool ConfigurationExportDialog::askFirstChoice(QWidget* parent, const QString& title,
    const QString& text, const QString& first, const QString& second)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* firstButton = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton* secondButton = box.addButton(second, QMessageBox::RejectRole);
    box.setDefaultButton(firstButton);
    box.setEscapeButton(secondButton);
    box.exec();
    return box.clickedButton() == firstButton;
}

void ConfigurationExportDialog::showResult(
    QWidget* parent, const ConfigurationExportResult& result)
{
    switch (result.severity) {
    case ConfigurationExportResult::Information:
        QMessageBox::information(parent, result.title, result.text);
        break;
    case ConfigurationExportResult::Warning:
        QMessageBox::warning(parent, result.title, result.text);
        break;
    case ConfigurationExportResult::Critical:
        QMessageBox::critical(parent, result.title, result.text);
        break;
    }
}

void ConfigurationExportDialog::fillFirmwareList(
    QComboBox* list, const ModelInformation& facts, bool expert, const QStringList& excluded)
{
    list->clear();
    const QString prefix = facts.revision.left(4);
    const QStringList supported
        = DeviceManager::getSupportedFirmware(facts.deviceType, &prefix, &facts.model);
    for (const auto& item : ConfigurationExport::firmwareVersionItems(supported, expert, excluded))
        list->addItem(item.first, item.second);
    const int current = list->findData(
        facts.revision, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(current >= 0 ? current : 0);
}

void ConfigurationExportDialog::groupKinds(
    QButtonGroup& group, const QList<QRadioButton*>& radios)
{
    int id = 0;
    for (QRadioButton* button : radios)
        group.addButton(button, id++);
    group.setExclusive(true);
    for (QRadioButton* button : radios) {
        if (!button->parentWidget()->isHidden()) {
            button->setChecked(true);
            break;
        }
    }
}

QString ConfigurationExportDialog::exportBlockReason(
    const ModelInformation* facts, int versions, bool kindChecked)
{
    if (!facts || facts->firmwareOnly)
        return tr("Exporting INTERNAL models is not possible");
    if (versions == 0)
        return tr("No supported firmware version is known for this model");
    // Nothing checked would write an empty image.
    if (!kindChecked)
        return tr("This model offers no configuration data to export");
    return QString();
}

void ConfigurationExportDialog::applySuffix(QLineEdit* file, bool fta)
{
    const QString name = file->text();
    if (name.isEmpty())
        return;
    file->setText(ConfigurationExport::fileNameWithSuffix(
        name, fta ? QStringLiteral("prod") : QStringLiteral("rom")));
}

void ConfigurationExportDialog::chooseFile(QWidget* parent, QLineEdit* file, bool fta)
{
    QString selectedFilter;
    const QString chosen
        = appendFilterExtension(QFileDialog::getSaveFileName(parent, tr("Save as ROM file"),
                                    QFileInfo(lastRomFile_Config).path(), QString(),
                                    &selectedFilter, getFileDialogOptions()),
            selectedFilter);
    if (!chosen.isEmpty())
        lastRomFile_Config = chosen;
    file->setText(lastRomFile_Config);
    applySuffix(file, fta);
}

bool ConfigurationExportDialog::confirmExport(
    QWidget* parent, const QString& versionText, const QString& fileName)
{
    if (!askFirstChoice(parent, tr("Verify firmware version to be exported"),
            tr("You have chosen to perform an export for firmware version %1").arg(versionText),
            tr("Proceed"), tr("Cancel")))
        return false;
    if (fileName.isEmpty()) {
        QMessageBox::information(
            parent, tr("Export Configuration"), tr("Please specify the file to export to."));
        return false;
    }
    return confirmOverwrite(parent, tr("Export Configuration"), fileName);
}

void ConfigurationExportDialog::chooseKind(
    const QList<QRadioButton*>& radios, ConfigurationExportRequest& request)
{
    static const struct {
        ConfigurationExportKind kind;
        const char* text;
    } kinds[] = {
        { ConfigurationExportKind::FullWithFirmware,
            "Device not configured, Configuration export (FTA output)" },
        { ConfigurationExportKind::Full, "Device not configured, Configuration export" },
        { ConfigurationExportKind::CompensatorsAndReconfiguration,
            "Device configured, User Compensators and Reconfiguration snapshot export" },
        { ConfigurationExportKind::Compensators, "Device configured, User Compensators export" },
        { ConfigurationExportKind::Reconfiguration,
            "Device configured, Reconfiguration snapshot export" },
    };
    request.kind = ConfigurationExportKind::None;
    request.kindText = QStringLiteral("none");
    for (int i = 0; i < radios.size() && i < int(std::size(kinds)); ++i) {
        if (radios[i]->isChecked()) {
            request.kind = kinds[i].kind;
            request.kindText = QLatin1String(kinds[i].text);
            return;
        }
    }
}
