#pragma once

#include "D2xx.h"

#include <QByteArray>
#include <QJsonObject>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>

// A scenario file describes the simulated USB bus:
//   { "seed": 1,                       random generator seed
//     "reenumerationUs": 1000000,      time an adapter stays off the bus after FT_CyclePort
//     "driverVersion": "0x00021228", "libraryVersion": "0x00030215",
//     "secrets": { "otpAccessCode": "5A17" },   values of the "secrets" settings
//     "adapters": [ { "serialNumber": "RM6COM0001",
//                     "description": "FT232R USB UART", "type": 5, "id": "0x04036001",
//                     "version": "Tarvell-Ver-1.10.0",   answer to "v"
//                     "plugged": true, "controlPin": false, "responseDelayUs": 0,
//                     "devices": [ { "address": "0x40", "family": "generic", ... } ],
//                     "failures": [ { "kind": "nak", "match": "iq_40", "code": 33,
//                                     "after": 0, "times": 1, "probability": 1.0 } ] } ],
//     "failures": [ { "kind": "d2xx", "call": "FT_Write", "status": 4 } ] }
// "adapters" must be given (an empty list is a bus without adapters); other
// top-level fields than the ones above are refused.
// Failure fields by kind: "code" (nak), "text" and "textDelayUs" (nakText), "count"
// (trailing or short bytes, split piece size), "delayUs" (delay, split), "hex" or "bytes" (raw),
// "call", "serialNumber", "status", "throw", "transferred" (d2xx).

// One failure to inject. Adapter failures match command lines (without CR LF)
// that start with `match` (or match `pattern` when given); D2XX failures match
// a call by its D2XX name. A failure fires on the matches after the first
// `after` ones, `times` times (-1: always), each with `probability`.
struct SimFailure {
    enum Kind {
        Nak, // NAK with `code`
        NakText, // NAK 231 followed by `text`, which arrives `textDelayUs` later
        Timeout, // no answer at all
        BadHex, // the answer's first payload digit becomes 'G'
        NoTerminator, // the answer's final "=" becomes 'A'
        Trailing, // `count` bytes follow the answer's CR LF
        Short, // the answer loses the `count` bytes before its CR LF
        BareAck, // ACK CR LF without payload, command not carried out
        Raw, // `bytes` instead of the answer, command not carried out
        Split, // the answer arrives in pieces of `count` bytes, `delayUs` apart
        Delay, // the answer arrives `delayUs` late
        Unplug, // the adapter leaves the bus instead of answering
        D2xx, // the D2XX call `call` returns `status`, throws, or moves fewer bytes
    };

    Kind kind = Nak;
    QString match;
    QRegularExpression pattern;
    int code = 0;
    QByteArray text;
    QByteArray bytes;
    int count = 2;
    qint64 delayUs = 0;
    qint64 textDelayUs = 0;
    int after = 0;
    int times = 1;
    double probability = 1.0;

    // D2XX failures.
    QString call;
    QString serialNumber; // empty: any adapter
    FT_STATUS status = FT_IO_ERROR;
    bool throws = false;
    int transferred = -1; // >= 0: FT_Write/FT_Read succeed but move only this many bytes

    static bool fromJson(const QJsonObject& json, SimFailure& failure, QString& error);
};

// A device on an adapter's I2C bus. `config` keeps the whole JSON object so
// that every device family takes what it needs from it.
struct SimDeviceSetup {
    int address = 0;
    QString family;
    QJsonObject config;
};

struct SimAdapterSetup {
    QString serialNumber;
    QString description = QStringLiteral("FT232R USB UART");
    FT_DEVICE type = FT_DEVICE_232R;
    DWORD id = 0x04036001;
    QByteArray version = "Tarvell-Ver-1.10.0";
    bool plugged = true;
    bool controlPin = false;
    qint64 responseDelayUs = 0;
    QList<SimDeviceSetup> devices;
    QList<SimFailure> failures;
};

struct SimulationScenario {
    quint32 seed = 1;
    qint64 reenumerationUs = 1000000; // FT_CyclePort: time off the bus
    DWORD driverVersion = 0x00021228;
    DWORD libraryVersion = 0x00030215;
    QList<SimAdapterSetup> adapters;
    QList<SimFailure> d2xxFailures;
    // Values of the "secrets" settings for the scenario's own devices.
    QHash<QString, QString> secrets;

    static bool fromJson(const QByteArray& json, SimulationScenario& scenario, QString& error);
    static bool fromFile(const QString& path, SimulationScenario& scenario, QString& error);
};

// Numbers in scenario files: JSON numbers or texts ("0x40", "64").
bool simParseNumber(const QJsonValue& value, qint64& number);

// Hexadecimal digits, two per byte.
bool simParseHex(const QString& text, QByteArray& bytes);

// Reads an optional number of a scenario object, which must lie in [min, max];
// the error names the field (`field`, or the key when that is empty).
bool simReadNumber(const QJsonObject& json, const QString& key, qint64& number, qint64 min,
    qint64 max, QString& error, const QString& field = QString());

// Read an optional text or true/false field, refusing a value of another kind;
// the error names the field (`field`, or the key when that is empty).
bool simReadText(const QJsonObject& json, const QString& key, QString& text, QString& error);
bool simReadFlag(const QJsonObject& json, const QString& key, bool& flag, QString& error,
    const QString& field = QString());
