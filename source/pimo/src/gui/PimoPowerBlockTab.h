#pragma once

#include "PowerBlockPage.h"
#include "ui_PimoPowerBlockTab.h"

// The Pimo "Power Stage" page of devices built from a ready power block:
// the shared power-block page on the Pimo form.
class PimoPowerBlockTab : public PowerBlockPage, public Ui::PimoPowerBlockTab {
    Q_OBJECT

public:
    PimoPowerBlockTab(QWidget* parent, QObject* dataModel);
};
