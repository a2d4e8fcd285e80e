#include "PmBusModel.h"

#include "Helpers.h"

#include <QDebug>

#include <algorithm>

namespace {
// Access bits.
constexpr unsigned RW = 1; // read-write
constexpr unsigned R = 2; // read
constexpr unsigned W = 4; // write
constexpr unsigned B = 8; // block
constexpr unsigned V = 16; // variable length
} // namespace

// The standard command table: the standard PMBus commands 0x00 to 0xBF and the
// manufacturer commands every device type has. Rows in ascending code order.
const PmBusModelBase::SStandardCommand PmBusModelBase::standardCommands[] = {
    { &PmBusModelBase::PAGE, 0x00, 2, RW, "PAGE" },
    { &PmBusModelBase::OPERATION, 0x01, 2, RW, "OPERATION" },
    { &PmBusModelBase::ON_OFF_CONFIG, 0x02, 2, RW, "ON_OFF_CONFIG" },
    { &PmBusModelBase::CLEAR_FAULTS, 0x03, 0, W, "CLEAR_FAULTS" },
    { &PmBusModelBase::PHASE, 0x04, 2, RW, "PHASE" },
    { &PmBusModelBase::PAGE_PLUS_WRITE, 0x05, -1, W | B | V, "PAGE_PLUS_WRITE" },
    { &PmBusModelBase::PAGE_PLUS_READ, 0x06, -1, R | B | V, "PAGE_PLUS_READ" },
    { &PmBusModelBase::WRITE_PROTECT, 0x10, 2, RW, "WRITE_PROTECT" },
    { &PmBusModelBase::STORE_DEFAULT_ALL, 0x11, 0, W, "STORE_DEFAULT_ALL" },
    { &PmBusModelBase::RESTORE_DEFAULT_ALL, 0x12, 0, W, "RESTORE_DEFAULT_ALL" },
    { &PmBusModelBase::STORE_DEFAULT_CODE, 0x13, 2, W, "STORE_DEFAULT_CODE" },
    { &PmBusModelBase::RESTORE_DEFAULT_CODE, 0x14, 2, W, "RESTORE_DEFAULT_CODE" },
    { &PmBusModelBase::STORE_USER_ALL, 0x15, 0, W, "STORE_USER_ALL" },
    { &PmBusModelBase::RESTORE_USER_ALL, 0x16, 0, W, "RESTORE_USER_ALL" },
    { &PmBusModelBase::STORE_USER_CODE, 0x17, 2, W, "STORE_USER_CODE" },
    { &PmBusModelBase::RESTORE_USER_CODE, 0x18, 2, W, "RESTORE_USER_CODE" },
    { &PmBusModelBase::CAPABILITY, 0x19, 2, R, "CAPABILITY" },
    { &PmBusModelBase::QUERY, 0x1A, 2, R | B, "QUERY" },
    { &PmBusModelBase::SMBALERT_MASK, 0x1B, 4, RW | B, "SMBALERT_MASK" },
    { &PmBusModelBase::VOUT_MODE, 0x20, 2, RW, "VOUT_MODE" },
    { &PmBusModelBase::VOUT_COMMAND, 0x21, 4, RW, "VOUT_COMMAND" },
    { &PmBusModelBase::VOUT_TRIM, 0x22, 4, RW, "VOUT_TRIM" },
    { &PmBusModelBase::VOUT_CAL_OFFSET, 0x23, 4, RW, "VOUT_CAL_OFFSET" },
    { &PmBusModelBase::VOUT_MAX, 0x24, 4, RW, "VOUT_MAX" },
    { &PmBusModelBase::VOUT_MARGIN_HIGH, 0x25, 4, RW, "VOUT_MARGIN_HIGH" },
    { &PmBusModelBase::VOUT_MARGIN_LOW, 0x26, 4, RW, "VOUT_MARGIN_LOW" },
    { &PmBusModelBase::VOUT_TRANSITION_RATE, 0x27, 4, RW, "VOUT_TRANSITION_RATE" },
    { &PmBusModelBase::VOUT_DROOP, 0x28, 4, RW, "VOUT_DROOP" },
    { &PmBusModelBase::VOUT_SCALE_LOOP, 0x29, 4, RW, "VOUT_SCALE_LOOP" },
    { &PmBusModelBase::VOUT_SCALE_MONITOR, 0x2A, 4, RW, "VOUT_SCALE_MONITOR" },
    { &PmBusModelBase::VOUT_MIN, 0x2B, 4, RW, "VOUT_MIN" },
    { &PmBusModelBase::COEFFICIENTS, 0x30, 10, R | B, "COEFFICIENTS" },
    { &PmBusModelBase::POUT_MAX, 0x31, 4, RW, "POUT_MAX" },
    { &PmBusModelBase::MAX_DUTY, 0x32, 4, RW, "MAX_DUTY" },
    { &PmBusModelBase::FREQUENCY_SWITCH, 0x33, 4, RW, "FREQUENCY_SWITCH" },
    { &PmBusModelBase::VIN_ON, 0x35, 4, RW, "VIN_ON" },
    { &PmBusModelBase::VIN_OFF, 0x36, 4, RW, "VIN_OFF" },
    { &PmBusModelBase::INTERLEAVE, 0x37, 4, RW, "INTERLEAVE" },
    { &PmBusModelBase::IOUT_CAL_GAIN, 0x38, 4, RW, "IOUT_CAL_GAIN" },
    { &PmBusModelBase::IOUT_CAL_OFFSET, 0x39, 4, RW, "IOUT_CAL_OFFSET" },
    { &PmBusModelBase::FAN_CONFIG_1_2, 0x3A, 2, RW, "FAN_CONFIG_1_2" },
    { &PmBusModelBase::FAN_COMMAND_1, 0x3B, 4, RW, "FAN_COMMAND_1" },
    { &PmBusModelBase::FAN_COMMAND_2, 0x3C, 4, RW, "FAN_COMMAND_2" },
    { &PmBusModelBase::FAN_CONFIG_3_4, 0x3D, 2, RW, "FAN_CONFIG_3_4" },
    { &PmBusModelBase::FAN_COMMAND_3, 0x3E, 4, RW, "FAN_COMMAND_3" },
    { &PmBusModelBase::FAN_COMMAND_4, 0x3F, 4, RW, "FAN_COMMAND_4" },
    { &PmBusModelBase::VOUT_OV_FAULT_LIMIT, 0x40, 4, RW, "VOUT_OV_FAULT_LIMIT" },
    { &PmBusModelBase::VOUT_OV_FAULT_RESPONSE, 0x41, 2, RW, "VOUT_OV_FAULT_RESPONSE" },
    { &PmBusModelBase::VOUT_OV_WARN_LIMIT, 0x42, 4, RW, "VOUT_OV_WARN_LIMIT" },
    { &PmBusModelBase::VOUT_UV_WARN_LIMIT, 0x43, 4, RW, "VOUT_UV_WARN_LIMIT" },
    { &PmBusModelBase::VOUT_UV_FAULT_LIMIT, 0x44, 4, RW, "VOUT_UV_FAULT_LIMIT" },
    { &PmBusModelBase::VOUT_UV_FAULT_RESPONSE, 0x45, 2, RW, "VOUT_UV_FAULT_RESPONSE" },
    { &PmBusModelBase::IOUT_OC_FAULT_LIMIT, 0x46, 4, RW, "IOUT_OC_FAULT_LIMIT" },
    { &PmBusModelBase::IOUT_OC_FAULT_RESPONSE, 0x47, 2, RW, "IOUT_OC_FAULT_RESPONSE" },
    { &PmBusModelBase::IOUT_OC_LV_FAULT_LIMIT, 0x48, 4, RW, "IOUT_OC_LV_FAULT_LIMIT" },
    { &PmBusModelBase::IOUT_OC_LV_FAULT_RESPONSE, 0x49, 2, RW, "IOUT_OC_LV_FAULT_RESPONSE" },
    { &PmBusModelBase::IOUT_OC_WARN_LIMIT, 0x4A, 4, RW, "IOUT_OC_WARN_LIMIT" },
    { &PmBusModelBase::IOUT_UC_FAULT_LIMIT, 0x4B, 4, RW, "IOUT_UC_FAULT_LIMIT" },
    { &PmBusModelBase::IOUT_UC_FAULT_RESPONSE, 0x4C, 2, RW, "IOUT_UC_FAULT_RESPONSE" },
    { &PmBusModelBase::OT_FAULT_LIMIT, 0x4F, 4, RW, "OT_FAULT_LIMIT" },
    { &PmBusModelBase::OT_FAULT_RESPONSE, 0x50, 2, RW, "OT_FAULT_RESPONSE" },
    { &PmBusModelBase::OT_WARN_LIMIT, 0x51, 4, RW, "OT_WARN_LIMIT" },
    { &PmBusModelBase::UT_WARN_LIMIT, 0x52, 4, RW, "UT_WARN_LIMIT" },
    { &PmBusModelBase::UT_FAULT_LIMIT, 0x53, 4, RW, "UT_FAULT_LIMIT" },
    { &PmBusModelBase::UT_FAULT_RESPONSE, 0x54, 2, RW, "UT_FAULT_RESPONSE" },
    { &PmBusModelBase::VIN_OV_FAULT_LIMIT, 0x55, 4, RW, "VIN_OV_FAULT_LIMIT" },
    { &PmBusModelBase::VIN_OV_FAULT_RESPONSE, 0x56, 2, RW, "VIN_OV_FAULT_RESPONSE" },
    { &PmBusModelBase::VIN_OV_WARN_LIMIT, 0x57, 4, RW, "VIN_OV_WARN_LIMIT" },
    { &PmBusModelBase::VIN_UV_WARN_LIMIT, 0x58, 4, RW, "VIN_UV_WARN_LIMIT" },
    { &PmBusModelBase::VIN_UV_FAULT_LIMIT, 0x59, 4, RW, "VIN_UV_FAULT_LIMIT" },
    { &PmBusModelBase::VIN_UV_FAULT_RESPONSE, 0x5A, 2, RW, "VIN_UV_FAULT_RESPONSE" },
    { &PmBusModelBase::IIN_OC_FAULT_LIMIT, 0x5B, 4, RW, "IIN_OC_FAULT_LIMIT" },
    { &PmBusModelBase::IIN_OC_FAULT_RESPONSE, 0x5C, 2, RW, "IIN_OC_FAULT_RESPONSE" },
    { &PmBusModelBase::IIN_OC_WARN_LIMIT, 0x5D, 4, RW, "IIN_OC_WARN_LIMIT" },
    { &PmBusModelBase::POWER_GOOD_ON, 0x5E, 4, RW, "POWER_GOOD_ON" },
    { &PmBusModelBase::POWER_GOOD_OFF, 0x5F, 4, RW, "POWER_GOOD_OFF" },
    { &PmBusModelBase::TON_DELAY, 0x60, 4, RW, "TON_DELAY" },
    { &PmBusModelBase::TON_RISE, 0x61, 4, RW, "TON_RISE" },
    { &PmBusModelBase::TON_MAX_FAULT_LIMIT, 0x62, 4, RW, "TON_MAX_FAULT_LIMIT" },
    { &PmBusModelBase::TON_MAX_FAULT_RESPONSE, 0x63, 2, RW, "TON_MAX_FAULT_RESPONSE" },
    { &PmBusModelBase::TOFF_DELAY, 0x64, 4, RW, "TOFF_DELAY" },
    { &PmBusModelBase::TOFF_FALL, 0x65, 4, RW, "TOFF_FALL" },
    { &PmBusModelBase::TOFF_MAX_WARN_LIMIT, 0x66, 4, RW, "TOFF_MAX_WARN_LIMIT" },
    { &PmBusModelBase::POUT_OP_FAULT_LIMIT, 0x68, 4, RW, "POUT_OP_FAULT_LIMIT" },
    { &PmBusModelBase::POUT_OP_FAULT_RESPONSE, 0x69, 2, RW, "POUT_OP_FAULT_RESPONSE" },
    { &PmBusModelBase::POUT_OP_WARN_LIMIT, 0x6A, 4, RW, "POUT_OP_WARN_LIMIT" },
    { &PmBusModelBase::PIN_OP_WARN_LIMIT, 0x6B, 4, RW, "PIN_OP_WARN_LIMIT" },
    { &PmBusModelBase::STATUS_BYTE, 0x78, 2, RW, "STATUS_BYTE" },
    { &PmBusModelBase::STATUS_WORD, 0x79, 4, RW, "STATUS_WORD" },
    { &PmBusModelBase::STATUS_VOUT, 0x7A, 2, RW, "STATUS_VOUT" },
    { &PmBusModelBase::STATUS_IOUT, 0x7B, 2, RW, "STATUS_IOUT" },
    { &PmBusModelBase::STATUS_INPUT, 0x7C, 2, RW, "STATUS_INPUT" },
    { &PmBusModelBase::STATUS_TEMPERATURE, 0x7D, 2, RW, "STATUS_TEMPERATURE" },
    { &PmBusModelBase::STATUS_CML, 0x7E, 2, RW, "STATUS_CML" },
    { &PmBusModelBase::STATUS_OTHER, 0x7F, 2, RW, "STATUS_OTHER" },
    { &PmBusModelBase::STATUS_MFR_SPECIFIC, 0x80, 2, RW, "STATUS_MFR_SPECIFIC" },
    { &PmBusModelBase::STATUS_FANS_1_2, 0x81, 2, RW, "STATUS_FANS_1_2" },
    { &PmBusModelBase::STATUS_FANS_3_4, 0x82, 2, RW, "STATUS_FANS_3_4" },
    { &PmBusModelBase::READ_EIN, 0x86, 10, R | B, "READ_EIN" },
    { &PmBusModelBase::READ_EOUT, 0x87, 10, R | B, "READ_EOUT" },
    { &PmBusModelBase::READ_VIN, 0x88, 4, R, "READ_VIN" },
    { &PmBusModelBase::READ_IIN, 0x89, 4, R, "READ_IIN" },
    { &PmBusModelBase::READ_VCAP, 0x8A, 4, R, "READ_VCAP" },
    { &PmBusModelBase::READ_VOUT, 0x8B, 4, R, "READ_VOUT" },
    { &PmBusModelBase::READ_IOUT, 0x8C, 4, R, "READ_IOUT" },
    { &PmBusModelBase::READ_TEMPERATURE_1, 0x8D, 4, R, "READ_TEMPERATURE_1" },
    { &PmBusModelBase::READ_TEMPERATURE_2, 0x8E, 4, R, "READ_TEMPERATURE_2" },
    { &PmBusModelBase::READ_TEMPERATURE_3, 0x8F, 4, R, "READ_TEMPERATURE_3" },
    { &PmBusModelBase::READ_FAN_SPEED_1, 0x90, 4, R, "READ_FAN_SPEED_1" },
    { &PmBusModelBase::READ_FAN_SPEED_2, 0x91, 4, R, "READ_FAN_SPEED_2" },
    { &PmBusModelBase::READ_FAN_SPEED_3, 0x92, 4, R, "READ_FAN_SPEED_3" },
    { &PmBusModelBase::READ_FAN_SPEED_4, 0x93, 4, R, "READ_FAN_SPEED_4" },
    { &PmBusModelBase::READ_DUTY_CYCLE, 0x94, 4, R, "READ_DUTY_CYCLE" },
    { &PmBusModelBase::READ_FREQUENCY, 0x95, 4, R, "READ_FREQUENCY" },
    { &PmBusModelBase::READ_POUT, 0x96, 4, R, "READ_POUT" },
    { &PmBusModelBase::READ_PIN, 0x97, 4, R, "READ_PIN" },
    { &PmBusModelBase::PMBUS_REVISION, 0x98, 2, R, "PMBUS_REVISION" },
    { &PmBusModelBase::MFR_ID, 0x99, -1, RW | B | V, "MFR_ID" },
    { &PmBusModelBase::MFR_MODEL, 0x9A, -1, RW | B | V, "MFR_MODEL" },
    { &PmBusModelBase::MFR_REVISION, 0x9B, -1, RW | B | V, "MFR_REVISION" },
    { &PmBusModelBase::MFR_LOCATION, 0x9C, -1, RW | B | V, "MFR_LOCATION" },
    { &PmBusModelBase::MFR_DATE, 0x9D, -1, RW | B | V, "MFR_DATE" },
    { &PmBusModelBase::MFR_SERIAL, 0x9E, -1, RW | B | V, "MFR_SERIAL" },
    { &PmBusModelBase::APP_PROFILE_SUPPORT, 0x9F, -1, R | B | V, "APP_PROFILE_SUPPORT" },
    { &PmBusModelBase::MFR_VIN_MIN, 0xA0, 4, R, "MFR_VIN_MIN" },
    { &PmBusModelBase::MFR_VIN_MAX, 0xA1, 4, R, "MFR_VIN_MAX" },
    { &PmBusModelBase::MFR_IIN_MAX, 0xA2, 4, R, "MFR_IIN_MAX" },
    { &PmBusModelBase::MFR_PIN_MAX, 0xA3, 4, R, "MFR_PIN_MAX" },
    { &PmBusModelBase::MFR_VOUT_MIN, 0xA4, 4, R, "MFR_VOUT_MIN" },
    { &PmBusModelBase::MFR_VOUT_MAX, 0xA5, 4, R, "MFR_VOUT_MAX" },
    { &PmBusModelBase::MFR_IOUT_MAX, 0xA6, 4, R, "MFR_IOUT_MAX" },
    { &PmBusModelBase::MFR_POUT_MAX, 0xA7, 4, R, "MFR_POUT_MAX" },
    { &PmBusModelBase::MFR_TAMBIENT_MAX, 0xA8, 4, R, "MFR_TAMBIENT_MAX" },
    { &PmBusModelBase::MFR_TAMBIENT_MIN, 0xA9, 4, R, "MFR_TAMBIENT_MIN" },
    { &PmBusModelBase::MFR_EFFICIENCY_LL, 0xAA, 28, R | B, "MFR_EFFICIENCY_LL" },
    { &PmBusModelBase::MFR_EFFICIENCY_HL, 0xAB, 28, R | B, "MFR_EFFICIENCY_HL" },
    { &PmBusModelBase::MFR_PIN_ACCURACY, 0xAC, 2, R, "MFR_PIN_ACCURACY" },
    { &PmBusModelBase::IC_DEVICE_ID, 0xAD, -1, R | B | V, "IC_DEVICE_ID" },
    { &PmBusModelBase::IC_DEVICE_REV, 0xAE, -1, R | B | V, "IC_DEVICE_REV" },
    { &PmBusModelBase::USER_DATA_00, 0xB0, -1, RW | B | V, "USER_DATA_00" },
    { &PmBusModelBase::USER_DATA_01, 0xB1, -1, RW | B | V, "USER_DATA_01" },
    { &PmBusModelBase::USER_DATA_02, 0xB2, -1, RW | B | V, "USER_DATA_02" },
    { &PmBusModelBase::USER_DATA_03, 0xB3, -1, RW | B | V, "USER_DATA_03" },
    { &PmBusModelBase::USER_DATA_04, 0xB4, -1, RW | B | V, "USER_DATA_04" },
    { &PmBusModelBase::USER_DATA_05, 0xB5, -1, RW | B | V, "USER_DATA_05" },
    { &PmBusModelBase::USER_DATA_06, 0xB6, -1, RW | B | V, "USER_DATA_06" },
    { &PmBusModelBase::USER_DATA_07, 0xB7, -1, RW | B | V, "USER_DATA_07" },
    { &PmBusModelBase::USER_DATA_08, 0xB8, -1, RW | B | V, "USER_DATA_08" },
    { &PmBusModelBase::USER_DATA_09, 0xB9, -1, RW | B | V, "USER_DATA_09" },
    { &PmBusModelBase::USER_DATA_10, 0xBA, -1, RW | B | V, "USER_DATA_10" },
    { &PmBusModelBase::USER_DATA_11, 0xBB, -1, RW | B | V, "USER_DATA_11" },
    { &PmBusModelBase::USER_DATA_12, 0xBC, -1, RW | B | V, "USER_DATA_12" },
    { &PmBusModelBase::USER_DATA_13, 0xBD, -1, RW | B | V, "USER_DATA_13" },
    { &PmBusModelBase::USER_DATA_14, 0xBE, -1, RW | B | V, "USER_DATA_14" },
    { &PmBusModelBase::USER_DATA_15, 0xBF, -1, RW | B | V, "USER_DATA_15" },
    { &PmBusModelBase::MFR_STORE_CONFIG_ADDR_READ, 0xE9, 4, RW, "MFR_STORE_CONFIG_ADDR_READ" },
    { &PmBusModelBase::MFR_STORE_PARAMS_REMAINING, 0xEA, 4, R, "MFR_STORE_PARAMS_REMAINING" },
    { &PmBusModelBase::MFR_STORE_CONFIGS_REMAINING, 0xEB, 4, R, "MFR_STORE_CONFIGS_REMAINING" },
    { &PmBusModelBase::MFR_STORE_CONFIG_BEGIN, 0xEC, 0, W, "MFR_STORE_CONFIG_BEGIN" },
    { &PmBusModelBase::MFR_STORE_CONFIG_ADDR_WRITE, 0xED, 8, W, "MFR_STORE_CONFIG_ADDR_WRITE" },
    { &PmBusModelBase::MFR_STORE_CONFIG_END, 0xEE, 0, W, "MFR_STORE_CONFIG_END" },
    { &PmBusModelBase::MFR_OTP_STATUS, 0xEF, 8, RW, "MFR_OTP_STATUS" },
    { &PmBusModelBase::MFR_OTP_WRITE_DATA, 0xF0, 4, W, "MFR_OTP_WRITE_DATA" },
    { &PmBusModelBase::MFR_OTP_READ_DATA, 0xF1, 4, R, "MFR_OTP_READ_DATA" },
    { &PmBusModelBase::MFR_OTP_CRC, 0xF2, 8, RW, "MFR_OTP_CRC" },
    { &PmBusModelBase::MFR_WRITE_PROTECT, 0xF6, 4, RW, "MFR_WRITE_PROTECT" },
    { &PmBusModelBase::MFR_SOFTWARE_RESET, 0xF7, 0, W, "MFR_SOFTWARE_RESET" },
    { &PmBusModelBase::MFR_ADDRESS_POINTER, 0xF8, 4, RW, "MFR_ADDRESS_POINTER" },
    { &PmBusModelBase::MFR_ACCESS_MODE, 0xF9, 4, RW, "MFR_ACCESS_MODE" },
    { &PmBusModelBase::MFR_WRITE_DATA, 0xFA, 4, W, "MFR_WRITE_DATA" },
    { &PmBusModelBase::MFR_READ_DATA, 0xFB, 4, R, "MFR_READ_DATA" },
    { &PmBusModelBase::MFR_JUMP_APPLICATION, 0xFC, 4, W, "MFR_JUMP_APPLICATION" },
    { &PmBusModelBase::MFR_READ_MODIFY_WRITE, 0xFD, 8, W, "MFR_READ_MODIFY_WRITE" },
};

const int PmBusModelBase::standardCommandCount
    = int(sizeof(standardCommands) / sizeof(standardCommands[0]));

PmBusModelBase::PmBusModelBase(QObject* parent) : DeviceValueModel(parent) { }

PmBusModelBase::~PmBusModelBase() = default;

void PmBusModelBase::setRevisionAndModel(const QString& revision, const QString& model)
{
    if (this->revision == revision && model.isEmpty())
        return;
    this->revision = revision;
    groups.clear();
    initialize();
    forwardSignals(getCommands());
    for (DMTValueList* group : groups)
        std::stable_sort(group->values.begin(), group->values.end(), lessByAddress);
    emit initialized();
}

void PmBusModelBase::initialize()
{
    general.init(tr("General"));
    groups.append(&general);
    for (int i = 0; i < standardCommandCount; ++i) {
        const SStandardCommand& row = standardCommands[i];
        (this->*row.object)
            .initRegisterWithFlags(
                &general, row.size, QLatin1String(row.name), row.code, row.flags, QString());
    }
}

QList<DMTValue*> PmBusModelBase::getCommands() const
{
    QList<DMTValue*> commands;
    for (const DMTValueList* group : groups)
        commands.append(group->values);
    return commands;
}

DMTValue* PmBusModelBase::findCommand(const QString& name) const
{
    for (const DMTValueList* group : groups) {
        for (DMTValue* command : group->values) {
            if (command->name().compare(name, Qt::CaseInsensitive) == 0)
                return command;
        }
    }
    return nullptr;
}

DMTHexCode* PmBusModelBase::findCommand(int code) const
{
    for (const DMTValueList* group : groups) {
        for (DMTValue* command : group->values) {
            auto* hex = qobject_cast<DMTHexCode*>(command);
            if (hex && hex->address() == code)
                return hex;
        }
    }
    return nullptr;
}

bool PmBusModelBase::copyValues(const PmBusModelBase& other)
{
    return copyByPosition(getCommands(), other.getCommands(), "PmBusModelBase", "commands");
}

void PmBusModelBase::clearFoundFlags()
{
    clearFoundFlagsOf(getCommands());
}

void PmBusModelBase::show(QString text) const
{
    for (DMTValue* command : getCommands()) {
        auto* hex = qobject_cast<DMTHexCode*>(command);
        if (!hex)
            continue;
        text += QStringLiteral("\n   @0x%2 %1 %3")
                    .arg(hex->name().leftJustified(30, QLatin1Char(' ')))
                    .arg(toHexString(hex->address(), 4, false))
                    .arg(hex->isSupported() ? QStringLiteral("SUPPORTED") : QStringLiteral("--"));
    }
    qDebug().noquote() << text;
}
