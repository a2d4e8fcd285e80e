#include "LogDumps.h"

#include "CommonDataModel.h"
#include "ConfigFile.h"
#include "DataModelBase.h"
#include "Device.h"
#include "DeviceManager.h"
#include "Ftdi_i2c.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "Logger.h"
#include "MatlabManager.h"
#include "OtpMap.h"
#include "RegisterModel.h"
#include "RomFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <QTextStream>

namespace {

void logDebug(const QString& text)
{
    qDebug().noquote() << text;
}

QString infoLine(const QString& label, const QString& value)
{
    return QStringLiteral("  %1 = [%2]\n").arg(label.leftJustified(50), value);
}

QString windowsVersionText()
{
#ifdef Q_OS_WIN
    return QStringLiteral("0x") + QString::number(int(QSysInfo::WindowsVersion), 16);
#else
    return QStringLiteral("0x0");
#endif
}

} // namespace

void LogDumps::registerWithLogger()
{
    Logger::setCommandsUsedDump(&LogDumps::logCommandsUsed);
}

void LogDumps::logDataModel(DataModelBase* model)
{
    if (model)
        model->show(QStringLiteral("--- DATA MODEL ---"));
}

void LogDumps::logOtpMap(OtpMapBase* map)
{
    if (map)
        map->show(QStringLiteral("--- OTP MAP ---"));
}

void LogDumps::logDeviceOtpData(
    const QMap<int, int>& otpData, const QString& model, const QString& revision, int deviceType)
{
    Q_UNUSED(deviceType);
    logDebug(QCoreApplication::translate("Logger", "--- DEVICE OTP DATA ---"));
    if (otpData.isEmpty())
        return;
    RomFile romFile;
    QString text;
    romFile.writeString(text, otpData, model, revision);
    logDebug(QStringLiteral("Device's OTP data dumped in ROM format\n") + text);
}

void LogDumps::logConfig(DataModelBase* model)
{
    logDebug(QCoreApplication::translate("Logger", "--- DATA MODEL AS PROJECT FILE ---"));
    auto* common = qobject_cast<CommonDataModel*>(model);
    if (!common)
        return;
    ConfigFile config;
    OtpMapBase otpMap(nullptr);
    QStringList groups;
    const QString text = config.generateXml(QString::fromLatin1(ConfigFile::rootTag), *common,
        otpMap, groups, DeviceManager::getLatestFirmware(common->deviceType(), nullptr, nullptr));
    logDebug(QStringLiteral("Configuration dumped in project format\n") + text);
}

QString LogDumps::systemInformationText()
{
    MatlabManager* matlab = MatlabManager::instance();
    QString text;
    QTextStream out(&text);
    out << "--- SYSTEM INFORMATION ---\n";
    out << "  // PLUGINS\n";
    out << infoLine(QStringLiteral("KORLAM"), matlab->libraryVersion());
    out << infoLine(QStringLiteral("MATLAB"), matlab->runtimeVersion());
    out << infoLine(QStringLiteral("Qt"), QString::fromLatin1(qVersion()));
    out << "  // OS INFORMATION\n";
    out << infoLine(QStringLiteral("Windows Version"), windowsVersionText());
    out << infoLine(QStringLiteral("Pointer Size"), QString::number(int(sizeof(void*) * 8)));
    out.flush();
    return text;
}

void LogDumps::logSystemInformation()
{
    logDebug(systemInformationText());
}

bool LogDumps::isSecretName(const QString& name)
{
    static const char* const parts[] = { "KEY", "TOKEN", "SECRET", "PASS", "AUTH", "CREDENTIAL" };
    for (const char* part : parts) {
        if (name.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString LogDumps::environmentText()
{
    QString text;
    QTextStream out(&text);
    out << "--- ENVIRONMENT VARIABLES ---\n";
    const QStringList entries = QProcessEnvironment::systemEnvironment().toStringList();
    for (const QString& entry : entries) {
        const int equals = entry.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? entry : entry.left(equals);
        // The log goes to support: values of secret-looking variables stay out.
        if (equals >= 0 && isSecretName(name))
            out << "  " << name << "=********\n";
        else
            out << "  " << entry << "\n";
    }
    out.flush();
    return text;
}

void LogDumps::logEnvironment()
{
    logDebug(environmentText());
}

QString LogDumps::deviceText(const Device* device)
{
    if (!device) {
        return QStringLiteral("--- DEVICE ---\n");
    }
    return deviceText(device->getDeviceId(), device->getDeviceInfo());
}

QString LogDumps::deviceText(const SDeviceId& deviceId, const SDeviceInfo& info)
{
    QString text;
    QTextStream out(&text);
    out << "--- DEVICE ---\n";
    const auto line = [&out](const char* label, const QString& value) {
        out << QStringLiteral("  %1 = [%2]\n").arg(QString::fromLatin1(label).leftJustified(10), value);
    };
    out << QStringLiteral("  %1 = [0x%2]\n")
               .arg(QStringLiteral("Address").leftJustified(10),
                   QStringLiteral("%1").arg(quint8(deviceId.address), 2, 16,
                       QLatin1Char('0')).toUpper());
    line("Model", info.mfrModel);
    line("Device", info.isOtp ? QStringLiteral("OTP") : QStringLiteral("RAM"));
    line("Running", info.isFirmware ? QStringLiteral("Firmware") : QStringLiteral("Bootloader"));
    line("Revision", info.mfrRevision);
    line("Serial", info.mfrSerial);
    return text;
}

void LogDumps::logDevice(Device* device)
{
    logDebug(deviceText(device));
}

void LogDumps::logDevice(const SDeviceId& deviceId, const SDeviceInfo& info)
{
    logDebug(deviceText(deviceId, info));
}

QString LogDumps::deviceRegDataText(const QMap<int, int>& regData)
{
    const RegisterModelBase* registers
        = currentGlobalModel ? currentGlobalModel->registerModel : nullptr;
    QString lines;
    for (auto it = regData.constBegin(); it != regData.constEnd(); ++it) {
        const QString name = registers ? registers->getRegisterName(it.key()) : QString();
        lines += QStringLiteral("  [%1] %2 = %3\n")
                     .arg(toHexString(it.key(), 4, true), name.leftJustified(30),
                         toHexString(it.value(), 8, true));
    }
    return QStringLiteral("\n ") + lines;
}

void LogDumps::logDeviceRegData(
    const QMap<int, int>& regData, const QString& model, const QString& revision, int deviceType)
{
    Q_UNUSED(model);
    Q_UNUSED(revision);
    Q_UNUSED(deviceType);
    logDebug(QCoreApplication::translate("Logger", "--- DEVICE REGISTER DATA ---"));
    logDebug(deviceRegDataText(regData));
}

QString LogDumps::commandsUsedText()
{
    const QMap<uchar, int> counts = ftdiI2cCommandsUsed();
    const QList<char> order = ftdiI2cCommandsUsedOrder();
    // Runs on the PMBus thread: the command names come as a copy.
    QList<int> codes;
    for (char c : order)
        codes.append(uchar(c));
    const QHash<int, SPmBusCommandLabel> commands = currentPmBusCommandLabels(codes);
    QString text;
    QTextStream out(&text);
    out << "--- FtdiI2C commands used ---\n";
    for (char c : order) {
        const uchar code = uchar(c);
        QString label = QStringLiteral("0x")
            + QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
        const auto command = commands.constFind(code);
        if (command != commands.cend()) {
            label = command->name;
            if (!command->supported)
                label += QLatin1Char('!');
        }
        out << QStringLiteral("  %1 = %2\n").arg(label.leftJustified(30)).arg(counts.value(code));
    }
    out.flush();
    return text;
}

void LogDumps::logCommandsUsed()
{
    logDebug(commandsUsedText());
}

QString LogDumps::mapText(const QString& title, const QMap<int, int>& map)
{
    QString text = QStringLiteral("%1 (map size %2)\n").arg(title).arg(map.size());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        text += QStringLiteral("  %1 = %2\n")
                    .arg(toHexString(it.key(), 4, true), toHexString(it.value(), 4, true));
    return text;
}

void LogDumps::logMap(QString title, QMap<int, int>& map)
{
    logDebug(mapText(title, map));
}

QString LogDumps::listText(const QString& title, const QList<int>& list)
{
    QString text = QStringLiteral("%1 (list size %2)\n").arg(title).arg(list.size());
    for (int element : list)
        text += QStringLiteral("  %1\n").arg(toHexString(element, 4, true));
    return text;
}

void LogDumps::logList(QString title, QList<int>& list)
{
    logDebug(listText(title, list));
}
