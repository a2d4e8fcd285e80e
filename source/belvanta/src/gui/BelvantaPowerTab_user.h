#pragma once

#include "ui_BelvantaPowerTab_user.h"

#include <QScrollArea>

class BelvantaDataModel;
class CommonDataModel;
class TabIconizer;

// The user form of the Belvanta "Power Stage" page: VIN, VOUT and the margins
// to edit, and a read-only profile of the switching frequency, the pin-strap
// selections the selected device reports, the dividers and the capacitor set
// of the compensator the RTune row selects.
class BelvantaPowerTab_user : public QScrollArea, public Ui::BelvantaPowerTab_user {
    Q_OBJECT

public:
    BelvantaPowerTab_user(QWidget* parent, QObject* dataModel);

public slots:
    void refreshUi();

private:
    TabIconizer* tabIconizer;
    CommonDataModel* commonModel;
    BelvantaDataModel* model;
};
