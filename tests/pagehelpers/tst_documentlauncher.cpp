#include "DialogAnswerer.h"
#include "Globals.h"
#include "LogCapture.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "Util.h"

#include <QtTest>

#include <algorithm>
#include <memory>

using vrctest::DialogAnswer;
using vrctest::ownWarnings;

// Choosing the edition of a help document and handing it to the desktop or
// to the PDF reader's search.
class TestDocumentLauncher : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void chooseEdition_data();
    void chooseEdition();
    void nothingAvailable();
    void pathThatATolerantUrlWouldCut();
    void openFailureIsReported();

    void searchWithoutSearchRequestDoesNothing();
    void searchWithoutReaderOnPath();
    void searchStartsTheReaderWithArguments_data();
    void searchStartsTheReaderWithArguments();
    void searchStartFailureIsReported();

private:
    void putHelpFiles(const QStringList& names);
    // Runs the launcher with the launcher calls recorded.
    void show(const QString& pattern, const QString& parameters, bool succeed = true);

    QString m_help;
    QByteArray m_path;
    QList<QUrl> m_opened;
    QList<QPair<QString, QStringList>> m_started;
    std::unique_ptr<vrctest::DialogAnswerer> m_answerer;
};

void TestDocumentLauncher::initTestCase()
{
    m_path = qgetenv("PATH");
    // Model names to device types, as the catalogue fills them.
    globalDeviceModel.setOptions({ { "M", 5 }, { "M1", 5 }, { "M10", 5 }, { "M100", 5 },
        { "M101", 5 }, { "M1000", 5 }, { "B1", 4 } });
}

void TestDocumentLauncher::init()
{
    m_help = applicationFolder() + QStringLiteral("/help");
    QDir(m_help).removeRecursively();
    QDir().mkpath(m_help);
    m_opened.clear();
    m_started.clear();
    m_answerer = std::make_unique<vrctest::DialogAnswerer>();
}

void TestDocumentLauncher::cleanup()
{
    setExternalLauncher({});
    m_answerer.reset();
    qputenv("PATH", m_path);
}

void TestDocumentLauncher::cleanupTestCase()
{
    globalDeviceModel.setOptions({});
    globalDeviceModel.setValue(QString());
}

void TestDocumentLauncher::putHelpFiles(const QStringList& names)
{
    for (const QString& name : names) {
        QFile file(m_help + QLatin1Char('/') + name);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(name));
        file.write("%PDF-1.4\n");
    }
}

void TestDocumentLauncher::show(const QString& pattern, const QString& parameters, bool succeed)
{
    setExternalLauncher({ [this, succeed](const QUrl& url) {
                             m_opened << url;
                             return succeed;
                         },
        [this, succeed](const QString& program, const QStringList& arguments) {
            m_started.append({ program, arguments });
            return succeed;
        } });
    doShowDocument(nullptr, QStringLiteral("User Guide"), pattern, parameters);
}

void TestDocumentLauncher::chooseEdition_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("opened");
    const QStringList general { "UserGuide.pdf" };
    QTest::newRow("general for a type 5 model") << general << "M"
                                                << "UserGuide.pdf";
    QTest::newRow("general for a type 4 model") << general << "B1"
                                                << "UserGuide.pdf";
    const QStringList typed { "UserGuide.pdf", "UserGuide_5.pdf", "DataSheet_4.pdf" };
    QTest::newRow("type edition") << typed << "M100"
                                  << "UserGuide_5.pdf";
    QTest::newRow("other type takes general") << typed << "B1"
                                              << "UserGuide.pdf";
    QTest::newRow("model edition")
        << QStringList { "UserGuide.pdf", "UserGuide_5.pdf", "UserGuide_5_M.pdf" } << "M"
        << "UserGuide_5_M.pdf";
    QTest::newRow("other letter case, opened as listed")
        << QStringList { "userguide_5_m.pdf" } << "M"
        << "userguide_5_m.pdf";
    const QStringList pound { QStringLiteral("UserGuide_5_M1\u00A3.pdf") };
    QTest::newRow("pound: one more character") << pound << "M10" << pound.first();
    QTest::newRow("pound: more characters") << pound << "M1000" << pound.first();
    QTest::newRow("pound: none more") << pound << "M1"
                                      << "";
    const QStringList dollar { "UserGuide_5_M10$.pdf" };
    QTest::newRow("dollar: M100") << dollar << "M100" << dollar.first();
    QTest::newRow("dollar: M101") << dollar << "M101" << dollar.first();
    QTest::newRow("dollar: M10") << dollar << "M10"
                                 << "";
    QTest::newRow("dollar: M1000") << dollar << "M1000"
                                   << "";
    QTest::newRow("model edition beats pattern")
        << QStringList { "UserGuide_5_M10$.pdf", "UserGuide_5_M100.pdf" } << "M100"
        << "UserGuide_5_M100.pdf";
    QTest::newRow("pattern beats type edition")
        << QStringList { "UserGuide_5.pdf", "UserGuide_5_M10$.pdf" } << "M100"
        << "UserGuide_5_M10$.pdf";
    QTest::newRow("pattern of another type")
        << QStringList { "UserGuide_4_M10$.pdf", "UserGuide.pdf" } << "M100"
        << "UserGuide.pdf";
    QTest::newRow("model not in the list: type 0")
        << QStringList { "UserGuide_0.pdf", "UserGuide_5.pdf", "UserGuide.pdf" } << "Z9"
        << "UserGuide_0.pdf";
    QTest::newRow("model not in the list: general")
        << QStringList { "UserGuide_5.pdf", "UserGuide_5_Z9.pdf", "UserGuide.pdf" } << "Z9"
        << "UserGuide.pdf";
    QTest::newRow("other documents ignored")
        << QStringList { "DataSheet.pdf", "UserGuide.txt" } << "M"
        << "";
}

void TestDocumentLauncher::chooseEdition()
{
    QFETCH(QStringList, files);
    QFETCH(QString, model);
    QFETCH(QString, opened);
    putHelpFiles(files);
    globalDeviceModel.setValue(model);
    vrctest::LogCapture log;
    *m_answerer << DialogAnswer::press(QMessageBox::Ok);

    show(QStringLiteral("UserGuide%1.pdf"), QString());

    if (opened.isEmpty()) {
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_answerer->seen().size(), 1);
        QCOMPARE(m_answerer->seen().first().title, QStringLiteral("User Guide not available"));
        return;
    }
    const QString path = QDir(m_help).absoluteFilePath(opened);
    QCOMPARE(m_opened, QList<QUrl> { QUrl::fromLocalFile(path) });
    QVERIFY(m_answerer->seen().isEmpty());
    QCOMPARE(log.texts(QtCriticalMsg), QStringList { "Launched User Guide " + path });
}

void TestDocumentLauncher::nothingAvailable()
{
    QDir(m_help).removeRecursively();
    globalDeviceModel.setValue(QStringLiteral("M"));
    vrctest::LogCapture log;
    *m_answerer << DialogAnswer::press(QMessageBox::Ok);

    show(QStringLiteral("DataSheet%1.pdf"), QString());

    const QString text
        = QStringLiteral("There is no User Guide available for device type 5, device model M");
    QCOMPARE(ownWarnings(log), QStringList { text });
    QCOMPARE(m_answerer->seen().size(), 1);
    QCOMPARE(m_answerer->seen().first().text, text);
    QVERIFY(m_opened.isEmpty());
}

void TestDocumentLauncher::pathThatATolerantUrlWouldCut()
{
    // "file:///" + path, parsed tolerantly, ends at the '#'.
    const QString home = vrctest::freshDir(QStringLiteral("a b#1 %41"));
    const QByteArray saved = qgetenv("VRCX_HOME");
    qputenv("VRCX_HOME", home.toUtf8());
    QDir().mkpath(home + QStringLiteral("/help"));
    QFile file(home + QStringLiteral("/help/UserGuide.pdf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    show(QStringLiteral("UserGuide%1.pdf"), QString());
    qputenv("VRCX_HOME", saved);

    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().toLocalFile(), home + QStringLiteral("/help/UserGuide.pdf"));
}

void TestDocumentLauncher::openFailureIsReported()
{
    putHelpFiles({ "UserGuide.pdf" });
    vrctest::LogCapture log;
    *m_answerer << DialogAnswer::press(QMessageBox::Ok);

    show(QStringLiteral("UserGuide%1.pdf"), QString(), false);

    const QString path = QDir(m_help).absoluteFilePath(QStringLiteral("UserGuide.pdf"));
    QCOMPARE(ownWarnings(log), QStringList { "Failed to open User Guide " + path });
    QCOMPARE(m_answerer->seen().size(), 1);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("User Guide failed to open"));
    QCOMPARE(m_answerer->seen().first().text, "User Guide " + path + " failed to open");
}

void TestDocumentLauncher::searchWithoutSearchRequestDoesNothing()
{
    putHelpFiles({ "FirmwareSpecification.pdf" });
    qputenv("PATH", "/opt/reader/bin");
    vrctest::LogCapture log;

    show(QStringLiteral("FirmwareSpecification%1.pdf"), QStringLiteral("find=VOUT"));

    QVERIFY(m_opened.isEmpty());
    QVERIFY(m_started.isEmpty());
    QVERIFY(m_answerer->seen().isEmpty());
    QVERIFY(ownWarnings(log).isEmpty());
}

void TestDocumentLauncher::searchWithoutReaderOnPath()
{
    putHelpFiles({ "FirmwareSpecification.pdf" });
    qputenv("PATH", "/usr/local/bin:/usr/bin:/bin");
    vrctest::LogCapture log;
    *m_answerer << DialogAnswer::press(QMessageBox::Ok);

    show(QStringLiteral("FirmwareSpecification%1.pdf"), QStringLiteral("search=VOUT"));

    QVERIFY(m_started.isEmpty());
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(m_answerer->seen().size(), 1);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("Failed to locate Adobe Reader!"));
    QCOMPARE(m_answerer->seen().first().text,
        QStringLiteral("Adobe Reader needs to be installed and placed in the PATH to perform "
                       "interactive PDF search."));
    QCOMPARE(ownWarnings(log),
        QStringList {
            "Please install Adobe Reader and place it in the PATH for interactive PDF search" });
}

void TestDocumentLauncher::searchStartsTheReaderWithArguments_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("parameters");
    QTest::newRow("plain term") << QByteArray("/usr/bin:/opt/Adobe/Reader/bin") << "search=VOUT";
    QTest::newRow("reader in any case") << QByteArray("/opt/READER9") << "search=VOUT_MAX";
    // Shell characters reach the reader as one argument and run nothing.
    QTest::newRow("quote and ampersand")
        << QByteArray("/opt/reader") << "search=\"a\" & touch /tmp/x & \"b";
}

void TestDocumentLauncher::searchStartsTheReaderWithArguments()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, parameters);
    putHelpFiles({ "SystemSpecification.pdf" });
    qputenv("PATH", path);
    vrctest::LogCapture log;

    show(QStringLiteral("SystemSpecification%1.pdf"), parameters);

    const QString document
        = QDir(m_help).absoluteFilePath(QStringLiteral("SystemSpecification.pdf"));
    const QStringList arguments { "/s", "/n", "/o", "/a", parameters, document };
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(m_started.first().first, QStringLiteral("Acrord32"));
    QCOMPARE(m_started.first().second, arguments);
    QVERIFY(m_opened.isEmpty());
    QVERIFY(m_answerer->seen().isEmpty());
    QCOMPARE(log.texts(QtCriticalMsg),
        QStringList {
            "Launched User Guide. Command: Acrord32 /s /n /o /a " + parameters + " " + document });
}

void TestDocumentLauncher::searchStartFailureIsReported()
{
    putHelpFiles({ "SystemSpecification.pdf" });
    qputenv("PATH", "/opt/reader");
    vrctest::LogCapture log;
    *m_answerer << DialogAnswer::press(QMessageBox::Ok);

    show(QStringLiteral("SystemSpecification%1.pdf"), QStringLiteral("search=VOUT"), false);

    const QString document
        = QDir(m_help).absoluteFilePath(QStringLiteral("SystemSpecification.pdf"));
    const QString commandLine = "Acrord32 /s /n /o /a search=VOUT " + document;
    QCOMPARE(ownWarnings(log),
        QStringList { "Failed to launch process for User Guide, command line: " + commandLine });
    QCOMPARE(m_answerer->seen().size(), 1);
    QCOMPARE(m_answerer->seen().first().title,
        QStringLiteral("Failed to launch process for User Guide"));
    QCOMPARE(m_answerer->seen().first().text, "Command line: " + commandLine);
}

VRC_TEST_MAIN(TestDocumentLauncher)
#include "tst_documentlauncher.moc"
