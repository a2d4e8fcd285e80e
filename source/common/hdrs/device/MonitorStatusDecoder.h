#pragma once

#include <QList>
#include <QString>

struct SDeviceMonitorData;

// How bad a status line is; a later text of a line replaces an earlier one
// only when it is at least as severe.
enum class StatusSeverity { Ok, Off, Warning, Fault };

// One named bit of a standard status register.
struct SStatusBit {
    int mask;
    QString name;
    StatusSeverity severity;
};

// One manufacturer status bit and the line it overwrites.
struct SMfrStatusBit {
    // MFR_STATUS_EXT1 and EXT2 count while STATUS_WORD bit 0 is set,
    // STATUS_MFR_SPECIFIC while bit 12 is.
    enum Register { Ext1, Ext2, MfrSpecific };

    Register source;
    int mask;
    int line; // MonitorStatusDecoder::Line
    QString name;
    // The name on a one-phase device; empty: the same name.
    QString singlePhaseName;
    // Only while the line still reads OK.
    bool onlyWhileOk;
    StatusSeverity severity;
};

// The standard registers' bits, first match wins.
extern const QList<SStatusBit> statusInputBits;
extern const QList<SStatusBit> statusVoutBits;
extern const QList<SStatusBit> statusIoutBits;
extern const QList<SStatusBit> statusIntTempBits; // STATUS_MFR_SPECIFIC bits 7..5
extern const QList<SStatusBit> statusTemperatureBits;
extern const QList<SStatusBit> statusCmlBits;

// Turns the status words of one telemetry sample into the eight status lines
// of a monitor page: the standard PMBus registers, then the family's
// manufacturer bits in table order.
class MonitorStatusDecoder {
public:
    enum Line { VIn, VOut, IOut, IntTemp, ExtTemp, Cml, Off, PGood, lineCount };

    struct Status {
        QString text;
        StatusSeverity severity = StatusSeverity::Ok;
    };
    struct Lines {
        Status line[lineCount];
    };

    explicit MonitorStatusDecoder(QList<SMfrStatusBit> manufacturerBits = {});

    Lines decode(const SDeviceMonitorData& sample, int phaseCount) const;

    // The first entry of the list sharing a bit with bits; "Other Fault"
    // when none does.
    static QString statusText(int bits, const QList<SStatusBit>& list);
    static Status decodeBits(int bits, const QList<SStatusBit>& list);

    // The Pimo manufacturer bits: MFR_STATUS_EXT1, MFR_STATUS_EXT2, then
    // STATUS_MFR_SPECIFIC bits 0 to 4.
    static QList<SMfrStatusBit> pimoManufacturerBits();
    // The Belvanta manufacturer bits: STATUS_MFR_SPECIFIC bits 2 to 4 only.
    static QList<SMfrStatusBit> belvantaManufacturerBits();

    // The translated words the texts are made of.
    static QString ok();
    static QString on();
    static QString off();
    static QString fault();
    static QString warn();

private:
    QList<SMfrStatusBit> manufacturerBits;
};
