#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <clocale>

namespace vrctest {

// Puts the process into a locale for the scope's life: Qt's default locale
// and the C library's (where the machine has that locale installed), as a
// user's desktop session would; both come back at the end. An empty name
// changes nothing.
class LocaleScope {
public:
    explicit LocaleScope(const QString& name) : m_qt(QLocale())
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        m_c = current ? QByteArray(current) : QByteArray("C");
        if (name.isEmpty())
            return;
        QLocale::setDefault(QLocale(name));
        const QByteArray utf8 = (name + QStringLiteral(".UTF-8")).toLatin1();
        if (!std::setlocale(LC_ALL, utf8.constData()))
            std::setlocale(LC_ALL, name.toLatin1().constData());
    }
    ~LocaleScope()
    {
        QLocale::setDefault(m_qt);
        std::setlocale(LC_ALL, m_c.constData());
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_qt;
    QByteArray m_c;
};

} // namespace vrctest
