#pragma once

#include "ui_PimoPowerBlockTab.h"

#include <QScrollArea>

class CommonDataModel;
class TabIconizer;

// A "Power Stage" page for a ready power block: the nominal VIN and VOUT next
// to the model's power-stage picture at its natural size. No Pimo model's
// page mask shows it.
class PimoPowerBlockTab : public QScrollArea, public Ui::PimoPowerBlockTab {
    Q_OBJECT

public:
    PimoPowerBlockTab(QWidget* parent, QObject* dataModel);

public slots:
    void refreshUi();

private:
    TabIconizer* tabIconizer;
    CommonDataModel* commonDataModel;
};
