#include "BatchMode.h"

#include "GlobalModelRecords.h"
#include "TestEnvironment.h"

#include <QtTest>

// Expressions of batch scripts: one computed, one returned as it is, and a
// script of 1,000 computed lines.
class bench_BatchMode : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initializeGlobalModels(); }

    // A computed expression (on the run's script engine) and one that needs
    // no engine.
    void evaluate_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("arithmetic") << "(1+2)*3"
                                    << "9";
        QTest::newRow("no operators") << "3 > 5"
                                      << "3 > 5";
    }

    void evaluate()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        BatchMode batch;
        QString error;
        QString result;
        QBENCHMARK {
            result = batch.evaluate(expression, error);
        }
        QCOMPARE(result, expected);
    }

    void scriptOfThousandLines()
    {
        QByteArray script;
        for (int i = 0; i < 1000; ++i)
            script += QStringLiteral("print_value (%1+2)*3;").arg(i).toUtf8();
        BatchMode batch;
        eBatchRC code = RC_OK;
        QBENCHMARK {
            code = batch.execute(nullptr, script.constData(), nullptr, false);
        }
        QCOMPARE(code, RC_OK);
    }
};

VRC_TEST_MAIN(bench_BatchMode)
#include "bench_batchmode.moc"
