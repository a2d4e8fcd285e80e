#include "BodeCompensatorEditor.h"

#include "CompensatorInputEdit.h"
#include "Settings.h"
#include "Util.h"

#include <QDebug>

BodeCompensatorEditor::BodeCompensatorEditor(
    SCompComp* compensator, int index, SGlobalModel* models)
    : QWidget(nullptr), compensator(compensator), models(models), compensatorIndex(index)
{ }

int BodeCompensatorEditor::pendingCalculations() const
{
    return plots->pendingCalculations();
}

QPushButton* BodeCompensatorEditor::showButton(QTableWidget* table, int column)
{
    return CompensatorTables::showButton(table, column);
}

void BodeCompensatorEditor::editInputs(QObject* ccmButton, QObject* trzButton)
{
    QString name;
    CompensatorTargets* inputs = nullptr;
    SCompComp* edited = models->dataModel->compensatorList.value(compensatorIndex);
    if (sender() == ccmButton && edited) {
        name = tr("Steady-State PID");
        inputs = &edited->ccmTargets;
    } else if (sender() == trzButton && edited) {
        name = tr("Transient PID");
        inputs = &edited->trzTargets;
    }
    if (!inputs)
        return;
    qDebug().noquote() << QStringLiteral("%1 Edit button has been clicked...").arg(name);
    CompensatorInputEdit dialog(this, name, inputs);
    dialog.exec();
}

void BodeCompensatorEditor::copyToCompensator()
{
    copyFromCompensator(this, compensatorIndex, models->dataModel->compensatorList);
}

void BodeCompensatorEditor::ccmCalculate()
{
    qCritical().noquote() << QStringLiteral(
        "Steady-State PID Calculate button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    plots->requestCalculation(SCompensatorId::Ccm, true, true);
}

void BodeCompensatorEditor::trzCalculate()
{
    qCritical().noquote() << QStringLiteral(
        "Transient PID Calculate button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    plots->requestCalculation(SCompensatorId::Trz, true, true);
}

void BodeCompensatorEditor::ccmShowGraphs()
{
    qCritical().noquote() << QStringLiteral(
        "Steady-State PID Show Graphs button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    showGraphs(SCompensatorId::Ccm);
}

void BodeCompensatorEditor::trzShowGraphs()
{
    qCritical().noquote() << QStringLiteral(
        "Transient PID Show Graphs button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    showGraphs(SCompensatorId::Trz);
}

void BodeCompensatorEditor::showGraphs(int kind)
{
    if (plots->checkAnalyzeGraphsSelection())
        plots->requestCalculation(kind, false, true);
}

void BodeCompensatorEditor::allCalculate()
{
    qCritical().noquote() << QStringLiteral(
        "Calculate All PID button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    plots->calculateAll();
}
