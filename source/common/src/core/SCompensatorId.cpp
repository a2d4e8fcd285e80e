#include "SCompensatorId.h"

QString SCompensatorId::kindName(int kind)
{
    static const char* const names[] = { "all", "frequency", "ccm", "trz", "last" };
    return kind >= 0 && kind <= Last ? QString::fromLatin1(names[kind]) : QString();
}

QString SCompensatorId::toString() const
{
    return QStringLiteral("Comp%1_%2_%3").arg(index).arg(kindName(kind)).arg(kind + 4 * index);
}
