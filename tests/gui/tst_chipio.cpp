// Write Volatile and Read Non-Volatile end to end: the main window's buttons
// against simulated Pimo and Belvanta devices identified by the device list.
// The PmBus manager stays on this thread, so every request runs to its reply
// inside the press.
#include "ChipIoFixture.h"

#include "BelvantaOtpMap.h"
#include "LogCapture.h"
#include "PmBusManager.h"

#include <QScopeGuard>
#include <QTabWidget>

#include <algorithm>

using namespace chipiotest;

class TestChipIo : public ChipIoFixture {
    Q_OBJECT

private slots:
    // The read-back prompt waits while the working model runs a bulk
    // operation, and asks once it is over.
    void promptWaitsForBulkOperation()
    {
        std::unique_ptr<PimoDataModel> source;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::No);
        Device* device = connectStoredPimoWhileBusy(source);
        QVERIFY(device);
        const QTimer* retry = window->readPromptRetryTimer();
        QTRY_VERIFY(retry->isActive());
        QVERIFY(answerer.seen().isEmpty());
        working()->endBulkOperation();
        window->promptToReadFromChip();
        QTRY_COMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Read from device storage ?"));
        QVERIFY(!device->isReadbackDone());
        // Answered: no retry is left to ask again.
        QVERIFY(!retry->isActive());
    }

    // A question scheduled while the device ran its stored configuration is
    // not asked once the device took the working configuration.
    void promptSkipsLoadedConfiguration()
    {
        std::unique_ptr<PimoDataModel> source;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::No);
        Device* device = connectStoredPimoWhileBusy(source);
        QVERIFY(device);
        working()->endBulkOperation();
        QVERIFY(device->runsStoredConfiguration());
        loadConfiguration(device);
        window->promptToReadFromChip();
        // The question opens at once when it is asked.
        const QList<QMessageBox*> boxes = window->findChildren<QMessageBox*>();
        QVERIFY(std::none_of(
            boxes.begin(), boxes.end(), [](QMessageBox* box) { return box->isVisible(); }));
    }

    void families_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("pimo") << "pimo";
        QTest::newRow("belvanta") << "belvanta";
    }

    void restartRefused_data() { families_data(); }

    // An edit only the OTP image carries asks for a restart; No sends nothing.
    void restartRefused()
    {
        QFETCH(QString, family);
        Device* device = connectDevice(family);
        QVERIFY(device);
        loadConfiguration(device);
        working()->TmOnDelay.setValue(working()->TmOnDelay.value() + 1);
        QVERIFY(!working()->TmOnDelay.isOnTheFly());
        QVERIFY(dm()->getVotpEdits().contains(&working()->TmOnDelay));
        QCOMPARE(writeWarning(), QStringLiteral("Edits need a restart of the device"));

        QVERIFY(writeRefusingRestart());
        QVERIFY(dm()->getVotpEdits().contains(&working()->TmOnDelay));
        QVERIFY(!window->isChipOperationRunning());
    }

    void noStoredConfiguration()
    {
        Device* device = connectDevice(QStringLiteral("pimo"));
        QVERIFY(device);
        QVERIFY(!device->isPreConfigured() && !device->isConfigurationLoaded());
        QCOMPARE(writeWarning(), QStringLiteral("Writing restarts the device"));

        bench->bus.clearLines(serial);
        DialogAnswerer answerer;
        acceptWarnings(answerer);
        answerer << DialogAnswer::press(QMessageBox::Cancel);
        window->on_pbWriteToChip_clicked();
        QCOMPARE(titles(answerer), QStringList { "Configuration Not Verified" });
        QVERIFY(adapterLines().isEmpty());
    }

    // A stored configuration that differs in a hardware-bound setting is
    // listed; No stops before anything is sent.
    void mismatchStops()
    {
        setGlobalModel(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.02.70"), true);
        std::unique_ptr<PimoDataModel> source;
        const QMap<int, int> image = storedPimoImage(source);
        Device* device = connectDevice(QStringLiteral("pimo"), configuredRegisters(), image);
        QVERIFY(device);
        QVERIFY(device->runsStoredConfiguration());
        QVERIFY(!device->isConfigurationLoaded());
        const QStringList mismatches = window->getConfigurationMismatches(working(), device);
        const QStringList divider = mismatches.filter(QStringLiteral("(VOutFbDiv): device "));
        QVERIFY2(divider.size() == 1, qPrintable(mismatches.join('\n')));
        QVERIFY(window->getConfigurationMismatches(device->getDataModel(), device).isEmpty());

        bench->bus.clearLines(serial);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::No); // the read-back prompt
        QTRY_COMPARE(answerer.seen().size(), 1);
        acceptWarnings(answerer);
        answerer << DialogAnswer::press(QMessageBox::No);
        window->on_pbWriteToChip_clicked();
        QCOMPARE(titles(answerer),
            QStringList({ "Read from device storage ?", "Configuration Mismatch" }));
        QVERIFY(answerer.seen().last().text.contains(divider.first()));
        QVERIFY(adapterLines().isEmpty());
    }

    // Read Non-Volatile puts the stored configuration into the working model,
    // as the interpretation of the device's OTP words and registers gives it.
    void readNonVolatile()
    {
        setGlobalModel(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.02.70"), true);
        std::unique_ptr<PimoDataModel> source;
        const QMap<int, int> image = storedPimoImage(source);
        const QString defaultVInMax = working()->VInMax.toString();

        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes);
        Device* device = connectDevice(QStringLiteral("pimo"), configuredRegisters(), image);
        QVERIFY(device);
        // Set in the selected device's workspace, before the question comes
        // (a device seen for the first time brings a workspace of its own).
        QVERIFY(answerer.seen().isEmpty());
        working()->UseVCPercent.setValue(true);
        QTRY_COMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Read from device storage ?"));
        QTRY_VERIFY(device->isReadbackDone());
        QCOMPARE(applicationBusyCount(), 0);

        // Independently: the simulator's OTP words through the interpretation.
        const SDeviceInfo& info = device->getDeviceInfo();
        PimoDataModel expected(DEVICE_MODEL);
        expected.setup(info.mfrModel);
        PimoOtpMap map;
        map.setRevisionAndModel(info.mfrRevision, info.mfrModel);
        QMap<int, int> words;
        for (auto it = image.begin(); it != image.end(); ++it)
            words.insert(it.key(), sim().otp().word(it.key()));
        for (OtpValue* value : map.values())
            value->setFromOtpData(words, false);
        map.generate(info);
        QString model = info.mfrModel;
        map.interpret(expected, info.mfrRevision, model, InterpretDeviceRead);

        // (The simulated registers do not follow the OTP words, so settings
        // the registers carry read back as the registers give them.)
        QVERIFY(working()->VInMax.toString() != defaultVInMax);
        // The settings the user enters (dependent values follow them in the
        // working model's own order).
        for (DMTDouble CommonDataModel::*setting : { &CommonDataModel::VIn,
                 &CommonDataModel::VInMax, &CommonDataModel::VOut, &CommonDataModel::IOut,
                 &CommonDataModel::SwitchFreq, &CommonDataModel::PhasePhmodeCfg,
                 &CommonDataModel::BaseCompensator, &CommonDataModel::TmOnDelay,
                 &CommonDataModel::TmOnRise, &CommonDataModel::VOutOn, &CommonDataModel::VOutOff,
                 &CommonDataModel::ExtTempSenEnable, &CommonDataModel::I2cSpeed }) {
            const DMTDouble& mine = working()->*setting;
            QVERIFY2(mine.toString() == (expected.*setting).toString(),
                qPrintable(mine.abbrev() + ": " + mine.toString() + " / "
                    + (expected.*setting).toString()));
        }
        // The preserved switch keeps the user's choice.
        QVERIFY(working()->UseVCPercent.value());
        working()->UseVCPercent.setValue(false);
    }

    // An on-the-fly value that the register updates do not carry (a warning
    // level) is delivered with the whole image, not lost in a register write.
    void uncarriedEditNeedsImage()
    {
        Device* device = connectDevice(QStringLiteral("belvanta"));
        QVERIFY(device);
        QVERIFY(useBaseCompensator());
        loadConfiguration(device);
        DMTDouble* warn = nullptr;
        for (ProtectionEvent* event : working()->protectionEventList) {
            if (event->Warn.isSupported() && event->Warn.isOnTheFly() && event->Warn.value() > 0) {
                warn = &event->Warn;
                break;
            }
        }
        QVERIFY(warn);
        warn->setValue(warn->value() * 0.98);
        QCOMPARE(dm()->getNonVotpEdits(), QList<DMTValue*> { warn });
        QVERIFY(dm()->getVotpEdits().isEmpty());

        LogCapture log;
        QVERIFY(writeRefusingRestart());
        QVERIFY(log.contains("that register updates do not carry, writing the whole image"));
    }

    void uncarriedCompensatorEditNeedsImage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("transient detection") << "TrzDetect";
        QTest::newRow("adaptive restart") << "ATREnable";
        QTest::newRow("restart mask") << "MfrPwmRestartMask";
        QTest::newRow("low-side sync") << "MfrDelmtLseSync";
        QTest::newRow("gain step threshold") << "MfrIirCoeffKpnl0Threshold";
    }

    // On-the-fly values kept in words of the base compensator that the
    // register updates do not write go out with the whole image too.
    void uncarriedCompensatorEditNeedsImage()
    {
        QFETCH(QString, name);
        Device* device = connectDevice(QStringLiteral("belvanta"));
        QVERIFY(device);
        restoreWorkingModel();
        QVERIFY(useBaseCompensatorAlone());
        loadConfiguration(device);
        const int base = int(working()->BaseCompensator.value());
        SCompComp& comp = *working()->compensatorList.at(base);
        DMTValue* value = nullptr;
        if (name == QLatin1String("ATREnable")) {
            comp.ATREnable.setValue(!comp.ATREnable.value());
            value = &comp.ATREnable;
        } else {
            DMTDouble* number = name == QLatin1String("TrzDetect")
                ? &comp.TrzDetect
                : qobject_cast<DMTDouble*>(working()->find(name, false));
            QVERIFY(number);
            number->setValue(number->value() + (number->value() < number->maximum() ? 1 : -1));
            value = number;
        }
        QVERIFY(value->isOnTheFly() && value->isSupported());
        QCOMPARE(dm()->getNonVotpEdits(), QList<DMTValue*> { value });
        QVERIFY(dm()->getVotpEdits().isEmpty());

        QVERIFY(writeRefusingRestart());
        QCOMPARE(dm()->getNonVotpEdits(), QList<DMTValue*> { value });
    }

    void coefficientEditReachesDevice_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<bool>("transient");
        QTest::addColumn<int>("td1");
        QTest::addColumn<bool>("restart");
        // Below RevB 0.9.6.0 the TD1 words of the image are 32 bits wide,
        // their registers 16: bits above them need the image.
        const QString single = QStringLiteral("RM6430L02");
        const QString wide = QStringLiteral("RevB 00.94.42");
        QTest::newRow("32-bit word, low bits") << single << wide << false << 0x1234 << false;
        QTest::newRow("32-bit word, high bits") << single << wide << false << 0x11170 << true;
        QTest::newRow("32-bit word, transient, high bits")
            << single << wide << true << 0x20005 << true;
        QTest::newRow("16-bit word, two phases")
            << "RM6560" << "RevB 00.98.52" << true << 0x4321 << false;
    }

    // An on-the-fly coefficient edit, written: the device then holds the new
    // word of the image, in its register or in the image it ran from, and the
    // other set's word as before.
    void coefficientEditReachesDevice()
    {
        QFETCH(QString, model);
        QFETCH(QString, revision);
        QFETCH(bool, transient);
        QFETCH(int, td1);
        QFETCH(bool, restart);
        // The tests after this one start from the usual model and values.
        struct Restore {
            TestChipIo* test;
            ~Restore()
            {
                const Family usual = familyOf(QStringLiteral("belvanta"));
                setGlobalModel(usual.model, usual.revision, true);
                test->restoreWorkingModel();
            }
        } restore { this };
        bench = std::make_unique<Bench>(QStringLiteral(R"({ "address": %1, "family": "belvanta",
            "model": "%2", "revision": "%3" })")
                                            .arg(address)
                                            .arg(model, revision)
                                            .toLatin1());
        QVERIFY2(bench->isValid(), qPrintable(bench->problem()));
        emit SlaveManager::instance()->slaveAdded(serial, char(address));
        Device* device = dm()->findDevice(SDeviceId(serial, char(address), 0));
        QVERIFY(device && device->isInitialized() && device->isFwSupported());
        setGlobalModel(model, revision, true);
        dm()->selectDevice(device);
        restoreWorkingModel();
        QVERIFY(useBaseCompensatorAlone());
        loadConfiguration(device);

        SCompComp& comp = *working()->compensatorList.at(0);
        DMTDouble& edited = (transient ? comp.trzRecord : comp.ccmRecord).RegTD1;
        edited.setValue(td1);
        QCOMPARE(dm()->getNonVotpEdits(), QList<DMTValue*> { &edited });
        QVERIFY(dm()->getVotpEdits().isEmpty());

        DialogAnswerer answerer;
        acceptWarnings(answerer);
        answerer << DialogAnswer::press(QMessageBox::Yes); // a restart, when asked
        LogCapture log;
        window->on_pbWriteToChip_clicked();
        QVERIFY2(
            !log.contains("Write to chip failed"), qPrintable(log.texts().join(QLatin1Char('\n'))));
        QCOMPARE(titles(answerer), restart ? QStringList { "Restart Device" } : QStringList());
        QVERIFY(dm()->getNonVotpEdits().isEmpty() && dm()->getVotpEdits().isEmpty());

        const OtpMapBase& image = *currentGlobalModel->otpMap;
        const bool ranImage = !sim().votpRequestedAddresses().isEmpty();
        QCOMPARE(ranImage, restart);
        BelvantaOtpMap heldImage;
        heldImage.setRevisionAndModel(revision, model);
        for (const char* set : { "S1", "T1" }) {
            const QString word = QStringLiteral("C0_IIR_COEFF_TD1_%1").arg(QLatin1String(set));
            const OtpValue* sent = image.findValue(word);
            QVERIFY(sent);
            int held = -1;
            if (ranImage) {
                OtpValue* value = heldImage.findValue(word);
                QVERIFY(value && value->setFromOtpData(sim().virtualOtp(), true));
                held = value->value();
            } else {
                held = int(sim().registerValue(QStringLiteral("VRC_TD1_%1").arg(QLatin1String(set))));
            }
            QVERIFY2(held == sent->value(),
                qPrintable(QStringLiteral("%1: device holds 0x%2, the image 0x%3 (%4)")
                               .arg(word)
                               .arg(held, 0, 16)
                               .arg(sent->value(), 0, 16)
                               .arg(ranImage ? "image" : "register")));
        }
        QCOMPARE(image.findValue(QStringLiteral("C0_IIR_COEFF_TD1_%1")
                                     .arg(QLatin1String(transient ? "T1" : "S1")))
                     ->value(),
            td1);
    }

    // A parameter in error stops the write before anything is sent; the
    // check shows its own box.
    void failingParameterCheck()
    {
        Device* device = connectDevice(QStringLiteral("belvanta"));
        QVERIFY(device);
        DMTDouble& threshold = working()->compensatorList.at(0)->ATRThresh;
        const double old = threshold.value();
        threshold.setValue(263);
        QCOMPARE(threshold.state(), int(DMTValue::ERROR));

        bench->bus.clearLines(serial);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        window->on_pbWriteToChip_clicked();
        QCOMPARE(titles(answerer), QStringList { "Input parameter errors" });
        QVERIFY(log.contains("Write to chip failed with error: input parameter check failed"));
        QVERIFY(adapterLines().isEmpty());
        threshold.setValue(old);
    }

    // A failing reply: logged, shown, busy state off, nothing recorded.
    void failedWrite()
    {
        Device* device = deviceWithOnTheFlyEdit();
        QVERIFY(device);
        const int base = int(working()->BaseCompensator.value());
        DMTDouble& kp = working()->compensatorList.at(base)->ccmRecord.RegKP;
        const QString stored
            = device->getDataModel()->compensatorList.at(base)->ccmRecord.RegKP.toString();

        bench->bus.inject(serial, bustest::nak(3));
        DialogAnswerer answerer;
        acceptWarnings(answerer);
        answerer << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        window->on_pbWriteToChip_clicked();
        QCOMPARE(titles(answerer), QStringList { "Write To Chip Failed" });
        QVERIFY(log.contains("Write to chip failed with error: "));
        QCOMPARE(applicationBusyCount(), 0);
        QVERIFY(!window->isChipOperationRunning());
        QCOMPARE(
            device->getDataModel()->compensatorList.at(base)->ccmRecord.RegKP.toString(), stored);
        QCOMPARE(dm()->getNonVotpEdits(), QList<DMTValue*> { &kp });
    }

    // An edit the device takes on the fly goes out as masked register writes
    // only: no question, no restart, the registers hold the new coefficient.
    // (Pimo models have no on-the-fly values: every Pimo edit needs the image.)
    void onTheFlyWrite()
    {
        Device* device = connectDevice(QStringLiteral("belvanta"));
        QVERIFY(device);
        QVERIFY(useBaseCompensator());
        loadConfiguration(device);
        QVERIFY(dm()->getVotpEdits().isEmpty() && dm()->getNonVotpEdits().isEmpty());
        QVERIFY(!button("pbWriteToChip")->isEnabled());

        const int base = int(working()->BaseCompensator.value());
        DMTDouble& kp = working()->compensatorList.at(base)->ccmRecord.RegKP;
        QVERIFY(kp.isOnTheFly());
        const quint32 before = sim().registerValue(QStringLiteral("VRC_KP_S1"));
        kp.setValue(kp.value() + 100);
        QCOMPARE(dm()->getNonVotpEdits(), QList<DMTValue*> { &kp });
        QVERIFY(dm()->getVotpEdits().isEmpty());
        QVERIFY(button("pbWriteToChip")->isEnabled());
        QCOMPARE(writeWarning(), QStringLiteral("Edits are written on the fly"));

        bench->bus.clearLines(serial);
        const int resets = sim().resetCount();
        DialogAnswerer answerer;
        acceptWarnings(answerer);
        window->on_pbWriteToChip_clicked();
        QCOMPARE(titles(answerer), QStringList());

        // What the device now holds is what the regenerated map proposes.
        const int kpAddress = sim().registerAddress(QStringLiteral("VRC_KP_S1"));
        int expected = -1;
        for (const OtpMapBase::RegisterUpdate& update :
            currentGlobalModel->otpMap->createOnTheFlyRegisterUpdates(device->getDeviceInfo())) {
            if (update.address == kpAddress)
                expected = update.value;
        }
        QVERIFY(expected >= 0);
        QCOMPARE(sim().registerValue(QStringLiteral("VRC_KP_S1")), quint32(expected));
        QVERIFY(quint32(expected) != before);
        QCOMPARE(device->getDeviceInfo().registers.value(kpAddress), expected);
        // No virtual OTP sequence, no restart.
        QVERIFY(sim().votpRequestedAddresses().isEmpty());
        QCOMPARE(sim().resetCount(), resets);
        QVERIFY(device->isConfigurationLoaded());
        QVERIFY(dm()->getVotpEdits().isEmpty() && dm()->getNonVotpEdits().isEmpty());
        QVERIFY(!kp.isWriteRequired());
    }

    void restartWritesWholeImage_data() { families_data(); }

    // Yes runs the virtual OTP sequence of the whole image; the device then
    // holds the written configuration and the edits are gone.
    void restartWritesWholeImage()
    {
        QFETCH(QString, family);
        Device* device = deviceWithRestartEdit(family);
        QVERIFY(device);
        DialogAnswerer answerer;
        acceptWarnings(answerer);
        answerer << DialogAnswer::press(QMessageBox::Yes);
        LogCapture log;
        // The image as sent: the record's map regenerates again afterwards
        // (the compensator tuning page follows every written configuration).
        QMap<int, int> image;
        const QMetaObject::Connection sent = connect(PmBusManager::instance(),
            &PmBusManager::virtualOtpSequenceQueue, this,
            [&image](void*, const SDeviceId&, const QMap<int, int>& otpData) { image = otpData; });
        window->on_pbWriteToChip_clicked();
        disconnect(sent);
        QCOMPARE(titles(answerer), QStringList { "Restart Device" });
        QVERIFY2(
            !log.contains("Write to chip failed"), qPrintable(log.texts().join(QLatin1Char('\n'))));

        QVERIFY(!sim().votpRequestedAddresses().isEmpty());
        for (int otpAddress : sim().votpRequestedAddresses())
            QCOMPARE(sim().virtualOtp().value(otpAddress), image.value(otpAddress));
        Device* written = dm()->findDevice(SDeviceId(serial, char(address), 0));
        QVERIFY(written);
        QVERIFY(written->getDeviceInfo().isVirtualOtpLoaded());
        QVERIFY(written->isConfigurationLoaded());
        QCOMPARE(written->getDataModel()->TmOnDelay.format(true, -1),
            working()->TmOnDelay.format(true, -1));
        QVERIFY(dm()->getVotpEdits().isEmpty());
    }

    void pagesKeepTheirPlaceThroughAWrite_data() { families_data(); }

    // The warning under the write button changes as a write runs; the left
    // column keeps its width, so the pages beside it do not move, neither
    // while "Writing to the device..." shows nor after it.
    void pagesKeepTheirPlaceThroughAWrite()
    {
        QFETCH(QString, family);
        Device* device = deviceWithRestartEdit(family);
        QVERIFY(device);
        window->resize(1400, 900);
        window->show();
        const auto hide = qScopeGuard([this] { window->hide(); });
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QWidget* pages = window->findChild<QTabWidget*>(family == QLatin1String("pimo")
                ? QStringLiteral("tbwPimo")
                : QStringLiteral("tbwBelvanta"));
        QVERIFY(pages && pages->isVisible());
        const auto pagesLeft = [pages] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return pages->x();
        };
        const int before = pagesLeft();
        const QString warningBefore = writeWarning();

        // Looked at as the device takes the last word of the image, with the
        // layout brought up to date as the event loop would.
        QStringList during;
        std::function<void(const QString&)> watch = [&](const QString& text) {
            if (text == QLatin1String("VOTP End"))
                during << QStringLiteral("%1 at %2").arg(writeWarning()).arg(pagesLeft());
        };
        DialogAnswerer answerer;
        acceptWarnings(answerer);
        answerer << DialogAnswer::press(QMessageBox::Yes);
        {
            const MessageWatch watching(watch);
            window->on_pbWriteToChip_clicked();
        }
        QCOMPARE(titles(answerer), QStringList { "Restart Device" });
        const QString expected = QStringLiteral("Writing to the device... at %1").arg(before);
        QCOMPARE(during, QStringList { expected });
        QVERIFY(writeWarning() != warningBefore);
        QCOMPARE(pagesLeft(), before);
    }

    // Identifying another device of the family moves the record's maps to
    // its revision; a write to the selected device still sends the image laid
    // out for the selected device.
    void writeUsesTheDevicesLayout()
    {
        Device* device = connectDevice(QStringLiteral("belvanta"));
        QVERIFY(device);
        restoreWorkingModel();
        const SDeviceInfo info = device->getDeviceInfo();
        QVERIFY(info.mfrRevision != QLatin1String("RevB 00.98.52"));
        // What identifying a RevB 00.98.52 device at another address does.
        currentGlobalModel->setModel(info.mfrModel);
        currentGlobalModel->setRevision(QStringLiteral("RevB 00.98.52"));

        BelvantaOtpMap expected;
        expected.setRevisionAndModel(info.mfrRevision, info.mfrModel);
        expected.generate(*working(), info.mfrRevision, true);
        const QMap<int, int> image = expected.getOtpData();

        DialogAnswerer answerer;
        acceptWarnings(answerer);
        answerer << DialogAnswer::press(QMessageBox::Ok); // the unverified configuration
        answerer << DialogAnswer::press(QMessageBox::Yes);
        window->on_pbWriteToChip_clicked();
        QCOMPARE(titles(answerer), QStringList({ "Configuration Not Verified", "Restart Device" }));

        QVERIFY(!sim().votpRequestedAddresses().isEmpty());
        for (int otpAddress : sim().votpRequestedAddresses()) {
            QVERIFY2(sim().virtualOtp().value(otpAddress) == image.value(otpAddress),
                qPrintable(QStringLiteral("word 0x%1: sent 0x%2, expected 0x%3")
                               .arg(otpAddress, 0, 16)
                               .arg(sim().virtualOtp().value(otpAddress), 0, 16)
                               .arg(image.value(otpAddress), 0, 16)));
        }
    }

    // A sequence the device never serves: the time-out is reported, the busy
    // state ends and nothing counts as the device's configuration.
    void failedVirtualOtpSequence()
    {
        Device* device
            = connectDevice(QStringLiteral("pimo"), R"("faults": [ { "kind": "votpStall" } ])");
        QVERIFY(device);
        restoreWorkingModel();
        QVERIFY(!device->isConfigurationLoaded());

        DialogAnswerer answerer;
        acceptWarnings(answerer);
        answerer << DialogAnswer::press(QMessageBox::Ok); // the unverified configuration
        answerer << DialogAnswer::press(QMessageBox::Yes);
        answerer << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        window->on_pbWriteToChip_clicked();
        QCOMPARE(titles(answerer),
            QStringList(
                { "Configuration Not Verified", "Restart Device", "Write To Chip Failed" }));
        QCOMPARE(answerer.seen().last().text, QStringLiteral("Virtual OTP sequence timed out!"));
        QVERIFY(log.contains("Write to chip failed with error: Virtual OTP sequence timed out!"));
        QCOMPARE(applicationBusyCount(), 0);
        Device* now = dm()->findDevice(SDeviceId(serial, char(address), 0));
        QVERIFY(!now || !now->isConfigurationLoaded());
    }
};

VRC_TEST_MAIN(TestChipIo)
#include "tst_chipio.moc"
