#include "PimoPmBusModel.h"

#include "Globals.h"
#include "ImageServices.h"
#include "Revision.h"

#include <QHash>
#include <QSet>

namespace {

// Access bits.
constexpr unsigned RW = DMTHexCode::READ_WRITE;
constexpr unsigned R = DMTHexCode::READ_ONLY;
constexpr unsigned W = DMTHexCode::WRITE_ONLY;
constexpr unsigned B = DMTHexCode::BLOCK;
constexpr unsigned V = DMTHexCode::VARIABLE_LENGTH;

// Firmware feature bits of the model that decide command support.
constexpr int lockFeature = 0x4000;
constexpr int vccReadFeature = 0x2000;

} // namespace

// clang-format off
#define PIMO_COMMAND(member, code, size, flags) { &PimoPmBusModel::member, code, size, flags, #member }
// clang-format on

// The family's manufacturer commands, in definition order.
const PimoPmBusModel::SFamilyCommand PimoPmBusModel::familyCommands[] = {
    PIMO_COMMAND(MFR_ACCESS_RIGHTS_READ, 0xB0, 4, RW),
    PIMO_COMMAND(MFR_ACCESS_RIGHTS_WRITE, 0xB1, 4, W),
    PIMO_COMMAND(MFR_PHYSICAL_PRESENCE, 0xB2, 0, W),
    PIMO_COMMAND(MFR_PHYSICAL_PRESENCE_STATUS, 0xB3, 8, R),
    PIMO_COMMAND(MFR_PASSWORD, 0xB4, 8, W),
    PIMO_COMMAND(MFR_EVAL_EVEC_STATIC_READ, 0xB5, -1, R | B),
    PIMO_COMMAND(MFR_EVAL_EVEC_DYNAMIC_READ, 0xB6, -1, R | B),
    PIMO_COMMAND(MFR_TEMP0_FAULT_RESPONSE, 0xC4, 2, RW),
    PIMO_COMMAND(MFR_TEMP1_FAULT_RESPONSE, 0xC5, 2, RW),
    PIMO_COMMAND(MFR_TEMP2_FAULT_RESPONSE, 0xC6, 2, RW),
    PIMO_COMMAND(MFR_TEMP3_FAULT_RESPONSE, 0xC7, 2, RW),
    PIMO_COMMAND(MFR_PTOK_FAULT_RESPONSE, 0xC8, 2, RW),
    PIMO_COMMAND(MFR_CBC_LIM_FAULT_RESPONSE, 0xC9, 2, RW),
    PIMO_COMMAND(MFR_CBC_POS_LIMIT, 0xCA, 4, RW),
    PIMO_COMMAND(MFR_CBC_NEG_LIMIT, 0xCB, 4, RW),
    PIMO_COMMAND(MFR_VCC_ON, 0xCC, 4, RW),
    PIMO_COMMAND(MFR_VCC_OFF, 0xCD, 4, RW),
    PIMO_COMMAND(MFR_FAULT_RESPONSE_EXT_READ, 0xCE, 4, R),
    PIMO_COMMAND(MFR_FAULT_RESPONSE_EXT_WRITE, 0xCF, 4, W),
    PIMO_COMMAND(MFR_SPECIFIC_00, 0xD0, 4, RW),
    PIMO_COMMAND(MFR_SPECIFIC_01, 0xD1, -1, RW | B | V),
    PIMO_COMMAND(MFR_READ_VCC, 0xD2, 4, R),
    PIMO_COMMAND(MFR_FEATURE_STATS_STATUS, 0xD3, 4, R),
    PIMO_COMMAND(MFR_LOCK, 0xD4, 0, W),
    PIMO_COMMAND(MFR_UNLOCK, 0xD5, -1, RW | B | V),
    PIMO_COMMAND(MFR_LOCK_STATUS, 0xD6, 2, R),
    PIMO_COMMAND(MFR_STATUS_EXT1, 0xD7, 2, R),
    PIMO_COMMAND(MFR_STATUS_EXT2, 0xD8, 2, R),
    PIMO_COMMAND(MFR_READ_FEATURE_STATS, 0xD9, -1, R | B),
    PIMO_COMMAND(MFR_RTUNE_CONFIG, 0xDA, 4, RW),
    PIMO_COMMAND(MFR_LOCK_PMB_COMMAND, 0xDB, 2, W),
    PIMO_COMMAND(MFR_FAULT_MODE, 0xDC, 8, RW),
    PIMO_COMMAND(MFR_RTUNE_INDEX, 0xDD, 2, R),
    PIMO_COMMAND(MFR_RVSET_INDEX, 0xDE, 2, R),
    PIMO_COMMAND(MFR_TEMP_ON_EXT, 0xDF, 4, RW),
    PIMO_COMMAND(MFR_VOUT_OFF, 0xE0, 4, RW),
    PIMO_COMMAND(MFR_EXT_TEMP_CAL_OFFSET, 0xE1, 4, RW),
    PIMO_COMMAND(MFR_IOT_FAULT_LIMIT, 0xE2, 4, RW),
    PIMO_COMMAND(MFR_IOT_WARN_LIMIT, 0xE3, 4, RW),
    PIMO_COMMAND(MFR_OVL_FAULT_RESPONSE, 0xE4, 2, RW),
    PIMO_COMMAND(MFR_IOT_FAULT_RESPONSE, 0xE5, 2, RW),
    PIMO_COMMAND(MFR_TEMP_ON_INT, 0xE6, 4, RW),
    PIMO_COMMAND(MFR_PIN_CONFIG, 0xE7, 4, RW),
    PIMO_COMMAND(MFR_PHASE_ENABLE, 0xE8, 2, RW),
};

#undef PIMO_COMMAND

namespace {

// Supported by every revision and controller unless a rule below removes it.
const char* const baseSupported[] = { "OPERATION", "ON_OFF_CONFIG", "CLEAR_FAULTS", "PHASE",
    "WRITE_PROTECT", "STORE_DEFAULT_ALL", "RESTORE_DEFAULT_ALL", "STORE_DEFAULT_CODE",
    "RESTORE_DEFAULT_CODE", "CAPABILITY", "VOUT_MODE", "VOUT_COMMAND", "VOUT_TRIM",
    "VOUT_CAL_OFFSET", "VOUT_MAX", "VOUT_MARGIN_HIGH", "VOUT_MARGIN_LOW", "VOUT_SCALE_LOOP",
    "VOUT_SCALE_MONITOR", "VOUT_MIN", "VIN_ON", "VIN_OFF", "IOUT_CAL_GAIN", "IOUT_CAL_OFFSET",
    "VOUT_OV_FAULT_LIMIT", "VOUT_OV_FAULT_RESPONSE", "VOUT_OV_WARN_LIMIT", "VOUT_UV_WARN_LIMIT",
    "VOUT_UV_FAULT_LIMIT", "VOUT_UV_FAULT_RESPONSE", "IOUT_OC_FAULT_LIMIT",
    "IOUT_OC_FAULT_RESPONSE", "IOUT_OC_LV_FAULT_LIMIT", "IOUT_OC_LV_FAULT_RESPONSE",
    "IOUT_OC_WARN_LIMIT", "OT_FAULT_LIMIT", "OT_FAULT_RESPONSE", "OT_WARN_LIMIT",
    "VIN_OV_FAULT_LIMIT", "VIN_OV_FAULT_RESPONSE", "VIN_OV_WARN_LIMIT", "VIN_UV_WARN_LIMIT",
    "VIN_UV_FAULT_LIMIT", "VIN_UV_FAULT_RESPONSE", "POWER_GOOD_ON", "POWER_GOOD_OFF", "TON_DELAY",
    "TON_RISE", "TON_MAX_FAULT_LIMIT", "TOFF_DELAY", "TOFF_FALL", "TOFF_MAX_WARN_LIMIT",
    "STATUS_BYTE", "STATUS_WORD", "STATUS_VOUT", "STATUS_IOUT", "STATUS_INPUT",
    "STATUS_TEMPERATURE", "STATUS_CML", "STATUS_MFR_SPECIFIC", "READ_VIN", "READ_VOUT", "READ_IOUT",
    "READ_TEMPERATURE_1", "READ_TEMPERATURE_2", "READ_DUTY_CYCLE", "READ_FREQUENCY", "READ_POUT",
    "PMBUS_REVISION", "MFR_ID", "MFR_MODEL", "MFR_REVISION", "MFR_SERIAL", "MFR_VIN_MIN",
    "MFR_VIN_MAX", "MFR_VOUT_MIN", "MFR_VOUT_MAX", "IC_DEVICE_ID", "IC_DEVICE_REV",
    "MFR_TEMP0_FAULT_RESPONSE", "MFR_TEMP1_FAULT_RESPONSE", "MFR_TEMP2_FAULT_RESPONSE",
    "MFR_TEMP3_FAULT_RESPONSE", "MFR_PTOK_FAULT_RESPONSE", "MFR_CBC_LIM_FAULT_RESPONSE",
    "MFR_CBC_POS_LIMIT", "MFR_CBC_NEG_LIMIT", "MFR_VCC_ON", "MFR_VCC_OFF",
    "MFR_FAULT_RESPONSE_EXT_READ", "MFR_FAULT_RESPONSE_EXT_WRITE", "MFR_SPECIFIC_00",
    "MFR_SPECIFIC_01", "MFR_READ_VCC", "MFR_LOCK", "MFR_UNLOCK", "MFR_LOCK_STATUS",
    "MFR_STATUS_EXT1", "MFR_STATUS_EXT2", "MFR_RTUNE_CONFIG", "MFR_RTUNE_INDEX", "MFR_RVSET_INDEX",
    "MFR_TEMP_ON_EXT", "MFR_VOUT_OFF", "MFR_EXT_TEMP_CAL_OFFSET", "MFR_IOT_FAULT_LIMIT",
    "MFR_IOT_WARN_LIMIT", "MFR_OVL_FAULT_RESPONSE", "MFR_IOT_FAULT_RESPONSE", "MFR_TEMP_ON_INT",
    "MFR_PIN_CONFIG", "MFR_PHASE_ENABLE", "MFR_STORE_CONFIG_ADDR_READ",
    "MFR_STORE_PARAMS_REMAINING", "MFR_STORE_CONFIGS_REMAINING", "MFR_STORE_CONFIG_BEGIN",
    "MFR_STORE_CONFIG_ADDR_WRITE", "MFR_STORE_CONFIG_END", "MFR_OTP_STATUS", "MFR_OTP_WRITE_DATA",
    "MFR_OTP_READ_DATA", "MFR_OTP_CRC", "MFR_WRITE_PROTECT", "MFR_SOFTWARE_RESET",
    "MFR_ADDRESS_POINTER", "MFR_ACCESS_MODE", "MFR_WRITE_DATA", "MFR_READ_DATA",
    "MFR_JUMP_APPLICATION", "MFR_READ_MODIFY_WRITE" };

// From this revision on the user-data commands are gone.
const char* const userDataGoneFrom = "RevA 01.05.01";

// Commands supported from a firmware revision on, in rule order.
struct SRevisionSupport {
    const char* from;
    const char* name;
};

const SRevisionSupport revisionSupport[] = {
    { "RevA 01.05.01", "MFR_READ_FEATURE_STATS" },
    { "RevA 01.05.01", "MFR_LOCK_PMB_COMMAND" },
    { "RevA 01.05.05", "MFR_FEATURE_STATS_STATUS" },
    { "RevA 01.05.05", "MFR_FAULT_MODE" },
    { "RevA 01.05.10", "MFR_ACCESS_RIGHTS_READ" },
    { "RevA 01.05.10", "MFR_ACCESS_RIGHTS_WRITE" },
    { "RevA 01.05.10", "MFR_PHYSICAL_PRESENCE" },
    { "RevA 01.05.10", "MFR_PHYSICAL_PRESENCE_STATUS" },
    { "RevA 01.05.10", "MFR_PASSWORD" },
    { "RevA 01.05.11", "MFR_EVAL_EVEC_STATIC_READ" },
    { "RevA 01.05.12", "MFR_EVAL_EVEC_DYNAMIC_READ" },
};

// What RD54xx controllers do not support (outside Expert mode).
const char* const notOnRD54xx[] = { "IOUT_CAL_GAIN", "IOUT_CAL_OFFSET", "IOUT_OC_FAULT_LIMIT",
    "IOUT_OC_FAULT_RESPONSE", "IOUT_OC_WARN_LIMIT", "IOUT_OC_LV_FAULT_LIMIT",
    "IOUT_OC_LV_FAULT_RESPONSE", "MFR_ACCESS_MODE", "MFR_ADDRESS_POINTER",
    "MFR_EXT_TEMP_CAL_OFFSET", "MFR_JUMP_APPLICATION", "MFR_LOCK", "MFR_LOCK_STATUS",
    "MFR_OTP_READ_DATA", "MFR_OTP_STATUS", "MFR_OTP_WRITE_DATA", "MFR_OVL_FAULT_RESPONSE",
    "MFR_READ_DATA", "MFR_READ_MODIFY_WRITE", "MFR_SOFTWARE_RESET", "MFR_UNLOCK", "MFR_WRITE_DATA",
    "MFR_WRITE_PROTECT", "READ_TEMPERATURE_2", "STATUS_TEMPERATURE", "MFR_OTP_CRC" };

// RD54xx controllers name these commands after the over-temperature they guard.
struct SRename {
    const char* name;
    const char* newName;
};

const SRename rd54xxNames[] = {
    { "MFR_IOT_FAULT_LIMIT", "MFR_OT_FAULT_LIMIT" },
    { "MFR_IOT_FAULT_RESPONSE", "MFR_OT_FAULT_RESPONSE" },
    { "MFR_IOT_WARN_LIMIT", "MFR_OT_WARN_LIMIT" },
};

} // namespace

PimoPmBusModel::PimoPmBusModel(QObject* parent) : PmBusModelBase(parent) { }

PimoPmBusModel::~PimoPmBusModel() = default;

void PimoPmBusModel::initialize()
{
    PmBusModelBase::initialize();
    const ImageServices& services = ImageServices::instance();
    const SImageModelFacts facts = services.modelFacts(services.currentDeviceModel());

    for (const SFamilyCommand& row : familyCommands)
        (this->*row.object)
            .initRegisterWithFlags(
                &general, row.size, QLatin1String(row.name), row.code, row.flags, QString());

    if (revision.isEmpty() || revision.size() == 4)
        revision = services.latestFirmware(5);

    QHash<QString, DMTValue*> byName;
    for (DMTValue* command : getCommands())
        byName.insert(command->name(), command);
    QSet<DMTValue*> supported;
    for (const char* name : baseSupported)
        supported.insert(byName.value(QLatin1String(name)));

    QHash<const char*, bool> reached;
    const auto from = [&](const char* threshold) {
        auto it = reached.constFind(threshold);
        if (it == reached.constEnd())
            it = reached.insert(
                threshold, compareRevisions(revision, QLatin1String(threshold)) >= 0);
        return it.value();
    };
    if (from(userDataGoneFrom)) {
        for (int i = 0; i < 16; ++i)
            general.values.removeOne(
                byName.value(QStringLiteral("USER_DATA_%1").arg(i, 2, 10, QLatin1Char('0'))));
    }
    for (const SRevisionSupport& rule : revisionSupport) {
        if (from(rule.from))
            supported.insert(byName.value(QLatin1String(rule.name)));
    }

    if (facts.isRD54xx && !ModeFlags::expert) {
        for (const char* name : notOnRD54xx)
            supported.remove(byName.value(QLatin1String(name)));
        for (const SRename& rename : rd54xxNames)
            byName.value(QLatin1String(rename.name))->setName(QLatin1String(rename.newName));
    }
    if (!(facts.generalFeatures & lockFeature)) {
        for (const char* name : { "MFR_LOCK", "MFR_LOCK_STATUS", "MFR_UNLOCK" })
            supported.remove(byName.value(QLatin1String(name)));
    }
    if (!(facts.generalFeatures & vccReadFeature))
        supported.remove(byName.value(QStringLiteral("MFR_READ_VCC")));

    for (DMTValue* command : getCommands())
        command->setSupported(supported.contains(command));
}
