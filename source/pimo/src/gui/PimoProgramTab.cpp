#include "PimoProgramTab.h"

#include "CommonDataModel.h"
#include "DeviceCheck.h"
#include "GlobalModelRecords.h"
#include "PimoCalibrateCurrent.h"
#include "PimoCalibrateExtTemp.h"
#include "PimoExportOptions.h"
#include "PimoOtpMap.h"

namespace {

ProgramPageFamily pimoFamily()
{
    ProgramPageFamily family;
    family.debugIgnoresPowerGood = true;
    family.temperatureCompensationValid = &DeviceCheck::checkTcmpModeValid;
    family.setDialogs<PimoCalibrateCurrent, PimoCalibrateExtTemp, PimoExportOptions>();
    return family;
}

} // namespace

PimoProgramTab::PimoProgramTab(QWidget* parent, SGlobalModel* models)
    : ProgramPage(parent, models, pimoFamily())
    , otpMap(models ? qobject_cast<PimoOtpMap*>(models->otpMap) : nullptr)
{
    buildPage([this](QWidget* inner) {
        setupUi(inner);
        return ProgramPageForm::of(this);
    });
}

// Every row the table has and the model holds: the external sensor's offset,
// and the current's gain and offset.
void PimoProgramTab::bindCalibrationTables()
{
    if (!dataModel)
        return;
    for (int row = 0; row < dataModel->extTempOffsetList.size()
         && row < twExtTempCalResult->rowCount();
         ++row)
        bindCalibrationCell(twExtTempCalResult, row, 0, dataModel->extTempOffsetList.at(row));
    for (int row = 0; row < dataModel->ioutCalList.size() && row < twIOutCalResult->rowCount();
         ++row) {
        IoutCalRecord* record = dataModel->ioutCalList.at(row);
        bindCalibrationCell(twIOutCalResult, row, 0, &record->Gain);
        bindCalibrationCell(twIOutCalResult, row, 1, &record->Offset);
    }
}

OtpMapBase* PimoProgramTab::calibrationWords(bool current, QList<const OtpValue*>& words) const
{
    if (otpMap && current) {
        for (const SOtpIoutCal* cal : otpMap->ioutCals)
            words << &cal->gain << &cal->offset;
    } else if (otpMap) {
        for (const OtpValue* reference : otpMap->tsenseExtRefvs)
            words << reference;
    }
    return otpMap;
}
