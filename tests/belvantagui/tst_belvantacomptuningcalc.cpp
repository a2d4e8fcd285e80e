// The Belvanta "Compensator Tuning" page's calculation side with the MATLAB mode on
// before the models are built: the calculation manager on its own thread with
// a stand-in engine that writes result files into the logs folder, and the
// Bode charts built from them.
#include "BelvantaPageFixture.h"
#include "CompensatorIds.h"

#include "BelvantaCompTuningTab.h"
#include "BodeChart.h"
#include "BodeResultFiles.h"
#include "BusyState.h"
#include "CapacitorGroup.h"
#include "CompTuningPageCore.h"
#include "CompTuningPlots.h"
#include "Globals.h"
#include "LogCapture.h"
#include "MatlabCalculator.h"
#include "MatlabManager.h"
#include "ParkedWorkers.h"
#include "Settings.h"
#include "SlaveManager.h"
#include "StandInMatlab.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

const char* const seriesText = "Loop Gain\n"
                               "Frequency Magnitude Phase\n"
                               "10 20 -90\n"
                               "100 10 -120\n"
                               "1000 0 -150\n";

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Every series file a calculation may leave, with the given ones left out.
void writeResultFiles(const QStringList& missing = QStringList())
{
    const QString folder = CompTuningPlots::resultFolder();
    QDir().mkpath(folder);
    for (const BodeResults::FileSet& set : BodeResults::fileSets) {
        const QString name = QString::fromLatin1(set.seriesFile);
        if (!missing.contains(name))
            writeFile(folder + name, seriesText);
    }
}

} // namespace

class TestBelvantaCompTuningCalc : public QObject {
    Q_OBJECT

private:
    QThread parked;
    QThread matlabThread;
    StandInMatlab* engine = nullptr;
    BelvantaDataModel* model = nullptr;
    SGlobalModel* record = nullptr;
    std::unique_ptr<QTabWidget> tabs;
    BelvantaCompTuningTab* page = nullptr;
    // "<kind> <calculate><showGraphs>" of the page's requests, in order.
    QStringList queued;

    MatlabCalculator* calculator() const { return record->matlabCalculator; }

    void setCapacitors(int index, double capacitance, double resistance)
    {
        SCompCap& set = *model->capacitorList.at(index);
        for (CapacitorGroup* group : set.groupList) {
            group->CxTotal.setValue(capacitance / 3);
            group->RxTotal.setValue(resistance / 3);
        }
    }

    // Compensator 0: steady-state KP 12.5, transient coefficients all 0.
    void prepareCompensator()
    {
        SCompComp& c = *model->compensatorList.at(0);
        for (DMTDouble* value : c.trzRecord.firstSetList())
            value->setValue(0);
        c.ccmRecord.KP.setValue(12.5);
        for (CompensatorRecord* r : { &c.ccmRecord, &c.trzRecord })
            r->MatlabCompCalcError.setValue(QString());
        setCapacitors(0, 900, 30);
    }

    // Plot, and wait until the page has nothing outstanding.
    void plot()
    {
        // Warnings of the calculation's inputs are accepted; the wait for the
        // calculator's progress dialog is left to end by itself.
        QTimer acceptor;
        connect(&acceptor, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
            }
        });
        acceptor.start(20);
        page->pbPlot->click();
        QTRY_COMPARE_WITH_TIMEOUT(page->core()->pendingCalculations(), 0, 20000);
        QString busy;
        QTRY_VERIFY_WITH_TIMEOUT(!calculator()->isAnyCalculationPending(busy), 20000);
        QApplication::processEvents();
    }

    QStringList selectorItems() const
    {
        QStringList items;
        for (int i = 0; i < page->cbPlotSelector->count(); ++i)
            items << page->cbPlotSelector->itemText(i);
        return items;
    }

private slots:
    void initTestCase()
    {
        ModeFlags::matlab = true;
        engine = new StandInMatlab();
        // The calculation writes its result files as a real one would.
        engine->compensatorHook = [](void*, const Matlab::CompInParams&) { writeResultFiles(); };
        MatlabManager* manager = MatlabManager::instance();
        manager->setEngine(std::unique_ptr<Matlab>(engine));
        manager->moveToThread(&matlabThread);
        matlabThread.start();
        QMetaObject::invokeMethod(manager, &MatlabManager::start, Qt::QueuedConnection);
        QTRY_VERIFY(manager->isInitialized());
        suspendAutoCalc.setValue(true);

        model = currentBelvantaModel();
        QVERIFY(model);
        record = getGlobalModel(4, false);
        QVERIFY(record->matlabCalculator);
        startDeviceListWithParkedWorkers(parked);
        connect(calculator(),
            qOverload<void*, SCompensatorId, bool, bool>(&MatlabCalculator::calculateQueue), this,
            [this](void* correlator, SCompensatorId id, bool calculate, bool showGraphs) {
                if (correlator == page)
                    queued << QStringLiteral("%1 %2%3")
                                  .arg(id.kind)
                                  .arg(int(calculate))
                                  .arg(int(showGraphs));
            });
    }

    void cleanupTestCase()
    {
        MatlabManager::instance()->requestStop();
        matlabThread.wait(20000);
    }

    void init()
    {
        model->BaseCompensator.setValue(0);
        model->BaseCompensatorScaler.setValue(1);
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        prepareCompensator();
        tabs = std::make_unique<QTabWidget>();
        page = new BelvantaCompTuningTab(tabs.get(), record);
        page->setProperty("myOriginalTabIndex", 0);
        tabs->addTab(page, page->objectName());
        queued.clear();
        QDir(CompTuningPlots::resultFolder()).removeRecursively();
    }

    void cleanup()
    {
        tabs.reset();
        page = nullptr;
        QCOMPARE(applicationBusyCount(), 0);
    }

    void outputGroupShows() { QVERIFY(page->gbOutput->isVisibleTo(page)); }

    // Totals that scale to 0 stop the run before any request.
    void totalsMustNotVanish_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("capacitance");
        QTest::addColumn<double>("resistance");
        QTest::addColumn<QString>("status");
        QTest::newRow("capacitance 0.4 x 2")
            << 2.0 << 0.4 << 30.0 << "Total capacitance must be greater than zero";
        QTest::newRow("resistance 5 / 6")
            << 6.0 << 900.0 << 5.0 << "Total resistance must be greater than zero";
    }

    void totalsMustNotVanish()
    {
        QFETCH(double, factor);
        QFETCH(double, capacitance);
        QFETCH(double, resistance);
        QFETCH(QString, status);
        setCapacitors(0, capacitance, resistance);
        model->BaseCompensatorScaler.setValue(factor);
        page->pbPlot->click();
        SCompComp& c = *model->compensatorList.at(0);
        QCOMPARE(c.ccmRecord.MatlabCompCalcError.toString(), status);
        QCOMPARE(c.trzRecord.MatlabCompCalcError.toString(), status);
        QVERIFY(queued.isEmpty());
    }

    // Steady state with coefficients is analysed with graphs, the transient
    // without is calculated; then the steady-state charts are shown.
    void analyzeThenCalculate()
    {
        LogCapture log;
        plot();
        QCOMPARE(queued, (QStringList { "2 01", "3 10" }));
        QStringList started = log.texts(QtCriticalMsg).filter("operation started");
        QCOMPARE(started,
            (QStringList { "Steady State analyze operation started for compensator 0...",
                "Transient calculate operation started for compensator 0..." }));
        QCOMPARE(page->core()->lastBaseCompensator(), 0);
        QCOMPARE(page->core()->lastScaler(), 1.0);
        // Steady-state charts came from the analysis; the calculation's reply
        // (without graphs) leaves the transient stack and the selector empty.
        QCOMPARE(page->swSteadyStatePlot->count(), 1);
        QVERIFY(qobject_cast<BodeChart*>(page->swSteadyStatePlot->widget(0)));
        QCOMPARE(page->swTransientPlot->count(), 0);
        QCOMPARE(page->cbPlotSelector->count(), 0);

        // Same inputs, plots present: no second run.
        queued.clear();
        page->pbPlot->click();
        QApplication::processEvents();
        QVERIFY(queued.isEmpty());
    }

    // Charts by the model's phase count; a missing series file gives
    // "No Plot".
    void chartsByPhases_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("single phase") << "RM6430L02" << QStringList { "Single Phase" };
        QTest::newRow("dual phase") << "RM6560" << QStringList { "Single Phase", "N Phase" };
    }

    void chartsByPhases()
    {
        QFETCH(QString, deviceModel);
        QFETCH(QStringList, names);
        setGlobalModel(deviceModel, QString(), true);
        writeResultFiles({ "SinglePhaseGraphs.txt" });
        page->core()->whenMatlabDataFilesReady(SCompensatorId::Trz, true);
        QCOMPARE(selectorItems(), names);
        QCOMPARE(page->swTransientPlot->count(), names.size());
        auto* label = qobject_cast<QLabel*>(page->swTransientPlot->widget(0));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("<center><h1>No Plot</h1></center>"));
        if (names.size() > 1) {
            QVERIFY(qobject_cast<BodeChart*>(page->swTransientPlot->widget(1)));
            // The selector drives both stacks.
            page->cbPlotSelector->setCurrentIndex(1);
            QCOMPARE(page->swTransientPlot->currentIndex(), 1);
        }
    }

    // Only the result files go after plotting; the user's own files stay.
    void onlyResultFilesDeleted()
    {
        writeResultFiles();
        const QString folder = CompTuningPlots::resultFolder();
        writeFile(folder + "notes.txt", "mine");
        writeFile(folder + "GainPhaseMargins_SinglePhase.txt", "");
        page->core()->whenMatlabDataFilesReady(SCompensatorId::Ccm, true);
        QVERIFY(QFile::exists(folder + "notes.txt"));
        for (const BodeResults::FileSet& set : BodeResults::fileSets)
            QVERIFY(!QFile::exists(folder + QString::fromLatin1(set.seriesFile)));
        QVERIFY(!QFile::exists(folder + "GainPhaseMargins_SinglePhase.txt"));
        // Again without a new calculation: only "No Plot" pages.
        page->core()->whenMatlabDataFilesReady(SCompensatorId::Ccm, true);
        for (int i = 0; i < page->swSteadyStatePlot->count(); ++i)
            QVERIFY(qobject_cast<QLabel*>(page->swSteadyStatePlot->widget(i)));
        // Without graphs: the stack and the selector empty, nothing deleted.
        writeResultFiles();
        page->core()->whenMatlabDataFilesReady(SCompensatorId::Ccm, false);
        QCOMPARE(page->swSteadyStatePlot->count(), 0);
        QCOMPARE(page->cbPlotSelector->count(), 0);
        QVERIFY(QFile::exists(folder + "SinglePhaseGraphs.txt"));
    }

    // Replies are counted by the run; foreign ones change nothing, and a base
    // compensator changed meanwhile does not leave the application busy.
    void repliesCountedByRun()
    {
        plot();
        QCOMPARE(page->core()->lastBaseCompensator(), 0);
        int other = 0;
        emit calculator()->calculateQueue(&other, compensatorId(0, 2), false, true);
        emit calculator()->calculateQueue(page, compensatorId(0, 1), false, true);
        emit calculator()->calculateQueue(page, compensatorId(1, 2), false, true);
        QCOMPARE(page->core()->pendingCalculations(), 0);
        QCOMPARE(applicationBusyCount(), 0);

        emit calculator()->calculateQueue(page, compensatorId(0, 2), false, true);
        QCOMPARE(page->core()->pendingCalculations(), 1);
        QCOMPARE(applicationBusyCount(), 1);
        model->BaseCompensator.setValue(1);
        emit calculator()->calculateDone(&other, compensatorId(0, 2), false, true, QString());
        QCOMPARE(page->core()->pendingCalculations(), 1);
        emit calculator()->calculateDone(page, compensatorId(0, 2), false, true, QString());
        QCOMPARE(page->core()->pendingCalculations(), 0);
        QCOMPARE(applicationBusyCount(), 0);
        // The old compensator's results are not shown under the new one.
        QCOMPARE(page->swSteadyStatePlot->count(), 0);
    }

    // A failed calculation is logged and reported; the plots of its kind are
    // still rebuilt.
    void failedCalculation()
    {
        plot();
        emit calculator()->calculateQueue(page, compensatorId(0, 3), true, false);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        emit calculator()->calculateDone(page, compensatorId(0, 3), true, false, "no convergence");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Transient calculate Failed"));
        QVERIFY(log.contains("Transient calculate operation failed with error no convergence"));
        QCOMPARE(page->core()->pendingCalculations(), 0);
    }
};

VRC_TEST_MAIN(TestBelvantaCompTuningCalc)
#include "tst_belvantacomptuningcalc.moc"
