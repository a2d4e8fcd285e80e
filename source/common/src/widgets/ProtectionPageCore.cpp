#include "ProtectionPageCore.h"

#include "DMWidgets.h"
#include "Globals.h"
#include "ModelInformation.h"
#include "ProtectResponseEdit.h"
#include "Util.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>

#include <algorithm>

namespace {

using Row = ProtectionRow;
using Level = ProtectionLevelRow;
using Model = CommonDataModel;

constexpr unsigned allCells = Row::EnableBox | Row::WarnValue | Row::WarnPercent | Row::FaultValue
    | Row::FaultPercent | Row::Delay | Row::RetryDelay | Row::Retries | Row::Response
    | Row::WarnAlert | Row::FaultAlert | Row::ResponseIcon | Row::EditButton;
constexpr unsigned noWarning = allCells & ~(Row::WarnValue | Row::WarnPercent | Row::WarnAlert);
constexpr unsigned noPercent = allCells & ~(Row::WarnPercent | Row::FaultPercent);

// The protection mask bits of the table's columns, groups and limit frames.
struct MaskedPart {
    const char* widget;
    int bit;
};
constexpr MaskedPart maskedParts[] = {
    { "fParamsEnable", 0 },
    { "fParamsWarn", 1 },
    { "fParamsFault", 2 },
    { "fParamsDelay", 3 },
    { "fParamsAction", 4 },
    { "fParamsAlert", 5 },
    { "fParamsEdit", 6 },
    { "gbPGood", 7 },
    { "gbShutdown", 8 },
    { "fIOutRvrsOC", 9 },
    { "fIOutAvg", 10 },
    { "gbLowVIn", 11 },
    { "gbLowVIn_HJ", 12 },
};
constexpr int editColumnBit = 6;

// The table's column frames, left to right.
constexpr const char* columnFrames[] = { "fParamsNames", "fParamsEnable", "fParamsWarn",
    "fParamsFault", "fParamsDelay", "fParamsAction", "fParamsAlert", "fParamsEdit" };

QString cellName(const char* prefix, const char* stem, const char* suffix = "")
{
    return QLatin1String(prefix) + QLatin1String(stem) + QLatin1String(suffix);
}

} // namespace

// The titles are translated in the page's own context.
QVector<ProtectionRow> ProtectionVariant::standardRows()
{
    return {
        { "VOutOV", Model::VoutOVEvent, "VOUT OVER-VOLTAGE", allCells },
        { "VOutUV", Model::VOutUVEvent, "VOUT UNDER-VOLTAGE", allCells },
        { "VInOV", Model::VInOVEvent, "VIN OVER-VOLTAGE", allCells },
        { "VInUV", Model::VInUVEvent, "VIN UNDER-VOLTAGE", allCells },
        { "IOutOC", Model::IOutOCEvent, "IOUT OVER-CURRENT", allCells },
        { "IOutOCLV", Model::IOutOCLVEvent, "IOUT OVER-CURRENT LOW-VOLTAGE", noWarning },
        { "ExtTOT", Model::ExtTOTEvent, "EXTERNAL OVER-TEMPERATURE", noPercent },
        { "IntTOT", Model::IntTOTEvent, "INTERNAL OVER-TEMPERATURE", noPercent },
    };
}

QVector<ProtectionLevelRow> ProtectionVariant::standardLevels()
{
    return {
        { { "lePGoodOn", &Model::PGoodOn }, { "lePGoodOff", &Model::PGoodOff },
            { "lePGoodOnPct", &Model::PGoodOnPct }, { "lePGoodOffPct", &Model::PGoodOffPct },
            false },
        { { "leVInOn", &Model::VInOn }, { "leVInOff", &Model::VInOff },
            { "leVInOnPct", &Model::VInOnPct }, { "leVInOffPct", &Model::VInOffPct }, false },
        { { "leVccOn", &Model::VccOn }, { "leVccOff", &Model::VccOff },
            { "leVccOnPct", &Model::VccOnPct }, { "leVccOffPct", &Model::VccOffPct }, true },
        { { "leTempOnInt", &Model::TempOnInt }, { nullptr, nullptr },
            { "leTempOnIntPct", &Model::TempOnIntPct }, { nullptr, nullptr }, false },
        { { "leTempOnExt", &Model::TempOnExt }, { nullptr, nullptr },
            { "leTempOnExtPct", &Model::TempOnExtPct }, { nullptr, nullptr }, false },
    };
}

QStringList ProtectionVariant::standardSensorWidgets()
{
    return { QStringLiteral("leExtTOTWarn"), QStringLiteral("leExtTOTFault"),
        QStringLiteral("leExtTOTDelay"), QStringLiteral("leExtTOTDelayRetry"),
        QStringLiteral("cbExtTOTRetries"), QStringLiteral("cbExtTOTResponse"),
        QStringLiteral("cExtTOTHasWarn"), QStringLiteral("cExtTOTHasFault"),
        QStringLiteral("pbEditExtTOT") };
}

ProtectionPageCore::ProtectionPageCore(QScrollArea* page, ProtectionVariant variant)
    : m_page(page), m_variant(std::move(variant))
{
    for (const ProtectionRow& row : m_variant.rows) {
        if (m_variant.lowVoltageOCRow || row.event != CommonDataModel::IOutOCLVEvent)
            m_rows << row;
    }
}

QString ProtectionPageCore::translate(const char* text) const
{
    return QCoreApplication::translate(m_variant.context, text);
}

void ProtectionPageCore::indexWidgets()
{
    m_widgets.clear();
    for (QWidget* child : m_page->findChildren<QWidget*>()) {
        const QString name = child->objectName();
        if (!name.isEmpty() && !m_widgets.contains(name))
            m_widgets.insert(name, child);
    }
}

QWidget* ProtectionPageCore::widget(const QString& name) const
{
    return m_widgets.value(name);
}

int ProtectionPageCore::bind(CommonDataModel* model)
{
    indexWidgets();
    m_model = model;
    if (!model)
        return 0;
    int bound = 0;
    const auto bindTo = [this, &bound](const QString& name, DMTValue& value) {
        if (auto* field = dynamic_cast<DMWBase*>(widget(name))) {
            if (field->setDMT(&value))
                ++bound;
        }
    };

    bindTo(QStringLiteral("cUsePHPercent"), model->UsePHPercent);
    if (QWidget* box = widget(QStringLiteral("cUsePHPercent")))
        box->setProperty("OverlayGroupBoxTitle", true);

    for (const ProtectionRow& row : m_rows) {
        ProtectionEvent& event = model->protectionEvents[row.event];
        const char* stem = row.stem;
        const struct {
            ProtectionRow::Cell cell;
            QString name;
            DMTValue& value;
        } cells[] = {
            { Row::EnableBox, cellName("c", stem, "HasEvent"), event.hasEvent },
            { Row::WarnValue, cellName("le", stem, "Warn"), event.Warn },
            { Row::FaultValue, cellName("le", stem, "Fault"), event.Fault },
            { Row::WarnPercent, cellName("le", stem, "WarnPct"), event.WarnPct },
            { Row::FaultPercent, cellName("le", stem, "FaultPct"), event.FaultPct },
            { Row::Delay, cellName("le", stem, "Delay"), event.Delay },
            { Row::RetryDelay, cellName("le", stem, "DelayRetry"), event.DelayRetry },
            { Row::Retries, cellName("cb", stem, "Retries"), event.Retries },
            { Row::Response, cellName("cb", stem, "Response"), event.Response },
            { Row::WarnAlert, cellName("c", stem, "HasWarn"), event.hasWarn },
            { Row::FaultAlert, cellName("c", stem, "HasFault"), event.hasFault },
            { Row::ResponseIcon, cellName("l", stem, "ResponseText"), event.ResponseText },
        };
        for (const auto& cell : cells) {
            if (row.has(cell.cell))
                bindTo(cell.name, cell.value);
        }
    }

    for (const ProtectionLevelRow& level : m_variant.levels) {
        if (level.vcc && !m_variant.vccRow)
            continue;
        for (const ProtectionLevelRow::Field& field :
            { level.onValue, level.offValue, level.onPercent, level.offPercent }) {
            if (field.widget)
                bindTo(QLatin1String(field.widget), model->*field.value);
        }
    }

    bindTo(QStringLiteral("leMinDutyCycle"), model->MinDutyCycle);
    bindTo(QStringLiteral("leMaxDutyCycle"), model->MaxDutyCycle);
    bindTo(QStringLiteral("cIOutAvgLmtEnable"), model->IOutAvgLmtEnable);
    bindTo(QStringLiteral("leIOutAvgLmt"), model->IOutAvgLmt);
    bindTo(QStringLiteral("cIOutRvrsOCEnable"), model->IOutRvrsOCEnable);
    bindTo(QStringLiteral("leIOutRvrsOC"), model->IOutRvrsOC);
    for (const ProtectionLevelRow::Field& field : m_variant.extraFields)
        bindTo(QLatin1String(field.widget), model->*field.value);
    return bound;
}

QList<QPushButton*> ProtectionPageCore::editButtons() const
{
    QList<QPushButton*> buttons;
    for (const ProtectionRow& row : m_rows) {
        if (!row.has(Row::EditButton))
            continue;
        if (auto* button = qobject_cast<QPushButton*>(widget(cellName("pbEdit", row.stem))))
            buttons << button;
    }
    return buttons;
}

void ProtectionPageCore::refresh()
{
    const ModelInformation facts
        = PageFrame::showByPageMask(m_page, translate("Protection"), m_variant.tabBit);

    if (QWidget* help = widget(QStringLiteral("lIOutHelp"))) {
        const bool perPhase = unsigned(facts.phaseCount) > 1;
        help->setToolTip(perPhase ? translate("IOut values are per phase.")
                                  : translate("IOut values are totals."));
        help->setVisible(perPhase);
    }

    if (QWidget* names = widget(QStringLiteral("fParamsNames")))
        names->setVisible(true);
    const int mask = facts.protectionPageFeatures;
    for (const MaskedPart& part : maskedParts) {
        QWidget* shown = widget(QLatin1String(part.widget));
        if (!shown)
            continue;
        bool on = (mask >> part.bit) & 1;
        if (part.bit == editColumnBit)
            on = on && ModeFlags::expert;
        shown->setVisible(on);
    }

    // The box asks for the widths of its visible columns and settles at its
    // own maximum size.
    if (QWidget* box = widget(QStringLiteral("gbPMBusParams"))) {
        qint64 width = 50;
        for (const char* name : columnFrames) {
            QWidget* column = widget(QLatin1String(name));
            if (column && column->isVisibleTo(m_page))
                width += column->maximumSize().width();
        }
        box->resize(int(std::min<qint64>(width, QWIDGETSIZE_MAX)), box->maximumSize().height());
    }
}

QHash<QWidget*, QCheckBox*> ProtectionPageCore::rowBoxes() const
{
    // The form's widgets as they are now, in the form's order; a row key is
    // an enable box's name without its first letter and "HasEvent", and it
    // reaches every widget whose name contains it, the box itself excepted.
    static const QRegularExpression enableBox(QStringLiteral("c.*HasEvent"));
    const QList<QWidget*> all = m_page->findChildren<QWidget*>();
    QHash<QWidget*, QCheckBox*> owners;
    for (QWidget* candidate : all) {
        auto* box = qobject_cast<QCheckBox*>(candidate);
        if (!box)
            continue;
        const QString boxName = box->objectName();
        if (!enableBox.match(boxName).hasMatch())
            continue;
        const QString key = boxName.mid(1).remove(QStringLiteral("HasEvent"));
        if (key.isEmpty())
            continue;
        for (QWidget* reached : all) {
            const QString name = reached->objectName();
            if (name != boxName && name.contains(key))
                owners.insert(reached, box);
        }
    }
    return owners;
}

void ProtectionPageCore::applyEnabling()
{
    QHash<QWidget*, bool> enabled;
    const auto require = [&enabled](QWidget* target, bool allowed) {
        if (!target)
            return;
        auto it = enabled.find(target);
        if (it == enabled.end())
            enabled.insert(target, allowed);
        else
            *it = *it && allowed;
    };

    // The row's enable box.
    const QHash<QWidget*, QCheckBox*> owners = rowBoxes();
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        require(it.key(), it.value()->isChecked());

    // Limits as values or as percentages; a limit edits only while its fault
    // is enabled in the model.
    const auto* percentBox = qobject_cast<QCheckBox*>(widget(QStringLiteral("cUsePHPercent")));
    const bool percent = percentBox && percentBox->isChecked();
    if (m_model) {
        for (const ProtectionRow& row : m_rows) {
            const bool on = m_model->protectionEvents[row.event].hasEvent.value();
            if (row.has(Row::WarnPercent)) {
                require(widget(cellName("le", row.stem, "Warn")), on && !percent);
                require(widget(cellName("le", row.stem, "WarnPct")), on && percent);
            }
            if (row.has(Row::FaultPercent)) {
                require(widget(cellName("le", row.stem, "Fault")), on && !percent);
                require(widget(cellName("le", row.stem, "FaultPct")), on && percent);
            }
        }
    }
    for (const ProtectionLevelRow& level : m_variant.levels) {
        if (level.vcc && !m_variant.vccRow)
            continue;
        for (const auto* field : { &level.onValue, &level.offValue })
            if (field->widget)
                require(widget(QLatin1String(field->widget)), !percent);
        for (const auto* field : { &level.onPercent, &level.offPercent })
            if (field->widget)
                require(widget(QLatin1String(field->widget)), percent);
    }

    // A retry delay only where the fault waits for no delay at all (an exact
    // comparison; NaN waits).
    if (m_model && m_variant.retryNeedsZeroDelay) {
        for (const ProtectionRow& row : m_rows) {
            if (row.has(Row::RetryDelay))
                require(widget(cellName("le", row.stem, "DelayRetry")),
                    m_model->protectionEvents[row.event].Delay.value() == 0.0);
        }
    }

    if (m_model) {
        // NaN counts as sensing on.
        const bool sensing = !(m_model->ExtTempSenEnable.value() == 0.0);
        for (const QString& name : m_variant.sensorWidgets)
            require(widget(name), sensing);
        require(widget(QStringLiteral("leIOutAvgLmt")), m_model->IOutAvgLmtEnable.value());
        require(widget(QStringLiteral("leIOutRvrsOC")), m_model->IOutRvrsOCEnable.value());
    }
    for (const QString& name : m_variant.alwaysDisabled)
        require(widget(name), false);

    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it)
        it.key()->setEnabled(it.value());
}

void ProtectionPageCore::openEditor(QObject* sender)
{
    auto* button = qobject_cast<QPushButton*>(sender);
    if (!button || !m_model)
        return;
    for (const ProtectionRow& row : m_rows) {
        if (!row.has(Row::EditButton) || widget(cellName("pbEdit", row.stem)) != button)
            continue;
        ProtectResponseEdit editor(
            m_page, translate(row.title), &m_model->protectionEvents[row.event]);
        editor.show();
        editor.exec();
        return;
    }
}

void ProtectionPageCore::addOverlayTitle()
{
    auto* box = qobject_cast<QGroupBox*>(widget(QStringLiteral("gbPMBusParams")));
    if (!box)
        return;
    QString title = box->title();
    title.replace(QLatin1String(" (TM)"), QLatin1String("&trade;"));
    QLabel* overlay = createOverlayGroupBoxTitle(box, title);
    // The percentage switch stays in view beside the title, moved right only
    // where the font makes the title longer than the form's place allows.
    if (QWidget* percent = widget(QStringLiteral("cUsePHPercent"))) {
        overlay->adjustSize();
        const int right = overlay->geometry().right() + 6;
        if (percent->x() < right)
            percent->move(right, percent->y());
        percent->resize(qMax(percent->width(), percent->sizeHint().width()), percent->height());
        percent->raise();
    }
}
