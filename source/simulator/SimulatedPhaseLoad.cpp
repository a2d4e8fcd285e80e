#include "SimulatedPhaseLoad.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

bool readReal(const QJsonObject& json, const char* key, double min, double max, double& value,
    const QString& field, QString& error)
{
    const QJsonValue item = json.value(QLatin1String(key));
    if (item.isUndefined())
        return true;
    const double number = item.toDouble(qQNaN());
    if (!item.isDouble() || !std::isfinite(number) || number < min || number > max) {
        error = QStringLiteral("\"%1.%2\" is not a number from %3 to %4")
                    .arg(field, QLatin1String(key))
                    .arg(min)
                    .arg(max);
        return false;
    }
    value = number;
    return true;
}

bool onlyFields(const QJsonObject& json, const QStringList& known, const QString& field,
    QString& error)
{
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!known.contains(it.key())) {
            error = QStringLiteral("\"%1\" has no field \"%2\"").arg(field, it.key());
            return false;
        }
    }
    return true;
}

} // namespace

double SimulatedPhaseLoad::reportedAmps(int p, double share) const
{
    const Phase& ph = phase(p);
    return (ph.gain * share + ph.offset) * (1.0 + ph.tcPpm * 1e-6 * (ph.temperature - 25.0));
}

double SimulatedPhaseLoad::distorted(double amps, quint32 calGainOffset, quint32 istc)
{
    // The calibration word: a signed gain trim in 1/128 (high byte) and a
    // signed offset in 1/16 A (low byte). VRC_ISTC scales by istc / 0x80.
    double out = amps;
    if (calGainOffset & 0xFFFF) {
        const int gain = qint8(quint8((calGainOffset >> 8) & 0xFF));
        const int offset = qint8(quint8(calGainOffset & 0xFF));
        out = out * (1.0 + gain / 128.0) + offset / 16.0;
    }
    if ((istc & 0xFF) != 0x80)
        out = out * double(istc & 0xFF) / 128.0;
    return out;
}

int SimulatedPhaseLoad::sensorCode(int p) const
{
    const Phase& ph = phase(p);
    const double mv = (ph.temperature - 25.0) * ph.sensitivity + ph.sensorOffset;
    return int(std::lround(mv / sensorStepMv));
}

bool SimulatedPhaseLoad::fromJson(
    const QJsonValue& json, const QString& field, SimulatedPhaseLoad& load, QString& error)
{
    if (!json.isObject()) {
        error = QStringLiteral("\"%1\" is not an object").arg(field);
        return false;
    }
    const QJsonObject object = json.toObject();
    if (!onlyFields(object, { QStringLiteral("amps"), QStringLiteral("phases") }, field, error))
        return false;
    SimulatedPhaseLoad result;
    result.m_active = true;
    if (!readReal(object, "amps", -1000, 1000, result.m_amps, field, error))
        return false;
    const QJsonValue phases = object.value(QLatin1String("phases"));
    if (!phases.isUndefined()) {
        const QJsonArray array = phases.toArray();
        if (!phases.isArray() || array.size() > maxPhases) {
            error = QStringLiteral("\"%1.phases\" is not an array of at most %2 phases")
                        .arg(field)
                        .arg(maxPhases);
            return false;
        }
        const QStringList known = { QStringLiteral("gain"), QStringLiteral("offset"),
            QStringLiteral("tc"), QStringLiteral("temperature"), QStringLiteral("sensitivity"),
            QStringLiteral("sensorOffset") };
        for (int p = 0; p < array.size(); ++p) {
            const QString name = QStringLiteral("%1.phases[%2]").arg(field).arg(p);
            if (!array.at(p).isObject()) {
                error = QStringLiteral("\"%1\" is not an object").arg(name);
                return false;
            }
            const QJsonObject entry = array.at(p).toObject();
            Phase& ph = result.m_phases[p];
            if (!onlyFields(entry, known, name, error)
                || !readReal(entry, "gain", -10, 10, ph.gain, name, error)
                || !readReal(entry, "offset", -1000, 1000, ph.offset, name, error)
                || !readReal(entry, "tc", -1e6, 1e6, ph.tcPpm, name, error)
                || !readReal(entry, "temperature", -60, 200, ph.temperature, name, error)
                || !readReal(entry, "sensitivity", -10, 10, ph.sensitivity, name, error)
                || !readReal(entry, "sensorOffset", 0, 2880, ph.sensorOffset, name, error))
                return false;
        }
    }
    load = result;
    return true;
}
