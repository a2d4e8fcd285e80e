#pragma once

#include "CompTuningPage.h"
#include "ui_PimoCompTuningTab.h"

// The Pimo "Compensator Tuning" page: the shared tuning page on the Pimo
// form. Its charts add the loop gain for experts and the cycle-by-cycle loop
// gain; n phases follow the model's phase configuration.
class PimoCompTuningTab : public CompTuningPage, public Ui::PimoCompTuningTab {
    Q_OBJECT

public:
    PimoCompTuningTab(QWidget* parent, SGlobalModel* models);

private:
    template<class Page>
    friend void connectCompTuningPage(Page* page, SGlobalModel* models);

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
};
