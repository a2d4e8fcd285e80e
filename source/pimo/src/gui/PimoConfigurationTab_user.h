#pragma once

#include "ui_PimoConfigurationTab_user.h"

#include <QScrollArea>

class CommonDataModel;
class PimoDataModel;
class TabIconizer;

// The user form of the Pimo "Configuration" page: the expert form without
// the output margins.
class PimoConfigurationTab_user : public QScrollArea, public Ui::PimoConfigurationTab_user {
    Q_OBJECT

public:
    PimoConfigurationTab_user(QWidget* parent, QObject* dataModel);

public slots:
    void refreshUi();

private:
    TabIconizer* tabIconizer;
    CommonDataModel* commonDataModel;
    PimoDataModel* pimoDataModel;
};
