#include "DMTHexCode.h"
#include "Globals.h"
#include "PimoPmBusModel.h"
#include "PimoTestSupport.h"
#include "TestEnvironment.h"

#include <QtTest>

using namespace vrctest;

namespace {

// The model built for a model name and revision, as the global record does.
void build(PimoPmBusModel& commands, const QString& model, const QString& revision)
{
    globalDeviceModel.setValue(model);
    commands.setRevisionAndModel(revision, model);
}

QStringList supportedNames(const PmBusModelBase& commands)
{
    QStringList names;
    for (const DMTValue* command : commands.getCommands()) {
        if (command->isSupported())
            names << command->name();
    }
    return names;
}

bool supported(const PmBusModelBase& commands, int code)
{
    // Codes 0xB0 to 0xB6 may be held twice: a code is supported when one holder is.
    for (const DMTValue* command : commands.getCommands()) {
        if (static_cast<const DMTHexCode*>(command)->address() == code && command->isSupported())
            return true;
    }
    return false;
}

const QStringList notOnRD54xx { "IOUT_CAL_GAIN", "IOUT_CAL_OFFSET", "IOUT_OC_FAULT_LIMIT",
    "IOUT_OC_FAULT_RESPONSE", "IOUT_OC_WARN_LIMIT", "IOUT_OC_LV_FAULT_LIMIT",
    "IOUT_OC_LV_FAULT_RESPONSE", "MFR_ACCESS_MODE", "MFR_ADDRESS_POINTER",
    "MFR_EXT_TEMP_CAL_OFFSET", "MFR_JUMP_APPLICATION", "MFR_LOCK", "MFR_LOCK_STATUS",
    "MFR_OTP_READ_DATA", "MFR_OTP_STATUS", "MFR_OTP_WRITE_DATA", "MFR_OVL_FAULT_RESPONSE",
    "MFR_READ_DATA", "MFR_READ_MODIFY_WRITE", "MFR_SOFTWARE_RESET", "MFR_UNLOCK", "MFR_WRITE_DATA",
    "MFR_WRITE_PROTECT", "READ_TEMPERATURE_2", "STATUS_TEMPERATURE", "MFR_OTP_CRC" };

} // namespace

class TestPimoPmBusModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useCatalogue(); }
    void cleanup() { ModeFlags::expert = false; }

    void familyCommands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("access");
        QTest::newRow("first") << "MFR_ACCESS_RIGHTS_READ" << 0xB0 << 4 << 1;
        QTest::newRow("write only") << "MFR_ACCESS_RIGHTS_WRITE" << 0xB1 << 4 << 4;
        QTest::newRow("no data") << "MFR_PHYSICAL_PRESENCE" << 0xB2 << 0 << 4;
        QTest::newRow("double word") << "MFR_PHYSICAL_PRESENCE_STATUS" << 0xB3 << 8 << 2;
        QTest::newRow("read block") << "MFR_EVAL_EVEC_DYNAMIC_READ" << 0xB6 << -1 << 10;
        QTest::newRow("byte") << "MFR_TEMP0_FAULT_RESPONSE" << 0xC4 << 2 << 1;
        QTest::newRow("variable block") << "MFR_SPECIFIC_01" << 0xD1 << -1 << 25;
        QTest::newRow("unlock") << "MFR_UNLOCK" << 0xD5 << -1 << 25;
        QTest::newRow("fault mode") << "MFR_FAULT_MODE" << 0xDC << 8 << 1;
        QTest::newRow("feature stats") << "MFR_READ_FEATURE_STATS" << 0xD9 << -1 << 10;
        QTest::newRow("last") << "MFR_PHASE_ENABLE" << 0xE8 << 2 << 1;
    }

    void familyCommands()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(int, size);
        QFETCH(int, access);
        PimoPmBusModel commands;
        build(commands, QStringLiteral("PM6774"), QStringLiteral("RevA 01.05.00"));
        const auto* command = qobject_cast<DMTHexCode*>(commands.findCommand(name));
        QVERIFY(command);
        QCOMPARE(command->address(), code);
        QCOMPARE(command->size(), size);
        QCOMPARE(int(command->flags()), access);
        QCOMPARE(command->description(), QString());
        QCOMPARE(command->list()->name(), QStringLiteral("General"));
    }

    // Before RevA 01.05.01 the user-data commands share seven codes with the family.
    void userDataUntilRevA010501()
    {
        PimoPmBusModel commands;
        build(commands, QStringLiteral("PM6774"), QStringLiteral("RevA 01.05.00"));
        QCOMPARE(commands.getCommands().size(), 173 + 44);
        int holders = 0;
        for (const DMTValue* command : commands.getCommands()) {
            const int code = static_cast<const DMTHexCode*>(command)->address();
            if (code >= 0xB0 && code <= 0xB6) {
                ++holders;
                QVERIFY(!command->isSupported());
            }
        }
        QCOMPARE(holders, 14);
        QVERIFY(commands.findCommand(QStringLiteral("USER_DATA_15")));

        build(commands, QStringLiteral("PM6774"), QStringLiteral("RevA 01.05.01"));
        QCOMPARE(commands.getCommands().size(), 173 + 44 - 16);
        for (int i = 0; i < 16; ++i)
            QVERIFY(!commands.findCommand(
                QStringLiteral("USER_DATA_%1").arg(i, 2, 10, QLatin1Char('0'))));
        QCOMPARE(commands.findCommand(0xB0)->name(), QStringLiteral("MFR_ACCESS_RIGHTS_READ"));
        QVERIFY(!commands.findCommand(0xB7));
    }

    void supportByRevision_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QList<int>>("notYet");
        const QList<int> all { 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xD3, 0xD9, 0xDB, 0xDC };
        QTest::newRow("newest released") << "RevA 01.02.70" << 126 << QList<int> {} << all;
        QTest::newRow("01.05.00") << "RevA 01.05.00" << 126 << QList<int> {} << all;
        QTest::newRow("01.05.01") << "RevA 01.05.01" << 128 << QList<int> { 0xD9, 0xDB }
                                  << QList<int> { 0xB0, 0xB6, 0xD3, 0xDC };
        QTest::newRow("01.05.05") << "RevA 01.05.05" << 130 << QList<int> { 0xD3, 0xD9, 0xDB, 0xDC }
                                  << QList<int> { 0xB0, 0xB4, 0xB5, 0xB6 };
        QTest::newRow("01.05.10") << "RevA 01.05.10" << 135
                                  << QList<int> { 0xB0, 0xB1, 0xB2, 0xB3, 0xB4 }
                                  << QList<int> { 0xB5, 0xB6 };
        QTest::newRow("01.05.11") << "RevA 01.05.11" << 136 << QList<int> { 0xB5 }
                                  << QList<int> { 0xB6 };
        QTest::newRow("01.05.12") << "RevA 01.05.12" << 137 << QList<int> { 0xB6 } << QList<int> {};
        QTest::newRow("01.05.14") << "RevA 01.05.14" << 137 << all << QList<int> {};
        QTest::newRow("empty") << "" << 126 << QList<int> {} << all;
        QTest::newRow("bare RevA") << "RevA" << 126 << QList<int> {} << all;
    }

    // A controller outside RD54xx without feature bits: MFR_LOCK, MFR_UNLOCK,
    // MFR_LOCK_STATUS and MFR_READ_VCC are never supported.
    void supportByRevision()
    {
        QFETCH(QString, revision);
        QFETCH(int, count);
        QFETCH(QList<int>, codes);
        QFETCH(QList<int>, notYet);
        PimoPmBusModel commands;
        build(commands, QStringLiteral("PM6774"), revision);
        if (revision.size() <= 4)
            QCOMPARE(commands.getRevision(), QStringLiteral("RevA 01.02.70"));
        QCOMPARE(supportedNames(commands).size(), count);
        for (int code : codes)
            QVERIFY2(supported(commands, code), qPrintable(QString::number(code, 16)));
        for (int code : notYet)
            QVERIFY2(!supported(commands, code), qPrintable(QString::number(code, 16)));
        for (const char* name : { "MFR_LOCK", "MFR_UNLOCK", "MFR_LOCK_STATUS", "MFR_READ_VCC",
                 "PAGE", "QUERY", "MFR_DATE" })
            QVERIFY(!commands.findCommand(QLatin1String(name))->isSupported());
        QVERIFY(commands.findCommand(QStringLiteral("MFR_IOT_FAULT_LIMIT"))->isSupported());
    }

    void featureBits()
    {
        PimoPmBusModel commands;
        // Lock feature (bit 14) without the VCC read (bit 13).
        build(commands, QStringLiteral("RM6430L02"), QStringLiteral("RevA 01.02.70"));
        QCOMPARE(supportedNames(commands).size(), 129);
        QVERIFY(commands.findCommand(QStringLiteral("MFR_LOCK"))->isSupported());
        QVERIFY(commands.findCommand(QStringLiteral("MFR_UNLOCK"))->isSupported());
        QVERIFY(!commands.findCommand(QStringLiteral("MFR_READ_VCC"))->isSupported());
    }

    void rd54xxControllers_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("readVcc");
        QTest::newRow("offered") << "RD5401P01" << 104 << true;
        // Not offered: no feature bits, so no VCC read either.
        QTest::newRow("not offered") << "RD5402P01" << 103 << false;
    }

    void rd54xxControllers()
    {
        QFETCH(QString, model);
        QFETCH(int, count);
        QFETCH(bool, readVcc);
        PimoPmBusModel commands;
        build(commands, model, QStringLiteral("RevA 01.02.70"));
        QCOMPARE(supportedNames(commands).size(), count);
        for (const QString& name : notOnRD54xx)
            QVERIFY2(!commands.findCommand(name)->isSupported(), qPrintable(name));
        QCOMPARE(commands.findCommand(QStringLiteral("MFR_READ_VCC"))->isSupported(), readVcc);

        // Three commands carry other names; their codes and flags stay.
        for (const auto& renamed : QList<QPair<QString, int>> { { "MFR_OT_FAULT_LIMIT", 0xE2 },
                 { "MFR_OT_WARN_LIMIT", 0xE3 }, { "MFR_OT_FAULT_RESPONSE", 0xE5 } }) {
            const auto* command = qobject_cast<DMTHexCode*>(commands.findCommand(renamed.first));
            QVERIFY(command);
            QCOMPARE(command->address(), renamed.second);
            QVERIFY(command->isSupported());
            QVERIFY(command->abbrev().startsWith(QLatin1String("MFR_IOT_")));
        }
        QVERIFY(!commands.findCommand(QStringLiteral("MFR_IOT_FAULT_LIMIT")));

        // Another controller gets the names back.
        build(commands, QStringLiteral("PM6774"), QStringLiteral("RevA 01.02.70"));
        QCOMPARE(commands.findCommand(0xE2)->name(), QStringLiteral("MFR_IOT_FAULT_LIMIT"));
        QCOMPARE(commands.findCommand(0xE3)->name(), QStringLiteral("MFR_IOT_WARN_LIMIT"));
        QCOMPARE(commands.findCommand(0xE5)->name(), QStringLiteral("MFR_IOT_FAULT_RESPONSE"));
        QVERIFY(!commands.findCommand(QStringLiteral("MFR_OT_FAULT_LIMIT")));
    }

    void rd54xxRuleOffInExpertMode()
    {
        ModeFlags::expert = true;
        PimoPmBusModel commands;
        build(commands, QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.05.14"));
        QCOMPARE(supportedNames(commands).size(), 130 + 11);
        QVERIFY(commands.findCommand(QStringLiteral("MFR_IOT_FAULT_LIMIT"))->isSupported());
        QVERIFY(commands.findCommand(QStringLiteral("MFR_SOFTWARE_RESET"))->isSupported());
        QVERIFY(commands.findCommand(QStringLiteral("MFR_LOCK"))->isSupported());
    }
};

VRC_TEST_MAIN(TestPimoPmBusModel)
#include "tst_pimopmbusmodel.moc"
