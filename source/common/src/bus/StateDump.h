#pragma once

#include <QString>

// The bus threads write their state to the log at this interval, a line per
// value.
namespace stateDump {

constexpr int intervalMs = 180000;

inline QString line(const QString& name, const QString& value)
{
    return QStringLiteral("  %1 = %2\n").arg(name.leftJustified(20), value);
}

} // namespace stateDump
