#include "PimoPageFixture.h"

#include "DMWOverlay.h"
#include "ConfigurationRules.h"
#include "PimoConfigurationFamily.h"
#include "PimoConfigurationTab.h"
#include "PimoConfigurationTab_user.h"

#include <QtTest>

using namespace vrctest;

// The two "Configuration" pages: the visibility rules of the feature words,
// the enabling rules of the values, the pin-strap covers and the shared
// bindings.
class TestPimoConfigPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
    }

    void init()
    {
        model->VOutPinConfig.setValue(0);
        model->UseTmRate.setValue(false);
    }

    void visibilityRules_data()
    {
        QTest::addColumn<int>("configuration");
        QTest::addColumn<int>("general");
        // The letters of the shown parts: start, phase, dcm, power modes (g),
        // PMBus disable (b), VTrack, VinFF, sync (y), power-good mode (o),
        // phase count (n), miscellaneous.
        QTest::addColumn<QString>("shown");
        QTest::newRow("normal") << 0x3 << 0xE597 << "svym";
        QTest::newRow("advanced") << 0x83 << 0xE597 << "svynm";
        QTest::newRow("expert") << 0xA3 << 0xE597 << "spgvynm";
        QTest::newRow("dcm only") << 0x4 << 0 << "dg";
        QTest::newRow("nothing") << 0 << 0 << "";
        QTest::newRow("sync held back") << 0x10000 << 0x10 << "";
        QTest::newRow("every entry") << 0x1D5 << 0x110 << "sdgbvfyonm";
    }

    void visibilityRules()
    {
        QFETCH(int, configuration);
        QFETCH(int, general);
        QFETCH(QString, shown);
        const auto v = ConfigurationRules::visibility(configuration, general, true);
        QString actual;
        actual += v.start ? "s" : ".";
        actual += v.phase ? "p" : ".";
        actual += v.dcm ? "d" : ".";
        actual += v.powerModes ? "g" : ".";
        actual += v.pmBusDisable ? "b" : ".";
        actual += v.vTrack ? "v" : ".";
        actual += v.vInFeedForward ? "f" : ".";
        actual += v.syncControl ? "y" : ".";
        actual += v.powerGoodMode ? "o" : ".";
        actual += v.phaseCount ? "n" : ".";
        actual += v.miscellaneous ? "m" : ".";
        QCOMPARE(actual.remove(QLatin1Char('.')), shown);
    }

    void enablingRules_data()
    {
        QTest::addColumn<double>("phaseMode");
        QTest::addColumn<bool>("dcmPossible");
        QTest::addColumn<bool>("dcmOn");
        QTest::addColumn<double>("ripple");
        QTest::addColumn<bool>("thresholds");
        QTest::addColumn<bool>("dcmSwitch");
        QTest::addColumn<bool>("limits");
        QTest::addColumn<bool>("cot");
        QTest::newRow("auto, COT") << 2.0 << true << true << 0.0 << true << true << true << true;
        QTest::newRow("auto threshold")
            << 4.9 << true << true << 5.0 << true << true << true << false;
        QTest::newRow("forced single")
            << 0.0 << true << false << 0.0 << false << true << false << false;
        QTest::newRow("forced multi")
            << 5.0 << false << true << 0.0 << false << false << false << false;
        QTest::newRow("no number")
            << qQNaN() << true << true << qQNaN() << false << true << true << false;
    }

    void enablingRules()
    {
        QFETCH(double, phaseMode);
        QFETCH(bool, dcmPossible);
        QFETCH(bool, dcmOn);
        QFETCH(double, ripple);
        const auto e = ConfigurationRules::enabling(
            pimoConfigurationFamily, phaseMode, false, dcmPossible, dcmOn, ripple);
        QTEST(e.phaseThresholds, "thresholds");
        QTEST(e.dcmSwitch, "dcmSwitch");
        QTEST(e.dcmLimits, "limits");
        QTEST(e.cot, "cot");
    }

    void normalWordsOnTheUserPage()
    {
        PageInTabs<PimoConfigurationTab_user> fixture(model);
        PimoConfigurationTab_user& page = *fixture.page;
        QCOMPARE(page.objectName(), QStringLiteral("Configuration"));
        QVERIFY(!page.fStart->isHidden());
        QVERIFY(page.gbPowerMode->isHidden());
        QVERIFY(!page.gbMiscellaneous->isHidden());
        QList<QWidget*> entries;
        for (QWidget* entry :
            { static_cast<QWidget*>(page.cPmBusDisable), static_cast<QWidget*>(page.cVTrackTrackEn),
                static_cast<QWidget*>(page.cVInFfEnable), static_cast<QWidget*>(page.fSyncControl),
                static_cast<QWidget*>(page.fPGoodOCM), static_cast<QWidget*>(page.fNumPhases) }) {
            if (!entry->isHidden())
                entries << entry;
        }
        QCOMPARE(entries, (QList<QWidget*> { page.cVTrackTrackEn, page.fSyncControl }));
        QVERIFY(!page.findChild<QWidget*>(QStringLiteral("leVOutMarginHighPct")));
        // Normal words: the expert page leaves its tab.
        PageInTabs<PimoConfigurationTab> expert(model);
        expert.page->refreshUi();
        QCOMPARE(expert.tabs.count(), 0);
        QCOMPARE(fixture.tabs.count(), 1);
    }

    void slewRatesSwapTheEditableFields()
    {
        PageInTabs<PimoConfigurationTab> fixture(model);
        PimoConfigurationTab& page = *fixture.page;
        for (bool rates : { true, false }) {
            model->UseTmRate.setValue(rates);
            QCOMPARE(page.leTmOnRiseRate->isEnabled(), rates);
            QCOMPARE(page.leTmOffFallRate->isEnabled(), rates);
            QCOMPARE(page.leTmOnRise->isEnabled(), !rates);
            QCOMPARE(page.leTmOffFall->isEnabled(), !rates);
        }
    }

    void phaseModeEnablesTheThresholds()
    {
        PageInTabs<PimoConfigurationTab> fixture(model);
        for (double mode : { 2.0, 0.0, 5.0 }) {
            model->PhasePhmodeCfg.setValue(mode);
            QCOMPARE(model->PhasePhmodeCfg.value(), mode);
            QCOMPARE(fixture.page->lePhasePhienTh->isEnabled(), mode == 2);
            QCOMPARE(fixture.page->lePhasePhidisTh->isEnabled(), mode == 2);
        }
    }

    void dcmValuesFollowTheSwitches()
    {
        PageInTabs<PimoConfigurationTab> fixture(model);
        PimoConfigurationTab& page = *fixture.page;
        model->DcmPossible.setValue(true);
        model->DcmIctlHwDcmEn.setValue(true);
        model->DcmDvoutMaxCot.setValue(0);
        page.refreshUi();
        QVERIFY(page.cDcmEnable->isEnabled());
        QVERIFY(page.leDcmLmtEnter->isEnabled());
        QVERIFY(page.leDcmCotPwmCot->isEnabled());
        model->DcmDvoutMaxCot.setValue(5);
        QVERIFY(!page.leDcmCotPwmCot->isEnabled());
        model->DcmPossible.setValue(false);
        page.refreshUi();
        QVERIFY(!page.cDcmEnable->isEnabled());
        QVERIFY(!page.leDcmLmtEnter->isEnabled());
        QVERIFY(!page.leDcmLmtExit->isEnabled());
        QVERIFY(!page.leDcmCotPwmCot->isEnabled());
        model->DcmDvoutMaxCot.setValue(0);
    }

    void pinStrapCoversVOutOn()
    {
        PageInTabs<PimoConfigurationTab_user> fixture(model);
        PimoConfigurationTab_user& page = *fixture.page;
        QList<DMWOverlay*> covers = page.groupBox->findChildren<DMWOverlay*>();
        QCOMPARE(covers.size(), 2);
        model->VOutPinConfig.setValue(1);
        verifyPinStrapCover(page.leVOutOn, model->VOutOn);
        verifyPinStrapCover(page.lVOutOn, model->VOutOn);
        model->VOutPinConfig.setValue(0);
        for (DMWOverlay* cover : covers)
            QVERIFY(cover->isHidden());
    }

    void bothVariantsShowOneVOutOn()
    {
        PageInTabs<PimoConfigurationTab> expert(model);
        PageInTabs<PimoConfigurationTab_user> user(model);
        const double next = model->VOutOn.value() == 0.5 ? 0.6 : 0.5;
        user.page->leVOutOn->setText(QString::number(next));
        user.page->leVOutOn->writeValue();
        QCOMPARE(model->VOutOn.value(), next);
        QCOMPARE(expert.page->leVOutOn->text(), model->VOutOn.toString());
        QCOMPARE(expert.page->lVOutOn->text(), model->VOutOn.toString());
        QCOMPARE(user.page->lVOutOn->text(), model->VOutOn.toString());
        QCOMPARE(expert.page->leVOutMarginHighPct->dmt(), &model->VOutMarginHighPct);
    }

    // A model of another family: the common bindings, no covers, no crash.
    void otherFamilyModel()
    {
        CommonDataModel* belvanta = getGlobalModel(4, true)->dataModel;
        QVERIFY(belvanta);
        PageInTabs<PimoConfigurationTab> fixture(belvanta);
        QCOMPARE(fixture.page->leVOutOn->dmt(), &belvanta->VOutOn);
        QVERIFY(!fixture.page->cbSyncControl->dmt());
        QVERIFY(!fixture.page->leVOutMarginHighPct->dmt());
        QVERIFY(fixture.page->findChildren<DMWOverlay*>().isEmpty());
        QObject nothing;
        PageInTabs<PimoConfigurationTab_user> bare(&nothing);
        QVERIFY(!bare.page->leVOutOn->dmt());
    }

private:
    PimoDataModel* model = nullptr;
};

QTEST_MAIN(TestPimoConfigPage)
#include "tst_pimoconfigpage.moc"
