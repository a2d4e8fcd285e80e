#pragma once

#include <QWizardPage>

class PimoCalibrateCurrent;
class QLabel;
struct SCurrentCalResult;

// The last page of the current calibration: turns the measured currents into
// a gain and an offset per phase and input-voltage level, and shows them.
class PCCWPConclusion : public QWizardPage {
    Q_OBJECT

public:
    explicit PCCWPConclusion(QWidget* parent);

    void initializePage() override;
    bool isComplete() const override;

    // The gain and offset mapping the measured currents mLo and mHi onto the
    // known loads lo and hi, rounded to 3 decimals. Device types 4 and 5
    // report (offset + measured) x gain, others offset + measured x gain.
    // Not calibrated unless hi > lo, the readings rise with the load, the
    // gain lies in (0, 1.99] and the offset in -100..100.
    static SCurrentCalResult calibrate(
        double lo, double hi, double mLo, double mHi, int deviceType);
    // A measured current with the stored gain and offset applied.
    static double corrected(double measured, const SCurrentCalResult& result, int deviceType);

private:
    PimoCalibrateCurrent* m_wizard;
    QLabel* m_label;
};
