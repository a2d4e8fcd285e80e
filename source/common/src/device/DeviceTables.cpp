#include "DeviceTables.h"

#include "BelvantaOtpMap.h"
#include "BelvantaPmBusModel.h"
#include "BelvantaRegisterModel.h"
#include "DMTHexCode.h"
#include "DeviceManager.h"
#include "PimoOtpMap.h"
#include "PimoPmBusModel.h"
#include "PimoRegisterModel.h"
#include "VendorManager.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <list>

namespace {

std::atomic<int> liveSets { 0 };

// One type, model and revision's tables: only read after construction, from
// any thread.
struct SBuiltTables {
    SBuiltTables() { ++liveSets; }
    ~SBuiltTables() { --liveSets; }
    Q_DISABLE_COPY(SBuiltTables)

    std::unique_ptr<RegisterModelBase> registerModel;
    std::unique_ptr<PmBusModelBase> pmBusModel;
    std::unique_ptr<OtpMapBase> otpMap;
};

struct SCacheEntry {
    QString key;
    std::shared_ptr<const SBuiltTables> tables;
};

QMutex tablesMutex;
std::list<SCacheEntry> cache; // most recently used first

QString firstOfferedModel(int deviceType)
{
    const QMap<QString, int> offered = VendorManager::getOfferedModelMap();
    for (auto it = offered.constBegin(); it != offered.constEnd(); ++it) {
        if (it.value() == deviceType) {
            return it.key();
        }
    }
    return QString();
}

std::shared_ptr<const SBuiltTables> build(
    int deviceType, const QString& model, const QString& revision)
{
    auto built = std::make_shared<SBuiltTables>();
    if (deviceType == 5) {
        built->registerModel = std::make_unique<PimoRegisterModel>();
        built->pmBusModel = std::make_unique<PimoPmBusModel>();
        built->otpMap = std::make_unique<PimoOtpMap>();
    } else {
        built->registerModel = std::make_unique<BelvantaRegisterModel>();
        built->pmBusModel = std::make_unique<BelvantaPmBusModel>();
        built->otpMap = std::make_unique<BelvantaOtpMap>();
    }
    built->registerModel->setRevisionAndModel(revision, model);
    built->pmBusModel->setRevisionAndModel(revision, model);
    built->otpMap->setRevisionAndModel(revision, model);
    return built;
}

// The cached set of a key, moved to the front; built and inserted when
// missing, the least recently used set dropped when the cache is full.
std::shared_ptr<const SBuiltTables> cached(
    const QString& key, int deviceType, const QString& model, const QString& revision)
{
    QMutexLocker lock(&tablesMutex);
    auto it = std::find_if(cache.begin(), cache.end(),
        [&key](const SCacheEntry& entry) { return entry.key == key; });
    if (it != cache.end()) {
        cache.splice(cache.begin(), cache, it);
        return cache.front().tables;
    }
    cache.push_front({ key, build(deviceType, model, revision) });
    std::shared_ptr<const SBuiltTables> result = cache.front().tables;
    if (cache.size() > size_t(DeviceTables::keptTableSets)) {
        cache.pop_back(); // a caller that still holds it keeps it alive
    }
    return result;
}

} // namespace

namespace DeviceTables {

SDeviceTables tables(int deviceType, const QString& model, const QString& revision)
{
    if (deviceType != 4 && deviceType != 5) {
        return SDeviceTables();
    }
    QString effectiveModel = model.isEmpty() ? firstOfferedModel(deviceType) : model;
    QString effectiveRevision = revision;
    if (effectiveRevision.size() <= 4) {
        effectiveRevision = DeviceManager::getLatestFirmware(deviceType, &revision, &effectiveModel);
        if (effectiveRevision.isEmpty()) {
            effectiveRevision = DeviceManager::getLatestFirmware(deviceType, nullptr, nullptr);
        }
    }
    const QString key
        = QStringLiteral("%1|%2|%3").arg(deviceType).arg(effectiveModel, effectiveRevision);

    const std::shared_ptr<const SBuiltTables> built
        = cached(key, deviceType, effectiveModel, effectiveRevision);
    SDeviceTables result;
    result.registerModel = built->registerModel.get();
    result.pmBusModel = built->pmBusModel.get();
    result.otpMap = built->otpMap.get();
    result.holder = built;
    return result;
}

int liveTableSets()
{
    return liveSets;
}

int registerAddress(int deviceType, const char* name, const QString& revision)
{
    const int type = deviceType == 5 ? 5 : 4;
    const SDeviceTables found = tables(type, QString(), revision);
    const int address = found.registerModel
        ? found.registerModel->registerAddressAt(QLatin1String(name), QString())
        : -1;
    if (address == -1) {
        qWarning().noquote() << QStringLiteral(
            "deviceRegAddress: Device type %1, address for register %2 unknown")
                                    .arg(deviceType)
                                    .arg(QLatin1String(name));
    }
    return address;
}

uchar pmBusCode(int deviceType, const char* name, const QString& revision)
{
    const int type = deviceType == 5 ? 5 : 4;
    const SDeviceTables found = tables(type, QString(), revision);
    const DMTValue* command
        = found.pmBusModel ? found.pmBusModel->findCommand(QLatin1String(name)) : nullptr;
    if (const auto* code = qobject_cast<const DMTHexCode*>(command)) {
        return uchar(code->address() & 0xFF);
    }
    return 255;
}

} // namespace DeviceTables
