// The resource bundle: every picture at its size, the style sheets and the
// welcome page.
#include "DMTValue.h"
#include "DMWidgets.h"
#include "ModelInformation.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>

namespace {

struct Picture {
    const char* name;
    int width;
    int height;
};

// The pictures under :/output/images/ and their sizes in pixels.
const Picture pictures[] = {
    { "open.png", 32, 32 },
    { "save.png", 32, 32 },
    { "save-as.png", 32, 32 },
    { "new.png", 32, 32 },
    { "exit.png", 32, 32 },
    { "undo.png", 32, 32 },
    { "redo.png", 32, 32 },
    { "cut.png", 32, 32 },
    { "copy.png", 32, 32 },
    { "paste.png", 32, 32 },
    { "delete.png", 32, 32 },
    { "select-all.png", 32, 32 },
    { "reformat.png", 32, 32 },
    { "decrypt.png", 32, 32 },
    { "project_compare.png", 32, 32 },
    { "batch-file.png", 32, 32 },
    { "export-interface.png", 32, 32 },
    { "tester.png", 32, 32 },
    { "about_app.png", 32, 32 },
    { "file_compare.png", 32, 32 },
    { "user-guide-icon-small.png", 16, 16 },
    { "data-sheet-icon-small.png", 16, 16 },
    { "help-icon-small.png", 16, 16 },
    { "good-icon-small.png", 16, 16 },
    { "warning-icon-small.png", 16, 16 },
    { "error-icon-small.png", 16, 16 },
    { "unknown-icon-small.png", 16, 16 },
    { "good-icon-mini.png", 12, 12 },
    { "good2-icon-mini.png", 12, 12 },
    { "partial-good-icon-mini.png", 12, 12 },
    { "warning-icon-mini.png", 12, 12 },
    { "error-icon-mini.png", 12, 12 },
    { "information-icon-mini.png", 12, 12 },
    { "no-icon-mini.png", 12, 12 },
    { "led_green_small.png", 16, 16 },
    { "led_yellow_small.png", 16, 16 },
    { "led_red_small.png", 16, 16 },
    { "led_grey_small.png", 16, 16 },
    { "led_blue_small.png", 16, 16 },
    { "reconfig-unprog-icon-small.png", 16, 16 },
    { "reconfig-prog-icon-small.png", 16, 16 },
    { "reconfig-valid-icon-small.png", 16, 16 },
    { "reconfig-invalid-icon-small.png", 16, 16 },
    { "reconfig-full-icon-small.png", 16, 16 },
    { "reconfig-partial-icon-small.png", 16, 16 },
    { "config-0-icon.png", 32, 32 },
    { "config-1-icon.png", 32, 32 },
    { "config-2-icon.png", 32, 32 },
    { "config-A-icon.png", 32, 32 },
    { "config-B-icon.png", 32, 32 },
    { "config-0-icon-small.png", 16, 16 },
    { "config-1-icon-small.png", 16, 16 },
    { "config-2-icon-small.png", 16, 16 },
    { "config-A-icon-small.png", 16, 16 },
    { "config-B-icon-small.png", 16, 16 },
    { "device-icon-small.png", 16, 16 },
    { "device-icon-large.png", 72, 72 },
    { "context-help-small.png", 16, 16 },
    { "compare-maps-icon-small.png", 16, 16 },
    { "save-maps-icon-small.png", 16, 16 },
    { "generate-otp-icon-small.png", 16, 16 },
    { "glowdot.png", 32, 32 },
    { "strapped.png", 51, 20 },
    { "previous-icon.png", 32, 32 },
    { "next-icon.png", 32, 32 },
    { "outputs.png", 32, 32 },
    { "banner_left.bmp", 133, 64 },
    { "banner_middle.bmp", 420, 64 },
    { "banner_right.bmp", 208, 64 },
    { "powStgSingle.png", 1232, 926 },
    { "powStgDual.png", 680, 490 },
    { "powStg_RM6330.png", 631, 438 },
    { "powStg_RM64xx_POkOpenDrain.png", 631, 438 },
    { "powStg_RM64xx_POkPushPull.png", 631, 438 },
    { "powStg_RM65xx.png", 631, 438 },
    { "powStg_RM67xx.png", 565, 570 },
    { "powStg_RM67xx_2Phases.png", 565, 570 },
    { "powStg_RM67xx_3Phases.png", 565, 570 },
    { "powStg_RM67xx_4Phases.png", 565, 570 },
    { "pad_5102.png", 300, 300 },
    { "pad_5201.png", 300, 300 },
    { "pad_5401.png", 300, 300 },
    { "pbselect_25amp_block.png", 876, 242 },
    { "pbselect_35amp_block.png", 876, 242 },
    { "current-sidebar.png", 170, 314 },
    { "temperature-sidebar.png", 170, 314 },
    { "guiConfig.png", 687, 360 },
    { "guiBode.png", 561, 422 },
    { "guiDefaultPlot.png", 561, 422 },
    { "guiDefaultPlot2.png", 561, 422 },
    { "application_engineering.ico", 32, 32 },
    { "installer_sidebar.bmp", 208, 314 },
};

} // namespace

class TestResources : public QObject {
    Q_OBJECT

private slots:
    // The layers that use the state icons and device pictures register them.
    void initTestCase()
    {
        DMTValue::stateIcon(0);
        ModelInformation information(QStringLiteral("RD5401P01"));
        Q_UNUSED(information)
        DMWLabel boundLabel;
    }

    void picturesHaveTheirSizes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        for (const Picture& picture : pictures)
            QTest::newRow(picture.name) << QStringLiteral(":/output/images/%1").arg(picture.name)
                                        << QSize(picture.width, picture.height);
    }

    void picturesHaveTheirSizes()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QImageReader reader(path);
        QVERIFY2(reader.canRead(), qPrintable(path));
        const QImage image = reader.read();
        QCOMPARE(image.size(), size);
        if (path.endsWith(".bmp"))
            QCOMPARE(image.depth(), 8);
    }

    // Icons that hold a 32 x 32 and a 16 x 16 image.
    void iconsHoldBothSizes_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : { "about1.ico", "about2.ico", "application.ico", "installer.ico" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void iconsHoldBothSizes()
    {
        QFETCH(QString, name);
        QImageReader reader(":/output/images/" + name);
        QCOMPARE(reader.imageCount(), 2);
        QList<int> widths;
        for (int i = 0; i < reader.imageCount(); ++i) {
            QVERIFY(reader.jumpToImage(i));
            const QImage image = reader.read();
            QCOMPARE(image.width(), image.height());
            widths << image.width();
        }
        std::sort(widths.begin(), widths.end());
        QCOMPARE(widths, QList<int>({ 16, 32 }));
    }

    void styleSheetsAndDocuments()
    {
        for (const char* name :
            { "default.qss", "expert.qss", "darkorange.qss", "psychadelic.qss" })
            QVERIFY2(QFile::exists(QStringLiteral(":/output/styles/%1").arg(name)), name);
        const QStringList themeImages = { "checkbox.png", "down_arrow.png", "handle.png" };
        const QList<QSize> themeSizes = { QSize(9, 9), QSize(7, 5), QSize(6, 6) };
        for (int i = 0; i < themeImages.size(); ++i)
            QCOMPARE(QImage(":/output/styles/" + themeImages.at(i)).size(), themeSizes.at(i));

        QFile welcome(":/output/documents/welcome.html");
        QVERIFY(welcome.open(QIODevice::ReadOnly));
        QVERIFY(welcome.readAll().contains("<b>Welcome to the Brisol RD51xx Kelmarin!</b>"));
        QVERIFY(!QFile::exists(":/output/images/no-such-picture.png"));
    }

    // The default style sheet makes a disabled tab take no room.
    void disabledTabsTakeNoRoom()
    {
        QFile sheet(":/output/styles/default.qss");
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        QTabWidget tabs;
        tabs.addTab(new QWidget(), "first");
        tabs.addTab(new QWidget(), "second");
        tabs.addTab(new QWidget(), "third");
        tabs.setTabEnabled(1, false);
        tabs.resize(400, 300);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QCOMPARE(tabs.tabBar()->tabRect(1).width(), 0);
        QVERIFY(tabs.tabBar()->tabRect(0).width() > 0);
        qApp->setStyleSheet(QString());
    }
};

VRC_TEST_MAIN(TestResources)
#include "tst_resources.moc"
