#pragma once

// True when bit n (0 the lowest) of word is set.
inline bool isBitSet(int word, int n)
{
    return (word >> n) & 1;
}
