#include "MatlabCalcTimer.h"

#include "DMTValue.h"

MatlabCalcTimer::MatlabCalcTimer(int interval, int index, int kind)
    : QTimer(nullptr), m_index(index), m_kind(kind)
{
    setInterval(interval);
    setSingleShot(true);
    connect(this, &QTimer::timeout, this, &MatlabCalcTimer::sendTimedout);
}

SCompensatorId MatlabCalcTimer::compensatorId() const
{
    SCompensatorId id;
    id.index = m_index;
    id.kind = m_kind;
    return id;
}

void MatlabCalcTimer::countRequest()
{
    ++m_requestCount;
    ++m_pendingCount;
}

void MatlabCalcTimer::countAnswer()
{
    m_pendingCount = qMax(0, m_pendingCount - 1);
}

void MatlabCalcTimer::setSuspended(bool suspended)
{
    m_suspended = suspended;
}

void MatlabCalcTimer::sendTimedout()
{
    if (!m_suspended)
        emit timedout(compensatorId());
}

void MatlabCalcTimer::whenInputsChanged()
{
    if (!m_suspended)
        emit inputsChanged(compensatorId(), qobject_cast<DMTValue*>(sender()));
}
