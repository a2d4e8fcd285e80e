#include "D2xxBackend.h"
#include "Ftdi_i2c.h"
#include "LibFtdiBackend.h"
#include "TestEnvironment.h"

#include <QRegularExpression>
#include <QtTest>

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

    void reportsLibraryVersion()
    {
        QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.0$")
                    .match(ftdiI2cGetLibraryVersion())
                    .hasMatch());
    }
};

VRC_TEST_MAIN(TestLibFtdiBackend)
#include "tst_libftdibackend.moc"
