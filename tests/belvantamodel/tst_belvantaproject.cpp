#include "TestEnvironment.h"

#include "BelvantaDataModel.h"
#include "BelvantaOtpMap.h"
#include "ConfigFile.h"
#include "DataModelRules.h"
#include "DeviceImageServices.h"
#include "Settings.h"
#include "VendorManager.h"

#include <QHash>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// Belvanta projects: every editable value, set to its limits and to values
// between its steps, comes back from a plain and from an encoded project.
class TestBelvantaProject : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyValueComesBack_data();
    void everyValueComesBack();
    void pinStrapEntriesComeBack_data();
    void pinStrapEntriesComeBack();
    void switchedEntriesComeBack_data();
    void switchedEntriesComeBack();

private:
    // Saves the model as a project (encoded or not) and loads it into a new
    // working model of the same device model; null when either step fails.
    std::unique_ptr<BelvantaDataModel> reopened(
        BelvantaDataModel& source, const QString& revision, bool encoded);

    QTemporaryDir m_tmp;
};

namespace {

const QString singlePhaseModel = QStringLiteral("RM6430L01");
const QString dualPhaseModel = QStringLiteral("RM6560");

// One revision of each address plan of the OTP layout.
QStringList addressPlanRevisions()
{
    return { QStringLiteral("RevB 00.92.10"), QStringLiteral("RevB 00.94.42"),
        QStringLiteral("RevB 0.9.6.0"), QStringLiteral("RevB 00.98.38"),
        QStringLiteral("RevB 00.98.52"), QStringLiteral("RevB 00.99.00") };
}

enum Probe { Minimum, Maximum, Odd, Zero, BetweenSteps };

// The switches between entered and derived values; set by the test row.
bool isSwitch(const QString& key)
{
    return key == QLatin1String("UseVCPercent") || key == QLatin1String("UsePHPercent")
        || key == QLatin1String("UsePSPercent") || key == QLatin1String("UseTmRate");
}

// The value of a pair that the model derives from the other, entered one:
// its saved partner is rounded to the file's precision.
bool isDerived(const CommonDataModel& model, const DMTValue* value)
{
    const QString& key = value->abbrev();
    if (key == QLatin1String("TmOnRiseRate") || key == QLatin1String("TmOffFallRate"))
        return !model.UseTmRate.value();
    if (key == QLatin1String("TmOnRise") || key == QLatin1String("TmOffFall"))
        return model.UseTmRate.value();
    if (!key.endsWith(QLatin1String("Pct"))) {
        // An absolute value follows its percentage where percentages are
        // entered.
        static const QRegularExpression command(QStringLiteral("^VOutCmd(\\d+)$"));
        const QRegularExpressionMatch row = command.match(key);
        const QString partner = row.hasMatch()
            ? QString(QStringLiteral("VOutCmdPct") + row.captured(1))
            : QString(key + QLatin1String("Pct"));
        const DMTValue* percent = model.find(partner, true);
        return percent && !isDerived(model, percent);
    }
    if (key.startsWith(QLatin1String("VOutCmdPct")))
        return !model.UsePSPercent.value();
    static const QRegularExpression range(QStringLiteral("^(VIn|VOut|IOut)(Min|Max)Pct$"));
    if (range.match(key).hasMatch())
        return !model.UseVCPercent.value();
    return !model.UsePHPercent.value();
}

// The probe's value for a number, within its limits where it has them.
double probeValue(const DMTDouble& d, Probe probe, int salt)
{
    const DMTOptionList options = d.options();
    if (!options.isEmpty()) {
        switch (probe) {
        case Minimum:
        case Zero:
            return options.first().second;
        case Maximum:
            return options.last().second;
        default:
            return options.at(salt % options.size()).second;
        }
    }
    const bool bounded = d.minimum() != -1 || d.maximum() != -1;
    const double low = d.minimum() == -1 ? 0 : d.minimum();
    const double high = d.maximum() == -1 ? low + 100 : d.maximum();
    double step = 1;
    for (int i = 0; i < d.precision(); ++i)
        step /= 10;
    switch (probe) {
    case Minimum:
        return low;
    case Maximum:
        return high;
    case Odd:
        return d.round(low + (high - low) * (salt % 7 + 1) / 9.0, -1);
    case Zero:
        return bounded && (low > 0 || high < 0) ? low : 0;
    case BetweenSteps:
        return qMin(high, d.round(low + (high - low) * (salt % 5 + 1) / 7.0, -1) + step * 0.37);
    }
    return low;
}

void setProbe(DMTValue* value, Probe probe, int salt)
{
    if (auto* b = qobject_cast<DMTBoolean*>(value)) {
        b->setValue(probe == Minimum || probe == Zero ? false
                : probe == Maximum                    ? true
                                                      : salt % 2 == 0);
    } else if (auto* d = qobject_cast<DMTDouble*>(value)) {
        d->setValue(probeValue(*d, probe, salt));
    } else if (auto* h = qobject_cast<DMTHexCode*>(value)) {
        const QString digits = probe == Minimum || probe == Zero ? QStringLiteral("0")
            : probe == Maximum ? QString(qMax(1, h->size() * 2), QLatin1Char('F'))
                               : QString::number(0x1234 + salt, 16).toUpper();
        h->setValue(QStringLiteral("0x") + digits);
    } else {
        value->setFromString(QStringLiteral("note %1").arg(salt));
    }
}

QHash<QString, QString> texts(const CommonDataModel& model)
{
    QHash<QString, QString> result;
    for (DMTValue* value : model.values(true, true))
        result.insert(value->abbrev(), value->toString());
    return result;
}

} // namespace

void TestBelvantaProject::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions());
    DeviceImageServices::install();
    DataModelRules::setFeatureMaskSource([](int) { return 0x8000; });
}

void TestBelvantaProject::cleanupTestCase()
{
    DataModelRules::setFeatureMaskSource(nullptr);
}

void TestBelvantaProject::everyValueComesBack_data()
{
    QTest::addColumn<QString>("deviceModel");
    QTest::addColumn<QString>("revision");
    QTest::addColumn<int>("probe");
    QTest::addColumn<bool>("switchesOn");
    QTest::addColumn<bool>("encoded");
    const char* probeNames[] = { "minimum", "maximum", "odd", "zero", "between steps" };
    for (const QString& model : { singlePhaseModel, dualPhaseModel }) {
        for (const QString& revision : addressPlanRevisions()) {
            for (int probe = Minimum; probe <= BetweenSteps; ++probe) {
                for (bool switchesOn : { false, true }) {
                    const bool encoded = (probe + switchesOn) % 2 == 1;
                    QTest::addRow("%s %s %s %s %s", qPrintable(model), qPrintable(revision),
                        probeNames[probe], switchesOn ? "entered" : "derived",
                        encoded ? "encoded" : "plain")
                        << model << revision << probe << switchesOn << encoded;
                }
            }
        }
    }
}

void TestBelvantaProject::everyValueComesBack()
{
    QFETCH(QString, deviceModel);
    QFETCH(QString, revision);
    QFETCH(int, probe);
    QFETCH(bool, switchesOn);
    QFETCH(bool, encoded);

    globalDeviceModel.setValue(deviceModel);
    BelvantaDataModel source(WORKING_MODEL);
    source.setup(deviceModel);
    for (DMTValue* value : source.values(true, true)) {
        if (isSwitch(value->abbrev()))
            qobject_cast<DMTBoolean*>(value)->setValue(switchesOn);
    }
    int salt = 0;
    QSet<QString> set;
    for (DMTValue* value : source.values(false, false)) {
        if (!isSwitch(value->abbrev()) && !value->isReadOnly() && !isDerived(source, value)) {
            setProbe(value, Probe(probe), ++salt);
            set.insert(value->abbrev());
        }
    }
    // The model's own relations settle what the probes left inconsistent.
    source.recalculate();
    QHash<QString, QString> before = texts(source);
    for (auto it = before.begin(); it != before.end();) {
        if (!set.contains(it.key()))
            it = before.erase(it);
        else
            ++it;
    }

    QString file = QDir(m_tmp.path()).filePath(QStringLiteral("belvanta.xml"));
    BelvantaOtpMap map;
    map.setRevisionAndModel(revision, deviceModel);
    QStringList groups;
    ConfigFile writer;
    QVERIFY2(writer.save(file, source, map, groups, revision), qPrintable(writer.errorString()));
    if (encoded) {
        QVERIFY(writer.encryptFile(file));
        file += QStringLiteral("_encrypted.xml");
    }

    BelvantaDataModel loaded(WORKING_MODEL);
    loaded.setup(deviceModel);
    BelvantaOtpMap loadedMap;
    loadedMap.setRevisionAndModel(revision, deviceModel);
    ConfigFile reader;
    QVERIFY2(reader.load(file, loaded, loadedMap, groups, deviceModel),
        qPrintable(reader.errorString()));
    const QHash<QString, QString> after = texts(loaded);
    QStringList differences;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) != it.value())
            differences
                << QStringLiteral("%1: %2 != %3").arg(it.key(), after.value(it.key()), it.value());
    }
    differences.sort();
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));

    // And the image a device is programmed with is the same.
    const QMap<int, int> image = map.getOtpData();
    loadedMap.generate(loaded, revision, false);
    const QMap<int, int> reopenedImage = loadedMap.getOtpData();
    QStringList words;
    for (auto it = image.cbegin(); it != image.cend(); ++it) {
        if (reopenedImage.value(it.key(), -1) != it.value())
            words << QStringLiteral("%1: %2 != %3")
                         .arg(map.getAddressName(it.key()))
                         .arg(reopenedImage.value(it.key(), -1), 4, 16, QLatin1Char('0'))
                         .arg(it.value(), 4, 16, QLatin1Char('0'));
    }
    QVERIFY2(words.isEmpty(), qPrintable(words.join('\n')));
}

std::unique_ptr<BelvantaDataModel> TestBelvantaProject::reopened(
    BelvantaDataModel& source, const QString& revision, bool encoded)
{
    QString file = QDir(m_tmp.path()).filePath(QStringLiteral("switched.xml"));
    const QString deviceModel = globalDeviceModel.toString();
    BelvantaOtpMap map;
    map.setRevisionAndModel(revision, deviceModel);
    QStringList groups;
    ConfigFile writer;
    if (!writer.save(file, source, map, groups, revision))
        return nullptr;
    if (encoded) {
        if (!writer.encryptFile(file))
            return nullptr;
        file += QStringLiteral("_encrypted.xml");
    }
    auto loaded = std::make_unique<BelvantaDataModel>(WORKING_MODEL);
    loaded->setup(deviceModel);
    BelvantaOtpMap loadedMap;
    loadedMap.setRevisionAndModel(revision, deviceModel);
    if (!ConfigFile().load(file, *loaded, loadedMap, groups, deviceModel))
        return nullptr;
    return loaded;
}

void TestBelvantaProject::pinStrapEntriesComeBack_data()
{
    QTest::addColumn<bool>("percentages");
    QTest::addColumn<double>("vOut");
    QTest::addColumn<bool>("setPercent");
    QTest::addColumn<double>("entered");
    // Commands of 0.8192815 V and 0.016665 V: saved with five decimals, they
    // give other percentages.
    QTest::newRow("four decimals") << true << 0.913 << true << 89.7351;
    QTest::newRow("low output voltage") << true << 0.05 << true << 33.33;
    QTest::newRow("ordinary") << true << 1.2 << true << 95.5;
    // With commands entered, the percentages follow the saved commands.
    QTest::newRow("commands entered") << false << 1.2 << true << 95.5;
    // 13.5268346 %: saved with four decimals, it gives a command just below
    // the half step.
    QTest::newRow("command half a step") << false << 0.913 << false << 0.1235;
    QTest::newRow("command ordinary") << false << 1.2 << false << 0.6;
}

// The reopened pin-strap entries are the entered ones: the percentages while
// percentages are in use, else the commands, and the other follows.
void TestBelvantaProject::pinStrapEntriesComeBack()
{
    QFETCH(bool, percentages);
    QFETCH(double, vOut);
    QFETCH(bool, setPercent);
    QFETCH(double, entered);
    globalDeviceModel.setValue(singlePhaseModel);
    BelvantaDataModel source(WORKING_MODEL);
    source.setup(singlePhaseModel);
    if (percentages)
        source.UsePSPercent.setValue(true);
    QCOMPARE(source.UsePSPercent.value(), percentages);
    source.VOutPinConfig.setValue(1);
    source.VOut.setValue(vOut);
    (setPercent ? source.vOutCmdPcts[4] : source.vOutCmds[4]).setValue(entered);
    const std::unique_ptr<BelvantaDataModel> loaded
        = reopened(source, QStringLiteral("RevB 00.98.52"), false);
    QVERIFY(loaded);
    QCOMPARE(loaded->vOutCmdPcts[4].toString(), source.vOutCmdPcts[4].toString());
    QCOMPARE(loaded->vOutCmds[4].toString(), source.vOutCmds[4].toString());
}

void TestBelvantaProject::switchedEntriesComeBack_data()
{
    QTest::addColumn<QString>("deviceModel");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("from");
    QTest::addColumn<bool>("percentages");
    for (const QString& model : { singlePhaseModel, dualPhaseModel }) {
        for (const char* flag : { "UseTmRate", "UsePHPercent", "UseVCPercent", "UsePSPercent" }) {
            for (bool from : { false, true }) {
                for (bool percentages : { false, true }) {
                    QTest::addRow("%s %s %s, %s", qPrintable(model), flag, from ? "cleared" : "set",
                        percentages ? "percentages" : "values")
                        << model << QString(flag) << from << percentages;
                }
            }
        }
    }
}

// Values entered with a switch one way, then the switch turned: the project
// brings back what the model held when it was saved.
void TestBelvantaProject::switchedEntriesComeBack()
{
    QFETCH(QString, deviceModel);
    QFETCH(QString, flag);
    QFETCH(bool, from);
    QFETCH(bool, percentages);

    globalDeviceModel.setValue(deviceModel);
    BelvantaDataModel source(WORKING_MODEL);
    source.setup(deviceModel);
    auto* sw = qobject_cast<DMTBoolean*>(source.find(flag, true));
    QVERIFY(sw);
    for (DMTBoolean* mode : { &source.UsePHPercent, &source.UseVCPercent, &source.UsePSPercent })
        mode->setValue(percentages);
    source.UseTmRate.setValue(percentages);
    sw->setValue(from);
    source.VOutPinConfig.setValue(1);
    source.VIn.setValue(11.37);
    source.VOut.setValue(0.913);
    source.IOut.setValue(27.3);
    int salt = 0;
    for (DMTValue* value : source.values(false, false)) {
        auto* d = qobject_cast<DMTDouble*>(value);
        const QString& key = value->abbrev();
        if (!d || d->isReadOnly())
            continue;
        ++salt;
        // As typed: at the value's precision.
        double x = d->value();
        if (key.endsWith(QLatin1String("Pct")))
            x += 3.7 + salt % 5 * 1.1;
        else if (key.startsWith(QLatin1String("TmO")) && key.endsWith(QLatin1String("Rate")))
            x *= 1.0377;
        else if (key == QLatin1String("TmOnRise") || key == QLatin1String("TmOffFall"))
            x += 1.2377;
        else if (key.startsWith(QLatin1String("VOutCmd")))
            x *= 1.0377;
        else
            continue;
        d->setValue(d->round(x, -1));
    }
    source.protectionEvents[CommonDataModel::ExtTOTEvent].Fault.setValue(117.3);
    source.protectionEvents[CommonDataModel::IntTOTEvent].Fault.setValue(103.7);
    sw->setValue(!from);
    const QHash<QString, QString> before = texts(source);

    const std::unique_ptr<BelvantaDataModel> loaded
        = reopened(source, QStringLiteral("RevB 00.98.52"), salt % 2);
    QVERIFY(loaded);
    const QHash<QString, QString> after = texts(*loaded);
    QStringList differences;
    for (DMTValue* value : loaded->values(false, false)) {
        const QString& key = value->abbrev();
        if (isDerived(source, source.find(key, true)))
            continue;
        if (after.value(key) != before.value(key))
            differences
                << QStringLiteral("%1: %2 != %3").arg(key, after.value(key), before.value(key));
    }
    differences.sort();
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
}

VRC_TEST_MAIN(TestBelvantaProject)
#include "tst_belvantaproject.moc"
