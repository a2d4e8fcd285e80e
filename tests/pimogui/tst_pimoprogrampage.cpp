// The Pimo "Control && Program" page against the catalogue's RD5401P01: its
// form, groups and captions, progress and the "Program Configuration" flow.
// The PMBus manager is parked, so every request stays a queued signal that
// the tests read, and every reply is one the test plays.
#include "DeviceRecords.h"
#include "PimoPageFixture.h"
#include "PimoPart.h"

#include "CommonDataModel.h"
#include "DMTHexCode.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "LogCapture.h"
#include "ParkedWorkers.h"
#include "PimoOtpMap.h"
#include "PimoProgramTab.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "ProgramPageCore.h"
#include "RomFileLayout.h"
#include "SlaveManager.h"

#include <QLabel>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTabWidget>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace vrctest;

using pimotest::deviceId;
using pimotest::model;
using pimotest::revision;

namespace {

const QString trimRegister = QStringLiteral("GLUE_TRIM_ISNS0");

// A Pimo record as identification leaves it: an OTP or RAM part, its
// configuration words erased (blank) or holding a configuration, with known
// reconfiguration figures or none (freePercent -1).
SDeviceInfo pimoInfo(bool isOtp, bool configured, int freePercent = -1, bool firmware = true)
{
    SDeviceInfo info = identifiedDevice(5, model, revision, QString(), isOtp, firmware);
    const RomFileLayout& layout = info.romFileLayout;
    for (auto it = info.otp.begin(); it != info.otp.end(); ++it) {
        if (RomFileLayout::findRange(it.key(), layout.configuration) >= 0)
            it.value() = configured ? 0x1234 : 0xFFFF;
    }
    info.otp[layout.getParamStatusAddress()] = configured ? 0xFFFD : 0xFFFF;
    info.registers[deviceRegAddress(5, trimRegister, true, revision)] = 0x0ABC;
    info.registers[deviceRegAddress(5, QStringLiteral("VRC_FGFREQ2"), true, revision)] = 0x190;
    if (freePercent != -1) {
        const OtpRange area = layout.reconfiguration.value(0);
        info.otpCfg0 = area.first;
        info.otpCfg1 = area.first + 100;
        info.otpCfg2 = area.first + 100 - freePercent;
        info.otpCfgFreePct = freePercent;
    }
    return info;
}

// The device's words where the page wants to write: erased, with one word
// changed by the given function.
QMap<int, int> erasedWords(const QMap<int, int>& pending)
{
    QMap<int, int> words;
    for (auto it = pending.constBegin(); it != pending.constEnd(); ++it)
        words.insert(it.key(), 0xFFFF);
    return words;
}

} // namespace

class TestPimoProgramPage : public QObject {
    Q_OBJECT

private:
    QThread parked;
    PimoDataModel* model = nullptr;
    SGlobalModel* record = nullptr;
    std::unique_ptr<QTabWidget> tabs;
    PimoProgramTab* page = nullptr;

    ProgramPageCore* core() const { return page->core(); }
    void* configButton() const { return page->pbProgramConfiguration; }

    Device* addDevice(const SDeviceInfo& info)
    {
        DialogAnswerer answerer; // declines any offer to read the device
        emit SlaveManager::instance()->slaveAdded(serial, char(0x40));
        emit pm()->discoverDeviceDone(dm(), deviceId, info, QString());
        Device* device = dm()->findDevice(deviceId);
        if (!device)
            return nullptr;
        device->setFwSupported(info.isFirmware);
        dm()->selectDevice(device);
        QMetaObject::invokeMethod(page, "refreshUi");
        return device;
    }

    static void removeDevice()
    {
        emit SlaveManager::instance()->slaveRemoved(serial, char(0x40));
    }

    void invoke(const char* slot) { QVERIFY(QMetaObject::invokeMethod(page, slot)); }

    // Clicks "Program Configuration" and confirms; the read request it queues.
    QList<QVariant> startProgramming(DialogAnswerer& answerer)
    {
        QSignalSpy reads(pm(), &PmBusManager::readOtpConfigQueue);
        answerer << DialogAnswer::press(QMessageBox::Yes);
        invoke("on_pbProgramConfiguration_clicked");
        return reads.isEmpty() ? QList<QVariant>() : reads.takeFirst();
    }

    void replyRead(const QMap<int, int>& words, const SDeviceInfo& figures = SDeviceInfo(),
        const QString& error = QString(), void* correlator = nullptr)
    {
        emit pm()->readOtpConfigDone(correlator ? correlator : configButton(), deviceId, false,
            figures.otpCfg0, figures.otpCfg1, figures.otpCfg2, figures.otpCfgFreePct, words, {},
            {}, error);
    }

    QString trimText() const { return model->TrimISNS0.toString(); }

    // The working model as the test case found it: a run that wrote keeps
    // the device's calibration in it.
    QList<QPair<DMTValue*, QString>> savedModel;
    void restoreModel()
    {
        for (const auto& saved : qAsConst(savedModel)) {
            if (saved.first->toString() != saved.second)
                saved.first->setFromString(saved.second);
        }
    }

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
        record = getGlobalModel(5, false);
        startDeviceListWithParkedWorkers(parked);
        tabs = std::make_unique<QTabWidget>();
        page = new PimoProgramTab(tabs.get(), record);
        page->setProperty("myOriginalTabIndex", 0);
        tabs->addTab(page, page->objectName());
        QMetaObject::invokeMethod(page, "refreshUi");
        for (DMTValue* value : model->values(true, true))
            savedModel.append({ value, value->toString() });
    }

    void init()
    {
        ModeFlags::debug = false;
        ModeFlags::expert = false;
        model->TrimISNS0.setFromString(QStringLiteral("0x0000"));
    }

    void cleanup()
    {
        dm()->selectDevice(static_cast<Device*>(nullptr));
        removeDevice();
        core()->hideProgress();
        core()->pendingOtpData.clear();
        ModeFlags::debug = false;
        ModeFlags::expert = false;
        restoreModel();
    }

    void cleanupTestCase() { tabs.reset(); }

    // ---- Frame ------------------------------------------------------------------

    void frame()
    {
        QCOMPARE(page->objectName(), QStringLiteral("Control && Program"));
        QCOMPARE(tabs->indexOf(page), 0);
        QVERIFY(page->romFileCorrelator && page->romFileCorrelator->isHidden());
        QVERIFY(core()->progressDialog()->isHidden());
        QVERIFY(!core()->progressCorrelator());
        // The memory block covers the whole OTP; the scans start at 10.
        QCOMPARE(page->leMemoryBlockStartAddress->text(), QStringLiteral("0x0000"));
        QCOMPARE(page->leMemoryBlockEndAddress->text(), QStringLiteral("0x2FFF"));
        QCOMPARE(page->leMemoryBlockLength->text(), QStringLiteral("12288"));
        QCOMPARE(page->lePmBusScanParam->text(), QStringLiteral("10"));
        QCOMPARE(page->leRegisterScanParam->text(), QStringLiteral("10"));
        QStringList titles;
        for (QGroupBox* box : { page->gbPMBusAccess, page->gbPMBusScan }) {
            for (QLabel* label : box->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (label->property("OverlayGroupBoxTitle").toBool())
                    titles << label->text();
            }
        }
        QCOMPARE(titles, (QStringList { QStringLiteral("PMBus&trade; Command"),
                             QStringLiteral("PmBus&trade; Scan") }));
        // The tables follow "Editable".
        QVERIFY(!page->cEOLEditable->isChecked());
        QVERIFY(!page->twIOutCalResult->isEnabled());
        page->cEOLEditable->setChecked(true);
        QVERIFY(page->twIOutCalResult->isEnabled() && page->twExtTempCalResult->isEnabled());
        page->cEOLEditable->setChecked(false);
        QVERIFY(!page->twExtTempCalResult->isEnabled());
        QVERIFY(page->twIOutCalResult->cellWidget(0, 1));
    }

    void slotsInMetaObjectOrder()
    {
        const QStringList expected = QStringLiteral(
            "init_dropdowns when_cEOLEditable_changed when_cbPmBusNames_changed "
            "when_lePmBusCode_changed when_lePmBusSize_changed when_lePmBusWriteValue_changed "
            "when_cbRegisterNames_changed when_leRegisterAddress_changed when_cbMemNames_changed "
            "when_leMemAddress_changed when_recalculateLinearCvt when_recalculateCompCvt "
            "getOffsetExplanation refreshUi on_pbPmBusRead_clicked pmBusReadByteDone "
            "pmBusReadWordDone pmBusReadDoubleWordDone pmBusReadByteArrayDone "
            "on_pbPmBusWrite_clicked pmBusSendByteDone pmBusWriteByteDone pmBusWriteWordDone "
            "pmBusWriteDoubleWordDone pmBusWriteByteArrayDone on_pbRegisterRead_clicked "
            "registerReadDone on_pbRegisterWrite_clicked registerWriteDone on_pbMemRead_clicked "
            "otpReadProgress otpReadDone otpReadConfigDone on_pbMemWrite_clicked "
            "otpWriteProgress otpWriteDone otpWriteConfigDone collectDiagnosticsDone "
            "pmBusScanProgress pmBusScanDone registerScanProgress registerScanDone "
            "on_pbLogDiagnostics_clicked on_pbPmBusScan_clicked on_pbRegisterScan_clicked "
            "on_pbCalibrateCurrent_clicked on_pbResetCurrent_clicked "
            "on_pbCalibrateExtTemp_clicked on_pbResetExtTemp_clicked "
            "on_pbSaveConfigurationAsRomFile_clicked on_pbJumpToBootloader_clicked "
            "jumpToBootloaderDone on_pbJumpToApplication_clicked jumpToApplicationDone "
            "on_pbProgramFirmware_clicked on_pbEmptyRAM_clicked programFirmwareDone "
            "on_pbSoftwareReset_clicked softwareResetDone on_pbProgramConfiguration_clicked "
            "on_pbProgramConfigurationFromRomFile_clicked on_pbProgramCurrentCalibration_clicked "
            "on_pbProgramExtTempCalibration_clicked on_tbSpaceUsedView_clicked "
            "on_leMemoryBlockStartAddress_editingFinished "
            "on_leMemoryBlockEndAddress_editingFinished on_leMemoryBlockLength_editingFinished "
            "on_pbMemoryBlockRead_clicked progressDialogCancelled")
                                       .split(QLatin1Char(' '));
        const QMetaObject* meta = page->metaObject();
        QStringList names;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            QCOMPARE(method.methodType(), QMetaMethod::Slot);
            QCOMPARE(method.access(), QMetaMethod::Private);
            names << QString::fromLatin1(method.name());
        }
        QCOMPARE(names, expected);
        QCOMPARE(meta->method(meta->indexOfMethod("getOffsetExplanation(int)")).returnType(),
            int(QMetaType::QString));
    }

    // ---- Groups, captions and enables -------------------------------------------------

    void groupsOfTheProgramMask()
    {
        QCOMPARE(ModelInformation(globalDeviceModel.toString(), false).programFeatures, 0x182A);
        QVERIFY(!page->gbEOLCalibration->isHidden() == false);
        QVERIFY(!page->fDevProg1->isHidden());
        QVERIFY(page->fDevProg2->isHidden());
        QVERIFY(!page->fDevUtil1->isHidden());
        QVERIFY(page->fDevUtil2->isHidden());
        QVERIFY(!page->gbPMBusAccess->isHidden());
        for (QWidget* hidden : { static_cast<QWidget*>(page->gbRegisterAccess),
                 static_cast<QWidget*>(page->gbMemAccess), static_cast<QWidget*>(page->gbPMBusScan),
                 static_cast<QWidget*>(page->gbRegisterScan), static_cast<QWidget*>(page->gbMemDump) })
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        QVERIFY(!page->gbLinearCvt->isHidden() && !page->gbCompCvt->isHidden());
        QVERIFY(!page->gbProgramNVM->isHidden() && !page->gbUtilities->isHidden());
        QVERIFY(!page->fDevFuncs->isHidden() && !page->fDacFuncs->isHidden()
            && !page->fCalFuncs->isHidden());
    }

    void withoutDevice()
    {
        invoke("refreshUi");
        for (QWidget* widget : { static_cast<QWidget*>(page->pbProgramConfiguration),
                 static_cast<QWidget*>(page->pbProgramConfigurationFromRomFile),
                 static_cast<QWidget*>(page->pbPmBusRead), static_cast<QWidget*>(page->pbSoftwareReset),
                 static_cast<QWidget*>(page->prSpaceUsed) })
            QVERIFY2(!widget->isEnabled(), qPrintable(widget->objectName()));
        QVERIFY(page->prSpaceUsed->isHidden() && page->tbSpaceUsedView->isHidden());
        QVERIFY(page->pbSaveConfigurationAsRomFile->isEnabled());
    }

    void deviceStates_data()
    {
        QTest::addColumn<bool>("isOtp");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<int>("freePercent");
        QTest::addColumn<bool>("firmware");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("programEnabled");
        QTest::addColumn<bool>("romEnabled");
        QTest::addColumn<bool>("barShown");

        QTest::newRow("blank otp") << true << false << -1 << true
                                   << "Program Configuration   " << true << true << false;
        QTest::newRow("otp, marker set, space unknown")
            << true << true << -1 << true << "Program Configuration   " << false << false << false;
        QTest::newRow("otp, marker set, area full")
            << true << true << 0 << true << "Reprogram Configuration   " << false << false << true;
        QTest::newRow("otp, marker set, 40 % free")
            << true << true << 40 << true << "Reprogram Configuration   " << true << true << true;
        QTest::newRow("ram, marker set, space unknown")
            << false << true << -1 << true << "Program Configuration   " << true << true << false;
        QTest::newRow("bootloader") << true << false << -1 << false << "Program Configuration   "
                                    << false << true << false;
    }

    void deviceStates()
    {
        QFETCH(bool, isOtp);
        QFETCH(bool, configured);
        QFETCH(int, freePercent);
        QFETCH(bool, firmware);
        QFETCH(QString, caption);
        QFETCH(bool, programEnabled);
        QFETCH(bool, romEnabled);
        QFETCH(bool, barShown);
        QVERIFY(addDevice(pimoInfo(isOtp, configured, freePercent, firmware)));
        QCOMPARE(page->pbProgramConfiguration->text(), caption);
        QCOMPARE(page->pbProgramConfiguration->isEnabled(), programEnabled);
        QCOMPARE(page->pbProgramConfigurationFromRomFile->isEnabled(), romEnabled);
        QCOMPARE(page->pbProgramFirmware->isEnabled(), true);
        QCOMPARE(page->pbSoftwareReset->isEnabled(), firmware);
        QCOMPARE(page->pbJumpToBootloader->isEnabled(), firmware);
        QCOMPARE(page->pbEmptyRAM->isEnabled(), !isOtp);
        QCOMPARE(page->gbMemAccess->title(), isOtp ? QStringLiteral("OTP Access") : QStringLiteral("RAM Access"));
        QCOMPARE(!page->prSpaceUsed->isHidden(), barShown);
        QVERIFY(page->tbSpaceUsedView->isHidden());
        if (freePercent >= 0) {
            QCOMPARE(page->prSpaceUsed->value(), 100 - freePercent);
            QCOMPARE(page->prSpaceUsed->toolTip(),
                QStringLiteral("%1 OTP words remaining").arg(freePercent));
            QCOMPARE(page->prSpaceUsed->text(), QStringLiteral("%1% Used").arg(100 - freePercent));
        }
    }

    void viewButtonNeedsExpert()
    {
        ModeFlags::expert = true;
        QVERIFY(addDevice(pimoInfo(true, true, 40)));
        QVERIFY(!page->tbSpaceUsedView->isHidden());
        QWidget* opened = nullptr;
        ProgramPageCore::setReconfigViewer([&opened](QWidget* from) { opened = from; });
        invoke("on_tbSpaceUsedView_clicked");
        ProgramPageCore::setReconfigViewer({});
        QCOMPARE(opened, static_cast<QWidget*>(page));
    }

    void pmBusNameDecidesReadAndWrite()
    {
        QVERIFY(addDevice(pimoInfo(true, false)));
        page->cbPmBusNames->setEditable(true);
        page->cbPmBusNames->setEditText(QStringLiteral("MFR_ACCESS_RIGHTS_WRITE"));
        invoke("refreshUi");
        QVERIFY(!page->pbPmBusRead->isEnabled());
        QVERIFY(page->pbPmBusWrite->isEnabled());
        page->cbPmBusNames->setEditText(QStringLiteral("NO SUCH COMMAND"));
        invoke("refreshUi");
        QVERIFY(page->pbPmBusRead->isEnabled() && page->pbPmBusWrite->isEnabled());
        page->cbPmBusNames->setEditText(QString());
        page->cbPmBusNames->setEditable(false);
    }

    // ---- Program Configuration ---------------------------------------------------------

    void firstConfiguration_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::newRow("ordinary") << false;
        QTest::newRow("-debug") << true;
    }

    // A blank OTP device: the check asks nothing, the status word goes last,
    // and the reset question ends the run.
    void firstConfiguration()
    {
        QFETCH(bool, debug);
        ModeFlags::debug = debug;
        QVERIFY(addDevice(pimoInfo(true, false)));
        DialogAnswerer answerer;
        const QList<QVariant> read = startProgramming(answerer);
        QCOMPARE(read.size(), 3);
        QCOMPARE(read.at(0).value<void*>(), configButton());
        QCOMPARE(read.at(2).toBool(), false);
        QCOMPARE(core()->progressCorrelator(), configButton());
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Checking existing configuration ..."));
        QVERIFY(core()->progressDialog()->isVisible());
        // The device's trims were taken into the model.
        QCOMPARE(trimText(), QStringLiteral("0x0ABC"));

        const QMap<int, int> pending = core()->pendingOtpData;
        QVERIFY(pending.size() > 10);
        const int status = RomFileLayout(QStringLiteral("RD5401P01"), revision).getParamStatusAddress();
        QVERIFY(pending.contains(status));
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        replyRead(erasedWords(pending));
        QCOMPARE(writes.count(), 1);
        QCOMPARE(answerer.seen().size(), 1); // the confirmation only
        const auto addresses = writes.at(0).at(2).value<QList<int>>();
        const auto values = writes.at(0).at(3).value<QList<int>>();
        QCOMPARE(addresses.last(), status);
        QCOMPARE(addresses.size(), values.size());
        int programmed = 0;
        for (int word : pending)
            programmed += word != 0xFFFF;
        QCOMPARE(addresses.size(), programmed);
        QCOMPARE(values.last(), pending.value(status));
        QCOMPARE(writes.at(0).at(4).toBool(), false); // in place
        QCOMPARE(writes.at(0).at(5).toBool(), true); // verified
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Programming configuration ..."));

        // Verifying after the first read progress, for the rest of the run.
        emit pm()->writeOtpProgress(configButton(), 5, 15, 2);
        QCOMPARE(core()->progressDialog()->maximum(), 20);
        QCOMPARE(core()->progressDialog()->value(), 5);
        QCOMPARE(core()->progressLabel()->text(),
            debug ? QStringLiteral("Programming configuration ... (bit errors: 2)")
                  : QStringLiteral("Programming configuration ..."));
        emit pm()->readOtpProgress(configButton(), 1, 9);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Verifying configuration ..."));
        QCOMPARE(core()->progressText(), QStringLiteral("Verifying configuration ..."));
        // Another requester's progress changes nothing.
        int other = 0;
        emit pm()->readOtpProgress(&other, 7, 1);
        QCOMPARE(core()->progressDialog()->value(), 1);

        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);
        answerer << DialogAnswer::press(QMessageBox::Yes);
        emit pm()->writeOtpConfigDone(configButton(), deviceId, addresses, values, false, true, 3, QString());
        QCOMPARE(answerer.seen().size(), 2);
        const SeenDialog done = answerer.seen().at(1);
        QCOMPARE(done.title, QStringLiteral("Configuration Programmed"));
        QString text = QStringLiteral("Configuration programmed successfully.The device will need "
                                      "to be reset for the changes to take effect.");
        if (debug)
            text += QStringLiteral("\n\nFailing bit program cycles: 3.");
        text += QStringLiteral("\n\nWould like to perform a software reset now?");
        QCOMPARE(done.text, text);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(resets.at(0).at(0).value<void*>(), configButton());
        QCOMPARE(resets.at(0).at(2).toBool(), true);
        QCOMPARE(resets.at(0).at(3).toBool(), true);
        QVERIFY(core()->pendingOtpData.isEmpty());
        QVERIFY(core()->progressDialog()->isHidden());
        QVERIFY(!core()->progressCorrelator());
        // The copied trims stay once the write was queued.
        QCOMPARE(trimText(), QStringLiteral("0x0ABC"));
    }

    void decliningChangesNothing()
    {
        QVERIFY(addDevice(pimoInfo(true, false)));
        DialogAnswerer answerer;
        QString trimAtQuestion;
        answerer << DialogAnswer::call([&trimAtQuestion, this](QWidget* dialog) {
            trimAtQuestion = trimText();
            qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::No)->click();
        });
        QSignalSpy reads(pm(), &PmBusManager::readOtpConfigQueue);
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        invoke("on_pbProgramConfiguration_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Configuration Programming Warning"));
        QCOMPARE(answerer.seen().at(0).text,
            QStringLiteral("Programming configuration to the device will permanently program the "
                           "device's non-volatile memory.\n\nAre you sure you wish to continue?"));
        QCOMPARE(trimAtQuestion, QStringLiteral("0x0ABC"));
        QCOMPARE(reads.count(), 0);
        QCOMPARE(writes.count(), 0);
        QCOMPARE(trimText(), QStringLiteral("0x0000"));
        QVERIFY(core()->progressDialog()->isHidden());
    }

    // Every way out before the write: a box, nothing written, the model as
    // before the click.
    void refusals_data()
    {
        QTest::addColumn<bool>("isOtp");
        QTest::addColumn<int>("change"); // 0 none, 1 one-to-zero, 2 zero-to-one into a used word
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("title");

        QTest::newRow("nothing changed") << true << 3 << QString() << false
                                         << "No Configuration Changes To Program";
        QTest::newRow("otp 1 -> 0") << true << 1 << QString() << false
                                    << "Configuration Data Differences";
        QTest::newRow("ram 1 -> 0, No") << false << 1 << QString() << false
                                        << "Configuration Data Differences";
        QTest::newRow("otp 0 -> 1 into a used word, No")
            << true << 2 << QString() << false << "Configuration Data Differences";
        QTest::newRow("read fails") << true << 0 << "issueCmd: NAK" << false << "OTP Read Failed";
        QTest::newRow("device removed") << true << 0 << QString() << true << "Device removed";
    }

    void refusals()
    {
        QFETCH(bool, isOtp);
        QFETCH(int, change);
        QFETCH(QString, error);
        QFETCH(bool, removed);
        QFETCH(QString, title);
        QVERIFY(addDevice(pimoInfo(isOtp, false)));
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        QMap<int, int> words = erasedWords(core()->pendingOtpData);
        // A word to change that holds programmed and erased bits.
        int address = -1;
        for (auto it = core()->pendingOtpData.constBegin(); it != core()->pendingOtpData.constEnd(); ++it) {
            const int zeros = 16 - qPopulationCount(quint16(it.value()));
            const int status = RomFileLayout(QStringLiteral("RD5401P01"), revision).getParamStatusAddress();
            if (zeros >= 2 && zeros <= 14 && address < 0 && it.key() != status)
                address = it.key();
        }
        QVERIFY(address >= 0);
        const int word = core()->pendingOtpData.value(address);
        if (change == 1)
            words[address] = word & (word - 1); // one erased bit programmed
        if (change == 2)
            words[address] = word | (~word & (word + 1) & 0xFFFF); // one programmed bit erased
        if (change == 3)
            words = core()->pendingOtpData;
        if (removed)
            removeDevice();
        answerer << DialogAnswer::press(isOtp && change == 1 ? QMessageBox::Ok : QMessageBox::No);
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        LogCapture log;
        replyRead(words, SDeviceInfo(), error);
        QCOMPARE(writes.count(), 0);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, title);
        QCOMPARE(trimText(), QStringLiteral("0x0000"));
        QVERIFY(core()->progressDialog()->isHidden());
        if (change == 1 && isOtp) {
            QVERIFY(answerer.seen().at(1).text.endsWith(QStringLiteral("programming cannot proceed.")));
            QVERIFY(log.contains(QString::asprintf(
                "  address = 0x%04X / old_data = 0x%04X / new_data = 0x%04X", address,
                uint(words[address]), uint(word))));
        }
        if (change == 1 && !isOtp) {
            QVERIFY(answerer.seen().at(1).text.contains(QStringLiteral("as this is a RAM device")));
            QVERIFY(log.contains(QStringLiteral("Aborting programming operation")));
        }
        if (change == 2)
            QVERIFY(answerer.seen().at(1).text.contains(QStringLiteral("nature of the differences\nprogramming can proceed.")));
        if (!error.isEmpty())
            QCOMPARE(answerer.seen().at(1).text, QStringLiteral("OTP read failed"));
        if (removed)
            QCOMPARE(answerer.seen().at(1).text, QStringLiteral("Device no longer present, aborting operation"));
    }

    void ramOneToZeroConfirmedWrites()
    {
        QVERIFY(addDevice(pimoInfo(false, false)));
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        QMap<int, int> words = erasedWords(core()->pendingOtpData);
        const int address = core()->pendingOtpData.firstKey();
        words[address] = 0x0000;
        answerer << DialogAnswer::press(QMessageBox::Yes);
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        replyRead(words);
        QCOMPARE(writes.count(), 1);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Configuration Data Differences"));
    }

    // A stored configuration on an OTP part whose area is unknown: the user
    // is told nothing was written.
    void unknownReconfigurationSpace()
    {
        QVERIFY(addDevice(pimoInfo(true, true, -1)));
        QVERIFY(!page->pbProgramConfiguration->isEnabled());
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        answerer << DialogAnswer::press(QMessageBox::Ok);
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        replyRead(core()->pendingOtpData);
        QCOMPARE(writes.count(), 0);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Reconfiguration Space Unknown"));
        QVERIFY(answerer.seen().at(1).text.contains(QStringLiteral("Nothing was written")));
        QCOMPARE(trimText(), QStringLiteral("0x0000"));
    }

    // A stored configuration with known space is reconfigured, costed with
    // the figures of the read, not the device's stale ones.
    void reconfiguration_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Reconfigure") << true;
        QTest::newRow("Cancel") << false;
    }

    void reconfiguration()
    {
        QFETCH(bool, confirm);
        // The record says the area is full.
        QVERIFY(addDevice(pimoInfo(true, true, 1)));
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        const QMap<int, int> pending = core()->pendingOtpData;
        const RomFileLayout layout(QStringLiteral("RD5401P01"), revision);
        for (int address : pending.keys())
            QVERIFY(RomFileLayout::findRange(address, layout.mayReconfigure) >= 0);
        // Three consecutive trim words differ.
        QMap<int, int> words = pending;
        int changed = 0;
        const int first = pending.firstKey();
        for (int address = first; address < first + 3; ++address) {
            if (words.contains(address)) {
                words[address] = words[address] ^ 0x0101;
                ++changed;
            }
        }
        QCOMPARE(changed, 3);
        SDeviceInfo figures;
        const int start = layout.reconfiguration.value(0).first;
        figures.otpCfg0 = start;
        figures.otpCfg1 = start + 100;
        figures.otpCfg2 = start + 60;
        figures.otpCfgFreePct = 40;
        answerer << DialogAnswer::pressText(confirm ? QStringLiteral("Reconfigure") : QStringLiteral("Cancel"));
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        LogCapture log;
        replyRead(words, figures);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Proceed with reconfiguration?"));
        QCOMPARE(answerer.seen().at(1).text,
            QStringLiteral("There is sufficient free space available to reconfigure this device.\n"
                           "Percent available is 40%, reconfiguration cost is 6%.\n"));
        QCOMPARE(writes.count(), confirm ? 1 : 0);
        QVERIFY(log.contains(confirm
                ? QStringLiteral("Reconfiguration is proceeding, confirmed by user (available=40%, cost=6%)")
                : QStringLiteral("Reconfiguration is not proceeding, cancelled by user (available=40%, cost=6%)")));
        if (confirm) {
            QCOMPARE(writes.at(0).at(2).value<QList<int>>().size(), 3);
            QCOMPARE(writes.at(0).at(4).toBool(), true);
        } else {
            QCOMPARE(trimText(), QStringLiteral("0x0000"));
        }
    }

    void writeFailsOrIsCancelled()
    {
        QVERIFY(addDevice(pimoInfo(true, false)));
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        replyRead(erasedWords(core()->pendingOtpData));
        const QMap<int, int> pending = core()->pendingOtpData;
        QVERIFY(!pending.isEmpty());
        QVERIFY(core()->progressDialog()->isVisible());
        // Cancel: the manager is told, the dialog's owner cleared.
        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);
        invoke("progressDialogCancelled");
        QVERIFY(!core()->progressCorrelator());
        emit pm()->writeOtpProgress(configButton(), 9, 1, 0);
        QVERIFY(core()->progressDialog()->value() != 9);
        answerer << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        emit pm()->writeOtpConfigDone(configButton(), deviceId, pending.keys(), pending.values(),
            false, true, 0, QStringLiteral("Operation cancelled"));
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Configuration Programming Failed"));
        QCOMPARE(answerer.seen().at(1).text, QStringLiteral("Configuration programming failed"));
        QVERIFY(log.contains(QStringLiteral("Configuration programming failed with error \"Operation cancelled\"")));
        QCOMPARE(core()->pendingOtpData, pending);
        QCOMPARE(resets.count(), 0);
    }

    // The write succeeded but the device went: the result without the reset.
    void successWithoutDevice()
    {
        QVERIFY(addDevice(pimoInfo(true, false)));
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        replyRead(erasedWords(core()->pendingOtpData));
        removeDevice();
        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);
        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->writeOtpConfigDone(configButton(), deviceId, {}, {}, false, true, 0, QString());
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Configuration Programmed"));
        QCOMPARE(answerer.seen().at(1).text, QStringLiteral("Configuration programmed successfully."));
        QCOMPARE(resets.count(), 0);
    }

    // Replies of other requesters, and a late reply of a cancelled run, leave
    // the operation that owns the dialog alone.
    void correlators()
    {
        QVERIFY(addDevice(pimoInfo(true, false)));
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        int other = 0;
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        replyRead(erasedWords(core()->pendingOtpData), SDeviceInfo(), QString(), &other);
        emit pm()->writeOtpConfigDone(&other, deviceId, {}, {}, false, true, 0, QStringLiteral("x"));
        QCOMPARE(writes.count(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(core()->progressDialog()->isVisible());
        QCOMPARE(core()->progressCorrelator(), configButton());

        // Cancelled; another operation of the page now owns the dialog.
        invoke("progressDialogCancelled");
        page->showProgress(page->romFileCorrelator, QStringLiteral("Checking existing patch ..."));
        answerer << DialogAnswer::press(QMessageBox::Ok);
        replyRead({}, SDeviceInfo(), QStringLiteral("Operation cancelled"));
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("OTP Read Failed"));
        QCOMPARE(core()->progressCorrelator(), static_cast<void*>(page->romFileCorrelator));
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Checking existing patch ..."));
    }

    // The configuration from a ROM file may go through the manufacturer
    // store, checked without the reconfiguration area.
    void manufacturerStore()
    {
        DMTValue* store = record->pmBusModel->findCommand(QStringLiteral("MFR_STORE_CONFIG_BEGIN"));
        QVERIFY(store);
        const bool supported = store->isSupported();
        store->setSupported(true);
        QVERIFY(addDevice(pimoInfo(true, false)));
        const RomFileLayout layout(QStringLiteral("RD5401P01"), revision);
        const int inArea = layout.reconfiguration.value(0).first;
        const int status = layout.getParamStatusAddress();
        core()->pendingOtpData = { { status, 0xFFFD }, { status + 1, 0x1234 }, { inArea, 0x0000 } };
        page->romFileUsesMfrStore = true;
        page->showProgress(page->pbProgramConfigurationFromRomFile,
            QStringLiteral("Checking existing configuration ..."));
        QSignalSpy stores(pm(), &PmBusManager::writeOtpMfrStoreQueue);
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        DialogAnswerer answerer;
        // The area word is programmed already: exempt from the check.
        emit pm()->readOtpConfigDone(page->pbProgramConfigurationFromRomFile, deviceId, false, -1,
            -1, -1, -1, { { status, 0xFFFF }, { status + 1, 0xFFFF }, { inArea, 0x5555 } }, {}, {},
            QString());
        page->romFileUsesMfrStore = false;
        store->setSupported(supported);
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(writes.count(), 0);
        QCOMPARE(stores.count(), 1);
        QCOMPARE(stores.at(0).at(2).value<QList<int>>(), (QList<int> { status, status + 1, inArea }));
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Programming configuration ..."));
    }

    void otpConfiguredMarker()
    {
        SDeviceInfo blank = pimoInfo(true, false);
        blank.globalModel = record;
        QVERIFY(!blank.isOtpConfigured());
        QVERIFY(!blank.isConfigMarkerSet());
        SDeviceInfo configured = pimoInfo(true, true);
        configured.globalModel = record;
        QVERIFY(configured.isOtpConfigured());
        // One programmed word of the configuration section is enough.
        blank.otp[blank.romFileLayout.configuration.value(1).first] = 0xFFFE;
        QVERIFY(blank.isOtpConfigured());
    }

    // ---- The form as the form builds it --------------------------------------------------

    void form()
    {
        QWidget widget;
        Ui::PimoProgramTab ui;
        ui.setupUi(&widget);
        QCOMPARE(widget.objectName(), QStringLiteral("PimoProgramTab"));
        QCOMPARE(widget.size(), QSize(886, 968));
        QCOMPARE(ui.leMemoryBlockEndAddress->text(), QStringLiteral("0x0FFF"));
        QCOMPARE(ui.leMemoryBlockLength->text(), QStringLiteral("5"));
        QCOMPARE(ui.lePmBusScanParam->text(), QStringLiteral("4"));
        QCOMPARE(ui.leRegisterScanParam->text(), QStringLiteral("4"));
        QCOMPARE(ui.lePmBusSize->text(), QString());
        QCOMPARE(ui.prSpaceUsed->format(), QStringLiteral("%p% Used"));
        QVERIFY(ui.prSpaceUsed->styleSheet().contains(QStringLiteral("Gold")));
        // Wider than first drawn, so that the button captions fit.
        QCOMPARE(ui.gbProgramNVM->minimumSize(), QSize(241, 221));
        QCOMPARE(ui.gbProgramNVM->maximumSize(), QSize(241, 230));
        QCOMPARE(ui.twIOutCalResult->columnCount(), 2);
        QCOMPARE(ui.twIOutCalResult->horizontalHeaderItem(1)->text(), QStringLiteral("Off(A)"));
        QCOMPARE(ui.twExtTempCalResult->item(3, 0)->text(), QStringLiteral(".004"));
        QCOMPARE(ui.twExtTempCalResult->verticalHeaderItem(2)->text(), QStringLiteral("P2"));
        QVERIFY(ui.lePmBusReadValue->isReadOnly() && !ui.leCompCvtEncHex->isReadOnly());

        // Lower-case digits appear in upper case behind the fixed prefix.
        widget.show();
        ui.lePmBusCode->setFocus();
        ui.lePmBusCode->setCursorPosition(2);
        QTest::keyClicks(ui.lePmBusCode, QStringLiteral("ab"));
        QCOMPARE(ui.lePmBusCode->text(), QStringLiteral("0xAB"));

        // The start address needs four digits to finish editing; the length none.
        QSignalSpy startDone(ui.leMemoryBlockStartAddress, &QLineEdit::editingFinished);
        ui.leMemoryBlockStartAddress->setText(QStringLiteral("0x12"));
        ui.leMemoryBlockStartAddress->setFocus();
        QTest::keyClick(ui.leMemoryBlockStartAddress, Qt::Key_Return);
        QCOMPARE(startDone.count(), 0);
        ui.leMemoryBlockStartAddress->setText(QStringLiteral("0x1234"));
        QTest::keyClick(ui.leMemoryBlockStartAddress, Qt::Key_Return);
        QCOMPARE(startDone.count(), 1);
        QSignalSpy lengthDone(ui.leMemoryBlockLength, &QLineEdit::editingFinished);
        ui.leMemoryBlockLength->clear();
        ui.leMemoryBlockLength->setFocus();
        QTest::keyClick(ui.leMemoryBlockLength, Qt::Key_Return);
        QCOMPARE(lengthDone.count(), 1);
        QTest::keyClicks(ui.leMemoryBlockLength, QStringLiteral("1234567"));
        QCOMPARE(ui.leMemoryBlockLength->text(), QStringLiteral("12345"));

        // The focus order, as the form sets it.
        const QStringList order = QStringLiteral(
            "cEOLEditable pbCalibrateExtTemp pbResetExtTemp twExtTempCalResult pbCalibrateCurrent "
            "pbResetCurrent twIOutCalResult pbProgramConfiguration "
            "pbProgramConfigurationFromRomFile pbProgramExtTempCalibration "
            "pbProgramCurrentCalibration pbLogDiagnostics pbSaveConfigurationAsRomFile "
            "pbJumpToBootloader pbJumpToApplication pbProgramFirmware pbSoftwareReset pbEmptyRAM "
            "cbPmBusNames pbPmBusRead pbPmBusWrite lePmBusCode lePmBusSize cPmBusSzVaries "
            "lePmBusReadValue cPmBusBlkRd lePmBusWriteValue cPmBusBlkWr cbRegisterNames "
            "pbRegisterRead pbRegisterWrite leRegisterAddress leRegisterWriteMask "
            "leRegisterReadValue leRegisterWriteValue cbMemNames pbMemRead pbMemWrite "
            "leMemAddress leMemReadValue leMemWriteValue pbPmBusScan lePmBusScanCodes "
            "cbPmBusScanType lePmBusScanParam pbRegisterScan leRegisterScanAddresses "
            "cbRegisterScanType leRegisterScanParam pbMemoryBlockRead leMemoryBlockStartAddress "
            "leMemoryBlockEndAddress leMemoryBlockLength cbLinearCvtType leLinearCvtNormal "
            "leLinearCvtEncHex leLinearCvtEncBin cbCompCvtType leCompCvtNormal leCompCvtEncHex "
            "leCompCvtEncBin tbSpaceUsedView")
                                    .split(QLatin1Char(' '));
        QStringList chain;
        QWidget* next = ui.cEOLEditable;
        for (int i = 0; i < 2000 && chain.size() < order.size(); ++i) {
            if (order.contains(next->objectName()) && !chain.contains(next->objectName()))
                chain << next->objectName();
            next = next->nextInFocusChain();
        }
        QCOMPARE(chain, order);
    }
};

QTEST_MAIN(TestPimoProgramPage)
#include "tst_pimoprogrampage.moc"
