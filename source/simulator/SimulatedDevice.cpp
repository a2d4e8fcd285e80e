#include "SimulatedDevice.h"

#include "PmBusCommands.h"
#include "SimulatedFamilyDevice.h"
#include "SimulatedPmBusDevice.h"

#include <QMap>
#include <QMutex>

namespace {

QMutex g_registryMutex;

QMap<QString, SimulatedDevice::Creator>& registry()
{
    static QMap<QString, SimulatedDevice::Creator> families;
    return families;
}

} // namespace

SimulatedDevice::SimulatedDevice(const SimDeviceSetup& setup) : m_setup(setup) { }

SimulatedDevice::~SimulatedDevice() = default;

bool SimulatedDevice::configure(QString& error)
{
    Q_UNUSED(error)
    return true;
}

I2cStatus SimulatedDevice::readWordBlock(quint8 command, int count, QByteArray& bytes)
{
    bytes.clear();
    for (int i = 0; i < count; ++i) {
        QByteArray word;
        const I2cStatus status = writeRead(QByteArray(1, char(command)), 2, word);
        if (status != I2cStatus::Ack)
            return status;
        bytes += word;
    }
    return I2cStatus::Ack;
}

I2cStatus SimulatedDevice::writeDataSequence(quint8 parameter, const QList<quint16>& words)
{
    Q_UNUSED(parameter)
    return writeCommandSequence(PmBusCommands::MFR_WRITE_DATA, words);
}

I2cStatus SimulatedDevice::writeCommandSequence(quint8 command, const QList<quint16>& words)
{
    for (quint16 word : words) {
        QByteArray bytes;
        bytes.append(char(command)).append(char(word & 0xFF)).append(char(word >> 8));
        const I2cStatus status = write(bytes);
        if (status != I2cStatus::Ack)
            return status;
    }
    return I2cStatus::Ack;
}

void SimulatedDevice::registerFamily(const QString& family, Creator creator)
{
    QMutexLocker lock(&g_registryMutex);
    registry().insert(family, std::move(creator));
}

std::unique_ptr<SimulatedDevice> SimulatedDevice::create(
    const SimDeviceSetup& setup, QString& error)
{
    Creator creator;
    {
        QMutexLocker lock(&g_registryMutex);
        creator = registry().value(setup.family);
    }
    if (!creator && setup.family == QLatin1String("generic"))
        creator = [](const SimDeviceSetup& s) { return std::make_unique<SimulatedPmBusDevice>(s); };
    if (!creator
        && (setup.family == QLatin1String("pimo") || setup.family == QLatin1String("belvanta")))
        creator
            = [](const SimDeviceSetup& s) { return std::make_unique<SimulatedFamilyDevice>(s); };
    if (!creator) {
        error = QStringLiteral("unknown device family \"%1\"").arg(setup.family);
        return nullptr;
    }
    auto device = creator(setup);
    if (!device || !device->configure(error))
        return nullptr;
    return device;
}
