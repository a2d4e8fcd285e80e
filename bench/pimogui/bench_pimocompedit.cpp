#include "CompEditFixture.h"

#include <QElapsedTimer>
#include <QStackedWidget>
#include <QtTest>

using namespace vrctest;

// The compensator editors of a Pimo record as the compensation page stacks
// them: built and bound, and all switched between the PID and zero-pole-gain
// tables at once.
class BenchPimoCompEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        record = pimoRecord();
        QVERIFY(record);
        // The first build loads the form's pictures; the program pays it once.
        QElapsedTimer timer;
        timer.start();
        QStackedWidget stack;
        stackEditors(stack);
        qInfo("first build: %.1f ms", timer.nsecsElapsed() / 1e6);
    }

    void constructFiveEditors()
    {
        QBENCHMARK {
            QStackedWidget stack;
            stackEditors(stack);
            QCOMPARE(stack.count(), 5);
        }
    }

    void toggleParameterFormat()
    {
        QStackedWidget stack;
        stackEditors(stack);
        DMTDouble& format = record->dataModel->CompParamFormat;
        const QString saved = format.toString();
        double next = format.value() == 0 ? 1 : 0;
        QBENCHMARK {
            format.setValue(next);
            next = 1 - next;
        }
        auto* last = qobject_cast<PimoCompCompEdit*>(stack.widget(4));
        QCOMPARE(last->grpLS_PID->isHidden(), format.value() != 0);
        format.setFromString(saved);
    }

private:
    void stackEditors(QStackedWidget& stack)
    {
        const QList<SCompComp*>& list = record->dataModel->compensatorList;
        for (int i = 0; i < list.size(); ++i)
            stack.addWidget(new PimoCompCompEdit(&stack, list.at(i), i, record));
    }

    SGlobalModel* record = nullptr;
};

VRC_TEST_MAIN(BenchPimoCompEdit)
#include "bench_pimocompedit.moc"
