#include "BelvantaCalibrateExtTemp.h"

BelvantaCalibrateExtTemp::BelvantaCalibrateExtTemp(QWidget* parent, QObject* dataModel)
    : QWizard(parent), m_dataModel(dataModel)
{
    setWindowTitle(tr("Calibrate External Temperature"));
}
