#pragma once

#include "DMTValue.h"

// Check boxes and radio buttons: checked while the value's text is a non-zero
// number; they write "1" or "0".
inline bool isCheckedValue(const DMTValue* value)
{
    bool ok = false;
    const double number = value->toString().toDouble(&ok);
    return ok && number != 0;
}

inline void writeChecked(DMTValue* value, bool checked)
{
    value->setFromString(checked ? QStringLiteral("1") : QStringLiteral("0"));
}
