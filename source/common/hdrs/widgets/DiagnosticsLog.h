#pragma once

class DataModelBase;
class DiagnosticsCollector;
class OtpMapBase;
class QWidget;

// "Log Diagnostic Information" of the program pages: the dump of a finished
// diagnostics run into the application log, and the report to the user.
class DiagnosticsLog {
public:
    // The blocks, in order: system, environment, the working model, the OTP
    // map, the model as project file, then per collected device its
    // identity, OTP image and register image, and the commands used. A
    // device whose collection failed gets its identity and the error only; a
    // device that left before its reply is left out, one that left after it
    // is written from the record noted at the start.
    static void writeDump(
        const DiagnosticsCollector& collector, DataModelBase* model, OtpMapBase* map);
    // Names the log file and offers to open its folder, or says that logging
    // is off; devices whose collection failed are named in both.
    static void report(QWidget* parent, const DiagnosticsCollector& collector);

private:
    DiagnosticsLog() = delete;
};
