#include "DataModelRules.h"
#include "DialogAnswerer.h"
#include "GlobalModelRecords.h"
#include "OtpMap.h"
#include "PimoDataModel.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "Util.h"

#include <QTableWidget>
#include <QtTest>

// A compensator copied to all four others in a working model with its rule
// engine (the dialog answered at once), a 16 x 16 address table, and the
// SIMPLIS model of a whole type-5 record.
class BenchPageHelpers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void copyCompensatorToAll();
    void fillAddressTable();
    void exportSimplisModel();
};

namespace {

QtMessageHandler previousHandler = nullptr;
qint64 fakeNow = 0;

// Debug traces and the copy lines would measure the console.
void dropInformation(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg && type != QtCriticalMsg)
        previousHandler(type, context, text);
}

} // namespace

void BenchPageHelpers::initTestCase()
{
    previousHandler = qInstallMessageHandler(dropInformation);
    DataModelRules::setClockSource([] { return fakeNow += 1000; });
    DataModelRules::setFeatureMaskSource([](int) { return 0x8000; });
}

void BenchPageHelpers::cleanupTestCase()
{
    DataModelRules::setClockSource(nullptr);
    DataModelRules::setFeatureMaskSource(nullptr);
    qInstallMessageHandler(previousHandler);
}

void BenchPageHelpers::copyCompensatorToAll()
{
    PimoDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("RD5401"));
    QList<DMTValue*> source;
    model.compensatorValues(0, source);
    QList<DMTDouble*> numbers;
    QList<DMTBoolean*> flags;
    for (DMTValue* value : source) {
        if (auto* number = qobject_cast<DMTDouble*>(value))
            numbers << number;
        else if (auto* flag = qobject_cast<DMTBoolean*>(value))
            flags << flag;
    }

    vrctest::DialogAnswerer answerer;
    bool flip = false;
    QBENCHMARK {
        // The source changes unseen, so that every copy changes the targets.
        flip = !flip;
        for (DMTDouble* number : numbers) {
            const QSignalBlocker blocker(number);
            number->setValue(number->value() + (flip ? 1 : -1));
        }
        for (DMTBoolean* flag : flags) {
            const QSignalBlocker blocker(flag);
            flag->setValue(flip);
        }
        answerer << vrctest::DialogAnswer::input(QStringLiteral("*"));
        copyFromCompensator(nullptr, 0, model.compensatorList);
    }
    QCOMPARE(model.compensatorSets[4].AvpEnable.value(), flip);
}

void BenchPageHelpers::fillAddressTable()
{
    QStringList labels;
    QMap<int, int> addresses;
    for (int i = 0; i < 16; ++i)
        labels << QStringLiteral("%1k").arg(i * 10);
    for (int cell = 0; cell < 256; ++cell)
        addresses.insert(cell, cell / 2);
    QTableWidget table;
    QWidget note;
    QBENCHMARK {
        fillPmBusAddressTable(&table, &note, labels, labels, addresses);
    }
    QCOMPARE(table.item(15, 15)->text(), QStringLiteral("*0x7F"));
}

void BenchPageHelpers::exportSimplisModel()
{
    // The benchmark runs this function more than once; the models are built once.
    static const bool initialized = [] {
        initializeGlobalModels();
        return true;
    }();
    Q_UNUSED(initialized)
    setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
    SGlobalModel* record = currentGlobalModel;
    QVERIFY(record && record->dataModel && record->otpMap);

    // Every parameter and every OTP value, each expanded into its line.
    const QString dir = vrctest::freshDir(QStringLiteral("simplis"));
    simplisDefaulted = true;
    lastExpFile_SimplisIn = dir + QStringLiteral("/template.sit");
    lastExpFile_SimplisOut = dir + QStringLiteral("/model.txt");
    QFile deck(dir + QStringLiteral("/RD5401P01.sit"));
    QVERIFY(deck.open(QIODevice::WriteOnly | QIODevice::Text));
    deck.write("* model\n$var{dm_*}$var{om_*}.END\n");
    deck.close();

    vrctest::DialogAnswerer answerer;
    QBENCHMARK {
        answerer << vrctest::DialogAnswer::press(QMessageBox::No);
        generateSimplisModel(nullptr, record);
    }
    simplisDefaulted = false;
    QFile model(dir + QStringLiteral("/RD5401P01.txt"));
    QVERIFY(model.open(QIODevice::ReadOnly | QIODevice::Text));
    const int lines = model.readAll().count('\n');
    QVERIFY2(lines > record->dataModel->values(true, true).size() / 2, qPrintable(QString::number(lines)));
    QVERIFY(lines > record->otpMap->values().size());
}

VRC_TEST_MAIN(BenchPageHelpers)
#include "bench_pagehelpers.moc"
