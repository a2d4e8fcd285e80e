#include "DMTHexCode.h"
#include "LogCapture.h"
#include "PimoRegisterModel.h"
#include "PimoTestSupport.h"
#include "TestEnvironment.h"

#include <QSet>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace vrctest;

namespace {

// One revision of each register-map range.
const char* const rangeRevisions[]
    = { "RevA 01.02.46", "RevA 01.02.47", "RevA 01.02.53", "RevA 01.02.58", "RevA 01.02.63" };

// The registers that the revision rules change, with their address in each
// range (-1: the range does not have it).
struct SMovedRegister {
    const char* name;
    int addresses[5];
};

const SMovedRegister registerMoves[] = {
    { "CMC_SEGMENT7_LR0", { 0x0038, 0x0038, 0x0038, 0x0038, -1 } },
    { "CMC_PHASE", { 0x0041, 0x0041, -1, -1, -1 } },
    { "CMC_FLT_STATUS_EXT", { 0x0045, 0x0045, 0x0045, 0x0041, 0x0041 } },
    { "CMC_FLT_DLY_OT", { 0x0046, 0x0046, 0x0046, 0x1520, 0x1520 } },
    { "CMC_FLT_DLY_IOT", { 0x0047, 0x0047, 0x0047, 0x1524, 0x1524 } },
    { "CMC_TEMP_DISABLE_DIV", { 0x1520, 0x1520, -1, -1, -1 } },
    { "CMC_MFR_CBC_PDCHS0_TH", { 0x1524, 0x1524, 0x1524, 0x1538, 0x1538 } },
    { "CMC_MFR_SEQ_DLY_SCALES", { 0x1538, 0x1538, -1, -1, -1 } },
    { "CMC_VOUT_OV_FAULT_LIMIT", { -1, 0x007E, 0x007E, 0x007C, 0x007C } },
    { "CMC_VOUT_UV_FAULT_LIMIT", { -1, 0x007F, 0x007F, 0x007D, 0x007D } },
    { "CMC_IOUT_OC_LV_FAULT_LIMIT", { -1, -1, -1, 0x0045, 0x0045 } },
    { "CMC_POWER_GOOD_OFF", { -1, -1, -1, 0x0046, 0x0046 } },
    { "CMC_POWER_GOOD_ON", { -1, -1, -1, 0x0047, 0x0047 } },
    { "CMC_VOUT_OV_WARN_LIMIT", { -1, -1, -1, 0x007E, 0x007E } },
    { "CMC_VOUT_UV_WARN_LIMIT", { -1, -1, -1, 0x007F, 0x007F } },
    { "CMC_MFR_DRV_NOT_RDY_FLT_DLY", { -1, -1, -1, -1, 0x0038 } },
};

// Shows the block lists in their own order.
class PimoRegisterModelProbe : public PimoRegisterModel {
public:
    const QList<DMTValue*>& block(int index) const { return blocks.at(index)->values; }
};

QString blockOf(const QString& name)
{
    return name.left(name.indexOf(QLatin1Char('_')));
}

QStringList namesOf(const QList<DMTValue*>& values)
{
    QStringList names;
    for (const DMTValue* value : values)
        names << value->name();
    return names;
}

int addressOf(const DMTValue* value)
{
    return static_cast<const DMTHexCode*>(value)->address();
}

} // namespace

class TestPimoRegisterModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useCatalogue(); }

    void constructedModelHasNoRegisters()
    {
        PimoRegisterModel model;
        QCOMPARE(model.getRevision(), QStringLiteral("uninitialized"));
        QVERIFY(model.getRegisters().isEmpty());
        QVERIFY(model.getBlockNames().isEmpty());
        QCOMPARE(model.getRegisterAddress(QStringLiteral("CMC_VOTPCS")), -1);
    }

    void countsByRevision_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("stored");
        QTest::newRow("01.02.46") << "RevA 01.02.46" << 583 << "RevA 01.02.46";
        QTest::newRow("01.02.47") << "RevA 01.02.47" << 585 << "RevA 01.02.47";
        QTest::newRow("01.02.50") << "RevA 01.02.50" << 585 << "RevA 01.02.50";
        QTest::newRow("01.02.53") << "RevA 01.02.53" << 582 << "RevA 01.02.53";
        QTest::newRow("01.02.58") << "RevA 01.02.58" << 587 << "RevA 01.02.58";
        QTest::newRow("01.02.63") << "RevA 01.02.63" << 587 << "RevA 01.02.63";
        QTest::newRow("01.05.14") << "RevA 01.05.14" << 587 << "RevA 01.05.14";
        QTest::newRow("empty") << "" << 587 << "RevA 01.02.70";
        QTest::newRow("bare RevA") << "RevA" << 587 << "RevA 01.02.70";
    }

    void countsByRevision()
    {
        QFETCH(QString, revision);
        QFETCH(int, count);
        QFETCH(QString, stored);
        PimoRegisterModel model;
        LogCapture capture;
        model.setRevisionAndModel(revision, QString());
        QCOMPARE(model.getRevision(), stored);
        const QList<DMTValue*> registers = model.getRegisters();
        QCOMPARE(registers.size(), count);
        // No name and no address twice.
        QSet<QString> names;
        QSet<int> addresses;
        for (const DMTValue* value : registers) {
            names.insert(value->name());
            addresses.insert(addressOf(value));
            QVERIFY(value->isSupported());
            QCOMPARE(value->abbrev(), value->name());
        }
        QCOMPARE(names.size(), count);
        QCOMPARE(addresses.size(), count);
        QVERIFY(capture.texts(QtWarningMsg).isEmpty());
    }

    // 591 registers in all: every range's map taken together.
    void everyRevisionTogether()
    {
        QSet<QString> names;
        for (const char* revision : rangeRevisions) {
            PimoRegisterModel model;
            model.setRevisionAndModel(QLatin1String(revision), QString());
            for (const QString& name : namesOf(model.getRegisters()))
                names.insert(name);
        }
        QCOMPARE(names.size(), PimoRegisterModel::registerCount);
    }

    void movedRegisters()
    {
        PimoRegisterModel model;
        for (int range = 0; range < 5; ++range) {
            model.setRevisionAndModel(QLatin1String(rangeRevisions[range]), QString());
            for (const SMovedRegister& row : registerMoves) {
                const QString name = QLatin1String(row.name);
                QVERIFY2(model.getRegisterAddress(name) == row.addresses[range],
                    qPrintable(name + QLatin1Char(' ') + QLatin1String(rangeRevisions[range])));
            }
        }
        QCOMPARE(model.getRegisterName(0x0046), QStringLiteral("CMC_POWER_GOOD_OFF"));
        QCOMPARE(model.getRegisterName(0x0041), QStringLiteral("CMC_FLT_STATUS_EXT"));
    }

    void blocks()
    {
        PimoRegisterModelProbe model;
        model.setRevisionAndModel(QStringLiteral("RevA 01.02.46"), QString());
        const QStringList names { "CMC", "SMB", "GPIO", "OTP", "GLUE", "VRC", "PEM", "ADC" };
        QCOMPARE(model.getBlockNames(), names);
        const QList<int> counts { 140, 8, 7, 48, 34, 179, 104, 63 };
        for (int i = 0; i < names.size(); ++i) {
            const QList<DMTValue*>& values = model.block(i);
            QCOMPARE(values.size(), counts[i]);
            for (const DMTValue* value : values) {
                QCOMPARE(blockOf(value->name()).left(3), names[i].left(3));
                QCOMPARE(static_cast<const DMTHexCode*>(value)->size(), i == 0 ? 4 : 8);
                QVERIFY(value->isReadOnly());
                QCOMPARE(value->toString(), QString());
                if (!value->name().startsWith(QLatin1String("ADC_ABUF")))
                    QCOMPARE(value->description(), QString());
            }
        }
        // Definition order inside a block, whatever the addresses.
        QCOMPARE(namesOf(model.block(4)).mid(5, 3),
            (QStringList { "GLUE_DRVCNTL", "GLUE_DPWMCNTL", "GLUE_AMODCNTL" }));
        QCOMPARE(namesOf(model.block(3)).mid(15, 2), (QStringList { "OTP_CRC_EXP", "OTP1_CTRL" }));
        QCOMPARE(model.findRegister(QStringLiteral("ADC_ABUF0"), true)->description(),
            QStringLiteral("VIn"));
        QCOMPARE(model.findRegister(QStringLiteral("ADC_ABUF14"), true)->description(),
            QStringLiteral("Diff pair VFBP, VrefN"));

        // From RevA 01.02.63 the registers the rules define close the CMC block.
        model.setRevisionAndModel(QStringLiteral("RevA 01.02.63"), QString());
        QCOMPARE(model.getBlockNames(), names);
        QCOMPARE(namesOf(model.block(0)).mid(136),
            (QStringList { "CMC_VOUT_OV_FAULT_LIMIT", "CMC_VOUT_UV_FAULT_LIMIT",
                "CMC_IOUT_OC_LV_FAULT_LIMIT", "CMC_POWER_GOOD_OFF", "CMC_POWER_GOOD_ON",
                "CMC_VOUT_OV_WARN_LIMIT", "CMC_VOUT_UV_WARN_LIMIT",
                "CMC_MFR_DRV_NOT_RDY_FLT_DLY" }));
        // A moved register keeps its place.
        QCOMPARE(namesOf(model.block(0)).indexOf(QStringLiteral("CMC_FLT_STATUS_EXT")), 67);
    }

    void fixedAddresses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("address");
        const QList<QPair<const char*, int>> rows { { "CMC_OP_STATUS", 0x0000 },
            { "CMC_MAIN_SR7", 0x0007 }, { "CMC_VOTPCS", 0x003F },
            { "CMC_TEMP3_FAULT_RESPONSE", 0x0065 }, { "CMC_VOUT_MIN", 0x007B },
            { "CMC_IOUT_CAL_GAIN_OFFSET3", 0x151C }, { "CMC_MFR_PIN_CONFIG", 0x1530 },
            { "CMC_VRC_COEFFICIENTS_SCALE", 0x153C }, { "SMB_SMBCTL3", 0x081C },
            { "GPIO_PXIE", 0x0C18 }, { "GPIO_PXWKPD", 0x0C20 }, { "OTP_CTRL", 0x1000 },
            { "OTP1_DATA", 0x1C0C }, { "OTP2_CRC_EXP", 0x183C }, { "GLUE_SWRSTCNTL", 0x1428 },
            { "GLUE_TRIM_PSU5", 0x1454 }, { "GLUE_TEST_CTL2", 0x147C }, { "GLUE_STARTUP", 0x14A4 },
            { "VRC_MPDRST2", 0x8084 }, { "VRC_STRGTF", 0x8A40 }, { "VRC_DOSEL7", 0x8BDC },
            { "VRC_FGFREQ2", 0x8C48 }, { "VRC_TUCTL9", 0x8E24 }, { "VRC_ISBUFTC3", 0x9ECC },
            { "VRC_KPNLS_3", 0xA5C0 }, { "VRC_KTL", 0xA740 }, { "PEM_GEDP1", 0x4144 },
            { "PEM_HKEFLT11", 0x4CAC }, { "PEM_NRSCLR", 0x5DC0 }, { "ADC_CCTL15", 0x613C },
            { "ADC_ABUF15", 0x61BC }, { "ADC_DOSEL7", 0x629C } };
        for (const auto& row : rows)
            QTest::newRow(row.first) << QString::fromLatin1(row.first) << row.second;
    }

    void fixedAddresses()
    {
        QFETCH(QString, name);
        QFETCH(int, address);
        PimoRegisterModel model;
        for (const char* revision : rangeRevisions) {
            model.setRevisionAndModel(QLatin1String(revision), QString());
            QCOMPARE(model.getRegisterAddress(name), address);
            QCOMPARE(model.getRegisterName(address), name);
        }
    }

    // Sorted by address the blocks interleave.
    void sortedByAddress()
    {
        PimoRegisterModel model;
        model.setRevisionAndModel(QString(), QString());
        QStringList runs;
        int previous = -1;
        for (const DMTValue* value : model.getRegisters()) {
            QVERIFY(addressOf(value) > previous);
            previous = addressOf(value);
            const QString block = blockOf(value->name());
            if (runs.isEmpty() || runs.last() != block)
                runs << block;
        }
        QCOMPARE(runs,
            (QStringList {
                "CMC", "SMB", "GPIO", "OTP", "GLUE", "CMC", "OTP2", "OTP1", "PEM", "ADC", "VRC" }));
    }

    // Going back rebuilds the whole map: the rules of later revisions are gone.
    void goingBack()
    {
        PimoRegisterModel model;
        model.setRevisionAndModel(QStringLiteral("RevA 01.02.63"), QString());
        QVERIFY(model.generateFromRegisterImage({ { 0x003F, 0x1234 } }));
        const DMTValue* votpcs = model.findRegister(QStringLiteral("CMC_VOTPCS"), true);
        QCOMPARE(votpcs->toString(), QStringLiteral("0x1234"));

        model.setRevisionAndModel(QStringLiteral("RevA 01.02.50"), QString());
        QCOMPARE(model.getRegisters().size(), 585);
        const QStringList names = namesOf(model.getRegisters());
        for (const char* gone : { "CMC_IOUT_OC_LV_FAULT_LIMIT", "CMC_POWER_GOOD_OFF",
                 "CMC_POWER_GOOD_ON", "CMC_VOUT_OV_WARN_LIMIT", "CMC_VOUT_UV_WARN_LIMIT",
                 "CMC_MFR_DRV_NOT_RDY_FLT_DLY" }) {
            QVERIFY(!names.contains(QLatin1String(gone)));
            QCOMPARE(model.getRegisterAddress(QLatin1String(gone)), -1);
        }
        QCOMPARE(model.getRegisterAddress(QStringLiteral("CMC_VOUT_OV_FAULT_LIMIT")), 0x007E);
        QCOMPARE(model.getRegisterAddress(QStringLiteral("CMC_VOUT_UV_FAULT_LIMIT")), 0x007F);
        QCOMPARE(model.getRegisterAddress(QStringLiteral("CMC_SEGMENT7_LR0")), 0x0038);
        QCOMPARE(model.getRegisterAddress(QStringLiteral("CMC_PHASE")), 0x0041);
        QCOMPARE(model.getRegisterAddress(QStringLiteral("CMC_TEMP_DISABLE_DIV")), 0x1520);
        QCOMPARE(model.getRegisterAddress(QStringLiteral("CMC_MFR_SEQ_DLY_SCALES")), 0x1538);
        // Values go back to empty.
        QCOMPARE(votpcs->toString(), QString());
        QCOMPARE(votpcs->state(), DMTValue::UNDEFINED);
    }

    void emptyRevisionRebuildsEachTime()
    {
        PimoRegisterModel model;
        QSignalSpy initialized(&model, &RegisterModelBase::initialized);
        model.setRevisionAndModel(QString(), QString());
        model.setRevisionAndModel(QString(), QString());
        QCOMPARE(initialized.count(), 2);
        model.setRevisionAndModel(QStringLiteral("RevA 01.02.70"), QString());
        QCOMPARE(initialized.count(), 2);
        model.setRevisionAndModel(QStringLiteral("RevA 01.02.70"), QStringLiteral("RD5401P01"));
        QCOMPARE(initialized.count(), 3);
    }

    // Registers with bit 31 set keep all 32 bits as text and as numbers.
    void wideRegisterValues()
    {
        PimoRegisterModel model;
        model.setRevisionAndModel(QString(), QString());
        QVERIFY(
            model.generateFromRegisterImage({ { 0x8C48, int(0x89ABCDEFu) }, { 0x0000, 0xFFFF } }));
        QCOMPARE(model.findRegister(QStringLiteral("VRC_FGFREQ2"), true)->toString(),
            QStringLiteral("0x89ABCDEF"));
        QCOMPARE(model.findRegister(QStringLiteral("CMC_OP_STATUS"), true)->toString(),
            QStringLiteral("0xFFFF"));
        const QMap<int, int> data = model.getRegisterData();
        QCOMPARE(quint32(data.value(0x8C48)), 0x89ABCDEFu);
        QCOMPARE(data.value(0x0000), 0xFFFF);
    }

    // A device's own revision resolves against its own map, whatever the
    // model's revision.
    void addressAtAnotherRevision_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("address");
        QTest::newRow("own") << "CMC_PHASE"
                             << "" << -1;
        QTest::newRow("old device") << "CMC_PHASE"
                                    << "RevA 01.02.44" << 0x0041;
        QTest::newRow("moved") << "CMC_FLT_STATUS_EXT"
                               << "RevA 01.02.44" << 0x0045;
        QTest::newRow("newer") << "CMC_FLT_STATUS_EXT"
                               << "RevA 01.05.14" << 0x0041;
        QTest::newRow("range B") << "CMC_VOUT_OV_FAULT_LIMIT"
                                 << "RevA 01.02.52" << 0x007E;
        QTest::newRow("range D") << "CMC_SEGMENT7_LR0"
                                 << "RevA 01.02.61" << 0x0038;
        QTest::newRow("bare RevA") << "CMC_SEGMENT7_LR0"
                                   << "RevA" << -1;
        QTest::newRow("unknown name") << "CMC_NOTHING"
                                      << "RevA 01.02.44" << -1;
    }

    void addressAtAnotherRevision()
    {
        QFETCH(QString, name);
        QFETCH(QString, revision);
        QFETCH(int, address);
        PimoRegisterModel model;
        model.setRevisionAndModel(QStringLiteral("RevA 01.02.70"), QString());
        QCOMPARE(model.registerAddressAt(name, revision), address);
        // The model's own table is not touched.
        QCOMPARE(model.getRevision(), QStringLiteral("RevA 01.02.70"));
        QCOMPARE(model.getRegisters().size(), 587);
        QCOMPARE(model.getRegisterAddress(QStringLiteral("CMC_PHASE")), -1);
    }

    // The global record's map is rebuilt on the PMBus thread while the GUI
    // thread reads it: a reader sees one whole table or the other.
    void readersNeverSeeAHalfBuiltTable()
    {
        PimoRegisterModel model;
        model.setRevisionAndModel(QStringLiteral("RevA 01.02.46"), QString());
        std::atomic<bool> done { false };
        QScopedPointer<QThread> writer(QThread::create([&model, &done] {
            for (int i = 0; i < 200; ++i)
                model.setRevisionAndModel(
                    QLatin1String(i % 2 ? "RevA 01.02.46" : "RevA 01.02.63"), QString());
            done = true;
        }));
        writer->start();
        int reads = 0;
        int torn = 0;
        while (!done) {
            const int count = model.getRegisters().size();
            const int address = model.getRegisterAddress(QStringLiteral("CMC_FLT_STATUS_EXT"));
            const QString holder = model.getRegisterName(0x0046);
            const int blocks = model.getBlockNames().size();
            if ((count != 583 && count != 587) || (address != 0x0045 && address != 0x0041)
                || (holder != QLatin1String("CMC_FLT_DLY_OT")
                    && holder != QLatin1String("CMC_POWER_GOOD_OFF"))
                || blocks != 8)
                ++torn;
            ++reads;
        }
        QVERIFY(writer->wait(60000));
        QCOMPARE(torn, 0);
        QVERIFY(reads > 0);
    }
};

VRC_TEST_MAIN(TestPimoRegisterModel)
#include "tst_pimoregistermodel.moc"
