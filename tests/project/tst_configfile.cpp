#include "TestEnvironment.h"

#include "ConfigFile.h"
#include "DataModelHistory.h"
#include "DataModelRules.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "LocaleScope.h"
#include "LogCapture.h"
#include "ProjectFixtures.h"
#include "Settings.h"
#include "TextRecord.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QtTest>

#include <memory>

// Project files: the written format, round trips, the checks of loading,
// aliases and the value upgrade, and the encoded, decoded and reformatted
// copies.
class TestConfigFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void exactFormat();
    void dumpNameWritesEveryValue();
    void roundTrip();
    void wholeNumbersKeepTheirFraction();
    void roundTripFullPimoModel_data();
    void roundTripFullPimoModel();
    void aliasesAndUpgrade_data();
    void aliasesAndUpgrade();
    void refusedFiles_data();
    void refusedFiles();
    void readingRules();
    void numberThatDoesNotParseKeepsDefault();
    void numberWithACommaKeepsDefault_data();
    void numberWithACommaKeepsDefault();
    void notANumberInTheFullModel();
    void reopenedProjectHasNoEdits_data();
    void reopenedProjectHasNoEdits();
    void fileNumbersOutlastTheRecalculation_data();
    void fileNumbersOutlastTheRecalculation();
    void loadStartsTheHistoryAfresh();
    void loadSuccessIsLoggedAsInformation();
    void otherXmlIsNoRecord();
    void failedSaveKeepsFileAndEdits();
    void damagedEncodedProjectRefused();
    void copies();
    void failedCopyKeepsExistingOutput();
    void reformat();
    void reformatKeepsReadOnlyFile();
    void hugeFileRefused_data();
    void hugeFileRefused();
    void deeplyNestedRefused_data();
    void deeplyNestedRefused();
    void nestingOfOtherMarkup_data();
    void nestingOfOtherMarkup();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString saveFixture(const QString& name, QStringList groups = {});
    static QString readAll(const QString& fileName);
    static void writeAll(const QString& fileName, const QByteArray& bytes);
    bool runOperation(
        ConfigFile& config, const QString& operation, const QString& file, QStringList& groups);

    QTemporaryDir m_tmp;
    QDir m_dir;
    std::unique_ptr<FixtureModel> m_model;
    std::unique_ptr<FixtureOtpMap> m_map;
};

namespace {
const QString pimoModel = QStringLiteral("RD5401P01");

// A value's text as a device comparison sees it.
QString heldText(const DMTValue& value)
{
    const auto* number = qobject_cast<const DMTDouble*>(&value);
    return number ? number->settledText() : value.toString();
}
const QString header = QStringLiteral(
    "<HKW-VRC-1921 deviceModel=\"RD5401P01\" fileVersion=\"1.0\" fwVersion=\"RevA 01.02.70\" "
    "");
} // namespace

void TestConfigFile::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    m_dir = QDir(m_tmp.path());
}

void TestConfigFile::init()
{
    ModeFlags::debug = false;
    globalDeviceModel.setValue(pimoModel);
    m_model = std::make_unique<FixtureModel>();
    m_model->setup(QStringLiteral("fixture"));
    m_map = std::make_unique<FixtureOtpMap>();
    m_map->initialize();
}

QString TestConfigFile::saveFixture(const QString& name, QStringList groups)
{
    ConfigFile config;
    const bool saved
        = config.save(path(name), *m_model, *m_map, groups, QStringLiteral("RevA 01.02.70"));
    return saved ? path(name) : QString();
}

QString TestConfigFile::readAll(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(file.readAll());
}

void TestConfigFile::writeAll(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void TestConfigFile::exactFormat()
{
    m_model->enable.setValue(true);
    m_model->exact.setValue(2.12345);
    m_model->whole.setValue(12);
    m_model->text.setValue(QStringLiteral("a \"b\" & <c>"));
    m_map->acqDelay.setValue(15);
    m_map->wide.setValue(int(0x80000001u));
    m_map->longName.setValue(0x12345); // more digits than the width: never cut

    const QString file = saveFixture(QStringLiteral("format.app"), { "A", "B" });
    QVERIFY(!file.isEmpty());
    const QString expected = header
        + QStringLiteral(
            "group=\"A,B\" guiVersion=\"1.2.0 (Build 2337,5)\">\n"
            " <DATA_MODEL>\n"
            "  <VInFfEnable value=\"yes\"/>\n"
            "  <OtherFlag value=\"yes\"/>\n"
            "  <Exact value=\"2.12345\"/>\n"
            "  <SwitchFreq value=\"12\"/>\n"
            "  <C2CcmRegTD1 value=\"7\"/>\n"
            "  <Code value=\"%1\"/>\n"
            "  <Note value=\"a &quot;b&quot; &amp; &lt;c>\"/>\n"
            " </DATA_MODEL>\n"
            " <ALL_OTP_PARAMS>\n"
            "  <PARAM001 description=\"MFR_HKADC_ACQDLY_FAST         \" value=\"0x000f\"/>\n"
            "  <PARAM002 description=\"WIDE_VALUE                    \" value=\"0x80000001\"/>\n"
            "  <PARAM003 description=\"NEVER_SET                     \" invalid=\"yes\" "
            "value=\"\"/>\n"
            "  <PARAM004 description=\"A_NAME_OF_THIRTY_ONE_CHARACTER\" value=\"0x12345\"/>\n"
            " </ALL_OTP_PARAMS>\n"
            "</HKW-VRC-1921>\n")
              .arg(m_model->code.toString());
    QCOMPARE(readAll(file), expected);
    QVERIFY(m_model->code.toString().startsWith("0x"));

    // Same content, same text; generateXml gives the text of save.
    ConfigFile config;
    QStringList groups { "A", "B" };
    QCOMPARE(config.generateXml(
                 "HKW-VRC-1921", *m_model, *m_map, groups, QStringLiteral("RevA 01.02.70")),
        expected);
    QCOMPARE(config.fileName(), QString(""));
    QCOMPARE(config.generateXml("OTHER", *m_model, *m_map, groups, "RevA"), QString("<OTHER/>\n"));

    // Every text above went through the parser too.
    QDomDocument document;
    QVERIFY(document.setContent(expected));
    // Below the root (one attribute per element) the text is QDom's own.
    const auto dataModelPart
        = [](const QString& text) { return text.section('\n', 1).section("<ALL_OTP", 0, 0); };
    QCOMPARE(dataModelPart(document.toString(1)), dataModelPart(expected));
    QCOMPARE(document.documentElement()
                 .firstChildElement("DATA_MODEL")
                 .lastChildElement()
                 .attribute("value"),
        QString("a \"b\" & <c>"));
}

void TestConfigFile::dumpNameWritesEveryValue()
{
    QVERIFY(!readAll(saveFixture("plain.app")).contains("FwHidden"));
    QVERIFY(readAll(saveFixture("state.DUMP.app")).contains("<FwHidden value=\"3\"/>"));
}

// A number shown without decimals but read from a device in finer steps
// (an offset of 600.46875 mV) keeps two decimals in the file.
void TestConfigFile::wholeNumbersKeepTheirFraction()
{
    m_model->whole.setValue(600.46875);
    const QString file = saveFixture(QStringLiteral("whole.app"));
    QVERIFY(readAll(file).contains(QStringLiteral("<SwitchFreq value=\"600.47\"/>")));
    FixtureModel loaded;
    loaded.setup(QStringLiteral("fixture"));
    FixtureOtpMap loadedMap;
    loadedMap.initialize();
    QStringList groups;
    ConfigFile config;
    QVERIFY2(
        config.load(file, loaded, loadedMap, groups, pimoModel), qPrintable(config.errorString()));
    QCOMPARE(loaded.whole.value(), 600.47);
}

void TestConfigFile::roundTrip()
{
    m_model->enable.setValue(true);
    m_model->other.setValue(false);
    m_model->exact.setValue(2.12345);
    m_model->td1.setValue(9);
    m_model->code.setValue(QStringLiteral("0xAB"));
    m_model->text.setValue(QStringLiteral("text, with \"quotes\"\nand a line"));
    m_map->acqDelay.setValue(15);
    m_map->wide.setValue(-2);
    QVERIFY(m_model->isWriteRequired());
    const QString file = saveFixture("round.app", { "g1", "g 2" });
    QVERIFY(!file.isEmpty());
    QVERIFY(!m_model->isWriteRequired()); // saved values are the baseline

    FixtureModel loaded;
    loaded.setup("fixture");
    FixtureOtpMap loadedMap;
    loadedMap.initialize();
    loadedMap.never.setValue(5); // unset in the file: must end unset
    QStringList groups;
    ConfigFile config;
    QVERIFY2(config.load(file, loaded, loadedMap, groups, pimoModel.toLower()),
        qPrintable(config.errorString()));
    QCOMPARE(config.fileName(), file);
    QCOMPARE(config.fwVersion(), QString("RevA 01.02.70"));
    QCOMPARE(config.guiVersion(), QString("1.2.0 (Build 2337,5)"));
    QCOMPARE(groups, QStringList({ "g1", "g 2" }));
    const QList<DMTValue*> expected = m_model->values(true, true);
    const QList<DMTValue*> actual = loaded.values(true, true);
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(actual[i]->toString(), expected[i]->toString());
    QVERIFY(!loaded.isWriteRequired());
    QCOMPARE(loadedMap.acqDelay.value(), 15);
    QCOMPARE(loadedMap.wide.value(), -2);
    QVERIFY(loadedMap.acqDelay.isSet());
    QVERIFY(!loadedMap.never.isSet());
    QVERIFY(!loadedMap.longName.isSet());
}

void TestConfigFile::roundTripFullPimoModel_data()
{
    QTest::addColumn<bool>("encoded");
    QTest::addColumn<QString>("savedIn"); // locale of the saving process, "" unchanged
    QTest::addColumn<QString>("loadedIn");
    QTest::newRow("plain") << false << "" << "";
    QTest::newRow("encoded") << true << "" << "";
    QTest::newRow("saved in de_DE, loaded in C") << false << "de_DE" << "C";
    QTest::newRow("saved in C, loaded in fr_FR") << false << "C" << "fr_FR";
    QTest::newRow("saved in tr_TR, loaded in ja_JP") << true << "tr_TR" << "ja_JP";
}

void TestConfigFile::roundTripFullPimoModel()
{
    QFETCH(bool, encoded);
    QFETCH(QString, savedIn);
    QFETCH(QString, loadedIn);
    auto saving = std::make_unique<vrctest::LocaleScope>(savedIn);
    SGlobalModel* pimo = getGlobalModel(5, true);
    QVERIFY(pimo && pimo->dataModel && pimo->otpMap);
    CommonDataModel& model = *pimo->dataModel;
    const QList<DMTValue*> written = model.values(true, false);
    QVERIFY(written.size() > 100);
    // Change some values of every kind.
    int changed = 0;
    for (DMTValue* value : written) {
        if (auto* b = qobject_cast<DMTBoolean*>(value); b && changed < 40) {
            b->setValue(!b->value());
            ++changed;
        }
    }
    // A first save and load settles what the rules derive from the changes.
    QString file = path(encoded ? "pimo_src.app" : "pimo.app");
    ConfigFile config;
    QStringList groups;
    QVERIFY(config.save(file, model, *pimo->otpMap, groups, "RevA 01.02.70"));
    QVERIFY(config.load(file, model, *pimo->otpMap, groups, pimoModel));
    QVERIFY(config.save(file, model, *pimo->otpMap, groups, "RevA 01.02.70"));
    if (encoded) {
        QVERIFY(config.encryptFile(file));
        file += "_encrypted.xml";
        QCOMPARE(readAll(file).count('\n'), 0);
    }

    QStringList texts;
    for (DMTValue* value : written)
        texts << value->toString();
    QMap<int, int> otp = pimo->otpMap->getOtpData();
    if (!savedIn.isEmpty()) {
        // The same models give the same text whatever the locale.
        const QString inLocale
            = config.generateXml("HKW-VRC-1921", model, *pimo->otpMap, groups, "RevA 01.02.70");
        const vrctest::LocaleScope c(QStringLiteral("C"));
        QCOMPARE(inLocale,
            config.generateXml("HKW-VRC-1921", model, *pimo->otpMap, groups, "RevA 01.02.70"));
    }
    saving.reset();

    const vrctest::LocaleScope loading(loadedIn);
    model.reinitialize();
    pimo->otpMap->unsetValues();
    ConfigFile loader;
    QVERIFY2(loader.load(file, model, *pimo->otpMap, groups, pimoModel),
        qPrintable(loader.errorString()));
    QStringList loadedTexts;
    for (DMTValue* value : written)
        loadedTexts << value->toString();
    for (int i = 0; i < texts.size(); ++i)
        QVERIFY2(loadedTexts[i] == texts[i],
            qPrintable(written[i]->abbrev() + ": " + loadedTexts[i] + " != " + texts[i]));
    QCOMPARE(pimo->otpMap->getOtpData(), otp);
    QVERIFY(!model.isWriteRequired());
}

void TestConfigFile::aliasesAndUpgrade_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("fwVersion");
    QTest::addColumn<QString>("otpValue");
    QTest::addColumn<int>("expectedOtp");
    QTest::addColumn<bool>("upgraded");
    QTest::newRow("old name, RevB 3") << "C2CcmRegTD"
                                      << "RevB 00.98.52"
                                      << "0x0003" << 15 << true;
    QTest::newRow("current name, RevB 4") << "C2CcmRegTD1"
                                          << "RevB 00.98.52"
                                          << "4" << 4 << false;
    QTest::newRow("RevA 3") << "C2CcmRegTD1"
                            << "RevA 01.02.70"
                            << "3" << 3 << false;
    QTest::newRow("revb 3") << "C2CcmRegTD"
                            << "revb 00.98.52"
                            << "0x3" << 3 << false;
}

void TestConfigFile::aliasesAndUpgrade()
{
    QFETCH(QString, element);
    QFETCH(QString, fwVersion);
    QFETCH(QString, otpValue);
    QFETCH(int, expectedOtp);
    QFETCH(bool, upgraded);
    const QString file = path("alias.app");
    writeAll(file,
        QStringLiteral("<HKW-VRC-1921 deviceModel=\"RD5401P01\" fwVersion=\"%1\">\n"
                       " <DATA_MODEL>\n  <%2 value=\"42\"/>\n </DATA_MODEL>\n"
                       " <ALL_OTP_PARAMS>\n  <PARAM001 description=\"MFR_HKADC_ACQDLY_FAST  \" "
                       "value=\"%3\"/>\n </ALL_OTP_PARAMS>\n</HKW-VRC-1921>\n")
            .arg(fwVersion, element, otpValue)
            .toUtf8());
    vrctest::LogCapture log;
    ConfigFile config;
    QStringList groups;
    QVERIFY2(
        config.load(file, *m_model, *m_map, groups, pimoModel), qPrintable(config.errorString()));
    QCOMPARE(m_model->td1.value(), 42.0);
    QVERIFY(m_model->td1.isFF());
    QCOMPARE(m_map->acqDelay.value(), expectedOtp);
    QCOMPARE(
        log.contains("ConfigFile: Upgrading MFR_HKADC_ACQDLY_FAST value from 3 to 15"), upgraded);
    QCOMPARE(config.aliasNames("C3TrzRegTD"), QStringList({ "C3TrzRegTD1", "C3TrzRegTD" }));
    QCOMPARE(config.aliasNames("Unknown"), QStringList({ "Unknown" }));
    QCOMPARE(config.aliases().size(), 21);
}

void TestConfigFile::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("callerModel");
    QTest::addColumn<QString>("message");
    QString encodeError;
    QTest::newRow("missing") << QByteArray() << pimoModel << "Failed to open %1 for reading";
    QTest::newRow("root") << QByteArray("<OTHER><HKW-VRC-1921/></OTHER>") << pimoModel
                          << "File %1 is not a power configuration file (unknown root element)";
    QTest::newRow("not xml") << QByteArray("<HKW-VRC-1921>") << pimoModel
                             << "Failed to parse %1 at line";
    QTest::newRow("xml of another kind")
        << QByteArray("<?xml version=\"1.0\"?>\n<settings>\n <a b=\"1\"/>\n</settings>\n")
        << pimoModel << "File %1 is not a power configuration file (unknown root element)";
    QTest::newRow("text of another kind")
        << QByteArray("Just some notes, not a project.\n") << pimoModel
        << "Failed to parse %1 at line";
    QTest::newRow("record of no project")
        << encryptText("<notes/>", 1, encodeError).toLatin1() << pimoModel
        << "File %1 is not a power configuration file (unknown root element)";
    QTest::newRow("record claiming 1 GB") << QByteArray("BQcRv89AAAAAeNpLBAAAYgBi")
                                          << pimoModel
                                          << "Record-error: The stated text size exceeds the limit";
    QTest::newRow("unsupported")
        << QByteArray("<HKW-VRC-1921 deviceModel=\"rd5401p01\"/>") << pimoModel
        << "File 'refused.app' is for device model rd5401p01.\n\nIt is not supported by this "
           "application.";
    QTest::newRow("other model")
        << QByteArray("<HKW-VRC-1921 deviceModel=\"RM6560\"/>") << pimoModel
        << "File 'refused.app' is intended for a RM6560 device model.\n\nYour device model is "
           "RD5401P01.\n\nPlease use 'New->Project' if you wish to change the device model.";
}

void TestConfigFile::refusedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, callerModel);
    QFETCH(QString, message);
    const QString file = path("refused.app");
    QFile::remove(file);
    if (!content.isEmpty())
        writeAll(file, content);
    m_model->enable.setValue(true);
    m_map->acqDelay.setValue(1);
    ConfigFile config;
    QStringList groups { "kept" };
    vrctest::LogCapture log;
    QVERIFY(!config.load(file, *m_model, *m_map, groups, callerModel));
    const QString expected = message.contains("%1") ? message.arg(file) : message;
    QVERIFY2(config.errorString().startsWith(expected), qPrintable(config.errorString()));
    // Nothing counts as a logged error.
    QVERIFY2(log.texts(QtWarningMsg).isEmpty(), qPrintable(log.texts(QtWarningMsg).join('\n')));
    QCOMPARE(config.fileName(), QString(""));
    QVERIFY(m_model->enable.value());
    QVERIFY(m_map->acqDelay.isSet());
    QCOMPARE(groups, QStringList { "kept" });
}

void TestConfigFile::readingRules()
{
    m_model->whole.setValue(999);
    const QString file = path("rules.app");
    writeAll(file,
        "<hkw-vrc-1921 deviceModel=\"RD5401P01\" group=\"a, b,,c\">\n"
        " <DATA_MODEL>\n"
        "  <VInFfEnable value=\"YES\"/>\n"
        "  <OtherFlag value=\"true\"/>\n"
        "  <Code/>\n"
        "  <!-- end -->\n"
        "  <Exact value=\"9\"/>\n"
        " </DATA_MODEL>\n"
        " <ALL_OTP_PARAMS>\n"
        "  <PARAM001 description=\"NEVER_SET\" invalid=\"yes\" value=\"\"/>\n"
        "  <PARAM002 description=\"WIDE_VALUE\" value=\"0xffffffff\"/>\n"
        " </ALL_OTP_PARAMS>\n"
        "</hkw-vrc-1921>\n");
    ConfigFile config;
    QStringList groups;
    QVERIFY2(
        config.load(file, *m_model, *m_map, groups, pimoModel), qPrintable(config.errorString()));
    QCOMPARE(groups, QStringList({ "a", " b", "c" }));
    QVERIFY(m_model->enable.value());
    QVERIFY(!m_model->other.value());
    QCOMPARE(m_model->code.toString(), QString("0x0012"));
    QVERIFY(m_model->code.isFF());
    QCOMPARE(m_model->exact.value(), 1.5); // after the comment: initial value
    QCOMPARE(m_model->whole.value(), 400.0); // not named: initial value
    QVERIFY(!m_map->never.isSet()); // written unset: stays unset
    QCOMPARE(m_map->wide.value(), -1);
}

void TestConfigFile::numberThatDoesNotParseKeepsDefault()
{
    const QString file = path("nan.app");
    writeAll(file,
        "<HKW-VRC-1921 deviceModel=\"RD5401P01\">\n <DATA_MODEL>\n"
        "  <SwitchFreq value=\"4OO\"/>\n  <Exact value=\"nan\"/>\n </DATA_MODEL>\n"
        " <ALL_OTP_PARAMS>\n"
        "  <PARAM001 description=\"WIDE_VALUE\" value=\"0xZZ\"/>\n"
        " </ALL_OTP_PARAMS>\n</HKW-VRC-1921>\n");
    m_model->whole.setValue(5);
    vrctest::LogCapture log;
    ConfigFile config;
    QStringList groups;
    QVERIFY(config.load(file, *m_model, *m_map, groups, pimoModel));
    QCOMPARE(m_model->whole.value(), 400.0);
    QVERIFY(!m_model->whole.isFF());
    QCOMPARE(m_model->exact.value(), 1.5);
    QVERIFY(!m_model->exact.isFF());
    QVERIFY(!m_map->wide.isSet());
    const QStringList warnings = log.texts(QtWarningMsg);
    QVERIFY(warnings.filter("SwitchFreq").filter("'4OO'").size() == 1);
    QVERIFY(warnings.filter("Exact").filter("'nan'").size() == 1);
    QVERIFY(warnings.filter("WIDE_VALUE").filter("'0xZZ'").size() == 1);
}

// A comma is no part of a number in a project: neither a decimal comma nor
// a group separator ("1,500" is not 1500).
void TestConfigFile::numberWithACommaKeepsDefault_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("grouped thousands") << "1,500";
    QTest::newRow("grouped millions") << "1,000,000";
    QTest::newRow("grouped with a point") << "2,000.25";
    QTest::newRow("decimal comma") << "2,5";
}

void TestConfigFile::numberWithACommaKeepsDefault()
{
    QFETCH(QString, text);
    const QString file = path("comma.app");
    writeAll(file,
        "<HKW-VRC-1921 deviceModel=\"RD5401P01\">\n <DATA_MODEL>\n  <Exact value=\""
            + text.toLatin1() + "\"/>\n </DATA_MODEL>\n</HKW-VRC-1921>\n");
    m_model->exact.setValue(7);
    vrctest::LogCapture log;
    ConfigFile config;
    QStringList groups;
    QVERIFY(config.load(file, *m_model, *m_map, groups, pimoModel));
    QCOMPARE(m_model->exact.value(), 1.5);
    QVERIFY(!m_model->exact.isFF());
    QCOMPARE(log.texts(QtWarningMsg).filter("Exact").filter("'" + text + "'").size(), 1);
}

// Values set from the text "nan" would make the threshold and percentage
// pairs set each other until the stack overflows.
void TestConfigFile::notANumberInTheFullModel()
{
    SGlobalModel* pimo = getGlobalModel(5, true);
    CommonDataModel& model = *pimo->dataModel;
    DMTValue* vin = model.find("VIn", true);
    DMTValue* warn = model.find("VInOVWarn", true);
    QVERIFY(vin && warn);
    const QString file = path("nan_pimo.app");
    writeAll(file,
        "<HKW-VRC-1921 deviceModel=\"RD5401P01\">\n <DATA_MODEL>\n"
        "  <VIn value=\"nan\"/>\n  <VInOVWarn value=\"NaN\"/>\n </DATA_MODEL>\n"
        "</HKW-VRC-1921>\n");
    ConfigFile config;
    QStringList groups;
    QVERIFY(config.load(file, model, *pimo->otpMap, groups, pimoModel));
    QVERIFY(!vin->isFF() && !warn->isFF());
    QVERIFY(!vin->toString().contains("nan", Qt::CaseInsensitive));
    QVERIFY(!warn->toString().contains("nan", Qt::CaseInsensitive));
}

// A project saved and opened again holds no edits and the numbers it held,
// also where a derived number written with its few extra decimals reads back
// on the other side of a rounding step (VOut 1.05 gives VOutUVWarn
// 0.91350000000000009, written 0.9135, read 0.91349999999999998): the file's
// number is held, which differs from the saved one only by binary noise.
void TestConfigFile::reopenedProjectHasNoEdits_data()
{
    QTest::addColumn<QStringList>("vouts");
    QTest::newRow("1.05") << QStringList { "1.05" };
    QStringList sweep;
    for (int millivolts = 500; millivolts <= 3300; millivolts += 50)
        sweep << QString::number(millivolts / 1000.0);
    QTest::newRow("sweep 0.5 V to 3.3 V") << sweep;
}

void TestConfigFile::reopenedProjectHasNoEdits()
{
    QFETCH(QStringList, vouts);
    qint64 now = 0; // each load validates every value: no loop detection here
    DataModelRules::setClockSource([&now] { return now; });
    SGlobalModel* pimo = getGlobalModel(5, true);
    CommonDataModel& model = *pimo->dataModel;
    DMTValue* vout = model.find("VOut", true);
    QVERIFY(vout);
    const QString file = path("reopen.app");
    QStringList failures;
    for (const QString& volts : vouts) {
        now += 5000;
        vout->setFromString(volts);
        QStringList groups;
        ConfigFile config;
        QVERIFY(config.save(file, model, *pimo->otpMap, groups, "RevA 01.02.70"));
        QStringList shown;
        for (DMTValue* value : model.values(true, false))
            shown << heldText(*value);
        QVERIFY2(config.load(file, model, *pimo->otpMap, groups, pimoModel),
            qPrintable(config.errorString()));
        const QList<DMTValue*> values = model.values(true, false);
        for (int i = 0; i < values.size(); ++i) {
            if (values[i]->isEdited() || heldText(*values[i]) != shown[i]) {
                failures << QString("VOut %1: %2 %3 (saved as %4)")
                                .arg(volts, values[i]->abbrev(), heldText(*values[i]), shown[i]);
            }
        }
    }
    DataModelRules::setClockSource(nullptr);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

// The load's recalculation rebuilds a limit from the nominal and its
// percentage; where that agrees with the file's own number at the decimals the
// file gives, the file's number is held (the device's step, not 1.462501).
void TestConfigFile::fileNumbersOutlastTheRecalculation_data()
{
    QTest::addColumn<QString>("vout");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<double>("held");
    QTest::addColumn<double>("share");
    // A held number's percentage settles on it, below the file's decimals.
    QTest::newRow("1.15 V") << "1.15"
                            << "127.174"
                            << "1.4625" << 1.4625 << 1.4625 / 1.15 * 100;
    QTest::newRow("1.05 V") << "1.05"
                            << "127.381"
                            << "1.3375" << 1.3375 << 1.3375 / 1.05 * 100;
    // A text with every decimal the writer gives may be rounded: the
    // recalculated number, which agrees with it, is the finer one.
    QTest::newRow("limit written rounded") << "1.15"
                                           << "127.174"
                                           << "1.46250" << 1.15 * 127.174 / 100 << 127.174;
    // Numbers that disagree: the percentage decides, as the recalculation does.
    QTest::newRow("disagreeing limit") << "1.15"
                                       << "127.174"
                                       << "1.5" << 1.15 * 127.174 / 100 << 127.174;
    QTest::newRow("limit far beyond its range") << "1.15"
                                                << "127.174"
                                                << "1e308" << 1.15 * 127.174 / 100 << 127.174;
    // A percentage written with more decimals than the writer gives settles
    // on the held limit all the same: the pair agrees, and a save writes the
    // percentage at the writer's decimals.
    QTest::newRow("percentage with more decimals") << "1.15"
                                                   << "127.1743"
                                                   << "1.4625" << 1.4625 << 1.4625 / 1.15 * 100;
}

void TestConfigFile::fileNumbersOutlastTheRecalculation()
{
    QFETCH(QString, vout);
    QFETCH(QString, percent);
    QFETCH(QString, fault);
    QFETCH(double, held);
    QFETCH(double, share);
    SGlobalModel* pimo = getGlobalModel(5, true);
    CommonDataModel& model = *pimo->dataModel;
    const QString file = path("limits.app");
    writeAll(file,
        QString("<HKW-VRC-1921 deviceModel=\"RD5401P01\">\n <DATA_MODEL>\n"
                "  <UsePHPercent value=\"yes\"/>\n  <VOut value=\"%1\"/>\n"
                "  <VoutOVFaultPct value=\"%2\"/>\n  <VoutOVFault value=\"%3\"/>\n"
                " </DATA_MODEL>\n</HKW-VRC-1921>\n")
            .arg(vout, percent, fault)
            .toLatin1());
    ConfigFile config;
    QStringList groups;
    ModeFlags::debug = true;
    model.startHistory();
    const bool loaded = config.load(file, model, *pimo->otpMap, groups, pimoModel);
    ModeFlags::debug = false;
    // Holding the file's number is part of the load, not an edit.
    QStringList changed;
    for (const SDataModelEdit& edit : model.history()->order())
        changed << edit.abbrev + ": " + edit.oldText + " -> " + edit.newText;
    model.stopHistory();
    QVERIFY2(loaded, qPrintable(config.errorString()));
    QCOMPARE(changed, QStringList());
    auto* limit = qobject_cast<DMTDouble*>(model.find("VoutOVFault", true));
    QVERIFY(limit);
    QVERIFY2(
        qAbs(limit->value() - held) < 1e-12, qPrintable(QString::number(limit->value(), 'g', 17)));
    auto* fraction = qobject_cast<DMTDouble*>(model.find("VoutOVFaultPct", true));
    QVERIFY(fraction);
    QVERIFY2(qAbs(fraction->value() - share) < 1e-9,
        qPrintable(QString::number(fraction->value(), 'g', 17)));
    QVERIFY(!fraction->isEdited());

    // VOUT set to another value and back gives the number the load held.
    const QString heldBefore = heldText(*limit);
    const bool editedBefore = limit->isEdited();
    model.find("VOut", true)->setFromString("1.2");
    QVERIFY(heldText(*limit) != heldBefore);
    model.find("VOut", true)->setFromString(vout);
    QCOMPARE(heldText(*limit), heldBefore);
    QCOMPARE(limit->isEdited(), editedBefore);
}

// A loaded project is where the edit history starts: nothing the load itself
// changed, its recalculation included, counts as an edit.
void TestConfigFile::loadStartsTheHistoryAfresh()
{
    SGlobalModel* pimo = getGlobalModel(5, true);
    CommonDataModel& model = *pimo->dataModel;
    // A voltage whose limits the load's recalculation turns into other
    // percentages than the defaults'.
    model.find("VOut", true)->setFromString("0.9");
    const QString file = path("history.app");
    QStringList groups;
    QVERIFY(ConfigFile().save(file, model, *pimo->otpMap, groups, "RevA 01.02.70"));
    model.reinitialize();
    ModeFlags::debug = true;
    model.startHistory();
    QVERIFY(ConfigFile().load(file, model, *pimo->otpMap, groups, pimoModel));
    const DataModelHistory* history = model.history();
    ModeFlags::debug = false;
    QVERIFY(history);

    QStringList changed;
    for (const SDataModelEdit& edit : history->order())
        changed << edit.abbrev + ": " + edit.oldText + " -> " + edit.newText;
    QCOMPARE(changed, QStringList());
    for (const SDataModelEdit& edit : history->edits()) {
        if (edit.oldText != edit.newText)
            changed << edit.abbrev + ": " + edit.oldText + " -> " + edit.newText;
    }
    QCOMPARE(changed, QStringList());
    QCOMPARE(
        history->edits().value("VOutMaxPct").oldText, model.find("VOutMaxPct", true)->toString());
    model.stopHistory();
}

// The load's closing line is the program's information level: critical,
// written as [I]. The file as read is dumped at debug level.
void TestConfigFile::loadSuccessIsLoggedAsInformation()
{
    const QString file = saveFixture("logged.app");
    vrctest::LogCapture log;
    ConfigFile config;
    QStringList groups;
    QVERIFY(config.load(file, *m_model, *m_map, groups, pimoModel));
    const QStringList lines = log.texts(QtCriticalMsg);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first(),
        QString("ConfigFile::load of %1 was fine. (Seconds: walk=0, total=0)").arg(file));
    QVERIFY(log.texts(QtInfoMsg).isEmpty());
    const QString dump = QStringLiteral("Dumping raw project file ") + file
        + QStringLiteral(" on load:\n") + readAll(file);
    QCOMPARE(log.texts(QtDebugMsg).filter(QStringLiteral("Dumping raw project file")),
        QStringList { dump });
}

// Only Base64 text is taken for an encoded record: an XML file of another
// kind is copied and reformatted as the text it is.
void TestConfigFile::otherXmlIsNoRecord()
{
    const QString other = path("settings.xml");
    writeAll(other, "<settings><a b='1'/></settings>");
    ConfigFile config;
    QVERIFY2(config.decryptFile(other), qPrintable(config.errorString()));
    QCOMPARE(readAll(other + "_decrypted.xml"), QString("<settings><a b='1'/></settings>"));
    QStringList groups;
    QVERIFY2(config.reformatFile(other, groups), qPrintable(config.errorString()));
    QCOMPARE(readAll(other), QString("<settings>\n <a b=\"1\"/>\n</settings>\n"));
}

void TestConfigFile::failedSaveKeepsFileAndEdits()
{
    const QString missing = path("no/such/folder/a.app");
    m_model->enable.setValue(true);
    ConfigFile config;
    QStringList groups;
    QVERIFY(!config.save(missing, *m_model, *m_map, groups, "RevA"));
    QCOMPARE(config.errorString(), QString("Failed to open %1 for writing").arg(missing));
    QCOMPARE(config.fileName(), missing);
    QVERIFY(m_model->isWriteRequired()); // the edit is still marked

    // A save that cannot complete leaves the previous file whole.
    const QString file = path("kept.app");
    writeAll(file, "previous");
    QDir(m_dir).mkdir("blocker");
    QVERIFY(!config.save(path("blocker"), *m_model, *m_map, groups, "RevA"));
    QVERIFY(QFileInfo(path("blocker")).isDir());
    QVERIFY(m_model->isWriteRequired());
}

void TestConfigFile::damagedEncodedProjectRefused()
{
    const QString plain = saveFixture("damaged.app");
    ConfigFile config;
    QVERIFY(config.encryptFile(plain));
    const QString encoded = plain + "_encrypted.xml";
    QString error;
    QString record = readAll(encoded);
    const QString text = decryptText(record, 1, error);
    QVERIFY(error.isEmpty());
    // A record whose payload does not match its checksum.
    QByteArray bytes = QByteArray::fromBase64(record.toLatin1());
    bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x01);
    writeAll(encoded, bytes.toBase64());
    decryptText(readAll(encoded), 1, error);
    QVERIFY(!error.isEmpty());
    const QString checksumMessage = error;

    QStringList groups;
    m_model->enable.setValue(true);
    QVERIFY(!config.load(encoded, *m_model, *m_map, groups, pimoModel));
    QCOMPARE(config.errorString(), checksumMessage);
    QVERIFY(m_model->enable.value());

    QVERIFY(!config.decryptFile(encoded));
    QCOMPARE(config.errorString(), checksumMessage);
    QVERIFY(!QFile::exists(encoded + "_decrypted.xml"));

    const QString before = readAll(encoded);
    QVERIFY(!config.reformatFile(encoded, groups));
    QCOMPARE(config.errorString(), checksumMessage);
    QCOMPARE(readAll(encoded), before);
}

void TestConfigFile::copies()
{
    m_model->exact.setValue(3.25);
    m_map->acqDelay.setValue(7);
    const QString plain = saveFixture("copy.app", { "x" });
    const QString plainText = readAll(plain);
    ConfigFile config;

    QVERIFY(config.encryptFile(plain));
    const QString encoded = plain + "_encrypted.xml";
    const QString record = readAll(encoded);
    QVERIFY(!record.contains('\n') && !ConfigFile::isEncodedProjectText(plainText));
    QVERIFY(ConfigFile::isEncodedProjectText(record));

    // Encoding an encoded file copies it unchanged.
    QVERIFY(config.encryptFile(encoded));
    QCOMPARE(readAll(encoded + "_encrypted.xml"), record);

    QVERIFY(config.decryptFile(encoded));
    QCOMPARE(readAll(encoded + "_decrypted.xml"), plainText);
    QVERIFY(config.decryptFile(plain));
    QCOMPARE(readAll(plain + "_decrypted.xml"), plainText);

    FixtureModel loaded;
    loaded.setup("fixture");
    FixtureOtpMap loadedMap;
    loadedMap.initialize();
    QStringList groups;
    QVERIFY2(config.load(encoded, loaded, loadedMap, groups, pimoModel),
        qPrintable(config.errorString()));
    QCOMPARE(loaded.exact.value(), 3.25);
    QCOMPARE(loadedMap.acqDelay.value(), 7);
    QCOMPARE(groups, QStringList { "x" });
}

void TestConfigFile::failedCopyKeepsExistingOutput()
{
    const QString input = path("absent.app");
    const QString decrypted = input + "_decrypted.xml";
    const QString encrypted = input + "_encrypted.xml";
    writeAll(decrypted, "older copy");
    writeAll(encrypted, "older copy");
    ConfigFile config;
    QVERIFY(!config.decryptFile(input));
    QCOMPARE(
        config.errorString(), QString("Failed to open %1 for decryption (reading)").arg(input));
    QCOMPARE(readAll(decrypted), QString("older copy"));
    QVERIFY(!config.encryptFile(input));
    QCOMPARE(
        config.errorString(), QString("Failed to open %1 for encryption (reading)").arg(input));
    QCOMPARE(readAll(encrypted), QString("older copy"));

    // Output that cannot be written: the message names it, nothing is left.
    const QString plain = saveFixture("blocked.app");
    QDir(m_dir).mkdir("blocked.app_decrypted.xml");
    QVERIFY(!config.decryptFile(plain));
    QVERIFY(config.errorString().contains("blocked.app_decrypted.xml"));
    QVERIFY(m_dir.entryList({ "blocked.app_decrypted.xml.*" }).isEmpty());
}

void TestConfigFile::reformat()
{
    const QString plain = saveFixture("reformat.app", { "one", "two" });
    const QString plainText = readAll(plain);
    ConfigFile config;
    QVERIFY(config.encryptFile(plain));
    const QString encoded = plain + "_encrypted.xml";
    QStringList groups;
    QVERIFY2(config.reformatFile(encoded, groups), qPrintable(config.errorString()));
    QCOMPARE(readAll(encoded), plainText);
    QCOMPARE(groups, QStringList({ "one", "two" }));
    QCOMPARE(config.fwVersion(), QString("RevA 01.02.70"));
    QCOMPARE(config.deviceModel(), pimoModel);

    const QString other = path("other.xml");
    writeAll(other, "<a><b  x='HKW-VRC-1921'/></a>");
    QVERIFY(config.reformatFile(other, groups));
    QCOMPARE(readAll(other), QString("<a>\n <b x=\"HKW-VRC-1921\"/>\n</a>\n"));
    QCOMPARE(groups, QStringList({ "one", "two" }));

    const QString broken = path("broken.xml");
    writeAll(broken, "<HKW-VRC-1921>");
    QVERIFY(!config.reformatFile(broken, groups));
    QVERIFY(config.errorString().startsWith("Failed to parse " + broken + " at line"));
    QCOMPARE(readAll(broken), QString("<HKW-VRC-1921>"));
}

void TestConfigFile::reformatKeepsReadOnlyFile()
{
    const QString file = path("readonly.xml");
    writeAll(file, "<HKW-VRC-1921/>");
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadUser);
    ConfigFile config;
    QStringList groups;
    QVERIFY(!config.reformatFile(file, groups));
    QCOMPARE(
        config.errorString(), QString("Failed to open %1 for reformatting (writing)").arg(file));
    QCOMPARE(readAll(file), QString("<HKW-VRC-1921/>"));
    QVERIFY(!(QFile(file).permissions() & QFileDevice::WriteOwner));
}

// One of the file operations that the size and depth checks guard.
bool TestConfigFile::runOperation(
    ConfigFile& config, const QString& operation, const QString& file, QStringList& groups)
{
    if (operation == "load")
        return config.load(file, *m_model, *m_map, groups, pimoModel);
    if (operation == "readProjectInfo")
        return config.readProjectInfo(file);
    if (operation == "reformatFile")
        return config.reformatFile(file, groups);
    if (operation == "decryptFile")
        return config.decryptFile(file);
    return config.encryptFile(file);
}

// A file far larger than any project (a sparse one here, so the test costs
// no disk) is refused before it is read: read whole, it ran out of memory.
void TestConfigFile::hugeFileRefused_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("load") << "load";
    QTest::newRow("readProjectInfo") << "readProjectInfo";
    QTest::newRow("reformatFile") << "reformatFile";
    QTest::newRow("decryptFile") << "decryptFile";
    QTest::newRow("encryptFile") << "encryptFile";
}

void TestConfigFile::hugeFileRefused()
{
    QFETCH(QString, operation);
    const QString file = path("huge.app");
    {
        QFile huge(file);
        QVERIFY(huge.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(huge.resize(qint64(3) << 30));
    }
    m_model->enable.setValue(true);
    ConfigFile config;
    QStringList groups { "kept" };
    const bool result = runOperation(config, operation, file, groups);
    QVERIFY(!result);
    QCOMPARE(config.errorString(), QString("File %1 is too large for a project file").arg(file));
    QCOMPARE(QFileInfo(file).size(), qint64(3) << 30);
    QVERIFY(!QFile::exists(file + "_decrypted.xml") && !QFile::exists(file + "_encrypted.xml"));
    QVERIFY(m_model->enable.value());
    QCOMPARE(groups, QStringList { "kept" });
    QFile::remove(file);
}

// Elements nested some ten thousand deep, a text far below the size limit,
// overflowed the stack of the document parser; plain or encoded, such a text
// is now refused with the parse message, and nothing is touched.
void TestConfigFile::deeplyNestedRefused_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("encoded");
    QTest::addColumn<QString>("element");
    for (const char* operation : { "load", "readProjectInfo", "reformatFile" }) {
        QTest::newRow(operation) << operation << false << "Note";
        QTest::newRow(qPrintable(QString("%1 encoded").arg(operation)))
            << operation << true << "Note";
    }
    // A prefix without a namespace is no error for the document parser.
    QTest::newRow("load prefixed") << "load" << false << "x:Note";
}

void TestConfigFile::deeplyNestedRefused()
{
    QFETCH(QString, operation);
    QFETCH(bool, encoded);
    QFETCH(QString, element);
    QString text = header + "><DATA_MODEL>" + QString("<%1>").arg(element).repeated(200000);
    const QString file = path("nested.app");
    QString error;
    writeAll(file, (encoded ? encryptText(text, 1, error) : text).toUtf8());
    const QString before = readAll(file);
    m_model->enable.setValue(true);
    ConfigFile config;
    QStringList groups { "kept" };
    const bool result = runOperation(config, operation, file, groups);
    QVERIFY(!result);
    QVERIFY2(config.errorString().startsWith(
                 QString("Failed to parse %1 at line 1 column ").arg(file)),
        qPrintable(config.errorString()));
    QVERIFY2(config.errorString().endsWith("reason elements nested deeper than 256 levels"),
        qPrintable(config.errorString()));
    QCOMPARE(readAll(file), before);
    QVERIFY(m_model->enable.value());
    QCOMPARE(groups, QStringList { "kept" });

    // As deep as allowed still parses (and loads nothing it does not know).
    text = header + "><DATA_MODEL>" + QString("<%1>").arg(element).repeated(254)
        + QString("</%1>").arg(element).repeated(254) + "</DATA_MODEL></HKW-VRC-1921>";
    writeAll(file, (encoded ? encryptText(text, 1, error) : text).toUtf8());
    QVERIFY2(config.readProjectInfo(file), qPrintable(config.errorString()));
}

// The depth check reads tags, not the whole document: markup that holds tags
// without nesting elements is no depth, quoted attribute values are no tag
// ends, and elements brought in by a document type's entities still count.
void TestConfigFile::nestingOfOtherMarkup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    const QString open = header + "><DATA_MODEL>";
    const QString close = "</DATA_MODEL></HKW-VRC-1921>";
    QTest::newRow("comment") << open + "<!--" + QString("<a>").repeated(300) + "-->" + close
                             << false;
    QTest::newRow("cdata") << open + "<Note><![CDATA[" + QString("<a>").repeated(300)
            + "]]></Note>" + close
                           << false;
    QTest::newRow("instruction") << open + "<?x " + QString("<a>").repeated(300) + "?>" + close
                                 << false;
    QTest::newRow("quoted tag ends") << open + QString("<a v='/>' w=\"x/>\">").repeated(300)
            + QString("</a>").repeated(300) + close
                                     << true;
    QTest::newRow("empty elements") << open + QString("<a v='>'/>").repeated(3000) + close
                                    << false;
    QString entities;
    for (int i = 1; i <= 300; ++i)
        entities += QString("<!ENTITY e%1 '<a>&e%2;</a>'>").arg(i).arg(i - 1);
    QTest::newRow("entities") << "<?xml version='1.0'?><!DOCTYPE HKW-VRC-1921 [<!ENTITY e0 ''>"
            + entities + "]>" + open.mid(open.indexOf("<HKW")) + "&e300;" + close
                              << true;
}

void TestConfigFile::nestingOfOtherMarkup()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    const QString file = path("markup.app");
    writeAll(file, text.toUtf8());
    ConfigFile config;
    const bool read = config.readProjectInfo(file);
    QCOMPARE(config.errorString().endsWith("reason elements nested deeper than 256 levels"),
        refused);
    if (!refused)
        QVERIFY2(read, qPrintable(config.errorString()));
}

VRC_TEST_MAIN(TestConfigFile)
#include "tst_configfile.moc"
