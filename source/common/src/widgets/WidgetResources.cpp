#include "WidgetResources.h"

#include <QtGlobal>

static void registerWidgetResources()
{
    Q_INIT_RESOURCE(widgets);
}

void ensureWidgetResources()
{
    static const bool registered = (registerWidgetResources(), true);
    Q_UNUSED(registered);
}
