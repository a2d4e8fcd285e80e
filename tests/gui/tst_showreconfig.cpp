// The OTP reconfiguration view of a simulated Pimo device: the table built
// from the device's configuration read, its filters, and the Expert-mode
// writes of record flags and words.
#include "DialogAnswerer.h"
#include "Globals.h"
#include "Helpers.h"
#include "LogCapture.h"
#include "PmBusManager.h"
#include "ProgramDialogSupport.h"
#include "ShowReconfig.h"
#include "TestEnvironment.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QtTest>

#include <functional>

using namespace familytest;
using namespace progtest;
using namespace vrctest;

namespace {

// First address that a record's content offset counts from.
const int reconfigBase = 0x0C06;

QString text(const ShowReconfig& d, int row, int column)
{
    const QTableWidgetItem* item = d.table->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

QStringList columnLabels(const ShowReconfig& d)
{
    QStringList labels;
    for (int c = 0; c < d.table->columnCount(); ++c)
        labels << d.table->horizontalHeaderItem(c)->text();
    return labels;
}

// The first field row of an address, -1 when none.
int rowOf(const ShowReconfig& d, int address)
{
    const QString tag = QStringLiteral("[%1]").arg(toHexString(address, 4, true));
    for (int r = ShowReconfig::FirstFieldRow; r < d.table->rowCount(); ++r) {
        if (d.table->verticalHeaderItem(r)->text().contains(tag))
            return r;
    }
    return -1;
}

QList<int> visibleRows(const ShowReconfig& d)
{
    QList<int> rows;
    for (int r = 0; r < d.table->rowCount(); ++r) {
        if (!d.table->isRowHidden(r))
            rows << r;
    }
    return rows;
}

QList<int> visibleColumns(const ShowReconfig& d)
{
    QList<int> columns;
    for (int c = 0; c < d.table->columnCount(); ++c) {
        if (!d.table->isColumnHidden(c))
            columns << c;
    }
    return columns;
}

void chooseView(ShowReconfig& d, int cells, int rows)
{
    d.cbView->setCurrentIndex(d.cbView->findData(cells));
    d.cbViewRow->setCurrentIndex(d.cbViewRow->findData(rows));
}

QString background(const ShowReconfig& d, int row, int column)
{
    const QBrush brush = d.table->item(row, column)->background();
    return brush.style() == Qt::NoBrush ? QString() : brush.color().name();
}

QList<int> upTo(int last)
{
    QList<int> rows;
    for (int r = 0; r <= last; ++r)
        rows << r;
    return rows;
}

} // namespace

class TestShowReconfig : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { startDeviceList(); }
    void cleanup() { ModeFlags::expert = false; }

    // Without records: the base words and the result, the whole area left.
    void noRecord()
    {
        DeviceBench bench(pimo());
        QVERIFY(bench.device);
        ShowReconfig dialog(nullptr, &bench.device->getDeviceId());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("OTP Reconfiguration Memory Details"));
        QVERIFY(!dialog.isBusy());
        QCOMPARE(dialog.lStatus->text(), QString());
        QCOMPARE(columnLabels(dialog), QStringList({ "Original", "Now" }));
        QCOMPARE(text(dialog, 0, 0), QStringLiteral("100.00%"));
        QCOMPARE(text(dialog, 0, 1), QStringLiteral("100.00%"));
        QStringList rowLabels;
        for (int r = 0; r < ShowReconfig::FirstFieldRow; ++r)
            rowLabels << dialog.table->verticalHeaderItem(r)->text();
        QCOMPARE(rowLabels,
            QStringList({ "Remaining (%)", "Cost (%)", "Header Start", "Data End",
                "Content Offset", "Content Length", "~Full", "~Programmed", "~Invalid" }));
        QVERIFY(dialog.table->rowCount() > 100);
        for (int r = ShowReconfig::FirstFieldRow; r < dialog.table->rowCount(); ++r)
            QVERIFY(dialog.table->verticalHeaderItem(r)->text().startsWith("=[0x"));
        // The base word of the parameter status, and the same word now.
        const int status = rowOf(dialog, 0x0C13);
        QVERIFY(status > 0);
        QCOMPARE(text(dialog, status, 0), QStringLiteral("0xFFFF"));
        QCOMPARE(text(dialog, status, 1), QStringLiteral("0xFFFF"));
        QVERIFY(dialog.table->item(status, 1)->toolTip().contains("Quick conversions"));

        QCOMPARE(dialog.cbViewRow->currentText(), QStringLiteral("All reconfigured otp fields"));
        QCOMPARE(visibleRows(dialog), upTo(7));
        chooseView(dialog, -1, -1);
        QCOMPARE(visibleRows(dialog).size(), dialog.table->rowCount());
        QVERIFY(!dialog.pbJumpToApp->isVisibleTo(&dialog));
    }

    // One valid record of five words: its figures and the words it replaces.
    void oneRecord()
    {
        DeviceBench bench(pimo(), chain({ { 5, 0x0D, true, false, { 0x0000, 0x1111, 0x2222 } } }));
        QVERIFY(bench.device);
        ShowReconfig dialog(nullptr, &bench.device->getDeviceId());
        QCOMPARE(columnLabels(dialog), QStringList({ "Original", "Reconfig 1", "Now" }));
        QCOMPARE(dialog.baseColumn, 0);
        QCOMPARE(dialog.nowColumn, 2);
        QStringList facts;
        for (int r = 0; r <= ShowReconfig::EmptyRow; ++r)
            facts << text(dialog, r, 1);
        QCOMPARE(facts,
            QStringList({ "99.32%", "0.68%", "0x1C00", "0x1C06", "0x00D", "0x05 (5)", "Complete",
                "Valid", "" }));
        QCOMPARE(text(dialog, 0, 2), QStringLiteral("99.32%"));
        QVERIFY(!dialog.table->item(ShowReconfig::CompleteRow, 1)->icon().isNull());
        const SReconfigColumn record = dialog.readReconfigColumn(1);
        QCOMPARE(record.headerStart, 0x1C00);
        QCOMPARE(record.contentOffset, 0x0D);
        QCOMPARE(record.contentLength, 5);
        QVERIFY(record.complete && !record.invalid);
        QCOMPARE(dialog.readReconfigColumn(0).contentLength, 0);

        // The record replaces 0x0C13 (the parameter status) and what follows.
        const int status = rowOf(dialog, reconfigBase + 0x0D);
        QVERIFY(status > 0);
        QVERIFY(dialog.table->verticalHeaderItem(status)->text().startsWith("+[0x0C13] "));
        QVERIFY(dialog.table->verticalHeaderItem(rowOf(dialog, 0x0C12))->text().startsWith("="));
        QCOMPARE(text(dialog, status, 0), QStringLiteral("0xFFFF"));
        QCOMPARE(text(dialog, status, 1), QStringLiteral("0x0000"));
        QCOMPARE(text(dialog, status, 2), QStringLiteral("0x0000"));
        QCOMPARE(dialog.table->item(status, 1)->data(Qt::UserRole).toString(),
            QStringLiteral("0x1C02"));
        QVERIFY(dialog.table->item(status, 1)->toolTip().contains(
            "Otp physical address of this cell is 0x1C02"));
        QCOMPARE(background(dialog, status, 1), QString());
        // Content cells follow each other in the area, shown or not.
        const int next = rowOf(dialog, reconfigBase + 0x0D + 1);
        if (next > 0)
            QCOMPARE(dialog.table->item(next, 1)->data(Qt::UserRole).toString(),
                QStringLiteral("0x1C03"));
        // Only the content cells can be edited.
        QVERIFY(dialog.table->item(status, 1)->flags() & Qt::ItemIsEditable);
        QVERIFY(!(dialog.table->item(status, 0)->flags() & Qt::ItemIsEditable));
        QVERIFY(!(dialog.table->item(ShowReconfig::CompleteRow, 1)->flags() & Qt::ItemIsEditable));

        // "All reconfigured otp fields": the facts and the replaced rows.
        const QList<int> rows = visibleRows(dialog);
        QCOMPARE(rows.mid(0, 8), upTo(7));
        QVERIFY(rows.contains(status));
        QVERIFY(rows.size() <= 8 + 5);
        for (int r : rows.mid(8))
            QVERIFY(dialog.table->verticalHeaderItem(r)->text().startsWith("+"));
    }

    // A record without content costs its header; never hidden for showing
    // nothing.
    void emptyRecord()
    {
        DeviceBench bench(pimo(), chain({ { 0, 0x20, true, false, {} } }));
        QVERIFY(bench.device);
        ShowReconfig dialog(nullptr, &bench.device->getDeviceId());
        QCOMPARE(text(dialog, ShowReconfig::CostRow, 1), QStringLiteral("0.20%"));
        QCOMPARE(text(dialog, ShowReconfig::DataEndRow, 1), QStringLiteral("0x1C01"));
        QCOMPARE(background(dialog, ShowReconfig::LengthRow, 1), QColor("Wheat").name());
        for (int r = ShowReconfig::FirstFieldRow; r < dialog.table->rowCount(); ++r)
            QCOMPARE(text(dialog, r, 1), QString());
        for (int cells : { 0, -1 }) {
            for (int rows : { -2, int(ShowReconfig::FirstFieldRow) }) {
                chooseView(dialog, cells, rows);
                QVERIFY(!dialog.table->isColumnHidden(1));
            }
        }
    }

    // Records by their flags: "Good cells" hides the incomplete and the
    // invalid ones, "Bad cells" the good ones; their words show in red.
    void recordFlags()
    {
        DeviceBench bench(pimo(),
            chain({ { 2, 0x0D, true, false, {} }, { 2, 0x20, true, true, {} },
                { 1, 0x30, false, false, {} } }));
        QVERIFY(bench.device);
        ShowReconfig dialog(nullptr, &bench.device->getDeviceId());
        QCOMPARE(columnLabels(dialog),
            QStringList({ "Original", "Reconfig 1", "Reconfig 2", "Reconfig 3", "Now" }));
        QCOMPARE(text(dialog, ShowReconfig::ValidRow, 2), QStringLiteral("Invalid"));
        QCOMPARE(text(dialog, ShowReconfig::CompleteRow, 3), QStringLiteral("Incomplete"));
        QCOMPARE(text(dialog, ShowReconfig::HeaderStartRow, 2), QStringLiteral("0x1C04"));
        QCOMPARE(text(dialog, ShowReconfig::HeaderStartRow, 3), QStringLiteral("0x1C08"));
        QCOMPARE(text(dialog, 0, 4), QStringLiteral("98.93%"));

        QCOMPARE(visibleColumns(dialog), QList<int>({ 0, 1, 4 }));
        chooseView(dialog, 1, -2);
        QCOMPARE(visibleColumns(dialog), QList<int>({ 0, 2, 3, 4 }));
        chooseView(dialog, -1, -1);
        QCOMPARE(visibleColumns(dialog), QList<int>({ 0, 1, 2, 3, 4 }));

        const QString red = QColor("LightCoral").name();
        const int invalidRow = rowOf(dialog, reconfigBase + 0x20);
        const int incompleteRow = rowOf(dialog, reconfigBase + 0x30);
        QVERIFY(invalidRow > 0 && incompleteRow > 0);
        QCOMPARE(background(dialog, invalidRow, 2), red);
        QCOMPARE(background(dialog, incompleteRow, 3), red);
        QCOMPARE(background(dialog, rowOf(dialog, reconfigBase + 0x0D), 1), QString());
        // Words of records that the device does not apply leave "Now" alone.
        QCOMPARE(text(dialog, invalidRow, 4), text(dialog, invalidRow, 0));
    }

    // The content offset takes ten bits: three hexadecimal digits.
    void wideOffset()
    {
        DeviceBench bench(pimo(), chain({ { 1, 0x1FF, true, false, {} } }));
        QVERIFY(bench.device);
        ShowReconfig dialog(nullptr, &bench.device->getDeviceId());
        QCOMPARE(text(dialog, ShowReconfig::OffsetRow, 1), QStringLiteral("0x1FF"));
        QCOMPARE(dialog.readReconfigColumn(1).contentOffset, 0x1FF);
    }

    // One chosen field: the facts and that row; records without a word in
    // it are hidden.
    void oneField()
    {
        DeviceBench bench(pimo(),
            chain({ { 2, 0x0D, true, false, {} }, { 1, 0x20, true, false, {} } }));
        QVERIFY(bench.device);
        ShowReconfig dialog(nullptr, &bench.device->getDeviceId());
        const int row = rowOf(dialog, reconfigBase + 0x20);
        QVERIFY(row > 0);
        chooseView(dialog, 0, row);
        QCOMPARE(visibleRows(dialog), upTo(7) << row);
        QCOMPARE(visibleColumns(dialog), QList<int>({ 0, 2, 3 }));
        // A new read starts again from the reconfigured fields.
        dialog.read();
        QCOMPARE(dialog.cbViewRow->currentIndex(), 0);
        QCOMPARE(dialog.cbView->currentData().toInt(), 0);
    }

    // Opening from a program page: nothing without a selected device, one
    // dialog at a time, deleted when closed.
    void openFromPage()
    {
        QWidget page;
        LogCapture log;
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        ShowReconfig::open(&page);
        QVERIFY(page.findChildren<ShowReconfig*>().isEmpty());
        QCOMPARE(log.count("View Reconfig button has been clicked..."), 1);

        DeviceBench bench(pimo());
        QVERIFY(bench.device);
        QPointer<ShowReconfig> shown;
        bool oneAtATime = false;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            shown = qobject_cast<ShowReconfig*>(dialog);
            ShowReconfig::open(&page);
            oneAtATime = page.findChildren<ShowReconfig*>().size() == 1;
            if (shown)
                shown->pbOk->click();
        });
        ShowReconfig::open(&page);
        QVERIFY(oneAtATime);
        QVERIFY(shown.isNull() || shown->testAttribute(Qt::WA_DeleteOnClose));
        QTRY_VERIFY(page.findChildren<ShowReconfig*>().isEmpty());
        QCOMPARE(log.count("View Reconfig button has been clicked..."), 3);
    }

    // A device gone before the reply, or a read that fails: the wait ends,
    // the reason is shown, and no table stands for an unused area.
    void failedRead()
    {
        DeviceBench bench(pimo());
        QVERIFY(bench.device);
        const SDeviceId id = bench.device->getDeviceId();
        {
            // Taken off the list before the dialog sees the reply.
            const auto connection = connect(PmBusManager::instance(),
                &PmBusManager::readOtpConfigDone, this, [&bench] { bench.unlist(); });
            ShowReconfig dialog(nullptr, &id);
            disconnect(connection);
            QVERIFY(!dialog.isBusy());
            QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
            QCOMPARE(dialog.lStatus->text(), QStringLiteral("Device no longer present"));
            QCOMPARE(dialog.table->columnCount(), 0);
        }

        DeviceBench second(pimo());
        QVERIFY(second.device);
        second.bench->bus.sim.adapter(serial)->removeDevice(address);
        ShowReconfig dialog(nullptr, &id);
        QVERIFY(!dialog.isBusy());
        QVERIFY(!dialog.lStatus->text().isEmpty());
        QVERIFY(dialog.lStatus->text() != QStringLiteral("Reading OTP...."));
        QCOMPARE(dialog.table->columnCount(), 0);
        QCOMPARE(dialog.table->rowCount(), 0);
    }

    // Replies to other requesters change nothing.
    void foreignReply()
    {
        DeviceBench bench(pimo());
        QVERIFY(bench.device);
        ShowReconfig dialog(nullptr, &bench.device->getDeviceId());
        const int rows = dialog.table->rowCount();
        emit PmBusManager::instance()->readOtpConfigDone(this, bench.device->getDeviceId(), false,
            0, 0, 0, 0, {}, {}, {}, QStringLiteral("Not mine"));
        QCOMPARE(dialog.lStatus->text(), QString());
        QCOMPARE(dialog.table->rowCount(), rows);
    }

    // Expert mode: a word typed into a record's cell is written and read back;
    // text that is no word is never written.
    void editWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("written"); // -1: nothing
        QTest::addColumn<QString>("status");
        QTest::newRow("word") << "0x0AB" << 0x00AB << "";
        QTest::newRow("upper case digits") << "0x0F0F" << 0x0F0F << "";
        QTest::newRow("not a number") << "xyz" << -1 << "is no OTP word";
        QTest::newRow("above 16 bits") << "0x1FFFF" << -1 << "is no OTP word";
        QTest::newRow("no digits") << "0x" << -1 << "is no OTP word";
        QTest::newRow("bits that cannot come back") << "0xFFFF" << -1 << "OTP write failed";
    }
    void editWord()
    {
        QFETCH(QString, typed);
        QFETCH(int, written);
        QFETCH(QString, status);
        ModeFlags::expert = true;
        DeviceBench bench(pimo(), chain({ { 1, 0x0D, true, false, { 0x0FFF } } }));
        QVERIFY(bench.device);
        ShowReconfig dialog(nullptr, &bench.device->getDeviceId());
        QVERIFY(dialog.pbJumpToApp->isVisibleTo(&dialog));
        const int row = rowOf(dialog, reconfigBase + 0x0D);
        QCOMPARE(text(dialog, row, 1), QStringLiteral("0x0FFF"));

        dialog.table->item(row, 1)->setText(typed);
        QVERIFY(!dialog.isBusy());
        QCOMPARE(bench.sim().otp().word(0x1C02), written < 0 ? 0x0FFF : written);
        QCOMPARE(text(dialog, row, 1), toHexString(written < 0 ? 0x0FFF : written, 4, true));
        if (status.isEmpty())
            QCOMPARE(dialog.lStatus->text(), QString());
        else
            QVERIFY2(dialog.lStatus->text().contains(status), qPrintable(dialog.lStatus->text()));
    }

    // Expert mode: a double-click on a record's flag writes its header word;
    // a flag that would need a burnt bit back fails on the device.
    void toggleFlags()
    {
        ModeFlags::expert = true;
        DeviceBench bench(pimo(), chain({ { 1, 0x0D, true, false, {} } }));
        QVERIFY(bench.device);
        ShowReconfig dialog(nullptr, &bench.device->getDeviceId());
        const int header = bench.sim().otp().word(0x1C00);

        emit dialog.table->cellDoubleClicked(ShowReconfig::ValidRow, 1);
        QCOMPARE(text(dialog, ShowReconfig::ValidRow, 1), QStringLiteral("Invalid"));
        QCOMPARE(bench.sim().otp().word(0x1C00), header & ~0x2000);
        QCOMPARE(dialog.lStatus->text(), QString());

        emit dialog.table->cellDoubleClicked(ShowReconfig::ValidRow, 1);
        QVERIFY(dialog.lStatus->text().startsWith("OTP write failed"));
        QCOMPARE(text(dialog, ShowReconfig::ValidRow, 1), QStringLiteral("Invalid"));
        QVERIFY(!dialog.isBusy());

        // Outside the flag rows and the records nothing is written.
        emit dialog.table->cellDoubleClicked(ShowReconfig::LengthRow, 1);
        emit dialog.table->cellDoubleClicked(ShowReconfig::ValidRow, 0);
        QCOMPARE(bench.sim().otp().word(0x1C00), header & ~0x2000);
    }

    // Without the Expert mode the table cannot be changed.
    void normalModeReadOnly()
    {
        DeviceBench bench(pimo(), chain({ { 1, 0x0D, true, false, { 0x0FFF } } }));
        QVERIFY(bench.device);
        ShowReconfig dialog(nullptr, &bench.device->getDeviceId());
        emit dialog.table->cellDoubleClicked(ShowReconfig::ValidRow, 1);
        dialog.table->item(rowOf(dialog, reconfigBase + 0x0D), 1)->setText("0x0000");
        QCOMPARE(bench.sim().otp().word(0x1C02), 0x0FFF);
        QCOMPARE(bench.sim().otp().word(0x1C00) & 0x2000, 0x2000);
    }

    // The jump makes the device reload its OTP; a failed one says why.
    void jumpToApplication()
    {
        ModeFlags::expert = true;
        DeviceBench bench(pimo());
        QVERIFY(bench.device);
        ShowReconfig dialog(nullptr, &bench.device->getDeviceId());
        bench.sim().clearTransactions();
        dialog.pbJumpToApp->click();
        QVERIFY(!dialog.isBusy());
        QCOMPARE(dialog.lStatus->text(), QString());
        const auto jumps = std::count_if(bench.sim().transactions().cbegin(),
            bench.sim().transactions().cend(),
            [](const QByteArray& t) { return !t.isEmpty() && quint8(t.at(0)) == 0xFC; });
        QCOMPARE(int(jumps), 1);

        bench.bench->bus.sim.adapter(serial)->removeDevice(address);
        dialog.pbJumpToApp->click();
        QVERIFY(!dialog.isBusy());
        QVERIFY(!dialog.lStatus->text().isEmpty());
    }
};

VRC_TEST_MAIN(TestShowReconfig)
#include "tst_showreconfig.moc"
