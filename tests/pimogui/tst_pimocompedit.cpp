#include "CompEditFixture.h"

#include "DMWidgets.h"
#include "DataModelRules.h"
#include "LogCapture.h"
#include "Util.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace vrctest;

// The Pimo compensator editor on the catalogue's RD5401P01 (five
// compensators): bindings, visibility and enabling, the coefficient tables,
// and its calculation requests, replies and plots with the calculator's
// signals emitted by the tests.
class TestPimoCompEdit : public QObject {
    Q_OBJECT

private:
    SGlobalModel* record = nullptr;
    CommonDataModel* model = nullptr;
    QMap<DMTValue*, QString> saved;
    // The rule engine's clock: each function starts in a second of its own,
    // so what the engine refuses as a validation loop depends on the function,
    // not on how fast the machine runs the class.
    qint64 now = 0;

    MatlabCalculator* calculator() const { return record->matlabCalculator; }
    SCompComp* compensator(int index) const { return model->compensatorList.at(index); }

    std::unique_ptr<PimoCompCompEdit> editor(int index = 0)
    {
        return std::make_unique<PimoCompCompEdit>(nullptr, compensator(index), index, record);
    }

    void queue(PimoCompCompEdit* editor, int kind, bool calculate, bool showGraphs, int index = 0)
    {
        emit calculator()->calculateQueue(
            editor, compensatorId(index, kind), calculate, showGraphs);
    }
    void done(PimoCompCompEdit* editor, int kind, bool calculate, bool showGraphs,
        const QString& error = QString(), int index = 0)
    {
        emit calculator()->calculateDone(
            editor, compensatorId(index, kind), calculate, showGraphs, error);
    }
    // One successful request with plots, announced and answered.
    void roundTrip(PimoCompCompEdit* editor, int kind)
    {
        queue(editor, kind, true, true);
        done(editor, kind, true, true);
    }

    // A slow run validates the inputs again before a calculation checks them
    // (the rule engine retries a value it refused once its burst is over):
    // they are validated now, so the checks see what the values hold.
    void validateInputs()
    {
        for (int kind : { SCompensatorId::Ccm, SCompensatorId::Trz }) {
            for (bool calculate : { true, false }) {
                for (DMTValue* value : calculator()->inputValues(compensatorId(0, kind), calculate))
                    value->revalidate(false);
            }
        }
    }

    void writeSteadyStateFiles()
    {
        writeResultFile(QStringLiteral("CBC-Loop Gain.txt"));
        writeResultFile(QStringLiteral("SinglePhaseGraphs.txt"));
        writeResultFile(QStringLiteral("nPhaseGraphs.txt"));
    }

    // Every value of the record, the analysis plot selection among them: a
    // function leaves none changed, as a coefficient left behind would make
    // compensator 0 not empty and its AVP setting a warning for the rest.
    QList<DMTValue*> recordValues() const
    {
        QList<DMTValue*> values = model->values(true, true);
        for (DMTValue* value : model->plotSelectionList.at(1)->values) {
            if (!values.contains(value))
                values << value;
        }
        return values;
    }

private slots:
    void initTestCase()
    {
        DataModelRules::setClockSource([this] { return now; });
        record = pimoRecord();
        QVERIFY(record);
        model = record->dataModel;
        QCOMPARE(model->compensatorList.size(), 5);
        for (DMTValue* value : recordValues())
            saved.insert(value, value->toString());
    }

    void cleanupTestCase() { DataModelRules::setClockSource(nullptr); }

    void init()
    {
        now += 10000;
        QDir(BodeCompensatorPlots::resultFolder()).removeRecursively();
        model->PhaseNPhaseCfg.setValue(0);
        model->CompParamFormat.setValue(0);
        for (SCompComp* c : model->compensatorList) {
            c->ccmRecord.MatlabCompCalcError.setValue(QString());
            c->trzRecord.MatlabCompCalcError.setValue(QString());
        }
    }

    void cleanup()
    {
        ModeFlags::matlab = false;
        ModeFlags::expert = false;
        ModeFlags::advanced = false;
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            if (it.key()->toString() != it.value())
                it.key()->setFromString(it.value());
        }
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            QVERIFY2(it.key()->toString() == it.value(),
                qPrintable(it.key()->abbrev() + QStringLiteral(" is ") + it.key()->toString()));
        }
        QCOMPARE(applicationBusyCount(), 0);
    }

    void calculateAllButtonAndCopy_data()
    {
        QTest::addColumn<int>("compensators");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("copyShown");
        QTest::newRow("first of five") << 5 << 0 << "Calculate All Compensation 0" << true;
        QTest::newRow("fourth of five") << 5 << 3 << "Calculate All Compensation 3" << true;
        QTest::newRow("the only one") << 1 << 0 << "Calculate All Compensations" << false;
    }

    void calculateAllButtonAndCopy()
    {
        QFETCH(int, compensators);
        QFETCH(int, index);
        const QList<SCompComp*> all = model->compensatorList;
        model->compensatorList = all.mid(0, compensators);
        auto e = editor(index);
        model->compensatorList = all;
        QFETCH(QString, text);
        QFETCH(bool, copyShown);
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
        QTest::newRow("advanced 0x10023")
            << true << QStringList { "grpCcmIn", "grpTrzIn", "cSSScaling" }
            << QStringList { "grpMisc", "fATR", "cBrkEnable", "cCompWithoutR2Div" };
    }

    void visibilityFollowsTheCompensatorMask()
    {
        auto e = editor();
        QFETCH(bool, advanced);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        ModeFlags::advanced = advanced;
        notifyCurrentModelModified();
        for (const QString& name : shown) {
            QWidget* widget = e->findChild<QWidget*>(name);
            QVERIFY2(widget && !widget->isHidden(), qPrintable(name));
        }
        for (const QString& name : hidden) {
            QWidget* widget = e->findChild<QWidget*>(name);
            QVERIFY2(widget && widget->isHidden(), qPrintable(name));
        }
    }

    void parameterFormatSwitchesEveryEditor()
    {
        auto editors = editorsOf(record);
        for (double format : { 1.0, 0.0, 1.0 }) {
            model->CompParamFormat.setValue(format);
            for (const auto& e : editors) {
                QCOMPARE(e->grpLS_ZPK->isHidden(), format == 0);
                QCOMPARE(e->grpLS_PID->isHidden(), format != 0);
            }
        }
    }

    void multiPhaseRowsFollowThePhaseCount_data()
    {
        QTest::addColumn<double>("phaseConfig");
        QTest::addColumn<QList<bool>>("rowsHidden");
        QTest::newRow("one phase") << 0.0 << QList<bool> { false, true, false, true };
        QTest::newRow("two phases") << 1.0 << QList<bool> { false, false, false, false };
        QTest::newRow("four phases") << 3.0 << QList<bool> { false, false, false, false };
    }

    void multiPhaseRowsFollowThePhaseCount()
    {
        QFETCH(double, phaseConfig);
        QFETCH(QList<bool>, rowsHidden);
        model->PhaseNPhaseCfg.setValue(phaseConfig == 0 ? 2 : 0);
        auto e = editor();
        // The editor follows the phase count as it changes.
        model->PhaseNPhaseCfg.setValue(phaseConfig);
        for (QTableWidget* table : { e->twPIDInput, e->twZPKInput }) {
            for (int row = 0; row < 4; ++row)
                QCOMPARE(table->isRowHidden(row), rowsHidden.at(row));
        }
    }

    void autoCrossoverDisablesItsOwnField()
    {
        auto e = editor();
        e->cCcmInAutoFCross->setChecked(false);
        e->cTrzInAutoFCross->setChecked(false);
        QVERIFY(e->leCcmInFCross->isEnabled());
        e->cCcmInAutoFCross->setChecked(true);
        QVERIFY(compensator(0)->ccmTargets.AutoFCross.value());
        QVERIFY(!e->leCcmInFCross->isEnabled());
        QVERIFY(e->leTrzInFCross->isEnabled());
        // From the model too.
        compensator(0)->trzTargets.AutoFCross.setFromString(QStringLiteral("1"));
        QVERIFY(!e->leTrzInFCross->isEnabled());
        e->cCcmInAutoFCross->setChecked(false);
        QVERIFY(e->leCcmInFCross->isEnabled());
    }

    void avpEnableFromTheModelEnablesTheLoadLine()
    {
        auto e = editor();
        compensator(0)->AvpEnable.setFromString(QStringLiteral("1"));
        QVERIFY(e->leAvpRll->isEnabled());
        compensator(0)->AvpEnable.setFromString(QStringLiteral("0"));
        QVERIFY(!e->cAvpEnable->isChecked());
        QVERIFY(!e->leAvpRll->isEnabled());
    }

    void dampingRowsEditTheSharedMinimumCurrent()
    {
        auto first = editor(0);
        auto fourth = editor(3);
        for (QLabel* label : { first->lCcmInDampTyp, first->lTrzInDampTyp, fourth->lCcmInDampTyp })
            QCOMPARE(label->text(), QStringLiteral("IOut min"));
        const double typed = model->IOutMin.value() == 3 ? 4 : 3;
        first->leCcmInDampTyp->setText(QString::number(typed));
        emit first->leCcmInDampTyp->editingFinished();
        QCOMPARE(model->IOutMin.value(), typed);
        QCOMPARE(fourth->leCcmInDampTyp->text(), model->IOutMin.toString());
        QCOMPARE(fourth->leTrzInDampTyp->text(), model->IOutMin.toString());
        QCOMPARE(first->leTrzInDampTyp->text(), model->IOutMin.toString());
    }

    void coefficientCellsAreBoundToTheRecords()
    {
        auto e = editor(2);
        CompensatorRecord& ccm = compensator(2)->ccmRecord;
        CompensatorRecord& trz = compensator(2)->trzRecord;
        auto cell = [](QTableWidget* table, int row, int column) {
            const auto* widget = dynamic_cast<DMWBase*>(table->cellWidget(row, column));
            return widget ? widget->dmt() : nullptr;
        };
        QVERIFY(cell(e->twPIDInput, 0, 0) == &ccm.KP);
        QVERIFY(cell(e->twPIDInput, 1, 2) == &ccm.KD_2);
        QVERIFY(cell(e->twPIDInput, 3, 3) == &trz.FD_2);
        QVERIFY(cell(e->twZPKInput, 0, 1) == &ccm.FNC);
        QVERIFY(cell(e->twZPKInput, 2, 4) == &trz.FZ2);
        QVERIFY(cell(e->twZPKInput, 3, 0) == &trz.K_2);
        for (QTableWidget* table : { e->twPIDOutput, e->twZPKOutput }) {
            QVERIFY(cell(table, 0, 0) == &ccm.Phase);
            QVERIFY(cell(table, 3, 1) == &trz.FCrit);
            QVERIFY(qobject_cast<DMWLabel*>(table->cellWidget(2, 1)));
            QCOMPARE(PimoCompCompEdit::showButton(table, 1)->text(), QStringLiteral("Show"));
        }

        // The Fd column of both tables is one value.
        auto* pidFd = qobject_cast<QLineEdit*>(e->twPIDInput->cellWidget(0, 3));
        auto* zpkFd = qobject_cast<QLineEdit*>(e->twZPKInput->cellWidget(0, 5));
        const double typed = ccm.FD.value() == 75 ? 85 : 75;
        pidFd->setText(QString::number(typed));
        emit pidFd->editingFinished();
        QCOMPARE(ccm.FD.value(), typed);
        QCOMPARE(zpkFd->text(), pidFd->text());
    }

    void matlabAndExpertOff()
    {
        auto e = editor();
        for (QPushButton* button : { e->pbCalcAll, e->pbCcmInCalc, e->pbTrzInCalc })
            QVERIFY(!button->isEnabled());
        for (QTableWidget* table : { e->twPIDOutput, e->twZPKOutput }) {
            for (int column : { 0, 1 }) {
                QVERIFY(!PimoCompCompEdit::showButton(table, column)->isEnabled());
                QVERIFY(PimoCompCompEdit::showButton(table, column)->toolTip().isEmpty());
            }
        }
        QCOMPARE(e->swPlots->count(), 0);
        QCOMPARE(e->lNamePlot->text(),
            QStringLiteral("<i>Use 'Calculate' or 'Show' to create plots</i>"));
        QVERIFY(!e->pbPrevPlot->isEnabled());
        QVERIFY(!e->pbNextPlot->isEnabled());
        QVERIFY(e->pbCcmInEdit->isHidden());
        QVERIFY(e->pbTrzInEdit->isHidden());
    }

    void expertShowsEditButtonsAndCoefficientToolTips()
    {
        ModeFlags::expert = true;
        CompensatorRecord& trz = compensator(0)->trzRecord;
        trz.KP.setValue(1.5);
        auto e = editor();
        QVERIFY(!e->pbCcmInEdit->isHidden());
        QVERIFY(!e->pbTrzInEdit->isHidden());
        const QString tip = PimoCompCompEdit::showButton(e->twZPKOutput, 1)->toolTip();
        QVERIFY2(tip.startsWith(QStringLiteral("<u><b>ZPK format</b></u><br>  FNC = ")),
            qPrintable(tip));
        QVERIFY(tip.contains(QStringLiteral("<u><b>PID format</b></u><br>   KP = 1.5<br>")));
        QVERIFY(!tip.contains(QStringLiteral("<b></u>")));
        QCOMPARE(PimoCompCompEdit::showButton(e->twPIDOutput, 1)->toolTip(), tip);
        // The tip follows the coefficients.
        trz.KP.setValue(2.25);
        notifyCurrentModelModified();
        QVERIFY(PimoCompCompEdit::showButton(e->twPIDOutput, 1)
                    ->toolTip()
                    .contains(QStringLiteral("KP = %1<br>").arg(trz.KP.value())));
    }

    void editOpensTheAdvancedInputsOfItsSet_data()
    {
        QTest::addColumn<bool>("transient");
        QTest::addColumn<QString>("title");
        QTest::newRow("steady state") << false << "Steady-State PID - Advanced Edit";
        QTest::newRow("transient") << true << "Transient PID - Advanced Edit";
    }

    void editOpensTheAdvancedInputsOfItsSet()
    {
        QFETCH(bool, transient);
        QFETCH(QString, title);
        ModeFlags::expert = true;
        auto e = editor(1);
        DialogAnswerer answerer;
        answerer << DialogAnswer::reject();
        (transient ? e->pbTrzInEdit : e->pbCcmInEdit)->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, title);
    }

    void copyReachesTheChosenCompensator()
    {
        auto e = editor(1);
        const double source = compensator(1)->AvpRll.value();
        compensator(3)->AvpRll.setValue(source + 5);
        compensator(2)->AvpRll.setValue(source + 5);
        DialogAnswerer answerer;
        answerer << DialogAnswer::input(QStringLiteral("3"));
        e->pbCopyTo->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Copy To Compensator"));
        QCOMPARE(compensator(3)->AvpRll.value(), source);
        QCOMPARE(compensator(2)->AvpRll.value(), source + 5);
    }

    void showButtonsFollowTheStatusTexts()
    {
        ModeFlags::matlab = true;
        auto e = editor();
        compensator(0)->trzRecord.MatlabCompCalcError.setValue(QStringLiteral("err"));
        for (QPushButton* button : { e->pbCalcAll, e->pbCcmInCalc, e->pbTrzInCalc })
            QVERIFY(button->isEnabled());
        for (QTableWidget* table : { e->twPIDOutput, e->twZPKOutput }) {
            QVERIFY(PimoCompCompEdit::showButton(table, 0)->isEnabled());
            QVERIFY(!PimoCompCompEdit::showButton(table, 1)->isEnabled());
        }
        compensator(0)->trzRecord.MatlabCompCalcError.setValue(QString());
        QVERIFY(PimoCompCompEdit::showButton(e->twZPKOutput, 1)->isEnabled());
    }

    void failedCalculationShowsTheBoxAndBuildsNoPage()
    {
        ModeFlags::matlab = true;
        auto e = editor();
        writeSteadyStateFiles();
        roundTrip(e.get(), SCompensatorId::Trz);
        writeSteadyStateFiles();
        roundTrip(e.get(), SCompensatorId::Ccm);
        QCOMPARE(e->swPlots->count(), 4);

        // Files of an earlier request are not this calculation's result.
        writeSteadyStateFiles();
        queue(e.get(), SCompensatorId::Ccm, true, true);
        QCOMPARE(applicationBusyCount(), 1);
        QCOMPARE(e->pendingCalculations(), 1);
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
        QCOMPARE(pageNames(e->swPlots),
            (QStringList { "Transient: CBC Loop Gain", "Transient: Single Phase" }));
        QVERIFY(resultFileExists(QStringLiteral("SinglePhaseGraphs.txt")));

        // A failed analysis shows no box.
        queue(e.get(), SCompensatorId::Trz, false, true);
        done(e.get(), SCompensatorId::Trz, false, true, QStringLiteral("y"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(e->swPlots->count(), 0);
        QCOMPARE(e->lNamePlot->text(),
            QStringLiteral("<i>Use 'Calculate' or 'Show' to create plots</i>"));
    }

    void foreignAnnouncementsAndRepliesChangeNothing_data()
    {
        QTest::addColumn<bool>("otherCorrelator");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::newRow("other correlator") << true << int(SCompensatorId::Ccm) << 0;
        QTest::newRow("frequency") << false << int(SCompensatorId::Frequency) << 0;
        QTest::newRow("other compensator") << false << int(SCompensatorId::Ccm) << 3;
    }

    void foreignAnnouncementsAndRepliesChangeNothing()
    {
        QFETCH(bool, otherCorrelator);
        QFETCH(int, kind);
        QFETCH(int, index);
        ModeFlags::matlab = true;
        auto e = editor();
        auto other = editor(3);
        PimoCompCompEdit* correlator = otherCorrelator ? other.get() : e.get();
        writeSteadyStateFiles();
        emit calculator()->calculateQueue(correlator, compensatorId(index, kind), true, true);
        QCOMPARE(applicationBusyCount(), 0);
        emit calculator()->calculateDone(
            correlator, compensatorId(index, kind), true, true, QString());
        QCOMPARE(e->pendingCalculations(), 0);
        QCOMPARE(e->swPlots->count(), 0);
        QVERIFY(resultFileExists(QStringLiteral("SinglePhaseGraphs.txt")));
        QCOMPARE(applicationBusyCount(), 0);
    }

    void steadyStatePlotsAndNavigation()
    {
        ModeFlags::matlab = true;
        auto e = editor();
        writeSteadyStateFiles();
        queue(e.get(), SCompensatorId::Ccm, true, true);
        QCOMPARE(e->swPlots->count(), 0);
        done(e.get(), SCompensatorId::Ccm, true, true);
        QCOMPARE(pageNames(e->swPlots),
            (QStringList { "Steady State: CBC Loop Gain", "Steady State: Single Phase" }));
        QCOMPARE(e->lNamePlot->text(), QStringLiteral("<b>Steady State</b>: <i>CBC Loop Gain</i>"));
        QVERIFY(!e->pbPrevPlot->isEnabled());
        QVERIFY(e->pbNextPlot->isEnabled());

        e->pbNextPlot->click();
        QCOMPARE(e->swPlots->currentIndex(), 1);
        QCOMPARE(e->lNamePlot->text(), QStringLiteral("<b>Steady State</b>: <i>Single Phase</i>"));
        QVERIFY(e->pbPrevPlot->isEnabled());
        QVERIFY(!e->pbNextPlot->isEnabled());
        e->pbNextPlot->click();
        QCOMPARE(e->swPlots->currentIndex(), 1);
        e->pbPrevPlot->click();
        QCOMPARE(e->swPlots->currentIndex(), 0);
    }

    void chartsOfTheModeAndPhaseCount_data()
    {
        QTest::addColumn<bool>("expert");
        QTest::addColumn<double>("phaseConfig");
        QTest::addColumn<QStringList>("plots");
        QTest::newRow("standard, two phases")
            << false << 1.0 << QStringList { "CBC Loop Gain", "Single Phase", "N Phase" };
        QTest::newRow("expert, one phase") << true << 0.0
                                           << QStringList { "OpenLoop and ClosedLoop", "Loop Gain",
                                                  "CBC Loop Gain", "Single Phase" };
    }

    void chartsOfTheModeAndPhaseCount()
    {
        QFETCH(QStringList, plots);
        ModeFlags::matlab = true;
        QFETCH(bool, expert);
        QFETCH(double, phaseConfig);
        ModeFlags::expert = expert;
        model->PhaseNPhaseCfg.setValue(phaseConfig);
        auto e = editor();
        for (const BodeResults::FileSet& files : BodeResults::fileSets)
            writeResultFile(QString::fromLatin1(files.seriesFile));
        queue(e.get(), SCompensatorId::Trz, false, true);
        done(e.get(), SCompensatorId::Trz, false, true);
        for (QString& plot : plots)
            plot.prepend(QStringLiteral("Transient: "));
        QCOMPARE(pageNames(e->swPlots), plots);
    }

    void transientThenSteadyStateAgain()
    {
        ModeFlags::matlab = true;
        auto e = editor();
        writeSteadyStateFiles();
        roundTrip(e.get(), SCompensatorId::Ccm);
        e->pbNextPlot->click();
        writeSteadyStateFiles();
        roundTrip(e.get(), SCompensatorId::Trz);
        QCOMPARE(pageNames(e->swPlots),
            (QStringList { "Steady State: CBC Loop Gain", "Steady State: Single Phase",
                "Transient: CBC Loop Gain", "Transient: Single Phase" }));
        QCOMPARE(e->swPlots->currentWidget()->objectName(),
            QStringLiteral("Steady State: Single Phase"));
        const QPointer<QWidget> transient = e->swPlots->widget(2);
        const QPointer<QWidget> oldSteady = e->swPlots->widget(1);

        writeSteadyStateFiles();
        roundTrip(e.get(), SCompensatorId::Ccm);
        QCOMPARE(pageNames(e->swPlots),
            (QStringList { "Transient: CBC Loop Gain", "Transient: Single Phase",
                "Steady State: CBC Loop Gain", "Steady State: Single Phase" }));
        QVERIFY(transient);
        QCOMPARE(e->swPlots->widget(0), transient.data());
        QVERIFY(!oldSteady);
        QCOMPARE(e->swPlots->currentIndex(), 3);
        QCOMPARE(e->lNamePlot->text(), QStringLiteral("<b>Steady State</b>: <i>Single Phase</i>"));
        QVERIFY(!e->pbNextPlot->isEnabled());
    }

    void replyWithoutAnnouncementKeepsTheCountAtZero()
    {
        ModeFlags::matlab = true;
        auto e = editor();
        writeSteadyStateFiles();
        done(e.get(), SCompensatorId::Ccm, false, true);
        QCOMPARE(e->pendingCalculations(), 0);
        QCOMPARE(applicationBusyCount(), 0);
        QCOMPARE(e->swPlots->count(), 0);

        roundTrip(e.get(), SCompensatorId::Ccm);
        QCOMPARE(e->pendingCalculations(), 0);
        QCOMPARE(e->swPlots->count(), 2);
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
        // Only the reply that ends the last request charts, with its own type.
        QCOMPARE(pageNames(e->swPlots),
            (QStringList { "Transient: CBC Loop Gain", "Transient: Single Phase" }));
    }

    void noAnalysisPlotSelected()
    {
        ModeFlags::matlab = true;
        for (DMTValue* value : model->plotSelectionList.at(1)->values)
            value->setFromString(QStringLiteral("0"));
        auto e = editor();
        QSignalSpy requests(calculator(),
            qOverload<void*, SCompensatorId, bool, bool>(&MatlabCalculator::calculateQueue));
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        PimoCompCompEdit::showButton(e->twPIDOutput, 0)->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Shows Graphs Error"));
        QCOMPARE(answerer.seen().first().text,
            QStringLiteral("No Compensator Analysis Plots have been selected to be shown."));
        QCOMPARE(requests.count(), 0);
        QCOMPARE(applicationBusyCount(), 0);
    }

    // With MATLAB off the calculator answers a request made directly with an
    // error: the busy state goes on and off, a design shows the failure box.
    void requestWithMatlabOffIsAnswered_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("box");
        QTest::newRow("steady-state calculate") << "ccmCalculate"
                                                << "Steady State calculate Failed";
        QTest::newRow("transient calculate") << "trzCalculate"
                                             << "Transient calculate Failed";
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
        validateInputs();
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

    void calculateAllDropsThePlotsAndWaitsForBoth()
    {
        // Seen before the editor handles each reply.
        QList<int> busyAtReplies;
        QObject listener;
        connect(calculator(),
            qOverload<void*, SCompensatorId, bool, bool, QString>(&MatlabCalculator::calculateDone),
            &listener, [&busyAtReplies] { busyAtReplies << applicationBusyCount(); });
        ModeFlags::matlab = true;
        auto e = editor();
        writeSteadyStateFiles();
        roundTrip(e.get(), SCompensatorId::Ccm);
        QCOMPARE(e->swPlots->count(), 2);
        writeSteadyStateFiles();
        ModeFlags::matlab = false;

        busyAtReplies.clear();
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok) << DialogAnswer::press(QMessageBox::Ok);
        validateInputs();
        QVERIFY(QMetaObject::invokeMethod(e.get(), "allCalculate"));
        QCOMPARE(e->swPlots->count(), 0);
        QCOMPARE(e->pendingCalculations(), 2);
        QCOMPARE(applicationBusyCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(busyAtReplies.size(), 2, 10000);
        QCOMPARE(busyAtReplies, (QList<int> { 1, 1 }));
        QTRY_COMPARE_WITH_TIMEOUT(applicationBusyCount(), 0, 10000);
        QCOMPARE(e->pendingCalculations(), 0);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(e->swPlots->count(), 0);
        QVERIFY(resultFileExists(QStringLiteral("SinglePhaseGraphs.txt")));
    }

    void onlyTheResultFilesAreDeleted()
    {
        ModeFlags::matlab = true;
        auto e = editor();
        writeSteadyStateFiles();
        writeResultFile(QStringLiteral("AVP_CBC_Parameters.txt"));
        writeResultFile(QStringLiteral("user.txt"));
        roundTrip(e.get(), SCompensatorId::Ccm);
        QCOMPARE(e->swPlots->count(), 2);
        QVERIFY(resultFileExists(QStringLiteral("user.txt")));
        for (const char* name : { "CBC-Loop Gain.txt", "SinglePhaseGraphs.txt", "nPhaseGraphs.txt",
                 "AVP_CBC_Parameters.txt" })
            QVERIFY2(!resultFileExists(QLatin1String(name)), name);
    }
};

VRC_TEST_MAIN(TestPimoCompEdit)
#include "tst_pimocompedit.moc"
