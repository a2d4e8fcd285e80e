#include "BelvantaCalibrateCurrent.h"

BelvantaCalibrateCurrent::BelvantaCalibrateCurrent(QWidget* parent, QObject* dataModel)
    : QWizard(parent), m_dataModel(dataModel)
{
    setWindowTitle(tr("Calibrate Current"));
}
