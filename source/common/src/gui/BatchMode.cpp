#include "BatchMode.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

BatchMode::BatchMode() = default;

BatchMode::~BatchMode() = default;

eBatchRC BatchMode::execute(
    const char* commandFile, const char* commands, const char* args, bool useCurrentDevice)
{
    Q_UNUSED(args)
    Q_UNUSED(useCurrentDevice)
    m_error.clear();

    QString script;
    if (commandFile && *commandFile) {
        QFile file(QString::fromLocal8Bit(commandFile));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            m_error = tr("Failed to open command file %1").arg(file.fileName());
            qWarning().noquote() << m_error;
            return RC_ERR_COMMAND_FILE;
        }
        QTextStream in(&file);
        while (!in.atEnd())
            script += in.readLine().replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(';');
    } else if (commands) {
        script = QString::fromLocal8Bit(commands);
    }

    eBatchRC result = RC_OK;
    const QRegularExpression blanks(QStringLiteral("[\\s]+"));
    for (const QString& command : script.split(QLatin1Char(';'))) {
        const QStringList parts = command.split(blanks, Qt::SkipEmptyParts);
        if (parts.isEmpty() || parts.first().startsWith(QLatin1Char('#')))
            continue;
        m_error = tr("Unknown command '%1'").arg(parts.first());
        qWarning().noquote() << m_error;
        if (result == RC_OK)
            result = RC_ERR_UNKNOWN_COMMAND;
    }
    return result;
}
