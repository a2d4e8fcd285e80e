#include "TestEnvironment.h"

#include "ConfigFile.h"
#include "DataModelRules.h"
#include "Globals.h"
#include "OtpMap.h"
#include "PimoDataModel.h"
#include "Settings.h"

#include <QDomDocument>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Pimo projects: every family value the project writes comes back under its
// abbreviation, and a bulk load settles the model once and leaves valid
// values valid.
class TestPimoProject : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyFamilyValueComesBack();
    void bulkLoadSettlesOnce();
    void loadKeepsValidValuesValid();
    void slewRatesComeBack_data();
    void slewRatesComeBack();
    void rampTimesComeBack_data();
    void rampTimesComeBack();
    void percentagesComeBack();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Saves the model as a project and loads that into a new working model;
    // null when either step fails.
    std::unique_ptr<PimoDataModel> reopened(PimoDataModel& source, const QString& name) const;

    QTemporaryDir m_tmp;
    QDir m_dir;
};

namespace {

const QString kModel = QStringLiteral("RD5401P01");
const QString kFirmware = QStringLiteral("RevA 01.02.70");

// Counts the recalculations that see a loaded value (the project reader first
// resets the model to its defaults) and their direct delay calculations.
class CountingModel : public PimoDataModel {
public:
    explicit CountingModel(int kind) : PimoDataModel(kind) { }
    int recalculations = 0;
    int directDelayCalculations = 0;

    void recalculate() override
    {
        m_counting = vOutCmds[3].value() == 0.9;
        if (m_counting)
            ++recalculations;
        PimoDataModel::recalculate();
        m_counting = false;
    }
    void updateDelayCalculations() override
    {
        if (m_counting && !sender())
            ++directDelayCalculations;
        PimoDataModel::updateDelayCalculations();
    }

private:
    bool m_counting = false;
};

// The abbreviations of the values that only a Pimo model declares.
QSet<QString> familyKeys()
{
    CommonDataModel common(DEVICE_MODEL);
    common.initialize();
    QSet<QString> commonKeys;
    for (DMTValue* value : common.values(true, true))
        commonKeys.insert(value->abbrev());
    PimoDataModel pimo(DEVICE_MODEL);
    pimo.initialize();
    QSet<QString> keys;
    for (DMTValue* value : pimo.values(true, true)) {
        if (!commonKeys.contains(value->abbrev()))
            keys.insert(value->abbrev());
    }
    return keys;
}

// Another value of the value's kind within its limits.
void changeValue(DMTValue* value, int salt)
{
    if (auto* b = qobject_cast<DMTBoolean*>(value)) {
        b->setValue(!b->value());
    } else if (auto* d = qobject_cast<DMTDouble*>(value)) {
        const DMTOptionList options = d->options();
        for (const DMTOption& option : options) {
            if (option.second != d->value()) {
                d->setValue(option.second);
                return;
            }
        }
        const double low = d->minimum() == -1 ? 0 : d->minimum();
        const double high = d->maximum() == -1 ? low + 100 : d->maximum();
        double x = d->round(low + (high - low) * (salt % 7 + 1) / 9.0, -1);
        if (x == d->roundedValue())
            x = d->round(low + (high - low) / 10.0, -1);
        d->setValue(x);
    } else if (auto* h = qobject_cast<DMTHexCode*>(value)) {
        h->setValue(QStringLiteral("0x") + QString::number(0x1234 + salt, 16).toUpper());
    } else {
        value->setFromString(QStringLiteral("note %1").arg(salt));
    }
}

QSet<QString> savedKeys(const QString& fileName)
{
    QFile file(fileName);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {};
    QSet<QString> keys;
    const QDomElement dataModel = document.documentElement().firstChildElement("DATA_MODEL");
    for (QDomElement e = dataModel.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        keys.insert(e.tagName());
    return keys;
}

} // namespace

std::unique_ptr<PimoDataModel> TestPimoProject::reopened(
    PimoDataModel& source, const QString& name) const
{
    OtpMapBase otpMap;
    QStringList groups;
    if (!ConfigFile().save(path(name), source, otpMap, groups, kFirmware))
        return nullptr;
    auto loaded = std::make_unique<PimoDataModel>(WORKING_MODEL);
    loaded->setup(kModel);
    if (!ConfigFile().load(path(name), *loaded, otpMap, groups, kModel))
        return nullptr;
    return loaded;
}

void TestPimoProject::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    m_dir = QDir(m_tmp.path());
    globalDeviceModel.setValue(kModel);
    DataModelRules::setFeatureMaskSource([](int) { return 0x8000; });
}

void TestPimoProject::cleanupTestCase()
{
    DataModelRules::setFeatureMaskSource(nullptr);
}

void TestPimoProject::everyFamilyValueComesBack()
{
    PimoDataModel model(DEVICE_MODEL);
    model.setup(kModel);
    // A pin strap, so that the rows and compensators are in use.
    model.Config0ResistorType.setValue(1);
    model.VOutPinConfig.setValue(1);
    model.CompPinConfig.setValue(1);

    const QSet<QString> family = familyKeys();
    // With the six protection groups of the Pimo family.
    QCOMPARE(family.size(), 139 + 160 + 6 * 32);
    QStringList written;
    int salt = 0;
    for (DMTValue* value : model.values(true, false)) {
        // The pin strap stays; a filter's rate and threshold follow its type.
        const QString& key = value->abbrev();
        if (!family.contains(key) || key.endsWith("PinConfig") || key.endsWith("ResistorType")
            || key.endsWith("FilterSamplingRate") || key.endsWith("FilterThreshold"))
            continue;
        changeValue(value, ++salt);
        written << value->abbrev();
    }
    QVERIFY(written.size() > 250);

    OtpMapBase otpMap;
    QStringList groups;
    ConfigFile config;
    QVERIFY(config.save(path("pimo.xml"), model, otpMap, groups, kFirmware));
    const QSet<QString> keys = savedKeys(path("pimo.xml"));
    for (const QString& key : qAsConst(written))
        QVERIFY2(keys.contains(key), qPrintable(key));

    PimoDataModel loaded(DEVICE_MODEL);
    loaded.setup(kModel);
    ConfigFile reader;
    QVERIFY2(reader.load(path("pimo.xml"), loaded, otpMap, groups, kModel),
        qPrintable(reader.errorString()));
    const QList<DMTValue*> before = model.values(true, true);
    const QList<DMTValue*> after = loaded.values(true, true);
    QCOMPARE(after.size(), before.size());
    QStringList differences;
    for (int i = 0; i < before.size(); ++i) {
        if (before.at(i)->toString() != after.at(i)->toString())
            differences << QStringLiteral("%1: %2 != %3")
                               .arg(before.at(i)->abbrev(), after.at(i)->toString(),
                                   before.at(i)->toString());
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
}

void TestPimoProject::bulkLoadSettlesOnce()
{
    PimoDataModel source(WORKING_MODEL);
    source.setup(kModel);
    source.Config0ResistorType.setValue(0);
    source.VOutPinConfig.setValue(1);
    source.CompPinConfig.setValue(1);
    source.vOutCmds[3].setValue(0.9);
    source.IOut.setValue(25);
    source.protectionEvents[CommonDataModel::VoutOVEvent].Delay.setValue(2);
    source.protectionEvents[CommonDataModel::VoutOVEvent].DelayRetry.setValue(100);
    source.PhasePhienTh.setValue(20);
    OtpMapBase otpMap;
    QStringList groups;
    ConfigFile config;
    QVERIFY(config.save(path("settle.xml"), source, otpMap, groups, kFirmware));

    CountingModel model(WORKING_MODEL);
    model.setup(kModel);
    model.recalculations = 0;
    model.directDelayCalculations = 0;
    QSignalSpy announced(&model, &DataModelBase::signalSet);
    ConfigFile reader;
    QVERIFY(reader.load(path("settle.xml"), model, otpMap, groups, kModel));

    // One recalculation, whose two delay steps are the only delay runs.
    QCOMPARE(model.recalculations, 1);
    QCOMPARE(model.directDelayCalculations, 2);
    // Every value settles at once: none is announced twice.
    QSet<DMTValue*> seen;
    for (const QList<QVariant>& signal : qAsConst(announced)) {
        auto* value = signal.at(0).value<DMTValue*>();
        QVERIFY2(!seen.contains(value), qPrintable(value->abbrev()));
        seen.insert(value);
    }
    QVERIFY(seen.contains(&model.vOutCmds[3]));
    QCOMPARE(model.vOutCmdPcts[3].value(), 0.9 / 1.2 * 100);
    QCOMPARE(model.compSelections[15].value(), 4.0);
    QCOMPARE(model.protectionEvents[CommonDataModel::VoutOVEvent].CalcFaultResponse.value(),
        QString("0xD544"));
}

void TestPimoProject::loadKeepsValidValuesValid()
{
    PimoDataModel source(WORKING_MODEL);
    source.setup(kModel);
    source.Config1ResistorType.setValue(1);
    source.VOutPinConfig.setValue(2);
    source.CompPinConfig.setValue(2);
    source.UsePSPercent.setValue(true);
    source.vOutCmdPcts[7].setValue(90);
    source.VIn.setValue(5);
    source.IOut.setValue(40);
    source.IOutMax.setValue(60);
    source.PhasePhienTh.setValue(45);
    source.PhasePhidisTh.setValue(40);
    source.LowVInExit.setValue(4);
    source.LowVInEnter.setValue(3.5);
    source.compensatorSets[2].ccmRecord.KP.setValue(0.7);
    source.protectionEvents[CommonDataModel::ExtTOTEvent].Delay.setValue(1000);
    QHash<QString, int> states;
    for (DMTValue* value : source.values(true, true)) {
        value->revalidate(false);
        states.insert(value->abbrev(), value->state());
    }
    const std::unique_ptr<PimoDataModel> loaded = reopened(source, "valid.xml");
    QVERIFY(loaded);
    QStringList broken;
    for (DMTValue* value : loaded->values(true, true)) {
        value->revalidate(false);
        if (value->state() == DMTValue::ERROR && states.value(value->abbrev()) != DMTValue::ERROR)
            broken << value->abbrev() + ": " + value->errors().join("; ");
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
    QCOMPARE(loaded->vOutCmds[7].value(), 1.2 * 0.9);
    QVERIFY(loaded->isCompUsed(4));
}

void TestPimoProject::slewRatesComeBack_data()
{
    QTest::addColumn<double>("riseRate");
    QTest::addColumn<double>("fallRate");
    QTest::addColumn<double>("vOutOff");
    // Ramp times of 12.4 us and 171.4 us: saved with four decimals, they
    // give other rates.
    QTest::newRow("short rise") << 97.0 << 0.05 << 0.0;
    QTest::newRow("short fall") << 0.1 << 7.0 << 0.0;
    // 40 ns: the saved time is 0.
    QTest::newRow("ramp time rounds to 0") << 30000.0 << 3.0 << 0.0;
    QTest::newRow("ordinary ramps") << 0.1 << 0.05 << 0.0;
    // The fall time follows a terminal voltage set after the rate.
    QTest::newRow("terminal voltage last") << 0.1 << 0.05 << 0.341;
}

void TestPimoProject::slewRatesComeBack()
{
    QFETCH(double, riseRate);
    QFETCH(double, fallRate);
    QFETCH(double, vOutOff);
    PimoDataModel source(WORKING_MODEL);
    source.setup(kModel);
    source.UseTmRate.setValue(true);
    source.TmOnRiseRate.setValue(riseRate);
    source.TmOffFallRate.setValue(fallRate);
    source.VOutOff.setValue(vOutOff);
    if (vOutOff != 0)
        QCOMPARE(source.TmOffFall.toString(),
            QString::number((source.VOutOn.value() - vOutOff) / fallRate, 'f',
                source.TmOffFall.precision()));
    const QString rise = source.TmOnRiseRate.toString();
    const QString fall = source.TmOffFallRate.toString();
    const std::unique_ptr<PimoDataModel> loaded = reopened(source, "slew.xml");
    QVERIFY(loaded);
    QVERIFY(loaded->UseTmRate.value());
    QCOMPARE(loaded->TmOnRiseRate.toString(), rise);
    QCOMPARE(loaded->TmOffFallRate.toString(), fall);
    QCOMPARE(loaded->TmOnRise.toString(), source.TmOnRise.toString());
    QCOMPARE(loaded->TmOffFall.toString(), source.TmOffFall.toString());
}

void TestPimoProject::rampTimesComeBack_data()
{
    QTest::addColumn<double>("rise");
    QTest::addColumn<double>("fall");
    QTest::addColumn<double>("vOutOff");
    // Long ramps: their rates have few digits at the rates' precision and
    // give other times.
    QTest::newRow("long rise") << 1901.19 << 50.2 << 0.0;
    QTest::newRow("long fall") << 50.2 << 4845.43 << 0.0;
    QTest::newRow("ordinary ramps") << 12.34 << 7.5 << 0.0;
    // The fall rate follows a terminal voltage set after the time.
    QTest::newRow("terminal voltage last") << 12.34 << 50.2 << 0.341;
}

// With times entered (no slew rates), the reopened ramp times are the
// entered ones.
void TestPimoProject::rampTimesComeBack()
{
    QFETCH(double, rise);
    QFETCH(double, fall);
    QFETCH(double, vOutOff);
    PimoDataModel source(WORKING_MODEL);
    source.setup(kModel);
    QVERIFY(!source.UseTmRate.value());
    source.TmOnRise.setValue(rise);
    source.TmOffFall.setValue(fall);
    source.VOutOff.setValue(vOutOff);
    if (vOutOff != 0)
        QCOMPARE(source.TmOffFallRate.toString(),
            QString::number((source.VOutOn.value() - vOutOff) / fall, 'f',
                source.TmOffFallRate.precision()));
    const std::unique_ptr<PimoDataModel> loaded = reopened(source, "ramps.xml");
    QVERIFY(loaded);
    QCOMPARE(loaded->TmOnRise.toString(), source.TmOnRise.toString());
    QCOMPARE(loaded->TmOffFall.toString(), source.TmOffFall.toString());
    QCOMPARE(loaded->TmOnRiseRate.toString(), source.TmOnRiseRate.toString());
    QCOMPARE(loaded->TmOffFallRate.toString(), source.TmOffFallRate.toString());
}

void TestPimoProject::percentagesComeBack()
{
    PimoDataModel source(WORKING_MODEL);
    source.setup(kModel);
    source.UsePHPercent.setValue(true);
    source.VIn.setValue(7);
    source.VOut.setValue(0.7);
    source.IOut.setValue(33);
    int salt = 0;
    for (DMTValue* value : source.values(true, true)) {
        auto* percent = qobject_cast<DMTDouble*>(value);
        if (!percent || !value->abbrev().endsWith("Pct") || value->isReadOnly()
            || value->isInternal())
            continue;
        percent->setValue(percent->value() + 0.37 + (++salt % 5) * 0.11);
    }
    QHash<QString, QString> texts;
    for (DMTValue* value : source.values(true, true))
        texts.insert(value->abbrev(), value->toString());
    const std::unique_ptr<PimoDataModel> loaded = reopened(source, "percent.xml");
    QVERIFY(loaded);
    QStringList differences;
    for (DMTValue* value : loaded->values(true, true)) {
        if (value->toString() != texts.value(value->abbrev()))
            differences << QStringLiteral("%1: %2 != %3")
                               .arg(value->abbrev(), value->toString(),
                                   texts.value(value->abbrev()));
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
}

VRC_TEST_MAIN(TestPimoProject)
#include "tst_pimoproject.moc"
