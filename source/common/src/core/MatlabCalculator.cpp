#include "MatlabCalculator.h"

#include "MatlabManager.h"

MatlabCalculator::MatlabCalculator() = default;

void MatlabCalculator::initialize(QObject* dataModel)
{
    m_dataModel = dataModel;
}

bool MatlabCalculator::isAnyCalculationPending(QString& busyId) const
{
    busyId.clear();
    return false;
}

bool MatlabCalculator::runPendingCalculations()
{
    return MatlabManager::instance()->initialize();
}
