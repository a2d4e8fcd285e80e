#include "BusMetaTypes.h"

#include "SDeviceAnomalyData.h"
#include "SDeviceId.h"
#include "SDeviceMonitorData.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

void registerBusMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<SDeviceId>("SDeviceId");
        qRegisterMetaType<QList<SDeviceId>>("QList<SDeviceId>");
        qRegisterMetaType<QList<bool>>("QList<bool>");
        qRegisterMetaType<SDeviceMonitorData>("SDeviceMonitorData");
        qRegisterMetaType<SDeviceAnomalyData>("SDeviceAnomalyData");
        qRegisterMetaType<QList<int>>("QList<int>");
        qRegisterMetaType<QMap<int, int>>("QMap<int,int>");
        qRegisterMetaType<QList<QList<int>>>("QList<QList<int>>");
        qRegisterMetaType<QList<QList<QString>>>("QList<QList<QString>>");
        qRegisterMetaType<QList<QString>>("QList<QString>");
        return true;
    }();
    Q_UNUSED(registered)
}
