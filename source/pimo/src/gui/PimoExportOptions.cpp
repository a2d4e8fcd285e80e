#include "PimoExportOptions.h"

#include "CommonDataModel.h"
#include "ConfigurationExport.h"
#include "ConfigurationExportDialog.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "ModelInformation.h"
#include "PimoOtpMap.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "Util.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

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
    return ConfigurationExport::firmwareVersionItems(supported, expert);
}

void PimoExportOptions::setup()
{
    const ModelInformation facts
        = models && models->modelInformation ? *models->modelInformation : ModelInformation();
    leDeviceModel->setText(facts.model);

    ConfigurationExportDialog::fillFirmwareList(cbFwVersion, facts, ModeFlags::expert);
    ConfigurationExportDialog::groupKinds(exportTypeGroup, kindRadios());

    cbFirstCompensator->clear();
    const int compensators
        = models && models->dataModel ? models->dataModel->compensatorList.size() : 0;
    for (int i = 0; i < compensators; ++i)
        cbFirstCompensator->addItem(QStringLiteral("Comp%1").arg(i), i);
    cbFirstCompensator->setCurrentIndex(compensators > 2 ? 1 : 0);

    leExportFile->setText(lastRomFile_Config);
    updateExportEnabled();
}

QList<QRadioButton*> PimoExportOptions::kindRadios() const
{
    return { cUdCfgFTA, cUdCfg, cCdUcompsRs, cCdUcomps, cCdRs };
}

void PimoExportOptions::updateExportEnabled()
{
    const QString reason = ConfigurationExportDialog::exportBlockReason(
        models ? models->modelInformation : nullptr, cbFwVersion->count(),
        exportTypeGroup.checkedButton() != nullptr);
    pbExport->setEnabled(reason.isEmpty());
    pbExport->setToolTip(reason);
}

void PimoExportOptions::autoChooseExportFileType()
{
    ConfigurationExportDialog::applySuffix(leExportFile, cUdCfgFTA->isChecked());
}

void PimoExportOptions::on_pbChooseExportFile_clicked()
{
    ConfigurationExportDialog::chooseFile(this, leExportFile, cUdCfgFTA->isChecked());
}

void PimoExportOptions::on_pbExport_clicked()
{
    const QString fileName = leExportFile->text();
    if (!ConfigurationExportDialog::confirmExport(this, cbFwVersion->currentText(), fileName))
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
    if (!ConfigurationExportDialog::askFirstChoice(this, tr("Add firmware image"),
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
        ConfigurationExportDialog::showResult(this, loaded);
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

    ConfigurationExportDialog::chooseKind(kindRadios(), request);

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
        ConfigurationExportDialog::showResult(this, result);
    return result.ok;
}
