// Character and text-format commands.
#include "emit.hpp"

#include <zilt/cmd_text.h>

using namespace zilt;

extern "C" {

// Builds the ESC/POS commands that set character spacing, fonts, sizes, styles and character sets.
// Each function makes one call to emit() or emit_data(), and no record is kept of the mode chosen.
// Where a function passes a validity test, a bad setting is refused with ZILT_ERR_PARAM; elsewhere
// n goes out as given. The test comes after those for command set and room, so a bad setting with
// a full buffer reports ZILT_ERR_BUFFER.
ZILT_API int zilt_cmd_set_right_side_character_spacing(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, ' ', n});
}

ZILT_API int zilt_cmd_select_print_modes(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, '!', n});
}

ZILT_API int zilt_cmd_select_or_cancel_defined_charater_set(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, '%', n});
}

ZILT_API int zilt_cmd_define_user_defined_characters(uint32_t flags, uint8_t c1, uint8_t c2, uint8_t x, const uint8_t *data,
                                                     uint8_t k, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // The data must be 3 bytes for each unit of x: x = 12 needs k = 36, and the command takes 6 +
    // 36 = 42 bytes. The product is an int and does not wrap, so x above 85 can match no 8-bit k.
    bool valid = k == 3 * x && in_range(c1, 32, 126) && in_range(c2, 32, 126) && c1 <= c2;
    return emit_data(flags, buf, size, pos, {ESC, '&', 0x03, c1, c2, x}, data, k, valid);
}

ZILT_API int zilt_cmd_turn_underline_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // An accepted digit is sent unchanged: '1' goes out as 0x31, not 0x01.
    return emit(flags, buf, size, pos, {ESC, '-', n}, number_or_digit(n, 0, 2));
}

ZILT_API int zilt_cmd_cancel_user_defined_characters(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // The same code range that the define command accepts for c1 and c2.
    return emit(flags, buf, size, pos, {ESC, '?', n}, in_range(n, 32, 126));
}

ZILT_API int zilt_cmd_turn_emphasized_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'E', n});
}

ZILT_API int zilt_cmd_turn_double_strike_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'G', n});
}

ZILT_API int zilt_cmd_select_character_font(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'M', n}, number_or_digit(n, 0, 1));
}

ZILT_API int zilt_cmd_select_an_international_character_set(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // Only plain numbers pass here: the digit '0' is 48 and is refused.
    return emit(flags, buf, size, pos, {ESC, 'R', n}, in_range(n, 0, 15));
}

ZILT_API int zilt_cmd_turn90_clockwise_rotation_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 'V', n}, number_or_digit(n, 0, 2));
}

ZILT_API int zilt_cmd_select_character_code_table(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, 't', n});
}

ZILT_API int zilt_cmd_turn_upside_down_print_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {ESC, '{', n});
}

ZILT_API int zilt_cmd_select_character_size(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    // Bits 3 and 7 must be clear, which holds each half of n to 0 to 7: 0x11 and 0x77 pass, 0x08
    // and 0x80 are refused.
    return emit(flags, buf, size, pos, {GS, '!', n}, (n & 0x88) == 0);
}

ZILT_API int zilt_cmd_turn_white_black_reverse_print_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size,
                                                                 uint32_t *pos)
{
    return emit(flags, buf, size, pos, {GS, 'B', n});
}

ZILT_API int zilt_cmd_turn_smoothing_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {GS, 'b', n});
}

ZILT_API int zilt_cmd_select_kanji_character_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {FS, '&'});
}

ZILT_API int zilt_cmd_cancel_kanji_character_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {FS, '.'});
}

} // extern "C"
