#include "BatchMode.h"

#include "ConfigFile.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "MatlabCalculator.h"
#include "SlaveManager.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

struct BatchMode::SCommand {
    const char* name;
    int minArgs;
    int maxArgs; // -1: no upper bound
    bool needsDevice;
    bool needsCalculator;
    Handler handler;
};

namespace {

const QMap<int, const char*>& returnCodeNames()
{
    static const QMap<int, const char*> names = {
        { RC_OK, "RC_OK" },
        { RC_ERR_UNKNOWN_COMMAND, "RC_ERR_UNKNOWN_COMMAND" },
        { RC_ERR_COMMAND_LINE, "RC_ERR_COMMAND_LINE" },
        { RC_ERR_INPUT_FILE, "RC_ERR_INPUT_FILE" },
        { RC_ERR_OUTPUT_FILE, "RC_ERR_OUTPUT_FILE" },
        { RC_ERR_COMMAND_FILE, "RC_ERR_COMMAND_FILE" },
        { RC_ERR_CACHE_FILE, "RC_ERR_CACHE_FILE" },
        { RC_ERR_REQUIRES_DEVICE, "RC_ERR_REQUIRES_DEVICE" },
        { RC_ERR_REQUIRES_MATLAB, "RC_ERR_REQUIRES_MATLAB" },
        { RC_ERR_GEN_OTP_MAP, "RC_ERR_GEN_OTP_MAP" },
        { RC_ERR_SET_VALUE, "RC_ERR_SET_VALUE" },
        { RC_ERR_EXPECT_VALUE, "RC_ERR_EXPECT_VALUE" },
        { RC_ERR_STOP_ON_ERROR, "RC_ERR_STOP_ON_ERROR" },
        { RC_ERR_DEVICE_LIST, "RC_ERR_DEVICE_LIST" },
        { RC_ERR_DEVICE_SELECT, "RC_ERR_DEVICE_SELECT" },
        { RC_ERR_DEVICE_UNSELECT, "RC_ERR_DEVICE_UNSELECT" },
        { RC_ERR_PMBUS_WRITE, "RC_ERR_PMBUS_WRITE" },
        { RC_ERR_REGISTER_WRITE, "RC_ERR_REGISTER_WRITE" },
        { RC_ERR_PROGRAM_FIRMWARE, "RC_ERR_PROGRAM_FIRMWARE" },
        { RC_ERR_PROGRAM_CFG_VM, "RC_ERR_PROGRAM_CFG_VM" },
        { RC_ERR_PROGRAM_CFG_NVM, "RC_ERR_PROGRAM_CFG_NVM" },
        { RC_ERR_PROGRAM_EXTTEMP_CAL, "RC_ERR_PROGRAM_EXTTEMP_CAL" },
        { RC_ERR_PROGRAM_CURRENT_CAL, "RC_ERR_PROGRAM_CURRENT_CAL" },
        { RC_ERR_MEASURE_EXTTEMP, "RC_ERR_MEASURE_EXTTEMP" },
        { RC_ERR_MEASURE_CURRENT, "RC_ERR_MEASURE_CURRENT" },
        { RC_ERR_SOFTWARE_RESET, "RC_ERR_SOFTWARE_RESET" },
        { RC_ERR_INITIALIZE_DEVICE, "RC_ERR_INITIALIZE_DEVICE" },
        { RC_ERR_DEVICE_TYPE_BAD, "RC_ERR_DEVICE_TYPE_BAD" },
        { RC_ERR_CONTROL_PIN, "RC_ERR_CONTROL_PIN" },
        { RC_ERR_RECONNECT_TO_DEVICE, "RC_ERR_RECONNECT_TO_DEVICE" },
        { RC_ERR_SKIP_RESET, "RC_ERR_SKIP_RESET" },
        { RC_ERR_DUPLICATE_INSTANCE, "RC_ERR_DUPLICATE_INSTANCE" },
        { RC_ERR_PRINT_VALUE, "RC_ERR_PRINT_VALUE" },
        { RC_ERR_LPX_LOAD, "RC_ERR_LPX_LOAD" },
        { RC_ERR_LPX_USING_PART, "RC_ERR_LPX_USING_PART" },
        { RC_ERR_LPX_FIND_VALUE, "RC_ERR_LPX_FIND_VALUE" },
    };
    return names;
}

// The text as a C "%s" of its Latin-1 bytes would print it.
QString latin1(const QString& text)
{
    return QString::fromLatin1(text.toLatin1());
}

// Reads the cache's data-stream form (a QMap<QString, QStringList>) entry by
// entry, so that a damaged count cannot make it reserve huge lists.
bool readCache(QIODevice& file, QMap<QString, QStringList>& map)
{
    QDataStream in(&file);
    quint32 entries = 0;
    in >> entries;
    for (quint32 i = 0; i < entries && in.status() == QDataStream::Ok; ++i) {
        QString key;
        quint32 count = 0;
        in >> key >> count;
        QStringList list;
        for (quint32 j = 0; j < count && in.status() == QDataStream::Ok; ++j) {
            QString item;
            in >> item;
            list << item;
        }
        map.insert(key, list);
    }
    return in.status() == QDataStream::Ok;
}

} // namespace

BatchMode::BatchMode()
    : configFile(std::make_unique<ConfigFile>()), detectAddresses(SlaveManager::scanAddresses())
{
}

BatchMode::~BatchMode()
{
    dropScript();
    dropDevice();
    restoreAdapters();
}

const QList<BatchMode::SCommand>& BatchMode::commandTable()
{
    static const QList<SCommand> table = {
        { "load", 1, 1, false, false, &BatchMode::doLoad },
        { "save", 1, 1, false, true, &BatchMode::doSave },
        { "print_value", 1, -1, false, true, &BatchMode::doPrintValue },
        { "set_value", 2, -1, false, true, &BatchMode::doSetValue },
        { "expect_value", 1, -1, false, true, &BatchMode::doExpectValue },
        { "gen_otp_map", 0, 0, false, true, &BatchMode::doGenOtpMap },
        { "stop_on_error", 1, 1, false, false, &BatchMode::doStopOnError },
        { "skip_reset", 1, 1, false, false, &BatchMode::doSkipReset },
        { "device_type", 1, 1, false, false, &BatchMode::doDeviceType },
        { "lpx_load", 1, 1, false, false, &BatchMode::doLPXLoad },
        { "lpx_using_part", 1, 1, false, false, &BatchMode::doLPXUsingPart },
        { "lpx_find_value", 3, 3, false, false, &BatchMode::doLPXFindValue },
        { "device_list", 0, 0, false, false, &BatchMode::doDeviceList },
        { "device_select", 1, 1, false, false, &BatchMode::doDeviceSelect },
        { "device_unselect", 0, 0, false, false, &BatchMode::doDeviceUnselect },
        { "control_pin", 1, 1, true, false, &BatchMode::doControlPin },
        { "pmbus_write", 3, 3, true, false, &BatchMode::doPmBusWrite },
        { "pmbus_read", 2, 2, true, false, &BatchMode::doPmBusRead },
        { "register_write", 2, 3, true, false, &BatchMode::doRegisterWrite },
        { "program_config_volatile", 0, 0, true, true, &BatchMode::doProgramConfigVolatile },
        { "program_config_nonvolatile", 0, 0, true, true, &BatchMode::doProgramConfigNonvolatile },
        { "program_firmware", 1, 1, true, false, &BatchMode::doProgramFirmware },
        { "measure_exttemp", 1, 1, true, true, &BatchMode::doMeasureExttemp },
        { "measure_current_low", 1, 1, true, true, &BatchMode::doMeasureCurrent },
        { "measure_current_high", 1, 1, true, true, &BatchMode::doMeasureCurrent },
        { "program_exttemp_calibration", 0, 0, true, true, &BatchMode::doProgramExttempCal },
        { "program_current_calibration", 0, 0, true, true, &BatchMode::doProgramCurrentCal },
    };
    return table;
}

QString BatchMode::getReturnCodeText(eBatchRC code)
{
    return QString::fromLatin1(returnCodeNames().value(int(code), "???"));
}

QString BatchMode::cacheFilePath()
{
    return applicationFolder() + QStringLiteral("/logs/batch.cache");
}

eBatchRC BatchMode::execute(
    const char* commandFile, const char* commands, const char* args, bool useCurrentDevice)
{
    error.clear();
    output.clear();
    dropDevice();
    if (useCurrentDevice) {
        // Multi-transfer sequences of the pages must not interleave with ours.
        waitForQueuedRequests();
        device = DeviceManager::instance()->getSelectedDevice();
    }
    timer.start();

    eBatchRC result = cacheLoad();
    if (result != RC_OK) {
        dropDevice();
        return result;
    }
    cacheDump();

    QString text;
    if (commandFile) {
        result = parseFile(QString::fromUtf8(commandFile), text);
        if (result != RC_OK) {
            dropDevice();
            return result;
        }
    } else {
        text = QString::fromUtf8(commands);
    }

    if (args) {
        const QStringList values = QString::fromUtf8(args).split(QLatin1Char(';'));
        for (int i = 1; i <= values.size(); ++i)
            text.replace(QStringLiteral("${%1}").arg(i), values.at(i - 1), Qt::CaseSensitive);
    }

    const QStringList script = text.split(QLatin1Char(';'));
    qDebug().noquote() << "this is the command list" << script;

    static const QRegularExpression blanks(QStringLiteral("[\\s]+"));
    for (int i = 0; i < script.size(); ++i) {
        error.clear();
        QStringList command = script.at(i).split(blanks, Qt::SkipEmptyParts);
        const QString name = command.value(0);
        appendOutput(
            QStringLiteral("batch execute: %1\n").arg(latin1(command.join(QLatin1Char(' ')))), 0);
        if (!name.startsWith(QLatin1Char('#')) && !name.trimmed().isEmpty()) {
            const eBatchRC code = dispatch(i + 1, command, error);
            if (code != RC_OK) {
                appendOutput(QStringLiteral("\nBATCH ERROR  : command '%1', error '%2'\n\n")
                                 .arg(latin1(name), latin1(error)),
                    1);
                if (result == RC_OK)
                    result = code;
            }
        }
        if (result != RC_OK && stopOnError)
            break;
    }

    dropDevice();
    restoreAdapters();
    dropScript();
    if (result == RC_OK)
        result = cacheSave();
    cacheDump();

    appendOutput(QStringLiteral("\nBATCH RETURN : %1 (%2)\nBATCH TIME   : %3 seconds\n\n")
                     .arg(latin1(getReturnCodeText(result)))
                     .arg(int(result))
                     .arg(timer.elapsed() / 1000),
        -1);
    return result;
}

eBatchRC BatchMode::dispatch(int line, QStringList& command, QString& error)
{
    const QString& name = command.first();
    const int argCount = command.size() - 1;
    for (const SCommand& entry : commandTable()) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) != 0
            || argCount < entry.minArgs || (entry.maxArgs >= 0 && argCount > entry.maxArgs)) {
            continue;
        }
        if (entry.needsDevice && !device) {
            error = tr("This command requires a current device");
            return RC_ERR_REQUIRES_DEVICE;
        }
        if (entry.needsCalculator && !calculatorReady()) {
            error = tr("This command requires MATLAB");
            return RC_ERR_REQUIRES_MATLAB;
        }
        return (this->*entry.handler)(command, error);
    }
    error = tr("Line %1, unknown or incorrect arguments to batch command (%2)").arg(line).arg(name);
    return RC_ERR_UNKNOWN_COMMAND;
}

bool BatchMode::calculatorReady() const
{
    SGlobalModel* record = currentGlobalModel;
    return !record || !record->matlabCalculator
        || record->matlabCalculator->runPendingCalculations();
}

void BatchMode::appendOutput(const QString& text, int type)
{
    QString html = text;
    html.replace(QLatin1String("batch execute:"), QLatin1String("    :"));
    html = html.toHtmlEscaped();
    html.replace(QLatin1String("\n"), QLatin1String("<br>"));

    QString bare = html;
    bare = bare.remove(QLatin1String("<br>")).trimmed();
    if (bare.isEmpty() || bare.startsWith(QLatin1Char(':')))
        output += html;
    else
        output += QStringLiteral("<font color=blue>%1</font>").arg(html);

    if (ModeFlags::batch) {
        std::fputs(text.toLatin1().constData(), stdout);
        std::fflush(stdout);
    }

    switch (type) {
    case 0:
        qDebug().noquote() << text;
        break;
    case 1:
        qWarning().noquote() << text;
        break;
    case 2:
    case 3:
        qCritical().noquote() << text;
        break;
    default:
        break;
    }
}

eBatchRC BatchMode::cacheLoad()
{
    const QString path = cacheFilePath();
    QFile file(path);
    if (!file.exists()) {
        cache.clear();
        return RC_OK;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << tr("Failed to open %1").arg(path);
        return RC_ERR_CACHE_FILE;
    }
    QMap<QString, QStringList> loaded;
    const bool intact = readCache(file, loaded);
    file.close();
    if (intact) {
        cache = loaded;
        return RC_OK;
    }

    // Keep a damaged cache for inspection instead of letting the next save
    // overwrite the records it still holds.
    const QString aside = path + QStringLiteral(".damaged");
    QFile::remove(aside);
    if (!QFile::rename(path, aside)) {
        qWarning().noquote()
            << tr("Failed to move the damaged batch cache %1 to %2").arg(path, aside);
        return RC_ERR_CACHE_FILE;
    }
    cache.clear();
    appendOutput(tr("WARNING: the batch cache %1 was damaged; it was moved to %2 and the run "
                    "starts with an empty cache\n")
                     .arg(path, aside),
        1);
    return RC_OK;
}

eBatchRC BatchMode::cacheSave()
{
    const QString path = cacheFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << tr("Failed to open %1").arg(path);
        return RC_ERR_CACHE_FILE;
    }
    QDataStream out(&file);
    out << cache;
    if (out.status() != QDataStream::Ok || !file.commit()) {
        qWarning().noquote() << tr("Failed to write %1").arg(path);
        return RC_ERR_CACHE_FILE;
    }
    return RC_OK;
}

void BatchMode::cacheDump() const
{
    qDebug().noquote() << QStringLiteral("Batch cache contains %1 items").arg(cache.size());
    qDebug() << cache;
}

eBatchRC BatchMode::parseFile(const QString& fileName, QString& commands)
{
    commands.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << QStringLiteral("Problem loading command file %1").arg(fileName);
        return RC_ERR_COMMAND_FILE;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    // Read whole: appending line by line copies the growing text each time.
    // Each line, its ";" made blanks, ends with ";" in place of its line end
    // (text mode has dropped the carriage returns).
    commands = in.readAll();
    commands.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (!commands.isEmpty() && !commands.endsWith(QLatin1Char('\n')))
        commands += QLatin1Char('\n');
    commands.replace(QLatin1Char('\n'), QLatin1Char(';'));
    return RC_OK;
}
