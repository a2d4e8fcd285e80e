#pragma once

#include "CalculationStatus.h"

#include <QObject>
#include <QPointer>

// Decides when the compensation calculations run for one working parameter
// model. With the MATLAB mode off no calculation timer exists, so nothing is
// ever pending.
class MatlabCalculator : public QObject, public CalculationStatus {
    Q_OBJECT

public:
    MatlabCalculator();

    // Keeps the data model.
    void initialize(QObject* dataModel);
    QObject* dataModel() const { return m_dataModel; }

    bool isAnyCalculationPending(QString& busyId) const override;

    // Initialises the calculation manager and runs the pending calculations
    // (there are none while the MATLAB mode is off); false when the manager
    // cannot be initialised.
    bool runPendingCalculations();

private:
    QPointer<QObject> m_dataModel;
};
