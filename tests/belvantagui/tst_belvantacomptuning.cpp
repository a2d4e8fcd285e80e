// The Belvanta "Compensator Tuning" page's input side on the catalogue's
// RM6430L02: its texts, the tuning push to a listed device with the PMBus
// manager parked (the test plays the replies), and the form alone.
#include "BelvantaPageFixture.h"
#include "MonitoredBelvantaDevice.h"

#include "BelvantaCompTuningTab.h"
#include "CapacitorGroup.h"
#include "CompTuningPageCore.h"
#include "CompTuningPush.h"
#include "DMWidgets.h"
#include "Globals.h"
#include "Helpers.h"
#include "LogCapture.h"
#include "MonitoringTestSupport.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "RegisterModel.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace vrctest;

namespace {

const SDeviceId listedId(QStringLiteral("RM6COM0002"), 0x41, 0);

// The page in a tab widget, numbered as the main window numbers its pages.
struct TuningPageInTabs {
    TuningPageInTabs()
    {
        page = new BelvantaCompTuningTab(&tabs, getGlobalModel(4, false));
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
    }
    QTabWidget tabs;
    BelvantaCompTuningTab* page = nullptr;
};

struct Request {
    QString kind; // "write" or "read"
    SDeviceId device;
    QList<int> addresses;
};

} // namespace

class TestBelvantaCompTuning : public QObject {
    Q_OBJECT

private:
    QThread parked;
    BelvantaDataModel* model = nullptr;
    std::unique_ptr<TuningPageInTabs> fixture;
    QList<Request> requests;
    int tuned = 0;

    BelvantaCompTuningTab* page() const { return fixture->page; }

    // A listed, identified Belvanta device, selected; its configuration loaded
    // from the working model when asked.
    Device* listedDevice(bool loaded)
    {
        Device* device = DeviceManager::instance()->findDevice(listedId);
        if (!device) {
            emit SlaveManager::instance()->slaveAdded(listedId.serialNumber, listedId.address);
            emit PmBusManager::instance()->discoverDeviceDone(
                DeviceManager::instance(), listedId, belvantaRecord(true, false), QString());
            device = DeviceManager::instance()->findDevice(listedId);
            if (!device)
                return nullptr;
        }
        if (!device->getDataModel())
            device->createDataModel();
        if (loaded && !device->isConfigurationLoaded())
            device->loadConfiguration(*model, InterpretDeviceCache);
        DeviceManager::instance()->selectDevice(device);
        return device;
    }

    void removeListedDevice()
    {
        emit SlaveManager::instance()->slaveRemoved(listedId.serialNumber, listedId.address);
    }

    // The device's pin-strap registers: RTune index known (or not).
    static void setRTune(Device* device, int index, bool known)
    {
        SDeviceInfo& info = device->getDeviceInfo();
        const int pinConfig
            = deviceRegAddress(4, QStringLiteral("CMC_MFR_PIN_CONFIG"), true, info.mfrRevision);
        const int indexes = deviceRegAddress(
            4, QStringLiteral("CMC_RVSET_RTUNE_INDECES"), true, info.mfrRevision);
        info.registers[pinConfig] = known ? 0x10 : 0;
        info.registers[indexes] = index & 0x1F;
    }

    void writeReply(const QString& error, void* correlator = nullptr)
    {
        emit PmBusManager::instance()->writeRegistersDone(
            correlator ? correlator : page(), listedId, {}, {}, {}, error);
    }

    static void setTotals(
        SCompCap& set, double c0, double c1, double c2, double r0, double r1, double r2)
    {
        const double c[3] = { c0, c1, c2 };
        const double r[3] = { r0, r1, r2 };
        for (int i = 0; i < 3; ++i) {
            set.groupList.at(i)->CxTotal.setValue(c[i]);
            set.groupList.at(i)->RxTotal.setValue(r[i]);
        }
    }

private slots:
    void initTestCase()
    {
#ifdef VRC_ADVANCED_MODE
        ModeFlags::advanced = true;
        ModeFlags::expertOrAdvanced = true;
#endif
        model = currentBelvantaModel();
        QVERIFY(model);
        startDeviceListWithParkedWorkers(parked);
        PmBusManager* bus = PmBusManager::instance();
        connect(bus, &PmBusManager::writeRegistersQueue, this,
            [this](void*, const SDeviceId& id, const QList<int>& addresses, const QList<int>&,
                const QList<int>&) {
                requests << Request { "write", id, addresses };
            });
        connect(bus, &PmBusManager::readRegistersQueue, this,
            [this](void*, const SDeviceId& id, const QList<int>& addresses) {
                requests << Request { "read", id, addresses };
            });
        connect(model, &DataModelBase::compensatorTuned, this, [this] { ++tuned; });
    }

    void init()
    {
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        model->BaseCompensator.setValue(0);
        model->BaseCompensatorScaler.setValue(1);
        fixture = std::make_unique<TuningPageInTabs>();
        requests.clear();
        tuned = 0;
    }

    void cleanup()
    {
        fixture.reset();
        removeListedDevice();
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
    }

    // The page is built on the record, its widgets bound.
    void construction()
    {
        QCOMPARE(page()->objectName(), QStringLiteral("Compensator Tuning"));
        QVERIFY(page()->widgetResizable());
        QVERIFY(page()->cEnableScaling->isChecked());
        QVERIFY(!page()->cEnableScaling->isVisibleTo(page()));
        QVERIFY(!page()->lEnableScaling->isVisibleTo(page()));
        QVERIFY(!page()->gbOutput->isVisibleTo(page()));
        QCOMPARE(page()->cbBaseCompensator->count(), model->compensatorList.size());
        QCOMPARE(page()->cbBodePlotTest->count(), 3);
        // The range is enforced: 1 to 6 in this configuration, 0.1 to 10 with
        // the Expert-or-Advanced start-up value.
#ifdef VRC_ADVANCED_MODE
        QCOMPARE(page()->dsbBaseCompensatorScaler->minimum(), 0.1);
        QCOMPARE(page()->dsbBaseCompensatorScaler->maximum(), 10.0);
#else
        QCOMPARE(page()->dsbBaseCompensatorScaler->minimum(), 1.0);
        QCOMPARE(page()->dsbBaseCompensatorScaler->maximum(), 6.0);
#endif
        QCOMPARE(page()->dsbBaseCompensatorScaler->decimals(), 2);
        QCOMPARE(page()->swSteadyStatePlot->count(), 0);
        QCOMPARE(page()->swTransientPlot->count(), 0);
        QCOMPARE(page()->lInputInformation->text(), QString());
        // Thirteen slots in the specified order, no signals.
        const QMetaObject* meta = page()->metaObject();
        QStringList slotNames;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            QCOMPARE(meta->method(i).methodType(), QMetaMethod::Slot);
            slotNames << QString::fromLatin1(meta->method(i).name());
        }
        QCOMPARE(slotNames,
            (QStringList { "whenMatlabDataFilesReady", "refreshUi", "resetCompensatorTuning",
                "replot", "whenEnableScalingChanges", "whenBodePlotTestChanges",
                "whenBaseCompensatorChanges", "whenBaseCompensatorScalerChanges",
                "performMatlabCalculations", "syncPlots", "matlabCalculateCompQueue",
                "matlabCalculateCompDone", "readRegistersDone" }));
        QVERIFY(qobject_cast<BelvantaCompTuningTab*>(static_cast<QObject*>(page())));
    }

    void texts_data()
    {
        QTest::addColumn<QList<double>>("capacitances");
        QTest::addColumn<QList<double>>("resistances");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("baseTotals");
        QTest::addColumn<QString>("scaledTotals");
        QTest::newRow("totals 350 and 16 by 1.5")
            << QList<double> { 100, 200, 50 } << QList<double> { 3, 3, 10 } << 1.5
            << "350 %1 total capacitance, 16 %2 total resistance"
            << "525 %1 total capacitance, 10 %2 total resistance";
        QTest::newRow("totals below 1")
            << QList<double> { 0.8, 0, 0 } << QList<double> { 0.8, 0, 0 } << 1.2
            << "0 %1 total capacitance, 0 %2 total resistance"
            << "0 %1 total capacitance, 0 %2 total resistance";
        QTest::newRow("resistance 10 / 3")
            << QList<double> { 100, 0, 0 } << QList<double> { 5, 3, 2 } << 3.0
            << "100 %1 total capacitance, 10 %2 total resistance"
            << "300 %1 total capacitance, 3 %2 total resistance";
        QTest::newRow("resistance below the factor")
            << QList<double> { 100, 0, 0 } << QList<double> { 1, 0.5, 0.5 } << 2.5
            << "100 %1 total capacitance, 2 %2 total resistance"
            << "250 %1 total capacitance, 0 %2 total resistance";
    }

    void texts()
    {
        QFETCH(QList<double>, capacitances);
        QFETCH(QList<double>, resistances);
        QFETCH(double, factor);
        QFETCH(QString, baseTotals);
        QFETCH(QString, scaledTotals);
        model->BaseCompensator.setValue(1);
        SCompCap& set = *model->capacitorList.at(1);
        setTotals(set, capacitances[0], capacitances[1], capacitances[2], resistances[0],
            resistances[1], resistances[2]);
        model->BaseCompensatorScaler.setValue(factor);
        const QString cUnits = set.mlccGroup1.CxTotal.units();
        const QString rUnits = set.mlccGroup1.RxTotal.units();
        const QString details = page()->lBaseCompensatorDetails->text();
        QVERIFY2(details.startsWith("<b>Capacitor set for compensator 1 defined as:</b><ul>  "
                                    "<li>mlcc:   "
                     + set.mlccGroup1.toString() + "</li>"),
            qPrintable(details));
        QVERIFY(details.contains("<li>polyal: " + set.polyalGroup.toString() + "</li></ul>"));
        QVERIFY2(details.endsWith(baseTotals.arg(cUnits, rUnits)), qPrintable(details));
        QCOMPARE(page()->lBaseCompensatorScalerDetails->text(),
            QStringLiteral("<b>Scaling by a factor of %1 gives:</b><br><br>&nbsp;&nbsp;%2")
                .arg(QString::number(factor, 'g', 6), scaledTotals.arg(cUnits, rUnits)));
    }

    // A base compensator past the lists (project file, batch command) or no
    // number: empty details, nothing written, nothing indexed.
    void baseCompensatorOutOfRange_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("5") << "5";
        QTest::newRow("-1") << "-1";
    }

    void baseCompensatorOutOfRange()
    {
        QFETCH(QString, value);
        QVERIFY(listedDevice(true));
        model->BaseCompensator.setFromString(value);
        QVERIFY(!(model->BaseCompensator.value() >= 0 && model->BaseCompensator.value() < 5));
        QCOMPARE(CompTuningPageCore::baseIndex(model), -1);
        QCOMPARE(page()->lBaseCompensatorDetails->text(), QString());
        QCOMPARE(page()->lBaseCompensatorScalerDetails->text(), QString());
        model->BaseCompensatorScaler.setValue(2);
        model->BodePlotTest.setValue(1);
        QVERIFY(requests.isEmpty());
        model->BodePlotTest.setValue(0);
    }

    // Each change of the base compensator runs both texts, so two pushes;
    // compensatorTuned follows each accepted write reply, not the queueing.
    void baseCompensatorChangePushesTwice()
    {
        Device* device = listedDevice(true);
        QVERIFY(device);
        requests.clear();
        model->BaseCompensator.setValue(1);
        QCOMPARE(requests.size(), 4);
        QStringList kinds;
        for (const Request& request : requests) {
            kinds << request.kind;
            QCOMPARE(request.device.address, listedId.address);
        }
        QCOMPARE(kinds, (QStringList { "write", "read", "write", "read" }));
        QCOMPARE(requests.at(1).addresses, requests.at(0).addresses);
        QCOMPARE(tuned, 0);
        writeReply(QString());
        writeReply(QString());
        QCOMPARE(tuned, 2);
        // Replies of other correlators are not the page's.
        int other = 0;
        writeReply(QString(), &other);
        QCOMPARE(tuned, 2);
    }

    // A refused write: no compensatorTuned, a warning, the error on the
    // information line; the next accepted write clears it.
    void refusedWrite()
    {
        QVERIFY(listedDevice(true));
        model->BaseCompensatorScaler.setValue(2);
        QCOMPARE(requests.size(), 2);
        LogCapture log;
        writeReply(QStringLiteral("NAK error code = 3"));
        QCOMPARE(tuned, 0);
        QCOMPARE(log.texts(QtWarningMsg),
            QStringList {
                "Compensator tuning register write failed with error \"NAK error code = 3\"" });
        const QString text = page()->lInputInformation->text();
        QVERIFY2(text.startsWith(getImageTag(QStringLiteral("warning-icon-mini.png"))),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("NAK error code = 3")), qPrintable(text));
        writeReply(QString());
        QCOMPARE(tuned, 1);
        QCOMPARE(page()->lInputInformation->text(), QString());
    }

    void configurationNotLoaded()
    {
        QVERIFY(listedDevice(false));
        QCOMPARE(page()->lInputInformation->text(),
            getImageTag(QStringLiteral("warning-icon-mini.png"))
                + " Registers will not be scaled, device not volatile configured in this session");
        model->BaseCompensatorScaler.setValue(3);
        model->BaseCompensator.setValue(2);
        QVERIFY(requests.isEmpty());
    }

    // A device of the other family takes none of this family's registers.
    void otherFamilyDevice()
    {
        Device* device = listedDevice(true);
        QVERIFY(device);
        device->getDeviceInfo().deviceType = 5;
        model->BaseCompensatorScaler.setValue(3);
        emit PmBusManager::instance()->virtualOtpSequenceDone(
            nullptr, listedId, {}, {}, device->getDeviceInfo(), QString());
        QVERIFY(requests.isEmpty());
    }

    void noDevice()
    {
        model->BaseCompensatorScaler.setValue(3);
        QVERIFY(requests.isEmpty());
        QCOMPARE(page()->lInputInformation->text(), QString());
    }

    // The update list of an unused base compensator is empty: still a write
    // and a read-back, and compensatorTuned on the reply.
    void emptyUpdateList()
    {
        Device* device = listedDevice(true);
        QVERIFY(device);
        model->compensatorSets[3].ccmRecord.RegKP.setValue(0);
        model->recalculate();
        requests.clear();
        model->BaseCompensatorScaler.setValue(1.5);
        QCOMPARE(requests.size(), 2);
        model->BaseCompensator.setValue(3);
        QCOMPARE(requests.size(), 6);
        QVERIFY(requests.last().addresses.isEmpty());
        QVERIFY(requests.at(requests.size() - 2).addresses.isEmpty());
        writeReply(QString());
        QCOMPARE(tuned, 1);
    }

    // The RTune row of a configured device gives base compensator and factor.
    void deviceConfigured_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("taken");
        QTest::newRow("row 2") << 2 << true << true;
        QTest::newRow("unknown") << 2 << false << false;
        QTest::newRow("row 30, past the table") << 30 << true << false;
    }

    void deviceConfigured()
    {
        QFETCH(int, index);
        QFETCH(bool, known);
        QFETCH(bool, taken);
        Device* device = listedDevice(true);
        QVERIFY(device);
        setRTune(device, index, known);
        // Row 2 selects compensator 3 (the model's own rules, which derive
        // the rows from the strap settings, kept out).
        {
            const QSignalBlocker quiet(&model->compSelections[2]);
            model->compSelections[2].setValue(3);
        }
        QCOMPARE(model->compSelections[2].value(), 3.0);
        const int row = qMin(index, CommonDataModel::pinStrapRowCount - 1);
        model->compScalings[row].setValue(2.5);
        requests.clear();
        emit DeviceManager::instance()->deviceConfigured(*device);
        QCOMPARE(model->BaseCompensator.value(), taken ? 3.0 : 0.0);
        QCOMPARE(model->BaseCompensatorScaler.value(), taken ? 2.5 : 1.0);
        // Base compensator (two pushes) and factor (one push).
        QCOMPARE(requests.size(), taken ? 6 : 0);
        model->recalculate();
    }

    // Only a successful sequence of the selected device pushes again; the
    // texts are refreshed after every reply.
    void virtualOtpSequence()
    {
        Device* device = listedDevice(true);
        QVERIFY(device);
        PmBusManager* bus = PmBusManager::instance();
        page()->lInputInformation->setText(QStringLiteral("stale"));
        emit bus->virtualOtpSequenceDone(
            nullptr, listedId, {}, {}, device->getDeviceInfo(), QStringLiteral("failed"));
        QVERIFY(requests.isEmpty());
        QCOMPARE(page()->lInputInformation->text(), QString());
        const SDeviceId other(QStringLiteral("RM6COM0002"), 0x42, 4);
        emit bus->virtualOtpSequenceDone(nullptr, other, {}, {}, SDeviceInfo(), QString());
        QVERIFY(requests.isEmpty());
        emit bus->virtualOtpSequenceDone(
            nullptr, listedId, {}, {}, device->getDeviceInfo(), QString());
        QCOMPARE(requests.size(), 2);
    }

    // The read-back: what came back is merged, the register model follows.
    void readBack()
    {
        Device* device = listedDevice(true);
        QVERIFY(device);
        const QList<int> addresses { 0x100, 0x101, 0x102, 0x103, 0x104 };
        for (int address : addresses)
            device->getDeviceInfo().registers.remove(address);
        int other = 0;
        emit PmBusManager::instance()->readRegistersDone(
            &other, listedId, addresses, { 1, 2, 3, 4, 5 }, QString());
        QVERIFY(!device->getDeviceInfo().registers.contains(0x100));
        const SDeviceId gone(QStringLiteral("RM6COM0009"), 0x41, 4);
        emit PmBusManager::instance()->readRegistersDone(
            page(), gone, addresses, { 1, 2, 3, 4, 5 }, QString());
        QVERIFY(!device->getDeviceInfo().registers.contains(0x100));

        // A read stopped after three of five registers.
        const int fgFreq = deviceRegAddress(
            4, QStringLiteral("VRC_FGFREQ2"), true, device->getDeviceInfo().mfrRevision);
        QSignalSpy changed(DeviceManager::instance(), &DeviceManager::deviceInfoChanged);
        emit PmBusManager::instance()->readRegistersDone(page(), listedId,
            { 0x100, fgFreq, 0x102, 0x103, 0x104 }, { 7, 0x1A0, 9 }, QStringLiteral("NAK"));
        const QMap<int, int>& registers = device->getDeviceInfo().registers;
        QCOMPARE(registers.value(0x100), 7);
        QCOMPARE(registers.value(fgFreq), 0x1A0);
        QCOMPARE(registers.value(0x102), 9);
        QVERIFY(!registers.contains(0x103) && !registers.contains(0x104));
        QCOMPARE(changed.count(), 1);
        // The register model shows the merged image.
        const QMap<int, int> shown = currentGlobalModel->registerModel->getRegisterData();
        QCOMPARE(shown.value(fgFreq), 0x1A0);
    }

    // Inside a bulk operation (project loading) the texts follow, nothing is
    // written.
    void bulkOperation()
    {
        QVERIFY(listedDevice(true));
        model->startBulkOperation();
        model->BaseCompensator.setValue(2);
        model->BaseCompensatorScaler.setValue(4);
        model->endBulkOperation();
        QVERIFY(page()->lBaseCompensatorDetails->text().contains("compensator 2 defined"));
        QVERIFY(requests.isEmpty());
    }

    // The page leaves and rejoins the tabs with the model's page mask.
    void followsThePageMask()
    {
        QCOMPARE(fixture->tabs.indexOf(page()), 0);
        globalDeviceModel.setValue(QStringLiteral("RM9999X99"));
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(fixture->tabs.indexOf(page()), -1);
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(fixture->tabs.indexOf(page()), 0);
    }

    // The form alone: no data model, sizes and focus order as designed.
    void formAlone()
    {
        QWidget host;
        Ui::BelvantaCompTuningTab form;
        form.setupUi(&host);
        QCOMPARE(host.objectName(), QStringLiteral("BelvantaCompTuningTab"));
        QCOMPARE(form.cbBaseCompensator->count(), 0);
        QCOMPARE(form.cbBodePlotTest->count(), 0);
        QVERIFY(!form.cEnableScaling->isChecked());
        QCOMPARE(form.lInputInformation->text(), QStringLiteral("TextLabel"));
        QCOMPARE(form.swSteadyStatePlot->count(), 2);
        QCOMPARE(form.swTransientPlot->count(), 2);
        form.cbPlotSelector->addItem(QString(80, QLatin1Char('W')));
        host.resize(955, 795);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(form.cbPlotSelector->size(), QSize(200, 20));
        QVERIFY(form.lSteadyStateResults->height() <= 25);
        QVERIFY(form.lTransientResults->height() <= 25);
        QVERIFY(form.gbInput->height() >= 225);
        host.resize(955, 300);
        QTest::qWait(0);
        QApplication::processEvents();
        QVERIFY(form.gbInput->height() >= 225);
        QCOMPARE(form.cbPlotSelector->maxVisibleItems(), 25);

        QList<QWidget*> order { form.cbBaseCompensator, form.dsbBaseCompensatorScaler,
            form.cbBodePlotTest, form.pbPlot, form.cbPlotSelector };
        for (int i = 0; i + 1 < order.size(); ++i) {
            QWidget* next = order.at(i)->nextInFocusChain();
            while (next && next->focusPolicy() == Qt::NoFocus)
                next = next->nextInFocusChain();
            // Inner widgets of the spin box come first.
            while (next && next->parentWidget() == order.at(i))
                next = next->nextInFocusChain();
            QCOMPARE(next, order.at(i + 1));
        }
    }
};

VRC_TEST_MAIN(TestBelvantaCompTuning)
#include "tst_belvantacomptuning.moc"
