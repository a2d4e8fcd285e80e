#include "D2xxBackend.h"
#include "Ftdi_i2c.h"
#include "LibFtdiBackend.h"
#include "SerialPortUsage.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <QtTest>
#include <array>

// Real adapters through libftdi1, on a machine with none plugged in.
class TestLibFtdiBackend : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setD2xxBackend(std::make_shared<LibFtdiBackend>());
        DWORD count = 0;
        QCOMPARE(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_STATUS(FT_OK));
        if (count > 0)
            QSKIP("an FTDI device is plugged in");
    }

    void listsNoAdapter()
    {
        QList<QString> serials { "stale" };
        QString error;
        ftdiI2cListDevices(serials, error);
        QCOMPARE(error, QString());
        QVERIFY(serials.isEmpty());
        ftdiI2cListDevices(serials, error);
        QVERIFY(serials.isEmpty());
    }

    void openingFindsNothing()
    {
        QString error;
        ftdiI2cOpenDevice("RM6COM0001", 100000, false, error, true);
        QCOMPARE(error, QString("FT_OpenEx returned FT_DEVICE_NOT_FOUND"));
        QVERIFY(!ftdiI2cIsDeviceOpen("RM6COM0001"));

        FT_HANDLE handle = reinterpret_cast<FT_HANDLE>(quintptr(0x1234));
        QCOMPARE(FT_Open(0, &handle), FT_STATUS(FT_DEVICE_NOT_FOUND));
        QCOMPARE(handle, FT_HANDLE(nullptr));
        DWORD queued = 0;
        QCOMPARE(FT_GetQueueStatus(reinterpret_cast<FT_HANDLE>(quintptr(0x10)), &queued),
            FT_STATUS(FT_INVALID_HANDLE));
        QCOMPARE(
            FT_Close(reinterpret_cast<FT_HANDLE>(quintptr(0x10))), FT_STATUS(FT_INVALID_HANDLE));
    }

    // An adapter is not claimed while another program has its serial port
    // open; the process table and sysfs are stood in for by folders.
    void serialPortInUse()
    {
        const QString root = vrctest::freshDir("serialport");
        const QString interfaceFolder
            = usbInterfaceFolder(1, std::array<quint8, 2> { 2, 4 }.data(), 2, root + "/sys");
        QCOMPARE(interfaceFolder, root + "/sys/1-2.4:1.0");
        QCOMPARE(kernelSerialPortOf(interfaceFolder), QString());
        QVERIFY(QDir().mkpath(interfaceFolder + "/ttyUSB3"));
        QCOMPARE(kernelSerialPortOf(interfaceFolder), QString("ttyUSB3"));
        const QString classFolder = root + "/sys/1-3:1.0";
        QVERIFY(QDir().mkpath(classFolder + "/tty/ttyUSB5"));
        QCOMPARE(kernelSerialPortOf(classFolder), QString("ttyUSB5"));

        const QString proc = root + "/proc";
        const auto openFile
            = [&](const QString& process, const QString& fd, const QString& target) {
                  QVERIFY(QDir().mkpath(proc + "/" + process + "/fd"));
                  QVERIFY(QFile::link(target, proc + "/" + process + "/fd/" + fd));
              };
        openFile("100", "0", "/dev/null");
        openFile("100", "4", "socket:[1234]");
        openFile("self", "3", "/dev/ttyUSB3");
        openFile("200", "7", "/dev/ttyUSB3");
        QVERIFY(!isSerialPortOpenElsewhere("ttyUSB3", 200, proc));
        QVERIFY(isSerialPortOpenElsewhere("ttyUSB3", 100, proc));
        QVERIFY(!isSerialPortOpenElsewhere("ttyUSB4", 100, proc));
        QVERIFY(!isSerialPortOpenElsewhere(QString(), 100, proc));
    }

    void reportsLibraryVersion()
    {
        QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.0$")
                    .match(ftdiI2cGetLibraryVersion())
                    .hasMatch());
    }
};

VRC_TEST_MAIN(TestLibFtdiBackend)
#include "tst_libftdibackend.moc"
