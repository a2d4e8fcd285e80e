#pragma once

#include "SDeviceId.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWizard>
#include <QWizardPage>

class CalibrationRequests;
class CommonDataModel;
class DMTDouble;
class Device;
class QLabel;

namespace Ui {
class PCETWPIntroduction;
class PCETWPMeasure;
}

// Calibrates the external temperature sensors of a Pimo device, one per
// phase: the user gives the true temperature, each phase's sensor is read,
// and the difference gives a new offset voltage per sensor that Finish
// stores in the working model. The device is the one selected when the
// wizard is built.
class PimoCalibrateExtTemp : public QWizard {
    Q_OBJECT

public:
    static constexpr double notMeasured = -9999;
    // The offset that marks a sensor as absent.
    static constexpr double absentOffset = 1;

    PimoCalibrateExtTemp(QWidget* parent, QObject* dataModel);

    // The device under calibration while it is listed, else null.
    Device* device() const;
    const SDeviceId& deviceId() const { return m_deviceId; }

    // The new offset (mV) of a sensor whose reading was `measured` at the
    // known temperature, from its sensitivity and current offset, rounded
    // with halves up.
    static double offsetFor(double measured, double known, double sensitivity, double current);
    // An offset a sensor can be given: 2..2880 mV (0 and 1 are reserved).
    static bool isUsableOffset(double offset);

    // Every present sensor has a usable offset (what Finish stores).
    bool resultsComplete() const;

    CommonDataModel* dataModel = nullptr;
    int phaseCount = 1;
    DMTDouble* knownTemperature = nullptr;
    double measuredTemperatures[4];
    double offsets[4];
    bool sensorPresent[4];
    // What the conclusion computed with.
    double usedSensitivity = 0;
    double usedSenEnable = 0;

public slots:
    void saveResults();

private:
    SDeviceId m_deviceId;
};

// The introduction: the known temperature, typed or read from the device's
// internal sensor.
class PCETWPIntroduction : public QWizardPage {
    Q_OBJECT

public:
    explicit PCETWPIntroduction(PimoCalibrateExtTemp* wizard);
    ~PCETWPIntroduction() override;

    void initializePage() override;
    bool isComplete() const override;

public slots:
    void checkComplete();
    void on_pbGetIntTemp_clicked();

private:
    void wordRead(int command, int value, const QString& error);

    Ui::PCETWPIntroduction* ui;
    PimoCalibrateExtTemp* m_wizard;
    QList<double> samples;
    int sampleCount = 20;
    QPointer<CalibrationRequests> m_requests;
};

// One phase's sensor: present or not, and its reading.
class PCETWPMeasure : public QWizardPage {
    Q_OBJECT

public:
    PCETWPMeasure(PimoCalibrateExtTemp* wizard, const QString& title, int phase);
    ~PCETWPMeasure() override;

    void initializePage() override;
    bool isComplete() const override;

public slots:
    void when_cPresent_toggled(bool checked);
    void when_pbMeasure_complete();
    void when_pbMeasure_clicked();

private:
    void wordRead(int command, int value, const QString& error);
    void failed(const QString& error);
    void logMeasurement() const;

    Ui::PCETWPMeasure* ui;
    PimoCalibrateExtTemp* m_wizard;
    QList<double> samples;
    double* measured;
    int phase;
    int sampleCount = 20;
    bool presentDefault = true;
    QPointer<CalibrationRequests> m_requests;
    QString m_failure;
};

// The offsets per phase.
class PCETWPConclusion : public QWizardPage {
    Q_OBJECT

public:
    explicit PCETWPConclusion(PimoCalibrateExtTemp* wizard);

    void initializePage() override;
    bool isComplete() const override { return true; }

private:
    PimoCalibrateExtTemp* m_wizard;
    QLabel* m_label;
};
