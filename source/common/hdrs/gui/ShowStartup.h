#pragma once

#include "ui_ShowStartup.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QTimer>

class Device;
class QGridLayout;
class QPushButton;
struct SDeviceId;

// The start-up screen: open a project file, or start a new project for one
// model of the device catalogue, shown as icon buttons in group panels.
class ShowStartup : public QDialog, public Ui::ShowStartup {
    Q_OBJECT

public:
    enum SelectionType { NoSelection = 0, OpenProject = 1, NewProject = 2, RunWizard = 3 };

    ShowStartup(QWidget* parent, Qt::WindowFlags f, SDeviceId* deviceId);

    // Takes the only visible button by itself, or runs the dialog modally.
    void launch();

    int getSelectionType() const { return selectionType; }
    const QString& getProjectFile() const { return projectFile; }
    void setProjectFile(const QString& file) { projectFile = file; }
    const QString& getDeviceModel() const { return deviceModel; }
    void setDeviceModel(const QString& model) { deviceModel = model; }
    const QString& getWizardName() const { return wizardName; }

    // The connected devices that fit a catalogue model; none until devices
    // are identified.
    QList<Device*> getMatchingDevices(const QString& model) const;
    void updateGroups();
    QSize calculateSize() const;

    // Catalogue buttons by model name, and the columns per grid row.
    const QMap<QPushButton*, QString>& modelButtons() const { return buttonModelMap; }
    int columns() const { return columnCount; }
    // The pending highlight refresh.
    const QTimer& highlightTimer() const { return highlightDelay; }

public slots:
    void openProjectClicked();
    void newProjectClicked();
    void wizardClicked();
    void deviceChange();
    void delayedHighlightButtons();
    void highlightButtons();

private:
    QPushButton* createButton(const QString& name, const QString& toolTip, const QString& title,
        const QString& subtitle, QGridLayout* grid);
    // A catalogue button is usable unless "Device required" asks for a
    // fitting device and none is present.
    bool buttonEnabled(bool devicePresent) const;

    QMap<QGridLayout*, int> layoutGroupMap;
    QMap<QPushButton*, QString> buttonModelMap;
    QMap<QPushButton*, QString> buttonWizardMap;
    int columnCount = 4;
    int buttonWidth = 0;
    int buttonHeight = 0;
    int selectionType = NoSelection;
    QString projectFile;
    QString deviceModel;
    QString wizardName;
    SDeviceId* deviceId = nullptr;
    QTimer highlightDelay;
};
