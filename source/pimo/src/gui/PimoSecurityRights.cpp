#include "PimoSecurityRights.h"

#include "QFormat.h"

#include <QCoreApplication>

namespace PimoSecurityRights {

namespace {

constexpr int countsPerSecond = 2000;

} // namespace

QString flagText(int rights, Right right)
{
    return (rights >> right) & 1 ? QStringLiteral("Y") : QStringLiteral("N");
}

int rightsOfTexts(const QStringList& texts)
{
    int rights = 0;
    for (int i = 0; i < RightCount && i < texts.size(); ++i) {
        if (texts.at(i).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
            rights |= 1 << i;
    }
    return rights;
}

int writeWord(int code, int rights)
{
    int word = QFormat::encode(code, 8, 0, false);
    for (int i = 0; i < RightCount; ++i)
        word |= QFormat::encode((rights >> i) & 1, 1, 0, false) << (8 + i);
    return word;
}

QString rightName(Right right)
{
    switch (right) {
    case WriteAccess:
        return QCoreApplication::translate("PimoSecurityEdit", "Local Write Access");
    case StoreAccess:
        return QCoreApplication::translate("PimoSecurityEdit", "Store Access");
    case RemoteAccess:
        return QCoreApplication::translate("PimoSecurityEdit", "Remote Write Access");
    default:
        return QCoreApplication::translate("PimoSecurityEdit", "Password Disabled");
    }
}

QStringList removedRights(int before, int after)
{
    QStringList names;
    for (int i = 0; i < RightCount; ++i) {
        if ((before >> i) & 1 && !((after >> i) & 1))
            names << rightName(Right(i));
    }
    return names;
}

QString sizeText(int hexDigits)
{
    return hexDigits == -1 ? QStringLiteral("*") : QString::number(hexDigits / 2);
}

PresenceSeconds presenceSeconds(quint32 status)
{
    PresenceSeconds seconds;
    seconds.pre = int((status & 0xFFFFu) / countsPerSecond);
    seconds.post = int((status >> 16) / countsPerSecond);
    return seconds;
}

} // namespace PimoSecurityRights
