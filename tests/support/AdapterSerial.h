#pragma once

#include <QString>

namespace vrctest {

// The serial of the simulated adapter most tests open.
inline const QString serial = QStringLiteral("RM6COM0001");

} // namespace vrctest
