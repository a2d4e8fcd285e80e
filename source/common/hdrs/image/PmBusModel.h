#pragma once

#include "DMTHexCode.h"
#include "DMTValue.h"
#include "DeviceValueModel.h"

#include <QList>
#include <QObject>
#include <QString>

// The PMBus commands known for one device type, each a DMTHexCode whose
// address is the command code, whose size is the data length in hexadecimal
// digits and whose flags are the access bits. The base declares the standard
// command table; the family models add and remove manufacturer commands in
// their initialize(). Built and changed on the GUI thread only.
class PmBusModelBase : public DeviceValueModel {
    Q_OBJECT
public:
    explicit PmBusModelBase(QObject* parent = nullptr);
    ~PmBusModelBase() override;

    void setRevisionAndModel(const QString& revision, const QString& model);
    QList<DMTValue*> getCommands() const;
    DMTValue* findCommand(const QString& name) const;
    DMTHexCode* findCommand(int code) const;
    // Copies the other model's command values by position. Both models must
    // hold the same number of commands; otherwise nothing is copied and false
    // returned.
    bool copyValues(const PmBusModelBase& other);
    void clearFoundFlags();
    void show(QString text) const;

public slots:
    virtual void initialize();

protected:
    DMTValueList general;
    QList<DMTValueList*> groups;

    // One object per command name that the standard table or a family declares.
    // Standard commands.
    DMTHexCode PAGE;
    DMTHexCode OPERATION;
    DMTHexCode ON_OFF_CONFIG;
    DMTHexCode CLEAR_FAULTS;
    DMTHexCode PHASE;
    DMTHexCode PAGE_PLUS_WRITE;
    DMTHexCode PAGE_PLUS_READ;
    DMTHexCode WRITE_PROTECT;
    DMTHexCode STORE_DEFAULT_ALL;
    DMTHexCode RESTORE_DEFAULT_ALL;
    DMTHexCode STORE_DEFAULT_CODE;
    DMTHexCode RESTORE_DEFAULT_CODE;
    DMTHexCode STORE_USER_ALL;
    DMTHexCode RESTORE_USER_ALL;
    DMTHexCode STORE_USER_CODE;
    DMTHexCode RESTORE_USER_CODE;
    DMTHexCode CAPABILITY;
    DMTHexCode QUERY;
    DMTHexCode SMBALERT_MASK;
    DMTHexCode VOUT_MODE;
    DMTHexCode VOUT_COMMAND;
    DMTHexCode VOUT_TRIM;
    DMTHexCode VOUT_CAL_OFFSET;
    DMTHexCode VOUT_MAX;
    DMTHexCode VOUT_MARGIN_HIGH;
    DMTHexCode VOUT_MARGIN_LOW;
    DMTHexCode VOUT_TRANSITION_RATE;
    DMTHexCode VOUT_DROOP;
    DMTHexCode VOUT_SCALE_LOOP;
    DMTHexCode VOUT_SCALE_MONITOR;
    DMTHexCode VOUT_MIN;
    DMTHexCode COEFFICIENTS;
    DMTHexCode POUT_MAX;
    DMTHexCode MAX_DUTY;
    DMTHexCode FREQUENCY_SWITCH;
    DMTHexCode VIN_ON;
    DMTHexCode VIN_OFF;
    DMTHexCode INTERLEAVE;
    DMTHexCode IOUT_CAL_GAIN;
    DMTHexCode IOUT_CAL_OFFSET;
    DMTHexCode FAN_CONFIG_1_2;
    DMTHexCode FAN_COMMAND_1;
    DMTHexCode FAN_COMMAND_2;
    DMTHexCode FAN_CONFIG_3_4;
    DMTHexCode FAN_COMMAND_3;
    DMTHexCode FAN_COMMAND_4;
    DMTHexCode VOUT_OV_FAULT_LIMIT;
    DMTHexCode VOUT_OV_FAULT_RESPONSE;
    DMTHexCode VOUT_OV_WARN_LIMIT;
    DMTHexCode VOUT_UV_WARN_LIMIT;
    DMTHexCode VOUT_UV_FAULT_LIMIT;
    DMTHexCode VOUT_UV_FAULT_RESPONSE;
    DMTHexCode IOUT_OC_FAULT_LIMIT;
    DMTHexCode IOUT_OC_FAULT_RESPONSE;
    DMTHexCode IOUT_OC_LV_FAULT_LIMIT;
    DMTHexCode IOUT_OC_LV_FAULT_RESPONSE;
    DMTHexCode IOUT_OC_WARN_LIMIT;
    DMTHexCode IOUT_UC_FAULT_LIMIT;
    DMTHexCode IOUT_UC_FAULT_RESPONSE;
    DMTHexCode OT_FAULT_LIMIT;
    DMTHexCode OT_FAULT_RESPONSE;
    DMTHexCode OT_WARN_LIMIT;
    DMTHexCode UT_WARN_LIMIT;
    DMTHexCode UT_FAULT_LIMIT;
    DMTHexCode UT_FAULT_RESPONSE;
    DMTHexCode VIN_OV_FAULT_LIMIT;
    DMTHexCode VIN_OV_FAULT_RESPONSE;
    DMTHexCode VIN_OV_WARN_LIMIT;
    DMTHexCode VIN_UV_WARN_LIMIT;
    DMTHexCode VIN_UV_FAULT_LIMIT;
    DMTHexCode VIN_UV_FAULT_RESPONSE;
    DMTHexCode IIN_OC_FAULT_LIMIT;
    DMTHexCode IIN_OC_FAULT_RESPONSE;
    DMTHexCode IIN_OC_WARN_LIMIT;
    DMTHexCode POWER_GOOD_ON;
    DMTHexCode POWER_GOOD_OFF;
    DMTHexCode TON_DELAY;
    DMTHexCode TON_RISE;
    DMTHexCode TON_MAX_FAULT_LIMIT;
    DMTHexCode TON_MAX_FAULT_RESPONSE;
    DMTHexCode TOFF_DELAY;
    DMTHexCode TOFF_FALL;
    DMTHexCode TOFF_MAX_WARN_LIMIT;
    DMTHexCode POUT_OP_FAULT_LIMIT;
    DMTHexCode POUT_OP_FAULT_RESPONSE;
    DMTHexCode POUT_OP_WARN_LIMIT;
    DMTHexCode PIN_OP_WARN_LIMIT;
    DMTHexCode STATUS_BYTE;
    DMTHexCode STATUS_WORD;
    DMTHexCode STATUS_VOUT;
    DMTHexCode STATUS_IOUT;
    DMTHexCode STATUS_INPUT;
    DMTHexCode STATUS_TEMPERATURE;
    DMTHexCode STATUS_CML;
    DMTHexCode STATUS_OTHER;
    DMTHexCode STATUS_MFR_SPECIFIC;
    DMTHexCode STATUS_FANS_1_2;
    DMTHexCode STATUS_FANS_3_4;
    DMTHexCode READ_EIN;
    DMTHexCode READ_EOUT;
    DMTHexCode READ_VIN;
    DMTHexCode READ_IIN;
    DMTHexCode READ_VCAP;
    DMTHexCode READ_VOUT;
    DMTHexCode READ_IOUT;
    DMTHexCode READ_TEMPERATURE_1;
    DMTHexCode READ_TEMPERATURE_2;
    DMTHexCode READ_TEMPERATURE_3;
    DMTHexCode READ_FAN_SPEED_1;
    DMTHexCode READ_FAN_SPEED_2;
    DMTHexCode READ_FAN_SPEED_3;
    DMTHexCode READ_FAN_SPEED_4;
    DMTHexCode READ_DUTY_CYCLE;
    DMTHexCode READ_FREQUENCY;
    DMTHexCode READ_POUT;
    DMTHexCode READ_PIN;
    DMTHexCode PMBUS_REVISION;
    DMTHexCode MFR_ID;
    DMTHexCode MFR_MODEL;
    DMTHexCode MFR_REVISION;
    DMTHexCode MFR_LOCATION;
    DMTHexCode MFR_DATE;
    DMTHexCode MFR_SERIAL;
    DMTHexCode APP_PROFILE_SUPPORT;
    DMTHexCode MFR_VIN_MIN;
    DMTHexCode MFR_VIN_MAX;
    DMTHexCode MFR_IIN_MAX;
    DMTHexCode MFR_PIN_MAX;
    DMTHexCode MFR_VOUT_MIN;
    DMTHexCode MFR_VOUT_MAX;
    DMTHexCode MFR_IOUT_MAX;
    DMTHexCode MFR_POUT_MAX;
    DMTHexCode MFR_TAMBIENT_MAX;
    DMTHexCode MFR_TAMBIENT_MIN;
    DMTHexCode MFR_EFFICIENCY_LL;
    DMTHexCode MFR_EFFICIENCY_HL;
    DMTHexCode MFR_PIN_ACCURACY;
    DMTHexCode IC_DEVICE_ID;
    DMTHexCode IC_DEVICE_REV;
    DMTHexCode USER_DATA_00;
    DMTHexCode USER_DATA_01;
    DMTHexCode USER_DATA_02;
    DMTHexCode USER_DATA_03;
    DMTHexCode USER_DATA_04;
    DMTHexCode USER_DATA_05;
    DMTHexCode USER_DATA_06;
    DMTHexCode USER_DATA_07;
    DMTHexCode USER_DATA_08;
    DMTHexCode USER_DATA_09;
    DMTHexCode USER_DATA_10;
    DMTHexCode USER_DATA_11;
    DMTHexCode USER_DATA_12;
    DMTHexCode USER_DATA_13;
    DMTHexCode USER_DATA_14;
    DMTHexCode USER_DATA_15;
    // Manufacturer commands of the families (MFR_WRITE_PROTECT also in the standard table).
    DMTHexCode MFR_ACCESS_RIGHTS_READ;
    DMTHexCode MFR_ACCESS_RIGHTS_WRITE;
    DMTHexCode MFR_PHYSICAL_PRESENCE;
    DMTHexCode MFR_PHYSICAL_PRESENCE_STATUS;
    DMTHexCode MFR_PASSWORD;
    DMTHexCode MFR_EVAL_EVEC_STATIC_READ;
    DMTHexCode MFR_EVAL_EVEC_DYNAMIC_READ;
    DMTHexCode MFR_TEMP0_FAULT_RESPONSE;
    DMTHexCode MFR_TEMP1_FAULT_RESPONSE;
    DMTHexCode MFR_TEMP2_FAULT_RESPONSE;
    DMTHexCode MFR_TEMP3_FAULT_RESPONSE;
    DMTHexCode MFR_PTOK_FAULT_RESPONSE;
    DMTHexCode MFR_CBC_LIM_FAULT_RESPONSE;
    DMTHexCode MFR_CBC_POS_LIMIT;
    DMTHexCode MFR_CBC_NEG_LIMIT;
    DMTHexCode MFR_VCC_ON;
    DMTHexCode MFR_VCC_OFF;
    DMTHexCode MFR_SPECIFIC_00;
    DMTHexCode MFR_SPECIFIC_01;
    DMTHexCode MFR_READ_VCC;
    DMTHexCode MFR_FEATURE_STATS_STATUS;
    DMTHexCode MFR_RESYNC;
    DMTHexCode MFR_LOCK;
    DMTHexCode MFR_UNLOCK;
    DMTHexCode MFR_LOCK_STATUS;
    DMTHexCode MFR_STATUS_EXT1;
    DMTHexCode MFR_STATUS_EXT2;
    DMTHexCode MFR_READ_FEATURE_STATS;
    DMTHexCode MFR_FAULT_RESPONSE_EXT_READ;
    DMTHexCode MFR_FAULT_RESPONSE_EXT_WRITE;
    DMTHexCode MFR_FAULT_RESPONSE_CONFIG;
    DMTHexCode MFR_RTUNE_CONFIG;
    DMTHexCode MFR_VOUT_MARGIN_HIGH;
    DMTHexCode MFR_VOUT_MARGIN_LOW;
    DMTHexCode MFR_LOCK_PMB_COMMAND;
    DMTHexCode MFR_FAULT_MODE;
    DMTHexCode MFR_RTUNE_INDEX;
    DMTHexCode MFR_RVSET_INDEX;
    DMTHexCode MFR_TEMP_ON_EXT;
    DMTHexCode MFR_WRITE_PROTECT;
    DMTHexCode MFR_VOUT_OFF;
    DMTHexCode MFR_EXT_TEMP_CAL_OFFSET;
    DMTHexCode MFR_IOT_FAULT_LIMIT;
    DMTHexCode MFR_IOT_WARN_LIMIT;
    DMTHexCode MFR_OVL_FAULT_RESPONSE;
    DMTHexCode MFR_IOT_FAULT_RESPONSE;
    DMTHexCode MFR_TEMP_ON;
    DMTHexCode MFR_TEMP_ON_INT;
    DMTHexCode MFR_PIN_CONFIG;
    DMTHexCode MFR_PHASE_CONTROL;
    DMTHexCode MFR_PHASE_ENABLE;
    // Manufacturer commands of the standard table.
    DMTHexCode MFR_STORE_CONFIG_ADDR_READ;
    DMTHexCode MFR_STORE_PARAMS_REMAINING;
    DMTHexCode MFR_STORE_CONFIGS_REMAINING;
    DMTHexCode MFR_STORE_CONFIG_BEGIN;
    DMTHexCode MFR_STORE_CONFIG_ADDR_WRITE;
    DMTHexCode MFR_STORE_CONFIG_END;
    DMTHexCode MFR_OTP_STATUS;
    DMTHexCode MFR_OTP_WRITE_DATA;
    DMTHexCode MFR_OTP_READ_DATA;
    DMTHexCode MFR_OTP_CRC;
    DMTHexCode MFR_SOFTWARE_RESET;
    DMTHexCode MFR_ADDRESS_POINTER;
    DMTHexCode MFR_ACCESS_MODE;
    DMTHexCode MFR_WRITE_DATA;
    DMTHexCode MFR_READ_DATA;
    DMTHexCode MFR_JUMP_APPLICATION;
    DMTHexCode MFR_READ_MODIFY_WRITE;

private:
    // One row of the standard command table.
    struct SStandardCommand {
        DMTHexCode PmBusModelBase::*object;
        int code;
        int size;
        unsigned flags;
        const char* name;
    };
    static const SStandardCommand standardCommands[];
    static const int standardCommandCount;
};
