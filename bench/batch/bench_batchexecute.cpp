#include "BatchExecute.h"

#include "BatchMode.h"
#include "DialogAnswerer.h"
#include "GlobalModelRecords.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QtTest>

namespace {

const int largeScriptLines = 100000;

// A script file of 100,000 lines, each with a ";" inside.
QString largeScript()
{
    const QString path = vrctest::freshDir(QStringLiteral("large")) + QStringLiteral("/large.txt");
    // Plain appends: a builder's += reserves the exact size, so it can copy
    // the whole text per line where realloc cannot grow in place.
    QByteArray text;
    for (int i = 1; i <= largeScriptLines; ++i) {
        text.append("print_value line ");
        text.append(QByteArray::number(i));
        text.append("; of the script\n");
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

} // namespace

// The Batch Execute dialog: building it, a run of a 200-line script without
// device commands or arithmetic from the click to the result shown, and a
// 100,000-line script read by the interpreter and loaded by the dialog.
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

    void parse100000Lines()
    {
        const QString path = largeScript();
        BatchMode batch;
        QString commands;
        eBatchRC code = RC_ERR_COMMAND_FILE;
        QBENCHMARK {
            code = batch.parseFile(path, commands);
        }
        QCOMPARE(code, RC_OK);
        QCOMPARE(commands.count(QLatin1Char(';')), largeScriptLines);
        QVERIFY(commands.endsWith(QLatin1String("line 100000  of the script;")));
    }

    // From the click on Load, the file chosen, to the script in the editor.
    void load100000Lines()
    {
        const QString path = largeScript();
        BatchExecute dialog(nullptr);
        QBENCHMARK {
            vrctest::DialogAnswerer answerer;
            answerer << vrctest::DialogAnswer::file(path);
            dialog.pbLoad->click();
        }
        QCOMPARE(dialog.teFileContents->document()->blockCount(), largeScriptLines + 1);
    }
};

VRC_TEST_MAIN(bench_BatchExecute)
#include "bench_batchexecute.moc"
