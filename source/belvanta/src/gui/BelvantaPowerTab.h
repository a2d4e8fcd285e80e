#pragma once

#include "ui_BelvantaPowerTab.h"

#include <QScrollArea>

class BelvantaDataModel;
class CommonDataModel;
class TabIconizer;

// The expert form of the Belvanta "Power Stage" page: operating point and
// sense ranges, switching frequency, inductor, the output capacitor set of
// each compensator, current sensing, the VOUT and VIN dividers and the
// external temperature sensor, all bound to the working model. The model's
// power-page feature word decides which groups show.
class BelvantaPowerTab : public QScrollArea, public Ui::BelvantaPowerTab {
    Q_OBJECT

public:
    BelvantaPowerTab(QWidget* parent, QObject* dataModel);

    // Shows, hides, titles and locks the groups by a power-page word; the
    // refresh applies the current model's.
    void applyFeatureWord(int flags);

public slots:
    void refreshUi();
    void whenExtTempSenEnableToggled();
    void whenSelectedCapacitorChanged();
    void copyToCapacitor();

private:
    TabIconizer* tabIconizer;
    CommonDataModel* commonDataModel;
    BelvantaDataModel* belvantaDataModel;
};
