#include "BusMetaTypes.h"

#include "SDeviceId.h"

#include <QList>
#include <QString>

void registerBusMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<SDeviceId>("SDeviceId");
        qRegisterMetaType<QList<SDeviceId>>("QList<SDeviceId>");
        qRegisterMetaType<QList<bool>>("QList<bool>");
        qRegisterMetaType<QList<QString>>("QList<QString>");
        return true;
    }();
    Q_UNUSED(registered)
}
