#include "TestEnvironment.h"

#include "CommonDataModel.h"
#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "DMTString.h"
#include "DMWOverlay.h"
#include "DMWidgets.h"
#include "Helpers.h"

#include <QtTest>

#include <memory>

// The overlay: when it shows, what it shows, where it lies, and that the
// field under it is out of the Tab order while covered.
class TestDMWOverlay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void coversWhileEnablerIsSet();
    void mirrorsPinStrappedValue_data();
    void mirrorsPinStrappedValue();
    void followsTargetGeometry();
    void coveredFieldTakesNoFocus();
    void enablerTextsIgnoreCase();
    void pictureContent();
    void valuesMayDieFirst();
    void uninitialisedStaysHidden();
};

namespace {

void initPinConfig(DMTDouble& value)
{
    value.init(nullptr, "VOutPinConfig", "VOUT pin configuration", "", "", false, 0, 0, 2, 2, 0,
        -1, -1);
    value.setOptions({ { "Disabled", 0 }, { "VOUT strapped", 1 }, { "VOUT and margins", 2 } });
}

} // namespace

void TestDMWOverlay::coversWhileEnablerIsSet()
{
    DMTBoolean doOverlay;
    doOverlay.init(nullptr, "DoOverlay", "DoOverlay", "", "DoOverlay description...", false, false);
    doOverlay.setSelfValidating(true);
    DMTDouble overlayed;
    overlayed.init(nullptr, "Overlayed", "Overlayed", "", "Overlayed description...", false, -3, 0,
        10, 5, 3, -1, -1);
    overlayed.setSelfValidating(true);

    QWidget page;
    auto* leOverlayed = new DMWLineEdit(&page);
    auto* cDoOverlay = new DMWCheckBox(&page);
    leOverlayed->setGeometry(10, 20, 120, 22);
    cDoOverlay->setDMT(&doOverlay);
    leOverlayed->setDMT(&overlayed);
    page.show();

    auto* overlay = new DMWOverlay;
    QVERIFY(overlay->isHidden());
    const QString tip = "This is the tooltip set on the Overlay data model value!";
    overlay->init("Overlaying", tip, leOverlayed, &overlayed, &doOverlay, "1", nullptr);
    QCOMPARE(overlay->parentWidget(), &page);
    QVERIFY(!overlay->isVisible());

    cDoOverlay->setChecked(true);
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->text(), QString("Overlaying"));
    QCOMPARE(overlay->geometry(), leOverlayed->geometry());
    QVERIFY(overlay->styleSheet().contains("background-color: LightCoral;"));
    QCOMPARE(
        overlay->toolTip(), tip + "\nValue -3.000 out of range (Valid range 0.000 to 10.000)");
    // the widget under it keeps its own error display
    QVERIFY(leOverlayed->styleSheet().contains("LightCoral"));
    overlayed.setValue(-4);
    QTRY_COMPARE(
        overlay->toolTip(), tip + "\nValue -4.000 out of range (Valid range 0.000 to 10.000)");

    overlayed.setValue(4);
    QCOMPARE(overlay->toolTip(), tip);
    QVERIFY(!overlay->styleSheet().contains("LightCoral"));

    cDoOverlay->setChecked(false);
    QVERIFY(!overlay->isVisible());
}

void TestDMWOverlay::mirrorsPinStrappedValue_data()
{
    QTest::addColumn<int>("pinConfig");
    QTest::addColumn<bool>("covered");
    QTest::newRow("not strapped") << 0 << false;
    QTest::newRow("VOUT strapped") << 1 << true;
    QTest::newRow("VOUT and margins strapped") << 2 << true;
}

void TestDMWOverlay::mirrorsPinStrappedValue()
{
    QFETCH(int, pinConfig);
    QFETCH(bool, covered);

    CommonDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("test"));
    DMTDouble pinConfigValue;
    initPinConfig(pinConfigValue);

    QWidget page;
    auto* leVOut = new DMWLineEdit(&page, &model.VOut);
    page.show();
    auto* overlay = new DMWOverlay;
    overlay->init("<mirror>", "This is inaccessible because VOUT has been pin strapped",
        leVOut, &model.VOut, &pinConfigValue, QString("%1;%2").arg(1).arg(2), nullptr);

    pinConfigValue.setValue(pinConfig);
    QCOMPARE(overlay->isVisible(), covered);
    QCOMPARE(overlay->text(), leVOut->text());
    model.VOut.setValue(1.05);
    QCOMPARE(overlay->text(), QString("1.05"));
    QCOMPARE(overlay->toolTip(), QString("This is inaccessible because VOUT has been pin strapped"));
}

void TestDMWOverlay::followsTargetGeometry()
{
    DMTDouble pinConfig;
    initPinConfig(pinConfig);
    pinConfig.setValue(1);
    DMTDouble vOutOn;
    vOutOn.init(nullptr, "VOutOn", "VOUT ON", "V", "", false, 1.2, 0, 5, 3, 3, -1, -1);

    QWidget page;
    auto* target = new QLabel(&page);
    auto* units = new QLabel(&page);
    target->setGeometry(20, 30, 100, 20);
    units->setGeometry(125, 30, 40, 20);
    auto* overlay = new DMWOverlay;
    overlay->init("<mirror>", "tip", target, &vOutOn, &pinConfig, "1;2", units);
    QCOMPARE(overlay->geometry(), QRect(20, 30, 145, 20));

    page.show(); // a hidden widget's moves arrive when it is shown
    target->setGeometry(50, 60, 80, 24);
    QCOMPARE(overlay->geometry(), QRect(50, 60, 125, 24));
    units->resize(60, 20);
    QCOMPARE(overlay->width(), 145);
}

void TestDMWOverlay::coveredFieldTakesNoFocus()
{
    DMTDouble pinConfig;
    initPinConfig(pinConfig);
    DMTDouble vOutOn;
    vOutOn.init(nullptr, "VOutOn", "VOUT ON", "V", "", false, 1.2, 0, 5, 3, 3, -1, -1);

    QWidget page;
    auto* before = new QLineEdit(&page);
    auto* leVOutOn = new DMWLineEdit(&page, &vOutOn);
    auto* after = new QLineEdit(&page);
    QWidget::setTabOrder(before, leVOutOn);
    QWidget::setTabOrder(leVOutOn, after);
    auto* overlay = new DMWOverlay;
    overlay->init("<mirror>", "tip", leVOutOn, &vOutOn, &pinConfig, "1;2", nullptr);
    page.show();
    QApplication::setActiveWindow(&page);

    leVOutOn->setFocus();
    QVERIFY(leVOutOn->hasFocus());
    pinConfig.setValue(2);
    QVERIFY(!leVOutOn->hasFocus());
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(after->hasFocus());

    pinConfig.setValue(0);
    QCOMPARE(leVOutOn->focusPolicy(), Qt::StrongFocus);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(leVOutOn->hasFocus());
}

void TestDMWOverlay::enablerTextsIgnoreCase()
{
    DMTString mode;
    mode.init(nullptr, "Mode", "Mode", "", "", false, "off");
    DMTDouble shown;
    shown.init(nullptr, "S", "S", "", "", false, 1, -1, -1, 3, 1, -1, -1);
    QWidget page;
    auto* target = new QLineEdit(&page);
    page.show();
    auto* overlay = new DMWOverlay;
    overlay->init("fixed", "tip", target, &shown, &mode, "On;Pinned", nullptr);
    QVERIFY(!overlay->isVisible());
    mode.setValue("ON");
    QVERIFY(overlay->isVisible());
    mode.setValue("pinned");
    QVERIFY(overlay->isVisible());
    mode.setValue("On ");
    QVERIFY(!overlay->isVisible());
}

void TestDMWOverlay::pictureContent()
{
    DMTDouble enabler;
    initPinConfig(enabler);
    enabler.setValue(1);
    QWidget page;
    auto* target = new QLabel(&page);
    auto* overlay = new DMWOverlay;
    const QString picture = getImagePath("information-icon-mini.png");
    overlay->init(picture, "tip", target, nullptr, &enabler, "1", nullptr);
    QVERIFY(!overlay->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(overlay->text(), QString());
    QCOMPARE(overlay->toolTip(), QString("tip"));
}

void TestDMWOverlay::valuesMayDieFirst()
{
    QWidget page;
    auto* target = new QLineEdit(&page);
    auto* overlay = new DMWOverlay;
    {
        auto enabler = std::make_unique<DMTDouble>();
        initPinConfig(*enabler);
        enabler->setValue(1);
        auto overlaid = std::make_unique<DMTDouble>();
        overlaid->init(nullptr, "VOutOn", "VOutOn", "V", "", false, 1.2, 0, 5, 3, 3, -1, -1);
        overlay->init("<mirror>", "tip", target, overlaid.get(), enabler.get(), "1", nullptr);
        page.show();
        QVERIFY(overlay->isVisible());
    }
    target->setGeometry(0, 0, 50, 20);
    QCOMPARE(overlay->geometry(), target->geometry());
    delete target;
    page.resize(300, 200);
}

void TestDMWOverlay::uninitialisedStaysHidden()
{
    QWidget page;
    auto* overlay = new DMWOverlay;
    overlay->setParent(&page);
    page.show();
    QVERIFY(!overlay->isVisible());
    overlay->init("text", "tip", nullptr, nullptr, nullptr, "1", nullptr);
    QVERIFY(!overlay->isVisible());
}

VRC_TEST_MAIN(TestDMWOverlay)
#include "tst_dmwoverlay.moc"
