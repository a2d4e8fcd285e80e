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

    void evaluateArithmetic()
    {
        BatchMode batch;
        QString error;
        QString result;
        QBENCHMARK {
            result = batch.evaluate(QStringLiteral("(1+2)*3"), error);
        }
        QCOMPARE(result, QStringLiteral("9"));
    }

    void evaluatePlainText()
    {
        BatchMode batch;
        QString error;
        QString result;
        QBENCHMARK {
            result = batch.evaluate(QStringLiteral("3 > 5"), error);
        }
        QCOMPARE(result, QStringLiteral("3 > 5"));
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
