#pragma once

#include "CommonDataModel.h"
#include "PageFrame.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

class QCheckBox;
class QPushButton;
class QScrollArea;
class QWidget;
class TabIconizer;

// One row of a protection page's fault table: the stem of its widget names
// (c<stem>HasEvent, le<stem>Warn, le<stem>WarnPct, le<stem>Fault,
// le<stem>FaultPct, le<stem>Delay, le<stem>DelayRetry, cb<stem>Retries,
// cb<stem>Response, c<stem>HasWarn, c<stem>HasFault, l<stem>ResponseText,
// pbEdit<stem>), the protection event it edits, the title of its response
// editor and the cells the form gives it.
struct ProtectionRow {
    enum Cell : unsigned {
        EnableBox = 1u << 0,
        WarnValue = 1u << 1,
        WarnPercent = 1u << 2,
        FaultValue = 1u << 3,
        FaultPercent = 1u << 4,
        Delay = 1u << 5,
        RetryDelay = 1u << 6,
        Retries = 1u << 7,
        Response = 1u << 8,
        WarnAlert = 1u << 9,
        FaultAlert = 1u << 10,
        ResponseIcon = 1u << 11,
        EditButton = 1u << 12,
    };

    const char* stem;
    int event; // CommonDataModel::ProtectionEventIndex
    const char* title; // source text, translated in the page's context
    unsigned cells;

    bool has(Cell cell) const { return (cells & cell) != 0; }
};

// One row of the ON/OFF level table: its ON and OFF value and percent
// fields, bound in that order (a null name is a cell the row lacks).
struct ProtectionLevelRow {
    struct Field {
        const char* widget;
        DMTDouble CommonDataModel::*value;
    };
    Field onValue, offValue, onPercent, offPercent;
    bool vcc; // the VCC row, which not every form has
};

// What tells the protection pages apart.
struct ProtectionVariant {
    int tabBit; // the page mask bit that keeps the page
    const char* context; // translation context of the page's texts
    bool vccRow; // the ON/OFF level table has the VCC row
    bool lowVoltageOCRow; // the fault table has the IOUT OC LV row
    QVector<ProtectionRow> rows; // the fault table, IOUT OC LV row included
    QVector<ProtectionLevelRow> levels; // the level table, VCC row included
    // The widgets that work only with external temperature sensing.
    QStringList sensorWidgets;
    // A row's retry delay edits only while its delay before fault is 0.
    bool retryNeedsZeroDelay = false;
    // Widgets that stay disabled whatever the other rules say.
    QStringList alwaysDisabled = {};
    // Fields bound after the shutdown group, in this order.
    QVector<ProtectionLevelRow::Field> extraFields = {};

    static QVector<ProtectionRow> standardRows();
    static QVector<ProtectionLevelRow> standardLevels();
    static QStringList standardSensorWidgets();
};

// The family-free logic of a "Protection" page: binds the form's widgets to
// the working model by the variant's tables, shows the columns and groups by
// the model's protection mask, opens the response editor of a row, and
// computes the enabled state of every widget in one place from all of its
// rules. The page keeps its form and slots; the core finds the form's widgets
// by name.
class ProtectionPageCore {
public:
    // The parts of its construction a page keeps.
    template<class FamilyModel>
    struct Parts {
        TabIconizer* tabIconizer = nullptr;
        CommonDataModel* common = nullptr;
        FamilyModel* family = nullptr;
    };

    ProtectionPageCore(QScrollArea* page, ProtectionVariant variant);

    const ProtectionVariant& variant() const { return m_variant; }
    // The variant's fault rows that its form has.
    const QVector<ProtectionRow>& rows() const { return m_rows; }
    QWidget* widget(const QString& name) const;

    // Binds cUsePHPercent and then every field of the tables, in table order;
    // the number of widgets bound. Nothing without a model.
    int bind(CommonDataModel* model);
    // The edit buttons of the rows, in row order.
    QList<QPushButton*> editButtons() const;

    // Shows or hides the page by its page-mask bit, sets the IOUT help icon,
    // the columns and groups by the protection mask, and sizes the table box.
    void refresh();
    // Every rule-governed widget enabled exactly when all of its rules allow:
    // its row's enable box (found by name), value or percent editing, a zero
    // delay before fault for the retry delays where the variant asks, the
    // external sensor, the two output-current limit switches, and the
    // variant's always-disabled widgets.
    void applyEnabling();
    // Opens the response editor of the row whose edit button sender is.
    void openEditor(QObject* sender);
    // Lays the table box's title over it, with a trade mark sign.
    void addOverlayTitle();

    QString translate(const char* text) const;

    // Builds the page up to and including its first refresh and enabling, in
    // construction order: frame and form, bindings, connections, the slots
    // run once, the overlay title.
    template<class FamilyModel, class Page>
    static Parts<FamilyModel> construct(Page& page, ProtectionPageCore& core, QObject* dataModel);

private:
    // Each widget whose name holds the key of an enable box ("c<key>HasEvent"),
    // with the last such box in the form's order.
    QHash<QWidget*, QCheckBox*> rowBoxes() const;
    void indexWidgets();

    QScrollArea* m_page;
    ProtectionVariant m_variant;
    QVector<ProtectionRow> m_rows;
    CommonDataModel* m_model = nullptr;
    QHash<QString, QWidget*> m_widgets;
};

template<class FamilyModel, class Page>
ProtectionPageCore::Parts<FamilyModel> ProtectionPageCore::construct(
    Page& page, ProtectionPageCore& core, QObject* dataModel)
{
    Parts<FamilyModel> parts;
    parts.tabIconizer = PageFrame::build(
        &page, core.translate("Protection"), [&page](QWidget* inner) { page.setupUi(inner); });
    const PageFrame::Models<FamilyModel> models(dataModel);
    parts.common = models.common;
    parts.family = models.family;
    core.bind(parts.common);

    QObject::connect(&globalDeviceModel, &DMTValue::signalModified, &page, &Page::refreshUi);
    if (CommonDataModel* model = parts.common) {
        QObject::connect(
            &model->UsePHPercent, &DMTValue::signalSet, &page, &Page::whenUsePHPercentToggled);
        for (ProtectionEvent* event : model->protectionEventList) {
            QObject::connect(
                &event->hasEvent, &DMTValue::signalSet, &page, &Page::whenHasEventChanged);
            QObject::connect(&event->Delay, &DMTValue::signalSet, &page, &Page::whenDelayChanged);
        }
    }
    for (QPushButton* button : core.editButtons())
        QObject::connect(button, &QPushButton::clicked, &page, &Page::whenEditClicked);
    if (CommonDataModel* model = parts.common) {
        QObject::connect(&model->ExtTempSenEnable, &DMTValue::signalSet, &page,
            &Page::whenExtTempSenEnableChanged);
        QObject::connect(&model->IOutAvgLmtEnable, &DMTValue::signalSet, &page,
            &Page::whenIOutAvgLmtEnableChanged);
        QObject::connect(&model->IOutRvrsOCEnable, &DMTValue::signalSet, &page,
            &Page::whenIOutRvrsOCEnableChanged);
    }

    page.refreshUi();
    page.whenUsePHPercentToggled();
    page.whenHasEventChanged();
    page.whenDelayChanged();
    page.whenExtTempSenEnableChanged();
    page.whenIOutAvgLmtEnableChanged();
    page.whenIOutRvrsOCEnableChanged();
    core.addOverlayTitle();
    return parts;
}
