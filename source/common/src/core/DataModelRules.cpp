#include "DataModelRules.h"

#include "DMTValue.h"
#include "DataModelBase.h"

DataModelRules::DataModelRules(QObject* parent) : QObject(parent) { }

void DataModelRules::setup(DataModelBase* model)
{
    m_model = model;
    connect(model, &DataModelBase::signalValidate, this, &DataModelRules::validate,
        Qt::UniqueConnection);
}

void DataModelRules::validate(DMTValue* pDMT, bool isImpacted)
{
    Q_UNUSED(isImpacted);
    if (!pDMT)
        return;
    const bool applicable = !m_model || m_model->isUsed(pDMT);
    pDMT->errors().clear();
    pDMT->warnings().clear();
    if (!applicable) {
        pDMT->setState(DMTValue::NOT_VALIDATED, true);
        return;
    }
    pDMT->validate();
    int state = DMTValue::OK;
    if (!pDMT->errors().isEmpty())
        state = DMTValue::ERROR;
    else if (!pDMT->warnings().isEmpty())
        state = DMTValue::WARN;
    pDMT->setState(state, true);
}
