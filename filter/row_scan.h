// Scans of one raster row for its dots, eight bytes at a time: most rows of
// a receipt are blank or end in a long white tail, and are read to the end.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// The eight bytes at `p` as one word.
inline uint64_t row_word(const unsigned char *p)
{
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// True when a row of `bytes` bytes holds at least one dot.
inline bool row_has_dots(const unsigned char *row, int bytes)
{
    int j = 0;
    for (; j + 8 <= bytes; j += 8)
        if (row_word(row + j) != 0)
            return true;
    for (; j < bytes; ++j)
        if (row[j] != 0)
            return true;
    return false;
}

// Bytes of a row up to its last dot, looking no further left than `floor`:
// `floor` when bytes floor to len - 1 are all zero.
inline int inked_length(const unsigned char *row, int len, int floor)
{
    for (; len - 8 >= floor; len -= 8) {
        uint64_t w = row_word(row + len - 8);
        if (w != 0) {
            // The zero bytes at the word's end, the byte at the highest address first.
            int tail = std::endian::native == std::endian::little ? std::countl_zero(w) / 8 : std::countr_zero(w) / 8;
            return len - tail;
        }
    }
    while (len > floor && row[len - 1] == 0)
        --len;
    return len;
}
