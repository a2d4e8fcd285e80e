#include "SimSignal.h"

#include "SimulationScenario.h"

#include <QJsonObject>

#include <cmath>

namespace {

constexpr qint64 lowest = -32768;
constexpr qint64 highest = 65535;

struct ShapeName {
    const char* name;
    int shape;
};

} // namespace

int SimSignal::valueAt(qint64 nowUs) const
{
    if (m_shape == Fixed || m_amplitude == 0)
        return int(m_offset);
    const qint64 position = ((nowUs % m_periodUs) + m_periodUs) % m_periodUs;
    const double phase = double(position) / double(m_periodUs); // 0 <= phase < 1
    double unit = 0; // -1 .. 1
    switch (m_shape) {
    case Sine:
        unit = std::sin(2 * M_PI * phase);
        break;
    case Triangle:
        unit = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        break;
    case Square:
        unit = phase < 0.5 ? 1 : -1;
        break;
    case Sawtooth:
        unit = 2 * phase - 1;
        break;
    default:
        break;
    }
    return int(m_offset + std::lround(unit * double(m_amplitude)));
}

bool SimSignal::fromJson(
    const QJsonValue& json, const QString& field, SimSignal& signal, QString& error)
{
    SimSignal result;
    if (!json.isObject()) {
        QJsonObject holder;
        holder.insert(QStringLiteral("value"), json);
        if (!simReadNumber(
                holder, QStringLiteral("value"), result.m_offset, lowest, highest, error, field))
            return false;
        signal = result;
        return true;
    }

    const QJsonObject object = json.toObject();
    static const ShapeName shapes[] = {
        { "sine", Sine },
        { "triangle", Triangle },
        { "square", Square },
        { "sawtooth", Sawtooth },
    };
    const QString shape = object.value(QLatin1String("shape")).toString(QStringLiteral("sine"));
    bool known = false;
    for (const ShapeName& entry : shapes) {
        if (shape == QLatin1String(entry.name)) {
            result.m_shape = Shape(entry.shape);
            known = true;
        }
    }
    if (!known) {
        error = QStringLiteral("\"%1.shape\" \"%2\" is not sine, triangle, square or sawtooth")
                    .arg(field, shape);
        return false;
    }
    qint64 periodMs = 1000;
    if (!simReadNumber(object, QStringLiteral("offset"), result.m_offset, lowest, highest, error,
            field + QStringLiteral(".offset"))
        || !simReadNumber(object, QStringLiteral("amplitude"), result.m_amplitude, 0,
            highest - lowest, error, field + QStringLiteral(".amplitude"))
        || !simReadNumber(object, QStringLiteral("periodMs"), periodMs, 1, 3600000, error,
            field + QStringLiteral(".periodMs")))
        return false;
    if (result.m_offset - result.m_amplitude < lowest
        || result.m_offset + result.m_amplitude > highest) {
        error = QStringLiteral("\"%1\" swings beyond %2 to %3").arg(field).arg(lowest).arg(highest);
        return false;
    }
    result.m_periodUs = periodMs * 1000;
    signal = result;
    return true;
}
