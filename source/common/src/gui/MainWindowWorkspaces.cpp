// Workspaces: one parameter model per chosen device model, entries of
// lwWorkspaces; switching entries moves values between the working model and
// the workspace models.
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "CommonDataModel.h"
#include "DeviceImageServices.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "OtpMap.h"
#include "Settings.h"
#include "VendorManager.h"

#include <QDebug>
#include <QListWidget>
#include <QPixmap>

#include <memory>

namespace {

int deviceTypeOf(const QString& model)
{
    return int(globalDeviceModel.optionValue(model));
}

// The family's OTP map, or the generic one for a type without a family.
std::unique_ptr<OtpMapBase> workspaceOtpMap(int deviceType)
{
    std::unique_ptr<OtpMapBase> map = DeviceImageServices::newFamilyOtpMap(deviceType);
    return map ? std::move(map) : std::make_unique<OtpMapBase>();
}

// Loads a model's default project into a workspace model; false when there
// is none or it failed (the failure is logged).
bool loadDefaultProject(CommonDataModel& model, const QString& mfrModel, const QString& revision)
{
    const QString path = VendorManager::getDefaultProjectPath(mfrModel);
    if (path.isEmpty())
        return false;
    const std::unique_ptr<OtpMapBase> otpMap = workspaceOtpMap(model.deviceType());
    otpMap->setRevisionAndModel(revision, mfrModel);
    ConfigFile file;
    QStringList groups;
    if (!file.load(path, model, *otpMap, groups, mfrModel)) {
        qWarning().noquote() << QStringLiteral("Default project %1 of %2 failed to load: %3")
                                    .arg(path, mfrModel, file.errorString());
        return false;
    }
    model.setConfigFilePath(path);
    return true;
}

} // namespace

QString MainWindow::currentWorkspaceId() const
{
    const QListWidgetItem* item = ui->lwWorkspaces->currentItem();
    return item ? item->data(WorkspaceIdRole).toString() : QString();
}

CommonDataModel* MainWindow::workspaceModel(const QString& workspaceId) const
{
    return workspaces.value(workspaceId, nullptr);
}

bool MainWindow::isWorkspaceUnsaved(const QString& workspaceId)
{
    CommonDataModel* model = workspaceModel(workspaceId);
    if (!model)
        return false;
    // The current workspace's values are in the working model.
    if (workspaceId == currentWorkspaceId())
        saveWorkspace(workspaceId);
    return model->isWriteRequired();
}

void MainWindow::markWorkspaceSaved(const QString& workspaceId)
{
    CommonDataModel* model = workspaceModel(workspaceId);
    if (!model)
        return;
    saveWorkspace(workspaceId);
    model->resetDefaults();
}

void MainWindow::printWorkspaces(const QString& header)
{
    QString text = QStringLiteral("PrintWorkspaces, map contains %1 workspaces [header: %2]\n")
                       .arg(workspaces.size())
                       .arg(header);
    for (auto it = workspaces.constBegin(); it != workspaces.constEnd(); ++it) {
        const CommonDataModel* model = it.value();
        text += QStringLiteral("  workspaceId '%1', device type %2, , configFilePath '%3'\n")
                    .arg(it.key())
                    .arg(model ? model->deviceType() : 0)
                    .arg(model ? model->configFilePath() : QString());
    }
    qDebug().noquote() << text;
}

void MainWindow::createWorkspace(
    const QString& workspaceId, const QString& mfrModel, const QString& mfrRevision)
{
    qDebug().noquote()
        << QStringLiteral("CreateWorkspace, called for workspaceId '%1'").arg(workspaceId);
    if (workspaces.contains(workspaceId))
        return;

    CommonDataModel* model
        = DeviceImageServices::newFamilyDataModel(deviceTypeOf(mfrModel)).release();
    if (model) {
        model->startBulkOperation();
        model->setup(mfrRevision);
        loadDefaultProject(*model, mfrModel, mfrRevision);
        model->endBulkOperation();
    }
    workspaces.insert(workspaceId, model);
    printWorkspaces(QStringLiteral("CreateWorkspace for workspaceId '%1'").arg(workspaceId));
}

void MainWindow::saveWorkspace(const QString& workspaceId)
{
    qDebug().noquote()
        << QStringLiteral("SaveWorkspace, called for workspaceId '%1'").arg(workspaceId);
    CommonDataModel* model = workspaces.value(workspaceId, nullptr);
    if (!model)
        return;
    const SGlobalModel* record = getGlobalModel(model->deviceType(), true);
    if (!record->dataModel)
        return;
    model->setConfigFilePath(record->dataModel->configFilePath());
    model->copyValues(*record->dataModel, false);
    printWorkspaces(QStringLiteral("SaveWorkspace for workspaceId '%1'").arg(workspaceId));
}

void MainWindow::restoreWorkspace(const QString& workspaceId)
{
    qDebug().noquote()
        << QStringLiteral("RestoreWorkspace, called for workspaceId '%1'").arg(workspaceId);
    CommonDataModel* model = workspaces.value(workspaceId, nullptr);
    if (!model)
        return;
    const SGlobalModel* record = getGlobalModel(model->deviceType(), true);
    if (!record->dataModel)
        return;
    record->dataModel->setConfigFilePath(model->configFilePath());
    record->dataModel->copyValues(*model, false);
    printWorkspaces(QStringLiteral("RestoreWorkspace for workspaceId '%1'").arg(workspaceId));
}

void MainWindow::reloadDefaultProjectForWorkspace(
    const QString& workspaceId, const QString& mfrModel, const QString& mfrRevision)
{
    qDebug().noquote()
        << QStringLiteral("ReloadProject, called for workspaceId '%1'").arg(workspaceId);
    if (!workspaces.contains(workspaceId))
        return;
    CommonDataModel* model = workspaces.value(workspaceId);
    if (model) {
        // Without a default project the workspace keeps its values. It keeps
        // no file either: a new project is saved under a name the user gives.
        model->setConfigFilePath(QString());
        model->setup(mfrRevision);
        loadDefaultProject(*model, mfrModel, mfrRevision);
    }
    if (getListItem(*ui->lwWorkspaces, workspaceId, WorkspaceIdRole)
        == ui->lwWorkspaces->currentItem())
        restoreWorkspace(workspaceId);
}

void MainWindow::updateWorkspaceItemData(QListWidgetItem* item, const QString& decorationRole,
    const QString& displayRole, const QString& workspaceId, const QString& mfrModel,
    const QString& mfrRevision, const QString& mfrSerial)
{
    if (!item)
        return;
    if (!decorationRole.isNull()) {
        const QString path = getImagePath(decorationRole);
        item->setData(Qt::DecorationRole, QPixmap(path));
        item->setData(DecorationPathRole, path);
    }
    if (!displayRole.isNull())
        item->setData(Qt::DisplayRole, displayRole);
    if (!workspaceId.isNull())
        item->setData(WorkspaceIdRole, workspaceId);
    if (!mfrModel.isNull())
        item->setData(ModelRole, mfrModel);
    if (!mfrRevision.isNull())
        item->setData(RevisionRole, mfrRevision);
    if (!mfrSerial.isNull())
        item->setData(SerialRole, mfrSerial);
}

QListWidgetItem* MainWindow::getListItem(const QListWidget& lw, const QString& value, int role)
{
    for (int row = 0; row < lw.count(); ++row) {
        QListWidgetItem* item = lw.item(row);
        if (item->data(role).toString().compare(value, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

void MainWindow::createWorkspaceForModel(
    const QString& mfrModel, const QString& mfrRevision, bool setCurrent, bool reloadProject)
{
    QListWidget* list = ui->lwWorkspaces;
    // Model workspaces are found by their id: a device workspace of the same
    // model is another workspace.
    QListWidgetItem* item = getListItem(*list, mfrModel, WorkspaceIdRole);
    const bool makeCurrent = setCurrent || !list->currentItem() || item == list->currentItem();
    if (makeCurrent)
        setGlobalModel(mfrModel, mfrRevision, true);

    if (!item) {
        createWorkspace(mfrModel, mfrModel, mfrRevision);
        item = new QListWidgetItem();
        updateWorkspaceItemData(item, QStringLiteral("no-icon-mini.png"), mfrModel, mfrModel,
            mfrModel, mfrRevision, QString());
        list->insertItem(list->count(), item);
    } else if (reloadProject) {
        reloadDefaultProjectForWorkspace(mfrModel, mfrModel, mfrRevision);
    }

    if (makeCurrent) {
        if (item == list->currentItem())
            list->setCurrentItem(nullptr);
        list->setCurrentItem(item);
    }
    refreshUi();
}

void MainWindow::on_lwWorkspaces_currentItemChanged(
    QListWidgetItem* current, QListWidgetItem* previous)
{
    qCritical().noquote() << QStringLiteral(
        "lwWorkspaces, currentItemChanged previousName '%1' , currentName '%2'")
                                 .arg(previous ? previous->text() : QString(),
                                     current ? current->text() : QString());
    if (previous)
        saveWorkspace(previous->data(WorkspaceIdRole).toString());
    if (current) {
        qCritical().noquote() << QStringLiteral(
            "CurrentItemChanged: Switching to workspace %1 (model %2, mfrRevision %3, "
            "device %4)")
                                     .arg(current->text(), current->data(ModelRole).toString(),
                                         current->data(RevisionRole).toString(),
                                         current->data(SerialRole).toString());
        // No device is selected while the working model changes; then the
        // workspace's own device (none for a model workspace).
        DeviceManager* devices = DeviceManager::instance();
        devices->selectDevice(nullptr);
        setGlobalModel(
            current->data(ModelRole).toString(), current->data(RevisionRole).toString(), true);
        restoreWorkspace(current->data(WorkspaceIdRole).toString());
        const QString serial = current->data(SerialRole).toString();
        devices->selectDevice(serial.isEmpty() ? nullptr : devices->findDeviceBySerial(serial));
    }
    globalDeviceModel.emitSignalModified(true);
}
