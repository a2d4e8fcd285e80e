#include "CalculationStatus.h"
#include "DataModelCheck.h"
#include "DataModelRules.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "LogCapture.h"
#include "MatlabManager.h"
#include "TestEnvironment.h"
#include "TestModel.h"

#include <QApplication>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace vrctest;

namespace {

// A calculator whose pending state is scripted per query.
class FakeCalculator : public CalculationStatus {
public:
    bool isAnyCalculationPending(QString& busyId) const override
    {
        ++queries;
        if (onQuery)
            onQuery(queries);
        if (queries > pendingQueries)
            return false;
        busyId = "Comp1_ccm_6";
        return true;
    }

    int pendingQueries = 0;
    mutable int queries = 0;
    std::function<void(int)> onQuery;
};

QProgressDialog* progressDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget))
            return dialog;
    }
    return nullptr;
}

} // namespace

class TestDataModelCheck : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        ModeFlags::matlab = false;
        DataModelRules::setClockSource(nullptr);
    }

    // --- calculation manager (runs first: the manager is one per process) ---

    void waitReturnsAtOnceWhileTheManagerIsNotInitialized()
    {
        QVERIFY(!MatlabManager::instance()->isInitialized());
        ModeFlags::matlab = true;
        FakeCalculator calculator;
        calculator.pendingQueries = 1000;
        QVERIFY(DataModelCheck::waitMatlabCalculations(nullptr, calculator, true));
        QCOMPARE(calculator.queries, 0);
    }

    void matlabManager()
    {
        MatlabManager* manager = MatlabManager::instance();
        QCOMPARE(MatlabManager::instance(), manager);
        QSignalSpy initialized(manager, &MatlabManager::initialized);

        // with the MATLAB mode on there is no runtime to load
        ModeFlags::matlab = true;
        QVERIFY(!manager->initialize());
        QVERIFY(!manager->isInitialized());
        QCOMPARE(initialized.count(), 1);
        QCOMPARE(initialized.at(0).at(0).toBool(), false);

        ModeFlags::matlab = false;
        QVERIFY(manager->initialize());
        QVERIFY(manager->isInitialized());
        QCOMPARE(initialized.count(), 2);
        QCOMPARE(initialized.at(1).at(0).toBool(), true);
        QVERIFY(manager->initialize());
        QCOMPARE(initialized.count(), 2);
        QCOMPARE(manager->libraryVersion(), QString("0.0"));
        QCOMPARE(manager->runtimeVersion(), QString("9.00"));
    }

    void waitReturnsAtOnceWhileMatlabIsOff()
    {
        QVERIFY(MatlabManager::instance()->initialize());
        FakeCalculator calculator;
        calculator.pendingQueries = 1000;
        QVERIFY(DataModelCheck::waitMatlabCalculations(nullptr, calculator, true));
        QCOMPARE(calculator.queries, 0);
    }

    void waitRunsHiddenUntilTheCalculationEnds()
    {
        QVERIFY(MatlabManager::instance()->initialize());
        ModeFlags::matlab = true;
        FakeCalculator calculator;
        calculator.pendingQueries = 5;
        bool everVisible = false;
        QString label;
        calculator.onQuery = [&](int) {
            if (QProgressDialog* dialog = progressDialog()) {
                everVisible = everVisible || dialog->isVisible();
                label = dialog->labelText();
            }
        };
        QVERIFY(DataModelCheck::waitMatlabCalculations(nullptr, calculator, false));
        QCOMPARE(calculator.queries, 6);
        QVERIFY(!everVisible);
        QCOMPARE(label, QString("Waiting for MATLAB calculation (Comp1_ccm_6) to complete"));
        QCOMPARE(progressDialog(), nullptr);

        calculator.queries = 0;
        calculator.pendingQueries = 0;
        QVERIFY(DataModelCheck::waitMatlabCalculations(nullptr, calculator, true));
        QCOMPARE(calculator.queries, 1);
    }

    void cancellingTheWait()
    {
        QVERIFY(MatlabManager::instance()->initialize());
        ModeFlags::matlab = true;
        FakeCalculator calculator;
        calculator.pendingQueries = 1000000;
        bool wasVisible = false;
        calculator.onQuery = [&](int query) {
            QProgressDialog* dialog = progressDialog();
            if (dialog && query == 4) {
                wasVisible = dialog->isVisible();
                QCOMPARE(dialog->minimumWidth(), 350);
                QVERIFY(dialog->isModal());
                dialog->cancel();
            }
        };
        LogCapture capture;
        QVERIFY(!DataModelCheck::waitMatlabCalculations(nullptr, calculator, true));
        QVERIFY(wasVisible);
        QVERIFY(calculator.queries < 10);
        QVERIFY(capture.contains("User cancelled out of Matlab calculation wait"));
    }

    // --- parameter check ---

    void emptyListPasses()
    {
        DialogAnswerer answerer;
        QVERIFY(DataModelCheck::checkParams(nullptr, {}, false, true));
        QVERIFY(answerer.seen().isEmpty());
    }

    void unsupportedValuesAreIgnoredUnlessIncluded()
    {
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        model.vout.setState(DMTValue::ERROR, false);
        model.iout.setSupported(true);
        model.iout.setState(DMTValue::OK, false);
        const QList<DMTValue*> values { &model.vout, &model.iout };

        DialogAnswerer answerer;
        QVERIFY(DataModelCheck::checkParams(nullptr, values, false, true));
        QVERIFY(answerer.seen().isEmpty());
        QVERIFY(!DataModelCheck::checkParams(nullptr, values, true, false));
        QVERIFY(answerer.seen().isEmpty());
    }

    void errorsTakePrecedence()
    {
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        for (DMTValue* value : model.values(true, true))
            value->setSupported(true);
        model.vout.setState(DMTValue::ERROR, false);
        model.iout.setState(DMTValue::WARN, false);
        model.twice.setState(DMTValue::NOT_VALIDATED, false);
        model.enable.setState(DMTValue::OK, false);
        model.calcError.setValue("failed"); // its state follows the error text

        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        LogCapture capture;
        QVERIFY(!DataModelCheck::checkParams(nullptr, model.values(true, true), false, true));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QString("Input parameter errors"));
        QCOMPARE(answerer.seen().first().text,
            QString("The following input parameters have errors:\n\n    Output Voltage\n    "
                    "Calculation Error\n\nThese errors must be resolved before proceeding."));
        // (the offscreen platform adds warnings of its own)
        QCOMPARE(capture.texts(QtWarningMsg).filter("Input parameters"),
            QStringList { "Input parameters have errors: Output Voltage, Calculation Error" });

        // silently
        capture.clear();
        QVERIFY(!DataModelCheck::checkParams(nullptr, model.values(true, true), false, false));
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(capture.texts().isEmpty());
    }

    void warnings_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("logged");
        QTest::newRow("not interactive") << false << 0 << true << "Ignoring warnings";
        QTest::newRow("yes") << true << int(QMessageBox::Yes) << true << "Ignoring warnings";
        QTest::newRow("no") << true << int(QMessageBox::No) << false << "Heeding warnings";
    }

    void warnings()
    {
        QFETCH(bool, interactive);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(QString, logged);
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        model.vout.setSupported(true);
        model.iout.setSupported(true);
        model.vout.setState(DMTValue::WARN, false);
        model.iout.setState(DMTValue::WARN, false);
        const QList<DMTValue*> values { &model.vout, &model.iout, &model.vout };

        DialogAnswerer answerer;
        if (interactive)
            answerer << DialogAnswer::press(QMessageBox::StandardButton(answer));
        LogCapture capture;
        QCOMPARE(DataModelCheck::checkParams(nullptr, values, false, interactive), result);
        QCOMPARE(capture.texts(QtDebugMsg).last(), logged);
        if (!interactive) {
            QVERIFY(answerer.seen().isEmpty());
            QCOMPARE(capture.texts(QtDebugMsg).size(), 1);
            return;
        }
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QString("Input parameter warnings"));
        QCOMPARE(answerer.seen().first().text,
            QString("The following input parameters have warnings:\n\n    Output Voltage\n    "
                    "Output Current\n    Output Voltage\n\nDo you still wish to continue?"));
        QCOMPARE(capture.texts(QtDebugMsg).first(),
            QString(
                "Input parameters have warnings: Output Voltage, Output Current, Output Voltage"));
    }

    // The rule engine leaves a value NOT_VALIDATED while it is validated too
    // often; before a write it is validated again and its error counts.
    void valuesLeftNotValidatedAreValidatedAgain()
    {
        qint64 now = 0;
        DataModelRules::setClockSource([&now] { return now; });
        TestModel model(WORKING_MODEL);
        model.setup("RM6330");
        model.vout.setSupported(true);
        for (int i = 0; i < 60; ++i)
            model.vout.setValue(i % 2 ? 6 : 7); // outside 0 to 5
        QCOMPARE(model.vout.state(), int(DMTValue::NOT_VALIDATED));

        now += 3000;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        QVERIFY(!DataModelCheck::checkParams(nullptr, { &model.vout }, false, true));
        QCOMPARE(model.vout.state(), int(DMTValue::ERROR));
        QCOMPARE(answerer.seen().size(), 1);
    }

    void escapeOnTheWarningBoxHeedsTheWarnings()
    {
        TestModel model(DEVICE_MODEL);
        model.setup("RM6330");
        model.vout.setSupported(true);
        model.vout.setState(DMTValue::WARN, false);
        DialogAnswerer answerer; // nothing scripted: Escape answers
        QVERIFY(!DataModelCheck::checkParams(nullptr, { &model.vout }, false, true));
        QCOMPARE(answerer.seen().size(), 1);
    }
};

VRC_TEST_MAIN(TestDataModelCheck)
#include "tst_datamodelcheck.moc"
