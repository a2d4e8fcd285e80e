// The scans of the Belvanta program page against the catalogue's RM6430L02
// tables: the register target list of the whole 16-bit space, parsed and
// expanded on the GUI thread before a scan is queued, and the table of a
// long PMBus scan built when it ends.
#include "BelvantaPageFixture.h"

#include "DMTHexCode.h"
#include "PmBusModel.h"
#include "PmBusScanTable.h"
#include "RegisterModel.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace vrctest;

class BenchBelvantaProgramAccess : public QObject {
    Q_OBJECT

private:
    SGlobalModel* record = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(currentBelvantaModel());
        record = getGlobalModel(4, false);
        QVERIFY(record && record->registerModel && record->pmBusModel);
    }

    // "0x0000:0xFFFF": 0x00-0x7F always, above that the registers the model
    // names. Target: under 20 ms.
    void expandWholeRegisterSpace()
    {
        const QString text = QStringLiteral("0x0000:0xFFFF");
        PmBusScanTable::Targets targets;
        QBENCHMARK {
            targets = PmBusScanTable::parseRegisterAddresses(text, *record->registerModel);
        }
        QCOMPARE(targets.error, PmBusScanTable::TargetError::None);
        QVERIFY(targets.codes.size() > 0x80);
        // Once, however often the benchmark repeats the function.
        static bool told = false;
        if (told)
            return;
        told = true;
        QElapsedTimer clock;
        clock.start();
        targets = PmBusScanTable::parseRegisterAddresses(text, *record->registerModel);
        qInfo("0x0000:0xFFFF gives %d addresses in %.2f ms (target under 20 ms)",
            int(targets.codes.size()), clock.nsecsElapsed() / 1e6);
    }

    // 50 of the model's commands over 1,000 loops, headed with their names.
    // Target: under 100 ms.
    void pmBusScanTableOfThousandLoops()
    {
        QList<int> codes;
        for (DMTValue* value : record->pmBusModel->getCommands()) {
            if (auto* command = qobject_cast<DMTHexCode*>(value); command && codes.size() < 50)
                codes << command->address();
        }
        QCOMPARE(codes.size(), 50);
        const int loops = 1000;
        QList<QList<QString>> values;
        for (int c = 0; c < codes.size(); ++c) {
            QList<QString> column;
            column.reserve(loops);
            for (int loop = 0; loop < loops; ++loop)
                column << QStringLiteral("0x%1").arg(
                    (c * 31 + loop % 7) & 0xFFFF, 4, 16, QLatin1Char('0'));
            values << column;
        }
        QList<int> elapsed;
        for (int loop = 0; loop < loops; ++loop)
            elapsed << loop * 31;
        QString csv;
        QBENCHMARK {
            csv = PmBusScanTable::pmBusScanCsv(codes, values, elapsed, record->pmBusModel);
        }
        QCOMPARE(csv.count(QLatin1Char('\n')), loops + 1);
        static bool told = false;
        if (told)
            return;
        told = true;
        QElapsedTimer clock;
        clock.start();
        csv = PmBusScanTable::pmBusScanCsv(codes, values, elapsed, record->pmBusModel);
        qInfo("50 codes x %d loops: %d characters in %.2f ms (target under 100 ms)", loops,
            int(csv.size()), clock.nsecsElapsed() / 1e6);
    }
};

QTEST_MAIN(BenchBelvantaProgramAccess)
#include "bench_belvantaprogramaccess.moc"
