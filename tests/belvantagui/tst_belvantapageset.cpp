#include "BelvantaPageFixture.h"

#include "BelvantaConfigurationTab.h"
#include "BelvantaConfigurationTab_user.h"
#include "BelvantaPageSet.h"
#include "BelvantaPowerBlockTab.h"
#include "Globals.h"
#include "Helpers.h"
#include "MainWindow.h"
#include "Settings.h"

#include <QtTest>

using namespace vrctest;

// The Belvanta page set as the main window creates, numbers, shows and hides
// it; built once with the standard feature words and once with the Advanced
// mode's.
class TestBelvantaPageSet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
#ifdef VRC_ADVANCED_MODE
        ModeFlags::advanced = true;
        ModeFlags::expertOrAdvanced = true;
#endif
        loadSettings(nullptr);
        QVERIFY(currentBelvantaModel());
    }

    void init()
    {
        singleInstance = false;
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
    }

    void slotsInCreationOrder()
    {
        QCOMPARE(belvantaPageSet().slotNames(),
            (QStringList { "BelvantaPowerTab", "BelvantaPowerTab_user", "BelvantaPowerBlockTab",
                "BelvantaPinTab", "BelvantaCompensatorTab", "BelvantaConfigurationTab",
                "BelvantaConfigurationTab_user", "BelvantaProtectionTab",
                "BelvantaProtectionTab_64xx", "BelvantaProtectionTab_65xx", "BelvantaProgramTab",
                "BelvantaMonitorTab", "BelvantaCompTuningTab" }));
    }

    // The single- and the dual-phase module give the same page in the
    // standard view; in the Advanced view the expert variant, with the phase
    // row for the dual-phase one.
    void windowShowsThePagesOfTheMask_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<bool>("phaseRow");
        QTest::newRow("RM6430L02") << "RM6430L02" << false;
#ifdef VRC_ADVANCED_MODE
        QTest::newRow("RM6560") << "RM6560" << true;
#else
        QTest::newRow("RM6560") << "RM6560" << false;
#endif
    }

    void windowShowsThePagesOfTheMask()
    {
        QFETCH(QString, deviceModel);
        QFETCH(bool, phaseRow);
        MainWindow window;
        QTabWidget* tabs = belvantaTabs(window);
        setGlobalModel(deviceModel, QString(), true);
        QCOMPARE(shownClasses(tabs), expectedPages(deviceModel));
        QCOMPARE(tabTexts(tabs), expectedTabTexts());
        // Every page exists, shown or not, numbered in creation order.
        QCOMPARE(pageIndex(tabs, "BelvantaPowerTab"), 0);
        QCOMPARE(pageIndex(tabs, "BelvantaPowerTab_user"), 1);
        QCOMPARE(pageIndex(tabs, "BelvantaPowerBlockTab"), 2);
        QCOMPARE(pageIndex(tabs, "BelvantaPinTab"), 3);
        QCOMPARE(pageIndex(tabs, "BelvantaCompensatorTab"), 4);
        QCOMPARE(pageIndex(tabs, "BelvantaConfigurationTab"), 5);
        QCOMPARE(pageIndex(tabs, "BelvantaConfigurationTab_user"), 6);
        QCOMPARE(pageIndex(tabs, "BelvantaProtectionTab"), 7);
        QCOMPARE(pageIndex(tabs, "BelvantaProtectionTab_64xx"), 8);
        QCOMPARE(pageIndex(tabs, "BelvantaProtectionTab_65xx"), 9);
        QCOMPARE(pageIndex(tabs, "BelvantaProgramTab"), 10);
        QCOMPARE(pageIndex(tabs, "BelvantaMonitorTab"), 11);
        QCOMPARE(pageIndex(tabs, "BelvantaCompTuningTab"), 12);

        auto* page = qobject_cast<QScrollArea*>(
            tabs->widget(tabTexts(tabs).indexOf(QStringLiteral("Configuration"))));
        const auto shown = [page](const char* name) {
            QWidget* widget = page->findChild<QWidget*>(QLatin1String(name));
            return widget && !widget->isHidden();
        };
        QVERIFY(shown("fStart"));
        QVERIFY(shown("cbStartCond"));
        QVERIFY(shown("gbMiscellaneous"));
        QVERIFY(shown("cVTrackTrackEn"));
        QVERIFY(shown("fSyncControl"));
        QVERIFY(!shown("cPmBusDisable"));
        QVERIFY(!shown("cVInFfEnable"));
        QVERIFY(!shown("fPGoodOCM"));
        QCOMPARE(shown("gbPowerMode"), phaseRow);
        QCOMPARE(shown("fPhase"), phaseRow);
        QVERIFY(!shown("fDcm"));
    }

    void modelWithoutMasksEmptiesTheTabs()
    {
        MainWindow window;
        QTabWidget* tabs = belvantaTabs(window);
        globalDeviceModel.setValue(QStringLiteral("RM9999X99"));
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(tabs->count(), 0);
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        QCOMPARE(shownClasses(tabs), expectedPages());
    }

    // Hidden whatever the model; its picture follows the model at its
    // natural size.
    void powerBlockPictureFollowsTheModel()
    {
        MainWindow window;
        QTabWidget* tabs = belvantaTabs(window);
        auto* block = tabs->findChild<BelvantaPowerBlockTab*>();
        QVERIFY(block);
        for (const char* deviceModel : { "RM6430L02", "RM6430L01", "RM6560" }) {
            setGlobalModel(QLatin1String(deviceModel), QString(), true);
            QCOMPARE(tabs->indexOf(block), -1);
            const QString picture = deviceModel == QByteArray("RM6430L02")
                ? "powStg_RM64xx_POkOpenDrain.png"
                : deviceModel == QByteArray("RM6430L01") ? "powStg_RM64xx_POkPushPull.png"
                                                          : "powStg_RM65xx.png";
            const QPixmap expected(getImagePath(picture));
            QVERIFY(!expected.isNull());
            QCOMPARE(block->iPowerStage->pixmap(Qt::ReturnByValue).size(), expected.size());
            QCOMPARE(block->iPowerStage->pixmap(Qt::ReturnByValue).toImage(), expected.toImage());
            QVERIFY(!block->iPowerStage->hasScaledContents());
        }
    }

private:
    // The module's own protection page; the generic one never shows.
    static QStringList expectedPages(const QString& deviceModel = QStringLiteral("RM6430L02"))
    {
        const QString protection = deviceModel.startsWith(QLatin1String("RM65"))
            ? QStringLiteral("BelvantaProtectionTab_65xx")
            : QStringLiteral("BelvantaProtectionTab_64xx");
#ifdef VRC_ADVANCED_MODE
        return { QStringLiteral("BelvantaPowerTab"), QStringLiteral("BelvantaPinTab"),
            QStringLiteral("BelvantaCompensatorTab"), expectedConfigurationPage(), protection,
            QStringLiteral("BelvantaProgramTab"), QStringLiteral("BelvantaMonitorTab"),
            QStringLiteral("BelvantaCompTuningTab") };
#else
        return { QStringLiteral("BelvantaPowerTab_user"), QStringLiteral("BelvantaPinTab"),
            expectedConfigurationPage(), protection, QStringLiteral("BelvantaProgramTab"),
            QStringLiteral("BelvantaMonitorTab"), QStringLiteral("BelvantaCompTuningTab") };
#endif
    }

    static QStringList expectedTabTexts()
    {
#ifdef VRC_ADVANCED_MODE
        return { "Power Stage", "Pin", "Compensation", "Configuration", "Protection",
            "Control && Program", "Status && Monitor", "Compensator Tuning" };
#else
        return { "Power Stage", "Pin", "Configuration", "Protection", "Control && Program",
            "Status && Monitor", "Compensator Tuning" };
#endif
    }

    static QStringList tabTexts(QTabWidget* tabs)
    {
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        return texts;
    }

    static QString expectedConfigurationPage()
    {
#ifdef VRC_ADVANCED_MODE
        return QStringLiteral("BelvantaConfigurationTab");
#else
        return QStringLiteral("BelvantaConfigurationTab_user");
#endif
    }

    static QTabWidget* belvantaTabs(MainWindow& window)
    {
        return window.findChild<QTabWidget*>(QStringLiteral("tbwBelvanta"));
    }

    static QStringList shownClasses(QTabWidget* tabs)
    {
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i)
            names << QLatin1String(tabs->widget(i)->metaObject()->className());
        return names;
    }

    static int pageIndex(QTabWidget* tabs, const char* className)
    {
        for (QScrollArea* page : tabs->findChildren<QScrollArea*>()) {
            if (qstrcmp(page->metaObject()->className(), className) == 0)
                return page->property("myOriginalTabIndex").toInt();
        }
        return -1;
    }
};

QTEST_MAIN(TestBelvantaPageSet)
#include "tst_belvantapageset.moc"
