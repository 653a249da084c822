// Byte-exact tests of the position, layout and page-mode commands.
#include "cmd_table.hpp"

namespace {

using namespace cmdtest;

// The model id sits in the upper 16 bits and the command-set bits in the lower ones. With this id
// the page-mode area command carries an extra zero byte after 0x1B 0x57 and takes 11 bytes instead
// of 10.
constexpr uint32_t FLO = 0x11020000u | ZILT_CLASS_ESCPOS;   // model 0x1102
// Same command set and an id just one higher, yet the rows expect the 10-byte form. This catches a
// padding test that compares a range of ids or looks at only some of their bits.
constexpr uint32_t OTHER = 0x11030000u | ZILT_CLASS_ESCPOS; // its neighbour id

// The arguments stand in the order of the bytes sent: AREA(1, 2, 65535, 4) gives 1 0, 2 0, FF FF,
// 4 0. Out-of-range values pass through unchanged, so that the builder itself has to refuse them.
#define AREA(x, y, dx, dy) CMD(zilt_cmd_set_print_area_in_page_mode, x, y, dx, dy)
// Takes the first k bytes of the shared pattern as tab stops; for k = 3 these are 0x01, 0x08 and
// 0x0F. Rows without a list can't use it and spell the call out with a null pointer.
#define TABS(k) CMD(zilt_cmd_set_horizontal_tab_positions, pattern(), k)

// The rows fix the order of the checks: command set, then room, then parameters. 33 tabs with
// label flags and no room at all report ZILT_ERR_MODEL_TYPE; an area with x = -1 reports
// ZILT_ERR_BUFFER at 10 bytes of room and ZILT_ERR_PARAM at 11. Values go low byte first, so 300
// (0x012C) is sent as 2C 01 and -32768 (0x8000) as 00 80. An area command asks for 11 bytes of
// room even when it writes 10, so a caller's need does not depend on the model.
const Case cases[] = {
    // Absolute positions: 0 to 65535.
    {"ESC dollar 65535", ESC, CMD(zilt_cmd_set_absolute_print_position, 65535), 4, 0, {0x1B, 0x24, 0xFF, 0xFF}},
    {"ESC dollar 0", ESC, CMD(zilt_cmd_set_absolute_print_position, 0), 4, 0, {0x1B, 0x24, 0x00, 0x00}},
    {"ESC dollar 65536", ESC, CMD(zilt_cmd_set_absolute_print_position, 65536), 4, ZILT_ERR_PARAM, {}},
    {"ESC dollar -1", ESC, CMD(zilt_cmd_set_absolute_print_position, -1), 4, ZILT_ERR_PARAM, {}},
    {"ESC dollar -1 short room", ESC, CMD(zilt_cmd_set_absolute_print_position, -1), 3, ZILT_ERR_BUFFER, {}},
    {"GS dollar 300", ESC, CMD(zilt_cmd_set_absolute_vertical_print_position_in_page_mode, 300), 4, 0,
     {0x1D, 0x24, 0x2C, 0x01}},
    {"GS dollar 65536", ESC, CMD(zilt_cmd_set_absolute_vertical_print_position_in_page_mode, 65536), 4, ZILT_ERR_PARAM, {}},
    {"GS W 512", ESC, CMD(zilt_cmd_set_print_area_width, 512), 4, 0, {0x1D, 0x57, 0x00, 0x02}},
    {"GS W -1", ESC, CMD(zilt_cmd_set_print_area_width, -1), 4, ZILT_ERR_PARAM, {}},
    // Relative moves: 16-bit two's complement.
    {"ESC \\ -1", ESC, CMD(zilt_cmd_set_relative_print_position, -1), 4, 0, {0x1B, 0x5C, 0xFF, 0xFF}},
    {"ESC \\ -32768", ESC, CMD(zilt_cmd_set_relative_print_position, -32768), 4, 0, {0x1B, 0x5C, 0x00, 0x80}},
    {"ESC \\ 32767", ESC, CMD(zilt_cmd_set_relative_print_position, 32767), 4, 0, {0x1B, 0x5C, 0xFF, 0x7F}},
    {"ESC \\ 32768", ESC, CMD(zilt_cmd_set_relative_print_position, 32768), 4, ZILT_ERR_PARAM, {}},
    {"ESC \\ -32769", ESC, CMD(zilt_cmd_set_relative_print_position, -32769), 4, ZILT_ERR_PARAM, {}},
    {"GS \\ -2", ESC, CMD(zilt_cmd_set_relative_vertical_print_position_in_page_mode, -2), 4, 0,
     {0x1D, 0x5C, 0xFE, 0xFF}},
    {"GS \\ 32768", ESC, CMD(zilt_cmd_set_relative_vertical_print_position_in_page_mode, 32768), 4, ZILT_ERR_PARAM, {}},
    // Tab stops: k + 3 bytes, room before the count limit.
    {"ESC D none", ESC, TABS(0), 3, 0, {0x1B, 0x44, 0x00}},
    {"ESC D none without list", ESC, CMD(zilt_cmd_set_horizontal_tab_positions, nullptr, 0), 3, 0, {0x1B, 0x44, 0x00}},
    {"ESC D 3 tabs", ESC, TABS(3), 6, 0, {0x1B, 0x44, 0x01, 0x08, 0x0F, 0x00}},
    {"ESC D 32 tabs", ESC, TABS(32), 35, 0, [] {
         // 32 stops is the highest count accepted. One more is refused with ZILT_ERR_PARAM even
         // when all 36 bytes it would take are available.
         Bytes b = with_pattern({0x1B, 0x44}, 32);
         // The list ends with a zero byte, which gives 2 + 32 + 1 = 35 bytes, exactly the room in
         // this row. The zero is sent for an empty list too, so clearing the tabs takes three
         // bytes.
         b.push_back(0x00);
         return b;
     }()},
    {"ESC D 33 tabs", ESC, TABS(33), 36, ZILT_ERR_PARAM, {}},
    {"ESC D 33 tabs short room", ESC, TABS(33), 35, ZILT_ERR_BUFFER, {}},
    {"ESC D 3 tabs short room", ESC, TABS(3), 5, ZILT_ERR_BUFFER, {}},
    {"ESC D missing list", ESC, CMD(zilt_cmd_set_horizontal_tab_positions, nullptr, 3), 6, ZILT_ERR_PARAM, {}},
    // Print direction 0-3 or '0'-'3', line start 0, 1, '0', '1'.
    {"ESC T 3", ESC, CMD(zilt_cmd_select_print_direction_in_page_mode, 3), 3, 0, {0x1B, 0x54, 3}},
    {"ESC T 51", ESC, CMD(zilt_cmd_select_print_direction_in_page_mode, 51), 3, 0, {0x1B, 0x54, 51}},
    {"ESC T 4", ESC, CMD(zilt_cmd_select_print_direction_in_page_mode, 4), 3, ZILT_ERR_PARAM, {}},
    {"ESC T 52", ESC, CMD(zilt_cmd_select_print_direction_in_page_mode, 52), 3, ZILT_ERR_PARAM, {}},
    {"GS T 49", ESC, CMD(zilt_cmd_set_print_position_to_the_beginning_of_print_line, 49), 3, 0, {0x1D, 0x54, 49}},
    {"GS T 2", ESC, CMD(zilt_cmd_set_print_position_to_the_beginning_of_print_line, 2), 3, ZILT_ERR_PARAM, {}},
    // Fixed commands.
    {"ESC L", ESC, CMD(zilt_cmd_select_page_mode), 2, 0, {0x1B, 0x4C}},
    {"ESC S", ESC, CMD(zilt_cmd_select_standard_mode), 2, 0, {0x1B, 0x53}},
    {"ESC S short room", ESC, CMD(zilt_cmd_select_standard_mode), 1, ZILT_ERR_BUFFER, {}},
    {"GS P", ESC, CMD(zilt_cmd_set_horizontal_and_vertical_motion_units, 203, 255), 4, 0, {0x1D, 0x50, 203, 255}},
    // Page-mode area: padded on model 0x1102, 11 bytes of room for every model.
    {"ESC W model 0x1102", FLO, AREA(0, 0, 512, 800), 11, 0, {0x1B, 0x57, 0x00, 0, 0, 0, 0, 0x00, 0x02, 0x20, 0x03}},
    {"ESC W other model", OTHER, AREA(0, 0, 512, 800), 11, 0, {0x1B, 0x57, 0, 0, 0, 0, 0x00, 0x02, 0x20, 0x03}},
    {"ESC W no model", ESC, AREA(1, 2, 65535, 4), 11, 0, {0x1B, 0x57, 1, 0, 2, 0, 0xFF, 0xFF, 4, 0}},
    {"ESC W 10 bytes room", ESC, AREA(0, 0, 512, 800), 10, ZILT_ERR_BUFFER, {}},
    {"ESC W 10 bytes room model 0x1102", FLO, AREA(0, 0, 512, 800), 10, ZILT_ERR_BUFFER, {}},
    {"ESC W x -1", ESC, AREA(-1, 0, 512, 800), 11, ZILT_ERR_PARAM, {}},
    {"ESC W y 65536", ESC, AREA(0, 65536, 512, 800), 11, ZILT_ERR_PARAM, {}},
    {"ESC W dx 65536", FLO, AREA(0, 0, 65536, 800), 11, ZILT_ERR_PARAM, {}},
    {"ESC W dy -1", ESC, AREA(0, 0, 512, -1), 11, ZILT_ERR_PARAM, {}},
    {"ESC W bad and short room", ESC, AREA(-1, 0, 512, 800), 10, ZILT_ERR_BUFFER, {}},
    {"ESC W no buffer", FLO, B(zilt_cmd_set_print_area_in_page_mode(f, 0, 0, 1, 1, nullptr, s, p)), 64, ZILT_ERR_BUFFER, {}},
    // No label form, also on model 0x1102.
    {"ESC W label", (0x1102u << 16) | LABEL, AREA(0, 0, 512, 800), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"ESC L label", LABEL, CMD(zilt_cmd_select_page_mode), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"ESC D label", LABEL, TABS(33), 0, ZILT_ERR_MODEL_TYPE, {}},
    {"ESC dollar no command set", 0, CMD(zilt_cmd_set_absolute_print_position, 1), 64, ZILT_ERR_MODEL_TYPE, {}},
};

// Must come after the table it names. The macros AREA and TABS have done their work by then, since
// they expand inside the rows.
COMMAND_TABLE(PositionCommand, cases);

} // namespace
