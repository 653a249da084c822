// The printer's mechanism, peripherals, drawing, macros and NV user memory.
#include "emit.hpp"

#include <algorithm>
#include <cstring>

using namespace zilt;

namespace {

// FS ( L label feed of function fn.
int label_feed(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos, uint8_t fn, uint8_t m, bool valid)
{
    // The count 02 00 covers fn and m, so the command is 7 bytes long. The allowed m differs by
    // function, which is why the callers test it.
    return emit(flags, buf, size, pos, {FS, '(', 'L', 0x02, 0x00, fn, m}, valid);
}

// GS ( Q drawing of a fixed-size figure: the count byte is the data length
// (need bytes), the function byte is sent on top of it. The room asked for
// is that of the figure's command whatever count the caller passes.
int draw(uint32_t flags, const uint8_t *data, uint8_t k, uint8_t *buf, uint32_t size, uint32_t *pos, uint8_t fn, uint8_t need)
{
    // Six bytes precede the figure data, so a line (need = 12) takes 18 bytes and a rectangle
    // (need = 14) takes 20. Any other k is refused, as is a null pointer.
    return emit(flags, buf, size, pos, need + 6u, k == need && data != nullptr, [&](uint8_t *p) {
        // Copies need bytes and not k; the two are equal whenever the command is valid.
        put(put(p, {GS, '(', 'Q', need, 0x00, fn}), data, need);
    });
}

} // namespace

extern "C" {

ZILT_API int zilt_cmd_initialize_printer(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, '@'});
}

ZILT_API int zilt_cmd_return_home(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, '<'});
}

ZILT_API int zilt_cmd_select_unidirectional_print_mode(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // n is sent as given; no value is refused as a parameter.
    return emit(flags, buf, size, pos, {ESC, 'U', n});
}

ZILT_API int zilt_cmd_partial_cut_one_point_left_uncut(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'i'});
}

ZILT_API int zilt_cmd_partial_cut_three_point_left_uncut(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'm'});
}

ZILT_API int zilt_cmd_select_cut_mode_and_feed_paper(uint32_t flags, uint8_t m, uint8_t n, uint8_t *buf, uint32_t size,
                                                     uint32_t *pos)
{
    // 0 and 1 are shorthand for 65 and 66, the cut modes that take a feed amount. The test that
    // follows looks at the mapped value, so 0, 1, 65 and 66 pass, while the characters '0' and '1'
    // (48 and 49) are refused.
    const uint8_t mode = m == 0 ? 65 : m == 1 ? 66 : m;
    return emit(flags, buf, size, pos, {GS, 'V', mode, n}, one_of(mode, {65, 66}));
}

ZILT_API int zilt_cmd_feed_paper_to_the_label_peeling_position(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size,
                                                               uint32_t *pos)
{
    // m has to be the character '0' or '1'; the plain numbers 0 and 1 fail.
    return label_feed(flags, buf, size, pos, 0x41, m, one_of(m, {48, 49}));
}

ZILT_API int zilt_cmd_feed_paper_to_the_cutting_position(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return label_feed(flags, buf, size, pos, 0x42, m, one_of(m, {48, 49}));
}

ZILT_API int zilt_cmd_feed_paper_to_the_print_starting_position(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size,
                                                                uint32_t *pos)
{
    // This position has a third choice, 50, which the two functions above refuse.
    return label_feed(flags, buf, size, pos, 0x43, m, one_of(m, {48, 49, 50}));
}

ZILT_API int zilt_cmd_select_peripheral_device(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // Bit 0 stands for the printer in ESC =, so with n = 2 a printer ignores what follows until it
    // is selected again.
    return emit(flags, buf, size, pos, {ESC, '=', n}, in_range(n, 1, 3));
}

ZILT_API int zilt_cmd_execute_test_print(uint32_t flags, uint8_t n, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // The ranges differ: n starts at 0, m at 1, so m = 0 is refused.
    bool valid = number_or_digit(n, 0, 2) && number_or_digit(m, 1, 3);
    return emit(flags, buf, size, pos, {GS, '(', 'A', 0x02, 0x00, n, m}, valid);
}

ZILT_API int zilt_cmd_select_the_print_control_mode(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {GS, '(', 'K', 0x02, 0x00, 0x30, m}, number_or_digit(m, 0, 4));
}

ZILT_API int zilt_cmd_select_the_number_of_parts_for_the_thermal_head_energizing(uint32_t flags, uint8_t m, uint8_t *buf,
                                                                                 uint32_t size, uint32_t *pos)
{
    // 128 is a value of its own beside the range 0 to 4, hence the extra test.
    return emit(flags, buf, size, pos, {GS, '(', 'K', 0x02, 0x00, 0x61, m},
                number_or_digit(m, 0, 4) || m == 128);
}

ZILT_API int zilt_cmd_draw_line(uint32_t flags, const uint8_t *data, uint8_t k, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // The 12 bytes are passed through uninterpreted; coordinates and style are for the caller to
    // lay out.
    return draw(flags, data, k, buf, size, pos, 0x30, 12);
}

ZILT_API int zilt_cmd_draw_rectangle(uint32_t flags, const uint8_t *data, uint8_t k, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return draw(flags, data, k, buf, size, pos, 0x31, 14);
}

ZILT_API int zilt_cmd_start_macro_definition(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // GS : both opens and closes a macro definition in ESC/POS, so the same call is sent again to
    // end it.
    return emit(flags, buf, size, pos, {GS, ':'});
}

ZILT_API int zilt_cmd_execute_macro(uint32_t flags, uint8_t r, uint8_t t, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // At least one repetition is required and m is 0 or 1; the wait time t may be any byte.
    return emit(flags, buf, size, pos, {GS, '^', r, t, m}, r >= 1 && m <= 1);
}

ZILT_API int zilt_cmd_write_to_nv_user_memory(uint32_t flags, int address, int count, const uint8_t *data, int k, uint8_t *buf,
                                              uint32_t size, uint32_t *pos)
{
    // This count is used before k has been checked; the test for k >= 0 comes further down.
    const uint64_t n = count_of(k);
    // The user memory takes printable bytes only (32 and above). The data is
    // scanned only once the command is known to fit: a call without room
    // fails on the room test and must not read k bytes it may not have.
    bool printable = room(buf, size, pos) < n + 10 ||
                     (data ? std::all_of(data, data + n, [](uint8_t c) { return c >= 32; }) : n == 0);
    // count goes into the header while k is the size of data, so they must be equal. When room is
    // short, printable is true without a scan, and the failure is left to the room test.
    bool valid = k >= 0 && printable && in_range(count, 1, 1024) && count == k;
    // The unsigned copy makes the shifts below plain bit moves. Address 1000 (0x3E8) is sent as E8
    // 03 00 00, low byte first.
    const uint32_t a = static_cast<uint32_t>(address);
    // Ten header bytes come before the data, the same 10 that the room test above adds to n; the
    // two must change together.
    return emit_data(flags, buf, size, pos, {FS, 'g', '1', 0x00, lo(a), lo(a >> 8), lo(a >> 16), lo(a >> 24), lo(count), hi(count)},
                     data, n, valid);
}

ZILT_API int zilt_cmd_read_from_nv_user_memory(uint32_t flags, int address, int count, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    const uint32_t a = static_cast<uint32_t>(address);
    // One read returns at most 80 bytes while a write takes up to 1024, so reading back a full
    // 1024 bytes needs 13 calls. The sum of address and count is not tested.
    return emit(flags, buf, size, pos, {FS, 'g', '2', 0x00, lo(a), lo(a >> 8), lo(a >> 16), lo(a >> 24), lo(count), hi(count)},
                in_range(count, 1, 80) && in_range(address, 0, 1023));
}

} // extern "C"
