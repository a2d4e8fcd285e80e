#include "PimoExportOptions.h"

#include "ConfigurationExport.h"
#include "PimoOtpMap.h"

namespace {

ConfigurationExportFamily pimoExport()
{
    ConfigurationExportFamily family;
    family.setMap<PimoOtpMap>(5, &PimoExportOptions::exportWords);
    family.firstCompensatorSecondOfMany = true;
    family.ftaAddsFirmware = true;
    return family;
}

} // namespace

PimoExportOptions::PimoExportOptions(QWidget* parent)
    : ConfigurationExportDialog(parent, pimoExport())
{
    setupUi(this);
    buildDialog(ConfigurationExportForm::of(this));
}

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
