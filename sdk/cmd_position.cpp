// Position, layout and page-mode commands.
#include "emit.hpp"
#include "model_table.hpp"

#include <zilt/cmd_position.h>

#include <cstring>

using namespace zilt;

namespace {

// What fits the two parameter bytes of an absolute position or a size.
constexpr bool unsigned16(int n) { return in_range(n, 0, 65535); }
// The same two bytes read as two's complement, for movements that may go backwards.
constexpr bool signed16(int n) { return in_range(n, -32768, 32767); }

} // namespace

extern "C" {

ZILT_API int zilt_cmd_set_absolute_print_position(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // The position is sent low byte first: n = 300 becomes 2C 01. A negative n is refused, not
    // wrapped.
    return emit(flags, buf, size, pos, {ESC, '$', lo(n), hi(n)}, unsigned16(n));
}

ZILT_API int zilt_cmd_set_horizontal_tab_positions(uint32_t flags, const uint8_t *tabs, uint8_t k, uint8_t *buf, uint32_t size,
                                                   uint32_t *pos)
{
    // ESC D takes at most 32 positions, and a null list is fine when k is 0. The positions
    // themselves are not checked; the command expects them in ascending order.
    bool valid = k <= 32 && (tabs != nullptr || k == 0);
    // Two command bytes, k positions and the closing zero. With k = 0 this is 1B 44 00, which
    // clears all tab stops.
    return emit(flags, buf, size, pos, k + 3u, valid, [&](uint8_t *p) {
        *put(put(p, {ESC, 'D'}), tabs, k) = 0x00;
    });
}

ZILT_API int zilt_cmd_select_print_direction_in_page_mode(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'T', n}, number_or_digit(n, 0, 3));
}

// Place and size the page-mode print area. Every model is asked for room
// for the padded form, so the room a caller reserves is model-independent.
ZILT_API int zilt_cmd_set_print_area_in_page_mode(uint32_t flags, int x, int y, int dx, int dy, uint8_t *buf, uint32_t size,
                                                  uint32_t *pos)
{
    // Some models take an extra zero byte between ESC W and the coordinates; the capability bit
    // tells which.
    bool pad = (capabilities_of(flags) & ZILT_CAP_PAGE_AREA_PAD) != 0;
    bool valid = unsigned16(x) && unsigned16(y) && unsigned16(dx) && unsigned16(dy);
    // 11 is the room demanded and the second number the bytes really written: 2 command bytes, 4
    // values of 2 bytes and the optional pad. An unpadded command thus fails in a buffer with
    // exactly 10 bytes left.
    return emit_in_room(flags, buf, size, pos, 11, pad ? 11 : 10, valid, [&](uint8_t *p) {
        *p++ = 0x1B, *p++ = 0x57;
        if (pad)
            *p++ = 0x00;
        // The order x, y, width, height is fixed by the command, each low byte first: a width of
        // 576 is sent as 40 02.
        for (int v : {x, y, dx, dy})
            *p++ = lo(v), *p++ = hi(v);
    });
}

ZILT_API int zilt_cmd_set_relative_print_position(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // Negative values move left and are sent in two's complement: -100 is FF9C, so the bytes are
    // 9C FF.
    return emit(flags, buf, size, pos, {ESC, '\\', lo(n), hi(n)}, signed16(n));
}

ZILT_API int zilt_cmd_set_absolute_vertical_print_position_in_page_mode(uint32_t flags, int n, uint8_t *buf, uint32_t size,
                                                                        uint32_t *pos)
{
    return emit(flags, buf, size, pos, {GS, '$', lo(n), hi(n)}, unsigned16(n));
}

ZILT_API int zilt_cmd_set_print_position_to_the_beginning_of_print_line(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size,
                                                                        uint32_t *pos)
{
    return emit(flags, buf, size, pos, {GS, 'T', n}, number_or_digit(n, 0, 1));
}

ZILT_API int zilt_cmd_set_print_area_width(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // The width is in motion units, so a later change by GS P alters what a given n means.
    return emit(flags, buf, size, pos, {GS, 'W', lo(n), hi(n)}, unsigned16(n));
}

ZILT_API int zilt_cmd_set_relative_vertical_print_position_in_page_mode(uint32_t flags, int n, uint8_t *buf, uint32_t size,
                                                                        uint32_t *pos)
{
    return emit(flags, buf, size, pos, {GS, '\\', lo(n), hi(n)}, signed16(n));
}

ZILT_API int zilt_cmd_select_page_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'L'});
}

ZILT_API int zilt_cmd_select_standard_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // Leaves page mode without printing; what the page holds is dropped. FF is the command that
    // prints the page on the way back to standard mode.
    return emit(flags, buf, size, pos, {ESC, 'S'});
}

ZILT_API int zilt_cmd_set_horizontal_and_vertical_motion_units(uint32_t flags, uint8_t x, uint8_t y, uint8_t *buf, uint32_t size,
                                                               uint32_t *pos)
{
    // Any byte is accepted for x and y; in ESC/POS, 0 restores the default unit for that
    // direction.
    return emit(flags, buf, size, pos, {GS, 'P', x, y});
}

} // extern "C"
