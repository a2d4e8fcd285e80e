#include "MemoryDumpRange.h"

namespace MemoryDumpRange {

Fields startEdited(int start, int end)
{
    if (end < start)
        return { start, start, 1 };
    return { start, end, end - start + 1 };
}

Fields endEdited(int start, int end)
{
    if (end < start)
        return { end, end, 1 };
    return { start, end, end - start + 1 };
}

Fields lengthEdited(int start, int length)
{
    const int words = length < 1 ? 1 : length;
    return { start, (start + words - 1) & 0xFFFF, words };
}

Addresses addresses(int start, int end, int lastAddress)
{
    Addresses range;
    if (end < start) {
        range.problem = Problem::Wrapped;
        return range;
    }
    if (start > lastAddress) {
        range.problem = Problem::OutsideMemory;
        return range;
    }
    const int last = end < lastAddress ? end : lastAddress;
    range.addresses.reserve(last - start + 1);
    for (int address = start; address <= last; ++address)
        range.addresses << address;
    return range;
}

} // namespace MemoryDumpRange
