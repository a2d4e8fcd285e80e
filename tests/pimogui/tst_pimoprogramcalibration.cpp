// The Pimo "Control && Program" page's end-of-line calibration commands
// (wizards, resets, programming into OTP) and its diagnostics logging. The
// PMBus manager is parked: the tests read the queued requests and play the
// replies. The calibration groups are hidden in this configuration, so their
// buttons are clicked directly.
#include "DeviceRecords.h"
#include "PimoPageFixture.h"
#include "PimoPart.h"

#include "CommonDataModel.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "LogCapture.h"
#include "Logger.h"
#include "MonitoringManager.h"
#include "ParkedWorkers.h"
#include "PimoOtpMap.h"
#include "PimoProgramTab.h"
#include "PmBusManager.h"
#include "ProgramPageCore.h"
#include "RomFileLayout.h"
#include "SlaveManager.h"
#include "Util.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QThread>
#include <QWizard>
#include <QtTest>

#include <memory>

using namespace vrctest;

using pimotest::revision;

namespace {

SDeviceId idAt(int address)
{
    return SDeviceId(serial, char(address), 5);
}

} // namespace

class TestPimoProgramCalibration : public QObject {
    Q_OBJECT

private:
    QThread parked;
    PimoDataModel* model = nullptr;
    SGlobalModel* record = nullptr;
    PimoOtpMap* map = nullptr;
    std::unique_ptr<QTabWidget> tabs;
    PimoProgramTab* page = nullptr;
    QList<QPair<DMTValue*, QString>> savedModel;
    QList<QUrl> opened;

    ProgramPageCore* core() const { return page->core(); }

    OtpValue* word(const QString& name) const
    {
        OtpValue* value = map->findValue(name);
        [&] { QVERIFY2(value, qPrintable(name)); }();
        return value;
    }

    // A configured Pimo OTP part whose calibration words are blank.
    SDeviceInfo pimoInfo(int address)
    {
        SDeviceInfo info = identifiedDevice(
            5, QStringLiteral("RD5401P01"), revision, QStringLiteral("SN%1").arg(address));
        const RomFileLayout& layout = info.romFileLayout;
        for (auto it = info.otp.begin(); it != info.otp.end(); ++it) {
            if (RomFileLayout::findRange(it.key(), layout.configuration) >= 0)
                it.value() = 0x1234;
        }
        info.otp[layout.getParamStatusAddress()] = 0xFFFD;
        for (int phase = 0; phase < 4; ++phase) {
            for (const QString& name : { QStringLiteral("PMB_IOUT_CAL_GAIN%1"),
                     QStringLiteral("PMB_IOUT_CAL_OFFSET%1") }) {
                const int at = word(name.arg(phase))->startAddress();
                info.otp[at] = layout.getBlankValue(at);
            }
            info.otp[word(QStringLiteral("MFR_TSENSE_EXT_REFV%1").arg(phase))->startAddress()] = 0;
        }
        info.registers[deviceRegAddress(5, QStringLiteral("VRC_FGFREQ2"), true, revision)] = 0x190;
        return info;
    }

    Device* addDevice(const SDeviceInfo& info, int address = 0x40, bool select = true)
    {
        DialogAnswerer answerer; // declines any offer to read the device
        emit SlaveManager::instance()->slaveAdded(serial, char(address));
        emit pm()->discoverDeviceDone(dm(), idAt(address), info, QString());
        Device* device = dm()->findDevice(idAt(address));
        if (!device)
            return nullptr;
        device->setFwSupported(true);
        if (select)
            dm()->selectDevice(device);
        QMetaObject::invokeMethod(page, "refreshUi");
        return device;
    }

    static void removeDevice(int address)
    {
        emit SlaveManager::instance()->slaveRemoved(serial, char(address));
    }

    void invoke(const char* slot) { QVERIFY(QMetaObject::invokeMethod(page, slot)); }

    // The working model holds a calibration of its own.
    void calibrateWorkingModel()
    {
        model->MfrIoutRdFactor.setValue(1234);
        model->ioutCalList.at(0)->Gain.setValue(1.02);
        model->ioutCalList.at(0)->Offset.setValue(0.5);
        model->ExtTempSenEnable.setValue(1);
        for (DMTDouble* offset : model->extTempOffsetList)
            offset->setValue(600);
    }

    // The word the map generates for the working model.
    int generatedWord(const QString& name)
    {
        map->generate(*model, revision, false);
        return word(name)->value() & 0xFFFF;
    }

    static QPushButton* boxButton(QWidget* dialog, const QString& text)
    {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box)
            return nullptr;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == text)
                return qobject_cast<QPushButton*>(button);
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
        record = getGlobalModel(5, false);
        map = qobject_cast<PimoOtpMap*>(record->otpMap);
        QVERIFY(map);
        startDeviceListWithParkedWorkers(parked);
        tabs = std::make_unique<QTabWidget>();
        page = new PimoProgramTab(tabs.get(), record);
        page->setProperty("myOriginalTabIndex", 0);
        tabs->addTab(page, page->objectName());
        for (DMTValue* value : model->values(true, true))
            savedModel.append({ value, value->toString() });
        ExternalLauncher launcher;
        launcher.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        setExternalLauncher(launcher);
    }

    void init()
    {
        ModeFlags::debug = false;
        ModeFlags::expert = false;
        ModeFlags::noLog = false;
        opened.clear();
    }

    void cleanup()
    {
        dm()->selectDevice(static_cast<Device*>(nullptr));
        removeDevice(0x40);
        removeDevice(0x44);
        core()->hideProgress();
        core()->pendingOtpData.clear();
        MonitoringManager::instance()->stop();
        ModeFlags::debug = false;
        ModeFlags::expert = false;
        ModeFlags::noLog = false;
        for (const auto& saved : qAsConst(savedModel)) {
            if (saved.first->toString() != saved.second)
                saved.first->setFromString(saved.second);
        }
    }

    void cleanupTestCase() { tabs.reset(); }

    // ---- Hidden groups, offsets ---------------------------------------------------------

    void calibrationGroupsHidden()
    {
        QCOMPARE(ModelInformation(globalDeviceModel.toString(), false).programFeatures, 0x182A);
        QVERIFY(page->gbEOLCalibration->isHidden());
        QVERIFY(page->fDevProg2->isHidden());
        QVERIFY(!page->fDevUtil1->isHidden());
    }

    // Row 1 of both result tables follows the project model's phase count.
    void resultTablesFollowThePhaseCount()
    {
        QVERIFY(!page->twIOutCalResult->isRowHidden(1));
        QVERIFY(!page->twExtTempCalResult->isRowHidden(1));
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        QCOMPARE(ModelInformation(globalDeviceModel.toString(), false).phaseCount, 1);
        invoke("refreshUi");
        const bool ioutHidden = page->twIOutCalResult->isRowHidden(1);
        const bool extHidden = page->twExtTempCalResult->isRowHidden(1);
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
        invoke("refreshUi");
        QVERIFY(ioutHidden && extHidden);
        QVERIFY(!page->twIOutCalResult->isRowHidden(1));
        QVERIFY(!page->twIOutCalResult->isRowHidden(2));
    }

    void offsetExplanation_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Not calibrated";
        QTest::newRow("1") << 1 << "Not present";
        QTest::newRow("2") << 2 << "";
        QTest::newRow("-1") << -1 << "";
    }

    void offsetExplanation()
    {
        QFETCH(int, offset);
        QFETCH(QString, text);
        QString result = QStringLiteral("unset");
        QVERIFY(QMetaObject::invokeMethod(
            page, "getOffsetExplanation", Q_RETURN_ARG(QString, result), Q_ARG(int, offset)));
        QCOMPARE(result, text);
    }

    // ---- Calibrate Current: the STATUS_WORD check ----------------------------------------

    void statusWordDecides_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("wizard");
        QTest::newRow("power good") << 0x0000 << false << QString() << true;
        QTest::newRow("PGOOD off") << 0x0800 << false << QString() << false;
        QTest::newRow("PGOOD off, -debug") << 0x0800 << true << QString() << true;
        QTest::newRow("read fails") << 0x0000 << false << "issueCmd: NAK" << false;
    }

    void statusWordDecides()
    {
        QFETCH(int, status);
        QFETCH(bool, debug);
        QFETCH(QString, error);
        QFETCH(bool, wizard);
        ModeFlags::debug = debug;
        Device* device = addDevice(pimoInfo(0x40));
        QVERIFY(device && device->getDataModel());
        device->getDataModel()->ExtTempSenEnable.setValue(0);
        model->TcmpMode.setValue(0);
        QSignalSpy reads(pm(), &PmBusManager::pmBusReadWordQueue);
        DialogAnswerer answerer;
        invoke("on_pbCalibrateCurrent_clicked");
        QCOMPARE(answerer.seen().size(), 0);
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), static_cast<void*>(page->pbCalibrateCurrent));
        QCOMPARE(reads.at(0).at(2).toInt(), 0x79);

        // Another command's reply, or another requester's, is not the check's.
        emit pm()->pmBusReadWordDone(page->pbCalibrateCurrent, idAt(0x40), 0x78, 0x0800, QString());
        emit pm()->pmBusReadWordDone(page->pbPmBusWrite, idAt(0x40), 0x79, 0x0800, QString());
        QCOMPARE(answerer.seen().size(), 0);

        answerer << (wizard ? DialogAnswer::reject() : DialogAnswer::press(QMessageBox::Ok));
        LogCapture log;
        emit pm()->pmBusReadWordDone(page->pbCalibrateCurrent, idAt(0x40), 0x79, status, error);
        QCOMPARE(answerer.seen().size(), 1);
        const SeenDialog seen = answerer.seen().at(0);
        if (wizard) {
            QCOMPARE(seen.className, QStringLiteral("PimoCalibrateCurrent"));
        } else if (error.isEmpty()) {
            QCOMPARE(seen.title, QStringLiteral("Device Not Running"));
            QCOMPARE(seen.text,
                QStringLiteral("The device isn't currently running (PGOOD is "
                               "OFF).\nPlease turn on the device and try again."));
            QVERIFY(log.contains(
                QStringLiteral("Current calibration can't proceed as device PGOOD is OFF")));
        } else {
            QCOMPARE(seen.title, QStringLiteral("PMBus Read Word Failed"));
            QCOMPARE(seen.text, QStringLiteral("PMBus read word failed"));
            QVERIFY(log.contains(
                QStringLiteral("PMbus read word failed with error \"issueCmd: NAK\"")));
        }
    }

    void calibrateCurrentNeedsADevice()
    {
        QSignalSpy reads(pm(), &PmBusManager::pmBusReadWordQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbCalibrateCurrent_clicked");
        QCOMPARE(reads.count(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("No Device Selected"));
    }

    // Telemetry stops around a wizard and comes back only when it ran.
    void monitoringAroundTheWizards_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("running");
        QTest::newRow("current, monitoring on") << true << true;
        QTest::newRow("current, monitoring off") << true << false;
        QTest::newRow("ext. temp., monitoring on") << false << true;
        QTest::newRow("ext. temp., monitoring off") << false << false;
    }

    void monitoringAroundTheWizards()
    {
        QFETCH(bool, current);
        QFETCH(bool, running);
        Device* device = addDevice(pimoInfo(0x40));
        QVERIFY(device && device->getDataModel());
        device->getDataModel()->ExtTempSenEnable.setValue(current ? 0 : 1);
        model->TcmpMode.setValue(0);
        MonitoringManager* monitoring = MonitoringManager::instance();
        if (running)
            monitoring->start();
        QSignalSpy started(monitoring, &MonitoringManager::started);
        QSignalSpy stopped(monitoring, &MonitoringManager::stopped);
        bool runningInWizard = true;
        QString wizardClass;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            runningInWizard = monitoring->isRunning();
            wizardClass = QString::fromLatin1(dialog->metaObject()->className());
            qobject_cast<QDialog*>(dialog)->reject();
        });
        if (current) {
            invoke("on_pbCalibrateCurrent_clicked");
            emit pm()->pmBusReadWordDone(page->pbCalibrateCurrent, idAt(0x40), 0x79, 0, QString());
        } else {
            invoke("on_pbCalibrateExtTemp_clicked");
        }
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(wizardClass,
            current ? QStringLiteral("PimoCalibrateCurrent")
                    : QStringLiteral("PimoCalibrateExtTemp"));
        QVERIFY(!runningInWizard);
        QCOMPARE(stopped.count(), running ? 1 : 0);
        QCOMPARE(started.count(), running ? 1 : 0);
        QCOMPARE(monitoring->isRunning(), running);
        // The wizard went with the slot.
        QVERIFY(page->findChildren<QWizard*>().isEmpty());
    }

    void extTempWizardNeedsSensing()
    {
        Device* device = addDevice(pimoInfo(0x40));
        QVERIFY(device && device->getDataModel());
        device->getDataModel()->ExtTempSenEnable.setValue(0);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbCalibrateExtTemp_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(
            answerer.seen().at(0).title, QStringLiteral("External Temperature Sensing Disabled"));
    }

    // ---- Program calibration ------------------------------------------------------------

    void notApplicable_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<int>("deviceWord"); // -1: the generated word; -2: a stale map word
        QTest::newRow("current, device word 0") << true << 0;
        QTest::newRow("current, other word") << true << 0x0101;
        QTest::newRow("current, stale map word") << true << -2;
        QTest::newRow("ext. temp., device word 0") << false << 0;
        QTest::newRow("ext. temp., stale map word") << false << -2;
    }

    // The device must hold the configuration word generated for the
    // calibration, not what the map held before.
    void notApplicable()
    {
        QFETCH(bool, current);
        QFETCH(int, deviceWord);
        calibrateWorkingModel();
        const QString name
            = current ? QStringLiteral("MFR_IOUT_RD_FACTOR") : QStringLiteral("MFR_TSENSE_EXT_SEN");
        const int generated = generatedWord(name);
        QVERIFY(generated != 0);
        SDeviceInfo info = pimoInfo(0x40);
        const int address = word(name)->startAddress();
        if (deviceWord == -2) {
            // The map still holds an earlier project's word, which the device holds.
            const int stale = generated ^ 0x0010;
            word(name)->setValue(stale);
            info.otp[address] = stale;
        } else {
            info.otp[address] = deviceWord;
        }
        Device* device = addDevice(info);
        QVERIFY(device && device->getDataModel());
        device->getDataModel()->ExtTempSenEnable.setValue(1);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        invoke(current ? "on_pbProgramCurrentCalibration_clicked"
                       : "on_pbProgramExtTempCalibration_clicked");
        QCOMPARE(reads.count(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        if (current) {
            QCOMPARE(
                answerer.seen().at(0).title, QStringLiteral("Current Calibration Not Applicable"));
            QCOMPARE(answerer.seen().at(0).text,
                QStringLiteral("The current calibration data is not applicable to the device's "
                               "programmed configuration."));
            QVERIFY(log.contains(
                QStringLiteral("Current calibration data doesn't match device's OTP settings")));
        } else {
            QCOMPARE(answerer.seen().at(0).title,
                QStringLiteral("External Temperature Calibration Not Applicable"));
            QVERIFY(log.contains(QStringLiteral(
                "External temperature calibration doesn't match device's OTP settings")));
        }
        QVERIFY(core()->progressDialog()->isHidden());
        // The map now holds what goes with the calibration.
        QCOMPARE(word(name)->value() & 0xFFFF, generated);
    }

    void programCalibration_data()
    {
        QTest::addColumn<bool>("current");
        QTest::newRow("current") << true;
        QTest::newRow("ext. temp.") << false;
    }

    // Declined, already in the device, then written and reported.
    void programCalibration()
    {
        QFETCH(bool, current);
        calibrateWorkingModel();
        const QString name
            = current ? QStringLiteral("MFR_IOUT_RD_FACTOR") : QStringLiteral("MFR_TSENSE_EXT_SEN");
        SDeviceInfo info = pimoInfo(0x40);
        info.otp[word(name)->startAddress()] = generatedWord(name);
        Device* device = addDevice(info);
        QVERIFY(device && device->getDataModel());
        device->getDataModel()->ExtTempSenEnable.setValue(1);
        QPushButton* button
            = current ? page->pbProgramCurrentCalibration : page->pbProgramExtTempCalibration;
        const char* slot = current ? "on_pbProgramCurrentCalibration_clicked"
                                   : "on_pbProgramExtTempCalibration_clicked";
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        QSignalSpy writes(pm(), &PmBusManager::writeOtpQueue);

        // No.
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::No);
        {
            LogCapture log;
            invoke(slot);
            QVERIFY(log.contains(current
                    ? QStringLiteral("Aborting program current calibration")
                    : QStringLiteral("Aborting program external temperature calibration")));
        }
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title,
            current ? QStringLiteral("Current Calibration Programming Warning")
                    : QStringLiteral("External Temperature Calibration Programming Warning"));
        QCOMPARE(reads.count(), 0);

        // Yes: the calibration words are read first.
        answerer << DialogAnswer::press(QMessageBox::Yes);
        invoke(slot);
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), static_cast<void*>(button));
        QList<int> expected;
        if (current) {
            for (const SOtpIoutCal* cal : map->ioutCals)
                expected << cal->gain.startAddress() << cal->offset.startAddress();
        } else {
            for (const OtpValue* reference : map->tsenseExtRefvs)
                expected << reference->startAddress();
        }
        std::sort(expected.begin(), expected.end());
        QCOMPARE(expected.size(), current ? 8 : 4);
        QCOMPARE(reads.at(0).at(2).value<QList<int>>(), expected);
        QCOMPARE(core()->pendingOtpData.keys(), expected);
        QCOMPARE(core()->progressCorrelator(), static_cast<void*>(button));
        const QString checking = current
            ? QStringLiteral("Checking existing current calibration settings ...")
            : QStringLiteral("Checking existing external temperature calibration settings ...");
        QCOMPARE(core()->progressLabel()->text(), checking);
        const QMap<int, int> pending = core()->pendingOtpData;

        // The words are in the device already.
        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->readOtpDone(button, idAt(0x40), pending, QString());
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(
            answerer.seen().at(2).title, QStringLiteral("No Configuration Changes To Program"));
        QCOMPARE(writes.count(), 0);
        QVERIFY(core()->progressDialog()->isHidden());

        // Again, onto blank words: written, verified, reported.
        answerer << DialogAnswer::press(QMessageBox::Yes);
        invoke(slot);
        QCOMPARE(reads.count(), 2);
        QMap<int, int> blank;
        const RomFileLayout& layout = device->getDeviceInfo().romFileLayout;
        for (int address : core()->pendingOtpData.keys())
            blank.insert(address, layout.getBlankValue(address));
        emit pm()->readOtpDone(button, idAt(0x40), blank, QString());
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(0).value<void*>(), static_cast<void*>(button));
        const auto addresses = writes.at(0).at(2).value<QList<int>>();
        QVERIFY(!addresses.isEmpty());
        for (int address : addresses)
            QVERIFY(pending.contains(address));
        QCOMPARE(writes.at(0).at(4).toBool(), true);
        QCOMPARE(core()->progressLabel()->text(),
            QString(checking).replace(
                QStringLiteral("Checking existing"), QStringLiteral("Programming")));

        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);
        answerer << DialogAnswer::press(QMessageBox::Yes);
        emit pm()->writeOtpDone(button, idAt(0x40), addresses, {}, true, 0, QString());
        QCOMPARE(answerer.seen().size(), 5);
        QCOMPARE(answerer.seen().at(4).title, QStringLiteral("Calibration Programmed"));
        QCOMPARE(answerer.seen().at(4).text,
            QStringLiteral("Calibration programmed successfully.The device will need to be reset "
                           "for the changes to take effect.\n\nWould like to perform a software "
                           "reset now?"));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(resets.at(0).at(0).value<void*>(), static_cast<void*>(button));
        QVERIFY(core()->pendingOtpData.isEmpty());
        QVERIFY(core()->progressDialog()->isHidden());
    }

    // The parameter warnings question runs an event loop: the device may go
    // while it is open, and then nothing is read or compared.
    void deviceGoneDuringParameterWarnings()
    {
        calibrateWorkingModel();
        SDeviceInfo info = pimoInfo(0x40);
        info.otp[word(QStringLiteral("MFR_IOUT_RD_FACTOR"))->startAddress()]
            = generatedWord(QStringLiteral("MFR_IOUT_RD_FACTOR"));
        QVERIFY(addDevice(info));
        DMTDouble& gain = model->ioutCalList.at(0)->Gain;
        const double warningMaximum = gain.warningMaximum();
        gain.setWarningMaximum(1.0);
        QCOMPARE(gain.state(), int(DMTValue::WARN));
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([](QWidget* dialog) {
            removeDevice(0x40);
            qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::Yes)->click();
        }) << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbProgramCurrentCalibration_clicked");
        gain.setWarningMaximum(warningMaximum);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Input parameter warnings"));
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Device removed"));
        QCOMPARE(reads.count(), 0);
    }

    void calibrationReplyFailures_data()
    {
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("title");
        QTest::newRow("read fails") << true << false << "OTP Read Failed";
        QTest::newRow("device gone before the write") << false << true << "Device removed";
        QTest::newRow("write fails") << false << false << "Calibration Programming Failed";
    }

    void calibrationReplyFailures()
    {
        QFETCH(bool, readFails);
        QFETCH(bool, removed);
        QFETCH(QString, title);
        QVERIFY(addDevice(pimoInfo(0x40)));
        QPushButton* button = page->pbProgramCurrentCalibration;
        core()->pendingOtpData = { { 0x0C10, 0x1111 } };
        page->showProgress(
            button, QStringLiteral("Checking existing current calibration settings ..."));
        if (removed)
            removeDevice(0x40);
        QSignalSpy writes(pm(), &PmBusManager::writeOtpQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->readOtpDone(button, idAt(0x40), { { 0x0C10, 0xFFFF } },
            readFails ? QStringLiteral("Operation cancelled") : QString());
        if (!readFails && !removed) {
            QCOMPARE(writes.count(), 1);
            emit pm()->writeOtpDone(button, idAt(0x40), { 0x0C10 }, { 0x1111 }, true, 0,
                QStringLiteral("issueCmd: NAK"));
            QCOMPARE(core()->pendingOtpData.size(), 1);
        } else {
            QCOMPARE(writes.count(), 0);
        }
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, title);
        QVERIFY(core()->progressDialog()->isHidden());
    }

    // ---- Reset --------------------------------------------------------------------------

    // Without a device the settings are cleared only when the user says so.
    void resetWithoutDevice_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("clear");
        QTest::newRow("current, Clear") << true << true;
        QTest::newRow("current, Cancel") << true << false;
        QTest::newRow("ext. temp., Clear") << false << true;
        QTest::newRow("ext. temp., Cancel") << false << false;
    }

    void resetWithoutDevice()
    {
        QFETCH(bool, current);
        QFETCH(bool, clear);
        calibrateWorkingModel();
        model->IOutCalDevice.setValue(QStringLiteral("SN9"));
        model->ExtTempCalDevice.setValue(QStringLiteral("SN9"));
        bool deviceButton = true;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            deviceButton = boxButton(dialog, QStringLiteral("  Device Calibration Settings  "));
            (clear ? boxButton(dialog, QStringLiteral("Clear"))
                   : qobject_cast<QPushButton*>(
                       qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::Cancel)))
                ->click();
        });
        invoke(current ? "on_pbResetCurrent_clicked" : "on_pbResetExtTemp_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title,
            current ? QStringLiteral("Reset Current Calibration Settings")
                    : QStringLiteral("Reset External Temperature Calibration Settings"));
        QCOMPARE(answerer.seen().at(0).text,
            current ? QStringLiteral("No device is selected. Would you like to clear the current "
                                     "calibration settings?")
                    : QStringLiteral("No device is selected. Would you like to clear the external "
                                     "temperature calibration settings?"));
        QVERIFY(!deviceButton);
        if (current) {
            QCOMPARE(model->IOutCalDevice.toString(), clear ? QString() : QStringLiteral("SN9"));
            QCOMPARE(model->ioutCalList.at(0)->Offset.value(), clear ? 0.0 : 0.5);
            QCOMPARE(model->ioutCalList.at(0)->Gain.value(), clear ? 0.0 : 1.02);
        } else {
            QCOMPARE(model->ExtTempCalDevice.toString(), clear ? QString() : QStringLiteral("SN9"));
            QCOMPARE(model->extTempOffsetList.at(1)->value(), clear ? 0.0 : 600.0);
        }
    }

    void resetCurrentCases_data()
    {
        QTest::addColumn<bool>("fwSupported");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("sameFactor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("usable");
        const QString useOrClear
            = "Would you like to reset the current calibration settings to the "
              "selected device's configuration, or would you like to clear the "
              "current calibration settings?";
        QTest::newRow("gain 0, offset set") << true << 0.0 << 0.25 << true << useOrClear << true;
        QTest::newRow("gain set") << true << 1.05 << 0.0 << true << useOrClear << true;
        QTest::newRow("firmware not supported")
            << false << 1.05 << 0.25 << true
            << "The selected device's firmware is not supported. Would you like to clear the "
               "current calibration settings?"
            << false;
        QTest::newRow("not calibrated")
            << true << 0.0 << 0.0 << true
            << "The selected device is not current calibrated. Would you like to clear the "
               "current calibration settings?"
            << false;
        QTest::newRow("other read factor")
            << true << 1.05 << 0.25 << false
            << "The selected device is current calibrated, but the calibration settings apply to "
               "a different configuration. Would you like to clear the current calibration "
               "settings?"
            << false;
    }

    void resetCurrentCases()
    {
        QFETCH(bool, fwSupported);
        QFETCH(double, gain);
        QFETCH(double, offset);
        QFETCH(bool, sameFactor);
        QFETCH(QString, text);
        QFETCH(bool, usable);
        Device* device = addDevice(pimoInfo(0x40));
        QVERIFY(device && device->getDataModel());
        device->setFwSupported(fwSupported);
        CommonDataModel* own = device->getDataModel();
        own->ioutCalList.at(0)->Gain.setValue(gain);
        own->ioutCalList.at(0)->Offset.setValue(offset);
        own->ioutCalList.at(1)->GainLv.setValue(1.5);
        calibrateWorkingModel();
        own->MfrIoutRdFactor.setValue(1234);
        model->MfrIoutRdFactor.setValue(sameFactor ? 1234 : 1235);

        bool enabled = !usable;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            QPushButton* fromDevice
                = boxButton(dialog, QStringLiteral("  Device Calibration Settings  "));
            QVERIFY(fromDevice && boxButton(dialog, QStringLiteral("Clear")));
            enabled = fromDevice->isEnabled();
            if (enabled)
                fromDevice->click();
            else
                qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::Cancel)->click();
        });
        LogCapture log;
        invoke("on_pbResetCurrent_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).text, text);
        QCOMPARE(enabled, usable);
        if (usable) {
            QVERIFY(log.contains(QStringLiteral("The user has opted to use device settings")));
            QCOMPARE(model->IOutCalDevice.toString(), QStringLiteral("SN64"));
            QCOMPARE(model->IOutCalRdFactor.value(), 1234.0);
            QCOMPARE(model->ioutCalList.at(0)->Gain.value(), gain);
            QCOMPARE(model->ioutCalList.at(0)->Offset.value(), offset);
            QCOMPARE(model->ioutCalList.at(1)->GainLv.value(), 1.5);
        } else {
            QVERIFY(log.contains(QStringLiteral("The user has opted to cancel")));
            QCOMPARE(model->ioutCalList.at(0)->Gain.value(), 1.02);
        }
        if (!sameFactor)
            QVERIFY(
                log.contains(QStringLiteral("(devMfrIoutRdFactor=1234, usrMfrIoutRdFactor=1235)")));
    }

    void resetExtTempCases_data()
    {
        QTest::addColumn<double>("deviceSen");
        QTest::addColumn<double>("userSen");
        QTest::addColumn<bool>("usable");
        QTest::newRow("equal at 2 decimals") << 1.004 << 1.001 << true;
        QTest::newRow("differ") << 1.004 << 1.02 << false;
    }

    void resetExtTempCases()
    {
        QFETCH(double, deviceSen);
        QFETCH(double, userSen);
        QFETCH(bool, usable);
        Device* device = addDevice(pimoInfo(0x40));
        QVERIFY(device && device->getDataModel());
        CommonDataModel* own = device->getDataModel();
        own->ExtTempSen.setValue(deviceSen);
        own->ExtTempSenEnable.setValue(1);
        for (int i = 0; i < own->extTempOffsetList.size(); ++i)
            own->extTempOffsetList.at(i)->setValue(500 + i);
        model->ExtTempSen.setValue(userSen);
        bool enabled = !usable;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            QPushButton* fromDevice
                = boxButton(dialog, QStringLiteral("  Device Calibration Settings  "));
            QVERIFY(fromDevice);
            enabled = fromDevice->isEnabled();
            (enabled ? fromDevice : boxButton(dialog, QStringLiteral("Clear")))->click();
        });
        invoke("on_pbResetExtTemp_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(enabled, usable);
        if (usable) {
            QCOMPARE(model->ExtTempCalDevice.toString(), QStringLiteral("SN64"));
            QCOMPARE(model->ExtTempCalSen.value(), deviceSen);
            QCOMPARE(model->ExtTempCalSenEnable.value(), 1.0);
            QCOMPARE(model->extTempOffsetList.at(2)->value(), 502.0);
        } else {
            QCOMPARE(answerer.seen().at(0).text,
                QStringLiteral("The selected device is external temperature calibrated, but the "
                               "calibration settings apply to a different configuration. Would "
                               "you like to clear the current calibration settings?"));
            QCOMPARE(model->ExtTempCalSen.value(), 0.0);
            QCOMPARE(model->extTempOffsetList.at(2)->value(), 0.0);
        }
    }

    // The device goes while the question is open: its settings are not used.
    void resetDeviceGoneMeanwhile()
    {
        Device* device = addDevice(pimoInfo(0x40));
        QVERIFY(device && device->getDataModel());
        calibrateWorkingModel();
        device->getDataModel()->ioutCalList.at(0)->Gain.setValue(1.05);
        device->getDataModel()->MfrIoutRdFactor.setValue(model->MfrIoutRdFactor.value());
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            QPushButton* fromDevice
                = boxButton(dialog, QStringLiteral("  Device Calibration Settings  "));
            QVERIFY(fromDevice && fromDevice->isEnabled());
            removeDevice(0x40);
            fromDevice->click();
        }) << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbResetCurrent_clicked");
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("No Device Selected"));
        QCOMPARE(model->ioutCalList.at(0)->Gain.value(), 1.02);
    }

    // ---- Diagnostics ------------------------------------------------------------------

    void diagnosticsWithoutDevice()
    {
        QSignalSpy collects(pm(), &PmBusManager::collectDiagnosticsQueue);
        DialogAnswerer answerer;
        bool progressShown = true;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            progressShown = core()->progressDialog()->isVisible();
            qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::No)->click();
        });
        LogCapture log;
        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(collects.count(), 0);
        QVERIFY(!progressShown);
        const QString name = QFileInfo(Logger::logFilePath()).fileName();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title,
            QStringLiteral("Diagnostics information logged to '%1'").arg(name));
        QCOMPARE(answerer.seen().at(0).text,
            QStringLiteral("Diagnostics information has been appended to '%1'.\nThis may be "
                           "useful to support personnel for troubleshooting.\n\nWould you like "
                           "to open the log folder now ?")
                .arg(name));
        const QString all = log.texts().join(QLatin1Char('\n'));
        int last = -1;
        for (const char* block : { "--- SYSTEM INFORMATION ---", "--- ENVIRONMENT VARIABLES ---",
                 "--- DATA MODEL ---", "--- OTP MAP ---", "--- DATA MODEL AS PROJECT FILE ---",
                 "--- FtdiI2C commands used ---" }) {
            const int at = all.indexOf(QLatin1String(block));
            QVERIFY2(at > last, block);
            last = at;
        }
        QVERIFY(!all.contains(QStringLiteral("--- DEVICE ---")));
        QVERIFY(opened.isEmpty());
    }

    void logFolderOpens()
    {
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes);
        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(opened.size(), 1);
        const QUrl url = opened.first();
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.toLocalFile(), QFileInfo(Logger::logFilePath()).absolutePath());
        QVERIFY(!url.toString().startsWith(QStringLiteral("file:////")));
    }

    void diagnosticsOfTwoDevices()
    {
        QVERIFY(addDevice(pimoInfo(0x40)));
        QVERIFY(addDevice(pimoInfo(0x44), 0x44, false));
        QSignalSpy collects(pm(), &PmBusManager::collectDiagnosticsQueue);
        DialogAnswerer answerer;
        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(collects.count(), 2);
        QCOMPARE(collects.at(0).at(0).value<void*>(), static_cast<void*>(page->pbLogDiagnostics));
        QCOMPARE(core()->progressLabel()->text(),
            QStringLiteral("Gathering log information, 2 device(s) remaining..."));
        QVERIFY(core()->progressDialog()->isVisible());

        // A second click while replies are due starts nothing.
        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(collects.count(), 2);
        // Another requester's reply is not this run's.
        int other = 0;
        emit pm()->collectDiagnosticsDone(&other, idAt(0x40), { { 1, 1 } }, {}, QString());
        QCOMPARE(page->diagnosticsRun().remaining(), 2);

        LogCapture log;
        emit pm()->collectDiagnosticsDone(
            page->pbLogDiagnostics, idAt(0x44), { { 0x10, 0xABCD } }, { { 0x20, 5 } }, QString());
        QCOMPARE(core()->progressLabel()->text(),
            QStringLiteral("Gathering log information, 1 device(s) remaining..."));
        QVERIFY(log.contains(QStringLiteral(
            "Collect diagnostics read otpMapSize 1, regMapSize 1 for device RM6COM0001:0x44")));
        // The same device again completes nothing.
        emit pm()->collectDiagnosticsDone(page->pbLogDiagnostics, idAt(0x44), {}, {}, QString());
        QVERIFY(!log.contains(QStringLiteral("--- SYSTEM INFORMATION ---")));
        QCOMPARE(answerer.seen().size(), 0);

        answerer << DialogAnswer::press(QMessageBox::No);
        emit pm()->collectDiagnosticsDone(
            page->pbLogDiagnostics, idAt(0x40), { { 0x10, 0x1234 } }, { { 0x20, 6 } }, QString());
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(core()->progressDialog()->isHidden());
        QCOMPARE(log.count(QStringLiteral("--- DEVICE ---")), 2);
        QCOMPARE(log.count(QStringLiteral("--- DEVICE OTP DATA ---")), 2);
        QCOMPARE(log.count(QStringLiteral("--- DEVICE REGISTER DATA ---")), 2);
        // A late reply after the dump changes nothing.
        emit pm()->collectDiagnosticsDone(page->pbLogDiagnostics, idAt(0x40), {}, {}, QString());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(log.count(QStringLiteral("--- SYSTEM INFORMATION ---")), 1);
    }

    // A failed collection is named, not dumped as the device's image; a
    // device removed after its reply is written from what was noted.
    void diagnosticsFailureAndRemoval()
    {
        QVERIFY(addDevice(pimoInfo(0x40)));
        QVERIFY(addDevice(pimoInfo(0x44), 0x44, false));
        DialogAnswerer answerer;
        invoke("on_pbLogDiagnostics_clicked");
        emit pm()->collectDiagnosticsDone(
            page->pbLogDiagnostics, idAt(0x40), { { 0x10, 0x1234 } }, { { 0x20, 6 } }, QString());
        removeDevice(0x40);
        answerer << DialogAnswer::press(QMessageBox::No);
        LogCapture log;
        emit pm()->collectDiagnosticsDone(
            page->pbLogDiagnostics, idAt(0x44), {}, {}, QStringLiteral("issueCmd: NAK"));
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(answerer.seen().at(0).text.contains(QStringLiteral(
            "Diagnostics could not be collected from:\nRM6COM0001:0x44: issueCmd: NAK")));
        QVERIFY(answerer.seen().at(0).text.endsWith(
            QStringLiteral("Would you like to open the log folder now ?")));
        QVERIFY(log.contains(QStringLiteral(
            "Diagnostics could not be collected from: RM6COM0001:0x44: issueCmd: NAK")));
        QVERIFY(log.contains(QStringLiteral(
            "Diagnostics collection failed for device RM6COM0001:0x44: issueCmd: NAK")));
        QCOMPARE(log.count(QStringLiteral("--- DEVICE ---")), 2);
        QCOMPARE(log.count(QStringLiteral("--- DEVICE OTP DATA ---")), 1);
        QVERIFY(log.contains(QStringLiteral("Device RM6COM0001:0x40 (RD5401P01) was removed after "
                                            "its diagnostics were collected")));
        QVERIFY(log.contains(QStringLiteral("Serial     = [SN64]")));
    }

    void diagnosticsWithLoggingOff()
    {
        ModeFlags::noLog = true;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Log files disabled"));
        QCOMPARE(answerer.seen().at(0).text,
            QStringLiteral("Please run with logging enabled if you want to capture\n diagnostics "
                           "to the log file."));
        QVERIFY(log.contains(QStringLiteral("--- SYSTEM INFORMATION ---")));
        QVERIFY(log.contains(QStringLiteral("--- FtdiI2C commands used ---")));
        QVERIFY(log.texts(QtWarningMsg).contains(QStringLiteral("Log files disabled")));
    }

    // Expert mode offers the cached images instead of a fresh read.
    void cachedDiagnostics()
    {
        ModeFlags::expert = true;
        QVERIFY(addDevice(pimoInfo(0x40)));
        QSignalSpy collects(pm(), &PmBusManager::collectDiagnosticsQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::pressText(QStringLiteral("Cached data"))
                 << DialogAnswer::press(QMessageBox::No);
        LogCapture log;
        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(collects.count(), 0);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Refresh data ?"));
        QCOMPARE(log.count(QStringLiteral("--- DEVICE OTP DATA ---")), 1);
    }
};

QTEST_MAIN(TestPimoProgramCalibration)
#include "tst_pimoprogramcalibration.moc"
