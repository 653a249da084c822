// Character and text-format commands.
#include "emit.hpp"

#include <zilt/cmd_text.h>

using namespace zilt;

namespace {

// The three-state switches (off, on, on variant) take a number or its digit.
constexpr bool three_state(uint8_t n) { return one_of(n, {0, 1, 2, '0', '1', '2'}); }

} // namespace

extern "C" {

// Add n motion units of space right of every character.
ZILT_API int zilt_cmd_set_right_side_character_spacing(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x20, n});
}

// Set font, emphasis, double height and width and underline at once.
ZILT_API int zilt_cmd_select_print_modes(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x21, n});
}

// Switch between the resident and the user-defined character set.
ZILT_API int zilt_cmd_select_or_cancel_defined_charater_set(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x25, n});
}

// Download a 24-dot-high character of x columns for the codes c1 to c2.
ZILT_API int zilt_cmd_define_user_defined_characters(uint32_t flags, uint8_t c1, uint8_t c2, uint8_t x, const uint8_t *data,
                                                     uint8_t k, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    bool valid = k == 3 * x && in_range(c1, 32, 126) && in_range(c2, 32, 126) && c1 <= c2;
    return emit_data(flags, buf, size, pos, {0x1B, 0x26, 0x03, c1, c2, x}, data, k, valid);
}

// Turn underlining off, or on one or two dots thick.
ZILT_API int zilt_cmd_turn_underline_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x2D, n}, three_state(n));
}

// Delete the user-defined character with code n.
ZILT_API int zilt_cmd_cancel_user_defined_characters(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x3F, n}, in_range(n, 32, 126));
}

// Turn emphasised (bold) printing on or off.
ZILT_API int zilt_cmd_turn_emphasized_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x45, n});
}

// Turn double-strike printing on or off.
ZILT_API int zilt_cmd_turn_double_strike_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x47, n});
}

// Choose font A or font B.
ZILT_API int zilt_cmd_select_character_font(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x4D, n}, one_of(n, {0, 1, '0', '1'}));
}

// Choose the national variant of the character set.
ZILT_API int zilt_cmd_select_an_international_character_set(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x52, n}, in_range(n, 0, 15));
}

// Turn 90-degree clockwise rotation of characters on or off.
ZILT_API int zilt_cmd_turn90_clockwise_rotation_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x56, n}, three_state(n));
}

// Choose the code page of the upper half of the character table.
ZILT_API int zilt_cmd_select_character_code_table(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x74, n});
}

// Turn upside-down printing on or off.
ZILT_API int zilt_cmd_turn_upside_down_print_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1B, 0x7B, n});
}

// Enlarge characters: width factor in bits 4-6, height factor in bits 0-2.
ZILT_API int zilt_cmd_select_character_size(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x21, n}, (n & 0x88) == 0);
}

// Turn white-on-black printing on or off.
ZILT_API int zilt_cmd_turn_white_black_reverse_print_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size,
                                                                 uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x42, n});
}

// Turn smoothing of enlarged characters on or off.
ZILT_API int zilt_cmd_turn_smoothing_mode_on_off(uint32_t flags, uint8_t n, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1D, 0x62, n});
}

// Enter double-byte (kanji) character mode.
ZILT_API int zilt_cmd_select_kanji_character_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1C, 0x26});
}

// Leave double-byte (kanji) character mode.
ZILT_API int zilt_cmd_cancel_kanji_character_mode(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)
{
    return emit(flags, buf, size, pos, {0x1C, 0x2E});
}

} // extern "C"
