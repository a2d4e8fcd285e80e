#include "ConfigurationExportDialog.h"

#include "CommonDataModel.h"
#include "ConfigurationExport.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "ModelInformation.h"
#include "OtpMap.h"
#include "OverwriteQuestion.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "Util.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

ConfigurationExportDialog::ConfigurationExportDialog(
    QWidget* parent, const ConfigurationExportFamily& family)
    : QDialog(parent), family(family), models(currentGlobalModel)
{
}

ConfigurationExportDialog::~ConfigurationExportDialog() = default;

void ConfigurationExportDialog::buildDialog(const ConfigurationExportForm& built)
{
    form = built;
    setWindowTitle(QStringLiteral("Export Configuration"));

    const bool reconfigurable
        = models && models->romFileLayout && !models->romFileLayout->reconfiguration.isEmpty();
    const bool userCompensators = models && models->modelInformation
        && (models->modelInformation->generalFeatures & (1 << 15)) && ModeFlags::matlab;
    form.fUdCfgFTA->setVisible(ModeFlags::expert);
    form.fUdCfg->setVisible(ModeFlags::expert);
    form.fCdUcompsRs->setVisible(userCompensators && reconfigurable);
    form.fCdUcomps->setVisible(userCompensators);
    form.fCdRs->setVisible(reconfigurable);

    form.cOpenExportFile->setChecked(true);
    form.cbFwVersion->setEnabled(true);
    form.leDeviceModel->setReadOnly(true);
    form.leExportFile->setReadOnly(true);

    setup();

    form.gbFirstCompensator->setVisible(
        family.firstCompensatorAdvancedOnly ? ModeFlags::advanced : ModeFlags::expertOrAdvanced);
    for (QRadioButton* button : kindRadios()) {
        connect(button, &QRadioButton::clicked, this,
            &ConfigurationExportDialog::autoChooseExportFileType);
    }
    autoChooseExportFileType();

    // The layout keeps the size fixed to its hint, also once polishing at the
    // first show has changed the wrapped labels' heights.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    setFixedSize(size());
}

void ConfigurationExportDialog::setup()
{
    const ModelInformation facts
        = models && models->modelInformation ? *models->modelInformation : ModelInformation();
    form.leDeviceModel->setText(facts.model);

    fillFirmwareList(form.cbFwVersion, facts, ModeFlags::expert, family.excludedRevisions);
    groupKinds(exportTypeGroup, kindRadios());

    form.cbFirstCompensator->clear();
    const int compensators
        = models && models->dataModel ? models->dataModel->compensatorList.size() : 0;
    for (int i = 0; i < compensators; ++i)
        form.cbFirstCompensator->addItem(QStringLiteral("Comp%1").arg(i), i);
    form.cbFirstCompensator->setCurrentIndex(
        family.firstCompensatorSecondOfMany && compensators > 2 ? 1 : 0);

    form.leExportFile->setText(lastRomFile_Config);
    updateExportEnabled();
}

QList<QRadioButton*> ConfigurationExportDialog::kindRadios() const
{
    return { form.cUdCfgFTA, form.cUdCfg, form.cCdUcompsRs, form.cCdUcomps, form.cCdRs };
}

void ConfigurationExportDialog::updateExportEnabled()
{
    const QString reason = exportBlockReason(models ? models->modelInformation : nullptr,
        form.cbFwVersion->count(), exportTypeGroup.checkedButton() != nullptr);
    form.pbExport->setEnabled(reason.isEmpty());
    form.pbExport->setToolTip(reason);
}

void ConfigurationExportDialog::autoChooseExportFileType()
{
    applySuffix(form.leExportFile, form.cUdCfgFTA->isChecked());
}

void ConfigurationExportDialog::on_pbChooseExportFile_clicked()
{
    chooseFile(this, form.leExportFile, form.cUdCfgFTA->isChecked());
}

void ConfigurationExportDialog::on_pbExport_clicked()
{
    const QString fileName = form.leExportFile->text();
    if (!confirmExport(this, form.cbFwVersion->currentText(), fileName))
        return;
    if (doExportToFile() && form.cOpenExportFile->isChecked())
        launchUrl(QUrl::fromLocalFile(fileName));
    close();
}

void ConfigurationExportDialog::on_pbCancel_clicked()
{
    close();
}

bool ConfigurationExportDialog::chooseFirmware(
    bool& withFirmware, QMap<int, int>& words, const QString& revision)
{
    withFirmware = false;
    if (!askFirstChoice(this, tr("Add firmware image"),
            tr("Would you like to add a firmware image to this FTA export file ?"),
            tr("Add FW image"), tr("Do not add FW image")))
        return true;

    const QString filter = RomFile::getFileFilter();
    QString selectedFilter = getSelectedFilter(filter, QFileInfo(lastRomFile_Firmware).suffix());
    const QString chosen
        = appendFilterExtension(QFileDialog::getOpenFileName(this, tr("Open Firmware Image"),
                                    QFileInfo(lastRomFile_Firmware).path(), filter, &selectedFilter,
                                    getFileDialogOptions()),
            selectedFilter);
    if (chosen.isEmpty())
        return false; // cancelled: no export
    lastRomFile_Firmware = chosen;

    const ConfigurationExportResult loaded
        = ConfigurationExport::loadFirmware(chosen, revision, words);
    if (!loaded.ok) {
        showResult(this, loaded);
        return false;
    }
    withFirmware = true;
    return true;
}

bool ConfigurationExportDialog::doExportToFile()
{
    if (!models || !models->dataModel)
        return false;
    ConfigurationExportRequest request;
    request.fileName = form.leExportFile->text();
    request.model = form.leDeviceModel->text();
    request.revision = form.cbFwVersion->currentData().toString();
    request.firstCompensator = form.cbFirstCompensator->currentData().toInt();
    chooseKind(kindRadios(), request);
    // Nothing chosen would write an empty image.
    if (request.kind == ConfigurationExportKind::None)
        return false;
    if (family.ftaAddsFirmware && request.kind == ConfigurationExportKind::FullWithFirmware
        && !chooseFirmware(request.withFirmware, request.firmware, request.revision))
        return false;

    const ModelInformation info(request.model, false);
    std::unique_ptr<OtpMapBase> map = info.deviceType == family.deviceType && family.newMap
        ? family.newMap()
        : std::make_unique<OtpMapBase>();
    ConfigurationExport exporter(std::move(map), family.exportWords);
    const ConfigurationExportResult result = exporter.write(*models->dataModel, request);
    if (!result.ok)
        showResult(this, result);
    return result.ok;
}

// ---- The widget steps --------------------------------------------------------------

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
