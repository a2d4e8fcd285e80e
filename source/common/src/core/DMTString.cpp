#include "DMTString.h"

DMTString::DMTString(QObject* parent) : DMTValue(parent)
{
    init(nullptr, QString(), QString(), QString(), QString(), false, QString());
}

void DMTString::init(DMTValueList* list, const QString& abbrev, const QString& name,
    const QString& units, const QString& description, bool readOnly, const QString& defaultValue)
{
    DMTValue::init(list, abbrev, name, units, description, readOnly);
    m_vaf.clear();
    m_def = defaultValue;
    m_val = defaultValue;
}

void DMTString::setValue(const QString& text)
{
    storeText(m_val, text);
}

void DMTString::setFound(const QString& text)
{
    storeFoundText(m_val, m_vaf, text);
}

void DMTString::setDefaultValue(const QString& text)
{
    storeDefaultText(m_def, text);
}

void DMTString::reset(const QString& text)
{
    setDefaultValue(text);
    setValue(text);
}

bool DMTString::isDF() const
{
    return isFF() && m_val != m_vaf;
}

bool DMTString::isEdited() const
{
    return m_val != (isFF() ? m_vaf : m_def);
}

void DMTString::setFromString(QString text)
{
    setValue(text);
}

QString DMTString::toString() const
{
    return m_val;
}

void DMTString::show()
{
    writeDump(Q_FUNC_INFO,
        { QStringLiteral("abbrev"), abbrev(), QStringLiteral(", readOnly"), boolText(isReadOnly()),
            QStringLiteral(", state"), QString::number(storedState()), QStringLiteral(", isFF"),
            boolText(isFF()), QStringLiteral(", isDF"), boolText(isDF()), QStringLiteral(", val"),
            m_val, QStringLiteral(", vaf"), m_vaf, QStringLiteral(", def"), m_def });
}

void DMTString::emitValue()
{
    emit signalValue(m_val);
}
