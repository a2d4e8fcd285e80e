#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

class CommonDataModel;
class OtpMapBase;
class OtpValue;
class ProgramPageCore;
class QWidget;
struct SGlobalModel;

// The end-of-line calibration commands that both families' program pages
// share: the STATUS_WORD check before the current calibration wizard, the
// start of programming a calibration into OTP, and the reset of the
// project's calibration values from the device or to zero.
class CalibrationFlows {
    Q_DECLARE_TR_FUNCTIONS(CalibrationFlows)
public:
    // The STATUS_WORD reply of "Calibrate Current": true when the wizard may
    // open; a failed read or POWER_GOOD# set (unless ignored) is logged and
    // shown, a reply to another command does nothing.
    static bool powerGoodForCalibration(
        QWidget* page, int command, int value, const QString& error, bool ignorePowerGood);

    // "Program Current Calibration" (current) or "Program Ext. Temp.
    // Calibration": waits for calculations, runs the device checks,
    // regenerates the map from the project, compares the device's
    // configuration word (wordName) with the regenerated one, asks, and
    // queues the read of the calibration words (words, of the regenerated
    // map) tagged with owner. True when the read was queued.
    static bool programCalibration(QWidget* page, ProgramPageCore* core, SGlobalModel* models,
        OtpMapBase* map, bool current, void* owner, const QString& wordName,
        const QList<const OtpValue*>& words);

    // "Reset" of the current (current) or external temperature calibration:
    // asks whether to take the selected device's values or clear them (with
    // no device: clear or cancel, cancel the default) and does it.
    static void resetCalibration(QWidget* page, CommonDataModel* working, bool current);

private:
    CalibrationFlows() = delete;
};
