#include "BodeFixtures.h"
#include "BodeResultFiles.h"

#include <QtTest>

using namespace bodetest;

namespace {

const int warningLimit = 5;

QList<SBodeSeries> readSeriesText(const QByteArray& text, QStringList* warnings, QString* path)
{
    *path = writeFile(resultFolder(QStringLiteral("series")), QStringLiteral("curves.txt"), text);
    return BodeResults::readSeries(*path, warningLimit, warnings);
}

} // namespace

class TestBodeFiles : public QObject {
    Q_OBJECT
private slots:
    void dataLineForms_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("single spaces") << QByteArray("1000 -20.5 45");
        QTest::newRow("tab and spaces, exponent") << QByteArray("1.0e3\t  -20.5 45");
        QTest::newRow("CR LF line end") << QByteArray("1000 -20.5 45\r");
        QTest::newRow("signs") << QByteArray("+1000 -20.5 +45");
        QTest::newRow("NUL ends the line") << QByteArray("1000 -20.5 45\0junk", 18);
    }
    void dataLineForms()
    {
        QFETCH(QByteArray, line);
        QStringList warnings;
        QString path;
        const QList<SBodeSeries> series
            = readSeriesText("Open Loop\r\nFreq Mag Phase\r\n" + line + "\n", &warnings, &path);
        QCOMPARE(warnings, QStringList());
        QCOMPARE(series.size(), 1);
        QCOMPARE(series.first().name, QStringLiteral("Open Loop"));
        QCOMPARE(series.first().points.size(), 1);
        const SBodePoint point = series.first().points.first();
        QCOMPARE(point.frequency, 1000.0);
        QCOMPARE(point.magnitude, -20.5);
        QCOMPARE(point.phase, 45.0);
    }

    void badDataLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("message");
        const QString conversion = QStringLiteral("Filename %1, conversion to numeric failed (%2)");
        const QString format = QStringLiteral("Filename %1, incorrectly formatted line (%2)");
        QTest::newRow("nan") << QByteArray("1000 nan 45") << conversion;
        QTest::newRow("inf") << QByteArray("1000 inf 45") << conversion;
        QTest::newRow("-inf phase") << QByteArray("1000 -20 -INF") << conversion;
        QTest::newRow("overflow") << QByteArray("1e999 -20 45") << conversion;
        QTest::newRow("text") << QByteArray("1000 abc 45") << conversion;
        QTest::newRow("comma decimal") << QByteArray("1000 -20,5 45") << conversion;
        QTest::newRow("two fields") << QByteArray("1000 -20") << format;
        QTest::newRow("four fields") << QByteArray("1000 -20 45 7") << format;
    }
    void badDataLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, message);
        QStringList warnings;
        QString path;
        const QList<SBodeSeries> series
            = readSeriesText("Open Loop\nheader\n" + line + "\n2000 -30 40\n", &warnings, &path);
        QCOMPARE(series.size(), 1);
        QCOMPARE(series.first().points.size(), 1);
        QCOMPARE(series.first().points.first().frequency, 2000.0);
        QCOMPARE(warnings, QStringList { message.arg(path, QString::fromLatin1(line)) });
    }

    void malformedLinesPerBlock()
    {
        QByteArray text = "A\nheader\n";
        for (int i = 0; i < 6; ++i)
            text += "bad line " + QByteArray::number(i) + " x\n";
        text += "100 1 2\n\nB\nheader\nx\nonly two\n";
        QStringList warnings;
        QString path;
        const QList<SBodeSeries> series = readSeriesText(text, &warnings, &path);
        QCOMPARE(series.size(), 2);
        QCOMPARE(series.at(0).points.size(), 1);
        // Four of the first block's six, then both of the second block's.
        QCOMPARE(warnings.size(), 6);
        QVERIFY(warnings.at(3).endsWith(QStringLiteral("(bad line 3 x)")));
        QVERIFY(warnings.at(4).endsWith(QStringLiteral("(x)")));
    }

    void blocks_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("pointCounts");
        QTest::addColumn<int>("warningCount");
        QTest::newRow("several blank lines between")
            << QByteArray("\n\nOpen Loop\nh\n100 1 2\n200 1 2\n\n\n\nClosed Loop\nh\n300 1 2\n")
            << QStringList { "Open Loop", "Closed Loop" } << QList<int> { 2, 1 } << 0;
        QTest::newRow("no blank line between")
            << QByteArray("Open Loop\nh\n100 1 2\nClosed Loop\nh\n300 1 2\n")
            << QStringList { "Open Loop" } << QList<int> { 2 } << 2;
        QTest::newRow("name only")
            << QByteArray("Open Loop\n") << QStringList { "Open Loop" } << QList<int> { 0 } << 0;
        QTest::newRow("name and header only")
            << QByteArray("Open Loop\nFreq Mag Phase") << QStringList { "Open Loop" }
            << QList<int> { 0 } << 0;
        QTest::newRow("empty file") << QByteArray() << QStringList() << QList<int>() << 0;
    }
    void blocks()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, pointCounts);
        QFETCH(int, warningCount);
        QStringList warnings;
        QString path;
        const QList<SBodeSeries> series = readSeriesText(text, &warnings, &path);
        QStringList readNames;
        QList<int> readCounts;
        for (const SBodeSeries& block : series) {
            readNames << block.name;
            readCounts << block.points.size();
        }
        QCOMPARE(readNames, names);
        QCOMPARE(readCounts, pointCounts);
        QCOMPARE(warnings.size(), warningCount);
    }

    void missingFileReadsNothing()
    {
        QStringList warnings;
        const QString path = resultFolder(QStringLiteral("missing")) + QStringLiteral("none.txt");
        QVERIFY(BodeResults::readSeries(path, warningLimit, &warnings).isEmpty());
        QVERIFY(BodeResults::readMarkers(path, &warnings).isEmpty());
        QVERIFY(!BodeResults::readMargins(path, BodeResults::GainPhaseMarginFile, &warnings).valid);
        QVERIFY(warnings.isEmpty());
    }

    void markerGroups()
    {
        const QString path = writeFile(resultFolder(QStringLiteral("markers")),
            QStringLiteral("ZeroPoleLocations_nPhase.txt"),
            "\nOpenLoop_nP Zeros\n1000 abc 2e3 1000 nan\n\n"
            "Loop_nP_nP P\n500\nthis line is skipped\n"
            "Loop PoleZero\n700\n\n"
            "three fields here\n900\n\n"
            "Last Poles");
        QStringList warnings;
        const QList<SBodeMarkers> groups = BodeResults::readMarkers(path, &warnings);
        QCOMPARE(groups.size(), 5);

        QCOMPARE(groups[0].name, QStringLiteral("OpenLoop"));
        QCOMPARE(groups[0].kind, int(SBodeMarkers::Zero));
        QCOMPARE(groups[0].frequencies, (QList<double> { 1000, 2000 }));

        QCOMPARE(groups[1].name, QStringLiteral("Loop"));
        QCOMPARE(groups[1].kind, int(SBodeMarkers::Pole));
        QCOMPARE(groups[1].frequencies, QList<double> { 500 });

        QCOMPARE(groups[2].kind, int(SBodeMarkers::Zero));

        QCOMPARE(groups[3].name, QString());
        QCOMPARE(groups[3].frequencies, QList<double> { 900 });
        QCOMPARE(warnings,
            QStringList { QStringLiteral("Filename %1, incorrectly formatted line (%2)")
                              .arg(path, QStringLiteral("three fields here")) });

        QCOMPARE(groups[4].name, QStringLiteral("Last"));
        QVERIFY(groups[4].frequencies.isEmpty());
    }

    void margins_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("warningCount");
        const QByteArray data = "12.5 1.2E5 60 3.4E4";
        QTest::newRow("gain and phase margins")
            << "Gain & Phase Margin Values\nGm Fgm Pm Fpm\n" + data << 0 << true
            << QList<double> { 12.5, 120000, 60, 34000 } << 0;
        QTest::newRow("title in other letter case")
            << "gain & phase margin values\nx\n" + data << 0 << false << QList<double>() << 0;
        QTest::newRow("title with more text")
            << "Gain & Phase Margin Values:\nx\n" + data << 0 << false << QList<double>() << 0;
        QTest::newRow("no data line")
            << QByteArray("Gain & Phase Margin Values\nx\n") << 0 << false << QList<double>() << 0;
        QTest::newRow("three fields") << QByteArray("Gain & Phase Margin Values\nx\n12.5 1.2E5 60")
                                      << 0 << false << QList<double>() << 1;
        QTest::newRow("field not a number counts as 0")
            << QByteArray("Gain & Phase Margin Values\nx\n12.5 none 60 nan") << 0 << true
            << QList<double> { 12.5, 0, 60, 0 } << 0;
        QTest::newRow("first matching title wins")
            << "Gain & Phase Margin Values\nx\n" + data + "\nGain & Phase Margin Values\nx\n1 2 3 4"
            << 0 << true << QList<double> { 12.5, 120000, 60, 34000 } << 0;
        const QByteArray avp = "Non-AVP Loop Gain Parameters\nGm Fgm Pm Fpm\n10 1000 50 2000\n\n"
                               "Current Loop Gain Parameters\nGm Fgm Pm Fpm\n20 3000 70 4000\n";
        QTest::newRow("voltage loop section")
            << avp << 1 << true << QList<double> { 10, 1000, 50, 2000 } << 0;
        QTest::newRow("current loop section")
            << avp << 2 << true << QList<double> { 20, 3000, 70, 4000 } << 0;
        QTest::newRow("AVP title") << QByteArray("AVP Loop Gain Parameters\nx\n1 2 3 4") << 1
                                   << true << QList<double> { 1, 2, 3, 4 } << 0;
        QTest::newRow("kind 0 ignores loop sections") << avp << 0 << false << QList<double>() << 0;
        QTest::newRow("unknown kind") << avp << 7 << false << QList<double>() << 0;
    }
    void margins()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, kind);
        QFETCH(bool, valid);
        QFETCH(QList<double>, values);
        QFETCH(int, warningCount);
        const QString path = writeFile(
            resultFolder(QStringLiteral("margins")), QStringLiteral("params.txt"), text);
        QStringList warnings;
        const SBodeMargins margins
            = BodeResults::readMargins(path, BodeResults::ParamFileType(kind), &warnings);
        QCOMPARE(margins.valid, valid);
        QCOMPARE(warnings.size(), warningCount);
        if (!valid)
            return;
        QCOMPARE((QList<double> { margins.gainMargin, margins.gainMarginFrequency,
                     margins.phaseMargin, margins.phaseMarginFrequency }),
            values);
    }

    void marginSummary()
    {
        SBodeMargins margins;
        margins.gainMargin = 12.5;
        margins.gainMarginFrequency = 1.2e5;
        margins.phaseMargin = 60;
        margins.phaseMarginFrequency = 3.4e4;
        QCOMPARE(BodeResults::marginSummary(margins),
            QStringLiteral("<center><p style=\"font-size:12px\"><b>Gm</b> = 12.50 dB (at "
                           "1.20E+05 Hz), <b>Pm</b> = 60.00 deg (at 3.40E+04 Hz)</p></center>"));
    }

    void removeResultFilesKeepsOthers()
    {
        const QString folder = resultFolder(QStringLiteral("remove"));
        const QStringList results { "Output Impedance Curves.txt", "LoopRelated.txt",
            "CBC-Loop Gain.txt", "AVP_CBC_Parameters.txt", "SinglePhaseGraphs.txt",
            "ZeroPoleLocations_SinglePhase.txt", "GainPhaseMargins_SinglePhase.txt",
            "nPhaseGraphs.txt", "ZeroPoleLocations_nPhase.txt", "GainPhaseMargins_nPhase.txt" };
        const QStringList others { "layout_fw_x.txt", "user.txt", "om_map_fw_x.csv" };
        for (const QString& name : results + others)
            writeFile(folder, name, "x");
        QFile readOnly(folder + QStringLiteral("LoopRelated.txt"));
        readOnly.setPermissions(QFileDevice::ReadOwner);

        QVERIFY(BodeResults::removeResultFiles(folder));
        QDir dir(folder);
        QStringList sorted = others;
        sorted.sort();
        QCOMPARE(dir.entryList(QDir::Files, QDir::Name), sorted);
        // Nothing left to remove is success too.
        QVERIFY(BodeResults::removeResultFiles(folder));
        QCOMPARE(dir.entryList(QDir::Files).size(), others.size());
    }
};

VRC_TEST_MAIN(TestBodeFiles)
#include "tst_bodefiles.moc"
