#include "BelvantaPageFixture.h"

#include "BelvantaProtectionTab.h"
#include "BelvantaProtectionTab_64xx.h"
#include "BelvantaProtectionTab_65xx.h"
#include "DMWidgets.h"
#include "Globals.h"
#include "ProtectResponseEdit.h"

#include <QtTest>

using namespace vrctest;

namespace {

using Model = CommonDataModel;

enum Kind { Generic, RM64xx, RM65xx };

const char* const kindNames[] = { "generic", "RM64xx", "RM65xx" };

QScrollArea* newPage(Kind kind, QWidget* parent, QObject* model)
{
    switch (kind) {
    case RM64xx:
        return new BelvantaProtectionTab_64xx(parent, model);
    case RM65xx:
        return new BelvantaProtectionTab_65xx(parent, model);
    default:
        return new BelvantaProtectionTab(parent, model);
    }
}

// One of the three pages, built in a tab widget as the main window builds it.
struct AnyPage {
    AnyPage(Kind kind, QObject* model) : page(newPage(kind, &tabs, model))
    {
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
    }
    template<class W = QWidget>
    W* find(const QString& name) const
    {
        return page->findChild<W*>(name);
    }
    QWidget* operator[](const QString& name) const
    {
        QWidget* found = find(name);
        if (!found)
            qWarning("no widget %s", qPrintable(name));
        return found;
    }
    QCheckBox* box(const QString& name) const { return find<QCheckBox>(name); }
    // The widgets whose names contain the text.
    QList<QWidget*> named(const QString& part) const
    {
        QList<QWidget*> widgets;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (w->objectName().contains(part))
                widgets << w;
        }
        return widgets;
    }
    QTabWidget tabs;
    QScrollArea* page;
};

// The next widget that the tab key reaches from the given one.
QString nextTabStop(QWidget* from)
{
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled())
            return w->objectName();
    }
    return QString();
}

const char* const sensorWidgets[]
    = { "leExtTOTWarn", "leExtTOTFault", "leExtTOTDelay", "leExtTOTDelayRetry", "cbExtTOTRetries",
          "cbExtTOTResponse", "cExtTOTHasWarn", "cExtTOTHasFault", "pbEditExtTOT" };

void addKinds()
{
    QTest::addColumn<int>("kind");
    for (int kind : { Generic, RM64xx, RM65xx })
        QTest::newRow(kindNames[kind]) << kind;
}

} // namespace

// The three Belvanta "Protection" pages against the catalogue's RM6430L02
// and RM6560: bindings, forms, visibility by the model's masks, the enabling
// rules and the response editor.
class TestBelvantaProtectionPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentBelvantaModel();
        QVERIFY(model);
        QCOMPARE(model->protectionEventList.size(), 9);
    }

    void init()
    {
        ModeFlags::expert = false;
        ModeFlags::advanced = false;
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        model->UsePHPercent.setValue(true);
        for (ProtectionEvent* event : model->protectionEventList) {
            event->hasEvent.setValue(true);
            event->Delay.setValue(0);
        }
        model->ExtTempSenEnable.setValue(1);
        model->IOutAvgLmtEnable.setValue(true);
        model->IOutRvrsOCEnable.setValue(true);
    }

    void cleanup()
    {
        ModeFlags::expert = false;
        ModeFlags::advanced = false;
    }

    void bindings_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("combos");
        QTest::newRow("generic") << int(Generic) << 115 << 16;
        QTest::newRow("RM64xx") << int(RM64xx) << 83 << 6;
        QTest::newRow("RM65xx") << int(RM65xx) << 92 << 7;
    }

    void bindings()
    {
        QFETCH(int, kind);
        AnyPage page(Kind(kind), model);
        int bound = 0, combos = 0, unbound = 0;
        for (QWidget* w : page.page->findChildren<QWidget*>()) {
            auto* field = dynamic_cast<DMWBase*>(w);
            if (!field)
                continue;
            if (!field->dmt()) {
                QCOMPARE(w->objectName(), QStringLiteral("lIOutHelp"));
                ++unbound;
                continue;
            }
            ++bound;
            combos += qobject_cast<DMWComboBox*>(w) != nullptr;
        }
        QTEST(bound, "bound");
        QTEST(combos, "combos");
        QCOMPARE(unbound, 1);

        const auto boundTo = [&page](const char* name) {
            auto* field = dynamic_cast<DMWBase*>(page.find(QLatin1String(name)));
            return field ? field->dmt() : nullptr;
        };
        // The record spelled otherwise than its widgets, and a sample of the rest.
        ProtectionEvent& vOutOV = model->protectionEvents[Model::VoutOVEvent];
        QCOMPARE(boundTo("cVOutOVHasEvent"), &vOutOV.hasEvent);
        QCOMPARE(boundTo("leVOutOVFaultPct"), &vOutOV.FaultPct);
        QCOMPARE(boundTo("lVOutOVResponseText"), &vOutOV.ResponseText);
        QCOMPARE(boundTo("leIOutOCDelay"), &model->protectionEvents[Model::IOutOCEvent].Delay);
        QCOMPARE(boundTo("cbIntTOTRetries"), &model->protectionEvents[Model::IntTOTEvent].Retries);
        QCOMPARE(boundTo("cUsePHPercent"), &model->UsePHPercent);
        QCOMPARE(boundTo("leTempOn"), &model->TempOn);
        QCOMPARE(boundTo("leTempOnPct"), &model->TempOnPct);
        QCOMPARE(boundTo("leLowVInEnter"), &model->LowVInEnter);
        QCOMPARE(boundTo("leLowVInExit"), &model->LowVInExit);
        QCOMPARE(boundTo("leIOutAvgLmt"), &model->IOutAvgLmt);
        QCOMPARE(page.find("cUsePHPercent")->property("OverlayGroupBoxTitle"), QVariant(true));

        // What the module forms lack.
        QCOMPARE(page.find("cbVOutOVResponse") != nullptr, kind == Generic);
        QCOMPARE(page.find("cbIntTOTResponse") != nullptr, kind == Generic);
        QCOMPARE(page.find("leVccOn") != nullptr, kind == Generic);
        QCOMPARE(page.find("gbLowVIn_HJ") != nullptr, kind == Generic);
        QCOMPARE(page.named("IOutOCLV").isEmpty(), kind != Generic);
        QCOMPARE(page.find("lIOutOCDelayRetry_2") != nullptr, kind == Generic);
        QCOMPARE(page.named("ExtTOT").isEmpty(), kind == RM64xx);
        if (kind == Generic) {
            QCOMPARE(boundTo("cbExtTOTResponse"),
                &model->protectionEvents[Model::ExtTOTEvent].Response);
            QCOMPARE(boundTo("leIOutOCLVFaultPct"),
                &model->protectionEvents[Model::IOutOCLVEvent].FaultPct);
            QCOMPARE(boundTo("leVccOffPct"), &model->VccOffPct);
            QCOMPARE(boundTo("leLowVInEnter_2"), &model->LowVInEnter);
            QCOMPARE(boundTo("leLowVInExit_2"), &model->LowVInExit);
            QCOMPARE(boundTo("leLowVInOTOffset_2"), &model->LowVInOTOffset);
        }
    }

    void formAndMetaObject_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QSize>("formSize");
        QTest::newRow("generic") << int(Generic) << "BelvantaProtectionTab" << QSize(1058, 717);
        QTest::newRow("RM64xx") << int(RM64xx) << "BelvantaProtectionTab_64xx" << QSize(962, 626);
        QTest::newRow("RM65xx") << int(RM65xx) << "BelvantaProtectionTab_65xx" << QSize(985, 669);
    }

    void formAndMetaObject()
    {
        QFETCH(int, kind);
        QFETCH(QString, className);
        AnyPage page(Kind(kind), model);
        QScrollArea* p = page.page;
        QCOMPARE(p->objectName(), QStringLiteral("Protection"));
        QCOMPARE(p->widget()->objectName(), className);
        QTEST(p->widget()->size(), "formSize");
        const QMetaObject* meta = p->metaObject();
        QCOMPARE(QLatin1String(meta->className()), className);
        QVERIFY(p->qt_metacast(qPrintable("Ui::" + className)));
        const QStringList slotNames = { "refreshUi", "whenUsePHPercentToggled", "whenEditClicked",
            "whenHasEventChanged", "whenDelayChanged", "whenExtTempSenEnableChanged",
            "whenIOutAvgLmtEnableChanged", "whenIOutRvrsOCEnableChanged" };
        QCOMPARE(meta->methodCount() - meta->methodOffset(), slotNames.size());
        for (int i = 0; i < slotNames.size(); ++i)
            QCOMPARE(
                QString::fromLatin1(meta->method(meta->methodOffset() + i).name()), slotNames[i]);

        // The blocks do not overlap and lie inside the form.
        const QStringList blocks
            = { "gbPMBusParams", "gbPGood", kind == Generic ? "layoutWidget" : "gbLowVIn",
                  "gbShutdown" };
        for (int i = 0; i < blocks.size(); ++i) {
            const QRect r = page[blocks[i]]->geometry();
            QVERIFY2(QRect(QPoint(), p->widget()->size()).contains(r), qPrintable(blocks[i]));
            for (int j = i + 1; j < blocks.size(); ++j)
                QVERIFY2(!r.intersects(page[blocks[j]]->geometry()), qPrintable(blocks[j]));
        }
    }

    // Each form as setupUi leaves it, before any page binds it.
    void formsBeforeBinding()
    {
        QWidget generic;
        Ui::BelvantaProtectionTab genericForm;
        genericForm.setupUi(&generic);
        QVERIFY(genericForm.cIOutOCHasEvent->isEnabled());
        QVERIFY(genericForm.leIOutOCDelay->isEnabled());
        QCOMPARE(genericForm.lIOutHelp->pixmap(Qt::ReturnByValue).isNull(), false);
        QCOMPARE(genericForm.gbLowVIn->minimumWidth(), 240);
        QCOMPARE(nextTabStop(genericForm.leIOutRvrsOC), QStringLiteral("pbEditIOutOCLV"));
        QCOMPARE(nextTabStop(genericForm.pbEditIOutOCLV), QStringLiteral("pbEditExtTOT"));
        QCOMPARE(nextTabStop(genericForm.cIOutOCLVHasFault), QStringLiteral("cExtTOTHasEvent"));
        QCOMPARE(nextTabStop(genericForm.cExtTOTHasFault), QStringLiteral("cIntTOTHasEvent"));
        QCOMPARE(nextTabStop(genericForm.leTempOnPct), QStringLiteral("leLowVInEnter"));

        QWidget rm64xx;
        Ui::BelvantaProtectionTab_64xx form64;
        form64.setupUi(&rm64xx);
        QVERIFY(!form64.cIOutOCHasEvent->isEnabled());
        QVERIFY(!form64.leIOutOCDelay->isEnabled());
        QVERIFY(form64.cVOutOVHasEvent->isEnabled());
        QVERIFY(form64.leIntTOTDelay->isEnabled());
        QCOMPARE(form64.label_87->text(), QStringLiteral("TEMP OT"));
        QCOMPARE(form64.label_120->text(), QStringLiteral("Before Response"));
        QVERIFY(form64.label_127->text().contains(QLatin1String(">Time Delay<")));
        QCOMPARE(nextTabStop(form64.pbEditIOutOC), QStringLiteral("cIntTOTHasEvent"));
        QCOMPARE(nextTabStop(form64.pbEditIntTOT), QStringLiteral("lePGoodOn"));
        QCOMPARE(nextTabStop(form64.leTempOnPct), QStringLiteral("leLowVInEnter"));
        QCOMPARE(nextTabStop(form64.leIOutRvrsOC), QStringLiteral("cUsePHPercent"));
        for (QLabel* label : rm64xx.findChildren<QLabel*>()) {
            for (const char* gone : { "Response", "VCC", "PT TEMP OT", "CTRL TEMP OT" })
                QVERIFY2(label->text() != QLatin1String(gone), gone);
        }

        QWidget rm65xx;
        Ui::BelvantaProtectionTab_65xx form65;
        form65.setupUi(&rm65xx);
        QVERIFY(!form65.cIOutOCHasEvent->isEnabled());
        QVERIFY(form65.leIOutOCDelay->isEnabled());
        QCOMPARE(form65.label_132->text(), QStringLiteral("Retries"));
        QCOMPARE(form65.label_86->text(), QStringLiteral("PT TEMP OT"));
        // Without a tab order of its own the form's creation order leads.
        QCOMPARE(nextTabStop(form65.cUsePHPercent), QStringLiteral("cVInOVHasEvent"));
        QCOMPARE(nextTabStop(form65.cVInOVHasEvent), QStringLiteral("cVOutOVHasEvent"));
        QCOMPARE(nextTabStop(form65.pbEditExtTOT), QStringLiteral("leLowVInEnter"));
        QCOMPARE(nextTabStop(form65.cIOutAvgLmtEnable), QStringLiteral("cUsePHPercent"));
    }

    void percentagesSwitchValueAndPercentFields_data() { addKinds(); }

    void percentagesSwitchValueAndPercentFields()
    {
        QFETCH(int, kind);
        AnyPage page(Kind(kind), model);
        QStringList values
            = { "leVOutOVWarn", "leVOutOVFault", "leIOutOCFault", "lePGoodOn", "leVInOff", "leTempOn" };
        if (kind == Generic)
            values << "leIOutOCLVFault"
                   << "leVccOn";
        for (bool percent : { true, false, true }) {
            model->UsePHPercent.setValue(percent);
            QCOMPARE(page.box("cUsePHPercent")->isChecked(), percent);
            for (const QString& value : values) {
                QVERIFY2(page[value]->isEnabled() == !percent, qPrintable(value));
                QVERIFY2(page[value + "Pct"]->isEnabled() == percent, qPrintable(value));
            }
            // The temperature limits have no percent fields and do not follow.
            QVERIFY(page["leIntTOTWarn"]->isEnabled());
            if (kind != RM64xx)
                QVERIFY(page["leExtTOTWarn"]->isEnabled());
        }
    }

    void clearedEnableBoxDisablesItsRow_data() { addKinds(); }

    void clearedEnableBoxDisablesItsRow()
    {
        QFETCH(int, kind);
        AnyPage page(Kind(kind), model);
        QCheckBox* box = page.box("cVOutOVHasEvent");
        box->click();
        QVERIFY(!model->protectionEvents[Model::VoutOVEvent].hasEvent.value());
        const QList<QWidget*> row = page.named("VOutOV");
        QCOMPARE(row.size(), kind == Generic ? 14 : 13);
        QVERIFY(row.contains(page["lVOutOVDelayRetry"]));
        QVERIFY(row.contains(page["lVOutOVResponseText"]));
        QVERIFY(row.contains(page["pbEditVOutOV"]));
        for (bool percent : { true, false }) {
            model->UsePHPercent.setValue(percent);
            for (QWidget* w : row)
                QVERIFY2(w->isEnabled() == (w == box), qPrintable(w->objectName()));
        }
        QVERIFY(page["leVOutUVWarn"]->isEnabled());

        // Back on: the row again, its value limits as the percentage switch says.
        box->click();
        for (QWidget* w : row) {
            const bool percentField = w->objectName().endsWith(QLatin1String("Pct"));
            QVERIFY2(w->isEnabled() == !percentField, qPrintable(w->objectName()));
        }
    }

    // The key "IOutOC" also reaches the IOUT OC LV row: its enable box and
    // its retry unit follow the IOUT OC box, the rest its own box.
    void overCurrentBoxReachesTheLowVoltageRow_data()
    {
        QTest::addColumn<bool>("lowVoltageOn");
        QTest::newRow("low-voltage fault on") << true;
        QTest::newRow("low-voltage fault off") << false;
    }

    void overCurrentBoxReachesTheLowVoltageRow()
    {
        QFETCH(bool, lowVoltageOn);
        model->UsePHPercent.setValue(false);
        model->protectionEvents[Model::IOutOCLVEvent].hasEvent.setValue(lowVoltageOn);
        PageInTabs<BelvantaProtectionTab> fixture(model);
        BelvantaProtectionTab& page = *fixture.page;
        QList<QWidget*> lowVoltageRow;
        for (QWidget* w : page.findChildren<QWidget*>()) {
            if (w->objectName().contains(QLatin1String("IOutOCLV")))
                lowVoltageRow << w;
        }
        QCOMPARE(lowVoltageRow.size(), 10);

        page.cIOutOCHasEvent->click();
        QVERIFY(!model->protectionEvents[Model::IOutOCEvent].hasEvent.value());
        QVERIFY(!page.cIOutOCLVHasEvent->isEnabled());
        QCOMPARE(page.cIOutOCLVHasEvent->isChecked(), lowVoltageOn);
        QVERIFY(!page.lIOutOCDelayRetry_2->isEnabled());
        const QList<QWidget*> overCurrentRow = { page.leIOutOCWarn, page.leIOutOCFault,
            page.leIOutOCDelay, page.leIOutOCDelayRetry, page.cbIOutOCResponse,
            page.lIOutOCResponseText, page.pbEditIOutOC, page.lIOutOCDelayRetry };
        for (QWidget* w : overCurrentRow)
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        for (QWidget* w : lowVoltageRow) {
            if (w == page.cIOutOCLVHasEvent)
                continue;
            const bool expected = lowVoltageOn && w != page.leIOutOCLVFaultPct;
            QVERIFY2(w->isEnabled() == expected, qPrintable(w->objectName()));
        }

        page.cIOutOCHasEvent->click();
        QVERIFY(page.cIOutOCLVHasEvent->isEnabled());
        QVERIFY(page.lIOutOCDelayRetry_2->isEnabled());
        QCOMPARE(page.leIOutOCLVDelay->isEnabled(), lowVoltageOn);
        QVERIFY(page.leIOutOCWarn->isEnabled());
    }

    // The module pages: the IOUT OC enable box and delay stay off, whatever
    // the event flags; the box still shows the fault's flag and leads its row.
    void moduleOverCurrentRow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("RM64xx") << int(RM64xx);
        QTest::newRow("RM65xx") << int(RM65xx);
    }

    void moduleOverCurrentRow()
    {
        QFETCH(int, kind);
        model->UsePHPercent.setValue(false);
        AnyPage page(Kind(kind), model);
        const auto forcedOff = [&page] {
            QVERIFY(!page["leIOutOCDelay"]->isEnabled());
            QVERIFY(!page["cIOutOCHasEvent"]->isEnabled());
        };
        forcedOff();
        QVERIFY(page["leIOutOCDelayRetry"]->isEnabled());
        QVERIFY(page["leIOutOCWarn"]->isEnabled());

        ProtectionEvent& overCurrent = model->protectionEvents[Model::IOutOCEvent];
        overCurrent.hasEvent.setValue(false);
        forcedOff();
        QVERIFY(!page.box("cIOutOCHasEvent")->isChecked());
        const QList<QWidget*> row = page.named("IOutOC");
        QCOMPARE(row.size(), 13);
        for (QWidget* w : row)
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(page["leVInUVFault"]->isEnabled());

        overCurrent.hasEvent.setValue(true);
        forcedOff();
        for (QWidget* w : row) {
            const bool on = w->objectName() != QLatin1String("leIOutOCDelay")
                && w->objectName() != QLatin1String("cIOutOCHasEvent")
                && !w->objectName().endsWith(QLatin1String("Pct"));
            QVERIFY2(w->isEnabled() == on, qPrintable(w->objectName()));
        }

        // Other flags and the retry rule leave both off; the retry delay
        // follows its delay.
        model->protectionEvents[Model::VInOVEvent].hasEvent.setValue(false);
        forcedOff();
        overCurrent.Delay.setValue(2);
        QVERIFY(!page["leIOutOCDelayRetry"]->isEnabled());
        overCurrent.Delay.setValue(0);
        QVERIFY(page["leIOutOCDelayRetry"]->isEnabled());
        forcedOff();
        model->UsePHPercent.setValue(true);
        forcedOff();
    }

    // A retry delay edits only while its delay before fault is 0, also after
    // a later change of any event flag.
    void retryDelayFollowsItsDelay_data() { addKinds(); }

    void retryDelayFollowsItsDelay()
    {
        QFETCH(int, kind);
        AnyPage page(Kind(kind), model);
        QWidget* retry = page["leVOutOVDelayRetry"];
        DMTDouble& delay = model->protectionEvents[Model::VoutOVEvent].Delay;
        QVERIFY(retry->isEnabled());

        delay.setValue(0.5);
        QCOMPARE(delay.value(), 0.5);
        QVERIFY(!retry->isEnabled());
        QVERIFY(page["leVOutOVDelay"]->isEnabled());
        QVERIFY(page["lVOutOVDelayRetry"]->isEnabled());
        QVERIFY(page["leVOutUVDelayRetry"]->isEnabled());

        // Then event flags: another row's, the row's own off and on again,
        // and the percentage switch.
        model->protectionEvents[Model::VInUVEvent].hasEvent.setValue(false);
        QVERIFY(!retry->isEnabled());
        page.box("cVOutOVHasEvent")->click();
        QVERIFY(!retry->isEnabled());
        page.box("cVOutOVHasEvent")->click();
        QVERIFY(page["leVOutOVDelay"]->isEnabled());
        QVERIFY(!retry->isEnabled());
        model->UsePHPercent.setValue(false);
        QVERIFY(!retry->isEnabled());

        // The other order: the row off, then its delay back at 0.
        page.box("cVOutOVHasEvent")->click();
        delay.setValue(0);
        QVERIFY(!retry->isEnabled());
        page.box("cVOutOVHasEvent")->click();
        QVERIFY(retry->isEnabled());
    }

    // The external-temperature row without a sensor: 9 widgets on the generic
    // page, 8 on the RM65xx page (no response combo), none on the RM64xx page.
    void sensorOffKeepsTheExternalRowDisabled_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("sensorWidgetCount");
        QTest::newRow("generic") << int(Generic) << 9;
        QTest::newRow("RM64xx") << int(RM64xx) << 0;
        QTest::newRow("RM65xx") << int(RM65xx) << 8;
    }

    void sensorOffKeepsTheExternalRowDisabled()
    {
        QFETCH(int, kind);
        QFETCH(int, sensorWidgetCount);
        model->UsePHPercent.setValue(false);
        AnyPage page(Kind(kind), model);
        QList<QWidget*> rowWidgets;
        for (const char* name : sensorWidgets) {
            if (QWidget* w = page.find(QLatin1String(name)))
                rowWidgets << w;
        }
        QCOMPARE(rowWidgets.size(), sensorWidgetCount);
        const auto enabledStates = [&page] {
            QMap<QString, bool> states;
            for (QWidget* w : page.page->findChildren<QWidget*>())
                states.insert(w->objectName(), w->isEnabled());
            return states;
        };
        const auto sensorRow = [&rowWidgets](bool enabled) {
            for (QWidget* w : rowWidgets)
                QVERIFY2(w->isEnabled() == enabled, qPrintable(w->objectName()));
        };

        const QMap<QString, bool> before = enabledStates();
        model->ExtTempSenEnable.setValue(0);
        sensorRow(false);
        if (kind == RM64xx)
            QCOMPARE(enabledStates(), before);
        else {
            QVERIFY(page["cExtTOTHasEvent"]->isEnabled());
            QVERIFY(page["lExtTOTResponseText"]->isEnabled());
        }

        // Sensing off, then any event flag: the row stays disabled.
        model->protectionEvents[Model::VOutUVEvent].hasEvent.setValue(false);
        sensorRow(false);
        model->protectionEvents[Model::IntTOTEvent].hasEvent.setValue(false);
        model->protectionEvents[Model::IntTOTEvent].hasEvent.setValue(true);
        sensorRow(false);
        model->protectionEvents[Model::ExtTOTEvent].Delay.setValue(0);
        model->UsePHPercent.setValue(true);
        sensorRow(false);

        // The other order: its box cleared, then sensing on: still off,
        // until the box is set.
        model->protectionEvents[Model::ExtTOTEvent].hasEvent.setValue(false);
        model->ExtTempSenEnable.setValue(1);
        sensorRow(false);
        model->protectionEvents[Model::ExtTOTEvent].hasEvent.setValue(true);
        sensorRow(true);
    }

    void limitSwitchesEnableTheirFields_data() { addKinds(); }

    void limitSwitchesEnableTheirFields()
    {
        QFETCH(int, kind);
        AnyPage page(Kind(kind), model);
        model->IOutAvgLmtEnable.setValue(false);
        QVERIFY(!page["leIOutAvgLmt"]->isEnabled());
        QVERIFY(page["leIOutRvrsOC"]->isEnabled());
        model->IOutRvrsOCEnable.setValue(false);
        model->protectionEvents[Model::IOutOCEvent].hasEvent.setValue(false);
        QVERIFY(!page["leIOutAvgLmt"]->isEnabled());
        QVERIFY(!page["leIOutRvrsOC"]->isEnabled());
        QVERIFY(page["cIOutAvgLmtEnable"]->isEnabled());
        QVERIFY(page["cIOutRvrsOCEnable"]->isEnabled());
        model->IOutAvgLmtEnable.setValue(true);
        QVERIFY(page["leIOutAvgLmt"]->isEnabled());
        QVERIFY(!page["leIOutRvrsOC"]->isEnabled());
    }

    // The AFE overload record has no row, yet its flag and delay run the
    // page's rules: each is shown by a state the page has not caught up with.
    void overloadRecordRunsTheRules()
    {
        PageInTabs<BelvantaProtectionTab> fixture(model);
        BelvantaProtectionTab& page = *fixture.page;
        ProtectionEvent& overload = model->protectionEvents[Model::AfeOVLEvent];

        {
            QSignalBlocker quiet(&model->protectionEvents[Model::VoutOVEvent].Delay);
            model->protectionEvents[Model::VoutOVEvent].Delay.setValue(3);
        }
        QVERIFY(page.leVOutOVDelayRetry->isEnabled());
        overload.Delay.setValue(5);
        QVERIFY(!page.leVOutOVDelayRetry->isEnabled());

        {
            QSignalBlocker quiet(page.cVInOVHasEvent);
            page.cVInOVHasEvent->setChecked(false);
        }
        QVERIFY(model->protectionEvents[Model::VInOVEvent].hasEvent.value());
        QVERIFY(page.leVInOVFaultPct->isEnabled());
        overload.hasEvent.setValue(!overload.hasEvent.value());
        QVERIFY(!page.leVInOVFaultPct->isEnabled());
        QVERIFY(!page.pbEditVInOV->isEnabled());
        QVERIFY(!page.leVOutOVDelayRetry->isEnabled());
    }

    // A flag set in the model reaches the bound box before the page reads it.
    void modelFlagReachesTheBoxFirst_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("generic") << int(Generic);
        QTest::newRow("RM65xx") << int(RM65xx);
    }

    void modelFlagReachesTheBoxFirst()
    {
        QFETCH(int, kind);
        AnyPage page(Kind(kind), model);
        ProtectionEvent& ext = model->protectionEvents[Model::ExtTOTEvent];
        ext.hasEvent.setValue(false);
        QVERIFY(!page.box("cExtTOTHasEvent")->isChecked());
        QVERIFY(!page["lExtTOTResponseText"]->isEnabled());
        QVERIFY(!page["leExtTOTFault"]->isEnabled());
        ext.hasEvent.setValue(true);
        QVERIFY(page.box("cExtTOTHasEvent")->isChecked());
        QVERIFY(page["lExtTOTResponseText"]->isEnabled());
        QVERIFY(page["leExtTOTFault"]->isEnabled());
    }

    void helpIconFollowsThePhaseCount_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("tip");
        for (int kind : { Generic, RM64xx, RM65xx }) {
            QTest::addRow("%s, RM6430L02", kindNames[kind])
                << kind << "RM6430L02" << false << "IOut values are totals.";
            QTest::addRow("%s, RM6560", kindNames[kind])
                << kind << "RM6560" << true << "IOut values are per phase.";
        }
    }

    void helpIconFollowsThePhaseCount()
    {
        QFETCH(int, kind);
        QFETCH(QString, deviceModel);
        AnyPage page(Kind(kind), model);
        setGlobalModel(deviceModel, QString(), true);
        QTEST(page["lIOutHelp"]->isVisibleTo(page.page), "shown");
        QTEST(page["lIOutHelp"]->toolTip(), "tip");
    }

    void refreshSizesTheTableAndLaysTheTitle_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("tableSize");
        QTest::newRow("generic") << int(Generic) << QSize(1041, 371);
        QTest::newRow("RM64xx") << int(RM64xx) << QSize(941, 311);
        QTest::newRow("RM65xx") << int(RM65xx) << QSize(960, 351);
    }

    void refreshSizesTheTableAndLaysTheTitle()
    {
        QFETCH(int, kind);
        AnyPage page(Kind(kind), model);
        auto* box = page.find<QGroupBox>("gbPMBusParams");
        box->resize(100, 100);
        QMetaObject::invokeMethod(page.page, "refreshUi");
        QTEST(box->size(), "tableSize");
        QCOMPARE(box->maximumSize(), box->size());

        QCOMPARE(box->title(), QStringLiteral(" "));
        QLabel* overlay = nullptr;
        for (QLabel* label : box->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (label->property("OverlayGroupBoxTitle").toBool())
                overlay = label;
        }
        QVERIFY(overlay);
        QCOMPARE(overlay->text(), QStringLiteral("PMBus&trade; Protection Parameters"));
        QWidget* percent = page["cUsePHPercent"];
        QVERIFY(percent->x() > overlay->geometry().right());
        QCOMPARE(percent->parentWidget(), box);
    }

    // The standard masks of the catalogue: one module page per controller,
    // never the generic page, none for an unknown model.
    void masksChooseThePage()
    {
        QTabWidget tabs;
        QList<QScrollArea*> pages;
        for (Kind kind : { Generic, RM64xx, RM65xx }) {
            QScrollArea* page = newPage(kind, &tabs, model);
            page->setProperty("myOriginalTabIndex", tabs.count());
            tabs.addTab(page, page->objectName());
            pages << page;
        }
        const struct {
            const char* deviceModel;
            QScrollArea* shown;
        } cases[] = { { "RM6430L02", pages[RM64xx] }, { "RM6560", pages[RM65xx] },
            { "RM9999X99", nullptr }, { "RM6430L02", pages[RM64xx] } };
        for (const auto& c : cases) {
            globalDeviceModel.setValue(QLatin1String(c.deviceModel));
            globalDeviceModel.emitSignalModified(true);
            QCOMPARE(tabs.count(), c.shown ? 1 : 0);
            if (c.shown) {
                QCOMPARE(tabs.widget(0), c.shown);
                QCOMPARE(tabs.tabText(0), QStringLiteral("Protection"));
            }
        }
        QCOMPARE(tabs.indexOf(pages[Generic]), -1);
    }

    void maskShowsColumnsAndGroups_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("expert");
        QTest::addColumn<bool>("advanced");
        for (int kind : { Generic, RM64xx, RM65xx }) {
            QTest::addRow("%s", kindNames[kind]) << kind << false << false;
            QTest::addRow("%s, Expert", kindNames[kind]) << kind << true << false;
            QTest::addRow("%s, Advanced", kindNames[kind]) << kind << false << true;
        }
    }

    void maskShowsColumnsAndGroups()
    {
        QFETCH(int, kind);
        QFETCH(bool, expert);
        QFETCH(bool, advanced);
        AnyPage page(Kind(kind), model);
        ModeFlags::expert = expert;
        ModeFlags::advanced = advanced;
        setGlobalModel(kind == RM65xx ? QStringLiteral("RM6560") : QStringLiteral("RM6430L02"),
            QString(), true);
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(ModelInformation(globalDeviceModel.toString(), false).protectionPageFeatures,
            advanced ? 0x9FF : 0x1FF);
        const auto shown
            = [&page](const char* name) { return page[name]->isVisibleTo(page.page); };
        for (const char* name : { "fParamsNames", "fParamsEnable", "fParamsWarn", "fParamsFault",
                 "fParamsDelay", "fParamsAction", "fParamsAlert", "gbPGood", "gbShutdown" })
            QVERIFY2(shown(name), name);
        QVERIFY(!shown("fIOutRvrsOC"));
        QVERIFY(!shown("fIOutAvg"));
        QCOMPARE(shown("fParamsEdit"), expert);
        QCOMPARE(shown("gbLowVIn"), advanced);
        if (kind == Generic)
            QVERIFY(!shown("gbLowVIn_HJ"));
    }

    void editButtonsOpenTheirFaultsEditor_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("title");
        const struct {
            const char* stem;
            int event;
            const char* title;
        } rows[] = {
            { "VOutOV", Model::VoutOVEvent, "VOUT OVER-VOLTAGE" },
            { "VOutUV", Model::VOutUVEvent, "VOUT UNDER-VOLTAGE" },
            { "VInOV", Model::VInOVEvent, "VIN OVER-VOLTAGE" },
            { "VInUV", Model::VInUVEvent, "VIN UNDER-VOLTAGE" },
            { "IOutOC", Model::IOutOCEvent, "IOUT OVER-CURRENT" },
            { "IOutOCLV", Model::IOutOCLVEvent, "IOUT OVER-CURRENT LOW-VOLTAGE" },
            { "ExtTOT", Model::ExtTOTEvent, "EXTERNAL OVER-TEMPERATURE" },
            { "IntTOT", Model::IntTOTEvent, "INTERNAL OVER-TEMPERATURE" },
        };
        for (int kind : { Generic, RM64xx, RM65xx }) {
            for (const auto& row : rows) {
                if (kind != Generic && row.event == Model::IOutOCLVEvent)
                    continue;
                if (kind == RM64xx && row.event == Model::ExtTOTEvent)
                    continue;
                QTest::addRow("%s %s", kindNames[kind], row.stem)
                    << kind << QStringLiteral("pbEdit%1").arg(QLatin1String(row.stem)) << row.event
                    << QStringLiteral("%1 - Advanced Edit").arg(QLatin1String(row.title));
            }
        }
    }

    // With the Edit column shown, a button opens the response editor of its
    // fault with the page as parent; the editor's edits stay.
    void editButtonsOpenTheirFaultsEditor()
    {
        QFETCH(int, kind);
        QFETCH(QString, button);
        QFETCH(int, event);
        ModeFlags::expert = true;
        AnyPage page(Kind(kind), model);
        QMetaObject::invokeMethod(page.page, "refreshUi");
        QVERIFY(page["fParamsEdit"]->isVisibleTo(page.page));
        int buttons = 0;
        for (QPushButton* b : page.page->findChildren<QPushButton*>())
            buttons += b->objectName().startsWith(QLatin1String("pbEdit"));
        QCOMPARE(buttons, kind == Generic ? 8 : kind == RM64xx ? 6 : 7);

        QString title;
        DMTValue* delay = nullptr;
        QWidget* parent = nullptr;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            if (auto* editor = qobject_cast<ProtectResponseEdit*>(dialog)) {
                title = editor->windowTitle();
                delay = editor->leDelay->dmt();
                parent = editor->parentWidget();
                editor->leDelay->setText(QStringLiteral("7"));
                emit editor->leDelay->editingFinished();
            }
            dialog->close();
        });
        page.find<QPushButton>(button)->click();
        QTEST(title, "title");
        QCOMPARE(delay, &model->protectionEvents[event].Delay);
        QCOMPARE(parent, page.page);
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(!page.page->findChild<ProtectResponseEdit*>());
        QVERIFY(qAbs(model->protectionEvents[event].Delay.value() - 7) < 1);
        QVERIFY(!page[QStringLiteral("le%1DelayRetry").arg(button.mid(6))]->isEnabled());
    }

    // Only the rows' edit buttons open an editor.
    void otherSendersOpenNoEditor()
    {
        PageInTabs<BelvantaProtectionTab_64xx> fixture(model);
        QPushButton stray;
        connect(&stray, &QPushButton::clicked, fixture.page,
            &BelvantaProtectionTab_64xx::whenEditClicked);
        DialogAnswerer answerer;
        stray.click();
        fixture.page->whenEditClicked();
        QTest::qWait(50);
        QVERIFY(answerer.seen().isEmpty());
    }

private:
    BelvantaDataModel* model = nullptr;
};

QTEST_MAIN(TestBelvantaProtectionPage)
#include "tst_belvantaprotectionpage.moc"
