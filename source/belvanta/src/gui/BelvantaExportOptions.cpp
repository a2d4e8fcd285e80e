#include "BelvantaExportOptions.h"

#include "BelvantaOtpMap.h"
#include "CommonDataModel.h"
#include "ConfigurationExport.h"
#include "ConfigurationExportDialog.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "ModelInformation.h"
#include "Revision.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "Util.h"

#include <QUrl>

#include <memory>

namespace {

const int belvantaDeviceType = 4;

// Every word address a laid-out value occupies.
void appendWords(QList<int>& list, const OtpValue& value)
{
    if (!value.section())
        return;
    for (int j = 0; j < value.wordCount(); ++j)
        list.append(value.startAddress() + j);
}

// Compensators after the first without a used header, and, from firmware
// 0.9.4, the selection headers and the zero-valued scaling and VOUT entries.
QList<int> unusedWords(const BelvantaOtpMap& map)
{
    QList<int> unused;
    const QString& revision = map.revision();
    if (compareRevisions(revision, QStringLiteral("RevB 0.9.3.0")) >= 0
        && map.compensatorList.size() > 1) {
        for (int i = 1; i < map.compensatorList.size(); ++i) {
            const SBelvantaCompOtp& compensator = *map.compensatorList.at(i);
            if (compensator.HEADER.section() && (compensator.HEADER.value() & 1) == 0) {
                for (int a = compensator.section.base(), last = compensator.section.lastAddress();
                     a <= last; ++a)
                    unused.append(a);
            }
        }
    }
    if (compareRevisions(revision, QStringLiteral("RevB 0.9.4.0")) >= 0) {
        appendWords(unused, map.COMPENSATOR_SCALING_HDR_0);
        appendWords(unused, map.COMPENSATOR_SCALING_HDR_1);
        for (const OtpValue* value : map.scalingList) {
            if (value->value() == 0)
                appendWords(unused, *value);
        }
        appendWords(unused, map.VOUT_CMD_HDR_0);
        appendWords(unused, map.VOUT_CMD_HDR_1);
        for (const OtpValue* value : map.voutCmdList) {
            if (value->value() == 0)
                appendWords(unused, *value);
        }
    }
    return unused;
}

} // namespace

BelvantaExportOptions::BelvantaExportOptions(QWidget* parent)
    : QDialog(parent), models(currentGlobalModel)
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

    gbFirstCompensator->setVisible(ModeFlags::advanced);
    for (QRadioButton* button : kindRadios())
        connect(button, &QRadioButton::clicked, this,
            &BelvantaExportOptions::autoChooseExportFileType);
    autoChooseExportFileType();

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    setFixedSize(size());
}

BelvantaExportOptions::~BelvantaExportOptions() = default;

QStringList BelvantaExportOptions::excludedRevisions()
{
    return { QStringLiteral("RevB 00.94.27") };
}

bool BelvantaExportOptions::exportWords(OtpMapBase& map, ConfigurationExportWords& words)
{
    auto* belvanta = qobject_cast<BelvantaOtpMap*>(&map);
    if (!belvanta)
        return false;
    for (SBelvantaCompOtp* compensator : belvanta->compensatorList) {
        words.compensatorSections << &compensator->section;
        words.compensatorHeaders
            << (compensator->HEADER.section() ? &compensator->HEADER : nullptr);
    }
    words.scalingRows = belvanta->scalingList;
    words.scalingHeader0 = &belvanta->COMPENSATOR_SCALING_HDR_0;
    words.scalingHeader1 = &belvanta->COMPENSATOR_SCALING_HDR_1;
    words.voutRows = belvanta->voutCmdList;
    words.voutHeader0 = &belvanta->VOUT_CMD_HDR_0;
    words.voutHeader1 = &belvanta->VOUT_CMD_HDR_1;
    // The external sensor's reference stays only where it is in use.
    for (OtpValue* reference : { &belvanta->MFR_TSENSE_EXT_REFV, &belvanta->MFR_TSENSE_EXT_REFV_1 }) {
        if (reference->section() && reference->value() != 1)
            words.calibrationValues << reference;
    }
    for (OtpValue* calibration : { &belvanta->PMB_IOUT_CAL_GAIN, &belvanta->PMB_IOUT_CAL_OFFSET,
             &belvanta->PMB_IOUT_CAL_GAIN_1, &belvanta->PMB_IOUT_CAL_OFFSET_1 }) {
        if (calibration->section())
            words.calibrationValues << calibration;
    }
    words.unusedAddresses = unusedWords(*belvanta);
    return true;
}

void BelvantaExportOptions::setup()
{
    const ModelInformation facts
        = models && models->modelInformation ? *models->modelInformation : ModelInformation();
    leDeviceModel->setText(facts.model);

    ConfigurationExportDialog::fillFirmwareList(
        cbFwVersion, facts, ModeFlags::expert, excludedRevisions());
    ConfigurationExportDialog::groupKinds(exportTypeGroup, kindRadios());

    cbFirstCompensator->clear();
    const int compensators
        = models && models->dataModel ? models->dataModel->compensatorList.size() : 0;
    for (int i = 0; i < compensators; ++i)
        cbFirstCompensator->addItem(QStringLiteral("Comp%1").arg(i), i);
    cbFirstCompensator->setCurrentIndex(0);

    leExportFile->setText(lastRomFile_Config);
    updateExportEnabled();
}

QList<QRadioButton*> BelvantaExportOptions::kindRadios() const
{
    return { cUdCfgFTA, cUdCfg, cCdUcompsRs, cCdUcomps, cCdRs };
}

void BelvantaExportOptions::updateExportEnabled()
{
    const QString reason = ConfigurationExportDialog::exportBlockReason(
        models ? models->modelInformation : nullptr, cbFwVersion->count(),
        exportTypeGroup.checkedButton() != nullptr);
    pbExport->setEnabled(reason.isEmpty());
    pbExport->setToolTip(reason);
}

void BelvantaExportOptions::autoChooseExportFileType()
{
    ConfigurationExportDialog::applySuffix(leExportFile, cUdCfgFTA->isChecked());
}

void BelvantaExportOptions::on_pbChooseExportFile_clicked()
{
    ConfigurationExportDialog::chooseFile(this, leExportFile, cUdCfgFTA->isChecked());
}

void BelvantaExportOptions::on_pbExport_clicked()
{
    const QString fileName = leExportFile->text();
    if (!ConfigurationExportDialog::confirmExport(this, cbFwVersion->currentText(), fileName))
        return;
    if (doExportToFile() && cOpenExportFile->isChecked())
        launchUrl(QUrl::fromLocalFile(fileName));
    close();
}

void BelvantaExportOptions::on_pbCancel_clicked()
{
    close();
}

bool BelvantaExportOptions::doExportToFile()
{
    if (!models || !models->dataModel)
        return false;
    ConfigurationExportRequest request;
    request.fileName = leExportFile->text();
    request.model = leDeviceModel->text();
    request.revision = cbFwVersion->currentData().toString();
    request.firstCompensator = cbFirstCompensator->currentData().toInt();
    ConfigurationExportDialog::chooseKind(kindRadios(), request);
    // Nothing chosen would write an empty image.
    if (request.kind == ConfigurationExportKind::None)
        return false;

    const ModelInformation info(request.model, false);
    std::unique_ptr<OtpMapBase> map;
    if (info.deviceType == belvantaDeviceType)
        map = std::make_unique<BelvantaOtpMap>();
    else
        map = std::make_unique<OtpMapBase>();
    ConfigurationExport exporter(std::move(map), exportWords);
    const ConfigurationExportResult result = exporter.write(*models->dataModel, request);
    if (!result.ok)
        ConfigurationExportDialog::showResult(this, result);
    return result.ok;
}
