#pragma once

#include "SDeviceId.h"

#include <QMap>
#include <QPointer>
#include <QWizard>
#include <QWizardPage>

class CalibrationRequests;
class CommonDataModel;
class DMTBoolean;
class DMTDouble;
class Device;

namespace Ui {
class PCCWPIntroduction;
}

// What one phase's samples of one measurement step came to, per quantity
// (IOut amperes, Temp degrees C, VIn volts); -1 throughout for an empty list.
struct SCurrentCalStatistics {
    enum Quantity { IOut = 0, Temp = 1, VIn = 2 };
    double maximum[3] = {};
    double minimum[3] = {};
    double average[3] = {};
    double sum[3] = {};
    double value[3] = {};
};

// The gain and offset of one phase at one input-voltage level. `calibrated`
// is false, with the reason in `problem`, when the measurements give no
// usable pair.
struct SCurrentCalResult {
    double gain = 1.0;
    double offset = 0.0;
    bool calibrated = false;
    QString problem;
};

// Calibrates the output-current measurement of a Pimo device: the user sets a
// low and a high load (at one or two input voltages), the pages measure every
// phase, the conclusion turns the readings into a gain and an offset per
// phase, and Finish stores them in the working model.
//
// The device is the one selected when the wizard is built; everything goes to
// it. While the wizard lives, the device's current-calibration registers and
// some current-sense settings are cleared: each register is read and saved
// first and cleared only after a good read, and the saved values are written
// back however the wizard ends.
class PimoCalibrateCurrent : public QWizard {
    Q_OBJECT

public:
    // How many input-voltage levels to measure at: by the device model's
    // calibration word, or one or two.
    enum class VInLevels { FromModel, One, Two };

    PimoCalibrateCurrent(
        QWidget* parent, QObject* dataModel, VInLevels vinLevels = VInLevels::FromModel);
    ~PimoCalibrateCurrent() override;

    // The text of the temperature sensor the calibration can compensate
    // with; empty when there is none.
    QString temperatureCompensationSource() const;

    // The device under calibration while it is listed, else null.
    Device* device() const;
    const SDeviceId& deviceId() const { return m_deviceId; }
    int deviceType() const { return m_deviceType; }

    // Device preparation: measuring is possible once it is done.
    enum class Preparation { NoDevice, Running, Done, Failed };
    Preparation preparation() const { return m_preparation; }
    QString preparationError() const { return m_preparationError; }
    // MFR_PHASE_ENABLE as the preparation found it (-1 before).
    int priorPhaseEnable() const { return m_priorPhaseEnable; }

    // Every phase of every level calibrated (what Finish stores).
    bool resultsComplete() const;

    QMap<int, int> savedRegisters;
    CommonDataModel* dataModel = nullptr;
    DMTDouble* iOutMax = nullptr;
    DMTBoolean* tempComp = nullptr;
    DMTBoolean* useLpf = nullptr;
    int tcmpMode = 0;
    double dcrTc = 0;
    int phaseCount = 1;
    int samplesPerReading = 20;
    bool twoInputVoltages = false;
    DMTDouble* loMeasure = nullptr;
    DMTDouble* hiMeasure = nullptr;
    SCurrentCalStatistics measurements[2][2][4];
    // The load each step was measured at (NaN while it has no measurement).
    double measuredLoads[2][2];
    // Whether each step's current samples were temperature compensated.
    bool measuredCompensated[2][2] = {};
    SCurrentCalResult gainOffsets[2][4];

signals:
    void preparationChanged();

public slots:
    void saveResults();
    void clearDeviceSettings();
    void restoreDeviceSettings();

private:
    struct PreparationStep {
        int address = -1; // -1: read MFR_PHASE_ENABLE
        bool write = false;
        int value = 0;
        int mask = 0;
    };

    void nextPreparationStep();
    void preparationRead(int address, int value, const QString& error);
    void failPreparation(const QString& error);

    SDeviceId m_deviceId;
    int m_deviceType = 0;
    Preparation m_preparation = Preparation::NoDevice;
    QString m_preparationError;
    QList<PreparationStep> m_steps;
    int m_step = 0;
    int m_priorPhaseEnable = -1;
    bool m_finished = false;
    QPointer<CalibrationRequests> m_requests;
};

// The introduction: the two calibration currents and the options.
class PCCWPIntroduction : public QWizardPage {
    Q_OBJECT

public:
    explicit PCCWPIntroduction(QWidget* parent = nullptr);
    ~PCCWPIntroduction() override;

    void initializePage() override;
    bool isComplete() const override;

public slots:
    void checkComplete();

private:
    PimoCalibrateCurrent* calibration() const;

    Ui::PCCWPIntroduction* ui;
};
