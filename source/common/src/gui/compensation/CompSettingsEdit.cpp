#include "CompSettingsEdit.h"

#include "CommonDataModel.h"
#include "Globals.h"

CompSettingsEdit::CompSettingsEdit(QWidget* parent, const QString& title, QObject* dataModel)
    : QDialog(nullptr), dataModel(qobject_cast<CommonDataModel*>(dataModel))
{
    Q_UNUSED(parent)
    setupUi(this);
    setWindowTitle(title);

    cbParamFormatType->setDMT(&this->dataModel->CompParamFormat);
    // The first selection holds the calculation plots, the second the analysis plots.
    PlotSelection& calc = *this->dataModel->plotSelectionList.at(0);
    cCalPlotBode->setDMT(&calc.Bode);
    cCalPlotRootLocus->setDMT(&calc.RootLocus);
    cCalPlotNyquist->setDMT(&calc.Nyquist);
    cCalPlotExpertDiagrams->setDMT(&calc.ExpertDiagrams);
    cCalPlotLoopCompensation->setDMT(&calc.LoopCompensation);
    cCalPlotPIDParameters->setDMT(&calc.PIDParameters);
    PlotSelection& analysis = *this->dataModel->plotSelectionList.at(1);
    cAnaPlotBode->setDMT(&analysis.Bode);
    cAnaPlotRootLocus->setDMT(&analysis.RootLocus);
    cAnaPlotNyquist->setDMT(&analysis.Nyquist);
    cAnaPlotExpertDiagrams->setDMT(&analysis.ExpertDiagrams);

    gbCompParamFormat->setVisible(ModeFlags::expertOrAdvanced);
    cCalPlotExpertDiagrams->setVisible(ModeFlags::expert);
    cAnaPlotExpertDiagrams->setVisible(ModeFlags::expert);

    connect(pbOk, &QPushButton::clicked, this, &CompSettingsEdit::doSave);
}

void CompSettingsEdit::doSave()
{
    close();
}
