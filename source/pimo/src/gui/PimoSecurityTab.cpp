#include "PimoSecurityTab.h"

#include "DMTHexCode.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "PageFrame.h"
#include "PimoPmBusModel.h"
#include "PimoSecurityEdit.h"
#include "PimoSecurityRights.h"
#include "PmBusManager.h"
#include "SafeToProgram.h"
#include "Settings.h"

#include <QDebug>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace PimoSecurityRights;

namespace {

const int securityPageBit = 18;
const int presenceIntervalMs = 1000;
const int pimoDeviceType = 5;

enum : int {
    MFR_ACCESS_RIGHTS_WRITE = 0xB1,
    MFR_PHYSICAL_PRESENCE = 0xB2,
    MFR_PHYSICAL_PRESENCE_STATUS = 0xB3,
};

enum Column {
    EditColumn,
    CodeColumn,
    NameColumn,
    FirstRightColumn, // the four rights, in bit order
    TestReadColumn = 7,
    TestWriteColumn,
    ColumnCount
};

void* fixedCorrelator(quintptr value)
{
    return reinterpret_cast<void*>(value);
}

bool sameDevice(const SDeviceId& a, const SDeviceId& b)
{
    return a.serialNumber == b.serialNumber && a.address == b.address;
}

QString codeText(int code)
{
    return toHexString(code, 2, true);
}

// A code as the table and the dialog show it; "0x" is optional and
// unparsable text gives 0.
int parseCode(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    const int code = text.toInt(&ok, 16);
    return ok ? code : 0;
}

bool canRead(const DMTHexCode* command)
{
    return command && (command->flags() & (DMTHexCode::READ_WRITE | DMTHexCode::READ_ONLY));
}

bool canWrite(const DMTHexCode* command)
{
    return command && (command->flags() & (DMTHexCode::READ_WRITE | DMTHexCode::WRITE_ONLY));
}

} // namespace

PimoSecurityTab::PimoSecurityTab(QWidget* parent, SGlobalModel* models)
    : QScrollArea(parent)
    , pmBusModel(nullptr)
    , models(models)
    , readAllCorrelator(fixedCorrelator(1))
    , readOneCorrelator(fixedCorrelator(2))
    , writeRightsCorrelator(fixedCorrelator(3))
    , testReadCorrelator(fixedCorrelator(4))
    , testWriteCorrelator(fixedCorrelator(5))
    , presenceTimer(nullptr)
{
    PageFrame::buildForm(this, tr("Security"), [this](QWidget* inner) { setupUi(inner); });
    if (models)
        pmBusModel = qobject_cast<PimoPmBusModel*>(models->pmBusModel);

    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PimoSecurityTab::refreshUi);
    refreshUi();

    PmBusManager* manager = PmBusManager::instance();
    connect(manager, &PmBusWorker::pmBusWriteWordDone, this, &PimoSecurityTab::pmBusWriteWordDone);
    connect(manager, &PmBusWorker::pmBusReadDoubleWordDone, this,
        &PimoSecurityTab::pmBusReadDoubleWordDone);
    connect(manager, &PmBusManager::pmBusAccessRightsReadDone, this,
        &PimoSecurityTab::pmBusAccessRightsReadDone);
    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceSelected, this, &PimoSecurityTab::refreshUi);
    connect(devices, &DeviceManager::deviceConfigured, this, &PimoSecurityTab::refreshUi);
    connect(devices, &DeviceManager::deviceProgrammed, this, &PimoSecurityTab::refreshUi);
    connect(devices, &DeviceManager::deviceSelected, this, &PimoSecurityTab::readAllAccessRights);
    // A presence check belongs to its device: another selection ends it.
    connect(devices, &DeviceManager::deviceSelected, this, [this](const Device* device) {
        if (presenceTimer->isActive()
            && (!device || !sameDevice(device->getDeviceId(), presenceDevice)))
            stopPresenceCheck();
    });

    presenceTimer = new QTimer(this);
    connect(presenceTimer, &QTimer::timeout, this, &PimoSecurityTab::getPresenceStatus);
}

Device* PimoSecurityTab::targetDevice() const
{
    return DeviceManager::instance()->getSelectedDeviceOfType(pimoDeviceType);
}

Device* PimoSecurityTab::tableTarget() const
{
    Device* device = targetDevice();
    return device && hasTable && sameDevice(device->getDeviceId(), tableDevice) ? device : nullptr;
}

bool PimoSecurityTab::stillSelected(const SDeviceId& deviceId) const
{
    const Device* device = targetDevice();
    return device && sameDevice(device->getDeviceId(), deviceId);
}

bool PimoSecurityTab::presentAfterDialog(const SDeviceId& deviceId)
{
    if (stillSelected(deviceId))
        return true;
    qWarning().noquote() << QStringLiteral("Device no longer present, aborting operation");
    QMessageBox::critical(this, deviceRemovedTitle(), deviceRemovedText());
    return false;
}

QString PimoSecurityTab::cellText(int row, int column) const
{
    const QTableWidgetItem* item = twRights->item(row, column);
    return item ? item->text() : QString();
}

int PimoSecurityTab::codeOfRow(int row) const
{
    return parseCode(cellText(row, CodeColumn));
}

DMTHexCode* PimoSecurityTab::commandOf(int code) const
{
    return pmBusModel ? pmBusModel->findCommand(code) : nullptr;
}

void PimoSecurityTab::refreshUi()
{
    PageFrame::showByPageMask(this, tr("Security"), securityPageBit);
    const Device* device = targetDevice();
    const bool enabled = device && device->isConfigurationKnown();
    twRights->setEnabled(enabled);
    pbProvePresence->setEnabled(enabled);
}

void PimoSecurityTab::readAllAccessRights()
{
    const Device* device = targetDevice();
    if (!device || !pmBusModel)
        return;
    QList<int> codes;
    for (DMTValue* value : pmBusModel->getCommands()) {
        const auto* command = qobject_cast<const DMTHexCode*>(value);
        if (command && command->isSupported())
            codes << command->address();
    }
    PmBusManager::instance()->requestPmBusAccessRightsRead(
        readAllCorrelator, device->getDeviceId(), codes);
}

void PimoSecurityTab::buildTable(const QList<int>& codes, const QList<int>& rights)
{
    twRights->clear();
    twRights->setRowCount(codes.size());
    twRights->verticalHeader()->setMinimumSectionSize(10);
    twRights->horizontalHeader()->setMinimumSectionSize(100);
    twRights->setSortingEnabled(false);
    twRights->setAlternatingRowColors(true);
    twRights->setShowGrid(true);
    twRights->setColumnCount(ColumnCount);
    twRights->setHorizontalHeaderLabels(
        { tr("Edit"), tr("Code"), tr("Name"), tr("Write access"), tr("Store access"),
            tr("Remote access"), tr("Password Disabled"), tr("Test Read"), tr("Test Write") });
    const int widths[] = { 50, 80, 200 };
    for (int column = 0; column < ColumnCount; ++column)
        twRights->setColumnWidth(column, column < 3 ? widths[column] : 100);

    for (int row = 0; row < codes.size(); ++row) {
        const int code = codes.at(row);
        const int word = rights.value(row);
        const DMTHexCode* command = commandOf(code);
        const QString size = command ? sizeText(command->size()) : QStringLiteral("?");

        auto* edit = new QPushButton(tr("Edit"));
        auto* read = new QPushButton(QStringLiteral("Rd") + size);
        auto* write = new QPushButton(QStringLiteral("Wr") + size);
        twRights->setCellWidget(row, EditColumn, edit);
        twRights->setCellWidget(row, TestReadColumn, read);
        twRights->setCellWidget(row, TestWriteColumn, write);

        twRights->setItem(row, CodeColumn, new QTableWidgetItem(codeText(code)));
        twRights->setItem(row, NameColumn,
            new QTableWidgetItem(command ? command->name() : QStringLiteral("??")));
        for (int right = 0; right < RightCount; ++right)
            twRights->setItem(
                row, FirstRightColumn + right, new QTableWidgetItem(flagText(word, Right(right))));

        connect(edit, &QPushButton::clicked, this, [this, row] { editButtonClicked(row); });
        connect(read, &QPushButton::clicked, this, [this, row] { readButtonClicked(row); });
        connect(write, &QPushButton::clicked, this, [this, row] { writeButtonClicked(row); });
        read->setEnabled(canRead(command));
        write->setEnabled(canWrite(command));
    }
    twRights->hideColumn(TestReadColumn);
    twRights->resizeColumnsToContents();
}

void PimoSecurityTab::updateRow(int code, int rights)
{
    const QString text = codeText(code);
    for (int row = 0; row < twRights->rowCount(); ++row) {
        if (cellText(row, CodeColumn).compare(text, Qt::CaseInsensitive) != 0)
            continue;
        for (int right = 0; right < RightCount; ++right) {
            if (QTableWidgetItem* item = twRights->item(row, FirstRightColumn + right))
                item->setText(flagText(rights, Right(right)));
        }
        return;
    }
}

void PimoSecurityTab::pmBusAccessRightsReadDone(void* correlator, const SDeviceId& deviceId,
    const QList<int>& pmBusCodes, const QList<int>& pmBusAccessRights, const QString& error)
{
    if (correlator != readAllCorrelator && correlator != readOneCorrelator)
        return;
    if (!stillSelected(deviceId)) {
        qDebug().noquote() << QStringLiteral("Access rights of %1 ignored: no longer selected")
                                  .arg(deviceId.toString());
        return;
    }
    if (!error.isEmpty()) {
        report("PMbus readAccessRights failed with error", tr("PMBus ReadAccessRights Failed"),
            tr("PMBus readAccessRights failed"), error);
        return;
    }
    if (correlator == readAllCorrelator) {
        buildTable(pmBusCodes, pmBusAccessRights);
        tableDevice = deviceId;
        hasTable = true;
    } else if (hasTable && sameDevice(deviceId, tableDevice) && !pmBusCodes.isEmpty()
        && !pmBusAccessRights.isEmpty()) {
        updateRow(pmBusCodes.first(), pmBusAccessRights.first());
    }
}

void PimoSecurityTab::editButtonClicked(int row)
{
    const Device* device = tableTarget();
    if (!device || row < 0 || row >= twRights->rowCount())
        return;
    const SDeviceId deviceId = device->getDeviceId();

    QStringList flags;
    for (int right = 0; right < RightCount; ++right)
        flags << cellText(row, FirstRightColumn + right);
    const int before = rightsOfTexts(flags);

    PimoSecurityEdit dialog(nullptr);
    dialog.lCode->setText(cellText(row, CodeColumn));
    dialog.lName->setText(cellText(row, NameColumn));
    dialog.cWriteAccess->setChecked(before & (1 << WriteAccess));
    dialog.cStoreAccess->setChecked(before & (1 << StoreAccess));
    dialog.cRemoteAccess->setChecked(before & (1 << RemoteAccess));
    dialog.cNoPassword->setChecked(before & (1 << PasswordDisabled));
    if (dialog.exec() != QDialog::Accepted || !presentAfterDialog(deviceId))
        return;

    const bool boxes[RightCount]
        = { dialog.cWriteAccess->isChecked(), dialog.cStoreAccess->isChecked(),
              dialog.cRemoteAccess->isChecked(), dialog.cNoPassword->isChecked() };
    int after = 0;
    for (int right = 0; right < RightCount; ++right)
        after |= int(boxes[right]) << right;
    const QString codeLabel = dialog.lCode->text();
    const QString name = dialog.lName->text();

    const QStringList removed = removedRights(before, after);
    if (!removed.isEmpty()) {
        const bool yes = confirm(tr("Remove Permissions"),
            tr("This removes %1 from %2 (%3) of device %4.\n\nRemoved permissions cannot be "
               "reinstated. Do you want to continue?")
                .arg(removed.join(QStringLiteral(", ")), name, codeLabel, deviceId.toString()));
        if (!yes || !presentAfterDialog(deviceId))
            return;
    }

    qCritical() << QStringLiteral("Edited security for PmBus: code %1, command %2, write %3, "
                                  "store %4, remote %5, password %6")
                       .arg(codeLabel, name)
                       .arg(int(boxes[WriteAccess]))
                       .arg(int(boxes[StoreAccess]))
                       .arg(int(boxes[RemoteAccess]))
                       .arg(int(boxes[PasswordDisabled]));
    const int code = parseCode(codeLabel);
    PmBusManager* manager = PmBusManager::instance();
    manager->requestPmBusWriteWord(
        writeRightsCorrelator, deviceId, MFR_ACCESS_RIGHTS_WRITE, writeWord(code, after));
    manager->requestPmBusAccessRightsRead(readOneCorrelator, deviceId, { code });
}

void PimoSecurityTab::readButtonClicked(int row)
{
    const Device* device = tableTarget();
    if (!device || row < 0 || row >= twRights->rowCount())
        return;
    const int code = codeOfRow(row);
    const DMTHexCode* command = commandOf(code);
    if (!canRead(command))
        return;
    const int bytes = command->size() / 2;
    const SDeviceId& deviceId = device->getDeviceId();
    PmBusManager* manager = PmBusManager::instance();
    if (command->flags() & DMTHexCode::BLOCK) {
        manager->requestPmBusReadByteArray(testReadCorrelator, deviceId, code, bytes + 1);
        return;
    }
    switch (bytes) {
    case 1:
        manager->requestPmBusReadByte(testReadCorrelator, deviceId, code);
        break;
    case 2:
        manager->requestPmBusReadWord(testReadCorrelator, deviceId, code);
        break;
    case 4:
        manager->requestPmBusReadDoubleWord(testReadCorrelator, deviceId, code);
        break;
    default:
        break;
    }
}

void PimoSecurityTab::writeButtonClicked(int row)
{
    const Device* device = tableTarget();
    if (!device || row < 0 || row >= twRights->rowCount())
        return;
    const int code = codeOfRow(row);
    const DMTHexCode* command = commandOf(code);
    if (!canWrite(command) || (command->flags() & DMTHexCode::BLOCK))
        return;
    const int bytes = command->size() / 2;
    if (bytes != 0 && bytes != 1 && bytes != 2 && bytes != 4)
        return;

    const SDeviceId deviceId = device->getDeviceId();
    const QString target = QStringLiteral("%1 (%2)").arg(command->name(), codeText(code));
    const QString question = bytes == 0
        ? tr("Send the command %1 to device %2?").arg(target, deviceId.toString())
        : tr("Write the value %1 to %2 of device %3?")
              .arg(toHexString(0, 2 * bytes, true), target, deviceId.toString());
    if (!confirm(tr("Test Write"),
            question
                + tr("\n\nThe device acts on it at once, and some commands change it for good.")))
        return;
    if (!stillSelected(deviceId))
        return;

    PmBusManager* manager = PmBusManager::instance();
    switch (bytes) {
    case 0:
        manager->requestPmBusSendByte(testWriteCorrelator, deviceId, code);
        break;
    case 1:
        manager->requestPmBusWriteByte(testWriteCorrelator, deviceId, code, 0);
        break;
    case 2:
        manager->requestPmBusWriteWord(testWriteCorrelator, deviceId, code, 0);
        break;
    default:
        manager->requestPmBusWriteDoubleWord(testWriteCorrelator, deviceId, code, 0);
        break;
    }
}

void PimoSecurityTab::pmBusWriteWordDone(
    void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error)
{
    Q_UNUSED(deviceId)
    Q_UNUSED(command)
    Q_UNUSED(value)
    if (correlator != writeRightsCorrelator || error.isEmpty())
        return;
    report("PMBus write word failed with error", tr("PMBus Write Word Failed"),
        tr("PMBus write word failed"), error);
}

void PimoSecurityTab::on_pbProvePresence_clicked()
{
    const Device* device = targetDevice();
    if (!device)
        return;
    presenceDevice = device->getDeviceId();
    PmBusManager::instance()->requestPmBusSendByte(
        pbProvePresence, presenceDevice, MFR_PHYSICAL_PRESENCE);
    presenceTimer->start(presenceIntervalMs);
}

void PimoSecurityTab::getPresenceStatus()
{
    if (presenceReportOpen)
        return;
    if (!targetDevice())
        return;
    if (!stillSelected(presenceDevice)) {
        stopPresenceCheck();
        return;
    }
    PmBusManager::instance()->requestPmBusReadDoubleWord(
        pbProvePresence, presenceDevice, MFR_PHYSICAL_PRESENCE_STATUS);
}

void PimoSecurityTab::pmBusReadDoubleWordDone(
    void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error)
{
    Q_UNUSED(command)
    if (correlator != pbProvePresence)
        return;
    // A late status of a check that ended, or of another device, changes nothing.
    if (!presenceTimer->isActive() || !sameDevice(deviceId, presenceDevice)
        || !stillSelected(deviceId))
        return;
    if (!error.isEmpty()) {
        if (presenceReportOpen) {
            qWarning() << "PMbus read double word failed with error" << error;
            return;
        }
        presenceReportOpen = true;
        report("PMbus read double word failed with error", tr("PMBus Read Double Word Failed"),
            tr("PMBus read double word failed"), error);
        presenceReportOpen = false;
        return;
    }

    const quint32 status = quint32(value);
    const PresenceSeconds seconds = presenceSeconds(status);
    const QString look
        = QStringLiteral(" QPushButton { border: 4px solid black; background-color: %1; } ");
    if (seconds.pre != 0) {
        pbProvePresence->setStyleSheet(look.arg(QStringLiteral("orange")));
        pbProvePresence->setText(
            tr("You have %1 seconds left to press the button on your evaluation kit")
                .arg(seconds.pre));
    } else if (seconds.post != 0) {
        pbProvePresence->setStyleSheet(look.arg(QStringLiteral("lightGreen")));
        pbProvePresence->setText(
            tr("You have %1 seconds left to perform actions requiring local presence")
                .arg(seconds.post));
    } else {
        stopPresenceCheck();
    }
    qCritical() << QStringLiteral("value %1, preTimerSecs %2, postTimerSecs %3")
                       .arg(toHexString(int(status), 8, true))
                       .arg(seconds.pre)
                       .arg(seconds.post);
}

void PimoSecurityTab::stopPresenceCheck()
{
    presenceTimer->stop();
    pbProvePresence->setStyleSheet(QString());
    pbProvePresence->setText(tr("Click to perform local presence check"));
}

void PimoSecurityTab::report(
    const char* warning, const QString& title, const QString& text, const QString& error)
{
    qWarning() << warning << error;
    QMessageBox::critical(this, title, text, QMessageBox::Ok);
}

bool PimoSecurityTab::confirm(const QString& title, const QString& text)
{
    return QMessageBox::warning(
               this, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}
