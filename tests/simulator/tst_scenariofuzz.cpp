#include "LogCapture.h"
#include "SimulatedBoard.h"
#include "SimulationScenario.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

// The shipped scenario files, damaged in their structure and values: a
// scenario is either built or refused with a message, never half-read into
// a crash.
class TestScenarioFuzz : public QObject {
    Q_OBJECT


    // A value of any kind, including the awkward ones of each.
    static QJsonValue oddValue(QRandomGenerator& random)
    {
        switch (random.bounded(14)) {
        case 0:
            return QJsonValue();
        case 1:
            return QJsonValue(random.bounded(2) == 1);
        case 2:
            return QJsonValue(-1);
        case 3:
            return QJsonValue(1e308);
        case 4:
            return QJsonValue(4294967296.0);
        case 5:
            return QJsonValue(0.5);
        case 6:
            return QJsonValue(QString());
        case 7:
            return QJsonValue(QStringLiteral("0xFFFFFFFFFFFFFFFFFFFF"));
        case 8:
            return QJsonValue(QStringLiteral("0x"));
        case 9:
            return QJsonValue(QString(1 << 16, QLatin1Char('A')));
        case 10:
            return QJsonValue(QStringLiteral("\xC3\x28 \xFF"));
        case 11:
            return QJsonArray { 1, QStringLiteral("x"), QJsonArray {} };
        case 12:
            return QJsonObject { { QStringLiteral("x"), 1 } };
        default:
            return QJsonValue(int(random.bounded(70000)));
        }
    }

    // Changes one value somewhere below `value`: replaced, removed or doubled.
    static QJsonValue mutate(const QJsonValue& value, QRandomGenerator& random)
    {
        if (value.isObject()) {
            QJsonObject object = value.toObject();
            if (object.isEmpty() || random.bounded(8) == 0) {
                object.insert(QStringLiteral("unexpected"), oddValue(random));
                return object;
            }
            const QString key = object.keys().at(random.bounded(object.size()));
            const int choice = random.bounded(6);
            if (choice == 0)
                object.remove(key);
            else if (choice == 1)
                object.insert(key, oddValue(random));
            else
                object.insert(key, mutate(object.value(key), random));
            return object;
        }
        if (value.isArray()) {
            QJsonArray array = value.toArray();
            if (array.isEmpty())
                return QJsonArray { oddValue(random) };
            const int at = random.bounded(array.size());
            const int choice = random.bounded(6);
            if (choice == 0)
                array.removeAt(at);
            else if (choice == 1)
                array.append(array.at(at));
            else
                array.replace(at, mutate(array.at(at), random));
            return array;
        }
        return oddValue(random);
    }

private slots:
    void damagedScenarios_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("demo") << "demo.json";
        QTest::newRow("devices") << "devices.json";
        QTest::newRow("generic") << "generic.json";
    }

    void damagedScenarios()
    {
        QFETCH(QString, name);
        const QByteArray original
            = vrctest::fileContents(QStringLiteral(VRC_SOURCE_DIR "/resources/scenarios/") + name);
        const QJsonObject root = QJsonDocument::fromJson(original).object();
        QVERIFY(!root.isEmpty());
        {
            SimulationScenario scenario;
            QString error;
            QVERIFY2(SimulationScenario::fromJson(original, scenario, error), qPrintable(error));
            QVERIFY2(SimulatedBoard::create(scenario, error), qPrintable(error));
        }

        vrctest::LogCapture log;
        QRandomGenerator random(quint32(qHash(name)));
        int built = 0;
        for (int round = 0; round < 600; ++round) {
            QJsonValue damaged = root;
            for (int n = 1 + random.bounded(3); n > 0; --n)
                damaged = mutate(damaged, random);
            const QByteArray json = QJsonDocument(damaged.toObject()).toJson();
            SimulationScenario scenario;
            QString error;
            const QByteArray context = "round " + QByteArray::number(round) + ":\n" + json;
            if (!SimulationScenario::fromJson(json, scenario, error)) {
                QVERIFY2(!error.isEmpty(), context.constData());
                continue;
            }
            error.clear();
            const std::shared_ptr<SimulatedBoard> board = SimulatedBoard::create(scenario, error);
            QVERIFY2(bool(board) == error.isEmpty(), context.constData());
            if (board)
                ++built;
        }
        QVERIFY(built > 0 && built < 600);
    }

    // Texts cut short, flipped, not JSON or nested without end are refused.
    void damagedText()
    {
        const QByteArray original
            = vrctest::fileContents(QStringLiteral(VRC_SOURCE_DIR "/resources/scenarios/demo.json"));
        QRandomGenerator random(7);
        for (int round = 0; round < 400; ++round) {
            QByteArray json = original;
            if (round % 2)
                json.truncate(random.bounded(json.size()));
            else
                json[random.bounded(json.size())] = char(random.bounded(256));
            SimulationScenario scenario;
            QString error;
            if (SimulationScenario::fromJson(json, scenario, error)) {
                error.clear();
                const std::shared_ptr<SimulatedBoard> board
                    = SimulatedBoard::create(scenario, error);
                QVERIFY2(bool(board) == error.isEmpty(), json.constData());
            } else {
                QVERIFY2(!error.isEmpty(), json.constData());
            }
        }
        SimulationScenario scenario;
        QString error;
        QVERIFY(!SimulationScenario::fromJson(
            QByteArray(100000, '[') + QByteArray(100000, ']'), scenario, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!SimulationScenario::fromJson(
            QByteArray("{\"adapters\": [") + QByteArray(100000, '{'), scenario, error));
    }
};

VRC_TEST_MAIN(TestScenarioFuzz)
#include "tst_scenariofuzz.moc"
