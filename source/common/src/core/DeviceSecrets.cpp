#include "DeviceSecrets.h"

#include "Revision.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QSettings>

namespace {

const char* const pimoKeyRevisions[] = {
    "RevA 01.02.44",
    "RevA 01.02.61",
    "RevA 01.02.63",
    "RevA 01.02.65",
    "RevA 01.02.66",
    "RevA 01.02.70",
    "RevA 01.05.14",
};

QMutex g_runValuesMutex;
QHash<QString, QString> g_runValues;

QString settingText(const QString& name)
{
    {
        QMutexLocker lock(&g_runValuesMutex);
        const auto it = g_runValues.constFind(name);
        if (it != g_runValues.cend())
            return it->trimmed();
    }
    QSettings settings;
    return settings.value(QStringLiteral("secrets/") + name).toString().trimmed();
}

// Exactly `digits` hexadecimal digits. QByteArray::fromHex skips other
// characters, so a mistyped digit would give another key.
bool isHexDigits(const QString& text, int digits)
{
    if (text.size() != digits)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

// Reads a setting of exactly `digits` hexadecimal digits.
bool readHex(const QString& name, int digits, quint64& value, QString& error)
{
    const QString text = settingText(name);
    if (text.isEmpty()) {
        error = QStringLiteral("The setting secrets/%1 is not configured").arg(name);
        return false;
    }
    bool ok = false;
    value = text.toULongLong(&ok, 16);
    if (!ok || text.size() != digits) {
        error = QStringLiteral("The setting secrets/%1 must hold %2 hexadecimal digits")
                    .arg(name)
                    .arg(digits);
        return false;
    }
    return true;
}

} // namespace

namespace DeviceSecrets {

QString pimoUnlockKeyName(const QString& revision)
{
    QString name = revision.trimmed();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("pimoUnlockKey_") + name;
}

bool hasPimoUnlockKey(const QString& revision)
{
    for (const char* keyed : pimoKeyRevisions) {
        if (compareRevisions(revision, QLatin1String(keyed)) == 0)
            return true;
    }
    return false;
}

QByteArray pimoUnlockKey(const QString& revision, QString& error)
{
    for (const char* keyed : pimoKeyRevisions) {
        if (compareRevisions(revision, QLatin1String(keyed)) != 0)
            continue;
        const QString name = pimoUnlockKeyName(QLatin1String(keyed));
        const QString text = settingText(name);
        if (!isHexDigits(text, 32)) {
            error = text.isEmpty()
                ? QStringLiteral("The setting secrets/%1 is not configured").arg(name)
                : QStringLiteral("The setting secrets/%1 must hold 32 hexadecimal digits").arg(name);
            return QByteArray();
        }
        return QByteArray::fromHex(text.toLatin1());
    }
    return QByteArray();
}

QByteArray pimoUnlockResponse(const QByteArray& challenge, const QByteArray& key)
{
    return QMessageAuthenticationCode::hash(challenge, key, QCryptographicHash::Sha1);
}

bool belvantaUnlockConstant(quint32& constant, QString& error)
{
    quint64 value = 0;
    if (!readHex(QStringLiteral("belvantaUnlockConstant"), 8, value, error))
        return false;
    constant = quint32(value);
    return true;
}

quint32 belvantaUnlockResponse(quint32 challenge, quint32 constant)
{
    quint32 x = challenge;
    for (quint32 round = 0; round < 32; ++round) {
        x ^= constant + round;
        x = (x << 7) | (x >> 25);
        x += constant;
    }
    return x;
}

bool otpAccessCode(quint16& code, QString& error)
{
    quint64 value = 0;
    if (!readHex(QStringLiteral("otpAccessCode"), 4, value, error))
        return false;
    code = quint16(value);
    return true;
}

bool softwareResetTrigger(quint16& trigger, QString& error)
{
    quint64 value = 0;
    if (!readHex(QStringLiteral("softwareResetTrigger"), 4, value, error))
        return false;
    trigger = quint16(value);
    return true;
}

bool isSecretName(const QString& name)
{
    static const QStringList fixed = { QStringLiteral("belvantaUnlockConstant"),
        QStringLiteral("otpAccessCode"), QStringLiteral("softwareResetTrigger") };
    if (fixed.contains(name))
        return true;
    for (const char* revision : pimoKeyRevisions) {
        if (name == pimoUnlockKeyName(QLatin1String(revision)))
            return true;
    }
    return false;
}

void setRunValues(const QHash<QString, QString>& values)
{
    QMutexLocker lock(&g_runValuesMutex);
    g_runValues = values;
}

} // namespace DeviceSecrets
