#include "DeviceModelHooks.h"

#include "DataModelRules.h"
#include "DeviceModelFacts.h"
#include "GlobalModelRecords.h"
#include "ModelInformation.h"

#include <QHash>
#include <QMutex>

namespace {

// Catalogue facts never change while the program runs; the parameter model
// asks for them on every switching-frequency list rebuild.
SDeviceModelFacts factsOf(const QString& model)
{
    static QMutex mutex;
    static QHash<QString, SDeviceModelFacts> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(model);
    if (it != cache.constEnd())
        return it.value();

    const ModelInformation info(model);
    SDeviceModelFacts facts;
    facts.model = model;
    facts.variant = info.variant;
    facts.phaseCount = info.phaseCount;
    facts.isRD51xx = info.isRD51xx;
    cache.insert(model, facts);
    return facts;
}

int featureMaskOf(int deviceType)
{
    const SGlobalModel* record = getGlobalModel(deviceType, false);
    if (!record || !record->modelInformation)
        return 0;
    return record->modelInformation->generalFeatures;
}

} // namespace

void installDeviceModelHooks()
{
    setDeviceModelFactsSource(&factsOf);
    DataModelRules::setFeatureMaskSource(&featureMaskOf);
}
