#include "SerialPortUsage.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString kernelSerialPortOf(const QString& interfaceFolder)
{
    const QStringList ports = QDir(interfaceFolder)
                                  .entryList(QStringList { QStringLiteral("tty*") },
                                      QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : ports) {
        // usb-serial ports sit right under the interface; some drivers add a
        // "tty" class folder in between.
        if (name == QLatin1String("tty")) {
            const QStringList inner = QDir(interfaceFolder + QLatin1String("/tty"))
                                          .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            if (!inner.isEmpty())
                return inner.first();
            continue;
        }
        return name;
    }
    return QString();
}

QString usbInterfaceFolder(int bus, const quint8* ports, int portCount, const QString& sysfsRoot)
{
    QString name = QString::number(bus) + QLatin1Char('-');
    for (int i = 0; i < portCount; ++i)
        name += (i ? QLatin1String(".") : QLatin1String("")) + QString::number(ports[i]);
    return sysfsRoot + QLatin1Char('/') + name + QLatin1String(":1.0");
}

bool isSerialPortOpenElsewhere(const QString& port, qint64 ownPid, const QString& procRoot)
{
    if (port.isEmpty())
        return false;
    const QString target = QLatin1String("/dev/") + port;
    const QStringList processes
        = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& process : processes) {
        bool numeric = false;
        const qint64 pid = process.toLongLong(&numeric);
        if (!numeric || pid == ownPid)
            continue;
        const QString fdFolder = procRoot + QLatin1Char('/') + process + QLatin1String("/fd");
        const QStringList fds = QDir(fdFolder).entryList(
            QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& fd : fds) {
            if (QFileInfo(fdFolder + QLatin1Char('/') + fd).symLinkTarget() == target)
                return true;
        }
    }
    return false;
}
