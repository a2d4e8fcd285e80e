#pragma once

#include "ConfigurationExportDialog.h"

#include <QPair>
#include <QStringList>

#include "ui_PimoExportOptions.h"

struct ConfigurationExportWords;

// The modal dialog that exports the working configuration of the current Pimo
// model record as a configuration ROM file for a chosen firmware version: the
// shared export dialog on the Pimo form, through the Pimo OTP map, whose FTA
// output may carry a firmware image.
class PimoExportOptions : public ConfigurationExportDialog, public Ui::PimoExportOptions {
    Q_OBJECT

public:
    explicit PimoExportOptions(QWidget* parent = nullptr);

    // The words of a Pimo OTP map that the export treats apart.
    static bool exportWords(OtpMapBase& map, ConfigurationExportWords& words);

    // The firmware list's items (display text, full revision) for the
    // supported revisions: without the four-character prefix and a trailing
    // ".0" unless expert, each display text once.
    static QList<QPair<QString, QString>> firmwareVersionItems(
        const QStringList& supported, bool expert);
};
