#include "BelvantaPowerFixture.h"

#include "BelvantaPowerSummary.h"
#include "BelvantaPowerTab_user.h"
#include "CapacitorGroup.h"
#include "DMWOverlay.h"
#include "PmBusManager.h"
#include "TestEnvironment.h"

#include <QtTest>

using namespace vrctest;

namespace {

// Totals of a capacitor set: the first group carries them, the others add
// nothing.
void setTotals(SCompCap& set, double capacitance, double resistance)
{
    set.mlccGroup1.CxTotal.setValue(capacitance);
    set.mlccGroup1.RxTotal.setValue(resistance);
    for (CapacitorGroup* group : { &set.mlccGroup2, &set.polyalGroup }) {
        group->CxTotal.setValue(0);
        group->RxTotal.setValue(0);
    }
}

// A pin-strap row value as a project file leaves it; the model's own rules,
// which spread the compensators over the rows whenever one is set, kept out.
void setRow(DMTDouble& row, double value)
{
    const QSignalBlocker quiet(&row);
    row.setValue(value);
}

} // namespace

// The user "Power Stage" page: its bindings, the pin-strap profile and the
// capacitor text from a selected device, and its refreshes.
class TestBelvantaPowerPage : public QObject {
    Q_OBJECT

private:
    BelvantaDataModel* model = nullptr;
    std::unique_ptr<PageInTabs<BelvantaPowerTab_user>> fixture;

    BelvantaPowerTab_user* page() const { return fixture->page; }
    QString capacitorText() const { return page()->lCapacitorDetails->text(); }
    QString heading(const QString& compensator) const
    {
        return QStringLiteral("<b>Capacitor set for compensator %1 defined as:</b>")
            .arg(compensator);
    }

private slots:
    void initTestCase()
    {
        model = currentBelvantaModel();
        QVERIFY(model);
    }

    void init()
    {
        model->VOutPinConfig.setValue(1);
        model->CompPinConfig.setValue(2);
        model->UseR2Div.setValue(true);
        model->vOutCmds[3].setValue(1.2);
        setRow(model->compSelections[5], 2);
        model->compScalings[5].setValue(1.5);
        QCOMPARE(model->vOutCmds[3].value(), 1.2);
        QCOMPARE(model->compSelections[5].value(), 2.0);
        fixture = std::make_unique<PageInTabs<BelvantaPowerTab_user>>(model);
    }

    void cleanup() { fixture.reset(); }

    void disabledPinsNameTheirOption()
    {
        SelectedBelvantaDevice device;
        device.setPreConfigured(true);
        device.setStraps(0x3C, 3, 5);
        device.select();
        model->VOutPinConfig.setValue(0);
        model->CompPinConfig.setValue(0);
        QCOMPARE(page()->lRVSet->text(), QStringLiteral("Disabled"));
        QCOMPARE(page()->lRTune->text(), QStringLiteral("Disabled"));
    }

    // With no compensator known the text says so, not a heading that ends
    // in nothing.
    void withoutDevice()
    {
        QCOMPARE(page()->lRVSet->text(), QStringLiteral("unknown"));
        QCOMPARE(page()->lRTune->text(), QStringLiteral("unknown"));
        QCOMPARE(capacitorText(), QStringLiteral("<b>Capacitor set: no RTune selection known</b>"));
    }

    // A device whose RTune strap is not known (the demo's) says the same.
    void unknownStrapOfTheDevice()
    {
        SelectedBelvantaDevice device;
        device.setPreConfigured(true);
        device.setStraps(0, 3, 5);
        device.select();
        QCOMPARE(page()->lRTune->text(), QStringLiteral("unknown"));
        QCOMPARE(capacitorText(), QStringLiteral("<b>Capacitor set: no RTune selection known</b>"));
    }

    void rvSetOfTheDevice_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("pre-configured") << true << "[Index: 3 (E12)] 1.2V";
        QTest::newRow("not pre-configured") << false << "[Index: N/A (unknown)] 1.2V";
    }

    void rvSetOfTheDevice()
    {
        QFETCH(bool, stored);
        QFETCH(QString, text);
        SelectedBelvantaDevice device;
        device.setPreConfigured(stored);
        device.setStraps(1 << 5, 3, 0);
        device.select();
        QCOMPARE(page()->lRVSet->text(), text);
        // RTune not known.
        QCOMPARE(page()->lRTune->text(), QStringLiteral("unknown"));
    }

    void rTuneFromTheVotp_data()
    {
        QTest::addColumn<bool>("tuning");
        QTest::addColumn<QString>("text");
        QTest::newRow("tuning") << true << "[Index: N/A (Tuning)] Comp2 scaled by 1.5";
        QTest::newRow("votp") << false << "[Index: N/A (VOTP)] Comp2 scaled by 1.5";
    }

    void rTuneFromTheVotp()
    {
        QFETCH(bool, tuning);
        QFETCH(QString, text);
        SelectedBelvantaDevice device;
        device.setRegister("CMC_VOTPCS", 1);
        device.setStraps((1 << 4) | (tuning ? 1 << 6 : 0), 0, 5);
        device.select();
        QCOMPARE(page()->lRTune->text(), text);
        QVERIFY(capacitorText().startsWith(heading("2") + QStringLiteral("<ul>")));
    }

    // The RTune line shows the row's number; the capacitor text its set.
    void fractionalSelectionUnscaled()
    {
        setRow(model->compSelections[5], 2.9);
        model->compScalings[5].setValue(1);
        SCompCap& set = *model->capacitorList.at(2);
        setTotals(set, 1000, 3);
        SelectedBelvantaDevice device;
        device.setPreConfigured(true);
        device.setStraps((1 << 4) | (1 << 2), 0, 5);
        device.select();
        QCOMPARE(page()->lRTune->text(), QStringLiteral("[Index: 5 (E96)] Comp2.9 scaled by 1"));
        const QString units = set.mlccGroup1.CxTotal.units();
        const QString ohms = set.mlccGroup1.RxTotal.units();
        QCOMPARE(capacitorText(),
            heading("2")
                + QStringLiteral("<ul>  <li>mlcc:   %1</li>  <li>mlcc:   %2</li>  <li>polyal: "
                                 "%3</li></ul>1000 %4 total capacitance, 3 %5 total resistance")
                      .arg(set.mlccGroup1.toString(), set.mlccGroup2.toString(),
                          set.polyalGroup.toString(), units, ohms));
    }

    void scalingParagraph_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("paragraph");
        const QString head = "<br><br><b>Scaling by a factor of %1 gives:</b><br><br>&nbsp;&nbsp;";
        QTest::newRow("1.5") << 1.5
                             << head.arg("1.5")
                + "1500 %1 total capacitance, 2 %2 total resistance";
        QTest::newRow("0.5") << 0.5
                             << head.arg("0.5") + "500 %1 total capacitance, 6 %2 total resistance";
        // A factor the resistance cannot be divided by.
        QTest::newRow("0") << 0.0 << head.arg("0") + "n/a total capacitance, n/a total resistance";
        QTest::newRow("negative") << -2.0
                                  << head.arg("-2") + "n/a total capacitance, n/a total resistance";
    }

    void scalingParagraph()
    {
        QFETCH(double, factor);
        QFETCH(QString, paragraph);
        SCompCap& set = *model->capacitorList.at(2);
        setTotals(set, 1000, 3);
        model->compScalings[5].setValue(factor);
        SelectedBelvantaDevice device;
        device.setPreConfigured(true);
        device.setStraps(1 << 4, 0, 5);
        device.select();
        const QString expected = paragraph.contains(QStringLiteral("%1"))
            ? paragraph.arg(set.mlccGroup1.CxTotal.units(), set.mlccGroup1.RxTotal.units())
            : paragraph;
        QVERIFY2(
            capacitorText().contains(QStringLiteral("</ul>1000 ")), qPrintable(capacitorText()));
        QVERIFY2(capacitorText().endsWith(expected), qPrintable(capacitorText()));
    }

    // A project file may hold selections the capacitor sets do not have.
    void selectionWithoutCapacitorSet_data()
    {
        QTest::addColumn<double>("selection");
        QTest::addColumn<QString>("shown");
        QTest::newRow("-1") << -1.0 << "-1";
        QTest::newRow("7") << 7.0 << "7";
        QTest::newRow("5") << 5.0 << "5";
    }

    void selectionWithoutCapacitorSet()
    {
        QFETCH(double, selection);
        QFETCH(QString, shown);
        setRow(model->compSelections[5], selection);
        QCOMPARE(model->compSelections[5].value(), selection);
        SelectedBelvantaDevice device;
        device.setPreConfigured(true);
        device.setStraps(1 << 4, 0, 5);
        device.select();
        QCOMPARE(capacitorText(),
            heading(shown) + QStringLiteral("no capacitor set for compensator %1").arg(shown));
    }

    // The index fields are five bits wide; the table has 30 rows.
    void indexesPastTheTable()
    {
        SelectedBelvantaDevice device;
        device.setPreConfigured(true);
        device.setStraps((1 << 4) | (1 << 5), 30, 31);
        device.select();
        QCOMPARE(page()->lRVSet->text(), QStringLiteral("[Index: 30 (E12)] n/a"));
        QCOMPARE(page()->lRTune->text(), QStringLiteral("[Index: 31 (E12)] n/a scaled by n/a"));
        QCOMPARE(capacitorText(), QStringLiteral("<b>Capacitor set: no capacitor set</b>"));
    }

    void dividersAndFrequency()
    {
        model->R1Div.setValue(1500);
        model->R1VIn.setValue(9100);
        model->UseR2Div.setValue(false);
        QCOMPARE(page()->lR1Div->text(), QStringLiteral("1500 %1").arg(model->R1Div.units()));
        QCOMPARE(page()->lR2Div->text(), QStringLiteral("open circuit"));
        QCOMPARE(page()->lR1VIn->text(), QStringLiteral("9100 \u2126"));
        model->R2Div.setValue(2200);
        QCOMPARE(page()->lR2Div->text(), QStringLiteral("open circuit"));
        model->UseR2Div.setValue(true);
        QCOMPARE(page()->lR2Div->text(), QStringLiteral("2200 %1").arg(model->R2Div.units()));

        const DMTOptionList options = model->SwitchFreq.options();
        QVERIFY(!options.isEmpty());
        model->SwitchFreq.setValue(options.first().second);
        QCOMPARE(page()->lSwitchFreq->text(),
            QStringLiteral("%1 %2").arg(options.first().first, model->SwitchFreq.units()));
        // A value without an option leaves the unit alone.
        double stray = options.first().second + 0.5;
        model->SwitchFreq.setValue(stray);
        if (model->SwitchFreq.value() == stray)
            QCOMPARE(
                page()->lSwitchFreq->text(), QStringLiteral(" %1").arg(model->SwitchFreq.units()));
        QCOMPARE(BelvantaPowerSummary::optionWithUnits(model->SwitchFreq),
            QStringLiteral("%1 %2").arg(model->SwitchFreq.optionText(model->SwitchFreq.value()),
                model->SwitchFreq.units()));
    }

    void bindingsAndPinStrapCover()
    {
        QCOMPARE(page()->leVIn->dmt(), &model->VIn);
        QCOMPARE(page()->leVOut->dmt(), &model->VOut);
        QCOMPARE(page()->leVOutMarginHighPct->dmt(), &model->VOutMarginHighPct);
        QCOMPARE(page()->leVOutMarginLowPct->dmt(), &model->VOutMarginLowPct);
        DMWOverlay* cover = coverOver(page()->leVOut);
        QVERIFY(cover);
        model->VOutPinConfig.setValue(0);
        QVERIFY(cover->isHidden());
        model->VOutPinConfig.setValue(1);
        verifyPinStrapCover(page()->leVOut, model->VOut);
    }

    // Whoever asked for it, a virtual OTP reply refreshes the profile.
    void virtualOtpReplyRefreshes()
    {
        SelectedBelvantaDevice device;
        device.setPreConfigured(true);
        device.setStraps((1 << 4) | (1 << 5), 3, 5);
        device.select();
        QCOMPARE(page()->lRVSet->text(), QStringLiteral("[Index: 3 (E12)] 1.2V"));
        model->vOutCmds[4].setValue(1.05);
        device.setStraps((1 << 4) | (1 << 5) | (1 << 3), 4, 6);
        QCOMPARE(page()->lRVSet->text(), QStringLiteral("[Index: 3 (E12)] 1.2V"));
        int stranger = 0;
        emit PmBusManager::instance()->virtualOtpSequenceDone(&stranger,
            device.device.getDeviceId(), {}, {}, device.device.getDeviceInfo(), QString());
        QCOMPARE(page()->lRVSet->text(), QStringLiteral("[Index: 4 (E96)] 1.05V"));
        QVERIFY(page()->lRTune->text().startsWith(QStringLiteral("[Index: 6 (E12)] Comp")));
    }

    void pageBitAndPicture()
    {
        // Standard masks: the user variant is the shown one.
        QCOMPARE(fixture->tabs.indexOf(page()), 0);
        QCOMPARE(page()->lModelName->text(), QStringLiteral("<b><center>RM6430L02</center></b>"));
        QVERIFY(page()->lDriverName->isHidden());
        const QImage expected(QStringLiteral(":/output/images/powStg_RM64xx_POkOpenDrain.png"));
        QVERIFY(!expected.isNull());
        QCOMPARE(page()
                     ->iPowerStage->pixmap(Qt::ReturnByValue)
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32),
            expected.convertToFormat(QImage::Format_ARGB32));
    }

    void otherModelKeepsItsTexts()
    {
        QObject other;
        PageInTabs<BelvantaPowerTab_user> foreign(&other);
        QVERIFY(foreign.page->leVOut->dmt() == nullptr);
        QCOMPARE(foreign.page->lRVSet->text(), QStringLiteral("lRVSet"));
        QVERIFY(!foreign.page->findChild<DMWOverlay*>());
    }
};

VRC_TEST_MAIN(TestBelvantaPowerPage)
#include "tst_belvantapowerpage.moc"
