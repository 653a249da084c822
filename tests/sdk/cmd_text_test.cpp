// Byte-exact tests of the character and text-format commands.
#include "cmd_table.hpp"

namespace {

using namespace cmdtest;

// Fixes the data pointer to pattern(), so a success row can state what it expects through
// with_pattern() over the same bytes. CMD appends the buffer, size and position after k. The byte
// count k is given apart from the width x so that a row can break the k = 3 x rule: x 12 is
// accepted with k 36 and refused with k 35. The lambda of CMD captures nothing, so the arguments
// must be constants or names usable without a capture. Rows that need absent data or an absent
// buffer spell out their call.
#define UDC(c1, c2, x, k) CMD(zilt_cmd_define_user_defined_characters, c1, c2, x, pattern(), k)

// Success rows offer exactly as many bytes as they expect, so a builder that demands more than it
// writes fails its row. One user-defined character takes 6 head bytes and 36 data bytes: room 42
// succeeds and 41 gives ZILT_ERR_BUFFER. Rows with two faults pin the order of the checks, which
// is command set, room, parameters: underline 3 under LABEL with room 0 gives ZILT_ERR_MODEL_TYPE,
// and underline 51 with room 2 gives ZILT_ERR_BUFFER. Filling the table calls pattern() during
// static initialization, which works because its data is a function-local static.
const Case cases[] = {
    // Commands that send any byte.
    {"ESC SP spacing", ESC, CMD(zilt_cmd_set_right_side_character_spacing, 255), 3, 0, {0x1B, 0x20, 0xFF}},
    {"ESC ! print modes", ESC, CMD(zilt_cmd_select_print_modes, 0xB9), 3, 0, {0x1B, 0x21, 0xB9}},
    {"ESC % defined set", ESC, CMD(zilt_cmd_select_or_cancel_defined_charater_set, 1), 3, 0, {0x1B, 0x25, 1}},
    {"ESC E", ESC, CMD(zilt_cmd_turn_emphasized_mode_on_off, 0x80), 3, 0, {0x1B, 0x45, 0x80}},
    {"ESC G", ESC, CMD(zilt_cmd_turn_double_strike_mode_on_off, 1), 3, 0, {0x1B, 0x47, 1}},
    {"ESC t", ESC, CMD(zilt_cmd_select_character_code_table, 255), 3, 0, {0x1B, 0x74, 255}},
    {"ESC brace upside down", ESC, CMD(zilt_cmd_turn_upside_down_print_mode_on_off, 0), 3, 0, {0x1B, 0x7B, 0}},
    {"GS B", ESC, CMD(zilt_cmd_turn_white_black_reverse_print_mode_on_off, 1), 3, 0, {0x1D, 0x42, 1}},
    {"GS b", ESC, CMD(zilt_cmd_turn_smoothing_mode_on_off, 1), 3, 0, {0x1D, 0x62, 1}},
    {"FS & kanji on", ESC, CMD(zilt_cmd_select_kanji_character_mode), 2, 0, {0x1C, 0x26}},
    {"FS . kanji off", ESC, CMD(zilt_cmd_cancel_kanji_character_mode), 2, 0, {0x1C, 0x2E}},
    {"kanji off short room", ESC, CMD(zilt_cmd_cancel_kanji_character_mode), 1, ZILT_ERR_BUFFER, {}},
    {"ESC SP short room", ESC, CMD(zilt_cmd_set_right_side_character_spacing, 1), 2, ZILT_ERR_BUFFER, {}},
    // Underline and rotation: 0-2 as numbers or digits.
    {"underline 2", ESC, CMD(zilt_cmd_turn_underline_mode_on_off, 2), 3, 0, {0x1B, 0x2D, 2}},
    {"underline 50", ESC, CMD(zilt_cmd_turn_underline_mode_on_off, 50), 3, 0, {0x1B, 0x2D, 0x32}},
    {"underline 3", ESC, CMD(zilt_cmd_turn_underline_mode_on_off, 3), 3, ZILT_ERR_PARAM, {}},
    {"underline 51", ESC, CMD(zilt_cmd_turn_underline_mode_on_off, 51), 3, ZILT_ERR_PARAM, {}},
    {"underline 51 short room", ESC, CMD(zilt_cmd_turn_underline_mode_on_off, 51), 2, ZILT_ERR_BUFFER, {}},
    {"rotate 48", ESC, CMD(zilt_cmd_turn90_clockwise_rotation_mode_on_off, 48), 3, 0, {0x1B, 0x56, 48}},
    {"rotate 47", ESC, CMD(zilt_cmd_turn90_clockwise_rotation_mode_on_off, 47), 3, ZILT_ERR_PARAM, {}},
    {"rotate 3", ESC, CMD(zilt_cmd_turn90_clockwise_rotation_mode_on_off, 3), 3, ZILT_ERR_PARAM, {}},
    // Font: 0, 1 and their digits.
    {"font 49", ESC, CMD(zilt_cmd_select_character_font, 49), 3, 0, {0x1B, 0x4D, 49}},
    {"font 2", ESC, CMD(zilt_cmd_select_character_font, 2), 3, ZILT_ERR_PARAM, {}},
    {"font 50", ESC, CMD(zilt_cmd_select_character_font, 50), 3, ZILT_ERR_PARAM, {}},
    // International set 0-15, cancelled character 32-126.
    {"charset 15", ESC, CMD(zilt_cmd_select_an_international_character_set, 15), 3, 0, {0x1B, 0x52, 15}},
    {"charset 16", ESC, CMD(zilt_cmd_select_an_international_character_set, 16), 3, ZILT_ERR_PARAM, {}},
    {"cancel udc 32", ESC, CMD(zilt_cmd_cancel_user_defined_characters, 32), 3, 0, {0x1B, 0x3F, 32}},
    {"cancel udc 126", ESC, CMD(zilt_cmd_cancel_user_defined_characters, 126), 3, 0, {0x1B, 0x3F, 126}},
    {"cancel udc 31", ESC, CMD(zilt_cmd_cancel_user_defined_characters, 31), 3, ZILT_ERR_PARAM, {}},
    {"cancel udc 127", ESC, CMD(zilt_cmd_cancel_user_defined_characters, 127), 3, ZILT_ERR_PARAM, {}},
    // Character size: each factor 0-7.
    {"size 0x77", ESC, CMD(zilt_cmd_select_character_size, 0x77), 3, 0, {0x1D, 0x21, 0x77}},
    {"size 0x08", ESC, CMD(zilt_cmd_select_character_size, 0x08), 3, ZILT_ERR_PARAM, {}},
    {"size 0x80", ESC, CMD(zilt_cmd_select_character_size, 0x80), 3, ZILT_ERR_PARAM, {}},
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
    {"udc missing data", ESC, CMD(zilt_cmd_define_user_defined_characters, 0x41, 0x41, 12, nullptr, 36), 64,
     ZILT_ERR_PARAM, {}},
    {"udc no buffer", ESC, B(zilt_cmd_define_user_defined_characters(f, 0x41, 0x41, 12, pattern(), 36, nullptr, s, p)), 64,
     ZILT_ERR_BUFFER, {}},
    // No label form.
    {"print modes label", LABEL, CMD(zilt_cmd_select_print_modes, 0), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"underline label bad n", LABEL, CMD(zilt_cmd_turn_underline_mode_on_off, 3), 0, ZILT_ERR_MODEL_TYPE, {}},
    {"udc label", LABEL, UDC(0x41, 0x41, 12, 36), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"kanji on no command set", 0, CMD(zilt_cmd_select_kanji_character_mode), 64, ZILT_ERR_MODEL_TYPE, {}},
};

// Each row becomes a test of its own, such as
// Table/TextCommand.WritesExactBytesOrNothing/underline_50, so a failing row does not hide the
// others and can be run alone with a filter. GoogleTest needs the names from row_name() to be
// unique within the suite. "GS B" and "GS b" stay apart by case only, and two rows that differ
// just in punctuation would clash.
COMMAND_TABLE(TextCommand, cases);

} // namespace
