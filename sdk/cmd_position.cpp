// Position, layout and page-mode commands.
#include "emit.hpp"
#include "model_table.hpp"

#include <zilt/cmd_position.h>

#include <cstring>

using namespace zilt;

namespace {

constexpr bool unsigned16(int n) { return in_range(n, 0, 65535); }
constexpr bool signed16(int n) { return in_range(n, -32768, 32767); }

} // namespace

extern "C" {

// Move the print position to n motion units from the start of the line.
ZILT_API int zilt_cmd_set_absolute_print_position(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x24, lo(n), hi(n)}, unsigned16(n));
}

// Replace the tab stops by the k columns given, ending the list with NUL.
ZILT_API int zilt_cmd_set_horizontal_tab_positions(uint32_t flags, const uint8_t *tabs, uint8_t k, uint8_t *buf, uint32_t size,
                                                   uint32_t *pos)
{
    bool valid = k <= 32 && (tabs != nullptr || k == 0);
    return emit(flags, buf, size, pos, k + 3u, valid, [&](uint8_t *p) {
        p[0] = 0x1B, p[1] = 0x44;
        if (k)
            std::memcpy(p + 2, tabs, k);
        p[2 + k] = 0x00;
    });
}

// Choose the direction and starting corner of page-mode printing.
ZILT_API int zilt_cmd_select_print_direction_in_page_mode(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x54, n}, in_range(n, 0, 3) || in_range(n, '0', '3'));
}

// Place and size the page-mode print area. Every model is asked for room
// for the padded form, so the room a caller reserves is model-independent.
ZILT_API int zilt_cmd_set_print_area_in_page_mode(uint32_t flags, int x, int y, int dx, int dy, uint8_t *buf, uint32_t size,
                                                  uint32_t *pos)
{
    bool pad = (capabilities_of(flags) & ZILT_CAP_PAGE_AREA_PAD) != 0;
    bool valid = unsigned16(x) && unsigned16(y) && unsigned16(dx) && unsigned16(dy);
    return emit_in_room(flags, buf, size, pos, 11, pad ? 11 : 10, valid, [&](uint8_t *p) {
        *p++ = 0x1B, *p++ = 0x57;
        if (pad)
            *p++ = 0x00;
        for (int v : {x, y, dx, dy})
            *p++ = lo(v), *p++ = hi(v);
    });
}

// Move the print position n motion units right, or left when n is negative.
ZILT_API int zilt_cmd_set_relative_print_position(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x5C, lo(n), hi(n)}, signed16(n));
}

// Move to n motion units from the top of the page-mode print area.
ZILT_API int zilt_cmd_set_absolute_vertical_print_position_in_page_mode(uint32_t flags, int n, uint8_t *buf, uint32_t size,
                                                                        uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x24, lo(n), hi(n)}, unsigned16(n));
}

// Go to the start of the print line, discarding or printing what it holds.
ZILT_API int zilt_cmd_set_print_position_to_the_beginning_of_print_line(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size,
                                                                        uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x54, n}, one_of(n, {0, 1, '0', '1'}));
}

// Set how wide the printable area of a line is.
ZILT_API int zilt_cmd_set_print_area_width(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x57, lo(n), hi(n)}, unsigned16(n));
}

// Move n motion units down the page-mode area, or up when n is negative.
ZILT_API int zilt_cmd_set_relative_vertical_print_position_in_page_mode(uint32_t flags, int n, uint8_t *buf, uint32_t size,
                                                                        uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x5C, lo(n), hi(n)}, signed16(n));
}

// Switch to page mode: later data collects in the page buffer.
ZILT_API int zilt_cmd_select_page_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x4C});
}

// Switch back to standard (line by line) mode.
ZILT_API int zilt_cmd_select_standard_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x53});
}

// Set the motion units to 1/x inch across and 1/y inch down.
ZILT_API int zilt_cmd_set_horizontal_and_vertical_motion_units(uint32_t flags, uint8_t x, uint8_t y, uint8_t *buf, uint32_t size,
                                                               uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x50, x, y});
}

} // extern "C"
