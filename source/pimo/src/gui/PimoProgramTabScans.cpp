#include "PimoProgramTab.h"

#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "ProgramPageAccess.h"
#include "ProgramPageConverters.h"
#include "ProgramPageCore.h"
#include "ProgramPageScans.h"

#include <QProgressDialog>

// PMBus and register scans, and the number calculators.

using namespace ProgramPageScans;

// ---- Calculators -------------------------------------------------------------------

void PimoProgramTab::when_recalculateLinearCvt()
{
    ProgramPageConverters::recalculateLinear(
        ProgramPageConverters::ConverterWidgets::linearOf(this), sender(),
        ProgramPageAccess::voutModeExponent(DeviceManager::instance()->getSelectedDevice()));
}

void PimoProgramTab::when_recalculateCompCvt()
{
    ProgramPageConverters::recalculateComplement(
        ProgramPageConverters::ConverterWidgets::complementOf(this), sender());
}

// ---- Scans --------------------------------------------------------------------------

void PimoProgramTab::on_pbPmBusScan_clicked()
{
    startPmBusScan(pageCore, this, ScanWidgets::pmBusOf(this),
        DeviceManager::instance()->getSelectedDevice(), models ? models->pmBusModel : nullptr);
}

void PimoProgramTab::on_pbRegisterScan_clicked()
{
    startRegisterScan(pageCore, this, ScanWidgets::registersOf(this),
        DeviceManager::instance()->getSelectedDevice(), models ? models->registerModel : nullptr);
}

void PimoProgramTab::pmBusScanProgress(void* correlator, int completed, int remaining)
{
    if (!correlator || correlator != pageCore->progressCorrelator())
        return;
    QProgressDialog* dialog = pageCore->progressDialog();
    dialog->setRange(0, completed + remaining);
    dialog->setValue(completed);
}

void PimoProgramTab::registerScanProgress(void* correlator, int completed, int remaining)
{
    pmBusScanProgress(correlator, completed, remaining);
}

void PimoProgramTab::pmBusScanDone(void* correlator, SDeviceId, QList<int> pmBusCodes,
    QList<QList<QString>> pmBusValues, QList<int> elapsedMS, QString error)
{
    if (correlator != pbPmBusScan)
        return;
    finishPmBusScan(pageCore, this, pbPmBusScan, pmBusCodes, pmBusValues, elapsedMS, error,
        models ? models->pmBusModel : nullptr);
}

void PimoProgramTab::registerScanDone(void* correlator, SDeviceId, QList<int> regAddresses,
    QList<QList<int>> regValues, QList<int> elapsedMS, QString error)
{
    if (correlator != pbRegisterScan)
        return;
    finishRegisterScan(pageCore, this, pbRegisterScan, regAddresses, regValues, elapsedMS, error,
        models ? models->registerModel : nullptr);
}
