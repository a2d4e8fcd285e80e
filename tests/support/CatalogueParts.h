#pragma once

#include <QString>

namespace vrctest {

// A catalogue part of each family, with a firmware revision it knows.
inline const QString pimoModel = QStringLiteral("RD5401P01");
inline const QString pimoRevision = QStringLiteral("RevA 01.02.70");
inline const QString belvantaModel = QStringLiteral("RM6430L02");
inline const QString belvantaRevision = QStringLiteral("RevB 00.94.42");

} // namespace vrctest
