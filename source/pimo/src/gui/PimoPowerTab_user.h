#pragma once

#include "ui_PimoPowerTab_user.h"

#include <QScrollArea>

class CommonDataModel;
class DeferredRefresh;
class PimoDataModel;
class TabIconizer;

// The user form of the Pimo "Power Stage" page: VIN, VOUT and the margins
// to edit, and a read-only summary of the switching frequency, the pin-strap
// selections the selected device reports, the dividers and the capacitor set
// of the compensator the RTune row selects.
class PimoPowerTab_user : public QScrollArea, public Ui::PimoPowerTab_user {
    Q_OBJECT

public:
    PimoPowerTab_user(QWidget* parent, QObject* dataModel);

public slots:
    void refreshUi();

private:
    TabIconizer* tabIconizer;
    CommonDataModel* commonDataModel;
    PimoDataModel* pimoDataModel;
    // Parameter and device changes refresh once per event-loop pass.
    DeferredRefresh* deferredRefresh;
};
