#pragma once

// Controller words that both families lay out alike, read back into the
// common parameters.

#include "CommonDataModel.h"

namespace ControlWords {

namespace detail {

inline int field(int word, int hi, int lo)
{
    return int((quint32(word) >> lo) & ((quint64(1) << (hi - lo + 1)) - 1));
}

inline bool flag(int word, int n)
{
    return ((quint32(word) >> n) & 1) != 0;
}

} // namespace detail

// A PWM control word: set 0 is PCTL, set 1 is PCTL_1.
inline void readPctl(CommonDataModel& m, int set, int word)
{
    const auto field = [word](int hi, int lo) { return detail::field(word, hi, lo); };
    const auto flag = [word](int n) { return detail::flag(word, n); };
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

// The front end's AOC configuration word.
inline void readAoc(CommonDataModel& m, int word)
{
    m.MfrAfeCfgAocTsel.setValue(detail::field(word, 3, 0));
    m.MfrAfeCfgAocStime.setValue(detail::field(word, 7, 4));
    m.MfrAfeCfgAocForce.setValue(detail::flag(word, 9));
    m.MfrAfeCfgAocOvl.setValue(detail::field(word, 13, 12));
    m.MfrAfeCfgAocFlt.setValue(detail::field(word, 15, 14));
}

// The front end's current-sense configuration word.
inline void readIsctl(CommonDataModel& m, int word)
{
    m.MfrAfeCfgIsctlTsel.setValue(detail::field(word, 3, 0));
    m.MfrAfeCfgIsctlTseli.setValue(detail::field(word, 7, 4));
    m.MfrAfeCfgIsctlWrnen.setValue(detail::flag(word, 9));
    m.MfrAfeCfgIsctlFlten.setValue(detail::flag(word, 10));
    m.MfrAfeCfgIsctlGain.setValue(detail::field(word, 14, 12));
    m.MfrAfeCfgIsctlOsr.setValue(detail::field(word, 20, 16));
    m.MfrAfeCfgIsctlOsrs.setValue(detail::field(word, 23, 21));
    m.MfrAfeCfgIsctlOsri.setValue(detail::field(word, 31, 24));
}

} // namespace ControlWords
