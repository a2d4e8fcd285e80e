#pragma once

#include <QList>
#include <QMutex>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace vrctest {

struct CapturedMessage {
    QtMsgType type;
    QString category;
    QString file;
    QString function;
    QString text;
};

// Collects every Qt message while it lives (from any thread) and restores the
// previous handler when destroyed. Only one capture may be active at a time.
class LogCapture {
public:
    explicit LogCapture(bool forward = false);
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<CapturedMessage> messages() const;
    QStringList texts(QtMsgType type) const;
    QStringList texts() const;
    bool contains(const QString& fragment) const;
    int count(const QString& fragment) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& msg);

    mutable QMutex m_mutex;
    QList<CapturedMessage> m_messages;
    QtMessageHandler m_previous = nullptr;
    bool m_forward = false;
};

// Warnings of the code under test; the offscreen platform adds its own when
// a message box is shown, and a model reports a step that was slow on this
// machine (its load, a sanitizer), which is no fault of the code.
inline QStringList ownWarnings(const LogCapture& log)
{
    static const QRegularExpression slowStep(QStringLiteral(
        "^in-endBulkOperation \\((signal|validate) stage\\): Field \\w+ took \\d+ milliseconds$"));
    QStringList lines = log.texts(QtWarningMsg);
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                    [](const QString& line) {
                        return line.startsWith(QLatin1String("This plugin does not support"))
                            || slowStep.match(line).hasMatch();
                    }),
        lines.end());
    return lines;
}

} // namespace vrctest
