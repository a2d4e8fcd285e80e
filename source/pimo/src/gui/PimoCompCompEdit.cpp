#include "PimoCompCompEdit.h"

#include "PmBusManager.h"
#include "Settings.h"

PimoCompCompEdit::PimoCompCompEdit(
    QWidget* parent, SCompComp* compensator, int index, SGlobalModel* models)
    : BodeCompensatorEditorOn(compensator, index, models)
{
    Q_UNUSED(parent)
    Family differences;
    differences.chartsFileSet = [this](const BodeResults::FileSet& files) {
        const QString name = QString::fromLatin1(files.seriesFile);
        if (name == QLatin1String("Output Impedance Curves.txt")
            || name == QLatin1String("LoopRelated.txt"))
            return bool(ModeFlags::expert);
        if (name == QLatin1String("nPhaseGraphs.txt"))
            return phaseCount() != 1;
        return true;
    };
    differences.phaseCount = [this] { return phaseCount(); };
    // The rows of the multi-phase set follow the phase count.
    differences.refreshTriggers << &models->dataModel->PhaseNPhaseCfg;
    differences.editButtonsShown = ModeFlags::expert;
    build(differences);

    cAvpEnable->setDMT(&compensator->AvpEnable);
    leAvpRll->setDMT(&compensator->AvpRll);
    connect(&compensator->AvpEnable, &DMTValue::signalSet, this,
        &PimoCompCompEdit::whenAvpEnableToggled);
    whenAvpEnableToggled();
    connect(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceDone, this,
        &PimoCompCompEdit::refreshUi);
}

int PimoCompCompEdit::phaseCount() const
{
    return int(models->dataModel->PhaseNPhaseCfg.value() + 1.0);
}

void PimoCompCompEdit::whenAvpEnableToggled()
{
    leAvpRll->setEnabled(cAvpEnable->isChecked());
}
