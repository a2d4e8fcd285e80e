#include "BelvantaPageFixture.h"
#include "CompensatorIds.h"

#include "BelvantaCompCompEdit.h"
#include "BodeCompensatorPlots.h"
#include "BusyState.h"
#include "DMWidgets.h"
#include "Globals.h"
#include "LogCapture.h"
#include "MatlabCalculator.h"
#include "ModelInformation.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "Util.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

// A result file of the calculations in the logs folder, one curve.
void writeResultFile(const QString& name)
{
    const QString folder = BodeCompensatorPlots::resultFolder();
    QDir().mkpath(folder);
    QFile file(folder + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Open Loop\nFrequency Magnitude Phase\n100 40 -20\n1000 20 -60\n10000 0 -120\n\n");
}

bool resultFileExists(const QString& name)
{
    return QFile::exists(BodeCompensatorPlots::resultFolder() + name);
}

QStringList pageNames(const QStackedWidget* stack)
{
    QStringList names;
    for (int i = 0; i < stack->count(); ++i)
        names << stack->widget(i)->objectName();
    return names;
}

} // namespace

// The Belvanta compensator editor on the catalogue's RM6430L02 (single phase)
// and RM6560 (dual phase): bindings, visibility and enabling, and its
// calculation requests, replies and plots with the calculator's signals
// emitted by the tests.
class TestBelvantaCompEdit : public QObject {
    Q_OBJECT

private:
    SGlobalModel* record = nullptr;
    CommonDataModel* model = nullptr;
    QMap<DMTValue*, QString> saved;

    MatlabCalculator* calculator() const { return record->matlabCalculator; }
    SCompComp* compensator(int index) const { return model->compensatorList.at(index); }

    std::unique_ptr<BelvantaCompCompEdit> editor(int index = 0)
    {
        return std::make_unique<BelvantaCompCompEdit>(nullptr, compensator(index), index, record);
    }

    void queue(BelvantaCompCompEdit* e, int kind, bool calculate, bool showGraphs)
    {
        emit calculator()->calculateQueue(e, compensatorId(0, kind), calculate, showGraphs);
    }
    void done(BelvantaCompCompEdit* e, int kind, bool calculate, bool showGraphs,
        const QString& error = QString())
    {
        emit calculator()->calculateDone(e, compensatorId(0, kind), calculate, showGraphs, error);
    }
    void roundTrip(BelvantaCompCompEdit* e, int kind)
    {
        queue(e, kind, true, true);
        done(e, kind, true, true);
    }

    void writeSteadyStateFiles()
    {
        for (const char* name : { "SinglePhaseGraphs.txt", "ZeroPoleLocations_SinglePhase.txt",
                 "GainPhaseMargins_SinglePhase.txt", "nPhaseGraphs.txt" })
            writeResultFile(QLatin1String(name));
    }

private slots:
    void initTestCase()
    {
        loadSettings(nullptr);
        QVERIFY(currentBelvantaModel());
        record = getGlobalModel(4, false);
        model = record->dataModel;
        QCOMPARE(model->compensatorList.size(), 5);
        QList<DMTValue*> touched { &model->CompParamFormat, &model->IOutMin };
        for (SCompComp* c : model->compensatorList)
            touched << &c->ATREnable << &c->ATRThresh << &c->ccmTargets.AutoFCross
                    << &c->trzTargets.AutoFCross << &c->ccmRecord.MatlabCompCalcError
                    << &c->trzRecord.MatlabCompCalcError;
        touched << model->plotSelectionList.at(1)->values;
        for (DMTValue* value : touched)
            saved.insert(value, value->toString());
    }

    void init()
    {
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        QDir(BodeCompensatorPlots::resultFolder()).removeRecursively();
        model->CompParamFormat.setValue(0);
    }

    void cleanup()
    {
        ModeFlags::matlab = false;
        ModeFlags::expert = false;
        ModeFlags::advanced = false;
        for (auto it = saved.cbegin(); it != saved.cend(); ++it)
            it.key()->setFromString(it.value());
        QCOMPARE(applicationBusyCount(), 0);
    }

    void calculateAllButtonAndCopy_data()
    {
        QTest::addColumn<int>("compensators");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("copyShown");
        QTest::newRow("third of five") << 5 << 2 << "Calculate All Compensation 2" << true;
        QTest::newRow("the only one") << 1 << 0 << "Calculate All Compensations" << false;
    }

    void calculateAllButtonAndCopy()
    {
        QFETCH(int, compensators);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(bool, copyShown);
        const QList<SCompComp*> all = model->compensatorList;
        model->compensatorList = all.mid(0, compensators);
        auto e = editor(index);
        model->compensatorList = all;
        QCOMPARE(e->pbCalcAll->text(), text);
        QCOMPARE(!e->pbCopyTo->isHidden(), copyShown);
    }

    void visibilityFollowsTheCompensatorMask_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("standard 0x7")
            << false << QStringList { "grpCcmIn", "grpTrzIn", "grpMisc", "fATR" }
            << QStringList { "cBrkEnable", "cCompWithoutR2Div", "cSSScaling" };
        QTest::newRow("advanced 0x10037")
            << true
            << QStringList { "grpCcmIn", "grpTrzIn", "grpMisc", "cCompWithoutR2Div", "cSSScaling" }
            << QStringList { "fATR", "cBrkEnable" };
    }

    void visibilityFollowsTheCompensatorMask()
    {
        QFETCH(bool, advanced);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        auto e = editor();
        ModeFlags::advanced = advanced;
        notifyCurrentModelModified();
        QCOMPARE(ModelInformation(globalDeviceModel.toString()).compensatorFeatures,
            advanced ? 0x10037 : 0x7);
        for (const QString& name : shown) {
            QWidget* widget = e->findChild<QWidget*>(name);
            QVERIFY2(widget && !widget->isHidden(), qPrintable(name));
        }
        for (const QString& name : hidden) {
            QWidget* widget = e->findChild<QWidget*>(name);
            QVERIFY2(widget && widget->isHidden(), qPrintable(name));
        }
    }

    void formatAndPhaseRows_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<QList<bool>>("rowsHidden");
        QTest::newRow("single phase") << "RM6430L02" << QList<bool> { false, true, false, true };
        QTest::newRow("dual phase") << "RM6560" << QList<bool> { false, false, false, false };
    }

    void formatAndPhaseRows()
    {
        QFETCH(QString, deviceModel);
        QFETCH(QList<bool>, rowsHidden);
        auto e = editor();
        setGlobalModel(deviceModel, QString(), true);
        for (QTableWidget* table : { e->twPIDInput, e->twZPKInput }) {
            for (int row = 0; row < 4; ++row)
                QCOMPARE(table->isRowHidden(row), rowsHidden.at(row));
        }
        for (double format : { 1.0, 0.0, 1.0 }) {
            model->CompParamFormat.setValue(format);
            QCOMPARE(e->grpLS_ZPK->isHidden(), format == 0);
            QCOMPARE(e->grpLS_PID->isHidden(), format != 0);
        }
    }

    void switchesAndBindings()
    {
        auto e = editor(2);
        SCompComp* c = compensator(2);
        QCOMPARE(e->cATREnable->dmt(), &c->ATREnable);
        QCOMPARE(e->leATRThresh->dmt(), &c->ATRThresh);
        QCOMPARE(e->cCompWithoutR2Div->dmt(), &model->CompWithoutR2Div);
        QCOMPARE(e->cSSScaling->dmt(), &c->SSScaling);
        c->ATREnable.setFromString(QStringLiteral("1"));
        QVERIFY(e->leATRThresh->isEnabled());
        c->ATREnable.setFromString(QStringLiteral("0"));
        QVERIFY(!e->leATRThresh->isEnabled());

        e->cCcmInAutoFCross->setChecked(true);
        QVERIFY(!e->leCcmInFCross->isEnabled());
        e->cCcmInAutoFCross->setChecked(false);
        QVERIFY(e->leCcmInFCross->isEnabled());

        auto cell = [](QTableWidget* table, int row, int column) {
            const auto* widget = dynamic_cast<DMWBase*>(table->cellWidget(row, column));
            return widget ? widget->dmt() : nullptr;
        };
        QVERIFY(cell(e->twPIDInput, 1, 2) == &c->ccmRecord.KD_2);
        QVERIFY(cell(e->twZPKInput, 2, 4) == &c->trzRecord.FZ2);
        QVERIFY(cell(e->twZPKOutput, 3, 1) == &c->trzRecord.FCrit);
        QCOMPARE(
            BelvantaCompCompEdit::showButton(e->twPIDOutput, 0)->text(), QStringLiteral("Show"));
    }

    // Without the calculation mode the coefficient tables stay editable and
    // the damping fields edit the minimum output current.
    void calculationModeOff()
    {
        auto e = editor();
        for (SCompComp* c : model->compensatorList) {
            c->ccmRecord.MatlabCompCalcError.setValue(QString());
            c->trzRecord.MatlabCompCalcError.setValue(QString());
        }
        for (QPushButton* button : { e->pbCalcAll, e->pbCcmInCalc, e->pbTrzInCalc })
            QVERIFY(!button->isEnabled());
        for (QTableWidget* table : { e->twPIDOutput, e->twZPKOutput }) {
            for (int column : { 0, 1 })
                QVERIFY(!BelvantaCompCompEdit::showButton(table, column)->isEnabled());
        }
        auto* kp = qobject_cast<QLineEdit*>(e->twPIDInput->cellWidget(0, 0));
        QVERIFY(kp && kp->isEnabled() && !kp->isReadOnly());
        for (QLabel* label : { e->lCcmInDampTyp, e->lTrzInDampTyp })
            QCOMPARE(label->text(), QStringLiteral("IOut min"));
        QCOMPARE(e->leCcmInDampTyp->dmt(), &model->IOutMin);
        QCOMPARE(e->leTrzInDampTyp->dmt(), &model->IOutMin);
        QVERIFY(e->pbCcmInEdit->isHidden());
        QVERIFY(e->pbTrzInEdit->isHidden());
        QCOMPARE(e->swPlots->count(), 0);
        QCOMPARE(e->lNamePlot->text(),
            QStringLiteral("<i>Use 'Calculate' or 'Show' to create plots</i>"));
    }

    void calculationModeFollowsTheStatusTexts()
    {
        ModeFlags::matlab = true;
        auto e = editor();
        compensator(0)->ccmRecord.MatlabCompCalcError.setValue(QString());
        compensator(0)->trzRecord.MatlabCompCalcError.setValue(QStringLiteral("err"));
        for (QPushButton* button : { e->pbCalcAll, e->pbCcmInCalc, e->pbTrzInCalc })
            QVERIFY(button->isEnabled());
        for (QTableWidget* table : { e->twPIDOutput, e->twZPKOutput }) {
            QVERIFY(BelvantaCompCompEdit::showButton(table, 0)->isEnabled());
            QVERIFY(!BelvantaCompCompEdit::showButton(table, 1)->isEnabled());
        }
    }

    void advancedEditAndExpertToolTip()
    {
        ModeFlags::advanced = true;
        ModeFlags::expert = true;
        compensator(0)->ccmRecord.KP.setValue(1.5);
        auto e = editor();
        QVERIFY(!e->pbCcmInEdit->isHidden());
        const QString tip = BelvantaCompCompEdit::showButton(e->twZPKOutput, 0)->toolTip();
        QVERIFY2(tip.startsWith(QStringLiteral("<u><b>ZPK format</b></u><br>  FNC = ")),
            qPrintable(tip));
        QVERIFY(tip.contains(QStringLiteral("<u><b>PID format</b></u><br>   KP = 1.5<br>")));
        QVERIFY(!tip.contains(QStringLiteral("<b></u>")));

        DialogAnswerer answerer;
        answerer << DialogAnswer::reject();
        e->pbTrzInEdit->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Transient PID - Advanced Edit"));
    }

    void chartsOfThePhaseCount_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<bool>("expert");
        QTest::addColumn<QStringList>("plots");
        QTest::newRow("single phase") << "RM6430L02" << false << QStringList { "Single Phase" };
        QTest::newRow("dual phase")
            << "RM6560" << false << QStringList { "Single Phase", "N Phase" };
        QTest::newRow("expert") << "RM6430L02" << true
                                << QStringList { "OpenLoop and ClosedLoop", "Single Phase" };
    }

    // Only the result files of the table go; the user's own stay.
    void chartsOfThePhaseCount()
    {
        QFETCH(QString, deviceModel);
        QFETCH(bool, expert);
        QFETCH(QStringList, plots);
        ModeFlags::matlab = true;
        ModeFlags::expert = expert;
        setGlobalModel(deviceModel, QString(), true);
        auto e = editor();
        for (const BodeResults::FileSet& files : BodeResults::fileSets)
            writeResultFile(QString::fromLatin1(files.seriesFile));
        writeResultFile(QStringLiteral("GainPhaseMargins_SinglePhase.txt"));
        writeResultFile(QStringLiteral("user.txt"));
        roundTrip(e.get(), SCompensatorId::Ccm);
        for (QString& plot : plots)
            plot.prepend(QStringLiteral("Steady State: "));
        QCOMPARE(pageNames(e->swPlots), plots);
        QVERIFY(resultFileExists(QStringLiteral("user.txt")));
        for (const BodeResults::FileSet& files : BodeResults::fileSets)
            QVERIFY2(!resultFileExists(QString::fromLatin1(files.seriesFile)), files.seriesFile);
        QVERIFY(!resultFileExists(QStringLiteral("GainPhaseMargins_SinglePhase.txt")));
    }

    void failedDesignShowsTheBoxAndBuildsNoPage()
    {
        ModeFlags::matlab = true;
        auto e = editor();
        writeSteadyStateFiles();
        roundTrip(e.get(), SCompensatorId::Trz);
        writeSteadyStateFiles();
        roundTrip(e.get(), SCompensatorId::Ccm);
        QCOMPARE(pageNames(e->swPlots),
            (QStringList { "Transient: Single Phase", "Steady State: Single Phase" }));

        writeSteadyStateFiles();
        queue(e.get(), SCompensatorId::Ccm, true, true);
        QCOMPARE(applicationBusyCount(), 1);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        done(e.get(), SCompensatorId::Ccm, true, true, QStringLiteral("x"));
        QCOMPARE(applicationBusyCount(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Steady State calculate Failed"));
        QCOMPARE(answerer.seen().first().text,
            QStringLiteral("The Steady State calculate operation has failed:\n\n    x"));
        QVERIFY(log.contains(QStringLiteral("Steady State calculate operation failed with error")));
        QCOMPARE(pageNames(e->swPlots), (QStringList { "Transient: Single Phase" }));
    }

    void replyWithoutAnnouncementAndForeignReplies()
    {
        ModeFlags::matlab = true;
        auto e = editor();
        auto other = editor(3);
        writeSteadyStateFiles();
        done(e.get(), SCompensatorId::Ccm, false, true);
        QCOMPARE(e->pendingCalculations(), 0);
        QCOMPARE(applicationBusyCount(), 0);
        QCOMPARE(e->swPlots->count(), 0);
        emit calculator()->calculateQueue(
            other.get(), compensatorId(0, SCompensatorId::Ccm), true, true);
        emit calculator()->calculateQueue(
            e.get(), compensatorId(0, SCompensatorId::Frequency), true, true);
        emit calculator()->calculateQueue(
            e.get(), compensatorId(3, SCompensatorId::Ccm), true, true);
        QCOMPARE(e->pendingCalculations(), 0);
        QCOMPARE(applicationBusyCount(), 0);

        roundTrip(e.get(), SCompensatorId::Ccm);
        QCOMPARE(e->pendingCalculations(), 0);
        QCOMPARE(e->swPlots->count(), 1);
    }

    void busyCoversEveryOutstandingRequest()
    {
        ModeFlags::matlab = true;
        auto e = editor();
        writeSteadyStateFiles();
        queue(e.get(), SCompensatorId::Ccm, true, true);
        queue(e.get(), SCompensatorId::Trz, true, true);
        QCOMPARE(applicationBusyCount(), 1);
        done(e.get(), SCompensatorId::Ccm, true, true);
        QCOMPARE(applicationBusyCount(), 1);
        QCOMPARE(e->swPlots->count(), 0);
        done(e.get(), SCompensatorId::Trz, true, true);
        QCOMPARE(applicationBusyCount(), 0);
        QCOMPARE(pageNames(e->swPlots), (QStringList { "Transient: Single Phase" }));
    }

    void noAnalysisPlotSelected()
    {
        ModeFlags::matlab = true;
        for (DMTValue* value : model->plotSelectionList.at(1)->values)
            value->setFromString(QStringLiteral("0"));
        auto e = editor();
        compensator(0)->trzRecord.MatlabCompCalcError.setValue(QString());
        QSignalSpy requests(calculator(),
            qOverload<void*, SCompensatorId, bool, bool>(&MatlabCalculator::calculateQueue));
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        BelvantaCompCompEdit::showButton(e->twZPKOutput, 1)->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Shows Graphs Error"));
        QCOMPARE(requests.count(), 0);
    }

    // With MATLAB off the calculator answers a request with an error: the
    // busy state goes on and off, a design shows the failure box.
    void requestWithMatlabOffIsAnswered_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("box");
        QTest::newRow("steady-state calculate") << "ccmCalculate"
                                                << "Steady State calculate Failed";
        QTest::newRow("transient show") << "trzShowGraphs"
                                        << "";
    }

    void requestWithMatlabOffIsAnswered()
    {
        QFETCH(QString, slot);
        QFETCH(QString, box);
        auto e = editor();
        DialogAnswerer answerer;
        if (!box.isEmpty())
            answerer << DialogAnswer::press(QMessageBox::Ok);
        QVERIFY(QMetaObject::invokeMethod(e.get(), slot.toLatin1().constData()));
        QCOMPARE(applicationBusyCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(applicationBusyCount(), 0, 10000);
        QCOMPARE(e->pendingCalculations(), 0);
        if (box.isEmpty()) {
            QCOMPARE(answerer.seen().size(), 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, 10000);
            QCOMPARE(answerer.seen().first().title, box);
        }
        QCOMPARE(e->swPlots->count(), 0);
    }
};

VRC_TEST_MAIN(TestBelvantaCompEdit)
#include "tst_belvantacompedit.moc"
