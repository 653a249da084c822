// The printer's mechanism, peripherals, drawing, macros and NV user memory.
#include "emit.hpp"

#include <algorithm>
#include <cstring>

using namespace zilt;

namespace {

// FS ( L label feed of function fn.
int label_feed(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos, uint8_t fn, uint8_t m, bool valid)
{
    return emit(flags, buf, size, pos, {0x1C, 0x28, 0x4C, 0x02, 0x00, fn, m}, valid);
}

// GS ( Q drawing of a fixed-size figure: the count byte is the data length
// (need bytes), the function byte is sent on top of it. The room asked for
// is that of the figure's command whatever count the caller passes.
int draw(uint32_t flags, const uint8_t *data, uint8_t k, uint8_t *buf, uint32_t size, uint32_t *pos, uint8_t fn, uint8_t need)
{
    return emit(flags, buf, size, pos, need + 6u, k == need && data != nullptr, [&](uint8_t *p) {
        const uint8_t head[] = {0x1D, 0x28, 0x51, need, 0x00, fn};
        std::memcpy(p, head, sizeof head);
        std::memcpy(p + sizeof head, data, need);
    });
}

} // namespace

extern "C" {

// Reset the printer to its power-on settings.
ZILT_API int zilt_cmd_initialize_printer(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x40});
}

// Move the print head to its home position.
ZILT_API int zilt_cmd_return_home(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x3C});
}

// Turn unidirectional printing on or off.
ZILT_API int zilt_cmd_select_unidirectional_print_mode(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x55, n});
}

// Cut the paper, leaving one point uncut.
ZILT_API int zilt_cmd_partial_cut_one_point_left_uncut(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x69});
}

// Cut the paper, leaving three points uncut.
ZILT_API int zilt_cmd_partial_cut_three_point_left_uncut(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x6D});
}

// Feed the paper to the cutter and cut, fully (0 or 65) or partially (1 or 66).
ZILT_API int zilt_cmd_select_cut_mode_and_feed_paper(uint32_t flags, uint8_t m, uint8_t n, uint8_t *buf, uint32_t size,
                                                     uint32_t *pos)
{
    const uint8_t mode = m == 0 ? 65 : m == 1 ? 66 : m;
    return emit(flags, buf, size, pos, {0x1D, 0x56, mode, n}, one_of(mode, {65, 66}));
}

// Feed the label to the peeling position.
ZILT_API int zilt_cmd_feed_paper_to_the_label_peeling_position(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size,
                                                               uint32_t *pos)
{
    return label_feed(flags, buf, size, pos, 0x41, m, one_of(m, {48, 49}));
}

// Feed the label to the cutting position.
ZILT_API int zilt_cmd_feed_paper_to_the_cutting_position(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return label_feed(flags, buf, size, pos, 0x42, m, one_of(m, {48, 49}));
}

// Feed the label to its first print line.
ZILT_API int zilt_cmd_feed_paper_to_the_print_starting_position(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size,
                                                                uint32_t *pos)
{
    return label_feed(flags, buf, size, pos, 0x43, m, one_of(m, {48, 49, 50}));
}

// Select the device that the following data is for.
ZILT_API int zilt_cmd_select_peripheral_device(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x3D, n}, in_range(n, 1, 3));
}

// Print test pattern m on paper n.
ZILT_API int zilt_cmd_execute_test_print(uint32_t flags, uint8_t n, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    bool valid = one_of(n, {0, 1, 2, 48, 49, 50}) && one_of(m, {1, 2, 3, 49, 50, 51});
    return emit(flags, buf, size, pos, {0x1D, 0x28, 0x41, 0x02, 0x00, n, m}, valid);
}

// Select the print control mode.
ZILT_API int zilt_cmd_select_the_print_control_mode(uint32_t flags, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x30, m}, in_range(m, 0, 4) || in_range(m, 48, 52));
}

// Select in how many parts the thermal head is energised.
ZILT_API int zilt_cmd_select_the_number_of_parts_for_the_thermal_head_energizing(uint32_t flags, uint8_t m, uint8_t *buf,
                                                                                 uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x61, m},
                in_range(m, 0, 4) || in_range(m, 48, 52) || m == 128);
}

// Draw a line.
ZILT_API int zilt_cmd_draw_line(uint32_t flags, const uint8_t *data, uint8_t k, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return draw(flags, data, k, buf, size, pos, 0x30, 12);
}

// Draw a rectangle.
ZILT_API int zilt_cmd_draw_rectangle(uint32_t flags, const uint8_t *data, uint8_t k, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return draw(flags, data, k, buf, size, pos, 0x31, 14);
}

// Begin or end the definition of a macro.
ZILT_API int zilt_cmd_start_macro_definition(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x3A});
}

// Run the defined macro r times.
ZILT_API int zilt_cmd_execute_macro(uint32_t flags, uint8_t r, uint8_t t, uint8_t m, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x5E, r, t, m}, r >= 1 && m <= 1);
}

// Store printable bytes in the printer's NV user memory.
ZILT_API int zilt_cmd_write_to_nv_user_memory(uint32_t flags, int address, int count, const uint8_t *data, int k, uint8_t *buf,
                                              uint32_t size, uint32_t *pos)
{
    const uint64_t n = count_of(k);
    // The user memory takes printable bytes only (32 and above). The data is
    // scanned only once the command is known to fit: a call without room
    // fails on the room test and must not read k bytes it may not have.
    bool printable = room(buf, size, pos) < n + 10 ||
                     (data ? std::all_of(data, data + n, [](uint8_t c) { return c >= 32; }) : n == 0);
    bool valid = k >= 0 && printable && in_range(count, 1, 1024) && count == k;
    const uint32_t a = static_cast<uint32_t>(address);
    return emit_data(flags, buf, size, pos, {0x1C, 0x67, 0x31, 0x00, lo(a), lo(a >> 8), lo(a >> 16), lo(a >> 24), lo(count), hi(count)},
                     data, n, valid);
}

// Ask the printer for count bytes of its NV user memory.
ZILT_API int zilt_cmd_read_from_nv_user_memory(uint32_t flags, int address, int count, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    const uint32_t a = static_cast<uint32_t>(address);
    return emit(flags, buf, size, pos, {0x1C, 0x67, 0x32, 0x00, lo(a), lo(a >> 8), lo(a >> 16), lo(a >> 24), lo(count), hi(count)},
                in_range(count, 1, 80) && in_range(address, 0, 1023));
}

} // extern "C"
