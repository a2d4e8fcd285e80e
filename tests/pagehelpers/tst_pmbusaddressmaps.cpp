#include "CommonDataModel.h"
#include "Helpers.h"
#include "PmBusAddressMaps.h"
#include "TestEnvironment.h"

#include <QLabel>
#include <QTableWidget>
#include <QtTest>

// The addresses the ADDR0/ADDR1 straps select, in both address schemes, over
// the model's own resistor series.
class TestPmBusAddressMaps : public QObject {
    Q_OBJECT

private slots:
    void withoutResistors_data()
    {
        QTest::addColumn<bool>("scheme8");
        QTest::addColumn<QList<int>>("addresses");
        QTest::newRow("standard") << false << QList<int> { 0x40, 0x0F, 0x30, 0x3F };
        QTest::newRow("scheme8") << true << QList<int> { 0x40, 0x0E, 0x70, 0x0F };
    }

    void withoutResistors()
    {
        QFETCH(bool, scheme8);
        QFETCH(QList<int>, addresses);
        QCOMPARE(PmBusAddressMaps::withoutResistors(scheme8).values(), addresses);
    }

    void resistorTables_data()
    {
        QTest::addColumn<bool>("scheme8");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("step"); // address step from one row to the next
        QTest::newRow("E12") << false << 16 << 1;
        QTest::newRow("E8, scheme8") << true << 8 << 2;
    }

    void resistorTables()
    {
        QFETCH(bool, scheme8);
        QFETCH(int, rows);
        QFETCH(int, step);
        CommonDataModel model(DEVICE_MODEL);
        QTableWidget with;
        QTableWidget without;
        QLabel withNote;
        QLabel withoutNote;
        PmBusAddressMaps::fillTables(&with, &withNote, &without, &withoutNote, scheme8,
            model.getResistorList(scheme8 ? 2 : 0));
        QCOMPARE(with.rowCount(), rows);
        QCOMPARE(with.columnCount(), 8);
        QCOMPARE(with.item(0, 0)->text(), QStringLiteral("0x40"));
        for (int column = 0; column < 8; ++column) {
            for (int row = 0; row < rows; ++row) {
                if (row == 0 && column == 0)
                    continue;
                const int address = column * 16 + row * step;
                QString text = with.item(row, column)->text();
                text.remove(QLatin1Char('*'));
                QCOMPARE(text, toHexString(address, 2, true));
            }
        }
        QCOMPARE(with.verticalHeaderItem(0)->text(), QStringLiteral("0.000k"));
        QCOMPARE(with.horizontalHeaderItem(7)->text(), with.verticalHeaderItem(7)->text());
        QVERIFY(!withNote.isHidden());
        QCOMPARE(
            without.item(1, 1)->text(), scheme8 ? QStringLiteral("0x0F") : QStringLiteral("0x3F"));
        QVERIFY(withoutNote.isHidden());
    }

    // No series (a value outside the series types) or an empty one: an empty
    // table, its note hidden.
    void noResistors()
    {
        QCOMPARE(PmBusAddressMaps::resistorColumns(0), 0);
        QVERIFY(PmBusAddressMaps::withResistors(false, 0, 0).isEmpty());
        const QList<DMTDouble*> empty;
        const QList<const QList<DMTDouble*>*> series { &empty, nullptr };
        for (const QList<DMTDouble*>* resistors : series) {
            QTableWidget with;
            QTableWidget without;
            QLabel withNote;
            QLabel withoutNote;
            PmBusAddressMaps::fillTables(
                &with, &withNote, &without, &withoutNote, false, resistors);
            QCOMPARE(with.rowCount(), 0);
            QCOMPARE(with.columnCount(), 0);
            QVERIFY(withNote.isHidden());
            QCOMPARE(without.rowCount(), 2);
        }
    }

    void columnCounts_data()
    {
        QTest::addColumn<int>("values");
        QTest::addColumn<int>("columns");
        QTest::newRow("E8") << 8 << 8;
        QTest::newRow("E12") << 16 << 8;
        QTest::newRow("E96") << 30 << 4;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("more than 128") << 200 << 0;
    }

    void columnCounts()
    {
        QFETCH(int, values);
        QFETCH(int, columns);
        QCOMPARE(PmBusAddressMaps::resistorColumns(values), columns);
    }
};

QTEST_MAIN(TestPmBusAddressMaps)
#include "tst_pmbusaddressmaps.moc"
