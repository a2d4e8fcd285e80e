#pragma once

#include "CalculationStatus.h"
#include "Matlab.h"
#include "SCompensatorId.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class CommonDataModel;
class CompensatorRecord;
class DMTString;
class DMTValue;
class MatlabCalcTimer;
struct SCalculationRequest;

// Decides when the compensation calculations run for one working parameter
// model: the frequency configuration and the analysis or calculation of each
// compensator set. Input changes are debounced per calculation; requests go
// to the calculation manager and the answers are written back into the model.
//
// With the MATLAB mode off no timer exists and nothing is sent: every page
// request is answered with an error on a later pass of the event loop.
class MatlabCalculator : public QObject, public CalculationStatus {
    Q_OBJECT

public:
    // Debounce interval of the calculation timers.
    static constexpr int defaultTimerInterval = 100;

    MatlabCalculator();
    ~MatlabCalculator() override;

    // Keeps the model; with the MATLAB mode on also builds the timers and
    // connections and analyses every compensator set at once.
    void initialize(QObject* dataModel);
    CommonDataModel* dataModel() const { return m_dataModel; }

    // One calculation for a page (or the scheduler itself). Exactly one
    // calculateDone answers each calculateQueue, carrying the correlator.
    void calculateRequest(void* correlator, SCompensatorId id, bool calculate, bool showGraphs);

    // True when a calculation of which's kind (0: any) is due or unanswered;
    // busy names it, else {-1, 0}. which's index is not looked at.
    bool isCalculationPending(const SCompensatorId& which, SCompensatorId& busy) const;
    // The same for every kind, with busy as text; empty when none.
    bool isAnyCalculationPending(QString& busyId) const override;

    // Initialises the calculation manager and fires every calculation that is
    // not suspended; false when the manager cannot be initialised.
    bool runPendingCalculations();

    // The values that feed, and that are written by, one calculation.
    QList<DMTValue*> inputValues(SCompensatorId id, bool calculate) const;
    QList<DMTValue*> outputValues(SCompensatorId id, bool calculate) const;

    // Key of a calculation in the maps: index * 4 + kind.
    static int timerKey(SCompensatorId id);
    // The calculation's status text: empty, the error or "uninitialized".
    DMTString* statusValue(SCompensatorId id) const;
    // The timer of a key, or null.
    MatlabCalcTimer* timer(int key) const { return m_timers.value(key, nullptr); }

    // Test seam: the debounce interval of every timer, present and future.
    void setTimerInterval(int milliseconds);

    // Translation between the model and the calculation records.
    Matlab::FreqInParams generateFreqInParams(SCompensatorId id) const;
    Matlab::CompInParams generateCompInParams(
        SCompensatorId id, bool calculate, bool showGraphs) const;
    void parseFreqOutParams(
        SCompensatorId id, const Matlab::FreqInParams& in, const Matlab::FreqOutParams& out);
    void parseCompOutParams(SCompensatorId id, const Matlab::CompInParams& in,
        const Matlab::CompOutParams& out, bool calculate);
    bool areInputsValid(SCompensatorId id, const QList<DMTValue*>& values) const;
    bool areInputsDifferent(SCompensatorId id, const QList<DMTValue*>& values,
        QMap<DMTValue*, QString>& saved) const;
    void saveParams(SCompensatorId id, bool inputs, const QList<DMTValue*>& values,
        QMap<DMTValue*, QString>& saved) const;
    // A number formatted at its precision without trailing zeros; any other
    // value as its text.
    static QString valueText(const QObject* value);

signals:
    void calculateQueue(void* correlator, SCompensatorId compensatorId, bool calculate,
        bool showGraphs);
    void calculateDone(void* correlator, SCompensatorId compensatorId, bool calculate,
        bool showGraphs, QString error);

private slots:
    // A request record was handed to the manager.
    void calculateQueue(void* correlator);
    void calculateDone(void* correlator, const Matlab::CompInParams& in,
        const Matlab::CompOutParams& out, const QString& error);
    void calculateDone(void* correlator, const Matlab::FreqInParams& in,
        const Matlab::FreqOutParams& out, const QString& error);
    void calculateInputsChanged(SCompensatorId compensatorId, DMTValue* pDMT);
    void calculateAll();
    void calculate(SCompensatorId compensatorId);

private:
    // The coefficient record of a compensator set, or null.
    CompensatorRecord* record(SCompensatorId id) const;
    // Announces a refused request: calculateQueue now, calculateDone with the
    // error on a later pass of the event loop.
    void refuse(void* correlator, SCompensatorId id, bool calculate, bool showGraphs,
        const QString& error);
    // The request record at that address, or null when it is not in flight.
    SCalculationRequest* findRequest(void* correlator) const;
    // Counts the answer, reports it and forgets the request.
    void finishRequest(SCalculationRequest* request, const QString& error);
    // Fires every timer that is not suspended, in key order.
    void emitTimedout();

    CommonDataModel* m_dataModel = nullptr;
    QList<SCalculationRequest*> m_requests;
    QMap<int, MatlabCalcTimer*> m_timers;
    mutable QMap<int, QMap<DMTValue*, QString>> m_savedValues;
    int m_timerInterval = defaultTimerInterval;
};
