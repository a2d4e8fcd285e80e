// The Belvanta "Control && Program" page's device utilities: diagnostics
// logging, firmware images and Empty RAM, jumps and the software reset.
// Firmware, Empty RAM and the jumps are hidden in this configuration, so
// their buttons are clicked directly.
#include "BelvantaProgramDeviceFixture.h"

class TestBelvantaProgramDevice : public BelvantaProgramDeviceFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpPage(); }
    void init() { resetFlags(); }
    void cleanup() { tidyUp(); }
    void cleanupTestCase() { tearDownPage(); }

    // ---- Groups -------------------------------------------------------------------------

    // Diagnostics are offered; firmware, jumps and the calibrations are not.
    void hiddenInThisConfiguration()
    {
        QCOMPARE(ModelInformation(deviceModel, false).programFeatures, 0x182A);
        QVERIFY(!page->fDevUtil1->isHidden());
        QVERIFY(page->fDevUtil2->isHidden());
        QVERIFY(page->gbEOLCalibration->isHidden());
        QVERIFY(page->fDevProg2->isHidden());
    }

    // ---- Diagnostics --------------------------------------------------------------------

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
        LogCapture log;
        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(opened.size(), 1);
        QCOMPARE(
            opened.first(), QUrl::fromLocalFile(QFileInfo(Logger::logFilePath()).absolutePath()));
        QVERIFY(log.contains(QStringLiteral("Opening log folder")));
    }

    // The count goes down reply by reply; a second click and replies that are
    // not this run's change nothing; the dump follows the last reply.
    void diagnosticsOfTwoDevices()
    {
        QVERIFY(addDevice(belvantaInfo(0x41)));
        QVERIFY(addDevice(belvantaInfo(0x44), 0x44, false));
        QSignalSpy collects(pm(), &PmBusManager::collectDiagnosticsQueue);
        DialogAnswerer answerer;
        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(collects.count(), 2);
        QCOMPARE(collects.at(0).at(0).value<void*>(), static_cast<void*>(page->pbLogDiagnostics));
        QCOMPARE(core()->progressLabel()->text(),
            QStringLiteral("Gathering log information, 2 device(s) remaining..."));
        QVERIFY(core()->progressDialog()->isVisible());

        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(collects.count(), 2);
        int other = 0;
        emit pm()->collectDiagnosticsDone(&other, idAt(0x41), { { 1, 1 } }, {}, QString());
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
            page->pbLogDiagnostics, idAt(0x41), { { 0x10, 0x1234 } }, { { 0x20, 6 } }, QString());
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(core()->progressDialog()->isHidden());
        QCOMPARE(log.count(QStringLiteral("--- SYSTEM INFORMATION ---")), 1);
        QCOMPARE(log.count(QStringLiteral("--- DEVICE ---")), 2);
        QCOMPARE(log.count(QStringLiteral("--- DEVICE OTP DATA ---")), 2);
        QCOMPARE(log.count(QStringLiteral("--- DEVICE REGISTER DATA ---")), 2);
        emit pm()->collectDiagnosticsDone(page->pbLogDiagnostics, idAt(0x41), {}, {}, QString());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(log.count(QStringLiteral("--- SYSTEM INFORMATION ---")), 1);
    }

    // A failed collection is named, not dumped as the device's image; a
    // device that left before its reply only counts down.
    void diagnosticsFailureAndRemoval()
    {
        QVERIFY(addDevice(belvantaInfo(0x41)));
        QVERIFY(addDevice(belvantaInfo(0x44), 0x44, false));
        DialogAnswerer answerer;
        invoke("on_pbLogDiagnostics_clicked");
        removeDevice(0x41);
        emit pm()->collectDiagnosticsDone(
            page->pbLogDiagnostics, idAt(0x41), { { 0x10, 0x1234 } }, { { 0x20, 6 } }, QString());
        QCOMPARE(page->diagnosticsRun().remaining(), 1);
        answerer << DialogAnswer::press(QMessageBox::No);
        LogCapture log;
        emit pm()->collectDiagnosticsDone(page->pbLogDiagnostics, idAt(0x44), { { 0x10, 0x5555 } },
            {}, QStringLiteral("issueCmd: NAK"));
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(answerer.seen().at(0).text.contains(QStringLiteral(
            "Diagnostics could not be collected from:\nRM6COM0001:0x44: issueCmd: NAK")));
        QVERIFY(log.contains(QStringLiteral(
            "Diagnostics could not be collected from: RM6COM0001:0x44: issueCmd: NAK")));
        QCOMPARE(log.count(QStringLiteral("--- DEVICE ---")), 1);
        QCOMPARE(log.count(QStringLiteral("--- DEVICE OTP DATA ---")), 0);
        QVERIFY(log.contains(QStringLiteral("Serial     = [SN68]")));
        QVERIFY(!log.contains(QStringLiteral("Serial     = [SN65]")));
    }

    void diagnosticsWithLoggingOff()
    {
        ModeFlags::noLog = true;
        QVERIFY(addDevice(belvantaInfo(0x41)));
        QSignalSpy collects(pm(), &PmBusManager::collectDiagnosticsQueue);
        DialogAnswerer answerer;
        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(collects.count(), 1);
        answerer << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        emit pm()->collectDiagnosticsDone(page->pbLogDiagnostics, idAt(0x41), {}, {}, QString());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Log files disabled"));
        QCOMPARE(answerer.seen().at(0).text,
            QStringLiteral("Please run with logging enabled if you want to capture\n diagnostics "
                           "to the log file."));
        QVERIFY(log.texts(QtWarningMsg).contains(QStringLiteral("Log files disabled")));
        QVERIFY(opened.isEmpty());
    }

    // ---- Program F/W ----------------------------------------------------------------------

    // The jump words of the Belvanta layout decide whether memory is random.
    void randomMemory_data()
    {
        QTest::addColumn<int>("applicationJump");
        QTest::addColumn<bool>("random");
        QTest::newRow("jump 0xD123, VOTP jump blank") << 0xD123 << false;
        QTest::newRow("jump 0x1234") << 0x1234 << true;
    }

    void randomMemory()
    {
        QFETCH(int, applicationJump);
        QFETCH(bool, random);
        SDeviceInfo info = belvantaInfo(0x41, false);
        info.otp[info.romFileLayout.getApplicationJumpAddress()] = applicationJump;
        QVERIFY(addDevice(info));
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok) << DialogAnswer::press(QMessageBox::No);
        invoke("on_pbProgramFirmware_clicked");
        QVERIFY(!answerer.seen().isEmpty());
        const SeenDialog first = answerer.seen().at(0);
        if (random) {
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(first.title, QStringLiteral("Device memory initialization required"));
            QCOMPARE(first.text,
                QStringLiteral("The device memory appears to be random data.\n\nPlease initialize "
                               "it first using the 'Empty RAM' button."));
        } else {
            QCOMPARE(first.title, QStringLiteral("Firmware Program Warning"));
        }
    }

    void firmwareFileChoice()
    {
        QVERIFY(addDevice(belvantaInfo(0x41)));
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        const QString before = lastRomFile_Firmware;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::reject();
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(lastRomFile_Firmware, before);

        const QString garbage = folder.filePath(QStringLiteral("garbage.rom"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("@zz\n");
        file.close();
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::file(garbage)
                 << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), 5);
        QCOMPARE(answerer.seen().last().title, QStringLiteral("Load Firmware Image"));
        QCOMPARE(lastRomFile_Firmware, garbage);
        QCOMPARE(reads.count(), 0);
    }

    // An image the GUI does not know is refused even when the project's model
    // has the same text.
    void unknownImage()
    {
        QVERIFY(addDevice(belvantaInfo(0x41)));
        QString path = firmwareFile();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        RomFile original;
        QVERIFY(original.load(path));
        const QByteArray code = deviceModel.mid(2).toLatin1();
        QVERIFY(text.contains("\"" + code + "\""));
        text.replace("\"" + code + "\"", "\"9999X99\"");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        RomFile unknown;
        QVERIFY(unknown.load(path));
        QVERIFY(unknown.getModel().contains(QStringLiteral("unknown"), Qt::CaseInsensitive));
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::file(path)
                 << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(answerer.seen().last().title, QStringLiteral("Firmware unknown"));
        QCOMPARE(reads.count(), 0);
        // The rule itself, with the project's model holding the same text.
        QCOMPARE(
            FirmwareChecks::checkImageModel(QStringLiteral("UNKNOWN"), QStringLiteral("UNKNOWN"))
                .title,
            QStringLiteral("Firmware unknown"));
        QVERIFY(!FirmwareChecks::checkImageModel(deviceModel.toLower(), deviceModel).refused());
    }

    void firmwareRun_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << false << true << QString() << QStringLiteral("Programmed")
                                 << QStringLiteral("Programmed successfully.");
        QTest::newRow("success, -debug")
            << true << false << QString() << QStringLiteral("Programmed")
            << QStringLiteral("Programmed successfully.\n\nFailing bit program cycles: 0.");
        QTest::newRow("failure") << false << false << QStringLiteral("NAK")
                                 << QStringLiteral("Programming Failed")
                                 << QStringLiteral("Programming failed");
    }

    // Chosen sections are read back, checked and programmed; the patch marker
    // word goes only when it holds another value.
    void firmwareRun()
    {
        QFETCH(bool, debug);
        QFETCH(bool, marker);
        QFETCH(QString, error);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ModeFlags::debug = debug;
        QVERIFY(addDevice(belvantaInfo(0x41, false)));
        const RomFileLayout lay = layout();
        const QString path = firmwareFile(revision, marker ? lay.getPatchMarkerValue() : 0x1234);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        LogCapture log;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::file(path)
                 << acceptOptions();
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(lastRomFile_Firmware, path);
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), firmwareButton());
        const QList<int> addresses = reads.at(0).at(2).value<QList<int>>();
        QCOMPARE(addresses.size(), marker ? 8 : 9);
        QCOMPARE(addresses.contains(lay.getPatchMarkerAddress()), !marker);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Checking existing firmware ..."));
        QVERIFY(log.contains(QStringLiteral("The user has chosen to program device mfrSerial "
                                            "'SN65' with file '%1': Firmware=1, Wafer=0, "
                                            "Trimming=0, Configuration=0")
                                 .arg(path)));

        QSignalSpy programs(pm(), &PmBusManager::programFirmwareQueue);
        Words blank;
        for (int address : addresses)
            blank.insert(address, lay.getBlankValue(address));
        emit pm()->readOtpDone(firmwareButton(), idAt(0x41), blank, QString());
        QCOMPARE(programs.count(), 1);
        QCOMPARE(programs.at(0).at(2).value<Words>().keys(), addresses);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Programming firmware ..."));

        int other = 0;
        emit pm()->programFirmwareDone(&other, idAt(0x41), {}, true, 0, QStringLiteral("x"));
        QCOMPARE(answerer.seen().size(), 3);
        QVERIFY(core()->progressDialog()->isVisible());

        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->programFirmwareDone(firmwareButton(), idAt(0x41), {}, true, 0, error);
        QCOMPARE(answerer.seen().size(), 4);
        QCOMPARE(answerer.seen().last().title, title);
        QCOMPARE(answerer.seen().last().text, text);
        QVERIFY(core()->progressDialog()->isHidden());
        if (!error.isEmpty())
            QVERIFY(log.contains(QStringLiteral("Programming failed with error \"NAK\"")));
    }

    // A device in its bootloader takes the image's identity, and the global
    // revision follows, only when the options are accepted.
    void bootloaderAdoption_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("rejected") << false;
        QTest::newRow("accepted") << true;
    }

    void bootloaderAdoption()
    {
        QFETCH(bool, accept);
        Device* device = addDevice(belvantaInfo(0x41, false, false));
        QVERIFY(device && !device->getDeviceInfo().isFirmware);
        QCOMPARE(currentGlobalModel->revision->toString(), revision);
        const QString path = firmwareFile(olderRevision);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        QString revisionInDialog;
        QString shownRevision;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::file(path)
                 << DialogAnswer::call([&](QWidget* widget) {
                        revisionInDialog = device->getDeviceInfo().mfrRevision;
                        shownRevision = currentGlobalModel->revision->toString();
                        auto* options = qobject_cast<ProgramOptions*>(widget);
                        QVERIFY(options);
                        if (accept)
                            options->buttonBox->button(QDialogButtonBox::Ok)->click();
                        else
                            options->reject();
                    });
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(revisionInDialog, revision);
        QCOMPARE(shownRevision, revision);
        const QString expected = accept ? olderRevision : revision;
        QCOMPARE(device->getDeviceInfo().mfrRevision, expected);
        QCOMPARE(device->getDeviceInfo().romFileLayout.getMfrRevision(), expected);
        QCOMPARE(currentGlobalModel->revision->toString(), expected);
        QCOMPARE(reads.count(), accept ? 1 : 0);
    }

    // ---- Empty RAM ------------------------------------------------------------------------

    // Non-firmware words are stored inverted in this family: blank is 0
    // there and 0xFFFF in the firmware ranges.
    void emptyRam()
    {
        QVERIFY(addDevice(belvantaInfo(0x41, false)));
        QSignalSpy programs(pm(), &PmBusManager::programFirmwareQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes);
        invoke("on_pbEmptyRAM_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Empty RAM Warning"));
        QCOMPARE(programs.count(), 1);
        QCOMPARE(programs.at(0).at(0).value<void*>(), firmwareButton());
        const RomFileLayout lay = layout();
        const Words image = programs.at(0).at(2).value<Words>();
        QCOMPARE(image.keys(), lay.getOtpAddresses());
        int firmwareWords = 0;
        for (auto it = image.constBegin(); it != image.constEnd(); ++it) {
            const bool firmware = lay.isFirmwareAddress(it.key());
            firmwareWords += firmware;
            QCOMPARE(it.value(), firmware ? 0xFFFF : 0);
        }
        QVERIFY(firmwareWords > 0 && firmwareWords < image.size());
        QCOMPARE(programs.at(0).at(3).toBool(), true);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Programming empty RAM ..."));

        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->programFirmwareDone(firmwareButton(), idAt(0x41), image, true, 3, QString());
        QCOMPARE(answerer.seen().last().text, QStringLiteral("Programmed successfully."));
        QVERIFY(core()->progressDialog()->isHidden());
    }

    void emptyRamRefusals_data()
    {
        QTest::addColumn<bool>("isOtp");
        QTest::addColumn<bool>("unplug");
        QTest::addColumn<bool>("declined");
        QTest::addColumn<QString>("title");
        QTest::newRow("declined") << false << false << true << QString();
        QTest::newRow("unplugged during the question")
            << false << true << false << QStringLiteral("Device removed");
        QTest::newRow("otp part") << true << false << false
                                  << QStringLiteral("Empty RAM Not Possible");
    }

    void emptyRamRefusals()
    {
        QFETCH(bool, isOtp);
        QFETCH(bool, unplug);
        QFETCH(bool, declined);
        QFETCH(QString, title);
        QVERIFY(addDevice(belvantaInfo(0x41, isOtp)));
        QSignalSpy programs(pm(), &PmBusManager::programFirmwareQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([unplug, declined](QWidget* widget) {
            if (unplug)
                removeDevice();
            qobject_cast<QMessageBox*>(widget)
                ->button(declined ? QMessageBox::No : QMessageBox::Yes)
                ->click();
        });
        if (!declined)
            answerer << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbEmptyRAM_clicked");
        QCOMPARE(answerer.seen().size(), declined ? 1 : 2);
        if (!declined)
            QCOMPARE(answerer.seen().at(1).title, title);
        QCOMPARE(programs.count(), 0);
        QVERIFY(core()->progressDialog()->isHidden());
    }

    // ---- Jumps and software reset -------------------------------------------------------

    void jumpsAndReset()
    {
        QVERIFY(addDevice(belvantaInfo(0x41)));
        QSignalSpy toBootloader(pm(), &PmBusManager::jumpToBootloaderQueue);
        QSignalSpy toApplication(pm(), &PmBusManager::jumpToApplicationQueue);
        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);
        DialogAnswerer answerer;
        page->pbJumpToBootloader->click();
        page->pbJumpToApplication->click();
        page->pbSoftwareReset->click();
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(toBootloader.count(), 1);
        QCOMPARE(
            toBootloader.at(0).at(0).value<void*>(), static_cast<void*>(page->pbJumpToBootloader));
        QCOMPARE(toBootloader.at(0).at(1).value<SDeviceId>().toString(), idAt(0x41).toString());
        QCOMPARE(toApplication.count(), 1);
        QCOMPARE(toApplication.at(0).at(0).value<void*>(),
            static_cast<void*>(page->pbJumpToApplication));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(resets.at(0).at(0).value<void*>(), static_cast<void*>(page->pbSoftwareReset));
        QCOMPARE(resets.at(0).at(2).toBool(), true); // power down
        QCOMPARE(resets.at(0).at(3).toBool(), false); // no jump

        dm()->selectDevice(static_cast<Device*>(nullptr));
        page->pbSoftwareReset->setEnabled(true);
        page->pbSoftwareReset->click();
        QCOMPARE(resets.count(), 1);
    }

    void jumpAndResetReplies_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString resetTitle = QStringLiteral("Software Reset Failed");
        const QString resetText = QStringLiteral("Software reset failed");
        QTest::newRow("reset NAKed") << "reset"
                                     << "NAK" << resetTitle << resetText;
        QTest::newRow("reset after a calibration NAKed") << "calibration"
                                                         << "NAK" << resetTitle << resetText;
        QTest::newRow("reset after a configuration NAKed") << "configuration"
                                                           << "NAK" << resetTitle << resetText;
        QTest::newRow("reset after a patch NAKed") << "patch"
                                                   << "NAK" << resetTitle << resetText;
        QTest::newRow("jump to bootloader NAKed") << "bootloader"
                                                  << "NAK"
                                                  << "Jump To Bootloader Failed"
                                                  << "Jump to bootloader failed";
        QTest::newRow("jump to application NAKed") << "application"
                                                   << "NAK"
                                                   << "Jump To Application Failed"
                                                   << "Jump to application failed";
        QTest::newRow("reset done") << "reset" << QString() << QString() << QString();
        QTest::newRow("jump done") << "bootloader" << QString() << QString() << QString();
    }

    void jumpAndResetReplies()
    {
        QFETCH(QString, which);
        QFETCH(QString, error);
        QFETCH(QString, title);
        QFETCH(QString, text);
        DialogAnswerer answerer;
        LogCapture log;
        int other = 0;
        // Another requester's failures are not this page's to tell.
        emit pm()->softwareResetDone(&other, idAt(0x41), true, true, QStringLiteral("NAK"));
        emit pm()->jumpToBootloaderDone(&other, idAt(0x41), QStringLiteral("NAK"));
        emit pm()->jumpToApplicationDone(page->pbSoftwareReset, idAt(0x41), QStringLiteral("NAK"));
        QVERIFY(answerer.seen().isEmpty());
        if (!title.isEmpty())
            answerer << DialogAnswer::press(QMessageBox::Ok);
        if (which == QLatin1String("bootloader")) {
            emit pm()->jumpToBootloaderDone(page->pbJumpToBootloader, idAt(0x41), error);
        } else if (which == QLatin1String("application")) {
            emit pm()->jumpToApplicationDone(page->pbJumpToApplication, idAt(0x41), error);
        } else {
            QObject* owner = which == QLatin1String("calibration")
                ? static_cast<QObject*>(page->pbProgramCurrentCalibration)
                : which == QLatin1String("configuration")
                ? static_cast<QObject*>(page->pbProgramConfiguration)
                : which == QLatin1String("patch") ? static_cast<QObject*>(page->romFileCorrelator)
                                                  : static_cast<QObject*>(page->pbSoftwareReset);
            emit pm()->softwareResetDone(owner, idAt(0x41), true, which != "reset", error);
        }
        QCOMPARE(answerer.seen().size(), title.isEmpty() ? 0 : 1);
        if (title.isEmpty()) {
            QVERIFY(log.texts(QtWarningMsg).isEmpty());
            return;
        }
        QCOMPARE(answerer.seen().at(0).title, title);
        QCOMPARE(answerer.seen().at(0).text, text);
        QVERIFY(log.texts(QtWarningMsg).contains(text + QStringLiteral(" with error \"NAK\"")));
    }
};

QTEST_MAIN(TestBelvantaProgramDevice)
#include "tst_belvantaprogramdevice.moc"
