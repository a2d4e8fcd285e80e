#pragma once

#include "ConfigurationPage.h"
#include "ui_PimoConfigurationTab_user.h"

// The user form of the Pimo "Configuration" page: the expert form without
// the output margins.
class PimoConfigurationTab_user : public ConfigurationPage, public Ui::PimoConfigurationTab_user {
    Q_OBJECT

public:
    PimoConfigurationTab_user(QWidget* parent, QObject* dataModel);
};
