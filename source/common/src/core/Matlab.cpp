#include "Matlab.h"

#include "Globals.h"
#include "Helpers.h"
#include "Logger.h"
#include "MatlabCalcTimer.h"
#include "MatlabFunctionTable.h"
#include "MatlabVectors.h"
#include "SCalculationRequest.h"

#include <QEventLoop>
#include <QLibrary>
#include <QSettings>
#include <QStringList>
#include <QTimer>

#include <cstring>

namespace {

const int diagramPauseMs = 50;

// The library arrays of one call, destroyed when it goes out of scope.
struct MxArrayParams {
    int inputCount = 1;
    int outputCount = 3;
    MatlabArray* input = nullptr;
    MatlabArray* outputs[3] = {};

    MxArrayParams() = default;
    MxArrayParams(const MxArrayParams&) = delete;
    MxArrayParams& operator=(const MxArrayParams&) = delete;

    ~MxArrayParams()
    {
        const auto destroy = matlabFunctions().mxDestroyArray;
        if (!destroy)
            return;
        if (inputCount != 0 && input) {
            qDebug("Matlab: Destroy array input[%d]", 0);
            destroy(input);
            input = nullptr;
        }
        for (int i = 0; i < outputCount; ++i) {
            if (!outputs[i])
                continue;
            qDebug("Matlab: Destroy array output[%d]", i);
            destroy(outputs[i]);
            outputs[i] = nullptr;
        }
    }
};

// A failed step: its text goes to the trace and the log.
QString fail(QTextStream& trace, const QString& text)
{
    trace << text << '\n';
    qWarning("Matlab: %s", qPrintable(text));
    return text;
}

// Creates the 67-element input array; returns its elements, or null with the
// failure text in error.
double* createInput(QTextStream& trace, MxArrayParams& arrays, QString& error)
{
    const MatlabFunctionTable& library = matlabFunctions();
    trace << "Matlab: Create input parameter array\n";
    arrays.input
        = library.mxCreateNumericMatrix(MatlabVectors::inputSize, 1, matlabDoubleClass, matlabReal);
    if (!arrays.input) {
        error = fail(trace, QStringLiteral("Matlab, create input parameter array failed"));
        return nullptr;
    }
    trace << "Matlab: Get input parameter array handle\n";
    double* elements = library.mxGetPr(arrays.input);
    if (!elements)
        error = fail(trace, QStringLiteral("Matlab, get input parameter array handle failed"));
    return elements;
}

void dumpInput(QTextStream& trace, const double* input)
{
    QStringList values;
    for (int i = 0; i < MatlabVectors::inputSize; ++i)
        values << QString::number(input[i], 'f', 20);
    trace << QStringLiteral("inputParams = [%1]\n").arg(values.join(QLatin1Char(',')));
}

// "  NAME                   = value" lines; OPTIONS in hexadecimal.
void listElements(
    QTextStream& trace, const std::vector<MatlabVectors::NamedElement>& names, const double* values)
{
    for (const MatlabVectors::NamedElement& named : names) {
        const double value = values[named.element];
        const QString text = named.element == 0 ? toHexString(int(value), 8, true)
                                                : QString::number(value, 'g', 6);
        trace << QStringLiteral("  %1= %2\n").arg(QLatin1String(named.name), -23).arg(text);
    }
}

// The text of an output array (UTF-8), or a null string.
QString arrayText(const MatlabArray* array)
{
    const char* text = array ? matlabFunctions().mxArrayToString(array) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

// The calculation's name: its timer's identifier, "unknown" without one.
QString calculationName(void* correlator)
{
    const auto* request = static_cast<const SCalculationRequest*>(correlator);
    if (!request || !request->timer)
        return QStringLiteral("unknown");
    return request->timer->compensatorId().toString();
}

// Calls the library's entry point with the filled input and checks the
// status; returns output 1, or null with the failure text in error.
const double* callLibrary(
    QTextStream& trace, MxArrayParams& arrays, const char* noOutputText, QString& error)
{
    const MatlabFunctionTable& library = matlabFunctions();
    trace << "Matlab: Call Buck Coefficient Calculation function\n";
    if (!library.calculate(arrays.outputCount, arrays.outputs, arrays.inputCount, &arrays.input)) {
        error = fail(
            trace, QStringLiteral("Matlab, call Buck Coefficient Calculation function failed"));
        return nullptr;
    }
    trace << "Matlab: Get output parameter array handle\n";
    const double* output = arrays.outputs[0] ? library.mxGetPr(arrays.outputs[0]) : nullptr;
    if (!output) {
        error = fail(trace, QString::fromLatin1(noOutputText));
        return nullptr;
    }
    trace << "Matlab: Check error code\n";
    if (output[0] != 1.0) {
        trace << "Matlab: Extract error from status string\n";
        const QString text = arrayText(arrays.outputs[1]);
        error = fail(trace,
            text.isNull() ? QStringLiteral("Matlab, extract error from status string failed")
                          : text);
        return nullptr;
    }
    return output;
}

const char* lastError()
{
    const char* text = matlabFunctions().mclGetLastErrorMessage();
    return text ? text : "";
}

// The texts that tell the two calculations apart.
struct CallTexts {
    QString title;
    const char* disabled;
    const char* configure;
    const char* dumpHeader;
    const char* noOutput;
};

// The steps both calculations share, from the title to the output record.
// check gives a failure text for an input that must not reach the library.
// The arrays are destroyed and the trace is logged when it returns.
template<class In, class Out, class Check>
bool runCalculation(
    const CallTexts& texts, bool initialized, const In& in, Out& out, QString& error, Check check)
{
    LogTextStream trace;
    MxArrayParams arrays;
    trace << texts.title;
    if (!ModeFlags::matlab) {
        error = QString::fromLatin1(texts.disabled);
        qWarning("%s", qPrintable(error));
        return false;
    }
    trace << "Matlab: Check for initialization\n";
    if (!initialized) {
        error = fail(trace, QStringLiteral("Matlab not initialized"));
        return false;
    }
    double* input = createInput(trace, arrays, error);
    if (!input)
        return false;

    trace << texts.configure;
    trace << "Matlab: Copy input parameters\n";
    MatlabVectors::fillInput(in, input);
    trace << QStringLiteral("Matlab: Input parameters %1:\n").arg(Matlab::nameText(in.name));
    listElements(trace, MatlabVectors::inputElements(in), input);
    if (ModeFlags::debug) {
        trace << texts.dumpHeader;
        dumpInput(trace, input);
    }

    const QString refusal = check(in);
    if (!refusal.isEmpty()) {
        error = fail(trace, refusal);
        return false;
    }
    const double* output = callLibrary(trace, arrays, texts.noOutput, error);
    if (!output)
        return false;

    trace << "Matlab: Output parameters:\n";
    listElements(trace, MatlabVectors::outputElements(in), output);
    trace << "Matlab: Copy output parameters\n";
    MatlabVectors::readOutput(output, in, out);
    return true;
}

} // namespace

void Matlab::setName(char (&name)[nameSize], const QString& text)
{
    const QByteArray bytes = text.left(nameSize - 1).toLatin1();
    std::memset(name, 0, nameSize);
    std::memcpy(name, bytes.constData(), size_t(bytes.size()));
}

QString Matlab::nameText(const char (&name)[nameSize])
{
    return QString::fromLatin1(name, int(qstrnlen(name, nameSize - 1)));
}

Matlab::Matlab() = default;

Matlab::~Matlab() = default;

bool Matlab::initialize()
{
    qDebug("Matlab: usage check");
    if (!ModeFlags::matlab) {
        initialized = true;
        queryVersion();
        return true;
    }

    qDebug("Matlab: Load library functions");
    if (!loadMatlabRuntimeFunctions() || !loadKorLamLibraryFunctions()) {
        qWarning("Matlab::initialize step 1 failed");
        return false;
    }
    const MatlabFunctionTable& library = matlabFunctions();

    qDebug("Matlab: Initialize application");
    const char* options[] = { "-nosplash", "-nojvm" };
    if (!library.mclInitializeApplication(options, 2)) {
        qWarning("Matlab::initialize step 2 failed");
        return false;
    }

    qDebug("Matlab: Initialize library");
    const MatlabOutputHandler errorHandler = [](const char* text) { return myHandler(text, true); };
    const MatlabOutputHandler printHandler
        = [](const char* text) { return myHandler(text, false); };
    if (!library.initializeWithHandlers(errorHandler, printHandler)) {
        qWarning("Matlab::initialize step 3 failed (error: %s), retrying...", lastError());
        removeMatlabLockFiles();
        if (!library.initializeWithHandlers(errorHandler, printHandler)) {
            qWarning("Matlab::initialize step 3 failed (error: %s) on 2nd attempt", lastError());
            return false;
        }
    }

    qDebug("Matlab: Query version");
    queryVersion();
    initialized = true;
    return true;
}

void Matlab::shutdown()
{
    qDebug("Matlab: usage check");
    initialized = false;
    if (!ModeFlags::matlab)
        return;

    // After a failed start some functions were never resolved: skip those.
    const MatlabFunctionTable& library = matlabFunctions();
    qDebug("Matlab: Wait for figures to die");
    if (library.mclWaitForFiguresToDie)
        library.mclWaitForFiguresToDie(nullptr);
    qDebug("Matlab: Terminate library");
    if (library.terminate)
        library.terminate();
    qDebug("Matlab: Terminate application");
    if (library.mclTerminateApplication)
        library.mclTerminateApplication();
}

void Matlab::queryVersion()
{
    LogTextStream trace;
    MxArrayParams arrays;
    trace << "--- MATLAB Query Version ---\n";
    if (!ModeFlags::matlab) {
        versionText = QStringLiteral("0.0");
        return;
    }

    QString error;
    double* input = createInput(trace, arrays, error);
    if (!input)
        return;
    std::fill(input, input + MatlabVectors::inputSize, 0.0);
    trace << "Matlab: Configure options for DLL query version\n";
    trace << "Matlab: Copy input parameters\n";
    input[0] = MatlabVectors::versionQueryOptions;
    if (ModeFlags::debug) {
        trace << '\n';
        dumpInput(trace, input);
    }

    trace << "Matlab: Call Buck Coefficient Calculation function\n";
    if (!matlabFunctions().calculate(
            arrays.outputCount, arrays.outputs, arrays.inputCount, &arrays.input)) {
        fail(trace, QStringLiteral("Matlab, call Buck Coefficient Calculation function failed"));
        return;
    }
    trace << "Matlab: Extract version from status string\n";
    const QString text = arrayText(arrays.outputs[1]);
    if (text.isNull()) {
        fail(trace, QStringLiteral("Matlab, extract version from status string failed"));
        return;
    }
    // A text without a line feed is kept whole.
    versionText = text.section(QLatin1Char('\n'), 0, 0);
    trace << QStringLiteral("Matlab version %1 (%2)").arg(versionText, runtimeVersion());
}

bool Matlab::calculate(void* correlator, const FreqInParams& in, FreqOutParams& out, QString& error)
{
    const CallTexts texts { QStringLiteral("--- MATLAB Frequency Calculation for %1 ---\n")
                                .arg(calculationName(correlator)),
        "MATLAB::calculate frequency invoked when MATLAB disabled",
        "Matlab: Configure options for Frequency Configuration mode\n", "\n",
        "Matlab, get output parameter array handle failed" };
    return runCalculation(
        texts, initialized, in, out, error, [](const FreqInParams&) { return QString(); });
}

bool Matlab::calculate(void* correlator, const CompInParams& in, CompOutParams& out, QString& error)
{
    const CallTexts texts { QStringLiteral("--- MATLAB Compensation %1 operation for %2 ---\n")
                                .arg(in.calculate ? QStringLiteral("Calculate")
                                                  : QStringLiteral("Analyze"),
                                    calculationName(correlator)),
        "MATLAB::calculate compensator invoked when MATLAB disabled",
        "Matlab: Configure options for Compensator mode\n",
        "Matlab friendly input dump follows (use 'format longG' to show correctly if viewing in "
        "Matlab command window):\n",
        "Matlab calculation call failed" };
    const auto check = [](const CompInParams& request) {
        if (!(request.COUT1 + request.COUT2 + request.COUT3 > 0))
            return QStringLiteral("Matlab, Total COUT must be greater than zero");
        if (!(request.ESR1 + request.ESR2 + request.ESR3 > 0))
            return QStringLiteral("Matlab, Total ESR must be greater than zero");
        return QString();
    };
    if (!runCalculation(texts, initialized, in, out, error, check))
        return false;

    // The arrays are gone before the pause: a stop handled during it cannot
    // reach them.
    const int diagrams = int(std::count(std::begin(in.diagrams), std::end(in.diagrams), true));
    if (diagrams > 0) {
        QEventLoop pause;
        QTimer::singleShot(diagrams * diagramPauseMs, &pause, &QEventLoop::quit);
        pause.exec();
    }
    out.MFR_ADCM_DCM_OFFSET = 0;
    return true;
}

QString Matlab::runtimeVersion() const
{
    return QStringLiteral("9.00");
}

bool Matlab::isRuntimeInstalled()
{
    QLibrary runtime(locateMatlabDLL(QStringLiteral("mclmcrrt9_0")));
    return runtime.load();
}

bool Matlab::isVcRedistInstalled()
{
#ifdef Q_OS_WIN
    static const char* const productCodes[] = { "{e2803110-78b3-4664-a479-3611a381656a}",
        "{BBF2AC74-720C-3CB3-8291-5E34039232FA}", "{69BCE4AC-9572-3271-A2FB-9423BDA36A43}" };
    const QSettings uninstall(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Microsoft\\"
                       "Windows\\CurrentVersion\\Uninstall"),
        QSettings::NativeFormat);
    for (const QString& key : uninstall.childGroups()) {
        for (const char* code : productCodes) {
            if (key.compare(QLatin1String(code), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
#else
    return false;
#endif
}
