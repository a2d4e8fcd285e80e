// The Belvanta "Control && Program" page against the catalogue's RM6430L02:
// its form, groups and captions, progress, the two OTP checks and the
// "Program Configuration" flow. The PMBus manager is parked, so every
// request stays a queued signal that the tests read, and every reply is one
// the test plays.
#include "BelvantaPageFixture.h"
#include "BelvantaPart.h"
#include "DeviceRecords.h"

#include "BelvantaOtpMap.h"
#include "BelvantaProgramTab.h"
#include "CommonDataModel.h"
#include "DMTHexCode.h"
#include "DMWidgets.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "LogCapture.h"
#include "ModelInformation.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "ProgramPageCore.h"
#include "RomFileLayout.h"
#include "SafeToProgram.h"
#include "SlaveManager.h"

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace vrctest;

using belvantatest::deviceId;
using belvantatest::deviceModel;
using belvantatest::stored;
using belvantatest::trimmed;
using belvantatest::trimRegister;

namespace {

// What a message box showed besides its text.
struct BoxLook {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultButton;
    QStringList buttons;
};

// Answers the next box with the button of that text, noting how it looked.
DialogAnswer lookAndPress(BoxLook& look, const QString& text)
{
    return DialogAnswer::call([&look, text](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        look.icon = box->icon();
        look.defaultButton = box->defaultButton() ? box->defaultButton()->text().remove('&')
                                                  : QString();
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            look.buttons << button->text().remove('&');
            if (button->text().remove('&') == text)
                chosen = button;
        }
        QVERIFY2(chosen, qPrintable(text));
        chosen->click();
    });
}

} // namespace

class TestBelvantaProgramPage : public QObject {
    Q_OBJECT

private:
    QThread parked;
    BelvantaDataModel* model = nullptr;
    SGlobalModel* record = nullptr;
    BelvantaOtpMap* map = nullptr;
    QString revision;
    std::unique_ptr<QTabWidget> tabs;
    BelvantaProgramTab* page = nullptr;

    ProgramPageCore* core() const { return page->core(); }
    void* configButton() const { return page->pbProgramConfiguration; }
    RomFileLayout layout() const { return RomFileLayout(deviceModel, revision); }

    // A Belvanta record as identification leaves it: an OTP or RAM part, its
    // parameter-status word, the current-sense trim and calibration it
    // carries, and its reconfiguration figures (none with freePercent -1).
    SDeviceInfo belvantaInfo(
        bool isOtp, int paramStatus, int freePercent = -1, bool firmware = true) const
    {
        SDeviceInfo info = identifiedDevice(4, deviceModel, revision, QString(), isOtp, firmware);
        info.otp[info.romFileLayout.getParamStatusAddress()] = paramStatus;
        info.otp[map->PMB_IOUT_CAL_GAIN.startAddress()] = 0x0090;
        info.registers[deviceRegAddress(4, trimRegister, true, revision)] = 0x0ABC;
        info.registers[deviceRegAddress(4, QStringLiteral("VRC_FGFREQ2"), true, revision)] = 0x190;
        if (freePercent != -1) {
            const OtpRange area = info.romFileLayout.reconfiguration.value(0);
            info.otpCfg0 = area.first;
            info.otpCfg1 = area.first + 100;
            info.otpCfg2 = area.first + 100 - freePercent;
            info.otpCfgFreePct = freePercent;
        }
        return info;
    }

    Device* addDevice(const SDeviceInfo& info, bool supported = true)
    {
        DialogAnswerer answerer; // declines any offer to read the device
        emit SlaveManager::instance()->slaveAdded(serial, char(0x41));
        emit pm()->discoverDeviceDone(dm(), deviceId, info, QString());
        Device* device = dm()->findDevice(deviceId);
        if (!device)
            return nullptr;
        device->setFwSupported(supported);
        dm()->selectDevice(device);
        QMetaObject::invokeMethod(page, "refreshUi");
        return device;
    }

    static void removeDevice()
    {
        emit SlaveManager::instance()->slaveRemoved(serial, char(0x41));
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

    // The device's words where the page wants to write: unprogrammed, apart
    // from the parameter-status word the device holds.
    QMap<int, int> blankWords(const QMap<int, int>& pending, int paramStatus) const
    {
        const RomFileLayout rom = layout();
        QMap<int, int> words;
        for (auto it = pending.constBegin(); it != pending.constEnd(); ++it)
            words.insert(it.key(), rom.getBlankValue(it.key()));
        words[rom.getParamStatusAddress()] = paramStatus;
        return words;
    }

    // The values the flow copies from the device.
    QString copiedValues() const
    {
        return model->TrimISNS0.toString() + QLatin1Char('/')
            + model->ioutCalList.at(0)->Gain.toString();
    }

    QList<QPair<DMTValue*, QString>> savedModel;
    QString untouched;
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
        model = currentBelvantaModel(deviceModel);
        QVERIFY(model);
        record = getGlobalModel(4, false);
        map = qobject_cast<BelvantaOtpMap*>(record->otpMap);
        QVERIFY(map);
        // The newest firmware of the catalogue's list.
        revision = QStringLiteral("RevB 00.98.52");
        startDeviceListWithParkedWorkers(parked);
        tabs = std::make_unique<QTabWidget>();
        page = new BelvantaProgramTab(tabs.get(), record);
        page->setProperty("myOriginalTabIndex", 0);
        tabs->addTab(page, page->objectName());
        invoke("refreshUi");
        model->TrimISNS0.setFromString(QStringLiteral("0x0000"));
        model->ioutCalList.at(0)->Gain.setValue(1.0);
        for (DMTValue* value : model->values(true, true))
            savedModel.append({ value, value->toString() });
        untouched = copiedValues();
    }

    void init()
    {
        ModeFlags::debug = false;
        ModeFlags::expert = false;
    }

    void cleanup()
    {
        dm()->selectDevice(static_cast<Device*>(nullptr));
        removeDevice();
        core()->hideProgress();
        core()->pendingOtpData.clear();
        page->romFileWithoutFtaOutput = false;
        ModeFlags::debug = false;
        ModeFlags::expert = false;
        restoreModel();
    }

    void cleanupTestCase() { tabs.reset(); }

    // ---- Frame ------------------------------------------------------------------

    void frame()
    {
        QCOMPARE(page->objectName(), QStringLiteral("Control && Program"));
        QCOMPARE(page->widget()->objectName(), QStringLiteral("BelvantaProgramTab"));
        QCOMPARE(tabs->indexOf(page), 0);
        QVERIFY(page->romFileCorrelator && page->romFileCorrelator->isHidden());
        QCOMPARE(page->romFileCorrelator->parent(), static_cast<QObject*>(page));
        QVERIFY(core()->progressDialog()->isHidden());
        QVERIFY(!core()->progressCorrelator());
        QVERIFY(core()->progressDialog()->isModal());
        QCOMPARE(core()->progressDialog()->minimumWidth(), 350);
        // The memory block covers the whole OTP; the scans start at 10.
        QCOMPARE(page->leMemoryBlockStartAddress->text(), QStringLiteral("0x0000"));
        QCOMPARE(page->leMemoryBlockEndAddress->text(), QStringLiteral("0x1FFF"));
        QCOMPARE(page->leMemoryBlockLength->text(), QStringLiteral("8192"));
        QCOMPARE(page->lePmBusScanParam->text(), QStringLiteral("10"));
        QCOMPARE(page->leRegisterScanParam->text(), QStringLiteral("10"));
        QVERIFY(page->lePmBusScanCodes->text().isEmpty());
        QStringList titles;
        for (QGroupBox* box : { page->gbPMBusAccess, page->gbPMBusScan }) {
            for (QLabel* label : box->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (label->property("OverlayGroupBoxTitle").toBool())
                    titles << label->text();
            }
        }
        QCOMPARE(titles, (QStringList { QStringLiteral("PMBus&trade; Command"),
                             QStringLiteral("PmBus&trade; Scan") }));
        QVERIFY(page->cEOLEditable->property("OverlayGroupBoxTitle").toBool());
    }

    // Both rows of both tables are bound (the family index is above 1), and
    // editable only with "Editable".
    void calibrationTables()
    {
        QVERIFY(!page->cEOLEditable->isChecked());
        QVERIFY(!page->twIOutCalResult->isEnabled() && !page->twExtTempCalResult->isEnabled());
        page->cEOLEditable->setChecked(true);
        QVERIFY(page->twIOutCalResult->isEnabled() && page->twExtTempCalResult->isEnabled());
        page->cEOLEditable->setChecked(false);
        QVERIFY(!page->twExtTempCalResult->isEnabled());

        const auto bound = [](QTableWidget* table, int row, int column) -> DMTValue* {
            auto* edit = qobject_cast<DMWLineEdit*>(table->cellWidget(row, column));
            return edit ? edit->dmt() : nullptr;
        };
        for (int row = 0; row < 2; ++row) {
            IoutCalRecord* cal = model->ioutCalList.at(row);
            QCOMPARE(bound(page->twExtTempCalResult, row, 0),
                static_cast<DMTValue*>(model->extTempOffsetList.at(row)));
            QCOMPARE(bound(page->twIOutCalResult, row, 0), static_cast<DMTValue*>(&cal->GainLv));
            QCOMPARE(bound(page->twIOutCalResult, row, 1), static_cast<DMTValue*>(&cal->OffsetLv));
            QCOMPARE(bound(page->twIOutCalResult, row, 2), static_cast<DMTValue*>(&cal->Gain));
            QCOMPARE(bound(page->twIOutCalResult, row, 3), static_cast<DMTValue*>(&cal->Offset));
        }
        // The single-phase model hides the second row, still bound.
        QCOMPARE(ModelInformation(deviceModel, false).phaseCount, 1);
        QVERIFY(page->twIOutCalResult->isRowHidden(1));
        QVERIFY(page->twExtTempCalResult->isRowHidden(1));
        QVERIFY(!page->twIOutCalResult->isRowHidden(0));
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
        QCOMPARE(expected.size(), 69);
        const QMetaObject* meta = page->metaObject();
        QStringList names;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            QCOMPARE(method.methodType(), QMetaMethod::Slot);
            QCOMPARE(method.access(), QMetaMethod::Private);
            names << QString::fromLatin1(method.name());
        }
        QCOMPARE(names, expected);
        QString explanation;
        const QList<QPair<int, QString>> explanations { { 0, QStringLiteral("Not calibrated") },
            { 1, QStringLiteral("Not present") }, { 2, QString() }, { -1, QString() } };
        for (const auto& expected : explanations) {
            QVERIFY(QMetaObject::invokeMethod(page, "getOffsetExplanation",
                Q_RETURN_ARG(QString, explanation), Q_ARG(int, expected.first)));
            QCOMPARE(explanation, expected.second);
        }
    }

    // ---- Groups, captions and enables -------------------------------------------------

    void groupsOfTheProgramMask()
    {
        QCOMPARE(ModelInformation(deviceModel, false).programFeatures, 0x182A);
        for (QWidget* shown : std::initializer_list<QWidget*> { page->fDevProg1,
                 page->fDevUtil1, page->gbPMBusAccess, page->gbLinearCvt, page->gbCompCvt,
                 page->gbProgramNVM, page->gbUtilities, page->fDevFuncs, page->fDacFuncs,
                 page->fCalFuncs })
            QVERIFY2(!shown->isHidden(), qPrintable(shown->objectName()));
        for (QWidget* hidden : std::initializer_list<QWidget*> { page->gbEOLCalibration,
                 page->fDevProg2, page->fDevUtil2, page->gbRegisterAccess, page->gbMemAccess,
                 page->gbPMBusScan, page->gbRegisterScan, page->gbMemDump })
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    }

    void withoutDevice()
    {
        invoke("refreshUi");
        const QStringList disabled = QStringLiteral(
            "pbPmBusRead pbPmBusWrite pbRegisterRead pbRegisterWrite pbPmBusScan pbRegisterScan "
            "pbMemRead pbMemWrite pbMemoryBlockRead pbProgramFirmware pbProgramConfiguration "
            "pbProgramConfigurationFromRomFile pbProgramExtTempCalibration "
            "pbProgramCurrentCalibration pbCalibrateExtTemp pbCalibrateCurrent pbJumpToBootloader "
            "pbJumpToApplication pbSoftwareReset pbEmptyRAM prSpaceUsed tbSpaceUsedView")
                                         .split(QLatin1Char(' '));
        QCOMPARE(disabled.size(), 22);
        for (const QString& name : disabled) {
            auto* widget = page->findChild<QWidget*>(name);
            QVERIFY2(widget && !widget->isEnabled(), qPrintable(name));
        }
        for (QWidget* widget : std::initializer_list<QWidget*> { page->pbSaveConfigurationAsRomFile,
                 page->pbLogDiagnostics, page->pbResetCurrent, page->pbResetExtTemp,
                 page->cEOLEditable })
            QVERIFY2(widget->isEnabled(), qPrintable(widget->objectName()));
        QVERIFY(page->prSpaceUsed->isHidden() && page->tbSpaceUsedView->isHidden());
    }

    void deviceStates_data()
    {
        QTest::addColumn<bool>("isOtp");
        QTest::addColumn<int>("paramStatus");
        QTest::addColumn<int>("freePercent");
        QTest::addColumn<bool>("firmware");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("programEnabled");
        QTest::addColumn<bool>("romEnabled");
        QTest::addColumn<bool>("barShown");

        QTest::newRow("trimmed otp") << true << trimmed << -1 << true << true
                                     << "Program Configuration   " << true << true << false;
        QTest::newRow("otp, marker set, space unknown")
            << true << (trimmed | stored) << -1 << true << true << "Program Configuration   "
            << false << false << false;
        QTest::newRow("otp, marker set, area full")
            << true << (trimmed | stored) << 0 << true << true << "Reprogram Configuration   "
            << false << false << true;
        QTest::newRow("otp, marker set, 40 % free")
            << true << (trimmed | stored) << 40 << true << true << "Reprogram Configuration   "
            << true << true << true;
        QTest::newRow("ram, marker set, area full")
            << false << (trimmed | stored) << 0 << true << true << "Reprogram Configuration   "
            << true << true << true;
        QTest::newRow("unsupported firmware") << true << trimmed << 40 << true << false
                                              << "Program Configuration   " << false << false
                                              << false;
        QTest::newRow("bootloader, unsupported") << true << trimmed << -1 << false << false
                                                 << "Program Configuration   " << false << true
                                                 << false;
    }

    void deviceStates()
    {
        QFETCH(bool, isOtp);
        QFETCH(int, paramStatus);
        QFETCH(int, freePercent);
        QFETCH(bool, firmware);
        QFETCH(bool, supported);
        QFETCH(QString, caption);
        QFETCH(bool, programEnabled);
        QFETCH(bool, romEnabled);
        QFETCH(bool, barShown);
        QVERIFY(addDevice(belvantaInfo(isOtp, paramStatus, freePercent, firmware), supported));
        QCOMPARE(page->pbProgramConfiguration->text(), caption);
        QCOMPARE(page->pbProgramConfigurationFromRomFile->text(),
            caption.startsWith(QLatin1String("Re")) ? QStringLiteral("Reprogram Config. from ROM")
                                                    : QStringLiteral("Program Config. from ROM"));
        QCOMPARE(page->pbProgramConfiguration->isEnabled(), programEnabled);
        QCOMPARE(page->pbProgramConfigurationFromRomFile->isEnabled(), romEnabled);
        QCOMPARE(page->pbProgramFirmware->isEnabled(), !firmware || supported);
        QCOMPARE(page->pbSoftwareReset->isEnabled(), supported);
        QCOMPARE(page->pbJumpToBootloader->isEnabled(), supported);
        QCOMPARE(page->pbProgramCurrentCalibration->isEnabled(), supported);
        QCOMPARE(page->pbEmptyRAM->isEnabled(), !isOtp);
        QVERIFY(page->pbPmBusScan->isEnabled() && page->pbJumpToApplication->isEnabled());
        QCOMPARE(page->gbMemAccess->title(),
            isOtp ? QStringLiteral("OTP Access") : QStringLiteral("RAM Access"));
        QCOMPARE(page->gbMemDump->title(),
            isOtp ? QStringLiteral("OTP Dump") : QStringLiteral("RAM Dump"));
        QCOMPARE(!page->prSpaceUsed->isHidden(), barShown);
        QVERIFY(page->tbSpaceUsedView->isHidden());
        if (barShown) {
            QCOMPARE(page->prSpaceUsed->value(), 100 - freePercent);
            QCOMPARE(page->prSpaceUsed->toolTip(),
                QStringLiteral("%1 OTP words remaining").arg(freePercent));
            QCOMPARE(page->prSpaceUsed->text(), QStringLiteral("%1% Used").arg(100 - freePercent));
        }
    }

    void viewButtonNeedsExpertOrDeveloper()
    {
        QVERIFY(addDevice(belvantaInfo(true, trimmed | stored, 40)));
        QVERIFY(page->tbSpaceUsedView->isHidden());
        ModeFlags::expert = true;
        invoke("refreshUi");
        QVERIFY(!page->tbSpaceUsedView->isHidden());
        QVERIFY(page->tbSpaceUsedView->isEnabled());
    }

    // The free figure of the working model refreshes the page.
    void reconfigFreePctRefreshes()
    {
        QVERIFY(addDevice(belvantaInfo(true, trimmed | stored, 40)));
        dm()->findDevice(deviceId)->getDeviceInfo().otpCfgFreePct = 25;
        model->ReconfigFreePct.setValue(25);
        QCOMPARE(page->prSpaceUsed->value(), 75);
    }

    void pmBusNameDecidesReadAndWrite()
    {
        QVERIFY(addDevice(belvantaInfo(true, trimmed)));
        const QString writeOnly = QStringLiteral("CLEAR_FAULTS");
        const auto* code = qobject_cast<DMTHexCode*>(record->pmBusModel->findCommand(writeOnly));
        QVERIFY(code);
        QCOMPARE(code->flags() & 7, unsigned(DMTHexCode::WRITE_ONLY));
        page->cbPmBusNames->setEditable(true);
        // Non-word characters do not count.
        page->cbPmBusNames->setEditText(QStringLiteral(" %1 (?)").arg(writeOnly));
        invoke("refreshUi");
        QVERIFY(!page->pbPmBusRead->isEnabled());
        QVERIFY(page->pbPmBusWrite->isEnabled());
        page->cbPmBusNames->setEditText(QStringLiteral("NO SUCH COMMAND"));
        invoke("refreshUi");
        QVERIFY(page->pbPmBusRead->isEnabled() && page->pbPmBusWrite->isEnabled());
        page->cbPmBusNames->setEditText(QString());
        page->cbPmBusNames->setEditable(false);
    }

    // ---- The in-place check ------------------------------------------------------------

    void safeToProgram_data()
    {
        QTest::addColumn<bool>("isOtp");
        QTest::addColumn<int>("address"); // 0 a configuration word, 1 firmware, 2 status
        QTest::addColumn<int>("oldWord");
        QTest::addColumn<int>("newWord");
        QTest::addColumn<bool>("excluded");
        QTest::addColumn<QString>("answer"); // the button pressed, if a box shows
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("left"); // cells left to write

        const int critical = QMessageBox::Critical;
        const int warning = QMessageBox::Warning;
        const int information = QMessageBox::Information;
        const QString none;
        const QString differences = QStringLiteral("Configuration Data Differences");
        QTest::newRow("every cell equal") << true << 0 << 0x1234 << 0x1234 << false << "OK"
                                          << false << "No Configuration Changes To Program"
                                          << information << 0;
        QTest::newRow("unprogrammed firmware word")
            << true << 1 << 0xFFFF << 0x1234 << false << none << true << none << 0 << 2;
        QTest::newRow("status 0x0002 -> 0x0006")
            << true << 2 << 0x0002 << 0x0006 << false << none << true << none << 0 << 2;
        QTest::newRow("status 0x0002 -> 0x0004")
            << true << 2 << 0x0002 << 0x0004 << false << "OK" << false << differences
            << critical << 2;
        QTest::newRow("otp 1 -> 0") << true << 0 << 0x0003 << 0x0001 << false << "OK" << false
                                    << differences << critical << 2;
        QTest::newRow("ram 1 -> 0, No") << false << 0 << 0x0003 << 0x0001 << false << "No"
                                        << false << differences << warning << 2;
        QTest::newRow("ram 1 -> 0, Yes") << false << 0 << 0x0003 << 0x0001 << false << "Yes"
                                         << true << differences << warning << 2;
        QTest::newRow("bits added to a programmed word, Yes")
            << true << 0 << 0x0001 << 0x0003 << false << "Yes" << true << differences << warning
            << 2;
        QTest::newRow("bits added to a programmed firmware word, No")
            << true << 1 << 0xFFFE << 0xFFFC << false << "No" << false << differences << warning
            << 2;
        QTest::newRow("every cell excluded")
            << true << 0 << 0x0003 << 0x0000 << true << none << true << none << 0 << 2;
    }

    // Two cells: a blank one that is written without a question and the one
    // of the case.
    void safeToProgram()
    {
        QFETCH(bool, isOtp);
        QFETCH(int, address);
        QFETCH(int, oldWord);
        QFETCH(int, newWord);
        QFETCH(bool, excluded);
        QFETCH(QString, answer);
        QFETCH(bool, result);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(int, left);
        QVERIFY(addDevice(belvantaInfo(isOtp, trimmed)));
        const RomFileLayout rom = layout();
        QCOMPARE(rom.getDeviceType(), 4);
        const int blankCell = rom.mayConfigure.value(2).first + 4;
        const int cell = address == 0 ? blankCell + 1
            : address == 1            ? rom.firmware.value(0).first + 0x20
                                      : rom.getParamStatusAddress();
        QVERIFY(rom.isFirmwareAddress(cell) == (address == 1));
        QMap<int, int> newData { { blankCell, 0x5A5A }, { cell, newWord } };
        const QMap<int, int> oldData { { blankCell, 0 }, { cell, oldWord } };
        if (title.startsWith(QLatin1String("No Configuration")))
            newData[blankCell] = 0;
        const OtpRangeList exclusions { { blankCell, cell } };

        DialogAnswerer answerer;
        BoxLook look;
        if (!answer.isEmpty())
            answerer << lookAndPress(look, answer);
        LogCapture log;
        QCOMPARE(page->safeToProgram(deviceId, newData, oldData, excluded ? &exclusions : nullptr),
            result);
        QCOMPARE(newData.size(), left);
        QCOMPARE(answerer.seen().size(), answer.isEmpty() ? 0 : 1);
        if (answer.isEmpty())
            return;
        QCOMPARE(answerer.seen().at(0).title, title);
        QCOMPARE(int(look.icon), icon);
        const QString text = answerer.seen().at(0).text;
        if (icon == QMessageBox::Warning) {
            // Firmware words are compared complemented.
            const auto view = [address](int word) { return address == 1 ? ~word & 0xFFFF : word; };
            QCOMPARE(look.defaultButton, QStringLiteral("No"));
            QCOMPARE(look.buttons.size(), 2);
            QVERIFY(text.endsWith(QStringLiteral("\n\nAre you sure you wish to continue?")));
            QVERIFY(text.contains(view(oldWord) & ~view(newWord) ? QStringLiteral("as this is a RAM device")
                                                     : QStringLiteral("nature of the differences\n"
                                                                      "programming can proceed.")));
            QCOMPARE(log.contains(QStringLiteral("Aborting programming operation")), !result);
        }
        if (icon == QMessageBox::Critical) {
            QVERIFY(text.endsWith(QStringLiteral("programming cannot proceed.")));
            // The raw words, not their comparison form.
            QVERIFY(log.contains(QString::asprintf(
                "  address = 0x%04X / old_data = 0x%04X / new_data = 0x%04X", cell,
                uint(oldWord), uint(newWord))));
        }
    }

    void safeToProgramWithoutDevice()
    {
        QMap<int, int> newData { { 0x0D10, 0x1234 } };
        DialogAnswerer answerer;
        BoxLook look;
        answerer << lookAndPress(look, QStringLiteral("OK"));
        QVERIFY(!page->safeToProgram(deviceId, newData, {}, nullptr));
        QCOMPARE(newData.size(), 1);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Device removed"));
        QCOMPARE(answerer.seen().at(0).text,
            QStringLiteral("Device no longer present, aborting operation"));
        QCOMPARE(int(look.icon), int(QMessageBox::Critical));
    }

    // ---- Reconfiguration planning ------------------------------------------------------

    // Three neighbouring reconfigurable words make a chain of five words: a
    // header of two and the words; the closing header goes over the first.
    void spaceToReprogram_data()
    {
        QTest::addColumn<int>("freeFromEnd"); // free address = area end - this
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");

        QTest::newRow("40 % free, Reconfigure")
            << 40 << "Reconfigure" << true << "Proceed with reconfiguration?"
            << "There is sufficient free space available to reconfigure this device.\n"
               "Percent available is 40%, reconfiguration cost is 6%.\n";
        QTest::newRow("40 % free, Cancel") << 40 << "Cancel" << false
                                           << "Proceed with reconfiguration?" << QString();
        QTest::newRow("last word one below the end")
            << 5 << "Reconfigure" << true << "Proceed with reconfiguration?" << QString();
        QTest::newRow("last word at the end")
            << 4 << "OK" << false << "Insufficient reconfiguration space"
            << "There is insufficient free space available to reconfigure this device.\n"
               "Percent available is 4%, reconfiguration cost is 6%.";
    }

    void spaceToReprogram()
    {
        QFETCH(int, freeFromEnd);
        QFETCH(QString, answer);
        QFETCH(bool, result);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // The record's own figures say the area is full: the given ones count.
        QVERIFY(addDevice(belvantaInfo(true, trimmed | stored, 0)));
        const RomFileLayout rom = layout();
        const int start = rom.reconfiguration.value(0).first;
        const int end = start + 100;
        const int first = rom.trimming.value(0).first;
        QMap<int, int> newData { { first, 0x0101 }, { first + 1, 0x0202 }, { first + 2, 0x0303 },
            { first + 4, 0x7 } };
        const QMap<int, int> oldData { { first, 0 }, { first + 1, 0 }, { first + 4, 0x7 } };
        DialogAnswerer answerer;
        BoxLook look;
        answerer << lookAndPress(look, answer);
        LogCapture log;
        QCOMPARE(page->spaceToReprogram(deviceId, newData, oldData, start, end, end - freeFromEnd),
            result);
        QCOMPARE(newData.keys(), (QList<int> { first, first + 1, first + 2 }));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, title);
        if (!text.isEmpty())
            QCOMPARE(answerer.seen().at(0).text, text);
        QVERIFY(log.contains(QStringLiteral("reconfiguration encoding size 5")));
        if (answer == QLatin1String("OK")) {
            QCOMPARE(int(look.icon), int(QMessageBox::Critical));
        } else {
            QCOMPARE(look.buttons, (QStringList { "Reconfigure", "Cancel" }));
            QCOMPARE(look.defaultButton, QStringLiteral("Reconfigure"));
        }
        if (freeFromEnd == 40) {
            QVERIFY(log.contains(result
                    ? QStringLiteral("Reconfiguration is proceeding, confirmed by user "
                                     "(available=40%, cost=6%)")
                    : QStringLiteral("Reconfiguration is not proceeding, cancelled by user "
                                     "(available=40%, cost=6%)")));
        }
    }

    void spaceToReprogramRefusals()
    {
        QVERIFY(addDevice(belvantaInfo(true, trimmed | stored, 40)));
        const RomFileLayout rom = layout();
        const int start = rom.reconfiguration.value(0).first;
        const int first = rom.trimming.value(0).first;
        // Nothing reconfigurable changed.
        QMap<int, int> same { { first, 0x0101 } };
        const QMap<int, int> device = same;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok) << DialogAnswer::press(QMessageBox::Ok);
        QVERIFY(!page->spaceToReprogram(deviceId, same, device, start, start + 100, start + 60));
        QVERIFY(same.isEmpty());
        QCOMPARE(answerer.seen().value(0).title, QStringLiteral("Reconfiguration not necessary"));
        // The device went.
        removeDevice();
        QMap<int, int> changed { { first, 0x0101 } };
        QVERIFY(!page->spaceToReprogram(deviceId, changed, {}, start, start + 100, start + 60));
        QCOMPARE(answerer.seen().value(1).title, QStringLiteral("Device removed"));
        QCOMPARE(changed.size(), 1);

        // A layout without a reconfiguration area (every landed one has
        // one), also when nothing changed.
        RomFileLayout flat = rom;
        flat.reconfiguration.clear();
        QMap<int, int> unchanged { { first, 0x0101 } };
        const SReprogramSpace verdict
            = ::spaceToReprogram(flat, unchanged, device, start, start + 100, start + 60);
        QCOMPARE(int(verdict.verdict), int(SReprogramSpace::NotReconfigurable));
        QCOMPARE(verdict.title, QStringLiteral("Device not reconfigurable"));
        QCOMPARE(verdict.text, QStringLiteral("This device does not support reconfiguration."));
    }

    // ---- Program Configuration ---------------------------------------------------------

    void firstConfiguration_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::addColumn<bool>("isOtp");
        QTest::newRow("otp") << false << true;
        QTest::newRow("ram, -debug") << true << false;
    }

    // A trimmed device without a configuration: the check asks nothing, the
    // status word goes last, the reset question ends the run.
    void firstConfiguration()
    {
        QFETCH(bool, debug);
        QFETCH(bool, isOtp);
        ModeFlags::debug = debug;
        QVERIFY(addDevice(belvantaInfo(isOtp, trimmed)));
        DialogAnswerer answerer;
        const QList<QVariant> read = startProgramming(answerer);
        QCOMPARE(read.size(), 3);
        QCOMPARE(read.at(0).value<void*>(), configButton());
        QCOMPARE(read.at(1).value<SDeviceId>().toString(), deviceId.toString());
        QCOMPARE(read.at(2).toBool(), false);
        QCOMPARE(core()->progressCorrelator(), configButton());
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Checking existing configuration ..."));
        QVERIFY(core()->progressDialog()->isVisible());
        // The device's trim and calibration were taken into the model.
        QCOMPARE(model->TrimISNS0.toString(), QStringLiteral("0x0ABC"));

        // Cut to the configuration (and on a RAM part its trims and wafer
        // words), the identification word left out, trimmed kept in status.
        const RomFileLayout rom = layout();
        const QMap<int, int> pending = core()->pendingOtpData;
        QVERIFY(pending.size() > 10);
        OtpRangeList kept = rom.mayConfigure;
        if (!isOtp)
            kept = rom.waferInfo + rom.trimming + rom.mayConfigure;
        for (int address : pending.keys())
            QVERIFY(RomFileLayout::findRange(address, kept) >= 0);
        QVERIFY(!pending.contains(rom.getConfigIdAddress()));
        const int status = rom.getParamStatusAddress();
        QVERIFY(pending.value(status) & trimmed);

        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        replyRead(blankWords(pending, trimmed));
        QCOMPARE(writes.count(), 1);
        QCOMPARE(answerer.seen().size(), 1); // the confirmation only
        const auto addresses = writes.at(0).at(2).value<QList<int>>();
        const auto values = writes.at(0).at(3).value<QList<int>>();
        QCOMPARE(addresses.last(), status);
        QCOMPARE(values.last(), pending.value(status));
        QCOMPARE(addresses.size(), values.size());
        QVERIFY(addresses.size() > 1);
        QCOMPARE(writes.at(0).at(4).toBool(), false); // in place
        QCOMPARE(writes.at(0).at(5).toBool(), true); // verified
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Programming configuration ..."));

        emit pm()->writeOtpProgress(configButton(), 5, 15, 2);
        QCOMPARE(core()->progressDialog()->maximum(), 20);
        QCOMPARE(core()->progressDialog()->value(), 5);
        QCOMPARE(core()->progressLabel()->text(),
            debug ? QStringLiteral("Programming configuration ... (bit errors: 2)")
                  : QStringLiteral("Programming configuration ..."));
        emit pm()->readOtpProgress(configButton(), 1, 9);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Verifying configuration ..."));
        int other = 0;
        emit pm()->readOtpProgress(&other, 7, 1);
        QCOMPARE(core()->progressDialog()->value(), 1);

        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);
        BoxLook look;
        answerer << lookAndPress(look, QStringLiteral("Yes"));
        emit pm()->writeOtpConfigDone(
            configButton(), deviceId, addresses, values, false, true, 0, QString());
        QCOMPARE(answerer.seen().size(), 2);
        const SeenDialog done = answerer.seen().at(1);
        QCOMPARE(done.title, QStringLiteral("Configuration Programmed"));
        QString text = QStringLiteral("Configuration programmed successfully.The device will need "
                                      "to be reset for the changes to take effect.");
        if (debug)
            text += QStringLiteral("\n\nFailing bit program cycles: 0.");
        text += QStringLiteral("\n\nWould like to perform a software reset now?");
        QCOMPARE(done.text, text);
        QCOMPARE(look.defaultButton, QStringLiteral("Yes"));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(resets.at(0).at(0).value<void*>(), configButton());
        QCOMPARE(resets.at(0).at(2).toBool(), true);
        QCOMPARE(resets.at(0).at(3).toBool(), true);
        QVERIFY(core()->pendingOtpData.isEmpty());
        QVERIFY(core()->progressDialog()->isHidden());
        // The copied values stay once the write was queued.
        QCOMPARE(model->TrimISNS0.toString(), QStringLiteral("0x0ABC"));
    }

    // The Expert mode leaves the model's calibration alone and asks nothing
    // about it.
    void expertKeepsTheCalibration()
    {
        ModeFlags::expert = true;
        QVERIFY(addDevice(belvantaInfo(false, trimmed | stored)));
        const QString gain = model->ioutCalList.at(0)->Gain.toString();
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(model->ioutCalList.at(0)->Gain.toString(), gain);
        QCOMPARE(model->TrimISNS0.toString(), QStringLiteral("0x0ABC"));
    }

    // Every way out before the write: a box (or none), nothing written, the
    // model as before the click.
    void refusals_data()
    {
        QTest::addColumn<bool>("isOtp");
        QTest::addColumn<int>("change"); // 0 none, 1 one-to-zero, 2 zero-to-one, 3 all equal
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("title");

        QTest::newRow("nothing changed")
            << true << 3 << QString() << false << "No Configuration Changes To Program";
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
        QVERIFY(addDevice(belvantaInfo(isOtp, trimmed)));
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        QVERIFY(copiedValues() != untouched);
        const QMap<int, int> pending = core()->pendingOtpData;
        QMap<int, int> words = blankWords(pending, trimmed);
        // A non-status word with programmed and unprogrammed bits.
        const int status = layout().getParamStatusAddress();
        int address = -1;
        for (auto it = pending.constBegin(); it != pending.constEnd() && address < 0; ++it) {
            const int ones = qPopulationCount(quint16(it.value()));
            if (ones >= 2 && ones <= 14 && it.key() != status && !layout().isFirmwareAddress(it.key()))
                address = it.key();
        }
        QVERIFY(address >= 0);
        const int word = pending.value(address);
        if (change == 1)
            words[address] = word | (~word & (word + 1) & 0xFFFF); // one bit the new word lacks
        if (change == 2)
            words[address] = word & (word - 1); // one bit of the new word missing
        if (change == 3)
            words = pending;
        if (removed)
            removeDevice();
        answerer << DialogAnswer::press(isOtp && change == 1 ? QMessageBox::Ok : QMessageBox::No);
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        replyRead(words, SDeviceInfo(), error);
        QCOMPARE(writes.count(), 0);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, title);
        QCOMPARE(copiedValues(), untouched);
        QVERIFY(core()->progressDialog()->isHidden());
        if (!error.isEmpty())
            QCOMPARE(answerer.seen().at(1).text, QStringLiteral("OTP read failed"));
        if (removed) {
            QCOMPARE(answerer.seen().at(1).text,
                QStringLiteral("Device no longer present, aborting operation"));
        }
    }

    // A configured device: its calibration is copied with its trims, and
    // both go back.
    void decliningChangesNothing()
    {
        QVERIFY(addDevice(belvantaInfo(false, trimmed | stored)));
        DialogAnswerer answerer;
        QString atQuestion;
        double gainAtQuestion = 0;
        BoxLook look;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            atQuestion = copiedValues();
            gainAtQuestion = model->ioutCalList.at(0)->Gain.value();
            auto* box = qobject_cast<QMessageBox*>(dialog);
            look.defaultButton = box->defaultButton()->text().remove('&');
            look.icon = box->icon();
            box->button(QMessageBox::No)->click();
        });
        QSignalSpy reads(pm(), &PmBusManager::readOtpConfigQueue);
        LogCapture log;
        page->pbProgramConfiguration->click(); // wired by name
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Configuration Programming Warning"));
        QCOMPARE(answerer.seen().at(0).text,
            QStringLiteral("Programming configuration to the device will permanently program the "
                           "device's non-volatile memory.\n\nAre you sure you wish to continue?"));
        QCOMPARE(look.defaultButton, QStringLiteral("No"));
        QCOMPARE(int(look.icon), int(QMessageBox::Warning));
        QVERIFY(atQuestion != untouched);
        QCOMPARE(gainAtQuestion, 1.125); // 0x90 in 1.7 format
        QCOMPARE(reads.count(), 0);
        QCOMPARE(copiedValues(), untouched);
        QVERIFY(log.contains(QStringLiteral("Program Configuration button has been clicked...")));
        QVERIFY(log.contains(QStringLiteral("Aborting program configuration")));
        QVERIFY(core()->progressDialog()->isHidden());
    }

    // Escape on a question is no Yes: nothing goes ahead.
    void escapeIsNoYes()
    {
        QVERIFY(addDevice(belvantaInfo(false, trimmed)));
        DialogAnswerer answerer;
        answerer << DialogAnswer::reject();
        QMap<int, int> newData { { 0x0D10, 0x0001 } };
        QVERIFY(!page->safeToProgram(deviceId, newData, { { 0x0D10, 0x0003 } }, nullptr));
        QCOMPARE(answerer.seen().size(), 1);
        answerer << DialogAnswer::reject();
        QSignalSpy reads(pm(), &PmBusManager::readOtpConfigQueue);
        invoke("on_pbProgramConfiguration_clicked");
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(reads.count(), 0);
        QCOMPARE(copiedValues(), untouched);
    }

    // A stored configuration on an OTP part whose area is unknown: the user
    // is told nothing was written.
    void unknownReconfigurationSpace()
    {
        QVERIFY(addDevice(belvantaInfo(true, trimmed | stored, -1)));
        QVERIFY(!page->pbProgramConfiguration->isEnabled());
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        BoxLook look;
        answerer << lookAndPress(look, QStringLiteral("OK"));
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        replyRead(core()->pendingOtpData);
        QCOMPARE(writes.count(), 0);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(int(look.icon), int(QMessageBox::Critical));
        QVERIFY(answerer.seen().at(1).text.contains(QStringLiteral("unknown")));
        QVERIFY(answerer.seen().at(1).text.contains(QStringLiteral("Nothing was written")));
        QCOMPARE(copiedValues(), untouched);
    }

    // A RAM part with a stored configuration and no known area is compared
    // in place, never reconfigured.
    void ramWithoutAreaIsComparedInPlace()
    {
        QVERIFY(addDevice(belvantaInfo(false, trimmed | stored, -1)));
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        const QMap<int, int> pending = core()->pendingOtpData;
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        replyRead(blankWords(pending, trimmed | stored));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(4).toBool(), false);
        // A stored configuration's status word keeps its place.
        const auto addresses = writes.at(0).at(2).value<QList<int>>();
        QVERIFY(std::is_sorted(addresses.begin(), addresses.end()));
    }

    // A stored configuration with known space: only the reconfigurable
    // words, costed with the read's figures, not the record's stale ones.
    void reconfiguration()
    {
        QVERIFY(addDevice(belvantaInfo(true, trimmed | stored, 1)));
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        const RomFileLayout rom = layout();
        const QMap<int, int> pending = core()->pendingOtpData;
        QVERIFY(!pending.isEmpty());
        for (int address : pending.keys())
            QVERIFY(RomFileLayout::findRange(address, rom.mayReconfigure) >= 0);
        // Three neighbouring words differ.
        QMap<int, int> words = pending;
        const int first = pending.firstKey();
        for (int address = first; address < first + 3; ++address) {
            QVERIFY(words.contains(address));
            words[address] ^= 0x0101;
        }
        SDeviceInfo figures;
        const int start = rom.reconfiguration.value(0).first;
        figures.otpCfg0 = start;
        figures.otpCfg1 = start + 100;
        figures.otpCfg2 = start + 60;
        figures.otpCfgFreePct = 40;
        answerer << DialogAnswer::pressText(QStringLiteral("Reconfigure"));
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        replyRead(words, figures);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).text,
            QStringLiteral("There is sufficient free space available to reconfigure this device.\n"
                           "Percent available is 40%, reconfiguration cost is 6%.\n"));
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(2).value<QList<int>>(), (QList<int> { first, first + 1, first + 2 }));
        QCOMPARE(writes.at(0).at(4).toBool(), true);
    }

    void writeFailsOrIsCancelled()
    {
        QVERIFY(addDevice(belvantaInfo(true, trimmed)));
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        replyRead(blankWords(core()->pendingOtpData, trimmed));
        const QMap<int, int> pending = core()->pendingOtpData;
        QVERIFY(!pending.isEmpty());
        emit pm()->writeOtpProgress(configButton(), 3, 17, 0);
        // Cancel: the manager is told, the dialog's owner cleared; a late
        // progress changes nothing.
        pm()->clearCancelled(configButton());
        invoke("progressDialogCancelled");
        QCOMPARE(pm()->cancelledCorrelator(), configButton());
        QVERIFY(!core()->progressCorrelator());
        const QString label = core()->progressLabel()->text();
        emit pm()->writeOtpProgress(configButton(), 9, 1, 4);
        QCOMPARE(core()->progressDialog()->value(), 3);
        QCOMPARE(core()->progressDialog()->maximum(), 20);
        QCOMPARE(core()->progressLabel()->text(), label);
        // The late reply still reports.
        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);
        answerer << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        emit pm()->writeOtpConfigDone(configButton(), deviceId, pending.keys(), pending.values(),
            false, true, 0, QStringLiteral("Operation cancelled"));
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Configuration Programming Failed"));
        QCOMPARE(answerer.seen().at(1).text, QStringLiteral("Configuration programming failed"));
        QVERIFY(log.contains(QStringLiteral("Configuration programming failed with error")));
        QCOMPARE(core()->pendingOtpData, pending);
        QCOMPARE(resets.count(), 0);
        QVERIFY(core()->progressDialog()->isHidden());
    }

    // The write succeeded but the device went: the result without the reset.
    void successWithoutDevice()
    {
        QVERIFY(addDevice(belvantaInfo(true, trimmed)));
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        replyRead(blankWords(core()->pendingOtpData, trimmed));
        removeDevice();
        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);
        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->writeOtpConfigDone(configButton(), deviceId, {}, {}, false, true, 0, QString());
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Configuration Programmed"));
        QCOMPARE(answerer.seen().at(1).text, QStringLiteral("Configuration programmed successfully."));
        QCOMPARE(resets.count(), 0);
        QVERIFY(core()->pendingOtpData.isEmpty());
    }

    // Replies of other requesters, and a late reply of a cancelled run, leave
    // the operation that owns the dialog alone.
    void correlators()
    {
        QVERIFY(addDevice(belvantaInfo(true, trimmed)));
        DialogAnswerer answerer;
        QVERIFY(!startProgramming(answerer).isEmpty());
        const QMap<int, int> pending = core()->pendingOtpData;
        int other = 0;
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        replyRead(blankWords(pending, trimmed), SDeviceInfo(), QString(), &other);
        replyRead({}, SDeviceInfo(), QStringLiteral("x"), page->pbMemWrite);
        emit pm()->writeOtpConfigDone(&other, deviceId, {}, {}, false, true, 0, QStringLiteral("x"));
        emit pm()->writeOtpMfrStoreDone(&other, deviceId, {}, {}, false, true, 0, QString());
        emit pm()->writeOtpDone(&other, deviceId, {}, {}, true, 0, QStringLiteral("x"));
        emit pm()->readOtpDone(&other, deviceId, {}, QStringLiteral("x"));
        emit pm()->pmBusScanProgress(&other, 1, 1);
        QCOMPARE(writes.count(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(core()->progressDialog()->isVisible());
        QCOMPARE(core()->progressCorrelator(), configButton());
        QCOMPARE(core()->pendingOtpData, pending);

        // Cancelled; another operation of the page now owns the dialog.
        invoke("progressDialogCancelled");
        page->showProgress(page->pbPmBusScan, QStringLiteral("Performing PmBus scan ..."));
        emit pm()->pmBusScanProgress(page->pbPmBusScan, 2, 3);
        QCOMPARE(core()->progressDialog()->maximum(), 5);
        answerer << DialogAnswer::press(QMessageBox::Ok);
        replyRead({}, SDeviceInfo(), QStringLiteral("Operation cancelled"));
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("OTP Read Failed"));
        QCOMPARE(core()->progressCorrelator(), static_cast<void*>(page->pbPmBusScan));
        QVERIFY(core()->progressDialog()->isVisible());
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Performing PmBus scan ..."));
        emit pm()->registerScanProgress(page->pbPmBusScan, 4, 1);
        QCOMPARE(core()->progressDialog()->value(), 4);
        QCOMPARE(copiedValues(), untouched);
    }

    // The configuration from a ROM file may go through the manufacturer
    // store, checked without the reconfiguration area and written in
    // address order.
    void manufacturerStore()
    {
        DMTValue* store = record->pmBusModel->findCommand(QStringLiteral("MFR_STORE_CONFIG_BEGIN"));
        QVERIFY(store);
        const bool supported = store->isSupported();
        store->setSupported(true);
        QVERIFY(addDevice(belvantaInfo(true, trimmed)));
        const RomFileLayout rom = layout();
        const int inArea = rom.reconfiguration.value(0).first;
        const int status = rom.getParamStatusAddress();
        core()->pendingOtpData
            = { { inArea, 0x0000 }, { status, trimmed | stored }, { status + 1, 0x1234 } };
        page->romFileWithoutFtaOutput = true;
        page->showProgress(page->pbProgramConfigurationFromRomFile,
            QStringLiteral("Checking existing configuration ..."));
        QSignalSpy stores(pm(), &PmBusManager::writeOtpMfrStoreQueue);
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        DialogAnswerer answerer;
        // The area word differs (1 -> 0): exempt from the check.
        emit pm()->readOtpConfigDone(page->pbProgramConfigurationFromRomFile, deviceId, false, -1,
            -1, -1, -1, { { inArea, 0x5555 }, { status, trimmed }, { status + 1, 0 } }, {}, {},
            QString());
        store->setSupported(supported);
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(writes.count(), 0);
        QCOMPARE(stores.count(), 1);
        QCOMPARE(stores.at(0).at(2).value<QList<int>>(), (QList<int> { inArea, status, status + 1 }));
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Programming configuration ..."));

        // Its result is reported like any configuration write.
        answerer << DialogAnswer::press(QMessageBox::No);
        emit pm()->writeOtpMfrStoreDone(
            page->pbProgramConfigurationFromRomFile, deviceId, {}, {}, false, true, 0, QString());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Configuration Programmed"));
    }

    // The read-check-write step of the single-word, calibration, ROM-file and
    // firmware writes, and the results of the plain OTP writes.
    void readCheckWriteStep_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("firmware");
        QTest::newRow("memory word") << QStringLiteral("pbMemWrite") << false;
        QTest::newRow("calibration") << QStringLiteral("pbProgramCurrentCalibration") << false;
        QTest::newRow("firmware") << QStringLiteral("pbProgramFirmware") << true;
        QTest::newRow("patch") << QString() << true;
    }

    void readCheckWriteStep()
    {
        QFETCH(QString, button);
        QFETCH(bool, firmware);
        void* owner = button.isEmpty()
            ? static_cast<void*>(page->romFileCorrelator)
            : static_cast<void*>(page->findChild<QPushButton*>(button));
        QVERIFY(owner);
        QVERIFY(addDevice(belvantaInfo(false, trimmed)));
        const int status = layout().getParamStatusAddress();
        const int word = layout().mayConfigure.value(0).first;
        QVERIFY(word < status);
        core()->pendingOtpData = { { status, trimmed | stored }, { word + 0x20, 0x1234 } };
        page->showProgress(owner, QStringLiteral("Checking existing words ..."));

        QSignalSpy writes(pm(), &PmBusManager::writeOtpQueue);
        QSignalSpy programs(pm(), &PmBusManager::programFirmwareQueue);
        DialogAnswerer answerer;
        emit pm()->readOtpDone(owner, deviceId,
            { { status, trimmed }, { word + 0x20, layout().getBlankValue(word + 0x20) } },
            QString());
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Programming words ..."));
        QCOMPARE(writes.count(), firmware ? 0 : 1);
        QCOMPARE(programs.count(), firmware ? 1 : 0);
        if (!firmware) {
            // The parameter-status word goes last.
            QCOMPARE(writes.at(0).at(2).value<QList<int>>(), (QList<int> { word + 0x20, status }));
            QCOMPARE(writes.at(0).at(3).value<QList<int>>(), (QList<int> { 0x1234, trimmed | stored }));

            emit pm()->writeOtpDone(owner, deviceId, {}, {}, true, 0, QStringLiteral("NAK"));
            QCOMPARE(answerer.seen().value(0).title, page->itemName(owner) + " Programming Failed");
            QCOMPARE(core()->pendingOtpData.size(), 2);
            answerer << DialogAnswer::press(
                page->offersReset(owner) ? QMessageBox::No : QMessageBox::Ok);
            emit pm()->writeOtpDone(owner, deviceId, {}, {}, true, 0, QString());
            QCOMPARE(answerer.seen().value(1).title, page->itemName(owner) + " Programmed");
            QVERIFY(core()->pendingOtpData.isEmpty());
        }
    }

    // A failed read, a refused check and a device that went: nothing written.
    void readCheckWriteRefusals()
    {
        QVERIFY(addDevice(belvantaInfo(true, trimmed)));
        const int status = layout().getParamStatusAddress();
        void* owner = page->pbMemWrite;
        QSignalSpy writes(pm(), &PmBusManager::writeOtpQueue);
        DialogAnswerer answerer;

        core()->pendingOtpData = { { status, trimmed | stored } };
        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->readOtpDone(owner, deviceId, {}, QStringLiteral("NAK"));
        QCOMPARE(answerer.seen().value(0).title, QStringLiteral("OTP Read Failed"));

        // A programmed bit cleared on an OTP part.
        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->readOtpDone(owner, deviceId, { { status, trimmed | 0x0100 } }, QString());
        QCOMPARE(answerer.seen().value(1).title, QStringLiteral("Configuration Data Differences"));

        removeDevice();
        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->readOtpDone(owner, deviceId, { { status, trimmed } }, QString());
        QCOMPARE(answerer.seen().value(2).title, deviceRemovedTitle());
        QCOMPARE(writes.count(), 0);
    }

    // The item names and reset questions of the write results.
    void resultNames()
    {
        QCOMPARE(page->itemName(page->pbProgramConfiguration), QStringLiteral("Configuration"));
        QCOMPARE(page->itemName(page->pbProgramConfigurationFromRomFile),
            QStringLiteral("Configuration"));
        QCOMPARE(page->itemName(page->pbMemWrite), QStringLiteral("Memory"));
        QCOMPARE(page->itemName(page->pbProgramCurrentCalibration), QStringLiteral("Calibration"));
        QCOMPARE(page->itemName(page->pbProgramExtTempCalibration), QStringLiteral("Calibration"));
        QCOMPARE(page->itemName(page->romFileCorrelator), QStringLiteral("Patch"));
        QVERIFY(!page->offersReset(page->pbMemWrite));
        QVERIFY(page->offersReset(page->romFileCorrelator));
        QVERIFY(page->offersReset(page->pbProgramExtTempCalibration));

        // A single word: OK only, no reset.
        QVERIFY(addDevice(belvantaInfo(true, trimmed)));
        DialogAnswerer answerer;
        BoxLook look;
        answerer << lookAndPress(look, QStringLiteral("OK"));
        core()->reportWrite(page->pbMemWrite, deviceId, 0, QString());
        QCOMPARE(answerer.seen().value(0).title, QStringLiteral("Memory Programmed"));
        QCOMPARE(answerer.seen().value(0).text, QStringLiteral("Memory programmed successfully."));
        QCOMPARE(look.buttons, QStringList { QStringLiteral("OK") });
    }

    void otpConfiguredMarker()
    {
        SDeviceInfo info = belvantaInfo(true, 0);
        QVERIFY(!info.isOtpConfigured());
        QVERIFY(!info.isConfigMarkerSet());
        info.otp[info.romFileLayout.getParamStatusAddress()] = stored;
        QVERIFY(!info.isOtpConfigured());
        QVERIFY(info.isConfigMarkerSet());
        info.otp[info.romFileLayout.getParamStatusAddress()] = trimmed;
        QVERIFY(info.isOtpConfigured());
        QVERIFY(!info.isConfigMarkerSet());
    }

    // ---- The form as the form builds it --------------------------------------------------

    void form()
    {
        QWidget widget;
        Ui::BelvantaProgramTab ui;
        ui.setupUi(&widget);
        QCOMPARE(widget.objectName(), QStringLiteral("BelvantaProgramTab"));
        QCOMPARE(widget.windowTitle(), QStringLiteral("Form"));
        for (QComboBox* combo : widget.findChildren<QComboBox*>()) {
            QCOMPARE(combo->count(), 0);
            QVERIFY(!combo->isEditable());
        }
        for (QAbstractButton* button : widget.findChildren<QAbstractButton*>()) {
            QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
            QVERIFY2(!button->isChecked(), qPrintable(button->objectName()));
        }
        QCOMPARE(ui.gbPMBusAccess->title(), QStringLiteral("PMBus (TM) Command"));
        QCOMPARE(ui.gbPMBusScan->title(), QStringLiteral("PmBus (TM) Scan"));
        QCOMPARE(ui.gbMemAccess->title(), QStringLiteral("Memory Access (RAM/OTP)"));
        QCOMPARE(ui.pbProgramConfigurationFromRomFile->text(),
            QStringLiteral("Program Config. from ROM file"));
        QCOMPARE(ui.leMemoryBlockStartAddress->text(), QStringLiteral("0x0000"));
        QCOMPARE(ui.leMemoryBlockEndAddress->text(), QStringLiteral("0x0FFF"));
        QCOMPARE(ui.leMemoryBlockLength->text(), QStringLiteral("5"));
        QCOMPARE(ui.lePmBusScanParam->text(), QStringLiteral("4"));
        QCOMPARE(ui.lePmBusWriteValue->text(), QStringLiteral("0x0"));
        QCOMPARE(ui.leRegisterWriteMask->text(), QStringLiteral("0xFFFFFFFF"));
        QCOMPARE(ui.lePmBusReadValue->maxLength(), 16);
        QCOMPARE(ui.leMemoryBlockLength->maxLength(), 5);
        QCOMPARE(ui.prSpaceUsed->format(), QStringLiteral("%p% Used"));
        QCOMPARE(ui.prSpaceUsed->value(), 0);
        QVERIFY(ui.lePmBusReadValue->isReadOnly() && ui.leMemReadValue->isReadOnly()
            && ui.leLinearCvtEncBin->isReadOnly() && !ui.leCompCvtEncHex->isReadOnly());
        QVERIFY(ui.lLinearCvtExplained->text().isEmpty());

        // The tables.
        QCOMPARE(ui.twExtTempCalResult->columnCount(), 1);
        QCOMPARE(ui.twExtTempCalResult->rowCount(), 2);
        QCOMPARE(ui.twExtTempCalResult->horizontalHeaderItem(0)->text(), QStringLiteral("Offset (mV)"));
        QCOMPARE(ui.twExtTempCalResult->item(1, 0)->text(), QStringLiteral(".002"));
        QCOMPARE(ui.twIOutCalResult->rowCount(), 2);
        QStringList headers;
        for (int column = 0; column < ui.twIOutCalResult->columnCount(); ++column)
            headers << ui.twIOutCalResult->horizontalHeaderItem(column)->text();
        QCOMPARE(headers, (QStringList { "LoGain", "LoOff(A)", "HiGain", "HiOff(A)" }));
        QCOMPARE(ui.twIOutCalResult->verticalHeaderItem(1)->text(), QStringLiteral("P1"));
        QVERIFY(!ui.twIOutCalResult->item(0, 0));
        QVERIFY(!ui.twIOutCalResult->isSortingEnabled());

        // The buttons of each row, in their order.
        const auto rowOf = [](QWidget* frame) {
            QStringList names;
            for (QObject* child : frame->children()) {
                if (qobject_cast<QPushButton*>(child))
                    names << child->objectName();
            }
            return names;
        };
        QCOMPARE(rowOf(ui.fDevProg2),
            (QStringList { "pbProgramCurrentCalibration", "pbProgramExtTempCalibration" }));
        QCOMPARE(rowOf(ui.fDevUtil1),
            (QStringList { "pbSaveConfigurationAsRomFile", "pbLogDiagnostics" }));
        QCOMPARE(rowOf(ui.fDevUtil2),
            (QStringList { "pbEmptyRAM", "pbProgramFirmware", "pbJumpToApplication",
                "pbJumpToBootloader", "pbSoftwareReset" }));

        // Lower-case digits appear in upper case behind the fixed prefix.
        widget.show();
        ui.lePmBusCode->setFocus();
        ui.lePmBusCode->setCursorPosition(2);
        QTest::keyClicks(ui.lePmBusCode, QStringLiteral("ab"));
        QCOMPARE(ui.lePmBusCode->text(), QStringLiteral("0xAB"));
        ui.leMemWriteValue->selectAll();
        QTest::keyClicks(ui.leMemWriteValue, QStringLiteral("0x12345"));
        QCOMPARE(ui.leMemWriteValue->text(), QStringLiteral("0x1234"));

        // The focus order: the boxes top to bottom, the View button last.
        const QStringList order = QStringLiteral(
            "cEOLEditable pbCalibrateExtTemp pbResetExtTemp twExtTempCalResult pbCalibrateCurrent "
            "pbResetCurrent twIOutCalResult pbProgramConfiguration "
            "pbProgramConfigurationFromRomFile pbProgramCurrentCalibration "
            "pbProgramExtTempCalibration pbSaveConfigurationAsRomFile pbLogDiagnostics "
            "pbEmptyRAM pbProgramFirmware pbJumpToApplication pbJumpToBootloader pbSoftwareReset "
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
        QCOMPARE(focusOrder(ui.cEOLEditable, order), order);
    }
};

QTEST_MAIN(TestBelvantaProgramPage)
#include "tst_belvantaprogrampage.moc"
