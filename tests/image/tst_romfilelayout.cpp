#include "ImageTestServices.h"
#include "LogCapture.h"
#include "OtpMap.h"
#include "RomFileLayout.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QtTest>

using namespace vrctest;

namespace {

// "0C12-0D26 0D27-0E66": ranges in upper-case hexadecimal, blank-separated.
QString fmt(const OtpRangeList& ranges)
{
    QStringList pieces;
    for (const OtpRange& r : ranges)
        pieces << QStringLiteral("%1-%2")
                      .arg(r.first, 4, 16, QLatin1Char('0'))
                      .arg(r.second, 4, 16, QLatin1Char('0'))
                      .toUpper();
    return pieces.join(QLatin1Char(' '));
}

OtpRangeList ranges(const QString& text)
{
    OtpRangeList list;
    for (const QString& piece : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList ends = piece.split(QLatin1Char('-'));
        list.append({ ends[0].toInt(nullptr, 16), ends[1].toInt(nullptr, 16) });
    }
    return list;
}

// A map holding only fillers at the given word addresses.
class FillerMap : public OtpMapBase {
public:
    explicit FillerMap(const QList<int>& addresses)
    {
        for (int i = 0; i < addresses.size() && i < 4; ++i) {
            init(sections[i], QStringLiteral("s"), QStringLiteral("S%1").arg(i), addresses[i]);
            init(values[i], QStringLiteral("Reserved%1").arg(i), sections[i], 16, false, 0);
        }
    }
    OtpSection sections[4];
    OtpValue values[4];
};

} // namespace

class TestRomFileLayout : public QObject {
    Q_OBJECT
    ImageTestServices services;

private slots:
    void pimoLayoutFromRevA010505()
    {
        const RomFileLayout layout(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.05.05"));
        QCOMPARE(layout.getDeviceType(), 5);
        QCOMPARE(layout.getMfrRevision(), QStringLiteral("RevA 01.05.05"));
        QCOMPARE(fmt(layout.allOtp), QStringLiteral("0000-2FFF"));
        QCOMPARE(fmt(layout.configuration),
            QStringLiteral("0C12-0D26 0D27-0E66 0E67-0E6A 0E6B-0FFF 1C00-1FFF 2C00-2FFF"));
        QCOMPARE(fmt(layout.firmware), QStringLiteral("0000-0BFF 1000-1BFF 2000-2BFF"));
        QCOMPARE(fmt(layout.waferInfo), QStringLiteral("0C00-0C05"));
        QCOMPARE(fmt(layout.trimming), QStringLiteral("0C06-0C11"));
        QCOMPARE(fmt(layout.reconfiguration), QStringLiteral("1C00-1FFF"));
        QCOMPARE(fmt(layout.freeAccess), QStringLiteral("0C13-0E66"));
        QCOMPARE(fmt(layout.bootloader), QStringLiteral("2EE0-2EFF 2F00-2FFF"));
        QCOMPARE(fmt(layout.mayConfigure), fmt(layout.configuration));
        QCOMPARE(fmt(layout.mayReconfigure), QStringLiteral("0C06-0C11 0C12-0D26"));
        QCOMPARE(layout.getConfigIdAddress(), 0x0C12);
        QCOMPARE(layout.getParamStatusAddress(), 0x0C13);
        QCOMPARE(layout.getVotpBaseAddress(), 0x0000);
        QCOMPARE(layout.getFwPatchAddress(), 0x000D);
        QCOMPARE(layout.getBootloaderJumpAddress(), 0x2F00);
        QCOMPARE(layout.getApplicationJumpAddress(), 0x0000);
        QCOMPARE(layout.getVotpJumpAddress(), 0x0007);
        QCOMPARE(layout.getFwConfigAddress(), 0x0008);
        QCOMPARE(layout.getFwInvertsNonFw(), false);
        QCOMPARE(layout.getPatchMarkerAddress(), PatchMarker::address);
        QCOMPARE(layout.getPatchMarkerValue(), PatchMarker::value);
        QVERIFY(layout.isFirmwareAddress(layout.getPatchMarkerAddress()));
        QCOMPARE(layout.getOtpStartAddress(), 0);
        QCOMPARE(layout.getOtpEndAddress(), 0x2FFF);
        QCOMPARE(layout.listIndex.size(), 9);
        QCOMPARE(layout.listIndex[0], &layout.firmware);
        QCOMPARE(layout.listIndex[8], &layout.freeAccess);
    }

    void belvantaLayoutFromRevB009848()
    {
        const RomFileLayout layout(QStringLiteral("RM6430L02"), QStringLiteral("RevB 00.98.48"));
        QCOMPARE(layout.getDeviceType(), 4);
        QCOMPARE(fmt(layout.allOtp), QStringLiteral("0000-1FFF"));
        QCOMPARE(
            fmt(layout.configuration), QStringLiteral("0D00-0FF9 1009-1009 100A-10F8 10F9-1208"));
        QCOMPARE(fmt(layout.firmware), QStringLiteral("0000-0CFF 1209-1FFF"));
        QCOMPARE(fmt(layout.waferInfo), QStringLiteral("0FFA-0FFF"));
        QCOMPARE(fmt(layout.trimming), QStringLiteral("1000-1008"));
        QCOMPARE(fmt(layout.reconfiguration), QStringLiteral("0D00-0FF9"));
        QCOMPARE(fmt(layout.freeAccess), QStringLiteral("100A-10F8"));
        QCOMPARE(fmt(layout.bootloader), QStringLiteral("1F00-1FFF"));
        QCOMPARE(fmt(layout.mayReconfigure), QStringLiteral("1000-1008 1009-1009"));
        QCOMPARE(layout.getConfigIdAddress(), 0x1009);
        QCOMPARE(layout.getParamStatusAddress(), 0x100A);
        QCOMPARE(layout.getVotpBaseAddress(), 0x1000);
        QCOMPARE(layout.getFwPatchAddress(), 0x000D);
        QCOMPARE(layout.getBootloaderJumpAddress(), 0x1F00);
        QCOMPARE(layout.getApplicationJumpAddress(), 0x0000);
        QCOMPARE(layout.getVotpJumpAddress(), 0x0007);
        QCOMPARE(layout.getFwConfigAddress(), 0x0008);
        QCOMPARE(layout.getFwInvertsNonFw(), true);
        QVERIFY(layout.isFirmwareAddress(layout.getPatchMarkerAddress()));
        QCOMPARE(fmt(layout.getAllRanges()),
            QStringLiteral("0000-0CFF 1209-1FFF 0FFA-0FFF 1000-1008 0D00-0FF9 1009-1009 100A-10F8 "
                           "10F9-1208 1F00-1FFF 0D00-0FF9 1009-1009 100A-10F8 10F9-1208 1000-1008 "
                           "1009-1009 0D00-0FF9 100A-10F8"));
    }

    // The thresholds in ascending order: 0.9.3 < 00.94.26 < 00.94.32 < 0.9.6 < 00.98.48.
    // RM64 and RM63 modules are RD51xx controllers, RM65 modules RD52xx ones.
    void belvantaRevisions_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<QString>("configuration");
        QTest::addColumn<int>("fwPatch");
        QTest::addColumn<QString>("firmware");

        QTest::newRow("below 0.9.3")
            << "RM6430L02"
            << "RevB 0.9.2"
            << "0C00-0FF9 1009-1009 100A-10FF 1100-11FF" << 0x0B << "0000-0BFF 1200-1FFF";
        QTest::newRow("0.9.3 RD51xx")
            << "RM6430L02"
            << "RevB 0.9.3"
            << "0C00-0FF9 1009-1009 100A-10FF 1100-122F" << 0x0B << "0000-0BFF 1230-1FFF";
        QTest::newRow("0.9.3 RD51xx controller")
            << "VXAL5102"
            << "RevB 0.9.3"
            << "0C00-0FF9 1009-1009 100A-10FF 1100-122F" << 0x0B << "0000-0BFF 1230-1FFF";
        QTest::newRow("0.9.3 RD52xx")
            << "RM6560"
            << "RevB 0.9.3"
            << "0C00-0FF9 1009-1009 100A-10FF 1100-11F3" << 0x0B << "0000-0BFF 11F4-1FFF";
        QTest::newRow("00.94.20") << "RM6560"
                                  << "RevB 00.94.20"
                                  << "0C00-0FF9 1009-1009 100A-10FF 1100-11F3" << 0x0B
                                  << "0000-0BFF 11F4-1FFF";
        QTest::newRow("00.94.26") << "RM6560"
                                  << "RevB 00.94.26"
                                  << "0C00-0FF9 1009-1009 100A-10FF 1100-11F3" << 0x0D
                                  << "0000-0BFF 11F4-1FFF";
        QTest::newRow("00.94.32") << "RM6560"
                                  << "RevB 00.94.32"
                                  << "0C00-0F99 1009-1009 100A-10FF 1100-11F3 0F9A-0FF9" << 0x0D
                                  << "0000-0BFF 11F4-1FFF";
        QTest::newRow("00.94.32 RD51xx")
            << "RM6330L01"
            << "RevB 00.94.32"
            << "0C00-0F99 1009-1009 100A-10FF 1100-122F 0F9A-0FF9" << 0x0D << "0000-0BFF 1230-1FFF";
        QTest::newRow("00.94.40") << "RM6560"
                                  << "RevB 00.94.40"
                                  << "0C00-0FF9 1009-1009 100A-10FF 1100-11F3" << 0x0D
                                  << "0000-0BFF 11F4-1FFF";
        QTest::newRow("0.9.6 RD51xx")
            << "RM6430L02"
            << "RevB 0.9.6"
            << "0D00-0FF9 1009-1009 100A-10F7 10F8-1207" << 0x0D << "0000-0CFF 1208-1FFF";
        QTest::newRow("0.9.6 RD52xx")
            << "VXAL5201"
            << "RevB 0.9.6"
            << "0D00-0FF9 1009-1009 100A-10F7 10F8-1207" << 0x0D << "0000-0CFF 1208-1FFF";
        QTest::newRow("00.97.99") << "RM6580"
                                  << "RevB 00.97.99"
                                  << "0D00-0FF9 1009-1009 100A-10F7 10F8-1207" << 0x0D
                                  << "0000-0CFF 1208-1FFF";
        QTest::newRow("00.98.48") << "RM6340N01"
                                  << "RevB 00.98.48"
                                  << "0D00-0FF9 1009-1009 100A-10F8 10F9-1208" << 0x0D
                                  << "0000-0CFF 1209-1FFF";
        // A controller name outside the catalogue keeps its controller's family.
        QTest::newRow("RD5102") << "RD5102"
                                << "RevB 00.98.48"
                                << "0D00-0FF9 1009-1009 100A-10F8 10F9-1208" << 0x0D
                                << "0000-0CFF 1209-1FFF";
    }

    void belvantaRevisions()
    {
        QFETCH(QString, model);
        QFETCH(QString, revision);
        QFETCH(QString, configuration);
        QFETCH(int, fwPatch);
        QFETCH(QString, firmware);
        const RomFileLayout layout(model, revision);
        QCOMPARE(fmt(layout.configuration), configuration);
        QCOMPARE(layout.getFwPatchAddress(), fwPatch);
        QCOMPARE(fmt(layout.firmware), firmware);
        QCOMPARE(fmt(layout.reconfiguration), fmt({ layout.configuration.first() }));
        QCOMPARE(fmt(layout.freeAccess), fmt({ { 0x100A, layout.configuration[2].second } }));
    }

    void pimoRevisions_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<QString>("first4");
        QTest::newRow("01.02.60") << "RevA 01.02.60"
                                  << "0C12-0D1F 0D20-0E5F 0E60-0E63 0E64-0FFF";
        QTest::newRow("01.02.61") << "RevA 01.02.61"
                                  << "0C12-0D20 0D21-0E60 0E61-0E64 0E65-0FFF";
        QTest::newRow("01.02.63") << "RevA 01.02.63"
                                  << "0C12-0D21 0D22-0E61 0E62-0E65 0E66-0FFF";
        QTest::newRow("01.02.66") << "RevA 01.02.66"
                                  << "0C12-0D22 0D23-0E62 0E63-0E66 0E67-0FFF";
        QTest::newRow("01.05.04") << "RevA 01.05.04"
                                  << "0C12-0D22 0D23-0E62 0E63-0E66 0E67-0FFF";
        QTest::newRow("01.05.05") << "RevA 01.05.05"
                                  << "0C12-0D26 0D27-0E66 0E67-0E6A 0E6B-0FFF";
    }

    void pimoRevisions()
    {
        QFETCH(QString, revision);
        QFETCH(QString, first4);
        const RomFileLayout layout(QStringLiteral("RD5401P01"), revision);
        QCOMPARE(fmt(layout.configuration), first4 + QStringLiteral(" 1C00-1FFF 2C00-2FFF"));
        QCOMPARE(fmt(layout.freeAccess), QStringLiteral("0C13-") + first4.mid(15, 4));
        QCOMPARE(fmt(layout.firmware), QStringLiteral("0000-0BFF 1000-1BFF 2000-2BFF"));
    }

    void revisionIsNormalised()
    {
        QCOMPARE(RomFileLayout(QStringLiteral("RM6430L02"), QStringLiteral("RevB 0.9.6"))
                     .getMfrRevision(),
            QStringLiteral("RevB 00.96.00"));
        const RomFileLayout newest(QStringLiteral("RD5401P01"), QString());
        QCOMPARE(newest.getMfrRevision(), QStringLiteral("RevA 01.02.70"));
        QCOMPARE(newest.getDeviceModel(), QStringLiteral("RD5401P01"));
        // Models that are not offered take their newest firmware too.
        QCOMPARE(RomFileLayout(QStringLiteral("RD5401P07"), QString()).getMfrRevision(),
            QStringLiteral("RevA 01.02.70"));
        QVERIFY(RomFileLayout(QStringLiteral("VXAL5102"), QString())
                    .getMfrRevision()
                    .startsWith(QLatin1String("RevB 00.9")));
    }

    // Every catalogue model is laid out for its own family, whether offered or
    // not: Belvanta stores non-firmware words inverted, Pimo does not, and
    // other makers' controllers have no layout.
    void everyCatalogueModel()
    {
        const QMap<QString, SVendorModel> catalogue = VendorManager::getModelMap();
        QCOMPARE(catalogue.size(), 29);
        for (const SVendorModel& record : catalogue) {
            const RomFileLayout layout(record.name, QString());
            const QString name = record.name;
            switch (record.deviceType) {
            case 4:
                QVERIFY2(layout.getDeviceType() == 4, qPrintable(name));
                QVERIFY2(layout.getFwInvertsNonFw(), qPrintable(name));
                QVERIFY2(layout.getBlankValue(0x0D00) == 0, qPrintable(name));
                QVERIFY2(layout.getConfigIdAddress() == 0x1009, qPrintable(name));
                break;
            case 5:
                QVERIFY2(layout.getDeviceType() == 5, qPrintable(name));
                QVERIFY2(!layout.getFwInvertsNonFw(), qPrintable(name));
                QVERIFY2(
                    layout.getMfrRevision() == QLatin1String("RevA 01.02.70"), qPrintable(name));
                QVERIFY2(fmt(layout.configuration).startsWith(QLatin1String("0C12-0D22 0D23-0E62")),
                    qPrintable(name));
                break;
            default:
                QVERIFY2(record.deviceType == 6, qPrintable(name));
                QVERIFY2(layout.getDeviceType() == 1, qPrintable(name));
                QVERIFY2(layout.configuration.isEmpty(), qPrintable(name));
                break;
            }
        }
    }

    // An unknown model used to be laid out as Belvanta (inverted storage, its
    // jump and bootloader addresses); it now has no layout at all.
    void unknownModelHasNoLayout()
    {
        RomFileLayout layout(QStringLiteral("XY9999"), QStringLiteral("RevB 00.98.48"));
        QCOMPARE(layout.getDeviceType(), 1);
        for (const OtpRangeList* list : layout.listIndex)
            QVERIFY(list->isEmpty());
        QVERIFY(layout.allOtp.isEmpty());
        QCOMPARE(layout.getFwInvertsNonFw(), false);
        QCOMPARE(layout.getBootloaderJumpAddress(), -1);
        QCOMPARE(layout.getApplicationJumpAddress(), -1);
        QCOMPARE(layout.getVotpJumpAddress(), -1);
        QCOMPARE(layout.getVotpBaseAddress(), -1);
        QCOMPARE(layout.getConfigIdAddress(), -1);
        QCOMPARE(layout.getPatchMarkerAddress(), -1);
        QCOMPARE(layout.getOtpStartAddress(), -1);
        QCOMPARE(layout.getOtpEndAddress(), -1);
        QCOMPARE(layout.getBlankValue(0x0D00), 0xFFFF);
        QVERIFY(layout.requiresUnrestrictedAccess({ 0x0D00 }));

        QList<int> data, addresses, values;
        int before = 0, after = 0;
        const QMap<int, int> image { { 0x1009, 1 } };
        QVERIFY(!layout.createReconfigChain(
            image, 0x0D00, 0x0FF9, 0x0D00, data, addresses, values, before, after));
        QVERIFY(addresses.isEmpty());
        QCOMPARE(before, -1);
        QCOMPARE(after, -1);

        // Another maker's controller (type 6) has no layout either.
        layout.init(QStringLiteral("RD5401P01"), QString());
        QCOMPARE(layout.getDeviceType(), 5);
        layout.init(QStringLiteral("PM6774"), QString());
        QCOMPARE(layout.getDeviceType(), 1);
        QVERIFY(layout.configuration.isEmpty());
    }

    void reinitFromOwnMembers()
    {
        RomFileLayout layout(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.02.60"));
        layout.init(layout.getDeviceModel(), QStringLiteral("RevA 01.05.05"));
        QCOMPARE(layout.getDeviceModel(), QStringLiteral("RD5401P01"));
        QCOMPARE(layout.getDeviceType(), 5);
    }

    void blankValues()
    {
        const RomFileLayout pimo(QStringLiteral("RD5401P01"), QString());
        const RomFileLayout belvanta(QStringLiteral("RM6430L02"), QString());
        QCOMPARE(belvanta.getBlankValue(0x0D00), 0);
        QCOMPARE(pimo.getBlankValue(0x0D00), 0xFFFF);
        QCOMPARE(belvanta.getBlankValue(0x0100), 0xFFFF);
        QCOMPARE(pimo.getBlankValue(0x0100), 0xFFFF);
    }

    void rangeHelpers()
    {
        const OtpRangeList list = ranges(QStringLiteral("0010-0012 0013-0014"));
        QCOMPARE(
            RomFileLayout::rangesToText(list, QStringLiteral("[%1-%2]"), QStringLiteral(","), true),
            QStringLiteral("[0x0010-0x0014]"));
        QCOMPARE(RomFileLayout::rangesToText(
                     list, QStringLiteral("[%1-%2]"), QStringLiteral(","), false),
            QStringLiteral("[0x0010-0x0012],[0x0013-0x0014]"));
        QCOMPARE(
            RomFileLayout::rangesToText(ranges(QStringLiteral("2C00-2FFF 3400-3401 2C10-2C20")),
                QStringLiteral("[%1-%2]"), QStringLiteral(","), true),
            QStringLiteral("[0x2C00-0x2FFF],[0x3400-0x3401]"));
        QCOMPARE(RomFileLayout::rangesToAddresses(ranges(QStringLiteral("0005-0006 0004-0005"))),
            (QList<int> { 4, 5, 6 }));
        QCOMPARE(fmt(RomFileLayout::addressesToRanges({ 1, 2, 3, 7, 9, 10 })),
            QStringLiteral("0001-0003 0007-0007 0009-000A"));
        QCOMPARE(RomFileLayout::findRange(7, ranges(QStringLiteral("0001-0003 0007-0007"))), 1);
        QCOMPARE(RomFileLayout::findRange(4, ranges(QStringLiteral("0001-0003 0007-0007"))), -1);
        QCOMPARE(RomFileLayout::getAddressesInRange(ranges(QStringLiteral("0001-0009")), 3, 5),
            (QList<int> { 3, 4, 5 }));
    }

    void unrestrictedAccess()
    {
        const RomFileLayout layout(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.05.05"));
        QCOMPARE(layout.requiresUnrestrictedAccess({ 0x0C13, 0x0E66 }), false);
        QCOMPARE(layout.requiresUnrestrictedAccess({ 0x0C12, 0x0C13, 0x0E66 }), true);
        QCOMPARE(layout.requiresUnrestrictedAccess({}), false);
    }

    void filterDataPimo()
    {
        const RomFileLayout layout(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.05.05"));
        QMap<int, int> data { { 0x0C11, 1 }, { 0x0C12, 2 }, { 0x0C13, 3 }, { 0x0C14, 4 },
            { 0x1C00, 5 } };
        OtpRangeList keep = ranges(QStringLiteral("0C12-0C14"));
        LogCapture capture;
        layout.filterData(data, keep, true);
        QCOMPARE(data, (QMap<int, int> { { 0x0C13, 3 }, { 0x0C14, 4 } }));
        QCOMPARE(capture.texts(QtCriticalMsg),
            (QStringList { "FilterData: Removed data size 3, removed items: "
                           "[0x0C11-0x0C12],[0x1C00-0x1C00]",
                "FilterData: Remaining data size 2, remaining items: [0x0C13-0x0C14]" }));
    }

    void filterDataParamStatus_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("word");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("expected");
        QTest::newRow("Belvanta set") << 4 << 0x0001 << true << 0x0005;
        QTest::newRow("Belvanta clear") << 4 << 0xFFFF << false << 0xFFFB;
        QTest::newRow("Belvanta keep") << 4 << 0x0004 << true << 0x0004;
        QTest::newRow("Pimo untouched") << 5 << 0x0001 << true << 0x0001;
    }

    void filterDataParamStatus()
    {
        QFETCH(int, type);
        QFETCH(int, word);
        QFETCH(bool, flag);
        QFETCH(int, expected);
        const RomFileLayout layout(
            type == 4 ? QStringLiteral("RM6430L02") : QStringLiteral("RD5401P01"), QString());
        const int address = layout.getParamStatusAddress();
        QMap<int, int> data { { address, word } };
        OtpRangeList all = layout.allOtp;
        LogCapture capture;
        layout.filterData(data, all, flag);
        QCOMPARE(data.value(address), expected);
        // The configuration-ID word counts as removed even when absent.
        QCOMPARE(capture.count(QStringLiteral("Removed data size 1")), 1);
    }

    void copyIsIndependent()
    {
        auto* original = new RomFileLayout(QStringLiteral("RD5401P01"), QString());
        RomFileLayout copy(*original);
        RomFileLayout assigned;
        assigned = *original;
        delete original;
        QCOMPARE(copy.listIndex[3], &copy.configuration);
        QCOMPARE(copy.listIndex[3]->size(), 6);
        QCOMPARE(assigned.listIndex[7], &assigned.reconfiguration);
        QCOMPARE(fmt(*assigned.listIndex[7]), QStringLiteral("1C00-1FFF"));
    }

    // ---- reconfiguration chain

    void pimoChain()
    {
        const RomFileLayout layout(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.05.05"));
        const QMap<int, int> otp { { 0x0C08, 0x1111 }, { 0x0C09, 0x2222 }, { 0x0C20, 0x3333 },
            { 0x0B00, 0x4444 }, { 0x1C00, 0x5555 } };
        QList<int> data, addresses, values;
        int before = 0, after = 0;
        QVERIFY(layout.createReconfigChain(
            otp, 0x1C00, 0x1FFF, 0x1C00, data, addresses, values, before, after));
        QCOMPARE(addresses,
            (QList<int> {
                0x1C00, 0x1C01, 0x1C02, 0x1C03, 0x1C00, 0x1C04, 0x1C05, 0x1C06, 0x1C04 }));
        QCOMPARE(values,
            (QList<int> {
                0x7002, 0x0002, 0x1111, 0x2222, 0x3002, 0x7001, 0x001A, 0x3333, 0x3001 }));
        QCOMPARE(data, (QList<int> { 0x0C08, 0x0C09, 0x0C20 }));
        QCOMPARE(before, 100);
        QCOMPARE(after, int(100 - 7.0 / 1023 * 100));
    }

    void belvantaChain()
    {
        const RomFileLayout layout(QStringLiteral("RM6430L02"), QStringLiteral("RevB 00.98.48"));
        const QMap<int, int> otp { { 0x1002, 0xAAAA }, { 0x1003, 0xBBBB } };
        QList<int> data, addresses, values;
        int before = 0, after = 0;
        QVERIFY(layout.createReconfigChain(
            otp, 0x0D00, 0x0FF9, 0x0D00, data, addresses, values, before, after));
        QCOMPARE(addresses, (QList<int> { 0x0D00, 0x0D01, 0x0D02, 0x0D03, 0x0D00 }));
        QCOMPARE(values, (QList<int> { 0x0002, 0x0002, 0xAAAA, 0xBBBB, 0x4002 }));
        QCOMPARE(data, (QList<int> { 0x1002, 0x1003 }));
    }

    void chainFreeSpace()
    {
        const RomFileLayout layout(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.05.05"));
        QMap<int, int> otp;
        for (int a = 0x0C06; a < 0x0C06 + 7; ++a)
            otp.insert(a, a);
        QList<int> data, addresses, values;
        int before = 0, after = 0;
        QVERIFY(layout.createReconfigChain(
            otp, 0x1C00, 0x1FFF, 0x1C00, data, addresses, values, before, after));
        QCOMPARE(addresses.last(), 0x1C00);
        QCOMPARE(before, 100);
        QCOMPARE(after, 99);

        // Nothing to reconfigure: an empty chain and the percentages of the free address.
        QVERIFY(layout.createReconfigChain(
            { { 0x0100, 1 } }, 0x1C00, 0x1FFF, 0x1E00, data, addresses, values, before, after));
        QVERIFY(addresses.isEmpty());
        QCOMPARE(before, int(100 - 512.0 / 1023 * 100));
        QCOMPARE(after, before);
    }

    void chainPastTheEndIsRefused()
    {
        const RomFileLayout layout(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.05.05"));
        QMap<int, int> otp;
        for (int a = 0x0C06; a < 0x0C06 + 7; ++a)
            otp.insert(a, a);
        QList<int> data, addresses, values;
        int before = 0, after = 0;
        QVERIFY(!layout.createReconfigChain(
            otp, 0x1C00, 0x1FFF, 0x1FF8, data, addresses, values, before, after));
        QCOMPARE(addresses.size(), 10);
        QVERIFY(layout.createReconfigChain(
            otp, 0x1C00, 0x1FFF, 0x1FF6, data, addresses, values, before, after));
    }

    // The chain must lie inside the layout's reconfiguration range: an unknown
    // free address (0 or -1) or an area outside it would write into firmware.
    void chainBounds_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("free");
        QTest::newRow("free -1") << 0x1C00 << 0x1FFF << -1;
        QTest::newRow("free 0") << 0x1C00 << 0x1FFF << 0;
        QTest::newRow("free below start") << 0x1C00 << 0x1FFF << 0x1BFF;
        QTest::newRow("free beyond end") << 0x1C00 << 0x1FFF << 0x2001;
        QTest::newRow("start outside") << 0x0000 << 0x1FFF << 0x1C00;
        QTest::newRow("end outside") << 0x1C00 << 0x2FFF << 0x1C00;
        QTest::newRow("unknown area") << -1 << -1 << -1;
        QTest::newRow("empty area") << 0x1C00 << 0x1C00 << 0x1C00;
    }

    void chainBounds()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, free);
        const RomFileLayout layout(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.05.05"));
        QList<int> data { 1 }, addresses { 1 }, values { 1 };
        int before = 0, after = 0;
        LogCapture capture;
        QVERIFY(!layout.createReconfigChain(
            { { 0x0C08, 1 } }, start, end, free, data, addresses, values, before, after));
        QVERIFY(data.isEmpty());
        QVERIFY(addresses.isEmpty());
        QVERIFY(values.isEmpty());
        QCOMPARE(before, -1);
        QCOMPARE(after, -1);
        QCOMPARE(capture.texts(QtWarningMsg).size(), 1);
    }

    void chainDropsTrailingFillers()
    {
        const RomFileLayout layout(QStringLiteral("RM6430L02"), QStringLiteral("RevB 00.98.48"));
        FillerMap map({ 0x1008, 0x1009, 0x1004 });
        services.currentMap = &map;
        const QMap<int, int> otp { { 0x1004, 4 }, { 0x1007, 7 }, { 0x1008, 8 }, { 0x1009, 9 } };
        QList<int> data, addresses, values;
        int before = 0, after = 0;
        const bool ok = layout.createReconfigChain(
            otp, 0x0D00, 0x0FF9, 0x0D00, data, addresses, values, before, after);
        services.currentMap = nullptr;
        QVERIFY(ok);
        // Only fillers at the end are dropped; the one at 0x1004 stays.
        QCOMPARE(data, (QList<int> { 0x1004, 0x1007 }));
    }

    void reconfigHeaders_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("isProg");
        QTest::addColumn<bool>("isInvl");
        QTest::addColumn<int>("word0");
        QTest::newRow("Pimo new") << "RD5401P01" << false << false << 0x7005;
        QTest::newRow("Pimo programmed") << "RD5401P01" << true << false << 0x3005;
        QTest::newRow("Pimo invalidated") << "RD5401P01" << true << true << 0x1005;
        QTest::newRow("Belvanta new") << "RM6430L02" << false << false << 0x0005;
        QTest::newRow("Belvanta programmed") << "RM6430L02" << true << false << 0x4005;
        QTest::newRow("Belvanta invalidated") << "RM6430L02" << true << true << 0x6005;
    }

    void reconfigHeaders()
    {
        QFETCH(QString, model);
        QFETCH(bool, isProg);
        QFETCH(bool, isInvl);
        QFETCH(int, word0);
        const RomFileLayout layout(model, QString());
        int w0 = 0, w1 = 0;
        layout.encodeReconfigHeader(w0, w1, 0x1005, 0x4ABC, isProg, isInvl);
        QCOMPARE(w0, word0);
        QCOMPARE(w1, 0x02BC);
        int length = -1, offset = -1;
        bool prog = !isProg, invl = !isInvl;
        layout.decodeReconfigHeader(w0, w1, length, offset, prog, invl);
        QCOMPARE(length, 5);
        QCOMPARE(offset, 0x2BC);
        QCOMPARE(prog, isProg);
        QCOMPARE(invl, isInvl);
    }

    void blankHeaders()
    {
        const RomFileLayout pimo(QStringLiteral("RD5401P01"), QString());
        const RomFileLayout belvanta(QStringLiteral("RM6430L02"), QString());
        int length = -1, offset = -1;
        bool prog = false, invl = true;
        pimo.decodeReconfigHeader(0xFFFF, 0x1234, length, offset, prog, invl);
        QVERIFY(length == 0 && offset == 0 && prog && !invl);
        prog = false;
        belvanta.decodeReconfigHeader(0, 0x1234, length, offset, prog, invl);
        QVERIFY(length == 0 && offset == 0 && prog && !invl);
        QVERIFY(pimo.isBlankReconfigHeader(0xFFFF, 0xFFFF));
        QVERIFY(!pimo.isBlankReconfigHeader(0xFFFF, 0));
        QVERIFY(belvanta.isBlankReconfigHeader(0, 0));
    }

    void applyChain()
    {
        int programmed = 0, unfinished = 0, invalidated = 0;
        RomFileLayout::packReconfigWord(programmed, 0x1234, true, false);
        RomFileLayout::packReconfigWord(unfinished, 0x2345, false, false);
        RomFileLayout::packReconfigWord(invalidated, 0x3456, true, true);
        QCOMPARE(unfinished, 0x12345);
        QCOMPARE(invalidated, 0x23456);
        int value = 0;
        bool prog = false, invl = true;
        RomFileLayout::unpackReconfigWord(invalidated, value, prog, invl);
        QVERIFY(value == 0x3456 && prog && invl);

        QMap<int, int> image { { 0x0C20, 1 }, { 0x0C21, 2 }, { 0x0C22, 3 } };
        RomFileLayout::applyReconfigChain(image, { -1, -1, 0x0C20, 0x0C21, 0x0C22, 0x0C20 },
            { 0x3001, 0x001A, programmed, unfinished, invalidated, 0x20FFF });
        QCOMPARE(image, (QMap<int, int> { { 0x0C20, 0x1234 }, { 0x0C21, 2 }, { 0x0C22, 3 } }));
        // Lists of unequal length are applied as far as both reach.
        RomFileLayout::applyReconfigChain(image, { 0x0C21, 0x0C22 }, { 0x0005 });
        QCOMPARE(image.value(0x0C21), 5);
        QCOMPARE(image.value(0x0C22), 3);
    }

    void printChain()
    {
        const RomFileLayout layout(QStringLiteral("RD5401P01"), QString());
        LogCapture capture;
        layout.printReconfigChain({ -1, -1, 0x0C08, 0x0C09, -1, -1, 0x0C20, -1 },
            { 0x3002, 0x0002, 1, 2, 0x7001, 0x001A, 3, 0xFFFF });
        QCOMPARE(capture.texts(QtDebugMsg),
            (QStringList { "printChain: Reconfig header 1, Header Start 0x1C00, Header End 0x1C03, "
                           "Content Offset 0x0002, Content Length 2, isProg 1, isInvl 0",
                "printChain: Reconfig header 2, Header Start 0x1C04, Header End 0x1C06, "
                "Content Offset 0x001A, Content Length 1, isProg 0, isInvl 0",
                "printChain: Reconfig header 3, Header Start 0x1C07, Header End 0x1C08, "
                "Content Offset 0x0000, Content Length 0, isProg 1, isInvl 0" }));
    }
};

VRC_TEST_MAIN(TestRomFileLayout)
#include "tst_romfilelayout.moc"
