#include "BatchExecute.h"

#include "GlobalModelRecords.h"
#include "TestEnvironment.h"

#include <QtTest>

// The Batch Execute dialog: building it, and a run of a 200-line script
// without device commands or arithmetic from the click to the result shown.
class bench_BatchExecute : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initializeGlobalModels(); }

    void buildDialog()
    {
        QBENCHMARK {
            BatchExecute dialog(nullptr);
        }
    }

    void execute200Lines()
    {
        QStringList lines;
        for (int i = 1; i <= 200; ++i)
            lines << QStringLiteral("print_value line%1 of the script").arg(i);
        BatchExecute dialog(nullptr);
        dialog.teFileContents->setPlainText(lines.join(QLatin1Char('\n')));
        QBENCHMARK {
            dialog.pbExecute->click();
        }
        QVERIFY(dialog.lResult->text().endsWith(QLatin1String("<b>RC_OK</b>")));
        QVERIFY(dialog.lResultInfo->toolTip().contains(QStringLiteral("line200 of the script")));
    }
};

VRC_TEST_MAIN(bench_BatchExecute)
#include "bench_batchexecute.moc"
