#include "SimulationScenario.h"

#include "DeviceSecrets.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <limits>

bool simParseNumber(const QJsonValue& value, qint64& number)
{
    if (value.isDouble()) {
        // Only numbers that a 64-bit integer holds (2^63 is exact as a double).
        const double d = value.toDouble();
        if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return false;
        number = qint64(d);
        return true;
    }
    if (!value.isString())
        return false;
    const QString text = value.toString().trimmed();
    bool ok = false;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const quint64 hex = text.mid(2).toULongLong(&ok, 16);
        ok = ok && hex <= quint64(std::numeric_limits<qint64>::max());
        number = qint64(hex);
    } else {
        number = text.toLongLong(&ok, 10);
    }
    return ok;
}

bool simParseHex(const QString& text, QByteArray& bytes)
{
    if (text.size() % 2)
        return false;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F || !isxdigit(c.unicode()))
            return false;
    }
    bytes = QByteArray::fromHex(text.toLatin1());
    return true;
}

bool simReadNumber(const QJsonObject& json, const QString& key, qint64& number, qint64 min,
    qint64 max, QString& error, const QString& field)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined())
        return true;
    const QString name = field.isEmpty() ? key : field;
    qint64 parsed = 0;
    const bool isNumber = simParseNumber(value, parsed);
    if (!isNumber && !value.isDouble()) {
        error = QStringLiteral("\"%1\" is not a number").arg(name);
        return false;
    }
    if (!isNumber || parsed < min || parsed > max) {
        error = QStringLiteral("\"%1\" is out of range (%2 to %3)").arg(name).arg(min).arg(max);
        return false;
    }
    number = parsed;
    return true;
}

bool simReadText(const QJsonObject& json, const QString& key, QString& text, QString& error)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined())
        return true;
    if (!value.isString()) {
        error = QStringLiteral("\"%1\" is not a text").arg(key);
        return false;
    }
    text = value.toString();
    return true;
}

bool simReadFlag(const QJsonObject& json, const QString& key, bool& flag, QString& error,
    const QString& field)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined())
        return true;
    if (!value.isBool()) {
        error = QStringLiteral("\"%1\" is not true or false").arg(field.isEmpty() ? key : field);
        return false;
    }
    flag = value.toBool();
    return true;
}

namespace {

constexpr qint64 maxUint32 = 0xFFFFFFFF;
constexpr qint64 maxInt = std::numeric_limits<int>::max();
// Delays and times off the bus: at most an hour.
constexpr qint64 maxDelayUs = 3600LL * 1000000;

bool readNumber(const QJsonObject& json, const char* key, qint64& number, qint64 min, qint64 max,
    QString& error)
{
    return simReadNumber(json, QLatin1String(key), number, min, max, error);
}

bool readText(const QJsonObject& json, const char* key, QString& text, QString& error)
{
    return simReadText(json, QLatin1String(key), text, error);
}

bool readFlag(const QJsonObject& json, const char* key, bool& flag, QString& error)
{
    return simReadFlag(json, QLatin1String(key), flag, error);
}

bool readArray(const QJsonObject& json, const char* key, QJsonArray& array, QString& error)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    if (!value.isArray()) {
        error = QStringLiteral("\"%1\" is not an array").arg(QLatin1String(key));
        return false;
    }
    array = value.toArray();
    return true;
}

struct KindName {
    const char* name;
    SimFailure::Kind kind;
};

const KindName kindNames[] = {
    { "nak", SimFailure::Nak },
    { "nakText", SimFailure::NakText },
    { "timeout", SimFailure::Timeout },
    { "badHex", SimFailure::BadHex },
    { "noTerminator", SimFailure::NoTerminator },
    { "trailing", SimFailure::Trailing },
    { "short", SimFailure::Short },
    { "bareAck", SimFailure::BareAck },
    { "raw", SimFailure::Raw },
    { "split", SimFailure::Split },
    { "delay", SimFailure::Delay },
    { "unplug", SimFailure::Unplug },
    { "d2xx", SimFailure::D2xx },
};

bool parseAdapter(const QJsonObject& json, SimAdapterSetup& adapter, QString& error)
{
    adapter.serialNumber = json.value(QLatin1String("serialNumber")).toString();
    if (adapter.serialNumber.isEmpty()) {
        error = QStringLiteral("adapter without \"serialNumber\"");
        return false;
    }
    QString version = QString::fromLatin1(adapter.version);
    QJsonArray devices, failures;
    if (!readText(json, "description", adapter.description, error)
        || !readText(json, "version", version, error)
        || !readFlag(json, "plugged", adapter.plugged, error)
        || !readFlag(json, "controlPin", adapter.controlPin, error)
        || !readArray(json, "devices", devices, error)
        || !readArray(json, "failures", failures, error))
        return false;
    adapter.version = version.toLatin1();
    qint64 type = adapter.type, id = adapter.id, delay = adapter.responseDelayUs;
    if (!readNumber(json, "type", type, 0, maxUint32, error)
        || !readNumber(json, "id", id, 0, maxUint32, error)
        || !readNumber(json, "responseDelayUs", delay, 0, maxDelayUs, error))
        return false;
    adapter.type = FT_DEVICE(type);
    adapter.id = DWORD(id);
    adapter.responseDelayUs = delay;

    for (const QJsonValue& value : qAsConst(devices)) {
        const QJsonObject object = value.toObject();
        SimDeviceSetup device;
        qint64 address = -1;
        if (!simParseNumber(object.value(QLatin1String("address")), address) || address < 0
            || address > 127) {
            error = QStringLiteral("device of %1 without a valid \"address\"")
                        .arg(adapter.serialNumber);
            return false;
        }
        device.address = int(address);
        for (const SimDeviceSetup& other : qAsConst(adapter.devices)) {
            if (other.address == device.address) {
                error = QStringLiteral("device of %1 at 0x%2: the address is used twice")
                            .arg(adapter.serialNumber)
                            .arg(device.address, 2, 16, QLatin1Char('0'));
                return false;
            }
        }
        qint64 transactions = -1;
        if (!readNumber(object, "disappearAfter", transactions, 0, maxInt, error))
            return false;
        device.family = QStringLiteral("generic");
        if (!readText(object, "family", device.family, error))
            return false;
        device.config = object;
        adapter.devices.append(device);
    }
    for (const QJsonValue& value : qAsConst(failures)) {
        SimFailure failure;
        if (!SimFailure::fromJson(value.toObject(), failure, error))
            return false;
        adapter.failures.append(failure);
    }
    return true;
}

} // namespace

bool SimFailure::fromJson(const QJsonObject& json, SimFailure& failure, QString& error)
{
    const QString kind = json.value(QLatin1String("kind")).toString();
    bool known = false;
    for (const KindName& entry : kindNames) {
        if (kind == QLatin1String(entry.name)) {
            failure.kind = entry.kind;
            known = true;
        }
    }
    if (!known) {
        error = QStringLiteral("unknown failure kind \"%1\"").arg(kind);
        return false;
    }
    QString pattern, text, hex, bytes;
    if (!readText(json, "match", failure.match, error) || !readText(json, "pattern", pattern, error)
        || !readText(json, "text", text, error) || !readText(json, "hex", hex, error)
        || !readText(json, "bytes", bytes, error) || !readText(json, "call", failure.call, error)
        || !readText(json, "serialNumber", failure.serialNumber, error)
        || !readFlag(json, "throw", failure.throws, error))
        return false;
    if (json.contains(QLatin1String("pattern"))) {
        failure.pattern = QRegularExpression(pattern);
        if (!failure.pattern.isValid()) {
            error = QStringLiteral("invalid failure pattern \"%1\"").arg(failure.pattern.pattern());
            return false;
        }
    }
    failure.text = text.toLatin1();
    failure.bytes = bytes.toLatin1();
    if (json.contains(QLatin1String("hex")) && !simParseHex(hex, failure.bytes)) {
        error = QStringLiteral("\"hex\" is not hexadecimal");
        return false;
    }
    const QJsonValue probability = json.value(QLatin1String("probability"));
    if (!probability.isUndefined()) {
        // NaN fails both comparisons.
        if (!probability.isDouble() || !(probability.toDouble() >= 0.0)
            || !(probability.toDouble() <= 1.0)) {
            error = QStringLiteral("\"probability\" is out of range (0 to 1)");
            return false;
        }
        failure.probability = probability.toDouble();
    }
    qint64 code = failure.code, count = failure.count, delay = failure.delayUs,
           textDelay = failure.textDelayUs, after = failure.after, times = failure.times,
           status = failure.status, transferred = failure.transferred;
    if (!readNumber(json, "code", code, 0, 999, error)
        || !readNumber(json, "count", count, 0, 256, error)
        || !readNumber(json, "delayUs", delay, 0, maxDelayUs, error)
        || !readNumber(json, "textDelayUs", textDelay, 0, maxDelayUs, error)
        || !readNumber(json, "after", after, 0, maxInt, error)
        || !readNumber(json, "times", times, -1, maxInt, error)
        || !readNumber(json, "status", status, 0, maxUint32, error)
        || !readNumber(json, "transferred", transferred, -1, maxInt, error))
        return false;
    failure.code = int(code);
    failure.count = int(count);
    failure.delayUs = delay;
    failure.textDelayUs = textDelay;
    failure.after = int(after);
    failure.times = int(times);
    failure.status = FT_STATUS(status);
    failure.transferred = int(transferred);
    if (failure.kind == D2xx && failure.call.isEmpty()) {
        error = QStringLiteral("D2XX failure without \"call\"");
        return false;
    }
    return true;
}

bool SimulationScenario::fromJson(
    const QByteArray& json, SimulationScenario& scenario, QString& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull() || !document.isObject()) {
        error = parseError.error != QJsonParseError::NoError
            ? QStringLiteral("not valid JSON (%1 at offset %2)")
                  .arg(parseError.errorString())
                  .arg(parseError.offset)
            : QStringLiteral("the scenario is not a JSON object");
        return false;
    }
    const QJsonObject root = document.object();
    // Any other JSON object is not a scenario, or has a misspelt field.
    static const char* const fields[] = { "seed", "reenumerationUs", "driverVersion",
        "libraryVersion", "adapters", "failures", "secrets" };
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (std::none_of(std::begin(fields), std::end(fields),
                [&](const char* field) { return it.key() == QLatin1String(field); })) {
            error = QStringLiteral("unknown top-level field \"%1\"").arg(it.key());
            return false;
        }
    }
    if (!root.contains(QLatin1String("adapters"))) {
        error = QStringLiteral("no \"adapters\" list");
        return false;
    }
    SimulationScenario result;
    qint64 seed = result.seed, reenumeration = result.reenumerationUs,
           driver = result.driverVersion, library = result.libraryVersion;
    if (!readNumber(root, "seed", seed, 0, maxUint32, error)
        || !readNumber(root, "reenumerationUs", reenumeration, 0, maxDelayUs, error)
        || !readNumber(root, "driverVersion", driver, 0, maxUint32, error)
        || !readNumber(root, "libraryVersion", library, 0, maxUint32, error))
        return false;
    result.seed = quint32(seed);
    result.reenumerationUs = reenumeration;
    result.driverVersion = DWORD(driver);
    result.libraryVersion = DWORD(library);
    const QJsonValue secretsValue = root.value(QLatin1String("secrets"));
    if (!secretsValue.isUndefined() && !secretsValue.isObject()) {
        error = QStringLiteral("\"secrets\" is not an object");
        return false;
    }
    QJsonArray adapters, failures;
    if (!readArray(root, "adapters", adapters, error)
        || !readArray(root, "failures", failures, error))
        return false;
    const QJsonObject secrets = secretsValue.toObject();
    for (auto it = secrets.begin(); it != secrets.end(); ++it) {
        if (!DeviceSecrets::isSecretName(it.key())) {
            error = QStringLiteral("\"secrets\": unknown field \"%1\"").arg(it.key());
            return false;
        }
        if (!it.value().isString()) {
            error = QStringLiteral("\"secrets\": \"%1\" is not a text").arg(it.key());
            return false;
        }
        result.secrets.insert(it.key(), it.value().toString());
    }
    for (const QJsonValue& value : qAsConst(adapters)) {
        SimAdapterSetup adapter;
        if (!parseAdapter(value.toObject(), adapter, error))
            return false;
        result.adapters.append(adapter);
    }
    for (const QJsonValue& value : qAsConst(failures)) {
        SimFailure failure;
        if (!SimFailure::fromJson(value.toObject(), failure, error))
            return false;
        if (failure.kind != SimFailure::D2xx) {
            error = QStringLiteral("only D2XX failures belong to the whole board");
            return false;
        }
        result.d2xxFailures.append(failure);
    }
    scenario = result;
    return true;
}

bool SimulationScenario::fromFile(const QString& path, SimulationScenario& scenario, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (!fromJson(file.readAll(), scenario, error)) {
        error = QStringLiteral("%1: %2").arg(path, error);
        return false;
    }
    return true;
}
