// Batch commands that select devices and drive them: adapters, the control
// pin, single PMBus commands and registers, identification and the restart
// that follows programming. Every transfer runs here, on the caller's thread.

#include "BatchMode.h"

#include "BoardManager.h"
#include "CommonDataModel.h"
#include "DMTHexCode.h"
#include "Device.h"
#include "DeviceManager.h"
#include "Ftdi_i2c.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "PmBusCommands.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "RegisterModel.h"
#include "SDeviceInfo.h"
#include "Settings.h"
#include "SlaveManager.h"

#include <QDebug>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace {

// How long a run waits for the PmBus manager's queued requests.
constexpr int queueWaitMs = 5000;

QString noDeviceText()
{
    return BatchMode::tr("This command requires a current device");
}

QString sizeFromText(const QString& text)
{
    if (text.compare(QLatin1String("byte"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (text.compare(QLatin1String("word"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("2");
    return text;
}

bool readNumber(const QString& text, uint& value)
{
    bool ok = false;
    value = text.toUInt(&ok, 0);
    return ok;
}

QList<DMTValue*> pmBusCommands()
{
    SGlobalModel* record = currentGlobalModel;
    return record && record->pmBusModel ? record->pmBusModel->getCommands() : QList<DMTValue*>();
}

QList<DMTValue*> registers()
{
    SGlobalModel* record = currentGlobalModel;
    return record && record->registerModel ? record->registerModel->getRegisters()
                                           : QList<DMTValue*>();
}

} // namespace

void BatchMode::noteAdapter(const QString& serialNumber)
{
    if (!adapterWasOpen.contains(serialNumber))
        adapterWasOpen.insert(serialNumber, ftdiI2cIsDeviceOpen(serialNumber));
}

void BatchMode::openAdapter(const QString& serialNumber, QString& error)
{
    noteAdapter(serialNumber);
    ftdiI2cOpenDevice(serialNumber, i2cSpeedHz, controlPins[serialNumber], error, false);
}

void BatchMode::closeAdapter(const QString& serialNumber, QString& error)
{
    noteAdapter(serialNumber);
    ftdiI2cCloseDevice(serialNumber, error);
}

void BatchMode::restoreAdapters()
{
    BoardManager* boards = BoardManager::instance();
    for (auto it = adapterWasOpen.constBegin(); it != adapterWasOpen.constEnd(); ++it) {
        if (!it.value())
            continue;
        QString error;
        ftdiI2cOpenDevice(it.key(), boards->i2cSpeed(), boards->controlPin(it.key()), error, false);
        if (!error.isEmpty())
            qWarning().noquote() << QStringLiteral("BatchMode: reopening adapter %1 failed: %2")
                                        .arg(it.key(), error);
    }
    adapterWasOpen.clear();
}

void BatchMode::waitForQueuedRequests()
{
    PmBusManager* manager = PmBusManager::instance();
    QThread* thread = manager->thread();
    if (thread == QThread::currentThread() || !thread->isRunning())
        return;
    // Shared, so that a call that comes after the wait gave up finds it alive.
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(manager, [done] { done->release(); }, Qt::QueuedConnection);
    if (!done->tryAcquire(1, queueWaitMs))
        qWarning().noquote() << QStringLiteral("BatchMode: the PmBus manager is still busy");
}

void BatchMode::adoptDevice(const QString& serialNumber, char address)
{
    device = new Device(serialNumber, quint8(address));
    ownsDevice = true;
    DeviceManager::instance()->addUnlistedDevice(device);
}

void BatchMode::dropDevice(QString* error)
{
    if (device && ownsDevice) {
        QString closeError;
        closeAdapter(device->getDeviceId().serialNumber, closeError);
        if (error && error->isEmpty())
            *error = closeError;
        DeviceManager::instance()->removeUnlistedDevice(device);
        delete device.data();
    }
    device = nullptr;
    ownsDevice = false;
}

bool BatchMode::probe(const QString& serialNumber, char address)
{
    char value = 0;
    QString error;
    ftdiI2cPmBusReadByte(serialNumber, address, PmBusCommands::PMBUS_REVISION, value, error, true);
    return error.isEmpty();
}

void BatchMode::rememberAddress(char address)
{
    if (address != 0 && detectAddresses.count(address) < 3)
        detectAddresses.append(address);
}

char BatchMode::firstAnswering(const QString& serialNumber, const QList<char>& order,
    const std::function<bool(char)>& accept)
{
    for (char address : order) {
        if (probe(serialNumber, address) && (!accept || accept(address)))
            return address;
    }
    return 0;
}

char BatchMode::findAddress(const QString& serialNumber, const QList<char>& order,
    const std::function<bool(char)>& accept)
{
    const bool wasOpen = ftdiI2cIsDeviceOpen(serialNumber);
    if (!wasOpen) {
        QString ignored;
        openAdapter(serialNumber, ignored);
    }
    const char found = firstAnswering(serialNumber, order, accept);
    if (!wasOpen) {
        QString ignored;
        closeAdapter(serialNumber, ignored);
    }
    rememberAddress(found);
    qDebug().noquote() << QStringLiteral("DetectAddress detected serial %1 on address %2")
                              .arg(serialNumber)
                              .arg(int(found));
    return found;
}

char BatchMode::detectAddress(const QString& serialNumber)
{
    return findAddress(serialNumber, detectAddresses, nullptr);
}

char BatchMode::followDevice(const QString& serialNumber, char address, const QString& mfrSerial)
{
    const char bootloader = SlaveManager::bootloaderAddress();
    QList<char> order = { address, bootloader };
    for (char other : qAsConst(detectAddresses)) {
        if (!order.contains(other))
            order.append(other);
    }
    // Another device on the same adapter must not be taken for this one.
    const auto sameDevice = [&](char candidate) {
        if (candidate == address || candidate == bootloader)
            return true;
        int type = 0;
        QString id, model, revision, serial, error;
        PmBusManager::instance()->identifyDevice(
            SDeviceId(serialNumber, candidate, 0), type, id, model, revision, serial, error);
        return error.isEmpty() && !mfrSerial.isEmpty()
            && serial.compare(mfrSerial, Qt::CaseInsensitive) == 0;
    };
    return findAddress(serialNumber, order, sameDevice);
}

eBatchRC BatchMode::initializeDevice(QString& error)
{
    if (!device) {
        error = noDeviceText();
    } else {
        SDeviceInfo info;
        PmBusManager::instance()->initializeDevice(this, device->getDeviceId(), info, error, false);
        const bool supported = DeviceManager::isFirmwareSupported(info);
        device->setDeviceInfo(info);
        const bool firmware = info.isFirmware;
        device->setFwSupported(firmware && (supported || allowUnsupportedRev.value()));
        device->setFwReleased(firmware && supported);
        device->createDataModel();
    }
    if (error.isEmpty())
        return RC_OK;
    qCritical().noquote() << QStringLiteral("InitializeDevice error: %1").arg(error);
    return RC_ERR_INITIALIZE_DEVICE;
}

eBatchRC BatchMode::reconnectToDevice(QString& error)
{
    if (!device) {
        error = noDeviceText();
    } else {
        const QString serialNumber = device->getDeviceId().serialNumber;
        const char address = device->getDeviceId().address;
        const char newAddress
            = followDevice(serialNumber, address, device->getDeviceInfo().mfrSerial);
        if (newAddress != address) {
            qDebug().noquote()
                << QStringLiteral("ReconnectToDevice: serial %1 old address %2 new address %3")
                       .arg(serialNumber)
                       .arg(int(address))
                       .arg(int(newAddress));
            if (newAddress == 0) {
                error = tr("No device answers on adapter %1").arg(serialNumber);
            } else {
                dropDevice(&error);
                openAdapter(serialNumber, error);
                if (error.isEmpty()) {
                    adoptDevice(serialNumber, newAddress);
                    initializeDevice(error);
                }
            }
        }
    }
    if (error.isEmpty())
        return RC_OK;
    qCritical().noquote() << QStringLiteral("ReconnectToDevice error: %1").arg(error);
    return RC_ERR_RECONNECT_TO_DEVICE;
}

eBatchRC BatchMode::softwareReset(QString& error)
{
    if (!device) {
        error = noDeviceText();
    } else if (!skipReset) {
        PmBusManager* manager = PmBusManager::instance();
        const char bootloader = SlaveManager::bootloaderAddress();
        const auto reconnect = [this, &error] {
            reconnectToDevice(error);
            return device != nullptr && error.isEmpty();
        };
        const auto toApplication = [this, manager, bootloader] {
            if (device->getDeviceId().address != bootloader)
                return;
            qDebug().noquote() << QStringLiteral("SoftwareReset: jumpToApplication()");
            QString ignored;
            manager->jumpToApplication(this, device->getDeviceId(), ignored);
        };
        if (reconnect()) {
            toApplication();
            if (reconnect()) {
                qDebug().noquote() << QStringLiteral("SoftwareReset: softwareReset()");
                QString ignored;
                manager->softwareReset(this, device->getDeviceId(), true, true, ignored);
                if (reconnect()) {
                    toApplication();
                    reconnect();
                }
            }
        }
    }
    if (error.isEmpty())
        return RC_OK;
    qCritical().noquote() << QStringLiteral("SoftwareReset error: %1").arg(error);
    return RC_ERR_SOFTWARE_RESET;
}

QString BatchMode::getDMTHexCodeAddress(const QString& name, const QList<DMTValue*>& values)
{
    bool isNumber = false;
    const int number = name.toInt(&isNumber, 0);
    for (DMTValue* value : values) {
        auto* code = qobject_cast<DMTHexCode*>(value);
        if (!code)
            continue;
        if (code->name().compare(name, Qt::CaseInsensitive) == 0
            || code->abbrev().compare(name, Qt::CaseInsensitive) == 0)
            return QString::number(code->address());
        if (isNumber && number == code->address()) {
            qDebug().noquote()
                << QStringLiteral("BatchMode: Address %1 can also be referred to by the name %2")
                       .arg(name, code->name());
            return QString::number(code->address());
        }
    }
    qDebug().noquote()
        << QStringLiteral("BatchMode: Address %1 is not listed in our name map and will be used as is")
               .arg(name);
    return name;
}

eBatchRC BatchMode::doDeviceList(QStringList& command, QString& error)
{
    Q_UNUSED(command)
    QList<QString> serialNumbers;
    ftdiI2cListDevices(serialNumbers, error);
    if (!error.isEmpty())
        return RC_ERR_DEVICE_LIST;
    qDebug().noquote() << QStringLiteral("LIST reported %1 devices").arg(serialNumbers.size());
    for (int i = 0; i < serialNumbers.size(); ++i) {
        const QString& serialNumber = serialNumbers.at(i);
        const bool current = device
            && device->getDeviceId().serialNumber.compare(serialNumber, Qt::CaseInsensitive) == 0;
        if (!current) {
            openAdapter(serialNumber, error);
            if (!error.isEmpty())
                return RC_ERR_DEVICE_LIST;
        }
        const char found = firstAnswering(serialNumber, detectAddresses, nullptr);
        if (!current) {
            closeAdapter(serialNumber, error);
            if (!error.isEmpty())
                return RC_ERR_DEVICE_LIST;
        }
        // An adapter where nothing answers shows the address 0x00.
        qDebug().noquote() << QStringLiteral("%1, Device Name %2")
                                  .arg(i + 1)
                                  .arg(QStringLiteral("%1:%2").arg(
                                      serialNumber, toHexString(quint8(found), 2, true)));
    }
    return RC_OK;
}

eBatchRC BatchMode::doDeviceSelect(QStringList& command, QString& error)
{
    dropDevice(&error);
    if (!error.isEmpty())
        return RC_ERR_DEVICE_SELECT;

    SDeviceId id;
    id.fromString(command.at(1));
    QList<QString> serialNumbers;
    ftdiI2cListDevices(serialNumbers, error);
    if (error.isEmpty())
        openAdapter(id.serialNumber, error);
    if (!error.isEmpty())
        return RC_ERR_DEVICE_SELECT;

    char address = id.address;
    if (address == 0) {
        address = detectAddress(id.serialNumber);
        if (address == 0) {
            // Address 0 is the general call that every device obeys.
            error = tr("No device answers on adapter %1").arg(id.serialNumber);
            QString ignored;
            closeAdapter(id.serialNumber, ignored);
            return RC_ERR_DEVICE_SELECT;
        }
    }
    detectAddresses.append(address);
    detectAddresses.append(SlaveManager::bootloaderAddress());
    adoptDevice(id.serialNumber, address);
    initializeDevice(error);
    return error.isEmpty() ? RC_OK : RC_ERR_DEVICE_SELECT;
}

eBatchRC BatchMode::doDeviceUnselect(QStringList& command, QString& error)
{
    Q_UNUSED(command)
    dropDevice(&error);
    return error.isEmpty() ? RC_OK : RC_ERR_DEVICE_UNSELECT;
}

eBatchRC BatchMode::doControlPin(QStringList& command, QString& error)
{
    const QString& value = command.at(1);
    const bool on = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (!on && value.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0) {
        // Refused before the pin is touched: driving it off may power the board down.
        error = tr("Invalid control pin value %1 [true, false]").arg(value);
        return RC_ERR_CONTROL_PIN;
    }
    const QString& serialNumber = device->getDeviceId().serialNumber;
    ftdiI2cSetControlPin(serialNumber, on, error);
    if (!error.isEmpty())
        return RC_ERR_CONTROL_PIN;
    controlPins[serialNumber] = on;
    return RC_OK;
}

eBatchRC BatchMode::doPmBusWrite(QStringList& command, QString& error)
{
    uint code = 0;
    uint value = 0;
    uint size = 0;
    if (!readNumber(getDMTHexCodeAddress(command.at(1), pmBusCommands()), code)
        || !readNumber(command.at(2), value) || !readNumber(sizeFromText(command.at(3)), size)) {
        error = tr("Problem parsing arguments");
        return RC_ERR_PMBUS_WRITE;
    }
    const SDeviceId& id = device->getDeviceId();
    if (size == 1)
        ftdiI2cPmBusWriteByte(
            id.serialNumber, id.address, int(code & 0xFF), int(value & 0xFF), error, true);
    else if (size == 2)
        ftdiI2cPmBusWriteWord(
            id.serialNumber, id.address, int(code & 0xFF), int(value & 0xFFFF), error, true);
    else
        error = tr("Size invalid [1=WriteByte, 2=WriteWord]");
    return error.isEmpty() ? RC_OK : RC_ERR_PMBUS_WRITE;
}

eBatchRC BatchMode::doPmBusRead(QStringList& command, QString& error)
{
    const eBatchRC failed = eBatchRC(-17);
    uint code = 0;
    const bool codeRead = readNumber(getDMTHexCodeAddress(command.at(1), pmBusCommands()), code);
    SGlobalModel* record = currentGlobalModel;
    DMTHexCode* hexCode = codeRead && record && record->pmBusModel
        ? record->pmBusModel->findCommand(int(code & 0xFF))
        : nullptr;
    QString variable = command.at(2).toUpper();
    const bool prefixed = variable.startsWith(QLatin1String("MY_"));
    if (!hexCode || !prefixed) {
        error = tr("Problem parsing arguments");
        return failed;
    }
    variable.remove(QLatin1String("MY_"));
    variables[variable] = QStringLiteral("UNDEFINED");

    const SDeviceId& id = device->getDeviceId();
    switch (hexCode->size() / 2) {
    case 1: {
        char value = 0;
        ftdiI2cPmBusReadByte(id.serialNumber, id.address, int(code & 0xFF), value, error, true);
        if (error.isEmpty())
            variables[variable] = toHexString(quint8(value), 2, true);
        break;
    }
    case 2: {
        int value = 0;
        ftdiI2cPmBusReadWord(id.serialNumber, id.address, int(code & 0xFF), value, error, true);
        if (error.isEmpty())
            variables[variable] = toHexString(value & 0xFFFF, 4, true);
        break;
    }
    default:
        error = tr("Size invalid [1=ReadByte, 2=ReadWord]");
        break;
    }
    return error.isEmpty() ? RC_OK : failed;
}

eBatchRC BatchMode::doRegisterWrite(QStringList& command, QString& error)
{
    uint address = 0;
    uint value = 0;
    uint unused = 0;
    if (!readNumber(getDMTHexCodeAddress(command.at(1), registers()), address)
        || !readNumber(command.at(2), value)
        || (command.size() > 3 && !readNumber(command.at(3), unused))) {
        error = tr("Problem parsing arguments");
        return RC_ERR_REGISTER_WRITE;
    }
    const SDeviceId& id = device->getDeviceId();
    ftdiI2cPmBusWriteRegisterSequence(
        id.serialNumber, id.address, int(address), int(value), error, true);
    return error.isEmpty() ? RC_OK : RC_ERR_REGISTER_WRITE;
}

bool BatchMode::checkModel(const QString& model, QString& error, bool firmware) const
{
    const QString deviceModel = device->getDeviceInfo().mfrModel;
    if (!model.isEmpty() && model.compare(deviceModel, Qt::CaseInsensitive) == 0)
        return true;
    error = firmware ? tr("The firmware is for device model %1 but the device is a %2")
                           .arg(model, deviceModel)
                     : tr("The configuration is for device model %1 but the device is a %2")
                           .arg(model, deviceModel);
    return false;
}
