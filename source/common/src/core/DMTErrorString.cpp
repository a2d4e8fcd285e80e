#include "DMTErrorString.h"

DMTErrorString::DMTErrorString(QObject* parent) : DMTString(parent) { }

void DMTErrorString::setText(const QString& text)
{
    if (text == m_text)
        return;
    emit signalPreset();
    m_text = text;
    emitValue();
    announceSet();
    revalidate(false);
}

QString DMTErrorString::displayText() const
{
    if (m_text.contains(QLatin1String("%1")))
        return m_text.arg(toString());
    return m_text;
}

int DMTErrorString::state() const
{
    return toString().isEmpty() ? OK : ERROR;
}

void DMTErrorString::emitValue()
{
    emit signalValue(m_text);
}
