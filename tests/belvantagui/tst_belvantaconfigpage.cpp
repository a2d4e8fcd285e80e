#include "BelvantaPageFixture.h"

#include "BelvantaConfigurationFamily.h"
#include "BelvantaConfigurationTab.h"
#include "BelvantaConfigurationTab_user.h"
#include "BelvantaPowerBlockTab.h"
#include "ConfigurationRules.h"
#include "DMWOverlay.h"
#include "Helpers.h"
#include "Settings.h"

#include <QtTest>

using namespace vrctest;

// The two Belvanta "Configuration" pages and the power block page on the
// working model: the family's rules, the enabling of both variants, the
// pin-strap covers, the shared bindings and the forms.
class TestBelvantaConfigPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentBelvantaModel();
        QVERIFY(model);
    }

    void init()
    {
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        model->VOutPinConfig.setValue(0);
        model->UseTmRate.setValue(false);
        model->PhasePhmodeCfg.setValue(4);
        model->DcmIctlHwDcmEn.setValue(false);
        model->DcmDvoutMaxCot.setValue(0);
    }

    // Words no catalogue model gives: the miscellaneous group holds five
    // entries, so the number-of-phases bit alone shows nothing.
    void visibilityRules_data()
    {
        QTest::addColumn<int>("configuration");
        QTest::addColumn<int>("general");
        // start, phase, dcm, power modes (g), PMBus disable (b), VTrack,
        // VinFF, sync (y), power-good mode (o), miscellaneous.
        QTest::addColumn<QString>("shown");
        QTest::newRow("standard") << 0x3 << 0x1D597 << "svym";
        QTest::newRow("advanced dual-phase") << 0x23 << 0x1C597 << "spgvym";
        QTest::newRow("number of phases") << 0x80 << 0 << "";
        QTest::newRow("sync held back") << 0x10000 << 0x10 << "";
        QTest::newRow("power good only") << 0x40 << 0 << "om";
        QTest::newRow("every entry") << 0x1F5 << 0x110 << "spdgbvfyom";
    }

    void visibilityRules()
    {
        QFETCH(int, configuration);
        QFETCH(int, general);
        const auto v = ConfigurationRules::visibility(configuration, general, false);
        QVERIFY(!v.phaseCount);
        QString shown;
        for (const auto& [on, letter] : { std::pair { v.start, 's' }, { v.phase, 'p' },
                 { v.dcm, 'd' }, { v.powerModes, 'g' }, { v.pmBusDisable, 'b' },
                 { v.vTrack, 'v' }, { v.vInFeedForward, 'f' }, { v.syncControl, 'y' },
                 { v.powerGoodMode, 'o' }, { v.miscellaneous, 'm' } }) {
            if (on)
                shown += QLatin1Char(letter);
        }
        QTEST(shown, "shown");
    }

    // Only "Auto (threshold)" uses the thresholds; a mode a project file may
    // hold outside the options does not.
    void phaseModesOfTheFamily_data()
    {
        QTest::addColumn<double>("mode");
        QTest::addColumn<bool>("thresholds");
        QTest::newRow("auto") << 4.0 << true;
        QTest::newRow("auto, fraction") << 4.7 << true;
        QTest::newRow("forced single") << 0.0 << false;
        QTest::newRow("forced multi") << 5.0 << false;
        QTest::newRow("two") << 2.0 << false;
        QTest::newRow("negative") << -4.0 << false;
        QTest::newRow("huge") << 1e12 << false;
        QTest::newRow("no number") << qQNaN() << false;
    }

    void phaseModesOfTheFamily()
    {
        QFETCH(double, mode);
        const auto e = ConfigurationRules::enabling(
            belvantaConfigurationFamily, mode, false, true, true, 0);
        QTEST(e.phaseThresholds, "thresholds");
    }

    void phaseModeEnablesTheThresholds()
    {
        PageInTabs<BelvantaConfigurationTab_user> user(model);
        PageInTabs<BelvantaConfigurationTab> expert(model);
        for (double mode : { 4.0, 0.0, 5.0, 4.0 }) {
            model->PhasePhmodeCfg.setValue(mode);
            QCOMPARE(model->PhasePhmodeCfg.value(), mode);
            QCOMPARE(user.page->lePhasePhienTh->isEnabled(), mode == 4);
            QCOMPARE(user.page->lePhasePhidisTh->isEnabled(), mode == 4);
            QCOMPARE(expert.page->lePhasePhienTh->isEnabled(), mode == 4);
            QCOMPARE(expert.page->lePhasePhidisTh->isEnabled(), mode == 4);
        }
    }

    void slewRatesSwapTheEditableFields()
    {
        PageInTabs<BelvantaConfigurationTab_user> fixture(model);
        BelvantaConfigurationTab_user& page = *fixture.page;
        for (bool rates : { true, false }) {
            model->UseTmRate.setValue(rates);
            QCOMPARE(page.leTmOnRiseRate->isEnabled(), rates);
            QCOMPARE(page.leTmOffFallRate->isEnabled(), rates);
            QCOMPARE(page.leTmOnRise->isEnabled(), !rates);
            QCOMPARE(page.leTmOffFall->isEnabled(), !rates);
        }
    }

    // DcmPossible follows the phase mode through the model's slots, and the
    // page follows both.
    void dcmValuesFollowTheSwitches()
    {
        PageInTabs<BelvantaConfigurationTab> fixture(model);
        BelvantaConfigurationTab& page = *fixture.page;
        model->DcmIctlHwDcmEn.setValue(true);
        model->PhasePhmodeCfg.setValue(4);
        QVERIFY(model->DcmPossible.value());
        QVERIFY(page.cDcmEnable->isEnabled());
        QVERIFY(page.leDcmLmtEnter->isEnabled());
        QVERIFY(page.leDcmLmtExit->isEnabled());
        QVERIFY(page.leDcmCotPwmCot->isEnabled());
        model->DcmDvoutMaxCot.setValue(1);
        QVERIFY(!page.leDcmCotPwmCot->isEnabled());
        model->DcmDvoutMaxCot.setValue(0);
        QVERIFY(page.leDcmCotPwmCot->isEnabled());
        // Below the value's precision, as a project file may hold it: not 0.
        model->DcmDvoutMaxCot.setFound(0.001);
        QCOMPARE(model->DcmDvoutMaxCot.value(), 0.001);
        page.refreshUi();
        QVERIFY(!page.leDcmCotPwmCot->isEnabled());
        model->DcmDvoutMaxCot.setFound(0);

        // Set alone, DcmPossible refreshes the page once the pass is over.
        model->DcmPossible.setValue(false);
        QTRY_VERIFY(!page.cDcmEnable->isEnabled());
        QVERIFY(!page.leDcmLmtEnter->isEnabled());
        QVERIFY(!page.leDcmLmtExit->isEnabled());
        QVERIFY(!page.leDcmCotPwmCot->isEnabled());
        QVERIFY(page.leDcmDVoutMaxCot->isEnabled());

        model->PhasePhmodeCfg.setValue(5);
        QVERIFY(!model->DcmPossible.value());
        QVERIFY(!page.cDcmEnable->isEnabled());
        model->PhasePhmodeCfg.setValue(4);
        QVERIFY(page.cDcmEnable->isEnabled());
    }

    void pinStrapCoversVOutOn_data()
    {
        QTest::addColumn<double>("pinConfig");
        QTest::newRow("enabled") << 1.0;
        QTest::newRow("second pin") << 2.0;
    }

    void pinStrapCoversVOutOn()
    {
        QFETCH(double, pinConfig);
        PageInTabs<BelvantaConfigurationTab_user> fixture(model);
        BelvantaConfigurationTab_user& page = *fixture.page;
        const QList<DMWOverlay*> covers = page.groupBox->findChildren<DMWOverlay*>();
        QCOMPARE(covers.size(), 2);
        model->VOutPinConfig.setValue(pinConfig);
        verifyPinStrapCover(page.leVOutOn, model->VOutOn);
        verifyPinStrapCover(page.lVOutOn, model->VOutOn);
        QVERIFY(page.leVOutOn->isEnabled());
        model->VOutPinConfig.setValue(0);
        for (DMWOverlay* cover : covers)
            QVERIFY(cover->isHidden());
        QVERIFY(page.leVOutOn->isEnabled());
    }

    void bothVariantsShowOneVOutOn()
    {
        PageInTabs<BelvantaConfigurationTab> expert(model);
        PageInTabs<BelvantaConfigurationTab_user> user(model);
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(expert.tabs.count(), 0);
        QCOMPARE(user.tabs.count(), 1);
        const double next = model->VOutOn.value() == 0.5 ? 0.6 : 0.5;
        user.page->leVOutOn->setText(QString::number(next));
        user.page->leVOutOn->writeValue();
        QCOMPARE(model->VOutOn.value(), next);
        QCOMPARE(expert.page->leVOutOn->text(), model->VOutOn.toString());
        QCOMPARE(expert.page->lVOutOn->text(), model->VOutOn.toString());
        QCOMPARE(user.page->lVOutOn->text(), model->VOutOn.toString());
        QCOMPARE(expert.page->leVOutMarginHighPct->dmt(), &model->VOutMarginHighPct);
        QCOMPARE(expert.page->leVOutMarginLowPct->dmt(), &model->VOutMarginLowPct);
        QVERIFY(!user.page->findChild<QWidget*>(QStringLiteral("leVOutMarginHighPct")));
    }

    void diagramLabelsAndHandles()
    {
        PageInTabs<BelvantaConfigurationTab_user> fixture(model);
        BelvantaConfigurationTab_user& page = *fixture.page;
        QCOMPARE(page.objectName(), QStringLiteral("Configuration"));
        QCOMPARE(fixture.tabs.tabText(0), QStringLiteral("Configuration"));
        QCOMPARE(page.cUseTmRate->property("OverlayGroupBoxTitle"), QVariant(true));
        QCOMPARE(page.lRampingHelp->toolTip(),
            QStringLiteral("Ramping on/off times shown are based on nominal VOut.\nSlew rate will "
                           "determine actual ramp on/off times based on actual VOut."));
        const std::pair<DMWLabel*, DMTDouble*> labels[] = { { page.lVOutOn, &model->VOutOn },
            { page.lVOutOff, &model->VOutOff }, { page.lTmOnDelay, &model->TmOnDelay },
            { page.lTmOnRise, &model->TmOnRise }, { page.lTmOnMax, &model->TmOnMax },
            { page.lTmOffDelay, &model->TmOffDelay }, { page.lTmOffFall, &model->TmOffFall },
            { page.lTmOffMax, &model->TmOffMax } };
        for (const auto& [label, value] : labels) {
            value->setValue(value->value() + 1);
            QCOMPARE(label->dmt(), value);
            QCOMPARE(label->text(), value->toString());
            value->setValue(value->value() - 1);
        }
        QVERIFY(!page.iConfiguration->dmt());
        QCOMPARE(page.iConfiguration->pixmap(Qt::ReturnByValue).size(), QSize(687, 360));
        QVERIFY(!page.lRampingHelp->dmt());
        // Standard words of RM6430L02: start condition, VTrack and sync only.
        QVERIFY(!page.fStart->isHidden());
        QVERIFY(!page.cbStartCond->isHidden());
        QVERIFY(page.gbPowerMode->isHidden());
        QVERIFY(!page.gbMiscellaneous->isHidden());
        QVERIFY(!page.cVTrackTrackEn->isHidden());
        QVERIFY(!page.fSyncControl->isHidden());
        QVERIFY(page.cPmBusDisable->isHidden());
        QVERIFY(page.cVInFfEnable->isHidden());
        QVERIFY(page.fPGoodOCM->isHidden());
        QCOMPARE(page.cbSyncControl->count(), model->SyncControl.options().size());
    }

    void focusOrders()
    {
        PageInTabs<BelvantaConfigurationTab> expert(model);
        PageInTabs<BelvantaConfigurationTab_user> user(model);
        const QStringList sequencing = { "cUseTmRate", "leTmOnDelay", "leTmOnRise",
            "leTmOnRiseRate", "leTmOnMax", "leVOutOn", "leTmOffDelay", "leTmOffFall",
            "leTmOffFallRate", "leTmOffMax", "leVOutOff", "cbStartCond" };
        const QStringList modes = { "cbPhasePhmodeCfg", "lePhasePhienTh", "lePhasePhidisTh",
            "cDcmEnable", "leDcmLmtEnter", "leDcmLmtExit", "leDcmDVoutMaxCot", "leDcmCotPwmCot" };
        const QStringList expertOrder = sequencing
            + QStringList { "leVOutMarginHighPct", "leVOutMarginLowPct" } + modes
            + QStringList { "cVTrackTrackEn", "cVInFfEnable", "cbSyncControl", "cbPGoodOCM",
                  "cPmBusDisable" };
        const QStringList userOrder = sequencing + modes
            + QStringList { "cPmBusDisable", "cVTrackTrackEn", "cVInFfEnable", "cbSyncControl",
                  "cbPGoodOCM" };
        QCOMPARE(focusOrder(expert.page->cUseTmRate, expertOrder), expertOrder);
        QCOMPARE(focusOrder(user.page->cUseTmRate, userOrder), userOrder);
    }

    // The construction's refresh cannot place the page: it has no creation
    // index yet.
    void constructionLeavesTheTabsAlone()
    {
        QTabWidget tabs;
        auto* other = new QWidget;
        other->setProperty("myOriginalTabIndex", 4);
        tabs.addTab(other, QStringLiteral("Other"));
        auto* user = new BelvantaConfigurationTab_user(&tabs, model);
        auto* block = new BelvantaPowerBlockTab(&tabs, model);
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(tabs.widget(0), other);
        QCOMPARE(tabs.indexOf(user), -1);
        QCOMPARE(tabs.indexOf(block), -1);
        // Numbered, the next refresh places the user variant and keeps the
        // power block page out.
        user->setProperty("myOriginalTabIndex", 2);
        block->setProperty("myOriginalTabIndex", 1);
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(tabs.count(), 2);
        QCOMPARE(tabs.widget(0), user);
        QCOMPARE(tabs.indexOf(block), -1);
    }

    void powerBlockPage()
    {
        PageInTabs<BelvantaPowerBlockTab> fixture(model);
        BelvantaPowerBlockTab& page = *fixture.page;
        QCOMPARE(page.objectName(), QStringLiteral("Power Stage"));
        page.refreshUi();
        QCOMPARE(fixture.tabs.count(), 0);
        QCOMPARE(page.leVIn->dmt(), &model->VIn);
        QCOMPARE(page.leVOut->dmt(), &model->VOut);
        model->VIn.setValue(model->VIn.value() + 1);
        QCOMPARE(page.leVIn->text(), model->VIn.toString());
        model->VIn.setValue(model->VIn.value() - 1);
        QVERIFY(!page.iPowerStage->hasScaledContents());
        QCOMPARE(page.iPowerStage->pixmap(Qt::ReturnByValue).toImage(),
            QPixmap(getImagePath("powStg_RM64xx_POkOpenDrain.png")).toImage());
    }

    // A model of another family: the common bindings, no covers, no crash.
    void otherFamilyModel()
    {
        CommonDataModel* pimo = getGlobalModel(5, true)->dataModel;
        QVERIFY(pimo);
        PageInTabs<BelvantaConfigurationTab> fixture(pimo);
        QCOMPARE(fixture.page->leVOutOn->dmt(), &pimo->VOutOn);
        QCOMPARE(fixture.page->cPmBusDisable->dmt(), &pimo->PmBusDisable);
        QVERIFY(!fixture.page->cbSyncControl->dmt());
        QVERIFY(!fixture.page->cbPhasePhmodeCfg->dmt());
        QVERIFY(!fixture.page->leVOutMarginHighPct->dmt());
        QVERIFY(fixture.page->findChildren<DMWOverlay*>().isEmpty());
        QObject nothing;
        PageInTabs<BelvantaConfigurationTab_user> bare(&nothing);
        QVERIFY(!bare.page->leVOutOn->dmt());
        PageInTabs<BelvantaPowerBlockTab> block(&nothing);
        QVERIFY(!block.page->leVIn->dmt());
    }

private:
    BelvantaDataModel* model = nullptr;
};

QTEST_MAIN(TestBelvantaConfigPage)
#include "tst_belvantaconfigpage.moc"
