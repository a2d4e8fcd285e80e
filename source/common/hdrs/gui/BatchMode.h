#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ConfigFile;
class Device;
class DMTValue;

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

// The batch command interpreter: runs a script of ";"-separated commands on
// the working model synchronously on the caller's thread, collects an HTML
// output and keeps the batch cache (logs/batch.cache) from run to run.
class BatchMode {
    Q_DECLARE_TR_FUNCTIONS(BatchMode)

public:
    BatchMode();
    ~BatchMode();

    BatchMode(const BatchMode&) = delete;
    BatchMode& operator=(const BatchMode&) = delete;

    // Runs the script of the command file, or the command text when no file
    // is given, with "${n}" replaced by the n-th of the ";"-separated
    // arguments; all texts UTF-8. With useCurrentDevice the run borrows the
    // device manager's selected device. Returns the first failure's code.
    eBatchRC execute(
        const char* commandFile, const char* commands, const char* args, bool useCurrentDevice);

    // The HTML output of the last run.
    QString getOutput() const { return output; }
    static QString getReturnCodeText(eBatchRC code);

    // Expands the "${my_...}", "${dm_...}" and "${lpx_...}" references of an
    // expression and computes it when it looks like arithmetic. Sets error
    // only when the computation was stopped for running too long.
    QString evaluate(const QString& expression, QString& error);

    // How long one computation may run before it is stopped.
    static constexpr int defaultEvaluationLimitMs = 2000;
    void setEvaluationLimit(int milliseconds) { evaluationLimitMs = milliseconds; }

    static QString cacheFilePath();

    // Reads a command file into a command text: each line, its ";" made
    // blanks, followed by ";".
    eBatchRC parseFile(const QString& fileName, QString& commands);

    // The bus speed of every adapter the interpreter opens.
    static constexpr int i2cSpeedHz = 400000;

private:
    using Handler = eBatchRC (BatchMode::*)(QStringList& command, QString& error);
    struct SCommand;
    struct SScript;
    struct SScriptDeleter {
        void operator()(SScript* script) const;
    };

    static const QList<SCommand>& commandTable();
    eBatchRC dispatch(int line, QStringList& command, QString& error);
    bool calculatorReady() const;

    void appendOutput(const QString& text, int type);
    eBatchRC cacheLoad();
    eBatchRC cacheSave();
    void cacheDump() const;

    // Device handling (BatchModeDevices.cpp). Dropping closes the adapter of
    // an owned device only; a borrowed device's adapter stays as it is.
    void dropDevice(QString* error = nullptr);
    void adoptDevice(const QString& serialNumber, char address);
    void openAdapter(const QString& serialNumber, QString& error);
    void closeAdapter(const QString& serialNumber, QString& error);
    // Remembers whether the adapter was open before the run first touched it.
    void noteAdapter(const QString& serialNumber);
    // Gives the adapters that were open before the run back to the board
    // manager's speed and control pin.
    void restoreAdapters();
    // Lets the PmBus manager finish the requests queued so far (bounded).
    static void waitForQueuedRequests();
    static bool probe(const QString& serialNumber, char address);
    // The first address of order that answers and that accept takes (any
    // when accept is empty); 0 when none.
    static char firstAnswering(const QString& serialNumber, const QList<char>& order,
        const std::function<bool(char)>& accept);
    // firstAnswering on an adapter opened for the probe when it is closed;
    // a found address joins detectAddresses.
    char findAddress(const QString& serialNumber, const QList<char>& order,
        const std::function<bool(char)>& accept);
    char detectAddress(const QString& serialNumber);
    // detectAddress for a device that may have moved: its own address first,
    // then the bootloader's, then the others, these only when MFR_SERIAL
    // matches the device's.
    char followDevice(const QString& serialNumber, char address, const QString& mfrSerial);
    void rememberAddress(char address);
    eBatchRC initializeDevice(QString& error);
    eBatchRC reconnectToDevice(QString& error);
    eBatchRC softwareReset(QString& error);
    static QString getDMTHexCodeAddress(const QString& name, const QList<DMTValue*>& values);
    // Refuses a configuration or image made for another model than the
    // current device's.
    bool checkModel(const QString& model, QString& error, bool firmware = false) const;

    // Calibration records in the cache (BatchModeProgramming.cpp).
    static constexpr int calibrationSize = 11;
    void loadCalibration(const QString& key, double record[calibrationSize]) const;
    void saveCalibration(const QString& key, const double record[calibrationSize]);
    QString calibrationKey() const;
    // Up to 20 converted readings; false (nothing averaged) when one fails.
    bool readSeries(int command, double& average, QString& error);

    QString resolveReference(const QString& name, bool& found) const;
    // Lets go of the run's script engine.
    void dropScript();

    eBatchRC doLoad(QStringList& command, QString& error);
    eBatchRC doSave(QStringList& command, QString& error);
    eBatchRC doDeviceType(QStringList& command, QString& error);
    eBatchRC doSetValue(QStringList& command, QString& error);
    eBatchRC doPrintValue(QStringList& command, QString& error);
    eBatchRC doExpectValue(QStringList& command, QString& error);
    eBatchRC doGenOtpMap(QStringList& command, QString& error);
    eBatchRC doStopOnError(QStringList& command, QString& error);
    eBatchRC doSkipReset(QStringList& command, QString& error);
    eBatchRC doLPXLoad(QStringList& command, QString& error);
    eBatchRC doLPXFindValue(QStringList& command, QString& error);
    eBatchRC doLPXUsingPart(QStringList& command, QString& error);
    eBatchRC doDeviceList(QStringList& command, QString& error);
    eBatchRC doDeviceSelect(QStringList& command, QString& error);
    eBatchRC doDeviceUnselect(QStringList& command, QString& error);
    eBatchRC doControlPin(QStringList& command, QString& error);
    eBatchRC doPmBusWrite(QStringList& command, QString& error);
    eBatchRC doPmBusRead(QStringList& command, QString& error);
    eBatchRC doRegisterWrite(QStringList& command, QString& error);
    eBatchRC doProgramConfigVolatile(QStringList& command, QString& error);
    eBatchRC doProgramConfigNonvolatile(QStringList& command, QString& error);
    eBatchRC doProgramFirmware(QStringList& command, QString& error);
    // The working configuration as the device takes it: generated for its
    // revision and cut to its configuration ranges.
    QMap<int, int> configurationImage() const;
    eBatchRC doMeasureExttemp(QStringList& command, QString& error);
    eBatchRC doMeasureCurrent(QStringList& command, QString& error);
    eBatchRC doProgramExttempCal(QStringList& command, QString& error);
    eBatchRC doProgramCurrentCal(QStringList& command, QString& error);
    eBatchRC findLpxValue(const QString& groupPattern, const QString& fieldPattern,
        const QString& valuePattern, QString& error);

    QElapsedTimer timer;
    std::unique_ptr<ConfigFile> configFile;
    // Guarded: events run during a long computation may remove a borrowed
    // device; the next device command then finds none.
    QPointer<Device> device;
    // The device was made by the interpreter (else borrowed from the device
    // manager, never deleted here).
    bool ownsDevice = false;
    // Addresses to probe, in order; grows through the interpreter's life.
    QList<char> detectAddresses;
    // Control-pin state per adapter last set by "control_pin".
    QMap<QString, bool> controlPins;
    // Per adapter touched in the run: whether it was open before.
    QMap<QString, bool> adapterWasOpen;
    bool stopOnError = true;
    bool skipReset = false;
    QMap<QString, QStringList> cache;
    QMap<QString, QString> variables;
    QMap<QString, QString> lpxMap;
    QString error;
    QString output;

    // One script engine serves a run; made on first use.
    std::unique_ptr<SScript, SScriptDeleter> script;
    int evaluationLimitMs = defaultEvaluationLimitMs;
};
