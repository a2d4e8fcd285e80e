#pragma once

#include "ProtectionPageCore.h"

// The two Pimo "Protection" pages: the expert page keeps itself by page bit
// 4, the user page by bit 14 and lacks the VCC level row and the IOUT OC LV
// fault row.
inline ProtectionVariant pimoProtectionVariant(bool user)
{
    return { user ? 14 : 4, user ? "PimoProtectionTab_user" : "PimoProtectionTab", !user, !user,
        ProtectionVariant::standardRows(), ProtectionVariant::standardLevels(),
        ProtectionVariant::standardSensorWidgets() };
}
