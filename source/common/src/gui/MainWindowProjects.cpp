// The main window's project commands: the start-up screen, open, save and
// the project file tools.
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "Ftdi_i2c.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "OtpMap.h"
#include "Settings.h"
#include "ShowStartup.h"
#include "VendorManager.h"
#include "WizardPBSelect.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QScopedValueRollback>

namespace {

QString projectFilter()
{
    return QObject::tr("Project File (*.%1)").arg(getProjectFileExtension());
}

// Whether the working model was opened from or saved to a file of its own:
// the catalogue's default project is a template, saved elsewhere.
bool hasOwnFile(const CommonDataModel& model)
{
    const QString path = model.configFilePath();
    const QString defaultPath = VendorManager::getDefaultProjectPath(globalDeviceModel.toString());
    return !path.isEmpty() && QFileInfo(path) != QFileInfo(defaultPath);
}

// Where Save As starts: the workspace's own file, or else the folder of the
// last project's file with no name. Another workspace's file is never
// offered: the dialogs ask no overwrite question.
QString saveDialogStart(const CommonDataModel& model)
{
    if (hasOwnFile(model))
        return model.configFilePath();
    const QFileInfo last(lastPrjFile_Config);
    return last.isFile() ? last.absolutePath() : lastPrjFile_Config;
}

} // namespace

bool MainWindow::startupScreen(SDeviceId* deviceId)
{
    const QScopedValueRollback<bool> open(startupScreenOpen, true);
    const bool visible = isVisible();
    ShowStartup dialog(visible ? this : nullptr, Qt::Dialog, deviceId);
    // At start-up the screen shows before the records of the other device
    // types are built: while it waits for the user, or else once the main
    // window has been drawn.
    buildRemainingRecordsAfterPaint(&dialog);
    dialog.launch();

    switch (dialog.getSelectionType()) {
    case ShowStartup::OpenProject:
        qCritical().noquote() << QStringLiteral(
            "StartupScreen, user selected 'open' project for device model %1")
                                     .arg(dialog.getDeviceModel());
        on_action_Open_triggered();
        if (!visible && configFile.fileName().isEmpty())
            return startupScreen(deviceId);
        break;
    case ShowStartup::NewProject:
        qCritical().noquote() << QStringLiteral(
            "StartupScreen, user selected 'new' project for device model %1, project file %2")
                                     .arg(dialog.getDeviceModel(), dialog.getProjectFile());
        if (visible) {
            // A new project reloads the model's workspace, or that of the
            // device that fits it: their edits are asked about as well as
            // the current workspace's.
            QStringList reloaded { currentWorkspaceId(), dialog.getDeviceModel() };
            const QList<Device*> fitting = dialog.getMatchingDevices(dialog.getDeviceModel());
            if (!fitting.isEmpty())
                reloaded << fitting.first()->getDeviceInfo().getMfrSerialText();
            QStringList unsaved;
            for (const QString& id : qAsConst(reloaded)) {
                if (!unsaved.contains(id) && isWorkspaceUnsaved(id))
                    unsaved << id;
            }
            if (!askToSave(unsaved))
                return false;
        }
        break;
    case ShowStartup::RunWizard: {
        qCritical().noquote() << QStringLiteral("StartupScreen, user selected 'wizard' %1")
                                     .arg(dialog.getWizardName());
        QString model;
        QString project;
        if (!runWizard(dialog.getWizardName(), model, project)) {
            if (!visible) {
                qCritical().noquote()
                    << QStringLiteral("StartupScreen, wizard closed by user, exiting application");
                close();
            }
            return false;
        }
        dialog.setDeviceModel(model);
        dialog.setProjectFile(project);
        break;
    }
    default:
        if (!visible)
            qCritical().noquote() << QStringLiteral(
                "StartupScreen, closed by user, exiting application");
        return false;
    }

    const QString model = dialog.getDeviceModel();
    if (!model.isEmpty()) {
        const QList<Device*> fitting = dialog.getMatchingDevices(model);
        if (fitting.isEmpty()) {
            // Without a connected device that fits, the workspace is the model's.
            const int deviceType = int(globalDeviceModel.optionValue(model));
            const QString revision = DeviceManager::getLatestFirmware(deviceType, nullptr, &model);
            createWorkspaceForModel(model, revision, true, true);
        } else {
            bindWorkspaceToDevice(*fitting.first(), model);
        }
    }

    ui->cEnableComms->setChecked(ftdiI2cIsEnabled());
    pagesDeferred = false;
    setupTabs();
    globalDeviceModel.emitSignalModified(globalDeviceModel.isWriteRequired());
    buildRemainingRecordsAfterPaint(this);
    showMaximized();
    return true;
}

void MainWindow::bindWorkspaceToDevice(Device& device, const QString& model)
{
    // A device that fits by family (a firmware-only release, or one in its
    // bootloader) takes the chosen model; one in its bootloader also the
    // newest supported firmware of its revision line.
    SDeviceInfo info = device.getDeviceInfo();
    if (info.mfrModel != model) {
        if (!info.isFirmware) {
            const QString prefix = info.mfrRevision.left(4);
            info.mfrRevision = DeviceManager::getLatestFirmware(info.deviceType, &prefix, &model);
        }
        info.mfrModel = model;
        DeviceManager::instance()->updateDeviceInfo(device.getDeviceId(), info);
    }
    createWorkspaceForDevice(device, true, true);
    // The device's configuration is read at once.
    ui->pbReadFromChip->animateClick(100);
}

bool MainWindow::runWizard(const QString& wizardName, QString& deviceModel, QString& projectFile)
{
    return WizardPBSelect::run(
        this, wizardName, VendorManager::getOfferedModelMap(), deviceModel, projectFile);
}

void MainWindow::on_action_New_triggered()
{
    startupScreen(nullptr);
}

QStringList MainWindow::unsavedWorkspaces()
{
    QStringList ids;
    for (const QString& id : workspaces.keys()) {
        if (isWorkspaceUnsaved(id))
            ids << id;
    }
    ids.sort(Qt::CaseInsensitive);
    return ids;
}

bool MainWindow::promptToSaveChanges()
{
    const QString current = currentWorkspaceId();
    if (current.isEmpty() || !isWorkspaceUnsaved(current))
        return true;
    return askToSave({ current });
}

bool MainWindow::askToSave(const QStringList& workspaceIds)
{
    if (workspaceIds.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Warning, tr("Changes have not been saved!"),
        tr("You have not saved your modifications.\nDo you wish to save your modifications first?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    // Named as the workspace list shows them ("RD5401P01:0x42").
    QStringList names;
    for (const QString& id : workspaceIds) {
        const QListWidgetItem* item = getListItem(*ui->lwWorkspaces, id, WorkspaceIdRole);
        names << (item ? item->text() : id);
    }
    box.setInformativeText(
        tr("Workspaces with unsaved modifications: %1").arg(names.join(QStringLiteral(", "))));
    box.setDefaultButton(QMessageBox::Yes);
    const int answer = box.exec();
    if (answer == QMessageBox::No)
        return true;
    if (answer != QMessageBox::Yes)
        return false;

    // Each workspace is saved from the working model, so it is made current
    // first; the one current now is saved last and stays current.
    QListWidget* list = ui->lwWorkspaces;
    QListWidgetItem* current = list->currentItem();
    QStringList order = workspaceIds;
    if (current && order.removeAll(currentWorkspaceId()) > 0)
        order.append(currentWorkspaceId());
    for (const QString& id : qAsConst(order)) {
        QListWidgetItem* item = getListItem(*list, id, WorkspaceIdRole);
        if (!item)
            continue;
        if (item != list->currentItem())
            list->setCurrentItem(item);
        if (!on_action_Save_triggered()) {
            if (current && list->currentItem() != current)
                list->setCurrentItem(current);
            return false;
        }
    }
    return true;
}

void MainWindow::on_action_Open_triggered()
{
    if (!promptToSaveChanges())
        return;
    const QString file = QFileDialog::getOpenFileName(this,
        tr("Open project file for device type %1").arg(globalDeviceModel.toString()),
        lastPrjFile_Config, projectFilter(), nullptr, getFileDialogOptions());
    // Only a project that opened is where the save dialogs start: a file
    // that failed must not be offered for writing over.
    if (!file.isEmpty() && openProject(file))
        lastPrjFile_Config = file;
}

bool MainWindow::openProject(const QString& fileName)
{
    // At start-up the file decides the device model and its workspace.
    if (!isVisible()) {
        ConfigFile probe;
        if (!probe.readProjectInfo(fileName)) {
            qWarning().noquote()
                << QStringLiteral("Open project failed with error: %1").arg(probe.errorString());
            QMessageBox::critical(this, tr("Open Project Failed"), probe.errorString());
            return false;
        }
        const QString model = probe.deviceModel();
        QString revision = probe.fwVersion();
        if (revision.isEmpty()) {
            const int deviceType = int(globalDeviceModel.optionValue(model));
            revision = DeviceManager::getLatestFirmware(deviceType, nullptr, &model);
        }
        createWorkspaceForModel(model, revision, true, false);
    }

    SGlobalModel* record = currentGlobalModel;
    if (!record || !record->dataModel || !record->otpMap || !record->projectGroups)
        return false;
    if (!configFile.load(fileName, *record->dataModel, *record->otpMap, *record->projectGroups,
            globalDeviceModel.toString())) {
        qWarning().noquote()
            << QStringLiteral("Open project failed with error: %1").arg(configFile.errorString());
        QMessageBox::critical(this, tr("Open Project Failed"), configFile.errorString());
        return false;
    }
    record->dataModel->setConfigFilePath(fileName);
    markWorkspaceSaved(currentWorkspaceId());
    emit signalProjectOpened();
    return true;
}

bool MainWindow::on_action_Save_triggered()
{
    CommonDataModel* model = workingModel();
    if (!model)
        return false;
    if (!hasOwnFile(*model))
        return on_action_Save_As_triggered();
    return saveProject(model->configFilePath());
}

bool MainWindow::on_action_Save_As_triggered()
{
    CommonDataModel* model = workingModel();
    if (!model)
        return false;
    const QString filter = projectFilter();
    QString selected = filter;
    QString file = QFileDialog::getSaveFileName(this,
        tr("Save project file for device type %1").arg(globalDeviceModel.toString()),
        saveDialogStart(*model), filter, &selected, getFileDialogOptions());
    if (file.isEmpty())
        return false;
    file = appendFilterExtension(file, selected.isEmpty() ? filter : selected);
    if (!saveProject(file))
        return false;
    lastPrjFile_Config = file;
    return true;
}

bool MainWindow::saveProject(const QString& fileName)
{
    SGlobalModel* record = currentGlobalModel;
    if (!record || !record->dataModel || !record->otpMap || !record->projectGroups)
        return false;
    const QString revision = record->revision ? record->revision->toString() : QString();
    if (!configFile.save(
            fileName, *record->dataModel, *record->otpMap, *record->projectGroups, revision)) {
        qWarning().noquote()
            << QStringLiteral("Save project failed with error: %1").arg(configFile.errorString());
        QMessageBox::critical(this, tr("Save Project Failed"), configFile.errorString());
        return false;
    }
    record->dataModel->setConfigFilePath(fileName);
    markWorkspaceSaved(currentWorkspaceId());
    emit signalProjectSaved();
    return true;
}

void MainWindow::whenProjectOpened()
{
    updateWindowTitle();
    refreshUi();
}

void MainWindow::whenProjectSaved()
{
    updateWindowTitle();
    refreshUi();
}

void MainWindow::updateWindowTitle()
{
    const CommonDataModel* model = workingModel();
    const QString path = model ? model->configFilePath() : QString();
    const QString name = QFileInfo(path).fileName();
    setWindowTitle(name.isEmpty() ? getApplicationName()
                                  : QStringLiteral("%1 - %2").arg(name, getApplicationName()));
}

void MainWindow::on_action_Reformat_triggered()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Reformat project file"),
        lastPrjFile_Format, projectFilter(), nullptr, getFileDialogOptions());
    if (file.isEmpty())
        return;
    lastPrjFile_Format = file;
    ConfigFile project;
    QStringList groups;
    if (project.reformatFile(file, groups))
        QMessageBox::information(this, tr("Reformat Project"), tr("Reformatted %1").arg(file));
    else
        QMessageBox::warning(this, tr("Reformat Project Failed"), project.errorString());
}

void MainWindow::on_action_Encrypt_Project_File_triggered()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Encrypt project file"),
        lastPrjFile_Decrypt, projectFilter(), nullptr, getFileDialogOptions());
    if (file.isEmpty())
        return;
    lastPrjFile_Decrypt = file;
    ConfigFile project;
    if (project.encryptFile(file))
        QMessageBox::information(this, tr("Encrypt Project"), tr("Encrypted %1").arg(file));
    else
        QMessageBox::warning(this, tr("Encrypt Project Failed"), project.errorString());
}

void MainWindow::on_action_Decrypt_Project_File_triggered()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Decrypt project file"),
        lastPrjFile_Decrypt, projectFilter(), nullptr, getFileDialogOptions());
    if (file.isEmpty())
        return;
    lastPrjFile_Decrypt = file;
    ConfigFile project;
    if (project.decryptFile(file))
        QMessageBox::information(this, tr("Decrypt Project"), tr("Decrypted %1").arg(file));
    else
        QMessageBox::warning(this, tr("Decrypt Project Failed"), project.errorString());
}
