// Byte-exact tests of the character and text-format commands.
#include "cmd_table.hpp"

namespace {

using namespace cmdtest;

#define UDC(c1, c2, x, k) B(zilt_cmd_define_user_defined_characters(f, c1, c2, x, pattern(), k, b, s, p))

const Case cases[] = {
    // Commands that send any byte.
    {"ESC SP spacing", ESC, B(zilt_cmd_set_right_side_character_spacing(f, 255, b, s, p)), 3, 0, {0x1B, 0x20, 0xFF}},
    {"ESC ! print modes", ESC, B(zilt_cmd_select_print_modes(f, 0xB9, b, s, p)), 3, 0, {0x1B, 0x21, 0xB9}},
    {"ESC % defined set", ESC, B(zilt_cmd_select_or_cancel_defined_charater_set(f, 1, b, s, p)), 3, 0, {0x1B, 0x25, 1}},
    {"ESC E", ESC, B(zilt_cmd_turn_emphasized_mode_on_off(f, 0x80, b, s, p)), 3, 0, {0x1B, 0x45, 0x80}},
    {"ESC G", ESC, B(zilt_cmd_turn_double_strike_mode_on_off(f, 1, b, s, p)), 3, 0, {0x1B, 0x47, 1}},
    {"ESC t", ESC, B(zilt_cmd_select_character_code_table(f, 255, b, s, p)), 3, 0, {0x1B, 0x74, 255}},
    {"ESC brace upside down", ESC, B(zilt_cmd_turn_upside_down_print_mode_on_off(f, 0, b, s, p)), 3, 0, {0x1B, 0x7B, 0}},
    {"GS B", ESC, B(zilt_cmd_turn_white_black_reverse_print_mode_on_off(f, 1, b, s, p)), 3, 0, {0x1D, 0x42, 1}},
    {"GS b", ESC, B(zilt_cmd_turn_smoothing_mode_on_off(f, 1, b, s, p)), 3, 0, {0x1D, 0x62, 1}},
    {"FS & kanji on", ESC, B(zilt_cmd_select_kanji_character_mode(f, b, s, p)), 2, 0, {0x1C, 0x26}},
    {"FS . kanji off", ESC, B(zilt_cmd_cancel_kanji_character_mode(f, b, s, p)), 2, 0, {0x1C, 0x2E}},
    {"kanji off short room", ESC, B(zilt_cmd_cancel_kanji_character_mode(f, b, s, p)), 1, ZILT_ERR_BUFFER, {}},
    {"ESC SP short room", ESC, B(zilt_cmd_set_right_side_character_spacing(f, 1, b, s, p)), 2, ZILT_ERR_BUFFER, {}},
    // Underline and rotation: 0-2 as numbers or digits.
    {"underline 2", ESC, B(zilt_cmd_turn_underline_mode_on_off(f, 2, b, s, p)), 3, 0, {0x1B, 0x2D, 2}},
    {"underline 50", ESC, B(zilt_cmd_turn_underline_mode_on_off(f, 50, b, s, p)), 3, 0, {0x1B, 0x2D, 0x32}},
    {"underline 3", ESC, B(zilt_cmd_turn_underline_mode_on_off(f, 3, b, s, p)), 3, ZILT_ERR_PARAM, {}},
    {"underline 51", ESC, B(zilt_cmd_turn_underline_mode_on_off(f, 51, b, s, p)), 3, ZILT_ERR_PARAM, {}},
    {"underline 51 short room", ESC, B(zilt_cmd_turn_underline_mode_on_off(f, 51, b, s, p)), 2, ZILT_ERR_BUFFER, {}},
    {"rotate 48", ESC, B(zilt_cmd_turn90_clockwise_rotation_mode_on_off(f, 48, b, s, p)), 3, 0, {0x1B, 0x56, 48}},
    {"rotate 47", ESC, B(zilt_cmd_turn90_clockwise_rotation_mode_on_off(f, 47, b, s, p)), 3, ZILT_ERR_PARAM, {}},
    {"rotate 3", ESC, B(zilt_cmd_turn90_clockwise_rotation_mode_on_off(f, 3, b, s, p)), 3, ZILT_ERR_PARAM, {}},
    // Font: 0, 1 and their digits.
    {"font 49", ESC, B(zilt_cmd_select_character_font(f, 49, b, s, p)), 3, 0, {0x1B, 0x4D, 49}},
    {"font 2", ESC, B(zilt_cmd_select_character_font(f, 2, b, s, p)), 3, ZILT_ERR_PARAM, {}},
    {"font 50", ESC, B(zilt_cmd_select_character_font(f, 50, b, s, p)), 3, ZILT_ERR_PARAM, {}},
    // International set 0-15, cancelled character 32-126.
    {"charset 15", ESC, B(zilt_cmd_select_an_international_character_set(f, 15, b, s, p)), 3, 0, {0x1B, 0x52, 15}},
    {"charset 16", ESC, B(zilt_cmd_select_an_international_character_set(f, 16, b, s, p)), 3, ZILT_ERR_PARAM, {}},
    {"cancel udc 32", ESC, B(zilt_cmd_cancel_user_defined_characters(f, 32, b, s, p)), 3, 0, {0x1B, 0x3F, 32}},
    {"cancel udc 126", ESC, B(zilt_cmd_cancel_user_defined_characters(f, 126, b, s, p)), 3, 0, {0x1B, 0x3F, 126}},
    {"cancel udc 31", ESC, B(zilt_cmd_cancel_user_defined_characters(f, 31, b, s, p)), 3, ZILT_ERR_PARAM, {}},
    {"cancel udc 127", ESC, B(zilt_cmd_cancel_user_defined_characters(f, 127, b, s, p)), 3, ZILT_ERR_PARAM, {}},
    // Character size: each factor 0-7.
    {"size 0x77", ESC, B(zilt_cmd_select_character_size(f, 0x77, b, s, p)), 3, 0, {0x1D, 0x21, 0x77}},
    {"size 0x08", ESC, B(zilt_cmd_select_character_size(f, 0x08, b, s, p)), 3, ZILT_ERR_PARAM, {}},
    {"size 0x80", ESC, B(zilt_cmd_select_character_size(f, 0x80, b, s, p)), 3, ZILT_ERR_PARAM, {}},
    // User-defined characters: k = 3 x, codes 32-126, c1 <= c2.
    {"udc one char", ESC, UDC(0x41, 0x41, 12, 36), 42, 0, with_pattern({0x1B, 0x26, 0x03, 0x41, 0x41, 0x0C}, 36)},
    {"udc range", ESC, UDC(0x20, 0x7E, 85, 255), 261, 0, with_pattern({0x1B, 0x26, 0x03, 0x20, 0x7E, 85}, 255)},
    {"udc no columns", ESC, UDC(0x41, 0x41, 0, 0), 6, 0, {0x1B, 0x26, 0x03, 0x41, 0x41, 0x00}},
    {"udc 35 bytes", ESC, UDC(0x41, 0x41, 12, 35), 64, ZILT_ERR_PARAM, {}},
    {"udc width 86", ESC, UDC(0x41, 0x41, 86, 2), 64, ZILT_ERR_PARAM, {}},
    {"udc c1 > c2", ESC, UDC(0x42, 0x41, 12, 36), 64, ZILT_ERR_PARAM, {}},
    {"udc c1 0x7F", ESC, UDC(0x7F, 0x7F, 12, 36), 64, ZILT_ERR_PARAM, {}},
    {"udc c1 0x1F", ESC, UDC(0x1F, 0x41, 12, 36), 64, ZILT_ERR_PARAM, {}},
    {"udc c2 0x7F", ESC, UDC(0x41, 0x7F, 12, 36), 64, ZILT_ERR_PARAM, {}},
    {"udc 41 bytes room", ESC, UDC(0x41, 0x41, 12, 36), 41, ZILT_ERR_BUFFER, {}},
    {"udc room before params", ESC, UDC(0x7F, 0x41, 12, 35), 40, ZILT_ERR_BUFFER, {}},
    {"udc missing data", ESC, B(zilt_cmd_define_user_defined_characters(f, 0x41, 0x41, 12, nullptr, 36, b, s, p)), 64,
     ZILT_ERR_PARAM, {}},
    {"udc no buffer", ESC, B(zilt_cmd_define_user_defined_characters(f, 0x41, 0x41, 12, pattern(), 36, nullptr, s, p)), 64,
     ZILT_ERR_BUFFER, {}},
    // No label form.
    {"print modes label", LABEL, B(zilt_cmd_select_print_modes(f, 0, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"underline label bad n", LABEL, B(zilt_cmd_turn_underline_mode_on_off(f, 3, b, s, p)), 0, ZILT_ERR_MODEL_TYPE, {}},
    {"udc label", LABEL, UDC(0x41, 0x41, 12, 36), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"kanji on no command set", 0, B(zilt_cmd_select_kanji_character_mode(f, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
};

class TextCommand : public testing::TestWithParam<Case> {};

TEST_P(TextCommand, WritesExactBytesOrNothing) { check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, TextCommand, testing::ValuesIn(cases), row_name);

} // namespace
