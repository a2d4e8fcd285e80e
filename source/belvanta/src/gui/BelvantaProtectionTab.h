#pragma once

#include "ui_BelvantaProtectionTab.h"

#include "ProtectionPageCore.h"

#include <QScrollArea>

class BelvantaDataModel;
class CommonDataModel;
class TabIconizer;

// The generic Belvanta "Protection" page: fault limits as values or
// percentages, delays, retries, responses, alerts, ON/OFF levels, the limits
// without notification and the low-VIN thresholds.
// A pure view over the working model: it binds, shows, hides and enables,
// and opens a fault's response editor.
class BelvantaProtectionTab : public QScrollArea, public Ui::BelvantaProtectionTab {
    Q_OBJECT

public:
    BelvantaProtectionTab(QWidget* parent, QObject* dataModel);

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
