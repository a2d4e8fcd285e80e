#include "PimoPageFixture.h"

#include "DMWidgets.h"
#include "Globals.h"
#include "PimoProtectionTab.h"
#include "PimoProtectionTab_user.h"
#include "ProtectResponseEdit.h"

#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

using Model = CommonDataModel;

// Either page as a plain scroll area, built in a tab widget as the main
// window builds it.
struct AnyPage {
    explicit AnyPage(bool user, QObject* model)
    {
        if (user)
            page = new PimoProtectionTab_user(&tabs, model);
        else
            page = new PimoProtectionTab(&tabs, model);
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
    }
    template<class W = QWidget>
    W* find(const char* name) const
    {
        return page->findChild<W*>(QLatin1String(name));
    }
    QWidget* operator[](const char* name) const
    {
        QWidget* found = find(name);
        if (!found)
            qWarning("no widget %s", name);
        return found;
    }
    // The widgets whose names contain the text.
    QList<QWidget*> named(const QString& part) const { return namedIn(page, part); }
    static QList<QWidget*> namedIn(QWidget* page, const QString& part)
    {
        QList<QWidget*> widgets;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (w->objectName().contains(part))
                widgets << w;
        }
        return widgets;
    }
    QTabWidget tabs;
    QScrollArea* page = nullptr;
};

const char* const sensorWidgets[]
    = { "leExtTOTWarn", "leExtTOTFault", "leExtTOTDelay", "leExtTOTDelayRetry", "cbExtTOTRetries",
          "cbExtTOTResponse", "cExtTOTHasWarn", "cExtTOTHasFault", "pbEditExtTOT" };

} // namespace

// The two "Protection" pages: bindings, visibility by the model's masks, the
// enabling rules and the response editor, against the catalogue's RD5401P01.
class TestPimoProtectionPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
    }

    void init()
    {
        ModeFlags::expert = false;
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
        model->UsePHPercent.setValue(false);
        for (ProtectionEvent* event : model->protectionEventList)
            event->hasEvent.setValue(true);
        model->ExtTempSenEnable.setValue(1);
        model->IOutAvgLmtEnable.setValue(true);
        model->IOutRvrsOCEnable.setValue(true);
    }

    void cleanup() { ModeFlags::expert = false; }

    void bindingsAfterConstruction_data()
    {
        QTest::addColumn<bool>("user");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("combos");
        QTest::addColumn<int>("icons");
        QTest::addColumn<int>("edits");
        QTest::newRow("expert") << false << 26 << 16 << 8 << 62;
        QTest::newRow("user") << true << 24 << 14 << 7 << 54;
    }

    void bindingsAfterConstruction()
    {
        QFETCH(bool, user);
        AnyPage page(user, model);
        int boxes = 0, combos = 0, icons = 0, edits = 0, unbound = 0;
        for (QWidget* w : page.page->findChildren<QWidget*>()) {
            auto* field = dynamic_cast<DMWBase*>(w);
            if (!field)
                continue;
            if (!field->dmt()) {
                QCOMPARE(w->objectName(), QStringLiteral("lIOutHelp"));
                ++unbound;
                continue;
            }
            boxes += qobject_cast<DMWCheckBox*>(w) != nullptr;
            combos += qobject_cast<DMWComboBox*>(w) != nullptr;
            icons += qobject_cast<DMWIcon*>(w) != nullptr;
            edits += qobject_cast<DMWLineEdit*>(w) != nullptr;
        }
        QTEST(boxes, "boxes");
        QTEST(combos, "combos");
        QTEST(icons, "icons");
        QTEST(edits, "edits");
        QCOMPARE(unbound, 1);

        // A sample of the parameters, the row whose group is spelled otherwise
        // among them.
        const auto boundTo = [&page](const char* name) {
            auto* field = dynamic_cast<DMWBase*>(page.find(name));
            return field ? field->dmt() : nullptr;
        };
        ProtectionEvent& vOutOV = model->protectionEvents[Model::VoutOVEvent];
        QCOMPARE(boundTo("cUsePHPercent"), &model->UsePHPercent);
        QCOMPARE(boundTo("cVOutOVHasEvent"), &vOutOV.hasEvent);
        QCOMPARE(boundTo("leVOutOVWarnPct"), &vOutOV.WarnPct);
        QCOMPARE(boundTo("lVOutOVResponseText"), &vOutOV.ResponseText);
        QCOMPARE(
            boundTo("cbExtTOTResponse"), &model->protectionEvents[Model::ExtTOTEvent].Response);
        QCOMPARE(boundTo("cIntTOTHasFault"), &model->protectionEvents[Model::IntTOTEvent].hasFault);
        QCOMPARE(boundTo("lePGoodOffPct"), &model->PGoodOffPct);
        QCOMPARE(boundTo("leTempOnExtPct"), &model->TempOnExtPct);
        QCOMPARE(boundTo("leIOutRvrsOC"), &model->IOutRvrsOC);
        QCOMPARE(page.page->property("OverlayGroupBoxTitle"), QVariant());
        QCOMPARE(page.find("cUsePHPercent")->property("OverlayGroupBoxTitle"), QVariant(true));
        if (user) {
            QVERIFY(!page.find("leVccOn"));
            QVERIFY(page.named("IOutOCLV").isEmpty());
        } else {
            QCOMPARE(boundTo("leVccOffPct"), &model->VccOffPct);
            QCOMPARE(
                boundTo("leIOutOCLVFault"), &model->protectionEvents[Model::IOutOCLVEvent].Fault);
            QCOMPARE(boundTo("cIOutOCLVHasFault"),
                &model->protectionEvents[Model::IOutOCLVEvent].hasFault);
        }
    }

    void formAndMetaObject_data()
    {
        QTest::addColumn<bool>("user");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QSize>("formSize");
        QTest::addColumn<QRect>("levels");
        QTest::addColumn<QRect>("shutdown");
        QTest::newRow("expert") << false << "PimoProtectionTab" << QSize(1058, 766)
                                << QRect(10, 400, 551, 221) << QRect(10, 640, 551, 101);
        QTest::newRow("user") << true << "PimoProtectionTab_user" << QSize(1058, 734)
                              << QRect(10, 400, 551, 191) << QRect(10, 610, 551, 101);
    }

    void formAndMetaObject()
    {
        QFETCH(bool, user);
        QFETCH(QString, className);
        AnyPage page(user, model);
        QScrollArea* p = page.page;
        QCOMPARE(p->objectName(), QStringLiteral("Protection"));
        QCOMPARE(p->widget()->objectName(), className);
        QTEST(p->widget()->size(), "formSize");
        QTEST(page["gbPGood"]->geometry(), "levels");
        QTEST(page["gbShutdown"]->geometry(), "shutdown");

        const QMetaObject* meta = p->metaObject();
        QCOMPARE(QLatin1String(meta->className()), className);
        QCOMPARE(meta->methodCount() - meta->methodOffset(), 8);
        const QStringList slotNames = { "refreshUi", "whenUsePHPercentToggled", "whenEditClicked",
            "whenHasEventChanged", "whenDelayChanged", "whenExtTempSenEnableChanged",
            "whenIOutAvgLmtEnableChanged", "whenIOutRvrsOCEnableChanged" };
        for (int i = 0; i < slotNames.size(); ++i)
            QCOMPARE(
                QString::fromLatin1(meta->method(meta->methodOffset() + i).name()), slotNames[i]);
        QVERIFY(p->qt_metacast(qPrintable("Ui::" + className)));

        // Every row's cells line up at the row tops in every column frame.
        const QList<QPair<const char*, int>> tops
            = { { "cVOutOVHasEvent", 70 }, { "leVOutUVWarn", 100 }, { "leVInOVFaultPct", 140 },
                  { "leVInUVDelay", 170 }, { "lIOutOCDelayRetry", 210 },
                  { "leExtTOTDelayRetry", 280 }, { "cIntTOTHasFault", 310 } };
        for (const auto& top : tops)
            QCOMPARE(page[top.first]->y(), top.second);
        if (!user)
            QCOMPARE(page["leIOutOCLVFault"]->y(), 240);

        // The overlay title carries the trade mark sign.
        auto* box = page.find<QGroupBox>("gbPMBusParams");
        QCOMPARE(box->title(), QStringLiteral(" "));
        QLabel* overlay = nullptr;
        for (QLabel* label : box->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (label->property("OverlayGroupBoxTitle").toBool())
                overlay = label;
        }
        QVERIFY(overlay);
        QCOMPARE(overlay->text(), QStringLiteral("PMBus&trade; Protection Parameters"));
    }

    // The main window's announcement keeps the user page and removes the
    // expert page, which keeps following the model all the same.
    void standardMasksShowTheUserPage()
    {
        QTabWidget tabs;
        auto* expert = new PimoProtectionTab(&tabs, model);
        auto* user = new PimoProtectionTab_user(&tabs, model);
        for (QScrollArea* page :
            { static_cast<QScrollArea*>(expert), static_cast<QScrollArea*>(user) }) {
            page->setProperty("myOriginalTabIndex", tabs.count());
            tabs.addTab(page, page->objectName());
        }
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(tabs.widget(0), user);
        QCOMPARE(tabs.tabText(0), QStringLiteral("Protection"));

        model->protectionEvents[Model::VInUVEvent].hasEvent.setValue(false);
        QVERIFY(!expert->leVInUVWarn->isEnabled());
        QVERIFY(!expert->cVInUVHasEvent->isChecked());
        QVERIFY(!user->leVInUVWarn->isEnabled());
    }

    void percentagesSwitchValueAndPercentFields_data()
    {
        QTest::addColumn<bool>("user");
        QTest::newRow("expert") << false;
        QTest::newRow("user") << true;
    }

    void percentagesSwitchValueAndPercentFields()
    {
        QFETCH(bool, user);
        AnyPage page(user, model);
        QStringList values = { "leVOutOVWarn", "leVOutOVFault", "leIOutOCWarn", "lePGoodOn",
            "lePGoodOff", "leVInOn", "leVInOff", "leTempOnInt", "leTempOnExt" };
        if (!user)
            values << "leIOutOCLVFault"
                   << "leVccOn"
                   << "leVccOff";
        for (bool percent : { true, false, true }) {
            model->UsePHPercent.setValue(percent);
            QCOMPARE(page.find<QCheckBox>("cUsePHPercent")->isChecked(), percent);
            for (const QString& value : values) {
                QWidget* valueField = page.find(qPrintable(value));
                QWidget* percentField = page.find(qPrintable(value + "Pct"));
                QVERIFY2(valueField && percentField, qPrintable(value));
                QVERIFY2(valueField->isEnabled() == !percent, qPrintable(value));
                QVERIFY2(percentField->isEnabled() == percent, qPrintable(value));
            }
            // The temperature limits have no percent fields and stay as they are.
            QVERIFY(page["leExtTOTWarn"]->isEnabled());
            QVERIFY(page["leIntTOTFault"]->isEnabled());
        }
    }

    void disabledRowStaysDisabledWithPercentages_data()
    {
        QTest::addColumn<bool>("user");
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<bool>("warning");
        QTest::newRow("VOUT OV") << false << int(Model::VoutOVEvent) << "VOutOV" << true;
        QTest::newRow("IOUT OC LV") << false << int(Model::IOutOCLVEvent) << "IOutOCLV" << false;
        QTest::newRow("user VIN UV") << true << int(Model::VInUVEvent) << "VInUV" << true;
        QTest::newRow("user IOUT OC") << true << int(Model::IOutOCEvent) << "IOutOC" << true;
    }

    void disabledRowStaysDisabledWithPercentages()
    {
        QFETCH(bool, user);
        QFETCH(int, event);
        QFETCH(QString, stem);
        QFETCH(bool, warning);
        AnyPage page(user, model);
        page.find<QCheckBox>(qPrintable("c" + stem + "HasEvent"))->click();
        QVERIFY(!model->protectionEvents[event].hasEvent.value());
        QStringList fields = { "Fault", "FaultPct" };
        if (warning)
            fields << "Warn"
                   << "WarnPct";
        for (bool percent : { true, false }) {
            model->UsePHPercent.setValue(percent);
            for (const QString& field : fields)
                QVERIFY2(!page[qPrintable("le" + stem + field)]->isEnabled(), qPrintable(field));
        }
    }

    void enableBoxSwitchesItsRowByName_data()
    {
        QTest::addColumn<bool>("user");
        QTest::newRow("expert") << false;
        QTest::newRow("user") << true;
    }

    void enableBoxSwitchesItsRowByName()
    {
        QFETCH(bool, user);
        AnyPage page(user, model);
        auto* box = page.find<QCheckBox>("cVInUVHasEvent");
        const QList<QWidget*> row = page.named("VInUV");
        QCOMPARE(row.size(), 14);
        QVERIFY(row.contains(page["lVInUVDelayRetry"]));
        QVERIFY(row.contains(page["pbEditVInUV"]));
        QVERIFY(row.contains(page["lVInUVResponseText"]));
        box->click();
        QVERIFY(!model->protectionEvents[Model::VInUVEvent].hasEvent.value());
        for (QWidget* w : row)
            QVERIFY2(w->isEnabled() == (w == box), qPrintable(w->objectName()));
        QVERIFY(page["label_126"]->isEnabled());
        QVERIFY(page["leVInOVWarn"]->isEnabled());

        // Back on, the percent fields stay off while limits are edited as values.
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
        model->protectionEvents[Model::IOutOCLVEvent].hasEvent.setValue(lowVoltageOn);
        PageInTabs<PimoProtectionTab> fixture(model);
        PimoProtectionTab& page = *fixture.page;
        const QList<QWidget*> lowVoltageRow = AnyPage::namedIn(&page, "IOutOCLV");
        QCOMPARE(lowVoltageRow.size(), 10);

        page.cIOutOCHasEvent->click();
        QVERIFY(!model->protectionEvents[Model::IOutOCEvent].hasEvent.value());
        for (QWidget* w : AnyPage::namedIn(&page, "IOutOC")) {
            if (w == page.cIOutOCHasEvent)
                continue;
            const bool ownBox = lowVoltageRow.contains(w) && w != page.cIOutOCLVHasEvent
                && w != page.leIOutOCLVFaultPct;
            QVERIFY2(w->isEnabled() == (ownBox && lowVoltageOn), qPrintable(w->objectName()));
        }
        QVERIFY(!page.lIOutOCDelayRetry_2->isEnabled());
        QVERIFY(!page.cIOutOCLVHasEvent->isEnabled());

        page.cIOutOCHasEvent->click();
        QVERIFY(page.cIOutOCLVHasEvent->isEnabled());
        QVERIFY(page.lIOutOCDelayRetry_2->isEnabled());
        QCOMPARE(page.leIOutOCLVDelay->isEnabled(), lowVoltageOn);
        QCOMPARE(page.leIOutOCLVFault->isEnabled(), lowVoltageOn);
        QVERIFY(page.leIOutOCWarn->isEnabled());
    }

    void overCurrentBoxOnTheUserPageReachesItsRowOnly()
    {
        PageInTabs<PimoProtectionTab_user> fixture(model);
        PimoProtectionTab_user& page = *fixture.page;
        page.cIOutOCHasEvent->click();
        const QList<QWidget*> row = AnyPage::namedIn(&page, "IOutOC");
        QCOMPARE(row.size(), 14);
        for (QWidget* w : row)
            QVERIFY2(w->isEnabled() == (w == page.cIOutOCHasEvent), qPrintable(w->objectName()));
        QVERIFY(page.leVInUVFault->isEnabled());
        QVERIFY(page.leIOutAvgLmt->isEnabled());
        QVERIFY(page.leIOutRvrsOC->isEnabled());
    }

    // The external sensor: off disables the row's fields but not its enable
    // box; no later event or percentage change brings them back, and turning
    // sensing on does not enable a row whose box is clear.
    void sensorOffKeepsTheExternalRowDisabled_data()
    {
        QTest::addColumn<bool>("user");
        QTest::newRow("expert") << false;
        QTest::newRow("user") << true;
    }

    void sensorOffKeepsTheExternalRowDisabled()
    {
        QFETCH(bool, user);
        AnyPage page(user, model);
        const auto sensorRow = [&page](bool enabled) {
            for (const char* name : sensorWidgets)
                QVERIFY2(page[name]->isEnabled() == enabled, name);
        };
        model->ExtTempSenEnable.setValue(0);
        sensorRow(false);
        QVERIFY(page["cExtTOTHasEvent"]->isEnabled());
        QVERIFY(page["lExtTOTResponseText"]->isEnabled());
        QVERIFY(page["label_129"]->isEnabled());

        // Sensing off, then any event flag: the row stays disabled.
        model->protectionEvents[Model::VOutUVEvent].hasEvent.setValue(false);
        sensorRow(false);
        model->protectionEvents[Model::AfeOVLEvent].hasEvent.setValue(false);
        sensorRow(false);
        model->protectionEvents[Model::ExtTOTEvent].hasEvent.setValue(false);
        model->protectionEvents[Model::ExtTOTEvent].hasEvent.setValue(true);
        sensorRow(false);
        QVERIFY(page["lExtTOTResponseText"]->isEnabled());
        model->UsePHPercent.setValue(true);
        sensorRow(false);

        // Its box clear, then sensing on: still disabled, until the box is set.
        model->protectionEvents[Model::ExtTOTEvent].hasEvent.setValue(false);
        model->ExtTempSenEnable.setValue(1);
        sensorRow(false);
        QVERIFY(!page["lExtTOTResponseText"]->isEnabled());
        model->protectionEvents[Model::ExtTOTEvent].hasEvent.setValue(true);
        sensorRow(true);
    }

    void limitSwitchesEnableTheirFields()
    {
        PageInTabs<PimoProtectionTab> fixture(model);
        PimoProtectionTab& page = *fixture.page;
        model->IOutAvgLmtEnable.setValue(false);
        QVERIFY(!page.leIOutAvgLmt->isEnabled());
        QVERIFY(page.leIOutRvrsOC->isEnabled());
        model->IOutRvrsOCEnable.setValue(false);
        QVERIFY(!page.leIOutRvrsOC->isEnabled());
        // Other rules leave them alone.
        model->protectionEvents[Model::IOutOCEvent].hasEvent.setValue(false);
        model->UsePHPercent.setValue(true);
        QVERIFY(!page.leIOutAvgLmt->isEnabled());
        QVERIFY(!page.leIOutRvrsOC->isEnabled());
        QVERIFY(page.cIOutAvgLmtEnable->isEnabled());
        model->IOutAvgLmtEnable.setValue(true);
        QVERIFY(page.leIOutAvgLmt->isEnabled());
        QVERIFY(!page.leIOutRvrsOC->isEnabled());
    }

    void helpIconFollowsThePhaseCount_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("tip");
        QTest::newRow("four phases") << "RD5401P01" << true << "IOut values are per phase.";
        QTest::newRow("two phases") << "RM6560" << true << "IOut values are per phase.";
        QTest::newRow("one phase") << "RM6430L02" << false << "IOut values are totals.";
    }

    void helpIconFollowsThePhaseCount()
    {
        QFETCH(QString, deviceModel);
        PageInTabs<PimoProtectionTab_user> fixture(model);
        globalDeviceModel.setValue(deviceModel);
        fixture.page->refreshUi();
        QTEST(fixture.page->lIOutHelp->isVisibleTo(fixture.page), "shown");
        QTEST(fixture.page->lIOutHelp->toolTip(), "tip");
    }

    void maskShowsColumnsAndGroups_data()
    {
        QTest::addColumn<bool>("user");
        QTest::addColumn<bool>("expert");
        QTest::newRow("expert page") << false << false;
        QTest::newRow("user page") << true << false;
        QTest::newRow("expert page, Expert mode") << false << true;
        QTest::newRow("user page, Expert mode") << true << true;
    }

    void maskShowsColumnsAndGroups()
    {
        QFETCH(bool, user);
        QFETCH(bool, expert);
        AnyPage page(user, model);
        ModeFlags::expert = expert;
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(
            ModelInformation(globalDeviceModel.toString(), false).protectionPageFeatures, 0x1FF);
        for (const char* shown : { "fParamsNames", "fParamsEnable", "fParamsWarn", "fParamsFault",
                 "fParamsDelay", "fParamsAction", "fParamsAlert", "gbPGood", "gbShutdown" })
            QVERIFY2(page[shown]->isVisibleTo(page.page), shown);
        QVERIFY(!page["fIOutRvrsOC"]->isVisibleTo(page.page));
        QVERIFY(!page["fIOutAvg"]->isVisibleTo(page.page));
        QCOMPARE(page["fParamsEdit"]->isVisibleTo(page.page), expert);
        QCOMPARE(page["gbPMBusParams"]->size(), QSize(1041, 371));

        // A model without masks hides every part but the row names.
        globalDeviceModel.setValue(QStringLiteral("RD9999X99"));
        globalDeviceModel.emitSignalModified(true);
        QVERIFY(page["fParamsNames"]->isVisibleTo(page.page));
        QVERIFY(!page["fParamsEnable"]->isVisibleTo(page.page));
        QVERIFY(!page["gbPGood"]->isVisibleTo(page.page));
        QCOMPARE(page.tabs.count(), 0);
    }

    void editButtonsOpenTheirFaultsEditor_data()
    {
        QTest::addColumn<bool>("user");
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
        for (bool user : { false, true }) {
            for (const auto& row : rows) {
                if (user && row.event == Model::IOutOCLVEvent)
                    continue;
                QTest::addRow("%s %s", user ? "user" : "expert", row.stem)
                    << user << QStringLiteral("pbEdit%1").arg(QLatin1String(row.stem)) << row.event
                    << QStringLiteral("%1 - Advanced Edit").arg(QLatin1String(row.title));
            }
        }
    }

    // A hidden edit button, clicked, opens the response editor of its fault
    // with the page as parent.
    void editButtonsOpenTheirFaultsEditor()
    {
        QFETCH(bool, user);
        QFETCH(QString, button);
        QFETCH(int, event);
        AnyPage page(user, model);
        QCOMPARE(editButtons(page.page).size(), user ? 7 : 8);
        QString title;
        DMTValue* delay = nullptr;
        QWidget* parent = nullptr;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            auto* editor = qobject_cast<ProtectResponseEdit*>(dialog);
            if (editor) {
                title = editor->windowTitle();
                delay = editor->leDelay->dmt();
                parent = editor->parentWidget();
            }
            dialog->close();
        });
        page.find<QPushButton>(qPrintable(button))->click();
        QTEST(title, "title");
        QCOMPARE(delay, &model->protectionEvents[event].Delay);
        QCOMPARE(parent, page.page);
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(!page.page->findChild<ProtectResponseEdit*>());
    }

    // Only the rows' edit buttons open an editor.
    void otherSendersOpenNoEditor()
    {
        PageInTabs<PimoProtectionTab> fixture(model);
        QPushButton stray;
        QCheckBox box;
        connect(&stray, &QPushButton::clicked, fixture.page, &PimoProtectionTab::whenEditClicked);
        connect(&box, &QCheckBox::clicked, fixture.page, &PimoProtectionTab::whenEditClicked);
        DialogAnswerer answerer;
        stray.click();
        box.click();
        fixture.page->whenEditClicked();
        QTest::qWait(50);
        QVERIFY(answerer.seen().isEmpty());
    }

private:
    static QList<QPushButton*> editButtons(QWidget* page)
    {
        QList<QPushButton*> buttons;
        for (QPushButton* b : page->findChildren<QPushButton*>()) {
            if (b->objectName().startsWith(QLatin1String("pbEdit")))
                buttons << b;
        }
        return buttons;
    }

    PimoDataModel* model = nullptr;
};

QTEST_MAIN(TestPimoProtectionPage)
#include "tst_pimoprotectionpage.moc"
