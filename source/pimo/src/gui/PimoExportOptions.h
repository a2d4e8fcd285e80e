#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QPair>
#include <QStringList>

#include "ui_PimoExportOptions.h"

class OtpMapBase;
struct ConfigurationExportWords;
struct SGlobalModel;

// The modal dialog that exports the working configuration of the current Pimo
// model record as a configuration ROM file for a chosen firmware version.
class PimoExportOptions : public QDialog, public Ui::PimoExportOptions {
    Q_OBJECT

public:
    explicit PimoExportOptions(QWidget* parent = nullptr);
    ~PimoExportOptions() override;

    // Writes the ROM file the widgets describe; true when it was written.
    // Every failure has been shown to the user.
    bool doExportToFile();

    // The words of a Pimo OTP map that the export treats apart.
    static bool exportWords(OtpMapBase& map, ConfigurationExportWords& words);

    // The firmware list's items (display text, full revision) for the
    // supported revisions: without the four-character prefix and a trailing
    // ".0" unless expert, each display text once.
    static QList<QPair<QString, QString>> firmwareVersionItems(
        const QStringList& supported, bool expert);

public slots:
    void setup();
    void on_pbExport_clicked();
    void on_pbCancel_clicked();
    void on_pbChooseExportFile_clicked();
    void autoChooseExportFileType();

private:
    QList<QRadioButton*> kindRadios() const;
    void updateExportEnabled();
    bool chooseFirmware(bool& withFirmware, QMap<int, int>& words, const QString& revision);

    SGlobalModel* models;
    QButtonGroup exportTypeGroup;
};
