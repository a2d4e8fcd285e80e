#include "ImageTestServices.h"
#include "LogCapture.h"
#include "OtpMap.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vrctest;

namespace {

// The wafer section of the layouts and a trimming section after it.
class WaferMap : public OtpMapBase {
public:
    int initializeCalls = 0;

    void initialize() override
    {
        OtpMapBase::initialize();
        ++initializeCalls;
        init(wafer, QStringLiteral("Wafer info"), QStringLiteral("L_OTP_WAFER"), 0x0C00);
        init(lot1, QStringLiteral("WAFER_LOT1"), wafer, 32, false, -1);
        init(lot2, QStringLiteral("WAFER_LOT2"), wafer, 16, false, -1);
        init(nr, QStringLiteral("WAFER_NR"), wafer, 16, true, -1);
        init(xpos, QStringLiteral("WAFER_XPOS"), wafer, 16, false, -1);
        init(ypos, QStringLiteral("WAFER_YPOS"), wafer, 16, false, -1);
        init(trim, QStringLiteral("Trimming"), QStringLiteral("L_OTP_TRIM"), -1);
        init(flag, QStringLiteral("TRIM_FLAG"), trim, 1, false, -1);
        init(gain, QStringLiteral("TRIM_GAIN"), trim, 16, false, -1);
        init(filler, QStringLiteral("Reserved_1"), trim, 16, false, -1);
    }

    OtpSection wafer, trim;
    OtpValue lot1, lot2, nr, xpos, ypos, flag, gain, filler;
};

} // namespace

class TestOtpMap : public QObject {
    Q_OBJECT
    ImageTestServices services;

private slots:
    void layoutPlacement()
    {
        WaferMap map;
        map.setRevisionAndModel(QStringLiteral("RevA 01.05.05"), QStringLiteral("RD5401P01"));
        QCOMPARE(map.lot1.startAddress(), 0x0C00);
        QCOMPARE(map.lot2.startAddress(), 0x0C02);
        QCOMPARE(map.ypos.startAddress(), 0x0C05);
        QCOMPARE(map.trim.base(), 0x0C06);
        QCOMPARE(map.flag.startAddress(), 0x0C06);
        // A value under 16 bits covers no word, but the section's base counts as used.
        QCOMPARE(map.gain.startAddress(), 0x0C07);
        QCOMPARE(map.filler.startAddress(), 0x0C08);
        QCOMPARE(map.firstAddress(), 0x0C00);
        QCOMPARE(map.lastAddress(), 0x0C08);
        QCOMPARE(map.getSectionTexts(), (QStringList { "L_OTP_WAFER", "L_OTP_TRIM" }));
        QCOMPARE(map.wafer.values().size(), 5);
        QVERIFY(map.nr.isVotp());
        QCOMPARE(map.lot2.section(), &map.wafer);
    }

    void automaticPlacement()
    {
        OtpMapBase map;
        OtpSection first, second, third;
        OtpValue a, b, c;
        map.init(first, QStringLiteral("first"), QStringLiteral("A"), -1);
        QCOMPARE(first.base(), 0);
        map.init(second, QStringLiteral("second"), QStringLiteral("B"), -1);
        QCOMPARE(second.base(), 1); // an empty section at 0 is followed at 1
        map.init(third, QStringLiteral("third"), QStringLiteral("C"), 0x20);
        map.init(a, QStringLiteral("A0"), third, 16, false, -1);
        QCOMPARE(a.offset(), 0);
        map.init(b, QStringLiteral("B0"), third, 32, false, 4);
        map.init(c, QStringLiteral("C0"), third, 16, false, -1);
        QCOMPARE(c.offset(), 6);
        QCOMPARE(map.lastAddress(), 0x26);
        QCOMPARE(map.firstAddress(), 0);
        QCOMPARE(OtpMapBase().lastAddress(), 0);
    }

    void overlapWarnings()
    {
        OtpMapBase map;
        OtpSection section, again;
        OtpValue wide, inside, same, fresh;
        map.init(section, QStringLiteral("s"), QStringLiteral("S"), 0x10);
        map.init(wide, QStringLiteral("WIDE"), section, 32, false, 0);
        LogCapture capture;
        map.init(inside, QStringLiteral("INSIDE"), section, 16, false, 1);
        QCOMPARE(capture.texts(QtWarningMsg),
            QStringList { "Overwriting OTP value WIDE with value INSIDE" });
        QCOMPARE(map.findValueAt(0x10), &wide);
        QCOMPARE(map.findValueAt(0x11), &inside);
        capture.clear();
        map.init(same, QStringLiteral("SAME"), section, 16, false, 0);
        QCOMPARE(capture.texts(QtWarningMsg),
            QStringList { "Overwriting OTP value WIDE with value SAME" });
        QCOMPARE(map.findValueAt(0x10), &same);
        capture.clear();
        map.init(fresh, QStringLiteral("FRESH"), section, 16, false, 2);
        QVERIFY(capture.texts(QtWarningMsg).isEmpty());
        map.init(again, QStringLiteral("s2"), QStringLiteral("S2"), 0x10);
        QCOMPARE(capture.texts(QtWarningMsg),
            QStringList { "Overwriting OTP section S with section S2" });
        QCOMPARE(map.sections().value(0x10), &again);
    }

    void settingValues()
    {
        OtpValue value;
        QSignalSpy set(&value, &OtpValue::valueSet);
        QSignalSpy unset(&value, &OtpValue::valueUnset);
        value.setValue(2.5);
        QCOMPARE(value.value(), 3);
        value.setValue(-2.5);
        QCOMPARE(value.value(), -3);
        value.setValue(-3);
        QCOMPARE(set.count(), 2);
        value.unset();
        value.unset();
        QCOMPARE(unset.count(), 1);
        QVERIFY(!value.isSet());
        QCOMPARE(value.value(), 0);
        // Setting 0 on an unset value marks it set and signals.
        value.setValue(0);
        QVERIFY(value.isSet());
        QCOMPARE(set.count(), 3);
    }

    void mapRelaysValueSignals()
    {
        WaferMap map;
        map.setRevisionAndModel(QStringLiteral("r1"), QStringLiteral("m"));
        map.setRevisionAndModel(QStringLiteral("r2"), QStringLiteral("m"));
        QSignalSpy set(&map, qOverload<OtpValue&>(&OtpMapBase::valueSet));
        QSignalSpy unset(&map, qOverload<OtpValue&>(&OtpMapBase::valueUnset));
        map.gain.setValue(5);
        map.gain.unset();
        // Registered twice, relayed once.
        QCOMPARE(set.count(), 1);
        QCOMPARE(unset.count(), 1);
    }

    void imageConversion()
    {
        WaferMap map;
        map.setRevisionAndModel(QStringLiteral("r"), QStringLiteral("m"));
        map.lot1.setValue(int(0x8000FFFFu));
        map.gain.setValue(0x1234);
        map.flag.setValue(1);
        const QMap<int, int> image = map.getOtpData();
        QCOMPARE(image,
            (QMap<int, int> { { 0x0C00, 0xFFFF }, { 0x0C01, 0x8000 }, { 0x0C02, 0 }, { 0x0C03, 0 },
                { 0x0C04, 0 }, { 0x0C05, 0 }, { 0x0C07, 0x1234 }, { 0x0C08, 0 } }));
        QMap<int, int> other { { 0x0C00, 7 } };
        QCOMPARE(map.flag.addToOtpData(other), 0);
        QCOMPARE(map.lot1.addToOtpData(other), 2);
        QCOMPARE(other.value(0x0C00), 0xFFFF);

        // Words with bit 15 of the upper half compose to the full 32 bits.
        WaferMap copy;
        copy.setRevisionAndModel(QStringLiteral("r"), QStringLiteral("m"));
        QVERIFY(copy.lot1.setFromOtpData(image, false));
        QCOMPARE(quint32(copy.lot1.value()), 0x8000FFFFu);
        QVERIFY(copy.flag.setFromOtpData({}, true));
        QVERIFY(copy.flag.isSet());
        QCOMPARE(copy.flag.value(), 0);
    }

    void missingWords()
    {
        WaferMap map;
        map.setRevisionAndModel(QStringLiteral("r"), QStringLiteral("m"));
        map.lot1.setValue(5);
        QVERIFY(!map.lot1.setFromOtpData({ { 0x0C00, 1 } }, false));
        QVERIFY(map.lot1.isSet());
        QCOMPARE(map.lot1.value(), 5);
        QVERIFY(!map.lot1.setFromOtpData({ { 0x0C00, 1 } }, true));
        QVERIFY(!map.lot1.isSet());
        QSignalSpy set(&map.lot2, &OtpValue::valueSet);
        QVERIFY(map.lot2.setFromOtpData({ { 0x0C02, 9 } }, true));
        QVERIFY(map.lot2.setFromOtpData({ { 0x0C02, 9 } }, true));
        QCOMPARE(set.count(), 1);
    }

    void lookups()
    {
        WaferMap map;
        map.setRevisionAndModel(QStringLiteral("r"), QStringLiteral("m"));
        QCOMPARE(map.findValue(QStringLiteral("wafer_nr")), &map.nr);
        QCOMPARE(map.findValue(QStringLiteral("WAFER")), nullptr);
        QCOMPARE(map.findValueAt(0x0C00), &map.lot1);
        QCOMPARE(map.findValueAt(0x0C01), nullptr);
        QCOMPARE(map.getAddressName(0x0C00), QStringLiteral("WAFER_LOT1[0]"));
        QCOMPARE(map.getAddressName(0x0C01), QStringLiteral("WAFER_LOT1[1]"));
        QCOMPARE(map.getAddressName(0x0C03), QStringLiteral("WAFER_NR"));
        QCOMPARE(map.getAddressName(0x0C06), QStringLiteral("ADDRESS_0x0C06"));
        QCOMPARE(map.getAddressName(0x0C07), QStringLiteral("TRIM_GAIN"));
        QCOMPARE(map.getAddressName(0x1A2B), QStringLiteral("ADDRESS_0x1A2B"));
        QVERIFY(map.filler.isReserved());
        QVERIFY(!map.gain.isReserved());
        map.gain.markReserved();
        QCOMPARE(map.gain.name(), QStringLiteral("Reserved (was TRIM_GAIN)"));
        map.filler.markReserved();
        QCOMPARE(map.filler.name(), QStringLiteral("Reserved_1"));
    }

    void copyValuesChecksCounts()
    {
        WaferMap source, target;
        source.setRevisionAndModel(QStringLiteral("r"), QStringLiteral("m"));
        target.setRevisionAndModel(QStringLiteral("r"), QStringLiteral("m"));
        source.lot1.setValue(0x12345678);
        source.gain.setValue(3);
        QVERIFY(target.copyValues(source));
        QCOMPARE(target.lot1.value(), 0x12345678);
        QCOMPARE(target.gain.value(), 3);
        QVERIFY(target.nr.isSet()); // copied raw, unset included

        OtpMapBase small;
        OtpSection section;
        OtpValue only;
        small.init(section, QStringLiteral("s"), QStringLiteral("S"), 0x0C00);
        small.init(only, QStringLiteral("ONLY"), section, 16, false, 0);
        only.setValue(99);
        LogCapture capture;
        QVERIFY(!target.copyValues(small));
        QVERIFY(!small.copyValues(target));
        QCOMPARE(target.lot1.value(), 0x12345678);
        QCOMPARE(only.value(), 99);
        QCOMPARE(capture.texts(QtWarningMsg).size(), 2);
    }

    void pairing()
    {
        WaferMap a, b;
        a.setRevisionAndModel(QStringLiteral("r1"), QStringLiteral("m"));
        b.setRevisionAndModel(QStringLiteral("r1"), QStringLiteral("m"));
        auto pairs = OtpMapBase::pairValues(a, b);
        QCOMPARE(pairs.size(), 8);
        QCOMPARE(pairs[6].first, &a.gain);
        QCOMPARE(pairs[6].second, &b.gain);
        // Different revisions pair by name; names that b lacks are left out.
        b.setRevisionAndModel(QStringLiteral("r2"), QStringLiteral("m"));
        b.gain.markReserved();
        pairs = OtpMapBase::pairValues(a, b);
        QCOMPARE(pairs.size(), 7);
        for (const auto& pair : pairs)
            QCOMPARE(pair.first->name(), pair.second->name());
    }

    void rebuild()
    {
        services.currentModel = QStringLiteral("RD5401P01");
        WaferMap map;
        QCOMPARE(map.revision(), QStringLiteral("uninitialized"));
        QSignalSpy initialized(&map, &OtpMapBase::initialized);
        map.setRevisionAndModel(QString(), QString());
        QCOMPARE(map.revision(), QStringLiteral("RevA 01.02.70"));
        QCOMPARE(map.model(), QStringLiteral("RD5401P01"));
        map.gain.setValue(4);
        map.setRevisionAndModel(QStringLiteral("RevA 01.05.05"), QStringLiteral("RD5401P01"));
        QCOMPARE(initialized.count(), 2);
        QCOMPARE(map.initializeCalls, 2);
        QCOMPARE(map.gain.value(), 4); // the objects keep their values
        QCOMPARE(map.values().size(), 8);

        // Without a current model: nothing to default to, so the same revision changes nothing.
        services.currentModel.clear();
        map.setRevisionAndModel(QStringLiteral("RevA 01.05.05"), QString());
        QCOMPARE(initialized.count(), 2);
    }

    void removeRangeAndUpdates()
    {
        WaferMap map;
        map.setRevisionAndModel(QStringLiteral("r"), QStringLiteral("m"));
        map.removeRange(0x0C02, 0x0C06);
        QCOMPARE(map.values().size(), 3);
        QCOMPARE(map.sections().size(), 1);
        QCOMPARE(map.findValueAt(0x0C08), &map.filler);
        QCOMPARE(map.findValueAt(0x0C06), nullptr);

        QList<OtpMapBase::RegisterUpdate> updates;
        OtpMapBase::addRegisterUpdate(updates, 0x5, 0x2040, 0x00F0, 4);
        OtpMapBase::addRegisterUpdate(updates, 0xFFFF, 0x2044, int(0xFFFF0000u), 16);
        QCOMPARE(updates.size(), 2);
        QCOMPARE(updates[0].address, 0x2040);
        QCOMPARE(updates[0].value, 0x50);
        QCOMPARE(updates[0].mask, 0xF0);
        QCOMPARE(quint32(updates[1].value), 0xFFFF0000u);
    }

    void showListing()
    {
        WaferMap map;
        map.setRevisionAndModel(QStringLiteral("r"), QStringLiteral("m"));
        map.lot1.setValue(int(0xFEDCBA98u));
        map.gain.setValue(0x1F);
        LogCapture capture;
        map.show(QStringLiteral("--- OTP MAP ---"));
        const QStringList lines = capture.texts(QtDebugMsg).value(0).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines[0], QStringLiteral("--- OTP MAP ---"));
        QCOMPARE(
            lines[1], QStringLiteral("   @0x0C00 WAFER_LOT1                     = 0xFEDCBA98"));
        QCOMPARE(lines[6], QStringLiteral("   @0x0C06 TRIM_FLAG                      = 0x0"));
        QCOMPARE(lines[7], QStringLiteral("   @0x0C07 TRIM_GAIN                      = 0x001F"));
    }

    void plainMapHasNoLayout()
    {
        OtpMapBase map;
        map.setRevisionAndModel(QStringLiteral("RevB 00.98.48"), QStringLiteral("XY9999"));
        QVERIFY(map.values().isEmpty());
        QVERIFY(map.getOtpData().isEmpty());
        QCOMPARE(map.getAddressName(0x10), QStringLiteral("ADDRESS_0x0010"));
    }
};

VRC_TEST_MAIN(TestOtpMap)
#include "tst_otpmap.moc"
