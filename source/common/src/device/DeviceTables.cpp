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
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Built once per type, model and revision and kept until exit: the objects
// are only read after construction, from any thread.
struct SBuiltTables {
    RegisterModelBase* registerModel = nullptr;
    PmBusModelBase* pmBusModel = nullptr;
    OtpMapBase* otpMap = nullptr;
};

QMutex tablesMutex;
QHash<QString, SBuiltTables> builtTables;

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

SBuiltTables build(int deviceType, const QString& model, const QString& revision)
{
    SBuiltTables built;
    if (deviceType == 5) {
        built.registerModel = new PimoRegisterModel();
        built.pmBusModel = new PimoPmBusModel();
        built.otpMap = new PimoOtpMap();
    } else {
        built.registerModel = new BelvantaRegisterModel();
        built.pmBusModel = new BelvantaPmBusModel();
        built.otpMap = new BelvantaOtpMap();
    }
    built.registerModel->setRevisionAndModel(revision, model);
    built.pmBusModel->setRevisionAndModel(revision, model);
    built.otpMap->setRevisionAndModel(revision, model);
    return built;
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

    QMutexLocker lock(&tablesMutex);
    auto it = builtTables.find(key);
    if (it == builtTables.end()) {
        it = builtTables.insert(key, build(deviceType, effectiveModel, effectiveRevision));
    }
    SDeviceTables result;
    result.registerModel = it->registerModel;
    result.pmBusModel = it->pmBusModel;
    result.otpMap = it->otpMap;
    return result;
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
