// The main window's devices: one workspace per connected device, the device
// box, the workspace tool tips and the power-down prompt at exit.
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DeviceUtilities.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "PmBusManager.h"
#include "SDeviceMonitorData.h"
#include "Settings.h"
#include "ShowDevice.h"
#include "SlaveManager.h"

#include <QDebug>
#include <QEventLoop>
#include <QListWidget>
#include <QMessageBox>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// STATUS_WORD's POWER_GOOD# bit: set while power good is negated.
constexpr int powerGoodNegated = 0x800;

QString yesNo(bool on)
{
    return on ? QObject::tr("Yes") : QObject::tr("No");
}

// A status label: the picture as an image element and the reasons as lines
// of its tool tip.
void setStatus(QLabel* label, const QString& picture, const QStringList& reasons)
{
    label->setText(getImageTag(picture));
    label->setToolTip(reasons.join(QLatin1Char('\n')));
}

// The picture of a state that has a non-volatile and a volatile side.
QString storedAndVolatilePicture(bool stored, bool volatileToo)
{
    if (stored && volatileToo)
        return QStringLiteral("good2-icon-mini.png");
    if (stored)
        return QStringLiteral("good-icon-mini.png");
    if (volatileToo)
        return QStringLiteral("partial-good-icon-mini.png");
    return QStringLiteral("error-icon-mini.png");
}

bool isProductionAddress(int address)
{
    static const QList<char> addresses = SlaveManager::scanAddresses();
    return addresses.contains(char(address));
}

// The entry of a device workspace by the device's serial. Only device
// entries carry the serial role (an unread serial as an empty text): a model
// entry, which has none, is never taken for a device's.
QListWidgetItem* deviceEntry(const QListWidget& list, const QString& mfrSerial)
{
    for (int row = 0; row < list.count(); ++row) {
        QListWidgetItem* item = list.item(row);
        const QVariant serial = item->data(MainWindow::SerialRole);
        if (serial.isValid() && serial.toString().compare(mfrSerial, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

// Waits in a local event loop, unless `finished` already holds, until what
// `wire` connects quits it or the budget runs out; false on time-out.
bool waitLocally(int budgetMs, const std::function<bool()>& finished,
    const std::function<void(QEventLoop&)>& wire)
{
    if (finished())
        return true;
    QEventLoop loop;
    QTimer budget;
    budget.setSingleShot(true);
    QObject::connect(&budget, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    wire(loop);
    budget.start(budgetMs);
    return loop.exec() == 0;
}

} // namespace

QString MainWindow::deviceDisplayText(const Device& device)
{
    return QStringLiteral("%1:%2").arg(device.getDeviceInfo().mfrModel,
        toHexString(quint8(device.getDeviceId().address), 2, true));
}

void MainWindow::connectDevices()
{
    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceAdded, this,
        [this](const Device& device) { createWorkspaceForDevice(device); });
    connect(devices, &DeviceManager::deviceRemoved, this, &MainWindow::hideWorkspaceForDevice);
    connect(devices, &DeviceManager::deviceAdded, this, &MainWindow::refreshUi);
    connect(devices, &DeviceManager::deviceRemoved, this, &MainWindow::refreshUi);
    connect(devices, &DeviceManager::deviceSelected, this, &MainWindow::refreshUi);
    connect(devices, &DeviceManager::deviceConfigured, this, &MainWindow::refreshUi);
    connect(devices, &DeviceManager::deviceProgrammed, this, &MainWindow::refreshUi);
    // The device box shows the record: a new one, or a register written.
    connect(devices, &DeviceManager::deviceInfoChanged, this, &MainWindow::refreshUi);
    connect(devices, &DeviceManager::deviceReset, this, &MainWindow::deviceReset,
        Qt::QueuedConnection);
    connect(devices, &DeviceManager::editsChanged, this, &MainWindow::refreshUi);
    connect(devices, &DeviceManager::deviceWriteDone, this, &MainWindow::deviceWriteDone);

    PmBusManager* bus = PmBusManager::instance();
    connect(bus, &PmBusManager::monitorDeviceDone, this, &MainWindow::monitorDeviceDone);
    connect(bus, &PmBusManager::discoverDeviceDone, this, &MainWindow::discoverDeviceDone);
    connect(
        bus, &PmBusManager::collectDiagnosticsDone, this, &MainWindow::collectDiagnosticsDone);
    // The exit waits for its power-down replies.
    connect(bus, &PmBusManager::powerDownDeviceDone, this,
        [this](void* correlator, const SDeviceId& deviceId, const QString& error) {
            if (correlator != this || pendingPowerDowns <= 0)
                return;
            --pendingPowerDowns;
            if (error.isEmpty())
                return;
            const Device* device = DeviceManager::instance()->findDevice(deviceId);
            powerDownFailures << QStringLiteral("%1: %2").arg(
                device ? deviceDisplayText(*device) : deviceId.toString(), error);
        });

    moveCurrentDelay = new QTimer(this);
    moveCurrentDelay->setObjectName(QStringLiteral("moveCurrentTimer"));
    moveCurrentDelay->setSingleShot(true);
    moveCurrentDelay->setInterval(5000);
    connect(moveCurrentDelay, &QTimer::timeout, this, &MainWindow::moveWorkspaceCurrent);
}

void MainWindow::createWorkspaceForDevice(
    const Device& device, bool setCurrent, bool reloadProject)
{
    // Copies: loading a workspace's default project runs the events, and the
    // device may be removed (and deleted) meanwhile.
    const SDeviceInfo info = device.getDeviceInfo();
    const SDeviceId deviceId = device.getDeviceId();
    const QString idText = deviceDisplayText(device);
    const bool initialised = device.isInitialized();
    const QString id = info.getMfrSerialText();
    QListWidget* list = ui->lwWorkspaces;
    QListWidgetItem* item = deviceEntry(*list, info.mfrSerial);
    // Present also when empty, so the entry is marked as a device's.
    const QString serial = info.mfrSerial.isNull() ? QStringLiteral("") : info.mfrSerial;
    const bool makeCurrent = setCurrent || !list->currentItem() || item == list->currentItem();
    if (makeCurrent)
        setGlobalModel(info.mfrModel, info.mfrRevision, true);

    if (item) {
        list->setRowHidden(list->row(item), false);
        updateWorkspaceItemData(
            item, QString(), idText, id, info.mfrModel, info.mfrRevision, serial);
        if (reloadProject)
            reloadDefaultProjectForWorkspace(id, info.mfrModel, info.mfrRevision);
    } else {
        createWorkspace(id, info.mfrModel, info.mfrRevision);
        item = new QListWidgetItem();
        updateWorkspaceItemData(item, QStringLiteral("no-icon-mini.png"), idText, id, info.mfrModel,
            info.mfrRevision, serial);
        list->insertItem(list->count(), item);
    }
    // Removed while its workspace loaded (a device listed since at its
    // address is not identified yet): its entry is hidden as a removal hides it.
    const Device* listed = DeviceManager::instance()->findDevice(deviceId);
    const bool gone = !listed || (initialised && !listed->isInitialized());
    if (gone) {
        list->setRowHidden(list->row(item), true);
        moveCurrentDelay->start();
    }

    if (makeCurrent) {
        if (item == list->currentItem())
            list->setCurrentItem(nullptr);
        list->setCurrentItem(item);
    }

    if (QListWidgetItem* current = list->currentItem()) {
        const QString serial = current->data(SerialRole).toString();
        DeviceManager* devices = DeviceManager::instance();
        devices->selectDevice(serial.isEmpty() ? nullptr : devices->findDeviceBySerial(serial));
    }

    // The device's stored current-sense calibration goes into its own
    // workspace, and into the working model only while that workspace is
    // the current one: another workspace's values are not this device's.
    Device* source = gone ? nullptr : DeviceManager::instance()->findDevice(deviceId);
    if (info.deviceType == 5 && source) {
        if (CommonDataModel* model = workspaceModel(id))
            source->copyCalibrationValues(model, true, false);
        if (list->currentItem() == item) {
            if (SGlobalModel* record = getGlobalModel(5, true); record && record->dataModel)
                source->copyCalibrationValues(record->dataModel, true, false);
        }
    }
    refreshUi();
}

void MainWindow::hideWorkspaceForDevice(const Device& device)
{
    // A device gone before its identification has no entry; its empty serial
    // is not that of a device whose serial could not be read.
    if (device.getDeviceInfo().deviceType == 0)
        return;
    QListWidget* list = ui->lwWorkspaces;
    if (QListWidgetItem* item = deviceEntry(*list, device.getDeviceInfo().mfrSerial))
        list->setRowHidden(list->row(item), true);
    moveCurrentDelay->start();
}

void MainWindow::moveWorkspaceCurrent()
{
    QListWidget* list = ui->lwWorkspaces;
    if (QListWidgetItem* current = list->currentItem(); current && current->isHidden())
        list->setCurrentItem(nullptr);
    if (list->currentItem())
        return;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->isRowHidden(row)) {
            list->setCurrentRow(row);
            break;
        }
    }
}

void MainWindow::updateDeviceTooltips()
{
    DeviceManager* devices = DeviceManager::instance();
    const Device* selected = devices->getSelectedDevice();
    const bool expertChecks = ModeFlags::expertOrAdvanced;
    for (Device* device : devices->getDevices(false)) {
        const SDeviceInfo& info = device->getDeviceInfo();
        QListWidgetItem* item
            = getListItem(*ui->lwWorkspaces, info.getMfrSerialText(), WorkspaceIdRole);
        if (!item)
            continue;

        QString tip = QStringLiteral("Workspace name '%1', model '%2', serial '%3', deviceId '%4'")
                          .arg(deviceDisplayText(*device), info.mfrModel, info.mfrSerial,
                              device->getDeviceId().toString());
        QString picture = QStringLiteral("no-icon-mini.png");
        if (device == selected && device->isFwSupported()) {
            bool warning = false;
            bool error = true;
            if (!device->isReadbackDone()) {
                tip += tr("\n - Readback has not been performed yet!");
                warning = true;
            }
            const int address = quint8(device->getDeviceId().address);
            if (isProductionAddress(address))
                error = false;
            else
                tip += tr("\n - Address %1 is a reserved address and should not be used in "
                          "production!")
                           .arg(toHexString(address, 2, true));
            if (expertChecks) {
                const bool trimStatus = info.isTrimStatusSet();
                const bool trimData = info.isTrimDataProgrammed();
                if (trimStatus && !trimData) {
                    tip += tr("\n - This device has the trim status bit set but does not have any "
                              "trim data!");
                    warning = true;
                } else if (!trimStatus && trimData) {
                    tip += tr("\n - This device has trim data but does not have the trim status "
                              "bit set!");
                    warning = true;
                }
            }
            picture = error ? QStringLiteral("error-icon-mini.png")
                : warning   ? QStringLiteral("warning-icon-mini.png")
                            : QStringLiteral("no-icon-mini.png");
        }
        // Only what changed is set again: the list repaints on every change.
        if (item->data(DecorationPathRole).toString() != getImagePath(picture))
            updateWorkspaceItemData(
                item, picture, QString(), QString(), QString(), QString(), QString());
        if (item->toolTip() != tip)
            item->setToolTip(tip);
    }
}

void MainWindow::promptToPowerDownDevices()
{
    const QList<Device*> devices = DeviceManager::instance()->getDevices(false);
    if (devices.isEmpty())
        return;

    pendingStatusRequests = 0;
    deviceStatusWords.clear();
    unreadableStatus.clear();
    QStringList asked;
    for (Device* device : devices) {
        if (!device->isFwSupported() || !device->hasActiveConfiguration())
            continue;
        asked << device->getDeviceId().toString();
        ++pendingStatusRequests;
        PmBusManager::instance()->requestMonitorDevice(this, device->getDeviceId(), false);
    }
    qDebug("Prompt to power down devices: checking status of %d devices", pendingStatusRequests);
    if (pendingStatusRequests == 0)
        return;

    const bool answered = waitLocally(
        deviceReplyBudgetMs, [this] { return pendingStatusRequests <= 0; },
        [this](QEventLoop& loop) {
            connect(this, &MainWindow::statusRequestsComplete, &loop, &QEventLoop::quit);
        });
    // A device that did not answer in time is as unknown as one whose read
    // failed.
    if (!answered) {
        qWarning().noquote() << QStringLiteral(
            "Prompt to power down devices: %1 status replies did not arrive in %2 ms")
                                    .arg(pendingStatusRequests)
                                    .arg(deviceReplyBudgetMs);
        for (const QString& id : qAsConst(asked)) {
            if (!deviceStatusWords.contains(id))
                unreadableStatus.insert(id);
        }
    }
    pendingStatusRequests = 0;

    // Powered on: power good not negated. A word that could not be read
    // says nothing; those devices are listed as unknown.
    QList<QPair<QPointer<Device>, SDeviceId>> toPowerDown;
    QStringList names;
    for (const QString& idText : qAsConst(asked)) {
        SDeviceId deviceId;
        deviceId.fromString(idText);
        Device* device = DeviceManager::instance()->findDevice(deviceId);
        if (!device)
            continue;
        if (unreadableStatus.contains(idText)) {
            names << tr("%1 (power state unknown)").arg(deviceDisplayText(*device));
        } else if (deviceStatusWords.contains(idText)
            && !(deviceStatusWords.value(idText) & powerGoodNegated)) {
            names << deviceDisplayText(*device);
        } else {
            continue;
        }
        toPowerDown.append({ device, device->getDeviceId() });
    }
    if (toPowerDown.isEmpty())
        return;

    names.sort(Qt::CaseSensitive);
    const auto answer = QMessageBox::question(isVisible() ? this : nullptr,
        tr("Device(s) Powered On"),
        tr("The following devices are still powered on:\n\n%1\n\nWould you like to power them "
           "all down?")
            .arg(names.join(QLatin1Char('\n'))),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;

    pendingPowerDowns = 0;
    powerDownFailures.clear();
    for (const auto& listed : qAsConst(toPowerDown)) {
        const SDeviceId& deviceId = listed.second;
        // A device that went while the question was open is left alone.
        if (!DeviceUtilities::isPresent(listed.first, deviceId)) {
            qDebug(
                "Device %s no longer present, not powered down", qPrintable(deviceId.toString()));
            continue;
        }
        qDebug("User requested to power down device %s", qPrintable(deviceId.toString()));
        ++pendingPowerDowns;
        PmBusManager::instance()->requestPowerDownDevice(this, deviceId);
    }
    // The threads stop soon after this: the replies are awaited here, within
    // the budget, so none is cut off unseen.
    const bool allAnswered = waitLocally(
        deviceReplyBudgetMs, [this] { return pendingPowerDowns <= 0; },
        [this](QEventLoop& loop) {
            connect(PmBusManager::instance(), &PmBusManager::powerDownDeviceDone, &loop,
                [this, &loop] {
                    if (pendingPowerDowns <= 0)
                        loop.quit();
                });
        });
    if (!allAnswered)
        powerDownFailures << tr("%n device(s) did not answer the power-down request", nullptr,
            pendingPowerDowns);
    pendingPowerDowns = 0;
    if (powerDownFailures.isEmpty())
        return;
    qWarning().noquote() << QStringLiteral("Power down failed: %1")
                                .arg(powerDownFailures.join(QStringLiteral("; ")));
    QMessageBox::warning(isVisible() ? this : nullptr, tr("Power Down Failed"),
        tr("The following devices may still be powered on:\n\n%1")
            .arg(powerDownFailures.join(QLatin1Char('\n'))));
}

void MainWindow::monitorDeviceDone(void* correlator, const SDeviceId& deviceId,
    bool monitorReadings, const SDeviceMonitorData& monitorData, const QString& error)
{
    Q_UNUSED(monitorReadings)
    if (correlator != this || pendingStatusRequests <= 0)
        return;
    if (DeviceManager::instance()->findDevice(deviceId)) {
        const QString id = deviceId.toString();
        // A STATUS_WORD that is not 0 was read, also when a later step of
        // the cycle failed.
        if (error.isEmpty() || monitorData.statusWord != 0) {
            deviceStatusWords.insert(id, monitorData.statusWord);
        } else {
            qWarning().noquote()
                << QStringLiteral("Status of device %1 could not be read: %2").arg(id, error);
            unreadableStatus.insert(id);
        }
    }
    if (--pendingStatusRequests == 0)
        emit statusRequestsComplete();
}

void MainWindow::deviceReset(const SDeviceId& deviceId)
{
    qWarning().noquote()
        << QStringLiteral("Device %1 has lost its state and is identified again")
               .arg(deviceId.toString());
    refreshUi();
}

void MainWindow::on_pbDeviceDetails_clicked()
{
    ShowDevice dialog(nullptr, ui);
    dialog.show();
    dialog.exec();
}

void MainWindow::refreshDeviceBox()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    for (QLabel* label : { ui->lDeviceAddressText, ui->lDeviceSerialText, ui->lDeviceModelStatus,
             ui->lDeviceApplication, ui->lDeviceType, ui->lDeviceVersion, ui->lDeviceVersionStatus,
             ui->lDeviceConfiguredStatus, ui->lDeviceExtTempCalStatus, ui->lDeviceIoutCalStatus,
             ui->lDeviceSyncMasterStatus, ui->lDeviceTrimmedStatus, ui->lDeviceVotpBootedStatus,
             ui->lDeviceRawFormatStatus }) {
        label->clear();
        label->setToolTip(QString());
    }
    ui->pbDeviceDetails->setVisible(ModeFlags::expert && device && device->isFwSupported());
    if (!device) {
        ui->lDeviceModel->setText(tr("No device selected"));
        return;
    }

    const SDeviceInfo& info = device->getDeviceInfo();
    const SDeviceId& deviceId = device->getDeviceId();
    ui->lDeviceAddressText->setText(toHexString(quint8(deviceId.address), 2, true));
    ui->lDeviceAddressText->setToolTip(tr("Adapter %1").arg(deviceId.serialNumber));
    ui->lDeviceSerialText->setText(info.getMfrSerialSuffix());
    ui->lDeviceSerialText->setToolTip(info.mfrSerial);
    ui->lDeviceModel->setText(info.mfrModel);
    ui->lDeviceApplication->setText(info.isFirmware ? tr("Firmware") : tr("Bootloader"));
    ui->lDeviceType->setText(info.isOtp ? tr("OTP") : tr("RAM"));
    ui->lDeviceVersion->setText(info.mfrRevision);

    const QString workspaceModel = globalDeviceModel.toString();
    if (info.mfrModel.compare(workspaceModel, Qt::CaseInsensitive) == 0)
        setStatus(ui->lDeviceModelStatus, QStringLiteral("good-icon-mini.png"),
            { tr("Device model matches the workspace model") });
    else
        setStatus(ui->lDeviceModelStatus, QStringLiteral("warning-icon-mini.png"),
            { tr("Device model %1 differs from the workspace model %2")
                    .arg(info.mfrModel, workspaceModel) });

    if (device->isFwReleased())
        setStatus(ui->lDeviceVersionStatus, QStringLiteral("good-icon-mini.png"),
            { tr("Firmware revision is released") });
    else if (device->isFwSupported())
        setStatus(ui->lDeviceVersionStatus, QStringLiteral("warning-icon-mini.png"),
            { tr("Firmware revision is supported but not released") });
    else
        setStatus(ui->lDeviceVersionStatus, QStringLiteral("error-icon-mini.png"),
            { tr("Firmware revision is not supported") });

    const bool votp = info.isVirtualOtpLoaded();
    const auto stateReasons = [](bool stored, bool volatileToo, const QString& what) {
        QStringList reasons;
        if (stored)
            reasons << tr("Device is %1 (non-volatile)").arg(what);
        if (volatileToo)
            reasons << tr("Device is %1 (volatile)").arg(what);
        if (reasons.isEmpty())
            reasons << tr("Device is not %1").arg(what);
        return reasons;
    };
    const bool configured = info.isPreConfigured();
    setStatus(ui->lDeviceConfiguredStatus, storedAndVolatilePicture(configured, votp),
        stateReasons(configured, votp, tr("configured")));
    const bool extTempStored = info.isExtTempCalProgrammed(-1);
    const bool extTempVolatile = device->hasVirtualExtTempCalParams(-1);
    setStatus(ui->lDeviceExtTempCalStatus,
        storedAndVolatilePicture(extTempStored, extTempVolatile),
        stateReasons(extTempStored, extTempVolatile, tr("external temperature calibrated")));
    const bool ioutStored = info.isIoutCalProgrammed(-1);
    const bool ioutVolatile = device->hasVirtualIoutCalParams(-1);
    setStatus(ui->lDeviceIoutCalStatus, storedAndVolatilePicture(ioutStored, ioutVolatile),
        stateReasons(ioutStored, ioutVolatile, tr("current calibrated")));

    ui->lDeviceSyncMasterStatus->setText(yesNo(info.isSyncMaster()));
    ui->lDeviceTrimmedStatus->setText(yesNo(info.isTrimStatusSet()));
    ui->lDeviceVotpBootedStatus->setText(yesNo(votp));
    ui->lDeviceRawFormatStatus->setText(yesNo(info.isVoutModeDirect()));
    ui->lDeviceRawFormatStatus->setToolTip(tr("VOUT_MODE 0x%1").arg(
        toHexString(info.getVoutMode(), 2, false)));
}
