#pragma once

#include "ProtectionPageCore.h"

// The three Belvanta "Protection" pages: the generic page (page bit 4) and
// the module pages (bits 16 and 17), whose rows have no response combo, whose
// IOUT OC delay is edited only in the response editor, and which lack the VCC
// levels and the second low-VIN group. The RM64xx page has no external
// temperature row, and so no sensor rule.
enum class BelvantaProtectionPage { generic, rm64xx, rm65xx };

inline ProtectionVariant belvantaProtectionVariant(BelvantaProtectionPage which)
{
    using Model = CommonDataModel;
    const bool module = which != BelvantaProtectionPage::generic;

    QVector<ProtectionRow> rows;
    for (ProtectionRow row : ProtectionVariant::standardRows()) {
        if (which == BelvantaProtectionPage::rm64xx && row.event == Model::ExtTOTEvent)
            continue;
        if (module)
            row.cells &= ~unsigned(ProtectionRow::Response);
        rows << row;
    }

    const QVector<ProtectionLevelRow> levels = {
        { { "lePGoodOn", &Model::PGoodOn }, { "lePGoodOff", &Model::PGoodOff },
            { "lePGoodOnPct", &Model::PGoodOnPct }, { "lePGoodOffPct", &Model::PGoodOffPct },
            false },
        { { "leVInOn", &Model::VInOn }, { "leVInOff", &Model::VInOff },
            { "leVInOnPct", &Model::VInOnPct }, { "leVInOffPct", &Model::VInOffPct }, false },
        { { "leVccOn", &Model::VccOn }, { "leVccOff", &Model::VccOff },
            { "leVccOnPct", &Model::VccOnPct }, { "leVccOffPct", &Model::VccOffPct }, true },
        { { "leTempOn", &Model::TempOn }, { nullptr, nullptr },
            { "leTempOnPct", &Model::TempOnPct }, { nullptr, nullptr }, false },
    };

    QStringList sensorWidgets;
    if (which != BelvantaProtectionPage::rm64xx) {
        sensorWidgets = ProtectionVariant::standardSensorWidgets();
        if (module)
            sensorWidgets.removeAll(QStringLiteral("cbExtTOTResponse"));
    }

    QVector<ProtectionLevelRow::Field> lowVIn
        = { { "leLowVInEnter", &Model::LowVInEnter }, { "leLowVInExit", &Model::LowVInExit } };
    if (!module)
        lowVIn << ProtectionLevelRow::Field { "leLowVInEnter_2", &Model::LowVInEnter }
               << ProtectionLevelRow::Field { "leLowVInExit_2", &Model::LowVInExit }
               << ProtectionLevelRow::Field { "leLowVInOTOffset_2", &Model::LowVInOTOffset };

    ProtectionVariant variant { 4, "BelvantaProtectionTab", !module, !module, rows, levels,
        sensorWidgets };
    if (which == BelvantaProtectionPage::rm64xx) {
        variant.tabBit = 16;
        variant.context = "BelvantaProtectionTab_64xx";
    } else if (which == BelvantaProtectionPage::rm65xx) {
        variant.tabBit = 17;
        variant.context = "BelvantaProtectionTab_65xx";
    }
    variant.retryNeedsZeroDelay = true;
    if (module)
        variant.alwaysDisabled
            = QStringList { QStringLiteral("leIOutOCDelay"), QStringLiteral("cIOutOCHasEvent") };
    variant.extraFields = lowVIn;
    return variant;
}
