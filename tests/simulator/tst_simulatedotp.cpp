#include "FamilyTestSupport.h"
#include "PmBusCommands.h"
#include "TestEnvironment.h"

#include <QtTest>

using namespace PmBusCommands;
using namespace familytest;

namespace {

constexpr int otpStatusFailed = 0x4;
constexpr int otpStatusReset = 0x104;

// The first run of `count` addresses that the firmware's OTP access mode 5 may
// reach, or -1.
int freeAccessRun(const RomFileLayout& layout, int count)
{
    for (int start = layout.getOtpStartAddress(); start + count - 1 <= layout.getOtpEndAddress();
         ++start) {
        QList<int> run;
        for (int i = 0; i < count; ++i)
            run.append(start + i);
        if (!layout.requiresUnrestrictedAccess(run))
            return start;
    }
    return -1;
}

int restrictedAddress(const RomFileLayout& layout)
{
    for (int a = layout.getOtpStartAddress(); a <= layout.getOtpEndAddress(); ++a) {
        if (layout.requiresUnrestrictedAccess({ a }))
            return a;
    }
    return -1;
}

// A non-firmware address of a layout that stores such words inverted.
int invertedAddress(const RomFileLayout& layout)
{
    for (int a = layout.getOtpStartAddress(); a <= layout.getOtpEndAddress(); ++a) {
        if (!layout.isFirmwareAddress(a))
            return a;
    }
    return -1;
}

// The programming timing of the bootloader's controllers at clock divider 0.
struct Timing {
    quint32 tpp;
    quint32 vrr;
};
const Timing pass1 = { 0x32330E3E, 0x1F44 };
const Timing pass2 = { 0x32000E3E, 0x1F49 };

// Drives the bootloader's OTP controllers as the program does: register
// offsets 0, 0xC00, 0x800 of the OTP register block per controller.
class Controllers {
public:
    Controllers(Bench& bench, int address = bootloader) : m_bench(bench), m_address(address) { }

    int reg(const char* name, int controller) const
    {
        static const int offsets[] = { 0, 0xC00, 0x800 };
        const int base = m_bench.device(0x40).registerAddress(QLatin1String(name));
        return base < 0 ? -1 : base + offsets[controller];
    }

    void setUpProgramming(int controller, const Timing& timing)
    {
        write("OTP_PROG_TPP", controller, timing.tpp);
        write("OTP_PROG_TRP", controller, 0x120);
        write("OTP_PROG_VRR", controller, timing.vrr);
        write("OTP_IPS_MRR", controller, 4);
        write("OTP_IPS_MPP", controller, 0);
        write("OTP_OTP_MR", controller, 0);
        write("OTP_SCLR", controller, otpStatusReset);
    }

    // One programming run of consecutive words; answers OTP_STATUS.
    quint32 program(int controller, int word, const QList<int>& cells)
    {
        write("OTP_CTRL", controller, 0xF33);
        write("OTP_ADDR_WR", controller, quint32(word));
        m_bench.writeWord(m_address, MFR_ACCESS_MODE, 1);
        m_bench.writeWord(m_address, MFR_ADDRESS_POINTER, reg("OTP_DATA", controller));
        m_bench.writeDataSequence(m_address, cells);
        return m_bench.readRegister(m_address, reg("OTP_STATUS", controller));
    }

    QList<int> read(int controller, int word, int count)
    {
        write("OTP_PROG_TPP", controller, 0);
        write("OTP_PROG_TRP", controller, 0x120);
        write("OTP_IPS_MRR", controller, 4);
        write("OTP_CTRL", controller, 0x13);
        write("OTP_ADDR_RD", controller, quint32(word));
        m_bench.writeWord(m_address, MFR_ACCESS_MODE, 1);
        m_bench.writeWord(m_address, MFR_ADDRESS_POINTER, reg("OTP_DATA", controller));
        return m_bench.readWords(m_address, MFR_READ_DATA, count);
    }

    void write(const char* name, int controller, quint32 value)
    {
        m_bench.writeRegister(m_address, reg(name, controller), value);
    }

private:
    Bench& m_bench;
    int m_address;
};

} // namespace

class TestSimulatedOtp : public QObject {
    Q_OBJECT

private slots:
    void init() { QSettings().remove(QStringLiteral("secrets")); }

    void firmwarePathProgramsRunsAndAdvancesThePointer();
    void programmedBitsCannotBeRaised_data();
    void programmedBitsCannotBeRaised();
    void restrictedWordsNeedTheAccessCode_data();
    void restrictedWordsNeedTheAccessCode();
    void bootloaderControllers_data();
    void bootloaderControllers();
    void bootloaderTimingMustMatchTheClock_data();
    void bootloaderTimingMustMatchTheClock();
    void typeFourStoresNonFirmwareWordsInverted();
    void ramPartsTakeAnyWordWithoutTiming();
    void manufacturerStore();
    void virtualOtpHandshake_data();
    void virtualOtpHandshake();
    void virtualOtpRunsOnTheSimulatorClock();
    void powerDownTurnsThePwmChannelsOff_data();
    void powerDownTurnsThePwmChannelsOff();
    void resetsAndJumps_data();
    void resetsAndJumps();
};

void TestSimulatedOtp::firmwarePathProgramsRunsAndAdvancesThePointer()
{
    Bench bench(pimo());
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& device = bench.device(0x40);
    const int start = freeAccessRun(device.layout(), 130);
    QVERIFY(start >= 0);

    // 130 words as 64 + 64 + 2, the pointer written once.
    QList<int> words;
    for (int i = 0; i < 130; ++i)
        words.append(0x1200 + i);
    bench.writeWord(0x40, MFR_ACCESS_MODE, 5);
    bench.writeDoubleWord(0x40, MFR_OTP_STATUS, otpStatusReset);
    bench.writeWord(0x40, MFR_ADDRESS_POINTER, start);
    for (int i = 0; i < 130; i += 64) {
        bench.writeCommandSequence(0x40, MFR_OTP_WRITE_DATA, words.mid(i, 64));
        QCOMPARE(bench.readDoubleWord(0x40, MFR_OTP_STATUS), 0);
    }
    for (int i = 0; i < 130; ++i)
        QCOMPARE(device.otp().word(start + i), 0x1200 + i);
    QCOMPARE(device.otp().word(start + 130), 0xFFFF);

    // Block reads continue where the previous one ended.
    bench.writeWord(0x40, MFR_ADDRESS_POINTER, start);
    QCOMPARE(bench.readWords(0x40, MFR_OTP_READ_DATA, 64), words.mid(0, 64));
    QCOMPARE(bench.readWords(0x40, MFR_OTP_READ_DATA, 66), words.mid(64));

    // Access mode 0 ends OTP access: a write fails and programs nothing.
    bench.writeWord(0x40, MFR_ACCESS_MODE, 0);
    bench.writeWord(0x40, MFR_ADDRESS_POINTER, start + 130);
    bench.writeCommandSequence(0x40, MFR_OTP_WRITE_DATA, { 0 });
    QCOMPARE(bench.readDoubleWord(0x40, MFR_OTP_STATUS) & otpStatusFailed, otpStatusFailed);
    QCOMPARE(device.otp().word(start + 130), 0xFFFF);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedOtp::programmedBitsCannotBeRaised_data()
{
    QTest::addColumn<QByteArray>("faults");
    QTest::addColumn<int>("second"); // the word written over 0x00F0
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("stored");
    QTest::newRow("clearing more bits") << QByteArray() << 0x0030 << 0 << 0x0030;
    QTest::newRow("raising four bits") << QByteArray() << 0x0F00 << (0x400 | otpStatusFailed) << 0;
    QTest::newRow("the same word again") << QByteArray() << 0x00F0 << 0 << 0x00F0;
    QTest::newRow("injected bit errors")
        << QByteArray(R"("faults": [{"kind": "otpBitErrors", "count": 5, "after": 1, "times": 1}])")
        << 0x0030 << 0x500 << 0x0030;
    QTest::newRow("injected failure")
        << QByteArray(R"("faults": [{"kind": "otpProgramFail", "after": 1}])") << 0x0030
        << otpStatusFailed << 0x00F0;
}

void TestSimulatedOtp::programmedBitsCannotBeRaised()
{
    QFETCH(QByteArray, faults);
    QFETCH(int, second);
    QFETCH(int, status);
    QFETCH(int, stored);
    Bench bench(pimo(faults));
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& device = bench.device(0x40);
    const int address = freeAccessRun(device.layout(), 1);

    bench.writeWord(0x40, MFR_ACCESS_MODE, 5);
    bench.writeWord(0x40, MFR_ADDRESS_POINTER, address);
    bench.writeCommandSequence(0x40, MFR_OTP_WRITE_DATA, { 0x00F0 });
    QCOMPARE(bench.readDoubleWord(0x40, MFR_OTP_STATUS), 0);
    bench.writeWord(0x40, MFR_ADDRESS_POINTER, address);
    bench.writeCommandSequence(0x40, MFR_OTP_WRITE_DATA, { second });
    QCOMPARE(bench.readDoubleWord(0x40, MFR_OTP_STATUS), status);
    QCOMPARE(device.otp().word(address), stored);

    // 0x104 clears the flag and the count.
    bench.writeDoubleWord(0x40, MFR_OTP_STATUS, otpStatusReset);
    QCOMPARE(bench.readDoubleWord(0x40, MFR_OTP_STATUS), 0);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedOtp::restrictedWordsNeedTheAccessCode_data()
{
    QTest::addColumn<QString>("setting"); // secrets/otpAccessCode
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("access mode 5") << "A5C3" << 5 << false;
    QTest::newRow("the access code") << "A5C3" << 0xA5C3 << true;
    QTest::newRow("another code") << "A5C3" << 0xA5C4 << false;
    QTest::newRow("code not configured") << QString() << 0xA5C3 << false;
}

void TestSimulatedOtp::restrictedWordsNeedTheAccessCode()
{
    QFETCH(QString, setting);
    QFETCH(int, mode);
    QFETCH(bool, allowed);
    if (!setting.isEmpty())
        setSecret(QStringLiteral("otpAccessCode"), setting);
    Bench bench(pimo());
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& device = bench.device(0x40);
    const int address = restrictedAddress(device.layout());
    QVERIFY(address >= 0);
    device.otp().setWord(address, 0x1234);

    bench.writeWord(0x40, MFR_ACCESS_MODE, mode);
    bench.writeWord(0x40, MFR_ADDRESS_POINTER, address);
    QCOMPARE(bench.readWords(0x40, MFR_OTP_READ_DATA, 1).value(0), allowed ? 0x1234 : 0);
    bench.writeWord(0x40, MFR_ADDRESS_POINTER, address);
    bench.writeCommandSequence(0x40, MFR_OTP_WRITE_DATA, { 0x1030 });
    QCOMPARE(bench.readDoubleWord(0x40, MFR_OTP_STATUS), allowed ? 0 : otpStatusFailed);
    QCOMPARE(device.otp().word(address), allowed ? 0x1030 : 0x1234);
    // A refused code or word is an invalid-data communication fault.
    QCOMPARE(bench.readWord(0x40, STATUS_CML), allowed ? 0 : 0x40);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedOtp::bootloaderControllers_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<int>("controllers");
    QTest::newRow("pimo") << pimo(R"("mode": "bootloader")") << 3;
    QTest::newRow("belvanta") << belvanta(R"("mode": "bootloader")", 0x40) << 2;
}

void TestSimulatedOtp::bootloaderControllers()
{
    QFETCH(QByteArray, device);
    QFETCH(int, controllers);
    Bench bench(device);
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& sim = bench.device(0x40);
    Controllers otp(bench);
    QCOMPARE(otp.reg("OTP_CTRL", 1), 0x1C00);
    QCOMPARE(sim.layout().getOtpEndAddress(), controllers * 0x1000 - 1);

    // Addresses 0x0FFE, 0x0FFF, 0x1000 are two runs on two controllers; both
    // passes program the same cells.
    for (const Timing& timing : { pass1, pass2 }) {
        otp.setUpProgramming(0, timing);
        otp.setUpProgramming(1, timing);
        QCOMPARE(otp.program(0, 0xFFE, { 0x1111, 0x2222 }), 0u);
        QCOMPARE(otp.program(1, 0, { 0x3333 }), 0u);
    }
    QCOMPARE(sim.otp().cell(0x0FFE), quint16(0x1111));
    QCOMPARE(sim.otp().cell(0x0FFF), quint16(0x2222));
    QCOMPARE(sim.otp().cell(0x1000), quint16(0x3333));
    QCOMPARE(otp.read(0, 0xFFE, 2), QList<int>({ 0x1111, 0x2222 }));
    QCOMPARE(otp.read(1, 0, 2), QList<int>({ 0x3333, 0xFFFF }));

    // The last controller reaches the last word; a fourth has no registers.
    const int last = controllers - 1;
    otp.setUpProgramming(last, pass1);
    QCOMPARE(otp.program(last, 0xFFF, { 0x0042 }), 0u);
    QCOMPARE(sim.otp().cell(controllers * 0x1000 - 1), quint16(0x0042));
    QCOMPARE(sim.registerAddress(QStringLiteral("OTP3_CTRL")), -1);

    // A programmed bit cannot be raised again: the run fails and the status
    // counts the refused bits until OTP_SCLR is written 0x104.
    otp.setUpProgramming(0, pass1);
    QCOMPARE(otp.program(0, 0xFFE, { 0x1113 }), quint32(otpStatusFailed | 0x100));
    QCOMPARE(sim.otp().cell(0x0FFE), quint16(0x1111));
    otp.write("OTP_SCLR", 0, otpStatusReset);
    QCOMPARE(bench.readRegister(bootloader, otp.reg("OTP_STATUS", 0)), 0u);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedOtp::bootloaderTimingMustMatchTheClock_data()
{
    QTest::addColumn<quint32>("clock");
    QTest::addColumn<quint32>("tpp");
    QTest::addColumn<quint32>("vrr");
    QTest::addColumn<quint32>("ctrl");
    QTest::addColumn<bool>("programs");
    QTest::newRow("divider 0, pass 1") << 0u << pass1.tpp << pass1.vrr << 0xF33u << true;
    QTest::newRow("divider 0, pass 2") << 0x1230u << pass2.tpp << pass2.vrr << 0xF33u << true;
    // Divider 3 (f = 8): 14, 2, 13, 13 and VRR 7 << 8 | 0x44.
    QTest::newRow("divider 3, pass 1") << 3u << 0x0D0D020Eu << 0x0744u << 0xF33u << true;
    QTest::newRow("divider 3 with the timing of divider 0")
        << 3u << pass1.tpp << pass1.vrr << 0xF33u << false;
    QTest::newRow("pass 1 timing with the pass 2 level")
        << 0u << pass1.tpp << pass2.vrr << 0xF33u << false;
    QTest::newRow("not in programming") << 0u << pass1.tpp << pass1.vrr << 0x13u << false;
}

void TestSimulatedOtp::bootloaderTimingMustMatchTheClock()
{
    QFETCH(quint32, clock);
    QFETCH(quint32, tpp);
    QFETCH(quint32, vrr);
    QFETCH(quint32, ctrl);
    QFETCH(bool, programs);
    Bench bench(pimo(R"("mode": "bootloader")"));
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& sim = bench.device(0x40);
    Controllers otp(bench);
    bench.writeRegister(bootloader, sim.registerAddress(QStringLiteral("GLUE_CLKCNTL")), clock);
    otp.setUpProgramming(0, { tpp, vrr });
    otp.write("OTP_CTRL", 0, ctrl);
    otp.write("OTP_ADDR_WR", 0, 0x20);
    bench.writeWord(bootloader, MFR_ACCESS_MODE, 1);
    bench.writeWord(bootloader, MFR_ADDRESS_POINTER, otp.reg("OTP_DATA", 0));
    bench.writeDataSequence(bootloader, { 0x5A5A });
    QCOMPARE(bench.readRegister(bootloader, otp.reg("OTP_STATUS", 0)),
        programs ? 0u : quint32(otpStatusFailed));
    QCOMPARE(sim.otp().cell(0x20), quint16(programs ? 0x5A5A : 0xFFFF));
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedOtp::typeFourStoresNonFirmwareWordsInverted()
{
    Bench bench(belvanta("", 0x40));
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& sim = bench.device(0x40);
    QVERIFY(sim.layout().getFwInvertsNonFw());
    const int address = invertedAddress(sim.layout());
    QVERIFY(address >= 0);
    const bool restricted = sim.layout().requiresUnrestrictedAccess({ address });
    setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));

    // The firmware presents the word, the cell holds its complement: a blank
    // cell reads 0x0000 through the firmware.
    bench.writeWord(0x40, MFR_ACCESS_MODE, restricted ? 0xA5C3 : 5);
    bench.writeWord(0x40, MFR_ADDRESS_POINTER, address);
    QCOMPARE(bench.readWords(0x40, MFR_OTP_READ_DATA, 1), QList<int>({ 0 }));
    bench.writeWord(0x40, MFR_ADDRESS_POINTER, address);
    bench.writeCommandSequence(0x40, MFR_OTP_WRITE_DATA, { 0x0001 });
    QCOMPARE(bench.readDoubleWord(0x40, MFR_OTP_STATUS), 0);
    QCOMPARE(sim.otp().cell(address), quint16(0xFFFE));
    QCOMPARE(sim.otp().word(address), 0x0001);

    // The bootloader reads the raw cell.
    bench.writeWord(0x40, MFR_JUMP_APPLICATION, sim.layout().getBootloaderJumpAddress());
    Controllers otp(bench);
    const int controller = (address >> 12) & 3;
    QCOMPARE(otp.read(controller, address & 0xFFF, 1), QList<int>({ 0xFFFE }));

    // Firmware words are stored as they are.
    const int firmware = sim.layout().getApplicationJumpAddress();
    QVERIFY(sim.layout().isFirmwareAddress(firmware));
    sim.otp().setWord(firmware, 0x1234);
    QCOMPARE(sim.otp().cell(firmware), quint16(0x1234));
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedOtp::ramPartsTakeAnyWordWithoutTiming()
{
    setSecret(QStringLiteral("softwareResetTrigger"), QStringLiteral("C0DE"));
    Bench bench(pimo(R"("mode": "bootloader", "memory": "ram")"));
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& sim = bench.device(0x40);
    Controllers otp(bench);

    // The programming timing register keeps no value: the program's probe
    // tells a RAM part by it.
    const int tpp = otp.reg("OTP_PROG_TPP", 0);
    const quint32 before = bench.readRegister(bootloader, tpp);
    bench.writeRegister(bootloader, tpp, ~before);
    QCOMPARE(bench.readRegister(bootloader, tpp), before);

    otp.write("OTP_CTRL", 0, 0xF33);
    QCOMPARE(otp.program(0, 0x10, { 0x0F0F }), 0u);
    QCOMPARE(otp.program(0, 0x10, { 0xF0F0 }), 0u);
    QCOMPARE(sim.otp().cell(0x10), quint16(0xF0F0));

    // The reset trigger restarts a RAM part in its bootloader; the program
    // then jumps to the application, which runs from the RAM.
    bench.writeRegister(bootloader, sim.registerAddress(QStringLiteral("GLUE_SWRSTCNTL")), 0xC0DE);
    QCOMPARE(sim.mode(), SimulatedFamilyDevice::Mode::Bootloader);
    QCOMPARE(sim.resetCount(), 1);
    bench.writeWord(bootloader, MFR_JUMP_APPLICATION, sim.layout().getApplicationJumpAddress());
    QCOMPARE(sim.mode(), SimulatedFamilyDevice::Mode::Firmware);
    QCOMPARE(sim.otp().cell(0x10), quint16(0xF0F0));
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedOtp::manufacturerStore()
{
    Bench bench(pimo());
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& sim = bench.device(0x40);
    const int address = freeAccessRun(sim.layout(), 3);

    // The words are programmed when the store ends, not before.
    bench.sendByte(0x40, MFR_STORE_CONFIG_BEGIN);
    for (int i = 0; i < 3; ++i)
        bench.writeDoubleWord(
            0x40, MFR_STORE_CONFIG_ADDR_WRITE, (0x0A00 + i) << 16 | (address + i));
    QCOMPARE(sim.otp().word(address), 0xFFFF);
    bench.sendByte(0x40, MFR_STORE_CONFIG_END);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(sim.otp().word(address + i), 0x0A00 + i);
    QCOMPARE(bench.readDoubleWord(0x40, MFR_OTP_STATUS), 0);

    // A store that would raise programmed bits is flagged with their count.
    bench.sendByte(0x40, MFR_STORE_CONFIG_BEGIN);
    bench.writeDoubleWord(0x40, MFR_STORE_CONFIG_ADDR_WRITE, 0x0A03 << 16 | address);
    bench.sendByte(0x40, MFR_STORE_CONFIG_END);
    QCOMPARE(bench.readDoubleWord(0x40, MFR_OTP_STATUS), 0x200 | otpStatusFailed);

    // An ADDR_WRITE without BEGIN is an invalid command.
    bench.sendByte(0x40, 0x03);
    bench.writeDoubleWord(0x40, MFR_STORE_CONFIG_ADDR_WRITE, 0x0000 << 16 | address);
    QCOMPARE(bench.readWord(0x40, STATUS_CML), 0x80);
    QCOMPARE(sim.otp().word(address), 0x0A00);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedOtp::virtualOtpHandshake_data()
{
    QTest::addColumn<QByteArray>("votp");
    QTest::addColumn<quint32>("armed"); // CMC_VOTPCS before the jump
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<quint32>("final"); // CMC_VOTPCS once the sequence is over
    QTest::newRow("three words") << QByteArray(R"("votp": {"requests": [0, 1, 5]})") << 0x8000u
                                 << QList<int>({ 0, 1, 5 }) << 0x0005u;
    QTest::newRow("raw format, an offset twice") << QByteArray(R"("votp": {"requests": [7, 7]})")
                                                 << 0xA000u << QList<int>({ 7, 7 }) << 0x2007u;
    // Not armed: the routine returns at once and asks for nothing.
    QTest::newRow("not armed") << QByteArray(R"("votp": {"requests": [0]})") << 0x2123u
                               << QList<int>() << 0x2123u;
    QTest::newRow("nothing to ask")
        << QByteArray(R"("votp": {"requests": []})") << 0x8000u << QList<int>() << 0x0000u;
}

void TestSimulatedOtp::virtualOtpHandshake()
{
    QFETCH(QByteArray, votp);
    QFETCH(quint32, armed);
    QFETCH(QList<int>, offsets);
    QFETCH(quint32, final);
    Bench bench(pimo(votp));
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& sim = bench.device(0x40);
    const int votpcs = sim.registerAddress(QStringLiteral("CMC_VOTPCS"));
    const int votpd = sim.registerAddress(QStringLiteral("CMC_VOTPD"));
    const int base = sim.layout().getVotpBaseAddress();

    bench.writeRegister(0x40, votpcs, armed);
    bench.writeWord(0x40, MFR_JUMP_APPLICATION, sim.layout().getVotpJumpAddress());
    QList<int> asked;
    quint32 status = 0;
    for (int polls = 0; polls < 100; ++polls) {
        status = bench.readRegister(0x40, votpcs);
        if (!(status & 0x8000))
            break;
        if (!(status & 0x4000))
            continue;
        const int offset = int(status & 0xFFF);
        asked << offset;
        bench.writeRegister(0x40, votpd, quint32(0x100 + offset));
        bench.writeRegister(0x40, votpcs, status & ~0x4000u);
    }
    QCOMPARE(asked, offsets);
    QCOMPARE(status, final);
    QList<int> addresses;
    for (int offset : offsets)
        addresses << base + offset;
    QCOMPARE(sim.votpRequestedAddresses(), addresses);
    for (int offset : offsets)
        QCOMPARE(sim.virtualOtp().value(base + offset), 0x100 + offset);
    // A completed sequence restarts the firmware on the served words.
    QCOMPARE(sim.resetCount(), offsets.isEmpty() ? 0 : 1);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedOtp::virtualOtpRunsOnTheSimulatorClock()
{
    Bench bench(pimo(R"("votp": {"requests": [2, 3], "delayMs": 2000},
        "faults": [{"kind": "votpStall", "after": 1}])"));
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& sim = bench.device(0x40);
    const int votpcs = sim.registerAddress(QStringLiteral("CMC_VOTPCS"));
    const auto start = [&] {
        bench.writeRegister(0x40, votpcs, 0x8000);
        bench.writeWord(0x40, MFR_JUMP_APPLICATION, sim.layout().getVotpJumpAddress());
    };

    // Each word is asked for 2 s after the sequence began or the last answer.
    start();
    QCOMPARE(bench.readRegister(0x40, votpcs), 0x8000u);
    // (The adapter's commands take their own time on the clock too.)
    bench.clock().advanceUs(1900000);
    QCOMPARE(bench.readRegister(0x40, votpcs), 0x8000u);
    bench.clock().advanceUs(100000);
    QCOMPARE(bench.readRegister(0x40, votpcs), 0xC002u);
    bench.writeRegister(0x40, votpcs, 0x8002);
    QCOMPARE(bench.readRegister(0x40, votpcs), 0x8002u);
    bench.clock().advanceUs(1900000);
    QCOMPARE(bench.readRegister(0x40, votpcs), 0x8002u);
    bench.clock().advanceUs(100000);
    QCOMPARE(bench.readRegister(0x40, votpcs), 0xC003u);
    bench.writeRegister(0x40, votpcs, 0x8003);
    QCOMPARE(bench.readRegister(0x40, votpcs), 0x0003u);

    // A stalled sequence stays active without ever asking.
    start();
    bench.clock().advanceUs(3600000000LL);
    QCOMPARE(bench.readRegister(0x40, votpcs), 0x8000u);
    QVERIFY(sim.votpRequestedAddresses().isEmpty());
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedOtp::powerDownTurnsThePwmChannelsOff_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("on"); // while the output is on
    QTest::addColumn<bool>("staysOn"); // after OPERATION turned it off
    QTest::newRow("pimo") << pimo() << 4 << true << false;
    QTest::newRow("belvanta, two phases") << belvanta(R"("phases": 2)", 0x40) << 2 << true << false;
    QTest::newRow("belvanta, channel stays on")
        << belvanta(R"("phases": 2, "faults": [{"kind": "pwmStaysOn"}])", 0x40) << 2 << true
        << true;
    // A zero feedback DAC drives nothing: the program skips the ramp then.
    QTest::newRow("feedback DAC at 0")
        << pimo(R"("registers": {"VRC_FBDAC": 0})") << 4 << false << false;
    QTest::newRow("bootloader") << pimo(R"("mode": "bootloader")") << 4 << false << false;
}

void TestSimulatedOtp::powerDownTurnsThePwmChannelsOff()
{
    QFETCH(QByteArray, device);
    QFETCH(int, channels);
    QFETCH(bool, on);
    QFETCH(bool, staysOn);
    Bench bench(device);
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& sim = bench.device(0x40);
    const int address = sim.busAddress();
    const auto pwmOn = [&] {
        QVector<bool> on;
        for (int i = 0; i < channels; ++i)
            on << bool(bench.readRegister(
                           address, sim.registerAddress(QStringLiteral("VRC_PCTL%1").arg(i)))
                & 0x100);
        return on;
    };
    QCOMPARE(pwmOn(), QVector<bool>(channels, on));
    if (address == bootloader)
        return;

    bench.writeByte(0x40, ON_OFF_CONFIG, 0x18);
    bench.writeByte(0x40, OPERATION, 0x40);
    QCOMPARE(pwmOn(), QVector<bool>(channels, staysOn));
    QCOMPARE(bench.readWord(0x40, STATUS_WORD) & 0x0840, 0x0840);
    bench.writeByte(0x40, OPERATION, 0x80);
    QCOMPARE(pwmOn(), QVector<bool>(channels, on));
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

void TestSimulatedOtp::resetsAndJumps_data()
{
    QTest::addColumn<QString>("trigger"); // secrets/softwareResetTrigger
    QTest::addColumn<bool>("resets");
    QTest::newRow("trigger configured") << "C0DE" << true;
    QTest::newRow("trigger not configured") << QString() << false;
}

void TestSimulatedOtp::resetsAndJumps()
{
    QFETCH(QString, trigger);
    QFETCH(bool, resets);
    if (!trigger.isEmpty())
        setSecret(QStringLiteral("softwareResetTrigger"), trigger);
    Bench bench(pimo(R"("registers": {"CMC_VOTPCS": "0x0002"})"));
    QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
    SimulatedFamilyDevice& sim = bench.device(0x40);
    const int votpcs = sim.registerAddress(QStringLiteral("CMC_VOTPCS"));
    const int swrst = sim.registerAddress(QStringLiteral("GLUE_SWRSTCNTL"));

    // MFR_SOFTWARE_RESET restarts the firmware: registers and commands return
    // to their start values.
    bench.writeRegister(0x40, votpcs, 0x0003);
    bench.writeByte(0x40, OPERATION, 0x00);
    bench.sendByte(0x40, MFR_SOFTWARE_RESET);
    QCOMPARE(sim.resetCount(), 1);
    QCOMPARE(bench.readRegister(0x40, votpcs), 0x0002u);
    QCOMPARE(bench.readByte(0x40, OPERATION), 0x80);

    // Into the bootloader and out again by jumps; the bootloader takes the
    // reset trigger of GLUE_SWRSTCNTL (the configured value only).
    bench.writeWord(0x40, MFR_JUMP_APPLICATION, sim.layout().getBootloaderJumpAddress());
    QCOMPARE(sim.busAddress(), bootloader);
    bench.writeRegister(bootloader, swrst, 0xC0DE);
    QCOMPARE(sim.busAddress(), resets ? 0x40 : bootloader);
    QCOMPARE(sim.resetCount(), resets ? 2 : 1);
    if (!resets) {
        bench.writeWord(bootloader, MFR_JUMP_APPLICATION, sim.layout().getApplicationJumpAddress());
        QCOMPARE(sim.busAddress(), 0x40);
    }
    int word = 0;
    QCOMPARE(bench.tryReadWord(bootloader, 0x98, word), QStringLiteral("issueCmd: NAK"));
    QCOMPARE(bench.readByte(0x40, 0x98), 0x22);
    QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
}

VRC_TEST_MAIN(TestSimulatedOtp)
#include "tst_simulatedotp.moc"
