// Reading a Pimo or Belvanta device from its scenario entry, and the
// configuration that its OTP holds and its firmware loads.

#include "SimulatedFamilyDevice.h"

#include "BelvantaPmBusModel.h"
#include "DeviceImageServices.h"
#include "ImageServices.h"
#include "ModelInformation.h"
#include "PimoPmBusModel.h"
#include "PmBusCommands.h"
#include "RegisterModel.h"
#include "VendorManager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

constexpr qint64 intMax = std::numeric_limits<int>::max();
constexpr int maxAnomalyBlocks = 0x1FFF; // the unread count of the anomaly status
constexpr int maxVotpOffset = 0xFFF;

using namespace PmBusCommands;

QString familyName(int deviceType)
{
    return deviceType == 5 ? QStringLiteral("Pimo") : QStringLiteral("Belvanta");
}

// Texts of a device entry are read trimmed.
bool readTrimmedText(const QJsonObject& json, const char* key, QString& text, QString& error)
{
    if (!simReadText(json, QLatin1String(key), text, error))
        return false;
    text = text.trimmed();
    return true;
}

bool readChoice(const QJsonObject& json, const char* key, const QStringList& choices, int& index,
    QString& error)
{
    QString text;
    if (!readTrimmedText(json, key, text, error))
        return false;
    if (text.isEmpty() && !json.contains(QLatin1String(key)))
        return true;
    index = choices.indexOf(text);
    if (index < 0) {
        error = QStringLiteral("\"%1\" \"%2\" is not one of %3")
                    .arg(QLatin1String(key), text, choices.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

// Refuses fields that the object does not know (a misspelt field would
// otherwise be ignored without a word).
bool knownFields(
    const QJsonObject& json, const QString& field, const QStringList& known, QString& error)
{
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!known.contains(it.key())) {
            error = QStringLiteral("\"%1\" has no field \"%2\"").arg(field, it.key());
            return false;
        }
    }
    return true;
}

// A number inside an array.
bool readValue(const QJsonValue& value, const QString& field, qint64 min, qint64 max,
    qint64& number, QString& error)
{
    QJsonObject holder;
    holder.insert(QStringLiteral("v"), value);
    return simReadNumber(holder, QStringLiteral("v"), number, min, max, error, field);
}

QByteArray block(const QByteArray& data)
{
    return char(data.size()) + data;
}

QString reversed(const QString& text)
{
    QString out;
    for (int i = text.size() - 1; i >= 0; --i)
        out.append(text.at(i));
    return out;
}

// The fields of a family entry, and the objects and arrays among them: a
// misspelt field or a value of the wrong kind would otherwise be ignored.
bool checkEntryShape(const QJsonObject& config, QString& error)
{
    static const QStringList objects = { QStringLiteral("otp"), QStringLiteral("registers"),
        QStringLiteral("commands"), QStringLiteral("telemetry"), QStringLiteral("status"),
        QStringLiteral("anomaly"), QStringLiteral("votp"), QStringLiteral("load") };
    static const QStringList arrays = { QStringLiteral("faults") };
    static const QStringList others = { QStringLiteral("address"), QStringLiteral("family"),
        QStringLiteral("disappearAfter"), QStringLiteral("model"), QStringLiteral("revision"),
        QStringLiteral("serial"), QStringLiteral("mode"), QStringLiteral("memory"),
        QStringLiteral("locked"), QStringLiteral("phases"), QStringLiteral("unsupported"),
        QStringLiteral("buttonPressed") };
    for (auto it = config.begin(); it != config.end(); ++it) {
        const QString& key = it.key();
        if (objects.contains(key) && !it.value().isObject()) {
            error = QStringLiteral("\"%1\" is not an object").arg(key);
            return false;
        }
        if (arrays.contains(key) && !it.value().isArray()) {
            error = QStringLiteral("\"%1\" is not an array").arg(key);
            return false;
        }
        if (!objects.contains(key) && !arrays.contains(key) && !others.contains(key)) {
            error = QStringLiteral("\"%1\" is not a field of the device").arg(key);
            return false;
        }
    }
    return true;
}

} // namespace

bool SimulatedFamilyDevice::configure(QString& error)
{
    if (configureFamily(error))
        return true;
    error = QStringLiteral("device 0x%1: %2").arg(address(), 2, 16, QLatin1Char('0')).arg(error);
    return false;
}

bool SimulatedFamilyDevice::configureFamily(QString& error)
{
    // The layouts and model facts below come from the device catalogue.
    DeviceImageServices::install();
    const QJsonObject config = setup().config;
    if (!checkEntryShape(config, error))
        return false;
    m_deviceType = setup().family == QLatin1String("pimo") ? 5 : 4;

    m_model = m_deviceType == 5 ? QStringLiteral("RD5401P01") : QStringLiteral("RM6430L02");
    if (!readTrimmedText(config, "model", m_model, error))
        return false;
    const QMap<QString, SVendorModel> catalogue = VendorManager::getModelMap();
    const auto record = catalogue.constFind(m_model);
    if (record == catalogue.constEnd() || record->deviceType != m_deviceType) {
        error = QStringLiteral("\"model\" \"%1\" is not a %2 model")
                    .arg(m_model, familyName(m_deviceType));
        return false;
    }
    m_mfrId = record->mfrId;
    m_mfrModel = record->mfrModel;

    if (!readTrimmedText(config, "revision", m_revision, error))
        return false;
    if (m_revision.isEmpty()) {
        m_revision = ImageServices::instance().modelFacts(m_model).revision;
        if (m_revision.isEmpty()) {
            error = QStringLiteral("\"revision\" is needed: %1 has no supported firmware")
                        .arg(m_model);
            return false;
        }
    }
    static const QRegularExpression revisionPattern(
        QStringLiteral("^Rev[A-Z] [0-9]+(\\.[0-9]+)+$"));
    if (!revisionPattern.match(m_revision).hasMatch()) {
        error = QStringLiteral(
            "\"revision\" \"%1\" is not a firmware revision such as \"RevA 01.02.70\"")
                    .arg(m_revision);
        return false;
    }
    m_layout.init(m_model, m_revision);
    m_configuration = std::make_unique<SimulatedConfiguration>(m_deviceType, m_model, m_revision);

    int mode = 0, memory = 0;
    bool locked = false;
    m_presenceButton = false;
    if (!simReadFlag(config, QStringLiteral("buttonPressed"), m_presenceButton, error))
        return false;
    if (!readChoice(config, "mode", { QStringLiteral("firmware"), QStringLiteral("bootloader") },
            mode, error)
        || !readChoice(
            config, "memory", { QStringLiteral("otp"), QStringLiteral("ram") }, memory, error)
        || !simReadFlag(config, QStringLiteral("locked"), locked, error))
        return false;
    m_initialMode = mode == 1 ? Mode::Bootloader : Mode::Firmware;
    m_ram = memory == 1;
    m_initiallyLocked = locked;
    qint64 phases = ModelInformation(m_model, true).phaseCount;
    if (!simReadNumber(
            config, QStringLiteral("phases"), phases, 1, m_deviceType == 5 ? 4 : 2, error))
        return false;
    m_phases = int(phases);

    if (!readMaps(config, error) || !readOtpContents(config, error) || !readTelemetry(config, error)
        || !readStatusAndAnomaly(config, error) || !readVotpAndFaults(config, error))
        return false;

    const QJsonValue load = config.value(QLatin1String("load"));
    if (!load.isUndefined() && !SimulatedPhaseLoad::fromJson(load, QStringLiteral("load"), m_load, error))
        return false;

    m_initialRegisters = m_registers;
    m_initialCommands = commands();
    m_initialStatus = m_status;
    restart(m_initialMode);
    m_resetCount = 0;
    return true;
}

bool SimulatedFamilyDevice::readMaps(const QJsonObject& config, QString& error)
{
    const std::unique_ptr<RegisterModelBase> registerModel
        = simRegisterModel(m_deviceType, m_model, m_revision);
    m_registers.clear();
    m_registerMasks.clear();
    m_registerAddresses.clear();
    m_configurationMasks = simRegisterMasks(*registerModel);
    for (auto it = m_configurationMasks.constBegin(); it != m_configurationMasks.constEnd(); ++it) {
        m_registerMasks.insert(it.key(), it.value());
        m_registers.insert(it.key(), 0);
    }
    for (DMTValue* value : registerModel->getRegisters()) {
        const auto* hex = qobject_cast<const DMTHexCode*>(value);
        if (hex && hex->address() >= 0)
            m_registerAddresses.insert(hex->name(), hex->address());
    }
    resolveRegisters();

    const QJsonObject registers = config.value(QLatin1String("registers")).toObject();
    m_scenarioRegisters.clear();
    for (auto it = registers.begin(); it != registers.end(); ++it) {
        qint64 address = -1;
        if (!simParseNumber(QJsonValue(it.key()), address))
            address = registerModel->getRegisterAddress(it.key());
        const auto mask = m_registerMasks.constFind(int(qBound<qint64>(-1, address, intMax)));
        if (mask == m_registerMasks.constEnd()) {
            error = QStringLiteral("\"registers\": \"%1\" is not a register of %2 at %3")
                        .arg(it.key(), m_model, m_revision);
            return false;
        }
        qint64 value = 0;
        if (!simReadNumber(registers, it.key(), value, 0, mask.value(), error,
                QStringLiteral("registers.") + it.key()))
            return false;
        m_registers.insert(mask.key(), quint32(value));
        m_scenarioRegisters.insert(mask.key(), quint32(value));
    }

    std::unique_ptr<PmBusModelBase> commandModel;
    if (m_deviceType == 5)
        commandModel.reset(new PimoPmBusModel());
    else
        commandModel.reset(new BelvantaPmBusModel());
    commandModel->setRevisionAndModel(m_revision, m_model);
    buildCommandTable(*commandModel);
    return configureCommands(config, error);
}

void SimulatedFamilyDevice::resolveRegisters()
{
    const auto at = [this](const QString& name) { return m_registerAddresses.value(name, -1); };
    m_votpcs = at(QStringLiteral("CMC_VOTPCS"));
    m_votpd = at(QStringLiteral("CMC_VOTPD"));
    m_hwrev = at(QStringLiteral("GLUE_HWREV"));
    m_swrst = at(QStringLiteral("GLUE_SWRSTCNTL"));
    m_clkcntl = at(QStringLiteral("GLUE_CLKCNTL"));
    m_fbdac = at(QStringLiteral("VRC_FBDAC"));
    m_voutCommand = at(QStringLiteral("CMC_VOUT_CMD"));
    m_pctl.clear();
    for (int i = 0; i < 4; ++i) {
        const int pctl = at(QStringLiteral("VRC_PCTL%1").arg(i));
        if (pctl >= 0)
            m_pctl.append(pctl);
    }

    // One controller per 4096 OTP words, each with its own register block.
    m_controllers.clear();
    const QString prefixes[]
        = { QStringLiteral("OTP"), QStringLiteral("OTP1"), QStringLiteral("OTP2") };
    const int controllers = qMin(3, (m_layout.getOtpEndAddress() + 0x1000) / 0x1000);
    for (int c = 0; c < controllers; ++c) {
        const QString prefix = prefixes[c] + QLatin1Char('_');
        OtpController controller;
        controller.base = c << 12;
        controller.ctrl = at(prefix + QStringLiteral("CTRL"));
        controller.addrWr = at(prefix + QStringLiteral("ADDR_WR"));
        controller.addrRd = at(prefix + QStringLiteral("ADDR_RD"));
        controller.data = at(prefix + QStringLiteral("DATA"));
        controller.progVrr = at(prefix + QStringLiteral("PROG_VRR"));
        controller.progTrp = at(prefix + QStringLiteral("PROG_TRP"));
        controller.progTpp = at(prefix + QStringLiteral("PROG_TPP"));
        controller.status = at(prefix + QStringLiteral("STATUS"));
        controller.sclr = at(prefix + QStringLiteral("SCLR"));
        if (controller.ctrl < 0 || controller.sclr < 0)
            break;
        m_controllers.push_back(controller);
    }

    // Silicon identity, the register blocks open for reading, the phase count.
    const int siliconRevision = m_revision.at(3).unicode() - 'A';
    if (m_hwrev >= 0)
        m_registers.insert(m_hwrev, quint32((m_deviceType == 5 ? 2 : 1) << 16 | siliconRevision));
    const int dpwm = at(QStringLiteral("GLUE_DPWMCNTL"));
    if (dpwm >= 0)
        m_registers.insert(dpwm, 0x60);
    // A regulating output: the feedback DAC holds a target above 0.
    if (m_fbdac >= 0)
        m_registers.insert(m_fbdac, 0x200);
    // The registers the load model reads.
    m_ioutReadFactor = at(QStringLiteral("CMC_MFR_IOUT_RD_FACTOR"));
    for (int p = 0; p < 4; ++p) {
        m_calGainOffset[p] = at(QStringLiteral("CMC_IOUT_CAL_GAIN_OFFSET%1").arg(p));
        m_istc[p] = at(QStringLiteral("VRC_ISTC%1").arg(p));
        if (m_istc[p] >= 0)
            m_registers.insert(m_istc[p], 0x80);
    }
    const int phaseControl = at(QStringLiteral("VRC_PHCTL"));
    if (phaseControl >= 0)
        m_registers.insert(phaseControl, quint32(m_phases - 1) << 8);
}

void SimulatedFamilyDevice::buildCommandTable(const PmBusModelBase& model)
{
    QMap<quint8, Command> table;
    for (DMTValue* value : model.getCommands()) {
        const auto* hex = qobject_cast<const DMTHexCode*>(value);
        if (!hex || hex->address() < 0 || hex->address() > 0xFF)
            continue;
        Command command;
        command.writable = hex->flags() & (DMTHexCode::READ_WRITE | DMTHexCode::WRITE_ONLY);
        const int size = hex->size();
        if ((hex->flags() & DMTHexCode::BLOCK) || size < 0) {
            command.kind = Kind::Block;
            command.value = block(QByteArray(qMax(0, size / 2), 0));
        } else {
            switch (size) {
            case 0:
                command.kind = Kind::SendByte;
                break;
            case 2:
                command.kind = Kind::Byte;
                break;
            case 4:
                command.kind = Kind::Word;
                break;
            case 8:
                command.kind = Kind::DoubleWord;
                break;
            case 16:
                command.kind = Kind::QuadWord;
                break;
            default:
                command.kind = Kind::Block;
                break;
            }
            command.value = command.kind == Kind::Block ? block(QByteArray(size / 2, 0))
                                                        : QByteArray(widthOf(command.kind), 0);
        }
        table.insert(quint8(hex->address()), command);
    }

    // A name the family map lacks gives 0xFF, as the program's lookup does.
    const auto code = [&model](const char* name) {
        const auto* hex = qobject_cast<const DMTHexCode*>(model.findCommand(QLatin1String(name)));
        return hex ? hex->address() : 0xFF;
    };
    m_lockCode = code("MFR_LOCK");
    m_unlockCode = code("MFR_UNLOCK");
    m_lockStatusCode = code("MFR_LOCK_STATUS");
    m_statusExt1Code = m_deviceType == 5 ? code("MFR_STATUS_EXT1") : -1;
    m_statusExt2Code = m_deviceType == 5 ? code("MFR_STATUS_EXT2") : -1;
    // The access-rights and presence commands, where the firmware supports them.
    const auto supportedCode = [&model](const char* name) {
        const auto* hex = qobject_cast<const DMTHexCode*>(model.findCommand(QLatin1String(name)));
        return hex && hex->isSupported() ? hex->address() : -1;
    };
    m_rightsReadCode = supportedCode("MFR_ACCESS_RIGHTS_READ");
    m_rightsWriteCode = supportedCode("MFR_ACCESS_RIGHTS_WRITE");
    m_presenceCode = supportedCode("MFR_PHYSICAL_PRESENCE");
    m_presenceStatusCode = supportedCode("MFR_PHYSICAL_PRESENCE_STATUS");
    m_phaseEnableCode = m_deviceType == 5 && code("MFR_PHASE_ENABLE") != 0xFF
        ? code("MFR_PHASE_ENABLE")
        : -1;

    const auto set = [&table](quint8 code, Kind kind, const QByteArray& value) {
        Command& command = table[code];
        command.kind = kind;
        command.value = value;
    };
    set(OPERATION, Kind::Byte, QByteArray(1, char(0x80)));
    set(ON_OFF_CONFIG, Kind::Byte, QByteArray(1, char(0x18)));
    set(VOUT_MODE, Kind::Byte, QByteArray(1, char(0x40)));
    set(PMBUS_REVISION, Kind::Byte, QByteArray(1, char(0x22)));
    // Every phase of the device starts enabled.
    if (m_phaseEnableCode >= 0)
        set(quint8(m_phaseEnableCode), Kind::Byte, QByteArray(1, char((1 << m_phases) - 1)));

    // Revisions of eight characters answer in the standard format; older
    // firmware answers its identity texts reversed.
    const QString digits = m_revision.mid(5);
    const bool standard = digits.size() == 8;
    set(MFR_ID, Kind::Block, block((standard ? m_mfrId : reversed(m_mfrId)).toLatin1()));
    set(MFR_MODEL, Kind::Block, block((standard ? m_mfrModel : reversed(m_mfrModel)).toLatin1()));
    set(MFR_REVISION, Kind::Block, block(digits.toLatin1()));
    set(IC_DEVICE_ID, Kind::Block, block((m_mfrId + m_mfrModel).toLatin1()));
    set(IC_DEVICE_REV, Kind::Block, block(QByteArray(1, char(m_revision.at(3).unicode() - 17))));
    setCommands(table);
}

bool SimulatedFamilyDevice::readOtpContents(const QJsonObject& config, QString& error)
{
    m_otp.reset(m_layout, m_ram);
    QSet<int> given;
    if (!readOtpWords(config, given, error))
        return false;
    if (holdsConfiguration())
        fillDefaultConfiguration(given);

    QString serial;
    if (!readTrimmedText(config, "serial", serial, error))
        return false;
    if (serial.isEmpty() && !config.contains(QLatin1String("serial")))
        return true;
    static const QRegularExpression serialPattern(
        QStringLiteral("^([0-9A-F]{8})-([0-9A-F]{4})-([0-9A-F]{4})-([0-9A-F]{4})-([0-9A-F]{4})$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = serialPattern.match(serial);
    if (!match.hasMatch() || m_layout.waferInfo.isEmpty()) {
        error = QStringLiteral("\"serial\" \"%1\" is not of the form 0A1B2C3D-0001-0002-0003-0004")
                    .arg(serial);
        return false;
    }
    // The wafer words hold the serial number: the first group in two words, low word first.
    const int first = m_layout.waferInfo.first().first;
    const quint32 lot = match.captured(1).toUInt(nullptr, 16);
    m_otp.setWord(first, int(lot & 0xFFFF));
    m_otp.setWord(first + 1, int(lot >> 16));
    for (int i = 2; i <= 5; ++i)
        m_otp.setWord(first + i, match.captured(i).toInt(nullptr, 16));
    return true;
}

bool SimulatedFamilyDevice::readOtpWords(const QJsonObject& config, QSet<int>& given, QString& error)
{
    const QJsonObject otp = config.value(QLatin1String("otp")).toObject();
    for (auto it = otp.begin(); it != otp.end(); ++it) {
        qint64 address = -1;
        if (!simParseNumber(QJsonValue(it.key()), address) || address > intMax
            || !m_otp.contains(int(address))) {
            error = QStringLiteral("\"otp\": address \"%1\" is outside 0x%2..0x%3")
                        .arg(it.key())
                        .arg(m_otp.startAddress(), 4, 16, QLatin1Char('0'))
                        .arg(m_otp.endAddress(), 4, 16, QLatin1Char('0'));
            return false;
        }
        qint64 value = 0;
        if (!simReadNumber(
                otp, it.key(), value, 0, 0xFFFF, error, QStringLiteral("otp.") + it.key()))
            return false;
        m_otp.setWord(int(address), int(value));
        given.insert(int(address));
    }
    return true;
}

// The words the scenario leaves out come from the model's default
// configuration, as an unedited reprogram writes them after the program has
// read the device: such a reprogram then finds nothing to write.
void SimulatedFamilyDevice::fillDefaultConfiguration(const QSet<int>& given)
{
    const QList<int> wafer = RomFileLayout::rangesToAddresses(m_layout.waferInfo);
    const auto fill = [&](const QMap<int, int>& image) {
        for (auto it = image.constBegin(); it != image.constEnd(); ++it) {
            if (m_otp.contains(it.key()) && !given.contains(it.key()) && !wafer.contains(it.key()))
                m_otp.setWord(it.key(), it.value() & 0xFFFF);
        }
    };
    fill(m_configuration->defaultImage());
    fill(m_configuration->reprogrammedImage(m_otp.words(), m_configurationMasks));
}

bool SimulatedFamilyDevice::readTelemetry(const QJsonObject& config, QString& error)
{
    const QJsonObject telemetry = config.value(QLatin1String("telemetry")).toObject();
    if (!knownFields(telemetry, QStringLiteral("telemetry"),
            { QStringLiteral("vin"), QStringLiteral("vout"), QStringLiteral("iout"),
                QStringLiteral("temperature1"), QStringLiteral("temperature2"),
                QStringLiteral("temperature3") },
            error))
        return false;

    const auto single = [&](const char* key, SimSignal& signal) {
        const QJsonValue value = telemetry.value(QLatin1String(key));
        return value.isUndefined()
            || SimSignal::fromJson(
                value, QStringLiteral("telemetry.") + QLatin1String(key), signal, error);
    };
    // One signal for every entry, or an array of them.
    const auto list = [&](const char* key, SimSignal* entries, int count) {
        const QString field = QStringLiteral("telemetry.") + QLatin1String(key);
        const QJsonValue value = telemetry.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        if (!value.isArray()) {
            SimSignal signal;
            if (!SimSignal::fromJson(value, field, signal, error))
                return false;
            for (int i = 0; i < count; ++i)
                entries[i] = signal;
            return true;
        }
        const QJsonArray array = value.toArray();
        if (array.size() > count) {
            error = QStringLiteral("\"%1\" has more than %2 entries").arg(field).arg(count);
            return false;
        }
        for (int i = 0; i < array.size(); ++i) {
            if (!SimSignal::fromJson(
                    array.at(i), QStringLiteral("%1[%2]").arg(field).arg(i), entries[i], error))
                return false;
        }
        return true;
    };
    return single("vin", m_vin) && single("vout", m_vout) && list("iout", m_iout, 5)
        && list("temperature1", m_temperature1, 4) && single("temperature2", m_temperature2)
        && single("temperature3", m_temperature3);
}

bool SimulatedFamilyDevice::readStatusAndAnomaly(const QJsonObject& config, QString& error)
{
    const QJsonObject status = config.value(QLatin1String("status")).toObject();
    struct Field {
        const char* key;
        int Status::*member;
        qint64 max;
    };
    const Field fields[] = {
        { "word", &Status::word, 0xFFFF },
        { "vout", &Status::vout, 0xFF },
        { "iout", &Status::iout, 0xFF },
        { "input", &Status::input, 0xFF },
        { "temperature", &Status::temperature, 0xFF },
        { "cml", &Status::cml, 0xFF },
        { "mfrSpecific", &Status::mfrSpecific, 0xFF },
        { "ext1", &Status::ext1, 0xFFFF },
        { "ext2", &Status::ext2, 0xFFFF },
    };
    QStringList known;
    m_status = Status();
    for (const Field& field : fields) {
        const QString key = QLatin1String(field.key);
        known << key;
        qint64 value = 0;
        if (!simReadNumber(
                status, key, value, 0, field.max, error, QStringLiteral("status.") + key))
            return false;
        m_status.*field.member = int(value);
    }
    if (!knownFields(status, QStringLiteral("status"), known, error))
        return false;

    const QJsonObject anomaly = config.value(QLatin1String("anomaly")).toObject();
    if (!knownFields(anomaly, QStringLiteral("anomaly"),
            { QStringLiteral("full"), QStringLiteral("overwrite"), QStringLiteral("blocks") },
            error)
        || !simReadFlag(
            anomaly, QStringLiteral("full"), m_anomalyFull, error, QStringLiteral("anomaly.full"))
        || !simReadFlag(anomaly, QStringLiteral("overwrite"), m_anomalyOverwrite, error,
            QStringLiteral("anomaly.overwrite")))
        return false;
    const QJsonArray blocks = anomaly.value(QLatin1String("blocks")).toArray();
    if (blocks.size() > maxAnomalyBlocks) {
        error = QStringLiteral("\"anomaly.blocks\" has more than %1 entries").arg(maxAnomalyBlocks);
        return false;
    }
    m_anomalyBlocks.clear();
    for (int b = 0; b < blocks.size(); ++b) {
        const QString field = QStringLiteral("anomaly.blocks[%1]").arg(b);
        const QJsonArray records = blocks.at(b).toArray();
        QByteArray bytes(1, char(0x20));
        for (int r = 0; r < 4 && records.size() == 4; ++r) {
            const QJsonArray values = records.at(r).toArray();
            for (int v = 0; v < 4 && values.size() == 4; ++v) {
                qint64 value = 0;
                if (!readValue(values.at(v), QStringLiteral("%1[%2][%3]").arg(field).arg(r).arg(v),
                        -32768, 0xFFFF, value, error))
                    return false;
                bytes.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
            }
        }
        if (bytes.size() != 33) {
            error = QStringLiteral("\"%1\" is not four records of four values").arg(field);
            return false;
        }
        m_anomalyBlocks.append(bytes);
    }
    return true;
}

bool SimulatedFamilyDevice::readVotpAndFaults(const QJsonObject& config, QString& error)
{
    const QJsonObject votp = config.value(QLatin1String("votp")).toObject();
    qint64 delayMs = 0;
    if (!knownFields(votp, QStringLiteral("votp"),
            { QStringLiteral("requests"), QStringLiteral("delayMs") }, error)
        || !simReadNumber(votp, QStringLiteral("delayMs"), delayMs, 0, 3600000, error,
            QStringLiteral("votp.delayMs")))
        return false;
    m_votpDelayUs = delayMs * 1000;
    m_votpRequests.clear();
    if (votp.contains(QLatin1String("requests"))) {
        const QJsonArray requests = votp.value(QLatin1String("requests")).toArray();
        if (requests.size() > maxVotpOffset + 1) {
            error = QStringLiteral("\"votp.requests\" has more than %1 entries")
                        .arg(maxVotpOffset + 1);
            return false;
        }
        for (int i = 0; i < requests.size(); ++i) {
            qint64 offset = 0;
            if (!readValue(requests.at(i), QStringLiteral("votp.requests[%1]").arg(i), 0,
                    maxVotpOffset, offset, error))
                return false;
            m_votpRequests.append(int(offset));
        }
    } else {
        // By default the firmware asks for its configuration words within reach of the base.
        const int base = m_layout.getVotpBaseAddress();
        const QList<int> reconfiguration
            = RomFileLayout::rangesToAddresses(m_layout.reconfiguration);
        for (int address : RomFileLayout::rangesToAddresses(m_layout.configuration)) {
            if (address >= base && address - base <= maxVotpOffset
                && !reconfiguration.contains(address) && !m_votpRequests.contains(address - base))
                m_votpRequests.append(address - base);
        }
        std::sort(m_votpRequests.begin(), m_votpRequests.end());
    }

    struct KindName {
        const char* name;
        Fault::Kind kind;
    };
    static const KindName kinds[] = {
        { "otpProgramFail", Fault::OtpProgramFail },
        { "otpBitErrors", Fault::OtpBitErrors },
        { "pwmStaysOn", Fault::PwmStaysOn },
        { "votpStall", Fault::VotpStall },
        { "unlockRejected", Fault::UnlockRejected },
    };
    m_faults.clear();
    const QJsonArray faults = config.value(QLatin1String("faults")).toArray();
    for (int i = 0; i < faults.size(); ++i) {
        const QJsonObject json = faults.at(i).toObject();
        const QString field = QStringLiteral("faults[%1]").arg(i);
        const QString kind = json.value(QLatin1String("kind")).toString();
        Fault fault;
        bool found = false;
        for (const KindName& entry : kinds) {
            if (kind == QLatin1String(entry.name)) {
                fault.kind = entry.kind;
                found = true;
            }
        }
        if (!found) {
            error = QStringLiteral("\"%1.kind\" \"%2\" is not a device fault").arg(field, kind);
            return false;
        }
        qint64 count = fault.count, after = fault.after, times = fault.times;
        if (!simReadNumber(json, QStringLiteral("count"), count, 0, 511, error,
                field + QStringLiteral(".count"))
            || !simReadNumber(json, QStringLiteral("after"), after, 0, intMax, error,
                field + QStringLiteral(".after"))
            || !simReadNumber(json, QStringLiteral("times"), times, -1, intMax, error,
                field + QStringLiteral(".times")))
            return false;
        fault.count = int(count);
        fault.after = int(after);
        fault.times = int(times);
        m_faults.append(fault);
    }
    return true;
}

// ---- The configuration it holds and runs -------------------------------------

bool SimulatedFamilyDevice::holdsConfiguration() const
{
    const int address = m_layout.getParamStatusAddress();
    if (!m_otp.contains(address))
        return false;
    // The marker bit is cleared in a Pimo image and set in a Belvanta one.
    const bool marked = m_otp.word(address) & 0x2;
    return m_deviceType == 5 ? !marked : marked;
}

void SimulatedFamilyDevice::loadConfiguration(const QMap<int, int>& served)
{
    QMap<int, int> image = m_otp.words();
    for (auto it = served.constBegin(); it != served.constEnd(); ++it)
        image.insert(it.key(), it.value());
    if (image != m_loadedImage || m_loadedRegisters.isEmpty()) {
        m_loadedRegisters
            = m_configuration->registersFor(image, {}, m_configurationMasks, &m_unloadedWords);
        m_loadedImage = image;
    }
    for (auto it = m_loadedRegisters.constBegin(); it != m_loadedRegisters.constEnd(); ++it)
        m_registers.insert(it.key(), it.value());
    for (auto it = m_scenarioRegisters.constBegin(); it != m_scenarioRegisters.constEnd(); ++it)
        m_registers.insert(it.key(), it.value());
}
