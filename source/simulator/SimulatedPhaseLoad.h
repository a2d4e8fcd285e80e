#pragma once

#include <QJsonValue>
#include <QString>
#include <QtGlobal>

// The load that a simulated Pimo device drives and how its phases report it.
// The load is shared equally by the enabled phases (PHASE 0xFF reads their
// sum); phase p reports
//   (gain_p x share + offset_p) x (1 + tc_p x (T_p - 25))
// amperes, and its external sensor reads ((T_p - 25) x sensitivity_p +
// sensorOffset_p) mV, coded in steps of 0.703125 mV. A phase whose current
// calibration register is not 0, or whose VRC_ISTC is not 0x80, reports a
// distorted current (see distorted()).
//
// In a scenario (every field optional):
//   "load": { "amps": 5,
//             "phases": [ { "gain": 1.02, "offset": 0.1, "tc": 3900, "temperature": 45,
//                           "sensitivity": -2.2, "sensorOffset": 600 }, ... ] }
// tc in ppm per degree C, temperatures in degrees C, sensitivity in mV per
// degree C, sensorOffset in mV.
class SimulatedPhaseLoad {
public:
    struct Phase {
        double gain = 1.0;
        double offset = 0.0; // A
        double tcPpm = 0.0;
        double temperature = 25.0; // degrees C
        double sensitivity = -2.2; // mV per degree C
        double sensorOffset = 600.0; // mV
    };

    static constexpr int maxPhases = 4;
    static constexpr double sensorStepMv = 0.703125;

    bool isActive() const { return m_active; }
    void setActive(bool on) { m_active = on; }

    double amps() const { return m_amps; }
    void setAmps(double amps) { m_amps = amps; }
    Phase& phase(int p) { return m_phases[qBound(0, p, maxPhases - 1)]; }
    const Phase& phase(int p) const { return m_phases[qBound(0, p, maxPhases - 1)]; }

    // The current phase p reports while it carries `share` amperes.
    double reportedAmps(int p, double share) const;
    // What a phase reports with its calibration register and VRC_ISTC set.
    static double distorted(double amps, quint32 calGainOffset, quint32 istc);
    // The sensor code of phase p (READ_TEMPERATURE_1 in the direct format).
    int sensorCode(int p) const;

    // Reads the scenario field; `field` names it in error texts.
    static bool fromJson(
        const QJsonValue& json, const QString& field, SimulatedPhaseLoad& load, QString& error);

private:
    bool m_active = false;
    double m_amps = 0.0;
    Phase m_phases[maxPhases];
};
