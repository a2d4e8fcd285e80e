#include "PimoProgramTab.h"

// End-of-line calibration and diagnostics logging.

QString PimoProgramTab::getOffsetExplanation(int offset)
{
    Q_UNUSED(offset)
    return QString();
}

void PimoProgramTab::collectDiagnosticsDone(
    void*, SDeviceId, QMap<int, int>, QMap<int, int>, QString)
{ }

void PimoProgramTab::on_pbLogDiagnostics_clicked() { }

void PimoProgramTab::on_pbCalibrateCurrent_clicked() { }

void PimoProgramTab::on_pbResetCurrent_clicked() { }

void PimoProgramTab::on_pbCalibrateExtTemp_clicked() { }

void PimoProgramTab::on_pbResetExtTemp_clicked() { }

void PimoProgramTab::on_pbProgramCurrentCalibration_clicked() { }

void PimoProgramTab::on_pbProgramExtTempCalibration_clicked() { }
