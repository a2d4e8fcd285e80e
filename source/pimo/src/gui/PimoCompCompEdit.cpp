#include "PimoCompCompEdit.h"

#include "BodeCompensatorPlots.h"
#include "CommonDataModel.h"
#include "CompensatorInputEdit.h"
#include "DMWidgets.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "ModelInformation.h"
#include "PmBusManager.h"
#include "Settings.h"
#include "Util.h"

#include <QDebug>
#include <QPushButton>
#include <QTableWidget>

namespace {

const int showRow = 4;

// The coefficient cells of an input table row, in column order.
QList<DMTValue*> pidRow(CompensatorRecord& r, bool second)
{
    if (second)
        return { &r.KP_2, &r.KI_2, &r.KD_2, &r.FD_2 };
    return { &r.KP, &r.KI, &r.KD, &r.FD };
}

QList<DMTValue*> zpkRow(CompensatorRecord& r, bool second)
{
    if (second)
        return { &r.K_2, &r.FNC_2, &r.QC_2, &r.FZ1_2, &r.FZ2_2, &r.FD_2 };
    return { &r.K, &r.FNC, &r.QC, &r.FZ1, &r.FZ2, &r.FD };
}

QList<DMTValue*> results(CompensatorRecord& r)
{
    return { &r.Phase, &r.Gain, &r.FCross, &r.FCrit };
}

QString number(const DMTDouble& value)
{
    return QString::number(value.value(), 'g', 6);
}

// The coefficients of a record's first set, as the expert tool tip shows them.
QString coefficientToolTip(const CompensatorRecord& r)
{
    return QStringLiteral("<u><b>ZPK format</b></u><br>  FNC = %1<br>   QC = %2<br>    K = %3<br>"
                          "  FZ1 = %4<br>  FZ2 = %5<br><br><u><b>PID format</b></u><br>"
                          "   KP = %6<br>   KI = %7<br>   KD = %8")
        .arg(number(r.FNC), number(r.QC), number(r.K), number(r.FZ1), number(r.FZ2), number(r.KP),
            number(r.KI), number(r.KD));
}

} // namespace

PimoCompCompEdit::PimoCompCompEdit(
    QWidget* parent, SCompComp* compensator, int index, SGlobalModel* models)
    : QWidget(nullptr), compensator(compensator), models(models), compensatorIndex(index)
{
    Q_UNUSED(parent)
    setupUi(this);
    CommonDataModel* model = models->dataModel;

    if (model->compensatorList.size() == 1) {
        pbCalcAll->setText(tr("Calculate All Compensations"));
        pbCopyTo->hide();
    } else {
        pbCalcAll->setText(tr("Calculate All Compensation %1").arg(compensatorIndex));
        pbCopyTo->show();
    }

    CompensatorTargets& ccmIn = compensator->ccmTargets;
    CompensatorTargets& trzIn = compensator->trzTargets;
    leCcmInFCross->setDMT(&ccmIn.FCross);
    cCcmInAutoFCross->setDMT(&ccmIn.AutoFCross);
    leCcmInGMmin->setDMT(&ccmIn.GMmin);
    leCcmInPMmin->setDMT(&ccmIn.PMmin);
    leTrzInFCross->setDMT(&trzIn.FCross);
    cTrzInAutoFCross->setDMT(&trzIn.AutoFCross);
    leTrzInGMmin->setDMT(&trzIn.GMmin);
    leTrzInPMmin->setDMT(&trzIn.PMmin);
    cAvpEnable->setDMT(&compensator->AvpEnable);
    leAvpRll->setDMT(&compensator->AvpRll);
    cNLPEnable->setDMT(&compensator->NLPEnable);
    cSSScaling->setDMT(&compensator->SSScaling);
    cBrkEnable->setDMT(&compensator->BrkEnable);
    cCompWithoutR2Div->setDMT(&model->CompWithoutR2Div);
    // Both damping rows edit the model-wide minimum output current.
    lCcmInDampTyp->setText(tr("IOut min"));
    lTrzInDampTyp->setText(tr("IOut min"));
    leCcmInDampTyp->setDMT(&model->IOutMin);
    leTrzInDampTyp->setDMT(&model->IOutMin);

    buildCells();

    plots = new BodeCompensatorPlots(this, models, compensatorIndex, swPlots, pbPrevPlot,
        pbNextPlot, lNamePlot, [this](const BodeResults::FileSet& files) {
            const QString name = QString::fromLatin1(files.seriesFile);
            if (name == QLatin1String("Output Impedance Curves.txt")
                || name == QLatin1String("LoopRelated.txt"))
                return bool(ModeFlags::expert);
            if (name == QLatin1String("nPhaseGraphs.txt"))
                return int(this->models->dataModel->PhaseNPhaseCfg.value() + 1.0) != 1;
            return true;
        });
    connect(plots, &BodeCompensatorPlots::answered, this, &PimoCompCompEdit::refreshUi);

    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PimoCompCompEdit::refreshUi);
    QList<DMTValue*> triggers;
    if (currentGlobalModel && currentGlobalModel->dataModel)
        triggers << &currentGlobalModel->dataModel->CompParamFormat;
    // The rows of the multi-phase set follow the phase count.
    triggers << &model->PhaseNPhaseCfg;
    for (CompensatorRecord* record : { &compensator->ccmRecord, &compensator->trzRecord })
        triggers << &record->QC << &record->RegKP << &record->RegKI << &record->RegKD
                 << &record->RegTD1 << &record->RegTD2;
    for (DMTValue* value : qAsConst(triggers))
        connect(value, &DMTValue::signalSet, this, &PimoCompCompEdit::refreshUi);

    connect(pbCalcAll, &QPushButton::clicked, this, &PimoCompCompEdit::allCalculate);
    connect(pbCopyTo, &QPushButton::clicked, this, &PimoCompCompEdit::copyToCompensator);
    connect(pbCcmInEdit, &QPushButton::clicked, this, &PimoCompCompEdit::whenEditPIDClicked);
    connect(pbTrzInEdit, &QPushButton::clicked, this, &PimoCompCompEdit::whenEditPIDClicked);
    connect(
        cCcmInAutoFCross, &QCheckBox::toggled, this, &PimoCompCompEdit::whenAutoCrossoverToggled);
    connect(
        cTrzInAutoFCross, &QCheckBox::toggled, this, &PimoCompCompEdit::whenAutoCrossoverToggled);
    connect(pbCcmInCalc, &QPushButton::clicked, this, &PimoCompCompEdit::ccmCalculate);
    connect(pbTrzInCalc, &QPushButton::clicked, this, &PimoCompCompEdit::trzCalculate);
    for (QTableWidget* table : { twPIDOutput, twZPKOutput }) {
        connect(
            showButton(table, 0), &QPushButton::clicked, this, &PimoCompCompEdit::ccmShowGraphs);
        connect(
            showButton(table, 1), &QPushButton::clicked, this, &PimoCompCompEdit::trzShowGraphs);
    }
    for (CompensatorRecord* record : { &compensator->ccmRecord, &compensator->trzRecord })
        connect(&record->MatlabCompCalcError, &DMTValue::signalSet, this,
            &PimoCompCompEdit::refreshMatlabButtons);

    // The form's placeholder pages go; plots come from calculations.
    plots->removeAllPages();
    refreshUi();
    whenAutoCrossoverToggled();
    refreshMatlabButtons();
    plots->updatePlotNavigation();

    connect(&compensator->AvpEnable, &DMTValue::signalSet, this,
        &PimoCompCompEdit::whenAvpEnableToggled);
    whenAvpEnableToggled();
    connect(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceDone, this,
        &PimoCompCompEdit::refreshUi);

    pbCcmInEdit->setVisible(ModeFlags::expert);
    pbTrzInEdit->setVisible(ModeFlags::expert);
}

int PimoCompCompEdit::pendingCalculations() const
{
    return plots->pendingCalculations();
}

QPushButton* PimoCompCompEdit::showButton(QTableWidget* table, int column)
{
    return qobject_cast<QPushButton*>(table->cellWidget(showRow, column));
}

void PimoCompCompEdit::buildCells()
{
    CompensatorRecord& ccm = compensator->ccmRecord;
    CompensatorRecord& trz = compensator->trzRecord;
    const QList<QList<DMTValue*>> pidRows
        = { pidRow(ccm, false), pidRow(ccm, true), pidRow(trz, false), pidRow(trz, true) };
    const QList<QList<DMTValue*>> zpkRows
        = { zpkRow(ccm, false), zpkRow(ccm, true), zpkRow(trz, false), zpkRow(trz, true) };
    for (const auto& [table, rows] :
        { std::make_pair(twPIDInput, pidRows), std::make_pair(twZPKInput, zpkRows) }) {
        for (int row = 0; row < rows.size(); ++row) {
            for (int column = 0; column < rows.at(row).size(); ++column)
                table->setCellWidget(
                    row, column, new DMWLineEdit(nullptr, rows.at(row).at(column)));
        }
    }
    const QList<QList<DMTValue*>> columns = { results(ccm), results(trz) };
    for (QTableWidget* table : { twPIDOutput, twZPKOutput }) {
        for (int column = 0; column < columns.size(); ++column) {
            for (int row = 0; row < columns.at(column).size(); ++row)
                table->setCellWidget(
                    row, column, new DMWLabel(nullptr, columns.at(column).at(row)));
            table->setCellWidget(showRow, column, new QPushButton(tr("Show")));
        }
    }
}

void PimoCompCompEdit::refreshUi()
{
    const ModelInformation facts(globalDeviceModel.toString());
    const int mask = facts.compensatorFeatures;
    grpCcmIn->setVisible(mask & 0x1);
    grpTrzIn->setVisible(mask & 0x2);
    grpMisc->setVisible(mask & 0x4);
    cBrkEnable->setVisible(mask & 0x8);
    cCompWithoutR2Div->setVisible(mask & 0x10);
    cSSScaling->setVisible(mask & 0x20);
    fATR->setVisible(!(mask & 0x10000));

    const CommonDataModel* current = currentGlobalModel ? currentGlobalModel->dataModel : nullptr;
    const bool pidFormat = !current || int(current->CompParamFormat.value()) == 0;
    grpLS_PID->setVisible(pidFormat);
    grpLS_ZPK->setVisible(!pidFormat);

    const int phaseCount = int(models->dataModel->PhaseNPhaseCfg.value() + 1.0);
    for (QTableWidget* table : { twPIDInput, twZPKInput }) {
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem* header = table->verticalHeaderItem(row);
            const bool firstSet = header && header->text().contains(QLatin1String("P0"));
            table->setRowHidden(row, phaseCount == 1 && !firstSet);
        }
    }

    if (ModeFlags::expert) {
        const QList<CompensatorRecord*> records
            = { &compensator->ccmRecord, &compensator->trzRecord };
        for (QTableWidget* table : { twPIDOutput, twZPKOutput }) {
            for (int column = 0; column < records.size(); ++column) {
                if (QPushButton* button = showButton(table, column))
                    button->setToolTip(coefficientToolTip(*records.at(column)));
            }
        }
    }
}

void PimoCompCompEdit::refreshMatlabButtons()
{
    const bool matlab = ModeFlags::matlab;
    pbCalcAll->setEnabled(matlab);
    pbCcmInCalc->setEnabled(matlab);
    pbTrzInCalc->setEnabled(matlab);
    const QList<CompensatorRecord*> records = { &compensator->ccmRecord, &compensator->trzRecord };
    for (QTableWidget* table : { twPIDOutput, twZPKOutput }) {
        for (int column = 0; column < records.size(); ++column) {
            if (QPushButton* button = showButton(table, column))
                button->setEnabled(
                    matlab && records.at(column)->MatlabCompCalcError.toString().isEmpty());
        }
    }
}

void PimoCompCompEdit::whenEditPIDClicked()
{
    QString name;
    CompensatorTargets* inputs = nullptr;
    SCompComp* edited = models->dataModel->compensatorList.value(compensatorIndex);
    if (sender() == pbCcmInEdit && edited) {
        name = tr("Steady-State PID");
        inputs = &edited->ccmTargets;
    } else if (sender() == pbTrzInEdit && edited) {
        name = tr("Transient PID");
        inputs = &edited->trzTargets;
    }
    qDebug().noquote() << QStringLiteral("%1 Edit button has been clicked...").arg(name);
    if (!inputs)
        return;
    CompensatorInputEdit dialog(this, name, inputs);
    dialog.exec();
}

void PimoCompCompEdit::whenAutoCrossoverToggled()
{
    leCcmInFCross->setEnabled(!cCcmInAutoFCross->isChecked());
    leTrzInFCross->setEnabled(!cTrzInAutoFCross->isChecked());
}

void PimoCompCompEdit::whenAvpEnableToggled()
{
    leAvpRll->setEnabled(cAvpEnable->isChecked());
}

void PimoCompCompEdit::copyToCompensator()
{
    copyFromCompensator(this, compensatorIndex, models->dataModel->compensatorList);
}

void PimoCompCompEdit::ccmCalculate()
{
    qCritical().noquote() << QStringLiteral(
        "Steady-State PID Calculate button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    plots->requestCalculation(SCompensatorId::Ccm, true, true);
}

void PimoCompCompEdit::trzCalculate()
{
    qCritical().noquote() << QStringLiteral(
        "Transient PID Calculate button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    plots->requestCalculation(SCompensatorId::Trz, true, true);
}

void PimoCompCompEdit::ccmShowGraphs()
{
    qCritical().noquote() << QStringLiteral(
        "Steady-State PID Show Graphs button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    showGraphs(SCompensatorId::Ccm);
}

void PimoCompCompEdit::trzShowGraphs()
{
    qCritical().noquote() << QStringLiteral(
        "Transient PID Show Graphs button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    showGraphs(SCompensatorId::Trz);
}

void PimoCompCompEdit::showGraphs(int kind)
{
    if (plots->checkAnalyzeGraphsSelection())
        plots->requestCalculation(kind, false, true);
}

void PimoCompCompEdit::allCalculate()
{
    qCritical().noquote() << QStringLiteral(
        "Calculate All PID button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    plots->calculateAll();
}
