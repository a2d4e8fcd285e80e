#include "BelvantaProgramTab.h"

#include "BelvantaCalibrateCurrent.h"
#include "BelvantaCalibrateExtTemp.h"
#include "BelvantaExportOptions.h"
#include "BelvantaOtpMap.h"
#include "CommonDataModel.h"
#include "DeviceCheck.h"
#include "GlobalModelRecords.h"
#include "SDeviceInfo.h"

namespace {

ProgramPageFamily belvantaFamily()
{
    ProgramPageFamily family;
    family.calibrationWithTrims = true;
    family.memoryReadShowsAskedWord = true;
    family.temperatureCompensationValid = &DeviceCheck::checkTcmpSourceValid;
    family.setDialogs<BelvantaCalibrateCurrent, BelvantaCalibrateExtTemp, BelvantaExportOptions>();
    return family;
}

} // namespace

BelvantaProgramTab::BelvantaProgramTab(QWidget* parent, SGlobalModel* models)
    : ProgramPage(parent, models, belvantaFamily())
    , otpMap(models ? qobject_cast<BelvantaOtpMap*>(models->otpMap) : nullptr)
    , familyIndex(dataModel ? deviceFamilyIndex(dataModel->deviceType()) : 0)
{
    buildPage([this](QWidget* inner) {
        setupUi(inner);
        return ProgramPageForm::of(this);
    });
}

// The first phase's row, and the second one's in a family of two phases:
// the external sensor's offset, and the current's low-voltage and normal
// gain and offset.
void BelvantaProgramTab::bindCalibrationTables()
{
    for (int row = 0; row < (familyIndex > 1 ? 2 : 1); ++row) {
        if (!dataModel || row >= dataModel->extTempOffsetList.size()
            || row >= dataModel->ioutCalList.size())
            return;
        IoutCalRecord* record = dataModel->ioutCalList.at(row);
        bindCalibrationCell(twExtTempCalResult, row, 0, dataModel->extTempOffsetList.at(row));
        const QList<DMTDouble*> current { &record->GainLv, &record->OffsetLv, &record->Gain,
            &record->Offset };
        for (int column = 0; column < current.size(); ++column)
            bindCalibrationCell(twIOutCalResult, row, column, current.at(column));
    }
}

OtpMapBase* BelvantaProgramTab::calibrationWords(
    bool current, QList<const OtpValue*>& words) const
{
    if (otpMap && current) {
        words << &otpMap->PMB_IOUT_CAL_GAIN << &otpMap->PMB_IOUT_CAL_OFFSET
              << &otpMap->PMB_IOUT_CAL_GAIN_1 << &otpMap->PMB_IOUT_CAL_OFFSET_1;
    } else if (otpMap) {
        words << &otpMap->MFR_TSENSE_EXT_REFV << &otpMap->MFR_TSENSE_EXT_REFV_1;
    }
    return otpMap;
}
