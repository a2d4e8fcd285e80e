// A write on the demo road changes what the user edited and what follows
// from it, and nothing else.

#include "DemoRoad.h"

#include "BelvantaDataModel.h"
#include "BelvantaOtpMap.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"

#include <QLabel>

#include <algorithm>
#include <memory>

using namespace vrctest;

namespace {

// Values that follow VOUT, and why.
const char* const followVOut[] = {
    "VOut", // the edit
    "VOutOn", // the command the device starts at
    "MonitoredVOut", // the command the write sent
    // With "Use Percentages" the limits keep their share of VOUT: their
    // volts move with it.
    "VoutOVWarn",
    "VoutOVFault",
    "VOutUVWarn",
    "VOutUVFault",
    "IOutOCLVFault",
    "PGoodOn",
    "PGoodOff",
    // The ramps' rates are VOUT over the ramp time.
    "TmOnRiseRate",
    "TmOffFallRate",
    // Ramp times are kept as a time per output-voltage step (Pimo), so the
    // time read back is a whole number of steps of the new VOUT; the
    // limits on them count from the ramp's end.
    "TmOnRise",
    "TmOnMax",
    "TmOffFall",
    "TmOffMax",
    // The margins are kept in volts (1/8192 V steps, Belvanta): their share
    // of the new VOUT is that step's.
    "VOutMarginHighPct",
    "VOutMarginLowPct",
};

bool followsVOut(const QString& abbrev)
{
    for (const char* name : followVOut) {
        if (abbrev == QLatin1String(name))
            return true;
    }
    return false;
}

// The supported values of a model as "name = text", in model order.
QStringList snapshot(CommonDataModel& model)
{
    QStringList texts;
    for (DMTValue* value : model.values(true, true)) {
        if (value->isSupported() && !followsVOut(value->abbrev()))
            texts << value->abbrev() + QLatin1String(" = ") + value->toString();
    }
    return texts;
}

// A fresh model and OTP map of a demo device's family.
std::unique_ptr<CommonDataModel> familyModel(const DemoDevice& device)
{
    std::unique_ptr<CommonDataModel> model;
    if (device.address == 0x42)
        model = std::make_unique<PimoDataModel>(DEVICE_MODEL);
    else
        model = std::make_unique<BelvantaDataModel>(DEVICE_MODEL);
    model->setup(device.model);
    return model;
}

std::unique_ptr<OtpMapBase> familyMap(const DemoDevice& device)
{
    std::unique_ptr<OtpMapBase> map;
    if (device.address == 0x42)
        map = std::make_unique<PimoOtpMap>();
    else
        map = std::make_unique<BelvantaOtpMap>();
    map->setRevisionAndModel(device.revision, device.model);
    return map;
}

// Values that a generated image does not give back to a device read, and why.
const char* const notCarried[] = {
    // The feedback divider is rebuilt from the output scale of
    // MFR_VOUT_RD_FACTOR, a Belvanta word that this layout does not place:
    // a device read takes it from the device's register (0 on the demo
    // device: no scale, the divider keeps the model's values), the map
    // generated here keeps the number the generator gave it.
    "R1Div",
    "R2Div",
};

bool isCarried(const QString& line)
{
    for (const char* name : notCarried) {
        if (line.startsWith(QLatin1String(name) + QLatin1String(" = ")))
            return false;
    }
    return true;
}

QStringList changes(const QStringList& before, const QStringList& after)
{
    QStringList list;
    for (int i = 0; i < qMax(before.size(), after.size()); ++i) {
        const QString a = before.value(i);
        const QString b = after.value(i);
        if (a != b)
            list << a + QLatin1String(" -> ") + b;
    }
    return list;
}

} // namespace

class TestDemoWrite : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<bustest::BusFixture> bus;

private slots:
    void initTestCase()
    {
        initGlobalModels();
        DeviceManager::instance()->initialize();
        window = std::make_unique<MainWindow>();
    }

    void cleanup()
    {
        removeAllDevices();
        bus.reset();
    }

    void cleanupTestCase() { window.reset(); }

    void readConfigurationComesBack_data() { addDemoDevices(); }

    // The device's configuration as read, generated into an OTP image and
    // interpreted as a device read again: every value comes back.
    void readConfigurationComesBack()
    {
        QFETCH(DemoDevice, device);
        bus = std::make_unique<bustest::BusFixture>(demoScenario());
        QCOMPARE(bus->open(demoAdapter), QString());
        DemoRoad road(*window, device);
        QVERIFY(road.chooseModel());
        QVERIFY(road.findAndLoad());
        CommonDataModel& read = *road.device()->getDataModel();
        // Nothing computes coefficients: the first compensator is empty.
        QVERIFY(read.isCompEmpty(0));

        std::unique_ptr<OtpMapBase> map = familyMap(device);
        map->generate(read, device.revision, false);
        std::unique_ptr<CommonDataModel> back = familyModel(device);
        QString name = device.model;
        map->interpret(*back, device.revision, name, InterpretDeviceRead);
        QStringList changed = changes(snapshot(read), snapshot(*back));
        changed.erase(std::remove_if(changed.begin(), changed.end(),
                          [](const QString& line) { return !isCarried(line); }),
            changed.end());
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
    }

    void writeKeepsWhatWasNotEdited_data() { addDemoDevices(); }

    // Read, VOUT 1.15 V, Write Volatile: every value the user did not edit
    // and that does not follow VOUT is what the read gave.
    void writeKeepsWhatWasNotEdited()
    {
        QFETCH(DemoDevice, device);
        bus = std::make_unique<bustest::BusFixture>(demoScenario());
        QCOMPARE(bus->open(demoAdapter), QString());
        DemoRoad road(*window, device);
        QVERIFY(road.chooseModel());
        QVERIFY(road.findAndLoad());
        CommonDataModel& model = *road.working();
        const QStringList read = snapshot(model);

        model.VOut.setFromString(QStringLiteral("1.15"));
        QCOMPARE(model.VOut.value(), 1.15);
        QVERIFY(road.writeVolatile());
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lWriteWarning"))->text(),
            QStringLiteral("No changes to write"));
        const QStringList written = snapshot(model);
        const QStringList changed = changes(read, written);
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
        if (device.model == QLatin1String("RM6430L02")) {
            QCOMPARE(model.MinDutyCycle.format(true, -1), QStringLiteral("4.17"));
            QCOMPARE(model.MaxDutyCycle.format(true, -1), QStringLiteral("100"));
        }
    }
};

VRC_TEST_MAIN(TestDemoWrite)
#include "tst_demowrite.moc"
