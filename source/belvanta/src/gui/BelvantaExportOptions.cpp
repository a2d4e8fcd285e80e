#include "BelvantaExportOptions.h"

#include "BelvantaOtpMap.h"
#include "ConfigurationExport.h"
#include "Revision.h"

namespace {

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

ConfigurationExportFamily belvantaExport()
{
    ConfigurationExportFamily family;
    family.setMap<BelvantaOtpMap>(4, &BelvantaExportOptions::exportWords);
    family.excludedRevisions = BelvantaExportOptions::excludedRevisions();
    family.firstCompensatorAdvancedOnly = true;
    return family;
}

} // namespace

BelvantaExportOptions::BelvantaExportOptions(QWidget* parent)
    : ConfigurationExportDialog(parent, belvantaExport())
{
    setupUi(this);
    buildDialog(ConfigurationExportForm::of(this));
}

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
