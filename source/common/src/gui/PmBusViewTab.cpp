#include "PmBusViewTab.h"

#include "DMTHexCode.h"
#include "DMTValue.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "MonitoringManager.h"
#include "NumberConverters.h"
#include "PageFrame.h"
#include "PmBusCommandAccess.h"
#include "PmBusCommands.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "PmBusScanTable.h"
#include "SDeviceInfo.h"
#include "Settings.h"
#include "Util.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTextStream>

using namespace PmBusCommandAccess;

namespace {

const QString pageTitle = QStringLiteral("PmBus");
const int allPhases = 0xFF;
// Codes from here on are the makers' own commands.
const int firstManufacturerCode = 0xC0;

// The command name of a list item: its text without the unsupported marker.
QString commandName(const QString& itemText)
{
    static const QRegularExpression notWord(QStringLiteral("\\W"));
    return QString(itemText).remove(notWord).trimmed();
}

} // namespace

PageSet pmBusPageSet()
{
    PageSet set;
    set.add(pageTitle, [](QTabWidget* tabWidget, SGlobalModel*) -> QWidget* {
        return new PmBusViewTab(tabWidget);
    });
    return set;
}

PmBusViewTab::PmBusViewTab(QWidget* parent) : QScrollArea(parent)
{
    PageFrame::buildForm(this, pageTitle, [this](QWidget* inner) { setupUi(inner); });

    if (SGlobalModel* record = getGlobalModel(6, true))
        pmBusModel = record->pmBusModel;
    if (pmBusModel) {
        for (DMTValue* value : pmBusModel->getCommands()) {
            if (auto* command = qobject_cast<DMTHexCode*>(value))
                command->setSupported(command->address() < firstManufacturerCode);
        }
    }

    refreshUi();
    lePmBusScanCodes->setText(QStringLiteral("0x00:0xae"));

    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceSelected, this, &PmBusViewTab::refreshUi);
    connect(devices, &DeviceManager::deviceConfigured, this, &PmBusViewTab::refreshUi);
    connect(devices, &DeviceManager::deviceProgrammed, this, &PmBusViewTab::refreshUi);
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PmBusViewTab::refreshUi);

    PmBusManager* pm = PmBusManager::instance();
    connect(pm, &PmBusManager::pmBusReadByteDone, this, &PmBusViewTab::pmBusReadByteDone);
    connect(pm, &PmBusManager::pmBusReadWordDone, this, &PmBusViewTab::pmBusReadWordDone);
    connect(
        pm, &PmBusManager::pmBusReadDoubleWordDone, this, &PmBusViewTab::pmBusReadDoubleWordDone);
    connect(pm, &PmBusManager::pmBusReadByteArrayDone, this, &PmBusViewTab::pmBusReadByteArrayDone);
    connect(pm, &PmBusManager::pmBusSendByteDone, this, &PmBusViewTab::pmBusSendByteDone);
    connect(pm, &PmBusManager::pmBusWriteByteDone, this, &PmBusViewTab::pmBusWriteByteDone);
    connect(pm, &PmBusManager::pmBusWriteWordDone, this, &PmBusViewTab::pmBusWriteWordDone);
    connect(
        pm, &PmBusManager::pmBusWriteDoubleWordDone, this, &PmBusViewTab::pmBusWriteDoubleWordDone);
    connect(
        pm, &PmBusManager::pmBusWriteByteArrayDone, this, &PmBusViewTab::pmBusWriteByteArrayDone);
    connect(pm, &PmBusManager::pmBusScanDone, this, &PmBusViewTab::pmBusScanDone);
    connect(pm, &PmBusManager::pmBusScanProgress, this, &PmBusViewTab::pmBusScanProgress);

    progressDialog = new QProgressDialog(this);
    progressDialog->setMinimumWidth(350);
    progressDialog->setModal(true);
    progressDialog->setAutoReset(false);
    progressLabel = new QLabel;
    progressLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    progressLabel->setMinimumWidth(200);
    progressDialog->setLabel(progressLabel);
    progressDialog->reset();
    progressDialog->hide();
    connect(
        progressDialog, &QProgressDialog::canceled, this, &PmBusViewTab::progressDialogCancelled);

    init_dropdowns();

    for (QGroupBox* box : { gbPMBusAccess, gbPMBusScan }) {
        const QString title
            = box->title().replace(QStringLiteral(" (TM)"), QStringLiteral("&trade;"));
        createOverlayGroupBoxTitle(box, title)->adjustSize();
    }
}

PmBusViewTab::~PmBusViewTab()
{
    // A scan still running may carry a cancel mark of this page's.
    for (QObject* scan : pendingScans)
        PmBusManager::instance()->clearCancelled(scan);
}

void PmBusViewTab::init_dropdowns()
{
    cbPmBusNames->setMaxVisibleItems(20);
    cbPmBusNames->setEditable(true);
    cbPmBusNames->setInsertPolicy(QComboBox::NoInsert);
    cbPmBusNames->clear();
    if (pmBusModel) {
        const bool developer = ModeFlags::developer;
        for (DMTValue* value : pmBusModel->getCommands()) {
            auto* command = qobject_cast<DMTHexCode*>(value);
            if (!command || !(command->isSupported() || developer))
                continue;
            const QString marker = command->isSupported() ? QString() : QStringLiteral("    !");
            cbPmBusNames->addItem(marker + command->name(), command->address());
        }
    }
    connect(cbPmBusNames, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &PmBusViewTab::when_cbPmBusNames_changed);
    connect(
        lePmBusCode, &QLineEdit::editingFinished, this, &PmBusViewTab::when_lePmBusCode_changed);
    connect(
        lePmBusSize, &QLineEdit::editingFinished, this, &PmBusViewTab::when_lePmBusSize_changed);
    connect(lePmBusWriteValue, &QLineEdit::textChanged, this,
        &PmBusViewTab::when_lePmBusWriteValue_changed);
    when_cbPmBusNames_changed();

    cbLinearCvtType->setEditable(false);
    cbLinearCvtType->clear();
    cbLinearCvtType->addItem(
        QStringLiteral("L11  [Misc] (N 5b:2c, Y 11b:2c)"), int(NumberConverters::L11));
    cbLinearCvtType->addItem(
        QStringLiteral("L16  [VOut] (N 5b:2c, Y 16b:uint)"), int(NumberConverters::L16));
    cbLinearCvtType->addItem(
        QStringLiteral("L16S [VOut] (N 5b:2c, Y 16b:2c)"), int(NumberConverters::L16S));
    connect(cbLinearCvtType, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &PmBusViewTab::when_recalculateLinearCvt);
    connect(leLinearCvtNormal, &QLineEdit::editingFinished, this,
        &PmBusViewTab::when_recalculateLinearCvt);
    connect(leLinearCvtEncHex, &QLineEdit::editingFinished, this,
        &PmBusViewTab::when_recalculateLinearCvt);
    when_recalculateLinearCvt();

    cbCompCvtType->setEditable(false);
    cbCompCvtType->clear();
    cbCompCvtType->addItem(tr("Two's complement"), int(NumberConverters::TwosComplement));
    connect(cbCompCvtType, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &PmBusViewTab::when_recalculateCompCvt);
    connect(
        leCompCvtNormal, &QLineEdit::editingFinished, this, &PmBusViewTab::when_recalculateCompCvt);
    connect(
        leCompCvtEncHex, &QLineEdit::editingFinished, this, &PmBusViewTab::when_recalculateCompCvt);
    when_recalculateCompCvt();
}

void PmBusViewTab::when_cbPmBusNames_changed()
{
    const int index = cbPmBusNames->currentIndex();
    if (index < 0 || !pmBusModel)
        return;
    auto* command = qobject_cast<DMTHexCode*>(
        pmBusModel->findCommand(commandName(cbPmBusNames->itemText(index))));
    if (!command)
        return;
    lePmBusCode->setText(toHexString(command->address(), 2, true));
    lePmBusSize->setText(command->size() == -1 ? QString() : QString::number(command->size() / 2));
    cPmBusSzVaries->setChecked(command->flags() & DMTHexCode::VARIABLE_LENGTH);
    cPmBusBlkRd->setChecked(command->flags() & DMTHexCode::BLOCK);
    cPmBusBlkWr->setChecked(command->flags() & DMTHexCode::BLOCK);
    when_lePmBusCode_changed();
    refreshUi();
}

void PmBusViewTab::when_lePmBusCode_changed()
{
    cbPmBusNames->setCurrentIndex(cbPmBusNames->findData(parseCode(lePmBusCode->text())));
}

void PmBusViewTab::when_lePmBusSize_changed()
{
    refreshUi();
}

void PmBusViewTab::when_lePmBusWriteValue_changed()
{
    QString digits = lePmBusWriteValue->text();
    bool ok = false;
    const quint64 raw = digits.remove(QStringLiteral("0x")).trimmed().toULongLong(&ok, 16);
    lePmBusWriteValue->setToolTip(
        getQuickConversionsToolTip(ok ? int(quint32(raw)) : 0, voutModeExponent()));
}

void PmBusViewTab::refreshUi()
{
    showTabPage(this, pageTitle, true);

    const bool selected = DeviceManager::instance()->getSelectedDevice() != nullptr;
    bool readable = selected;
    bool writable = selected;
    const int index = cbPmBusNames->currentIndex();
    if (selected && index >= 0 && pmBusModel) {
        if (auto* command = qobject_cast<DMTHexCode*>(
                pmBusModel->findCommand(commandName(cbPmBusNames->itemText(index))))) {
            const unsigned flags = command->flags();
            readable = flags & (DMTHexCode::READ_WRITE | DMTHexCode::READ_ONLY);
            writable = flags & (DMTHexCode::READ_WRITE | DMTHexCode::WRITE_ONLY);
        }
    }
    pbPmBusRead->setEnabled(readable);
    pbPmBusWrite->setEnabled(writable);
}

int PmBusViewTab::voutModeExponent() const
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return 0;
    return decodeLinearExponent(
        device->getDeviceInfo().pmBusValues.value(PmBusCommands::VOUT_MODE, 0));
}

// Single transactions.

void PmBusViewTab::on_pbPmBusRead_clicked()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId id = device->getDeviceId();
    const int code = parseCode(lePmBusCode->text());
    const int size = parseSize(lePmBusSize->text());
    qCritical().noquote() << QStringLiteral("%1 read clicked... [command %2]")
                                 .arg(pageTitle, toHexString(code, 2, true));

    PmBusManager* pm = PmBusManager::instance();
    if (code == PmBusCommands::READ_IOUT && !ModeFlags::advanced) {
        MonitoringManager::instance()->pause();
        pm->requestPmBusWriteByte(pbPmBusRead, id, PmBusCommands::PHASE, allPhases);
        pm->requestPmBusReadWord(pbPmBusRead, id, PmBusCommands::READ_IOUT);
        MonitoringManager::instance()->resume();
        return;
    }
    if (!queueRead(pm, pbPmBusRead, id, code, size, cPmBusBlkRd->isChecked())) {
        qWarning() << "PmBusRead: unsupported GUI read size";
        QMessageBox::warning(this, tr("PMBus Read"),
            tr("A read of size %1 is not supported: use 1, 2 or 4 bytes, or Block.").arg(size),
            QMessageBox::Ok);
    }
}

bool PmBusViewTab::acceptRead(void* correlator, const QString& error, const char* logText,
    const char* title, const char* text)
{
    if (correlator != pbPmBusRead)
        return false;
    if (error.isEmpty())
        return true;
    qWarning() << logText << error;
    QMessageBox::critical(this, tr(title), tr(text), QMessageBox::Ok);
    return false;
}

void PmBusViewTab::pmBusReadByteDone(
    void* correlator, const SDeviceId&, int, int value, const QString& error)
{
    if (!acceptRead(correlator, error, "PMbus read byte failed with error",
            QT_TR_NOOP("PMBus Read Byte Failed"), QT_TR_NOOP("PMBus read byte failed")))
        return;
    const ReadText shown = valueText(value, 2, voutModeExponent());
    lePmBusReadValue->setInputMask(shown.inputMask);
    lePmBusReadValue->setText(shown.text);
    lePmBusReadValue->setToolTip(shown.toolTip);
}

void PmBusViewTab::pmBusReadWordDone(
    void* correlator, const SDeviceId&, int command, int value, const QString& error)
{
    // The word of a READ_IOUT read whose PHASE write failed is of one phase.
    const bool onePhase
        = correlator == pbPmBusRead && command == PmBusCommands::READ_IOUT && phaseFailedReads > 0;
    if (onePhase)
        --phaseFailedReads;
    if (!acceptRead(correlator, error, "PMbus read word failed with error",
            QT_TR_NOOP("PMBus Read Word Failed"), QT_TR_NOOP("PMBus read word failed"))
        || onePhase)
        return;
    const ReadText shown = valueText(value, 4, voutModeExponent());
    lePmBusReadValue->setInputMask(shown.inputMask);
    lePmBusReadValue->setText(shown.text);
    lePmBusReadValue->setToolTip(shown.toolTip);
}

void PmBusViewTab::pmBusReadDoubleWordDone(
    void* correlator, const SDeviceId&, int, int value, const QString& error)
{
    if (!acceptRead(correlator, error, "PMbus read double word failed with error",
            QT_TR_NOOP("PMBus Read Double Word Failed"),
            QT_TR_NOOP("PMBus read double word failed")))
        return;
    const ReadText shown = valueText(value, 8, voutModeExponent());
    lePmBusReadValue->setInputMask(shown.inputMask);
    lePmBusReadValue->setText(shown.text);
    lePmBusReadValue->setToolTip(shown.toolTip);
}

void PmBusViewTab::pmBusReadByteArrayDone(
    void* correlator, const SDeviceId&, int, const QByteArray& value, const QString& error)
{
    if (!acceptRead(correlator, error, "PMbus read byte array failed with error",
            QT_TR_NOOP("PMBus Read Byte Array Failed"), QT_TR_NOOP("PMBus read byte array failed")))
        return;
    if (value.isEmpty())
        return;
    const ReadText shown = blockText(value);
    lePmBusReadValue->setInputMask(shown.inputMask);
    lePmBusReadValue->setText(shown.text);
    lePmBusReadValue->setToolTip(shown.toolTip);
}

void PmBusViewTab::on_pbPmBusWrite_clicked()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId id = device->getDeviceId();
    const int code = parseCode(lePmBusCode->text());
    const int size = parseSize(lePmBusSize->text());
    const Write write
        = encodeWrite(code, size, cPmBusBlkWr->isChecked(), lePmBusWriteValue->text());
    if (write.transfer == Transfer::Unsupported) {
        qWarning() << "PmBusWrite: unsupported GUI write size";
        QMessageBox::warning(this, tr("PMBus Write"),
            tr("A write of size %1 is not supported: use 0, 1, 2 or 4 bytes, or Block.").arg(size),
            QMessageBox::Ok);
        return;
    }
    qCritical().noquote() << QStringLiteral("%1 write clicked... ").arg(pageTitle)
            + writeLogDetails(code, write, size >= 1 && lePmBusWriteValue->isEnabled());

    queueWrite(PmBusManager::instance(), pbPmBusWrite, id, code, write);
}

void PmBusViewTab::reportWrite(void* correlator, const QString& error, const char* logText,
    const char* title, const char* text)
{
    if (correlator != pbPmBusWrite || error.isEmpty())
        return;
    qWarning() << logText << error;
    QMessageBox::critical(this, tr(title), tr(text), QMessageBox::Ok);
}

void PmBusViewTab::pmBusSendByteDone(void* correlator, const SDeviceId&, int, const QString& error)
{
    reportWrite(correlator, error, "PMBus send byte failed with error",
        QT_TR_NOOP("PMBus Send Byte Failed"), QT_TR_NOOP("PMBus Send byte failed"));
}

void PmBusViewTab::pmBusWriteByteDone(
    void* correlator, const SDeviceId&, int command, int, const QString& error)
{
    // The PHASE write ahead of a READ_IOUT read carries the read button.
    const bool phaseOfRead = correlator == pbPmBusRead && command == PmBusCommands::PHASE;
    if (phaseOfRead && !error.isEmpty())
        ++phaseFailedReads;
    reportWrite(phaseOfRead ? pbPmBusWrite : correlator, error,
        "PMBus write byte failed with error", QT_TR_NOOP("PMBus Write Byte Failed"),
        QT_TR_NOOP("PMBus write byte failed"));
}

void PmBusViewTab::pmBusWriteWordDone(
    void* correlator, const SDeviceId&, int, int, const QString& error)
{
    reportWrite(correlator, error, "PMBus write word failed with error",
        QT_TR_NOOP("PMBus Write Word Failed"), QT_TR_NOOP("PMBus write word failed"));
}

void PmBusViewTab::pmBusWriteDoubleWordDone(
    void* correlator, const SDeviceId&, int, int, const QString& error)
{
    reportWrite(correlator, error, "PMBus write double word failed with error",
        QT_TR_NOOP("PMBus Write Double Word Failed"), QT_TR_NOOP("PMBus write double word failed"));
}

void PmBusViewTab::pmBusWriteByteArrayDone(
    void* correlator, const SDeviceId&, int, const QByteArray&, const QString& error)
{
    reportWrite(correlator, error, "PMBus write byte array failed with error",
        QT_TR_NOOP("PMBus Write Byte Array Failed"), QT_TR_NOOP("PMBus write byte array failed"));
}

// Scan.

void PmBusViewTab::on_pbPmBusScan_clicked()
{
    qCritical().noquote() << tr("PmBus scan button has been clicked...");
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId id = device->getDeviceId();

    const QString text = lePmBusScanCodes->text().trimmed();
    PmBusScanTable::Targets targets;
    if (!text.isEmpty() && pmBusModel)
        targets = PmBusScanTable::parsePmBusCodes(text, *pmBusModel);
    if (targets.error != PmBusScanTable::TargetError::None) {
        qWarning().noquote()
            << QStringLiteral("PmBusScan: Incorrect PmBus code range input supplied %1").arg(text);
        QMessageBox::warning(this, tr("PmBus code range input error"),
            tr("PmBus code range input error in %1").arg(text), QMessageBox::Ok);
        return;
    }
    if (targets.codes.isEmpty()) {
        qWarning().noquote() << QStringLiteral(
            "PmBusScan: No valid PmBus codes supplied for scanning in %1")
                                    .arg(text);
        QMessageBox::warning(this, tr("No valid PmBus codes"),
            tr("No valid PmBus codes supplied for scanning in %1").arg(text), QMessageBox::Ok);
        return;
    }

    // The scan's own correlator; the dialog shows before the request, so a
    // result that comes at once finds it.
    auto* scan = new QObject(this);
    pendingScans << scan;
    showScanProgress(scan, tr("Performing PmBus scan ..."));
    PmBusManager::instance()->requestPmBusScan(scan, id, targets.codes, 0, 1);
}

void PmBusViewTab::pmBusScanProgress(void* correlator, int completed, int remaining)
{
    if (!correlator || correlator != scanCorrelator)
        return;
    progressDialog->setRange(0, completed + remaining);
    progressDialog->setValue(completed);
}

void PmBusViewTab::progressDialogCancelled()
{
    if (scanCorrelator)
        PmBusManager::instance()->cancel(scanCorrelator);
    scanCorrelator = nullptr;
}

void PmBusViewTab::pmBusScanDone(void* correlator, const SDeviceId&, const QList<int>& codes,
    const QList<QList<QString>>& values, const QList<int>& elapsedMs, const QString& error)
{
    QObject* scan = nullptr;
    for (QObject* pending : pendingScans) {
        if (pending == correlator)
            scan = pending;
    }
    if (!scan)
        return;
    const bool current = scan == scanCorrelator;
    pendingScans.removeOne(scan);
    PmBusManager::instance()->clearCancelled(scan);
    delete scan;
    // The result of a cancelled scan is dropped.
    if (!current)
        return;

    qDebug().noquote() << QStringLiteral("PmBus scan completed (%1 functions):\n%2")
                              .arg(codes.size())
                              .arg(elapsedMs.size());
    hideScanProgress();

    QStringList headings;
    for (int code : codes)
        headings << PmBusScanTable::pmBusHeading(code, pmBusModel);
    const QString csv = PmBusScanTable::buildCsv(headings, values, elapsedMs);
    if (!error.isEmpty()) {
        QMessageBox::warning(this, tr("PmBus Scan Failed"),
            tr("The PmBus scan failed with error:\n%1\n\nThe values read are offered all the same.")
                .arg(error),
            QMessageBox::Ok);
    }
    saveScan(csv);
}

void PmBusViewTab::saveScan(const QString& csv)
{
    const QString filter = tr("Comma separated values (*.csv)");
    const QFileInfo last(lastExpFile_PmBusScan);
    QString selected = getSelectedFilter(filter, last.suffix());
    QString name = QFileDialog::getSaveFileName(this, tr("Export scan to file"),
        last.absolutePath(), filter, &selected, getFileDialogOptions());
    name = appendFilterExtension(name, selected);
    if (name.isEmpty())
        return;
    lastExpFile_PmBusScan = name;

    QFile file(name);
    bool written = file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Text);
    if (written) {
        QTextStream stream(&file);
        stream << csv;
        stream.flush();
        written = stream.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
        file.close();
    }
    if (!written) {
        qWarning().noquote() << QStringLiteral("PmBusScan: cannot write %1: %2")
                                    .arg(QDir::toNativeSeparators(name), file.errorString());
        QMessageBox::critical(this, tr("PmBus Scan Export Failed"),
            tr("The scan could not be written to file\n%1\n\n%2")
                .arg(QDir::toNativeSeparators(name), file.errorString()),
            QMessageBox::Ok);
    }
}

void PmBusViewTab::showScanProgress(void* correlator, const QString& text)
{
    progressDialog->setLabelText(text);
    progressDialog->show();
    progressText = text;
    scanCorrelator = correlator;
}

void PmBusViewTab::hideScanProgress()
{
    progressDialog->reset();
    progressDialog->hide();
    scanCorrelator = nullptr;
}

// Converters.

// Shows a conversion in a converter's widgets; false when nothing would
// change (the texts were those before the conversion).
bool PmBusViewTab::showConversion(const NumberConverters::Result& result,
    const QString& normalText, const QString& hexText, QLineEdit* normal, QLineEdit* hex,
    QLineEdit* binary, QLabel* explained)
{
    if (result.realWorld == normalText && result.hex == hexText
        && result.binary == binary->text() && result.explanation == explained->text())
        return false;
    normal->setText(result.realWorld);
    hex->setText(result.hex);
    binary->setText(result.binary);
    explained->setText(result.explanation);
    explained->setStyleSheet(
        DMTValue::stateStyleSheet(result.error ? DMTValue::ERROR : DMTValue::OK, false, false));
    explained->setToolTip(result.error ? NumberConverters::errorToolTip() : QString());
    return true;
}

void PmBusViewTab::when_recalculateLinearCvt()
{
    const QObject* from = sender();
    QLineEdit* source = from == leLinearCvtEncHex ? leLinearCvtEncHex : leLinearCvtNormal;
    const int type = cbLinearCvtType->currentData().toInt();
    const QString normalText = leLinearCvtNormal->text();
    const QString hexText = leLinearCvtEncHex->text();
    leLinearCvtEncHex->setInputMask(QStringLiteral("\\0\\x>%1").arg(QStringLiteral("hhhh")));

    const NumberConverters::Result result = NumberConverters::convertLinear(type,
        source == leLinearCvtEncHex ? NumberConverters::Source::Hex
                                    : NumberConverters::Source::RealWorld,
        normalText, hexText, voutModeExponent());
    if (!showConversion(result, normalText, hexText, leLinearCvtNormal, leLinearCvtEncHex,
            leLinearCvtEncBin, lLinearCvtExplained))
        return;
    qDebug().noquote() << QStringLiteral("recalculateLinearCvt: sender (%1), type (%2), normal "
                                         "(%3), hex encode (%4), bin encode (%5), cvtError (%6)")
                              .arg(source->objectName(), QString::number(type), result.realWorld,
                                  result.hex, result.binary, QString::number(int(result.error)));
}

void PmBusViewTab::when_recalculateCompCvt()
{
    const QObject* from = sender();
    QLineEdit* source = from == leCompCvtEncHex ? leCompCvtEncHex : leCompCvtNormal;
    const int type = cbCompCvtType->currentData().toInt();
    const QString normalText = leCompCvtNormal->text();
    const QString hexText = leCompCvtEncHex->text();
    leCompCvtEncHex->setInputMask(QStringLiteral("\\0\\x>%1").arg(QStringLiteral("hhhh")));

    const NumberConverters::Result result = NumberConverters::convertComplement(type,
        source == leCompCvtEncHex ? NumberConverters::Source::Hex
                                  : NumberConverters::Source::RealWorld,
        normalText, hexText);
    // A value outside the 16-bit range shows only its low 16 bits.
    if (!showConversion(result, normalText, hexText, leCompCvtNormal, leCompCvtEncHex,
            leCompCvtEncBin, lCompCvtExplained))
        return;
    qDebug().noquote() << QStringLiteral("recalculateCompCvt: sender (%1), type (%2), normal (%3), "
                                         "hex encode (%4), bin encode (%5)")
                              .arg(source->objectName(), QString::number(type), result.realWorld,
                                  result.hex, result.binary);
}
