// The OTP safety rule against the real memory layouts of both families.
#include "SafeToProgram.h"

#include "DeviceImageServices.h"
#include "RomFileLayout.h"
#include "SDeviceInfo.h"

#include "TestEnvironment.h"

#include <QtTest>

namespace {

using Words = QMap<int, int>;

SDeviceInfo deviceInfo(bool pimo, bool isOtp)
{
    SDeviceInfo info;
    info.mfrModel = pimo ? QStringLiteral("RD5401P01") : QStringLiteral("RM6430L02");
    info.mfrRevision = pimo ? QStringLiteral("RevA 01.02.70") : QStringLiteral("RevB 00.94.42");
    info.isOtp = isOtp;
    return info;
}

RomFileLayout layoutOf(const SDeviceInfo& info)
{
    return RomFileLayout(info.mfrModel, info.mfrRevision);
}

// A Belvanta configuration word outside the firmware ranges.
int plainAddress(const RomFileLayout& layout)
{
    for (int address : RomFileLayout::rangesToAddresses(layout.mayConfigure)) {
        if (!layout.isFirmwareAddress(address) && address != layout.getParamStatusAddress())
            return address;
    }
    return -1;
}

} // namespace

class tst_SafeToProgram : public QObject {
    Q_OBJECT

private slots:
    // The layouts take the models' families from the catalogue.
    void initTestCase() { DeviceImageServices::install(); }

    void verdicts_data()
    {
        QTest::addColumn<bool>("pimo");
        QTest::addColumn<bool>("isOtp");
        QTest::addColumn<int>("oldWord");
        QTest::addColumn<int>("newWord");
        QTest::addColumn<int>("verdict");

        // Belvanta words outside the firmware ranges are compared as they are.
        QTest::newRow("blank word written") << false << true << 0 << 0x1234 << int(SProgramSafety::Proceed);
        QTest::newRow("same word") << false << true << 0x1234 << 0x1234 << int(SProgramSafety::NoChanges);
        QTest::newRow("otp 1 -> 0") << false << true << 0x00FF << 0x00F0 << int(SProgramSafety::Refused);
        QTest::newRow("ram 1 -> 0") << false << false << 0x00FF << 0x00F0 << int(SProgramSafety::AskOneToZero);
        QTest::newRow("bits added to data") << false << true << 0x0010 << 0x0030 << int(SProgramSafety::AskZeroToOne);
        // Pimo words are complemented: erased 0xFFFF reads 0.
        QTest::newRow("pimo erased word") << true << true << 0xFFFF << 0x00F0 << int(SProgramSafety::Proceed);
        QTest::newRow("pimo bit erased again") << true << true << 0xFF0F << 0xFFFF << int(SProgramSafety::Refused);
    }

    void verdicts()
    {
        QFETCH(bool, pimo);
        QFETCH(bool, isOtp);
        QFETCH(int, oldWord);
        QFETCH(int, newWord);
        QFETCH(int, verdict);
        const SDeviceInfo info = deviceInfo(pimo, isOtp);
        const RomFileLayout layout = layoutOf(info);
        const int address = pimo ? RomFileLayout::rangesToAddresses(layout.mayConfigure).value(0, -1)
                                 : plainAddress(layout);
        QVERIFY(address > 0 && address != layout.getParamStatusAddress());

        Words newData { { address, newWord } };
        const SProgramSafety result = safeToProgram(&info, newData, { { address, oldWord } }, nullptr);
        QCOMPARE(int(result.verdict), verdict);
        QCOMPARE(newData.isEmpty(), verdict == SProgramSafety::NoChanges);
        QCOMPARE(result.needsConfirmation(),
            verdict == SProgramSafety::AskOneToZero || verdict == SProgramSafety::AskZeroToOne);
        if (verdict != SProgramSafety::Proceed)
            QVERIFY(!result.title.isEmpty() && !result.text.isEmpty());
    }

    void equalWordsAreDropped()
    {
        const SDeviceInfo info = deviceInfo(false, true);
        const int address = plainAddress(layoutOf(info));
        Words newData { { address, 0x0001 }, { address + 1, 0x0002 } };
        const Words oldData { { address, 0x0001 } };
        QCOMPARE(int(safeToProgram(&info, newData, oldData, nullptr).verdict),
            int(SProgramSafety::Proceed));
        QCOMPARE(newData, (Words { { address + 1, 0x0002 } }));
    }

    void belvantaFirmwareWordsAreComplemented()
    {
        const SDeviceInfo info = deviceInfo(false, true);
        const RomFileLayout layout = layoutOf(info);
        const int address = RomFileLayout::rangesToAddresses(layout.firmware).value(0, -1);
        QVERIFY(address >= 0);
        Words newData { { address, 0x1234 } };
        QCOMPARE(int(safeToProgram(&info, newData, { { address, 0xFFFF } }, nullptr).verdict),
            int(SProgramSafety::Proceed));
    }

    void parameterStatusMayGainBits()
    {
        const SDeviceInfo info = deviceInfo(false, true);
        const int address = layoutOf(info).getParamStatusAddress();
        Words gains { { address, 0x0006 } };
        QCOMPARE(int(safeToProgram(&info, gains, { { address, 0x0002 } }, nullptr).verdict),
            int(SProgramSafety::Proceed));
        Words loses { { address, 0x0004 } };
        SProgramSafety result = safeToProgram(&info, loses, { { address, 0x0002 } }, nullptr);
        QCOMPARE(int(result.verdict), int(SProgramSafety::Refused));
        QCOMPARE(result.bitsOneToZero, 1);
        QCOMPARE(result.bitsZeroToOne, 1);
    }

    void exemptAndUnknown()
    {
        const SDeviceInfo info = deviceInfo(false, true);
        const int address = plainAddress(layoutOf(info));
        Words newData { { address, 0x0000 } };
        const QList<QPair<int, int>> exempt { { address, address } };
        QCOMPARE(int(safeToProgram(&info, newData, { { address, 0xFFFF } }, &exempt).verdict),
            int(SProgramSafety::Proceed));
        QCOMPARE(newData.size(), 1);
        // No device record: nothing compared, and no write without a check.
        const SProgramSafety removed = safeToProgram(nullptr, newData, { { address, 0x0000 } }, nullptr);
        QCOMPARE(int(removed.verdict), int(SProgramSafety::DeviceRemoved));
        QCOMPARE(removed.title, QStringLiteral("Device removed"));
        QCOMPARE(removed.text, QStringLiteral("Device no longer present, aborting operation"));
        QCOMPARE(newData.size(), 1);
    }

    // The Pimo parameter-status word may only gain programmed bits silently;
    // the same change at another used word asks.
    void pimoParameterStatusGainsBits()
    {
        const SDeviceInfo info = deviceInfo(true, true);
        const RomFileLayout layout = layoutOf(info);
        const int status = layout.getParamStatusAddress();
        const int other = status + 1;
        QVERIFY(RomFileLayout::findRange(other, layout.mayConfigure) >= 0);
        Words gains { { status, 0xFFF9 } };
        QCOMPARE(int(safeToProgram(&info, gains, { { status, 0xFFFD } }, nullptr).verdict),
            int(SProgramSafety::Proceed));
        Words elsewhere { { other, 0xFFF9 } };
        QCOMPARE(int(safeToProgram(&info, elsewhere, { { other, 0xFFFD } }, nullptr).verdict),
            int(SProgramSafety::AskZeroToOne));
        // A word the device did not report counts as fully programmed.
        Words missing { { other, 0x00F0 } };
        QCOMPARE(int(safeToProgram(&info, missing, {}, nullptr).verdict),
            int(SProgramSafety::Refused));
    }

    // A Pimo area of 100 words, 60 used: before 40 %.
    void reprogramSpace_data()
    {
        QTest::addColumn<int>("endOffset");
        QTest::addColumn<int>("words");
        QTest::addColumn<bool>("reconfigurable");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("after");

        // Three words: header, header, data x3; the next free word at 65.
        QTest::newRow("fits, 40 -> 35") << 100 << 3 << true << int(SReprogramSpace::Ask) << 35;
        QTest::newRow("last chain word one below the end") << 65 << 3 << true << int(SReprogramSpace::Ask) << -1;
        QTest::newRow("last chain word at the end") << 64 << 3 << true << int(SReprogramSpace::Insufficient) << -1;
        QTest::newRow("nothing changed") << 100 << 0 << true << int(SReprogramSpace::NotNecessary) << -1;
        QTest::newRow("no reconfiguration area") << 100 << 3 << false << int(SReprogramSpace::NotReconfigurable) << -1;
        QTest::newRow("no area, nothing changed") << 100 << 0 << false << int(SReprogramSpace::NotReconfigurable) << -1;
    }

    void reprogramSpace()
    {
        QFETCH(int, endOffset);
        QFETCH(int, words);
        QFETCH(bool, reconfigurable);
        QFETCH(int, verdict);
        QFETCH(int, after);
        RomFileLayout layout = layoutOf(deviceInfo(true, true));
        const int start = layout.reconfiguration.value(0).first;
        QVERIFY(start > 0);
        const int first = layout.trimming.value(0).first;
        Words oldData;
        Words newData;
        for (int i = 0; i < 3; ++i) {
            oldData.insert(first + i, 0x0100 + i);
            newData.insert(first + i, i < words ? 0x0200 + i : 0x0100 + i);
        }
        if (!reconfigurable)
            layout.reconfiguration.clear();
        const SReprogramSpace result
            = spaceToReprogram(layout, newData, oldData, start, start + endOffset, start + 60);
        QCOMPARE(int(result.verdict), verdict);
        QCOMPARE(newData.size(), words);
        QVERIFY(!result.title.isEmpty() && !result.text.isEmpty());
        if (verdict == SReprogramSpace::Ask || verdict == SReprogramSpace::Insufficient)
            QVERIFY(result.text.contains(QStringLiteral("Percent available is ")));
        if (after >= 0) {
            QCOMPARE(result.freePctBefore, 40);
            QCOMPARE(result.freePctAfter, after);
            QCOMPARE(result.cost, 6);
            QCOMPARE(result.title, QStringLiteral("Proceed with reconfiguration?"));
            QCOMPARE(result.text,
                QStringLiteral("There is sufficient free space available to reconfigure this "
                               "device.\nPercent available is 40%, reconfiguration cost is 6%.\n"));
        }
    }

    void reprogramSpaceWithoutDevice()
    {
        Words newData { { 0x0C06, 1 } };
        const SReprogramSpace result = spaceToReprogram(
            static_cast<const SDeviceInfo*>(nullptr), newData, {}, 0x1C00, 0x1FFF, 0x1C00);
        QCOMPARE(int(result.verdict), int(SReprogramSpace::DeviceRemoved));
        QCOMPARE(result.title, QStringLiteral("Device removed"));
    }

    void writeOrder_data()
    {
        QTest::addColumn<Words>("data");
        QTest::addColumn<bool>("statusLast");
        QTest::addColumn<QList<int>>("addresses");

        QTest::newRow("status last") << Words { { 1, 10 }, { 2, 20 }, { 3, 30 } } << true
                                     << QList<int> { 1, 3, 2 };
        QTest::newRow("status in order") << Words { { 1, 10 }, { 2, 20 }, { 3, 30 } } << false
                                         << QList<int> { 1, 2, 3 };
        QTest::newRow("status alone") << Words { { 2, 20 } } << true << QList<int> { 2 };
        QTest::newRow("no status word") << Words { { 1, 10 }, { 3, 30 } } << true
                                        << QList<int> { 1, 3 };
    }

    void writeOrder()
    {
        QFETCH(Words, data);
        QFETCH(bool, statusLast);
        QFETCH(QList<int>, addresses);
        QList<int> gotAddresses;
        QList<int> gotValues;
        orderWrite(data, 2, statusLast, gotAddresses, gotValues);
        QCOMPARE(gotAddresses, addresses);
        for (int i = 0; i < gotAddresses.size(); ++i)
            QCOMPARE(gotValues.at(i), data.value(gotAddresses.at(i)));
    }
};

VRC_TEST_MAIN(tst_SafeToProgram)
#include "tst_safetoprogram.moc"
