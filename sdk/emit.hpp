// Shared checks and writers of every command builder.
//
// A builder states its bytes (or its length and a writer), whether its
// parameters are valid, and which command set serves it; emit() applies the
// library's one order: command set, then room, then parameters, and only
// then writes and advances the caller's position. Nothing is written and the
// position stays put on any failure.
#pragma once

#include <zilt/cmd.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace zilt {

using bytes = std::initializer_list<uint8_t>;

// Control bytes, named as the command manuals spell the commands: {GS, 'V', m}.
constexpr uint8_t EOT = 0x04, ENQ = 0x05, HT = 0x09, LF = 0x0A, FF = 0x0C, CR = 0x0D, DLE = 0x10, DC4 = 0x14,
                  CAN = 0x18, ESC = 0x1B, FS = 0x1C, GS = 0x1D, RS = 0x1E;
constexpr uint8_t STX = 0x02, ETX = 0x03;  // start and end of a frame's text

constexpr uint8_t lo(long long v) { return static_cast<uint8_t>(v & 0xFF); }
constexpr uint8_t hi(long long v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }

constexpr bool in_range(long long v, long long min, long long max) { return v >= min && v <= max; }
constexpr bool one_of(long long v, std::initializer_list<long long> set)
{
    for (long long s : set)
        if (v == s)
            return true;
    return false;
}

// A setting taken as a number or as its ASCII digit: 0 to 2 or '0' to '2'.
constexpr bool number_or_digit(long long v, long long min, long long max)
{
    return in_range(v, min, max) || in_range(v, min + '0', max + '0');
}

constexpr bool escpos(uint32_t flags) { return (flags & ZILT_CLASS_ESCPOS) != 0; }
constexpr bool tspl(uint32_t flags) { return (flags & ZILT_CLASS_TSPL) != 0; }

// Room left in the caller's buffer; a position at or past the size leaves none.
constexpr uint64_t room(const uint8_t *buf, uint32_t size, const uint32_t *pos)
{
    if (buf == nullptr || pos == nullptr || *pos >= size)
        return 0;
    return size - *pos;
}

// The convention in one place. `len` is computed by the caller before any
// parameter test (from its data count, in 64 bits so it cannot wrap);
// `write` receives the destination and must write exactly `len` bytes.
template <class Write>
int emit_with(bool served, uint8_t *buf, uint32_t size, uint32_t *pos, uint64_t len, bool valid, Write &&write)
{
    if (!served)
        return ZILT_ERR_MODEL_TYPE;
    if (len == 0 || room(buf, size, pos) < len)
        return ZILT_ERR_BUFFER;
    if (!valid)
        return ZILT_ERR_PARAM;
    write(buf + *pos);
    *pos += static_cast<uint32_t>(len);
    return ZILT_SUCCESS;
}

// ESC/POS command of computed length.
template <class Write>
int emit(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos, uint64_t len, bool valid, Write &&write)
{
    return emit_with(escpos(flags), buf, size, pos, len, valid, static_cast<Write &&>(write));
}

// Copy bytes to p and return the end of what was written.
inline uint8_t *put(uint8_t *p, bytes b)
{
    std::memcpy(p, b.begin(), b.size());
    return p + b.size();
}

// Copy n bytes of a caller's data to p (none when n is 0) and return the end.
inline uint8_t *put(uint8_t *p, const uint8_t *data, uint64_t n)
{
    if (n)
        std::memcpy(p, data, n);
    return p + n;
}

// Fixed bytes for a builder that decides for itself which command sets serve it.
inline int emit_bytes(bool served, uint8_t *buf, uint32_t size, uint32_t *pos, bytes cmd, bool valid = true)
{
    return emit_with(served, buf, size, pos, cmd.size(), valid, [&](uint8_t *p) { put(p, cmd); });
}

// ESC/POS command of fixed bytes.
inline int emit(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos, bytes cmd, bool valid = true)
{
    return emit_bytes(escpos(flags), buf, size, pos, cmd, valid);
}

// Fixed bytes followed by a caller's data block of n bytes.
inline int emit_data(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos, bytes head, const uint8_t *data, uint64_t n,
                     bool valid = true)
{
    return emit(flags, buf, size, pos, head.size() + n, valid && (data != nullptr || n == 0),
                [&](uint8_t *p) { put(put(p, head), data, n); });
}

// A caller's signed data count as a length for the room test. A negative
// count adds no bytes; the builder refuses it with its parameter test.
constexpr uint64_t count_of(long long k) { return k < 0 ? 0 : static_cast<uint64_t>(k); }

} // namespace zilt

namespace zilt {

// ESC/POS command of `len` bytes that nevertheless asks for `need` bytes of
// room (need >= len), for commands whose room test does not depend on the
// form the printer model selects.
template <class Write>
int emit_in_room(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos, uint64_t need, uint64_t len, bool valid,
                 Write &&write)
{
    if (escpos(flags) && room(buf, size, pos) < need)
        return ZILT_ERR_BUFFER;
    return emit(flags, buf, size, pos, len, valid, static_cast<Write &&>(write));
}

} // namespace zilt
