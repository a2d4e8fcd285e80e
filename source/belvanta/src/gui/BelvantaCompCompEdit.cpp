#include "BelvantaCompCompEdit.h"

#include "Settings.h"

namespace {

int currentPhaseCount()
{
    return ModelInformation(globalDeviceModel.toString()).phaseCount;
}

// The charts of a finished calculation: the single-phase loop, the n-phase
// loop of a multi-phase module and, for experts, the output impedance.
bool chartsFileSet(const BodeResults::FileSet& files)
{
    const QString name = QString::fromLatin1(files.seriesFile);
    if (name == QLatin1String("Output Impedance Curves.txt"))
        return bool(ModeFlags::expert);
    if (name == QLatin1String("SinglePhaseGraphs.txt"))
        return true;
    if (name == QLatin1String("nPhaseGraphs.txt"))
        return currentPhaseCount() > 1;
    return false;
}

} // namespace

BelvantaCompCompEdit::BelvantaCompCompEdit(
    QWidget* parent, SCompComp* compensator, int index, SGlobalModel* models)
    : BodeCompensatorEditorOn(compensator, index, models)
{
    Q_UNUSED(parent)
    Family differences;
    differences.chartsFileSet = chartsFileSet;
    differences.phaseCount = currentPhaseCount;
    differences.editButtonsShown = ModeFlags::advanced;
    build(differences);

    cATREnable->setDMT(&compensator->ATREnable);
    leATRThresh->setDMT(&compensator->ATRThresh);
    connect(&compensator->ATREnable, &DMTValue::signalSet, this,
        &BelvantaCompCompEdit::whenATREnableToggled);
    whenATREnableToggled();
}

void BelvantaCompCompEdit::whenATREnableToggled()
{
    leATRThresh->setEnabled(cATREnable->isChecked());
}
