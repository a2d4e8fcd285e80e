#pragma once

#include "ui_BelvantaProtectionTab_64xx.h"

#include "ProtectionPageCore.h"

#include <QScrollArea>

class BelvantaDataModel;
class CommonDataModel;
class TabIconizer;

// The "Protection" page of the RM64xx modules: the generic page's table
// without the response column and the low-voltage and external temperature
// rows, the levels without VCC, one low-VIN group.
// A pure view over the working model: it binds, shows, hides and enables,
// and opens a fault's response editor.
class BelvantaProtectionTab_64xx : public QScrollArea, public Ui::BelvantaProtectionTab_64xx {
    Q_OBJECT

public:
    BelvantaProtectionTab_64xx(QWidget* parent, QObject* dataModel);

public slots:
    void refreshUi();
    void whenUsePHPercentToggled();
    void whenEditClicked();
    void whenHasEventChanged();
    void whenDelayChanged();
    void whenExtTempSenEnableChanged();
    void whenIOutAvgLmtEnableChanged();
    void whenIOutRvrsOCEnableChanged();

private:
    TabIconizer* tabIconizer;
    CommonDataModel* commonModel;
    BelvantaDataModel* belvantaModel;
    ProtectionPageCore core;
};
