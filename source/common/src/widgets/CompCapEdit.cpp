#include "CompCapEdit.h"

#include "CapacitorGroup.h"

CompCapEdit::CompCapEdit(QWidget* parent, SCompCap& capacitors) : QWidget(parent)
{
    setupUi(this);
    setFixedSize(size());

    const struct {
        DMWLineEdit* units;
        DMWLineEdit* cx;
        DMWLineEdit* rx;
        CapacitorGroup& group;
    } rows[] = {
        { leCRP1Units, leCRP1Cx, leCRP1Rx, capacitors.mlccGroup1 },
        { leCRP2Units, leCRP2Cx, leCRP2Rx, capacitors.mlccGroup2 },
        { leCRP3Units, leCRP3Cx, leCRP3Rx, capacitors.polyalGroup },
    };
    for (const auto& row : rows) {
        row.units->setDMT(&row.group.Units);
        row.cx->setDMT(&row.group.Cx);
        row.rx->setDMT(&row.group.Rx);
    }
}
