#pragma once

// The set-up of the Write Volatile and Read Non-Volatile tests: the main
// window, simulated Pimo and Belvanta devices identified by the device list,
// and the working models as they start. The PmBus manager stays on this
// thread, so every request runs to its reply inside the press.

#include "BusyState.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceAddress.h"
#include "DeviceManager.h"
#include "DeviceManagers.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "GlobalModelRecords.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "MainWindowHelpers.h"
#include "OtpMap.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace chipiotest {

using namespace familytest;
using namespace vrctest;

using guitest::address;

struct Family {
    QString model;
    QString revision;
    QByteArray (*device)(const QByteArray&, int);
};

inline Family familyOf(const QString& name)
{
    if (name == QLatin1String("pimo"))
        return { QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.02.70"), &pimo };
    return { QStringLiteral("RM6430L02"), QStringLiteral("RevB 00.94.42"), &belvanta };
}

// Hands every message of the code under test to a function while it lives.
class MessageWatch {
public:
    explicit MessageWatch(const std::function<void(const QString&)>& watch)
    {
        current = &watch;
        previous = qInstallMessageHandler(&MessageWatch::handle);
    }
    ~MessageWatch()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (current)
            (*current)(text);
    }
    static inline const std::function<void(const QString&)>* current = nullptr;
    QtMessageHandler previous = nullptr;
};

// The base of the chip I/O test classes: their per-class and per-case set-up
// and clean-up, and the helpers their cases share.
class ChipIoFixture : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Bench> bench;
    // The working models as they start, for tests after a read or a write
    // (configurations read from the blank simulated registers are not sane).
    QMap<int, CommonDataModel*> defaults;

    QPushButton* button(const char* name) const
    {
        return window->findChild<QPushButton*>(QLatin1String(name));
    }
    QString writeWarning() const
    {
        return window->findChild<QLabel*>(QStringLiteral("lWriteWarning"))->text();
    }
    SimulatedFamilyDevice& sim() { return bench->device(address); }

    // The simulated device, listed, identified and selected with its
    // workspace's model as the working model.
    Device* connectDevice(const QString& familyName, const QByteArray& fields = QByteArray(),
        const QMap<int, int>& otp = QMap<int, int>())
    {
        const Family family = familyOf(familyName);
        bench = std::make_unique<Bench>(family.device(fields, address));
        if (!bench->isValid()) {
            qWarning("%s", qPrintable(bench->problem()));
            return nullptr;
        }
        for (auto it = otp.begin(); it != otp.end(); ++it)
            sim().otp().setWord(it.key(), it.value());
        emit SlaveManager::instance()->slaveAdded(serial, char(address));
        Device* device = dm()->findDevice(SDeviceId(serial, char(address), 0));
        if (!device || !device->isInitialized())
            return nullptr;
        setGlobalModel(family.model, family.revision, true);
        dm()->selectDevice(device);
        return device;
    }

    // Write to chip with the restart question answered No: the question
    // comes, nothing is sent.
    bool writeRefusingRestart()
    {
        bench->bus.clearLines(serial);
        DialogAnswerer answerer;
        acceptWarnings(answerer);
        answerer << DialogAnswer::press(QMessageBox::No);
        window->on_pbWriteToChip_clicked();
        const QStringList asked = titles(answerer);
        if (asked != QStringList { "Restart Device" }) {
            qWarning("Dialogs shown: %s", qPrintable(asked.join(QStringLiteral(", "))));
            return false;
        }
        return adapterLines().isEmpty();
    }

    // The device takes the working model as its loaded configuration.
    // (What recording a write does, without its deviceConfigured.)
    void loadConfiguration(Device* device)
    {
        device->loadConfiguration(*working(), InterpretDeviceCache);
        device->getDataModel()->copyValues(*working(), false);
        dm()->recomputeEdits();
        window->refreshUi();
    }

    // A Pimo configuration as the device stores it: a model with a few
    // distinctive values, generated into an OTP image.
    static QMap<int, int> storedPimoImage(std::unique_ptr<PimoDataModel>& source)
    {
        const Family family = familyOf(QStringLiteral("pimo"));
        source = std::make_unique<PimoDataModel>(DEVICE_MODEL);
        source->setup(family.model);
        source->copyValues(*getGlobalModel(5, true)->dataModel, false);
        source->VInMax.setValue(source->VInMax.value() - 1);
        PimoOtpMap map;
        map.setRevisionAndModel(family.revision, family.model);
        map.generate(*source, family.revision, false);
        return map.getOtpData();
    }

    // A Pimo device running a stored configuration, announced while the
    // working model runs a bulk operation (left running).
    Device* connectStoredPimoWhileBusy(std::unique_ptr<PimoDataModel>& source)
    {
        setGlobalModel(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.02.70"), true);
        const QMap<int, int> image = storedPimoImage(source);
        working()->startBulkOperation();
        return connectDevice(QStringLiteral("pimo"), configuredRegisters(), image);
    }

    // A stored configuration is marked configured and leaves the frequency
    // registers set.
    static QByteArray configuredRegisters() { return R"("registers": {"VRC_FGFREQ2": "0x0100"})"; }

    // The base compensator of the working model holds coefficients (an empty
    // one has no on-the-fly updates).
    static bool useBaseCompensator()
    {
        const int base = int(working()->BaseCompensator.value());
        SCompComp& c = *working()->compensatorList.at(base);
        for (CompensatorRecord* r : { &c.ccmRecord, &c.trzRecord }) {
            r->MatlabCompCalcError.setValue(QString());
            r->KP.setValue(1);
            r->RegKP.setValue(1000);
            r->RegKI.setValue(500);
            r->RegKD.setValue(200);
            r->RegTD1.setValue(10);
        }
        working()->recalculate();
        return working()->isCompUsed(base) && !working()->isCompEmpty(base);
    }
    // The base compensator alone in use, so no other one's words differ.
    static bool useBaseCompensatorAlone()
    {
        working()->CompPinConfig.setValue(0);
        working()->CompPinRows.setValue(0);
        working()->BaseCompensator.setValue(0);
        return useBaseCompensator();
    }

    // Supported values of the working model in warning or error state.
    static QStringList problems()
    {
        QStringList list;
        for (DMTValue* value : working()->values(false, true)) {
            if (value->isSupported()
                && (value->state() == DMTValue::WARN || value->state() == DMTValue::ERROR))
                list << value->abbrev() + ": " + (value->errors() + value->warnings()).join("; ");
        }
        return list;
    }

    // A device of the family with its configuration loaded and an edit that
    // only a restart writes; null when the device is not found.
    Device* deviceWithRestartEdit(const QString& family)
    {
        Device* device = connectDevice(family);
        if (!device)
            return nullptr;
        restoreWorkingModel();
        loadConfiguration(device);
        working()->TmOnDelay.setValue(working()->TmOnDelay.value() + 1);
        return device;
    }

    // A Belvanta device with its configuration loaded and a coefficient edit
    // that register updates carry; null when the device is not found.
    Device* deviceWithOnTheFlyEdit()
    {
        Device* device = connectDevice(QStringLiteral("belvanta"));
        if (!device || !useBaseCompensator())
            return nullptr;
        loadConfiguration(device);
        const int base = int(working()->BaseCompensator.value());
        DMTDouble& kp = working()->compensatorList.at(base)->ccmRecord.RegKP;
        kp.setValue(kp.value() + 100);
        return device;
    }

    void restoreWorkingModel()
    {
        working()->startBulkOperation();
        working()->copyValues(*defaults.value(working()->deviceType()), false);
        working()->endBulkOperation(DataModelBase::REVALIDATE_ALL);
    }

    // The shared working models pick up parameter warnings on the way; the
    // write's warning question is answered Yes when there are any.
    static void acceptWarnings(DialogAnswerer& answerer)
    {
        if (!problems().isEmpty())
            answerer << DialogAnswer::press(QMessageBox::Yes);
    }
    // The dialogs seen, the warning question left out.
    // A watch that, when a message holding the text is logged, posts the
    // device's removal (and another device listed at its address), so the
    // next event pass delivers it.
    static std::function<void(const QString&)> removeDeviceOn(const QString& logged, bool replaced)
    {
        return [logged, replaced](const QString& text) {
            if (!text.contains(logged))
                return;
            QMetaObject::invokeMethod(
                dm(),
                [replaced] {
                    emit SlaveManager::instance()->slaveRemoved(serial, char(address));
                    if (replaced)
                        emit SlaveManager::instance()->slaveAdded(serial, char(address));
                },
                Qt::QueuedConnection);
        };
    }

    static QStringList titles(const DialogAnswerer& answerer)
    {
        QStringList list;
        for (const SeenDialog& dialog : answerer.seen()) {
            if (dialog.title != QLatin1String("Input parameter warnings"))
                list << dialog.title;
        }
        return list;
    }

    QList<QByteArray> adapterLines() const { return bench->bus.lines(serial); }

private slots:
    // The window and the working models, once per test class.
    void initTestCase()
    {
        initGlobalModels();
        dm()->initialize();
        window = std::make_unique<MainWindow>();
        for (int type : { 4, 5 })
            defaults.insert(type, getGlobalModel(type, true)->dataModel->clone(DEVICE_MODEL));
    }

    void init() { setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3")); }

    // Every listed device removed and the simulated bus closed.
    void cleanup()
    {
        for (Device* device : dm()->getDevices(true)) {
            const SDeviceId& id = device->getDeviceId();
            emit SlaveManager::instance()->slaveRemoved(id.serialNumber, id.address);
        }
        bench.reset();
        QCOMPARE(applicationBusyCount(), 0);
    }

    void cleanupTestCase()
    {
        window.reset();
        qDeleteAll(defaults);
    }
};

} // namespace chipiotest
