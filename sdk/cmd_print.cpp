// Print, feed and line-spacing commands.
#include "emit.hpp"

#include <zilt/cmd_print.h>

using namespace zilt;

extern "C" {

// Print the line buffer and feed one line.
ZILT_API int zilt_cmd_print_and_line_feed(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x0A});
}

// Print the line buffer without feeding.
ZILT_API int zilt_cmd_print_and_carriage_return(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x0D});
}

// Print what page mode has collected, keeping page mode.
ZILT_API int zilt_cmd_print_data_in_page_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x0C});
}

// Print and pull the paper back n motion units.
ZILT_API int zilt_cmd_print_and_reverse_feed(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x4B, n});
}

// Print and feed n lines (one byte of count on the wire).
ZILT_API int zilt_cmd_print_and_feed_n_line(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x64, lo(n)});
}

// Print and feed n lines backwards, as a chain of ESC e of at most 255 lines.
ZILT_API int zilt_cmd_print_and_reverse_feed_n_line(uint32_t flags, int n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    if (n <= 0) {
        // Nothing to move: succeed without writing once the buffer is there.
        if (!escpos(flags))
            return ZILT_ERR_MODEL_TYPE;
        return buf == nullptr || pos == nullptr ? ZILT_ERR_BUFFER : ZILT_SUCCESS;
    }
    uint64_t len = 3 * ((static_cast<uint64_t>(n) + 254) / 255);
    return emit(flags, buf, size, pos, len, true, [n](uint8_t *p) mutable {
        for (; n > 255; n -= 255, p += 3) {
            p[0] = 0x1B, p[1] = 0x65, p[2] = 0xFF;
        }
        p[0] = 0x1B, p[1] = 0x65, p[2] = lo(n);
    });
}

// Go back to the printer's default line spacing.
ZILT_API int zilt_cmd_select_default_line_spacing(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x32});
}

// Throw away the data collected in page mode.
ZILT_API int zilt_cmd_cancel_print_data_in_page_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x18});
}

// Move to the next horizontal tab stop.
ZILT_API int zilt_cmd_horizontal_tab(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x09});
}

} // extern "C"
