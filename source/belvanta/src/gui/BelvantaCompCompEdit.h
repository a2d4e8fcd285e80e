#pragma once

#include "BodeCompensatorEditor.h"
#include "ui_BelvantaCompCompEdit.h"

// The editor of one Belvanta compensator: the shared compensator editor on
// the Belvanta form, with the adaptive transient response (ATR) switch and
// threshold, the phase rows and n-phase charts of the model's phase count.
class BelvantaCompCompEdit : public BodeCompensatorEditorOn<Ui::BelvantaCompCompEdit> {
    Q_OBJECT

public:
    // The parent is not used: the page's stack adopts the editor.
    BelvantaCompCompEdit(QWidget* parent, SCompComp* compensator, int index, SGlobalModel* models);

private slots:
    void whenATREnableToggled();
};
