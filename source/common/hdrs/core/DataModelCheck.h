#pragma once

#include <QList>
#include <QObject>

class CalculationStatus;
class DMTValue;
class QWidget;

// The gates run before parameters are written: wait for pending calculations,
// then look at the validation states.
class DataModelCheck : public QObject {
    Q_OBJECT

public:
    // False stops the operation: errors (always), or warnings the user heeds.
    // Values left NOT_VALIDATED are validated again first.
    static bool checkParams(
        QWidget* parent, const QList<DMTValue*>& values, bool includeUnsupported, bool interactive);
    // Whether one of the values checkParams looks at is in error (so a false
    // from it was not the user heeding warnings).
    static bool hasErrors(const QList<DMTValue*>& values, bool includeUnsupported);
    // False when the user cancelled the wait.
    static bool waitMatlabCalculations(
        QWidget* parent, const CalculationStatus& calculator, bool showDialog);

private:
    DataModelCheck() = default;
};
