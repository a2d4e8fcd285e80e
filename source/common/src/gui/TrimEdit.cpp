#include "TrimEdit.h"

#include "CommonDataModel.h"

TrimEdit::TrimEdit(QWidget* parent, const QString& name, QObject* dataModel) : QDialog(nullptr)
{
    Q_UNUSED(parent)
    setupUi(this);
    setWindowTitle(tr("%1 - Advanced Edit").arg(name));
    setFixedSize(width(), height());
    this->dataModel = qobject_cast<CommonDataModel*>(dataModel);

    if (CommonDataModel* model = this->dataModel) {
        const struct {
            DMWLineEdit* field;
            DMTValue* value;
        } bindings[] = {
            { leSensitivity, &model->IntTempSen },
            { leVDNominal, &model->IntTempOff },
            { leTrimIsns0, &model->TrimISNS0 },
            { leTrimIsns1, &model->TrimISNS1 },
            { leTrimIsns2, &model->TrimISNS2 },
            { leTrimIsns3, &model->TrimISNS3 },
            { leTrimPsu2, &model->TrimPsu2 },
            { leTrimPsu3, &model->TrimPsu3 },
            { leTrimPsu4, &model->TrimPsu4 },
            { leTrimPsu5, &model->TrimPsu5 },
            { leTrimDPWM, &model->TrimDPWM },
        };
        for (const auto& binding : bindings) {
            binding.field->setDMT(binding.value);
            // A value its family never declares takes no edits.
            if (binding.value->abbrev().isEmpty())
                binding.field->setReadOnly(true);
        }
    }

    connect(pbOk, &QPushButton::clicked, this, &TrimEdit::doSave);
}

void TrimEdit::doSave()
{
    close();
}
