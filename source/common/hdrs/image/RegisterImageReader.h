#pragma once

#include "ImageServices.h"

#include <QLatin1String>
#include <QMap>

// The register values of one device (address → value), read by register
// name through the device type's register map. A register the map or the
// image lacks reads as 0.
class RegisterImageReader {
public:
    RegisterImageReader(int deviceType, const QMap<int, int>& image)
        : m_services(ImageServices::instance()), m_deviceType(deviceType), m_image(image)
    { }

    int operator()(const char* name) const
    {
        return m_image.value(
            m_services.deviceRegAddress(m_deviceType, QLatin1String(name), true), 0);
    }

private:
    const ImageServices& m_services;
    int m_deviceType;
    const QMap<int, int>& m_image;
};
