#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QtGlobal>

#include <functional>

// The origin of one log message, carried through queued signals.
struct SMessageLogContext {
    QString category;
    QString file;
    int line = 0;
    QString function;
};
Q_DECLARE_METATYPE(SMessageLogContext)

// Receives every Qt message once logging has started: writes one line per
// message into the rotating log file (an encoded record unless Expert mode),
// keeps the texts of errors, forwards messages to the log dock and adapter
// commands to the communications dock, and ends the process on a fatal
// message. All state is process-wide; the object exists for its signals.
class Logger : public QObject {
    Q_OBJECT

public:
    static Logger* instance();

    explicit Logger(QObject* parent = nullptr);
    ~Logger() override;

    // Prepares the folder, rotates the files, captures the standard streams in
    // Debug mode, opens the log, writes the header and installs the handler.
    void startLogging();
    static bool isStarted();

    static QString logFilePath();
    static QString logDirPath();

    // A copy of the texts of every warning and fatal message so far.
    static QStringList errors();

    // "[D]", "[E]", "[I]", "[F]" for the Qt message types 0 to 3, "[]" else.
    static QString messageTypeText(int type);

    static void messageHandler(
        QtMsgType type, const QMessageLogContext& context, const QString& msg);

    // The line written for one message before encoding: seven columns padded
    // to their widths; a message of several lines shows "..." in its column
    // and follows the line whole.
    static QString formatLogLine(
        const QDateTime& time, int type, const QMessageLogContext& context, const QString& msg);

    // Called by the adapter driver after each command it issued. Returns at
    // once while the communications dock is hidden; otherwise copies the
    // command text and the responseLen response bytes and emits signalCmd.
    // Takes no ownership of the buffers.
    static void logCmd(void* ftHandle, const char* command, char* response, int responseLen,
        const QString& error, int errorCode, int responseTimeoutUs);

    // Writes the decoded text of an encoded log file to fileName + ".txt".
    static bool decryptLogFile(const QString& fileName, QString& error);

    // Start-up and shutdown blocks (critical messages, line by line).
    static void logStartup();
    static void logShutdown(int exitCode);
    // The adapter's commands-used block; the project layer registers the
    // writer at start-up, until then nothing is written.
    static void logCommandsUsed();
    static void setCommandsUsedDump(std::function<void()> dump);

    // The number of archives kept for a -logCount value: 10 for 0 or less,
    // at most maxArchiveCount.
    static int archiveCountFor(int requested);
    static constexpr int maxArchiveCount = 99;

    // Rotates L, L1 .. L(N-1) to L1 .. LN (with their .stdout/.stderr
    // captures), deleting LN first.
    static void rotateLogFiles(const QString& logFilePath, int archiveCount);

signals:
    void signalLog(QDateTime dt, int type, SMessageLogContext context, QString msg);
    void signalCmd(void* ftHandle, QByteArray command, QByteArray response, int responseLen,
        QString error, int errorCode, int responseTimeoutUs);
    void signalErrorLogged();

private:
    static void ensureLogFolder();
    static void captureStdStreams();
};

// A text stream into a buffer of its own; logs the whole buffer as one debug
// message when it goes out of scope.
class LogTextStream : public QTextStream {
public:
    LogTextStream();
    ~LogTextStream() override;

private:
    QString m_buffer;
};
