#include "PimoCalibrateExtTemp.h"

#include "CalibrationRequests.h"
#include "CommonDataModel.h"
#include "DMWidgets.h"
#include "Device.h"
#include "DeviceManager.h"
#include "Globals.h"
#include "Helpers.h"
#include "PmBusCommands.h"
#include "ui_PCETWPIntroduction.h"
#include "ui_PCETWPMeasure.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using namespace PmBusCommands;

constexpr double maxOffsetMv = 2880;
const QChar degree(0x00B0);

double roundTo2(double x)
{
    return QString::number(x, 'f', 2).toDouble();
}

} // namespace

// ---- The wizard ------------------------------------------------------------

PimoCalibrateExtTemp::PimoCalibrateExtTemp(QWidget* parent, QObject* model) : QWizard(parent)
{
    setWindowTitle(tr("Calibrate External Temperature"));
    dataModel = qobject_cast<CommonDataModel*>(model);
    Q_ASSERT(dataModel);
    phaseCount = int(qBound(0.0, dataModel->PhaseNPhaseCfg.value(), 3.0)) + 1;
    knownTemperature = &dataModel->ExtTempCalMeasure;
    for (int i = 0; i < 4; ++i) {
        measuredTemperatures[i] = notMeasured;
        offsets[i] = 0;
        sensorPresent[i] = true;
    }
    if (Device* selected = DeviceManager::instance()->getSelectedDevice())
        m_deviceId = selected->getDeviceId();

    setWizardStyle(QWizard::ModernStyle);
    setPixmap(
        QWizard::WatermarkPixmap, QPixmap(getImagePath(QStringLiteral("temperature-sidebar.png"))));

    addPage(new PCETWPIntroduction(this));
    for (int i = 0; i < phaseCount; ++i)
        addPage(new PCETWPMeasure(this,
            tr("Measure External Temperature %1")
                .arg(phaseCount == 1 ? QString() : tr(" - phase %1").arg(i)),
            i));
    addPage(new PCETWPConclusion(this));

    if (auto* back = qobject_cast<QPushButton*>(button(QWizard::BackButton)))
        back->setAutoDefault(false);
    connect(this, &QWizard::accepted, this, &PimoCalibrateExtTemp::saveResults);
}

Device* PimoCalibrateExtTemp::device() const
{
    if (m_deviceId.serialNumber.isEmpty())
        return nullptr;
    return DeviceManager::instance()->findDevice(m_deviceId);
}

double PimoCalibrateExtTemp::offsetFor(
    double measured, double known, double sensitivity, double current)
{
    return std::floor((measured - known) * sensitivity + current + 0.5);
}

bool PimoCalibrateExtTemp::isUsableOffset(double offset)
{
    return offset > absentOffset && offset <= maxOffsetMv;
}

bool PimoCalibrateExtTemp::resultsComplete() const
{
    for (int i = 0; i < phaseCount; ++i) {
        if (sensorPresent[i] && !isUsableOffset(offsets[i]))
            return false;
    }
    return true;
}

void PimoCalibrateExtTemp::saveResults()
{
    Device* calibrated = device();
    if (!calibrated) {
        qWarning().noquote()
            << QStringLiteral("External temperature calibration: no device, nothing stored");
        return;
    }
    if (!resultsComplete()) {
        qWarning().noquote() << QStringLiteral(
            "External temperature calibration: an offset is out of range, nothing stored");
        return;
    }
    for (int i = 0; i < phaseCount && i < dataModel->extTempOffsetList.size(); ++i)
        dataModel->extTempOffsetList.at(i)->setValue(offsets[i]);
    dataModel->ExtTempCalDevice.setValue(calibrated->getDeviceInfo().mfrSerial);
    // Without a model of the device's own, the values the offsets were
    // computed with.
    const CommonDataModel* own = calibrated->getDataModel();
    dataModel->ExtTempCalSen.setValue(own ? own->ExtTempSen.value() : usedSensitivity);
    dataModel->ExtTempCalSenEnable.setValue(
        std::trunc(own ? own->ExtTempSenEnable.value() : usedSenEnable));
}

// ---- Introduction ----------------------------------------------------------

PCETWPIntroduction::PCETWPIntroduction(PimoCalibrateExtTemp* wizard)
    : QWizardPage(wizard), ui(new Ui::PCETWPIntroduction), m_wizard(wizard)
{
    ui->setupUi(this);
    setTitle(tr("Introduction"));
    ui->lIntroduction->setText(
        tr("This wizard will help you to calibrate the external temperature measurement on "
           "your device.<br><br>")
        + tr("It does this by asking you to provide the known external temperature "
             "value.<br><br>")
        + tr("External temperature measurements are then calibrated to match this known "
             "value.<br><br>"));
    ui->lTemperature->setText(tr("External Temperature (%1C)").arg(degree));
}

PCETWPIntroduction::~PCETWPIntroduction()
{
    CalibrationRequests::abandon(m_requests);
    delete ui;
}

void PCETWPIntroduction::initializePage()
{
    ui->sbTemperature->setDMT(m_wizard->knownTemperature);
    connect(m_wizard->knownTemperature, &DMTValue::signalState, this,
        &PCETWPIntroduction::checkComplete, Qt::UniqueConnection);
}

bool PCETWPIntroduction::isComplete() const
{
    return ui->sbTemperature->displayState() == DMTValue::OK;
}

void PCETWPIntroduction::checkComplete()
{
    emit completeChanged();
}

void PCETWPIntroduction::on_pbGetIntTemp_clicked()
{
    if (!m_wizard->device() || m_requests)
        return;
    ui->pbGetIntTemp->setEnabled(false);
    samples.clear();
    m_requests = new CalibrationRequests(m_wizard->deviceId());
    connect(m_requests, &CalibrationRequests::wordRead, this, &PCETWPIntroduction::wordRead);
    for (int i = 0; i < sampleCount; ++i)
        m_requests->readWord(READ_TEMPERATURE_2);
    m_requests->send();
}

void PCETWPIntroduction::wordRead(int command, int value, const QString& error)
{
    if (command != READ_TEMPERATURE_2)
        return;
    const Device* device = m_wizard->device();
    const double sample = device ? device->convertIntTemp(value) : qQNaN();
    if (!error.isEmpty() || !std::isfinite(sample))
        qWarning().noquote() << QStringLiteral("Failed to read internal temperature from device");
    else
        samples.append(sample);
    if (m_requests && m_requests->pending() > 0)
        return;
    CalibrationRequests::abandon(m_requests);
    // With no reading the field keeps what it holds.
    if (!samples.isEmpty()) {
        double sum = 0;
        for (double x : qAsConst(samples))
            sum += x;
        ui->sbTemperature->setValue(sum / samples.size());
    }
    ui->pbGetIntTemp->setEnabled(true);
}

// ---- Measure pages ---------------------------------------------------------

PCETWPMeasure::PCETWPMeasure(PimoCalibrateExtTemp* wizard, const QString& title, int phase)
    : QWizardPage(wizard)
    , ui(new Ui::PCETWPMeasure)
    , m_wizard(wizard)
    , measured(&wizard->measuredTemperatures[phase])
    , phase(phase)
{
    ui->setupUi(this);
    setTitle(title);
    ui->cPresent->setText(tr("Sensor exists for phase %1").arg(phase));
    ui->cPresent->setVisible(title.contains(QLatin1String("phase"), Qt::CaseInsensitive));
    ui->lResult->setText(tr("No measurement taken yet..."));
    ui->twSamples->setVisible(ModeFlags::debug);
    *measured = PimoCalibrateExtTemp::notMeasured;
    connect(ui->cPresent, &QCheckBox::toggled, this, &PCETWPMeasure::when_cPresent_toggled);
    connect(ui->pbMeasure, &QPushButton::clicked, this, &PCETWPMeasure::when_pbMeasure_clicked);
}

PCETWPMeasure::~PCETWPMeasure()
{
    CalibrationRequests::abandon(m_requests);
    delete ui;
}

void PCETWPMeasure::initializePage()
{
    int number = 1;
    QString text;
    if (!ui->cPresent->isHidden())
        text += tr("%1. Verify <b>'Sensor exists'</b> is correct for this phase.<br><br>")
                    .arg(number++);
    text += tr("%1. Press <b>'Measure'</b> when ready to perform measurement.<br><br>")
                .arg(number++);
    text += tr("%1. Press <b>'Next'</b> when complete.<br><br>").arg(number++);
    ui->lInstructions->setText(text);
    {
        const QSignalBlocker block(ui->cPresent);
        ui->cPresent->setChecked(presentDefault);
    }
    when_cPresent_toggled(ui->cPresent->isChecked());
}

void PCETWPMeasure::when_cPresent_toggled(bool checked)
{
    // Replies of a measurement under way no longer count.
    CalibrationRequests::abandon(m_requests);
    m_wizard->sensorPresent[phase] = checked;
    ui->pbMeasure->setEnabled(checked);
    ui->lResult->setText(checked ? tr("No measurement taken yet...")
                                 : tr("No measurement possible as sensor not present..."));
    samples.clear();
    *measured = PimoCalibrateExtTemp::notMeasured;
    emit completeChanged();
}

bool PCETWPMeasure::isComplete() const
{
    return !ui->cPresent->isChecked() || *measured != PimoCalibrateExtTemp::notMeasured;
}

void PCETWPMeasure::when_pbMeasure_clicked()
{
    if (!m_wizard->device()) {
        ui->lResult->setText(tr("No device available to calibrate..."));
        qWarning().noquote() << QStringLiteral("No device available to calibrate...");
        return;
    }
    CalibrationRequests::abandon(m_requests);
    ui->pbMeasure->setEnabled(false);
    samples.clear();
    *measured = PimoCalibrateExtTemp::notMeasured;
    m_failure.clear();
    emit completeChanged();
    m_requests = new CalibrationRequests(m_wizard->deviceId());
    connect(m_requests, &CalibrationRequests::wordRead, this, &PCETWPMeasure::wordRead);
    connect(m_requests, &CalibrationRequests::byteWritten, this,
        [this](int, int, const QString& error) {
            if (!error.isEmpty())
                failed(tr("Writing PHASE failed: %1").arg(error));
        });
    m_requests->writeByte(PHASE, phase);
    for (int i = 0; i < sampleCount; ++i)
        m_requests->readWord(READ_TEMPERATURE_1);
    m_requests->send();
}

void PCETWPMeasure::failed(const QString& error)
{
    if (m_failure.isEmpty())
        m_failure = error;
}

void PCETWPMeasure::wordRead(int command, int value, const QString& error)
{
    if (command == READ_TEMPERATURE_1) {
        const Device* device = m_wizard->device();
        const double sample = device ? device->convertExtTemp(value, phase) : qQNaN();
        if (!error.isEmpty()) {
            qWarning().noquote()
                << QStringLiteral("PMBus read word failed with error %1").arg(error);
            failed(tr("PMBus read word failed with error %1").arg(error));
        } else if (!device) {
            failed(tr("No device available to calibrate..."));
        } else if (!std::isfinite(sample)) {
            failed(tr("The reading 0x%1 could not be converted")
                       .arg(value & 0xFFFF, 4, 16, QLatin1Char('0')));
        } else {
            samples.append(sample);
        }
    }
    if (m_requests && m_requests->pending() > 0) {
        if (m_failure.isEmpty())
            ui->lResult->setText(tr("Read sample %1").arg(samples.size()));
        return;
    }
    CalibrationRequests::abandon(m_requests);
    if (m_failure.isEmpty() && samples.size() != sampleCount)
        failed(tr("Read sample %1").arg(samples.size()));
    if (!m_failure.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("External temperature measurement failed: %1").arg(m_failure);
        samples.clear();
        ui->lResult->setText(tr("Measurement failed: %1").arg(m_failure));
        ui->pbMeasure->setEnabled(ui->cPresent->isChecked());
        emit completeChanged();
        return;
    }
    when_pbMeasure_complete();
}

void PCETWPMeasure::when_pbMeasure_complete()
{
    if (!ui->twSamples->isHidden()) {
        QTableWidget* table = ui->twSamples;
        table->clearContents();
        table->setRowCount(samples.size());
        for (int k = 0; k < samples.size(); ++k) {
            table->setItem(k, 0, new QTableWidgetItem(QString::number(phase)));
            table->setItem(k, 1, new QTableWidgetItem(QString::number(k + 1)));
            table->setItem(k, 2, new QTableWidgetItem(QString::number(samples.at(k))));
        }
        table->setColumnHidden(0, m_wizard->phaseCount == 1);
    }
    double sum = 0;
    for (double x : qAsConst(samples))
        sum += x;
    *measured = roundTo2(sum / samples.size());
    logMeasurement();
    ui->lResult->setText(tr("Measured %1 samples.").arg(samples.size()));
    emit completeChanged();
    ui->pbMeasure->setEnabled(true);
}

void PCETWPMeasure::logMeasurement() const
{
    QString text = QStringLiteral("===Start of extTemp calibration sampling data dump:\n");
    text += QStringLiteral("Phase %1:\n").arg(phase);
    for (int k = 0; k < samples.size(); ++k)
        text += QStringLiteral("  %1: %2\n").arg(k + 1).arg(QString::number(samples.at(k)));
    text += QStringLiteral("===End of extTemp calibration sampling data dump:\n");
    qDebug().noquote() << text;
}

// ---- Conclusion ------------------------------------------------------------

PCETWPConclusion::PCETWPConclusion(PimoCalibrateExtTemp* wizard)
    : QWizardPage(wizard), m_wizard(wizard)
{
    setTitle(tr("Conclusion"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lConclusion"));
    m_label->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
}

void PCETWPConclusion::initializePage()
{
    PimoCalibrateExtTemp* wiz = m_wizard;
    const Device* device = wiz->device();
    const CommonDataModel* own = device ? device->getDataModel() : nullptr;
    const CommonDataModel& used = own ? *own : *wiz->dataModel;
    wiz->usedSensitivity = used.ExtTempSen.value();
    wiz->usedSenEnable = used.ExtTempSenEnable.value();
    // A sensitivity of 0 leaves every offset where it is, whatever was read.
    const bool sensitive = used.ExtTempSen.roundedValue() != 0;
    const double known = wiz->knownTemperature->value();

    QString text = tr("Known external temperature was <b>%1</b> %2C<br>")
                       .arg(known, 0, 'f', 2)
                       .arg(degree)
        + QStringLiteral("<br>");
    for (int i = 0; i < wiz->phaseCount; ++i) {
        if (!wiz->sensorPresent[i]) {
            wiz->offsets[i] = PimoCalibrateExtTemp::absentOffset;
            text += tr("=> Phase %1, External temperature sensor not present<br>").arg(i);
            continue;
        }
        if (!sensitive) {
            wiz->offsets[i] = qQNaN();
            text += tr("=> Phase %1, no offset can be calculated with an external temperature "
                       "sensitivity of 0 mV/%2C<br>")
                        .arg(i)
                        .arg(degree);
            continue;
        }
        const DMTDouble* current = own ? own->extTempOffsetList.value(i, nullptr) : nullptr;
        wiz->offsets[i] = PimoCalibrateExtTemp::offsetFor(wiz->measuredTemperatures[i], known,
            wiz->usedSensitivity, current ? current->value() : 0.0);
        if (PimoCalibrateExtTemp::isUsableOffset(wiz->offsets[i]))
            text += tr("=> Phase %1, Offset calculated as <b>%2</b> mV<br>")
                        .arg(i)
                        .arg(wiz->offsets[i], 0, 'f', 0);
        else
            text += tr("=> Phase %1, Offset calculated as <b>%2</b> mV cannot be used (2 to %3 "
                       "mV; 0 and 1 are reserved)<br>")
                        .arg(i)
                        .arg(wiz->offsets[i], 0, 'f', 0)
                        .arg(maxOffsetMv);
    }
    text += QStringLiteral("<br>");
    if (wiz->resultsComplete())
        text += tr("Press <b>'Finish'</b> to incorporate these results into your configuration.<br>");
    else
        text += tr("An offset cannot be used: <b>'Finish'</b> will store nothing. Go back and "
                   "measure again.<br>");
    text += QStringLiteral("<br>")
        + tr("NOTE: These results won't take effect until written to the device.<br>")
        + QStringLiteral("<br>");
    m_label->setText(text);
}
