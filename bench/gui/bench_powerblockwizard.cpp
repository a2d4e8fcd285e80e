// Entering each page of the power-block wizard: its choice buttons built,
// pictures and rendered texts, and taken down again with Back.
#include "TestEnvironment.h"
#include "WizardPBSelect.h"

#include <QPixmapCache>
#include <QtTest>

class BenchPowerBlockWizard : public QObject {
    Q_OBJECT

private slots:
    void enterPage_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<bool>("coldPictures");
        QTest::newRow("two power-block pictures") << 0 << false;
        QTest::newRow("two power-block pictures, not cached") << 0 << true;
        QTest::newRow("two voltage ranges") << 1 << false;
        QTest::newRow("four capacitor ranges") << 2 << false;
    }

    void enterPage()
    {
        QFETCH(int, pageId);
        QFETCH(bool, coldPictures);
        WizardPBSelect wizard(nullptr);
        QVERIFY(wizard.setup(QStringLiteral("MU_WPBS_TARVELL"),
            { { QStringLiteral("HKWP3025A"), 5 }, { QStringLiteral("HKWP3035A"), 5 } }));
        wizard.powerBlock = 0;
        wizard.show();
        QWizardPage* page = wizard.page(pageId);
        page->cleanupPage();
        QBENCHMARK {
            if (coldPictures)
                QPixmapCache::clear();
            page->initializePage();
            // The new buttons are shown and polished.
            QCoreApplication::sendPostedEvents();
            page->cleanupPage();
        }
    }
};

VRC_TEST_MAIN(BenchPowerBlockWizard)
#include "bench_powerblockwizard.moc"
