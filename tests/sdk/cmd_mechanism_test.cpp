// Byte-exact tests of the mechanism, peripheral, drawing, macro and NV
// user memory commands.
#include "cmd_table.hpp"

namespace {

using namespace cmdtest;

const uint8_t abc[] = {0x41, 0x42, 0x43};
const uint8_t a_lf_c[] = {0x41, 0x0A, 0x43};
const uint8_t a_space_c[] = {0x41, 0x20, 0x43};
// 1024 bytes from 32 to 255.
const Bytes printable = [] {
    Bytes d(1024);
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = static_cast<uint8_t>(32 + i % 224);
    return d;
}();

const Case cases[] = {
    {"ESC at", ESC, B(zilt_cmd_initialize_printer(f, b, s, p)), 2, 0, {0x1B, 0x40}},
    {"ESC at short room", ESC, B(zilt_cmd_initialize_printer(f, b, s, p)), 1, ZILT_ERR_BUFFER, {}},
    {"ESC less than", ESC, B(zilt_cmd_return_home(f, b, s, p)), 2, 0, {0x1B, 0x3C}},
    {"ESC U", ESC, B(zilt_cmd_select_unidirectional_print_mode(f, 0xFF, b, s, p)), 3, 0, {0x1B, 0x55, 0xFF}},
    {"ESC i", ESC, B(zilt_cmd_partial_cut_one_point_left_uncut(f, b, s, p)), 2, 0, {0x1B, 0x69}},
    {"ESC m", ESC, B(zilt_cmd_partial_cut_three_point_left_uncut(f, b, s, p)), 2, 0, {0x1B, 0x6D}},
    {"GS V 0 sent as 65", ESC, B(zilt_cmd_select_cut_mode_and_feed_paper(f, 0, 20, b, s, p)), 4, 0, {0x1D, 0x56, 0x41, 0x14}},
    {"GS V 1 sent as 66", ESC, B(zilt_cmd_select_cut_mode_and_feed_paper(f, 1, 20, b, s, p)), 4, 0, {0x1D, 0x56, 0x42, 0x14}},
    {"GS V 66", ESC, B(zilt_cmd_select_cut_mode_and_feed_paper(f, 66, 0xFF, b, s, p)), 4, 0, {0x1D, 0x56, 0x42, 0xFF}},
    {"GS V 2", ESC, B(zilt_cmd_select_cut_mode_and_feed_paper(f, 2, 20, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"GS V 48", ESC, B(zilt_cmd_select_cut_mode_and_feed_paper(f, 48, 20, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"GS V 67", ESC, B(zilt_cmd_select_cut_mode_and_feed_paper(f, 67, 20, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"GS V 2 short room", ESC, B(zilt_cmd_select_cut_mode_and_feed_paper(f, 2, 20, b, s, p)), 3, ZILT_ERR_BUFFER, {}},
    {"peel 49", ESC, B(zilt_cmd_feed_paper_to_the_label_peeling_position(f, 49, b, s, p)), 7, 0,
     {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x41, 0x31}},
    {"peel 50", ESC, B(zilt_cmd_feed_paper_to_the_label_peeling_position(f, 50, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"cutting position 48", ESC, B(zilt_cmd_feed_paper_to_the_cutting_position(f, 48, b, s, p)), 7, 0,
     {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x42, 0x30}},
    {"cutting position 50", ESC, B(zilt_cmd_feed_paper_to_the_cutting_position(f, 50, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"print start 50", ESC, B(zilt_cmd_feed_paper_to_the_print_starting_position(f, 50, b, s, p)), 7, 0,
     {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x43, 0x32}},
    {"print start 47", ESC, B(zilt_cmd_feed_paper_to_the_print_starting_position(f, 47, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"print start short room", ESC, B(zilt_cmd_feed_paper_to_the_print_starting_position(f, 50, b, s, p)), 6, ZILT_ERR_BUFFER,
     {}},
    {"ESC = 3", ESC, B(zilt_cmd_select_peripheral_device(f, 3, b, s, p)), 3, 0, {0x1B, 0x3D, 3}},
    {"ESC = 0", ESC, B(zilt_cmd_select_peripheral_device(f, 0, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"ESC = 4", ESC, B(zilt_cmd_select_peripheral_device(f, 4, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"test print 49 51", ESC, B(zilt_cmd_execute_test_print(f, 49, 51, b, s, p)), 7, 0, {0x1D, 0x28, 0x41, 0x02, 0x00, 0x31, 0x33}},
    {"test print 0 1", ESC, B(zilt_cmd_execute_test_print(f, 0, 1, b, s, p)), 7, 0, {0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x01}},
    {"test print n 3", ESC, B(zilt_cmd_execute_test_print(f, 3, 1, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"test print m 0", ESC, B(zilt_cmd_execute_test_print(f, 2, 0, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"test print m 52", ESC, B(zilt_cmd_execute_test_print(f, 2, 52, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"control mode 52", ESC, B(zilt_cmd_select_the_print_control_mode(f, 52, b, s, p)), 7, 0,
     {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x30, 52}},
    {"control mode 4", ESC, B(zilt_cmd_select_the_print_control_mode(f, 4, b, s, p)), 7, 0, {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x30, 4}},
    {"control mode 5", ESC, B(zilt_cmd_select_the_print_control_mode(f, 5, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"control mode 53", ESC, B(zilt_cmd_select_the_print_control_mode(f, 53, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"head parts 128", ESC, B(zilt_cmd_select_the_number_of_parts_for_the_thermal_head_energizing(f, 128, b, s, p)), 7, 0,
     {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x61, 0x80}},
    {"head parts 48", ESC, B(zilt_cmd_select_the_number_of_parts_for_the_thermal_head_energizing(f, 48, b, s, p)), 7, 0,
     {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x61, 0x30}},
    {"head parts 5", ESC, B(zilt_cmd_select_the_number_of_parts_for_the_thermal_head_energizing(f, 5, b, s, p)), 64,
     ZILT_ERR_PARAM, {}},
    {"head parts 129", ESC, B(zilt_cmd_select_the_number_of_parts_for_the_thermal_head_energizing(f, 129, b, s, p)), 64,
     ZILT_ERR_PARAM, {}},
    {"draw line", ESC, B(zilt_cmd_draw_line(f, pattern(), 12, b, s, p)), 18, 0,
     with_pattern({0x1D, 0x28, 0x51, 0x0C, 0x00, 0x30}, 12)},
    {"draw line 11 bytes", ESC, B(zilt_cmd_draw_line(f, pattern(), 11, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"draw line 13 bytes", ESC, B(zilt_cmd_draw_line(f, pattern(), 13, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"draw line short room", ESC, B(zilt_cmd_draw_line(f, pattern(), 12, b, s, p)), 17, ZILT_ERR_BUFFER, {}},
    // The room asked for is the 18 bytes of a line, whatever the count.
    {"draw line 13 bytes in line room", ESC, B(zilt_cmd_draw_line(f, pattern(), 13, b, s, p)), 18, ZILT_ERR_PARAM, {}},
    {"draw line 11 bytes short room", ESC, B(zilt_cmd_draw_line(f, pattern(), 11, b, s, p)), 17, ZILT_ERR_BUFFER, {}},
    {"draw rectangle 15 bytes in rectangle room", ESC, B(zilt_cmd_draw_rectangle(f, pattern(), 15, b, s, p)), 20, ZILT_ERR_PARAM, {}},
    {"draw rectangle 13 bytes short room", ESC, B(zilt_cmd_draw_rectangle(f, pattern(), 13, b, s, p)), 19, ZILT_ERR_BUFFER, {}},
    {"draw line no data", ESC, B(zilt_cmd_draw_line(f, nullptr, 12, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"draw rectangle", ESC, B(zilt_cmd_draw_rectangle(f, pattern(), 14, b, s, p)), 20, 0,
     with_pattern({0x1D, 0x28, 0x51, 0x0E, 0x00, 0x31}, 14)},
    {"draw rectangle 12 bytes", ESC, B(zilt_cmd_draw_rectangle(f, pattern(), 12, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"GS colon", ESC, B(zilt_cmd_start_macro_definition(f, b, s, p)), 2, 0, {0x1D, 0x3A}},
    {"GS ^ 3 10 1", ESC, B(zilt_cmd_execute_macro(f, 3, 10, 1, b, s, p)), 5, 0, {0x1D, 0x5E, 0x03, 0x0A, 0x01}},
    {"GS ^ 255 255 0", ESC, B(zilt_cmd_execute_macro(f, 255, 255, 0, b, s, p)), 5, 0, {0x1D, 0x5E, 0xFF, 0xFF, 0x00}},
    {"GS ^ r 0", ESC, B(zilt_cmd_execute_macro(f, 0, 10, 1, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"GS ^ m 2", ESC, B(zilt_cmd_execute_macro(f, 3, 10, 2, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"NV write", ESC, B(zilt_cmd_write_to_nv_user_memory(f, 0x100, 3, abc, 3, b, s, p)), 13, 0,
     {0x1C, 0x67, 0x31, 0x00, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 0x41, 0x42, 0x43}},
    {"NV write space", ESC, B(zilt_cmd_write_to_nv_user_memory(f, 0x12345678, 3, a_space_c, 3, b, s, p)), 13, 0,
     {0x1C, 0x67, 0x31, 0x00, 0x78, 0x56, 0x34, 0x12, 0x03, 0x00, 0x41, 0x20, 0x43}},
    {"NV write 1024", ESC, B(zilt_cmd_write_to_nv_user_memory(f, 1023, 1024, printable.data(), 1024, b, s, p)), 1034, 0, [] {
         Bytes e{0x1C, 0x67, 0x31, 0x00, 0xFF, 0x03, 0x00, 0x00, 0x00, 0x04};
         e.insert(e.end(), printable.begin(), printable.end());
         return e;
     }()},
    {"NV write control byte", ESC, B(zilt_cmd_write_to_nv_user_memory(f, 0x100, 3, a_lf_c, 3, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"NV write control byte short room", ESC, B(zilt_cmd_write_to_nv_user_memory(f, 0x100, 3, a_lf_c, 3, b, s, p)), 12,
     ZILT_ERR_BUFFER, {}},
    {"NV write count 4", ESC, B(zilt_cmd_write_to_nv_user_memory(f, 0x100, 4, abc, 3, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"NV write count 0", ESC, B(zilt_cmd_write_to_nv_user_memory(f, 0x100, 0, abc, 0, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"NV write count 1025", ESC, B(zilt_cmd_write_to_nv_user_memory(f, 0x100, 1025, abc, 3, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"NV write no data", ESC, B(zilt_cmd_write_to_nv_user_memory(f, 0x100, 3, nullptr, 3, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"NV write negative k", ESC, B(zilt_cmd_write_to_nv_user_memory(f, 0x100, 3, abc, -3, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"NV write huge k no room", ESC, B(zilt_cmd_write_to_nv_user_memory(f, 0, 3, abc, 0x7FFFFFFF, b, s, p)), 64,
     ZILT_ERR_BUFFER, {}},
    {"NV read", ESC, B(zilt_cmd_read_from_nv_user_memory(f, 1023, 80, b, s, p)), 10, 0,
     {0x1C, 0x67, 0x32, 0x00, 0xFF, 0x03, 0x00, 0x00, 0x50, 0x00}},
    {"NV read address 0 count 1", ESC, B(zilt_cmd_read_from_nv_user_memory(f, 0, 1, b, s, p)), 10, 0,
     {0x1C, 0x67, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}},
    {"NV read address 1024", ESC, B(zilt_cmd_read_from_nv_user_memory(f, 1024, 80, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"NV read address -1", ESC, B(zilt_cmd_read_from_nv_user_memory(f, -1, 80, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"NV read count 81", ESC, B(zilt_cmd_read_from_nv_user_memory(f, 0, 81, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"NV read count 0", ESC, B(zilt_cmd_read_from_nv_user_memory(f, 0, 0, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"NV read count 81 short room", ESC, B(zilt_cmd_read_from_nv_user_memory(f, 0, 81, b, s, p)), 9, ZILT_ERR_BUFFER, {}},
    {"ESC at label", LABEL, B(zilt_cmd_initialize_printer(f, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"GS V label", LABEL, B(zilt_cmd_select_cut_mode_and_feed_paper(f, 0, 20, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"peel label", LABEL, B(zilt_cmd_feed_paper_to_the_label_peeling_position(f, 49, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"draw line label", LABEL, B(zilt_cmd_draw_line(f, pattern(), 12, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"NV write label", LABEL, B(zilt_cmd_write_to_nv_user_memory(f, 0x100, 3, abc, 3, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"NV read no command set", 0, B(zilt_cmd_read_from_nv_user_memory(f, 0, 1, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
};

class MechanismCommand : public testing::TestWithParam<Case> {};

TEST_P(MechanismCommand, WritesExactBytesOrNothing) { check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, MechanismCommand, testing::ValuesIn(cases), row_name);

} // namespace
