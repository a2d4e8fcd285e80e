#pragma once

#include "DMTValue.h"
#include "SCompensatorId.h"

#include <QTimer>

// The single-shot debounce timer of one calculation (the frequency
// configuration, or one compensator set), with its request counts.
class MatlabCalcTimer : public QTimer {
    Q_OBJECT

public:
    MatlabCalcTimer(int interval, int index, int kind);

    SCompensatorId compensatorId() const;

    int requestCount() const { return m_requestCount; }
    int pendingCount() const { return m_pendingCount; }
    // A request was sent: both counts go up.
    void countRequest();
    // An answer came: one request fewer pending, never below 0.
    void countAnswer();

    bool isSuspended() const { return m_suspended; }
    void setSuspended(bool suspended);

signals:
    void timedout(SCompensatorId compensatorId);
    void inputsChanged(SCompensatorId compensatorId, DMTValue* pDMT);

public slots:
    // Emit nothing while suspended.
    void sendTimedout();
    void whenInputsChanged();

private:
    int m_index;
    int m_kind;
    int m_requestCount = 0;
    int m_pendingCount = 0;
    bool m_suspended = false;
};
