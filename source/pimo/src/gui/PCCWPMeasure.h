#pragma once

#include "SDeviceId.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWizardPage>

class CalibrationRequests;
class PimoCalibrateCurrent;

namespace Ui {
class PCCWPMeasure;
}

// One measurement step of the current calibration: the user sets the load
// (and the input voltage), and Measure isolates each phase in turn and reads
// its current, and where asked its temperature and input voltage, a fixed
// number of times. Any failed request, an unconvertible reading or a
// temperature compensation without a positive divisor fails the whole
// measurement: the page then holds no samples and is not complete.
class PCCWPMeasure : public QWizardPage {
    Q_OBJECT

public:
    PCCWPMeasure(QWidget* parent, const QString& title, int currentLevel, int vinLevel);
    ~PCCWPMeasure() override;

    void initializePage() override;
    bool isComplete() const override;

    // Sum, extremes and mean of the samples (all five -1 for none); value is
    // the mean.
    static void calculateStatistics(const QList<double>& samples, double* sum, double* minimum,
        double* maximum, double* average, double* value);
    // A current sample taken at a temperature, brought to 25 degrees C with the
    // sense resistance's coefficient (per degree C); false when the divisor
    // 1 + tc x (temperature - 25) is not positive.
    static bool compensate(double amps, double temperature, double tc, double& compensated);

    QString measurementSummary() const;
    void logMeasurement() const;

public slots:
    void when_pbMeasure_complete(bool pgood);
    void when_pbMeasure_clicked();

private:
    enum List { IOut = 0, Temp = 1, VIn = 2 };

    PimoCalibrateCurrent* calibration() const;
    void updateMeasureButton();
    void wordRead(int command, int value, const QString& error);
    void byteWritten(int command, int value, const QString& error);
    void fail(const QString& error);
    void finishMeasurement();
    void clearSamples();
    void setBusy(bool busy);
    void fillSampleTable();

    Ui::PCCWPMeasure* ui;
    PimoCalibrateCurrent* m_wizard;
    QList<double> samples[4][3];
    int currentPhase = 0;
    int currentLevel = 0;
    int vinLevel = 1;

    QPointer<CalibrationRequests> m_requests;
    QString m_failure;
    int m_statusWord = -1;
    int m_phaseEnableReplies = 0;
    double m_load = 0;
    bool m_busy = false;
};
