#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class ModelInformation;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;
struct ConfigurationExportRequest;
struct ConfigurationExportResult;

// The widget steps that both families' configuration export dialogs share:
// the firmware list, the export kinds, the file name and the questions
// before Export. The radio lists are in the dialogs' order: FTA output, API
// output, compensators and reconfiguration, compensators, reconfiguration.
class ConfigurationExportDialog {
    Q_DECLARE_TR_FUNCTIONS(ConfigurationExportDialog)

public:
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
};
