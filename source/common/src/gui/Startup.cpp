#include "Startup.h"

#include "BatchMode.h"
#include "ConfigFile.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "InstanceCounter.h"
#include "LogDumps.h"
#include "Logger.h"
#include "MainWindow.h"
#include "MatlabManager.h"
#include "MonitoringManager.h"
#include "Settings.h"
#include "ScrollBarStyle.h"
#include "Simulation.h"
#include "ThreadManager.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QTranslator>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <thread>

#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

const char* const mainFile = "source/common/src/Main";

QString translate(const char* text)
{
    return QCoreApplication::translate("Main", text);
}

QByteArray cut(const char* text, int capacity)
{
    return QByteArray(text).left(capacity);
}

// As cut, for a UTF-8 text: a character that the cut would split is left out
// whole.
QByteArray cutUtf8(const char* text, int capacity)
{
    QByteArray bytes(text);
    if (bytes.size() <= capacity)
        return bytes;
    bytes.truncate(capacity);
    int lead = bytes.size() - 1;
    while (lead > 0 && lead > bytes.size() - 4 && (uchar(bytes.at(lead)) & 0xC0) == 0x80)
        --lead;
    const uchar first = uchar(bytes.at(lead));
    const int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (bytes.size() - lead < length)
        bytes.truncate(lead);
    return bytes;
}

// The value of an option: the next argument whatever it is, or the fallback
// when there is none.
const char* optionValue(int argc, char** argv, int& i, const char* fallback)
{
    if (i + 1 < argc)
        return argv[++i];
    return fallback;
}

// Reads a decimal integer the way C's atoi does, saturating instead of
// overflowing.
int readInteger(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

void chooseFamily()
{
    SStartupValues& values = startupValues();
    if (values.familyText.isEmpty()) {
        const QStringList items = { QStringLiteral("All"), QStringLiteral("RM6xx"),
            QStringLiteral("RD54xx"), QStringLiteral("PmBus") };
        const QString choice = QInputDialog::getItem(nullptr, translate("Device family"),
            translate("Please choose the family of devices you want to work with"), items, 0, false,
            nullptr, Qt::MSWindowsFixedSizeDialogHint);
        values.familyText = choice.toLatin1().left(SStartupValues::familyTextCapacity);
    }

    const struct {
        const char* prefix;
        const char* model;
        int familyId;
    } families[] = {
        { "All", "RM6430L02", 1 },
        { "RM6xx", "RM6430L02", 4 },
        { "RD54xx", "RD5401P01", 5 },
        { "PmBus", "PM6774", 6 },
    };
    const QString family = QString::fromLatin1(values.familyText);
    for (const auto& entry : families) {
        if (family.startsWith(QLatin1String(entry.prefix), Qt::CaseInsensitive)) {
            globalDeviceModel.setValue(QString::fromLatin1(entry.model));
            values.familyId = entry.familyId;
            return;
        }
    }
}

bool loadProjectFile(const QString& fileName, CommonDataModel& model, OtpMapBase& otpMap,
    QStringList& groups, const QString& deviceModel)
{
    ConfigFile file;
    return file.load(fileName, model, otpMap, groups, deviceModel);
}

// Adapters come from the simulator when VRCX_SIMULATION names a scenario file.
// A file that cannot be used is refused, in a box unless in batch mode, and
// the program runs without simulation.
void installSimulation()
{
    QString error;
    if (installSimulationFromEnvironment(&error)) {
        qDebug().noquote() << "Simulated adapters from scenario"
                           << qEnvironmentVariable("VRCX_SIMULATION");
    } else if (!error.isEmpty()) {
        qWarning().noquote() << "Simulation not started:" << error;
        if (!ModeFlags::batch)
            QMessageBox::warning(nullptr, translate("Simulation"),
                translate("The simulation scenario cannot be used:\n%1\n\n"
                          "The program runs without simulation.")
                    .arg(error));
    }
}

// Reads the system's fonts on a thread of its own (when asked to) while the
// start-up builds what needs no fonts; the first widget would otherwise wait
// for it. The font database serialises its users, so the GUI thread at worst
// waits for the reading to finish.
class FontDatabaseWarmer {
public:
    explicit FontDatabaseWarmer(bool start)
    {
        if (start)
            m_thread = std::thread([] { QFontDatabase().families(); });
    }
    ~FontDatabaseWarmer() { wait(); }
    FontDatabaseWarmer(const FontDatabaseWarmer&) = delete;
    FontDatabaseWarmer& operator=(const FontDatabaseWarmer&) = delete;

    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
};

int runWindowBranch()
{
    // The start-up screen needs none of the pages.
    auto* window = new MainWindow(nullptr, MainWindow::PageBuilding::WhenShown);
    ThreadManager::instance();
    MatlabManager::instance();
    QObject::connect(ThreadManager::instance(), &ThreadManager::startMonitoringManager,
        MonitoringManager::instance(), &MonitoringManager::start);
    ThreadManager::instance()->startThreads(window);

    int exitCode = 0;
    if (MatlabManager::instance()->isInitialized() && window->startupScreen(nullptr))
        exitCode = QApplication::exec();

    ThreadManager::instance()->stopThreads();
    delete window;
    return exitCode;
}

int runBatchBranch()
{
    MatlabManager::instance();
    MatlabManager::instance()->initialize();

    int exitCode = 0;
    if (MatlabManager::instance()->isInitialized()) {
        const SStartupValues& values = startupValues();
        auto* batch = new BatchMode();
        exitCode = batch->execute(
            values.commandFile.isEmpty() ? nullptr : values.commandFile.constData(),
            values.commandString.constData(), values.commandArgs.constData(), false);
        delete batch;
    }
    return exitCode;
}

} // namespace

void prepareStartupHeap()
{
#if defined(Q_OS_LINUX) && defined(__GLIBC__)
    // Start-up fills the heap with tens of thousands of small objects (the
    // parameter models, the windows), and every first touch of a 4 KiB page
    // is a page fault. The heap now grows by 32 MiB of address space at a
    // time (pages cost memory only once touched; freed space at the top is
    // kept up to that size), and that space is marked for 2 MiB pages: a few
    // faults in place of thousands.
    const std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    mallopt(M_TOP_PAD, 32 << 20);
    // Below the mmap threshold, so it grows the heap unless its top has room.
    void* probe = std::malloc(120 << 10);
    const std::uintptr_t first
        = (reinterpret_cast<std::uintptr_t>(probe) + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(hugePage - 1);
    if (probe && end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    std::free(probe);
#endif
}

namespace {

const char glIntegrationVariable[] = "QT_XCB_GL_INTEGRATION";
bool glIntegrationSkipped = false;

} // namespace

void skipOpenGlSetup()
{
    if (qEnvironmentVariableIsSet(glIntegrationVariable))
        return;
    qputenv(glIntegrationVariable, "none");
    glIntegrationSkipped = true;
}

void settleOpenGlSetup()
{
    if (!glIntegrationSkipped)
        return;
    glIntegrationSkipped = false;
    // The X platform reads the variable once, when it is first asked about
    // OpenGL; asked here, before the program's own threads start, it can go
    // again.
    QOpenGLContext::supportsThreadedOpenGL();
    qunsetenv(glIntegrationVariable);
}

QString usageText()
{
    QString text;
    text += QStringLiteral("<font face=courier>");
    text += QStringLiteral("<b>");
    text += QStringLiteral("VRCXGui");
    text += QStringLiteral(".exe:</b>");
    text += QStringLiteral("<br>");
    text += QStringLiteral("<br>");
    text += QStringLiteral("<b>where command line options are:</b>");
    text += QStringLiteral("<br>");
    const char* const lines[][2] = {
        { "-help", "" },
        { "-family", " <i>{RM6xx|RD54xx}</i>" },
        { "-noLog", "" },
        { "-logFile", " <i>file</i>" },
        { "-logCount", " <i>number_of_archives</i>" },
        { "-debug", "" },
    };
    for (const auto& line : lines) {
        text += QStringLiteral("  ");
        text += QLatin1String(line[0]);
        text += QLatin1String(line[1]);
        text += QStringLiteral("<br>");
    }
    text += QStringLiteral("</font>");
    return text;
}

bool parseCommandLine(int argc, char** argv)
{
    SStartupValues& values = startupValues();
    values.logFileName.clear();
    values.commandFile.clear();
    values.commandString.clear();
    values.commandArgs.clear();
    values.languageCode.clear();
    values.scanAddressText.clear();

    QString usage;
    QString title;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (qstricmp(arg, "-family") == 0) {
            values.familyText
                = cut(optionValue(argc, argv, i, ""), SStartupValues::familyTextCapacity);
        } else if (qstricmp(arg, "-noLog") == 0) {
            ModeFlags::noLog = true;
        } else if (qstricmp(arg, "-logFile") == 0) {
            values.logFileName
                = cutUtf8(optionValue(argc, argv, i, ""), SStartupValues::logFileNameCapacity);
        } else if (qstricmp(arg, "-logCount") == 0) {
            values.archiveCount = readInteger(optionValue(argc, argv, i, "0"));
        } else if (qstricmp(arg, "-debug") == 0) {
            ModeFlags::debug = true;
        } else {
            usage = usageText();
            if (qstricmp(arg, "-help") == 0)
                title = translate("Usage");
            else
                // Arguments come in the locale's encoding.
                title
                    = translate("unknown command line option %1").arg(QString::fromLocal8Bit(arg));
        }
    }

    ModeFlags::batch = !values.commandString.isEmpty() || !values.commandFile.isEmpty();
    ModeFlags::expertOrDeveloper = ModeFlags::expert || ModeFlags::developer;
    ModeFlags::expertOrAdvanced = ModeFlags::expert || ModeFlags::advanced;
    allowUnsupportedRev.setValue(ModeFlags::expert);

    bool result = true;
    if (!usage.isEmpty()) {
        QMessageLogger(mainFile, __LINE__, "bool parseCommandLine(int, char**)").debug().noquote()
            << title;
        QMessageBox::warning(nullptr, title, usage, QMessageBox::Ok);
        result = false;
    } else if (ModeFlags::expertOrAdvanced) {
        chooseFamily();
    }

    if (ModeFlags::debug)
        qputenv("MCR_CACHE_VERBOSE", "1");
    return result;
}

void checkIfSingleInstance()
{
    const int running = InstanceCounter::value();
    singleInstance = running == 0;
    if (running != 0) {
        QMessageLogger(mainFile, __LINE__, "void checkIfSingleInstance()").debug()
            << "Duplicate application instance";
        QMessageBox::warning(nullptr, translate("Duplicate application instance"),
            translate("The application is already running.\nThis duplicate "
                      "instance will now close."),
            QMessageBox::Ok);
    }
}

void installTranslations(QTranslator* system, QTranslator* application)
{
    SStartupValues& values = startupValues();
    if (values.languageCode.isEmpty())
        values.languageCode = "en";
    const QString language = QString::fromLatin1(values.languageCode);
    QLocale::setDefault(QLocale(language));

    values.systemTranslationLoaded = system->load(
        QStringLiteral("qt_") + language, QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    if (values.systemTranslationLoaded)
        QCoreApplication::installTranslator(system);

    values.applicationTranslationLoaded = application->load(QStringLiteral("tnv_") + language,
        applicationFolder() + QStringLiteral("/") + QStringLiteral("languages/"));
    if (values.applicationTranslationLoaded)
        QCoreApplication::installTranslator(application);
}

void installStyleSheet(QApplication* app)
{
    const QString defaultFile = QStringLiteral(":/output/styles/default.qss");
    const QString expertFile = QStringLiteral(":/output/styles/expert.qss");

    QString chosen;
    if (QFile::exists(expertFile) && ModeFlags::expert)
        chosen = expertFile;
    else if (QFile::exists(defaultFile))
        chosen = defaultFile;
    else
        return;

    if (!app->styleSheet().isEmpty())
        return;

    QFile file(chosen);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    app->setStyleSheet(text);
}

int runApplication(int argc, char** argv)
{
    QTranslator systemTranslator;
    QTranslator applicationTranslator;

    loadSettings(nullptr);

    int exitCode = 0;
    if (!parseCommandLine(argc, argv)) {
        exitCode = -2;
    } else {
        installTranslations(&systemTranslator, &applicationTranslator);
        ScrollBarStyle::install(qApp);
        installStyleSheet(qApp);
        checkIfSingleInstance();
        if (!singleInstance) {
            exitCode = -32;
        } else {
            InstanceCounter::increment();
            Logger::instance()->startLogging();
            LogDumps::registerWithLogger();
            setGlobalModelProjectLoader(loadProjectFile);
            Logger::logStartup();
            installSimulation();
            // Batch mode shows no window and needs no fonts.
            FontDatabaseWarmer fonts(!ModeFlags::batch);
            initializeGlobalModels();
            fonts.wait();
            exitCode = ModeFlags::batch ? runBatchBranch() : runWindowBranch();
            Logger::logShutdown(exitCode);
            InstanceCounter::decrement();
        }
    }
    return exitCode;
}
