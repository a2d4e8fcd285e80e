#include "MatlabCalculator.h"

#include "CommonDataModel.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "MatlabCalcTimer.h"
#include "MatlabManager.h"
#include "SCalculationRequest.h"
#include "Settings.h"

#include <QDebug>

namespace {

bool sameId(const SCompensatorId& a, const SCompensatorId& b)
{
    return a.index == b.index && a.kind == b.kind;
}

bool isCompensatorSet(const SCompensatorId& id)
{
    return id.kind == SCompensatorId::Ccm || id.kind == SCompensatorId::Trz;
}

} // namespace

MatlabCalculator::MatlabCalculator() : QObject(nullptr)
{
    qRegisterMetaType<SCompensatorId>("SCompensatorId");
}

MatlabCalculator::~MatlabCalculator()
{
    qDeleteAll(m_timers);
    m_timers.clear();
    qDeleteAll(m_requests);
    m_requests.clear();
}

int MatlabCalculator::timerKey(SCompensatorId id)
{
    return id.index * 4 + id.kind;
}

void MatlabCalculator::setTimerInterval(int milliseconds)
{
    m_timerInterval = milliseconds;
    for (MatlabCalcTimer* timer : qAsConst(m_timers))
        timer->setInterval(milliseconds);
}

void MatlabCalculator::initialize(QObject* dataModel)
{
    m_dataModel = qobject_cast<CommonDataModel*>(dataModel);
    if (!ModeFlags::matlab || !m_dataModel)
        return;

    auto addTimer = [this](int index, int kind) {
        SCompensatorId id;
        id.index = index;
        id.kind = kind;
        const int key = timerKey(id);
        if (!m_timers.contains(key))
            m_timers.insert(key, new MatlabCalcTimer(m_timerInterval, index, kind));
    };
    addTimer(0, SCompensatorId::Frequency);
    for (int i = 0; i < m_dataModel->compensatorList.size(); ++i) {
        addTimer(i, SCompensatorId::Ccm);
        addTimer(i, SCompensatorId::Trz);
    }

    MatlabManager* manager = MatlabManager::instance();
    connect(manager,
        qOverload<void*, const Matlab::CompInParams&, const Matlab::CompOutParams&,
            const QString&>(&MatlabManager::calculateDone),
        this,
        qOverload<void*, const Matlab::CompInParams&, const Matlab::CompOutParams&,
            const QString&>(&MatlabCalculator::calculateDone),
        Qt::UniqueConnection);
    connect(manager,
        qOverload<void*, const Matlab::FreqInParams&, const Matlab::FreqOutParams&,
            const QString&>(&MatlabManager::calculateDone),
        this,
        qOverload<void*, const Matlab::FreqInParams&, const Matlab::FreqOutParams&,
            const QString&>(&MatlabCalculator::calculateDone),
        Qt::UniqueConnection);
    connect(manager, &MatlabManager::initialized, this, &MatlabCalculator::calculateAll,
        Qt::UniqueConnection);

    for (MatlabCalcTimer* timer : qAsConst(m_timers)) {
        for (DMTValue* value : inputValues(timer->compensatorId(), false)) {
            connect(value, &DMTValue::signalSet, timer, &MatlabCalcTimer::whenInputsChanged,
                Qt::UniqueConnection);
            connect(value, &DMTValue::signalState, timer, &MatlabCalcTimer::whenInputsChanged,
                Qt::UniqueConnection);
        }
        connect(timer, &MatlabCalcTimer::inputsChanged, this,
            &MatlabCalculator::calculateInputsChanged, Qt::UniqueConnection);
        connect(timer, &MatlabCalcTimer::timedout, this, &MatlabCalculator::calculate,
            Qt::UniqueConnection);
    }

    // Every compensator set is analysed at once; the frequency waits for a
    // change.
    for (MatlabCalcTimer* timer : qAsConst(m_timers)) {
        if (timer->compensatorId().kind != SCompensatorId::Frequency)
            timer->sendTimedout();
    }

    connect(m_dataModel, &DataModelBase::bulkOperationEnded, this,
        &MatlabCalculator::calculateAll, Qt::UniqueConnection);
}

CompensatorRecord* MatlabCalculator::record(SCompensatorId id) const
{
    if (!m_dataModel || !isCompensatorSet(id) || id.index < 0
        || id.index >= m_dataModel->compensatorList.size())
        return nullptr;
    SCompComp* compensator = m_dataModel->compensatorList.at(id.index);
    return id.kind == SCompensatorId::Ccm ? &compensator->ccmRecord : &compensator->trzRecord;
}

DMTString* MatlabCalculator::statusValue(SCompensatorId id) const
{
    if (!m_dataModel)
        return nullptr;
    if (id.kind == SCompensatorId::Frequency)
        return &m_dataModel->MatlabFreqCalcError;
    CompensatorRecord* set = record(id);
    return set ? &set->MatlabCompCalcError : nullptr;
}

// ---------------------------------------------------------------------------
// Requests and answers

void MatlabCalculator::refuse(
    void* correlator, SCompensatorId id, bool calculate, bool showGraphs, const QString& error)
{
    emit calculateQueue(correlator, id, calculate, showGraphs);
    QMetaObject::invokeMethod(
        this,
        [this, correlator, id, calculate, showGraphs, error] {
            emit calculateDone(correlator, id, calculate, showGraphs, error);
        },
        Qt::QueuedConnection);
}

void MatlabCalculator::calculateRequest(
    void* correlator, SCompensatorId id, bool calculate, bool showGraphs)
{
    if (!ModeFlags::matlab) {
        qWarning().noquote() << QStringLiteral(
            "MatlabCalculator: CalculateRequest called when in NO_MATLAB mode");
        refuse(correlator, id, calculate, showGraphs, QStringLiteral("MATLAB is not in use"));
        return;
    }

    // Keys of foreign identifiers may meet a timer of another calculation.
    MatlabCalcTimer* timer = m_timers.value(timerKey(id), nullptr);
    if (!timer || !sameId(timer->compensatorId(), id)) {
        qWarning().noquote()
            << QStringLiteral("MatlabCalculator: CalculateRequest refused for %1 (no such calculation)")
                   .arg(id.toString());
        refuse(correlator, id, calculate, showGraphs,
            QStringLiteral("No calculation for %1").arg(id.toString()));
        return;
    }

    auto* request = new SCalculationRequest;
    request->correlator = correlator;
    request->timer = timer;
    request->calculate = calculate;
    request->showGraphs = showGraphs;
    request->compensatorId = id;
    m_requests.append(request);

    MatlabManager* manager = MatlabManager::instance();
    if (id.kind == SCompensatorId::Frequency) {
        const Matlab::FreqInParams in = generateFreqInParams(id);
        calculateQueue(request);
        emit manager->calculateQueue(request, in);
    } else {
        const Matlab::CompInParams in = generateCompInParams(id, calculate, showGraphs);
        calculateQueue(request);
        emit manager->calculateQueue(request, in);
    }
}

SCalculationRequest* MatlabCalculator::findRequest(void* correlator) const
{
    for (SCalculationRequest* request : m_requests) {
        if (request == correlator)
            return request;
    }
    return nullptr;
}

void MatlabCalculator::calculateQueue(void* correlator)
{
    SCalculationRequest* request = findRequest(correlator);
    if (!request)
        return;
    const SCompensatorId id = request->compensatorId;
    request->timer->countRequest();
    saveParams(id, true, inputValues(id, request->calculate), m_savedValues[timerKey(id)]);
    emit calculateQueue(request->correlator, id, request->calculate, request->showGraphs);
}

void MatlabCalculator::finishRequest(SCalculationRequest* request, const QString& error)
{
    request->timer->countAnswer();
    const SCalculationRequest answered = *request;
    m_requests.removeOne(request);
    delete request;
    emit calculateDone(answered.correlator, answered.compensatorId, answered.calculate,
        answered.showGraphs, error);
}

void MatlabCalculator::calculateDone(void* correlator, const Matlab::CompInParams& in,
    const Matlab::CompOutParams& out, const QString& error)
{
    SCalculationRequest* request = findRequest(correlator);
    if (!request)
        return;
    const SCompensatorId id = request->compensatorId;
    qDebug().noquote() << QStringLiteral("MatlabCalculator: Calculation done for %1, queued %2, total %3")
                              .arg(id.toString())
                              .arg(request->timer->pendingCount() - 1)
                              .arg(request->timer->requestCount());
    QMap<DMTValue*, QString>& saved = m_savedValues[timerKey(id)];
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("MatlabCalculator: Calculation failed for %1 (error: %2)")
                                    .arg(id.toString(), error);
    } else {
        parseCompOutParams(id, in, out, request->calculate);
        saveParams(id, false, outputValues(id, request->calculate), saved);
    }
    // A failed search for new coefficients says nothing about the present ones.
    if (!(request->calculate && !error.isEmpty())) {
        if (DMTString* status = statusValue(id)) {
            status->setValue(error);
            saved[status] = error;
        }
    }
    finishRequest(request, error);
}

void MatlabCalculator::calculateDone(void* correlator, const Matlab::FreqInParams& in,
    const Matlab::FreqOutParams& out, const QString& error)
{
    SCalculationRequest* request = findRequest(correlator);
    if (!request)
        return;
    const SCompensatorId id = request->compensatorId;
    qDebug().noquote() << QStringLiteral("MatlabCalculator: Calculation done for %1, queued %2, total %3")
                              .arg(id.toString())
                              .arg(request->timer->pendingCount() - 1)
                              .arg(request->timer->requestCount());
    QMap<DMTValue*, QString>& saved = m_savedValues[timerKey(id)];
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("MatlabCalculator: Calculation failed for %1 (error: %2)")
                                    .arg(id.toString(), error);
    } else {
        parseFreqOutParams(id, in, out);
        saveParams(id, false, outputValues(id, false), saved);
    }
    if (DMTString* status = statusValue(id)) {
        status->setValue(error);
        saved[status] = error;
    }
    finishRequest(request, error);
}

// ---------------------------------------------------------------------------
// Scheduling

void MatlabCalculator::calculateInputsChanged(SCompensatorId compensatorId, DMTValue* pDMT)
{
    if (!MatlabManager::instance()->isInitialized() || !m_dataModel)
        return;
    if (m_dataModel->isBulkOperationActive())
        return;
    if (pDMT && !inputValues(compensatorId, false).contains(pDMT))
        return;
    if (MatlabCalcTimer* timer = m_timers.value(timerKey(compensatorId), nullptr))
        timer->start();
}

void MatlabCalculator::calculate(SCompensatorId compensatorId)
{
    if (suspendAutoCalc.value() || !m_dataModel)
        return;
    const SCompensatorId id = compensatorId;
    const int key = timerKey(id);
    MatlabCalcTimer* timer = m_timers.value(key, nullptr);
    DMTString* status = statusValue(id);
    if (!timer || !status)
        return;
    timer->stop();

    const QList<DMTValue*> inputs = inputValues(id, false);
    QMap<DMTValue*, QString>& saved = m_savedValues[key];

    if (isCompensatorSet(id)) {
        SCompensatorId frequency;
        frequency.kind = SCompensatorId::Frequency;
        SCompensatorId busy;
        if (isCalculationPending(frequency, busy)) {
            timer->start();
            return;
        }
        if (!record(id)->hasCoefficients()) {
            saveParams(id, true, inputs, saved);
            status->setValue(QStringLiteral("uninitialized"));
            saved[status] = status->toString();
            qDebug().noquote()
                << QStringLiteral(
                       "MatlabCalculator: Skipped calculate for %1 as analyze inputs not initialized")
                       .arg(id.toString());
            return;
        }
    }

    if (!m_dataModel->isCompUsed(id.kind == SCompensatorId::Frequency ? 0 : id.index)) {
        qDebug().noquote() << QStringLiteral("MatlabCalculator: Bypassing calculate for %1 as it is not used")
                                  .arg(id.toString());
        return;
    }

    const bool wasSuspended = timer->isSuspended();
    timer->setSuspended(true);
    status->setValue(QString());
    const bool valid = areInputsValid(id, inputs);
    status->setValue(saved.value(status));
    timer->setSuspended(wasSuspended);
    if (!valid) {
        qDebug().noquote() << QStringLiteral("MatlabCalculator: Skipped calculation for %1 as inputs are invalid")
                                  .arg(id.toString());
        return;
    }

    if (!areInputsDifferent(id, inputs, saved)
        && (m_dataModel->MfrVinffNom.value() != 0 || timer->requestCount() > 1)) {
        qDebug().noquote() << QStringLiteral("MatlabCalculator: Skipped calculation for %1 as inputs are unchanged")
                                  .arg(id.toString());
        for (DMTValue* value : outputValues(id, false)) {
            const QString text = saved.value(value);
            if (!text.isEmpty())
                value->setFromString(text);
        }
        return;
    }

    qDebug().noquote() << QStringLiteral("MatlabCalculator: Performing calculation for %1")
                              .arg(id.toString());
    calculateRequest(this, id, false, false);
}

bool MatlabCalculator::isCalculationPending(const SCompensatorId& which, SCompensatorId& busy) const
{
    busy = SCompensatorId();
    for (const MatlabCalcTimer* timer : m_timers) {
        const SCompensatorId id = timer->compensatorId();
        if (which.kind != SCompensatorId::All && id.kind != which.kind)
            continue;
        if (timer->isActive() || timer->pendingCount() != 0) {
            busy = id;
            return true;
        }
    }
    return false;
}

bool MatlabCalculator::isAnyCalculationPending(QString& busyId) const
{
    SCompensatorId busy;
    const bool pending = isCalculationPending(SCompensatorId(), busy);
    busyId = pending ? busy.toString() : QString();
    return pending;
}

void MatlabCalculator::emitTimedout()
{
    // A calculation may send at once; the map itself does not change.
    for (MatlabCalcTimer* timer : qAsConst(m_timers))
        timer->sendTimedout();
}

bool MatlabCalculator::runPendingCalculations()
{
    const bool initialized = MatlabManager::instance()->initialize();
    if (initialized)
        emitTimedout();
    return initialized;
}

void MatlabCalculator::calculateAll()
{
    if (!MatlabManager::instance()->isInitialized())
        return;
    const CommonDataModel* current
        = currentGlobalModel && currentGlobalModel->dataModel ? currentGlobalModel->dataModel
                                                              : m_dataModel;
    const int count = current ? current->compensatorList.size() : 0;
    for (MatlabCalcTimer* timer : qAsConst(m_timers))
        timer->setSuspended(timer->compensatorId().index >= count);
    emitTimedout();
}
