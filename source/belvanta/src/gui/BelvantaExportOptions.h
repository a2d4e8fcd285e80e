#pragma once

#include "ConfigurationExportDialog.h"

#include <QStringList>

#include "ui_BelvantaExportOptions.h"

struct ConfigurationExportWords;

// The modal dialog that exports the working configuration of the current
// Belvanta model record as a configuration ROM file for a chosen firmware
// version: the shared export dialog on the Belvanta form, through the
// Belvanta OTP map.
class BelvantaExportOptions : public ConfigurationExportDialog,
                              public Ui::BelvantaExportOptions {
    Q_OBJECT

public:
    explicit BelvantaExportOptions(QWidget* parent = nullptr);

    // The words of a Belvanta OTP map that the export treats apart; the map
    // has been generated for its revision.
    static bool exportWords(OtpMapBase& map, ConfigurationExportWords& words);

    // Revisions never offered for export.
    static QStringList excludedRevisions();
};
