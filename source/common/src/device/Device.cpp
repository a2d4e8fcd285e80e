#include "Device.h"

SDeviceInfo::SDeviceInfo() : romFileLayout(QStringLiteral("RM6430L02"), QString())
{
    modelInformation.update(mfrModel, mfrRevision, false);
    romFileLayout.init(mfrModel, mfrRevision);
}
