// Byte-exact tests of the mechanism, peripheral, drawing, macro and NV
// user memory commands.
#include "cmd_table.hpp"

namespace {

using namespace cmdtest;

// Three printable bytes, so a row that uses them and still expects a refusal has its fault in the
// count, in k, in the room or in the mode flags, and not in the data.
const uint8_t abc[] = {0x41, 0x42, 0x43};
// 0x0A lies below 32, which makes this data unacceptable for an NV write. With 64 bytes of room
// the answer is ZILT_ERR_PARAM, but with 12, one less than the 13 needed, it is ZILT_ERR_BUFFER,
// because room is judged before the data is looked at.
const uint8_t a_lf_c[] = {0x41, 0x0A, 0x43};
// The space, 0x20, is the lowest byte value the rows expect an NV write to accept, so this pins
// the lower edge of the data check.
const uint8_t a_space_c[] = {0x41, 0x20, 0x43};
// 1024 bytes from 32 to 255.
const Bytes printable = [] {
    // 1024 is the largest count the NV write rows accept, and 1025 is refused. This vector must
    // stay defined above the table: objects in one source file are initialised in order of
    // definition, and the row "NV write 1024" reads its contents while the table is being built.
    Bytes d(1024);
    // The remainder runs from 0 to 223, so values go from 32 to 255 and start again at i = 224.
    // The last byte, i = 1023, is 32 + 127 = 159. No value falls below 32, which would have the
    // whole write refused as a control byte does.
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = static_cast<uint8_t>(32 + i % 224);
    return d;
}();

// A row gives a name, the mode flags, the call, the bytes of room, the expected result and the
// expected bytes, which stay empty on failure. Short room outranks a bad parameter: cut mode 2
// gives ZILT_ERR_BUFFER with 3 bytes of room and ZILT_ERR_PARAM with 64. Cut modes 0 and 1 go out
// as 65 and 66, while 66 is sent as it is. NV addresses and counts go low byte first, so
// 0x12345678 becomes 78 56 34 12. A k of 0x7FFFFFFF must end as lack of room, although adding the
// 10 header bytes to it would overflow a signed 32-bit integer.
const Case cases[] = {
    {"ESC at", ESC, CMD(zilt_cmd_initialize_printer), 2, 0, {0x1B, 0x40}},
    {"ESC at short room", ESC, CMD(zilt_cmd_initialize_printer), 1, ZILT_ERR_BUFFER, {}},
    {"ESC less than", ESC, CMD(zilt_cmd_return_home), 2, 0, {0x1B, 0x3C}},
    {"ESC U", ESC, CMD(zilt_cmd_select_unidirectional_print_mode, 0xFF), 3, 0, {0x1B, 0x55, 0xFF}},
    {"ESC i", ESC, CMD(zilt_cmd_partial_cut_one_point_left_uncut), 2, 0, {0x1B, 0x69}},
    {"ESC m", ESC, CMD(zilt_cmd_partial_cut_three_point_left_uncut), 2, 0, {0x1B, 0x6D}},
    {"GS V 0 sent as 65", ESC, CMD(zilt_cmd_select_cut_mode_and_feed_paper, 0, 20), 4, 0, {0x1D, 0x56, 0x41, 0x14}},
    {"GS V 1 sent as 66", ESC, CMD(zilt_cmd_select_cut_mode_and_feed_paper, 1, 20), 4, 0, {0x1D, 0x56, 0x42, 0x14}},
    {"GS V 66", ESC, CMD(zilt_cmd_select_cut_mode_and_feed_paper, 66, 0xFF), 4, 0, {0x1D, 0x56, 0x42, 0xFF}},
    {"GS V 2", ESC, CMD(zilt_cmd_select_cut_mode_and_feed_paper, 2, 20), 64, ZILT_ERR_PARAM, {}},
    {"GS V 48", ESC, CMD(zilt_cmd_select_cut_mode_and_feed_paper, 48, 20), 64, ZILT_ERR_PARAM, {}},
    {"GS V 67", ESC, CMD(zilt_cmd_select_cut_mode_and_feed_paper, 67, 20), 64, ZILT_ERR_PARAM, {}},
    {"GS V 2 short room", ESC, CMD(zilt_cmd_select_cut_mode_and_feed_paper, 2, 20), 3, ZILT_ERR_BUFFER, {}},
    {"peel 49", ESC, CMD(zilt_cmd_feed_paper_to_the_label_peeling_position, 49), 7, 0,
     {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x41, 0x31}},
    {"peel 50", ESC, CMD(zilt_cmd_feed_paper_to_the_label_peeling_position, 50), 64, ZILT_ERR_PARAM, {}},
    {"cutting position 48", ESC, CMD(zilt_cmd_feed_paper_to_the_cutting_position, 48), 7, 0,
     {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x42, 0x30}},
    {"cutting position 50", ESC, CMD(zilt_cmd_feed_paper_to_the_cutting_position, 50), 64, ZILT_ERR_PARAM, {}},
    {"print start 50", ESC, CMD(zilt_cmd_feed_paper_to_the_print_starting_position, 50), 7, 0,
     {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x43, 0x32}},
    {"print start 47", ESC, CMD(zilt_cmd_feed_paper_to_the_print_starting_position, 47), 64, ZILT_ERR_PARAM, {}},
    {"print start short room", ESC, CMD(zilt_cmd_feed_paper_to_the_print_starting_position, 50), 6, ZILT_ERR_BUFFER,
     {}},
    {"ESC = 3", ESC, CMD(zilt_cmd_select_peripheral_device, 3), 3, 0, {0x1B, 0x3D, 3}},
    {"ESC = 0", ESC, CMD(zilt_cmd_select_peripheral_device, 0), 64, ZILT_ERR_PARAM, {}},
    {"ESC = 4", ESC, CMD(zilt_cmd_select_peripheral_device, 4), 64, ZILT_ERR_PARAM, {}},
    {"test print 49 51", ESC, CMD(zilt_cmd_execute_test_print, 49, 51), 7, 0, {0x1D, 0x28, 0x41, 0x02, 0x00, 0x31, 0x33}},
    {"test print 0 1", ESC, CMD(zilt_cmd_execute_test_print, 0, 1), 7, 0, {0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x01}},
    {"test print n 3", ESC, CMD(zilt_cmd_execute_test_print, 3, 1), 64, ZILT_ERR_PARAM, {}},
    {"test print m 0", ESC, CMD(zilt_cmd_execute_test_print, 2, 0), 64, ZILT_ERR_PARAM, {}},
    {"test print m 52", ESC, CMD(zilt_cmd_execute_test_print, 2, 52), 64, ZILT_ERR_PARAM, {}},
    {"control mode 52", ESC, CMD(zilt_cmd_select_the_print_control_mode, 52), 7, 0,
     {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x30, 52}},
    {"control mode 4", ESC, CMD(zilt_cmd_select_the_print_control_mode, 4), 7, 0, {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x30, 4}},
    {"control mode 5", ESC, CMD(zilt_cmd_select_the_print_control_mode, 5), 64, ZILT_ERR_PARAM, {}},
    {"control mode 53", ESC, CMD(zilt_cmd_select_the_print_control_mode, 53), 64, ZILT_ERR_PARAM, {}},
    {"head parts 128", ESC, CMD(zilt_cmd_select_the_number_of_parts_for_the_thermal_head_energizing, 128), 7, 0,
     {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x61, 0x80}},
    {"head parts 48", ESC, CMD(zilt_cmd_select_the_number_of_parts_for_the_thermal_head_energizing, 48), 7, 0,
     {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x61, 0x30}},
    {"head parts 5", ESC, CMD(zilt_cmd_select_the_number_of_parts_for_the_thermal_head_energizing, 5), 64,
     ZILT_ERR_PARAM, {}},
    {"head parts 129", ESC, CMD(zilt_cmd_select_the_number_of_parts_for_the_thermal_head_energizing, 129), 64,
     ZILT_ERR_PARAM, {}},
    {"draw line", ESC, CMD(zilt_cmd_draw_line, pattern(), 12), 18, 0,
     with_pattern({0x1D, 0x28, 0x51, 0x0C, 0x00, 0x30}, 12)},
    {"draw line 11 bytes", ESC, CMD(zilt_cmd_draw_line, pattern(), 11), 64, ZILT_ERR_PARAM, {}},
    {"draw line 13 bytes", ESC, CMD(zilt_cmd_draw_line, pattern(), 13), 64, ZILT_ERR_PARAM, {}},
    {"draw line short room", ESC, CMD(zilt_cmd_draw_line, pattern(), 12), 17, ZILT_ERR_BUFFER, {}},
    // The room asked for is the 18 bytes of a line, whatever the count.
    {"draw line 13 bytes in line room", ESC, CMD(zilt_cmd_draw_line, pattern(), 13), 18, ZILT_ERR_PARAM, {}},
    {"draw line 11 bytes short room", ESC, CMD(zilt_cmd_draw_line, pattern(), 11), 17, ZILT_ERR_BUFFER, {}},
    {"draw rectangle 15 bytes in rectangle room", ESC, CMD(zilt_cmd_draw_rectangle, pattern(), 15), 20, ZILT_ERR_PARAM, {}},
    {"draw rectangle 13 bytes short room", ESC, CMD(zilt_cmd_draw_rectangle, pattern(), 13), 19, ZILT_ERR_BUFFER, {}},
    {"draw line no data", ESC, CMD(zilt_cmd_draw_line, nullptr, 12), 64, ZILT_ERR_PARAM, {}},
    {"draw rectangle", ESC, CMD(zilt_cmd_draw_rectangle, pattern(), 14), 20, 0,
     with_pattern({0x1D, 0x28, 0x51, 0x0E, 0x00, 0x31}, 14)},
    {"draw rectangle 12 bytes", ESC, CMD(zilt_cmd_draw_rectangle, pattern(), 12), 64, ZILT_ERR_PARAM, {}},
    {"GS colon", ESC, CMD(zilt_cmd_start_macro_definition), 2, 0, {0x1D, 0x3A}},
    {"GS ^ 3 10 1", ESC, CMD(zilt_cmd_execute_macro, 3, 10, 1), 5, 0, {0x1D, 0x5E, 0x03, 0x0A, 0x01}},
    {"GS ^ 255 255 0", ESC, CMD(zilt_cmd_execute_macro, 255, 255, 0), 5, 0, {0x1D, 0x5E, 0xFF, 0xFF, 0x00}},
    {"GS ^ r 0", ESC, CMD(zilt_cmd_execute_macro, 0, 10, 1), 64, ZILT_ERR_PARAM, {}},
    {"GS ^ m 2", ESC, CMD(zilt_cmd_execute_macro, 3, 10, 2), 64, ZILT_ERR_PARAM, {}},
    {"NV write", ESC, CMD(zilt_cmd_write_to_nv_user_memory, 0x100, 3, abc, 3), 13, 0,
     {0x1C, 0x67, 0x31, 0x00, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 0x41, 0x42, 0x43}},
    {"NV write space", ESC, CMD(zilt_cmd_write_to_nv_user_memory, 0x12345678, 3, a_space_c, 3), 13, 0,
     {0x1C, 0x67, 0x31, 0x00, 0x78, 0x56, 0x34, 0x12, 0x03, 0x00, 0x41, 0x20, 0x43}},
    {"NV write 1024", ESC, CMD(zilt_cmd_write_to_nv_user_memory, 1023, 1024, printable.data(), 1024), 1034, 0, [] {
         // The ten header bytes: four fixed ones, then the address in four bytes and the count in
         // two, both low byte first. Address 1023 is 3 * 256 + 255, hence FF 03 00 00, and count
         // 1024 is 4 * 256, hence 00 04. A count sent high byte first would read 04 00 and fail
         // here.
         Bytes e{0x1C, 0x67, 0x31, 0x00, 0xFF, 0x03, 0x00, 0x00, 0x00, 0x04};
         // The data follows unchanged, which makes 10 + 1024 = 1034 bytes. The row offers exactly
         // that much room, so it also shows that the largest write needs no spare byte.
         e.insert(e.end(), printable.begin(), printable.end());
         return e;
     }()},
    {"NV write control byte", ESC, CMD(zilt_cmd_write_to_nv_user_memory, 0x100, 3, a_lf_c, 3), 64, ZILT_ERR_PARAM, {}},
    {"NV write control byte short room", ESC, CMD(zilt_cmd_write_to_nv_user_memory, 0x100, 3, a_lf_c, 3), 12,
     ZILT_ERR_BUFFER, {}},
    {"NV write count 4", ESC, CMD(zilt_cmd_write_to_nv_user_memory, 0x100, 4, abc, 3), 64, ZILT_ERR_PARAM, {}},
    {"NV write count 0", ESC, CMD(zilt_cmd_write_to_nv_user_memory, 0x100, 0, abc, 0), 64, ZILT_ERR_PARAM, {}},
    {"NV write count 1025", ESC, CMD(zilt_cmd_write_to_nv_user_memory, 0x100, 1025, abc, 3), 64, ZILT_ERR_PARAM, {}},
    {"NV write no data", ESC, CMD(zilt_cmd_write_to_nv_user_memory, 0x100, 3, nullptr, 3), 64, ZILT_ERR_PARAM, {}},
    {"NV write negative k", ESC, CMD(zilt_cmd_write_to_nv_user_memory, 0x100, 3, abc, -3), 64, ZILT_ERR_PARAM, {}},
    {"NV write huge k no room", ESC, CMD(zilt_cmd_write_to_nv_user_memory, 0, 3, abc, 0x7FFFFFFF), 64,
     ZILT_ERR_BUFFER, {}},
    {"NV read", ESC, CMD(zilt_cmd_read_from_nv_user_memory, 1023, 80), 10, 0,
     {0x1C, 0x67, 0x32, 0x00, 0xFF, 0x03, 0x00, 0x00, 0x50, 0x00}},
    {"NV read address 0 count 1", ESC, CMD(zilt_cmd_read_from_nv_user_memory, 0, 1), 10, 0,
     {0x1C, 0x67, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}},
    {"NV read address 1024", ESC, CMD(zilt_cmd_read_from_nv_user_memory, 1024, 80), 64, ZILT_ERR_PARAM, {}},
    {"NV read address -1", ESC, CMD(zilt_cmd_read_from_nv_user_memory, -1, 80), 64, ZILT_ERR_PARAM, {}},
    {"NV read count 81", ESC, CMD(zilt_cmd_read_from_nv_user_memory, 0, 81), 64, ZILT_ERR_PARAM, {}},
    {"NV read count 0", ESC, CMD(zilt_cmd_read_from_nv_user_memory, 0, 0), 64, ZILT_ERR_PARAM, {}},
    {"NV read count 81 short room", ESC, CMD(zilt_cmd_read_from_nv_user_memory, 0, 81), 9, ZILT_ERR_BUFFER, {}},
    {"ESC at label", LABEL, CMD(zilt_cmd_initialize_printer), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"GS V label", LABEL, CMD(zilt_cmd_select_cut_mode_and_feed_paper, 0, 20), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"peel label", LABEL, CMD(zilt_cmd_feed_paper_to_the_label_peeling_position, 49), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"draw line label", LABEL, CMD(zilt_cmd_draw_line, pattern(), 12), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"NV write label", LABEL, CMD(zilt_cmd_write_to_nv_user_memory, 0x100, 3, abc, 3), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"NV read no command set", 0, CMD(zilt_cmd_read_from_nv_user_memory, 0, 1), 64, ZILT_ERR_MODEL_TYPE, {}},
};

// The array is handed over whole, so a new row needs no count to be updated here. The first
// argument names this group of tests and differs from the names used for the position, print and
// status tables, which keeps a failure traceable to its table.
COMMAND_TABLE(MechanismCommand, cases);

} // namespace
