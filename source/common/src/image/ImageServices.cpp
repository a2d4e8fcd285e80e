#include "ImageServices.h"

#include <QDebug>

#include <atomic>

namespace {
const ImageServices defaultServices;
std::atomic<const ImageServices*> installed { nullptr };
thread_local const ImageServices* scoped = nullptr;
} // namespace

ImageServices::~ImageServices() = default;

SImageModelFacts ImageServices::modelFacts(const QString& model) const
{
    SImageModelFacts facts;
    facts.model = model;
    return facts;
}

QString ImageServices::latestFirmware(int) const
{
    return QString();
}

QString ImageServices::currentDeviceModel() const
{
    return QString();
}

int ImageServices::deviceTypeOfModel(const QString&) const
{
    return 0;
}

void ImageServices::getMfrIds(
    const QString&, QString& mfrId, QString& mfrModel, QString& mfrConfigId) const
{
    mfrId.clear();
    mfrModel.clear();
    mfrConfigId.clear();
}

QMap<QString, int> ImageServices::fwDeviceTypeMap() const
{
    return {};
}

QMap<QString, QString> ImageServices::fwModelMap() const
{
    return {};
}

const OtpMapBase* ImageServices::currentOtpMap() const
{
    return nullptr;
}

OtpMapBase* ImageServices::createOtpMap(int) const
{
    return nullptr;
}

QMap<int, int> ImageServices::registerImage(const SDeviceInfo&) const
{
    return {};
}

SImageDeviceFacts ImageServices::deviceFacts(const SDeviceInfo&) const
{
    return {};
}

int ImageServices::deviceRegAddress(int deviceType, const QString& registerName, bool warn) const
{
    if (warn) {
        qWarning().noquote() << QStringLiteral(
            "deviceRegAddress: Device type %1, address for register %2 unknown")
                                    .arg(deviceType)
                                    .arg(registerName);
    }
    return -1;
}

bool ImageServices::isLoadedDeviceModel(const CommonDataModel&, int) const
{
    return false;
}

const ImageServices& ImageServices::instance()
{
    if (scoped)
        return *scoped;
    const ImageServices* services = installed.load();
    return services ? *services : defaultServices;
}

void ImageServices::install(const ImageServices* services)
{
    installed.store(services);
}

ScopedImageServices::ScopedImageServices(const ImageServices& services) : m_previous(scoped)
{
    scoped = &services;
}

ScopedImageServices::~ScopedImageServices()
{
    scoped = m_previous;
}
