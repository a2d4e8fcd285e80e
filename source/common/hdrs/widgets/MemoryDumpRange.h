#pragma once

#include <QList>

// The start, end and length fields of a memory dump, without widgets. The
// addresses are 16-bit words; a length runs from the start upward.
namespace MemoryDumpRange {

struct Fields {
    int start = 0;
    int end = 0;
    int length = 1;
};

// After the start was edited: an end below it becomes the start.
Fields startEdited(int start, int end);
// After the end was edited: a start above it becomes the end.
Fields endEdited(int start, int end);
// After the length was edited: a length below 1 is 1; the end is the last
// word of the length, kept to 16 bits.
Fields lengthEdited(int start, int length);

enum class Problem {
    None,
    Wrapped, // the end lies below the start
    OutsideMemory, // the start lies past the memory's last word
};

struct Addresses {
    QList<int> addresses;
    Problem problem = Problem::None;
};

// The words start..end, the end capped at the memory's last word; no words
// with a problem.
Addresses addresses(int start, int end, int lastAddress);

} // namespace MemoryDumpRange
