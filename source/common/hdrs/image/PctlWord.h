#pragma once

// The PWM control words (PCTL and PCTL_1) read back into the common
// parameters; both families share their layout.

#include "CommonDataModel.h"

namespace PctlWord {

// Set 0 is PCTL, set 1 is PCTL_1.
inline void read(CommonDataModel& m, int set, int word)
{
    const auto field = [word](int hi, int lo) {
        return int((quint32(word) >> lo) & ((quint64(1) << (hi - lo + 1)) - 1));
    };
    const auto flag = [word](int n) { return ((quint32(word) >> n) & 1) != 0; };
    const bool first = set == 0;
    (first ? m.MfrPctlTsel : m.MfrPctl1Tsel).setValue(field(3, 0));
    (first ? m.MfrPctlTsels : m.MfrPctl1Tsels).setValue(field(7, 4));
    (first ? m.MfrPctlEn : m.MfrPctl1En).setValue(flag(8));
    (first ? m.MfrPctlLsmode : m.MfrPctl1Lsmode).setValue(field(9, 9));
    (first ? m.MfrPctlDiode : m.MfrPctl1Diode).setValue(flag(11));
    (first ? m.MfrPctlIirSel : m.MfrPctl1IirSel).setValue(field(14, 12));
    (first ? m.MfrPctlDcShift : m.MfrPctl1DcShift).setValue(field(19, 16));
    (first ? m.MfrPctlDimode : m.MfrPctl1Dimode).setValue(field(23, 20));
    (first ? m.MfrPctlRsmask : m.MfrPctl1Rsmask).setValue(flag(25));
    (first ? m.MfrPctlDcminsat : m.MfrPctl1Dcminsat).setValue(flag(26));
    (first ? m.MfrPctlDcmaxsat : m.MfrPctl1Dcmaxsat).setValue(flag(27));
    (first ? m.MfrPctlDcminien : m.MfrPctl1Dcminien).setValue(flag(28));
    (first ? m.MfrPctlDcmaxien : m.MfrPctl1Dcmaxien).setValue(flag(29));
}

} // namespace PctlWord
