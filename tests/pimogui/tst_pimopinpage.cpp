#include "PimoPageFixture.h"

#include "Globals.h"
#include "PimoPinTab.h"
#include "PinStrapTables.h"
#include "PmBusManager.h"
#include "Util.h"

#include <QHeaderView>
#include <QtTest>

using namespace vrctest;

// The Pimo "Pin" page against the catalogue's RD5401P01 and its real model:
// what the feature words show, the strap tables, the detected indexes, the
// pad marker and the address tables.
class TestPimoPinPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
    }

    void init()
    {
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
        model->VOutPinConfig.setValue(0);
        model->CompPinConfig.setValue(0);
        model->UsePSPercent.setValue(false);
        model->Config0ResistorType.setValue(0);
        model->Config1ResistorType.setValue(0);
        pinPage = std::make_unique<PageInTabs<PimoPinTab>>(model);
        page = pinPage->page;
    }

    void cleanup()
    {
        pinPage.reset();
        ModeFlags::developer = false;
    }

    void normalView()
    {
        QVERIFY(!page->isHidden());
        QVERIFY(page->fPinTop->isHidden());
        QVERIFY(page->twPinOptions->isTabEnabled(0));
        QVERIFY(page->twPinOptions->isTabEnabled(1));
        QVERIFY(!page->gbPinStrap->isHidden());
        QVERIFY(!page->fStrapping->isHidden());
        QVERIFY(!page->twConfig0->isHidden());
        QVERIFY(!page->twConfig1->isHidden());
        QVERIFY(page->pbEquation->isHidden());
        QVERIFY(page->fConfigResistors->isHidden());
        QVERIFY(page->cUsePSPercent->isHidden());
        QVERIFY(page->fSummaryComps->isHidden());
        model->CompPinConfig.setValue(2);
        QVERIFY(!page->fSummaryComps->isHidden());
        QVERIFY(!page->gbAddrStrap->isHidden());
        QVERIFY(!page->fWiResistors->isHidden());
        QVERIFY(page->fWoResistors->isHidden());
        QVERIFY(page->pbShowPinPositions->isHidden());
        QVERIFY(!page->pbResensePins->isEnabled());
        QCOMPARE(page->lDetectedConfig0->text(), QStringLiteral("RVSet Index: <b>unknown</b>"));

        ModeFlags::developer = true;
        PageInTabs<PimoPinTab> developerPage(model);
        QVERIFY(!developerPage.page->pbShowPinPositions->isHidden());
    }

    void visibilityRules_data()
    {
        QTest::addColumn<int>("general");
        QTest::addColumn<int>("pinPage");
        // Letters of the shown parts: pad (d), functions (f), PWM, LSE, GPIO
        // (w, l, g), top frame (t), addressing (a), with and without resistors
        // (r, o), strapping (s), percentages (u), equation (e), series (z),
        // strapping frame (k), tables (b), the two sub-tabs enabled (1, 2).
        QTest::addColumn<QString>("shown");
        QTest::newRow("normal") << 0xE597 << 0x1C100 << "arskb12";
        QTest::newRow("advanced") << 0xE597 << 0xC100 << "arsukb12";
        QTest::newRow("expert") << 0xE597 << 0xF100 << "arsuezkb12";
        QTest::newRow("pins only") << 0 << 0x71 << "dfwlgtu";
        QTest::newRow("no general bits") << 0 << 0x1C300 << "rokb";
        QTest::newRow("nothing") << 0 << 0 << "u";
    }

    void visibilityRules()
    {
        QFETCH(int, general);
        QFETCH(int, pinPage);
        QFETCH(QString, shown);
        const PinPageRules::Visibility v = PinPageRules::visibility(general, pinPage);
        const QList<QPair<bool, char>> parts { { v.padPicture, 'd' }, { v.pinFunctions, 'f' },
            { v.pwm, 'w' }, { v.lse, 'l' }, { v.gpio, 'g' }, { v.pinTop, 't' },
            { v.addressing, 'a' }, { v.withResistors, 'r' }, { v.withoutResistors, 'o' },
            { v.strapping, 's' }, { v.usePercentages, 'u' }, { v.equation, 'e' },
            { v.resistorSeries, 'z' }, { v.strappingFrame, 'k' }, { v.tables, 'b' },
            { v.strappingTabEnabled, '1' }, { v.addressingTabEnabled, '2' } };
        QString actual;
        for (const auto& part : parts)
            actual += part.first ? QString(QChar(part.second)) : QString();
        QString expected = shown;
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        QCOMPARE(actual, expected);
    }

    void resistorSeries_data()
    {
        QTest::addColumn<double>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("row7");
        QTest::newRow("E8") << 2.0 << 8 << "22.000";
        QTest::newRow("E12") << 0.0 << 16 << "5.600";
        QTest::newRow("E96") << 1.0 << 30 << "";
        QTest::newRow("outside the series") << 7.0 << 0 << "--";
    }

    void resistorSeries()
    {
        QFETCH(double, type);
        QFETCH(int, rows);
        QFETCH(QString, row7);
        model->VOutPinConfig.setValue(1);
        model->Config0ResistorType.setValue(type);
        if (model->Config0ResistorType.value() != type) // the parameter clamps: a project file
            model->Config0ResistorType.setFromString(QString::number(type));
        QTableWidget* table = page->twConfig0;
        int shown = 0;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QString text = resistorText(table, row);
            QCOMPARE(table->isRowHidden(row), text == QStringLiteral("--"));
            shown += table->isRowHidden(row) ? 0 : 1;
        }
        QCOMPARE(shown, rows);
        QCOMPARE(table->rowCount(), 30);
        if (!row7.isEmpty())
            QCOMPARE(resistorText(table, 7), row7);
        if (type == 2.0) {
            const QStringList e8 { "0.000", "1.500", "3.300", "5.600", "8.200", "12.000", "15.000",
                "22.000" };
            for (int row = 0; row < e8.size(); ++row)
                QCOMPARE(resistorText(table, row), e8.at(row));
        }
        // The RTune table keeps its own series.
        QCOMPARE(resistorText(page->twConfig1, 15), QStringLiteral("27.000"));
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
        QTest::newRow("VOut RTune") << 2.0 << 0.0 << true << "0"
                                    << "023";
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
    }

    void cellsAndHeaders()
    {
        model->VOutPinConfig.setValue(2);
        QTableWidget* table = page->twConfig1;
        auto* scaling = page->findChild<QLineEdit*>(QStringLiteral("twConfig1_CompSca_row7"));
        QVERIFY(scaling);
        QCOMPARE(table->cellWidget(7, 5), scaling);
        QCOMPARE(page->findChildren<QWidget*>(QRegularExpression("^twConfig[01]_.*_row")).size(),
            2 * 30 * 6);
        const QStringList headers { QStringLiteral("k\u2126"), "VOut V", "VOut %",
            "VOut Information", "Comp.", "M" };
        for (int column = 0; column < headers.size(); ++column)
            QCOMPARE(table->horizontalHeaderItem(column)->text(), headers.at(column));
        QCOMPARE(table->columnWidth(0), 70);
        QCOMPARE(table->columnWidth(3), 200);
        // Edits reach the row's parameter.
        scaling->setText(QStringLiteral("1.5"));
        emit scaling->editingFinished();
        QCOMPARE(model->compScalingList.at(7)->value(), 1.5);
        auto* compensator = page->findChild<QLineEdit*>(QStringLiteral("twConfig0_CompSel_row3"));
        QVERIFY(compensator && compensator->isReadOnly());
    }

    void detectedIndexesAndReadOnlyVOut()
    {
        auto* vOut = page->findChild<QLineEdit*>(QStringLiteral("twConfig0_VOutCmd_row2"));
        auto* vOutPct = page->findChild<QLineEdit*>(QStringLiteral("twConfig1_VOutCmdPct_row4"));
        QVERIFY(vOut && vOutPct);
        QVERIFY(!vOut->isReadOnly());
        {
            SelectedPimoDevice device;
            // Stored configuration: parameter status marker and VRC_FGFREQ2.
            device.setRegister("VRC_FGFREQ2", 0x100);
            device.setRegister("CMC_MFR_PIN_CONFIG", 0x3C | 0x40);
            device.setIndexes(5, 3);
            device.setRegister("CMC_VOTPCS", 1);
            device.select();
            QVERIFY(device.device.isPreConfigured());
            QVERIFY(vOut->isReadOnly());
            QVERIFY(vOutPct->isReadOnly());
            QCOMPARE(
                page->lDetectedConfig0->text(), QStringLiteral("RVSet Index: <b>N/A (VOTP)</b>"));
            QCOMPARE(
                page->lDetectedConfig1->text(), QStringLiteral("RTune Index: <b>N/A (Tuning)</b>"));
        }
        // Deselected: editable again, the labels keep their texts.
        QVERIFY(!vOut->isReadOnly());
        QVERIFY(!vOutPct->isReadOnly());
        QCOMPARE(
            page->lDetectedConfig1->text(), QStringLiteral("RTune Index: <b>N/A (Tuning)</b>"));
    }

    void rowHighlight()
    {
        const QString tag = QStringLiteral("; background-color: Khaki;");
        QTableWidget* table = page->twConfig0;
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->selectionModel()->select(table->model()->index(4, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        for (int column = 0; column < 6; ++column)
            QCOMPARE(table->cellWidget(4, column)->styleSheet().count(tag), 1);
        QCOMPARE(table->cellWidget(3, 0)->styleSheet().count(tag), 0);
        page->whenRowSelected();
        QCOMPARE(table->cellWidget(4, 5)->styleSheet().count(tag), 1);
        table->selectionModel()->clearSelection();
        for (int column = 0; column < 6; ++column)
            QCOMPARE(table->cellWidget(4, column)->styleSheet().count(tag), 0);
    }

    void padMarker()
    {
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        page->refreshUi();
        page->whenFocusChanged(nullptr, page->cbGPIO);
        QVERIFY(!page->lPointer->isHidden());
        QCOMPARE(page->lPointer->pos(), getPadPinPosition(QStringLiteral("pad_5102.png"), 23));
        QLineEdit other;
        other.setObjectName(QStringLiteral("leVIn"));
        page->whenFocusChanged(page->cbGPIO, &other);
        QVERIFY(page->lPointer->isHidden());
        // The Pimo pad picture has no pin positions.
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
        page->refreshUi();
        page->whenFocusChanged(nullptr, page->cbGPIO);
        QVERIFY(page->lPointer->isHidden());
    }

    void addressTables()
    {
        QTableWidget* with = page->twWiResistors;
        QCOMPARE(with->rowCount(), 16);
        QCOMPARE(with->columnCount(), 8);
        QCOMPARE(with->item(0, 0)->text(), QStringLiteral("0x40"));
        QCOMPARE(with->item(0, 4)->text(), QStringLiteral("0x40"));
        QCOMPARE(with->item(1, 0)->text(), QStringLiteral("*0x01"));
        QCOMPARE(with->item(1, 0)->toolTip(),
            QStringLiteral("Address 0x01 (1) is reserved by standards and should not be used"));
        QCOMPARE(with->item(1, 0)->background().color(), QColor("Wheat"));
        QCOMPARE(with->item(0, 0)->toolTip(),
            QStringLiteral("Address 0x40 (64) is ADDR0 0.000k and ADDR1 0.000k"));
        QCOMPARE(with->verticalHeaderItem(2)->text(), QStringLiteral("1.2k"));
        QCOMPARE(with->verticalHeaderItem(1)->text(), QStringLiteral("0.680k"));
        int reserved = 0;
        for (int row = 0; row < with->rowCount(); ++row) {
            for (int column = 0; column < with->columnCount(); ++column)
                reserved += with->item(row, column)->text().startsWith('*') ? 1 : 0;
        }
        QCOMPARE(reserved, 20);
        QVERIFY(!page->lWiResistors->isHidden());

        QTableWidget* without = page->twWoResistors;
        QCOMPARE(without->item(0, 0)->text(), QStringLiteral("0x40"));
        QCOMPARE(without->item(1, 0)->text(), QStringLiteral("0x0F"));
        QCOMPARE(without->item(0, 1)->text(), QStringLiteral("0x30"));
        QCOMPARE(without->item(1, 1)->text(), QStringLiteral("0x3F"));
        QVERIFY(page->lWoResistors->isHidden());
    }

private:
    static QString resistorText(QTableWidget* table, int row)
    {
        auto* edit = qobject_cast<QLineEdit*>(table->cellWidget(row, 0));
        return edit ? edit->text() : QString();
    }

    static QString shownColumns(QTableWidget* table)
    {
        QString shown;
        for (int column = 0; column < table->columnCount(); ++column)
            shown += table->isColumnHidden(column) ? QString() : QString::number(column);
        return shown;
    }

    PimoDataModel* model = nullptr;
    std::unique_ptr<PageInTabs<PimoPinTab>> pinPage;
    PimoPinTab* page = nullptr;
};

QTEST_MAIN(TestPimoPinPage)
#include "tst_pimopinpage.moc"
