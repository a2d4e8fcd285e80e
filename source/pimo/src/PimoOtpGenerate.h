#pragma once

// Shared by the files that generate a PimoOtpMap from the parameter model:
// the run's inputs and derived quantities, the field encodings and the row
// tables that set values from model parameters.

#include "ImageServices.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "QFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace PimoOtpGenerate {

// Clock periods of the sequencer (48 MHz) and of the HK-ADC (576 MHz).
constexpr double clock48MHz = 2.0833333333333335e-8;
constexpr double clock576MHz = 1.7361111111111113e-9;
// Volts per ADC step of the voltage limits and of the output-voltage codes.
constexpr double adcStep = 0.000703125;
constexpr double vOutStep = 0.00140625;

// One run of the generation: what it reads and what every section shares.
struct SRun {
    SRun(PimoOtpMap& map, PimoDataModel& model, const QString& revision, bool omitPinSelection);
    // Reads the dividers and computes the quantities below from the model.
    void deriveQuantities();

    PimoOtpMap& map;
    PimoDataModel& model;
    QString revision; // selects the encodings
    bool omitPinSelection;
    SImageModelFacts facts; // of the current global device model
    bool fractionalLimits; // limits with fraction bits, from RevA 01.02.47

    double vOutFbDiv, vInFbDiv, vccFbDiv, ilimitFactor;
    int vonCode, voffCode; // output on and off levels in 1.40625 mV steps
    double intSens, extSens; // degrees Celsius per ADC step of each sensor
    int intRefCode;
    double dcrTc;
    int spre, seqDiv, dlyTick; // sequencer prescaler, divider, clocks per delay count
};

// Field encodings. A quotient that is not finite encodes as the field's
// lowest value.
inline int encodeU(double x, int intBits, int fracBits)
{
    return std::isfinite(x) ? QFormat::encode(x, intBits, fracBits, false) : 0;
}

inline int encodeS(double x, int intBits, int fracBits)
{
    return QFormat::encode(std::isfinite(x) ? x : -HUGE_VAL, intBits, fracBits, true);
}

// A signed field widened to 16 bits.
inline int encodeSx(double x, int intBits, int fracBits)
{
    const int width = intBits + fracBits + 1;
    const int field = encodeS(x, intBits, fracBits);
    if (width < 16 && (field >> (width - 1)) & 1)
        return field | (0xFFFF & ~((1 << width) - 1));
    return field;
}

// trunc(x) as an integer: what is not a number gives 0, what lies beyond an
// int saturates.
inline int truncated(double x)
{
    if (std::isnan(x))
        return 0;
    return int(std::trunc(std::max(double(INT_MIN), std::min(x, double(INT_MAX)))));
}

inline int bit(bool b)
{
    return b ? 1 : 0;
}

// The number of a hexadecimal text ("0x" optional), read unsigned so that a
// word with bit 31 keeps its bits; 0 when the text is not a 32-bit number.
quint32 hexNumber(const DMTHexCode& text);

// A model parameter that a field reads: a number, a switch or a hexadecimal
// text of the model or of one of its protection events.
struct SSource {
    enum Kind : quint8 { Number, Flag, Hex, EventNumber, EventFlag, EventHex };

    constexpr SSource(DMTDouble CommonDataModel::*p) : kind(Number), number(p) { }
    constexpr SSource(DMTBoolean CommonDataModel::*p) : kind(Flag), flag(p) { }
    constexpr SSource(DMTHexCode CommonDataModel::*p) : kind(Hex), hex(p) { }
    constexpr SSource(int e, DMTDouble ProtectionEvent::*p)
        : kind(EventNumber), event(qint8(e)), eventNumber(p)
    { }
    constexpr SSource(int e, DMTBoolean ProtectionEvent::*p)
        : kind(EventFlag), event(qint8(e)), eventFlag(p)
    { }
    constexpr SSource(int e, DMTHexCode ProtectionEvent::*p)
        : kind(EventHex), event(qint8(e)), eventHex(p)
    { }

    // Numbers as they are, switches as 1 or 0, texts as their number.
    double read(const CommonDataModel& model) const;

    Kind kind;
    qint8 event = -1;
    union {
        DMTDouble CommonDataModel::*number;
        DMTBoolean CommonDataModel::*flag;
        DMTHexCode CommonDataModel::*hex;
        DMTDouble ProtectionEvent::*eventNumber;
        DMTBoolean ProtectionEvent::*eventFlag;
        DMTHexCode ProtectionEvent::*eventHex;
    };
};

// One field of an OTP word: a source, its encoding and its place.
struct SField {
    enum Encoding : quint8 {
        Unsigned, // U(i.f)
        Signed, // S(i.f)
        Rounded, // the number rounded half away from zero, no width
        Raw // the number as it is (hexadecimal texts without encoding)
    };
    enum Option : quint8 {
        TimesIlimit = 1, // the number times IlimitFactor
        Inverted = 2 // a switch's opposite
    };

    constexpr SField at(int s) const
    {
        SField f = *this;
        f.shift = quint8(s);
        return f;
    }
    constexpr SField with(int option) const
    {
        SField f = *this;
        f.options = quint8(f.options | option);
        return f;
    }

    // The field's bits in its place.
    int encode(const SRun& run) const;
    // The number the field encodes, after its options.
    double number(const SRun& run) const;

    SSource source;
    Encoding encoding;
    quint8 intBits = 0;
    quint8 fracBits = 0;
    quint8 shift = 0;
    quint8 options = 0;
};

constexpr SField U(int intBits, int fracBits, SSource source)
{
    return { source, SField::Unsigned, quint8(intBits), quint8(fracBits) };
}
constexpr SField S(int intBits, int fracBits, SSource source)
{
    return { source, SField::Signed, quint8(intBits), quint8(fracBits) };
}
constexpr SField B(SSource source)
{
    return U(1, 0, source);
}
constexpr SField R(SSource source)
{
    return { source, SField::Rounded };
}
constexpr SField H(SSource source)
{
    return { source, SField::Raw };
}

// A row of a section table: the value and its field. A row without a value
// adds its field to the word of the rows above it.
struct SRow {
    OtpValue PimoOtpMap::*value;
    SField field;
};
constexpr OtpValue PimoOtpMap::*Also = nullptr;

// The fields of a list ORed together.
int pack(const SRun& run, const SField* first, const SField* end);
template<std::size_t N>
int pack(const SRun& run, const SField (&fields)[N])
{
    return pack(run, fields, fields + N);
}

// Sets the values of the rows in order, each word once all its fields are in.
void setRows(SRun& run, const SRow* first, const SRow* end);
template<std::size_t N>
void setRows(SRun& run, const SRow (&rows)[N])
{
    setRows(run, rows, rows + N);
}

// The steps of the generation, in the order they run.
void generateIdentification(SRun& run);
void generateOutputCommand(SRun& run);
void generateCurrentCalibration(SRun& run);
void generateLimits(SRun& run);
void generateSequencer(SRun& run);
void generateOutputScaling(SRun& run);
void generateTiming(SRun& run);
void generateCompensators(SRun& run);
void generateControlSections(SRun& run);
void generateMiscellaneous(SRun& run);
void adjustGpioForRevision(SRun& run);
void generatePinStrapLists(SRun& run);
void eraseUnsetValues(PimoOtpMap& map);

} // namespace PimoOtpGenerate
