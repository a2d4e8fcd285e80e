#include "DMTHexCode.h"
#include "ImageTestServices.h"
#include "LogCapture.h"
#include "RegisterModel.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vrctest;

namespace {

// Two blocks; the revision "new" moves and drops registers, "dup" repeats a name.
class TestRegisters : public RegisterModelBase {
public:
    void initialize() override
    {
        RegisterModelBase::initialize();
        control.init(QStringLiteral("Control"));
        blocks.append(&control);
        status.init(QStringLiteral("Status"));
        blocks.append(&status);
        ctrlA.initRegister(&control, 4, QStringLiteral("CMC_OPERATION_ON_OFF_CONFIG"), 0x2000,
            QStringLiteral("on/off"));
        ctrlB.initRegister(&control, 8, QStringLiteral("CTRL_B"), 0x2004, QString());
        ctrlOld.initRegister(&control, 4, QStringLiteral("CTRL_OLD"), -1, QString());
        ctrlMoved.initRegister(&control, 4, QStringLiteral("CTRL_MOVED"), -1, QString());
        statA.initRegister(&status, 4, QStringLiteral("STAT_A"), 0x3000, QString());
        statB.initRegister(&status, 4,
            revision == QLatin1String("dup") ? QStringLiteral("STAT_A") : QStringLiteral("STAT_B"),
            0x3004, QString());
        addRegisterAlias(QStringLiteral("ALIAS_B"), QStringLiteral("CTRL_B"));
        if (revision == QLatin1String("new")) {
            setRegisterAddress(QStringLiteral("CTRL_MOVED"), 0x2000, true);
            setRegisterAddress(QString(), 0x3000, true);
        }
    }

    DMTValueList control, status;
    DMTHexCode ctrlA, ctrlB, ctrlOld, ctrlMoved, statA, statB;
};

QStringList names(const QList<DMTValue*>& values)
{
    QStringList list;
    for (const DMTValue* value : values)
        list << value->name();
    return list;
}

} // namespace

class TestRegisterModel : public QObject {
    Q_OBJECT

private slots:
    void plainModel()
    {
        RegisterModelBase model;
        QCOMPARE(model.getRevision(), QStringLiteral("uninitialized"));
        QSignalSpy initialized(&model, &RegisterModelBase::initialized);
        model.setRevisionAndModel(QStringLiteral("r"), QString());
        QCOMPARE(initialized.count(), 1);
        QVERIFY(model.getRegisters().isEmpty());
        QVERIFY(model.getBlockNames().isEmpty());
        QCOMPARE(model.getRegisterAddress(QStringLiteral("ANY")), -1);
        QCOMPARE(model.getRegisterName(0), QString());
        QCOMPARE(model.findRegister(QStringLiteral("ANY"), false), nullptr);
        LogCapture capture;
        model.printRegAddressMap();
        QCOMPARE(
            capture.texts(QtDebugMsg), QStringList { "Register address map contains 0 entries\n" });
    }

    void rebuildRules()
    {
        TestRegisters model;
        QSignalSpy initialized(&model, &RegisterModelBase::initialized);
        model.setRevisionAndModel(QStringLiteral("old"), QString());
        model.setRevisionAndModel(QStringLiteral("old"), QString());
        QCOMPARE(initialized.count(), 1);
        model.setRevisionAndModel(QStringLiteral("old"), QStringLiteral("RD5401P01"));
        QCOMPARE(initialized.count(), 2);
        model.setRevisionAndModel(QStringLiteral("Old"), QString());
        QCOMPARE(initialized.count(), 3);
    }

    void declaredRegisters()
    {
        TestRegisters model;
        model.setRevisionAndModel(QStringLiteral("old"), QString());
        QCOMPARE(model.getBlockNames(), (QStringList { "Control", "Status" }));
        QCOMPARE(names(model.getRegisters()),
            (QStringList { "CMC_OPERATION_ON_OFF_CONFIG", "CTRL_B", "STAT_A", "STAT_B" }));
        QVERIFY(model.ctrlA.isSupported());
        QVERIFY(!model.ctrlOld.isSupported());
        QCOMPARE(model.getRegisterAddress(QStringLiteral("CTRL_OLD")), -1);
        QCOMPARE(model.getRegisterAddress(QStringLiteral("ALIAS_B")), 0x2004);
        QCOMPARE(model.getRegisterAddress(QStringLiteral("ctrl_b")), -1);
        QCOMPARE(model.getRegisterName(0x3004), QStringLiteral("STAT_B"));
        QCOMPARE(
            model.findRegister(QStringLiteral("cmc operation on off config"), false), &model.ctrlA);
        QCOMPARE(model.findRegister(QStringLiteral("ctrl b"), true), &model.ctrlB);
        QCOMPARE(model.findRegister(QStringLiteral("ALIAS_B"), false), nullptr);
        QCOMPARE(model.ctrlA.description(), QStringLiteral("on/off"));
        QCOMPARE(model.ctrlA.flags(), 0u);
    }

    void revisionMovesRegisters()
    {
        TestRegisters model;
        model.setRevisionAndModel(QStringLiteral("new"), QString());
        QCOMPARE(names(model.getRegisters()), (QStringList { "CTRL_MOVED", "CTRL_B", "STAT_B" }));
        QCOMPARE(model.ctrlA.address(), -1);
        QVERIFY(!model.ctrlA.isSupported());
        QCOMPARE(model.statA.address(), -1);
        QCOMPARE(model.getRegisterAddress(QStringLiteral("CTRL_MOVED")), 0x2000);
        QCOMPARE(model.getRegisterName(0x2000), QStringLiteral("CTRL_MOVED"));
        QCOMPARE(model.getRegisterAddress(QStringLiteral("STAT_A")), -1);
        // Back to the old revision: everything is declared afresh.
        model.setRevisionAndModel(QStringLiteral("old"), QString());
        QCOMPARE(model.getRegisterAddress(QStringLiteral("CMC_OPERATION_ON_OFF_CONFIG")), 0x2000);
        QCOMPARE(model.getRegisters().size(), 4);
    }

    void duplicateNames()
    {
        TestRegisters model;
        LogCapture capture;
        model.setRevisionAndModel(QStringLiteral("dup"), QString());
        QCOMPARE(capture.texts(QtWarningMsg),
            QStringList { "Attempting to insert duplicate object name into register map "
                          "(register name 'STAT_A')" });
        QCOMPARE(model.getRegisterAddress(QStringLiteral("STAT_A")), 0x3004);
        // A name lookup finds the first of them in address order.
        QCOMPARE(model.findRegister(QStringLiteral("stat a"), false), &model.statA);
    }

    // Values with bit 31 set survive the image round trip as unsigned 32 bits.
    void generateFromImage()
    {
        TestRegisters model;
        model.setRevisionAndModel(QStringLiteral("old"), QString());
        model.statB.setValue(QStringLiteral("beef"));
        QSignalSpy set(&model, &RegisterModelBase::signalSet);
        QVERIFY(model.generateFromRegisterImage(
            { { 0x2000, 0x1F }, { 0x2004, int(0x80000001u) }, { 0x3000, -1 }, { 0x5000, 1 } }));
        QCOMPARE(model.ctrlA.value(), QStringLiteral("1f"));
        QCOMPARE(model.ctrlA.toString(), QStringLiteral("0x001F"));
        QCOMPARE(model.ctrlA.defaultValue(), QStringLiteral("1f"));
        QCOMPARE(model.ctrlA.state(), int(DMTValue::OK));
        QCOMPARE(model.ctrlB.value(), QStringLiteral("80000001"));
        QCOMPARE(model.statA.value(), QStringLiteral("ffffffff"));
        QCOMPARE(model.statB.value(), QStringLiteral("beef"));
        QCOMPARE(set.count(), 3);
        const QMap<int, int> data = model.getRegisterData();
        QCOMPARE(data.value(0x2000), 0x1F);
        QCOMPARE(quint32(data.value(0x2004)), 0x80000001u);
        QCOMPARE(data.value(0x3000), -1);
        QCOMPARE(data.value(0x3004), 0xBEEF);
        model.statB.setValue(QStringLiteral("0x12"));
        QCOMPARE(model.getRegisterData().value(0x3004), 0x12);
        model.statB.setValue(QStringLiteral("zz"));
        QCOMPARE(model.getRegisterData().value(0x3004), 0);
    }

    void pairing()
    {
        TestRegisters a, b;
        a.setRevisionAndModel(QStringLiteral("old"), QString());
        b.setRevisionAndModel(QStringLiteral("dup"), QString());
        // Different revisions: pairs by abbreviation; STAT_B has no partner in b.
        auto pairs = RegisterModelBase::pairRegisters(a, b);
        QCOMPARE(pairs.size(), 3);
        QCOMPARE(pairs[2].first, &a.statA);
        QCOMPARE(pairs[2].second, &b.statA);
        // Same revision and size: pairs by position even where names differ.
        b.setRevisionAndModel(QStringLiteral("old"), QString());
        b.statB.setName(QStringLiteral("OTHER"));
        pairs = RegisterModelBase::pairRegisters(a, b);
        QCOMPARE(pairs.size(), 4);
        QCOMPARE(pairs[3].second, &b.statB);
    }

    void copyValuesChecksCounts()
    {
        TestRegisters a, b, c;
        a.setRevisionAndModel(QStringLiteral("old"), QString());
        b.setRevisionAndModel(QStringLiteral("old"), QString());
        c.setRevisionAndModel(QStringLiteral("new"), QString());
        a.ctrlB.setValue(QStringLiteral("ab"));
        QVERIFY(b.copyValues(a));
        QCOMPARE(b.ctrlB.toString(), QStringLiteral("0x000000AB"));
        c.ctrlB.setValue(QStringLiteral("5"));
        LogCapture capture;
        QVERIFY(!c.copyValues(a));
        QVERIFY(!a.copyValues(c));
        QCOMPARE(c.ctrlB.toString(), QStringLiteral("0x00000005"));
        QCOMPARE(a.ctrlB.toString(), QStringLiteral("0x000000AB"));
    }

    void clearFoundFlags()
    {
        TestRegisters model;
        model.setRevisionAndModel(QStringLiteral("old"), QString());
        model.ctrlB.setFound(QStringLiteral("12"));
        model.statA.setFoundAux(true);
        model.clearFoundFlags();
        QVERIFY(!model.ctrlB.isFF());
        QVERIFY(!model.statA.isFoundAux());
    }

    void printMap()
    {
        TestRegisters model;
        model.setRevisionAndModel(QStringLiteral("new"), QString());
        LogCapture capture;
        model.printRegAddressMap();
        QCOMPARE(capture.texts(QtDebugMsg),
            QStringList { "Register address map contains 3 entries\n"
                          "  CTRL_B                         = 0x2004\n"
                          "  CTRL_MOVED                     = 0x2000\n"
                          "  STAT_B                         = 0x3004\n" });
    }
};

VRC_TEST_MAIN(TestRegisterModel)
#include "tst_registermodel.moc"
