#include "TestEnvironment.h"

#include "CommonDataModel.h"
#include "ConfigFile.h"
#include "GlobalModelRecords.h"
#include "OtpMap.h"
#include "Settings.h"
#include "TextRecord.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

// Saving and loading a full Pimo project, plain and encoded, beside a bare
// parse and walk of the same file.
class BenchConfigFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void save_data();
    void save();
    void load_data();
    void load();
    void bareParse_data();
    void bareParse();
    void modelResetOnly();

private:
    QString fileFor(bool encoded) const { return encoded ? m_encoded : m_plain; }
    QTemporaryDir m_dir;
    QString m_plain;
    QString m_encoded;
    SGlobalModel* m_pimo = nullptr;
};

namespace {
const QString model = QStringLiteral("RD5401P01");

void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type >= QtWarningMsg)
        fprintf(stderr, "%s\n", qPrintable(msg));
}

void addRows()
{
    QTest::addColumn<bool>("encoded");
    QTest::newRow("plain") << false;
    QTest::newRow("encoded") << true;
}
} // namespace

void BenchConfigFile::initTestCase()
{
    qInstallMessageHandler(quietHandler);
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
        config.save(file, *m_pimo->dataModel, *m_pimo->otpMap, groups, "RevA 01.02.70");
        if (encoded)
            config.encryptFile(file);
    }
    QVERIFY(config.errorString().isEmpty());
}

void BenchConfigFile::load_data()
{
    addRows();
}

void BenchConfigFile::load()
{
    QFETCH(bool, encoded);
    ConfigFile config;
    QStringList groups;
    bool ok = true;
    QBENCHMARK {
        ok = ok
            && config.load(fileFor(encoded), *m_pimo->dataModel, *m_pimo->otpMap, groups, model);
    }
    QVERIFY2(ok, qPrintable(config.errorString()));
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
        QFile file(fileFor(encoded));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&file);
        QString text = in.readAll();
        if (encoded) {
            QString error;
            text = decryptText(text, 1, error);
        }
        QDomDocument document;
        QVERIFY(document.setContent(text));
        seen = 0;
        const QDomElement root = document.documentElement();
        for (QDomElement section = root.firstChildElement(); !section.isNull();
             section = section.nextSiblingElement()) {
            for (QDomElement e = section.firstChildElement(); !e.isNull();
                 e = e.nextSiblingElement()) {
                seen += e.attribute("value").size() + e.attribute("description").size() > 0;
            }
        }
    }
    QVERIFY(seen > 100);
}

// The share of a load that belongs to the model: re-initialising it inside a
// bulk operation, as load does before the walk.
void BenchConfigFile::modelResetOnly()
{
    CommonDataModel& model = *m_pimo->dataModel;
    QBENCHMARK {
        model.startBulkOperation();
        model.stopHistory();
        model.reinitialize();
        m_pimo->otpMap->unsetValues();
        model.startHistory();
        model.endBulkOperation();
    }
}

VRC_TEST_MAIN(BenchConfigFile)
#include "bench_configfile.moc"
