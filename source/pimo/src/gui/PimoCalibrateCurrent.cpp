#include "PimoCalibrateCurrent.h"

#include "CalibrationRequests.h"
#include "CommonDataModel.h"
#include "DMWidgets.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "ModelInformation.h"
#include "PCCWPConclusion.h"
#include "PCCWPMeasure.h"
#include "PmBusManager.h"
#include "Settings.h"

#include "ui_PCCWPIntroduction.h"

#include <QDebug>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace {

// The calibration word's bit for measuring at two input voltages.
constexpr int twoInputVoltagesBit = 0x2000;

struct MeasureStep {
    const char* title;
    int currentLevel;
    int vinLevel;
};

const MeasureStep twoVInSteps[] = {
    { QT_TRANSLATE_NOOP("PimoCalibrateCurrent", "1 of 4) Measure Low Current at Low VIn  "), 0, 0 },
    { QT_TRANSLATE_NOOP("PimoCalibrateCurrent", "2 of 4) Measure High Current at Low VIn "), 1, 0 },
    { QT_TRANSLATE_NOOP("PimoCalibrateCurrent", "3 of 4) Measure Low Current at High VIn "), 0, 1 },
    { QT_TRANSLATE_NOOP("PimoCalibrateCurrent", "4 of 4) Measure High Current at High VIn"), 1, 1 },
};

const MeasureStep oneVInSteps[] = {
    { QT_TRANSLATE_NOOP("PimoCalibrateCurrent", "1 of 2) Measure Low Current "), 0, 1 },
    { QT_TRANSLATE_NOOP("PimoCalibrateCurrent", "2 of 2) Measure High Current"), 1, 1 },
};

} // namespace

// ---- The wizard ------------------------------------------------------------

PimoCalibrateCurrent::PimoCalibrateCurrent(QWidget* parent, QObject* model, VInLevels vinLevels)
    : QWizard(parent)
{
    for (auto& level : measuredLoads) {
        for (double& load : level)
            load = std::numeric_limits<double>::quiet_NaN();
    }

    const ModelInformation facts(globalDeviceModel.toString(), false);
    twoInputVoltages = vinLevels == VInLevels::FromModel
        ? (facts.programFeatures & twoInputVoltagesBit) != 0
        : vinLevels == VInLevels::Two;

    setWindowTitle(tr("Calibrate Current"));

    dataModel = qobject_cast<CommonDataModel*>(model);
    Q_ASSERT(dataModel);
    iOutMax = &dataModel->IOutMax;
    tempComp = &dataModel->IOutCalTempComp;
    useLpf = &dataModel->IOutCalUseLPF;
    tcmpMode = int(std::lround(dataModel->TcmpMode.value()));
    dcrTc = std::lround(dataModel->DCRTc.value()) * 1e-6;
    phaseCount = int(qBound(0.0, dataModel->PhaseNPhaseCfg.value(), 3.0)) + 1;
    loMeasure = &dataModel->IOutCalLoMeasure;
    hiMeasure = &dataModel->IOutCalHiMeasure;

    setWizardStyle(QWizard::ModernStyle);
    setPixmap(QWizard::WatermarkPixmap, QPixmap(getImagePath(QStringLiteral("current-sidebar.png"))));

    addPage(new PCCWPIntroduction(this));
    if (twoInputVoltages) {
        for (const MeasureStep& step : twoVInSteps)
            addPage(new PCCWPMeasure(this, tr(step.title), step.currentLevel, step.vinLevel));
    } else {
        for (const MeasureStep& step : oneVInSteps)
            addPage(new PCCWPMeasure(this, tr(step.title), step.currentLevel, step.vinLevel));
    }
    addPage(new PCCWPConclusion(this));

    if (auto* back = qobject_cast<QPushButton*>(button(QWizard::BackButton)))
        back->setAutoDefault(false);

    connect(this, &QWizard::accepted, this, &PimoCalibrateCurrent::saveResults);
    // The device is bound now: later selections change nothing here.
    if (Device* selected = DeviceManager::instance()->getSelectedDevice()) {
        m_deviceId = selected->getDeviceId();
        m_deviceType = selected->getDeviceInfo().deviceType;
    }
    clearDeviceSettings();
    connect(this, &QDialog::finished, this, &PimoCalibrateCurrent::restoreDeviceSettings);
}

PimoCalibrateCurrent::~PimoCalibrateCurrent()
{
    // A wizard destroyed without finishing still gives the registers back.
    restoreDeviceSettings();
}

Device* PimoCalibrateCurrent::device() const
{
    if (m_deviceId.serialNumber.isEmpty())
        return nullptr;
    return DeviceManager::instance()->findDevice(m_deviceId);
}

// ---- Device preparation and restoration -------------------------------------

void PimoCalibrateCurrent::clearDeviceSettings()
{
    if (m_deviceId.serialNumber.isEmpty())
        return;

    // Every row: read and save; then, only after a good read, write.
    m_steps.clear();
    m_steps.append(PreparationStep()); // MFR_PHASE_ENABLE, written back by each measurement
    const auto row = [this](const QString& name, bool write, int value, int mask) {
        PreparationStep step;
        step.address = deviceRegAddress(m_deviceType, name, true);
        if (step.address < 0)
            return; // the lookup has warned
        step.write = write;
        step.value = value;
        step.mask = mask;
        m_steps.append(step);
    };
    for (int n = 0; n < phaseCount; ++n) {
        row(QStringLiteral("CMC_IOUT_CAL_GAIN_OFFSET%1").arg(n), true, 0, 0xFFFF);
        if (twoInputVoltages)
            row(QStringLiteral("CMC_IOUT_CAL_GAIN_OFFSET%1_LV").arg(n), true, 0, 0xFFFF);
        row(QStringLiteral("VRC_ISTC%1").arg(n), true, 0x80, -1);
        row(QStringLiteral("VRC_CBCEN"), true, 0, 0x10F);
        row(QStringLiteral("VRC_ICTL"), true, 0, 0x1800000);
        row(QStringLiteral("CMC_FEATURES_CTRL"), false, 0, 0);
        row(QStringLiteral("VRC_PHCTL"), false, 0, 0);
        row(QStringLiteral("VRC_PHDISABLE"), false, 0, 0);
    }

    m_requests = new CalibrationRequests(m_deviceId);
    connect(m_requests, &CalibrationRequests::byteRead, this,
        [this](int, int value, const QString& error) { preparationRead(-1, value, error); });
    connect(m_requests, &CalibrationRequests::registerRead, this,
        &PimoCalibrateCurrent::preparationRead);
    connect(m_requests, &CalibrationRequests::registerWritten, this,
        [this](int address, int, int, const QString& error) {
            if (!error.isEmpty())
                failPreparation(tr("Writing register 0x%1 failed: %2")
                                    .arg(address, 4, 16, QLatin1Char('0'))
                                    .arg(error));
        });
    m_preparation = Preparation::Running;
    m_step = 0;
    nextPreparationStep();
}

void PimoCalibrateCurrent::nextPreparationStep()
{
    if (m_finished || m_preparation != Preparation::Running || !m_requests)
        return;
    if (m_step >= m_steps.size()) {
        m_preparation = Preparation::Done;
        emit preparationChanged();
        return;
    }
    const PreparationStep& step = m_steps.at(m_step);
    if (step.address < 0)
        m_requests->readByte(devicePmBusCode(m_deviceType, QStringLiteral("MFR_PHASE_ENABLE"), true));
    else
        m_requests->readRegister(step.address);
    m_requests->send();
}

void PimoCalibrateCurrent::preparationRead(int address, int value, const QString& error)
{
    if (m_finished || m_preparation != Preparation::Running || m_step >= m_steps.size())
        return;
    const PreparationStep step = m_steps.at(m_step);
    if (step.address != address)
        return;
    if (!error.isEmpty()) {
        failPreparation(address < 0
                ? tr("Reading MFR_PHASE_ENABLE failed: %1").arg(error)
                : tr("Reading register 0x%1 failed: %2")
                      .arg(address, 4, 16, QLatin1Char('0'))
                      .arg(error));
        return;
    }
    if (address < 0) {
        m_priorPhaseEnable = value & 0xFF;
    } else {
        // Rows read again in a later phase's pass find them cleared: the
        // first read holds the device's own value.
        if (!savedRegisters.contains(address))
            savedRegisters.insert(address, value);
        if (step.write) {
            m_requests->writeRegister(address, step.value, step.mask);
            m_requests->send();
        }
    }
    ++m_step;
    nextPreparationStep();
}

void PimoCalibrateCurrent::failPreparation(const QString& error)
{
    if (m_preparation == Preparation::Failed)
        return;
    qWarning().noquote() << QStringLiteral("Current calibration: device preparation failed: %1")
                                .arg(error);
    m_preparation = Preparation::Failed;
    m_preparationError = error;
    emit preparationChanged();
}

void PimoCalibrateCurrent::restoreDeviceSettings()
{
    if (m_finished)
        return;
    m_finished = true;
    // A read still in flight clears nothing: its write would only follow it.
    CalibrationRequests::abandon(m_requests);
    if (m_deviceId.serialNumber.isEmpty())
        return;
    for (auto it = savedRegisters.constBegin(); it != savedRegisters.constEnd(); ++it)
        PmBusManager::instance()->requestWriteRegister(nullptr, m_deviceId, it.key(), it.value(), -1);
}

// ---- Results ---------------------------------------------------------------

bool PimoCalibrateCurrent::resultsComplete() const
{
    for (int v = twoInputVoltages ? 0 : 1; v < 2; ++v) {
        for (int p = 0; p < phaseCount; ++p) {
            if (!gainOffsets[v][p].calibrated)
                return false;
        }
    }
    return true;
}

void PimoCalibrateCurrent::saveResults()
{
    Device* calibrated = device();
    if (!calibrated) {
        qWarning().noquote() << QStringLiteral("Current calibration: no device, nothing stored");
        return;
    }
    if (!resultsComplete()) {
        qWarning().noquote()
            << QStringLiteral("Current calibration: not every phase calibrated, nothing stored");
        return;
    }
    for (int p = 0; p < phaseCount && p < dataModel->ioutCalList.size(); ++p) {
        IoutCalRecord* record = dataModel->ioutCalList.at(p);
        record->Gain.setValue(gainOffsets[1][p].gain);
        record->Offset.setValue(gainOffsets[1][p].offset);
        record->GainLv.setValue(twoInputVoltages ? gainOffsets[0][p].gain : 0.0);
        record->OffsetLv.setValue(twoInputVoltages ? gainOffsets[0][p].offset : 0.0);
    }
    dataModel->IOutCalDevice.setValue(calibrated->getDeviceInfo().mfrSerial);
    if (const CommonDataModel* own = calibrated->getDataModel())
        dataModel->IOutCalRdFactor.setValue(own->MfrIoutRdFactor.value());
    else
        qWarning().noquote() << QStringLiteral(
            "Current calibration: the device has no parameter model; IOutCalRdFactor kept");
}

QString PimoCalibrateCurrent::temperatureCompensationSource() const
{
    const Device* calibrated = device();
    if (!calibrated)
        return QString();
    if (calibrated->isIntTempCalibrated() && tcmpMode == 1)
        return dataModel->TcmpMode.optionText(tcmpMode);
    if (calibrated->isExtTempCalibrated(-1) && (tcmpMode == 2 || tcmpMode == 3))
        return dataModel->TcmpMode.optionText(tcmpMode);
    return QString();
}

// ---- Introduction page -----------------------------------------------------

PCCWPIntroduction::PCCWPIntroduction(QWidget* parent)
    : QWizardPage(parent), ui(new Ui::PCCWPIntroduction)
{
    ui->setupUi(this);
    setTitle(tr("Introduction"));
    ui->lIntroduction->setText(
        tr("This wizard will help you to calibrate the current measurement on your device.<br><br>")
        + tr("It does this by asking you to set the current to known values before it is "
             "measured.<br><br>")
        + tr("Current measurements are then calibrated to match these known values.<br><br>"));
}

PCCWPIntroduction::~PCCWPIntroduction()
{
    delete ui;
}

PimoCalibrateCurrent* PCCWPIntroduction::calibration() const
{
    return qobject_cast<PimoCalibrateCurrent*>(wizard());
}

void PCCWPIntroduction::initializePage()
{
    PimoCalibrateCurrent* wiz = calibration();
    ui->sbLoCurrent->setDMT(wiz->loMeasure);
    ui->sbHiCurrent->setDMT(wiz->hiMeasure);
    ui->cTempComp->setDMT(wiz->tempComp);
    ui->cUseLPF->setDMT(wiz->useLpf);

    ui->lMaxCurrent->setText(tr("<br>* Max current limited to %1 Amps (i.e. IOUT Sense Range)")
                                 .arg(wiz->iOutMax->value(), 0, 'f', 2));

    const QString source = wiz->temperatureCompensationSource();
    ui->lTempComp->setText(tr("Compensate for temperature (Source: %1)")
                               .arg(source.isEmpty() ? tr("Uncalibrated") : source));
    ui->cTempComp->setEnabled(!source.isEmpty());
    ui->cTempComp->setChecked(!source.isEmpty());

    ui->lUseLPF->setText(tr("Read current from Low Pass Filter output"));
    ui->lUseLPF->setVisible(ModeFlags::expert);
    ui->cUseLPF->setVisible(ModeFlags::expert);

    for (DMTValue* value : { static_cast<DMTValue*>(wiz->loMeasure),
             static_cast<DMTValue*>(wiz->hiMeasure), static_cast<DMTValue*>(wiz->tempComp),
             static_cast<DMTValue*>(wiz->useLpf) })
        connect(value, &DMTValue::signalState, this, &PCCWPIntroduction::checkComplete,
            Qt::UniqueConnection);
}

bool PCCWPIntroduction::isComplete() const
{
    const PimoCalibrateCurrent* wiz = calibration();
    if (!wiz)
        return false;
    for (const DMTValue* value : { static_cast<const DMTValue*>(wiz->loMeasure),
             static_cast<const DMTValue*>(wiz->hiMeasure),
             static_cast<const DMTValue*>(wiz->tempComp),
             static_cast<const DMTValue*>(wiz->useLpf) }) {
        if (value->state() != DMTValue::OK)
            return false;
    }
    return true;
}

void PCCWPIntroduction::checkComplete()
{
    emit completeChanged();
}
