// The Belvanta "Status && Monitor" page against the catalogue's RM6430L02:
// its form, refresh states and device controls. The PMBus manager is parked,
// so every request stays a queued signal that the tests read and answer
// themselves.
#include "BelvantaPageFixture.h"
#include "BelvantaPart.h"

#include "BelvantaMonitorTab.h"
#include "BoardManager.h"
#include "Globals.h"
#include "LimitLabelChecks.h"
#include "LogCapture.h"
#include "MonitorPageCore.h"
#include "MonitoredBelvantaDevice.h"
#include "MonitoringManager.h"
#include "MonitoringPlot.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "Settings.h"

#include <QInputDialog>
#include <QSignalSpy>
#include <QThread>
#include <QtCharts/QXYSeries>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

const QString noDevice = QStringLiteral("Monitoring not possible,\nno device selected.");
const QString notConfigured
    = QStringLiteral("Monitoring not possible,\nconfiguration of device required.");

} // namespace

class TestBelvantaMonitorPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentBelvantaModel();
        QVERIFY(model);
        startDeviceListWithParkedWorkers(parked);
    }

    void init()
    {
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        model->ChartSamplesAvg.setValue(1);
        model->ChartExport.setValue(false);
        model->ShowTotalIOut.setValue(true);
        model->MonitoredVOut.setValue(1.2);
        BoardManager::instance()->setControlPin(serial, false);
        MonitoringManager::instance()->start();
        fixture = std::make_unique<PageInTabs<BelvantaMonitorTab>>(model);
        page = fixture->page;
    }

    void cleanup()
    {
        fixture.reset();
        MonitoringManager::instance()->stop();
    }

    // Form and frame.

    void frameAndSlots()
    {
        QCOMPARE(page->objectName(), QStringLiteral("Status && Monitor"));
        QCOMPARE(page->widget()->objectName(), QStringLiteral("BelvantaMonitorTab"));
        QVERIFY(page->widgetResizable());
        const QMetaObject* meta = page->metaObject();
        QStringList names;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            names << QString::fromLatin1(meta->method(i).methodSignature());
        QCOMPARE(names,
            (QStringList { "deviceStateChanged()", "refreshUi()", "plotNoSample()", "startPlots()",
                "stopPlots()", "clearPlots()", "deviceMonitored(SDeviceId,bool)",
                "initializePlots()", "showIOutPhases()", "updatePlotRanges()",
                "on_pbClearFaults_clicked()", "pmBusSendByteDone(void*,SDeviceId,int,QString)",
                "on_pbApplyVout_clicked()", "pmBusWriteWordDone(void*,SDeviceId,int,int,QString)",
                "on_pbOperationCmd_clicked()", "on_pbOperationCode_clicked()",
                "pmBusWriteByteDone(void*,SDeviceId,int,int,QString)", "on_pbControlPin_clicked()",
                "setControlPinDone(void*,QString,bool,QString)", "on_pbMonitoring_clicked()" }));
        QCOMPARE(focusOrder(page->cShowTotalIOut,
                     { "cShowTotalIOut", "cChartExport", "cShowLimits", "cbChartSamplesAvg",
                         "cbAvgSkipPct", "pbClearFaults", "leVout", "pbApplyVout", "pbOperationCmd",
                         "pbOperationCode", "pbControlPin", "pbMonitoring" }),
            (QStringList { "cShowTotalIOut", "cChartExport", "cShowLimits", "cbChartSamplesAvg",
                "cbAvgSkipPct", "pbClearFaults", "leVout", "pbApplyVout", "pbOperationCmd",
                "pbOperationCode", "pbControlPin", "pbMonitoring" }));
        QVERIFY(page->pbMonitoring->isChecked());
        QVERIFY(!page->pbOperationCmd->isChecked() && !page->pbControlPin->isChecked());
        QVERIFY(!page->pbClearFaults->isCheckable());
        QCOMPARE(page->gbApplyVOut->minimumSize(), QSize(200, 54));
        QCOMPARE(page->gbApplyVOut->maximumSize(), QSize(200, 54));
        QCOMPARE(page->lStatusIndicator->geometry(), QRect(0, 3, 8, 8));
        QCOMPARE(page->pbClearFaults->geometry(), QRect(10, 210, 75, 23));
        QCOMPARE(page->pbOperationCode->maximumWidth(), 20);
        QCOMPARE(page->lVinStatus->textFormat(), Qt::RichText);
        QCOMPARE(page->lVoutStatus->textFormat(), Qt::AutoText);
        QCOMPARE(page->core()->readingsTitle()->parent(), page->gbReadings);
        QCOMPARE(page->gbStatus->title(), QStringLiteral(" "));
    }

    // The catalogue's RD51xx words: option, readings, status, power, monitor
    // and detected groups and the code button; no options, no VOUT group
    // once the page refreshed after its construction.
    void groupsOfTheModel()
    {
        auto fresh = std::make_unique<PageInTabs<BelvantaMonitorTab>>(model);
        BelvantaMonitorTab* other = fresh->page;
        const ModelInformation facts(globalDeviceModel.toString(), false);
        QCOMPARE(facts.monitorPageFeatures, 0xFFF6);
        QCOMPARE(facts.generalFeatures & 0x84, 0x84);
        QVERIFY(other->gbApplyVOut->isVisibleTo(other));
        QVERIFY(other->pbOperationCmd->isVisibleTo(other));
        QVERIFY(!other->pbOperationCode->isVisibleTo(other));
        other->refreshUi();
        QVERIFY(!other->gbApplyVOut->isVisibleTo(other));
        QVERIFY(!other->gbViewOptions->isVisibleTo(other));
        for (QWidget* widget : QList<QWidget*> { other->gbReadings, other->gbStatus,
                 other->gbPowerOnOff, other->gbMonitor, other->gbDetected, other->pbOperationCode })
            QVERIFY2(widget->isVisibleTo(other), qPrintable(widget->objectName()));
        // Hidden but bound.
        QCOMPARE(other->cbChartSamplesAvg->count(), 6);
        model->ShowTotalIOut.setValue(false);
        QVERIFY(!other->cShowTotalIOut->isChecked());
        model->ShowTotalIOut.setValue(true);
        QVERIFY(other->cShowTotalIOut->isChecked());
    }

    void tabIconAndMessageLabels()
    {
        const QIcon icon(QStringLiteral(":/output/images/led_green_small.png"));
        QVERIFY(page->setTabIcon(icon));
        QCOMPARE(fixture->tabs.tabIcon(0).cacheKey(), icon.cacheKey());

        QWidget parent;
        QLabel* label = BelvantaMonitorTab::createPlotMessageLabel(&parent);
        QCOMPARE(label->parent(), &parent);
        QCOMPARE(label->font().pixelSize(), 14);
        QVERIFY(label->autoFillBackground());
        for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
            QCOMPARE(label->palette().color(group, label->foregroundRole()), QColor(Qt::blue));
            QCOMPARE(label->palette().color(group, label->backgroundRole()), QColor(Qt::white));
        }

        globalDeviceModel.setValue(QStringLiteral("RM9999X99"));
        globalDeviceModel.emitSignalModified(true);
        QVERIFY(!page->setTabIcon(icon));
    }

    // A model without the page's bit takes the tab away; the right model
    // brings it back between its neighbours.
    void tabFollowsTheModel()
    {
        QWidget before, after;
        before.setProperty("myOriginalTabIndex", -1);
        after.setProperty("myOriginalTabIndex", 1);
        fixture->tabs.insertTab(0, &before, QStringLiteral("before"));
        fixture->tabs.addTab(&after, QStringLiteral("after"));
        globalDeviceModel.setValue(QStringLiteral("RM9999X99"));
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(ModelInformation(globalDeviceModel.toString(), false).pageFeatures, 0);
        QCOMPARE(fixture->tabs.indexOf(page), -1);
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        QCOMPARE(fixture->tabs.indexOf(page), 1);
        QCOMPARE(fixture->tabs.tabText(1), QStringLiteral("Status && Monitor"));
    }

    // States.

    void withoutDevice_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("led");
        QTest::newRow("monitoring") << true << noDevice << MonitorPageCore::greenLed();
        QTest::newRow("stopped") << false << "Monitoring turned OFF" << MonitorPageCore::greyLed();
    }

    void withoutDevice()
    {
        QFETCH(bool, running);
        QFETCH(QString, message);
        QFETCH(QString, led);
        if (!running)
            MonitoringManager::instance()->stop();
        page->refreshUi();
        QVERIFY(!page->lVin->isVisibleTo(page));
        QVERIFY(!page->lVinStatus->isVisibleTo(page));
        for (QPushButton* button :
            { static_cast<QPushButton*>(page->pbClearFaults), page->pbApplyVout,
                page->pbOperationCmd, page->pbOperationCode, page->pbControlPin })
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY(page->pbMonitoring->isEnabled());
        QCOMPARE(page->gbPowerOnOff->title(), QStringLiteral("Startup (no device)"));
        QVERIFY(page->lOperationCmd->text().isEmpty());
        QVERIFY(page->lControlPin->text().isEmpty());
        QCOMPARE(page->lMonitoring->text(), led);
        for (int chart = 0; chart < MonitorPageWidgets::chartCount; ++chart) {
            const auto c = MonitorPageWidgets::Chart(chart);
            QCOMPARE(page->core()->plotMessage(c)->text(), message);
            QVERIFY(!page->core()->plot(c)->isRunning());
        }
    }

    // Points stay when monitoring stops; no device empties the charts.
    void stoppedChartsKeepTheirPoints()
    {
        MonitoredBelvantaDevice selected(true, false, false);
        MonitoringPlot* vin = page->core()->plot(MonitorPageWidgets::VInChart);
        QVERIFY(vin->isRunning());
        vin->addSample(0, 12.0);
        MonitoringManager::instance()->stop();
        QVERIFY(!vin->isRunning());
        QCOMPARE(pointCount(vin), 1);
        QCOMPARE(page->lMonitoring->text(), MonitorPageCore::greyLed());
        MonitoringManager::instance()->start();
        QVERIFY(vin->isRunning());
        vin->addSample(0, 12.0);
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        QCOMPARE(page->core()->plotMessage(MonitorPageWidgets::VInChart)->text(), noDevice);
        QCOMPARE(pointCount(vin), 0);
    }

    void limitLabels_data()
    {
        QTest::addColumn<int>("chart");
        // The labels of limits that the catalogue puts on one line.
        QTest::addColumn<QStringList>("shared");
        QTest::newRow("input voltage")
            << int(MonitorPageWidgets::VInChart) << QStringList { "UV_w / On", "UV_f / Off" };
        QTest::newRow("output voltage") << int(MonitorPageWidgets::VOutChart) << QStringList();
        QTest::newRow("output current") << int(MonitorPageWidgets::IOutChart) << QStringList();
        QTest::newRow("temperature") << int(MonitorPageWidgets::TempChart) << QStringList();
    }

    // Each limit line of the catalogue's thresholds is named beside it, or
    // joined to its label by a leader, in readable text inside the chart.
    void limitLabels()
    {
        QFETCH(int, chart);
        QFETCH(QStringList, shared);
        model->ShowLimits.setValue(true);
        MonitoringPlot* plot
            = plotWithLimits(fixture->tabs, *page, MonitorPageWidgets::Chart(chart));
        QVERIFY(plot);
        const QStringList faults = limitLabelFaults(*plot, shared);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void deviceStates_data()
    {
        QTest::addColumn<bool>("preConfigured");
        QTest::addColumn<bool>("votpLoaded");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("readings");
        QTest::addColumn<bool>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("known") << true << false << true << true << true << "";
        QTest::newRow("active, not known")
            << false << true << true << false << true << notConfigured;
        QTest::newRow("blank") << false << false << true << false << false << notConfigured;
        QTest::newRow("unsupported firmware")
            << true << false << false << false << false << noDevice;
    }

    void deviceStates()
    {
        QFETCH(bool, preConfigured);
        QFETCH(bool, votpLoaded);
        QFETCH(bool, supported);
        QFETCH(bool, readings);
        QFETCH(bool, status);
        QFETCH(QString, message);
        MonitoredBelvantaDevice selected(preConfigured, votpLoaded, false, supported);
        selected.own().StartCond.setValue(4);
        page->refreshUi();
        QCOMPARE(page->lVin->isVisibleTo(page), readings);
        QCOMPARE(page->lVinStatus->isVisibleTo(page), status);
        QCOMPARE(page->pbApplyVout->isEnabled(), readings);
        QCOMPARE(page->pbClearFaults->isEnabled(), status);
        QCOMPARE(page->gbPowerOnOff->title(), QStringLiteral("Startup (CMD && CTRL_POS)"));
        QCOMPARE(page->lOperationCmd->text().isEmpty(), !supported);
        QCOMPARE(page->lControlPin->text().isEmpty(), !supported);
        for (int chart = 0; chart < MonitorPageWidgets::chartCount; ++chart) {
            const auto c = MonitorPageWidgets::Chart(chart);
            QCOMPARE(page->core()->plotMessage(c)->text(), message);
            QCOMPARE(page->core()->plot(c)->isRunning(), readings);
        }
    }

    void titles_data()
    {
        QTest::addColumn<int>("averaged");
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("plain") << 1 << false << " Readings"
                               << "";
        QTest::newRow("averaged") << 50 << false << " Readings [averaged]"
                                  << " [averaged]";
        QTest::newRow("exporting") << 1 << true << " Readings"
                                   << " [exporting...]";
        QTest::newRow("both") << 5 << true << " Readings [averaged]"
                              << " [averaged] [exporting...]";
    }

    void titles()
    {
        QFETCH(int, averaged);
        QFETCH(bool, exporting);
        QFETCH(QString, readings);
        QFETCH(QString, suffix);
        model->ChartSamplesAvg.setValue(averaged);
        model->ChartExport.setValue(exporting);
        QCOMPARE(page->core()->readingsTitle()->text(), readings);
        const QStringList titles { "Input voltage (V)", "Output voltage (V)", "Output current (A)",
            QStringLiteral("Temperature (%1C)").arg(QChar(0x00B0)) };
        for (int chart = 0; chart < MonitorPageWidgets::chartCount; ++chart) {
            QCOMPARE(page->core()->plot(MonitorPageWidgets::Chart(chart))->title(),
                titles.at(chart) + suffix);
        }
        model->ChartExport.setValue(false);
    }

    // The startup option decides which power button works; the LEDs show
    // the button only where it works.
    void powerGroupByStartCond_data()
    {
        QTest::addColumn<int>("startCond");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("operation");
        QTest::addColumn<bool>("pin");
        QTest::newRow("command") << 1 << "Startup (CMD)" << true << false;
        QTest::newRow("positive pin") << 2 << "Startup (CTRL_POS)" << false << true;
        QTest::newRow("both") << 4 << "Startup (CMD && CTRL_POS)" << true << true;
        QTest::newRow("command, negative pin") << 5 << "Startup (CMD && CTRL_NEG)" << true << true;
    }

    void powerGroupByStartCond()
    {
        QFETCH(int, startCond);
        QFETCH(QString, title);
        QFETCH(bool, operation);
        QFETCH(bool, pin);
        MonitoredBelvantaDevice selected(true, false, false);
        selected.own().StartCond.setValue(startCond);
        page->pbOperationCmd->setChecked(true);
        page->pbControlPin->setChecked(true);
        page->refreshUi();
        QCOMPARE(page->gbPowerOnOff->title(), title);
        QCOMPARE(page->pbOperationCmd->isEnabled(), operation);
        QCOMPARE(page->pbOperationCode->isEnabled(), operation);
        QCOMPARE(page->pbControlPin->isEnabled(), pin);
        QCOMPARE(page->lOperationCmd->text(),
            operation ? MonitorPageCore::greenLed() : MonitorPageCore::greyLed());
        QCOMPARE(page->lControlPin->text(),
            pin ? MonitorPageCore::greenLed() : MonitorPageCore::greyLed());
    }

    void readingWarnings()
    {
        MonitoredBelvantaDevice selected(true, false, false);
        selected.own().ExtTempSenEnable.setValue(0);
        page->refreshUi();
        QVERIFY(page->lExtTemp->text().contains(QLatin1String("information-icon-mini.png")));
        QCOMPARE(page->lExtTemp->toolTip(),
            QStringLiteral("Device has external temperature sensing disabled"));
        selected.own().ExtTempSenEnable.setValue(1);
        page->showUnknownScalarWarnings();
        QVERIFY(page->lExtTemp->text().contains(QLatin1String("warning-icon-mini.png")));
        QVERIFY(page->lExtTemp->toolTip().startsWith(
            QLatin1String("Device has no external temperature calibration data")));
    }

    // Commands.

    void clearFaultsOnceWhilePending()
    {
        MonitoredBelvantaDevice selected(true, false, false);
        QVERIFY(page->pbClearFaults->isEnabled());
        QSignalSpy sent(PmBusManager::instance(), &PmBusManager::pmBusSendByteQueue);
        LogCapture log;
        page->pbClearFaults->click();
        page->pbClearFaults->click();
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).value<void*>(), static_cast<void*>(page));
        QCOMPARE(sent.at(0).at(2).toInt(), 0x03);
        QCOMPARE(log.count(QStringLiteral("Clear faults button has been clicked...")), 2);
        page->pmBusSendByteDone(page, selected.device.getDeviceId(), 3, QString());
        QVERIFY(!page->core()->isClearFaultsPending());
        page->pbClearFaults->click();
        QCOMPARE(sent.count(), 2);
    }

    void operationCmdOffAndOn()
    {
        MonitoredBelvantaDevice selected(true, false, false);
        selected.own().StartCond.setValue(1);
        page->pbOperationCmd->setChecked(true);
        page->refreshUi();
        QSignalSpy written(PmBusManager::instance(), &PmBusManager::pmBusWriteByteQueue);
        page->pbOperationCmd->click();
        QVERIFY(!page->pbOperationCmd->isChecked());
        page->pmBusWriteByteDone(page, selected.device.getDeviceId(), 1, 0x40, QString());
        page->pbOperationCmd->click();
        QCOMPARE(written.count(), 2);
        QCOMPARE(written.at(0).at(2).toInt(), 0x01);
        QCOMPARE(written.at(0).at(3).toInt(), 0x40);
        QCOMPARE(written.at(1).at(3).toInt(), 0x80);
    }

    void replyOfAnotherRequesterKeepsTheGuard()
    {
        MonitoredBelvantaDevice selected(true, false, false);
        selected.own().StartCond.setValue(1);
        page->refreshUi();
        page->pbOperationCmd->click();
        QVERIFY(page->core()->isOperationPending());
        int other = 0;
        const SDeviceId id = selected.device.getDeviceId();
        page->pmBusWriteByteDone(&other, id, 1, 0x80, QString());
        page->pmBusWriteByteDone(page, id, 2, 0x80, QString());
        QVERIFY(page->core()->isOperationPending());
        page->pmBusWriteByteDone(page, id, 1, 0x80, QString());
        QVERIFY(!page->core()->isOperationPending());
    }

    void operationCodePicker_data()
    {
        QTest::addColumn<int>("recorded"); // -1: none
        QTest::addColumn<QString>("preselected"); // empty: the first item shows
        QTest::addColumn<QString>("choice"); // empty: cancel
        QTest::addColumn<int>("written"); // -1: nothing
        QTest::newRow("on, choose margin low") << 0x80 << "0x80   On"
                                               << "0x94   Margin Low w/o fault" << 0x94;
        QTest::newRow("not in the list") << 0x33 << ""
                                         << "0xA8   Margin High with fault" << 0xA8;
        QTest::newRow("none recorded") << -1 << "0x00   Immediate off w/o sequencing"
                                       << "0x40   Soft off with sequencing" << 0x40;
        QTest::newRow("cancelled") << 0x80 << "0x80   On"
                                   << "" << -1;
    }

    void operationCodePicker()
    {
        QFETCH(int, recorded);
        QFETCH(QString, preselected);
        QFETCH(QString, choice);
        QFETCH(int, written);
        // Listed: the page looks the device up again after the list.
        ListedDevice selected(
            SDeviceId(QStringLiteral("RM6COM0001"), char(0x41), 4), belvantaRecord(true, false));
        QVERIFY(selected.device);
        selected.device->getDataModel()->StartCond.setValue(4);
        if (recorded >= 0)
            selected.device->getDeviceInfo().pmBusValues.insert(1, recorded);
        else
            selected.device->getDeviceInfo().pmBusValues.remove(1);
        page->refreshUi();
        QVERIFY(page->pbOperationCode->isEnabled());
        QSignalSpy writes(PmBusManager::instance(), &PmBusManager::pmBusWriteByteQueue);
        QString shown;
        QStringList items;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            if (!input) {
                dialog->close();
                return;
            }
            shown = input->textValue();
            items = input->comboBoxItems();
            if (choice.isEmpty()) {
                input->reject();
                return;
            }
            input->setTextValue(choice);
            input->accept();
        });
        page->pbOperationCode->click();
        QCOMPARE(answerer.seen().value(0).title, QStringLiteral("Select operation code"));
        QCOMPARE(items,
            (QStringList { "0x00   Immediate off w/o sequencing", "0x40   Soft off with sequencing",
                "0x80   On", "0x94   Margin Low w/o fault", "0x98   Margin Low with fault",
                "0xA4   Margin High w/o fault", "0xA8   Margin High with fault" }));
        QCOMPARE(shown, preselected.isEmpty() ? items.first() : preselected);
        if (written < 0) {
            QCOMPARE(writes.count(), 0);
            QVERIFY(!page->core()->isOperationPending());
            return;
        }
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(2).toInt(), 0x01);
        QCOMPARE(writes.at(0).at(3).toInt(), written);
        QVERIFY(page->core()->isOperationPending());
    }

    // Refused: the parameter's own range, a device whose divider is not
    // known, the device's own maximum and what its VOUT format holds.
    void applyVOut_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<double>("deviceVOutMax");
        QTest::addColumn<int>("voutMode"); // -1: none read
        QTest::addColumn<double>("divider");
        QTest::addColumn<bool>("sent");
        QTest::newRow("fits") << 1.2 << true << 5.0 << -1 << 1.0 << true;
        QTest::newRow("below the minimum") << -0.1 << true << 5.0 << -1 << 1.0 << false;
        QTest::newRow("divider unknown") << 1.2 << false << 5.0 << -1 << 1.0 << false;
        QTest::newRow("above the device's maximum") << 1.2 << true << 1.0 << -1 << 1.0 << false;
        // Direct mode: 1023 steps of 1.40625 mV over the divider; 1.2 V with
        // divider 2 would be code 1707.
        QTest::newRow("direct, fits") << 1.2 << true << 5.0 << 0x40 << 1.0 << true;
        QTest::newRow("direct, beyond the word") << 1.2 << true << 5.0 << 0x40 << 2.0 << false;
        QTest::newRow("direct, divider 0") << 0.5 << true << 5.0 << 0x40 << 0.0 << false;
        // LINEAR16 with exponent -16 holds just under 1 V.
        QTest::newRow("linear, fits") << 0.9 << true << 5.0 << 0x10 << 1.0 << true;
        QTest::newRow("linear, beyond the word") << 1.2 << true << 5.0 << 0x10 << 1.0 << false;
    }

    void applyVOut()
    {
        QFETCH(double, requested);
        QFETCH(bool, loaded);
        QFETCH(double, deviceVOutMax);
        QFETCH(int, voutMode);
        QFETCH(double, divider);
        QFETCH(bool, sent);
        // Not loaded: the device runs its stored configuration, whose OTP
        // lacks the divider.
        MonitoredBelvantaDevice selected(true, false, loaded);
        QCOMPARE(selected.device.isVOutFbDivKnown(), loaded);
        selected.own().VOutMax.setValue(deviceVOutMax);
        selected.own().VOutFbDiv.setValue(divider);
        if (voutMode >= 0)
            selected.device.getDeviceInfo().pmBusValues.insert(0x20, voutMode);
        model->MonitoredVOut.setValue(requested);
        QCOMPARE(model->MonitoredVOut.state() == DMTValue::ERROR, requested < 0);
        page->refreshUi();
        QVERIFY(page->pbApplyVout->isEnabled());
        QSignalSpy words(PmBusManager::instance(), &PmBusManager::pmBusWriteWordQueue);
        LogCapture log;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        // Hidden by the model's groups, the button still clicks.
        page->pbApplyVout->click();
        QCOMPARE(
            log.count(QStringLiteral("Apply VOUT button has been clicked (VOUT requested %1)...")
                          .arg(requested)),
            1);
        if (sent) {
            QCOMPARE(words.count(), 1);
            QCOMPARE(words.at(0).at(0).value<void*>(), static_cast<void*>(page));
            QCOMPARE(words.at(0).at(2).toInt(), 0x21);
            QCOMPARE(words.at(0).at(3).toInt(), selected.device.encodeVOut(requested));
            QVERIFY(page->core()->isVOutPending());
            QVERIFY(answerer.seen().isEmpty());
            return;
        }
        QCOMPARE(words.count(), 0);
        QVERIFY(!page->core()->isVOutPending());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Invalid Output Voltage Value"));
        QCOMPARE(answerer.seen().at(0).text,
            QStringLiteral("The specified output voltage value is out of range.\n\n"
                           "Please enter a value within range and try again."));
        QCOMPARE(log.count(QStringLiteral("Invalid output voltage value specified")), 1);
    }

    void applyVOutWithoutDeviceOnlyLogs()
    {
        model->MonitoredVOut.setValue(-0.1);
        QSignalSpy words(PmBusManager::instance(), &PmBusManager::pmBusWriteWordQueue);
        LogCapture log;
        DialogAnswerer answerer;
        // As a click arriving before the refresh disabled the button.
        page->on_pbApplyVout_clicked();
        QCOMPARE(log.count(
                     QStringLiteral("Apply VOUT button has been clicked (VOUT requested -0.1)...")),
            1);
        QCOMPARE(words.count(), 0);
        QVERIFY(answerer.seen().isEmpty());
    }

    void returnInTheVOutFieldApplies()
    {
        MonitoredBelvantaDevice selected(true, false, true);
        selected.own().VOutMax.setValue(5.0);
        QSignalSpy words(PmBusManager::instance(), &PmBusManager::pmBusWriteWordQueue);
        QTest::keyClick(page->leVout, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(words.count(), 1, 5000);
    }

    // Every refused request is logged and shown; the power buttons go back
    // to what the device and the adapter hold.
    void failedRepliesAreReported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("logged");
        QTest::newRow("clear faults") << "send byte"
                                      << "PMBus Send Byte Failed"
                                      << "PMBus send byte failed with error";
        QTest::newRow("vout") << "write word"
                              << "PMBus Write Word Failed"
                              << "PMBus write word failed with error";
        QTest::newRow("operation") << "write byte"
                                   << "PMBus Write Byte Failed"
                                   << "PMBus write byte failed with error";
        QTest::newRow("control pin") << "control pin"
                                     << "Set Control Pin Failed"
                                     << "Set control pin failed with error";
    }

    void failedRepliesAreReported()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, logged);
        MonitoredBelvantaDevice selected(true, false, true);
        selected.own().StartCond.setValue(4);
        selected.own().VOutMax.setValue(5.0);
        selected.device.getDeviceInfo().pmBusValues.insert(1, 0x40);
        page->refreshUi();
        const SDeviceId id = selected.device.getDeviceId();
        const QString error = QStringLiteral("NAK 33");
        LogCapture log;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        if (kind == "send byte") {
            page->pbClearFaults->click();
            page->pmBusSendByteDone(page, id, 3, error);
            QVERIFY(!page->core()->isClearFaultsPending());
        } else if (kind == "write word") {
            page->pbApplyVout->click();
            page->pmBusWriteWordDone(page, id, 0x21, 0, error);
            QVERIFY(!page->core()->isVOutPending());
        } else if (kind == "write byte") {
            page->pbOperationCmd->click();
            QVERIFY(page->pbOperationCmd->isChecked());
            page->pmBusWriteByteDone(page, id, 1, 0x80, error);
            QVERIFY(!page->core()->isOperationPending());
            // Back to what the device last said: soft off.
            QVERIFY(!page->pbOperationCmd->isChecked());
            QCOMPARE(page->lOperationCmd->text(), MonitorPageCore::greyLed());
        } else {
            page->pbControlPin->click();
            QVERIFY(page->pbControlPin->isChecked());
            page->setControlPinDone(page, serial, true, error);
            QVERIFY(!page->core()->isControlPinPending());
            QVERIFY(!page->pbControlPin->isChecked());
            QVERIFY(!BoardManager::instance()->controlPin(serial));
            QCOMPARE(page->lControlPin->text(), MonitorPageCore::greyLed());
        }
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, title);
        QCOMPARE(log.count(logged + QStringLiteral(" \"NAK 33\"")), 1);
        QVERIFY(log.texts(QtWarningMsg).join('\n').contains(logged));
    }

    void controlPinStoredOnSuccess()
    {
        MonitoredBelvantaDevice selected(true, false, true);
        selected.own().StartCond.setValue(2);
        page->refreshUi();
        QSignalSpy pins(PmBusManager::instance(), &PmBusManager::setControlPinQueue);
        page->pbControlPin->click();
        QCOMPARE(pins.count(), 1);
        QCOMPARE(pins.at(0).at(1).toString(), serial);
        QVERIFY(pins.at(0).at(2).toBool());
        page->setControlPinDone(page, serial, true, QString());
        QVERIFY(BoardManager::instance()->controlPin(serial));
        QCOMPARE(page->lControlPin->text(), MonitorPageCore::greenLed());
        // A later selection takes the stored state.
        page->pbControlPin->setChecked(false);
        page->deviceStateChanged();
        QVERIFY(page->pbControlPin->isChecked());
    }

    void monitorButtonStartsAndStops()
    {
        QSignalSpy stopped(MonitoringManager::instance(), &MonitoringManager::stopped);
        page->pbMonitoring->click();
        QVERIFY(!MonitoringManager::instance()->isRunning());
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(page->lMonitoring->text(), MonitorPageCore::greyLed());
        QCOMPARE(page->core()->plotMessage(MonitorPageWidgets::IOutChart)->text(),
            QStringLiteral("Monitoring turned OFF"));
        page->pbMonitoring->click();
        QVERIFY(MonitoringManager::instance()->isRunning());
        QCOMPARE(page->lMonitoring->text(), MonitorPageCore::greenLed());
    }

    // Monitoring stopped and started elsewhere (another family's page): the
    // button follows, so its next click turns the other way at once.
    void monitorButtonFollowsTheManager()
    {
        MonitoringManager::instance()->stop();
        QVERIFY(!page->pbMonitoring->isChecked());
        QCOMPARE(page->lMonitoring->text(), MonitorPageCore::greyLed());
        page->pbMonitoring->click();
        QVERIFY(MonitoringManager::instance()->isRunning());
        QVERIFY(page->pbMonitoring->isChecked());

        MonitoringManager::instance()->stop();
        MonitoringManager::instance()->start();
        QVERIFY(page->pbMonitoring->isChecked());
        page->pbMonitoring->click();
        QVERIFY(!MonitoringManager::instance()->isRunning());
    }

private:
    static int pointCount(MonitoringPlot* plot)
    {
        int count = 0;
        for (int series = 0; series < plot->seriesCount(); ++series)
            count += plot->samples(series).size();
        return count;
    }

    QThread parked;
    BelvantaDataModel* model = nullptr;
    std::unique_ptr<PageInTabs<BelvantaMonitorTab>> fixture;
    BelvantaMonitorTab* page = nullptr;
};

QTEST_MAIN(TestBelvantaMonitorPage)
#include "tst_belvantamonitorpage.moc"
