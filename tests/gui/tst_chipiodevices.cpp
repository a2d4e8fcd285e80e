// Write Volatile and Read Non-Volatile as the device list changes: no device,
// a device that goes while a question is open or as the busy state begins
// (also when another one is listed at its address by then), and replies for
// other requests. The PmBus manager stays on this thread, so every request
// runs to its reply inside the press.
#include "ChipIoFixture.h"

#include "LogCapture.h"
#include "PmBusManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using namespace chipiotest;

class TestChipIoDevices : public ChipIoFixture {
    Q_OBJECT

private slots:
    void noDeviceNoWrite()
    {
        window->refreshUi();
        QVERIFY(!button("pbWriteToChip")->isEnabled());
        QCOMPARE(writeWarning(), QStringLiteral("No device selected"));

        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        window->on_pbWriteToChip_clicked();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("No Device Selected"));
        QVERIFY(log.contains("Operation 'writing to the device' failed: no device selected"));
    }

    // A slave that does not answer its identification is dropped, and its
    // removal is asked for under its own id, not under the deleted device's.
    void unansweredSlaveRemovedById()
    {
        bench = std::make_unique<Bench>(pimo());
        QVERIFY2(bench->isValid(), qPrintable(bench->problem()));
        QSignalSpy removals(SlaveManager::instance(), &SlaveManager::removeSlaveRequest);
        emit SlaveManager::instance()->slaveAdded(serial, char(0x41));
        QVERIFY(!dm()->findDevice(SDeviceId(serial, char(0x41), 0)));
        QCOMPARE(removals.size(), 1);
        const SDeviceId removed = removals.first().first().value<SDeviceId>();
        QCOMPARE(removed.toString(), SDeviceId(serial, char(0x41), 0).toString());
    }

    // Replies are taken only for the window's own running request and the
    // device it was made for.
    void foreignRepliesIgnored()
    {
        QSignalSpy written(window.get(), &MainWindow::writeToChipDone);
        void* ownContext = button("pbWriteToChip");
        const SDeviceId id(serial, char(address), 5);
        window->deviceWriteDone(this, id, QString());
        window->deviceWriteDone(ownContext, id, QString()); // nothing is running
        QCOMPARE(written.size(), 0);
        QCOMPARE(applicationBusyCount(), 0);
    }

    // The read-back question about a device goes with the device: no answer
    // can read from its address afterwards.
    void promptClosesWhenItsDeviceGoes()
    {
        setGlobalModel(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.02.70"), true);
        std::unique_ptr<PimoDataModel> source;
        const QMap<int, int> image = storedPimoImage(source);
        QVERIFY(connectDevice(QStringLiteral("pimo"), configuredRegisters(), image));
        QPointer<QMessageBox> prompt;
        QTRY_VERIFY((prompt = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())));
        QCOMPARE(prompt->windowTitle(), QStringLiteral("Read from device storage ?"));

        bench->bus.clearLines(serial);
        emit SlaveManager::instance()->slaveRemoved(serial, char(address));
        const bool closed
            = QTest::qWaitFor([&prompt] { return !prompt || !prompt->isVisible(); }, 500);
        if (!closed) {
            // The answer a stale question gets, and the failure it may bring.
            DialogAnswerer answerer;
            answerer << DialogAnswer::press(QMessageBox::Ok);
            prompt->button(QMessageBox::Yes)->click();
        }
        QVERIFY(closed);
        QVERIFY(!window->isChipOperationRunning());
        QVERIFY(adapterLines().isEmpty());
    }

    void readOfADeviceGoneAsItStarts_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("removed") << false;
        QTest::newRow("another device at its address") << true;
    }

    // Going busy runs the events: a device removed then, even when another
    // one is listed at its address by then, is not asked for its
    // configuration, and the user is told it is no longer connected.
    void readOfADeviceGoneAsItStarts()
    {
        QFETCH(bool, replaced);
        setGlobalModel(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.02.70"), true);
        std::unique_ptr<PimoDataModel> source;
        const QMap<int, int> image = storedPimoImage(source);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::No); // the read-back prompt
        const QPointer<Device> device
            = connectDevice(QStringLiteral("pimo"), configuredRegisters(), image);
        QVERIFY(device);
        QTRY_COMPARE(answerer.seen().size(), 1);

        QSignalSpy discoveries(pm(), &PmBusManager::discoverDeviceQueue);
        // Posted as the read is about to start, so the busy state's event
        // pass delivers it.
        const auto watch
            = removeDeviceOn(QStringLiteral("Reading the configuration of device"), replaced);
        // The device listed in its place offers its own configuration. Its
        // question is posted as it is selected, in the busy state's event
        // pass, and the failure box opens at once: either may be answered
        // first, so each box gets No where it asks, else Ok.
        const DialogAnswer declineOrClose = DialogAnswer::call([](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            QAbstractButton* no = box->button(QMessageBox::No);
            (no ? no : box->button(QMessageBox::Ok))->click();
        });
        QStringList expected { "Read From Chip Failed", "Read from device storage ?" };
        answerer << declineOrClose;
        if (replaced) {
            answerer << declineOrClose;
            expected << QStringLiteral("Read from device storage ?");
        }
        {
            const MessageWatch watching(watch);
            window->on_pbReadFromChip_clicked();
        }
        QTRY_COMPARE(titles(answerer).size(), expected.size());

        QVERIFY(!device);
        QCOMPARE(bool(dm()->findDevice(SDeviceId(serial, char(address), 0))), replaced);
        QStringList seen = titles(answerer);
        seen.sort();
        QCOMPARE(seen, expected);
        for (const SeenDialog& dialog : answerer.seen()) {
            if (dialog.title == QLatin1String("Read From Chip Failed"))
                QVERIFY2(dialog.text.contains("is no longer connected"), qPrintable(dialog.text));
        }
        // The window's reads are made in the name of its read button.
        const void* reading = window->findChild<QPushButton*>(QStringLiteral("pbReadFromChip"));
        QVERIFY(reading);
        for (const QList<QVariant>& request : qAsConst(discoveries))
            QVERIFY(request.at(0).value<void*>() != reading);
        QVERIFY(!window->isChipOperationRunning());
        QCOMPARE(applicationBusyCount(), 0);
    }

    void deviceRemovedDuringAQuestion_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("goOn");
        QTest::newRow("no stored configuration")
            << "Configuration Not Verified" << int(QMessageBox::Ok);
        QTest::newRow("restart") << "Restart Device" << int(QMessageBox::Yes);
    }

    // The device goes while a question of the write is open: the answer
    // follows no pointer to it, asks nothing more and writes nothing.
    void deviceRemovedDuringAQuestion()
    {
        QFETCH(QString, question);
        QFETCH(int, goOn);
        Device* device = connectDevice(QStringLiteral("pimo"));
        QVERIFY(device);
        if (question == QLatin1String("Restart Device")) {
            // A loaded configuration with an edit only the image carries.
            restoreWorkingModel();
            loadConfiguration(device);
            working()->TmOnDelay.setValue(working()->TmOnDelay.value() + 1);
            QVERIFY(dm()->getVotpEdits().contains(&working()->TmOnDelay));
        }
        bench->bus.clearLines(serial);
        QSignalSpy images(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceQueue);

        DialogAnswerer answerer;
        acceptWarnings(answerer);
        answerer << DialogAnswer::call([goOn](QWidget* dialog) {
            emit SlaveManager::instance()->slaveRemoved(serial, char(address));
            qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::StandardButton(goOn))->click();
        });
        answerer << DialogAnswer::press(QMessageBox::Ok);
        window->on_pbWriteToChip_clicked();

        QCOMPARE(titles(answerer), QStringList({ question, "Write To Chip Failed" }));
        QVERIFY(answerer.seen().last().text.contains("is no longer connected"));
        QCOMPARE(images.count(), 0);
        QVERIFY(adapterLines().isEmpty());
        QVERIFY(!window->isChipOperationRunning());
        QCOMPARE(applicationBusyCount(), 0);
    }

    void deviceGoneAsTheWriteStarts_data()
    {
        QTest::addColumn<bool>("onTheFly");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("whole image, removed") << false << false;
        QTest::newRow("whole image, another device at its address") << false << true;
        QTest::newRow("register updates, removed") << true << false;
        QTest::newRow("register updates, another device at its address") << true << true;
    }

    // Going busy runs the pending events after the last question: a device
    // removed then, even when another one is listed at its address by then,
    // gets nothing, and the user is told it is no longer connected.
    void deviceGoneAsTheWriteStarts()
    {
        QFETCH(bool, onTheFly);
        QFETCH(bool, replaced);
        const QPointer<Device> device = onTheFly
            ? deviceWithOnTheFlyEdit()
            : deviceWithRestartEdit(QStringLiteral("belvanta"));
        QVERIFY(device);
        QSignalSpy images(pm(), &PmBusManager::virtualOtpSequenceQueue);
        QSignalSpy registers(pm(), &PmBusManager::writeRegistersQueue);
        // Posted as the request is about to go, so the busy state's event pass
        // delivers it.
        const auto watch
            = removeDeviceOn(QStringLiteral(" send to chip to be performed"), replaced);
        DialogAnswerer answerer;
        acceptWarnings(answerer);
        QStringList expected;
        if (!onTheFly) {
            answerer << DialogAnswer::press(QMessageBox::Yes);
            expected << QStringLiteral("Restart Device");
        }
        answerer << DialogAnswer::press(QMessageBox::Ok);
        expected << QStringLiteral("Write To Chip Failed");
        {
            const MessageWatch watching(watch);
            window->on_pbWriteToChip_clicked();
        }

        QVERIFY(!device);
        const Device* other = dm()->findDevice(SDeviceId(serial, char(address), 0));
        QCOMPARE(bool(other), replaced);
        QCOMPARE(titles(answerer), expected);
        QVERIFY2(answerer.seen().last().text.contains("is no longer connected"),
            qPrintable(answerer.seen().last().text));
        QCOMPARE(images.count(), 0);
        QCOMPARE(registers.count(), 0);
        QVERIFY(sim().votpRequestedAddresses().isEmpty());
        QVERIFY(!window->isChipOperationRunning());
        QCOMPARE(applicationBusyCount(), 0);
    }
};

VRC_TEST_MAIN(TestChipIoDevices)
#include "tst_chipiodevices.moc"
