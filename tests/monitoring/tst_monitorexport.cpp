// The telemetry CSV export, the monitoring settings dialog and what the main
// window does with both.
#include "CommonDataModel.h"
#include "DialogAnswerer.h"
#include "GuiTestSupport.h"
#include "LocaleScope.h"
#include "LogCapture.h"
#include "MainWindow.h"
#include "MonitorExport.h"
#include "MonitorSettingsEdit.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include "ui_MainWindow.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

const QString device = QStringLiteral("RM6COM0001:40");

QString exportPath()
{
    return homeDir() + QStringLiteral("/logs/VRCXGui.csv");
}

QStringList lines()
{
    return QString::fromUtf8(fileContents(exportPath())).split('\n', Qt::SkipEmptyParts);
}

QStringList fields(const QString& line)
{
    return line.split(QLatin1Char(','));
}

// One sample whose per-phase values are 10 + phase (currents), 20 + phase
// (temperatures), 30 + phase and 40 + phase (their averages).
void sample(
    MonitorExport& exporter, bool on, int phases, double vIn = 12, const QString& name = device)
{
    double iOut[5], extTemp[5], iOutAvg[5], extTempAvg[5];
    for (int i = 0; i < 5; ++i) {
        iOut[i] = 10 + i;
        extTemp[i] = 20 + i;
        iOutAvg[i] = 30 + i;
        extTempAvg[i] = 40 + i;
    }
    exporter.appendSample(
        on, name, 50, phases, vIn, 1.2, iOut, extTemp, 45, 12.1, 1.21, iOutAvg, extTempAvg, 46);
}

CommonDataModel* working()
{
    return currentGlobalModel->dataModel;
}

} // namespace

class TestMonitorExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadSettings(nullptr);
        initGlobalModels();
    }

    void cleanup()
    {
        QDir(homeDir() + QStringLiteral("/logs")).removeRecursively();
        working()->ChartExport.setValue(false);
    }

    void headerAndRows_data()
    {
        QTest::addColumn<int>("phases");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("row");
        QTest::newRow("one phase")
            << 1
            << "Time,Device,SamplesInAvg,MaxPhases,VIn,VOut,IOut0,ExtTemp0,IntTemp,VInAvg,VOutAvg,"
               "IOutAvg0,ExtTempAvg0,IntTempAvg"
            << "RM6COM0001:40,50,1,12,1.2,10,20,45,12.1,1.21,30,40,46";
        QTest::newRow("four phases")
            << 4
            << "Time,Device,SamplesInAvg,MaxPhases,VIn,VOut,IOut0,IOut1,IOut2,IOut3,ExtTemp0,"
               "ExtTemp1,ExtTemp2,ExtTemp3,IntTemp,VInAvg,VOutAvg,IOutAvg0,IOutAvg1,IOutAvg2,"
               "IOutAvg3,ExtTempAvg0,ExtTempAvg1,ExtTempAvg2,ExtTempAvg3,IntTempAvg"
            << "RM6COM0001:40,50,4,12,1.2,10,11,12,13,20,21,22,23,45,12.1,1.21,30,31,32,33,40,41,"
               "42,43,46";
    }

    void headerAndRows()
    {
        QFETCH(int, phases);
        QFETCH(QString, header);
        QFETCH(QString, row);
        {
            MonitorExport exporter;
            QCOMPARE(exporter.filePath(), exportPath());
            sample(exporter, true, phases);
            sample(exporter, true, phases);
            QVERIFY(exporter.isOpen());
            // Rows reach the file as they are written.
            QCOMPARE(lines().size(), 3);
        }
        const QStringList written = lines();
        QCOMPARE(written.size(), 3);
        QCOMPARE(written.at(0), header);
        const int width = fields(header).size();
        QCOMPARE(width, 6 + 4 * phases + 4);
        for (const QString& line : written.mid(1)) {
            QCOMPARE(fields(line).size(), width);
            QCOMPARE(line.section(QLatin1Char(','), 1), row);
            bool isNumber = false;
            line.section(QLatin1Char(','), 0, 0).toInt(&isNumber);
            QVERIFY(isNumber);
        }
    }

    // Rows keep the header's width whatever phase count later samples bring.
    void rowsKeepTheHeadersWidth()
    {
        LogCapture log;
        MonitorExport exporter;
        sample(exporter, true, 1);
        sample(exporter, true, 4, 12, QStringLiteral("RM6COM0001:41"));
        sample(exporter, true, 4, 12, QStringLiteral("RM6COM0001:41"));
        exporter.close();
        QStringList written = lines();
        QCOMPARE(written.size(), 4);
        QCOMPARE(fields(written.at(2)).size(), 14);
        QCOMPARE(written.at(2).section(QLatin1Char(','), 1),
            QStringLiteral("RM6COM0001:41,50,4,12,1.2,10,20,45,12.1,1.21,30,40,46"));
        QCOMPARE(log.count(QStringLiteral("RM6COM0001:41 has 4 phases")), 1);

        // Fewer phases than the header: zeros; more than the arrays hold: cut.
        sample(exporter, true, 2);
        sample(exporter, true, 1);
        sample(exporter, true, 9);
        exporter.close();
        written = lines();
        QCOMPARE(written.at(0).count(QLatin1String("IOut")), 4); // two phases, two averages
        QCOMPARE(written.at(2).section(QLatin1Char(','), 6, 9), QStringLiteral("10,0,20,0"));
        QCOMPARE(fields(written.at(3)).size(), fields(written.at(0)).size());
    }

    void numbersWhateverTheLocale_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("small") << 0.000012 << "1.2e-05";
        QTest::newRow("large") << 1500000.0 << "1.5e+06";
        QTest::newRow("two thirds") << 2.0 / 3.0 << "0.666667";
        QTest::newRow("one and a half") << 1.5 << "1.5";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -1234.5 << "-1234.5";
    }

    void numbersWhateverTheLocale()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        LocaleScope german(QStringLiteral("de_DE"));
        MonitorExport exporter;
        sample(exporter, true, 1, value);
        exporter.close();
        QCOMPARE(fields(lines().at(1)).at(4), text);
    }

    void offThenOnStartsAFreshFile()
    {
        MonitorExport exporter;
        for (int i = 0; i < 3; ++i)
            sample(exporter, true, 1);
        sample(exporter, false, 1);
        QVERIFY(!exporter.isOpen());
        QCOMPARE(lines().size(), 4);

        QElapsedTimer sinceReopen;
        sinceReopen.start();
        sample(exporter, true, 2);
        const qint64 bound = sinceReopen.elapsed();
        const QStringList written = lines();
        QCOMPARE(written.size(), 2);
        QVERIFY(written.at(0).contains(QLatin1String("IOut1")));
        QVERIFY(fields(written.at(1)).at(0).toLongLong() <= bound);
    }

    void saveAs()
    {
        const QString target = freshDir(QStringLiteral("saved")) + QStringLiteral("/chart.csv");
        MonitorExport exporter;
        QVERIFY(!exporter.saveAs(target)); // nothing exported yet
        sample(exporter, true, 1);
        QVERIFY(!exporter.saveAs(target));
        QVERIFY(!QFile::exists(target));
        // Another exporter of the same file refuses too.
        QVERIFY(!MonitorExport().saveAs(target));

        sample(exporter, false, 1);
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();
        QVERIFY(exporter.saveAs(target));
        QCOMPARE(fileContents(target), fileContents(exportPath()));
        QCOMPARE(lines().size(), 2);

        // Saving the export onto itself keeps it.
        QVERIFY(exporter.saveAs(exportPath()));
        QCOMPARE(lines().size(), 2);
    }

    void missingLogsFolderIsCreated()
    {
        QDir(homeDir() + QStringLiteral("/logs")).removeRecursively();
        MonitorExport exporter;
        sample(exporter, true, 1);
        QVERIFY(exporter.isOpen());
        QCOMPARE(lines().size(), 2);
    }

    // A file that cannot be written: one warning, the exporter stays closed
    // and tries again with the next sample.
    void unwritableFile()
    {
        QVERIFY(QDir().mkpath(exportPath())); // a folder where the file should be
        LogCapture log;
        MonitorExport exporter;
        sample(exporter, true, 1);
        sample(exporter, true, 1);
        QVERIFY(!exporter.isOpen());
        const QStringList warnings = log.texts(QtWarningMsg);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(exportPath()), qPrintable(warnings.first()));
        QVERIFY(warnings.first().section(QLatin1String(": "), -1).size() > 0);

        QVERIFY(QDir().rmdir(exportPath()));
        sample(exporter, true, 1);
        QVERIFY(exporter.isOpen());
        QCOMPARE(lines().size(), 2);
        QCOMPARE(log.texts(QtWarningMsg).size(), 1);
    }

    void closeAll()
    {
        MonitorExport first;
        MonitorExport second;
        MonitorExport idle;
        sample(first, true, 1);
        sample(second, true, 1);
        QCOMPARE(MonitorExport::closeAll(), 2);
        QVERIFY(!first.isOpen() && !second.isOpen());
        QCOMPARE(MonitorExport::closeAll(), 0);
    }

    void settingsDialog()
    {
        CommonDataModel* model = working();
        model->ChartSamplesAvg.setValue(50);
        QWidget parent;
        MonitorSettingsEdit dialog(&parent, QStringLiteral("Edit Monitoring Settings"), model);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Monitoring Settings"));
        QVERIFY(!dialog.parentWidget());
        QVERIFY(dialog.isModal());
        QVERIFY(!dialog.pbOk->autoDefault());
        QCOMPARE(dialog.groupBox->title(), QStringLiteral("Monitoring charts"));
        QStringList options;
        for (int i = 0; i < dialog.cbChartSamplesAvg->count(); ++i)
            options << dialog.cbChartSamplesAvg->itemText(i);
        QCOMPARE(options,
            (QStringList { "No averaging", "5 Samples", "10 Samples", "20 Samples", "50 Samples",
                "100 Samples" }));
        QCOMPARE(dialog.cbChartSamplesAvg->currentText(), QStringLiteral("50 Samples"));

        dialog.show();
        QTest::keyClick(dialog.cbChartSamplesAvg, Qt::Key_Up);
        QTest::keyClick(dialog.cbChartSamplesAvg, Qt::Key_Up);
        QCOMPARE(dialog.cbChartSamplesAvg->currentText(), QStringLiteral("10 Samples"));
        QCOMPARE(model->ChartSamplesAvg.value(), 10.0);
        dialog.close();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(model->ChartSamplesAvg.value(), 10.0);

        dialog.show();
        dialog.pbOk->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        model->ChartSamplesAvg.setValue(50);
    }

    void windowOpensTheSettingsDialog()
    {
        MainWindow window;
        QAction* action = window.findChild<QAction*>(QStringLiteral("action_Monitoring_Settings"));
        QVERIFY(action && action->isEnabled() && action->isVisible());
        working()->ChartSamplesAvg.setValue(50);
        QString title;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&title](QWidget* dialog) {
            auto* settings = qobject_cast<MonitorSettingsEdit*>(dialog);
            if (!settings) {
                dialog->close();
                return;
            }
            title = settings->windowTitle();
            settings->cbChartSamplesAvg->setCurrentText(QStringLiteral("20 Samples"));
            settings->close();
        });
        action->trigger();
        QCOMPARE(title, QStringLiteral("Edit Monitoring Settings"));
        QCOMPARE(working()->ChartSamplesAvg.value(), 20.0);
        working()->ChartSamplesAvg.setValue(50);
    }

    // Switching the export off ends it at once and offers the file: the copy
    // needs no further sample.
    void windowSavesTheExportWhenSwitchedOff()
    {
        MainWindow window;
        MonitorExport exporter;
        working()->ChartExport.setValue(true);
        sample(exporter, true, 1);
        sample(exporter, true, 1);

        const QString folder = freshDir(QStringLiteral("chosen"));
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(folder + QStringLiteral("/run.csv"));
        working()->ChartExport.setValue(false);
        QVERIFY(!exporter.isOpen());
        QTRY_COMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().className, QStringLiteral("QFileDialog"));
        QCOMPARE(answerer.seen().first().text, QDir(homeDir()).filePath(QStringLiteral("logs")));
        QTRY_VERIFY(QFile::exists(folder + QStringLiteral("/run.csv")));
        QCOMPARE(fileContents(folder + QStringLiteral("/run.csv")), fileContents(exportPath()));
        QCOMPARE(lines().size(), 3);
        QCOMPARE(QDir(lastExpFile_Monitor), QDir(folder));
        lastExpFile_Monitor = QStringLiteral("logs/");

        // Off again with no export running: nothing is asked.
        working()->ChartExport.setValue(true);
        working()->ChartExport.setValue(false);
        QTest::qWait(50);
        QCOMPARE(answerer.seen().size(), 1);
    }

    void windowReportsAFailedCopy()
    {
        MainWindow window;
        MonitorExport exporter;
        working()->ChartExport.setValue(true);
        sample(exporter, true, 1);
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(QStringLiteral("/proc/run.csv"))
                 << DialogAnswer::press(QMessageBox::Ok);
        working()->ChartExport.setValue(false);
        QTRY_COMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Save Chart Data"));
        QVERIFY(answerer.seen().at(1).text.contains(QLatin1String("/proc/run.csv")));
        lastExpFile_Monitor = QStringLiteral("logs/");
    }
};

VRC_TEST_MAIN(TestMonitorExport)
#include "tst_monitorexport.moc"
