#include "PimoProgramTab.h"

#include "DMTHexCode.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "MemoryDumpRange.h"
#include "OtpMap.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "ProgramPageAccess.h"
#include "ProgramPageCore.h"
#include "ProgramPageLists.h"
#include "ProgramPageWiring.h"
#include "RegisterModel.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "Settings.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QRegularExpression>

// Direct PMBus command, register and memory access, and the memory dump.

using namespace ProgramPageLists;

void PimoProgramTab::init_dropdowns()
{
    // 1. The memory list's layout.
    const RomFileLayout layout(globalDeviceModel.toString(),
        models && models->revision ? models->revision->toString() : QString());

    // 2-4. Commands and registers.
    fillCommandList(cbPmBusNames, models ? models->pmBusModel : nullptr, ModeFlags::developer);
    fillRegisterList(cbRegisterNames, models ? models->registerModel : nullptr);
    when_cbPmBusNames_changed();
    when_cbRegisterNames_changed();

    // Each run connects once: a rebuild must not call the slots twice.
    const auto unique = Qt::UniqueConnection;
    // Memory words: the firmware entries, then the OTP map by address.
    prepareList(cbMemNames);
    {
        const QSignalBlocker quiet(cbMemNames);
        if (layout.getFwConfigAddress() != -1)
            cbMemNames->addItem(QIcon(), QStringLiteral("*FW_CONFIG"), layout.getFwConfigAddress());
        if (layout.getFwPatchAddress() != -1)
            cbMemNames->addItem(QIcon(), QStringLiteral("*FW_PATCH"), layout.getFwPatchAddress());
        if (models && models->otpMap) {
            QString section;
            bool first = true;
            for (OtpValue* value : models->otpMap->values()) {
                cbMemNames->addItem(QIcon(), value->name(), value->startAddress());
                const QString name = value->section() ? value->section()->name() : QString();
                if (first || name != section)
                    cbMemNames->setItemData(
                        cbMemNames->count() - 1, QColor(Qt::gray), Qt::BackgroundRole);
                section = name;
                first = false;
            }
        }
    }
    connect(cbMemNames, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &PimoProgramTab::when_cbMemNames_changed, unique);
    connect(leMemAddress, &QLineEdit::editingFinished, this,
        &PimoProgramTab::when_leMemAddress_changed, unique);
    when_cbMemNames_changed();

    // 5-6. Scan types and converters.
    fillScanTypes(cbPmBusScanType);
    fillScanTypes(cbRegisterScanType);
    fillLinearFormats(cbLinearCvtType);
    fillComplementFormats(cbCompCvtType);
    connectPanelSignals(this);
    when_recalculateLinearCvt();
    when_recalculateCompCvt();
}

void PimoProgramTab::when_cbPmBusNames_changed()
{
    if (!access->showCommand(models ? models->pmBusModel : nullptr))
        return;
    when_lePmBusCode_changed();
    refreshUi();
}

void PimoProgramTab::when_lePmBusCode_changed()
{
    access->selectCommandByCode();
}

void PimoProgramTab::when_lePmBusSize_changed()
{
    refreshUi();
}

void PimoProgramTab::when_lePmBusWriteValue_changed()
{
    access->showWriteToolTip(
        ProgramPageAccess::voutModeExponent(DeviceManager::instance()->getSelectedDevice()));
}

void PimoProgramTab::when_cbRegisterNames_changed()
{
    access->showRegister();
}

void PimoProgramTab::when_leRegisterAddress_changed()
{
    access->selectRegisterByAddress();
}

void PimoProgramTab::when_cbMemNames_changed()
{
    const int index = cbMemNames->currentIndex();
    if (index < 0)
        return;
    leMemAddress->setText(toHexString(int(cbMemNames->itemData(index).toUInt()), 4, true));
}

void PimoProgramTab::when_leMemAddress_changed()
{
    selectByData(cbMemNames, hexField(leMemAddress->text()));
}

// ---- PMBus commands -----------------------------------------------------------------

void PimoProgramTab::on_pbPmBusRead_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->read(PmBusManager::instance(), device->getDeviceId());
}

void PimoProgramTab::pmBusReadByteDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    access->valueRead(
        ProgramPageAccess::Reply::ReadByte, correlator, deviceId, command, value, error);
}

void PimoProgramTab::pmBusReadWordDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    if (calibrationStatusRead(correlator, deviceId, command, value, error))
        return;
    access->valueRead(
        ProgramPageAccess::Reply::ReadWord, correlator, deviceId, command, value, error);
}

void PimoProgramTab::pmBusReadDoubleWordDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    access->valueRead(
        ProgramPageAccess::Reply::ReadDoubleWord, correlator, deviceId, command, value, error);
}

void PimoProgramTab::pmBusReadByteArrayDone(
    void* correlator, SDeviceId, int, QByteArray value, QString error)
{
    access->blockRead(correlator, value, error);
}

void PimoProgramTab::on_pbPmBusWrite_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->write(PmBusManager::instance(), device->getDeviceId());
}

void PimoProgramTab::pmBusSendByteDone(void* correlator, SDeviceId, int command, QString error)
{
    access->written(ProgramPageAccess::Reply::SendByte, correlator, command, error);
}

void PimoProgramTab::pmBusWriteByteDone(
    void* correlator, SDeviceId, int command, int, QString error)
{
    access->written(ProgramPageAccess::Reply::WriteByte, correlator, command, error);
}

void PimoProgramTab::pmBusWriteWordDone(
    void* correlator, SDeviceId, int command, int, QString error)
{
    access->written(ProgramPageAccess::Reply::WriteWord, correlator, command, error);
}

void PimoProgramTab::pmBusWriteDoubleWordDone(
    void* correlator, SDeviceId, int command, int, QString error)
{
    access->written(ProgramPageAccess::Reply::WriteDoubleWord, correlator, command, error);
}

void PimoProgramTab::pmBusWriteByteArrayDone(
    void* correlator, SDeviceId, int command, QByteArray, QString error)
{
    access->written(ProgramPageAccess::Reply::WriteBlock, correlator, command, error);
}

// ---- Registers ----------------------------------------------------------------------

void PimoProgramTab::on_pbRegisterRead_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->readRegister(PmBusManager::instance(), device->getDeviceId());
}

void PimoProgramTab::registerReadDone(
    void* correlator, SDeviceId, int, int regValue, QString error)
{
    access->registerRead(correlator, regValue, error);
}

void PimoProgramTab::on_pbRegisterWrite_clicked()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        access->writeRegister(PmBusManager::instance(), device->getDeviceId());
}

void PimoProgramTab::registerWriteDone(
    void* correlator, SDeviceId, int, int, int, QString error)
{
    access->registerWritten(correlator, error);
}

// ---- Memory words -------------------------------------------------------------------

void PimoProgramTab::on_pbMemRead_clicked()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const int address = int(hexField(leMemAddress->text()));
    qCritical().noquote() << tr("%1 read clicked... [memAddress %2]")
                                 .arg(gbMemAccess->title(), toHexString(address, 4, true));
    // A cancel of an earlier read must not end this one.
    PmBusManager::instance()->clearCancelled(pbMemRead);
    PmBusManager::instance()->requestReadOtp(pbMemRead, device->getDeviceId(), { address });
}

void PimoProgramTab::on_pbMemWrite_clicked()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId id = device->getDeviceId();
    // An empty field would write address 0 or value 0.
    if (hexFieldEmpty(leMemAddress->text()) || hexFieldEmpty(leMemWriteValue->text())) {
        qWarning() << "Memory write needs an address and a value";
        QMessageBox::warning(this, tr("Write OTP Address"),
            tr("Enter the memory address and the value to write."), QMessageBox::Ok);
        return;
    }
    const int address = int(hexField(leMemAddress->text()));
    const int value = int(hexField(leMemWriteValue->text()));

    qDebug() << "Asking for confirmation to write OTP address";
    const auto answer = QMessageBox::warning(this, tr("Write OTP Address"),
        tr("Writing to this device address is permanent: 0x%1 = 0x%2.\n\n"
           "Are you sure you wish to continue?")
            .arg(toHexString(address, 4, false), toHexString(value, 4, false)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        qDebug() << "Aborting write OTP address";
        return;
    }
    qCritical().noquote() << tr("%1 write clicked... [memAddress %2, memValue %3]")
                                 .arg(gbMemAccess->title(), toHexString(address, 4, true),
                                     toHexString(value, 4, true));
    pageCore->pendingOtpData.clear();
    pageCore->pendingOtpData.insert(address, value);
    PmBusManager::instance()->clearCancelled(pbMemWrite);
    PmBusManager::instance()->requestReadOtp(
        pbMemWrite, id, pageCore->pendingOtpData.keys());
    showProgress(pbMemWrite, tr("Checking existing memory contents ..."));
}

// ---- Memory dump --------------------------------------------------------------------

void PimoProgramTab::on_leMemoryBlockStartAddress_editingFinished()
{
    const MemoryDumpRange::Fields fields = MemoryDumpRange::startEdited(
        int(hexField(leMemoryBlockStartAddress->text())),
        int(hexField(leMemoryBlockEndAddress->text())));
    if (fields.end != int(hexField(leMemoryBlockEndAddress->text())))
        leMemoryBlockEndAddress->setText(leMemoryBlockStartAddress->text());
    leMemoryBlockLength->setText(QString::number(fields.length));
}

void PimoProgramTab::on_leMemoryBlockEndAddress_editingFinished()
{
    const MemoryDumpRange::Fields fields = MemoryDumpRange::endEdited(
        int(hexField(leMemoryBlockStartAddress->text())),
        int(hexField(leMemoryBlockEndAddress->text())));
    if (fields.start != int(hexField(leMemoryBlockStartAddress->text())))
        leMemoryBlockStartAddress->setText(leMemoryBlockEndAddress->text());
    leMemoryBlockLength->setText(QString::number(fields.length));
}

void PimoProgramTab::on_leMemoryBlockLength_editingFinished()
{
    bool ok = false;
    const int length = leMemoryBlockLength->text().trimmed().toInt(&ok, 10);
    const MemoryDumpRange::Fields fields = MemoryDumpRange::lengthEdited(
        int(hexField(leMemoryBlockStartAddress->text())), ok ? length : 0);
    if (!ok || length < 1)
        leMemoryBlockLength->setText(QStringLiteral("1"));
    leMemoryBlockEndAddress->setText(toHexString(fields.end, 4, true));
}

void PimoProgramTab::on_pbMemoryBlockRead_clicked()
{
    qCritical().noquote() << tr("Memory Block Read button has been clicked...");
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId id = device->getDeviceId();

    // The range is checked before a file is asked for.
    const SDeviceInfo& info = device->getDeviceInfo();
    const RomFileLayout layout(info.mfrModel, info.mfrRevision);
    const MemoryDumpRange::Addresses range
        = MemoryDumpRange::addresses(int(hexField(leMemoryBlockStartAddress->text())),
            int(hexField(leMemoryBlockEndAddress->text())), layout.getOtpEndAddress());
    if (range.problem != MemoryDumpRange::Problem::None) {
        qWarning().noquote() << QStringLiteral("Memory dump range refused: %1 to %2")
                                    .arg(leMemoryBlockStartAddress->text(),
                                        leMemoryBlockEndAddress->text());
        QMessageBox::warning(this, tr("Memory Dump"),
            range.problem == MemoryDumpRange::Problem::Wrapped
                ? tr("The end address %1 lies below the start address %2: no words to read.")
                      .arg(leMemoryBlockEndAddress->text(), leMemoryBlockStartAddress->text())
                : tr("The start address %1 lies past the last memory address %2.")
                      .arg(leMemoryBlockStartAddress->text(),
                          toHexString(layout.getOtpEndAddress(), 4, true)),
            QMessageBox::Ok);
        return;
    }

    const QString filters = RomFile::getFileFilter();
    const QFileInfo last(lastRomFile_Dump);
    QString selected = getSelectedFilter(filters, last.suffix());
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Save as ROM file"),
        last.absolutePath(), filters, &selected, getFileDialogOptions());
    const QString fileName = chosen.isEmpty() ? QString() : appendFilterExtension(chosen, selected);
    if (fileName.isEmpty())
        return;
    noteMemoryDump(fileName, info.mfrModel, info.mfrRevision);
    lastRomFile_Dump = fileName;

    PmBusManager::instance()->clearCancelled(pbMemoryBlockRead);
    PmBusManager::instance()->requestReadOtp(pbMemoryBlockRead, id, range.addresses);
    showProgress(pbMemoryBlockRead, tr("Reading memory block ..."));
}
