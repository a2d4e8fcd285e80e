#pragma once

#include <QJsonValue>
#include <QString>
#include <QtGlobal>

// A raw telemetry word of a simulated device: a fixed value or a simple
// waveform on the simulator's clock. In a scenario:
//   1422   or   "0x058E"                                  fixed
//   { "offset": 1422, "amplitude": 20, "periodMs": 1000,  waveform around offset
//     "shape": "sine" }                                   sine, triangle, square, sawtooth
// Every value the signal can take lies in -32768..65535; the device answers
// its low 16 bits.
class SimSignal {
public:
    SimSignal(int value = 0) : m_offset(value) { }

    int valueAt(qint64 nowUs) const;
    // The value the waveform swings around.
    qint64 offset() const { return m_offset; }

    // `field` names the signal in error texts.
    static bool fromJson(
        const QJsonValue& json, const QString& field, SimSignal& signal, QString& error);

private:
    enum Shape { Fixed, Sine, Triangle, Square, Sawtooth };

    Shape m_shape = Fixed;
    qint64 m_offset = 0;
    qint64 m_amplitude = 0;
    qint64 m_periodUs = 1000000;
};
