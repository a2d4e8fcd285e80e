#include "CompensatorInputEdit.h"

#include "CompensatorRecord.h"

CompensatorInputEdit::CompensatorInputEdit(
    QWidget* parent, const QString& name, CompensatorTargets* inputs)
    : QDialog(parent), name(name), inputs(inputs)
{
    setupUi(this);
    setWindowTitle(tr("%1 - Advanced Edit").arg(name));
    setFixedSize(size());

    leWnMin->setDMT(&inputs->WnMin);
    leWnMax->setDMT(&inputs->WnMax);
    leWnRes->setDMT(&inputs->WnRes);
    leWc0Min->setDMT(&inputs->Wc0Min);
    leWc0Max->setDMT(&inputs->Wc0Max);
    leWc0Res->setDMT(&inputs->Wc0Res);
    lePMMin->setDMT(&inputs->PMmin);
    lePMMax->setDMT(&inputs->PMMax);
    lePMRes->setDMT(&inputs->PMRes);
    cbRegTypeRobust2->setDMT(&inputs->RegTypeRobust);

    // Without the automatic search the calculation takes FCross as the
    // crossover range; it always takes PMmin as the maximum phase margin.
    leWnMin->setVisible(inputs->AutoFCross.value());
    leWnMax->setVisible(inputs->AutoFCross.value());
    lePMMax->setVisible(false);
    gbEditKorLam12->setEnabled(true);

    connect(pbOk, &QPushButton::clicked, this, &CompensatorInputEdit::doSave);
    adjustSize();
}

void CompensatorInputEdit::doSave()
{
    close();
}
