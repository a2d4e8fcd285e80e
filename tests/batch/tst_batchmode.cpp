#include "BatchMode.h"

#include "CommonDataModel.h"
#include "ConfigFile.h"
#include "GlobalModelRecords.h"
#include "GuiTestSupport.h"
#include "LogCapture.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

using CacheMap = QMap<QString, QStringList>;

QString logsDir()
{
    return vrctest::homeDir() + QStringLiteral("/logs");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QByteArray cacheBytes(const CacheMap& map)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << map;
    return bytes;
}

CacheMap readCacheFile(const QString& path)
{
    CacheMap map;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QDataStream in(&file);
        in >> map;
    }
    return map;
}

// The command echo lines of an output ("    : " and the command).
int echoCount(const QString& output)
{
    return output.count(QRegularExpression(QStringLiteral("(^|</font>|<br>)    : ")));
}

} // namespace

class tst_BatchMode : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        vrctest::initGlobalModels();
        QVERIFY(currentGlobalModel && currentGlobalModel->dataModel);
    }

    void init()
    {
        QDir(logsDir()).removeRecursively();
        QVERIFY(QDir().mkpath(logsDir()));
    }

    void emptyScript()
    {
        BatchMode batch;
        QCOMPARE(batch.execute(nullptr, "", nullptr, false), RC_OK);
        QCOMPARE(batch.getOutput(),
            QStringLiteral("    : <br><font color=blue><br>BATCH RETURN : RC_OK (0)<br>"
                           "BATCH TIME   : 0 seconds<br><br></font>"));
        QVERIFY(QFile::exists(BatchMode::cacheFilePath()));
        QCOMPARE(readCacheFile(BatchMode::cacheFilePath()), CacheMap());
    }

    // Scripts of tests/batch/scripts run as command files with the folder of
    // the scripts as argument 1 and a fresh folder as argument 2. Their
    // .expect file holds "code N", then fragments that the output shows in
    // this order, or must not show when they begin with "!"; @SCRIPTS@ stands
    // for the folder of the scripts.
    void scripts_data()
    {
        QTest::addColumn<QString>("script");
        const QDir dir(QStringLiteral(VRC_BATCH_SCRIPTS));
        const QStringList names = dir.entryList({ QStringLiteral("*.batch") }, QDir::Files);
        QVERIFY(names.size() >= 20);
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }

    void scripts()
    {
        QFETCH(QString, script);
        QString expectPath = script;
        expectPath.replace(
            QRegularExpression(QStringLiteral("\\.batch$")), QStringLiteral(".expect"));
        QFile expectFile(expectPath);
        QVERIFY2(expectFile.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(expectPath));
        QStringList expected = QString::fromUtf8(expectFile.readAll()).split(QLatin1Char('\n'));
        const QString codeLine = expected.takeFirst();
        QVERIFY(codeLine.startsWith(QLatin1String("code ")));

        const QByteArray args = QStringLiteral("%1;%2")
                                    .arg(QStringLiteral(VRC_BATCH_SCRIPTS),
                                        vrctest::freshDir(QStringLiteral("script")))
                                    .toUtf8();
        BatchMode batch;
        const eBatchRC code
            = batch.execute(script.toUtf8().constData(), nullptr, args.constData(), false);
        const QString output = batch.getOutput();
        QVERIFY2(int(code) == codeLine.mid(5).toInt(), qPrintable(output));

        int from = 0;
        for (QString fragment : expected) {
            fragment.replace(QLatin1String("@SCRIPTS@"), QStringLiteral(VRC_BATCH_SCRIPTS));
            if (fragment.isEmpty())
                continue;
            if (fragment.startsWith(QLatin1Char('!'))) {
                QVERIFY2(!output.contains(fragment.mid(1)), qPrintable(fragment + "\n" + output));
                continue;
            }
            const int at = output.indexOf(fragment, from);
            QVERIFY2(at >= 0, qPrintable(fragment + "\n" + output));
            from = at + fragment.size();
        }
        QCOMPARE(QFile::exists(BatchMode::cacheFilePath()), code == RC_OK);
    }

    void commandText_data()
    {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("echoes");
        QTest::addColumn<QString>("fragment");

        QTest::newRow("arguments") << "print_value ${1}${3}+${4}"
                                   << "a;;c" << 0 << 1 << "<font color=blue>ac+${4}<br></font>";
        QTest::newRow("two commands") << "print_value 1;PRINT_VALUE 2" << QString() << 0 << 2
                                      << "<font color=blue>2<br></font>";
        QTest::newRow("stops at the first failure")
            << "foo; print_value 1" << QString() << -1 << 1 << "command 'foo', error 'Line 1,";
        QTest::newRow("trailing separator")
            << "print_value 1;" << QString() << 0 << 2 << "<font color=blue>1<br></font>";
        QTest::newRow("globals do not survive")
            << "print_value (x = 5) + 1; print_value (typeof x); print_value Math.max(2, 3)"
            << QString() << 0 << 3
            << "<font color=blue>6<br></font>    : print_value (typeof x)<br>"
               "<font color=blue>undefined<br></font>    : print_value Math.max(2, 3)<br>"
               "<font color=blue>3<br></font>";
        QTest::newRow("markup escaped")
            << "print_value <b>\"x\"</b> & 1" << QString() << 0 << 1
            << "<font color=blue>&lt;b&gt;&quot;x&quot;&lt;/b&gt; &amp; 1<br></font>";
    }

    void commandText()
    {
        QFETCH(QString, commands);
        QFETCH(QString, args);
        QFETCH(int, code);
        QFETCH(int, echoes);
        QFETCH(QString, fragment);

        BatchMode batch;
        const QByteArray text = commands.toUtf8();
        const QByteArray argText = args.toUtf8();
        QCOMPARE(int(batch.execute(nullptr, text.constData(),
                     args.isNull() ? nullptr : argText.constData(), false)),
            code);
        QVERIFY2(batch.getOutput().contains(fragment), qPrintable(batch.getOutput()));
        QCOMPARE(echoCount(batch.getOutput()), echoes);
    }

    // Each line of a command file is one command; one empty command follows.
    void commandFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("echoes");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("';' inside a line")
            << QByteArray("print_value 1\nprint_value 2; print_value 3\n") << 3
            << "<font color=blue>2 print_value 3<br></font>    : <br>"
               "<font color=blue>";
        QTest::newRow("no line end at the end")
            << QByteArray("print_value 1\r\nprint_value 2") << 3
            << "<font color=blue>1<br></font>    : print_value 2<br><font color=blue>2<br></font>"
               "    : <br><font color=blue>";
        QTest::newRow("empty lines") << QByteArray("\n\nprint_value 4\n") << 4
                                     << "    : <br>    : <br>    : print_value 4<br>";
        QTest::newRow("empty file") << QByteArray() << 1 << "    : <br><font color=blue>";
    }

    void commandFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, echoes);
        QFETCH(QString, fragment);
        const QString path = vrctest::freshDir(QStringLiteral("file")) + QStringLiteral("/s.batch");
        writeFile(path, file);
        BatchMode batch;
        QCOMPARE(batch.execute(path.toUtf8().constData(), "ignored", nullptr, false), RC_OK);
        const QString output = batch.getOutput();
        QCOMPARE(echoCount(output), echoes);
        QVERIFY2(output.contains(fragment), qPrintable(output));

        QCOMPARE(
            batch.execute("/no/such/file.batch", nullptr, nullptr, false), RC_ERR_COMMAND_FILE);
        QCOMPARE(batch.getOutput(), QString());
    }

    void returnCodeText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("ok") << 0 << "RC_OK";
        QTest::newRow("pmbus read") << -17 << "???";
        QTest::newRow("positive") << 3 << "???";
        QTest::newRow("gap") << -33 << "???";
        QTest::newRow("last") << -37 << "RC_ERR_LPX_FIND_VALUE";
        QTest::newRow("skip reset") << -31 << "RC_ERR_SKIP_RESET";
    }

    void returnCodeText()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(BatchMode::getReturnCodeText(eBatchRC(code)), text);
    }

    void cacheKeptBetweenRuns()
    {
        const CacheMap records
            = { { QStringLiteral("SN-2"), { "1", "2" } }, { QStringLiteral("SN-1"), { "3" } } };
        writeFile(BatchMode::cacheFilePath(), cacheBytes(records));
        BatchMode batch;
        QCOMPARE(batch.execute(nullptr, "print_value 1", nullptr, false), RC_OK);
        QCOMPARE(readCacheFile(BatchMode::cacheFilePath()), records);
    }

    void failedRunWritesNoCache()
    {
        BatchMode batch;
        QCOMPARE(batch.execute(nullptr, "stop_on_error false; foo; print_value 1", nullptr, false),
            RC_ERR_UNKNOWN_COMMAND);
        QVERIFY(batch.getOutput().contains(QStringLiteral("<font color=blue>1<br></font>")));
        QCOMPARE(echoCount(batch.getOutput()), 3);
        QVERIFY(!QFile::exists(BatchMode::cacheFilePath()));
    }

    void missingLogsFolderIsCreated()
    {
        QDir(logsDir()).removeRecursively();
        BatchMode batch;
        QCOMPARE(batch.execute(nullptr, "print_value 1", nullptr, false), RC_OK);
        QVERIFY(QFile::exists(BatchMode::cacheFilePath()));
    }

    void damagedCache_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole = cacheBytes({ { QStringLiteral("SN-1"), { "1", "2", "3" } } });
        QTest::newRow("truncated") << whole.left(whole.size() - 3);
        QTest::newRow("one byte") << QByteArray(1, '\x01');
        // One entry whose list claims 0x7FFFFFFF texts.
        QByteArray huge;
        QDataStream out(&huge, QIODevice::WriteOnly);
        out << quint32(1) << QStringLiteral("SN") << quint32(0x7FFFFFFF) << QStringLiteral("x");
        QTest::newRow("huge list") << huge;
        QTest::newRow("odd text length") << QByteArray::fromHex("000000010000000341");
    }

    void damagedCache()
    {
        QFETCH(QByteArray, bytes);
        writeFile(BatchMode::cacheFilePath(), bytes);
        vrctest::LogCapture log;
        BatchMode batch;
        QCOMPARE(batch.execute(nullptr, "print_value 1", nullptr, false), RC_OK);
        QVERIFY(batch.getOutput().startsWith(
            QStringLiteral("<font color=blue>WARNING: the batch cache")));
        QVERIFY(log.contains(QStringLiteral("was damaged")));
        const QString aside = BatchMode::cacheFilePath() + QStringLiteral(".damaged");
        QCOMPARE(vrctest::fileContents(aside), bytes);
        QCOMPARE(readCacheFile(BatchMode::cacheFilePath()), CacheMap());
    }

    void stoppedEvaluation_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("code");
        QTest::newRow("print_value") << "print_value" << int(RC_ERR_PRINT_VALUE);
        QTest::newRow("set_value") << "set_value dm_VOut" << int(RC_ERR_SET_VALUE);
        QTest::newRow("expect_value") << "expect_value" << int(RC_ERR_EXPECT_VALUE);
    }

    void stoppedEvaluation()
    {
        QFETCH(QString, command);
        QFETCH(int, code);
        const int limit = 300;
        BatchMode batch;
        batch.setEvaluationLimit(limit);
        const QByteArray text = QStringLiteral(
            "stop_on_error false; %1 (function(){while(true){}})(); print_value (1+1)")
                                    .arg(command)
                                    .toUtf8();
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(int(batch.execute(nullptr, text.constData(), nullptr, false)), code);
        QVERIFY(elapsed.elapsed() >= limit);
        QVERIFY2(elapsed.elapsed() < limit + 1500, qPrintable(QString::number(elapsed.elapsed())));
        const QString output = batch.getOutput();
        QVERIFY2(output.contains(QStringLiteral(
                     "error 'Evaluation of ((function(){while(true){}})()) stopped after 300 ms'")),
            qPrintable(output));
        QVERIFY(output.contains(QStringLiteral("<font color=blue>2<br></font>")));
    }

    void setValueOfSwitch_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("value");
        QTest::newRow("true") << "(1 == 1)" << 0 << true;
        QTest::newRow("false") << "(1 == 2)" << 0 << false;
        QTest::newRow("one") << "1" << 0 << true;
        QTest::newRow("zero") << "(1-1)" << 0 << false;
        QTest::newRow("word") << "yes" << int(RC_ERR_SET_VALUE) << true;
        QTest::newRow("NaN") << "(0/0)" << int(RC_ERR_SET_VALUE) << true;
    }

    void setValueOfSwitch()
    {
        QFETCH(QString, expression);
        QFETCH(int, code);
        QFETCH(bool, value);
        DMTBoolean& useR2Div = currentGlobalModel->dataModel->UseR2Div;
        useR2Div.setValue(true);
        BatchMode batch;
        const QByteArray text = QStringLiteral("set_value dm_UseR2Div %1").arg(expression).toUtf8();
        QCOMPARE(int(batch.execute(nullptr, text.constData(), nullptr, false)), code);
        QCOMPARE(useR2Div.value(), value);
    }

    void usingPartLoadsItsProject()
    {
        BatchMode batch;
        QCOMPARE(
            batch.execute(nullptr, "device_type RD5401P01; set_value dm_VOut 0.9", nullptr, false),
            RC_OK);
        QCOMPARE(globalDeviceModel.toString(), QStringLiteral("RD5401P01"));
        const QString projects = vrctest::homeDir() + QStringLiteral("/projects");
        QVERIFY(QDir().mkpath(projects));
        const QString project = projects + QStringLiteral("/RD5401P01.app");
        const QByteArray save
            = QStringLiteral("save %1; set_value dm_VOut 1.1").arg(project).toUtf8();
        QCOMPARE(batch.execute(nullptr, save.constData(), nullptr, false), RC_OK);

        const QByteArray script
            = QStringLiteral("lpx_load %1/m.txt; lpx_using_part RD54.*; "
                             "print_value ${my_LPXDEFAULTCFG}; print_value ${dm_VOut}")
                  .arg(QStringLiteral(VRC_BATCH_SCRIPTS))
                  .toUtf8();
        QCOMPARE(batch.execute(nullptr, script.constData(), nullptr, false), RC_OK);
        const QString output = batch.getOutput();
        QVERIFY2(output.contains(QStringLiteral("<font color=blue>%1<br></font>").arg(project)),
            qPrintable(output));
        QVERIFY(output.contains(QStringLiteral("<font color=blue>0.9<br></font>")));
        QFile::remove(project);
    }
};

VRC_TEST_MAIN(tst_BatchMode)
#include "tst_batchmode.moc"
