#include "TestEnvironment.h"
#include "Util.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QtTest>

// The table of PMBus addresses per ADDR0/ADDR1 strap pair.
class TestAddressTable : public QObject {
    Q_OBJECT

private slots:
    void twoByTwo();
    void reservedAddresses_data();
    void reservedAddresses();
    void refillReplacesEverything();
    void noteHiddenWithoutColumns();
};

void TestAddressTable::twoByTwo()
{
    QTableWidget table;
    QWidget note;
    note.hide();
    fillPmBusAddressTable(&table, &note, { "GND", "AVDD18" }, { "GND", "10k" },
        { { 0, 16 }, { 1, 17 }, { 2, 18 }, { 3, 12 } });

    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.columnCount(), 2);
    QCOMPARE(table.verticalHeaderItem(1)->text(), QStringLiteral("AVDD18"));
    QCOMPARE(table.horizontalHeaderItem(1)->text(), QStringLiteral("10k"));
    // Laid out column by column.
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("0x10"));
    QCOMPARE(table.item(0, 1)->text(), QStringLiteral("0x12"));
    QCOMPARE(table.item(1, 0)->text(), QStringLiteral("0x11"));
    QCOMPARE(table.item(1, 1)->text(), QStringLiteral("*0x0C"));

    QCOMPARE(table.item(1, 0)->toolTip(),
        QStringLiteral("Address 0x11 (17) is ADDR0 AVDD18 and ADDR1 GND"));
    QCOMPARE(table.item(0, 1)->toolTip(),
        QStringLiteral("Address 0x12 (18) is ADDR0 GND and ADDR1 10k"));
    QCOMPARE(table.item(1, 1)->toolTip(),
        QStringLiteral("Address 0x0C (12) is reserved by standards and should not be used"));
    QCOMPARE(table.item(1, 1)->background().color(), QColor(QStringLiteral("Wheat")));
    QCOMPARE(table.item(1, 1)->background().style(), Qt::SolidPattern);
    QCOMPARE(table.item(0, 0)->background().style(), Qt::NoBrush);
    QVERIFY(!note.isHidden());

    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            QCOMPARE(table.item(r, c)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            QCOMPARE(table.item(r, c)->textAlignment(), int(Qt::AlignCenter));
        }
    }
    QVERIFY(!table.isSortingEnabled());
    QVERIFY(table.alternatingRowColors());
    QCOMPARE(table.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(table.selectionBehavior(), QAbstractItemView::SelectItems);
    QCOMPARE(table.verticalHeader()->defaultSectionSize(), 20);
    QCOMPARE(table.verticalHeader()->minimumSectionSize(), 20);
}

void TestAddressTable::reservedAddresses_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("reserved");
    // Everything the slave scan does not probe.
    QTest::newRow("missing cell (0)") << -1 << true;
    QTest::newRow("8") << 8 << true;
    QTest::newRow("9") << 9 << false;
    QTest::newRow("12") << 12 << true;
    QTest::newRow("15, the bootloader") << 15 << false;
    QTest::newRow("40") << 40 << true;
    QTest::newRow("55") << 55 << true;
    QTest::newRow("97") << 97 << true;
    QTest::newRow("119") << 119 << false;
    QTest::newRow("120") << 120 << true;
    QTest::newRow("127") << 127 << true;
    QTest::newRow("low 8 bits count: 0x110") << 0x110 << false;
}

void TestAddressTable::reservedAddresses()
{
    QFETCH(int, address);
    QFETCH(bool, reserved);
    QMap<int, int> map;
    if (address >= 0)
        map.insert(0, address);
    QTableWidget table;
    QWidget note;
    fillPmBusAddressTable(&table, &note, { "GND" }, { "GND" }, map);
    QCOMPARE(table.item(0, 0)->text().startsWith(QLatin1Char('*')), reserved);
    if (address < 0)
        QCOMPARE(table.item(0, 0)->text(), QStringLiteral("*0x00"));
    QCOMPARE(note.isHidden(), !reserved);
}

void TestAddressTable::refillReplacesEverything()
{
    QTableWidget table;
    QWidget note;
    fillPmBusAddressTable(&table, &note, { "a", "b", "c" }, { "x", "y", "z" }, {});
    QVERIFY(!note.isHidden());
    fillPmBusAddressTable(&table, &note, { "GND" }, { "GND", "AVDD18" }, { { 0, 32 }, { 1, 33 } });
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.columnCount(), 2);
    QCOMPARE(table.item(0, 1)->text(), QStringLiteral("0x21"));
    QVERIFY(note.isHidden());
}

void TestAddressTable::noteHiddenWithoutColumns()
{
    QTableWidget table;
    QWidget note;
    fillPmBusAddressTable(&table, &note, { "GND", "AVDD18" }, {}, { { 0, 12 } });
    QCOMPARE(table.columnCount(), 0);
    QVERIFY(note.isHidden());
}

VRC_TEST_MAIN(TestAddressTable)
#include "tst_addresstable.moc"
