#pragma once

#include "DeviceManagers.h"
#include "RomFileLayout.h"
#include "SDeviceId.h"

#include <QMap>
#include <QString>

// The Belvanta part the program-page tests drive, and where the simulated
// bus has it.
namespace belvantatest {

using Words = QMap<int, int>;

const QString deviceModel = QStringLiteral("RM6430L02");
const QString revision = QStringLiteral("RevB 00.98.52");
const SDeviceId deviceId(vrctest::serial, char(0x41), 4);
const QString trimRegister = QStringLiteral("GLUE_TRIM_ISNS0");

// Parameter-status word: bit 1 a stored configuration, bit 2 trimmed (and
// the OTP-configured marker).
const int trimmed = 0x0004;
const int stored = 0x0002;

inline RomFileLayout layout()
{
    return RomFileLayout(deviceModel, revision);
}

} // namespace belvantatest
