#pragma once

#include "DeviceManagers.h"
#include "SDeviceId.h"

#include <QString>

// The Pimo part the page tests drive, and where the simulated bus has it.
namespace pimotest {

const QString model = QStringLiteral("RD5401P01");
const QString revision = QStringLiteral("RevA 01.02.70");
constexpr int address = 0x40;
const SDeviceId deviceId(vrctest::serial, char(address), 5);

} // namespace pimotest
