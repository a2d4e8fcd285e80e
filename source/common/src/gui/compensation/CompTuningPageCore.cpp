#include "CompTuningPageCore.h"

#include "BodeResultFiles.h"
#include "BusyState.h"
#include "CapacitorGroup.h"
#include "CommonDataModel.h"
#include "CompTuningPlots.h"
#include "CompTuningPush.h"
#include "CompensatorRecord.h"
#include "DMWidgets.h"
#include "DataModelCheck.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "MatlabCalculator.h"
#include "MatlabManager.h"
#include "PageFrame.h"
#include "PinStrapIndex.h"
#include "SDeviceInfo.h"
#include "TabIconizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QStackedWidget>

#include <cmath>

namespace {

// Sums of the set's total capacitances and resistances.
void totals(const SCompCap& set, double& capacitance, double& resistance)
{
    capacitance = 0;
    resistance = 0;
    for (const CapacitorGroup* group : set.groupList) {
        capacitance += group->CxTotal.value();
        resistance += group->RxTotal.value();
    }
}

// Cut toward zero; no finite number, or one beyond the range, counts as 0.
qint64 truncated(double x)
{
    if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
        return 0;
    return qint64(std::trunc(x));
}

} // namespace

CompTuningPageCore::CompTuningPageCore(QScrollArea* page, const CompTuningPageWidgets& widgets,
    SGlobalModel* record, TabIconizer* tabIconizer, const CompTuningPageHooks& hooks)
    : QObject(page)
    , m_page(page)
    , w(widgets)
    , m_record(record)
    , m_dataModel(record ? record->dataModel : nullptr)
    , m_tabIconizer(tabIconizer)
    , m_hooks(hooks)
    , m_push(new CompTuningPush(page, record, this))
{
    w.cEnableScaling->setChecked(true);
    w.cEnableScaling->setVisible(ModeFlags::expert);
    w.lEnableScaling->setVisible(ModeFlags::expert);
    if (m_dataModel) {
        w.cbBodePlotTest->setDMT(&m_dataModel->BodePlotTest);
        w.cbBaseCompensator->setDMT(&m_dataModel->BaseCompensator);
        w.dsbBaseCompensatorScaler->setDMT(&m_dataModel->BaseCompensatorScaler);
    }
    connect(m_push, &CompTuningPush::writeFailed, this, &CompTuningPageCore::refreshUi);
    connect(m_push, &CompTuningPush::written, this, &CompTuningPageCore::refreshUi);
}

CompTuningPageCore::~CompTuningPageCore() = default;

int CompTuningPageCore::baseIndex(const CommonDataModel* model)
{
    if (!model)
        return -1;
    const double value = std::trunc(model->BaseCompensator.value());
    const int count = qMin(model->compensatorList.size(), model->capacitorList.size());
    if (!(value >= 0 && value < count))
        return -1;
    return int(value);
}

QString CompTuningPageCore::capacitorSetText(const SCompCap& set, int index)
{
    return QStringLiteral("<b>Capacitor set for compensator %1 defined as:</b><ul>  <li>mlcc:   "
                          "%2</li>  <li>mlcc:   %3</li>  <li>polyal: %4</li></ul>%5")
        .arg(index)
        .arg(set.groupList.at(0)->toString())
        .arg(set.groupList.at(1)->toString())
        .arg(set.groupList.at(2)->toString())
        .arg(set.toString(1.0));
}

QString CompTuningPageCore::scalingText(const SCompCap& set, double factor)
{
    double capacitance = 0;
    double resistance = 0;
    totals(set, capacitance, resistance);
    const QString line = QStringLiteral("%1 %2 total capacitance, %3 %4 total resistance")
                             .arg(truncated(capacitance * factor))
                             .arg(set.groupList.first()->CxTotal.units())
                             .arg(truncated(resistance / factor))
                             .arg(set.groupList.first()->RxTotal.units());
    return QStringLiteral("<b>Scaling by a factor of %1 gives:</b><br><br>&nbsp;&nbsp;%2")
        .arg(QString::number(factor, 'g', 6))
        .arg(line);
}

QString CompTuningPageCore::warningText(const QString& text)
{
    return getImageTag(QStringLiteral("warning-icon-mini.png")) + text;
}

// ---------------------------------------------------------------------------
// Input side

void CompTuningPageCore::refreshUi()
{
    PageFrame::showByPageMask(m_page, tr("Compensator Tuning"), pageBit);
    w.lInputInformation->setVisible(true);
    w.gbOutput->setVisible(ModeFlags::matlab);

    QString text;
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (device && !device->isConfigurationLoaded()) {
        text = warningText(
            tr(" Registers will not be scaled, device not volatile configured in this session"));
    } else if (!w.cEnableScaling->isChecked()) {
        text = warningText(tr(" Registers will not be scaled, automatic register updates not enabled"));
    } else {
        const QString error = m_push->selectedDeviceWriteError();
        if (!error.isEmpty())
            text = warningText(tr(" Registers could not be written: %1").arg(error));
    }
    w.lInputInformation->setText(text);
}

void CompTuningPageCore::whenBaseCompensatorChanges()
{
    const int index = baseIndex(m_dataModel);
    w.lBaseCompensatorDetails->setText(
        index < 0 ? QString() : capacitorSetText(*m_dataModel->capacitorList.at(index), index));
    if (m_tabIconizer)
        m_tabIconizer->initialize();
    replot(true);
}

void CompTuningPageCore::whenBaseCompensatorScalerChanges()
{
    const int index = baseIndex(m_dataModel);
    w.lBaseCompensatorScalerDetails->setText(index < 0
            ? QString()
            : scalingText(*m_dataModel->capacitorList.at(index),
                m_dataModel->BaseCompensatorScaler.value()));
    replot(true);
}

void CompTuningPageCore::replot(bool clear)
{
    if (m_dataModel && m_dataModel->isBulkOperationActive()) {
        refreshUi();
        return;
    }
    if (clear) {
        CompTuningPlots::clearStack(w.swSteadyStatePlot);
        CompTuningPlots::clearStack(w.swTransientPlot);
        syncPlots();
    }
    if (w.cEnableScaling->isChecked())
        updateDeviceRegisters();
    refreshUi();
}

void CompTuningPageCore::updateDeviceRegisters()
{
    // An index past the lists has no compensator to tune.
    if (baseIndex(m_dataModel) < 0)
        return;
    m_push->push();
}

void CompTuningPageCore::readRegistersDone(void* correlator, const SDeviceId& deviceId,
    const QList<int>& regAddresses, const QList<int>& regValues, const QString& error)
{
    m_push->readRegistersDone(correlator, deviceId, regAddresses, regValues, error);
}

void CompTuningPageCore::virtualOtpSequenceDone(const SDeviceId& deviceId, const QString& error)
{
    if (CompTuningPush::pushesAfterSequence(deviceId, error))
        replot(true);
}

void CompTuningPageCore::resetCompensatorTuning()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (device && m_dataModel) {
        const PinStrapInfo pinStrap(device->getDeviceInfo());
        const int index = pinStrap.rTune.index;
        // The RTune field holds 32 positions, the tables 30 rows.
        if (pinStrap.rTune.known && index >= 0 && index < CommonDataModel::pinStrapRowCount) {
            m_dataModel->BaseCompensator.setValue(m_dataModel->compSelections[index].value());
            m_dataModel->BaseCompensatorScaler.setValue(m_dataModel->compScalings[index].value());
        }
    }
    refreshUi();
}

// ---------------------------------------------------------------------------
// Calculation side

void CompTuningPageCore::performMatlabCalculations()
{
    if (!m_dataModel || !m_record)
        return;
    const double factor = m_dataModel->BaseCompensatorScaler.value();
    if (m_pendingCalculations > 0)
        return;
    const int index = baseIndex(m_dataModel);
    if (index < 0)
        return;
    SCompComp& compensator = *m_dataModel->compensatorList.at(index);
    const SCompCap& set = *m_dataModel->capacitorList.at(index);
    double capacitance = 0;
    double resistance = 0;
    totals(set, capacitance, resistance);
    QString problem;
    if (truncated(capacitance * factor) == 0)
        problem = QStringLiteral("Total capacitance must be greater than zero");
    else if (truncated(resistance / factor) == 0)
        problem = QStringLiteral("Total resistance must be greater than zero");
    if (!problem.isEmpty()) {
        compensator.ccmRecord.MatlabCompCalcError.setValue(problem);
        compensator.trzRecord.MatlabCompCalcError.setValue(problem);
        return;
    }
    if (m_dataModel->BaseCompensatorScaler.state() == DMTValue::ERROR)
        return;
    if (index == m_lastBaseCompensator && factor == m_lastScaler && w.swSteadyStatePlot->count() > 0)
        return;
    if (!MatlabManager::instance()->isInitialized() || m_dataModel->isBulkOperationActive()
        || !ModeFlags::matlab)
        return;

    for (int kind : { int(SCompensatorId::Ccm), int(SCompensatorId::Trz) }) {
        if (kind == SCompensatorId::Ccm) {
            m_lastScaler = factor;
            m_lastBaseCompensator = index;
        }
        const CompensatorRecord& record
            = kind == SCompensatorId::Ccm ? compensator.ccmRecord : compensator.trzRecord;
        const bool analyze = record.hasCoefficients();
        const bool calculate = !analyze;
        qCritical().noquote() << tr("%1 operation started for compensator %2...")
                                     .arg(getCalcModeText(kind, calculate))
                                     .arg(index);
        SCompensatorId id;
        id.index = index;
        id.kind = kind;
        startCalculation(id, calculate, analyze);
    }
}

void CompTuningPageCore::startCalculation(
    const SCompensatorId& id, bool calculate, bool showGraphs)
{
    MatlabCalculator* calculator = m_record ? m_record->matlabCalculator : nullptr;
    if (!calculator)
        return;
    requestCalculation(id, calculate, showGraphs, calculator->inputValues(id, calculate));
}

void CompTuningPageCore::requestCalculation(const SCompensatorId& id, bool calculate,
    bool showGraphs, const QList<DMTValue*>& inputs)
{
    MatlabCalculator* calculator = m_record ? m_record->matlabCalculator : nullptr;
    if (!calculator)
        return;
    if (!inputs.isEmpty()) {
        if (!DataModelCheck::waitMatlabCalculations(m_page, *calculator, true))
            return;
        if (!DataModelCheck::checkParams(m_page, inputs, false, true))
            return;
    }
    calculator->calculateRequest(m_page, id, calculate, showGraphs);
}

bool CompTuningPageCore::isRunReply(void* correlator, const SCompensatorId& compensatorId) const
{
    // Replies count by the run they belong to, so a base compensator changed
    // meanwhile cannot leave the count (and the busy state) up.
    return correlator == m_page && compensatorId.kind != SCompensatorId::Frequency
        && compensatorId.index == m_lastBaseCompensator;
}

void CompTuningPageCore::matlabCalculateCompQueue(
    void* correlator, const SCompensatorId& compensatorId, bool calculate, bool showGraphs)
{
    Q_UNUSED(calculate)
    Q_UNUSED(showGraphs)
    if (!isRunReply(correlator, compensatorId))
        return;
    if (m_pendingCalculations++ == 0)
        setApplicationBusy(true);
}

void CompTuningPageCore::matlabCalculateCompDone(void* correlator,
    const SCompensatorId& compensatorId, bool calculate, bool showGraphs, const QString& error)
{
    if (!isRunReply(correlator, compensatorId))
        return;
    if (m_pendingCalculations > 0 && --m_pendingCalculations == 0) {
        // Results of a base compensator no longer chosen are not shown.
        if (compensatorId.index == baseIndex(m_dataModel))
            whenMatlabDataFilesReady(compensatorId.kind, showGraphs);
        setApplicationBusy(false);
    }
    if (calculate && !error.isEmpty()) {
        const QString operation = getCalcModeText(compensatorId.kind, true);
        qWarning().noquote() << operation << tr("operation failed with error") << error;
        QMessageBox::critical(m_page, tr("%1 Failed").arg(operation),
            tr("The %1 operation has failed:").arg(operation) + QStringLiteral("\n\n    ") + error,
            QMessageBox::Ok);
    }
    refreshUi();
}

void CompTuningPageCore::whenMatlabDataFilesReady(int matlabCalcType, bool showGraphs)
{
    QStackedWidget* stack
        = matlabCalcType == SCompensatorId::Ccm ? w.swSteadyStatePlot : w.swTransientPlot;
    CompTuningPlots::clearStack(stack);
    w.cbPlotSelector->clear();
    if (!showGraphs)
        return;
    const QString folder = CompTuningPlots::resultFolder();
    const QList<int> sets = m_hooks.resultPlots ? m_hooks.resultPlots() : QList<int>();
    CompTuningPlots::loadResultCharts(stack, w.cbPlotSelector, matlabCalcType, sets, folder);
    // The result files are read once; other files of the folder stay.
    BodeResults::removeResultFiles(folder);
}

void CompTuningPageCore::syncPlots()
{
    CompTuningPlots::syncStacks(w.cbPlotSelector, { w.swSteadyStatePlot, w.swTransientPlot });
}
