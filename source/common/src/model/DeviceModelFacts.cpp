#include "DeviceModelFacts.h"

#include "Settings.h"

namespace {

DeviceModelFactsSource& factsSource()
{
    static DeviceModelFactsSource source;
    return source;
}

} // namespace

void setDeviceModelFactsSource(DeviceModelFactsSource source)
{
    factsSource() = std::move(source);
}

SDeviceModelFacts currentDeviceModelFacts()
{
    const QString model = globalDeviceModel.toString();
    if (const DeviceModelFactsSource& source = factsSource())
        return source(model);
    SDeviceModelFacts facts;
    facts.model = model;
    return facts;
}
