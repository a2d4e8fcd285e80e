#include "Logger.h"

#include "Globals.h"
#include "Helpers.h"
#include "Settings.h"
#include "TextRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QRecursiveMutex>
#include <QSaveFile>
#include <QSettings>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// The header that declares LogTextStream: its lines carry it as their file.
const char* const logTextStreamFile = "source/common/hdrs/core/Logger.h";

const char* const headerText
    = QT_TRANSLATE_NOOP("Logger", "Message | Time | Type | Category | File | Line | Function");

// The logger's process-wide state. The lock is recursive: receivers of the
// logger's signals that run at once on the logging thread may log too.
struct LoggerState {
    QRecursiveMutex lock;
    QFile* file = nullptr;
    QTextStream* stream = nullptr;
    bool encode = true;
    std::atomic<bool> started { false };
    QStringList errors;
    // The docks' switches change on the GUI thread and are read on every
    // logging thread: the logger follows them here.
    std::atomic<bool> showLog { false };
    std::atomic<bool> showComms { false };
};

LoggerState& state()
{
    static LoggerState s;
    return s;
}

QString defaultLogFilePath()
{
    const QByteArray& name = startupValues().logFileName;
    if (!name.isEmpty())
        return QString::fromUtf8(name);
    // The folder, "logs/", the program name and ".log".
    return applicationFolder() + QLatin1String("/logs/VRCXGui.log");
}

QString baseName(const char* file)
{
    if (!file)
        return QString();
    const char* name = file;
    for (const char* p = file; *p; ++p) {
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    return QString::fromUtf8(name);
}

QString onOff(bool flag)
{
    return flag ? QStringLiteral("on") : QStringLiteral("off");
}

// Writes one record (or plain line in Expert mode) and flushes. Lock held.
void writeRecord(LoggerState& s, const QString& text)
{
    if (!s.stream)
        return;
    if (s.encode) {
        QString error;
        *s.stream << encryptText(text, 0, error);
    } else {
        *s.stream << text;
    }
    *s.stream << '\n';
    s.stream->flush();
    // A failed write (disk full) would stop the stream for good and pile up
    // every later line in memory; the file keeps what it could not write and
    // retries it with the next line.
    if (s.stream->status() != QTextStream::Ok)
        s.stream->resetStatus();
}

// Logs a block line by line; the part after the last line feed is logged too.
void logLines(const QString& block, const char* file, int line, const char* function)
{
    const QStringList lines = block.split(QLatin1Char('\n'));
    for (const QString& text : lines)
        QMessageLogger(file, line, function).critical("%s", text.toUtf8().constData());
}

} // namespace

Logger* Logger::instance()
{
    static Logger* logger = new Logger();
    return logger;
}

Logger::Logger(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<SMessageLogContext>("SMessageLogContext");
    LoggerState& s = state();
    QMutexLocker locker(&s.lock);
    if (!s.file)
        s.file = new QFile(defaultLogFilePath());
    s.started = false;
    s.encode = !ModeFlags::expert;
    s.showLog = viewLog.value();
    s.showComms = viewComms.value();
    connect(
        &viewLog, &DMTBoolean::signalValue, this, [](bool on) { state().showLog = on; },
        Qt::DirectConnection);
    connect(
        &viewComms, &DMTBoolean::signalValue, this, [](bool on) { state().showComms = on; },
        Qt::DirectConnection);
}

Logger::~Logger()
{
    LoggerState& s = state();
    QMutexLocker locker(&s.lock);
    if (s.started)
        qInstallMessageHandler(nullptr);
    s.started = false;
    if (s.stream) {
        s.stream->flush();
        delete s.stream;
        s.stream = nullptr;
    }
    if (s.file) {
        s.file->close();
        delete s.file;
        s.file = nullptr;
    }
}

void Logger::startLogging()
{
    if (ModeFlags::noLog)
        return;

    LoggerState& s = state();
    QMutexLocker locker(&s.lock);
    if (s.started)
        return;

    ensureLogFolder();
    rotateLogFiles(s.file->fileName(), archiveCountFor(startupValues().archiveCount));
    if (ModeFlags::debug)
        captureStdStreams();

    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text;
    if (ModeFlags::debug)
        mode |= QIODevice::Unbuffered;
    if (s.file->open(mode)) {
        s.stream = new QTextStream(s.file);
        s.stream->setCodec("UTF-8");
        writeRecord(s, tr(headerText));
    }

    qInstallMessageHandler(&Logger::messageHandler);
    s.started = true;
}

bool Logger::isStarted()
{
    return state().started;
}

QString Logger::logFilePath()
{
    LoggerState& s = state();
    QMutexLocker locker(&s.lock);
    return QFileInfo(s.file ? s.file->fileName() : defaultLogFilePath()).absoluteFilePath();
}

QString Logger::logDirPath()
{
    return QFileInfo(logFilePath()).absolutePath();
}

QStringList Logger::errors()
{
    LoggerState& s = state();
    QMutexLocker locker(&s.lock);
    return s.errors;
}

QString Logger::messageTypeText(int type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("[D]");
    case QtWarningMsg:
        return QStringLiteral("[E]");
    case QtCriticalMsg:
        return QStringLiteral("[I]");
    case QtFatalMsg:
        return QStringLiteral("[F]");
    default:
        return QStringLiteral("[]");
    }
}

QString Logger::formatLogLine(
    const QDateTime& time, int type, const QMessageLogContext& context, const QString& msg)
{
    const bool multiLine = msg.contains(QLatin1Char('\n'));
    const QLatin1String separator(" | ");
    QString line;
    line.reserve(msg.size() + 140);
    line += multiLine ? QStringLiteral("...") : msg;
    line += separator;
    line += time.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")).rightJustified(20);
    line += separator;
    line += messageTypeText(type).rightJustified(3);
    line += separator;
    line += QString::fromUtf8(context.category ? context.category : "").rightJustified(20);
    line += separator;
    line += baseName(context.file).rightJustified(20);
    line += separator;
    line += QString::number(context.line).rightJustified(5);
    line += separator;
    line += QString::fromUtf8(context.function ? context.function : "").rightJustified(50);
    if (multiLine) {
        line += QLatin1Char('\n');
        line += msg;
    }
    return line;
}

void Logger::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    // Qt's own categories (qt.qpa.xcb, ...) report the platform's troubles,
    // not errors of this program: their warnings are logged as information.
    if (type == QtWarningMsg && context.category && qstrncmp(context.category, "qt.", 3) == 0)
        type = QtCriticalMsg;

    LoggerState& s = state();
    QMutexLocker locker(&s.lock);

    const QDateTime now = QDateTime::currentDateTime();
    writeRecord(s, formatLogLine(now, type, context, msg));

    Logger* logger = instance();
    if (type == QtWarningMsg || type == QtFatalMsg) {
        s.errors.append(msg);
        emit logger->signalErrorLogged();
    }

    if ((type != QtDebugMsg || ModeFlags::expert) && s.showLog) {
        SMessageLogContext origin;
        origin.category = QString::fromUtf8(context.category ? context.category : "");
        origin.file = QString::fromUtf8(context.file ? context.file : "");
        origin.line = context.line;
        origin.function = QString::fromUtf8(context.function ? context.function : "");
        emit logger->signalLog(now, int(type), origin, msg);
    }

    if (type == QtFatalMsg) {
        const QString text
            = tr("Logger is aborting the application as a fatal error has been encountered.\n");
        if (s.stream) {
            writeRecord(s, text);
            s.file->close();
        }
        std::fflush(stdout);
        std::fflush(stderr);
        // No exit handlers: they could wait on threads that wait on this lock.
        std::_Exit(-99);
    }
}

void Logger::logCmd(void* ftHandle, const char* command, char* response, int responseLen,
    const QString& error, int errorCode, int responseTimeoutUs)
{
    if (!state().showComms)
        return;
    const QByteArray commandCopy(command ? command : "");
    const QByteArray responseCopy
        = (response && responseLen > 0) ? QByteArray(response, responseLen) : QByteArray();
    emit instance()->signalCmd(
        ftHandle, commandCopy, responseCopy, responseLen, error, errorCode, responseTimeoutUs);
}

bool Logger::decryptLogFile(const QString& fileName, QString& error)
{
    const QString outputName = fileName + QStringLiteral(".txt");
    error.clear();

    // The output is touched only once the input proved readable, and written
    // through a temporary file: a failed run leaves an existing output alone.
    QFile input(fileName);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = tr("Failed to open %1 for decryption (reading)").arg(fileName);
        return false;
    }

    QSaveFile output(outputName);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = tr("Failed to open %1 for decryption (writing)").arg(outputName);
        return false;
    }

    QTextStream in(&input);
    QTextStream out(&output);
    out.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        QString decodeError;
        const QString text = decryptText(line, 0, decodeError);
        if (!decodeError.isEmpty()) {
            error = tr("Unable to decrypt text in filename '%1'.\nIt may already be "
                       "unencrypted.")
                        .arg(QFileInfo(fileName).fileName());
            break;
        }
        out << text << '\n';
    }
    out.flush();
    if (error.isEmpty() && (out.status() != QTextStream::Ok || !output.commit()))
        error = tr("Failed to open %1 for decryption (writing)").arg(outputName);
    if (!error.isEmpty())
        output.cancelWriting();
    return error.isEmpty();
}

namespace {
std::function<void()>& commandsUsedDump()
{
    static std::function<void()> dump;
    return dump;
}
} // namespace

void Logger::setCommandsUsedDump(std::function<void()> dump)
{
    commandsUsedDump() = std::move(dump);
}

void Logger::logCommandsUsed()
{
    const std::function<void()> dump = commandsUsedDump();
    if (dump)
        dump();
}

void Logger::logStartup()
{
    const SStartupValues& values = startupValues();
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    QString block;
    QTextStream out(&block);
    out << "--- STARTUP CUSTOMER BUILD ---\n";
    out << QStringLiteral("  Registry        : %1\n").arg(QSettings().fileName());
    out << QStringLiteral("  UserName        : %1\n")
               .arg(env.value(QStringLiteral("USERNAME"), QStringLiteral("unknown")));
    out << QStringLiteral("  AppPath         : %1\n").arg(applicationFolder());
    out << QStringLiteral("  LibPath         : %1\n")
               .arg(QCoreApplication::libraryPaths().join(QLatin1Char(';')));
    out << QStringLiteral("  SysPath         : %1\n")
               .arg(env.value(QStringLiteral("PATH"), QStringLiteral("unknown")));
    out << QStringLiteral("  Command line    : %1\n")
               .arg(QCoreApplication::arguments().join(QLatin1Char(' ')));
    out << "\n";
    out << QStringLiteral("  %1 %2\n")
               .arg(getApplicationName(), QStringLiteral("Version ") + getApplicationVersion());
    out << QStringLiteral("  --Debug mode    : %1\n").arg(onOff(ModeFlags::debug));
    out << QStringLiteral("  --Expert mode   : %1\n").arg(onOff(ModeFlags::expert));
    out << QStringLiteral("  --Developer mode: %1\n").arg(onOff(ModeFlags::developer));
    out << QStringLiteral("  --Batch mode    : %1\n").arg(onOff(ModeFlags::batch));
    out << QStringLiteral("  --FPGA mode     : %1\n").arg(onOff(ModeFlags::fpga));
    out << QStringLiteral("  --HTOL mode     : %1\n").arg(onOff(ModeFlags::htol));
    out << QStringLiteral("  --NoMatlab mode : %1\n").arg(onOff(!ModeFlags::matlab));
    out << QStringLiteral("  --NoBulk mode   : %1\n").arg(onOff(ModeFlags::noBulk));
    out << QStringLiteral("  --NoLog mode    : %1\n").arg(onOff(ModeFlags::noLog));
    out << QStringLiteral("  --Language      : %1\n").arg(QString::fromLatin1(values.languageCode));
    out << QStringLiteral("  --LogFile       : %1\n").arg(QString::fromUtf8(values.logFileName));
    out << QStringLiteral("  --CmdFile       : %1\n").arg(QString::fromLatin1(values.commandFile));
    out << QStringLiteral("  --CmdStr        : %1\n")
               .arg(QString::fromLatin1(values.commandString));
    out << QStringLiteral("  --CmdArgs       : %1\n").arg(QString::fromLatin1(values.commandArgs));
    out << QStringLiteral("  --SysTrans      : %1\n")
               .arg(values.systemTranslationLoaded ? QStringLiteral("loaded")
                                                   : QStringLiteral("not loaded"));
    out << QStringLiteral("  --AppTrans      : %1\n")
               .arg(values.applicationTranslationLoaded ? QStringLiteral("loaded")
                                                        : QStringLiteral("not loaded"));
    out << QStringLiteral("  --Locale        : %1\n").arg(QLocale().name());
    out.flush();

    logLines(block, __FILE__, __LINE__, Q_FUNC_INFO);

    LoggerState& s = state();
    bool noStream;
    QString name;
    {
        QMutexLocker locker(&s.lock);
        noStream = !s.stream;
        name = s.file ? s.file->fileName() : defaultLogFilePath();
    }
    if (noStream && !ModeFlags::noLog)
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
            .warning(
                "%s", QStringLiteral("Failed to open log file %1").arg(name).toUtf8().constData());
}

void Logger::logShutdown(int exitCode)
{
    const QString model = globalDeviceModel.toString();
    QString block;
    QTextStream out(&block);
    out << "--- SHUTDOWN ---\n";
    out << QStringLiteral("  Model %1, type %2\n")
               .arg(model, QString::number(globalDeviceModel.optionValue(model), 'g'));
    out << "  Shutting down\n";
    out << QStringLiteral("  Exit code %1\n").arg(exitCode);
    out.flush();
    logLines(block, __FILE__, __LINE__, Q_FUNC_INFO);
}

int Logger::archiveCountFor(int requested)
{
    if (requested <= 0)
        return 10;
    return qMin(requested, maxArchiveCount);
}

void Logger::rotateLogFiles(const QString& logFilePath, int archiveCount)
{
    const QFileInfo info(logFilePath);
    const QDir folder = info.absoluteDir();
    if (!folder.exists())
        return;
    const QString base = folder.absoluteFilePath(info.fileName());
    const int count = archiveCountFor(archiveCount);
    const QStringList captures
        = { QString(), QStringLiteral(".stdout"), QStringLiteral(".stderr") };

    // Only files rotate: a folder that carries one of the names stays put.
    const auto isFile = [](const QString& path) { return QFileInfo(path).isFile(); };
    const QString oldest = base + QString::number(count);
    for (const QString& suffix : captures) {
        if (isFile(oldest + suffix))
            QFile::remove(oldest + suffix);
    }
    for (int i = count - 1; i >= 0; --i) {
        const QString source = i == 0 ? base : base + QString::number(i);
        const QString target = base + QString::number(i + 1);
        for (const QString& suffix : captures) {
            if (isFile(source + suffix) && !QFile::exists(target + suffix))
                QFile::rename(source + suffix, target + suffix);
        }
    }
}

void Logger::ensureLogFolder()
{
    LoggerState& s = state();
    const QString folder = QFileInfo(s.file->fileName()).absolutePath();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
}

void Logger::captureStdStreams()
{
    LoggerState& s = state();
    const QFileInfo info(s.file->fileName());
    const QString base = info.absolutePath() + QDir::separator() + info.fileName();
    // A failed reopen would close the stream, and the next file opened would
    // take its place: a stream moves only once its capture file could be made.
    const auto capture = [](const QString& path, FILE* stream) {
        const QByteArray name = path.toUtf8();
        FILE* probe = std::fopen(name.constData(), "w+");
        if (!probe)
            return;
        std::fclose(probe);
        std::freopen(name.constData(), "w+", stream);
    };
    capture(base + QStringLiteral(".stdout"), stdout);
    capture(base + QStringLiteral(".stderr"), stderr);
}

LogTextStream::LogTextStream()
{
    setString(&m_buffer, QIODevice::ReadWrite);
}

LogTextStream::~LogTextStream()
{
    flush();
    QMessageLogger(logTextStreamFile, __LINE__, Q_FUNC_INFO)
        .debug("%s", m_buffer.toUtf8().constData());
}
