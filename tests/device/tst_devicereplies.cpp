#include "Device.h"
#include "DeviceManager.h"
#include "LogCapture.h"
#include "PmBusManager.h"
#include "TestEnvironment.h"

#include <QThread>
#include <QtTest>

// The PmBus manager's replies that carry the device record reach a requester
// on another thread.
class TestDeviceReplies : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DeviceManager::instance();
        m_thread.setObjectName(QStringLiteral("PmBus Manager Thread"));
        PmBusManager::instance()->moveToThread(&m_thread);
        m_thread.start();
    }

    void cleanupTestCase()
    {
        PmBusManager::instance()->requestStop();
        QVERIFY(m_thread.wait(5000));
    }

    void defaultRecord()
    {
        const SDeviceInfo info;
        QCOMPARE(info.otpCfg0, -1);
        QCOMPARE(info.otpCfgFreePct, -1);
        QVERIFY(!info.isFirmware && !info.isOtp);
        QCOMPARE(info.deviceType, 0);
        QVERIFY(info.registers.isEmpty() && info.otp.isEmpty());
        QVERIFY(!info.globalModel);
        const SDeviceInfo copy = info;
        QCOMPARE(copy.romFileLayout.getDeviceModel(), info.romFileLayout.getDeviceModel());
    }

    void repliesCarryTheRecordAcrossThreads()
    {
        vrctest::LogCapture log;
        PmBusManager* pm = PmBusManager::instance();
        const SDeviceId id(QStringLiteral("RM6COM0001"), 0x40, 5);
        QStringList replies;
        connect(pm, &PmBusManager::discoverDeviceDone, this,
            [&](void* tag, const SDeviceId& device, const SDeviceInfo& info, const QString& error) {
                QCOMPARE(QThread::currentThread(), thread());
                replies << QStringLiteral("%1 %2 %3 %4")
                               .arg(tag == this)
                               .arg(device.toString())
                               .arg(info.otpCfg0)
                               .arg(error);
            });
        connect(pm, &PmBusManager::virtualOtpSequenceDone, this,
            [&](void* tag, const SDeviceId& device, const QMap<int, int>& otpData,
                const QList<int>& requested, const SDeviceInfo& info, const QString& error) {
                replies << QStringLiteral("%1 %2 %3 %4 %5 %6")
                               .arg(tag == this)
                               .arg(device.toString())
                               .arg(otpData.value(0x10))
                               .arg(requested.size())
                               .arg(info.deviceType)
                               .arg(error);
            });
        pm->requestDiscoverDevice(this, id);
        pm->requestVirtualOtpSequence(this, id, QMap<int, int> { { 0x10, 7 } });
        QTRY_COMPARE(replies.size(), 2);
        QCOMPARE(replies,
            (QStringList { "1 RM6COM0001:0x40 -1 Failed to find handle for serial number 'RM6COM0001'",
                "1 RM6COM0001:0x40 7 0 0 Failed to find handle for serial number 'RM6COM0001'" }));
        QVERIFY(!log.contains("cannot be sent"));
        disconnect(pm, nullptr, this, nullptr);
    }

private:
    QThread m_thread;
};

VRC_TEST_MAIN(TestDeviceReplies)
#include "tst_devicereplies.moc"
