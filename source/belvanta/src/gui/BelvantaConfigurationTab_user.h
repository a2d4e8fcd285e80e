#pragma once

#include "ui_BelvantaConfigurationTab_user.h"

#include <QScrollArea>

class BelvantaDataModel;
class CommonDataModel;
class TabIconizer;

// The user form of the Belvanta "Configuration" page: the expert form
// without the output margins.
class BelvantaConfigurationTab_user : public QScrollArea, public Ui::BelvantaConfigurationTab_user {
    Q_OBJECT

public:
    BelvantaConfigurationTab_user(QWidget* parent, QObject* dataModel);

public slots:
    void refreshUi();

private:
    TabIconizer* tabIconizer;
    CommonDataModel* commonDataModel;
    BelvantaDataModel* belvantaDataModel;
};
