#pragma once

#include "ui_PimoPinTab.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QString>

class CommonDataModel;
class DMTDouble;
class PimoDataModel;
class PimoEquationEdit;
class PinStrapTables;
class TabIconizer;
struct SDeviceId;
struct SDeviceInfo;

// The Pimo "Pin" page: the pad picture with the multi-purpose pin functions,
// the pin-strap tables of the RVSet and RTune pins with the indexes the
// selected device detected and the re-sensing of its pins, and the PMBus
// addresses the ADDR0/ADDR1 straps select.
class PimoPinTab : public QScrollArea, public Ui::PimoPinTab {
    Q_OBJECT

public:
    PimoPinTab(QWidget* parent, QObject* dataModel);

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
    void fillResistorColumn(const QList<DMTDouble*>* resistors, QTableWidget* table);

    TabIconizer* tabIconizer;
    CommonDataModel* commonDataModel;
    PimoDataModel* pimoDataModel;
    QString padPicture;
    PinStrapTables* strapTables;
    // The page's own column editor, made on the first request.
    QPointer<PimoEquationEdit> equationEdit;
};
