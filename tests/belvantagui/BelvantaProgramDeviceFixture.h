#pragma once

// The Belvanta "Control && Program" page built on the catalogue's RM6430L02
// with the PMBus manager parked: the tests read the queued requests and play
// the replies. Shared by the tests of the page's device utilities and of its
// calibration commands.
#include "BelvantaPageFixture.h"
#include "BelvantaPart.h"

#include "BelvantaCalibrateCurrent.h"
#include "BelvantaCalibrateExtTemp.h"
#include "BelvantaOtpMap.h"
#include "BelvantaProgramTab.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "FirmwareChecks.h"
#include "Globals.h"
#include "LogCapture.h"
#include "Logger.h"
#include "ModelInformation.h"
#include "MonitoringManager.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "ProgramOptions.h"
#include "ProgramPageCore.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "SlaveManager.h"
#include "Util.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace belvantaprogramtest {

using belvantatest::deviceModel;
using belvantatest::layout;
using belvantatest::revision;
using belvantatest::Words;
const QString olderRevision = QStringLiteral("RevB 00.94.42");
// Parameter-status word: a stored configuration, trimmed.
const int configured = 0x0006;

inline SDeviceId idAt(int address)
{
    return SDeviceId(serial, char(address), 4);
}

inline QPushButton* boxButton(QWidget* dialog, const QString& text)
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

} // namespace belvantaprogramtest

using namespace belvantaprogramtest;

class BelvantaProgramDeviceFixture : public QObject {
protected:
    QThread parked;
    BelvantaDataModel* model = nullptr;
    SGlobalModel* record = nullptr;
    BelvantaOtpMap* map = nullptr;
    std::unique_ptr<QTabWidget> tabs;
    BelvantaProgramTab* page = nullptr;
    QTemporaryDir folder;
    QString savedFirmwareFile;
    QList<QPair<DMTValue*, QString>> savedModel;
    QList<QUrl> opened;

    ProgramPageCore* core() const { return page->core(); }
    void* firmwareButton() const { return page->pbProgramFirmware; }

    // A configured Belvanta part as identification leaves it: no firmware
    // in its OTP yet (blank jump words, no random memory) and no
    // calibration.
    SDeviceInfo belvantaInfo(int address, bool isOtp = true, bool firmware = true) const
    {
        SDeviceInfo info;
        info.deviceType = 4;
        info.isFirmware = firmware;
        info.isOtp = isOtp;
        info.mfrModel = deviceModel;
        info.mfrRevision = revision;
        info.mfrSerial = QStringLiteral("SN%1").arg(address);
        info.initializeForDeviceType();
        const RomFileLayout& rom = info.romFileLayout;
        info.otp[rom.getParamStatusAddress()] = configured;
        info.registers[deviceRegAddress(4, QStringLiteral("VRC_FGFREQ2"), true, revision)] = 0x190;
        // No firmware yet, blank jump words among it.
        for (int address : RomFileLayout::rangesToAddresses(rom.firmware))
            info.otp[address] = rom.getBlankValue(address);
        return info;
    }

    Device* addDevice(const SDeviceInfo& info, int address = 0x41, bool select = true)
    {
        DialogAnswerer answerer; // declines any offer to read the device
        emit SlaveManager::instance()->slaveAdded(serial, char(address));
        emit pm()->discoverDeviceDone(dm(), idAt(address), info, QString());
        Device* device = dm()->findDevice(idAt(address));
        if (!device)
            return nullptr;
        device->setFwSupported(info.isFirmware);
        if (select)
            dm()->selectDevice(device);
        QMetaObject::invokeMethod(page, "refreshUi");
        return device;
    }

    static void removeDevice(int address = 0x41)
    {
        emit SlaveManager::instance()->slaveRemoved(serial, char(address));
    }

    void invoke(const char* slot) { QVERIFY(QMetaObject::invokeMethod(page, slot)); }

    QString romFile(const QString& name, const Words& words, const QString& fileModel,
        const QString& fileRevision)
    {
        const QString path = folder.filePath(name);
        RomFile file;
        if (!file.save(path, words, fileModel, fileRevision, QStringLiteral("Firmware")))
            qWarning() << "cannot save" << path << file.getError();
        return path;
    }

    // A firmware image: a few firmware words, optionally the patch marker.
    QString firmwareFile(const QString& imageRevision = revision, int markerValue = -1)
    {
        Words words;
        const QList<int> firmware = RomFileLayout::rangesToAddresses(layout().firmware);
        for (int i = 0x40; i < 0x48; ++i)
            words.insert(firmware.at(i), 0x1000 + i);
        if (markerValue != -1)
            words.insert(layout().getPatchMarkerAddress(), markerValue);
        return romFile(QStringLiteral("fw.rom"), words, deviceModel, imageRevision);
    }

    static DialogAnswer acceptOptions()
    {
        return DialogAnswer::call([](QWidget* widget) {
            auto* options = qobject_cast<ProgramOptions*>(widget);
            QVERIFY(options);
            options->buttonBox->button(QDialogButtonBox::Ok)->click();
        });
    }

    // The word the map generates for the working model now.
    int generatedWord(OtpValue& value)
    {
        map->generate(*model, revision, false);
        return value.value() & 0xFFFF;
    }

    // A device whose current or external temperature calibration may be
    // programmed, with a calibration in the working model.
    Device* calibrationDevice(bool current, int deviceWord)
    {
        SDeviceInfo info = belvantaInfo(0x41);
        info.otp[(current ? map->MFR_IOUT_RD_FACTOR : map->MFR_TSENSE_EXT_SEN).startAddress()]
            = deviceWord;
        Device* device = addDevice(info);
        if (!device || !device->getDataModel())
            return nullptr;
        device->getDataModel()->ExtTempSenEnable.setValue(current ? 0 : 1);
        model->ioutCalList.at(0)->Gain.setValue(1.02);
        model->ioutCalList.at(0)->Offset.setValue(0.5);
        model->extTempOffsetList.at(0)->setValue(600);
        return device;
    }

    // For the test's initTestCase, init, cleanup and cleanupTestCase.
    void setUpPage()
    {
        model = currentBelvantaModel(deviceModel);
        QVERIFY(model);
        QVERIFY(folder.isValid());
        record = getGlobalModel(4, false);
        map = qobject_cast<BelvantaOtpMap*>(record->otpMap);
        QVERIFY(map);
        setGlobalModel(deviceModel, revision, true);
        startDeviceListWithParkedWorkers(parked);
        tabs = std::make_unique<QTabWidget>();
        page = new BelvantaProgramTab(tabs.get(), record);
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
        // As the main window installs it.
        FirmwareChecks::setOptionsDialog(&ProgramOptions::choose);
        savedFirmwareFile = lastRomFile_Firmware;
    }

    void resetFlags()
    {
        ModeFlags::debug = false;
        ModeFlags::expert = false;
        ModeFlags::noLog = false;
        opened.clear();
        lastRomFile_Firmware = folder.filePath(QStringLiteral("lastfw.rom"));
    }

    void tidyUp()
    {
        BelvantaProgramTab::setCalibrationWizardFactory({});
        dm()->selectDevice(static_cast<Device*>(nullptr));
        removeDevice(0x41);
        removeDevice(0x44);
        core()->hideProgress();
        core()->pendingOtpData.clear();
        MonitoringManager::instance()->stop();
        ModeFlags::debug = false;
        ModeFlags::expert = false;
        ModeFlags::noLog = false;
        if (currentGlobalModel->revision->toString() != revision)
            setGlobalModel(deviceModel, revision, true);
        for (const auto& saved : qAsConst(savedModel)) {
            if (saved.first->toString() != saved.second)
                saved.first->setFromString(saved.second);
        }
    }

    void tearDownPage()
    {
        tabs.reset();
        FirmwareChecks::setOptionsDialog({});
        lastRomFile_Firmware = savedFirmwareFile;
    }
};
