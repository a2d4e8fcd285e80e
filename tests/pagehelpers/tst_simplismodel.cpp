#include "CommonDataModel.h"
#include "DMTErrorString.h"
#include "DMTHexCode.h"
#include "DialogAnswerer.h"
#include "GlobalModelRecords.h"
#include "LogCapture.h"
#include "OtpMap.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "Util.h"

#include <QtTest>

#include <algorithm>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using vrctest::DialogAnswer;

// The SIMPLIS model export: placeholders of parameters and OTP values, the
// file names, the dialogs and the result boxes.
class TestSimplisModel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void parameterPlaceholders_data();
    void parameterPlaceholders();
    void otpPlaceholders_data();
    void otpPlaceholders();
    void parameterExpansionOfTheCommonSet();
    void partsPerMillionTakesNoPrefix();
    void otpExpansionInAddressOrder();
    void regeneratesTheOtpMapFirst();

    void defaultNamesFollowTheDeviceModel();
    void dialogsChooseTheFiles();
    void cancelledDialogWritesNothing_data();
    void cancelledDialogWritesNothing();
    void openFolderOnYes();
    void missingTemplateKeepsThePreviousOutput();
    void unwritableOutputIsReported();
    void writeErrorIsReported();

private:
    // Runs the export in default-name mode on the template text; the output
    // text, or a null string when none was written.
    QString exportText(const QString& templateText);

    QString m_dir;
    std::unique_ptr<vrctest::DialogAnswerer> m_answerer;
};

using vrctest::ownWarnings;

namespace {

// A few values of every kind, with units that exercise the prefix letters.
class FixtureModel : public CommonDataModel {
public:
    FixtureModel() : CommonDataModel(DEVICE_MODEL) { }

    void initialize() override
    {
        lists.clear();
        fixture.init(QStringLiteral("Fixture"));
        a.init(&fixture, "A", "Current limit", "mA", "Output current limit", false, 0.0025, 0, 1, 0,
            4, -1, -1);
        milli.init(&fixture, "Milli", "Milli", "mV", "", false, 1.2, 0, 5, 0, 3, -1, -1);
        nano.init(&fixture, "Nano", "Nano", "nH", "", false, 330, 0, 1000, 0, 0, -1, -1);
        pico.init(&fixture, "Pico", "Pico", "pF", "", false, 47, 0, 1000, 0, 0, -1, -1);
        micro.init(&fixture, "Micro", "Micro", QStringLiteral("\u00B5s"), "", false, 2.5, 0, 10, 0,
            1, -1, -1);
        kilo.init(&fixture, "Kilo", "Kilo", "kHz", "", false, 500, 0, 1000, 0, 0, -1, -1);
        mega.init(&fixture, "Mega", "Mega", "MHz", "", false, 1.5, 0, 10, 0, 1, -1, -1);
        plain.init(&fixture, "Plain", "Plain", "", "", false, -3, -10, 10, 0, 0, -1, -1);
        dotted.init(&fixture, "A.B", "Dotted", "", "", false, 7, 0, 10, 0, 0, -1, -1);
        internal.init(
            &fixture, "Hidden", "Hidden", "", "internal one", true, 9, 0, 10, 0, 0, -1, -1);
        internal.setInternal(true);
        enable.init(&fixture, "En", "Enable", "", "Output enable", false, true);
        label.init(&fixture, "Label", "Label", "", "", false, "text");
        error.init(&fixture, "Err", "Error", "", "", true, "");
        reg.init(&fixture, "REG", "Register", "", "", false, "1f", 4, 0x40, 0);
        lists << &fixture;
    }

    DMTValueList fixture;
    DMTDouble a, milli, nano, pico, micro, kilo, mega, plain, dotted, internal;
    DMTBoolean enable;
    DMTString label;
    DMTErrorString error;
    DMTHexCode reg;
};

// OTP values of several widths; generate() is counted, not computed.
class FixtureOtpMap : public OtpMapBase {
public:
    FixtureOtpMap()
    {
        init(section, QStringLiteral("Test"), QStringLiteral("TEST"), 0x100);
        init(word, QStringLiteral("Word"), section, 16, false, 2);
        init(byte, QStringLiteral("Byte"), section, 8, false, 1);
        init(three, QStringLiteral("Three"), section, 3, false, 0);
        init(negative, QStringLiteral("Negative"), section, 16, false, 4);
        init(filler, QStringLiteral("Filler"), section, 16, false, 5);
        init(filler2, QStringLiteral("Filler"), section, 16, false, 6);
        word.setValue(4660);
        byte.setValue(255);
        three.setValue(5);
        negative.setValue(-1);
        filler.setValue(1);
        filler2.setValue(2);
    }

    bool generate(CommonDataModel& model, const QString& revision, bool flag) override
    {
        generated << revision;
        generatedFlag = flag;
        generatedModel = &model;
        return true;
    }

    OtpSection section;
    OtpValue word, byte, three, negative, filler, filler2;
    QStringList generated;
    bool generatedFlag = true;
    CommonDataModel* generatedModel = nullptr;
};

struct Fixture {
    Fixture()
    {
        model.initialize();
        revision.setValue(QStringLiteral("RevA 01.02.03"));
        record.revision = &revision;
        record.dataModel = &model;
        record.otpMap = &otp;
    }

    FixtureModel model;
    FixtureOtpMap otp;
    DMTString revision;
    SGlobalModel record;
};

std::unique_ptr<Fixture> fixture;

QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void writeFile(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write(text.toUtf8());
}

QString field(const QString& text)
{
    return text.leftJustified(20);
}

QString line(const QString& key, const QString& value, const QString& comment)
{
    return QStringLiteral(".VAR %1 = {%2}; * %3").arg(key.leftJustified(33), field(value), comment);
}

} // namespace

void TestSimplisModel::init()
{
    m_dir = vrctest::freshDir(QStringLiteral("simplis"));
    fixture = std::make_unique<Fixture>();
    m_answerer = std::make_unique<vrctest::DialogAnswerer>();
    simplisDefaulted = true;
    globalDeviceModel.setValue(QStringLiteral("M100"));
    lastExpFile_SimplisIn = m_dir + QStringLiteral("/in/old.sit");
    lastExpFile_SimplisOut = m_dir + QStringLiteral("/out/old.txt");
    QDir().mkpath(m_dir + QStringLiteral("/in"));
    QDir().mkpath(m_dir + QStringLiteral("/out"));
}

void TestSimplisModel::cleanup()
{
    setExternalLauncher({});
    m_answerer.reset();
    fixture.reset();
    simplisDefaulted = false;
}

QString TestSimplisModel::exportText(const QString& templateText)
{
    writeFile(m_dir + QStringLiteral("/in/M100.sit"), templateText);
    QFile::remove(m_dir + QStringLiteral("/out/M100.txt"));
    *m_answerer << DialogAnswer::press(QMessageBox::No);
    generateSimplisModel(nullptr, &fixture->record);
    return readFile(m_dir + QStringLiteral("/out/M100.txt"));
}

void TestSimplisModel::parameterPlaceholders_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("value field") << "${dm_A}" << field("0.0025m");
    QTest::newRow("variable line")
        << "$var{dm_A}" << line("dm_A", "0.0025m", "Output current limit");
    QTest::newRow("capital letters")
        << "$VAR{DM_A} ${Dm_a}"
        << line("dm_A", "0.0025m", "Output current limit") + " " + field("0.0025m");
    QTest::newRow("every occurrence, in running text")
        << "R1 ${dm_A}x\n* ${dm_A}"
        << "R1 " + field("0.0025m") + "x\n* " + field("0.0025m");
    QTest::newRow("milli") << "${dm_Milli}" << field("1.2m");
    QTest::newRow("nano") << "${dm_Nano}" << field("330n");
    QTest::newRow("pico") << "${dm_Pico}" << field("47p");
    QTest::newRow("micro sign") << "${dm_Micro}" << field("2.5u");
    QTest::newRow("kilo, no letter") << "${dm_Kilo}" << field("500");
    QTest::newRow("mega, no letter") << "${dm_Mega}" << field("1.5");
    QTest::newRow("no units") << "${dm_Plain}" << field("-3");
    QTest::newRow("internal value") << "${dm_Hidden}" << field("9");
    QTest::newRow("boolean") << "$var{dm_En}" << line("dm_En", "1", "Output enable");
    QTest::newRow("text kinds stay") << "${dm_Label} $var{dm_Err} ${dm_REG}"
                                     << "${dm_Label} $var{dm_Err} ${dm_REG}";
    QTest::newRow("unknown name stays") << "${dm_Nope} $var{om_Nope}"
                                        << "${dm_Nope} $var{om_Nope}";
    QTest::newRow("literal, not a pattern") << "${dm_A.B} ${dm_AxB}" << field("7") + " ${dm_AxB}";
    QTest::newRow("no placeholders") << "* plain deck\n.END\n"
                                     << "* plain deck\n.END\n";
    QTest::newRow("empty template") << ""
                                    << "";
    QTest::newRow("long value not cut") << "${dm_A}|" << field("0.0025m") + "|";
    QTest::newRow("stray openings around a placeholder")
        << "$ ${} $var{ ${dm_Nope ${dm_A}$var{dm_A}}$"
        << "$ ${} $var{ ${dm_Nope " + field("0.0025m")
            + line("dm_A", "0.0025m", "Output current limit") + "}$";
}

void TestSimplisModel::parameterPlaceholders()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QCOMPARE(exportText(input), output);
}

void TestSimplisModel::otpPlaceholders_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("16 bits") << "$var{om_Word}" << line("om_Word", "4660", "4660 == 0x1234");
    QTest::newRow("8 bits") << "$var{om_Byte}" << line("om_Byte", "255", "255 == 0xFF");
    QTest::newRow("3 bits, no digits") << "$var{om_Three}" << line("om_Three", "5", "5 == 0x");
    QTest::newRow("negative") << "${om_Negative} $var{om_Negative}"
                              << field("-1") + " " + line("om_Negative", "-1", "-1 == 0xFFFF");
    QTest::newRow("shared name takes the first") << "${om_Filler}" << field("1");
    QTest::newRow("case ignored") << "${OM_WORD}" << field("4660");
}

void TestSimplisModel::otpPlaceholders()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QCOMPARE(exportText(input), output);
}

void TestSimplisModel::parameterExpansionOfTheCommonSet()
{
    // The whole common parameter set: one line per number and boolean.
    CommonDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("simplis"));
    fixture->record.dataModel = &model;

    const QString output = exportText(QStringLiteral("* head\n$var{dm_*}* tail\n"));

    QStringList expected;
    int textKinds = 0;
    for (DMTValue* value : model.values(true, true)) {
        if (qobject_cast<DMTDouble*>(value) || qobject_cast<DMTBoolean*>(value))
            expected << QStringLiteral("dm_") + value->abbrev();
        else
            ++textKinds;
    }
    QVERIFY(textKinds > 0);
    QVERIFY(expected.size() > 1000);

    QStringList lines = output.split(QLatin1Char('\n'));
    QCOMPARE(lines.takeFirst(), QStringLiteral("* head"));
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.takeLast(), QStringLiteral("* tail"));
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY2(lines.at(i).startsWith(
                     QStringLiteral(".VAR %1 = {").arg(expected.at(i).leftJustified(33))),
            qPrintable(lines.at(i)));
    }
    // A value as it is shown, with its description.
    QCOMPARE(model.VOut.units(), QStringLiteral("V"));
    QVERIFY(lines.contains(
        line(QStringLiteral("dm_VOut"), model.VOut.toString(), model.VOut.description())));
}

// The DCR temperature coefficient is in ppm: 3900 is not 3900 pico.
void TestSimplisModel::partsPerMillionTakesNoPrefix()
{
    CommonDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("simplis"));
    fixture->record.dataModel = &model;
    QCOMPARE(model.DCRTc.units(), QStringLiteral("ppm"));
    model.DCRTc.setValue(3900);

    QCOMPARE(exportText(QStringLiteral("${dm_DCRTc}")), field("3900"));
}

void TestSimplisModel::otpExpansionInAddressOrder()
{
    const QString output = exportText(QStringLiteral("$var{om_*}"));
    QCOMPARE(output.split(QLatin1Char('\n')),
        (QStringList { line("om_Three", "5", "5 == 0x"), line("om_Byte", "255", "255 == 0xFF"),
            line("om_Word", "4660", "4660 == 0x1234"), line("om_Negative", "-1", "-1 == 0xFFFF"),
            line("om_Filler", "1", "1 == 0x0001"), line("om_Filler", "1", "1 == 0x0001"),
            QString() }));
}

void TestSimplisModel::regeneratesTheOtpMapFirst()
{
    exportText(QStringLiteral("x"));
    QCOMPARE(fixture->otp.generated, QStringList { "RevA 01.02.03" });
    QVERIFY(!fixture->otp.generatedFlag);
    QCOMPARE(fixture->otp.generatedModel, static_cast<CommonDataModel*>(&fixture->model));
}

void TestSimplisModel::defaultNamesFollowTheDeviceModel()
{
    vrctest::LogCapture log;
    writeFile(m_dir + QStringLiteral("/in/old.sit"), QStringLiteral("old template"));
    QCOMPARE(exportText(QStringLiteral("${dm_A}")), field("0.0025m"));

    QVERIFY(!QFile::exists(m_dir + QStringLiteral("/out/old.txt")));
    QCOMPARE(lastExpFile_SimplisIn, m_dir + QStringLiteral("/in/old.sit"));
    QCOMPARE(lastExpFile_SimplisOut, m_dir + QStringLiteral("/out/old.txt"));
    QCOMPARE(m_answerer->seen().size(), 1);
    const vrctest::SeenDialog& box = m_answerer->seen().first();
    QCOMPARE(box.title, QStringLiteral("SIMPLIS model generated"));
    QCOMPARE(box.text,
        QStringLiteral(
            "SIMPLIS model data has been generated and written to file\n M100.txt\n\nWould "
            "you like to open this file folder?"));
    const QString outputPath = QDir(m_dir).filePath(QStringLiteral("out/M100.txt"));
    QVERIFY(log.texts(QtCriticalMsg)
                .contains(QStringLiteral("Generated SIMPLIS model filename %1")
                              .arg(QDir::cleanPath(outputPath))));
}

void TestSimplisModel::dialogsChooseTheFiles()
{
    simplisDefaulted = false;
    const QString templatePath = m_dir + QStringLiteral("/templates/deck.sit");
    writeFile(templatePath, QStringLiteral("${dm_Pico}"));
    QDir().mkpath(m_dir + QStringLiteral("/results"));
    // The output name without suffix gets the filter's.
    *m_answerer << DialogAnswer::file(templatePath)
                << DialogAnswer::file(m_dir + QStringLiteral("/results/run1"))
                << DialogAnswer::press(QMessageBox::No);

    generateSimplisModel(nullptr, &fixture->record);

    QCOMPARE(readFile(m_dir + QStringLiteral("/results/run1.txt")), field("47p"));
    QCOMPARE(lastExpFile_SimplisIn, templatePath);
    QCOMPARE(lastExpFile_SimplisOut, m_dir + QStringLiteral("/results/run1.txt"));
    const QList<vrctest::SeenDialog>& seen = m_answerer->seen();
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen.at(0).title, QStringLiteral("Select SIMPLIS input template"));
    QCOMPARE(seen.at(0).text, m_dir + QStringLiteral("/in"));
    QCOMPARE(seen.at(1).title, QStringLiteral("Select SIMPLIS output file"));
    QCOMPARE(seen.at(1).text, m_dir + QStringLiteral("/out"));
    QCOMPARE(seen.at(2).text.section(QLatin1Char('\n'), 1, 1), QStringLiteral(" run1.txt"));
}

void TestSimplisModel::cancelledDialogWritesNothing_data()
{
    QTest::addColumn<bool>("cancelTemplate");
    QTest::newRow("template dialog") << true;
    QTest::newRow("output dialog") << false;
}

void TestSimplisModel::cancelledDialogWritesNothing()
{
    QFETCH(bool, cancelTemplate);
    simplisDefaulted = false;
    const QString templatePath = m_dir + QStringLiteral("/in/chosen.sit");
    writeFile(templatePath, QStringLiteral("${dm_A}"));
    if (cancelTemplate)
        *m_answerer << DialogAnswer::reject();
    else
        *m_answerer << DialogAnswer::file(templatePath) << DialogAnswer::reject();

    generateSimplisModel(nullptr, &fixture->record);

    QCOMPARE(m_answerer->seen().size(), cancelTemplate ? 1 : 2);
    QCOMPARE(QDir(m_dir + QStringLiteral("/out")).entryList(QDir::Files), QStringList());
    QCOMPARE(lastExpFile_SimplisIn,
        cancelTemplate ? m_dir + QStringLiteral("/in/old.sit") : templatePath);
    QCOMPARE(lastExpFile_SimplisOut, m_dir + QStringLiteral("/out/old.txt"));
    QVERIFY(fixture->otp.generated.isEmpty());
}

void TestSimplisModel::openFolderOnYes()
{
    // A folder name that a tolerant "file:///" URL would cut at the '#'.
    lastExpFile_SimplisOut = m_dir + QStringLiteral("/a b#1 100%/old.txt");
    QDir().mkpath(m_dir + QStringLiteral("/a b#1 100%"));
    writeFile(m_dir + QStringLiteral("/in/M100.sit"), QStringLiteral("x"));
    QList<QUrl> opened;
    setExternalLauncher({ [&](const QUrl& url) {
                             opened << url;
                             return true;
                         },
        {} });
    *m_answerer << DialogAnswer::press(QMessageBox::Yes);

    generateSimplisModel(nullptr, &fixture->record);

    QCOMPARE(opened.size(), 1);
    QVERIFY(opened.first().isLocalFile());
    QCOMPARE(opened.first().toLocalFile(), m_dir + QStringLiteral("/a b#1 100%"));
    QVERIFY(QFile::exists(m_dir + QStringLiteral("/a b#1 100%/M100.txt")));
}

void TestSimplisModel::missingTemplateKeepsThePreviousOutput()
{
    // The previous output of the model stays when its template is missing.
    const QString previous = m_dir + QStringLiteral("/out/M100.txt");
    writeFile(previous, QStringLiteral("previous model"));
    vrctest::LogCapture log;
    *m_answerer << DialogAnswer::press(QMessageBox::Ok);

    generateSimplisModel(nullptr, &fixture->record);

    QCOMPARE(readFile(previous), QStringLiteral("previous model"));
    QCOMPARE(m_answerer->seen().size(), 1);
    const vrctest::SeenDialog& box = m_answerer->seen().first();
    QCOMPARE(box.title, QStringLiteral("SIMPLIS model generation failure"));
    const QString templatePath = QDir::cleanPath(m_dir + QStringLiteral("/in/M100.sit"));
    QCOMPARE(box.text,
        QStringLiteral(
            "There was an error writing SIMPLIS model data to file\n  M100.txt\n\nFailed "
            "to open SIMPLIS template (reading):\n %1")
            .arg(templatePath));
    QCOMPARE(ownWarnings(log),
        QStringList { QStringLiteral("Failure Generating SIMPLIS model filename %1")
                          .arg(QDir::cleanPath(previous)) });
}

void TestSimplisModel::unwritableOutputIsReported()
{
    // The output folder does not exist.
    lastExpFile_SimplisOut = m_dir + QStringLiteral("/missing/old.txt");
    writeFile(m_dir + QStringLiteral("/in/M100.sit"), QStringLiteral("${dm_A}"));
    *m_answerer << DialogAnswer::press(QMessageBox::Ok);

    generateSimplisModel(nullptr, &fixture->record);

    QCOMPARE(m_answerer->seen().size(), 1);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("SIMPLIS model generation failure"));
    QVERIFY(m_answerer->seen().first().text.contains(
        QStringLiteral("Failed to open SIMPLIS output (writing):\n %1")
            .arg(QDir::cleanPath(m_dir + QStringLiteral("/missing/M100.txt")))));
    QVERIFY(!QFileInfo::exists(m_dir + QStringLiteral("/missing")));
}

void TestSimplisModel::writeErrorIsReported()
{
#ifdef Q_OS_UNIX
    // A file size limit makes the write fail after the output was opened.
    const QString previous = m_dir + QStringLiteral("/out/M100.txt");
    writeFile(previous, QStringLiteral("previous model"));
    writeFile(m_dir + QStringLiteral("/in/M100.sit"), QString(64 * 1024, QLatin1Char('x')));
    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    *m_answerer << DialogAnswer::press(QMessageBox::Ok);

    generateSimplisModel(nullptr, &fixture->record);

    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    QCOMPARE(m_answerer->seen().size(), 1);
    QCOMPARE(m_answerer->seen().first().title, QStringLiteral("SIMPLIS model generation failure"));
    QVERIFY(
        m_answerer->seen().first().text.contains(QStringLiteral("Failed to write SIMPLIS output")));
    QCOMPARE(readFile(previous), QStringLiteral("previous model"));
    QCOMPARE(
        QDir(m_dir + QStringLiteral("/out")).entryList(QDir::Files), QStringList { "M100.txt" });
#else
    QSKIP("needs a file size limit");
#endif
}

VRC_TEST_MAIN(TestSimplisModel)
#include "tst_simplismodel.moc"
