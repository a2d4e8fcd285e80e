#include "CurrentSenseEdit.h"

#include "CommonDataModel.h"

CurrentSenseEdit::CurrentSenseEdit(QWidget* parent, const QString& title, QObject* dataModel)
    : QDialog(nullptr), dataModel(qobject_cast<CommonDataModel*>(dataModel))
{
    Q_UNUSED(parent)
    setupUi(this);
    setWindowTitle(title);
    cbCISESeries->setDMT(&this->dataModel->CISESeries);
    cbRISESeries->setDMT(&this->dataModel->RISESeries);
    connect(pbOk, &QPushButton::clicked, this, &CurrentSenseEdit::doSave);
}

void CurrentSenseEdit::doSave()
{
    close();
}
