#pragma once

#include "ConfigurationPage.h"
#include "ui_BelvantaConfigurationTab.h"

// The expert form of the Belvanta "Configuration" page: sequencing (levels,
// delays, ramps as times or slew rates, maximum times), the output margins,
// the start-up condition, power modes and miscellaneous settings. A pure view
// over the working model: it only binds, shows, hides and enables.
class BelvantaConfigurationTab : public ConfigurationPage, public Ui::BelvantaConfigurationTab {
    Q_OBJECT

public:
    BelvantaConfigurationTab(QWidget* parent, QObject* dataModel);
};
