// Print, feed and line-spacing commands.
#include "emit.hpp"

#include <zilt/cmd_print.h>

using namespace zilt;

extern "C" {

// Builds the ESC/POS bytes for printing, feeding, line spacing and tabs. The functions hand their
// bytes to emit(), which checks the command set and the room, then writes at *pos and moves it on.
// Only the reverse feed by lines computes its length, as one call may need several commands.
ZILT_API int zilt_cmd_print_and_line_feed(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {LF});
}

ZILT_API int zilt_cmd_print_and_carriage_return(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {CR});
}

ZILT_API int zilt_cmd_print_data_in_page_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, FF});
}

ZILT_API int zilt_cmd_print_and_reverse_feed(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'K', n});
}

ZILT_API int zilt_cmd_print_and_feed_n_line(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'd', lo(n)});
}

ZILT_API int zilt_cmd_print_and_reverse_feed_n_line(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // emit_with() refuses a length of 0 as ZILT_ERR_BUFFER, so a count of 0 needs its own way to
    // succeed.
    if (n <= 0) {
        // Nothing to move: succeed without writing once the buffer is there.
        if (!escpos(flags))
            return ZILT_ERR_MODEL_TYPE;
        return buf == nullptr || pos == nullptr ? ZILT_ERR_BUFFER : ZILT_SUCCESS;
    }
    // Three bytes per started block of 255 lines: n = 600 gives 3 commands, 9 bytes. Widening n
    // first keeps the addition from overflowing near INT_MAX.
    uint64_t len = 3 * ((static_cast<uint64_t>(n) + 254) / 255);
    return emit(flags, buf, size, pos, len, true, [n](uint8_t *p) mutable {
        // Stopping at 255, not 0, leaves the last command 1 to 255 lines and matches len: 510
        // becomes 255 + 255.
        for (; n > 255; n -= 255)
            p = put(p, {ESC, 'e', 0xFF});
        put(p, {ESC, 'e', lo(n)});
    });
}

ZILT_API int zilt_cmd_select_default_line_spacing(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, '2'});
}

ZILT_API int zilt_cmd_cancel_print_data_in_page_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {CAN});
}

ZILT_API int zilt_cmd_horizontal_tab(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {HT});
}

} // extern "C"
