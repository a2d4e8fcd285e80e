#include "BelvantaProgramTab.h"

// Direct PMBus and register access, the scans and the number converters.

void BelvantaProgramTab::init_dropdowns()
{
    init_memoryDropdown();
}

void BelvantaProgramTab::when_cbPmBusNames_changed() { }

void BelvantaProgramTab::when_lePmBusCode_changed() { }

void BelvantaProgramTab::when_lePmBusSize_changed() { }

void BelvantaProgramTab::when_lePmBusWriteValue_changed() { }

void BelvantaProgramTab::when_cbRegisterNames_changed() { }

void BelvantaProgramTab::when_leRegisterAddress_changed() { }

void BelvantaProgramTab::when_recalculateLinearCvt() { }

void BelvantaProgramTab::when_recalculateCompCvt() { }

void BelvantaProgramTab::on_pbPmBusRead_clicked() { }

void BelvantaProgramTab::pmBusReadByteDone(void*, SDeviceId, int, int, QString) { }

void BelvantaProgramTab::pmBusReadWordDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    if (calibrationWordRead(correlator, deviceId, command, value, error))
        return;
}

void BelvantaProgramTab::pmBusReadDoubleWordDone(void*, SDeviceId, int, int, QString) { }

void BelvantaProgramTab::pmBusReadByteArrayDone(void*, SDeviceId, int, QByteArray, QString) { }

void BelvantaProgramTab::on_pbPmBusWrite_clicked() { }

void BelvantaProgramTab::pmBusSendByteDone(void*, SDeviceId, int, QString) { }

void BelvantaProgramTab::pmBusWriteByteDone(void*, SDeviceId, int, int, QString) { }

void BelvantaProgramTab::pmBusWriteWordDone(void*, SDeviceId, int, int, QString) { }

void BelvantaProgramTab::pmBusWriteDoubleWordDone(void*, SDeviceId, int, int, QString) { }

void BelvantaProgramTab::pmBusWriteByteArrayDone(void*, SDeviceId, int, QByteArray, QString) { }

void BelvantaProgramTab::on_pbRegisterRead_clicked() { }

void BelvantaProgramTab::registerReadDone(void*, SDeviceId, int, int, QString) { }

void BelvantaProgramTab::on_pbRegisterWrite_clicked() { }

void BelvantaProgramTab::registerWriteDone(void*, SDeviceId, int, int, int, QString) { }

void BelvantaProgramTab::on_pbPmBusScan_clicked() { }

void BelvantaProgramTab::pmBusScanDone(
    void*, SDeviceId, QList<int>, QList<QList<QString>>, QList<int>, QString)
{
}

void BelvantaProgramTab::on_pbRegisterScan_clicked() { }

void BelvantaProgramTab::registerScanDone(
    void*, SDeviceId, QList<int>, QList<QList<int>>, QList<int>, QString)
{
}
