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
        // No device record: nothing compared.
        QCOMPARE(int(safeToProgram(nullptr, newData, { { address, 0x0000 } }, nullptr).verdict),
            int(SProgramSafety::Proceed));
        QCOMPARE(newData.size(), 1);
    }
};

VRC_TEST_MAIN(tst_SafeToProgram)
#include "tst_safetoprogram.moc"
