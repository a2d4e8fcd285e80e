#include "BelvantaPageFixture.h"

#include "BelvantaOtpMap.h"
#include "BelvantaPinTab.h"
#include "CutCaptions.h"
#include "Device.h"
#include "DeviceManager.h"
#include "Globals.h"
#include "Helpers.h"
#include "PinStrapTables.h"
#include "SDeviceInfo.h"
#include "Settings.h"
#include "Util.h"

#include <QHeaderView>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

// A selected Belvanta device whose register image carries the given
// pin-strap registers; unselected again when it goes.
struct SelectedStrapDevice {
    SelectedStrapDevice() : device(QStringLiteral("RM6COM0001"), 0x41)
    {
        SDeviceInfo& info = device.getDeviceInfo();
        info.deviceType = 4;
        info.mfrModel = QStringLiteral("RM6430L02");
        info.mfrRevision = currentGlobalModel->revision->toString();
        info.globalModel = getGlobalModel(4, false);
    }
    ~SelectedStrapDevice()
    {
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
    }

    void setRegister(const char* name, int value)
    {
        SDeviceInfo& info = device.getDeviceInfo();
        const int address = deviceRegAddress(4, QLatin1String(name), true, info.mfrRevision);
        QVERIFY(address >= 0);
        info.registers[address] = value;
    }

    // A stored configuration: the OTP's configuration marker and VRC_FGFREQ2.
    void storeConfiguration()
    {
        const auto* map = qobject_cast<BelvantaOtpMap*>(getGlobalModel(4, false)->otpMap);
        QVERIFY(map);
        device.getDeviceInfo().otp[map->PARAM_STATUS.startAddress()] = 0x0006;
        setRegister("VRC_FGFREQ2", 0x100);
    }

    void select() { DeviceManager::instance()->selectDevice(&device); }

    Device device;
};

QString resistorText(QTableWidget* table, int row)
{
    auto* edit = qobject_cast<QLineEdit*>(table->cellWidget(row, 0));
    return edit ? edit->text() : QString();
}

QString shownColumns(QTableWidget* table)
{
    QString shown;
    for (int column = 0; column < table->columnCount(); ++column)
        shown += table->isColumnHidden(column) ? QString() : QString::number(column);
    return shown;
}

QStringList shownResistors(QTableWidget* table)
{
    QStringList shown;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!table->isRowHidden(row))
            shown << resistorText(table, row);
    }
    return shown;
}

// The program's look under X for as long as it lives.
struct DemoLook {
    DemoLook() { useDemoLook(); }
    ~DemoLook()
    {
        QApplication::setStyle(style);
        QApplication::setFont(font);
    }

    const QString style = QApplication::style()->objectName();
    const QFont font = QApplication::font();
};

} // namespace

// The Belvanta "Pin" page against the catalogue's RM6430L02 and its real
// model: what the feature words show, the strap tables, the detected indexes,
// the pad marker and the address tables.
class TestBelvantaPinPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadSettings(nullptr);
        model = currentBelvantaModel();
        QVERIFY(model);
    }

    void init()
    {
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        model->VOutPinConfig.setValue(0);
        model->CompPinConfig.setValue(0);
        model->UsePSPercent.setValue(false);
        model->Config0ResistorType.setValue(0);
        model->Config1ResistorType.setValue(0);
        pinPage = std::make_unique<PageInTabs<BelvantaPinTab>>(model);
        page = pinPage->page;
    }

    void cleanup()
    {
        pinPage.reset();
        ModeFlags::developer = false;
    }

    void normalView_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::newRow("RM6430L02") << "RM6430L02";
        QTest::newRow("RM6560") << "RM6560";
    }

    void normalView()
    {
        QFETCH(QString, deviceModel);
        setGlobalModel(deviceModel, QString(), true);
        QCOMPARE(page->objectName(), QStringLiteral("Pin"));
        QCOMPARE(pinPage->tabs.indexOf(page), 0);
        QVERIFY(page->fPinTop->isHidden());
        QVERIFY(page->twPinOptions->isTabEnabled(0));
        QVERIFY(page->twPinOptions->isTabEnabled(1));
        QVERIFY(!page->gbPinStrap->isHidden());
        QVERIFY(!page->fStrapping->isHidden());
        QVERIFY(!page->twConfig0->isHidden());
        QVERIFY(!page->twConfig1->isHidden());
        QVERIFY(!page->pbResensePins->isHidden());
        QVERIFY(page->pbEquation->isHidden());
        QVERIFY(page->fConfigResistors->isHidden());
        QVERIFY(page->cUsePSPercent->isHidden());
        QVERIFY(page->cUsePSPercent->property("OverlayGroupBoxTitle").toBool());
        QVERIFY(page->fSummaryComps->isHidden());
        model->CompPinConfig.setValue(2);
        QVERIFY(!page->fSummaryComps->isHidden());
        QVERIFY(!page->gbAddrStrap->isHidden());
        QVERIFY(!page->fWiResistors->isHidden());
        QVERIFY(page->fWoResistors->isHidden());
        QVERIFY(page->pbShowPinPositions->isHidden());
        QVERIFY(!page->pbResensePins->isEnabled());
        QCOMPARE(page->lDetectedConfig0->text(), QStringLiteral("RVSet Index: <b>unknown</b>"));
        QCOMPARE(page->lDetectedConfig1->text(), QStringLiteral("RTune Index: <b>unknown</b>"));

        // A model without feature words takes the page out of the tabs; the
        // catalogue's model brings it back.
        globalDeviceModel.setValue(QStringLiteral("RM9999X99"));
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(pinPage->tabs.indexOf(page), -1);
        setGlobalModel(deviceModel, QString(), true);
        QCOMPARE(pinPage->tabs.indexOf(page), 0);

        ModeFlags::developer = true;
        PageInTabs<BelvantaPinTab> developerPage(model);
        QVERIFY(!developerPage.page->pbShowPinPositions->isHidden());
    }

    void resistorSeries_data()
    {
        QTest::addColumn<double>("type");
        QTest::addColumn<QStringList>("resistors");
        const QStringList e12 { "0.000", "0.680", "1.200", "1.800", "2.700", "3.900", "4.700",
            "5.600", "6.800", "8.200", "10.000", "12.000", "15.000", "18.000", "22.000",
            "27.000" };
        QStringList e96 { "0.000", "0.392", "0.576", "0.787", "1.000", "1.240", "1.500", "1.780",
            "2.100", "2.430", "2.800", "3.240", "3.740", "4.220", "4.750", "5.360", "6.040",
            "6.810", "7.680", "8.660", "9.530", "10.500", "11.800", "13.000", "14.300", "15.800",
            "17.400", "19.100", "21.000", "23.200" };
        QTest::newRow("E12") << 0.0 << e12;
        QTest::newRow("E96") << 1.0 << e96;
        QTest::newRow("E8") << 2.0 << QStringList { "0.000", "1.500", "3.300", "5.600", "8.200",
            "12.000", "15.000", "22.000" };
        // A project file's value outside the series: no resistors at all.
        QTest::newRow("above the series") << 3.0 << QStringList();
        QTest::newRow("negative") << -1.0 << QStringList();
    }

    void resistorSeries()
    {
        QFETCH(double, type);
        QFETCH(QStringList, resistors);
        model->VOutPinConfig.setValue(1);
        model->CompPinConfig.setValue(1);
        model->Config0ResistorType.setValue(type);
        QCOMPARE(model->Config0ResistorType.value(), type);
        QTableWidget* table = page->twConfig0;
        QCOMPARE(table->rowCount(), 30);
        QCOMPARE(shownResistors(table), resistors);
        for (int row = resistors.size(); row < table->rowCount(); ++row)
            QCOMPARE(resistorText(table, row), QStringLiteral("--"));
        QCOMPARE(table->isEnabled(), !resistors.isEmpty());
        // The RTune table keeps its own series, the address table the fixed
        // E12 values.
        QCOMPARE(shownResistors(page->twConfig1).size(), 16);
        QCOMPARE(page->twWiResistors->rowCount(), 16);
        QCOMPARE(page->twWiResistors->verticalHeaderItem(15)->text(), QStringLiteral("27.0k"));
    }

    void columns_data()
    {
        QTest::addColumn<double>("vOutPin");
        QTest::addColumn<double>("compPin");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("columns0");
        QTest::addColumn<QString>("columns1");
        QTest::newRow("both disabled") << 0.0 << 0.0 << false << "0"
                                       << "0";
        QTest::newRow("VOut RVSet, comp RTune") << 1.0 << 2.0 << false << "013"
                                                << "045";
        QTest::newRow("percentages") << 1.0 << 2.0 << true << "023"
                                     << "045";
        QTest::newRow("both on RVSet") << 1.0 << 1.0 << false << "01345"
                                       << "0";
    }

    void columns()
    {
        QFETCH(double, vOutPin);
        QFETCH(double, compPin);
        QFETCH(bool, percent);
        QFETCH(QString, columns0);
        QFETCH(QString, columns1);
        model->VOutPinConfig.setValue(vOutPin);
        model->CompPinConfig.setValue(compPin);
        model->UsePSPercent.setValue(percent);
        QCOMPARE(shownColumns(page->twConfig0), columns0);
        QCOMPARE(shownColumns(page->twConfig1), columns1);
        QCOMPARE(page->twConfig0->isEnabled(), columns0 != QStringLiteral("0"));
        QCOMPARE(page->twConfig1->isEnabled(), columns1 != QStringLiteral("0"));
        QCOMPARE(page->fSummaryComps->isHidden(), compPin == 0.0);
    }

    void cellsAndHeaders()
    {
        model->CompPinConfig.setValue(2);
        QTableWidget* table = page->twConfig1;
        auto* scaling = page->findChild<QLineEdit*>(QStringLiteral("twConfig1_CompSca_row7"));
        QVERIFY(scaling);
        QCOMPARE(table->cellWidget(7, 5), scaling);
        QCOMPARE(page->findChildren<QWidget*>(QRegularExpression("^twConfig[01]_.*_row")).size(),
            2 * 30 * 6);
        QCOMPARE(table->columnCount(), 6);
        const QStringList headers { QStringLiteral("k\u2126"), "VOut V", "VOut %",
            "VOut Information", "Comp.", "M" };
        for (int column = 0; column < headers.size(); ++column) {
            QCOMPARE(table->horizontalHeaderItem(column)->text(), headers.at(column));
            QVERIFY(table->horizontalHeaderItem(column)->font().bold());
            table->setColumnHidden(column, false); // a hidden column has no width
            QCOMPARE(table->columnWidth(column), column == 3 ? 200 : 70);
        }
        // Edits reach the row's parameter, both tables show the same rows.
        scaling->setText(QStringLiteral("1.5"));
        emit scaling->editingFinished();
        QCOMPARE(model->compScalingList.at(7)->value(), 1.5);
        auto* sameRow = page->findChild<QLineEdit*>(QStringLiteral("twConfig0_CompSca_row7"));
        QVERIFY(sameRow);
        QCOMPARE(sameRow->text().toDouble(), 1.5);
        auto* compensator = page->findChild<QLineEdit*>(QStringLiteral("twConfig0_CompSel_row3"));
        QVERIFY(compensator && compensator->isReadOnly());
        auto* resistor = page->findChild<QLineEdit*>(QStringLiteral("twConfig0_Resistor_row3"));
        QVERIFY(resistor && resistor->isReadOnly());
    }

    void detectedIndexes_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("pinConfig");
        QTest::addColumn<int>("votpcs");
        QTest::addColumn<QString>("rvSet");
        QTest::addColumn<QString>("rTune");
        // Pin config bits: 3 RVSet E96, 5 RVSet known, 2 RTune E96, 4 RTune
        // known, 6 tuning.
        QTest::newRow("stored, E96 and known") << true << 0x3C << 0 << "7 (E96)"
                                               << "3 (E96)";
        QTest::newRow("stored, E12 and unknown") << true << 0x20 << 0 << "7 (E12)"
                                                 << "N/A (unknown)";
        QTest::newRow("not stored") << false << 0x3C << 0 << "N/A (unknown)"
                                    << "N/A (unknown)";
        QTest::newRow("VOTP with tuning") << true << 0x7C << 1 << "N/A (VOTP)"
                                          << "N/A (Tuning)";
        QTest::newRow("VOTP without tuning") << true << 0x3C << 1 << "N/A (VOTP)"
                                             << "N/A (VOTP)";
    }

    void detectedIndexes()
    {
        QFETCH(bool, stored);
        QFETCH(int, pinConfig);
        QFETCH(int, votpcs);
        QFETCH(QString, rvSet);
        QFETCH(QString, rTune);
        model->VOutPinConfig.setValue(1);
        auto* vOut = page->findChild<QLineEdit*>(QStringLiteral("twConfig0_VOutCmd_row2"));
        auto* vOutPct = page->findChild<QLineEdit*>(QStringLiteral("twConfig1_VOutCmdPct_row4"));
        QVERIFY(vOut && vOutPct);
        QVERIFY(!vOut->isReadOnly());
        {
            SelectedStrapDevice device;
            if (stored)
                device.storeConfiguration();
            device.setRegister("CMC_MFR_PIN_CONFIG", pinConfig);
            device.setRegister("CMC_RVSET_RTUNE_INDECES", (7 << 8) | 3);
            device.setRegister("CMC_VOTPCS", votpcs);
            device.select();
            QCOMPARE(device.device.isPreConfigured(), stored);
            QCOMPARE(vOut->isReadOnly(), stored);
            QCOMPARE(vOutPct->isReadOnly(), stored);
            QCOMPARE(page->lDetectedConfig0->text(), QStringLiteral("RVSet Index: <b>%1</b>").arg(rvSet));
            QCOMPARE(page->lDetectedConfig1->text(), QStringLiteral("RTune Index: <b>%1</b>").arg(rTune));
            // Neither a firmware check nor a loaded configuration yet.
            QVERIFY(!page->pbResensePins->isEnabled());
        }
        // Deselected: editable again, the labels keep their texts.
        QVERIFY(!vOut->isReadOnly());
        QVERIFY(!vOutPct->isReadOnly());
        QCOMPARE(page->lDetectedConfig0->text(), QStringLiteral("RVSet Index: <b>%1</b>").arg(rvSet));
        QCOMPARE(page->lDetectedConfig1->text(), QStringLiteral("RTune Index: <b>%1</b>").arg(rTune));
    }

    void layout_data()
    {
        QTest::addColumn<int>("vOutPinConfig");
        QTest::addColumn<int>("compPinConfig");
        QTest::addColumn<double>("series");
        QTest::newRow("disabled") << 0 << 0 << 0.0;
        QTest::newRow("strapped") << 1 << 2 << 0.0;
        QTest::newRow("both on RVSet, E96") << 1 << 1 << 1.0;
        QTest::newRow("both on RTune, E96") << 2 << 2 << 1.0;
    }

    // Each heading with its detected index under it sits right over its
    // table, the tables side by side within the group, and the strap combo
    // boxes stand at the top beside the tables.
    void layout()
    {
        QFETCH(int, vOutPinConfig);
        QFETCH(int, compPinConfig);
        QFETCH(double, series);
        model->VOutPinConfig.setValue(vOutPinConfig);
        model->CompPinConfig.setValue(compPinConfig);
        model->Config0ResistorType.setValue(series);
        model->Config1ResistorType.setValue(series);
        pinPage->tabs.resize(1100, 900);
        pinPage->tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pinPage->tabs));
        QWidget* box = page->gbPinStrap;
        const auto at
            = [box](const QWidget* w) { return QRect(w->mapTo(box, QPoint()), w->size()); };
        const auto text = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4")
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height());
        };
        const struct {
            QWidget* heading;
            QWidget* index;
            QTableWidget* table;
        } columns[] { { page->label_9, page->lDetectedConfig0, page->twConfig0 },
            { page->label_10, page->lDetectedConfig1, page->twConfig1 } };
        for (const auto& column : columns) {
            const QRect heading = at(column.heading);
            const QRect index = at(column.index);
            const QRect table = at(column.table);
            const QString where = column.heading->objectName() + ' ' + text(heading) + ", "
                + column.table->objectName() + ' ' + text(table);
            QVERIFY2(qAbs(heading.left() - table.left()) <= 4, qPrintable(where));
            QVERIFY2(table.bottom() < box->height() - 4, qPrintable(where));
            // The index between the heading and the table.
            QVERIFY2(index.top() >= heading.bottom() - 2 && index.bottom() < table.top()
                    && table.top() - heading.bottom() <= index.height() + 10
                    && index.left() >= heading.left() - 4,
                qPrintable(where + ", index " + text(index)));
        }
        // A clear gap between the first column's index and the second heading;
        // the second table within the group.
        QVERIFY(at(page->label_10).left() - at(page->lDetectedConfig0).right() > 12);
        QVERIFY(at(page->twConfig0).right() < at(page->twConfig1).left());
        QVERIFY2(at(page->twConfig1).right() < box->width(), qPrintable(text(at(page->twConfig1))));

        const QRect vOut = at(page->cbVOutPinConfig);
        const QRect comp = at(page->cbCompPinConfig);
        const QRect firstTable = at(page->twConfig0);
        QVERIFY2(vOut.right() < firstTable.left(), qPrintable(text(vOut)));
        QVERIFY2(qAbs(at(page->label_3).top() - firstTable.top()) <= 20,
            qPrintable(text(at(page->label_3)) + " against " + text(firstTable)));
        QVERIFY2(
            comp.top() > vOut.bottom() && comp.top() - vOut.bottom() < 40, qPrintable(text(comp)));

        // A strap configuration shows the compensators' summary whole, at the
        // look the program has under X, beside the first table.
        QCOMPARE(page->lSummaryComps->isVisibleTo(box), compPinConfig != 0);
        if (compPinConfig != 0) {
            const DemoLook look;
            QTest::qWait(0);
            const QString cut = cutCaption(*page->lSummaryComps, *box);
            QVERIFY(page->lSummaryComps->text().contains(QLatin1String("Comp0 - ")));
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
            QVERIFY2(at(page->lSummaryComps).right() < firstTable.left(),
                qPrintable(text(at(page->lSummaryComps))));
            // Room too for the longer state of each line and for every line.
            const QLabel* summary = page->lSummaryComps;
            const QString unused = QString(summary->text())
                                       .replace(QLatin1String("empty"), QLatin1String("not used"));
            QVERIFY2(summary->fontMetrics().size(0, unused).width()
                    <= summary->contentsRect().width() - 2 * summary->margin(),
                qPrintable(unused));
            QVERIFY2(
                summary->sizeHint().height() <= summary->height(), qPrintable(text(at(summary))));
        }
    }

    void rowHighlight()
    {
        const QString tag = QStringLiteral("; background-color: Khaki;");
        QTableWidget* table = page->twConfig0;
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->selectionModel()->select(table->model()->index(3, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        for (int column = 0; column < 6; ++column)
            QCOMPARE(table->cellWidget(3, column)->styleSheet().count(tag), 1);
        QCOMPARE(table->cellWidget(2, 0)->styleSheet().count(tag), 0);
        QCOMPARE(page->twConfig1->cellWidget(3, 0)->styleSheet().count(tag), 0);
        page->whenRowSelected();
        QCOMPARE(table->cellWidget(3, 5)->styleSheet().count(tag), 1);
        table->selectionModel()->clearSelection();
        for (int column = 0; column < 6; ++column)
            QCOMPARE(table->cellWidget(3, column)->styleSheet().count(tag), 0);
    }

    void padMarker_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<QString>("pad");
        QTest::newRow("RM6430L02") << "RM6430L02" << "pad_5102.png";
        QTest::newRow("RM6560") << "RM6560" << "pad_5201.png";
    }

    void padMarker()
    {
        QFETCH(QString, deviceModel);
        QFETCH(QString, pad);
        setGlobalModel(deviceModel, QString(), true);
        QCOMPARE(page->lPinPad->pixmap(Qt::ReturnByValue).toImage(),
            QPixmap(getImagePath(pad)).toImage());
        page->whenFocusChanged(nullptr, page->cbConfig0ResistorType);
        QVERIFY(!page->lPointer->isHidden());
        QCOMPARE(page->lPointer->pos(), getPadPinPosition(pad, 15));
        page->whenFocusChanged(page->cbConfig0ResistorType, page->cbConfig1ResistorType);
        QVERIFY(!page->lPointer->isHidden());
        QCOMPARE(page->lPointer->pos(), getPadPinPosition(pad, 16));
        page->whenFocusChanged(page->cbConfig1ResistorType, page->twConfig0->cellWidget(2, 0));
        QVERIFY(page->lPointer->isHidden());
    }

    void addressTables()
    {
        QTableWidget* with = page->twWiResistors;
        QCOMPARE(with->rowCount(), 16);
        QCOMPARE(with->columnCount(), 8);
        const QStringList rows { "0.000k", "0.680k", "1.2k", "1.8k", "2.7k", "3.9k", "4.7k",
            "5.6k", "6.8k", "8.2k", "10.0k", "12.0k", "15.0k", "18.0k", "22.0k", "27.0k" };
        QSet<QString> reserved;
        for (int row = 0; row < with->rowCount(); ++row) {
            QCOMPARE(with->verticalHeaderItem(row)->text(), rows.at(row));
            for (int column = 0; column < with->columnCount(); ++column) {
                QString text = with->item(row, column)->text();
                if (text.startsWith('*'))
                    reserved << text.remove(0, 1);
                const int expected = row == 0 && column == 0 ? 0x40 : 16 * column + row;
                QCOMPARE(text, QStringLiteral("0x%1").arg(expected, 2, 16, QChar('0')).toUpper().replace("0X", "0x"));
            }
        }
        for (int column = 0; column < with->columnCount(); ++column)
            QCOMPARE(with->horizontalHeaderItem(column)->text(), rows.at(column));
        QCOMPARE(with->item(0, 4)->text(), QStringLiteral("0x40"));
        QSet<QString> expectedReserved { "0x0C", "0x28", "0x37", "0x61" };
        for (int address : { 1, 2, 3, 4, 5, 6, 7, 8, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F })
            expectedReserved << QStringLiteral("0x%1").arg(address, 2, 16, QChar('0')).toUpper().replace("0X", "0x");
        QCOMPARE(reserved, expectedReserved);
        QVERIFY(!page->lWiResistors->isHidden());
        QCOMPARE(page->lWiResistors->text(), QStringLiteral("*Reserved by standards"));

        QTableWidget* without = page->twWoResistors;
        QCOMPARE(without->item(0, 0)->text(), QStringLiteral("0x40"));
        QCOMPARE(without->item(1, 0)->text(), QStringLiteral("0x0F"));
        QCOMPARE(without->item(0, 1)->text(), QStringLiteral("0x30"));
        QCOMPARE(without->item(1, 1)->text(), QStringLiteral("0x3F"));
        QVERIFY(page->lWoResistors->isHidden());
    }

    void formTextsAndFocusOrder()
    {
        QCOMPARE(page->twPinOptions->tabText(0), QStringLiteral("Pin Strapping"));
        QCOMPARE(page->twPinOptions->tabText(1), QStringLiteral("PmBus Addressing"));
        QCOMPARE(page->twPinOptions->tabPosition(), QTabWidget::East);
        QCOMPARE(page->twPinOptions->currentIndex(), 0);
        QCOMPARE(page->pbResensePins->text(), QStringLiteral("Re-sense Pins"));
        QCOMPARE(page->pbEquation->text(), QStringLiteral("Equation"));
        const QStringList order { "cbPWM", "cbLSE", "cbGPIO", "pbShowPinPositions",
            "cUsePSPercent", "pbResensePins", "pbEquation", "cbConfig0ResistorType",
            "cbConfig1ResistorType", "cbVOutPinConfig", "cbCompPinConfig", "twConfig0",
            "twConfig1" };
        QCOMPARE(focusOrder(page->cbPWM, order), order);
        // The series combo boxes offer the model's options.
        QCOMPARE(page->cbConfig0ResistorType->count(), 3);
    }

private:
    BelvantaDataModel* model = nullptr;
    std::unique_ptr<PageInTabs<BelvantaPinTab>> pinPage;
    BelvantaPinTab* page = nullptr;
};

QTEST_MAIN(TestBelvantaPinPage)
#include "tst_belvantapinpage.moc"
