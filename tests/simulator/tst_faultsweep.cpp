#include "OperationsTestSupport.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace optest;

namespace {

// What one run of an operation gave: its done signals, its error and a text
// of its results.
struct Outcome {
    int replies = 0;
    QString error;
    QString result;
};

QString text(const QMap<int, int>& map)
{
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts << QStringLiteral("%1=%2").arg(it.key(), 0, 16).arg(it.value(), 0, 16);
    return parts.join(QLatin1Char(','));
}

QString text(const QList<int>& list)
{
    QStringList parts;
    for (int v : list)
        parts << QString::number(v, 16);
    return parts.join(QLatin1Char(','));
}

QString text(const SDeviceInfo& info)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8 %9 %10 %11|otp %12|reg %13|pmb %14|%15")
        .arg(info.deviceType)
        .arg(info.mfrId, info.mfrModel, info.mfrRevision, info.mfrSerial)
        .arg(info.isFirmware)
        .arg(info.isOtp)
        .arg(info.otpCfg0)
        .arg(info.otpCfg1)
        .arg(info.otpCfg2)
        .arg(info.otpCfgFreePct)
        .arg(text(info.otp), text(info.registers), text(info.pmBusValues),
            text(info.pmBusWordValues));
}

QString text(const SDeviceMonitorData& d)
{
    QList<int> values = { d.readVin, d.readVout, d.readTemperature2, d.statusWord, d.statusCml,
        d.statusTemperature, d.statusMfrSpecific, d.statusInput, d.statusIout, d.statusVout,
        d.mfrStatusExt1, d.mfrStatusExt2, d.votpStatus };
    for (int i = 0; i < 5; ++i)
        values << d.readIout[i] << d.readTemperature1[i];
    return text(values);
}

// Runs a slot on the test's thread and returns its reply: `errorAt` and
// `resultAt` are argument positions of the done signal.
template<typename Signal>
Outcome invoke(const char* slot, Signal done, int errorAt,
    const std::function<QString(const QList<QVariant>&)>& result, QGenericArgument a1,
    QGenericArgument a2 = QGenericArgument(), QGenericArgument a3 = QGenericArgument(),
    QGenericArgument a4 = QGenericArgument(), QGenericArgument a5 = QGenericArgument(),
    QGenericArgument a6 = QGenericArgument())
{
    QSignalSpy spy(pm(), done);
    void* correlator = pm();
    const bool called = QMetaObject::invokeMethod(
        pm(), slot, Qt::DirectConnection, Q_ARG(void*, correlator), a1, a2, a3, a4, a5, a6);
    Outcome outcome;
    outcome.replies = called ? spy.count() : -1;
    if (!spy.isEmpty()) {
        outcome.error = spy.first().at(errorAt).toString();
        outcome.result = result(spy.first());
    }
    return outcome;
}

// A device operation of the sweep: the device it runs on, where it answers,
// how it is prepared after identification and how it runs.
struct Operation {
    QByteArray device;
    int address = 0x40;
    std::function<void(Bench&, SimulatedFamilyDevice&)> prepare;
    std::function<Outcome(Bench&, SimulatedFamilyDevice&)> run;
    // Whether the reply may carry an image the device has not confirmed
    // (operations whose failed reads leave values out without an error).
    bool partialResults = false;
    // Whether the device record is rebuilt by the operation's reply.
    bool rediscovers = false;
    bool identifies = true; // identified before the run
    // Faults go to every exchange up to `everyUpTo`, then to every `stride`th
    // (a long operation repeats the same few exchanges many times).
    int everyUpTo = 1000;
    bool wholeConfiguration = false; // the device keeps all of it or none
    int stride = 1;
};

// Under AddressSanitizer each run costs many times more: the sweep then takes
// every eighth of the exchanges it would fault.
#ifdef __SANITIZE_ADDRESS__
constexpr int sweepThinning = 8;
#else
constexpr int sweepThinning = 1;
#endif

SDeviceId idAt(int address, int type)
{
    return idOf(address, type);
}

QList<int> blankWords(SimulatedFamilyDevice& sim, int from, int count)
{
    QList<int> addresses = span(from, count);
    for (int a : addresses)
        sim.otp().setCell(a, SimulatedOtpMemory::blankCell);
    return addresses;
}

QList<int> patternFor(const QList<int>& addresses)
{
    QList<int> values;
    for (int i = 0; i < addresses.size(); ++i)
        values << ((0x1357 + 0x0F0F * i) & 0xFFFF);
    return values;
}

Outcome identifyRun(int address)
{
    return invoke(
        "discoverDevice", &PmBusManager::discoverDeviceDone, 3,
        [](const QList<QVariant>& r) -> QString { return text(r.at(2).value<SDeviceInfo>()); },
        Q_ARG(SDeviceId, idAt(address, 0)));
}

Outcome writeOtpRun(int address, const QList<int>& addresses)
{
    return invoke(
        "writeOtp", &PmBusManager::writeOtpDone, 6,
        [](const QList<QVariant>& r) -> QString { return QString::number(r.at(5).toInt()); },
        Q_ARG(SDeviceId, idAt(address, 5)), Q_ARG(QList<int>, addresses),
        Q_ARG(QList<int>, patternFor(addresses)), Q_ARG(bool, true));
}

Outcome readOtpRun(int address, const QList<int>& addresses)
{
    return invoke(
        "readOtp", &PmBusManager::readOtpDone, 3,
        [](const QList<QVariant>& r) -> QString { return text(r.at(2).value<QMap<int, int>>()); },
        Q_ARG(SDeviceId, idAt(address, 5)), Q_ARG(QList<int>, addresses));
}

QList<int> registersOf(SimulatedFamilyDevice& sim, const QStringList& names)
{
    QList<int> addresses;
    for (const QString& name : names)
        addresses << sim.registerAddress(name);
    return addresses;
}

const QByteArray poweredOn = R"("registers": {"VRC_FBDAC": 100, "CMC_VOUT_OFF": 100,
    "VRC_SPRE": "0x00010002", "VRC_SDLYF": 15999, "VRC_SSLPF": 0, "VRC_SMAXF": 0})";

QMap<QString, Operation> operations()
{
    QMap<QString, Operation> ops;
    Operation op;

    op = Operation();
    op.device = pimo();
    op.identifies = false;
    op.rediscovers = true;
    op.run = [](Bench&, SimulatedFamilyDevice&) { return identifyRun(0x40); };
    ops[QStringLiteral("identify pimo")] = op;

    op.device = belvanta(QByteArray(), 0x40);
    ops[QStringLiteral("identify belvanta")] = op;

    op.device = pimo(R"("mode": "bootloader")");
    op.address = bootloader;
    op.run = [](Bench&, SimulatedFamilyDevice&) { return identifyRun(bootloader); };
    ops[QStringLiteral("identify pimo bootloader")] = op;

    op = Operation();
    op.device = pimo();
    op.run = [](Bench&, SimulatedFamilyDevice& sim) {
        const QList<int> addresses
            = registersOf(sim, { "GLUE_TRIM_PSU3", "VRC_FBDAC", "CMC_VOTPCS", "GLUE_HWREV" });
        return invoke(
            "readRegisters", &PmBusManager::readRegistersDone, 4,
            [](const QList<QVariant>& r) -> QString { return text(r.at(3).value<QList<int>>()); },
            Q_ARG(SDeviceId, idAt(0x40, 5)), Q_ARG(QList<int>, addresses));
    };
    ops[QStringLiteral("read registers")] = op;

    op.run = [](Bench&, SimulatedFamilyDevice& sim) {
        return invoke(
            "writeRegister", &PmBusManager::writeRegisterDone, 5,
            [](const QList<QVariant>&) -> QString { return QString(); },
            Q_ARG(SDeviceId, idAt(0x40, 5)),
            Q_ARG(int, sim.registerAddress(QStringLiteral("VRC_FBDAC"))), Q_ARG(int, 0x55),
            Q_ARG(int, 0xFF));
    };
    ops[QStringLiteral("write register masked")] = op;

    op.run = [](Bench&, SimulatedFamilyDevice& sim) {
        const QList<int> addresses = registersOf(sim, { "VRC_FBDAC", "CMC_VOUT_OFF" });
        return invoke(
            "writeRegisters", &PmBusManager::writeRegistersDone, 5,
            [](const QList<QVariant>&) -> QString { return QString(); },
            Q_ARG(SDeviceId, idAt(0x40, 5)), Q_ARG(QList<int>, addresses),
            Q_ARG(QList<int>, QList<int>({ 0x21, 0x22 })),
            Q_ARG(QList<int>, QList<int>({ -1, -1 })));
    };
    ops[QStringLiteral("write registers")] = op;

    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return invoke(
            "monitorDevice", &PmBusManager::monitorDeviceDone, 4,
            [](const QList<QVariant>& r) -> QString {
                return text(r.at(3).value<SDeviceMonitorData>());
            },
            Q_ARG(SDeviceId, idAt(0x40, 5)), Q_ARG(bool, true));
    };
    ops[QStringLiteral("monitor pimo")] = op;

    op.device = belvanta(QByteArray(), 0x40);
    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return invoke(
            "monitorDevice", &PmBusManager::monitorDeviceDone, 4,
            [](const QList<QVariant>& r) -> QString {
                return text(r.at(3).value<SDeviceMonitorData>());
            },
            Q_ARG(SDeviceId, idAt(0x40, 4)), Q_ARG(bool, true));
    };
    ops[QStringLiteral("monitor belvanta")] = op;

    op = Operation();
    op.device = pimo(R"("revision": "RevA 01.05.14", "anomaly": {"full": true, "blocks": [
        [[1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11, 12], [13, 14, 15, 16]]]})");
    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return invoke(
            "anomalyDevice", &PmBusManager::anomalyDeviceDone, 4,
            [](const QList<QVariant>& r) -> QString {
                const auto data = r.at(3).value<SDeviceAnomalyData>();
                QStringList words;
                for (const auto& record : data.records)
                    for (int v : record)
                        words << QString::number(v);
                return QStringLiteral("%1 %2 %3 %4 ")
                           .arg(data.full)
                           .arg(data.empty)
                           .arg(data.overwrite)
                           .arg(data.unread)
                    + words.join(QLatin1Char(','));
            },
            Q_ARG(SDeviceId, idAt(0x40, 5)), Q_ARG(bool, true));
    };
    ops[QStringLiteral("anomaly pimo")] = op;

    op = Operation();
    op.device = pimo();
    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return invoke(
            "pmBusAccessRightsRead", &PmBusManager::pmBusAccessRightsReadDone, 4,
            [](const QList<QVariant>& r) -> QString { return text(r.at(3).value<QList<int>>()); },
            Q_ARG(SDeviceId, idAt(0x40, 5)), Q_ARG(QList<int>, QList<int>({ 0x01, 0x99 })));
    };
    ops[QStringLiteral("access rights read")] = op;

    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return invoke(
            "collectDiagnostics", &PmBusManager::collectDiagnosticsDone, 4,
            [](const QList<QVariant>& r) -> QString {
                return text(r.at(2).value<QMap<int, int>>()) + " "
                    + text(r.at(3).value<QMap<int, int>>());
            },
            Q_ARG(SDeviceId, idAt(0x40, 5)));
    };
    op.everyUpTo = 60;
    op.stride = 17;
    ops[QStringLiteral("diagnostics")] = op;

    op = Operation();
    op.device = belvanta(QByteArray(), 0x40);
    op.prepare = [](Bench&, SimulatedFamilyDevice& sim) { blankWords(sim, 0x100, 3); };
    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return invoke(
            "writeOtp", &PmBusManager::writeOtpDone, 6,
            [](const QList<QVariant>& r) -> QString { return QString::number(r.at(5).toInt()); },
            Q_ARG(SDeviceId, idAt(0x40, 4)), Q_ARG(QList<int>, span(0x100, 3)),
            Q_ARG(QList<int>, patternFor(span(0x100, 3))), Q_ARG(bool, true));
    };
    ops[QStringLiteral("write otp firmware belvanta")] = op;

    op.device = belvanta(R"("mode": "bootloader")", 0x40);
    op.address = bootloader;
    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return invoke(
            "writeOtp", &PmBusManager::writeOtpDone, 6,
            [](const QList<QVariant>& r) -> QString { return QString::number(r.at(5).toInt()); },
            Q_ARG(SDeviceId, idAt(bootloader, 4)), Q_ARG(QList<int>, span(0x100, 3)),
            Q_ARG(QList<int>, patternFor(span(0x100, 3))), Q_ARG(bool, true));
    };
    ops[QStringLiteral("write otp bootloader belvanta")] = op;

    op = Operation();
    op.device = pimo(poweredOn);
    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return invoke(
            "powerDownDevice", &PmBusManager::powerDownDeviceDone, 2,
            [](const QList<QVariant>&) -> QString { return QString(); },
            Q_ARG(SDeviceId, idAt(0x40, 5)));
    };
    ops[QStringLiteral("power down")] = op;

    op.rediscovers = true;
    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return invoke(
            "jumpToBootloader", &PmBusManager::jumpToBootloaderDone, 2,
            [](const QList<QVariant>&) -> QString { return QString(); },
            Q_ARG(SDeviceId, idAt(0x40, 5)));
    };
    ops[QStringLiteral("jump to bootloader")] = op;

    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return invoke(
            "softwareReset", &PmBusManager::softwareResetDone, 4,
            [](const QList<QVariant>&) -> QString { return QString(); },
            Q_ARG(SDeviceId, idAt(0x40, 5)), Q_ARG(bool, true), Q_ARG(bool, true));
    };
    ops[QStringLiteral("software reset")] = op;

    op = Operation();
    op.device = pimo(R"("memory": "ram", "mode": "bootloader")");
    op.address = bootloader;
    op.rediscovers = true;
    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return invoke(
            "jumpToApplication", &PmBusManager::jumpToApplicationDone, 2,
            [](const QList<QVariant>&) -> QString { return QString(); },
            Q_ARG(SDeviceId, idAt(bootloader, 5)));
    };
    ops[QStringLiteral("jump to application")] = op;

    op = Operation();
    op.device = pimo();
    op.partialResults = true; // a failed command read is an empty value
    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return invoke(
            "pmBusScan", &PmBusManager::pmBusScanDone, 5,
            [](const QList<QVariant>& r) -> QString {
                QStringList values;
                for (const QList<QString>& v : r.at(3).value<QList<QList<QString>>>())
                    values << v.join(QLatin1Char('/'));
                return values.join(QLatin1Char(','));
            },
            Q_ARG(SDeviceId, idAt(0x40, 5)), Q_ARG(QList<int>, QList<int>({ 0x99, 0x8B })),
            Q_ARG(int, 2), Q_ARG(int, 1));
    };
    ops[QStringLiteral("pmbus scan")] = op;

    op.partialResults = false;
    op.run = [](Bench&, SimulatedFamilyDevice& sim) {
        const QList<int> addresses = registersOf(sim, { "VRC_FBDAC", "GLUE_HWREV" });
        return invoke(
            "registerScan", &PmBusManager::registerScanDone, 5,
            [](const QList<QVariant>& r) -> QString {
                QStringList values;
                for (const QList<int>& v : r.at(3).value<QList<QList<int>>>())
                    values << text(v);
                return values.join(QLatin1Char(';'));
            },
            Q_ARG(SDeviceId, idAt(0x40, 5)), Q_ARG(QList<int>, addresses), Q_ARG(int, 2),
            Q_ARG(int, 1));
    };
    ops[QStringLiteral("register scan")] = op;

    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return readOtpRun(0x40, { 0x100, 0x101, 0x102, 0x200 });
    };
    ops[QStringLiteral("read otp firmware")] = op;

    op.prepare = [](Bench&, SimulatedFamilyDevice& sim) { blankWords(sim, 0x100, 3); };
    op.run = [](Bench&, SimulatedFamilyDevice&) { return writeOtpRun(0x40, span(0x100, 3)); };
    ops[QStringLiteral("write otp firmware")] = op;

    op = Operation();
    op.device = pimo(R"("mode": "bootloader")");
    op.address = bootloader;
    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return readOtpRun(bootloader, { 0x100, 0x101, 0x102, 0x200 });
    };
    ops[QStringLiteral("read otp bootloader")] = op;

    op.prepare = [](Bench&, SimulatedFamilyDevice& sim) { blankWords(sim, 0x100, 3); };
    op.run = [](Bench&, SimulatedFamilyDevice&) { return writeOtpRun(bootloader, span(0x100, 3)); };
    ops[QStringLiteral("write otp bootloader")] = op;

    op = Operation();
    op.device = pimo();
    op.run = [](Bench&, SimulatedFamilyDevice&) {
        return invoke(
            "readOtpConfig", &PmBusManager::readOtpConfigDone, 10,
            [](const QList<QVariant>& r) -> QString {
                return QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(r.at(3).toInt())
                    .arg(r.at(4).toInt())
                    .arg(r.at(5).toInt())
                    .arg(r.at(6).toInt())
                    .arg(text(r.at(7).value<QMap<int, int>>()));
            },
            Q_ARG(SDeviceId, idAt(0x40, 5)), Q_ARG(bool, false));
    };
    ops[QStringLiteral("read otp config")] = op;

    const auto configWrite = [](const char* slot, bool reconfigure) {
        return [slot, reconfigure](Bench&, SimulatedFamilyDevice& sim) {
            const int base = sim.layout().mayReconfigure.first().first;
            const QList<int> addresses = { base + 2, base + 3 };
            return invoke(
                slot,
                QByteArray(slot) == "writeOtpConfig" ? &PmBusManager::writeOtpConfigDone
                                                     : &PmBusManager::writeOtpMfrStoreDone,
                7,
                [](const QList<QVariant>& r) -> QString {
                    return QString::number(r.at(6).toInt());
                },
                Q_ARG(SDeviceId, idAt(0x40, 5)), Q_ARG(QList<int>, addresses),
                Q_ARG(QList<int>, QList<int>({ 0x0102, 0x0304 })), Q_ARG(bool, reconfigure),
                Q_ARG(bool, true));
        };
    };
    op.wholeConfiguration = true;
    op.run = configWrite("writeOtpConfig", true);
    ops[QStringLiteral("write otp config, reconfigure")] = op;
    op.wholeConfiguration = false;
    op.run = configWrite("writeOtpMfrStore", false);
    ops[QStringLiteral("write otp manufacturer store")] = op;

    op.device = pimo(R"("votp": {"requests": [0, 1, 5]})");
    op.rediscovers = true;
    op.run = [](Bench&, SimulatedFamilyDevice& sim) {
        const int base = sim.layout().getVotpBaseAddress();
        const QMap<int, int> image = { { base, 0x1111 }, { base + 1, 0x2222 } };
        return invoke(
            "virtualOtpSequence", &PmBusManager::virtualOtpSequenceDone, 5,
            [](const QList<QVariant>& r) -> QString {
                return text(r.at(3).value<QList<int>>()) + " " + text(r.at(4).value<SDeviceInfo>());
            },
            Q_ARG(SDeviceId, idAt(0x40, 5)), QArgument<QMap<int, int>>("QMap<int,int>", image));
    };
    ops[QStringLiteral("virtual otp sequence")] = op;

    op.device = pimo();
    op.prepare = [](Bench&, SimulatedFamilyDevice& sim) {
        setGlobalModel(sim.model(), sim.revision(), false);
        blankWords(sim, 0x100, 2);
        sim.otp().setCell(sim.layout().getApplicationJumpAddress(), SimulatedOtpMemory::blankCell);
    };
    op.run = [](Bench&, SimulatedFamilyDevice& sim) {
        const QMap<int, int> image = { { sim.layout().getApplicationJumpAddress(), 0x0A0A },
            { 0x100, 0x0101 }, { 0x101, 0x0202 } };
        return invoke(
            "programFirmware", &PmBusManager::programFirmwareDone, 5,
            [](const QList<QVariant>& r) -> QString { return QString::number(r.at(4).toInt()); },
            Q_ARG(SDeviceId, idAt(0x40, 5)), QArgument<QMap<int, int>>("QMap<int,int>", image),
            Q_ARG(bool, true));
    };
    ops[QStringLiteral("program firmware")] = op;
    return ops;
}

struct Fault {
    const char* name;
    SimFailure failure;
    // Whether no retry can get past it: the operation must then fail.
    bool unrecoverable;
};

QList<Fault> faults()
{
    SimFailure refused = bustest::nak(SimulatedAdapter::NakDataRefused);
    SimFailure gone = bustest::nak(SimulatedAdapter::NakNoDevice, QString(), -1);
    SimFailure silent = bustest::failure(SimFailure::Timeout);
    SimFailure corrupt = bustest::failure(SimFailure::BadHex);
    SimFailure cut = bustest::failure(SimFailure::Short);
    cut.count = 2;
    SimFailure unplug = bustest::failure(SimFailure::Unplug);
    return { { "nak", refused, false }, { "no answer", silent, true },
        { "corrupt answer", corrupt, false }, { "short answer", cut, true },
        { "adapter gone", unplug, true }, { "device gone", gone, true } };
}

// The texts a failed operation may carry: the adapter driver's (Part of the
// transfer that failed) and the operations' own.
bool isDriverOrOperationError(const QString& error)
{
    static const QRegularExpression known(QStringLiteral(
        "^(issueCmd: |ftdiI2c\\w+: |FT_\\w+ |Failed to find handle|OTP programming failed$"
        "|Wrote 0x[0-9A-F]{4} to address 0x[0-9A-F]{4}, but read back 0x[0-9A-F]{4}$"
        "|Unrecognised device: MFR_ID returned |Device .* is not supported by this GUI$"
        "|Virtual OTP sequence )"));
    return known.match(error).hasMatch();
}

// What the device holds that an operation may change.
QString deviceState(Bench& bench)
{
    QStringList parts;
    for (int address : { 0x40 }) {
        std::shared_ptr<SimulatedDevice> device = bench.bus.sim.adapter(serial)->device(address);
        auto* sim = dynamic_cast<SimulatedFamilyDevice*>(device.get());
        if (!sim)
            continue;
        parts << QStringLiteral("at %1 mode %2 locked %3 out %4")
                     .arg(address)
                     .arg(int(sim->mode()))
                     .arg(sim->isLocked())
                     .arg(sim->isOutputOn());
        QStringList words;
        for (int a = sim->otp().startAddress(); a <= sim->otp().endAddress(); ++a)
            words << QString::number(sim->otp().cell(a), 16);
        parts << words.join(QLatin1Char(','));
        for (int a : sim->registerAddresses())
            parts << QString::number(sim->registerValue(a), 16);
    }
    return parts.join(QLatin1Char('|'));
}

// The device record the program keeps.
QString recordOf(int address)
{
    Device* device = DeviceManager::instance()->findDevice(idOf(address, 0));
    if (!device)
        return QStringLiteral("unlisted");
    return text(device->getDeviceInfo());
}

} // namespace

// Every device operation with one fault injected at each of its adapter
// exchanges in turn.
class TestFaultSweep : public QObject {
    Q_OBJECT

private:
    QThread m_parked;

private slots:
    void initTestCase() { parkManagers(m_parked); }

    void init()
    {
        QSettings().remove(QStringLiteral("secrets"));
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        setSecret(QStringLiteral("softwareResetTrigger"), QStringLiteral("C0DE"));
    }

    void cleanup() { unlistDevices(); }

    // Three groups, each within the test function time-out.
    void identification_data() { addRows(Group::Identification); }
    void identification() { everyExchange(); }
    void otp_data() { addRows(Group::Otp); }
    void otp() { everyExchange(); }
    void control_data() { addRows(Group::Control); }
    void control() { everyExchange(); }

private:
    enum class Group { Identification, Otp, Control };

    static Group groupOf(const QString& name)
    {
        if (name.startsWith(QLatin1String("identify")))
            return Group::Identification;
        if (name.contains(QLatin1String("otp")))
            return Group::Otp;
        return Group::Control;
    }

    static void addRows(Group group)
    {
        QTest::addColumn<QString>("operation");
        for (const QString& name : operations().keys())
            if (groupOf(name) == group)
                QTest::newRow(qPrintable(name)) << name;
    }

    void everyExchange()
    {
        QFETCH(QString, operation);
        const Operation op = operations().value(operation);

        Outcome clean;
        QString cleanState;
        int exchanges = 0;
        QVERIFY(runOnce(op, nullptr, -1, clean, cleanState, exchanges));
        QCOMPARE(clean.replies, 1);
        QVERIFY2(clean.error.isEmpty(), qPrintable(clean.error));
        QVERIFY(exchanges > 0);

        QStringList problems;
        m_after.clear();
        for (const Fault& fault : faults()) {
            for (int k = 0; k < exchanges;
                 k += (k < op.everyUpTo ? 1 : op.stride) * sweepThinning) {
                Outcome outcome;
                QString state;
                int sent = 0;
                const QString where = QStringLiteral("%1 at exchange %2 of %3: ")
                                          .arg(QLatin1String(fault.name))
                                          .arg(k)
                                          .arg(exchanges);
                if (!runOnce(op, &fault, k, outcome, state, sent)) {
                    problems << where + QStringLiteral("setup failed");
                    continue;
                }
                if (outcome.replies != 1)
                    problems << where + QStringLiteral("%1 replies").arg(outcome.replies);
                if (fault.unrecoverable && sent > k && outcome.error.isEmpty())
                    problems << where + QStringLiteral("success");
                if (!outcome.error.isEmpty()) {
                    if (!isDriverOrOperationError(outcome.error))
                        problems << where + QStringLiteral("error \"%1\"").arg(outcome.error);
                    continue;
                }
                // Base64 answers carry no check: a changed character there
                // is another value, not a detectable fault.
                if (fault.failure.kind == SimFailure::BadHex && !m_faultedLine.startsWith("iq_")
                    && !m_faultedLine.startsWith("ir_"))
                    continue;
                if (!op.partialResults && outcome.result != clean.result)
                    problems << where
                            + QStringLiteral("success with other results: [%1] instead of [%2]")
                                  .arg(outcome.result.left(200), clean.result.left(200));
                if (state != cleanState)
                    problems << where + QStringLiteral("success with another device state");
            }
        }
        problems << m_after;
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

private:
    QStringList m_after; // problems found after a run
    QByteArray m_faultedLine; // the command line that met the fault

    // Sets the bench up, runs the operation with the fault (if any) armed at
    // exchange k and checks what stays afterwards.
    bool runOnce(const Operation& op, const Fault* fault, int k, Outcome& outcome, QString& state,
        int& exchanges)
    {
        unlistDevices();
        Bench bench(op.device);
        if (!bench.isValid())
            return false;
        // The scenario's address, also while the bootloader answers at 15.
        SimulatedFamilyDevice& sim = bench.device(0x40);
        SimulatedAdapter& adapter = *bench.bus.sim.adapter(serial);
        emit SlaveManager::instance()->slaveAdded(serial, char(op.address));
        if (op.identifies) {
            QString error;
            identify(op.address, error);
            if (!error.isEmpty())
                return false;
            // As the discovery's reply does: monitoring runs on identified devices.
            DeviceManager::instance()->findDevice(idOf(op.address, 0))->setInitialized(true);
        }
        if (op.prepare)
            op.prepare(bench, sim);
        const QString recordBefore = recordOf(op.address);
        adapter.clearReceivedLines();
        if (fault) {
            SimFailure failure = fault->failure;
            failure.after = k;
            adapter.injectFailure(failure);
        }
        outcome = op.run(bench, sim);
        const QList<QByteArray> lines = adapter.receivedLines();
        exchanges = lines.size();
        m_faultedLine = k >= 0 ? lines.value(k) : QByteArray();
        if (pm()->cancelCriticalOperation()) {
            pm()->setCancelledCorrelator(nullptr);
            m_after << QStringLiteral("%1 at exchange %2: still marked critical")
                           .arg(QLatin1String(fault ? fault->name : "clean"))
                           .arg(k);
        }
        adapter.clearFailures();
        state = deviceState(bench);
        if (!fault || outcome.error.isEmpty())
            return true;

        // A failed operation leaves the record as it was, unless its reply
        // rebuilds it; the adapter and the device serve the next request.
        const QString where
            = QStringLiteral("%1 at exchange %2: ").arg(QLatin1String(fault->name)).arg(k);
        if (!op.rediscovers && recordOf(op.address) != recordBefore)
            m_after << where + QStringLiteral("record changed after \"%1\"").arg(outcome.error);
        bench.bus.sim.board().plug(serial);
        QString error;
        ftdiI2cCloseDevice(serial, error);
        error = bench.bus.open(serial);
        if (!error.isEmpty())
            return false;
        bool firmware = false;
        error.clear();
        pm()->checkFirmware(idOf(sim.busAddress(), 0), firmware, error);
        if (!error.isEmpty())
            m_after << where + QStringLiteral("next request fails: ") + error;
        // The device's chain holds all of a failed reconfiguration or none.
        if (op.wholeConfiguration) {
            int start = -1, end = -1, free = -1, percent = -1;
            QList<int> addresses, values;
            const RomFileLayout layout = sim.layout();
            pm()->readOtpConfig(nullptr, idOf(0x40, 5), layout, false, start, end, free, percent,
                addresses, values, error);
            QMap<int, int> image;
            RomFileLayout::applyReconfigChain(image, addresses, values);
            const int base = layout.mayReconfigure.first().first;
            if (!error.isEmpty()
                || (image.value(base + 2) == 0x0102) != (image.value(base + 3) == 0x0304))
                m_after << where + QStringLiteral("part of a configuration ") + error;
        }
        return true;
    }
};

VRC_TEST_MAIN(TestFaultSweep)
#include "tst_faultsweep.moc"
