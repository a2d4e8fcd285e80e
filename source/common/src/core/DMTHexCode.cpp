#include "DMTHexCode.h"

#include "Helpers.h"

DMTHexCode::DMTHexCode(QObject* parent) : DMTValue(parent)
{
    init(nullptr, QString(), QString(), QString(), QString(), false, QStringLiteral("0"), 0, -1, 0);
}

void DMTHexCode::init(DMTValueList* list, const QString& abbrev, const QString& name,
    const QString& units, const QString& description, bool readOnly, const QString& defaultValue,
    int size, int address, unsigned flags)
{
    DMTValue::init(list, abbrev, name, units, description, readOnly);
    m_vaf.clear();
    m_def = defaultValue;
    m_msz = size;
    m_adr = address;
    m_flags = flags;
    m_val = defaultValue;
}

void DMTHexCode::initRegister(
    DMTValueList* list, int size, const QString& name, int address, const QString& description)
{
    init(list, name, name, QString(), description, true, QString(), size, address, 0);
}

void DMTHexCode::initRegisterWithFlags(DMTValueList* list, int size, const QString& name, int code,
    unsigned flags, const QString& description)
{
    init(list, name, name, QString(), description, true, QString(), size, code, flags);
}

void DMTHexCode::setValue(const QString& text)
{
    storeText(m_val, text);
}

void DMTHexCode::setFound(const QString& text)
{
    storeFoundText(m_val, m_vaf, text);
}

void DMTHexCode::setDefaultValue(const QString& text)
{
    storeDefaultText(m_def, text);
}

void DMTHexCode::reset(const QString& text)
{
    setDefaultValue(text);
    setValue(text);
}

QString DMTHexCode::textAsHex() const
{
    QString digits = m_val;
    digits.remove(QStringLiteral("0x"));
    return QString::fromLatin1(digits.toLatin1().toHex());
}

bool DMTHexCode::isDF() const
{
    return isFF() && m_val != m_vaf;
}

bool DMTHexCode::isEdited() const
{
    return m_val != (isFF() ? m_vaf : m_def);
}

void DMTHexCode::setFromString(QString text)
{
    text.remove(QLatin1Char(':'));
    text.remove(QLatin1Char(' '));
    setValue(text);
}

QString DMTHexCode::toString() const
{
    QString digits = m_val;
    digits.remove(QStringLiteral("0x"));
    if (digits.isEmpty())
        return QString();
    return QStringLiteral("0x") + digits.rightJustified(m_msz, QLatin1Char('0')).toUpper();
}

void DMTHexCode::show()
{
    const QString flagsText = toHexString(int(m_flags), 4, true);
    writeDump(Q_FUNC_INFO,
        { QStringLiteral("abbrev"), abbrev(), QStringLiteral(", readOnly"), boolText(isReadOnly()),
            QStringLiteral(", state"), QString::number(storedState()), QStringLiteral(", isFF"),
            boolText(isFF()), QStringLiteral(", isDF"), boolText(isDF()), QStringLiteral(", val"),
            m_val, QStringLiteral(", vaf"), m_vaf, QStringLiteral(", def"), m_def,
            QStringLiteral(", msz"), QString::number(m_msz), QStringLiteral(", adr"),
            QString::number(m_adr), QStringLiteral(", flags"), flagsText });
}

void DMTHexCode::emitValue()
{
    emit signalValue(m_val);
}
