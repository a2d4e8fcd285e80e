#pragma once

#include "ui_BelvantaProtectionTab_65xx.h"

#include "ProtectionPageCore.h"

#include <QScrollArea>

class BelvantaDataModel;
class CommonDataModel;
class TabIconizer;

// The "Protection" page of the RM65xx modules: the generic page's table
// without the response column and the low-voltage row, the levels without
// VCC, one low-VIN group.
// A pure view over the working model: it binds, shows, hides and enables,
// and opens a fault's response editor.
class BelvantaProtectionTab_65xx : public QScrollArea, public Ui::BelvantaProtectionTab_65xx {
    Q_OBJECT

public:
    BelvantaProtectionTab_65xx(QWidget* parent, QObject* dataModel);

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
