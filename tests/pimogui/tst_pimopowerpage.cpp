#include "PimoPageFixture.h"

#include "CapacitorGroup.h"
#include "DMWOverlay.h"
#include "DeferredRefresh.h"
#include "PimoPowerSummary.h"
#include "PimoPowerTab_user.h"
#include "PmBusManager.h"

#include <QtTest>

using namespace vrctest;

// The user "Power Stage" page: its bindings, the pin-strap and capacitor
// summaries from a selected device, its picture and its refreshes.
class TestPimoPowerPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
    }

    void init()
    {
        model->VOutPinConfig.setValue(1);
        model->CompPinConfig.setValue(2);
        model->UseR2Div.setValue(true);
        for (DMTDouble& scaling : model->compScalings)
            scaling.setValue(1);
    }

    void pinStrapLinesWithoutDevice_data()
    {
        QTest::addColumn<double>("vOutPin");
        QTest::addColumn<double>("compPin");
        QTest::addColumn<QString>("rvSet");
        QTest::addColumn<QString>("rTune");
        QTest::newRow("both disabled") << 0.0 << 0.0 << "Disabled"
                                       << "Disabled";
        QTest::newRow("both enabled") << 1.0 << 2.0 << "unknown"
                                      << "unknown";
    }

    void pinStrapLinesWithoutDevice()
    {
        QFETCH(double, vOutPin);
        QFETCH(double, compPin);
        QFETCH(QString, rvSet);
        QFETCH(QString, rTune);
        PageInTabs<PimoPowerTab_user> fixture(model);
        model->VOutPinConfig.setValue(vOutPin);
        model->CompPinConfig.setValue(compPin);
        fixture.page->refreshUi();
        QCOMPARE(fixture.page->lRVSet->text(), rvSet);
        QCOMPARE(fixture.page->lRTune->text(), rTune);
        QCOMPARE(fixture.page->lCapacitorDetails->text(),
            QStringLiteral("<b>Capacitor set: no RTune selection known</b>"));
    }

    void validRVSetNamesItsRow()
    {
        SelectedPimoDevice device;
        device.setRegister("VRC_FGFREQ2", 1);
        device.setRegister("CMC_MFR_PIN_CONFIG", (1 << 3) | (1 << 5));
        device.setIndexes(5, 0);
        model->vOutCmds[5].setValue(1.2);
        QCOMPARE(model->vOutCmds[5].value(), 1.2);
        PageInTabs<PimoPowerTab_user> fixture(model);
        device.select();
        fixture.page->refreshUi();
        QCOMPARE(fixture.page->lRVSet->text(), QStringLiteral("[Index: 5 (E96)] 1.2V"));
    }

    void tuningRTuneNamesCompensatorAndScaling()
    {
        SelectedPimoDevice device;
        device.setRegister("CMC_VOTPCS", 1);
        device.setRegister("CMC_MFR_PIN_CONFIG", (1 << 4) | (1 << 6));
        // The model spreads the compensators over the used rows whenever a
        // selection is set: take a row that selects compensator 2.
        model->CompPinRows.setValue(10);
        model->compSelections[0].setValue(4);
        int row = 0;
        while (row < 29 && model->compSelections[row].value() != 2)
            ++row;
        QCOMPARE(model->compSelections[row].value(), 2.0);
        device.setIndexes(0, row);
        model->compScalings[row].setValue(1.5);
        QCOMPARE(model->compScalings[row].value(), 1.5);
        PageInTabs<PimoPowerTab_user> fixture(model);
        device.select();
        fixture.page->refreshUi();
        QCOMPARE(fixture.page->lRTune->text(),
            QStringLiteral("[Index: N/A (Tuning)] Comp2 scaled by 1.5"));
        QVERIFY(fixture.page->lCapacitorDetails->text().startsWith(
            QStringLiteral("<b>Capacitor set for compensator 2 defined as:</b><ul>")));
    }

    // Five-bit fields reach 31, the table ends at row 29.
    void indexBeyondTheTableIsNamedNotRead()
    {
        SelectedPimoDevice device;
        device.setRegister("VRC_FGFREQ2", 1);
        device.setRegister("CMC_MFR_PIN_CONFIG", (1 << 4) | (1 << 5));
        device.setIndexes(30, 31);
        PageInTabs<PimoPowerTab_user> fixture(model);
        device.select();
        fixture.page->refreshUi();
        QCOMPARE(
            fixture.page->lRVSet->text(), QStringLiteral("[Index: 30 (E12)] outside the table"));
        QCOMPARE(
            fixture.page->lRTune->text(), QStringLiteral("[Index: 31 (E12)] outside the table"));
        QCOMPARE(fixture.page->lCapacitorDetails->text(),
            QStringLiteral("<b>Capacitor set: no capacitor set</b>"));
    }

    void dividers()
    {
        PageInTabs<PimoPowerTab_user> fixture(model);
        model->R1Div.setValue(1500);
        model->UseR2Div.setValue(false);
        model->R1VIn.setValue(9100);
        fixture.page->refreshUi();
        QCOMPARE(fixture.page->lR1Div->text(), QStringLiteral("1500 \u2126"));
        QCOMPARE(fixture.page->lR2Div->text(), QStringLiteral("open circuit"));
        QCOMPARE(fixture.page->lR1VIn->text(), QStringLiteral("9100 \u2126"));
        model->UseR2Div.setValue(true);
        fixture.page->refreshUi();
        QCOMPARE(
            fixture.page->lR2Div->text(), QStringLiteral("%1 \u2126").arg(model->R2Div.value()));
    }

    void capacitorText_data()
    {
        QTest::addColumn<double>("selection");
        QTest::addColumn<double>("scaling");
        QTest::addColumn<QString>("totals");
        QTest::addColumn<QString>("scaled");
        QTest::newRow("unscaled") << 1.0 << 1.0 << "200 " << QString();
        QTest::newRow("half") << 1.0 << 0.5 << "200 "
                              << "<b>Scaling by a factor of 0.5 gives:</b><br><br>&nbsp;&nbsp;100 ";
        QTest::newRow("cleared row") << 1.0 << 0.0 << "200 " << QString();
        QTest::newRow("negative") << 1.0 << -2.0 << "200 " << QString();
        QTest::newRow("beyond the sets") << 7.0 << 1.0 << QString() << QString();
    }

    // Against the model's own capacitor sets: totals are summed, then cut.
    void capacitorText()
    {
        QFETCH(double, selection);
        QFETCH(double, scaling);
        QFETCH(QString, totals);
        QFETCH(QString, scaled);
        SCompCap& set = *model->capacitorList.at(1);
        set.mlccGroup1.CxTotal.setValue(99.9);
        set.mlccGroup2.CxTotal.setValue(100.8);
        set.polyalGroup.CxTotal.setValue(0);
        set.mlccGroup1.RxTotal.setValue(3);
        set.mlccGroup2.RxTotal.setValue(2);
        set.polyalGroup.RxTotal.setValue(1);
        QList<DMTDouble*> selections = { nullptr, nullptr };
        QList<DMTDouble*> scalings = { nullptr, nullptr };
        DMTDouble selectionValue, scalingValue;
        selectionValue.init(nullptr, "s", "s", "", "", false, 0, -1, -1, 6, 3, -1, -1);
        scalingValue.init(nullptr, "k", "k", "", "", false, 1, -1, -1, 6, 3, -1, -1);
        selectionValue.setValue(selection);
        scalingValue.setValue(scaling);
        selections << &selectionValue;
        scalings << &scalingValue;
        PinStrapIndex rTune;
        rTune.known = true;
        rTune.index = 2;

        const QString text
            = PimoPowerSummary::capacitorText(rTune, selections, scalings, model->capacitorList);
        if (totals.isEmpty()) {
            QCOMPARE(text,
                QStringLiteral(
                    "<b>Capacitor set for compensator 7 defined as:</b> no capacitor set"));
            return;
        }
        const QString units = set.mlccGroup1.CxTotal.units();
        QVERIFY2(text.contains(QStringLiteral("</ul>200 %1 total capacitance, 6 ").arg(units)),
            qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral("Scaling by a factor")), !scaled.isEmpty());
        if (!scaled.isEmpty()) {
            QVERIFY2(text.contains(scaled + units + QStringLiteral(" total capacitance, 12 ")),
                qPrintable(text));
        }
    }

    void pictureAndNames()
    {
        PageInTabs<PimoPowerTab_user> fixture(model);
        QCOMPARE(
            fixture.page->lModelName->text(), QStringLiteral("<b><center>RD5401P01</center></b>"));
        QVERIFY(!fixture.page->lModelName->isHidden());
        QVERIFY(fixture.page->lDriverName->isHidden());
        const QImage shown = fixture.page->iPowerStage->pixmap(Qt::ReturnByValue).toImage();
        const QImage expected(QStringLiteral(":/output/images/powStg_RM67xx_4Phases.png"));
        QVERIFY(!expected.isNull());
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
            expected.convertToFormat(QImage::Format_ARGB32));
    }

    void bindingsAndPinStrapCover()
    {
        PageInTabs<PimoPowerTab_user> fixture(model);
        QCOMPARE(fixture.page->leVIn->dmt(), &model->VIn);
        QCOMPARE(fixture.page->leVOut->dmt(), &model->VOut);
        QCOMPARE(fixture.page->leVOutMarginHighPct->dmt(), &model->VOutMarginHighPct);
        QCOMPARE(fixture.page->leVOutMarginLowPct->dmt(), &model->VOutMarginLowPct);
        auto* cover = fixture.page->leVOut->parentWidget()->findChild<DMWOverlay*>();
        QVERIFY(cover);
        model->VOutPinConfig.setValue(0);
        QVERIFY(cover->isHidden());
        model->VOutPinConfig.setValue(1);
        QVERIFY(!cover->isHidden());
        QCOMPARE(cover->geometry(), fixture.page->leVOut->geometry());
        QCOMPARE(cover->text(), model->VOut.toString());
        QVERIFY(cover->toolTip().startsWith(
            QStringLiteral("This is inaccessible because VOUT has been pin strapped")));
    }

    // However the replies arrive, and whoever asked, one refresh per pass.
    void everyReplyRefreshesOnce()
    {
        PageInTabs<PimoPowerTab_user> fixture(model);
        auto* refresh = fixture.page->findChild<DeferredRefresh*>();
        QVERIFY(refresh);
        QSignalSpy refreshes(refresh, &DeferredRefresh::refresh);
        int stranger = 0;
        SDeviceId id;
        SDeviceInfo info;
        emit PmBusManager::instance()->discoverDeviceDone(&stranger, id, info, QString());
        QTRY_COMPARE(refreshes.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(refreshes.count(), 1);

        SelectedPimoDevice device;
        emit PmBusManager::instance()->virtualOtpSequenceDone(
            nullptr, id, QMap<int, int>(), QList<int>(), info, QString());
        emit DeviceManager::instance()->deviceInfoChanged(device.device);
        QTRY_COMPARE(refreshes.count(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(refreshes.count(), 2);

        // A project load sets every capacitor value.
        for (SCompCap* set : qAsConst(model->capacitorList))
            set->mlccGroup1.Cx.setValue(set->mlccGroup1.Cx.value() + 1);
        QTRY_COMPARE(refreshes.count(), 3);
    }

    void otherModelKeepsItsTexts()
    {
        QObject other;
        PageInTabs<PimoPowerTab_user> fixture(&other);
        QVERIFY(fixture.page->leVOut->dmt() == nullptr);
        QCOMPARE(fixture.page->lRVSet->text(), QStringLiteral("lRVSet"));
        QVERIFY(!fixture.page->findChild<DMWOverlay*>());
    }

private:
    PimoDataModel* model = nullptr;
};

QTEST_MAIN(TestPimoPowerPage)
#include "tst_pimopowerpage.moc"
