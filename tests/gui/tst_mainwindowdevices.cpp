// The main window with devices: device workspaces, tool tips, the device box,
// the power-down prompt at exit and the device details dialog.
#include "CatalogueParts.h"
#include "CommonDataModel.h"
#include "ConfigFile.h"
#include "DeviceWindowSupport.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "Helpers.h"
#include "LogCapture.h"
#include "MainWindow.h"
#include "MainWindowHelpers.h"
#include "ModelInformation.h"
#include "ModelRecords.h"
#include "OtpMap.h"
#include "PimoOtpMap.h"
#include "RomFileLayout.h"
#include "SDeviceMonitorData.h"
#include "Settings.h"
#include "ShowDevice.h"
#include "ShowStartup.h"
#include "TestEnvironment.h"
#include "ui_MainWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

QListWidgetItem* entry(MainWindow& window, const QString& text)
{
    const QList<QListWidgetItem*> items
        = workspaceList(window)->findItems(text, Qt::MatchExactly);
    return items.isEmpty() ? nullptr : items.first();
}

QString picture(const QListWidgetItem* item)
{
    return item->data(MainWindow::DecorationPathRole).toString();
}

// A window whose current workspace is the Pimo model's.
std::unique_ptr<MainWindow> windowWithModelWorkspace()
{
    auto window = std::make_unique<MainWindow>();
    window->createWorkspaceForModel(
        pimoModel, DeviceManager::getLatestFirmware(5, nullptr, &pimoModel), true, false);
    return window;
}

// The device's stored current-sense calibration of phase 0: gain and offset
// words of the OTP image.
void setIoutCal(SDeviceInfo& info, int gainWord, int offsetWord)
{
    PimoOtpMap map;
    map.setRevisionAndModel(info.mfrRevision, info.mfrModel);
    QVERIFY(!map.ioutCals.isEmpty());
    info.otp.insert(map.ioutCals.at(0)->gain.startAddress(), gainWord);
    info.otp.insert(map.ioutCals.at(0)->offset.startAddress(), offsetWord);
    info.otp.insert(map.MFR_IOUT_RD_FACTOR.startAddress(), 0x0400);
}

} // namespace

class TestMainWindowDevices : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedDevices> devices;
    // Scripted answers of the status reads: SDeviceId text -> word, or an
    // error text when the word is negative.
    QMap<QString, int> statusWords;
    // Errors of status cycles that read the word and failed after it.
    QMap<QString, QString> statusErrors;
    QMap<QString, QString> powerDownErrors;
    QStringList statusRequests;
    QStringList powerDownRequests;
    bool answerPowerDowns = true;

private slots:
    void initTestCase()
    {
        loadSettings(nullptr);
        initGlobalModels();
        devices = std::make_unique<ScriptedDevices>();

        answerStatusReads();
        PmBusManager* bus = PmBusManager::instance();
        connect(bus, &PmBusManager::powerDownDeviceQueue, this,
            [this](void* correlator, const SDeviceId& deviceId) {
                powerDownRequests << deviceId.toString();
                if (!answerPowerDowns)
                    return;
                const QString error = powerDownErrors.value(deviceId.toString());
                QTimer::singleShot(0, this, [=] {
                    emit PmBusManager::instance()->powerDownDeviceDone(
                        correlator, deviceId, error);
                });
            });
    }

    void init()
    {
        singleInstance = false;
        ModeFlags::batch = false;
        ModeFlags::expert = false;
        setGlobalModel(pimoModel, QString(), true);
        statusWords.clear();
        statusErrors.clear();
        powerDownErrors.clear();
        statusRequests.clear();
        powerDownRequests.clear();
        answerPowerDowns = true;
    }

    void cleanup()
    {
        ScriptedDevices::removeAll();
        ModeFlags::expert = false;
    }

    void deviceAddedWhileModelWorkspaceIsCurrent()
    {
        auto window = windowWithModelWorkspace();
        QListWidgetItem* model = workspaceList(*window)->currentItem();
        QVERIFY(model);

        const Device* device = ScriptedDevices::add(0x40);
        QVERIFY(device);
        QListWidgetItem* item = entry(*window, "RD5401P01:0x40");
        QVERIFY(item);
        QCOMPARE(item->data(MainWindow::SerialRole).toString(), device->getDeviceInfo().mfrSerial);
        QCOMPARE(item->data(MainWindow::WorkspaceIdRole).toString(),
            device->getDeviceInfo().mfrSerial);
        QCOMPARE(item->data(MainWindow::ModelRole).toString(), pimoModel);
        QCOMPARE(item->data(MainWindow::RevisionRole).toString(),
            QString(ScriptedDevices::pimoRevision));
        QCOMPARE(picture(item), getImagePath("no-icon-mini.png"));
        QCOMPARE(workspaceList(*window)->currentItem(), model);
        QVERIFY(!DeviceManager::instance()->getSelectedDevice());
        QVERIFY(window->hasWorkspace(device->getDeviceInfo().mfrSerial));
    }

    // A device of another model of the family moves the type's record (maps,
    // layout, facts) only when its workspace becomes current; the entry and
    // the tool tip name it by model and address, the tool tip's device id by
    // adapter and address.
    void typeRecordFollowsTheCurrentWorkspaceOnly()
    {
        auto window = windowWithModelWorkspace();
        const SGlobalModel* record = getGlobalModel(5, false);
        const QString otherModel = QStringLiteral("RD5401P05");
        Device* device = ScriptedDevices::add(0x40, ScriptedDevices::pimo(0x40, otherModel));
        QVERIFY(device);
        QCOMPARE(globalDeviceModel.toString(), pimoModel);
        QCOMPARE(record->otpMap->model(), pimoModel);
        QCOMPARE(record->modelInformation->model, pimoModel);
        QCOMPARE(record->romFileLayout->getDeviceModel(), pimoModel);

        QListWidgetItem* item = entry(*window, "RD5401P05:0x40");
        QVERIFY(item);
        workspaceList(*window)->setCurrentItem(item);
        QCOMPARE(DeviceManager::instance()->getSelectedDevice(), device);
        QCOMPARE(globalDeviceModel.toString(), otherModel);
        QCOMPARE(record->otpMap->model(), otherModel);
        QCOMPARE(record->modelInformation->model, otherModel);
        QCOMPARE(record->romFileLayout->getDeviceModel(), otherModel);

        window->updateDeviceTooltips();
        QCOMPARE(item->toolTip().section('\n', 0, 0),
            QStringLiteral("Workspace name 'RD5401P05:0x40', model 'RD5401P05', serial '%1', "
                           "deviceId 'RM6COM0001:0x40'")
                .arg(device->getDeviceInfo().mfrSerial));
    }

    // A device whose serial could not be read gets an entry of its own: the
    // model workspace's entry, which carries no serial, is neither taken over
    // when the device comes nor hidden when it goes.
    void deviceWithoutSerialLeavesTheModelEntryAlone()
    {
        auto window = windowWithModelWorkspace();
        QListWidget* list = workspaceList(*window);
        QListWidgetItem* model = list->currentItem();
        QVERIFY(model);

        SDeviceInfo info = ScriptedDevices::pimo(0x40);
        info.mfrSerial = QString();
        QVERIFY(ScriptedDevices::add(0x40, info));
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentItem(), model);
        QCOMPARE(model->text(), pimoModel);
        QCOMPARE(model->data(MainWindow::WorkspaceIdRole).toString(), pimoModel);
        QListWidgetItem* device = entry(*window, "RD5401P01:0x40");
        QVERIFY(device);
        QVERIFY(device != model);

        ScriptedDevices::remove(0x40);
        QVERIFY(device->isHidden());
        QVERIFY(!model->isHidden());
    }

    // A device announced and gone before its identification has no entry: the
    // entry of a device without a serial stays.
    void deviceGoneBeforeItsIdentificationHidesNoEntry()
    {
        auto window = windowWithModelWorkspace();
        SDeviceInfo info = ScriptedDevices::pimo(0x40);
        info.mfrSerial = QString();
        QVERIFY(ScriptedDevices::add(0x40, info));
        QListWidgetItem* device = entry(*window, "RD5401P01:0x40");
        QVERIFY(device);

        emit SlaveManager::instance()->slaveAdded(ScriptedDevices::adapter, char(0x46));
        ScriptedDevices::remove(0x46);
        emit PmBusManager::instance()->discoverDeviceDone(DeviceManager::instance(),
            ScriptedDevices::id(0x46), SDeviceInfo(), QStringLiteral("issueCmd: NAK"));
        QVERIFY(!device->isHidden());
    }

    void deviceAddedToAnEmptyListBecomesCurrentAndSelected()
    {
        MainWindow window;
        const Device* device = ScriptedDevices::add(0x41);
        QListWidgetItem* item = entry(window, "RD5401P01:0x41");
        QVERIFY(item);
        QCOMPARE(workspaceList(window)->currentItem(), item);
        QCOMPARE(DeviceManager::instance()->getSelectedDevice(), device);
    }

    void removedDeviceIsHiddenAndTheCurrentEntryMovesLater()
    {
        auto window = windowWithModelWorkspace();
        QListWidget* list = workspaceList(*window);
        const Device* device = ScriptedDevices::add(0x40);
        QListWidgetItem* item = entry(*window, "RD5401P01:0x40");
        QVERIFY(!DeviceManager::instance()->getSelectedDevice());
        // Switching to a device's workspace selects the device.
        list->setCurrentItem(item);
        QCOMPARE(list->currentItem(), item);
        QCOMPARE(DeviceManager::instance()->getSelectedDevice(), device);

        ScriptedDevices::remove(0x40);
        QVERIFY(item->isHidden());
        QVERIFY(window->moveCurrentTimer()->isActive());
        QCOMPARE(window->moveCurrentTimer()->interval(), 5000);
        QVERIFY(window->moveCurrentTimer()->isSingleShot());
        QCOMPARE(list->currentItem(), item); // not before the delay

        window->moveWorkspaceCurrent();
        QCOMPARE(list->currentItem(), list->item(0));
        QVERIFY(!list->currentItem()->isHidden());
        QCOMPARE(list->currentItem()->text(), pimoModel);
        QVERIFY(!DeviceManager::instance()->getSelectedDevice());

        // The workspace stays: the device finds its entry again.
        QVERIFY(window->hasWorkspace(ScriptedDevices::pimo(0x40).mfrSerial));
    }

    // Edits marked as not yet written to the selected device lose their
    // markers with the device: the workspace the window moves to shows none.
    void editMarkersGoWithTheSelectedDevice()
    {
        auto window = windowWithModelWorkspace();
        QListWidget* list = workspaceList(*window);
        Device* device = ScriptedDevices::add(0x40);
        list->setCurrentItem(entry(*window, "RD5401P01:0x40"));
        QCOMPARE(DeviceManager::instance()->getSelectedDevice(), device);
        CommonDataModel* working = currentGlobalModel->dataModel;
        device->loadConfiguration(*working, InterpretDeviceCache);
        DeviceManager::instance()->recomputeEdits();
        DMTDouble& delay = working->TmOnDelay;
        const double old = delay.value();
        delay.setValue(old + 1);
        QVERIFY(delay.isWriteRequired());
        QVERIFY(DeviceManager::instance()->getVotpEdits().contains(&delay));

        ScriptedDevices::remove(0x40);
        const bool markedAfterRemoval = delay.isWriteRequired();
        window->moveWorkspaceCurrent();
        QCOMPARE(list->currentItem()->text(), pimoModel);
        const bool markedAfterMove = delay.isWriteRequired();
        const bool listed = !DeviceManager::instance()->getVotpEdits().isEmpty()
            || !DeviceManager::instance()->getNonVotpEdits().isEmpty();
        delay.setValue(old);
        QVERIFY(!markedAfterRemoval);
        QVERIFY(!markedAfterMove);
        QVERIFY(!listed);
    }

    // Loading the default project of a new device workspace runs the events:
    // a device removed meanwhile leaves no entry shown for it.
    void deviceGoneWhileItsWorkspaceLoads()
    {
        auto window = windowWithModelWorkspace();
        const QString projects = homeDir() + "/projects";
        QVERIFY(QDir().mkpath(projects));
        const QString project = projects + "/" + pimoModel + ".app";
        SGlobalModel* record = currentGlobalModel;
        ConfigFile file;
        QVERIFY(file.save(project, *record->dataModel, *record->otpMap, *record->projectGroups,
            record->revision->toString()));

        QTimer::singleShot(0, this, [] { ScriptedDevices::remove(0x40); });
        ScriptedDevices::add(0x40);
        QFile::remove(project);
        QVERIFY(!DeviceManager::instance()->findDevice(ScriptedDevices::id(0x40)));
        QVERIFY(window->hasWorkspace(ScriptedDevices::pimo(0x40).mfrSerial));
        const QListWidgetItem* item = entry(*window, "RD5401P01:0x40");
        QVERIFY(item);
        QVERIFY(item->isHidden());
        QVERIFY(window->moveCurrentTimer()->isActive());
    }

    void deviceBackWithinTheDelayKeepsItsEntry()
    {
        auto window = windowWithModelWorkspace();
        QListWidget* list = workspaceList(*window);
        QListWidgetItem* model = list->currentItem();
        ScriptedDevices::add(0x40);
        QListWidgetItem* item = entry(*window, "RD5401P01:0x40");
        const int entries = list->count();

        ScriptedDevices::remove(0x40);
        QVERIFY(item->isHidden());
        ScriptedDevices::add(0x40);
        QCOMPARE(entry(*window, "RD5401P01:0x40"), item);
        QVERIFY(!item->isHidden());
        QCOMPARE(list->count(), entries);

        window->moveWorkspaceCurrent(); // the delay runs out
        QCOMPARE(list->currentItem(), model);
    }

    void pimoCalibrationGoesIntoTheDevicesOwnWorkspace()
    {
        MainWindow window;
        SDeviceInfo first = ScriptedDevices::pimo(0x40);
        setIoutCal(first, 0x40, 0x00);
        ScriptedDevices::add(0x40, first);
        QListWidgetItem* firstEntry = entry(window, "RD5401P01:0x40");
        QCOMPARE(workspaceList(window)->currentItem(), firstEntry);
        CommonDataModel* working = currentGlobalModel->dataModel;
        const double firstGain = working->ioutCalList.at(0)->Gain.value();
        QCOMPARE(firstGain, 0.5); // 0x40 as an unsigned 1.7 number

        // Another Pimo device: its calibration is its own workspace's, the
        // working model (the first device's) keeps its values.
        SDeviceInfo second = ScriptedDevices::pimo(0x44);
        setIoutCal(second, 0x60, 0x00);
        ScriptedDevices::add(0x44, second);
        QCOMPARE(workspaceList(window)->currentItem(), firstEntry);
        QCOMPARE(working->ioutCalList.at(0)->Gain.value(), firstGain);
        CommonDataModel* own = window.workspaceModel(second.mfrSerial);
        QVERIFY(own);
        QCOMPARE(own->ioutCalList.at(0)->Gain.value(), 0.75);

        // Switching to it brings its calibration into the working model.
        workspaceList(window)->setCurrentItem(entry(window, "RD5401P01:0x44"));
        QCOMPARE(working->ioutCalList.at(0)->Gain.value(), 0.75);
    }

    void startupScreenFramesFittingModels()
    {
        ScriptedDevices::add(0x40);
        ShowStartup screen(nullptr, Qt::Dialog, nullptr);
        QPushButton* fitting = screen.findChild<QPushButton*>("pbRD5401P01");
        QPushButton* other = screen.findChild<QPushButton*>("pbRM6430L02");
        // Usable or not from the start; the frames come with the refresh.
        QVERIFY(fitting->isEnabled());
        QVERIFY(!other->isEnabled());
        screen.highlightButtons();
        QVERIFY(fitting->styleSheet().contains("border: 4px solid purple;"));
        QVERIFY(fitting->isEnabled());
        QVERIFY(!other->styleSheet().contains("border"));
        QVERIFY(!other->isEnabled());

        // Firmware that is supported but not released: orange.
        allowUnsupportedRev.setValue(true);
        SDeviceInfo unreleased = ScriptedDevices::pimo(0x44);
        unreleased.mfrRevision = QStringLiteral("RevA 01.02.69");
        const Device* device = ScriptedDevices::add(0x44, unreleased);
        allowUnsupportedRev.setValue(false);
        QVERIFY(device->isFwSupported() && !device->isFwReleased());
        ScriptedDevices::remove(0x40);
        screen.highlightButtons();
        QVERIFY(fitting->styleSheet().contains("border: 4px solid orange;"));
    }

    void startupScreenBindsTheWorkspaceToTheFittingDevice()
    {
        // A device whose model name differs only in case fits, and takes the
        // catalogue's name.
        SDeviceInfo info = ScriptedDevices::pimo(0x40, QStringLiteral("rd5401p01"));
        Device* device = ScriptedDevices::add(0x40, info);
        QVERIFY(device->isFwSupported());

        MainWindow window;
        DialogAnswerer answerer;
        answerer << clickOnScreen("pbRD5401P01", true);
        QVERIFY(window.startupScreen(nullptr));
        QCOMPARE(device->getDeviceInfo().mfrModel, pimoModel);
        QCOMPARE(device->getDeviceInfo().mfrRevision, QString(ScriptedDevices::pimoRevision));
        QListWidgetItem* current = workspaceList(window)->currentItem();
        QVERIFY(current);
        QCOMPARE(current->data(MainWindow::SerialRole).toString(), info.mfrSerial);
        QCOMPARE(current->text(), QStringLiteral("RD5401P01:0x40"));
        QCOMPARE(DeviceManager::instance()->getSelectedDevice(), device);
        QVERIFY(!window.hasWorkspace(pimoModel));
        window.hide();
    }

    // A new project for a model that a device fits reloads that device's
    // workspace: unsaved edits there are asked about first, also when
    // another workspace is current.
    void newProjectAsksAboutTheDeviceWorkspaceItReloads()
    {
        auto window = windowWithModelWorkspace();
        QListWidget* list = workspaceList(*window);
        QListWidgetItem* model = list->currentItem();
        const Device* device = ScriptedDevices::add(0x40);
        QVERIFY(device);
        const QString serial = device->getDeviceInfo().mfrSerial;
        list->setCurrentItem(entry(*window, "RD5401P01:0x40"));
        currentGlobalModel->dataModel->VOut.setValue(0.85);
        list->setCurrentItem(model);
        QCOMPARE(window->unsavedWorkspaces(), QStringList { serial });
        window->show();

        DialogAnswerer answerer;
        answerer << clickOnScreen("pbRD5401P01", true) << DialogAnswer::press(QMessageBox::Cancel);
        window->findChild<QAction*>("action_New")->trigger();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Changes have not been saved!"));
        // The workspace is named as the list shows it, not by its serial.
        QVERIFY2(answerer.seen().at(1).informativeText.endsWith(": RD5401P01:0x40"),
            qPrintable(answerer.seen().at(1).informativeText));
        QCOMPARE(list->currentItem(), model);
        QCOMPARE(window->workspaceModel(serial)->VOut.value(), 0.85);
        window->hide();
    }

    void toolTips_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("readBack");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("notes");
        QTest::newRow("reserved address, read back")
            << 0x28 << true << true << "error-icon-mini.png"
            << "\n - Address 0x28 is a reserved address and should not be used in production!";
        QTest::newRow("reserved address, not read back")
            << 0x28 << true << false << "error-icon-mini.png"
            << "\n - Readback has not been performed yet!"
               "\n - Address 0x28 is a reserved address and should not be used in production!";
        QTest::newRow("production address, not read back")
            << 0x40 << true << false << "warning-icon-mini.png"
            << "\n - Readback has not been performed yet!";
        QTest::newRow("production address, read back")
            << 0x40 << true << true << "no-icon-mini.png" << "";
        QTest::newRow("not selected") << 0x28 << false << false << "no-icon-mini.png" << "";
    }

    void toolTips()
    {
        QFETCH(int, address);
        QFETCH(bool, selected);
        QFETCH(bool, readBack);
        QFETCH(QString, picture);
        QFETCH(QString, notes);

        auto window = windowWithModelWorkspace();
        Device* device = ScriptedDevices::add(address);
        device->setReadbackDone(readBack);
        DeviceManager::instance()->selectDevice(selected ? device : nullptr);
        window->updateDeviceTooltips();

        const QString idText = "RD5401P01:" + toHexString(address, 2, true);
        QListWidgetItem* item = entry(*window, idText);
        QVERIFY(item);
        QCOMPARE(::picture(item), getImagePath(picture));
        const QString serial = device->getDeviceInfo().mfrSerial;
        QCOMPARE(item->toolTip(),
            QStringLiteral("Workspace name '%1', model 'RD5401P01', serial '%2', deviceId "
                           "'RM6COM0001:%3'")
                    .arg(idText, serial, idText.mid(10))
                + notes);
    }

    void toolTipsSkipDevicesWithoutSupportedFirmware()
    {
        auto window = windowWithModelWorkspace();
        SDeviceInfo info = ScriptedDevices::pimo(0x28);
        info.mfrRevision = QStringLiteral("RevA 00.00.01");
        Device* device = ScriptedDevices::add(0x28, info);
        QVERIFY(!device->isFwSupported());
        DeviceManager::instance()->selectDevice(device);
        window->updateDeviceTooltips();
        QCOMPARE(picture(entry(*window, "RD5401P01:0x28")), getImagePath("no-icon-mini.png"));
    }

    void deviceBoxFollowsTheSelectedDevice()
    {
        auto window = windowWithModelWorkspace();
        const auto label = [&window](const char* name) {
            return window->findChild<QLabel*>(QLatin1String(name));
        };
        QCOMPARE(label("lDeviceModel")->text(), QStringLiteral("No device selected"));
        QVERIFY(label("lDeviceConfiguredStatus")->text().isEmpty());

        Device* device = ScriptedDevices::add(0x40);
        DeviceManager::instance()->selectDevice(device);
        QCOMPARE(label("lDeviceModel")->text(), pimoModel);
        QCOMPARE(label("lDeviceAddressText")->text(), QStringLiteral("0x40"));
        QCOMPARE(label("lDeviceVersion")->text(), QString(ScriptedDevices::pimoRevision));
        QCOMPARE(label("lDeviceApplication")->text(), QStringLiteral("Firmware"));
        QCOMPARE(label("lDeviceVotpBootedStatus")->text(), QStringLiteral("Yes"));
        // Status labels: image elements that the details dialog reads.
        QCOMPARE(label("lDeviceVersionStatus")->text(), getImageTag("good-icon-mini.png"));
        QCOMPARE(label("lDeviceConfiguredStatus")->text(),
            getImageTag("partial-good-icon-mini.png"));
        QCOMPARE(label("lDeviceConfiguredStatus")->toolTip(),
            QStringLiteral("Device is configured (volatile)"));
        QVERIFY(!window->findChild<QPushButton*>("pbDeviceDetails")->isVisibleTo(window.get()));

        ModeFlags::expert = true;
        window->refreshUi();
        QVERIFY(window->findChild<QPushButton*>("pbDeviceDetails")->isVisibleTo(window.get()));
    }

    // A new record or a register write of the selected device shows at once:
    // after a virtual OTP load by a wizard, or its end, the box tells the
    // device's present state.
    void deviceBoxFollowsTheDevicesRecord()
    {
        auto window = windowWithModelWorkspace();
        const auto label = [&window](const char* name) {
            return window->findChild<QLabel*>(QLatin1String(name));
        };
        Device* device = ScriptedDevices::add(0x40);
        DeviceManager::instance()->selectDevice(device);
        QCOMPARE(label("lDeviceVotpBootedStatus")->text(), QStringLiteral("Yes"));

        const int votpcs = deviceRegAddress(
            5, QStringLiteral("CMC_VOTPCS"), false, ScriptedDevices::pimoRevision);
        QVERIFY(votpcs >= 0);
        SDeviceInfo unloaded = ScriptedDevices::pimo(0x40);
        unloaded.registers.insert(votpcs, 0x2);
        DeviceManager::instance()->updateDeviceInfo(ScriptedDevices::id(0x40), unloaded);
        QCOMPARE(label("lDeviceVotpBootedStatus")->text(), QStringLiteral("No"));
        QCOMPARE(label("lDeviceConfiguredStatus")->text(), getImageTag("error-icon-mini.png"));

        emit PmBusManager::instance()->writeRegisterDone(
            nullptr, ScriptedDevices::id(0x40), votpcs, 0x1, 0x1, QString());
        QCOMPARE(label("lDeviceVotpBootedStatus")->text(), QStringLiteral("Yes"));
        QCOMPARE(label("lDeviceConfiguredStatus")->text(),
            getImageTag("partial-good-icon-mini.png"));
    }

    void powerDownPrompt()
    {
        MainWindow window;
        ScriptedDevices::add(0x44);
        ScriptedDevices::add(0x40);
        ScriptedDevices::add(0x41); // power good negated
        ScriptedDevices::add(0x42); // status read fails
        SDeviceInfo idle = ScriptedDevices::pimo(0x43);
        idle.registers.clear(); // no active configuration: not asked
        ScriptedDevices::add(0x43, idle);
        statusWords.insert("RM6COM0001:0x41", 0x0840);
        statusWords.insert("RM6COM0001:0x42", -1);

        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::No);
        window.promptToPowerDownDevices();
        QCOMPARE(statusRequests.size(), 4);
        QVERIFY(!statusRequests.contains("RM6COM0001:0x43"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Device(s) Powered On"));
        QCOMPARE(answerer.seen().at(0).text,
            QStringLiteral("The following devices are still powered on:\n\nRD5401P01:0x40\n"
                           "RD5401P01:0x42 (power state unknown)\nRD5401P01:0x44\n\nWould you "
                           "like to power them all down?"));
        QVERIFY(powerDownRequests.isEmpty());

        // Yes: the listed devices are powered down and the replies awaited.
        answerer.clear();
        answerer << DialogAnswer::press(QMessageBox::Yes);
        window.promptToPowerDownDevices();
        powerDownRequests.sort();
        QCOMPARE(powerDownRequests,
            QStringList({ "RM6COM0001:0x40", "RM6COM0001:0x42", "RM6COM0001:0x44" }));
        QCOMPARE(answerer.seen().size(), 1); // no failure to report
    }

    void powerDownSkipsADeviceGoneDuringTheQuestion_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("removed") << false;
        QTest::newRow("replaced by another device") << true;
    }

    // The answer comes after the device at 0x41 went (and, in the second
    // case, another device was listed at its address): only the device still
    // listed as it was asked about is powered down.
    void powerDownSkipsADeviceGoneDuringTheQuestion()
    {
        QFETCH(bool, replaced);
        MainWindow window;
        ScriptedDevices::add(0x40);
        ScriptedDevices::add(0x41);

        DialogAnswerer answerer;
        answerer << DialogAnswer::call([replaced](QWidget* dialog) {
            ScriptedDevices::remove(0x41);
            if (replaced)
                ScriptedDevices::add(0x41);
            qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::Yes)->click();
        });
        window.promptToPowerDownDevices();
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Device(s) Powered On"));
        QCOMPARE(powerDownRequests, QStringList { "RM6COM0001:0x40" });
    }

    void powerDownFailuresAreReported()
    {
        MainWindow window;
        ScriptedDevices::add(0x40);
        ScriptedDevices::add(0x44);
        powerDownErrors.insert("RM6COM0001:0x44", "issueCmd: NAK");

        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        window.promptToPowerDownDevices();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Power Down Failed"));
        QVERIFY(answerer.seen().at(1).text.contains("RD5401P01:0x44: issueCmd: NAK"));
        QVERIFY(!answerer.seen().at(1).text.contains("0x40"));
    }

    void powerDownWaitsAreBounded()
    {
        MainWindow window;
        window.setDeviceReplyBudget(50);
        ScriptedDevices::add(0x40);
        answerPowerDowns = false;

        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::press(QMessageBox::Ok);
        window.promptToPowerDownDevices();
        QCOMPARE(powerDownRequests.size(), 1);
        QCOMPARE(answerer.seen().size(), 2);
        QVERIFY(answerer.seen().at(1).text.contains("did not answer"));

        // A status read that never answers lists the device as unknown.
        disconnect(PmBusManager::instance(), &PmBusManager::monitorDeviceQueue, this, nullptr);
        answerer.clear();
        answerer << DialogAnswer::press(QMessageBox::No);
        window.promptToPowerDownDevices();
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(answerer.seen().at(0).text.contains("RD5401P01:0x40 (power state unknown)"));
        answerStatusReads();
    }

    void confirmedExitOffersThePowerDown()
    {
        MainWindow window;
        ScriptedDevices::add(0x40);
        window.show();
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::press(QMessageBox::No);
        QVERIFY(window.close());
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Exit Application"));
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Device(s) Powered On"));
        QVERIFY(powerDownRequests.isEmpty());
    }

    // A cycle that read STATUS_WORD and failed in a later step still tells
    // the power state; only a cycle without the word leaves it unknown.
    void powerDownPromptUsesAWordReadBeforeAFailure()
    {
        MainWindow window;
        ScriptedDevices::add(0x40); // powered, unlock failed after the word
        ScriptedDevices::add(0x41); // power good negated, unlock failed
        ScriptedDevices::add(0x42); // no word before the failure
        statusWords.insert("RM6COM0001:0x40", 0x0040);
        statusWords.insert("RM6COM0001:0x41", 0xA800);
        for (const char* id : { "RM6COM0001:0x40", "RM6COM0001:0x41", "RM6COM0001:0x42" })
            statusErrors.insert(id, "Unlock failed");

        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::No);
        window.promptToPowerDownDevices();
        QCOMPARE(statusRequests.size(), 3);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).text,
            QStringLiteral("The following devices are still powered on:\n\nRD5401P01:0x40\n"
                           "RD5401P01:0x42 (power state unknown)\n\nWould you like to power "
                           "them all down?"));
    }

    void nothingPoweredAsksNothing()
    {
        MainWindow window;
        ScriptedDevices::add(0x40);
        statusWords.insert("RM6COM0001:0x40", 0x0800);
        DialogAnswerer answerer;
        window.promptToPowerDownDevices();
        QCOMPARE(statusRequests.size(), 1);
        QCOMPARE(answerer.seen().size(), 0);
    }

    void detailsDialogWithoutDevice()
    {
        QMainWindow host;
        Ui::MainWindow form;
        form.setupUi(&host);
        ShowDevice dialog(nullptr, &form);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Device Details"));
        QCOMPARE(dialog.minimumSize(), QSize(790, 500));
        QCOMPARE(dialog.maximumSize(), QSize(790, 500));
        QVERIFY(dialog.isModal());
        QCOMPARE(dialog.lDeviceModel->text(), QStringLiteral("Test"));
        QCOMPARE(dialog.lDeviceSerial->text(), QStringLiteral("Test"));
        QCOMPARE(dialog.lDeviceModelStatus->text(), QStringLiteral("ico"));
        QCOMPARE(dialog.table->rowCount(), 3);
        QCOMPARE(dialog.table->columnCount(), 4);
        QVERIFY(dialog.table->item(0, 0)->icon().isNull());
    }

    void detailsStateTable_data()
    {
        QTest::addColumn<QString>("labelText");
        QTest::addColumn<QString>("overall");
        QTest::addColumn<QString>("nonVolatile");
        QTest::addColumn<QString>("volatileSide");
        const QString good = getImagePath("good-icon-mini.png");
        const QString good2 = getImagePath("good2-icon-mini.png");
        const QString partial = getImagePath("partial-good-icon-mini.png");
        const QString error = getImagePath("error-icon-mini.png");
        const QString warning = getImagePath("warning-icon-mini.png");
        QTest::newRow("good2") << getImageTag("good2-icon-mini.png") << good2 << good << partial;
        QTest::newRow("good") << getImageTag("good-icon-mini.png") << good << good << error;
        QTest::newRow("partial") << getImageTag("partial-good-icon-mini.png") << partial << error
                                 << partial;
        QTest::newRow("warning") << getImageTag("warning-icon-mini.png") << warning << error
                                 << error;
        QTest::newRow("last of two") << getImageTag("good-icon-mini.png") + " "
                + getImageTag("partial-good-icon-mini.png")
                                     << partial << error << partial;
        QTest::newRow("trailing blank") << getImageTag("good-icon-mini.png") + " " << ""
                                        << error << error;
        // A picture whose path merely contains a good picture's is not it.
        const QString lookalike = getImagePath("good-icon-mini.png") + ".old";
        QTest::newRow("lookalike") << "<img src=\"" + lookalike + "\" />" << lookalike << error
                                   << error;
    }

    void detailsStateTable()
    {
        QFETCH(QString, labelText);
        QFETCH(QString, overall);
        QFETCH(QString, nonVolatile);
        QFETCH(QString, volatileSide);

        QMainWindow host;
        Ui::MainWindow form;
        form.setupUi(&host);
        Device* device = ScriptedDevices::add(0x40);
        DeviceManager::instance()->selectDevice(device);
        form.lDeviceConfiguredStatus->setText(labelText);
        form.lDeviceConfiguredStatus->setToolTip("A\nB");
        form.lDeviceIoutCalStatus->setText(labelText);
        form.lDeviceIoutCalStatus->setToolTip(QString());
        form.lDeviceModelStatus->setText(getImageTag("good-icon-mini.png"));
        form.lDeviceModelStatus->setToolTip("model fits");
        form.lDeviceVersionStatus->clear();

        ShowDevice dialog(nullptr, &form);
        QCOMPARE(dialog.lDeviceModel->text(), pimoModel);
        QCOMPARE(dialog.lDeviceSerial->text(), device->getDeviceInfo().mfrSerial);
        QCOMPARE(dialog.lDeviceId->text(), QStringLiteral("VX"));
        QCOMPARE(dialog.lDeviceModelStatus->toolTip(), QStringLiteral("model fits"));
        QVERIFY(!dialog.lDeviceModelStatus->isHidden());
        QVERIFY(dialog.lDeviceVersionStatus->isHidden()); // empty on the main window

        for (int row : { 0, 2 }) {
            QCOMPARE(dialog.table->item(row, 0)->data(Qt::UserRole).toString(), overall);
            QCOMPARE(dialog.table->item(row, 0)->icon().isNull(), overall.isEmpty());
            QCOMPARE(dialog.table->item(row, 1)->data(Qt::UserRole).toString(), nonVolatile);
            QCOMPARE(dialog.table->item(row, 2)->data(Qt::UserRole).toString(), volatileSide);
            QCOMPARE(dialog.table->item(row, 0)->flags(), Qt::ItemIsEnabled);
            QCOMPARE(dialog.table->rowHeight(row), 60);
        }
        QCOMPARE(dialog.table->item(0, 3)->text(), QStringLiteral("A. B."));
        QCOMPARE(dialog.table->item(2, 3)->text(), QStringLiteral("."));
        QCOMPARE(dialog.table->columnWidth(3), 340);
    }

private:
    void answerStatusReads()
    {
        connect(PmBusManager::instance(), &PmBusManager::monitorDeviceQueue, this,
            [this](void* correlator, const SDeviceId& deviceId, bool readings) {
                statusRequests << deviceId.toString();
                const int word = statusWords.value(deviceId.toString(), 0);
                const QString error = word < 0 ? QStringLiteral("issueCmd: NAK")
                                               : statusErrors.value(deviceId.toString());
                QTimer::singleShot(0, this, [=] {
                    SDeviceMonitorData data;
                    data.statusWord = word < 0 ? 0 : word;
                    emit PmBusManager::instance()->monitorDeviceDone(
                        correlator, deviceId, readings, data, error);
                });
            });
    }
};

VRC_TEST_MAIN(TestMainWindowDevices)
#include "tst_mainwindowdevices.moc"
