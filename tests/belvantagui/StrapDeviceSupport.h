#pragma once

#include "DeviceManagers.h"

#include <QByteArray>

namespace vrctest {

// Stored configuration (OTP marker and VRC_FGFREQ2 of 500 kHz), RVSet index 7
// and RTune index 3, both E96 and known, the tuning flag set.
inline const QByteArray strapDevice
    = R"("otp": {"0x100A": "6"}, "registers": {"VRC_FGFREQ2": "0x001F",
    "CMC_MFR_PIN_CONFIG": "0x7C", "CMC_RVSET_RTUNE_INDECES": "0x0703"})";

} // namespace vrctest
