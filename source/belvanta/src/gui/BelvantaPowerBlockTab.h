#pragma once

#include "ui_BelvantaPowerBlockTab.h"

#include <QScrollArea>

class CommonDataModel;
class TabIconizer;

// The "Power Stage" page of devices built from a ready power block: the
// model's power-stage picture and the nominal VIN and VOUT.
class BelvantaPowerBlockTab : public QScrollArea, public Ui::BelvantaPowerBlockTab {
    Q_OBJECT

public:
    BelvantaPowerBlockTab(QWidget* parent, QObject* dataModel);

public slots:
    void refreshUi();

private:
    TabIconizer* tabIconizer;
    CommonDataModel* commonDataModel;
};
