#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QList>

#include "ui_BelvantaExportOptions.h"

class OtpMapBase;
struct ConfigurationExportWords;
struct SGlobalModel;

// The modal dialog that exports the working configuration of the current
// Belvanta model record as a configuration ROM file for a chosen firmware
// version.
class BelvantaExportOptions : public QDialog, public Ui::BelvantaExportOptions {
    Q_OBJECT

public:
    explicit BelvantaExportOptions(QWidget* parent = nullptr);
    ~BelvantaExportOptions() override;

    // Writes the ROM file the widgets describe; true when it was written.
    // Every failure has been shown to the user.
    bool doExportToFile();

    // The words of a Belvanta OTP map that the export treats apart; the map
    // has been generated for its revision.
    static bool exportWords(OtpMapBase& map, ConfigurationExportWords& words);

    // Revisions never offered for export.
    static QStringList excludedRevisions();

public slots:
    void setup();
    void on_pbExport_clicked();
    void on_pbCancel_clicked();
    void on_pbChooseExportFile_clicked();
    void autoChooseExportFileType();

private:
    QList<QRadioButton*> kindRadios() const;
    void updateExportEnabled();

    SGlobalModel* models;
    QButtonGroup exportTypeGroup;
};
