#include "PimoProgramTab.h"

// PMBus and register scans, and the number calculators.

void PimoProgramTab::when_recalculateLinearCvt() { }

void PimoProgramTab::when_recalculateCompCvt() { }

void PimoProgramTab::pmBusScanProgress(void*, int, int) { }

void PimoProgramTab::pmBusScanDone(
    void*, SDeviceId, QList<int>, QList<QList<QString>>, QList<int>, QString)
{ }

void PimoProgramTab::registerScanProgress(void*, int, int) { }

void PimoProgramTab::registerScanDone(
    void*, SDeviceId, QList<int>, QList<QList<int>>, QList<int>, QString)
{ }

void PimoProgramTab::on_pbPmBusScan_clicked() { }

void PimoProgramTab::on_pbRegisterScan_clicked() { }
