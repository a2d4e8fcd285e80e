#include "DMTHexCode.h"
#include "LogCapture.h"
#include "PmBusModel.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vrctest;

namespace {

// A family-like model: adds a manufacturer command and drops one by revision.
class FamilyModel : public PmBusModelBase {
public:
    void initialize() override
    {
        PmBusModelBase::initialize();
        MFR_LOCK.initRegisterWithFlags(
            &general, 2, QStringLiteral("MFR_LOCK"), 0xD0, 1, QStringLiteral("lock"));
        if (revision == QLatin1String("old"))
            general.values.removeAll(&PAGE_PLUS_READ);
    }
};

const QStringList standardNames { "PAGE", "OPERATION", "ON_OFF_CONFIG", "CLEAR_FAULTS", "PHASE",
    "PAGE_PLUS_WRITE", "PAGE_PLUS_READ", "WRITE_PROTECT", "STORE_DEFAULT_ALL",
    "RESTORE_DEFAULT_ALL", "STORE_DEFAULT_CODE", "RESTORE_DEFAULT_CODE", "STORE_USER_ALL",
    "RESTORE_USER_ALL", "STORE_USER_CODE", "RESTORE_USER_CODE", "CAPABILITY", "QUERY",
    "SMBALERT_MASK", "VOUT_MODE", "VOUT_COMMAND", "VOUT_TRIM", "VOUT_CAL_OFFSET", "VOUT_MAX",
    "VOUT_MARGIN_HIGH", "VOUT_MARGIN_LOW", "VOUT_TRANSITION_RATE", "VOUT_DROOP", "VOUT_SCALE_LOOP",
    "VOUT_SCALE_MONITOR", "VOUT_MIN", "COEFFICIENTS", "POUT_MAX", "MAX_DUTY", "FREQUENCY_SWITCH",
    "VIN_ON", "VIN_OFF", "INTERLEAVE", "IOUT_CAL_GAIN", "IOUT_CAL_OFFSET", "FAN_CONFIG_1_2",
    "FAN_COMMAND_1", "FAN_COMMAND_2", "FAN_CONFIG_3_4", "FAN_COMMAND_3", "FAN_COMMAND_4",
    "VOUT_OV_FAULT_LIMIT", "VOUT_OV_FAULT_RESPONSE", "VOUT_OV_WARN_LIMIT", "VOUT_UV_WARN_LIMIT",
    "VOUT_UV_FAULT_LIMIT", "VOUT_UV_FAULT_RESPONSE", "IOUT_OC_FAULT_LIMIT",
    "IOUT_OC_FAULT_RESPONSE", "IOUT_OC_LV_FAULT_LIMIT", "IOUT_OC_LV_FAULT_RESPONSE",
    "IOUT_OC_WARN_LIMIT", "IOUT_UC_FAULT_LIMIT", "IOUT_UC_FAULT_RESPONSE", "OT_FAULT_LIMIT",
    "OT_FAULT_RESPONSE", "OT_WARN_LIMIT", "UT_WARN_LIMIT", "UT_FAULT_LIMIT", "UT_FAULT_RESPONSE",
    "VIN_OV_FAULT_LIMIT", "VIN_OV_FAULT_RESPONSE", "VIN_OV_WARN_LIMIT", "VIN_UV_WARN_LIMIT",
    "VIN_UV_FAULT_LIMIT", "VIN_UV_FAULT_RESPONSE", "IIN_OC_FAULT_LIMIT", "IIN_OC_FAULT_RESPONSE",
    "IIN_OC_WARN_LIMIT", "POWER_GOOD_ON", "POWER_GOOD_OFF", "TON_DELAY", "TON_RISE",
    "TON_MAX_FAULT_LIMIT", "TON_MAX_FAULT_RESPONSE", "TOFF_DELAY", "TOFF_FALL",
    "TOFF_MAX_WARN_LIMIT", "POUT_OP_FAULT_LIMIT", "POUT_OP_FAULT_RESPONSE", "POUT_OP_WARN_LIMIT",
    "PIN_OP_WARN_LIMIT", "STATUS_BYTE", "STATUS_WORD", "STATUS_VOUT", "STATUS_IOUT", "STATUS_INPUT",
    "STATUS_TEMPERATURE", "STATUS_CML", "STATUS_OTHER", "STATUS_MFR_SPECIFIC", "STATUS_FANS_1_2",
    "STATUS_FANS_3_4", "READ_EIN", "READ_EOUT", "READ_VIN", "READ_IIN", "READ_VCAP", "READ_VOUT",
    "READ_IOUT", "READ_TEMPERATURE_1", "READ_TEMPERATURE_2", "READ_TEMPERATURE_3",
    "READ_FAN_SPEED_1", "READ_FAN_SPEED_2", "READ_FAN_SPEED_3", "READ_FAN_SPEED_4",
    "READ_DUTY_CYCLE", "READ_FREQUENCY", "READ_POUT", "READ_PIN", "PMBUS_REVISION", "MFR_ID",
    "MFR_MODEL", "MFR_REVISION", "MFR_LOCATION", "MFR_DATE", "MFR_SERIAL", "APP_PROFILE_SUPPORT",
    "MFR_VIN_MIN", "MFR_VIN_MAX", "MFR_IIN_MAX", "MFR_PIN_MAX", "MFR_VOUT_MIN", "MFR_VOUT_MAX",
    "MFR_IOUT_MAX", "MFR_POUT_MAX", "MFR_TAMBIENT_MAX", "MFR_TAMBIENT_MIN", "MFR_EFFICIENCY_LL",
    "MFR_EFFICIENCY_HL", "MFR_PIN_ACCURACY", "IC_DEVICE_ID", "IC_DEVICE_REV", "USER_DATA_00",
    "USER_DATA_01", "USER_DATA_02", "USER_DATA_03", "USER_DATA_04", "USER_DATA_05", "USER_DATA_06",
    "USER_DATA_07", "USER_DATA_08", "USER_DATA_09", "USER_DATA_10", "USER_DATA_11", "USER_DATA_12",
    "USER_DATA_13", "USER_DATA_14", "USER_DATA_15", "MFR_STORE_CONFIG_ADDR_READ",
    "MFR_STORE_PARAMS_REMAINING", "MFR_STORE_CONFIGS_REMAINING", "MFR_STORE_CONFIG_BEGIN",
    "MFR_STORE_CONFIG_ADDR_WRITE", "MFR_STORE_CONFIG_END", "MFR_OTP_STATUS", "MFR_OTP_WRITE_DATA",
    "MFR_OTP_READ_DATA", "MFR_OTP_CRC", "MFR_WRITE_PROTECT", "MFR_SOFTWARE_RESET",
    "MFR_ADDRESS_POINTER", "MFR_ACCESS_MODE", "MFR_WRITE_DATA", "MFR_READ_DATA",
    "MFR_JUMP_APPLICATION", "MFR_READ_MODIFY_WRITE" };

} // namespace

class TestPmBusModel : public QObject {
    Q_OBJECT

private slots:
    void beforeFirstRebuild()
    {
        PmBusModelBase model;
        QCOMPARE(model.getRevision(), QStringLiteral("uninitialized"));
        QVERIFY(model.getCommands().isEmpty());
        QCOMPARE(model.findCommand(QStringLiteral("PAGE")), nullptr);
        QCOMPARE(model.findCommand(0x00), nullptr);
    }

    void standardTable()
    {
        PmBusModelBase model;
        model.setRevisionAndModel(QStringLiteral("RevA 01.05.05"), QString());
        const QList<DMTValue*> commands = model.getCommands();
        QCOMPARE(commands.size(), 173);
        QStringList names;
        int previous = -1;
        for (DMTValue* value : commands) {
            auto* command = qobject_cast<DMTHexCode*>(value);
            QVERIFY(command);
            QVERIFY(command->address() > previous);
            previous = command->address();
            names << command->name();
            QCOMPARE(command->abbrev(), command->name());
            QVERIFY(command->description().isEmpty());
            QVERIFY(command->value().isEmpty());
            QVERIFY(command->isReadOnly());
            QVERIFY(!command->isSupported());
        }
        QCOMPARE(names, standardNames);
        QCOMPARE(commands.first()->name(), QStringLiteral("PAGE"));
        QCOMPARE(commands.last()->name(), QStringLiteral("MFR_READ_MODIFY_WRITE"));
        QCOMPARE(model.findCommand(0xFD)->name(), QStringLiteral("MFR_READ_MODIFY_WRITE"));
        for (int code :
            { 0x07, 0x0F, 0x1C, 0x34, 0x67, 0x85, 0xAF, 0xC0, 0xE8, 0xF3, 0xF4, 0xF5, 0xFE, 0xFF })
            QCOMPARE(model.findCommand(code), nullptr);
        QCOMPARE(model.findCommand(0x86)->size(), 10);
        QCOMPARE(model.findCommand(QStringLiteral("READ_EIN")), model.findCommand(0x86));
    }

    // Every row's size and access bits, gathered by kind.
    void commandKinds_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("size 2 access 1")
            << 2 << 1u
            << QList<int> { 0x00, 0x01, 0x02, 0x04, 0x10, 0x20, 0x3A, 0x3D, 0x41, 0x45, 0x47, 0x49,
                   0x4C, 0x50, 0x54, 0x56, 0x5A, 0x5C, 0x63, 0x69, 0x78, 0x7A, 0x7B, 0x7C, 0x7D,
                   0x7E, 0x7F, 0x80, 0x81, 0x82 };
        QTest::newRow("size 0 access 4")
            << 0 << 4u << QList<int> { 0x03, 0x11, 0x12, 0x15, 0x16, 0xEC, 0xEE, 0xF7 };
        QTest::newRow("size -1 access 28") << -1 << 28u << QList<int> { 0x05 };
        QTest::newRow("size -1 access 26") << -1 << 26u << QList<int> { 0x06, 0x9F, 0xAD, 0xAE };
        QTest::newRow("size 2 access 4") << 2 << 4u << QList<int> { 0x13, 0x14, 0x17, 0x18 };
        QTest::newRow("size 2 access 2") << 2 << 2u << QList<int> { 0x19, 0x98, 0xAC };
        QTest::newRow("size 2 access 10") << 2 << 10u << QList<int> { 0x1A };
        QTest::newRow("size 4 access 9") << 4 << 9u << QList<int> { 0x1B };
        QTest::newRow("size 4 access 1")
            << 4 << 1u
            << QList<int> { 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x31,
                   0x32, 0x33, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3B, 0x3C, 0x3E, 0x3F, 0x40, 0x42,
                   0x43, 0x44, 0x46, 0x48, 0x4A, 0x4B, 0x4F, 0x51, 0x52, 0x53, 0x55, 0x57, 0x58,
                   0x59, 0x5B, 0x5D, 0x5E, 0x5F, 0x60, 0x61, 0x62, 0x64, 0x65, 0x66, 0x68, 0x6A,
                   0x6B, 0x79, 0xE9, 0xF6, 0xF8, 0xF9 };
        QTest::newRow("size 10 access 10") << 10 << 10u << QList<int> { 0x30, 0x86, 0x87 };
        QTest::newRow("size 4 access 2")
            << 4 << 2u
            << QList<int> { 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93,
                   0x94, 0x95, 0x96, 0x97, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8,
                   0xA9, 0xEA, 0xEB, 0xF1, 0xFB };
        QTest::newRow("size -1 access 25")
            << -1 << 25u
            << QList<int> { 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5,
                   0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF };
        QTest::newRow("size 28 access 10") << 28 << 10u << QList<int> { 0xAA, 0xAB };
        QTest::newRow("size 8 access 4") << 8 << 4u << QList<int> { 0xED, 0xFD };
        QTest::newRow("size 8 access 1") << 8 << 1u << QList<int> { 0xEF, 0xF2 };
        QTest::newRow("size 4 access 4") << 4 << 4u << QList<int> { 0xF0, 0xFA, 0xFC };
    }

    void commandKinds()
    {
        QFETCH(int, size);
        QFETCH(unsigned, flags);
        QFETCH(QList<int>, codes);
        PmBusModelBase model;
        model.setRevisionAndModel(QStringLiteral("r"), QString());
        for (int code : codes) {
            DMTHexCode* command = model.findCommand(code);
            QVERIFY2(command, qPrintable(QString::number(code, 16)));
            QCOMPARE(command->size(), size);
            QCOMPARE(command->flags(), flags);
        }
    }

    void lookupByName()
    {
        PmBusModelBase model;
        model.setRevisionAndModel(QStringLiteral("r"), QString());
        QCOMPARE(model.findCommand(QStringLiteral("vout_mode")), model.findCommand(0x20));
        QCOMPARE(model.findCommand(QStringLiteral(" VOUT_MODE")), nullptr);
        QCOMPARE(model.findCommand(QStringLiteral("VOUT MODE")), nullptr);
    }

    void rebuildRules()
    {
        FamilyModel model;
        QSignalSpy initialized(&model, &PmBusModelBase::initialized);
        model.setRevisionAndModel(QStringLiteral("old"), QString());
        QCOMPARE(initialized.count(), 1);
        QCOMPARE(model.getCommands().size(), 173);
        QCOMPARE(model.findCommand(0x06), nullptr);
        QCOMPARE(model.findCommand(0xD0)->name(), QStringLiteral("MFR_LOCK"));
        QCOMPARE(model.findCommand(0xD0)->description(), QStringLiteral("lock"));
        model.setRevisionAndModel(QStringLiteral("old"), QString());
        QCOMPARE(initialized.count(), 1);
        model.setRevisionAndModel(QStringLiteral("old"), QStringLiteral("RD5401P01"));
        QCOMPARE(initialized.count(), 2);
        model.setRevisionAndModel(QStringLiteral("OLD"), QString());
        QCOMPARE(initialized.count(), 3);
        QCOMPARE(model.getCommands().size(), 174);
        QVERIFY(model.findCommand(0x06));
        // The added command stands in code order.
        const QList<DMTValue*> commands = model.getCommands();
        const int index = commands.indexOf(model.findCommand(0xD0));
        QCOMPARE(qobject_cast<DMTHexCode*>(commands[index - 1])->address(), 0xBF);
        QCOMPARE(qobject_cast<DMTHexCode*>(commands[index + 1])->address(), 0xE9);
    }

    void relaysOncePerChange()
    {
        PmBusModelBase model;
        model.setRevisionAndModel(QStringLiteral("a"), QString());
        model.setRevisionAndModel(QStringLiteral("b"), QString());
        QSignalSpy set(&model, &PmBusModelBase::signalSet);
        DMTHexCode* command = model.findCommand(0x21);
        command->setValue(QStringLiteral("1234"));
        QCOMPARE(set.count(), 1);
        QCOMPARE(set.first().first().value<DMTValue*>(), static_cast<DMTValue*>(command));
    }

    void copyValues()
    {
        PmBusModelBase source, target;
        source.setRevisionAndModel(QStringLiteral("r"), QString());
        target.setRevisionAndModel(QStringLiteral("r"), QString());
        source.findCommand(0x21)->setValue(QStringLiteral("ab"));
        source.findCommand(0x99)->setValue(QStringLiteral("414243"));
        QVERIFY(target.copyValues(source));
        QCOMPARE(target.findCommand(0x21)->toString(), QStringLiteral("0x00AB"));
        QCOMPARE(target.findCommand(0x99)->toString(), QStringLiteral("0x414243"));

        FamilyModel family;
        family.setRevisionAndModel(QStringLiteral("r"), QString());
        family.findCommand(0x21)->setValue(QStringLiteral("77"));
        LogCapture capture;
        QVERIFY(!target.copyValues(family));
        QVERIFY(!family.copyValues(target));
        QCOMPARE(target.findCommand(0x21)->toString(), QStringLiteral("0x00AB"));
        QCOMPARE(family.findCommand(0x21)->toString(), QStringLiteral("0x0077"));
    }

    void clearFoundFlags()
    {
        PmBusModelBase model;
        model.setRevisionAndModel(QStringLiteral("r"), QString());
        DMTHexCode* command = model.findCommand(0x8B);
        command->setFound(QStringLiteral("1234"));
        command->setFoundAux(true);
        QVERIFY(command->isFF());
        model.clearFoundFlags();
        QVERIFY(!command->isFF());
        QVERIFY(!command->isFoundAux());
        QCOMPARE(command->value(), QStringLiteral("1234"));
    }

    void showListing()
    {
        PmBusModelBase model;
        LogCapture capture;
        model.show(QStringLiteral("--- PMBUS ---"));
        QCOMPARE(capture.texts(QtDebugMsg), QStringList { "--- PMBUS ---" });
        model.setRevisionAndModel(QStringLiteral("r"), QString());
        model.findCommand(0xFD)->setSupported(true);
        capture.clear();
        model.show(QString());
        const QStringList lines = capture.texts(QtDebugMsg).value(0).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 174);
        QCOMPARE(lines[1], QStringLiteral("   @0x0000 PAGE                           --"));
        QCOMPARE(lines[173], QStringLiteral("   @0x00FD MFR_READ_MODIFY_WRITE          SUPPORTED"));
    }
};

VRC_TEST_MAIN(TestPmBusModel)
#include "tst_pmbusmodel.moc"
