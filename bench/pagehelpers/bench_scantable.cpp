// The table of a long register scan: built and written on the GUI thread when
// the scan ends.
#include "PmBusScanTable.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

class BenchScanTable : public QObject {
    Q_OBJECT

private slots:
    // 500 registers over 1,000 passes, built and written to a file.
    void registerScanTable()
    {
        const int registers = 500;
        const int passes = 1000;
        QList<int> addresses;
        QList<QList<int>> values;
        for (int r = 0; r < registers; ++r) {
            addresses << 0x80 + r;
            QList<int> column;
            column.reserve(passes);
            for (int pass = 0; pass < passes; ++pass)
                column << (r * 7919 + pass * (r % 3)) * 31;
            values << column;
        }
        QList<int> elapsed;
        for (int pass = 0; pass < passes; ++pass)
            elapsed << pass * 48;
        const auto name = [](int address) { return QStringLiteral("REG_%1").arg(address); };
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("scan.csv"));
        qint64 size = 0;
        QBENCHMARK {
            const QString csv = PmBusScanTable::registerScanCsv(addresses, values, elapsed, name);
            QString error;
            QVERIFY(PmBusScanTable::writeCsvFile(file, csv, error));
            size = csv.size();
        }
        QVERIFY(size > registers * passes * 12);
        // Where the time goes, once.
        QElapsedTimer clock;
        clock.start();
        const QString csv = PmBusScanTable::registerScanCsv(addresses, values, elapsed, name);
        const qint64 built = clock.nsecsElapsed();
        QString error;
        QVERIFY(PmBusScanTable::writeCsvFile(file, csv, error));
        qInfo("built in %.1f ms, written in %.1f ms", built / 1e6,
            (clock.nsecsElapsed() - built) / 1e6);
        qInfo("register scan table: %d registers x %d passes, %lld characters (target under 500 ms)",
            registers, passes, size);
    }

    // 50 PMBus codes over 1,000 passes.
    void pmBusScanTable()
    {
        QList<int> codes;
        QList<QList<QString>> values;
        for (int c = 0; c < 50; ++c) {
            codes << 0x80 + c;
            QList<QString> column;
            for (int pass = 0; pass < 1000; ++pass)
                column << QStringLiteral("0x%1").arg((c * 31 + pass) & 0xFFFF, 4, 16, QLatin1Char('0'));
            values << column;
        }
        QList<int> elapsed;
        for (int pass = 0; pass < 1000; ++pass)
            elapsed << pass * 20;
        QString csv;
        QBENCHMARK {
            csv = PmBusScanTable::pmBusScanCsv(codes, values, elapsed, nullptr);
        }
        QVERIFY(csv.endsWith(QStringLiteral("VARIED")));
    }
};

QTEST_MAIN(BenchScanTable)
#include "bench_scantable.moc"
