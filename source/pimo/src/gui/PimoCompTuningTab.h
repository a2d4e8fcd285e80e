#pragma once

#include "CompTuningPageCore.h"
#include "SCompensatorId.h"
#include "SDeviceId.h"
#include "ui_PimoCompTuningTab.h"

#include <QList>
#include <QScrollArea>
#include <QString>

class TabIconizer;
struct SGlobalModel;

// The Pimo "Compensator Tuning" page: the base compensator, its scaling and
// the gain-phase test, carried into a configured device at once through
// on-the-fly register updates; with the MATLAB mode the calculations and Bode
// charts of the base compensator. The form and the slots are the page's; the
// logic is the shared tuning page core.
class PimoCompTuningTab : public QScrollArea, public Ui::PimoCompTuningTab {
    Q_OBJECT

public:
    PimoCompTuningTab(QWidget* parent, SGlobalModel* models);

    CompTuningPageCore* core() const { return pageCore; }

private:
    template <class Page> friend void connectCompTuningPage(Page* page, SGlobalModel* models);

private slots:
    void whenMatlabDataFilesReady(eMatlabCalcType matlabCalcType, bool showGraphs);
    void refreshUi();
    void resetCompensatorTuning();
    void replot(bool clear);
    void whenEnableScalingChanges();
    void whenBodePlotTestChanges();
    void whenBaseCompensatorChanges();
    void whenBaseCompensatorScalerChanges();
    void performMatlabCalculations();
    void syncPlots();
    void matlabCalculateCompQueue(
        void* correlator, SCompensatorId compensatorId, bool calculate, bool showGraphs);
    void matlabCalculateCompDone(void* correlator, SCompensatorId compensatorId, bool calculate,
        bool showGraphs, QString error);
    void readRegistersDone(void* correlator, SDeviceId deviceId, QList<int> regAddresses,
        QList<int> regValues, QString error);

private:
    void updateDeviceRegisters();

    TabIconizer* tabIconizer = nullptr;
    SGlobalModel* models = nullptr;
    CompTuningPageCore* pageCore = nullptr;
};
