#include "../bus/BusTestSupport.h"

#include "Device.h"
#include "DeviceManager.h"
#include "DeviceTables.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "LogCapture.h"
#include "PmBusCommands.h"
#include "PmBusManager.h"
#include "SimulatedPmBusDevice.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QMessageAuthenticationCode>
#include <QSettings>
#include <QThread>
#include <QtTest>

using namespace bustest;

namespace {

const QString pimoRevision = QStringLiteral("RevA 01.02.70");

QString hex(int value)
{
    return QStringLiteral("0x%1").arg(value, 0, 16);
}

// The command codes of the transfers, in order; a block read may take two
// transfers of its code, which count once.
QList<int> commandsOf(const QList<QByteArray>& transactions)
{
    QList<int> codes;
    for (int i = 0; i < transactions.size(); ++i) {
        const QByteArray& t = transactions.at(i);
        if (t.size() == 1 && i > 0 && transactions.at(i - 1) == t) {
            continue;
        }
        codes << quint8(t.at(0));
    }
    return codes;
}

// The PHASE values written, in order.
QList<int> phasesOf(const QList<QByteArray>& transactions)
{
    QList<int> phases;
    for (const QByteArray& t : transactions) {
        if (quint8(t.at(0)) == 0x04 && t.size() == 2) {
            phases << quint8(t.at(1));
        }
    }
    return phases;
}

} // namespace

// The PmBus manager's register and telemetry workers against simulated
// generic PMBus devices that answer as a Pimo firmware (0x40) and a
// bootloader (0x41) do.
class TestDeviceWorkers : public QObject {
    Q_OBJECT

private:
    QThread m_parked;
    std::unique_ptr<BusFixture> m_bus;
    int m_votpcs = -1;
    int m_phctl = -1;
    int m_ext1 = 255;
    int m_ext2 = 255;

    SimulatedPmBusDevice& device(int address)
    {
        return static_cast<SimulatedPmBusDevice&>(*m_bus->sim.adapter(serial)->device(address));
    }

    static PmBusManager* pm() { return PmBusManager::instance(); }

    // The request slot, run here.
    void readRegisters(const QList<int>& addresses)
    {
        QVERIFY(QMetaObject::invokeMethod(pm(), "readRegisters", Qt::DirectConnection,
            Q_ARG(void*, this), Q_ARG(SDeviceId, SDeviceId(serial, 0x40, 5)),
            Q_ARG(QList<int>, addresses)));
    }

    QByteArray pimoDevice(int statusWord, int phaseControl, int locked) const
    {
        const int lockStatus = DeviceTables::pmBusCode(5, "MFR_LOCK_STATUS", pimoRevision);
        return QStringLiteral(R"({ "address": "0x40", "commands": {
            "0x99": { "type": "block", "text": "VXAL" },
            "0x9A": { "type": "block", "text": "5401P01" },
            "0x9B": { "type": "block", "text": "01.02.70" },
            "0xAE": { "type": "block", "text": "0" },
            "0xD5": { "type": "block", "hex": "01020304", "writable": true },
            "0x9E": { "type": "block", "hex": "0D0C0B0A0201040306050807" },
            "0x04": { "type": "byte", "value": 0, "writable": true },
            "0x79": { "type": "word", "value": "%1" },
            "0x88": { "type": "word", "value": "0x0101" },
            "0x8B": { "type": "word", "value": "0x0202" },
            "0x8C": { "type": "word", "value": "0x0303" },
            "0x8D": { "type": "word", "value": "0x0404" },
            "0x8E": { "type": "word", "value": "0x0505" },
            "0x7E": { "type": "word", "value": "0x0082" },
            "0x7D": { "type": "word", "value": "0x0040" },
            "0x80": { "type": "word", "value": "0x0011" },
            "0x7C": { "type": "word", "value": "0x0010" },
            "0x7B": { "type": "word", "value": "0x0080" },
            "0x7A": { "type": "word", "value": "0x0020" },
            "%2": { "type": "word", "value": "0x1111" },
            "%3": { "type": "word", "value": "0x2222" },
            "%4": { "type": "byte", "value": %8 } },
            "registers": { "0x10": "0x1234", "0x90": "0xCAFEF00D", "%5": "0x0002",
                           "%6": "%7" } })")
            .arg(hex(statusWord), hex(m_ext1), hex(m_ext2), hex(lockStatus), hex(m_votpcs),
                hex(m_phctl), hex(phaseControl), QString::number(locked))
            .toLatin1();
    }

    static QByteArray bootloaderDevice()
    {
        return R"({ "address": "0x41", "commands": {
            "0x99": { "type": "block", "bytes": "8000000080" } },
            "registers": { "0x10": "0x1234", "0x90": "0xCAFEF00D" } })";
    }

    void install(int statusWord = 0, int phaseControl = 0x300, int locked = 0)
    {
        m_bus.reset();
        m_bus.reset(new BusFixture(scenario(
            { adapter(serial, "Tarvell-Ver-1.10.0", pimoDevice(statusWord, phaseControl, locked) + ", "
                    + bootloaderDevice()) })));
        QVERIFY(m_bus->sim.isValid());
        setInterCommandGapUs(0);
        QCOMPARE(m_bus->open(serial), QString());
    }

    // Lists the device at 0x40 as an identified Pimo device.
    void listPimoDevice(const QString& revision = pimoRevision)
    {
        DeviceManager* dm = DeviceManager::instance();
        const SDeviceId id(serial, 0x40, 0);
        if (!dm->findDevice(id)) {
            emit SlaveManager::instance()->slaveAdded(serial, 0x40);
        }
        SDeviceInfo info;
        info.deviceType = 5;
        info.isFirmware = true;
        info.mfrModel = QStringLiteral("RD5401P01");
        info.mfrRevision = revision;
        emit pm()->discoverDeviceDone(dm, id, info, QString());
        QVERIFY(dm->findDevice(id) && dm->findDevice(id)->isInitialized());
    }

private slots:
    void initTestCase()
    {
        initializeGlobalModels();
        SlaveManager::instance()->moveToThread(&m_parked);
        pm()->moveToThread(&m_parked);
        DeviceManager::instance()->initialize();
        m_votpcs = deviceRegAddress(5, QStringLiteral("CMC_VOTPCS"), true, pimoRevision);
        m_phctl = deviceRegAddress(5, QStringLiteral("VRC_PHCTL"), true, pimoRevision);
        m_ext1 = DeviceTables::pmBusCode(5, "MFR_STATUS_EXT1", pimoRevision);
        m_ext2 = DeviceTables::pmBusCode(5, "MFR_STATUS_EXT2", pimoRevision);
        QVERIFY(m_votpcs >= 0 && m_phctl > 0x7F);
        QVERIFY(m_ext1 != 255 && m_ext2 != 255);
    }

    void cleanupTestCase() { m_bus.reset(); }

    void maskedWrites_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("deviceAddress");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("mask");
        QTest::addColumn<quint32>("result");
        QTest::addColumn<QList<int>>("commands");
        using namespace PmBusCommands;
        const int mode = MFR_ACCESS_MODE, pointer = MFR_ADDRESS_POINTER, write = MFR_WRITE_DATA,
                  read = MFR_READ_DATA, rmw = MFR_READ_MODIFY_WRITE, id = MFR_ID;
        QTest::newRow("16-bit, whole") << 0x10 << 0x40 << 0xABCD << 0xFFFF << 0xABCDu
                                       << QList<int> { mode, pointer, write };
        QTest::newRow("16-bit, mask -1") << 0x10 << 0x40 << 0x1ABCD << -1 << 0xABCDu
                                         << QList<int> { mode, pointer, write };
        QTest::newRow("16-bit, masked") << 0x10 << 0x40 << 0x00F0 << 0x00FF << 0x12F0u
                                        << QList<int> { mode, pointer, id, rmw };
        QTest::newRow("32-bit, whole") << 0x90 << 0x40 << 0x12345678 << -1 << 0x12345678u
                                       << QList<int> { mode, pointer, write };
        QTest::newRow("32-bit, masked") << 0x90 << 0x40 << 0x1234 << 0xFFFF << 0xCAFE1234u
                                        << QList<int> { mode, pointer, id, rmw };
        QTest::newRow("32-bit, low half is not the whole register")
            << 0x90 << 0x40 << 0x0000FFFF << 0x0000FFFF << 0xCAFEFFFFu
            << QList<int> { mode, pointer, id, rmw };
        QTest::newRow("32-bit, masked, bootloader") << 0x90 << 0x41 << 0x1234 << 0xFFFF
                                                    << 0xCAFE1234u
                                                    << QList<int> { mode, pointer, id, read, write };
        QTest::newRow("16-bit, masked, bootloader") << 0x10 << 0x41 << 0x00F0 << 0x00FF << 0x12F0u
                                                    << QList<int> { mode, pointer, id, read, write };
    }
    void maskedWrites()
    {
        QFETCH(int, address);
        QFETCH(int, deviceAddress);
        QFETCH(int, value);
        QFETCH(int, mask);
        QFETCH(quint32, result);
        QFETCH(QList<int>, commands);
        install();
        SimulatedPmBusDevice& target = device(deviceAddress);
        target.clearTransactions();
        QString error;
        pm()->writeRegister(SDeviceId(serial, char(deviceAddress), 5), address, value, mask, error);
        QCOMPARE(error, QString());
        QCOMPARE(target.registerValue(address), result);
        QCOMPARE(commandsOf(target.transactions()), commands);
    }

    void firmwareCheck_data()
    {
        QTest::addColumn<QByteArray>("mfrId"); // block bytes, length byte first
        QTest::addColumn<QByteArray>("icDeviceId");
        QTest::addColumn<bool>("firmware");
        QTest::addColumn<QString>("error");
        QTest::newRow("known maker") << QByteArray("\x04VXAL", 5) << QByteArray() << true << "";
        QTest::newRow("bootloader") << QByteArray::fromHex("8000000080") << QByteArray() << false
                                    << "";
        QTest::newRow("placeholder, maker in IC_DEVICE_ID")
            << QByteArray("\x04VVVV", 5) << QByteArray("\x07VXALPM1", 8) << true << "";
        QTest::newRow("placeholder, unknown maker in IC_DEVICE_ID")
            << QByteArray("\x04" "8888", 5) << QByteArray("\x07" "ACMEPM1", 8) << false
            << "Unrecognised device: MFR_ID returned 'ACME'";
        QTest::newRow("placeholder, no PM") << QByteArray("\x04VVVV", 5)
                                            << QByteArray("\x04VXAL", 5) << false
                                            << "Unrecognised device: MFR_ID returned 'VVVV'";
        QTest::newRow("unknown") << QByteArray("\x04XYZW", 5) << QByteArray() << false
                                 << "Unrecognised device: MFR_ID returned 'XYZW'";
    }
    void firmwareCheck()
    {
        QFETCH(QByteArray, mfrId);
        QFETCH(QByteArray, icDeviceId);
        QFETCH(bool, firmware);
        QFETCH(QString, error);
        install();
        device(0x40).setCommand(0x99, { SimulatedPmBusDevice::Kind::Block, mfrId, false, {} });
        if (!icDeviceId.isEmpty()) {
            device(0x40).setCommand(
                0xAD, { SimulatedPmBusDevice::Kind::Block, icDeviceId, false, {} });
        }
        bool isFirmware = !firmware;
        QString result;
        pm()->checkFirmware(SDeviceId(serial, 0x40, 0), isFirmware, result);
        QCOMPARE(isFirmware, firmware);
        QCOMPARE(result, error);
    }

    void maskedWriteToAnUnknownDeviceFails()
    {
        install();
        device(0x40).setCommand(0x99,
            { SimulatedPmBusDevice::Kind::Block, QByteArray("\x04XYZW", 5), false, {} });
        QString error;
        pm()->writeRegister(SDeviceId(serial, 0x40, 5), 0x10, 1, 1, error);
        QCOMPARE(error, QString("Unrecognised device: MFR_ID returned 'XYZW'"));
        QCOMPARE(device(0x40).registerValue(0x10), 0x1234u);
    }

    void telemetry_data()
    {
        QTest::addColumn<int>("statusWord");
        QTest::addColumn<bool>("readings");
        QTest::addColumn<QList<int>>("statusReads");
        QTest::newRow("quiet") << 0x0000 << true << QList<int> {};
        QTest::newRow("none of the above") << 0x0001 << true << QList<int> { m_ext1, m_ext2 };
        QTest::newRow("every status") << 0xF007 << true
                                      << QList<int> { m_ext1, m_ext2, 0x7E, 0x7D, 0x80, 0x7C,
                                             0x7B, 0x7A };
        QTest::newRow("bits 3 to 11 read nothing") << 0x0FF8 << true << QList<int> {};
        QTest::newRow("status only") << 0x0002 << false << QList<int> { 0x7E };
    }
    void telemetry()
    {
        QFETCH(int, statusWord);
        QFETCH(bool, readings);
        QFETCH(QList<int>, statusReads);
        install(statusWord, 0x300);
        listPimoDevice();
        SimulatedPmBusDevice& target = device(0x40);
        target.clearTransactions();

        SDeviceMonitorData data;
        QString error;
        pm()->monitorDevice(nullptr, SDeviceId(serial, 0x40, 5), readings, data, error);
        QCOMPARE(error, QString());
        const QList<QByteArray> sent = target.transactions();
        if (readings) {
            QCOMPARE(phasesOf(sent), (QList<int> { 0xFF, 0, 1, 2, 3, 0, 1, 2, 3 }));
            QCOMPARE(data.readVin, 0x0101);
            QCOMPARE(data.readVout, 0x0202);
            QCOMPARE(data.readIout[4], 0x0303);
            QCOMPARE(data.readTemperature1[3], 0x0404);
            QCOMPARE(data.readTemperature1[4], 0);
            QCOMPARE(data.readTemperature2, 0x0505);
        } else {
            QVERIFY(phasesOf(sent).isEmpty());
            QCOMPARE(data.readVin, 0);
        }
        QCOMPARE(data.statusWord, statusWord);
        QList<int> codes = commandsOf(sent);
        const int statusAt = codes.indexOf(0x79);
        QVERIFY(statusAt >= 0);
        QList<int> reads;
        for (int code : codes.mid(statusAt + 1)) {
            if (code == m_ext1 || code == m_ext2 || (code >= 0x7A && code <= 0x80)) {
                reads << code;
            }
        }
        QCOMPARE(reads, statusReads);
        QCOMPARE(data.mfrStatusExt1, statusReads.contains(m_ext1) ? 0x1111 : 0);
        QCOMPARE(data.statusVout, statusReads.contains(0x7A) ? 0x20 : 0);
        QCOMPARE(data.votpStatus, 2);
    }

    void pimoUnlock_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("locked");
        QTest::addColumn<bool>("keyConfigured");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("error");
        const QString stillLocked
            = QStringLiteral("Device is still locked after the unlock (MFR_LOCK_STATUS 0x01)");
        QTest::newRow("not locked") << pimoRevision << 0 << true << false << QString();
        QTest::newRow("response not taken") << pimoRevision << 1 << true << true << stillLocked;
        QTest::newRow("key not configured")
            << pimoRevision << 1 << false << false
            << "The setting secrets/pimoUnlockKey_RevA_01.02.70 is not configured";
        QTest::newRow("revision without a key")
            << "RevA 01.02.99" << 1 << false << true << stillLocked;
    }
    void pimoUnlock()
    {
        QFETCH(QString, revision);
        QFETCH(int, locked);
        QFETCH(bool, keyConfigured);
        QFETCH(bool, answered);
        QFETCH(QString, error);
        const QByteArray key = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
        QSettings settings;
        settings.remove(QStringLiteral("secrets"));
        if (keyConfigured) {
            settings.setValue(QStringLiteral("secrets/pimoUnlockKey_RevA_01.02.70"),
                QString::fromLatin1(key.toHex()));
        }
        install(0, 0x300, locked);
        SimulatedPmBusDevice& target = device(0x40);
        target.clearTransactions();
        vrctest::LogCapture log;
        QString result;
        pm()->unlockDevice(SDeviceId(serial, 0x40, 5), "RD5401P01", revision, result, true);
        QCOMPARE(result, error);
        QByteArray response;
        for (const QByteArray& t : target.transactions()) {
            if (quint8(t.at(0)) == 0xD5 && t.size() > 1) {
                response = t.mid(2); // code and length byte
            }
        }
        QCOMPARE(!response.isEmpty(), answered);
        if (answered) {
            const QByteArray challenge = QByteArray::fromHex("01020304");
            QCOMPARE(response,
                QMessageAuthenticationCode::hash(
                    challenge, keyConfigured ? key : QByteArray(), QCryptographicHash::Sha1));
        }
        QVERIFY(!log.contains(QString::fromLatin1(key.toHex())));
        settings.remove(QStringLiteral("secrets"));
    }

    // The Belvanta command model has no codes for the lock commands.
    void belvantaUnlockWithoutLockCodes()
    {
        install();
        device(0x40).clearTransactions();
        vrctest::LogCapture log;
        QString error;
        pm()->unlockDevice(SDeviceId(serial, 0x40, 4), "RM6430L02", "RevB 00.98.52", error, false);
        QCOMPARE(error,
            QString("Unlock of device type 4 is not possible: the PMBus codes of its lock "
                    "commands are unknown"));
        error.clear();
        pm()->unlockDevice(SDeviceId(serial, 0x40, 4), "RM6430L02", "RevB 00.98.52", error, true);
        QCOMPARE(error, QString());
        // Every identification unlocks: the known limit is told once a run,
        // and not as an error.
        pm()->unlockDevice(SDeviceId(serial, 0x40, 4), "RM6430L02", "RevB 00.98.52", error, true);
        QCOMPARE(error, QString());
        QVERIFY(log.count(QStringLiteral("lock commands are unknown")) <= 1);
        for (const QString& text : log.texts(QtWarningMsg))
            QVERIFY2(!text.contains(QStringLiteral("lock commands are unknown")), qPrintable(text));
        for (const QByteArray& t : device(0x40).transactions()) {
            QCOMPARE(quint8(t.at(0)), quint8(0x99)); // only the firmware checks
        }
    }

    // Identification looks the device up after it read the identity; a device
    // that left the list meanwhile ends it with an error.
    void identificationOfAnUnlistedDevice()
    {
        install();
        emit SlaveManager::instance()->slaveRemoved(serial, 0x40);
        QVERIFY(!DeviceManager::instance()->findDevice(SDeviceId(serial, 0x40, 0)));
        SDeviceInfo info;
        QString error;
        pm()->initializeDevice(nullptr, SDeviceId(serial, 0x40, 0), info, error, false);
        QCOMPARE(error, QString("Device RM6COM0001:0x40 is not in the device list"));
        QCOMPARE(info.deviceType, 5);
        QCOMPARE(info.mfrModel, QString("RD5401P01"));
        QCOMPARE(info.mfrRevision, pimoRevision);
        QVERIFY(info.isFirmware);
        QCOMPARE(info.mfrSerial, QString("0A0B0C0D-0102-0304-0506-0708"));

        error.clear();
        pm()->initializeDevice(nullptr, SDeviceId(serial, 0x40, 0), info, error, true);
        QCOMPARE(error, QString("Device RM6COM0001:0x40 is not in the device list"));
    }

    // Identity answers as devices give them: padded, blank, short or not text.
    void identityAnswers_data()
    {
        QTest::addColumn<QByteArray>("revision"); // block bytes, length byte first
        QTest::addColumn<QByteArray>("icRevision");
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QByteArray>("serialBlock");
        QTest::addColumn<QString>("mfrModel");
        QTest::addColumn<QString>("mfrRevision");
        QTest::addColumn<QString>("mfrSerial");
        QTest::addColumn<QString>("error");
        const QByteArray serial12 = QByteArray::fromHex("0C0D0C0B0A0201040306050807");
        QTest::newRow("standard") << QByteArray("\x08" "01.02.70") << QByteArray("\x01" "0")
                                  << QByteArray("\x07" "5401P01") << serial12 << "RD5401P01"
                                  << "RevA 01.02.70" << "0A0B0C0D-0102-0304-0506-0708" << "";
        QTest::newRow("model padded with zero bytes and blanks")
            << QByteArray("\x08" "01.02.70") << QByteArray("\x01" "0")
            << QByteArray("\x0A" " 5401P01\0\0", 11) << serial12 << "RD5401P01"
            << "RevA 01.02.70" << "0A0B0C0D-0102-0304-0506-0708" << "";
        QTest::newRow("blank serial") << QByteArray("\x08" "01.02.70") << QByteArray("\x01" "0")
                                      << QByteArray("\x07" "5401P01")
                                      << QByteArray("\x0C" + QByteArray(12, '\xFF'))
                                      << "RD5401P01" << "RevA 01.02.70"
                                      << "FFFFFFFF-FFFF-FFFF-FFFF-FFFF" << "";
        QTest::newRow("short serial") << QByteArray("\x08" "01.02.70") << QByteArray("\x01" "0")
                                      << QByteArray("\x07" "5401P01") << QByteArray("\x02" "AB")
                                      << "RD5401P01" << "RevA 01.02.70" << "" << "";
        QTest::newRow("model unknown to the catalogue")
            << QByteArray("\x08" "01.02.70") << QByteArray("\x01" "0")
            << QByteArray("\x04" "\xC4\xD6\xDC\xDF") << serial12 << "VXAL\u00C4\u00D6\u00DC\u00DF"
            << "RevA 01.02.70" << "0A0B0C0D-0102-0304-0506-0708"
            << "Device VXAL\u00C4\u00D6\u00DC\u00DF is not supported by this GUI";
        QTest::newRow("empty model") << QByteArray("\x08" "01.02.70") << QByteArray("\x01" "0")
                                     << QByteArray("\x00", 1) << serial12 << "VXAL"
                                     << "RevA 01.02.70" << "0A0B0C0D-0102-0304-0506-0708"
                                     << "Device VXAL is not supported by this GUI";
        QTest::newRow("empty revision: older format, texts reversed")
            << QByteArray("\x00", 1) << QByteArray("\x01" "0") << QByteArray("\x07" "10P1045")
            << serial12 << "LAXV5401P01" << "" << "" << "Device LAXV5401P01 is not supported by this GUI";
    }
    void identityAnswers()
    {
        QFETCH(QByteArray, revision);
        QFETCH(QByteArray, icRevision);
        QFETCH(QByteArray, model);
        QFETCH(QByteArray, serialBlock);
        QFETCH(QString, mfrModel);
        QFETCH(QString, mfrRevision);
        QFETCH(QString, mfrSerial);
        QFETCH(QString, error);
        install();
        SimulatedPmBusDevice& target = device(0x40);
        using Kind = SimulatedPmBusDevice::Kind;
        target.setCommand(0x9B, { Kind::Block, revision, false, {} });
        target.setCommand(0xAE, { Kind::Block, icRevision, false, {} });
        target.setCommand(0x9A, { Kind::Block, model, false, {} });
        target.setCommand(0x9E, { Kind::Block, serialBlock, false, {} });
        int type = 0;
        QString id;
        QString modelText;
        QString revisionText;
        QString serialText;
        QString result;
        pm()->identifyDevice(SDeviceId(serial, 0x40, 0), type, id, modelText, revisionText,
            serialText, result);
        QCOMPARE(result, error);
        QCOMPARE(modelText, mfrModel);
        QCOMPARE(revisionText, mfrRevision);
        QCOMPARE(serialText, mfrSerial);
        QCOMPARE(type, error.isEmpty() ? 5 : 1);
    }

    void anomalyReads_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("block"); // length byte first
        QTest::addColumn<bool>("blockRead");
        QTest::addColumn<int>("firstValue");
        QTest::addColumn<int>("unread");
        QTest::addColumn<bool>("debug");
        const QString records = "20" + QString("0180FFFF") + QString(56, '0');
        QTest::newRow("empty") << "RevA 01.05.14" << 0x000A << records << false << 0 << 1 << false;
        QTest::newRow("full") << "RevA 01.05.14" << 0x0011 << records << true << -32767 << 2
                              << false;
        QTest::newRow("length byte not 32")
            << "RevA 01.05.14" << 0x0011 << "1F" + records.mid(2, 62) << true << 0 << 2 << false;
        QTest::newRow("older firmware")
            << "RevA 01.02.70" << 0x0011 << records << false << 0 << 0 << false;
        // Debug mode reports what the device answered, nothing else.
        QTest::newRow("debug, empty")
            << "RevA 01.05.14" << 0x000A << records << false << 0 << 1 << true;
        QTest::newRow("debug, full")
            << "RevA 01.05.14" << 0x0011 << records << true << -32767 << 2 << true;
    }
    void anomalyReads()
    {
        QFETCH(QString, revision);
        QFETCH(int, status);
        QFETCH(QString, block);
        QFETCH(bool, blockRead);
        QFETCH(int, firstValue);
        QFETCH(int, unread);
        QFETCH(bool, debug);
        install();
        listPimoDevice(revision);
        SimulatedPmBusDevice& target = device(0x40);
        target.setCommand(0xD3,
            { SimulatedPmBusDevice::Kind::Word,
                QByteArray::fromHex(QByteArray::number(status & 0xFF, 16).rightJustified(2, '0')
                    + QByteArray::number(status >> 8, 16).rightJustified(2, '0')),
                false, {} });
        target.setCommand(0xD9,
            { SimulatedPmBusDevice::Kind::Block, QByteArray::fromHex(block.toLatin1()), false, {} });
        target.clearTransactions();
        SDeviceAnomalyData data;
        QString error;
        ModeFlags::debug = debug;
        pm()->anomalyDevice(nullptr, SDeviceId(serial, 0x40, 5), true, data, error);
        ModeFlags::debug = false;
        QCOMPARE(error, QString());
        QCOMPARE(commandsOf(target.transactions()).contains(0xD9), blockRead);
        QCOMPARE(data.unread, unread);
        QCOMPARE(int(data.records[0][0]), firstValue);
        if (firstValue) {
            QCOMPARE(int(data.records[0][1]), -1);
            QVERIFY(data.full && !data.empty);
        }
    }

    // A worker called without a request (identification from a direct
    // caller) reads every run: a null correlator is never the cancelled one.
    void otpReadInRunsWithoutCorrelator()
    {
        install();
        listPimoDevice();
        const SDeviceId id(serial, 0x40, 5);
        SDeviceInfo info;
        QVERIFY(DeviceManager::instance()->snapshotDevice(id, &info, nullptr));
        QVERIFY(!info.romFileLayout.configuration.isEmpty());
        const int start = info.romFileLayout.configuration.first().first;
        QList<int> addresses;
        for (int i = 0; i < 70; ++i) {
            addresses << start + i;
        }
        addresses << start + 100;
        const bool unrestricted = info.romFileLayout.requiresUnrestrictedAccess(addresses);
        QSettings().setValue(QStringLiteral("secrets/otpAccessCode"), QStringLiteral("3C5A"));
        SimulatedPmBusDevice& target = device(0x40);
        target.clearTransactions();
        QList<int> values;
        QString error;
        pm()->readOtpInFirmware(nullptr, id, addresses, values, error);
        QCOMPARE(error, QString());
        QCOMPARE(values.size(), addresses.size());
        // Access mode 5, pointer, 64 words, 6 words, pointer, 1 word, mode 0.
        QList<int> pointers;
        QList<int> modes;
        for (const QByteArray& t : target.transactions()) {
            const int code = quint8(t.at(0));
            const int word = t.size() >= 3 ? quint8(t.at(1)) | (quint8(t.at(2)) << 8) : -1;
            if (code == 0xF8) {
                pointers << word;
            } else if (code == 0xF9) {
                modes << word;
            }
        }
        QCOMPARE(modes, (QList<int> { unrestricted ? 0x3C5A : 5, 0 }));
        QSettings().remove(QStringLiteral("secrets"));
        QCOMPARE(pointers, (QList<int> { start, start + 100 }));
    }

    // A single-phase Belvanta device reads its one current without PHASE, a
    // dual-phase one all phases and then each; STATUS_WORD bit 0 reads
    // nothing more.
    void belvantaTelemetry_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QList<int>>("phases");
        QTest::newRow("single-phase") << QStringLiteral("RM6430L02") << QList<int>();
        QTest::newRow("dual-phase") << QStringLiteral("RM6560") << QList<int> { 0xFF, 0, 1 };
    }
    void belvantaTelemetry()
    {
        QFETCH(QString, model);
        QFETCH(QList<int>, phases);
        install(0x0001);
        const QString revision = QStringLiteral("RevB 00.98.52");
        const int votpcs = deviceRegAddress(4, QStringLiteral("CMC_VOTPCS"), true, revision);
        device(0x40).setRegisterValue(votpcs, 0x2);
        DeviceManager* dm = DeviceManager::instance();
        const SDeviceId id(serial, 0x40, 0);
        if (!dm->findDevice(id)) {
            emit SlaveManager::instance()->slaveAdded(serial, 0x40);
        }
        SDeviceInfo info;
        info.deviceType = 4;
        info.isFirmware = true;
        info.mfrModel = model;
        info.mfrRevision = revision;
        emit pm()->discoverDeviceDone(dm, id, info, QString());
        QCOMPARE(dm->findDevice(id)->getDeviceInfo().getPhaseCount(), qMax(1, phases.size() - 1));

        SimulatedPmBusDevice& target = device(0x40);
        target.clearTransactions();
        SDeviceMonitorData data;
        QString error;
        pm()->monitorDevice(nullptr, SDeviceId(serial, 0x40, 4), true, data, error);
        QCOMPARE(error, QString());
        const QList<int> codes = commandsOf(target.transactions());
        QCOMPARE(phasesOf(target.transactions()), phases);
        QCOMPARE(codes.count(0x8C), qMax(1, phases.size()));
        QVERIFY(!codes.contains(m_ext1) && !codes.contains(0x8F));
        QCOMPARE(data.readIout[0], 0x0303);
        QCOMPARE(data.readIout[2], phases.isEmpty() ? 0 : 0x0303);
        QCOMPARE(data.readTemperature1[0], 0x0404);
        QCOMPARE(data.readTemperature2, 0x0505);
        QCOMPARE(data.statusWord, 1);
        QCOMPARE(data.votpStatus, 2);
    }

    void noDeviceNoReads()
    {
        install();
        device(0x40).clearTransactions();
        SDeviceMonitorData data;
        data.readVin = 5;
        QString error;
        pm()->monitorDevice(nullptr, SDeviceId(serial, 0x55, 5), true, data, error);
        QCOMPARE(error, QString());
        QCOMPARE(data.readVin, 0);
        QVERIFY(device(0x40).transactions().isEmpty());
    }

    void registerReadsFollowTheDpwm()
    {
        install();
        listPimoDevice();
        const int dpwm = deviceRegAddress(5, QStringLiteral("GLUE_DPWMCNTL"), true, pimoRevision);
        device(0x40).setRegisterValue(dpwm, 0x61);
        device(0x40).setRegisterValue(m_phctl, 0x300);

        QSignalSpy replies(pm(), &PmBusManager::readRegistersDone);
        readRegisters({ 0x10, m_votpcs, m_phctl, 0x10 });
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.at(0).at(3).value<QList<int>>(), (QList<int> { 0x1234, 2 }));
        QCOMPARE(replies.at(0).at(4).toString(), QString("Register not accessible"));

        device(0x40).setRegisterValue(dpwm, 0x60);
        readRegisters({ 0x10, m_phctl });
        QCOMPARE(replies.at(1).at(3).value<QList<int>>(), (QList<int> { 0x1234, 0x300 }));
        QCOMPARE(replies.at(1).at(4).toString(), QString());

        // A list without gated registers never reads GLUE_DPWMCNTL.
        device(0x40).clearTransactions();
        readRegisters({ 0x10 });
        QCOMPARE(replies.at(2).at(3).value<QList<int>>(), (QList<int> { 0x1234 }));
        for (const QByteArray& t : device(0x40).transactions()) {
            QVERIFY(!(quint8(t.at(0)) == 0xF8 && t.size() >= 3
                && (quint8(t.at(1)) | (quint8(t.at(2)) << 8)) == dpwm));
        }
    }
};

VRC_TEST_MAIN(TestDeviceWorkers)
#include "tst_deviceworkers.moc"
