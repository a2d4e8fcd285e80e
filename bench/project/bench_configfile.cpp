#include "TestEnvironment.h"

#include "CommonDataModel.h"
#include "ConfigFile.h"
#include "DataModelRules.h"
#include "GlobalModelRecords.h"
#include "OtpMap.h"
#include "Settings.h"
#include "TextRecord.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <algorithm>
#include <cstdio>

// Saving and loading a full Pimo project, plain and encoded, beside a bare
// parse and walk of the same file.
class BenchConfigFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void save_data();
    void save();
    void load_data();
    void load();
    void bareParse_data();
    void bareParse();
    void modelResetOnly();
    void loadAgainstBareParse();
    void cleanupTestCase();

private:
    QString fileFor(bool encoded) const { return encoded ? m_encoded : m_plain; }
    bool loadOnce(bool encoded);
    int bareParseOnce(bool encoded);
    QTemporaryDir m_dir;
    QString m_plain;
    QString m_encoded;
    SGlobalModel* m_pimo = nullptr;
};

namespace {
const QString model = QStringLiteral("RD5401P01");

// Every iteration validates each value of the model once more: on a clock of
// its own, each one starts where no validation happened for seconds, as it
// would for a user, and the loop detector stays out of the figures.
qint64 fakeNow = 0;

// Quiet, but a refused validation is a failure: the figures would then
// measure the loop detector's short cut, and depend on the iteration count.
int refusals = 0;
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtInfoMsg)
        std::printf("%s\n", qPrintable(msg));
    if (msg.startsWith(QLatin1String("Validation loop detected")))
        ++refusals;
}

void addRows()
{
    QTest::addColumn<bool>("encoded");
    QTest::newRow("plain") << false;
    QTest::newRow("encoded") << true;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}
} // namespace

void BenchConfigFile::initTestCase()
{
    qInstallMessageHandler(quietHandler);
    DataModelRules::setClockSource([] { return fakeNow; });
    globalDeviceModel.setValue(model);
    m_pimo = getGlobalModel(5, true);
    QVERIFY(m_pimo && m_pimo->dataModel);
    m_plain = m_dir.filePath("pimo.app");
    m_encoded = m_plain + "_encrypted.xml";
    ConfigFile config;
    QStringList groups;
    QVERIFY(config.save(m_plain, *m_pimo->dataModel, *m_pimo->otpMap, groups, "RevA 01.02.70"));
    QVERIFY(config.encryptFile(m_plain));
    qInfo("project: %lld bytes plain, %lld bytes encoded, %d values", QFileInfo(m_plain).size(),
        QFileInfo(m_encoded).size(), m_pimo->dataModel->values(true, false).size());
}

void BenchConfigFile::init()
{
    refusals = 0;
}

void BenchConfigFile::cleanup()
{
    QCOMPARE(refusals, 0);
}

void BenchConfigFile::cleanupTestCase()
{
    DataModelRules::setClockSource(nullptr);
}

void BenchConfigFile::save_data()
{
    addRows();
}

void BenchConfigFile::save()
{
    QFETCH(bool, encoded);
    ConfigFile config;
    QStringList groups;
    const QString file = m_dir.filePath("saved.app");
    QBENCHMARK {
        fakeNow += 5000;
        config.save(file, *m_pimo->dataModel, *m_pimo->otpMap, groups, "RevA 01.02.70");
        if (encoded)
            config.encryptFile(file);
    }
    QVERIFY(config.errorString().isEmpty());
}

bool BenchConfigFile::loadOnce(bool encoded)
{
    fakeNow += 5000;
    ConfigFile config;
    QStringList groups;
    return config.load(fileFor(encoded), *m_pimo->dataModel, *m_pimo->otpMap, groups, model);
}

void BenchConfigFile::load_data()
{
    addRows();
}

void BenchConfigFile::load()
{
    QFETCH(bool, encoded);
    bool ok = true;
    QBENCHMARK {
        ok = loadOnce(encoded) && ok;
    }
    QVERIFY(ok);
}

int BenchConfigFile::bareParseOnce(bool encoded)
{
    QFile file(fileFor(encoded));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    QTextStream in(&file);
    QString text = in.readAll();
    if (encoded) {
        QString error;
        text = decryptText(text, 1, error);
    }
    QDomDocument document;
    if (!document.setContent(text))
        return 0;
    int seen = 0;
    const QDomElement root = document.documentElement();
    for (QDomElement section = root.firstChildElement(); !section.isNull();
         section = section.nextSiblingElement()) {
        for (QDomElement e = section.firstChildElement(); !e.isNull();
             e = e.nextSiblingElement()) {
            seen += e.attribute("value").size() + e.attribute("description").size() > 0;
        }
    }
    return seen;
}

void BenchConfigFile::bareParse_data()
{
    addRows();
}

void BenchConfigFile::bareParse()
{
    QFETCH(bool, encoded);
    int seen = 0;
    QBENCHMARK {
        seen = bareParseOnce(encoded);
    }
    QVERIFY(seen > 100);
}

// The share of a load that belongs to the model: re-initialising it inside a
// bulk operation, as load does before the walk.
void BenchConfigFile::modelResetOnly()
{
    CommonDataModel& model = *m_pimo->dataModel;
    QBENCHMARK {
        fakeNow += 5000;
        model.startBulkOperation();
        model.stopHistory();
        model.reinitialize();
        m_pimo->otpMap->unsetValues();
        model.startHistory();
        model.endBulkOperation();
    }
}

// A load and a bare parse and walk of the same file, alternately in one run:
// the medians and their ratio.
void BenchConfigFile::loadAgainstBareParse()
{
    const int runs = 31;
    for (bool encoded : { false, true }) {
        QVector<double> loads, parses;
        QElapsedTimer clock;
        for (int i = 0; i < runs; ++i) {
            clock.start();
            QVERIFY(loadOnce(encoded));
            loads << clock.nsecsElapsed() / 1e6;
            clock.start();
            QVERIFY(bareParseOnce(encoded) > 100);
            parses << clock.nsecsElapsed() / 1e6;
        }
        qInfo("%s project: load %.2f ms, bare parse and walk %.2f ms, ratio %.2f (medians of %d)",
            encoded ? "encoded" : "plain", median(loads), median(parses),
            median(loads) / median(parses), runs);
    }
}

VRC_TEST_MAIN(BenchConfigFile)
#include "bench_configfile.moc"
