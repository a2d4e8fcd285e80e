#pragma once

#include "PowerBlockPage.h"
#include "ui_BelvantaPowerBlockTab.h"

// The Belvanta "Power Stage" page of devices built from a ready power block:
// the shared power-block page on the Belvanta form.
class BelvantaPowerBlockTab : public PowerBlockPage, public Ui::BelvantaPowerBlockTab {
    Q_OBJECT

public:
    BelvantaPowerBlockTab(QWidget* parent, QObject* dataModel);
};
