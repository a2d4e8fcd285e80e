#pragma once

#include "ConfigurationExport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ModelInformation;
class OtpMapBase;
struct ConfigurationExportRequest;
struct ConfigurationExportResult;
struct SGlobalModel;

// The widgets of a configuration export dialog's form. Both families' forms
// name them alike; ConfigurationExportForm::of takes them from either.
#define VRC_CONFIGURATION_EXPORT_WIDGETS(X) \
    X(QRadioButton, cUdCfgFTA) \
    X(QRadioButton, cUdCfg) \
    X(QRadioButton, cCdUcompsRs) \
    X(QRadioButton, cCdUcomps) \
    X(QRadioButton, cCdRs) \
    X(QFrame, fUdCfgFTA) \
    X(QFrame, fUdCfg) \
    X(QFrame, fCdUcompsRs) \
    X(QFrame, fCdUcomps) \
    X(QFrame, fCdRs) \
    X(QCheckBox, cOpenExportFile) \
    X(QComboBox, cbFwVersion) \
    X(QLineEdit, leDeviceModel) \
    X(QLineEdit, leExportFile) \
    X(QGroupBox, gbFirstCompensator) \
    X(QComboBox, cbFirstCompensator) \
    X(QPushButton, pbExport)

struct ConfigurationExportForm {
#define VRC_CONFIGURATION_EXPORT_WIDGET(Type, name) Type* name = nullptr;
    VRC_CONFIGURATION_EXPORT_WIDGETS(VRC_CONFIGURATION_EXPORT_WIDGET)
#undef VRC_CONFIGURATION_EXPORT_WIDGET

    // The widgets of a form built by its setupUi.
    template<class Form>
    static ConfigurationExportForm of(const Form* built)
    {
        ConfigurationExportForm form;
#define VRC_CONFIGURATION_EXPORT_WIDGET(Type, name) form.name = built->name;
        VRC_CONFIGURATION_EXPORT_WIDGETS(VRC_CONFIGURATION_EXPORT_WIDGET)
#undef VRC_CONFIGURATION_EXPORT_WIDGET
        return form;
    }
};

// Where the two families' export dialogs differ.
struct ConfigurationExportFamily {
    // Models of this device type export through the family's map (newMap),
    // others through the plain one.
    int deviceType = 0;
    std::function<std::unique_ptr<OtpMapBase>()> newMap;
    // The words of the family's map that the export treats apart.
    ConfigurationExport::WordFinder exportWords;
    // Revisions never offered for export.
    QStringList excludedRevisions;
    // The first compensator is chosen in the Advanced mode only; otherwise
    // also in the Expert mode.
    bool firstCompensatorAdvancedOnly = false;
    // With more than two compensators the second is the first exported.
    bool firstCompensatorSecondOfMany = false;
    // The FTA output offers to add a firmware image.
    bool ftaAddsFirmware = false;

    // Models of the device type export through a Map, with its words.
    template<class Map>
    void setMap(int type, ConfigurationExport::WordFinder words)
    {
        deviceType = type;
        newMap = [] { return std::make_unique<Map>(); };
        exportWords = std::move(words);
    }
};

// The modal dialog that exports the working configuration of the current
// model record as a configuration ROM file for a chosen firmware version;
// a family's dialog derives from it and from its form. The static steps are
// the widget steps of the dialog, usable on their own. The radio lists are
// in the dialogs' order: FTA output, API output, compensators and
// reconfiguration, compensators, reconfiguration.
class ConfigurationExportDialog : public QDialog {
    Q_OBJECT

public:
    ~ConfigurationExportDialog() override;

    // Writes the ROM file the widgets describe; true when it was written.
    // Every failure has been shown to the user.
    bool doExportToFile();

    // A question with two buttons; true for the first. Escape gives the second.
    static bool askFirstChoice(QWidget* parent, const QString& title, const QString& text,
        const QString& first, const QString& second);
    // Shows a writer or loader result's box.
    static void showResult(QWidget* parent, const ConfigurationExportResult& result);

    // Fills the firmware list with the supported revisions of the model's
    // device type and revision prefix, less the excluded ones, and selects
    // the model's revision, or the first item.
    static void fillFirmwareList(QComboBox* list, const ModelInformation& facts, bool expert,
        const QStringList& excluded = {});

    // Groups the kind radios (exclusive) and checks the first whose frame
    // is shown; none when every frame is hidden.
    static void groupKinds(QButtonGroup& group, const QList<QRadioButton*>& radios);

    // Why Export is disabled; empty when it may run.
    static QString exportBlockReason(const ModelInformation* facts, int versions, bool kindChecked);

    // The export file field after a kind or file change: its suffix becomes
    // ".prod" for the FTA kind, else ".rom".
    static void applySuffix(QLineEdit* file, bool fta);
    // The file chooser: the answer replaces the last configuration ROM file,
    // which the field then shows with the kind's suffix.
    static void chooseFile(QWidget* parent, QLineEdit* file, bool fta);

    // The questions before Export writes: the firmware version, a missing
    // file name, an existing file. True when the export may go on.
    static bool confirmExport(QWidget* parent, const QString& versionText, const QString& fileName);

    // The checked radio's kind and its "Gui export" text; "none" without one.
    static void chooseKind(const QList<QRadioButton*>& radios, ConfigurationExportRequest& request);

public slots:
    void setup();
    void on_pbExport_clicked();
    void on_pbCancel_clicked();
    void on_pbChooseExportFile_clicked();
    void autoChooseExportFileType();

protected:
    ConfigurationExportDialog(QWidget* parent, const ConfigurationExportFamily& family);

    // The dialog's state on its form, built by the family's setupUi (whose
    // slots by name have been connected).
    void buildDialog(const ConfigurationExportForm& form);

private:
    QList<QRadioButton*> kindRadios() const;
    void updateExportEnabled();
    // The firmware image the FTA output may carry: withFirmware and words
    // when the user adds one; false when the export stops (a cancelled or
    // unfit file, which has been shown).
    bool chooseFirmware(bool& withFirmware, QMap<int, int>& words, const QString& revision);

    ConfigurationExportFamily family;
    ConfigurationExportForm form;
    SGlobalModel* models;
    QButtonGroup exportTypeGroup;
};
