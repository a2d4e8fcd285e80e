#include "Assistant.h"

#include "Globals.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QObject>
#include <QProcess>

namespace {

const char* const helpNamespace = "vexal.quorvantpelmora";

QString tr(const char* text)
{
    return QObject::tr(text);
}

} // namespace

Assistant::Assistant()
    : m_program(QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/assistant"))
{ }

Assistant::~Assistant()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(1000);
        }
    }
    delete m_process;
}

QString Assistant::collectionFile()
{
    return applicationFolder() + QStringLiteral("/help/VRCXGui.qhc");
}

QString Assistant::pageUrl(const QString& page)
{
    return QStringLiteral("qthelp://%1/doc/%2").arg(QLatin1String(helpNamespace), page);
}

bool Assistant::start(QString& error)
{
    if (m_process && m_process->state() == QProcess::Running)
        return true;
    if (!QFile::exists(collectionFile())) {
        error = tr("The help collection %1 does not exist.")
                    .arg(QDir::toNativeSeparators(collectionFile()));
        return false;
    }
    delete m_process;
    m_process = new QProcess();
    const QStringList arguments = { QStringLiteral("-collectionFile"), collectionFile(),
        QStringLiteral("-enableRemoteControl") };
    m_process->start(m_program, arguments);
    if (!m_process->waitForStarted(3000)) {
        error = tr("Unable to launch Qt Assistant (%1): %2")
                    .arg(QDir::toNativeSeparators(m_program), m_process->errorString());
        delete m_process;
        m_process = nullptr;
        return false;
    }
    return true;
}

bool Assistant::showDocumentation(const QString& page, QString& error)
{
    error.clear();
    if (!start(error)) {
        qWarning().noquote() << error;
        return false;
    }
    const QByteArray command = QStringLiteral("setSource %1\n").arg(pageUrl(page)).toUtf8();
    if (m_process->write(command) != command.size()) {
        error = tr("Qt Assistant did not take the page %1: %2").arg(page, m_process->errorString());
        qWarning().noquote() << error;
        return false;
    }
    qDebug().noquote() << QStringLiteral("Assistant shows %1").arg(pageUrl(page));
    return true;
}
