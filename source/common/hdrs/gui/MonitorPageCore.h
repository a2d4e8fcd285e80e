#pragma once

#include "MonitorAveragingWindow.h"
#include "MonitorStatusDecoder.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>

class CommonDataModel;
class Device;
class DMTValue;
class DMWCheckBox;
class DMWComboBox;
class DMWLineEdit;
class MonitorExport;
class MonitoringPlot;
class QFrame;
class QGroupBox;
class QIcon;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
struct SDeviceId;
struct SDeviceMonitorData;

// The widgets of a status and monitor page form that the core drives.
struct MonitorPageWidgets {
    // Readings, status lines and charts by index.
    enum Reading { VIn, VOut, IOut, IntTemp, ExtTemp, readingCount };
    enum StatusLine {
        VInLine,
        VOutLine,
        IOutLine,
        IntTempLine,
        ExtTempLine,
        CmlLine,
        OffLine,
        PGoodLine,
        statusLineCount
    };
    enum Chart { VInChart, VOutChart, IOutChart, TempChart, chartCount };

    QGroupBox* gbViewOptions = nullptr;
    QGroupBox* gbReadings = nullptr;
    QGroupBox* gbStatus = nullptr;
    QGroupBox* gbApplyVOut = nullptr;
    QGroupBox* gbPowerOnOff = nullptr;
    QGroupBox* gbMonitor = nullptr;
    QGroupBox* gbDetected = nullptr;
    DMWCheckBox* cShowTotalIOut = nullptr;
    DMWCheckBox* cChartExport = nullptr;
    DMWCheckBox* cShowLimits = nullptr;
    DMWComboBox* cbChartSamplesAvg = nullptr;
    DMWComboBox* cbAvgSkipPct = nullptr;
    QLabel* lReadingsIndicator = nullptr;
    QLabel* readings[readingCount] = {};
    QLabel* readingUnits[readingCount] = {};
    QLabel* lIntTempStatic = nullptr;
    QLabel* lExtTempStatic = nullptr;
    QLabel* lStatusIndicator = nullptr;
    QLabel* statusTexts[statusLineCount] = {};
    QLabel* statusIcons[statusLineCount] = {};
    QLabel* lIntTempStatusStatic = nullptr;
    QLabel* lExtTempStatusStatic = nullptr;
    QPushButton* pbClearFaults = nullptr;
    DMWLineEdit* leVout = nullptr;
    QPushButton* pbApplyVout = nullptr;
    QPushButton* pbOperationCmd = nullptr;
    QPushButton* pbOperationCode = nullptr;
    QLabel* lOperationCmd = nullptr;
    QPushButton* pbControlPin = nullptr;
    QLabel* lControlPin = nullptr;
    QPushButton* pbMonitoring = nullptr;
    QLabel* lMonitoring = nullptr;
    QLabel* lDetectedConfig0 = nullptr;
    QLabel* lDetectedConfig1 = nullptr;
    QFrame* plotsFrame = nullptr;
};

// What a family adds to the core.
struct MonitorPageHooks {
    // The parameter whose options are the OPERATION codes the picker offers;
    // none offers an empty list.
    DMTValue* operation = nullptr;
    // The phases the current and temperature charts show.
    std::function<int()> chartPhases;
    // Called at the end of every refresh (the page's tab icon).
    std::function<void()> refreshed;
    // The family's manufacturer status bits, decoded after the standard ones.
    QList<SMfrStatusBit> manufacturerStatusBits;
    // The current chart's series; none: "Total" and one per chart phase.
    std::function<QStringList()> currentSeries;
    // The temperature chart's sensor series after "CTRL" (not on a
    // single-temperature model); none: one "PT_" series per chart phase.
    std::function<QStringList()> sensorSeries;
    // The current reading's text from the series' averages; none: the first.
    std::function<QString(const Device& device, const double* averages)> currentText;
};

// The family-free logic of a status and monitor page: which areas show and
// which controls work for the selected device, monitoring and the model's
// masks; the clear-faults, VOUT, OPERATION and control-pin requests, one of
// each kind in flight, and their replies; the OPERATION code picker; the four
// charts' series, limits and ranges; the warnings on unconvertible readings.
// The page keeps the form and its slots and hands both to the core, which
// queues its requests with the page as the correlator.
class MonitorPageCore : public QObject {
    Q_OBJECT

public:
    static constexpr int pageBit = 6;

    // Builds charts, overlay titles and message labels into the form and
    // binds the option widgets and leVout. Connects nothing.
    MonitorPageCore(QScrollArea* page, const MonitorPageWidgets& widgets,
        CommonDataModel* dataModel, const MonitorPageHooks& hooks);
    ~MonitorPageCore() override;

    // The steps of the page's refresh; see the page's slots.
    void refreshUi();
    void deviceStateChanged();
    void initializePlots();
    void showIOutPhases();
    void updatePlotRanges();
    void startPlots();
    void stopPlots();
    void clearPlots();
    void plotNoSample();
    void updateReadingWarnings();
    // A telemetry sample of the device: readings (when they may be
    // converted), status lines, the activity blinkers and, unless an
    // OPERATION write of the page is in flight, the OPERATION button and LED
    // from the device's last known OPERATION value.
    void deviceMonitored(const SDeviceId& deviceId, bool monitorReadings);

    // Readings: converted, averaged, charted and exported on every sample;
    // the number labels only when asked.
    void updateReadings(const Device& device, bool updateLabels);
    // Adds the value to the window under the averaging parameters; the mean.
    double averageSample(MonitorAveragingWindow& window, double value, double skipScale);
    const MonitorAveragingWindow& averagingWindow(
        MonitorPageWidgets::Reading reading, int index = 0) const;

    // Status lines: texts, LEDs, tool tips, the change log and the tab icon.
    void updateStatus(const Device& device, const SDeviceMonitorData& sample);
    void updateTabIcon();
    static QPixmap statusLedPixmap(StatusSeverity severity);
    static QString statusToolTip(const QString& status, const QString& name1, int value1,
        const QString& name2, int value2);
    static void logStatusChange(QString name, QString oldStatus, QString newStatus);
    StatusSeverity statusSeverity(MonitorPageWidgets::StatusLine line) const
    {
        return lineSeverity[line];
    }

    // The controls.
    void clearFaults();
    void applyVOut();
    void operationCmd();
    void operationCode();
    void controlPin();
    void monitoring();

    // The replies; each is taken only with the page as correlator.
    void pmBusSendByteDone(
        void* correlator, const SDeviceId& deviceId, int command, const QString& error);
    void pmBusWriteWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusWriteByteDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void setControlPinDone(
        void* correlator, const QString& serialNumber, bool on, const QString& error);

    // Of a page's construction: the options group by the Expert flag and the
    // readings and status areas hidden and disabled; and, last, the device
    // controls of the PMBus families shown until the next refresh.
    void hideAreas();
    void showDeviceControls();

    bool isClearFaultsPending() const { return clearFaultsPending; }
    bool isVOutPending() const { return voutPending; }
    bool isOperationPending() const { return operationPending; }
    bool isControlPinPending() const { return controlPinPending; }
    bool areReadingsVisible() const { return readingsVisible; }
    bool areReadingsEnabled() const { return readingsEnabled; }
    bool isStatusVisible() const { return statusVisible; }
    bool isStatusEnabled() const { return statusEnabled; }
    void setReadingsVisible(bool visible);
    void setReadingsEnabled(bool enabled);
    void setStatusVisible(bool visible);
    void setStatusEnabled(bool enabled);
    // Sets the icon of the page's tab; false when the page has no tab.
    bool setTabIcon(const QIcon& icon);

    MonitoringPlot* plot(MonitorPageWidgets::Chart chart) const { return plots[chart]; }
    QLabel* plotMessage(MonitorPageWidgets::Chart chart) const { return messages[chart]; }
    QLabel* readingsTitle() const { return readingsTitleLabel; }
    MonitorExport* exporter() const { return monitorExport; }
    int samplesSinceReset() const { return sampleCount; }

    // A message label over a chart: blue on white, 14 pixels.
    static QLabel* createPlotMessageLabel(QWidget* parent);

    // The LED image tags of the page.
    static QString greenLed();
    static QString greyLed();

private:
    void buildCharts();
    // The single-temperature bit of the current model's general features.
    static bool singleTemperature();
    // Why the device cannot take the requested VOUT; empty when it can.
    QString voutRefusal(const Device& device, double volts) const;
    void refuseVOut();
    void showPowerGroup(Device* device, bool supported);
    void resetAverages();
    // Logs and shows a failed reply of this page.
    void reportFailure(const QString& what, const QString& title, const QString& error);
    // The checked state of the power buttons as the device last reported it.
    void restoreOperationButton();
    void restoreControlPinButton();
    // Whether the page's tab still shows the icon this page last set.
    bool tabShowsOwnIcon() const;

    QScrollArea* page;
    MonitorPageWidgets w;
    CommonDataModel* dataModel;
    MonitorPageHooks hooks;
    MonitorExport* monitorExport;
    MonitoringPlot* plots[MonitorPageWidgets::chartCount] = {};
    QLabel* messages[MonitorPageWidgets::chartCount] = {};
    QLabel* readingsTitleLabel = nullptr;

    bool readingsVisible = true;
    bool readingsEnabled = true;
    bool statusVisible = true;
    bool statusEnabled = true;
    bool clearFaultsPending = false;
    bool voutPending = false;
    bool operationPending = false;
    bool controlPinPending = false;

    int sampleCount = 0;
    MonitorAveragingWindow vinSamples;
    MonitorAveragingWindow voutSamples;
    MonitorAveragingWindow ioutSamples[5];
    MonitorAveragingWindow extTempSamples[5];
    MonitorAveragingWindow intTempSamples;

    MonitorStatusDecoder statusDecoder;
    // The LED the tab shows (a severity, or -1 for the grey one while not
    // monitored) and its icon: a tab that shows it already is left alone.
    int tabLed = -2;
    QIcon tabLedIcon;
    // Before the first sample the lines hold no state: grey.
    StatusSeverity lineSeverity[MonitorPageWidgets::statusLineCount] = { StatusSeverity::Off,
        StatusSeverity::Off, StatusSeverity::Off, StatusSeverity::Off, StatusSeverity::Off,
        StatusSeverity::Off, StatusSeverity::Off, StatusSeverity::Off };
};
