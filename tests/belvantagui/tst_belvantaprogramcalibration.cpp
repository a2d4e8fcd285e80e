// The Belvanta "Control && Program" page's EOL calibration commands: the
// wizards' launch, programming a calibration into OTP and the resets of the
// project's calibration values. The calibration groups are hidden in this
// configuration, so their buttons are clicked directly.
#include "BelvantaProgramDeviceFixture.h"

class TestBelvantaProgramCalibration : public BelvantaProgramDeviceFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpPage(); }
    void init() { resetFlags(); }
    void cleanup() { tidyUp(); }
    void cleanupTestCase() { tearDownPage(); }

    // ---- Calibrate Current / Ext. Temp. ---------------------------------------------------

    void statusWordDecides_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        QTest::newRow("power good") << 0x0000 << QString() << QString();
        QTest::newRow("other bits, power good") << 0xF7FF << QString() << QString();
        QTest::newRow("PGOOD off") << 0x0800 << QString() << QStringLiteral("Device Not Running");
        QTest::newRow("PGOOD off, -debug makes no difference")
            << 0x0800 << QStringLiteral("debug") << QStringLiteral("Device Not Running");
        QTest::newRow("read fails") << 0x0000 << QStringLiteral("issueCmd: NAK")
                                    << QStringLiteral("PMBus Read Word Failed");
    }

    void statusWordDecides()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QString, title);
        ModeFlags::debug = error == QLatin1String("debug");
        if (ModeFlags::debug)
            error.clear();
        Device* device = addDevice(belvantaInfo(0x41));
        QVERIFY(device && device->getDataModel());
        device->getDataModel()->ExtTempSenEnable.setValue(0);
        model->TcmpSource.setValue(-1);
        QList<QPair<bool, QObject*>> built;
        BelvantaProgramTab::setCalibrationWizardFactory(
            [&built](bool current, QWidget* parent, QObject* dataModel) -> QDialog* {
                built.append({ current, dataModel });
                return new BelvantaCalibrateCurrent(parent, dataModel);
            });
        QSignalSpy reads(pm(), &PmBusManager::pmBusReadWordQueue);
        DialogAnswerer answerer;
        invoke("on_pbCalibrateCurrent_clicked");
        QCOMPARE(answerer.seen().size(), 0);
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), static_cast<void*>(page->pbCalibrateCurrent));
        QCOMPARE(reads.at(0).at(2).toInt(), 0x79);

        // Another command's reply, or another requester's, is not the check's.
        emit pm()->pmBusReadWordDone(page->pbCalibrateCurrent, idAt(0x41), 0x78, 0x0800, QString());
        emit pm()->pmBusReadWordDone(page->pbPmBusRead, idAt(0x41), 0x79, 0x0800, QString());
        QCOMPARE(answerer.seen().size(), 0);

        answerer << (title.isEmpty() ? DialogAnswer::reject()
                                     : DialogAnswer::press(QMessageBox::Ok));
        LogCapture log;
        emit pm()->pmBusReadWordDone(page->pbCalibrateCurrent, idAt(0x41), 0x79, status, error);
        QCOMPARE(answerer.seen().size(), 1);
        const SeenDialog seen = answerer.seen().at(0);
        if (title.isEmpty()) {
            QCOMPARE(seen.className, QStringLiteral("BelvantaCalibrateCurrent"));
            QCOMPARE(seen.title, QStringLiteral("Calibrate Current"));
            QCOMPARE(built.size(), 1);
            QVERIFY(built.at(0).first);
            QCOMPARE(built.at(0).second, static_cast<QObject*>(model));
            return;
        }
        QVERIFY(built.isEmpty());
        QCOMPARE(seen.title, title);
        if (error.isEmpty()) {
            QCOMPARE(seen.text,
                QStringLiteral("The device isn't currently running (PGOOD is "
                               "OFF).\nPlease turn on the device and try again."));
            QVERIFY(log.contains(
                QStringLiteral("Current calibration can't proceed as device PGOOD is OFF")));
        } else {
            QCOMPARE(seen.text, QStringLiteral("PMBus read word failed"));
            QVERIFY(log.contains(QStringLiteral("PMbus read word failed with error")));
        }
    }

    // The launch checks of the current calibration, in their order.
    void calibrateCurrentChecks_data()
    {
        QTest::addColumn<bool>("select");
        QTest::addColumn<int>("extTempSen");
        QTest::addColumn<QString>("title");
        QTest::newRow("no device") << false << 0 << QStringLiteral("No Device Selected");
        QTest::newRow("ext. temp. sensing not calibrated")
            << true << 1 << QStringLiteral("External Temperature Not Calibrated");
    }

    void calibrateCurrentChecks()
    {
        QFETCH(bool, select);
        QFETCH(int, extTempSen);
        QFETCH(QString, title);
        if (select) {
            Device* device = addDevice(belvantaInfo(0x41));
            QVERIFY(device && device->getDataModel());
            device->getDataModel()->ExtTempSenEnable.setValue(extTempSen);
        }
        QSignalSpy reads(pm(), &PmBusManager::pmBusReadWordQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbCalibrateCurrent_clicked");
        QCOMPARE(reads.count(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, title);
    }

    // Telemetry stops around a wizard and comes back only when it ran; the
    // wizard goes with the command.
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
        Device* device = addDevice(belvantaInfo(0x41));
        QVERIFY(device && device->getDataModel());
        device->getDataModel()->ExtTempSenEnable.setValue(current ? 0 : 1);
        model->TcmpSource.setValue(-1);
        MonitoringManager* monitoring = MonitoringManager::instance();
        if (running)
            monitoring->start();
        QSignalSpy started(monitoring, &MonitoringManager::started);
        QSignalSpy stopped(monitoring, &MonitoringManager::stopped);
        bool runningInWizard = true;
        QString wizardClass;
        QPointer<QWidget> wizard;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            runningInWizard = monitoring->isRunning();
            wizardClass = QString::fromLatin1(dialog->metaObject()->className());
            wizard = dialog;
            QVERIFY(dialog->isModal());
            qobject_cast<QDialog*>(dialog)->reject();
        });
        if (current) {
            invoke("on_pbCalibrateCurrent_clicked");
            emit pm()->pmBusReadWordDone(page->pbCalibrateCurrent, idAt(0x41), 0x79, 0, QString());
        } else {
            invoke("on_pbCalibrateExtTemp_clicked");
        }
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(wizardClass,
            current ? QStringLiteral("BelvantaCalibrateCurrent")
                    : QStringLiteral("BelvantaCalibrateExtTemp"));
        QVERIFY(!runningInWizard);
        QCOMPARE(stopped.count(), running ? 1 : 0);
        QCOMPARE(started.count(), running ? 1 : 0);
        QCOMPARE(monitoring->isRunning(), running);
        QVERIFY(wizard.isNull());
    }

    void extTempWizardNeedsSensing()
    {
        Device* device = addDevice(belvantaInfo(0x41));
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

    // The device's configuration word decides, compared with the word the
    // project generates now.
    void notApplicable_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("deviceWord"); // "zero", "other", "generated", "stale"
        QTest::addColumn<bool>("applicable");
        QTest::newRow("current, device word 0, project 0") << true << "zero" << false;
        QTest::newRow("current, other word") << true << "other" << false;
        QTest::newRow("current, generated word") << true << "generated" << true;
        QTest::newRow("current, project changed since the last generation")
            << true << "stale" << true;
        QTest::newRow("ext. temp., device word 0") << false << "zero" << false;
        QTest::newRow("ext. temp., project changed since the last generation")
            << false << "stale" << true;
    }

    void notApplicable()
    {
        QFETCH(bool, current);
        QFETCH(QString, deviceWord);
        QFETCH(bool, applicable);
        DMTDouble& projectValue = current ? model->MfrIoutRdFactor : model->ExtTempSen;
        OtpValue& mapValue = current ? map->MFR_IOUT_RD_FACTOR : map->MFR_TSENSE_EXT_SEN;
        int word = 0;
        if (deviceWord == QLatin1String("zero")) {
            projectValue.setValue(0);
            if (current)
                QCOMPARE(generatedWord(mapValue), 0);
        } else {
            projectValue.setValue(current ? 1234 : 2.5);
            word = generatedWord(mapValue);
            QVERIFY(word != 0);
            if (deviceWord == QLatin1String("other")) {
                word ^= 0x0101;
            } else if (deviceWord == QLatin1String("stale")) {
                // The map still holds the word of 1234 / 2.5; the device
                // holds the one of the project as it is now.
                projectValue.setValue(current ? 1300 : 3.0);
                const int stale = mapValue.value() & 0xFFFF;
                word = generatedWord(mapValue);
                QVERIFY(word != stale);
                projectValue.setValue(current ? 1234 : 2.5);
                map->generate(*model, revision, false);
                projectValue.setValue(current ? 1300 : 3.0);
                QCOMPARE(mapValue.value() & 0xFFFF, stale);
            }
        }
        QVERIFY(calibrationDevice(current, word));
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(applicable ? QMessageBox::No : QMessageBox::Ok);
        LogCapture log;
        invoke(current ? "on_pbProgramCurrentCalibration_clicked"
                       : "on_pbProgramExtTempCalibration_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(reads.count(), 0);
        const SeenDialog seen = answerer.seen().at(0);
        if (applicable) {
            QCOMPARE(seen.title,
                current ? QStringLiteral("Current Calibration Programming Warning")
                        : QStringLiteral("External Temperature Calibration Programming Warning"));
            QVERIFY(log.contains(current
                    ? QStringLiteral("Aborting program current calibration")
                    : QStringLiteral("Aborting program external temperature calibration")));
        } else {
            QCOMPARE(seen.title,
                current ? QStringLiteral("Current Calibration Not Applicable")
                        : QStringLiteral("External Temperature Calibration Not Applicable"));
            QCOMPARE(seen.text,
                current ? QStringLiteral("The current calibration data is not applicable to the "
                                         "device's programmed configuration.")
                        : QStringLiteral("The external temperature calibration data is not "
                                         "applicable to the device's programmed configuration."));
        }
    }

    // Confirmed: the calibration words are read, checked and written; the
    // result offers a reset, and a failed reset is reported.
    void programCalibration_data()
    {
        QTest::addColumn<bool>("current");
        QTest::newRow("current") << true;
        QTest::newRow("ext. temp.") << false;
    }

    void programCalibration()
    {
        QFETCH(bool, current);
        DMTDouble& projectValue = current ? model->MfrIoutRdFactor : model->ExtTempSen;
        OtpValue& mapValue = current ? map->MFR_IOUT_RD_FACTOR : map->MFR_TSENSE_EXT_SEN;
        projectValue.setValue(current ? 1234 : 2.5);
        QVERIFY(calibrationDevice(current, generatedWord(mapValue)));
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes);
        invoke(current ? "on_pbProgramCurrentCalibration_clicked"
                       : "on_pbProgramExtTempCalibration_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(reads.count(), 1);
        void* owner = current ? static_cast<void*>(page->pbProgramCurrentCalibration)
                              : static_cast<void*>(page->pbProgramExtTempCalibration);
        QCOMPARE(reads.at(0).at(0).value<void*>(), owner);
        const QList<const OtpValue*> words = current
            ? QList<const OtpValue*> { &map->PMB_IOUT_CAL_GAIN, &map->PMB_IOUT_CAL_OFFSET,
                  &map->PMB_IOUT_CAL_GAIN_1, &map->PMB_IOUT_CAL_OFFSET_1 }
            : QList<const OtpValue*> { &map->MFR_TSENSE_EXT_REFV, &map->MFR_TSENSE_EXT_REFV_1 };
        Words expected;
        for (const OtpValue* value : words)
            expected.insert(value->startAddress(), value->value() & 0xFFFF);
        QCOMPARE(reads.at(0).at(2).value<QList<int>>(), expected.keys());
        QCOMPARE(core()->pendingOtpData, expected);
        QCOMPARE(core()->progressLabel()->text(),
            current ? QStringLiteral("Checking existing current calibration settings ...")
                    : QStringLiteral(
                        "Checking existing external temperature calibration settings ..."));

        QSignalSpy writes(pm(), &PmBusManager::writeOtpQueue);
        Words blank;
        for (int address : expected.keys())
            blank.insert(address, 0);
        emit pm()->readOtpDone(owner, idAt(0x41), blank, QString());
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(0).value<void*>(), owner);

        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->writeOtpDone(owner, idAt(0x41), writes.at(0).at(2).value<QList<int>>(),
            writes.at(0).at(3).value<QList<int>>(), true, 0, QString());
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Calibration Programmed"));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(resets.at(0).at(0).value<void*>(), owner);
        emit pm()->softwareResetDone(owner, idAt(0x41), true, true, QStringLiteral("NAK"));
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(answerer.seen().at(2).title, QStringLiteral("Software Reset Failed"));
    }

    // ---- Reset --------------------------------------------------------------------------

    // With no device: Clear or Cancel, Cancel the default; Escape is Cancel.
    void resetWithoutDevice_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("answer"); // "Clear", "Cancel", "Escape"
        QTest::newRow("current, Clear") << true << "Clear";
        QTest::newRow("current, Escape") << true << "Escape";
        QTest::newRow("ext. temp., Clear") << false << "Clear";
        QTest::newRow("ext. temp., Cancel") << false << "Cancel";
    }

    void resetWithoutDevice()
    {
        QFETCH(bool, current);
        QFETCH(QString, answer);
        model->IOutCalDevice.setValue(QStringLiteral("SN9"));
        model->ioutCalList.at(0)->Gain.setValue(1.02);
        model->ExtTempCalDevice.setValue(QStringLiteral("SN9"));
        model->extTempOffsetList.at(1)->setValue(600);
        bool deviceButton = true;
        QString defaultButton;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            deviceButton = boxButton(dialog, QStringLiteral("  Device Calibration Settings  "));
            defaultButton
                = box->defaultButton() ? box->defaultButton()->text().remove('&') : QString();
            if (answer == QLatin1String("Escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (answer == QLatin1String("Clear"))
                boxButton(dialog, QStringLiteral("Clear"))->click();
            else
                box->button(QMessageBox::Cancel)->click();
        });
        invoke(current ? "on_pbResetCurrent_clicked" : "on_pbResetExtTemp_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title,
            current ? QStringLiteral("Reset Current Calibration Settings")
                    : QStringLiteral("Reset External Temperature Calibration Settings"));
        QVERIFY(!deviceButton);
        QCOMPARE(defaultButton, QStringLiteral("Cancel"));
        const bool cleared = answer == QLatin1String("Clear");
        if (current) {
            QCOMPARE(model->IOutCalDevice.toString(), cleared ? QString() : QStringLiteral("SN9"));
            QCOMPARE(model->ioutCalList.at(0)->Gain.value(), cleared ? 0.0 : 1.02);
        } else {
            QCOMPARE(
                model->ExtTempCalDevice.toString(), cleared ? QString() : QStringLiteral("SN9"));
            QCOMPARE(model->extTempOffsetList.at(1)->value(), cleared ? 0.0 : 600.0);
        }
    }

    void resetCurrentCases_data()
    {
        QTest::addColumn<bool>("fwSupported");
        QTest::addColumn<double>("gain");
        QTest::addColumn<QString>("deviceFactor");
        QTest::addColumn<QString>("projectFactor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("usable");
        const QString useOrClear = "Would you like to reset the current calibration settings to "
                                   "the selected device's configuration, or would you like to "
                                   "clear the current calibration settings?";
        QTest::newRow("1.50 vs 1.5") << true << 1.05 << "1.50"
                                     << "1.5" << useOrClear << true;
        QTest::newRow("firmware not supported")
            << false << 1.05 << "1234"
            << "1234"
            << "The selected device's firmware is not supported. Would you like to clear the "
               "current calibration settings?"
            << false;
        QTest::newRow("not calibrated")
            << true << 0.0 << "1234"
            << "1234"
            << "The selected device is not current calibrated. Would you like to clear the "
               "current calibration settings?"
            << false;
        QTest::newRow("other read factor")
            << true << 1.05 << "1234"
            << "1235"
            << "The selected device is current calibrated, but the calibration settings apply to "
               "a different configuration. Would you like to clear the current calibration "
               "settings?"
            << false;
    }

    void resetCurrentCases()
    {
        QFETCH(bool, fwSupported);
        QFETCH(double, gain);
        QFETCH(QString, deviceFactor);
        QFETCH(QString, projectFactor);
        QFETCH(QString, text);
        QFETCH(bool, usable);
        Device* device = addDevice(belvantaInfo(0x41));
        QVERIFY(device && device->getDataModel());
        QVERIFY(device->isConfigurationKnown());
        device->setFwSupported(fwSupported);
        CommonDataModel* own = device->getDataModel();
        own->ioutCalList.at(0)->Gain.setValue(gain);
        own->ioutCalList.at(0)->Offset.setValue(0.0);
        own->ioutCalList.at(1)->GainLv.setValue(1.5);
        own->MfrIoutRdFactor.setFromString(deviceFactor);
        model->MfrIoutRdFactor.setFromString(projectFactor);
        model->ioutCalList.at(0)->Gain.setValue(1.02);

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
            QCOMPARE(model->IOutCalDevice.toString(), QStringLiteral("SN65"));
            QCOMPARE(model->IOutCalRdFactor.value(), own->MfrIoutRdFactor.value());
            QCOMPARE(model->ioutCalList.at(0)->Gain.value(), gain);
            QCOMPARE(model->ioutCalList.at(1)->GainLv.value(), 1.5);
        } else {
            QVERIFY(log.contains(QStringLiteral("The user has opted to cancel")));
            QCOMPARE(model->ioutCalList.at(0)->Gain.value(), 1.02);
        }
    }

    void resetExtTempFromDevice()
    {
        Device* device = addDevice(belvantaInfo(0x41));
        QVERIFY(device && device->getDataModel());
        CommonDataModel* own = device->getDataModel();
        own->ExtTempSen.setValue(1.004);
        own->ExtTempSenEnable.setValue(1);
        for (int i = 0; i < own->extTempOffsetList.size(); ++i)
            own->extTempOffsetList.at(i)->setValue(500 + i);
        model->ExtTempSen.setValue(1.001);
        DialogAnswerer answerer;
        answerer << DialogAnswer::pressText(QStringLiteral("  Device Calibration Settings  "));
        invoke("on_pbResetExtTemp_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(model->ExtTempCalDevice.toString(), QStringLiteral("SN65"));
        QCOMPARE(model->ExtTempCalSen.value(), own->ExtTempSen.value());
        QCOMPARE(model->ExtTempCalSenEnable.value(), 1.0);
        QCOMPARE(model->extTempOffsetList.at(1)->value(), 501.0);
    }
};

QTEST_MAIN(TestBelvantaProgramCalibration)
#include "tst_belvantaprogramcalibration.moc"
