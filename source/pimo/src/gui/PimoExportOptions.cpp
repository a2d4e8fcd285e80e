#include "PimoExportOptions.h"

#include "CommonDataModel.h"
#include "ConfigurationExport.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "ModelInformation.h"
#include "OverwriteQuestion.h"
#include "PimoOtpMap.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "Util.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

namespace {

// A question with two buttons; true for the first. Escape gives the second.
bool askFirstChoice(QWidget* parent, const QString& title, const QString& text,
    const QString& first, const QString& second)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* firstButton = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton* secondButton = box.addButton(second, QMessageBox::RejectRole);
    box.setDefaultButton(firstButton);
    box.setEscapeButton(secondButton);
    box.exec();
    return box.clickedButton() == firstButton;
}

void showMessage(QWidget* parent, const ConfigurationExportResult& result)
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

} // namespace

PimoExportOptions::PimoExportOptions(QWidget* parent) : QDialog(parent), models(currentGlobalModel)
{
    setupUi(this);
    setWindowTitle(QStringLiteral("Export Configuration"));

    const bool reconfigurable
        = models && models->romFileLayout && !models->romFileLayout->reconfiguration.isEmpty();
    const bool userCompensators = models && models->modelInformation
        && (models->modelInformation->generalFeatures & (1 << 15)) && ModeFlags::matlab;
    fUdCfgFTA->setVisible(ModeFlags::expert);
    fUdCfg->setVisible(ModeFlags::expert);
    fCdUcompsRs->setVisible(userCompensators && reconfigurable);
    fCdUcomps->setVisible(userCompensators);
    fCdRs->setVisible(reconfigurable);

    cOpenExportFile->setChecked(true);
    cbFwVersion->setEnabled(true);
    leDeviceModel->setReadOnly(true);
    leExportFile->setReadOnly(true);

    setup();

    gbFirstCompensator->setVisible(ModeFlags::expertOrAdvanced);
    for (QRadioButton* button : { cUdCfgFTA, cUdCfg, cCdUcompsRs, cCdUcomps, cCdRs })
        connect(button, &QRadioButton::clicked, this, &PimoExportOptions::autoChooseExportFileType);
    autoChooseExportFileType();

    // The layout keeps the size fixed to its hint, also once polishing at the
    // first show has changed the wrapped labels' heights.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    setFixedSize(size());
}

PimoExportOptions::~PimoExportOptions() = default;

bool PimoExportOptions::exportWords(OtpMapBase& map, ConfigurationExportWords& words)
{
    auto* pimo = qobject_cast<PimoOtpMap*>(&map);
    if (!pimo)
        return false;
    for (SOtpCompensator* compensator : pimo->compensators) {
        words.compensatorSections << &compensator->section;
        words.compensatorHeaders << (compensator->header.section() ? &compensator->header
                                                                   : nullptr);
    }
    words.scalingRows = pimo->compScaling;
    words.scalingHeader0 = &pimo->COMPENSATOR_SCALING_HDR_0;
    words.scalingHeader1 = &pimo->COMPENSATOR_SCALING_HDR_1;
    words.voutRows = pimo->voutCmds;
    words.voutHeader0 = &pimo->VOUT_CMD_HDR_0;
    words.voutHeader1 = &pimo->VOUT_CMD_HDR_1;
    for (SOtpIoutCal* calibration : pimo->ioutCals)
        words.calibrationValues << &calibration->offset << &calibration->gain;
    return true;
}

QList<QPair<QString, QString>> PimoExportOptions::firmwareVersionItems(
    const QStringList& supported, bool expert)
{
    static const QRegularExpression trailingZero(QStringLiteral("\\.0$"));
    QList<QPair<QString, QString>> items;
    QStringList shown;
    for (const QString& entry : supported) {
        const QString text = expert ? entry : entry.mid(4).remove(trailingZero);
        if (shown.contains(text))
            continue;
        shown << text;
        items << qMakePair(text, entry);
    }
    return items;
}

void PimoExportOptions::setup()
{
    const ModelInformation facts
        = models && models->modelInformation ? *models->modelInformation : ModelInformation();
    leDeviceModel->setText(facts.model);

    cbFwVersion->clear();
    const QString prefix = facts.revision.left(4);
    const QStringList supported
        = DeviceManager::getSupportedFirmware(facts.deviceType, &prefix, &facts.model);
    for (const auto& item : firmwareVersionItems(supported, ModeFlags::expert))
        cbFwVersion->addItem(item.first, item.second);
    const int current = cbFwVersion->findData(
        facts.revision, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    cbFwVersion->setCurrentIndex(current >= 0 ? current : 0);

    int id = 0;
    for (QRadioButton* button : { cUdCfgFTA, cUdCfg, cCdUcompsRs, cCdUcomps, cCdRs })
        exportTypeGroup.addButton(button, id++);
    exportTypeGroup.setExclusive(true);
    for (QAbstractButton* button : exportTypeGroup.buttons()) {
        if (!button->parentWidget()->isHidden()) {
            button->setChecked(true);
            break;
        }
    }

    cbFirstCompensator->clear();
    const int compensators
        = models && models->dataModel ? models->dataModel->compensatorList.size() : 0;
    for (int i = 0; i < compensators; ++i)
        cbFirstCompensator->addItem(QStringLiteral("Comp%1").arg(i), i);
    cbFirstCompensator->setCurrentIndex(compensators > 2 ? 1 : 0);

    leExportFile->setText(lastRomFile_Config);
    updateExportEnabled();
}

void PimoExportOptions::updateExportEnabled()
{
    QString reason;
    if (!models || !models->modelInformation || models->modelInformation->firmwareOnly)
        reason = tr("Exporting INTERNAL models is not possible");
    else if (cbFwVersion->count() == 0)
        reason = tr("No supported firmware version is known for this model");
    else if (!exportTypeGroup.checkedButton())
        reason = tr("This model offers no configuration data to export");
    pbExport->setEnabled(reason.isEmpty());
    pbExport->setToolTip(reason);
}

void PimoExportOptions::autoChooseExportFileType()
{
    const QString name = leExportFile->text();
    if (name.isEmpty())
        return;
    leExportFile->setText(ConfigurationExport::fileNameWithSuffix(
        name, cUdCfgFTA->isChecked() ? QStringLiteral("prod") : QStringLiteral("rom")));
}

void PimoExportOptions::on_pbChooseExportFile_clicked()
{
    QString selectedFilter;
    const QString chosen
        = appendFilterExtension(QFileDialog::getSaveFileName(this, tr("Save as ROM file"),
                                    QFileInfo(lastRomFile_Config).path(), QString(),
                                    &selectedFilter, getFileDialogOptions()),
            selectedFilter);
    if (!chosen.isEmpty())
        lastRomFile_Config = chosen;
    leExportFile->setText(lastRomFile_Config);
    autoChooseExportFileType();
}

void PimoExportOptions::on_pbExport_clicked()
{
    if (!askFirstChoice(this, tr("Verify firmware version to be exported"),
            tr("You have chosen to perform an export for firmware version %1")
                .arg(cbFwVersion->currentText()),
            tr("Proceed"), tr("Cancel")))
        return;
    const QString fileName = leExportFile->text();
    if (fileName.isEmpty()) {
        QMessageBox::information(
            this, tr("Export Configuration"), tr("Please specify the file to export to."));
        return;
    }
    if (!confirmOverwrite(this, tr("Export Configuration"), fileName))
        return;
    if (doExportToFile() && cOpenExportFile->isChecked())
        launchUrl(QUrl::fromLocalFile(fileName));
    close();
}

void PimoExportOptions::on_pbCancel_clicked()
{
    close();
}

bool PimoExportOptions::chooseFirmware(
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
        showMessage(this, loaded);
        return false;
    }
    withFirmware = true;
    return true;
}

bool PimoExportOptions::doExportToFile()
{
    if (!models || !models->dataModel)
        return false;
    ConfigurationExportRequest request;
    request.fileName = leExportFile->text();
    request.model = leDeviceModel->text();
    request.revision = cbFwVersion->currentData().toString();
    request.firstCompensator = cbFirstCompensator->currentData().toInt();

    static const struct {
        QRadioButton* PimoExportOptions::*button;
        ConfigurationExportKind kind;
        const char* text;
    } kinds[] = {
        { &PimoExportOptions::cUdCfgFTA, ConfigurationExportKind::FullWithFirmware,
            "Device not configured, Configuration export (FTA output)" },
        { &PimoExportOptions::cUdCfg, ConfigurationExportKind::Full,
            "Device not configured, Configuration export" },
        { &PimoExportOptions::cCdUcompsRs, ConfigurationExportKind::CompensatorsAndReconfiguration,
            "Device configured, User Compensators and Reconfiguration snapshot export" },
        { &PimoExportOptions::cCdUcomps, ConfigurationExportKind::Compensators,
            "Device configured, User Compensators export" },
        { &PimoExportOptions::cCdRs, ConfigurationExportKind::Reconfiguration,
            "Device configured, Reconfiguration snapshot export" },
    };
    request.kindText = QStringLiteral("none");
    for (const auto& entry : kinds) {
        if ((this->*entry.button)->isChecked()) {
            request.kind = entry.kind;
            request.kindText = QLatin1String(entry.text);
            break;
        }
    }

    if (request.kind == ConfigurationExportKind::FullWithFirmware
        && !chooseFirmware(request.withFirmware, request.firmware, request.revision))
        return false;

    const ModelInformation info(request.model, false);
    std::unique_ptr<OtpMapBase> map;
    if (info.deviceType == 5)
        map = std::make_unique<PimoOtpMap>();
    else
        map = std::make_unique<OtpMapBase>();
    ConfigurationExport exporter(std::move(map), exportWords);
    const ConfigurationExportResult result = exporter.write(*models->dataModel, request);
    if (!result.ok)
        showMessage(this, result);
    return result.ok;
}
