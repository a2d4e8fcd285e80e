#include "PCCWPMeasure.h"

#include "BusyState.h"
#include "CalibrationRequests.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "PimoCalibrateCurrent.h"
#include "PmBusCommands.h"
#include "ui_PCCWPMeasure.h"

#include <QDebug>
#include <QMessageBox>

#include <cmath>
#include <limits>

namespace {

using namespace PmBusCommands;

constexpr int powerGoodLow = 0x0800; // POWER_GOOD# of STATUS_WORD
constexpr int settleMs = 1000;

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

PCCWPMeasure::PCCWPMeasure(QWidget* parent, const QString& title, int currentLevel, int vinLevel)
    : QWizardPage(parent)
    , ui(new Ui::PCCWPMeasure)
    , m_wizard(qobject_cast<PimoCalibrateCurrent*>(parent))
    , currentLevel(currentLevel)
    , vinLevel(vinLevel)
{
    Q_ASSERT(m_wizard);
    ui->setupUi(this);
    setTitle(title);
    ui->lResult->setText(tr("No measurement taken yet..."));
    ui->twSamples->setVisible(ModeFlags::debug);
    connect(ui->pbMeasure, &QPushButton::clicked, this, &PCCWPMeasure::when_pbMeasure_clicked);
    connect(m_wizard, &PimoCalibrateCurrent::preparationChanged, this,
        &PCCWPMeasure::updateMeasureButton);
}

PCCWPMeasure::~PCCWPMeasure()
{
    CalibrationRequests::abandon(m_requests);
    setBusy(false);
    delete ui;
}

PimoCalibrateCurrent* PCCWPMeasure::calibration() const
{
    return m_wizard;
}

void PCCWPMeasure::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    setApplicationBusy(busy);
}

void PCCWPMeasure::initializePage()
{
    PimoCalibrateCurrent* wiz = calibration();
    const DMTDouble* current = currentLevel == 0 ? wiz->loMeasure : wiz->hiMeasure;
    const QString amps = current->format(true, 0);
    QString text;
    if (wiz->twoInputVoltages)
        text = tr("%1. Please set your:<br>&nbsp;&nbsp;&nbsp;&nbsp;voltage input to "
                  "<b>%2</b><br>&nbsp;&nbsp;&nbsp;&nbsp;load current to <b>%3</b> "
                  "Amps<br><br>")
                   .arg(1)
                   .arg(vinLevel == 0 ? tr("Low") : tr("High"), amps);
    else
        text = tr("%1. Please set the load current to <b>%2</b> Amps.<br><br>").arg(1).arg(amps);
    text += tr("%1. Press <b>'Measure'</b> when ready to perform measurement.<br><br>").arg(2);
    text += tr("%1. Press <b>'Next'</b> when complete.<br><br>").arg(3);
    ui->lInstructions->setText(text);
    updateMeasureButton();
}

void PCCWPMeasure::updateMeasureButton()
{
    const PimoCalibrateCurrent* wiz = calibration();
    const bool prepared = wiz->preparation() == PimoCalibrateCurrent::Preparation::Done;
    ui->pbMeasure->setEnabled(!m_requests && (prepared || !wiz->device()));
    if (wiz->preparation() == PimoCalibrateCurrent::Preparation::Failed)
        ui->lResult->setText(tr("The device could not be prepared for calibration: %1")
                                 .arg(wiz->preparationError()));
}

bool PCCWPMeasure::isComplete() const
{
    const PimoCalibrateCurrent* wiz = calibration();
    for (int p = 0; p < wiz->phaseCount; ++p) {
        if (samples[p][IOut].isEmpty())
            return false;
    }
    return true;
}

void PCCWPMeasure::clearSamples()
{
    for (auto& phase : samples) {
        for (QList<double>& list : phase)
            list.clear();
    }
}

void PCCWPMeasure::when_pbMeasure_clicked()
{
    PimoCalibrateCurrent* wiz = calibration();
    if (!wiz->device()) {
        ui->lResult->setText(tr("No device available to calibrate..."));
        qWarning().noquote() << QStringLiteral("No device available to calibrate...");
        return;
    }
    if (wiz->preparation() != PimoCalibrateCurrent::Preparation::Done || m_requests)
        return;

    ui->lResult->setText(tr("Measurement started..."));
    ui->twSamples->clearContents();
    ui->twSamples->setRowCount(0);
    ui->pbMeasure->setEnabled(false);
    currentPhase = 0;
    clearSamples();
    wiz->measuredLoads[currentLevel][wiz->twoInputVoltages ? vinLevel : 1]
        = std::numeric_limits<double>::quiet_NaN();
    emit completeChanged();
    m_failure.clear();
    m_statusWord = -1;
    m_phaseEnableReplies = 0;
    m_load = (currentLevel == 0 ? wiz->loMeasure : wiz->hiMeasure)->roundedValue();

    const int phaseEnable
        = devicePmBusCode(wiz->deviceType(), QStringLiteral("MFR_PHASE_ENABLE"), true);
    const int n = wiz->samplesPerReading;
    m_requests = new CalibrationRequests(wiz->deviceId());
    connect(m_requests, &CalibrationRequests::wordRead, this, &PCCWPMeasure::wordRead);
    connect(m_requests, &CalibrationRequests::byteWritten, this, &PCCWPMeasure::byteWritten);
    connect(m_requests, &CalibrationRequests::delayed, this,
        [this](int, const QString& error) {
            if (!error.isEmpty())
                fail(error);
        });
    for (int i = 0; i < wiz->phaseCount; ++i) {
        m_requests->writeByte(phaseEnable, 1 << i);
        m_requests->writeByte(PHASE, i);
        m_requests->delay(settleMs);
        for (int k = 0; wiz->tempComp->value() && k < n; ++k)
            m_requests->readWord(wiz->tcmpMode == 1 ? READ_TEMPERATURE_2 : READ_TEMPERATURE_1);
        for (int k = 0; wiz->twoInputVoltages && k < n; ++k)
            m_requests->readWord(READ_VIN);
        m_requests->writeByte(PHASE, wiz->useLpf->value() ? 0xFF : i);
        m_requests->delay(settleMs);
        for (int k = 0; k < n; ++k)
            m_requests->readWord(READ_IOUT);
    }
    m_requests->readWord(STATUS_WORD);
    // The phases go back as the preparation found them; the measurement
    // ends with this reply, the delay lets the device settle.
    m_requests->writeByte(phaseEnable, wiz->priorPhaseEnable());
    m_requests->delay(settleMs);
    m_requests->send();
    setBusy(true);
}

void PCCWPMeasure::fail(const QString& error)
{
    if (m_failure.isEmpty())
        m_failure = error;
}

void PCCWPMeasure::byteWritten(int command, int value, const QString& error)
{
    PimoCalibrateCurrent* wiz = calibration();
    const int phaseEnable
        = devicePmBusCode(wiz->deviceType(), QStringLiteral("MFR_PHASE_ENABLE"), false);
    if (!error.isEmpty())
        fail(tr("Writing 0x%1 to PMBus command 0x%2 failed: %3")
                 .arg(value & 0xFF, 2, 16, QLatin1Char('0'))
                 .arg(command & 0xFF, 2, 16, QLatin1Char('0'))
                 .arg(error));
    if (command != phaseEnable)
        return;
    if (++m_phaseEnableReplies > wiz->phaseCount) {
        finishMeasurement();
        return;
    }
    if (!error.isEmpty())
        return;
    switch (value) {
    case 1:
        currentPhase = 0;
        break;
    case 2:
        currentPhase = 1;
        break;
    case 4:
        currentPhase = 2;
        break;
    case 8:
        currentPhase = 3;
        break;
    default:
        break;
    }
    ui->lResult->setText(tr("Isolating phase %1").arg(currentPhase));
}

void PCCWPMeasure::wordRead(int command, int value, const QString& error)
{
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("PMBus read word failed with error %1").arg(error);
        fail(tr("PMBus read word failed with error %1").arg(error));
        return;
    }
    if (command == STATUS_WORD) {
        m_statusWord = value;
        return;
    }
    const Device* device = calibration()->device();
    if (!device) {
        fail(tr("No device available to calibrate..."));
        return;
    }
    double sample = 0;
    int list = IOut;
    switch (command) {
    case READ_IOUT:
        sample = device->convertIOut(value, false);
        break;
    case READ_TEMPERATURE_1:
        sample = device->convertExtTemp(value, currentPhase);
        list = Temp;
        break;
    case READ_TEMPERATURE_2:
        sample = device->convertIntTemp(value);
        list = Temp;
        break;
    case READ_VIN:
        sample = device->convertVIn(value);
        list = VIn;
        break;
    default:
        return;
    }
    if (!std::isfinite(sample)) {
        fail(tr("The reading 0x%1 of PMBus command 0x%2 could not be converted")
                 .arg(value & 0xFFFF, 4, 16, QLatin1Char('0'))
                 .arg(command, 2, 16, QLatin1Char('0')));
        return;
    }
    samples[currentPhase][list].append(sample);
}

void PCCWPMeasure::finishMeasurement()
{
    PimoCalibrateCurrent* wiz = calibration();
    CalibrationRequests::abandon(m_requests);
    setBusy(false);

    if (m_failure.isEmpty() && m_statusWord < 0)
        fail(tr("STATUS_WORD was not read"));
    int iout = 0, temp = 0, vin = 0;
    for (int p = 0; p < wiz->phaseCount; ++p) {
        iout += samples[p][IOut].size();
        temp += samples[p][Temp].size();
        vin += samples[p][VIn].size();
    }
    const int expected = wiz->phaseCount * wiz->samplesPerReading;
    if (m_failure.isEmpty()
        && (iout != expected || temp != (wiz->tempComp->value() ? expected : 0)
            || vin != (wiz->twoInputVoltages ? expected : 0)))
        fail(tr("Read sample %1").arg(iout));

    // Temperature compensation needs a positive divisor for every sample.
    if (m_failure.isEmpty() && wiz->tempComp->value()) {
        for (int p = 0; p < wiz->phaseCount && m_failure.isEmpty(); ++p) {
            const QList<double>& temps = samples[p][Temp];
            for (int k = 0; k < temps.size(); ++k) {
                double unused = 0;
                if (!compensate(1.0, temps.at(k), wiz->dcrTc, unused)) {
                    fail(tr("Temperature compensation is not possible at %1 C (DCR TC %2 ppm)")
                             .arg(general(temps.at(k)))
                             .arg(general(wiz->dcrTc * 1e6)));
                    break;
                }
            }
        }
    }

    if (!m_failure.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Current calibration measurement failed: %1")
                                    .arg(m_failure);
        clearSamples();
        ui->lResult->setText(tr("Measurement failed: %1").arg(m_failure));
        emit completeChanged();
        updateMeasureButton();
        return;
    }
    when_pbMeasure_complete((m_statusWord & powerGoodLow) == 0);
}

void PCCWPMeasure::when_pbMeasure_complete(bool pgood)
{
    PimoCalibrateCurrent* wiz = calibration();
    setBusy(false);
    if (!pgood && !ModeFlags::debug) {
        qWarning().noquote()
            << QStringLiteral("Device not running, current calibration wizard closing");
        QMessageBox::critical(this, tr("Device Not Running"),
            tr("The device is no longer running (PGOOD is %1).\nPlease turn on the device and try "
               "again.")
                .arg(tr("OFF")));
        wiz->close();
    }

    if (!ui->twSamples->isHidden())
        fillSampleTable();

    const int v = wiz->twoInputVoltages ? vinLevel : 1;
    for (int p = 0; p < wiz->phaseCount; ++p) {
        SCurrentCalStatistics& s = wiz->measurements[currentLevel][v][p];
        QList<double>& iout = samples[p][IOut];
        const QList<double>& temp = samples[p][Temp];
        if (wiz->tempComp->value() && iout.size() == temp.size()) {
            qCritical().noquote()
                << QStringLiteral("Temperature compensating samples taken before averaging");
            for (int k = 0; k < iout.size(); ++k)
                compensate(iout.at(k), temp.at(k), wiz->dcrTc, iout[k]);
        }
        for (int q = IOut; q <= VIn; ++q)
            calculateStatistics(samples[p][q], &s.sum[q], &s.minimum[q], &s.maximum[q],
                &s.average[q], &s.value[q]);
    }
    wiz->measuredLoads[currentLevel][v] = m_load;
    wiz->measuredCompensated[currentLevel][v] = wiz->tempComp->value();

    logMeasurement();
    ui->lResult->setText(measurementSummary());
    emit completeChanged();
    updateMeasureButton();
}

void PCCWPMeasure::fillSampleTable()
{
    const PimoCalibrateCurrent* wiz = calibration();
    QTableWidget* table = ui->twSamples;
    table->clearContents();
    table->setRowCount(0);
    const auto cell = [](const QList<double>& list, int k) {
        return new QTableWidgetItem(general(k < list.size() ? list.at(k) : -1.0));
    };
    for (int p = 0; p < wiz->phaseCount; ++p) {
        const QList<double>& iout = samples[p][IOut];
        if (iout.isEmpty())
            continue;
        for (int k = 0; k < iout.size(); ++k) {
            const int row = table->rowCount();
            table->insertRow(row);
            table->setItem(row, 0, new QTableWidgetItem(QString::number(p)));
            table->setItem(row, 1, new QTableWidgetItem(QString::number(k + 1)));
            table->setItem(row, 2, cell(iout, k));
            table->setItem(row, 3, cell(samples[p][Temp], k));
            table->setItem(row, 4, cell(samples[p][VIn], k));
        }
        table->setColumnHidden(0, wiz->phaseCount == 1);
        table->setColumnHidden(1, wiz->phaseCount == 1);
        for (int q = IOut; q <= VIn; ++q)
            table->setColumnHidden(2 + q, samples[p][q].isEmpty());
    }
}

bool PCCWPMeasure::compensate(double amps, double temperature, double tc, double& compensated)
{
    const double divisor = 1.0 + tc * (temperature - 25.0);
    if (!(divisor > 0))
        return false;
    compensated = amps / divisor;
    return true;
}

void PCCWPMeasure::calculateStatistics(const QList<double>& list, double* sum, double* minimum,
    double* maximum, double* average, double* value)
{
    if (list.isEmpty()) {
        *sum = *minimum = *maximum = *average = *value = -1;
        return;
    }
    *sum = *minimum = *maximum = list.first();
    for (int k = 1; k < list.size(); ++k) {
        const double x = list.at(k);
        *sum += x;
        if (x < *minimum)
            *minimum = x;
        if (!(x < *maximum))
            *maximum = x;
    }
    *average = *sum / list.size();
    *value = *average;
}

QString PCCWPMeasure::measurementSummary() const
{
    const PimoCalibrateCurrent* wiz = calibration();
    const int v = wiz->twoInputVoltages ? vinLevel : 1;
    QString text;
    for (int p = 0; p < wiz->phaseCount; ++p) {
        const QString prefix = wiz->phaseCount == 1 ? QString() : tr("Phase %1 ").arg(p);
        const SCurrentCalStatistics& s = wiz->measurements[currentLevel][v][p];
        const QList<double>* lists = samples[p];
        text += tr("%1Measured%2%3%4<br>")
                    .arg(prefix,
                        lists[IOut].isEmpty()
                            ? QString()
                            : tr(" load of <b>%1A</b>").arg(s.value[IOut], 0, 'f', 2),
                        lists[Temp].isEmpty()
                            ? QString()
                            : tr(", at temp <b>%1C</b>").arg(s.value[Temp], 0, 'f', 1),
                        lists[VIn].isEmpty()
                            ? QString()
                            : tr(", at input <b>%1V</b>").arg(s.value[VIn], 0, 'f', 2));
        if (!ModeFlags::debug)
            continue;
        const char* names[] = { "IOut", "Temp", "VIn" };
        for (int q = IOut; q <= VIn; ++q) {
            if (lists[q].isEmpty())
                continue;
            const int decimals = q == Temp ? 1 : 2;
            text += tr("  [%1%2: Samples=%3; Min=%4; Max=%5; Avg=%6]<br>")
                        .arg(prefix, QLatin1String(names[q]))
                        .arg(lists[q].size())
                        .arg(s.minimum[q], 0, 'f', decimals)
                        .arg(s.maximum[q], 0, 'f', decimals)
                        .arg(s.average[q], 0, 'f', decimals);
        }
    }
    return text;
}

void PCCWPMeasure::logMeasurement() const
{
    const PimoCalibrateCurrent* wiz = calibration();
    const int v = wiz->twoInputVoltages ? vinLevel : 1;
    QString text = QStringLiteral("===Start of current calibration sampling data dump:\n");
    const char* names[] = { " IOut", " Temp", " VIn" };
    for (int p = 0; p < wiz->phaseCount; ++p) {
        const SCurrentCalStatistics& s = wiz->measurements[currentLevel][v][p];
        text += QStringLiteral("Phase %1, IOut %2, Temp %3, VIn %4:\n")
                    .arg(p)
                    .arg(general(s.value[IOut]), general(s.value[Temp]), general(s.value[VIn]));
        for (int q = IOut; q <= VIn; ++q) {
            const QList<double>& list = samples[p][q];
            text += QStringLiteral("%1 (%2 samples, min=%3, max=%4, avg=%5)\n")
                        .arg(QLatin1String(names[q]))
                        .arg(list.size())
                        .arg(general(s.minimum[q]), general(s.maximum[q]), general(s.average[q]));
            for (int k = 0; k < list.size(); ++k)
                text += QStringLiteral("  %1: %2\n").arg(k + 1).arg(general(list.at(k)));
        }
    }
    text += QStringLiteral("===End of current calibration sampling data dump:\n");
    qDebug().noquote() << text;
}
