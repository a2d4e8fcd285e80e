#include "DMTBoolean.h"

DMTBoolean::DMTBoolean(QObject* parent) : DMTValue(parent)
{
    init(nullptr, QString(), QString(), QString(), QString(), false, false);
}

void DMTBoolean::init(DMTValueList* list, const QString& abbrev, const QString& name,
    const QString& units, const QString& description, bool readOnly, bool defaultValue)
{
    DMTValue::init(list, abbrev, name, units, description, readOnly);
    m_vaf = false;
    m_val = defaultValue;
    m_def = defaultValue;
}

void DMTBoolean::store(bool b)
{
    emit signalPreset();
    m_val = b;
    emitValue();
    announceSet();
    revalidate(false);
}

void DMTBoolean::setValue(bool b)
{
    if (b != m_val)
        store(b);
}

void DMTBoolean::setFound(bool b)
{
    setFF(true);
    m_vaf = b;
    if (b != m_val)
        store(b);
    revalidate(false);
}

void DMTBoolean::setDefaultValue(bool b)
{
    if (b == m_def)
        return;
    m_def = b;
    revalidate(false);
}

void DMTBoolean::reset(bool b)
{
    setDefaultValue(b);
    if (b != m_val)
        store(b);
}

bool DMTBoolean::isDF() const
{
    return isFF() && m_val != m_vaf;
}

bool DMTBoolean::isEdited() const
{
    return m_val != (isFF() ? m_vaf : m_def);
}

void DMTBoolean::setFromString(QString text)
{
    // Not an integer reads as 0.
    setValue(text.toInt(nullptr, 10) > 0);
}

QString DMTBoolean::toString() const
{
    return m_val ? QStringLiteral("1") : QStringLiteral("0");
}

void DMTBoolean::show()
{
    writeDump(Q_FUNC_INFO,
        { QStringLiteral("abbrev"), abbrev(), QStringLiteral(", readOnly"), boolText(isReadOnly()),
            QStringLiteral(", state"), QString::number(storedState()), QStringLiteral(", isFF"),
            boolText(isFF()), QStringLiteral(", isDF"), boolText(isDF()), QStringLiteral(", val"),
            boolText(m_val), QStringLiteral(", vaf"), boolText(m_vaf), QStringLiteral(", def"),
            boolText(m_def) });
}

void DMTBoolean::emitValue()
{
    emit signalValue(m_val);
}
