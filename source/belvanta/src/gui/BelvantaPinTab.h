#pragma once

#include "ui_BelvantaPinTab.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QString>

class BelvantaDataModel;
class BelvantaEquationEdit;
class CommonDataModel;
class PinStrapTables;
class TabIconizer;
struct SDeviceId;
struct SDeviceInfo;

// The Belvanta "Pin" page: the pin-strap tables of the RVSet and RTune pins
// with the indexes the selected device detected and the re-sensing of its
// pins, the column equation editor, the PMBus addresses the ADDR0/ADDR1
// straps select, and (where the model has them) the pad picture with the
// pin functions.
class BelvantaPinTab : public QScrollArea, public Ui::BelvantaPinTab {
    Q_OBJECT

public:
    BelvantaPinTab(QWidget* parent, QObject* dataModel);
    ~BelvantaPinTab() override;

public slots:
    void refreshUi();
    void whenConfig0ResistorTypeChanged();
    void whenConfig1ResistorTypeChanged();
    void whenRowSelected();
    void whenFocusChanged(QWidget* old, QWidget* now);
    void whenShowPinPositions();
    void whenUpdateAddressSelection();
    void on_pbResensePins_clicked();
    void on_pbEquation_clicked();
    void virtualOtpSequenceDone(void* context, const SDeviceId& deviceId,
        const QMap<int, int>& otpData, const QList<int>& requestedOtpAddresses,
        const SDeviceInfo& deviceInfo, const QString& error);

private:
    void fillResistorColumn(QTableWidget* table, double seriesType);
    // Whether the series a table's pin uses has any resistor.
    bool hasResistors(double seriesType) const;

    TabIconizer* tabIconizer;
    CommonDataModel* commonDataModel;
    BelvantaDataModel* belvantaDataModel;
    QString padImage;
    PinStrapTables* strapTables;
    QPointer<BelvantaEquationEdit> equationEdit;
};
