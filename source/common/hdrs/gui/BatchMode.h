#pragma once

#include <QObject>
#include <QString>

// Batch return codes: 0 success, negative failures.
enum eBatchRC {
    RC_OK = 0,
    RC_ERR_UNKNOWN_COMMAND = -1,
    RC_ERR_COMMAND_LINE = -2,
    RC_ERR_INPUT_FILE = -3,
    RC_ERR_OUTPUT_FILE = -4,
    RC_ERR_COMMAND_FILE = -5,
    RC_ERR_CACHE_FILE = -6,
    RC_ERR_REQUIRES_DEVICE = -7,
    RC_ERR_REQUIRES_MATLAB = -8,
    RC_ERR_GEN_OTP_MAP = -9,
    RC_ERR_SET_VALUE = -10,
    RC_ERR_EXPECT_VALUE = -11,
    RC_ERR_STOP_ON_ERROR = -12,
    RC_ERR_DEVICE_LIST = -13,
    RC_ERR_DEVICE_SELECT = -14,
    RC_ERR_DEVICE_UNSELECT = -15,
    RC_ERR_PMBUS_WRITE = -16,
    RC_ERR_REGISTER_WRITE = -18,
    RC_ERR_PROGRAM_FIRMWARE = -19,
    RC_ERR_PROGRAM_CFG_VM = -20,
    RC_ERR_PROGRAM_CFG_NVM = -21,
    RC_ERR_PROGRAM_EXTTEMP_CAL = -22,
    RC_ERR_PROGRAM_CURRENT_CAL = -23,
    RC_ERR_MEASURE_EXTTEMP = -24,
    RC_ERR_MEASURE_CURRENT = -25,
    RC_ERR_SOFTWARE_RESET = -26,
    RC_ERR_INITIALIZE_DEVICE = -27,
    RC_ERR_DEVICE_TYPE_BAD = -28,
    RC_ERR_CONTROL_PIN = -29,
    RC_ERR_RECONNECT_TO_DEVICE = -30,
    RC_ERR_SKIP_RESET = -31,
    RC_ERR_DUPLICATE_INSTANCE = -32,
    RC_ERR_PRINT_VALUE = -34,
    RC_ERR_LPX_LOAD = -35,
    RC_ERR_LPX_USING_PART = -36,
    RC_ERR_LPX_FIND_VALUE = -37,
};

// The batch command interpreter. This build knows no batch commands yet:
// comments and empty commands pass, every other command fails as unknown.
class BatchMode : public QObject {
    Q_OBJECT

public:
    BatchMode();
    ~BatchMode() override;

    // Runs the script of the command file, or the command string when no file
    // is given; returns the first failure's code or RC_OK.
    eBatchRC execute(
        const char* commandFile, const char* commands, const char* args, bool useCurrentDevice);

    QString error() const { return m_error; }

private:
    QString m_error;
};
