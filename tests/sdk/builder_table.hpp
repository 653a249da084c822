// Every public command builder with a generator of random parameters for it.
// Shared by the property test of the builders and by the decoder's test that
// lists a command of every builder.
#pragma once

#include <zilt/zilt.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace zilt_test {

// Sizes the test offers; the data the builders read is just as large, so a
// builder that reads past what it copies runs off the end (and AddressSanitizer
// sees it).
constexpr uint32_t largest_size = 70000;

// Random parameters, biased towards the values where builders change their
// mind: small numbers, ASCII digits, key codes and range ends.
struct Gen {
    // The only state behind the random values. Each draw advances it, so adding, dropping or
    // reordering a draw changes what the same seed yields from then on. A copied Gen replays the
    // same values as the one it was copied from.
    std::mt19937 rng;

    // The engine's sequence for a seed is fixed by the C++ standard, but how the distributions map
    // it to a range is not, so a seed reproduces a run with the same standard library and may give
    // other values with another.
    explicit Gen(uint32_t seed) : rng(seed) {}

    // Gives 0 to n - 1, each equally likely. n must be at least 1: with 0 the subtraction wraps to
    // the largest uint32_t and the result can be any 32-bit value.
    uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }
    // N is deduced from the array, so an entry can be added to an edge table without touching the
    // draw. Every entry has the same chance, and listing a value twice doubles its odds.
    template <class T, size_t N> T pick(const T (&set)[N]) { return set[below(N)]; }
    // Both ends are included, unlike below(). lo must not exceed hi, which the distribution takes
    // as a precondition and does not check.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Draws a range first and then a value in it. The values are drawn as 32-bit numbers and cast
    // down, because the standard does not allow uniform_int_distribution over uint8_t.
    uint8_t u8()
    {
        // 31 and 32 lie on either side of the lower end of printable ASCII, 126 and 127 on either
        // side of its upper end, and 255 is the largest byte.
        static const uint8_t edges[] = {31, 32, 65, 126, 127, 0x77, 0x80, 0x88, 0x08, 255};
        // Ten equally likely outcomes, so every case label is worth 10 percent: 40 for 0 to 4, 20
        // for the digits, 10 for the edges and 30 for the full byte range.
        switch (below(10)) {
        case 0: case 1: case 2: case 3: return static_cast<uint8_t>(below(5));
        // 48 is the character '0', so this gives '0' to '4', the digit forms of the small numbers
        // in the case above.
        case 4: case 5: return static_cast<uint8_t>(48 + below(5));
        case 6: return pick(edges);
        default: return static_cast<uint8_t>(below(256));
        }
    }

    // Parameters that builders take as int, including values that do not fit the one or two bytes
    // a command may have for them. Negative numbers come up in three of the four ranges, so
    // callers must not assume a valid size or position.
    int i32()
    {
        // Mostly neighbours on both sides of a limit: 255 and 256 for one byte, 65535 and 65536
        // for two unsigned bytes, 32767 and 32768 or -32768 and -32769 for two signed ones. A
        // check that is off by one shows up only at such values.
        static const int edges[] = {0, 1, -1, 255, 256, 1024, 1025, 2047, 2048, 2303, 2304, 8192, 8193,
                                    32767, 32768, -32768, -32769, 65535, 65536, INT_MAX, INT_MIN};
        switch (below(10)) {
        case 0: case 1: case 2: return between(-2, 10);
        case 3: case 4: return between(0, 300);
        case 5: case 6: return pick(edges);
        // Takes all 32 bits of the engine's output. Results above INT_MAX turn negative in the
        // cast, for example 0xFFFFFFFF becomes -1, so about half of these values are below zero.
        default: return static_cast<int>(rng());
        }
    }

    // Image sizes in dots or bytes.
    int dim()
    {
        static const int edges[] = {0, 1, 127, 128, 129, 831, 832, 1662, 1663, 2047, 2048, 2303, 2304, 2305, 8192, 8193};
        switch (below(10)) {
        // Half of the sizes are 1 to 24, which covers every remainder modulo 8 and so every amount
        // of padding in the last byte. Two such sizes also keep an image small: 24 by 24 dots
        // takes 24 * 3 = 72 bytes.
        case 0: case 1: case 2: case 3: case 4: return between(1, 24);
        // Large sizes can describe more data than a block from data() holds: 2400 by 2400 dots is
        // 2400 * 300 = 720000 bytes against 70000. A builder has to turn such a call down before
        // it reads that far.
        case 5: case 6: return between(0, 2400);
        case 7: case 8: return pick(edges);
        // One draw in ten may be negative or huge, so code that multiplies two sizes must use a
        // type wider than int, as the rows of the table do with long long.
        default: return i32();
        }
    }

    // Data counts: often small, sometimes at the two- and four-byte count edge.
    int count()
    {
        // 65535 is the largest count two bytes can hold. 65524 and 65525 fall on either side of
        // that limit once 11 is added: 65524 + 11 = 65535 still fits, 65525 + 11 = 65536 does not.
        static const int edges[] = {0, -1, 65524, 65525, 65535, 65536, INT_MAX, INT_MIN};
        switch (below(10)) {
        case 0: case 1: case 2: return between(0, 16);
        case 3: case 4: case 5: return between(0, 600);
        case 6: return pick(edges);
        // Through i32() a count can be negative or far beyond the 70000 bytes of a data block. The
        // count is therefore no promise about how much may be read.
        default: return i32();
        }
    }
    // For counts that are passed as a single byte. Half the draws are 0 to 16, the other half
    // spread over 0 to 255, so short lists are common and the largest count still turns up.
    uint8_t count8() { return below(2) ? static_cast<uint8_t>(below(17)) : static_cast<uint8_t>(below(256)); }

    // The count a builder expects for its sizes, most of the time.
    int like(long long expected) { return below(10) < 7 && expected >= INT_MIN && expected <= INT_MAX ? int(expected) : count(); }

    // Three draws in four are printable ASCII, 32 to 126, so a pair of key codes lies wholly in
    // that range at least 9 times in 16. The rest comes from u8() and may fall outside it.
    uint8_t key() { return below(4) ? static_cast<uint8_t>(between(32, 126)) : u8(); }
    // Three draws in four are 1 or 2; the remainder is any byte u8() gives, including 0 and 255.
    uint8_t scale() { return below(4) ? static_cast<uint8_t>(between(1, 2)) : u8(); }

    // Data blocks: binary, printable text or digits (bar codes and NV memory
    // take only some bytes), or none at all.
    const uint8_t *data()
    {
        // Builds one block from a function of the index. The blocks are static, so they are filled
        // once, shared by every Gen, and the pointers handed out stay valid after the Gen is gone.
        static const auto block = [](auto byte) {
            // The size is exactly largest_size, with no spare bytes: padding here would let a read
            // past the end go unnoticed.
            std::vector<uint8_t> d(largest_size);
            for (size_t i = 0; i < d.size(); ++i)
                d[i] = static_cast<uint8_t>(byte(i));
            return d;
        };
        // 13 is odd, so each run of 256 bytes holds every byte value once, control codes and zero
        // included. It starts 5, 18, 31.
        static const std::vector<uint8_t> binary = block([](size_t i) { return i * 13 + 5; });
        // The remainder is 0 to 94, so every byte is 32 to 126. 7 and 95 share no factor, so all
        // 95 printable characters occur before the pattern repeats; it starts 32, 39, 46.
        static const std::vector<uint8_t> text = block([](size_t i) { return 32 + (i * 7) % 95; });
        static const std::vector<uint8_t> digits = block([](size_t i) { return '0' + i % 10; });
        // Twenty equally likely outcomes: 10 percent null, 30 text, 15 digits and 45 binary.
        switch (below(20)) {
        // The pointer is drawn independently of the count, so null occurs together with a count of
        // 0 as well as with a positive one, and builders meet both.
        case 0: case 1: return nullptr;
        case 2: case 3: case 4: case 5: case 6: case 7: return text.data();
        case 8: case 9: case 10: return digits.data();
        default: return binary.data();
        }
    }
};

using Call = int (*)(Gen &g, uint32_t f, uint8_t *b, uint32_t s, uint32_t *p);

// One row of the table. Rows are filled by position, so a new field belongs at the end with a
// default; otherwise the rows that spell out the later fields would change meaning.
struct Builder {
    const char *name;
    // Draws fresh parameters from g on each call and passes f, b, s and p through unchanged, so
    // calling it again with the same g tests other parameters. To repeat a call exactly, start
    // from a Gen in the same state.
    Call call;
    // Stays 0 unless a row names it. A check of the bytes after the advanced position has to leave
    // this many out.
    uint32_t tail = 0;       // bytes it may write past the advanced position (a terminating zero)
    // Where this is set, bytes before the advanced position may still hold what the buffer had
    // earlier, so a test cannot expect all of them to be written.
    bool reserves = false;   // may advance over bytes it leaves for the caller to fill
};

// The lambda captures nothing, which is what lets it convert to the plain function pointer Call.
// Bodies use the names g, f, b, s and p directly. The macro is variadic because braces do not
// shield commas from the preprocessor, and the cast to void avoids an unused parameter warning in
// rows that draw nothing.
#define CALL(...) [](Gen & g, uint32_t f, uint8_t * b, uint32_t s, uint32_t * p) -> int { (void)g; __VA_ARGS__ }
// For builders whose parameters do not depend on each other. __VA_OPT__ adds the comma only when
// there are arguments: without any the call is fn(f, b, s, p), with g.u8() it is fn(f, g.u8(), b,
// s, p). The order in which several arguments are drawn is up to the compiler, so a seed may give
// them other values elsewhere.
#define ROW(fn, ...) {#fn, CALL(return fn(f __VA_OPT__(, ) __VA_ARGS__, b, s, p);)}

// Rows whose count depends on other parameters are written out with CALL and draw those into
// locals first. For graphics 9 dots wide and 10 high the raster form expects 10 * ((9 + 7) / 8) =
// 20 bytes, the column form 9 * ((10 + 7) / 8) = 18. The product is long long so that like() can
// see when it does not fit an int.
const Builder builders[] = {
    // <zilt/cmd.h>: the filter's commands.
    ROW(zilt_cmd_print_and_return_standard_mode),
    ROW(zilt_cmd_print_and_feed_paper, g.i32()),
    ROW(zilt_cmd_set_line_spacing, g.u8()),
    ROW(zilt_cmd_select_justification, g.u8()),
    ROW(zilt_cmd_set_left_margin, g.i32()),
    ROW(zilt_cmd_print_the_specified_NV_graphics_data_gmode, g.u8(), g.u8(), g.u8(), g.u8()),
    {"zilt_cmd_print_raster_img_cmd_header", CALL(return zilt_cmd_print_raster_img_cmd_header(f, g.i32(), g.dim(), g.dim(), b, s, p);),
     1},
    ROW(zilt_cmd_select_cut_mode_and_cut_paper, g.u8()),
    ROW(zilt_cmd_beep_integrated_beeper, g.u8(), g.u8(), g.u8()),
    ROW(zilt_cmd_generate_pulse, g.u8(), g.u8(), g.u8()),
    ROW(zilt_cmd_select_the_print_density, g.u8()),
    ROW(zilt_cmd_select_the_print_speed, g.u8()),

    // <zilt/cmd_print.h>
    ROW(zilt_cmd_print_and_line_feed),
    ROW(zilt_cmd_print_and_carriage_return),
    ROW(zilt_cmd_print_data_in_page_mode),
    ROW(zilt_cmd_print_and_reverse_feed, g.u8()),
    ROW(zilt_cmd_print_and_feed_n_line, g.i32()),
    ROW(zilt_cmd_print_and_reverse_feed_n_line, g.i32()),
    ROW(zilt_cmd_select_default_line_spacing),
    ROW(zilt_cmd_cancel_print_data_in_page_mode),
    ROW(zilt_cmd_horizontal_tab),

    // <zilt/cmd_text.h>
    ROW(zilt_cmd_set_right_side_character_spacing, g.u8()),
    ROW(zilt_cmd_select_print_modes, g.u8()),
    ROW(zilt_cmd_turn_underline_mode_on_off, g.u8()),
    ROW(zilt_cmd_turn_emphasized_mode_on_off, g.u8()),
    ROW(zilt_cmd_turn_double_strike_mode_on_off, g.u8()),
    ROW(zilt_cmd_select_character_font, g.u8()),
    ROW(zilt_cmd_select_character_size, g.u8()),
    ROW(zilt_cmd_select_or_cancel_defined_charater_set, g.u8()),
    {"zilt_cmd_define_user_defined_characters", CALL({
         uint8_t c1 = g.u8(), c2 = g.u8(), x = static_cast<uint8_t>(g.below(90));
         uint8_t k = g.below(4) ? static_cast<uint8_t>(3 * x) : g.count8();
         return zilt_cmd_define_user_defined_characters(f, c1, c2, x, g.data(), k, b, s, p);
     })},
    ROW(zilt_cmd_cancel_user_defined_characters, g.u8()),
    ROW(zilt_cmd_select_an_international_character_set, g.u8()),
    ROW(zilt_cmd_select_character_code_table, g.u8()),
    ROW(zilt_cmd_select_kanji_character_mode),
    ROW(zilt_cmd_cancel_kanji_character_mode),
    ROW(zilt_cmd_turn90_clockwise_rotation_mode_on_off, g.u8()),
    ROW(zilt_cmd_turn_upside_down_print_mode_on_off, g.u8()),
    ROW(zilt_cmd_turn_white_black_reverse_print_mode_on_off, g.u8()),
    ROW(zilt_cmd_turn_smoothing_mode_on_off, g.u8()),

    // <zilt/cmd_position.h>
    ROW(zilt_cmd_set_absolute_print_position, g.i32()),
    ROW(zilt_cmd_set_relative_print_position, g.i32()),
    ROW(zilt_cmd_set_horizontal_tab_positions, g.data(), g.count8()),
    ROW(zilt_cmd_set_print_area_width, g.i32()),
    ROW(zilt_cmd_set_print_position_to_the_beginning_of_print_line, g.u8()),
    ROW(zilt_cmd_set_horizontal_and_vertical_motion_units, g.u8(), g.u8()),
    ROW(zilt_cmd_select_page_mode),
    ROW(zilt_cmd_select_standard_mode),
    ROW(zilt_cmd_select_print_direction_in_page_mode, g.u8()),
    ROW(zilt_cmd_set_print_area_in_page_mode, g.i32(), g.i32(), g.i32(), g.i32()),
    ROW(zilt_cmd_set_absolute_vertical_print_position_in_page_mode, g.i32()),
    ROW(zilt_cmd_set_relative_vertical_print_position_in_page_mode, g.i32()),

    // <zilt/cmd_image.h>
    {"zilt_cmd_select_bit_image_mode", CALL({
         static const uint8_t modes[] = {0, 1, 32, 33};
         uint8_t m = g.below(2) ? g.pick(modes) : g.u8();
         int n = g.dim();
         int k = g.like(static_cast<long long>(n) * (m == 33 ? 3 : 1) * (m % 2 ? 2 : 1));
         return zilt_cmd_select_bit_image_mode(f, m, n, g.data(), k, b, s, p);
     }),
     0, true},
    ROW(zilt_cmd_print_NV_bit_image, g.u8(), g.u8()),
    ROW(zilt_cmd_define_nv_bit_image_fmode, g.u8(), g.data(), g.count()),
    {"zilt_cmd_define_downloaded_bit_image", CALL({
         uint8_t x = g.u8(), y = g.u8();
         return zilt_cmd_define_downloaded_bit_image(f, x, y, g.data(), g.like(8 * x * y), b, s, p);
     })},
    ROW(zilt_cmd_print_downloaded_bit_image, g.u8()),
    ROW(zilt_cmd_print_raster_bit_image, g.i32(), g.dim(), g.dim(), g.data()),
    ROW(zilt_cmd_transmit_the_NV_graphics_memory_capacity_gmode),
    ROW(zilt_cmd_set_the_reference_dot_density_for_graphics_gmode, g.u8()),
    ROW(zilt_cmd_transmit_the_remaining_capacity_of_the_NV_graphics_memory_gmode),
    ROW(zilt_cmd_transmit_the_remaining_capacity_of_the_download_graphics_memory_gmode),
    ROW(zilt_cmd_transmit_the_key_code_list_for_defined_NV_graphics_gmode),
    ROW(zilt_cmd_delete_all_NV_graphics_data_gmode),
    ROW(zilt_cmd_delete_the_specified_NV_graphics_data_gmode, g.key(), g.key()),
// Graphics definitions: key code, width, height and (mostly) the matching count.
#define DEFINE_ROW(fn, raster)                                                                             \
    {#fn, CALL({                                                                                           \
         uint8_t kc1 = g.key(), kc2 = g.key();                                                             \
         int w = g.dim(), h = g.dim();                                                                     \
         long long k = raster ? h * ((w + 7LL) / 8) : w * ((h + 7LL) / 8);                                 \
         return fn(f, kc1, kc2, w, h, g.data(), g.like(k), b, s, p);                                       \
     })}
    DEFINE_ROW(zilt_cmd_define_the_NV_graphics_data_raster_gmode, true),
    DEFINE_ROW(zilt_cmd_define_the_NV_graphics_data_column_gmode, false),
    ROW(zilt_cmd_transmit_the_key_code_list_for_defined_download_graphics_gmode),
    ROW(zilt_cmd_delete_all_memory_graphics_data_gmode),
    ROW(zilt_cmd_delete_the_specified_download_memory_graphics_data_gmode, g.key(), g.key()),
    DEFINE_ROW(zilt_cmd_define_the_downloaded_graphics_data_raster_gmode, true),
    DEFINE_ROW(zilt_cmd_define_the_downloaded_graphics_data_column_gmode, false),
    ROW(zilt_cmd_print_the_specified_downloaded_graphics_data_gmode, g.key(), g.key(), g.u8(), g.u8()),
    ROW(zilt_cmd_print_the_graphics_data_in_the_print_buffer_gmode),
#define STORE_ROW(fn, raster)                                                                              \
    {#fn, CALL({                                                                                           \
         uint8_t bx = g.scale(), by = g.scale();                                                           \
         int w = g.dim(), h = g.dim();                                                                     \
         long long k = raster ? h * ((w + 7LL) / 8) : w * ((h + 7LL) / 8);                                 \
         return fn(f, bx, by, w, h, g.data(), g.like(k), b, s, p);                                         \
     })}
    STORE_ROW(zilt_cmd_store_the_graphics_data_in_the_print_buffer_raster_gmode, true),
    STORE_ROW(zilt_cmd_store_the_graphics_data_in_the_print_buffer_column_gmode, false),
#undef STORE_ROW
#undef DEFINE_ROW

    // <zilt/cmd_status.h>
    ROW(zilt_cmd_transmit_printer_version),
    ROW(zilt_cmd_usb_ctl, g.i32()),
    ROW(zilt_cmd_transmit_real_time_status, g.u8()),
    ROW(zilt_cmd_transmit_peripheral_device_status),
    ROW(zilt_cmd_transmit_paper_sensor_status),
    ROW(zilt_cmd_enable_disable_ASB, g.u8()),
    ROW(zilt_cmd_transmit_status, g.i32()),
    ROW(zilt_cmd_send_real_time_request_to_printer, g.u8()),
    ROW(zilt_cmd_generate_pulse_in_real_time, g.u8(), g.i32()),
    ROW(zilt_cmd_execute_power_off_sequence),
    ROW(zilt_cmd_transmit_specified_status_in_real_time, g.u8()),
    ROW(zilt_cmd_clear_buffer),
    {"zilt_cmd_enable_real_time_command", CALL({
         uint8_t count = g.below(2) ? static_cast<uint8_t>(3 + 2 * g.below(2)) : g.u8();
         uint8_t k = g.below(4) ? static_cast<uint8_t>(count - 1) : g.count8();
         return zilt_cmd_enable_real_time_command(f, count, g.data(), k, b, s, p);
     })},
    ROW(zilt_cmd_transmit_printer_id, g.u8()),

    // <zilt/cmd_barcode.h>
    ROW(zilt_cmd_select_print_position_HRI_characters, g.u8()),
    ROW(zilt_cmd_select_font_HRI_characters, g.u8()),
    ROW(zilt_cmd_set_bar_code_height, g.u8()),
    ROW(zilt_cmd_set_bar_code_width, g.u8()),
    ROW(zilt_cmd_print_bar_code, g.i32(), g.data(), g.count()),
    ROW(zilt_cmd_pdf417_set_the_number_of_columns_in_the_data_region, g.u8()),
    ROW(zilt_cmd_pdf417_set_the_number_of_rows, g.u8()),
    ROW(zilt_cmd_pdf417_set_the_width_of_the_module, g.u8()),
    ROW(zilt_cmd_pdf417_set_the_row_height, g.u8()),
    ROW(zilt_cmd_pdf417_set_the_error_correction_level, g.u8(), g.u8()),
    ROW(zilt_cmd_pdf417_select_the_options, g.u8()),
    ROW(zilt_cmd_pdf417_store_the_data_in_the_symbol_storage_area, g.data(), g.count()),
    ROW(zilt_cmd_pdf417_print_the_symbol_data_in_the_symbol_storage_area),
    ROW(zilt_cmd_pdf417_transmit_the_size_information_of_the_symbol_data_in_the_symbol_storage_area),
    ROW(zilt_cmd_qr_select_the_model, g.u8()),
    ROW(zilt_cmd_qr_set_the_size_of_module, g.u8()),
    ROW(zilt_cmd_qr_select_the_error_correction_level, g.u8()),
    ROW(zilt_cmd_qr_store_the_data_in_the_symbol_storage_area, g.data(), g.count()),
    ROW(zilt_cmd_qr_print_the_symbol_data_in_the_symbol_storage_area),
    ROW(zilt_cmd_qr_transmit_the_size_information_of_the_symbol_data_in_the_symbol_storage_area),

    // <zilt/cmd_mechanism.h>
    ROW(zilt_cmd_initialize_printer),
    ROW(zilt_cmd_return_home),
    ROW(zilt_cmd_select_unidirectional_print_mode, g.u8()),
    ROW(zilt_cmd_partial_cut_one_point_left_uncut),
    ROW(zilt_cmd_partial_cut_three_point_left_uncut),
    ROW(zilt_cmd_select_cut_mode_and_feed_paper, g.u8(), g.u8()),
    ROW(zilt_cmd_feed_paper_to_the_label_peeling_position, g.u8()),
    ROW(zilt_cmd_feed_paper_to_the_cutting_position, g.u8()),
    ROW(zilt_cmd_feed_paper_to_the_print_starting_position, g.u8()),
    ROW(zilt_cmd_select_peripheral_device, g.u8()),
    ROW(zilt_cmd_execute_test_print, g.u8(), g.u8()),
    ROW(zilt_cmd_select_the_print_control_mode, g.u8()),
    ROW(zilt_cmd_select_the_number_of_parts_for_the_thermal_head_energizing, g.u8()),
    ROW(zilt_cmd_draw_line, g.data(), g.count8()),
    ROW(zilt_cmd_draw_rectangle, g.data(), g.count8()),
    ROW(zilt_cmd_start_macro_definition),
    ROW(zilt_cmd_execute_macro, g.u8(), g.u8(), g.u8()),
    {"zilt_cmd_write_to_nv_user_memory", CALL({
         int address = g.i32(), k = g.count();
         int count = g.below(4) ? k : g.i32();
         return zilt_cmd_write_to_nv_user_memory(f, address, count, g.data(), k, b, s, p);
     })},
    ROW(zilt_cmd_read_from_nv_user_memory, g.i32(), g.i32()),

    // <zilt/cmd_card.h>
    ROW(zilt_cmd_set_1track_card_reader_mode),
    ROW(zilt_cmd_set_2track_card_reader_mode),
    ROW(zilt_cmd_set_1_2track_card_reader_mode),
    ROW(zilt_cmd_set_123track_card_reader_mode),
    ROW(zilt_cmd_set_3track_card_reader_mode),
    ROW(zilt_cmd_cancel_track_card_reader_mode),
    ROW(zilt_cmd_selecting_mode_of_reading_smart_card),
    ROW(zilt_cmd_selecting_mode_of_operate_smart_card, g.u8()),
    ROW(zilt_cmd_cancel_the_mode_of_read_smart_card),
    ROW(zilt_cmd_get_random_data_from_smart_card),
    ROW(zilt_cmd_smart_card_select_file, g.data(), g.count()),
    ROW(zilt_cmd_smart_card_get_response, g.u8()),
    ROW(zilt_cmd_smart_card_read_record, g.u8(), g.u8(), g.u8()),
    ROW(zilt_cmd_eh_reset),
    ROW(zilt_cmd_eh_set_default_configuration),
    ROW(zilt_cmd_eh_request_attestation_data),
    ROW(zilt_cmd_eh_set_encryption_type, g.u8()),
    ROW(zilt_cmd_eh_enable, g.u8()),
    ROW(zilt_cmd_eh_set_encryption_mode, g.u8()),
    ROW(zilt_cmd_eh_return_all_track_data),
    ROW(zilt_cmd_eh_set_encryption_all_track),
    ROW(zilt_cmd_eh_send_attestation_data, g.data(), g.count8()),
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Builder.
// Without it a failing parameterized test would show the raw bytes of the struct instead of the
// builder's name. It is inline because more than one source file includes this header.
inline void PrintTo(const Builder &b, std::ostream *os) { *os << b.name; }

} // namespace zilt_test
