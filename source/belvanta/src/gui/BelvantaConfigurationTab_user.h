#pragma once

#include "ConfigurationPage.h"
#include "ui_BelvantaConfigurationTab_user.h"

// The user form of the Belvanta "Configuration" page: the expert form
// without the output margins.
class BelvantaConfigurationTab_user : public ConfigurationPage,
                                      public Ui::BelvantaConfigurationTab_user {
    Q_OBJECT

public:
    BelvantaConfigurationTab_user(QWidget* parent, QObject* dataModel);
};
