#pragma once

#include "PowerStagePage.h"
#include "ui_PimoPowerTab.h"

// The expert form of the Pimo "Power Stage" page: the shared power-stage page
// with the Pimo sense resistor and maximum current fields and temperature
// compensation mode; each current-sense method has a fixed sensitivity.
class PimoPowerTab : public PowerStagePageOn<Ui::PimoPowerTab> {
    Q_OBJECT

public:
    PimoPowerTab(QWidget* parent, QObject* dataModel);

private:
    void applyFamilyRules(const PowerStageRules::Rules& rules) override;
};
