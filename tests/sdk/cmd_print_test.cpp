// Byte-exact tests of the print, feed and line-spacing commands.
#include "cmd_table.hpp"

namespace {

using namespace cmdtest;

// A reverse feed by lines is split into commands of at most 255: 600 becomes 255 + 255 + 90 (0x5A)
// in 9 bytes, and 510 becomes two full commands with no empty third. With 8 bytes of room nothing
// is expected, not the two commands that would fit. Zero and negative counts succeed with no
// output, even with no room, but a null buffer or label flags still fail. The forward feed is not
// split: 300 is sent as its low byte, 0x2C.
const Case cases[] = {
    {"LF", ESC, CMD(zilt_cmd_print_and_line_feed), 1, 0, {0x0A}},
    {"CR", ESC, CMD(zilt_cmd_print_and_carriage_return), 1, 0, {0x0D}},
    {"HT", ESC, CMD(zilt_cmd_horizontal_tab), 1, 0, {0x09}},
    {"CAN", ESC, CMD(zilt_cmd_cancel_print_data_in_page_mode), 1, 0, {0x18}},
    {"LF no room", ESC, CMD(zilt_cmd_print_and_line_feed), 0, ZILT_ERR_BUFFER, {}},
    {"CAN no room", ESC, CMD(zilt_cmd_cancel_print_data_in_page_mode), 0, ZILT_ERR_BUFFER, {}},
    {"ESC FF", ESC, CMD(zilt_cmd_print_data_in_page_mode), 2, 0, {0x1B, 0x0C}},
    {"ESC FF short room", ESC, CMD(zilt_cmd_print_data_in_page_mode), 1, ZILT_ERR_BUFFER, {}},
    {"ESC 2", ESC, CMD(zilt_cmd_select_default_line_spacing), 2, 0, {0x1B, 0x32}},
    {"ESC K", ESC, CMD(zilt_cmd_print_and_reverse_feed, 200), 3, 0, {0x1B, 0x4B, 200}},
    {"ESC K short room", ESC, CMD(zilt_cmd_print_and_reverse_feed, 200), 2, ZILT_ERR_BUFFER, {}},
    {"ESC d", ESC, CMD(zilt_cmd_print_and_feed_n_line, 5), 3, 0, {0x1B, 0x64, 5}},
    {"ESC d low byte of 300", ESC, CMD(zilt_cmd_print_and_feed_n_line, 300), 3, 0, {0x1B, 0x64, 0x2C}},
    {"ESC e 1", ESC, CMD(zilt_cmd_print_and_reverse_feed_n_line, 1), 3, 0, {0x1B, 0x65, 0x01}},
    {"ESC e 255", ESC, CMD(zilt_cmd_print_and_reverse_feed_n_line, 255), 64, 0, {0x1B, 0x65, 0xFF}},
    {"ESC e 256", ESC, CMD(zilt_cmd_print_and_reverse_feed_n_line, 256), 64, 0, {0x1B, 0x65, 0xFF, 0x1B, 0x65, 0x01}},
    {"ESC e 510", ESC, CMD(zilt_cmd_print_and_reverse_feed_n_line, 510), 64, 0, {0x1B, 0x65, 0xFF, 0x1B, 0x65, 0xFF}},
    {"ESC e 600", ESC, CMD(zilt_cmd_print_and_reverse_feed_n_line, 600), 9, 0,
     {0x1B, 0x65, 0xFF, 0x1B, 0x65, 0xFF, 0x1B, 0x65, 0x5A}},
    {"ESC e 600 short room", ESC, CMD(zilt_cmd_print_and_reverse_feed_n_line, 600), 8, ZILT_ERR_BUFFER, {}},
    {"ESC e 0 writes nothing", ESC, CMD(zilt_cmd_print_and_reverse_feed_n_line, 0), 64, 0, {}},
    {"ESC e -5 writes nothing", ESC, CMD(zilt_cmd_print_and_reverse_feed_n_line, -5), 0, 0, {}},
    {"ESC e 0 no buffer", ESC, B(zilt_cmd_print_and_reverse_feed_n_line(f, 0, nullptr, s, p)), 64, ZILT_ERR_BUFFER, {}},
    {"ESC e 0 label", LABEL, CMD(zilt_cmd_print_and_reverse_feed_n_line, 0), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"ESC e huge short room", ESC, CMD(zilt_cmd_print_and_reverse_feed_n_line, 0x7FFFFFFF), 64, ZILT_ERR_BUFFER, {}},
    {"LF no buffer", ESC, B(zilt_cmd_print_and_line_feed(f, nullptr, s, p)), 64, ZILT_ERR_BUFFER, {}},
    {"LF label", LABEL, CMD(zilt_cmd_print_and_line_feed), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"ESC d label", LABEL, CMD(zilt_cmd_print_and_feed_n_line, 1), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"ESC e label", LABEL, CMD(zilt_cmd_print_and_reverse_feed_n_line, 1), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"HT no command set", 0, CMD(zilt_cmd_horizontal_tab), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"ESC 2 label", LABEL, CMD(zilt_cmd_select_default_line_spacing), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"ESC FF model id only", 0x11020000u, CMD(zilt_cmd_print_data_in_page_mode), 64, ZILT_ERR_MODEL_TYPE, {}},
};

// Registers the rows above as one group; the test below covers a single position carried through
// several calls.
COMMAND_TABLE(PrintCommand, cases);

// Follows one position from the last free byte to a full buffer and then beyond its end.
TEST(PrintCommand, FullBufferRefusesNextOneByteCommand)
{
    uint8_t buf[4] = {};
    // Leaves exactly one free byte, index 3, which is just what a line feed takes.
    uint32_t pos = 3;
    // A fatal check, since the next steps mean nothing unless this byte was written and the buffer
    // is now full.
    ASSERT_EQ(zilt_cmd_print_and_line_feed(ESC, buf, sizeof buf, &pos), 0);
    EXPECT_EQ(pos, 4u);
    // Position and size are both 4 here, so even a one-byte command has to be refused.
    EXPECT_EQ(zilt_cmd_horizontal_tab(ESC, buf, sizeof buf, &pos), ZILT_ERR_BUFFER);
    pos = 9;  // past the end: no room either
    // In unsigned arithmetic 4 - 9 wraps to 4294967291, so room worked out by plain subtraction
    // would look plentiful and the write would land outside the array.
    EXPECT_EQ(zilt_cmd_print_and_carriage_return(ESC, buf, sizeof buf, &pos), ZILT_ERR_BUFFER);
    // The refused call must leave the position alone, neither advancing it to 10 nor pulling it
    // back to the size.
    EXPECT_EQ(pos, 9u);
}

} // namespace
