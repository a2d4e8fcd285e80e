#include "MatlabFunctionTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>

#include <cstring>
#include <memory>

namespace {

const char* const componentName = "kor_calc_buck";
const int lockFileCleanupMs = 30000;

std::unique_ptr<MatlabLibraryFakes>& fakes()
{
    static std::unique_ptr<MatlabLibraryFakes> installed;
    return installed;
}

template<class Function>
bool resolve(QLibrary& library, const char* symbol, Function& function)
{
    function = reinterpret_cast<Function>(library.resolve(symbol));
    return function != nullptr;
}

QString environment(const char* name)
{
    return qEnvironmentVariable(name);
}

} // namespace

bool MatlabFunctionTable::hasRuntime() const
{
    return mclInitializeApplication && mclTerminateApplication && mxDestroyArray
        && mclWaitForFiguresToDie && mxCreateNumericMatrix && mclIsMCRInitialized && mxGetPr
        && mxArrayToString && mclGetLastErrorMessage;
}

bool MatlabFunctionTable::hasComponent() const
{
    return initializeWithHandlers && initialize && terminate && printStackTrace && calculate;
}

MatlabFunctionTable& matlabFunctions()
{
    static MatlabFunctionTable table;
    return table;
}

QString locateMatlabDLL(QString name)
{
    if (QFile::exists(name))
        return name;
    const QString base = QString(name).remove(QStringLiteral(".dll"));

    const QString path = environment("Path");
    QString programFilesX86 = environment("ProgramFiles(x86)");
    if (!qEnvironmentVariableIsSet("ProgramFiles(x86)"))
        programFilesX86 = environment("ProgramFiles");

    const QRegularExpression runtimeFolder(
        QStringLiteral(".*MATLAB.*v90"), QRegularExpression::CaseInsensitiveOption);
    if (runtimeFolder.match(path).hasMatch()) {
        // Only a single entry naming the runtime counts; the known location
        // is not tried then.
        for (const QString& entry : path.split(QLatin1Char(';'))) {
            if (!runtimeFolder.match(entry).hasMatch())
                continue;
            const QFileInfo file(QStringLiteral("%1/%2.dll").arg(entry, base));
            if (file.exists()) {
                const QString found = file.absoluteFilePath();
                qCritical("locateMatlabDLL, found %s by path search at location %s",
                    qPrintable(base), qPrintable(found));
                return found;
            }
        }
        return name;
    }

    if (!programFilesX86.isEmpty()) {
        const QFileInfo file(QStringLiteral("%1/MATLAB/MATLAB Runtime/v90/runtime/win32/%2.dll")
                                 .arg(programFilesX86, base));
        if (file.exists()) {
            const QString found = file.absoluteFilePath();
            qCritical("locateMatlabDLL, found %s by known location search at location %s",
                qPrintable(base), qPrintable(found));
            return found;
        }
    }
    return name;
}

bool loadMatlabRuntimeFunctions()
{
    MatlabFunctionTable& table = matlabFunctions();
    if (fakes()) {
        table = fakes()->functions;
        return table.hasRuntime();
    }

    // The library object goes; the library stays loaded.
    QLibrary runtime(locateMatlabDLL(QStringLiteral("mclmcrrt9_0")));
    return resolve(runtime, "mclInitializeApplication_proxy", table.mclInitializeApplication)
        && resolve(runtime, "mclTerminateApplication_proxy", table.mclTerminateApplication)
        && resolve(runtime, "mxDestroyArray_proxy", table.mxDestroyArray)
        && resolve(runtime, "mclWaitForFiguresToDie_proxy", table.mclWaitForFiguresToDie)
        && resolve(runtime, "mxCreateNumericMatrix_730_proxy", table.mxCreateNumericMatrix)
        && resolve(runtime, "mclIsMCRInitialized_proxy", table.mclIsMCRInitialized)
        && resolve(runtime, "mxGetPr_proxy", table.mxGetPr)
        && resolve(runtime, "mxArrayToString_proxy", table.mxArrayToString)
        && resolve(runtime, "mclGetLastErrorMessage_proxy", table.mclGetLastErrorMessage);
}

bool loadKorLamLibraryFunctions()
{
    MatlabFunctionTable& table = matlabFunctions();
    if (fakes()) {
        table = fakes()->functions;
        return table.hasComponent();
    }

    QLibrary component(QString::fromLatin1(componentName));
    if (!component.load())
        qWarning("Failed to load library '%s', error '%s'", qPrintable(component.fileName()),
            qPrintable(component.errorString()));
    const auto symbol = [](const char* suffix) {
        return QStringLiteral("%1%2")
            .arg(QLatin1String(componentName), QLatin1String(suffix))
            .toLatin1();
    };
    return resolve(component, symbol("InitializeWithHandlers").constData(),
               table.initializeWithHandlers)
        && resolve(component, symbol("Initialize").constData(), table.initialize)
        && resolve(component, symbol("Terminate").constData(), table.terminate)
        && resolve(component, symbol("PrintStackTrace").constData(), table.printStackTrace)
        && resolve(component, "mlxKor_calc_buck", table.calculate);
}

void removeMatlabLockFiles()
{
    QString folder = environment("MCR_CACHE_ROOT");
    if (!qEnvironmentVariableIsSet("MCR_CACHE_ROOT"))
        folder = environment("TEMP") + QDir::separator() + environment("USERNAME")
            + QDir::separator() + QStringLiteral("mcrCache9_0");
    if (fakes()) {
        if (fakes()->removeLockFiles)
            fakes()->removeLockFiles(folder);
        return;
    }

    // A Windows command; elsewhere it fails to start, which is harmless. Its
    // outcome is not examined.
    QProcess cleanup;
    cleanup.setWorkingDirectory(folder);
    cleanup.start(QStringLiteral("CMD.EXE"),
        { QStringLiteral("/C"), QStringLiteral("DEL /S .deploy_read_lock.*") },
        QIODevice::ReadWrite);
    cleanup.waitForFinished(lockFileCleanupMs);
}

int myHandler(const char* text, bool error)
{
    if (!text)
        return 0;
    const QString all = QString::fromLocal8Bit(text);
    for (const QString& piece : all.split(QLatin1Char('\n'))) {
        const QString line = piece.trimmed();
        if (line.isEmpty())
            continue;
        if (error)
            qWarning("MATLAB:%s", qPrintable(line));
        else
            qDebug("MATLAB:%s", qPrintable(line));
    }
    return int(std::strlen(text));
}

void installMatlabFakes(const MatlabLibraryFakes& installed)
{
    fakes() = std::make_unique<MatlabLibraryFakes>(installed);
}

void removeMatlabFakes()
{
    fakes().reset();
}
