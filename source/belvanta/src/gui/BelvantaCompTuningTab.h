#pragma once

#include "CompTuningPage.h"
#include "ui_BelvantaCompTuningTab.h"

// The Belvanta "Compensator Tuning" page: the shared tuning page on the
// Belvanta form. Its charts: single phase always, n phases for a multi-phase
// module, the output impedance for experts.
class BelvantaCompTuningTab : public CompTuningPage, public Ui::BelvantaCompTuningTab {
    Q_OBJECT

public:
    BelvantaCompTuningTab(QWidget* parent, SGlobalModel* models);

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
