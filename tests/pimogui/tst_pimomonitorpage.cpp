// The Pimo "Status && Monitor" page against the catalogue's RD5401P01: its
// refresh states, chart set-up and device controls. The PMBus manager is
// parked, so every request stays a queued signal that the tests read and
// answer themselves.
#include "PimoPageFixture.h"
#include "PimoPart.h"

#include "BoardManager.h"
#include "Globals.h"
#include "LimitLabelChecks.h"
#include "LogCapture.h"
#include "MonitorPageCore.h"
#include "MonitoredPimoDevice.h"
#include "MonitoringManager.h"
#include "MonitoringPlot.h"
#include "ParkedWorkers.h"
#include "PimoMonitorTab.h"
#include "PmBusManager.h"

#include <QInputDialog>
#include <QSignalSpy>
#include <QThread>
#include <QtCharts/QLegend>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

QStringList seriesNames(MonitoringPlot* plot, bool visibleOnly = false)
{
    QStringList names;
    for (QtCharts::QAbstractSeries* series : plot->series()) {
        if (!visibleOnly || series->isVisible())
            names << series->name();
    }
    return names;
}

} // namespace

class TestPimoMonitorPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
        startDeviceListWithParkedWorkers(parked);
    }

    void init()
    {
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
        model->ChartSamplesAvg.setValue(50);
        model->ChartExport.setValue(false);
        model->ShowTotalIOut.setValue(true);
        model->MonitoredVOut.setValue(1.2);
        MonitoringManager::instance()->start();
        fixture = std::make_unique<PageInTabs<PimoMonitorTab>>(model);
        page = fixture->page;
    }

    void cleanup()
    {
        fixture.reset();
        MonitoringManager::instance()->stop();
    }

    void frameAndSlots()
    {
        QCOMPARE(page->objectName(), QStringLiteral("Status && Monitor"));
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
        // Construction shows the VOUT group; the model's groups (bit 3 clear)
        // take it away again on the next refresh.
        QVERIFY(page->gbApplyVOut->isVisibleTo(page));
        QVERIFY(!page->pbOperationCode->isVisibleTo(page));
        page->refreshUi();
        QVERIFY(!page->gbApplyVOut->isVisibleTo(page));
        for (QGroupBox* box : { page->gbViewOptions, page->gbReadings, page->gbStatus,
                 page->gbPowerOnOff, page->gbMonitor, page->gbDetected })
            QVERIFY2(box->isVisibleTo(page), qPrintable(box->objectName()));
        QVERIFY(page->pbOperationCode->isVisibleTo(page));
        QCOMPARE(page->core()->readingsTitle()->parent(), page->gbReadings);
        QCOMPARE(page->gbStatus->title(), QStringLiteral(" "));
    }

    void tabIcon()
    {
        const QIcon icon(QStringLiteral(":/output/images/led_green_small.png"));
        QVERIFY(page->core()->setTabIcon(icon));
        QCOMPARE(fixture->tabs.tabIcon(0).cacheKey(), icon.cacheKey());
        globalDeviceModel.setValue(QStringLiteral("RD9999X99"));
        globalDeviceModel.emitSignalModified(true);
        QVERIFY(!page->core()->setTabIcon(icon));
    }

    void withoutDevice_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("led");
        QTest::newRow("monitoring") << true << "Monitoring not possible,\nno device selected."
                                    << MonitorPageCore::greenLed();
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
        for (QPushButton* button : { page->pbClearFaults, page->pbApplyVout, page->pbOperationCmd,
                 page->pbOperationCode, page->pbControlPin })
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY(page->pbMonitoring->isEnabled());
        QCOMPARE(page->gbPowerOnOff->title(), QStringLiteral("Startup (no device)"));
        QVERIFY(page->lOperationCmd->text().isEmpty());
        QVERIFY(page->lControlPin->text().isEmpty());
        QCOMPARE(page->lMonitoring->text(), led);
        for (int chart = 0; chart < MonitorPageWidgets::chartCount; ++chart) {
            QCOMPARE(page->core()->plotMessage(MonitorPageWidgets::Chart(chart))->text(), message);
            QVERIFY(!page->core()->plot(MonitorPageWidgets::Chart(chart))->isRunning());
        }
    }

    void deviceStates_data()
    {
        QTest::addColumn<bool>("preConfigured");
        QTest::addColumn<bool>("votpLoaded");
        QTest::addColumn<bool>("readings");
        QTest::addColumn<bool>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("known") << true << false << true << true << "";
        QTest::newRow("active, not known")
            << false << true << false << true
            << "Monitoring not possible,\nconfiguration of device required.";
        QTest::newRow("blank") << false << false << false << false
                               << "Monitoring not possible,\nconfiguration of device required.";
    }

    void deviceStates()
    {
        QFETCH(bool, preConfigured);
        QFETCH(bool, votpLoaded);
        QFETCH(bool, readings);
        QFETCH(bool, status);
        QFETCH(QString, message);
        MonitoredPimoDevice selected(preConfigured, votpLoaded, false);
        QCOMPARE(page->lVin->isVisibleTo(page), readings);
        QCOMPARE(page->lVinStatus->isVisibleTo(page), status);
        QCOMPARE(page->pbApplyVout->isEnabled(), readings);
        QCOMPARE(page->pbClearFaults->isEnabled(), status);
        QCOMPARE(page->core()->plotMessage(MonitorPageWidgets::VInChart)->text(), message);
        QCOMPARE(page->core()->plot(MonitorPageWidgets::TempChart)->isRunning(), readings);
        // The area flags only act on a change.
        page->lVin->setVisible(!readings);
        page->refreshUi();
        QCOMPARE(page->lVin->isVisibleTo(page), !readings);
    }

    void powerGroupByStartCond_data()
    {
        QTest::addColumn<int>("startCond");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("operation");
        QTest::addColumn<bool>("pin");
        QTest::newRow("none") << 0 << "Startup ()" << false << false;
        QTest::newRow("command") << 1 << "Startup (CMD)" << true << false;
        QTest::newRow("pin") << 3 << "Startup (CTRL_NEG)" << false << true;
        QTest::newRow("both") << 4 << "Startup (CMD && CTRL_POS)" << true << true;
    }

    void powerGroupByStartCond()
    {
        QFETCH(int, startCond);
        QFETCH(QString, title);
        QFETCH(bool, operation);
        QFETCH(bool, pin);
        MonitoredPimoDevice selected(true, false, false);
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

    void titles_data()
    {
        QTest::addColumn<int>("averaged");
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("chart");
        QTest::newRow("plain") << 1 << false << " Readings"
                               << "Input voltage (V)";
        QTest::newRow("averaged") << 50 << false << " Readings [averaged]"
                                  << "Input voltage (V) [averaged]";
        QTest::newRow("exporting") << 1 << true << " Readings"
                                   << "Input voltage (V) [exporting...]";
        QTest::newRow("both") << 5 << true << " Readings [averaged]"
                              << "Input voltage (V) [averaged] [exporting...]";
    }

    void titles()
    {
        QFETCH(int, averaged);
        QFETCH(bool, exporting);
        QFETCH(QString, readings);
        QFETCH(QString, chart);
        model->ChartSamplesAvg.setValue(averaged);
        model->ChartExport.setValue(exporting);
        QCOMPARE(page->core()->readingsTitle()->text(), readings);
        QCOMPARE(page->core()->plot(MonitorPageWidgets::VInChart)->title(), chart);
        const QString temperature = QStringLiteral("Temperature (%1C)").arg(QChar(0x00B0));
        QCOMPARE(page->core()->plot(MonitorPageWidgets::TempChart)->title(),
            chart.replace(QStringLiteral("Input voltage (V)"), temperature));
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
        globalDeviceModel.setValue(QStringLiteral("RD9999X99"));
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(fixture->tabs.indexOf(page), -1);
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(fixture->tabs.indexOf(page), 1);
        QCOMPARE(fixture->tabs.tabText(1), QStringLiteral("Status && Monitor"));
    }

    void chartSeries_data()
    {
        QTest::addColumn<int>("phaseMode");
        QTest::addColumn<bool>("totalOnly");
        QTest::addColumn<QStringList>("currents");
        QTest::addColumn<QStringList>("temperatures");
        const QString phase = QString(QChar(0x00D8));
        QTest::newRow("four phases")
            << 3 << false
            << QStringList { "Total", phase + "0", phase + "1", phase + "2", phase + "3" }
            << QStringList { "CTRL", "PT_" + phase + "0", "PT_" + phase + "1", "PT_" + phase + "2",
                   "PT_" + phase + "3" };
        QTest::newRow("total only")
            << 3 << true << QStringList { "Total" }
            << QStringList { "CTRL", "PT_" + phase + "0", "PT_" + phase + "1", "PT_" + phase + "2",
                   "PT_" + phase + "3" };
        QTest::newRow("one phase") << 0 << false << QStringList { "Total", phase + "0" }
                                   << QStringList { "CTRL", "PT_" + phase + "0" };
    }

    void chartSeries()
    {
        QFETCH(int, phaseMode);
        QFETCH(bool, totalOnly);
        QFETCH(QStringList, currents);
        QFETCH(QStringList, temperatures);
        model->PhaseNPhaseCfg.setValue(phaseMode);
        model->ShowTotalIOut.setValue(totalOnly);
        page->initializePlots();
        MonitoringPlot* iout = page->core()->plot(MonitorPageWidgets::IOutChart);
        QCOMPARE(seriesNames(iout, true), currents);
        QCOMPARE(iout->legend()->isVisible(), !totalOnly);
        QCOMPARE(seriesNames(page->core()->plot(MonitorPageWidgets::TempChart)), temperatures);
        QCOMPARE(
            seriesNames(page->core()->plot(MonitorPageWidgets::VInChart)), QStringList { "VIN" });
        QCOMPARE(page->lIntTempStatic->text(), QStringLiteral("CTRL TEMP:"));
        model->PhaseNPhaseCfg.setValue(3);
    }

    void limitLabels_data()
    {
        QTest::addColumn<int>("chart");
        QTest::addColumn<QStringList>("names");
        // The labels of limits that the catalogue puts on one line.
        QTest::addColumn<QStringList>("shared");
        QTest::newRow("input voltage")
            << int(MonitorPageWidgets::VInChart)
            << QStringList { "Off", "On", "UV_w", "UV_f", "OV_w", "OV_f" }
            << QStringList { "UV_w / On", "UV_f / Off" };
        QTest::newRow("output voltage")
            << int(MonitorPageWidgets::VOutChart) << QStringList { "UV_w", "UV_f", "OV_w", "OV_f" }
            << QStringList();
        QTest::newRow("output current") << int(MonitorPageWidgets::IOutChart)
                                        << QStringList { "OC_w", "OC_f" } << QStringList();
        QTest::newRow("temperature")
            << int(MonitorPageWidgets::TempChart)
            << QStringList { "EOT_w", "EOT_f", "IOT_w", "IOT_f" } << QStringList();
    }

    // Every limit line of the catalogue's thresholds is named beside it, or
    // joined to its label by a leader, in readable text inside the chart:
    // the over-current warning and fault lie 1.5 A apart on a 35 A axis,
    // closer than a line of text, and the input's UV_w and On (UV_f and Off)
    // share a line.
    void limitLabels()
    {
        QFETCH(int, chart);
        QFETCH(QStringList, names);
        QFETCH(QStringList, shared);
        model->ShowLimits.setValue(true);
        MonitoringPlot* plot
            = plotWithLimits(fixture->tabs, *page, MonitorPageWidgets::Chart(chart));
        QVERIFY(plot);
        QStringList given;
        for (const auto& limit : plot->limits())
            given << limit.first;
        given.sort();
        names.sort();
        QCOMPARE(given, names);
        const QStringList faults = limitLabelFaults(*plot, shared);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void singleTemperatureModel()
    {
        setGlobalModel(QStringLiteral("RM6420H01"), QString(), true);
        QVERIFY(ModelInformation(globalDeviceModel.toString()).generalFeatures & (1 << 12));
        page->initializePlots();
        QCOMPARE(
            seriesNames(page->core()->plot(MonitorPageWidgets::TempChart)), QStringList { "TEMP" });
        QCOMPARE(page->lIntTempStatic->text(), QStringLiteral("TEMP:"));
        QCOMPARE(page->lIntTempStatusStatic->text(), QStringLiteral("TEMP:"));
        QVERIFY(!page->lExtTempStatic->isVisibleTo(page));
        QVERIFY(!page->lExtTempStatusStatic->isVisibleTo(page));
    }

    void temperatureRange_data()
    {
        QTest::addColumn<double>("extEnable");
        QTest::addColumn<double>("expected");
        QTest::newRow("external off") << 0.0 << 1.2 * 100;
        QTest::newRow("external on") << 1.0 << 1.2 * 130;
    }

    void temperatureRange()
    {
        QFETCH(double, extEnable);
        QFETCH(double, expected);
        model->protectionEvents[CommonDataModel::IntTOTEvent].Fault.setValue(100);
        model->protectionEvents[CommonDataModel::ExtTOTEvent].Fault.setValue(130);
        model->ExtTempSenEnable.setValue(extEnable);
        QCOMPARE(model->protectionEvents[CommonDataModel::ExtTOTEvent].Fault.value(), 130.0);
        QCOMPARE(page->core()->plot(MonitorPageWidgets::TempChart)->valueAxis()->max(), expected);
        model->VOutMax.setValue(1.8);
        QCOMPARE(page->core()->plot(MonitorPageWidgets::VOutChart)->valueAxis()->max(), 1.8);
    }

    // Readings that cannot be converted carry an icon and the reason.
    void readingWarnings()
    {
        MonitoredPimoDevice selected(true, true, false);
        selected.own().ExtTempSenEnable.setValue(0);
        page->core()->updateReadingWarnings();
        QCOMPARE(page->lVin->toolTip(),
            QStringLiteral(
                "Device input voltage scalar is unknown\nInput voltage can't be monitored"));
        QVERIFY(page->lVin->text().contains(QLatin1String("warning-icon-mini.png")));
        QVERIFY(page->lIout->toolTip().startsWith(QLatin1String("Device output current scalar")));
        QVERIFY(page->lExtTemp->text().contains(QLatin1String("information-icon-mini.png")));
        QCOMPARE(page->lExtTemp->toolTip(),
            QStringLiteral("Device has external temperature sensing disabled"));

        MonitoredPimoDevice loaded(true, false, true);
        page->core()->updateReadingWarnings();
        QVERIFY(page->lVin->toolTip().isEmpty());
        QVERIFY(page->lVout->toolTip().isEmpty());
    }

    // Controls.

    void clearFaultsOnceWhilePending()
    {
        MonitoredPimoDevice selected(true, false, false);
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

    void operationCmdOnAndOff()
    {
        MonitoredPimoDevice selected(true, false, false);
        selected.own().StartCond.setValue(1);
        page->refreshUi();
        QSignalSpy written(PmBusManager::instance(), &PmBusManager::pmBusWriteByteQueue);
        page->pbOperationCmd->click();
        QVERIFY(page->pbOperationCmd->isChecked());
        page->pmBusWriteByteDone(page, selected.device.getDeviceId(), 1, 0x80, QString());
        page->pbOperationCmd->click();
        QCOMPARE(written.count(), 2);
        QCOMPARE(written.at(0).at(2).toInt(), 0x01);
        QCOMPARE(written.at(0).at(3).toInt(), 0x80);
        QCOMPARE(written.at(1).at(3).toInt(), 0x40);
    }

    void replyOfAnotherRequesterKeepsTheGuard()
    {
        MonitoredPimoDevice selected(true, false, false);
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
        QTest::addColumn<int>("lastRead");
        QTest::addColumn<QString>("preselected");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("written");
        QTest::newRow("on, choose margin low") << 0x80 << "0x80   On"
                                               << "0x94   Margin Low w/o fault" << 0x94;
        QTest::newRow("never read") << -1 << "0x00   Immediate off w/o sequencing"
                                    << "0xA8   Margin High with fault" << 0xA8;
        QTest::newRow("cancelled") << 0x40 << "0x40   Soft off with sequencing"
                                   << "" << -1;
    }

    void operationCodePicker()
    {
        QFETCH(int, lastRead);
        QFETCH(QString, preselected);
        QFETCH(QString, choice);
        QFETCH(int, written);
        // Listed: the page looks the device up again after the list.
        ListedDevice selected(
            SDeviceId(serial, char(0x40), 5), monitoringtest::pimoRecord(true, false));
        QVERIFY(selected.device);
        selected.device->getDataModel()->StartCond.setValue(1);
        if (lastRead >= 0)
            selected.device->getDeviceInfo().pmBusValues.insert(1, lastRead);
        page->refreshUi();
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
        QCOMPARE(shown, preselected);
        QCOMPARE(items.size(), 7);
        QVERIFY(std::is_sorted(items.begin(), items.end()));
        QCOMPARE(answerer.seen().value(0).title, QStringLiteral("Select operation code"));
        if (written < 0) {
            QCOMPARE(writes.count(), 0);
            QVERIFY(!page->core()->isOperationPending());
            return;
        }
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(2).toInt(), 0x01);
        QCOMPARE(writes.at(0).at(3).toInt(), written);
    }

    void applyVOut_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<double>("deviceVOutMax");
        QTest::addColumn<int>("voutMode"); // -1: none read
        QTest::addColumn<bool>("sent");
        QTest::newRow("fits") << 1.2 << true << 5.0 << -1 << true;
        QTest::newRow("parameter in error") << -1.0 << true << 5.0 << -1 << false;
        QTest::newRow("divider unknown") << 1.2 << false << 5.0 << -1 << false;
        QTest::newRow("above the device's maximum") << 1.2 << true << 1.0 << -1 << false;
        // Direct mode holds 1023 steps of 1.40625 mV over the divider.
        QTest::newRow("direct, fits") << 1.2 << true << 5.0 << 0x40 << true;
        QTest::newRow("direct, beyond the word") << 1.5 << true << 5.0 << 0x40 << false;
    }

    void applyVOut()
    {
        QFETCH(double, requested);
        QFETCH(bool, loaded);
        QFETCH(double, deviceVOutMax);
        QFETCH(int, voutMode);
        QFETCH(bool, sent);
        // Not loaded: the device runs its stored configuration, whose OTP
        // lacks the divider.
        MonitoredPimoDevice selected(true, false, loaded);
        QCOMPARE(selected.device.isVOutFbDivKnown(), loaded);
        selected.own().VOutMax.setValue(deviceVOutMax);
        selected.own().VOutFbDiv.setValue(1);
        if (voutMode >= 0)
            selected.device.getDeviceInfo().pmBusValues.insert(0x20, voutMode);
        model->MonitoredVOut.setValue(requested);
        QCOMPARE(model->MonitoredVOut.state() == DMTValue::ERROR, requested < 0);
        QSignalSpy words(PmBusManager::instance(), &PmBusManager::pmBusWriteWordQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        page->pbApplyVout->click();
        if (sent) {
            QCOMPARE(words.count(), 1);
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
    }

    void returnInTheVOutFieldApplies()
    {
        MonitoredPimoDevice selected(true, false, true);
        QSignalSpy words(PmBusManager::instance(), &PmBusManager::pmBusWriteWordQueue);
        QTest::keyClick(page->leVout, Qt::Key_Return);
        QTRY_COMPARE(words.count(), 1);
    }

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
        MonitoredPimoDevice selected(true, false, true);
        selected.own().StartCond.setValue(4);
        selected.own().VOutMax.setValue(5.0);
        selected.device.getDeviceInfo().pmBusValues.insert(1, 0x40);
        BoardManager::instance()->setControlPin(serial, false);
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
    }

    void controlPinStoredOnSuccess()
    {
        MonitoredPimoDevice selected(true, false, true);
        selected.own().StartCond.setValue(2);
        BoardManager::instance()->setControlPin(serial, false);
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
        BoardManager::instance()->setControlPin(serial, false);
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

private:
    QThread parked;
    PimoDataModel* model = nullptr;
    std::unique_ptr<PageInTabs<PimoMonitorTab>> fixture;
    PimoMonitorTab* page = nullptr;
};

QTEST_MAIN(TestPimoMonitorPage)
#include "tst_pimomonitorpage.moc"
