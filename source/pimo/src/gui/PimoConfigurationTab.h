#pragma once

#include "ConfigurationPage.h"
#include "ui_PimoConfigurationTab.h"

// The expert form of the Pimo "Configuration" page: sequencing (levels,
// delays, ramps as times or slew rates, maximum times), the output margins,
// start-up and shut-down, power modes and miscellaneous settings. A pure view
// over the working model: it only binds, shows, hides and enables.
class PimoConfigurationTab : public ConfigurationPage, public Ui::PimoConfigurationTab {
    Q_OBJECT

public:
    PimoConfigurationTab(QWidget* parent, QObject* dataModel);
};
