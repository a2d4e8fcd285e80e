// Host time of Write Volatile from the press to the reply, against simulated
// devices with the adapter's pacing at 0: an on-the-fly edit on a Belvanta
// device (Pimo models have no on-the-fly values) and the whole image of a Pimo
// device. The adapter commands each write needs are printed (at the real 5 ms
// pacing they are what the user waits).
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "Ftdi_i2cInternal.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "OtpMap.h"
#include "Settings.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QtTest>

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace familytest;

class BenchChipIo : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Bench> bench;

    static CommonDataModel* working() { return currentGlobalModel->dataModel; }

    // Selects the device with its model as the working model, and has it hold
    // the working configuration.
    static Device* use(int address, const QString& model, const QString& revision)
    {
        Device* device = DeviceManager::instance()->findDevice(SDeviceId(serial, char(address), 0));
        if (!device || !device->isInitialized())
            return nullptr;
        setGlobalModel(model, revision, true);
        DeviceManager::instance()->selectDevice(device);
        device->loadConfiguration(*working(), InterpretDeviceCache);
        device->getDataModel()->copyValues(*working(), false);
        DeviceManager::instance()->recomputeEdits();
        return device;
    }

private slots:
    void initTestCase()
    {
        vrctest::initGlobalModels();
        singleInstance = false;
        DeviceManager::instance()->initialize();
        window = std::make_unique<MainWindow>();
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        bench = std::make_unique<Bench>(pimo() + ", " + belvanta());
        QVERIFY2(bench->isValid(), qPrintable(bench->problem()));
        setInterCommandGapUs(0);
        for (int address : { 0x40, 0x41 })
            emit SlaveManager::instance()->slaveAdded(serial, char(address));
    }

    void cleanupTestCase()
    {
        for (int address : { 0x40, 0x41 })
            emit SlaveManager::instance()->slaveRemoved(serial, char(address));
        window.reset();
        bench.reset();
    }

    // One on-the-fly coefficient edit written as masked register writes.
    void onTheFlyWrite()
    {
        QVERIFY(use(0x41, QStringLiteral("RM6430L02"), QStringLiteral("RevB 00.94.42")));
        SCompComp& c = *working()->compensatorList.at(int(working()->BaseCompensator.value()));
        for (CompensatorRecord* r : { &c.ccmRecord, &c.trzRecord }) {
            r->MatlabCompCalcError.setValue(QString());
            r->KP.setValue(1);
            r->RegKP.setValue(1000);
        }
        working()->recalculate();
        const QString status = measure("On-the-fly write of one parameter", false, [&] {
            c.ccmRecord.RegKP.setValue(c.ccmRecord.RegKP.value() + 10);
            return !DeviceManager::instance()->getNonVotpEdits().isEmpty();
        });
        QVERIFY2(status.isEmpty(), qPrintable(status));
        QVERIFY(bench->device(0x41).votpRequestedAddresses().isEmpty());
    }

    // The whole Pimo image as a virtual OTP sequence, restart accepted.
    void wholeImageWrite()
    {
        QVERIFY(use(0x40, QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.02.70")));
        const QString status = measure("Virtual OTP sequence of a Pimo image", true, [] {
            working()->TmOnDelay.setValue(working()->TmOnDelay.value() + 1);
            return !DeviceManager::instance()->getVotpEdits().isEmpty();
        });
        QVERIFY2(status.isEmpty(), qPrintable(status));
        QVERIFY(!bench->device(0x40).votpRequestedAddresses().isEmpty());
    }

private:
    // Times the press (and its reply, which arrives inside it) over several
    // writes. Each write starts from the same working configuration, held by
    // the device, so that every run sends the same edit.
    // Empty when every write went out, else what went wrong.
    QString measure(const char* what, bool restart, const std::function<bool()>& edit)
    {
        std::unique_ptr<CommonDataModel> start(working()->clone(DEVICE_MODEL));
        Device* device = DeviceManager::instance()->getSelectedDevice();
        vrctest::DialogAnswerer answerer;
        QVector<double> times;
        int commands = 0;
        {
            for (int run = 0; run < 10; ++run) {
                working()->startBulkOperation();
                working()->copyValues(*start, false);
                working()->endBulkOperation();
                device->getDataModel()->copyValues(*working(), false);
                DeviceManager::instance()->recomputeEdits();
                if (!edit())
                    return QStringLiteral("the edit is not an outstanding edit");
                // Yes to the parameter warnings, when there are any, and to
                // the restart.
                for (DMTValue* value : working()->values(false, true)) {
                    if (value->isSupported() && value->state() == DMTValue::WARN) {
                        answerer << vrctest::DialogAnswer::press(QMessageBox::Yes);
                        break;
                    }
                }
                if (restart)
                    answerer << vrctest::DialogAnswer::press(QMessageBox::Yes);
                bench->bus.clearLines(serial);
                QElapsedTimer timer;
                timer.start();
                window->on_pbWriteToChip_clicked();
                times << timer.nsecsElapsed() / 1e6;
                commands = bench->bus.lines(serial).size();
                if (commands == 0) {
                    QStringList seen;
                    for (const vrctest::SeenDialog& dialog : answerer.seen())
                        seen << dialog.title + ": " + dialog.text;
                    return QStringLiteral("nothing was written; ") + seen.join(" | ");
                }
                if (!answerer.seen().isEmpty()
                    && answerer.seen().last().title != QLatin1String("Restart Device")
                    && answerer.seen().last().title != QLatin1String("Input parameter warnings"))
                    return answerer.seen().last().title + ": " + answerer.seen().last().text;
            }
        }
        std::sort(times.begin(), times.end());
        qInfo("%s: %.2f ms median, %.2f ms fastest of %d; %d adapter commands (%.0f ms at 5 ms "
              "pacing)",
            what, times.value(times.size() / 2), times.value(0), int(times.size()), commands,
            commands * 5.0);
        return QString();
    }
};

VRC_TEST_MAIN(BenchChipIo)
#include "bench_chipio.moc"
