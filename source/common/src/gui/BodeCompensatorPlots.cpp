#include "BodeCompensatorPlots.h"

#include "BodeChart.h"
#include "BusyState.h"
#include "CommonDataModel.h"
#include "DataModelCheck.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "MatlabCalculator.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>

#include <algorithm>

BodeCompensatorPlots::BodeCompensatorPlots(QWidget* editor, SGlobalModel* models,
    int compensatorIndex, QStackedWidget* pages, QAbstractButton* previous, QAbstractButton* next,
    QLabel* nameLabel, ChartFilter charts)
    : QObject(editor)
    , m_editor(editor)
    , m_models(models)
    , m_index(compensatorIndex)
    , m_pages(pages)
    , m_previous(previous)
    , m_next(next)
    , m_nameLabel(nameLabel)
    , m_charts(std::move(charts))
{
    connect(m_previous, &QAbstractButton::clicked, this, [this] { changePlot(true); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { changePlot(false); });
    connect(m_pages, &QStackedWidget::currentChanged, this,
        &BodeCompensatorPlots::updatePlotNavigation);
    connect(
        m_pages, &QStackedWidget::widgetRemoved, this, &BodeCompensatorPlots::updatePlotNavigation);
    if (m_models && m_models->matlabCalculator) {
        MatlabCalculator* calculator = m_models->matlabCalculator;
        connect(calculator,
            qOverload<void*, SCompensatorId, bool, bool>(&MatlabCalculator::calculateQueue), this,
            &BodeCompensatorPlots::calculationQueued);
        connect(calculator,
            qOverload<void*, SCompensatorId, bool, bool, QString>(&MatlabCalculator::calculateDone),
            this, &BodeCompensatorPlots::calculationDone);
    }
}

QString BodeCompensatorPlots::resultFolder()
{
    return applicationFolder() + QStringLiteral("/") + QStringLiteral("logs/");
}

bool BodeCompensatorPlots::isOwn(void* correlator, const SCompensatorId& id) const
{
    return correlator == m_editor && id.kind != SCompensatorId::Frequency && id.index == m_index;
}

SCompensatorId BodeCompensatorPlots::makeId(int kind) const
{
    SCompensatorId id;
    id.index = m_index;
    id.kind = kind;
    return id;
}

void BodeCompensatorPlots::requestCalculation(int kind, bool calculate, bool showGraphs)
{
    if (!m_models || !m_models->matlabCalculator)
        return;
    const SCompensatorId id = makeId(kind);
    submitCalculation(
        id, calculate, showGraphs, m_models->matlabCalculator->inputValues(id, calculate));
}

bool BodeCompensatorPlots::inputsAccepted(const QList<DMTValue*>& inputs)
{
    return DataModelCheck::waitMatlabCalculations(m_editor, *m_models->matlabCalculator, true)
        && DataModelCheck::checkParams(m_editor, inputs, true, true);
}

void BodeCompensatorPlots::submitCalculation(
    SCompensatorId id, bool calculate, bool showGraphs, const QList<DMTValue*>& inputs)
{
    if (!inputs.isEmpty() && !inputsAccepted(inputs))
        return;
    m_models->matlabCalculator->calculateRequest(m_editor, id, calculate, showGraphs);
}

void BodeCompensatorPlots::calculateAll()
{
    if (!m_models || !m_models->matlabCalculator)
        return;
    MatlabCalculator* calculator = m_models->matlabCalculator;
    QList<DMTValue*> inputs = calculator->inputValues(makeId(SCompensatorId::Ccm), true);
    for (DMTValue* value : calculator->inputValues(makeId(SCompensatorId::Trz), true)) {
        if (!inputs.contains(value))
            inputs.append(value);
    }
    if (!inputsAccepted(inputs))
        return;
    removeAllPages();
    submitCalculation(makeId(SCompensatorId::Ccm), true, false, {});
    submitCalculation(makeId(SCompensatorId::Trz), true, false, {});
}

bool BodeCompensatorPlots::checkAnalyzeGraphsSelection()
{
    // The second selection holds the analysis plots ("AnaPlot...").
    const CommonDataModel* model = m_models ? m_models->dataModel : nullptr;
    if (model && model->plotSelectionList.size() > 1) {
        const PlotSelection& analysis = *model->plotSelectionList.at(1);
        const QList<DMTValue*>& values = analysis.values;
        if (std::any_of(values.begin(), values.end(),
                [](DMTValue* value) { return value->toString().toInt() > 0; }))
            return true;
    }
    const QString text = tr("No Compensator Analysis Plots have been selected to be shown.");
    qWarning().noquote() << QStringLiteral("Show Graphs error: ") + text;
    QMessageBox::critical(m_editor, tr("Shows Graphs Error"), text, QMessageBox::Ok);
    return false;
}

void BodeCompensatorPlots::calculationQueued(
    void* correlator, SCompensatorId compensatorId, bool calculate, bool showGraphs)
{
    Q_UNUSED(calculate)
    Q_UNUSED(showGraphs)
    if (!isOwn(correlator, compensatorId))
        return;
    if (m_pending++ == 0)
        setApplicationBusy(true);
}

void BodeCompensatorPlots::calculationDone(
    void* correlator, SCompensatorId compensatorId, bool calculate, bool showGraphs, QString error)
{
    if (!isOwn(correlator, compensatorId))
        return;
    // A reply whose announcement was never seen leaves the count alone.
    if (m_pending > 0 && --m_pending == 0) {
        // A failed calculation leaves no result of its own: its files, if
        // any, are an earlier request's.
        rebuildPlots(compensatorId.kind, showGraphs && error.isEmpty());
        setApplicationBusy(false);
    }
    if (calculate && !error.isEmpty()) {
        const QString mode = getCalcModeText(compensatorId.kind, true);
        qWarning().noquote() << mode + QStringLiteral(" operation failed with error") << error;
        QMessageBox::critical(m_editor, tr("%1 Failed").arg(mode),
            tr("The %1 operation has failed:").arg(mode) + QStringLiteral("\n\n    ") + error,
            QMessageBox::Ok);
    }
    emit answered();
}

void BodeCompensatorPlots::rebuildPlots(int calcType, bool showGraphs)
{
    const QString type = getCalcTypeText(calcType);
    const QWidget* current = m_pages->currentWidget();
    const QString currentName = current ? current->objectName() : QString();

    for (int i = m_pages->count() - 1; i >= 0; --i) {
        QWidget* page = m_pages->widget(i);
        if (page->objectName().contains(type)) {
            m_pages->removeWidget(page);
            delete page;
        }
    }

    if (showGraphs) {
        const QString folder = resultFolder();
        for (const BodeResults::FileSet& files : BodeResults::fileSets) {
            if (m_charts && !m_charts(files))
                continue;
            BodeChart* chart = BodeChart::newBodeChart(type,
                QCoreApplication::translate("BodeChart", files.plotName),
                QString::fromLatin1(files.seriesFile), QString::fromLatin1(files.markerFile),
                QString::fromLatin1(files.paramsFile), files.kind, folder);
            if (chart)
                m_pages->addWidget(chart);
        }
        // Only the files the calculation writes: the folder holds others.
        BodeResults::removeResultFiles(folder);
    }

    for (int i = 0; i < m_pages->count(); ++i) {
        if (m_pages->widget(i)->objectName() == currentName)
            m_pages->setCurrentIndex(i);
    }
    updatePlotNavigation();
}

void BodeCompensatorPlots::removeAllPages()
{
    while (m_pages->count() > 0) {
        QWidget* page = m_pages->widget(m_pages->count() - 1);
        m_pages->removeWidget(page);
        delete page;
    }
}

void BodeCompensatorPlots::changePlot(bool previous)
{
    const int index = m_pages->currentIndex();
    if (previous && index > 0)
        m_pages->setCurrentIndex(index - 1);
    else if (!previous && index < m_pages->count() - 1)
        m_pages->setCurrentIndex(index + 1);
    updatePlotNavigation();
}

void BodeCompensatorPlots::updatePlotNavigation()
{
    const int index = m_pages->currentIndex();
    const int count = m_pages->count();
    m_previous->setEnabled(index > 0);
    m_next->setEnabled(index < count - 1);
    if (count == 0) {
        m_nameLabel->setText(tr("<i>Use 'Calculate' or 'Show' to create plots</i>"));
        return;
    }
    if (const auto* chart = qobject_cast<const BodeChart*>(m_pages->currentWidget()))
        m_nameLabel->setText(
            QStringLiteral("<b>%1</b>: <i>%2</i>").arg(chart->title(), chart->plotName()));
}
