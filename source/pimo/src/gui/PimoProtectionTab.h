#pragma once

#include "ui_PimoProtectionTab.h"

#include "ProtectionPageCore.h"

#include <QScrollArea>

class CommonDataModel;
class PimoDataModel;
class TabIconizer;

// The expert form of the Pimo "Protection" page: fault limits as values or percentages, delays,
// retries, responses, alerts, ON/OFF levels and the limits without
// notification. A pure view over the working model: it binds, shows, hides
// and enables, and opens a fault's response editor.
class PimoProtectionTab : public QScrollArea, public Ui::PimoProtectionTab {
    Q_OBJECT

public:
    PimoProtectionTab(QWidget* parent, QObject* dataModel);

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
    CommonDataModel* dataModel;
    PimoDataModel* pimoDataModel;
    ProtectionPageCore core;
};
