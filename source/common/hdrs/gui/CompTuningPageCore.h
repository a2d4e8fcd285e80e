#pragma once

#include "SCompensatorId.h"
#include "SDeviceId.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class CommonDataModel;
class CompTuningPush;
class DMWComboBox;
class DMWDoubleSpinBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class TabIconizer;
struct SCompCap;
struct SGlobalModel;

// The calculation kind a page plots the results of (Ccm or Trz).
using eMatlabCalcType = SCompensatorId::Kind;

// The widgets of a compensator tuning page form that the core drives.
struct CompTuningPageWidgets {
    DMWComboBox* cbBaseCompensator = nullptr;
    DMWDoubleSpinBox* dsbBaseCompensatorScaler = nullptr;
    DMWComboBox* cbBodePlotTest = nullptr;
    QCheckBox* cEnableScaling = nullptr;
    QLabel* lEnableScaling = nullptr;
    QLabel* lInputInformation = nullptr;
    QLabel* lBaseCompensatorDetails = nullptr;
    QLabel* lBaseCompensatorScalerDetails = nullptr;
    QGroupBox* gbOutput = nullptr;
    QPushButton* pbPlot = nullptr;
    QComboBox* cbPlotSelector = nullptr;
    QStackedWidget* swSteadyStatePlot = nullptr;
    QStackedWidget* swTransientPlot = nullptr;
};

// What a family adds to the core.
struct CompTuningPageHooks {
    // The result-file sets (rows of BodeResults::fileSets) charted after a
    // calculation, in order.
    std::function<QList<int>()> resultPlots;
};

// The family-free logic of a compensator tuning page: the capacitor-set and
// scaling texts of the base compensator, the information line, the tuning
// push to the selected device on every change (CompTuningPush), and with the
// MATLAB mode the steady-state and transient calculations of the base
// compensator and the Bode charts of their result files. The page keeps the
// form, its slots and its connections and hands them to the core; requests
// carry the page as the correlator.
class CompTuningPageCore : public QObject {
    Q_OBJECT

public:
    static constexpr int pageBit = 8;

    // Binds the three parameter widgets, sets the automatic-update box
    // checked and visible only in the Expert mode. Connects nothing but the
    // push's write replies.
    CompTuningPageCore(QScrollArea* page, const CompTuningPageWidgets& widgets,
        SGlobalModel* record, TabIconizer* tabIconizer, const CompTuningPageHooks& hooks);
    ~CompTuningPageCore() override;

    // The base compensator as an index of both the compensator and the
    // capacitor-set lists; -1 when the value is out of range or no number.
    static int baseIndex(const CommonDataModel* model);
    // "<b>Capacitor set for compensator %1 defined as:</b>..." of a set.
    static QString capacitorSetText(const SCompCap& set, int index);
    // "<b>Scaling by a factor of %1 gives:</b>..." of a set and factor.
    static QString scalingText(const SCompCap& set, double factor);
    // The information line's warning for its text.
    static QString warningText(const QString& text);

    // The page's slots.
    void refreshUi();
    void resetCompensatorTuning();
    void replot(bool clear);
    void whenBaseCompensatorChanges();
    void whenBaseCompensatorScalerChanges();
    void readRegistersDone(void* correlator, const SDeviceId& deviceId,
        const QList<int>& regAddresses, const QList<int>& regValues, const QString& error);
    // A virtual OTP sequence's reply: pushes again only after a successful
    // sequence of the selected device.
    void virtualOtpSequenceDone(const SDeviceId& deviceId, const QString& error);
    // The register scaling: the tuning pushed to the selected device.
    void updateDeviceRegisters();

    // The calculation side (MATLAB mode).
    void performMatlabCalculations();
    void syncPlots();
    void matlabCalculateCompQueue(
        void* correlator, const SCompensatorId& compensatorId, bool calculate, bool showGraphs);
    void matlabCalculateCompDone(void* correlator, const SCompensatorId& compensatorId,
        bool calculate, bool showGraphs, const QString& error);
    void whenMatlabDataFilesReady(int matlabCalcType, bool showGraphs);

    int pendingCalculations() const { return m_pendingCalculations; }
    double lastScaler() const { return m_lastScaler; }
    int lastBaseCompensator() const { return m_lastBaseCompensator; }
    CompTuningPush* push() const { return m_push; }
    CommonDataModel* dataModel() const { return m_dataModel; }

private:
    void startCalculation(const SCompensatorId& id, bool calculate, bool showGraphs);
    void requestCalculation(const SCompensatorId& id, bool calculate, bool showGraphs,
        const QList<class DMTValue*>& inputs);
    // A reply of this page's current run.
    bool isRunReply(void* correlator, const SCompensatorId& compensatorId) const;

    QScrollArea* m_page;
    CompTuningPageWidgets w;
    SGlobalModel* m_record;
    CommonDataModel* m_dataModel;
    TabIconizer* m_tabIconizer;
    CompTuningPageHooks m_hooks;
    CompTuningPush* m_push;
    int m_pendingCalculations = 0;
    double m_lastScaler = -1.0;
    int m_lastBaseCompensator = -1;
};
