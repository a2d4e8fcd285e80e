#include "PimoProgramTab.h"

// Direct PMBus command, register and memory access, and the memory dump.

void PimoProgramTab::init_dropdowns() { }

void PimoProgramTab::when_cbPmBusNames_changed() { }

void PimoProgramTab::when_lePmBusCode_changed() { }

void PimoProgramTab::when_lePmBusSize_changed() { }

void PimoProgramTab::when_lePmBusWriteValue_changed() { }

void PimoProgramTab::when_cbRegisterNames_changed() { }

void PimoProgramTab::when_leRegisterAddress_changed() { }

void PimoProgramTab::when_cbMemNames_changed() { }

void PimoProgramTab::when_leMemAddress_changed() { }

void PimoProgramTab::on_pbPmBusRead_clicked() { }

void PimoProgramTab::pmBusReadByteDone(void*, SDeviceId, int, int, QString) { }

void PimoProgramTab::pmBusReadWordDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    if (calibrationStatusRead(correlator, deviceId, command, value, error))
        return;
}

void PimoProgramTab::pmBusReadDoubleWordDone(void*, SDeviceId, int, int, QString) { }

void PimoProgramTab::pmBusReadByteArrayDone(void*, SDeviceId, int, QByteArray, QString) { }

void PimoProgramTab::on_pbPmBusWrite_clicked() { }

void PimoProgramTab::pmBusSendByteDone(void*, SDeviceId, int, QString) { }

void PimoProgramTab::pmBusWriteByteDone(void*, SDeviceId, int, int, QString) { }

void PimoProgramTab::pmBusWriteWordDone(void*, SDeviceId, int, int, QString) { }

void PimoProgramTab::pmBusWriteDoubleWordDone(void*, SDeviceId, int, int, QString) { }

void PimoProgramTab::pmBusWriteByteArrayDone(void*, SDeviceId, int, QByteArray, QString) { }

void PimoProgramTab::on_pbRegisterRead_clicked() { }

void PimoProgramTab::registerReadDone(void*, SDeviceId, int, int, QString) { }

void PimoProgramTab::on_pbRegisterWrite_clicked() { }

void PimoProgramTab::registerWriteDone(void*, SDeviceId, int, int, int, QString) { }

void PimoProgramTab::on_pbMemRead_clicked() { }

void PimoProgramTab::on_pbMemWrite_clicked() { }

void PimoProgramTab::on_leMemoryBlockStartAddress_editingFinished() { }

void PimoProgramTab::on_leMemoryBlockEndAddress_editingFinished() { }

void PimoProgramTab::on_leMemoryBlockLength_editingFinished() { }

void PimoProgramTab::on_pbMemoryBlockRead_clicked() { }
