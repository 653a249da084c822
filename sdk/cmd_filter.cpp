// The twelve commands the filter sends. Unlike the rest of the library they
// also accept label printers: there they write nothing and succeed, so a
// TSPL printer silently skips them; only the raster header has a TSPL form.
#include "emit.hpp"
#include "model_table.hpp"

#include <cstdio>
#include <cstring>

using namespace zilt;

namespace {

// ESC/POS when bit 0x1 is set; a silent no-op for label printers.
int filter_emit(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos, bytes cmd, bool valid = true)
{
    if (!escpos(flags) && tspl(flags))
        return ZILT_SUCCESS;
    return emit(flags, buf, size, pos, cmd, valid);
}

bool control_board(uint32_t flags) { return (capabilities_of(flags) & ZILT_CAP_BOARD_RASTER) != 0; }

} // namespace

extern "C" {

ZILT_API int zilt_cmd_print_and_return_standard_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return filter_emit(flags, buf, size, pos, {FF});
}

ZILT_API int zilt_cmd_print_and_feed_paper(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    if (!escpos(flags) && tspl(flags))
        return ZILT_SUCCESS;
    // One ESC J moves at most 255 dots; longer feeds are a chain of them.
    uint64_t len = n <= 0 ? 3 : 3 * ((static_cast<uint64_t>(n) + 254) / 255);
    return emit(flags, buf, size, pos, len, n >= 0, [n](uint8_t *p) mutable {
        for (; n >= 256; n -= 255)
            p = put(p, {ESC, 'J', 0xFF});
        put(p, {ESC, 'J', lo(n)});
    });
}

ZILT_API int zilt_cmd_set_line_spacing(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return filter_emit(flags, buf, size, pos, {ESC, '3', n});
}

ZILT_API int zilt_cmd_select_justification(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return filter_emit(flags, buf, size, pos, {ESC, 'a', n}, number_or_digit(n, 0, 2));
}

ZILT_API int zilt_cmd_set_left_margin(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return filter_emit(flags, buf, size, pos, {GS, 'L', lo(n), hi(n)}, in_range(n, 0, 65535));
}

ZILT_API int zilt_cmd_print_the_specified_NV_graphics_data_gmode(uint32_t flags, uint8_t kc1, uint8_t kc2, uint8_t x, uint8_t y,
                                                                 uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return filter_emit(flags, buf, size, pos, {GS, '(', 'L', 0x06, 0x00, 0x30, 0x45, kc1, kc2, x, y},
                       in_range(kc1, 32, 126) && in_range(kc2, 32, 126));
}

ZILT_API int zilt_cmd_print_raster_img_cmd_header(uint32_t flags, int m, int xbytes, int lines, uint8_t *buf, uint32_t size,
                                                  uint32_t *pos)
{
    if (!escpos(flags) && tspl(flags)) {
        // TSPL BITMAP header, numbers reduced to their low byte, followed
        // by a terminating zero that the position does not count. Without a
        // buffer or the room for text and zero nothing is written.
        char text[24];
        int len = std::snprintf(text, sizeof text, "BITMAP 0,0,%u,%u,0,", lo(xbytes), lo(lines));
        if (room(buf, size, pos) < static_cast<uint64_t>(len) + 1)
            return ZILT_ERR_BUFFER;
        std::memcpy(buf + *pos, text, static_cast<size_t>(len) + 1);
        *pos += static_cast<uint32_t>(len);
        return ZILT_SUCCESS;
    }
    bool valid = in_range(xbytes, 1, 128) && in_range(lines, 1, 2303);
    if (control_board(flags)) {
        // GX12/GX19: set the print area width in dots, then open the rows.
        long long w = 8LL * xbytes;  // xbytes is not yet range-checked here
        return emit(flags, buf, size, pos, {GS, 'W', lo(w), hi(w), ESC, '*', 'b', lo(lines), hi(lines)}, valid);
    }
    return emit(flags, buf, size, pos, {GS, 'v', '0', lo(m), lo(xbytes), 0x00, lo(lines), hi(lines)}, valid);
}

ZILT_API int zilt_cmd_select_cut_mode_and_cut_paper(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return filter_emit(flags, buf, size, pos, {GS, 'V', m}, number_or_digit(m, 0, 1));
}

ZILT_API int zilt_cmd_beep_integrated_beeper(uint32_t flags, uint8_t n, uint8_t t1, uint8_t t2, uint8_t *buf, uint32_t size,
                                             uint32_t *pos)
{
    return filter_emit(flags, buf, size, pos, {ESC, '(', 'A', 0x05, 0x00, 0x61, 0x64, n, t1, t2}, n <= 63);
}

ZILT_API int zilt_cmd_generate_pulse(uint32_t flags, uint8_t m, uint8_t t1, uint8_t t2, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // The drawer needs at least as long off as on.
    uint8_t off = t2 < t1 ? t1 : t2;
    return filter_emit(flags, buf, size, pos, {ESC, 'p', m, t1, off}, number_or_digit(m, 0, 1));
}

ZILT_API int zilt_cmd_select_the_print_density(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return filter_emit(flags, buf, size, pos, {GS, '(', 'K', 0x02, 0x00, 0x31, n});
}

ZILT_API int zilt_cmd_select_the_print_speed(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return filter_emit(flags, buf, size, pos, {GS, '(', 'K', 0x02, 0x00, 0x32, n}, number_or_digit(n, 0, 9));
}

} // extern "C"
