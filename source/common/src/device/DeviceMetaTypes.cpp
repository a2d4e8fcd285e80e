#include "DeviceMetaTypes.h"

#include "BusMetaTypes.h"
#include "SDeviceAnomalyData.h"
#include "SDeviceInfo.h"
#include "SDeviceMonitorData.h"

#include <QList>
#include <QMap>
#include <QString>

void registerDeviceMetaTypes()
{
    static const bool registered = [] {
        registerBusMetaTypes();
        qRegisterMetaType<SDeviceInfo>("SDeviceInfo");
        qRegisterMetaType<SDeviceMonitorData>("SDeviceMonitorData");
        qRegisterMetaType<SDeviceAnomalyData>("SDeviceAnomalyData");
        qRegisterMetaType<QList<int>>("QList<int>");
        qRegisterMetaType<QMap<int, int>>("QMap<int,int>");
        qRegisterMetaType<QList<QList<int>>>("QList<QList<int>>");
        qRegisterMetaType<QList<QList<QString>>>("QList<QList<QString>>");
        return true;
    }();
    Q_UNUSED(registered)
}
