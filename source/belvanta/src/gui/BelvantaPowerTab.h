#pragma once

#include "PowerStagePage.h"
#include "ui_BelvantaPowerTab.h"

// The expert form of the Belvanta "Power Stage" page: the shared power-stage
// page with the Belvanta current-sense network (RIS1, CIS) and temperature
// compensation source; DCR sensing, the only type, has a fixed sensitivity.
class BelvantaPowerTab : public PowerStagePageOn<Ui::BelvantaPowerTab> {
    Q_OBJECT

public:
    BelvantaPowerTab(QWidget* parent, QObject* dataModel);
};
