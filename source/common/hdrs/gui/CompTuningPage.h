#pragma once

#include "CompTuningPageCore.h"
#include "CompTuningPageWiring.h"
#include "PageFrame.h"
#include "SCompensatorId.h"
#include "SDeviceId.h"

#include <QList>
#include <QScrollArea>
#include <QString>

class TabIconizer;
struct SGlobalModel;

// The frame of the "Compensator Tuning" page of both families: the form on
// the page, the shared tuning page core with the family's hooks, and the
// connections. A family page declares the slots, which forward to the core.
class CompTuningPage : public QScrollArea {
public:
    CompTuningPageCore* core() const { return pageCore; }

protected:
    // Result-file sets of BodeResults::fileSets the page charts.
    enum ResultPlot { OpenAndClosedLoop, LoopGain, CbcLoopGain, SinglePhase, NPhase };

    CompTuningPage(QWidget* parent, SGlobalModel* models) : QScrollArea(parent), models(models) { }

    // Builds the form on the page and the core with the family's hooks;
    // connectCompTuningPage() connects the page once its own connections
    // are made.
    template<class Page>
    void build(Page* page, const CompTuningPageHooks& hooks)
    {
        tabIconizer = PageFrame::build(this, QStringLiteral("Compensator Tuning"),
            [page](QWidget* inner) { page->setupUi(inner); });
        setWidgetResizable(true);
        pageCore
            = new CompTuningPageCore(this, compTuningWidgets(page), models, tabIconizer, hooks);
    }

    TabIconizer* tabIconizer = nullptr;
    SGlobalModel* models = nullptr;
    CompTuningPageCore* pageCore = nullptr;
};

// The definitions of a tuning page's slots, as its class declares them (the
// page's own slots, in the order of the page's description), each forwarding
// to the page's core.
#define VRC_COMP_TUNING_PAGE_SLOTS(Page)                                                           \
    void Page::whenMatlabDataFilesReady(eMatlabCalcType matlabCalcType, bool showGraphs)           \
    {                                                                                              \
        pageCore->whenMatlabDataFilesReady(matlabCalcType, showGraphs);                            \
    }                                                                                              \
    void Page::refreshUi()                                                                         \
    {                                                                                              \
        pageCore->refreshUi();                                                                     \
    }                                                                                              \
    void Page::resetCompensatorTuning()                                                            \
    {                                                                                              \
        pageCore->resetCompensatorTuning();                                                        \
    }                                                                                              \
    void Page::replot(bool clear)                                                                  \
    {                                                                                              \
        pageCore->replot(clear);                                                                   \
    }                                                                                              \
    void Page::whenEnableScalingChanges()                                                          \
    {                                                                                              \
        replot(true);                                                                              \
    }                                                                                              \
    void Page::whenBodePlotTestChanges()                                                           \
    {                                                                                              \
        replot(true);                                                                              \
    }                                                                                              \
    void Page::whenBaseCompensatorChanges()                                                        \
    {                                                                                              \
        pageCore->whenBaseCompensatorChanges();                                                    \
    }                                                                                              \
    void Page::whenBaseCompensatorScalerChanges()                                                  \
    {                                                                                              \
        pageCore->whenBaseCompensatorScalerChanges();                                              \
    }                                                                                              \
    void Page::performMatlabCalculations()                                                         \
    {                                                                                              \
        pageCore->performMatlabCalculations();                                                     \
    }                                                                                              \
    void Page::syncPlots()                                                                         \
    {                                                                                              \
        pageCore->syncPlots();                                                                     \
    }                                                                                              \
    void Page::matlabCalculateCompQueue(                                                           \
        void* correlator, SCompensatorId compensatorId, bool calculate, bool showGraphs)           \
    {                                                                                              \
        pageCore->matlabCalculateCompQueue(correlator, compensatorId, calculate, showGraphs);      \
    }                                                                                              \
    void Page::matlabCalculateCompDone(void* correlator, SCompensatorId compensatorId,             \
        bool calculate, bool showGraphs, QString error)                                            \
    {                                                                                              \
        pageCore->matlabCalculateCompDone(                                                         \
            correlator, compensatorId, calculate, showGraphs, error);                              \
    }                                                                                              \
    void Page::readRegistersDone(void* correlator, SDeviceId deviceId, QList<int> regAddresses,    \
        QList<int> regValues, QString error)                                                       \
    {                                                                                              \
        pageCore->readRegistersDone(correlator, deviceId, regAddresses, regValues, error);         \
    }
