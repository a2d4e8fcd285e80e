#pragma once

#include "CommonDataModel.h"
#include "CompensatorRecord.h"

namespace vrctest {

// Compensator 0 of a round trip: without coefficients, or with them and
// selected by the pin straps or not.
enum FirstCompensator { EmptyFirst, SelectedFirst, UnselectedFirst };

// Compensator 0 given register words in both coefficient groups (a transient
// KP of 100, so that gain steps of the factors 1.2, 1.5, 0.5 and 2.5 are
// whole bytes) and a gain, as a calculation leaves them.
inline void fillFirstCompensator(CommonDataModel& model)
{
    SCompComp& comp = *model.compensatorList.at(0);
    int n = 400;
    for (CompensatorRecord* r : { &comp.ccmRecord, &comp.trzRecord }) {
        for (DMTDouble* v : { &r->RegKP, &r->RegKI, &r->RegKD, &r->RegTD1, &r->RegTD2, &r->RegKP_2,
                 &r->RegKI_2, &r->RegKD_2, &r->RegTD1_2, &r->RegTD2_2 })
            v->setValue(n += 11);
        r->KP.setValue(2);
        r->MatlabCompCalcError.setValue(QString());
    }
    comp.trzRecord.RegKP.setValue(100);
    comp.trzRecord.RegKP_2.setValue(100);
}

} // namespace vrctest
