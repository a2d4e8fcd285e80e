#pragma once

#include "BodeCompensatorEditor.h"
#include "ui_PimoCompCompEdit.h"

// The editor of one Pimo compensator: the shared compensator editor on the
// Pimo form, with the adaptive voltage positioning (AVP) switch and load line,
// the phase rows and n-phase charts of the model's phase configuration.
class PimoCompCompEdit : public BodeCompensatorEditorOn<Ui::PimoCompCompEdit> {
    Q_OBJECT

public:
    // The parent is not used: the page's stack adopts the editor.
    PimoCompCompEdit(QWidget* parent, SCompComp* compensator, int index, SGlobalModel* models);

private slots:
    void whenAvpEnableToggled();

private:
    // The phases of the model's phase configuration.
    int phaseCount() const;
};
