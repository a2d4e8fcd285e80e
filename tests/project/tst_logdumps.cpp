#include "TestEnvironment.h"

#include "CommonDataModel.h"
#include "DataModelBase.h"
#include "Device.h"
#include "GlobalModelRecords.h"
#include "LogCapture.h"
#include "LogDumps.h"
#include "Logger.h"
#include "TextRecord.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The dump blocks of the log, the masking of secrets in the environment
// block and the safe decoding of a log file.
class TestLogDumps : public QObject {
    Q_OBJECT

private slots:
    void environmentMasksSecrets_data();
    void environmentMasksSecrets();
    void systemInformation();
    void mapsAndLists();
    void registerData();
    void deviceBlock();
    void commandsUsedThroughLogger();
    void configBlock();
    void deviceOtpData();
    void decodingLogFileKeepsExistingOutput();
};

void TestLogDumps::environmentMasksSecrets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("masked");
    QTest::newRow("token") << "VRC_TEST_API_TOKEN" << true;
    QTest::newRow("key") << "vrc_test_private_key" << true;
    QTest::newRow("secret") << "VRC_TEST_SECRET" << true;
    QTest::newRow("password") << "VRC_TEST_PASSWORD" << true;
    QTest::newRow("auth") << "VRC_TEST_AUTHORIZATION" << true;
    QTest::newRow("credential") << "VRC_TEST_CREDENTIALS" << true;
    QTest::newRow("plain") << "VRC_TEST_COLOUR" << false;
}

void TestLogDumps::environmentMasksSecrets()
{
    QFETCH(QString, name);
    QFETCH(bool, masked);
    const QByteArray value = "s3cr3t-value-for-" + name.toLatin1();
    qputenv(name.toLatin1().constData(), value);
    const QString text = LogDumps::environmentText();
    qunsetenv(name.toLatin1().constData());
    QVERIFY(text.startsWith("--- ENVIRONMENT VARIABLES ---\n"));
    QCOMPARE(text.contains(QString::fromLatin1(value)), !masked);
    QCOMPARE(text.contains("  " + name + "=********\n"), masked);
    QVERIFY(text.contains("  PATH=" + qEnvironmentVariable("PATH") + "\n"));
}

void TestLogDumps::systemInformation()
{
    vrctest::LogCapture log;
    LogDumps::logSystemInformation();
    QCOMPARE(log.texts(QtDebugMsg).size(), 1);
    const QString text = log.texts(QtDebugMsg).first();
    QVERIFY(text.startsWith("--- SYSTEM INFORMATION ---\n  // PLUGINS\n"));
    QVERIFY(text.contains("\n  " + QString("Qt").leftJustified(50) + " = [" + qVersion() + "]\n"));
    QVERIFY(text.contains(
        QString("Pointer Size").leftJustified(50) + QString(" = [%1]\n").arg(sizeof(void*) * 8)));
    QVERIFY(text.contains("\n  // OS INFORMATION\n"));
}

void TestLogDumps::mapsAndLists()
{
    QCOMPARE(LogDumps::mapText("Empty", {}), QString("Empty (map size 0)\n"));
    QCOMPARE(LogDumps::mapText("M", { { 0x20, 0x1 }, { 0x3, 0xABCDE } }),
        QString("M (map size 2)\n  0x0003 = 0xBCDE\n  0x0020 = 0x0001\n"));
    QCOMPARE(
        LogDumps::listText("L", { 5, 0x1234 }), QString("L (list size 2)\n  0x0005\n  0x1234\n"));
    vrctest::LogCapture log;
    QList<int> list { 1 };
    LogDumps::logList("L", list);
    QCOMPARE(log.texts(QtDebugMsg), QStringList { "L (list size 1)\n  0x0001\n" });
}

void TestLogDumps::registerData()
{
    QCOMPARE(LogDumps::deviceRegDataText({}), QString("\n "));
    QCOMPARE(LogDumps::deviceRegDataText({ { 0x7FF0, 0x1234 } }),
        QString("\n   [0x7FF0] %1 = 0x00001234\n").arg(QString(30, ' ')));
    vrctest::LogCapture log;
    LogDumps::logDeviceRegData({}, QString(), QString(), 5);
    QCOMPARE(log.texts(QtDebugMsg), QStringList({ "--- DEVICE REGISTER DATA ---", "\n " }));
}

void TestLogDumps::deviceBlock()
{
    Device device(QStringLiteral("RM6COM0001"), 0x4A);
    SDeviceInfo info;
    info.deviceType = 5;
    info.isFirmware = true;
    info.isOtp = true;
    info.mfrModel = QStringLiteral("VXAL5401");
    info.mfrRevision = QStringLiteral("RevA 01.05.12");
    info.mfrSerial = QStringLiteral("0A0B0C0D-0001-0002-0003-0004");
    device.setDeviceInfo(info);
    vrctest::LogCapture log;
    LogDumps::logDevice(&device);
    QCOMPARE(log.texts(QtDebugMsg),
        QStringList { "--- DEVICE ---\n"
                      "  Address    = [0x4A]\n"
                      "  Model      = [VXAL5401]\n"
                      "  Device     = [OTP]\n"
                      "  Running    = [Firmware]\n"
                      "  Revision   = [RevA 01.05.12]\n"
                      "  Serial     = [0A0B0C0D-0001-0002-0003-0004]\n" });
    info.isFirmware = false;
    info.isOtp = false;
    device.setDeviceInfo(info);
    QVERIFY(LogDumps::deviceText(&device).contains("  Device     = [RAM]\n  Running    = [Bootloader]\n"));
    QCOMPARE(LogDumps::deviceText(nullptr), QString("--- DEVICE ---\n"));
}

void TestLogDumps::commandsUsedThroughLogger()
{
    vrctest::LogCapture log;
    Logger::logCommandsUsed(); // nothing registered yet
    QVERIFY(log.texts(QtDebugMsg).isEmpty());
    LogDumps::registerWithLogger();
    Logger::logCommandsUsed();
    QCOMPARE(log.texts(QtDebugMsg), QStringList { "--- FtdiI2C commands used ---\n" });
}

void TestLogDumps::configBlock()
{
    vrctest::LogCapture log;
    DataModelBase plain(DEVICE_MODEL);
    LogDumps::logConfig(&plain);
    QCOMPARE(log.texts(QtDebugMsg), QStringList { "--- DATA MODEL AS PROJECT FILE ---" });
    SGlobalModel* pimo = getGlobalModel(5, true);
    log.clear();
    LogDumps::logConfig(pimo->dataModel);
    const QStringList texts = log.texts(QtDebugMsg);
    QCOMPARE(texts.first(), QString("--- DATA MODEL AS PROJECT FILE ---"));
    const QString dump = texts.last();
    QVERIFY(dump.startsWith("Configuration dumped in project format\n<HKW-VRC-1921 "));
    QVERIFY(dump.contains(" fwVersion=\"RevA"));
    QVERIFY(dump.contains(" <ALL_OTP_PARAMS/>\n"));
    QVERIFY(dump.endsWith("</HKW-VRC-1921>\n"));
}

void TestLogDumps::deviceOtpData()
{
    vrctest::LogCapture log;
    LogDumps::logDeviceOtpData({}, "RD5401P01", "RevA 01.02.70", 5);
    QCOMPARE(log.texts(QtDebugMsg), QStringList { "--- DEVICE OTP DATA ---" });
    log.clear();
    LogDumps::logDeviceOtpData({ { 0x100, 0x1234 } }, "RD5401P01", "RevA 01.02.70", 5);
    const QStringList texts = log.texts(QtDebugMsg);
    QCOMPARE(texts.size(), 2);
    QVERIFY(texts.last().startsWith("Device's OTP data dumped in ROM format\n"));
    QVERIFY(texts.last().size() > 40);
}

void TestLogDumps::decodingLogFileKeepsExistingOutput()
{
    QTemporaryDir dir;
    const QString input = dir.filePath("app.log");
    const QString output = input + ".txt";
    auto write = [](const QString& name, const QByteArray& bytes) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    auto read = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };
    write(output, "earlier decoding");
    QString error;
    QVERIFY(!Logger::decryptLogFile(input, error));
    QCOMPARE(error, QString("Failed to open %1 for decryption (reading)").arg(input));
    QCOMPARE(read(output), QByteArray("earlier decoding"));

    QString ignored;
    write(input, (encryptText("line one", 0, ignored) + "\nnot a record at all\n").toLatin1());
    QVERIFY(!Logger::decryptLogFile(input, error));
    QVERIFY(error.startsWith("Unable to decrypt text in filename 'app.log'."));
    QCOMPARE(read(output), QByteArray("earlier decoding"));

    write(input, (encryptText("line one", 0, ignored) + "\n").toLatin1());
    QVERIFY2(Logger::decryptLogFile(input, error), qPrintable(error));
    QCOMPARE(read(output), QByteArray("line one\n"));
}

VRC_TEST_MAIN(TestLogDumps)
#include "tst_logdumps.moc"
