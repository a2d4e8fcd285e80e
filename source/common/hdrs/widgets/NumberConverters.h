#pragma once

#include <QString>

// The number calculators of the command pages without widgets: PMBus LINEAR
// formats and the 16-bit two's complement, between a real-world value and an
// encoded word, with the word's bits and a line of explanation.
namespace NumberConverters {

// The linear formats by their list data.
enum LinearType { L11 = 11, L16 = 16, L16S = 161 };
// The two's complement format by its list data.
enum ComplementType { TwosComplement = 2 };

// Which field the user finished: the real-world value or the hex word.
enum class Source { RealWorld, Hex };

struct Result {
    QString realWorld;
    QString hex; // "0x" and four digits
    QString binary;
    QString explanation;
    bool error = false; // the real-world value cannot be encoded
};

// The tool tip of a result with the error set.
QString errorToolTip();

// X = Y * 2^N. N of L16 and L16S is the VOUT_MODE exponent; L11 carries its
// own. From the real-world text the word is encoded (a value that does not
// fit keeps the low 16 bits of the L16 mantissa, or the cut the L11 and L16S
// encoders make) and the error is set when the word decodes to more than one
// unit away from the value. From the hex text the word is decoded.
Result convertLinear(
    int type, Source source, const QString& realWorldText, const QString& hexText, int exponent);

// A 16-bit two's complement word; a real-world value outside -32768 to 32767
// keeps its low 16 bits and sets the error.
Result convertComplement(
    int type, Source source, const QString& realWorldText, const QString& hexText);

} // namespace NumberConverters
