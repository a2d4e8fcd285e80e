#include "BelvantaRegisterModel.h"
#include "DMTHexCode.h"
#include "DeviceCatalogue.h"
#include "ImageServices.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include <QSet>
#include <QtTest>

using namespace vrctest;

namespace {

using AddressMap = QMap<QString, int>;

const QString tableRevision = QStringLiteral("RevB 00.95.00");

DMTHexCode* hexCode(DMTValue* value)
{
    return qobject_cast<DMTHexCode*>(value);
}

// Registers of every block, by name.
AddressMap addresses(const BelvantaRegisterModel& model)
{
    AddressMap map;
    for (DMTValue* value : model.getRegisters())
        map.insert(value->name(), hexCode(value)->address());
    return map;
}

const AddressMap combinedLowVin = {
    { "CMC_MFR_LOW_VIN_ENTER_EXIT", 0x44 },
    { "CMC_MFR_VIN_RD_FACTOR", 0x45 },
    { "CMC_MFR_IOUT_RD_FACTOR", 0x46 },
    { "CMC_MFR_SPECIAL_FUNCTION", 0x47 },
    { "CMC_MFR_VINFFADV_T1_CFG", 0x48 },
    { "CMC_MFR_VINFFADV_T2_CFG", 0x49 },
    { "CMC_MFR_VINFFADV_DELTA", 0x4A },
    { "CMC_MFR_VOUT_CAL_GAIN", 0x4B },
    { "CMC_MFR_LOW_VIN_ENTER", -1 },
    { "CMC_MFR_LOW_VIN_EXIT", -1 },
    { "CMC_MFR_LOW_VIN_OT_OFFSET", -1 },
};

const AddressMap statusMoved = {
    { "CMC_OP_STATUS", 0x00 },
    { "CMC_OP_STATUS_IRQ", 0x01 },
    { "CMC_FLT_STATUS", 0x02 },
    { "CMC_MAIN_SR0", -1 },
    { "CMC_MAIN_SR1", -1 },
    { "CMC_MAIN_SR2", -1 },
};

AddressMap merged(std::initializer_list<AddressMap> maps)
{
    AddressMap all;
    for (const AddressMap& map : maps) {
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            all.insert(it.key(), it.value());
    }
    return all;
}

} // namespace

Q_DECLARE_METATYPE(AddressMap)

class TestBelvantaRegisterModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useDeviceCatalogue(); }

    void registerTable()
    {
        BelvantaRegisterModel model;
        model.setRevisionAndModel(tableRevision, QString());
        QCOMPARE(model.getBlockNames(),
            QStringList({ "CMC", "SMB", "GPIO", "OTP", "GLUE", "VRC", "PEM", "ADC", "SVID" }));

        const struct {
            int count;
            int first;
            int last;
            int width;
        } blocks[] = {
            { 128, 0x00, 0x7F, 4 },
            { 8, 0x0800, 0x081C, 8 },
            { 7, 0x0C00, 0x0C20, 8 },
            { 24, 0x1000, 0x1C2C, 8 },
            { 36, 0x1400, 0x14C4, 8 },
            { 136, 0x8000, 0xA700, 8 },
            { 75, 0x4000, 0x5DC0, 8 },
            { 49, 0x6000, 0x6200, 8 },
            { 31, 0x1800, 0x1884, 8 },
        };
        const QList<DMTValue*> registers = model.getRegisters();
        QCOMPARE(registers.size(), 494);

        QSet<QString> names;
        QSet<int> placed;
        int index = 0;
        for (const auto& block : blocks) {
            QList<DMTValue*> rows;
            for (DMTValue* value : registers) {
                if (value->list()->name() == model.getBlockNames().at(index))
                    rows << value;
            }
            QCOMPARE(rows.size(), block.count);
            QCOMPARE(hexCode(rows.first())->address(), block.first);
            QCOMPARE(hexCode(rows.last())->address(), block.last);
            for (DMTValue* value : rows) {
                DMTHexCode* reg = hexCode(value);
                QCOMPARE(reg->size(), block.width);
                QVERIFY(reg->isReadOnly());
                QVERIFY(reg->isSupported());
                QCOMPARE(reg->abbrev(), reg->name());
                QVERIFY2(!names.contains(reg->name()), qPrintable(reg->name()));
                names << reg->name();
                QVERIFY2(!placed.contains(reg->address()), qPrintable(reg->name()));
                placed << reg->address();
                const bool abuf = reg->name().startsWith("ADC_ABUF");
                QCOMPARE(reg->description().isEmpty(), !abuf);
            }
            ++index;
        }

        for (int a = 0; a <= 0x7F; ++a)
            QVERIFY(!model.getRegisterName(a).isEmpty());
        QCOMPARE(model.getRegisterAddress("CMC_ON_OFF_CONFIG"), 0x37);
        QCOMPARE(model.getRegisterAddress("CMC_IOUT_CAL_GAIN_OFFSET_LV_1"), 0x7B);
        QCOMPARE(model.getRegisterAddress("OTP1_SCLR"), 0x1C2C);
        QCOMPARE(model.getRegisterAddress("GLUE_TRIM_PSU3"), 0x144C);
        QCOMPARE(model.getRegisterAddress("VRC_ISTC1"), 0x9E84);
        QCOMPARE(model.getRegisterAddress("PEM_HKEFLT11"), 0x4CAC);
        QCOMPARE(model.getRegisterAddress("SVID_1VR2"), 0x187C);
        QCOMPARE(model.findRegister("ADC_ABUF3", true)->description(), QString("ExtTemp phase0"));
        QCOMPARE(model.findRegister("ADC_ABUF9", true)->description(), QString("Test Input"));
    }

    void revisionWindows_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("count");
        QTest::addColumn<AddressMap>("changes");
        QTest::addColumn<QList<int>>("empty");

        const AddressMap combinedWords = merged({ combinedLowVin,
            { { "CMC_MFR_LOW_TEMP_ENTER_EXIT", 0x4C },
                { "CMC_MFR_LOW_TEMP_WIN_FLT_DELTA", 0x4D } } });
        const AddressMap lowTemp = merged({ statusMoved,
            { { "CMC_FLT_DLY_INIT", 0x33 }, { "CMC_FLT_DLY", 0x34 },
                { "CMC_MFR_LOW_TEMP_ENTER", 0x38 }, { "CMC_MFR_LOW_TEMP_EXIT", 0x39 },
                { "CMC_MFR_LOW_TEMP_WIN_FLT_DELTA", 0x3A }, { "CMC_SYNC_TIMER", -1 } } });
        const AddressMap combinedLowTemp = merged({ statusMoved, combinedLowVin,
            { { "CMC_FLT_DLY_INIT", 0x33 }, { "CMC_FLT_DLY", 0x34 },
                { "CMC_MFR_LOW_TEMP_ENTER_EXIT", 0x38 }, { "CMC_MFR_LOW_TEMP_WIN_FLT_DELTA", 0x39 },
                { "CMC_MFR_LOW_TEMP_ENTER", -1 }, { "CMC_MFR_LOW_TEMP_EXIT", -1 },
                { "CMC_SYNC_TIMER", -1 } } });

        QTest::newRow("00.94.39") << "RevB 00.94.39" << 494 << AddressMap() << QList<int>();
        QTest::newRow("00.94.40") << "RevB 00.94.40" << 494 << combinedWords << QList<int>();
        QTest::newRow("00.94.99") << "RevB 00.94.99" << 494 << combinedWords << QList<int>();
        QTest::newRow("00.98.23") << "RevB 00.98.23" << 494 << AddressMap() << QList<int>();
        QTest::newRow("00.98.24") << "RevB 00.98.24" << 491 << statusMoved
                                  << QList<int>({ 0x33, 0x34, 0x38 });
        QTest::newRow("00.98.37") << "RevB 00.98.37" << 491 << statusMoved
                                  << QList<int>({ 0x33, 0x34, 0x38 });
        QTest::newRow("00.98.38") << "RevB 00.98.38" << 493 << lowTemp << QList<int>({ 0x77 });
        QTest::newRow("00.98.50") << "RevB 00.98.50" << 493 << lowTemp << QList<int>({ 0x77 });
        QTest::newRow("00.98.51") << "RevB 00.98.51" << 490 << combinedLowTemp
                                  << QList<int>({ 0x3A, 0x4C, 0x4D, 0x77 });
        QTest::newRow("00.98.99") << "RevB 00.98.99" << 490 << combinedLowTemp
                                  << QList<int>({ 0x3A, 0x4C, 0x4D, 0x77 });
        QTest::newRow("00.99.00") << "RevB 00.99.00" << 494 << AddressMap() << QList<int>();
        QTest::newRow("other letter A") << "RevA 01.02.70" << 494 << AddressMap() << QList<int>();
        QTest::newRow("other letter C") << "RevC 00.98.51" << 494 << AddressMap() << QList<int>();
    }

    void revisionWindows()
    {
        QFETCH(QString, revision);
        QFETCH(int, count);
        QFETCH(AddressMap, changes);
        QFETCH(QList<int>, empty);

        BelvantaRegisterModel table;
        table.setRevisionAndModel(tableRevision, QString());
        LogCapture log;
        BelvantaRegisterModel model;
        model.setRevisionAndModel(revision, QString());
        QVERIFY2(log.texts(QtWarningMsg).isEmpty(), qPrintable(log.texts().join('\n')));
        QCOMPARE(model.getRevision(), revision);
        QCOMPARE(model.getRegisters().size(), count);

        const AddressMap expected = merged({ addresses(table), changes });
        const AddressMap actual = addresses(model);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QVERIFY2(model.getRegisterAddress(it.key()) == it.value(), qPrintable(it.key()));
            QCOMPARE(actual.value(it.key(), -1), it.value());
        }
        for (const QString& name : actual.keys())
            QVERIFY2(expected.contains(name), qPrintable(name));
        for (int address : empty)
            QVERIFY(model.getRegisterName(address).isEmpty());
        for (DMTValue* value : model.getRegisters())
            QVERIFY(value->isSupported());
    }

    void aliasForEveryRevision()
    {
        BelvantaRegisterModel model;
        for (const char* revision : { "RevB 00.94.39", "RevB 00.94.40", "RevB 00.98.24",
                 "RevB 00.98.38", "RevB 00.98.52", "RevB 00.99.00" }) {
            model.setRevisionAndModel(revision, QString());
            QCOMPARE(model.getRegisterAddress("CMC_OPERATION_ON_OFF_CONFIG"), 0x37);
            QCOMPARE(model.getRegisterAddress("CMC_ON_OFF_CONFIG"), 0x37);
        }
    }

    void newRevisionStartsFromTable()
    {
        BelvantaRegisterModel table;
        table.setRevisionAndModel(tableRevision, QString());
        BelvantaRegisterModel model;
        model.setRevisionAndModel("RevB 00.98.51", QString());
        QCOMPARE(model.getRegisterAddress("CMC_MFR_LOW_VIN_EXIT"), -1);
        QVERIFY(!model.findRegister("CMC_MFR_LOW_VIN_EXIT", true));

        model.setRevisionAndModel("RevB 00.99.00", QString());
        QCOMPARE(addresses(model), addresses(table));
        QCOMPARE(model.getRegisterName(0x00), QString("CMC_MAIN_SR0"));
        QCOMPARE(model.getRegisterAddress("CMC_MFR_LOW_VIN_EXIT"), 0x45);
        QVERIFY(model.findRegister("CMC_MFR_LOW_VIN_EXIT", true)->isSupported());
        for (const char* late : { "CMC_MFR_LOW_VIN_ENTER_EXIT", "CMC_MFR_LOW_TEMP_ENTER_EXIT",
                 "CMC_MFR_LOW_TEMP_WIN_FLT_DELTA", "CMC_MFR_LOW_TEMP_ENTER",
                 "CMC_MFR_LOW_TEMP_EXIT" }) {
            QVERIFY2(!model.findRegister(late, true), late);
            QCOMPARE(model.getRegisterAddress(late), -1);
        }
    }

    void missingRevisionTakesNewestFirmware_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::newRow("empty") << "";
        QTest::newRow("four characters") << "RevB";
    }

    void missingRevisionTakesNewestFirmware()
    {
        QFETCH(QString, revision);
        BelvantaRegisterModel model;
        model.setRevisionAndModel(revision, QString());
        QCOMPARE(model.getRevision(), QString("RevB 00.98.52"));
        QCOMPARE(model.getRegisters().size(), 490);
        QCOMPARE(model.getRegisterAddress("CMC_MFR_LOW_TEMP_ENTER_EXIT"), 0x38);
    }

    void noFirmwareKnownKeepsTable()
    {
        ImageServices::install(nullptr);
        BelvantaRegisterModel model;
        model.setRevisionAndModel(QString(), QString());
        useDeviceCatalogue();
        QCOMPARE(model.getRevision(), QString());
        QCOMPARE(model.getRegisters().size(), 494);
    }
};

VRC_TEST_MAIN(TestBelvantaRegisterModel)
#include "tst_belvantaregistermodel.moc"
