#include "MonitorSettingsEdit.h"

#include "CommonDataModel.h"

MonitorSettingsEdit::MonitorSettingsEdit(
    QWidget* parent, const QString& title, CommonDataModel* model)
    : QDialog(nullptr), model(model)
{
    Q_UNUSED(parent)
    setupUi(this);
    setWindowTitle(title);
    cbChartSamplesAvg->setDMT(&model->ChartSamplesAvg);
    connect(pbOk, &QPushButton::clicked, this, &MonitorSettingsEdit::doSave);
}

void MonitorSettingsEdit::doSave()
{
    accept();
}
