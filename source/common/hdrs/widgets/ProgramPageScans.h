#pragma once

#include <QList>
#include <QString>

class Device;
class PmBusModelBase;
class ProgramPageCore;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class RegisterModelBase;

// The PMBus and register scans of the "Control && Program" pages: the
// target list checked and queued under the page's progress dialog, and the
// result offered as a CSV file.
namespace ProgramPageScans {

// The widgets of one scan panel.
struct ScanWidgets {
    QLineEdit* targets = nullptr;
    QComboBox* type = nullptr;
    QLineEdit* parameter = nullptr;
    QPushButton* scan = nullptr;

    template<class Form>
    static ScanWidgets pmBusOf(Form* form)
    {
        return { form->lePmBusScanCodes, form->cbPmBusScanType, form->lePmBusScanParam,
            form->pbPmBusScan };
    }
    template<class Form>
    static ScanWidgets registersOf(Form* form)
    {
        return { form->leRegisterScanAddresses, form->cbRegisterScanType, form->leRegisterScanParam,
            form->pbRegisterScan };
    }
};

// The scan types of the panels' lists.
enum ScanType { Loops = 0, Seconds = 1 };

// The parameter a register scan request carries for the user's: the manager
// runs one register pass more than its "Loops" parameter, so a user's 10 is
// asked as 9, and 0 or 1 as 0 (one pass). "Seconds" is passed unchanged.
int registerScanParameter(int type, int parameter);

// Starts a scan of the selected device (nothing without one): every target
// is checked before a range is expanded; an input error is logged and shown
// in its warning box, and nothing is queued. Otherwise the scan is queued
// with the panel's button as correlator and the core's progress dialog shown.
// True when queued.
bool startPmBusScan(ProgramPageCore* core, QWidget* page, const ScanWidgets& panel,
    const Device* device, const PmBusModelBase* model);
bool startRegisterScan(ProgramPageCore* core, QWidget* page, const ScanWidgets& panel,
    const Device* device, const RegisterModelBase* model);

// The end of a scan of the panel: the dialog goes, a scan that stopped on an
// error (not a cancel) says so in a warning box, and the table is offered
// for saving under the last path of its kind; a file that cannot be written
// is named in a critical box.
void finishPmBusScan(ProgramPageCore* core, QWidget* page, QPushButton* scan,
    const QList<int>& codes, const QList<QList<QString>>& values, const QList<int>& elapsedMs,
    const QString& error, const PmBusModelBase* model);
void finishRegisterScan(ProgramPageCore* core, QWidget* page, QPushButton* scan,
    const QList<int>& addresses, const QList<QList<int>>& values, const QList<int>& elapsedMs,
    const QString& error, const RegisterModelBase* model);

} // namespace ProgramPageScans
