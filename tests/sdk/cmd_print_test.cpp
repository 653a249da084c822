// Byte-exact tests of the print, feed and line-spacing commands.
#include "cmd_table.hpp"

namespace {

using namespace cmdtest;

const Case cases[] = {
    {"LF", ESC, B(zilt_cmd_print_and_line_feed(f, b, s, p)), 1, 0, {0x0A}},
    {"CR", ESC, B(zilt_cmd_print_and_carriage_return(f, b, s, p)), 1, 0, {0x0D}},
    {"HT", ESC, B(zilt_cmd_horizontal_tab(f, b, s, p)), 1, 0, {0x09}},
    {"CAN", ESC, B(zilt_cmd_cancel_print_data_in_page_mode(f, b, s, p)), 1, 0, {0x18}},
    {"LF no room", ESC, B(zilt_cmd_print_and_line_feed(f, b, s, p)), 0, ZILT_ERR_BUFFER, {}},
    {"CAN no room", ESC, B(zilt_cmd_cancel_print_data_in_page_mode(f, b, s, p)), 0, ZILT_ERR_BUFFER, {}},
    {"ESC FF", ESC, B(zilt_cmd_print_data_in_page_mode(f, b, s, p)), 2, 0, {0x1B, 0x0C}},
    {"ESC FF short room", ESC, B(zilt_cmd_print_data_in_page_mode(f, b, s, p)), 1, ZILT_ERR_BUFFER, {}},
    {"ESC 2", ESC, B(zilt_cmd_select_default_line_spacing(f, b, s, p)), 2, 0, {0x1B, 0x32}},
    {"ESC K", ESC, B(zilt_cmd_print_and_reverse_feed(f, 200, b, s, p)), 3, 0, {0x1B, 0x4B, 200}},
    {"ESC K short room", ESC, B(zilt_cmd_print_and_reverse_feed(f, 200, b, s, p)), 2, ZILT_ERR_BUFFER, {}},
    {"ESC d", ESC, B(zilt_cmd_print_and_feed_n_line(f, 5, b, s, p)), 3, 0, {0x1B, 0x64, 5}},
    {"ESC d low byte of 300", ESC, B(zilt_cmd_print_and_feed_n_line(f, 300, b, s, p)), 3, 0, {0x1B, 0x64, 0x2C}},
    {"ESC e 1", ESC, B(zilt_cmd_print_and_reverse_feed_n_line(f, 1, b, s, p)), 3, 0, {0x1B, 0x65, 0x01}},
    {"ESC e 255", ESC, B(zilt_cmd_print_and_reverse_feed_n_line(f, 255, b, s, p)), 64, 0, {0x1B, 0x65, 0xFF}},
    {"ESC e 256", ESC, B(zilt_cmd_print_and_reverse_feed_n_line(f, 256, b, s, p)), 64, 0, {0x1B, 0x65, 0xFF, 0x1B, 0x65, 0x01}},
    {"ESC e 510", ESC, B(zilt_cmd_print_and_reverse_feed_n_line(f, 510, b, s, p)), 64, 0, {0x1B, 0x65, 0xFF, 0x1B, 0x65, 0xFF}},
    {"ESC e 600", ESC, B(zilt_cmd_print_and_reverse_feed_n_line(f, 600, b, s, p)), 9, 0,
     {0x1B, 0x65, 0xFF, 0x1B, 0x65, 0xFF, 0x1B, 0x65, 0x5A}},
    {"ESC e 600 short room", ESC, B(zilt_cmd_print_and_reverse_feed_n_line(f, 600, b, s, p)), 8, ZILT_ERR_BUFFER, {}},
    {"ESC e 0 writes nothing", ESC, B(zilt_cmd_print_and_reverse_feed_n_line(f, 0, b, s, p)), 64, 0, {}},
    {"ESC e -5 writes nothing", ESC, B(zilt_cmd_print_and_reverse_feed_n_line(f, -5, b, s, p)), 0, 0, {}},
    {"ESC e 0 no buffer", ESC, B(zilt_cmd_print_and_reverse_feed_n_line(f, 0, nullptr, s, p)), 64, ZILT_ERR_BUFFER, {}},
    {"ESC e 0 label", LABEL, B(zilt_cmd_print_and_reverse_feed_n_line(f, 0, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"ESC e huge short room", ESC, B(zilt_cmd_print_and_reverse_feed_n_line(f, 0x7FFFFFFF, b, s, p)), 64, ZILT_ERR_BUFFER, {}},
    {"LF no buffer", ESC, B(zilt_cmd_print_and_line_feed(f, nullptr, s, p)), 64, ZILT_ERR_BUFFER, {}},
    {"LF label", LABEL, B(zilt_cmd_print_and_line_feed(f, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"ESC d label", LABEL, B(zilt_cmd_print_and_feed_n_line(f, 1, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"ESC e label", LABEL, B(zilt_cmd_print_and_reverse_feed_n_line(f, 1, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"HT no command set", 0, B(zilt_cmd_horizontal_tab(f, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"ESC 2 label", LABEL, B(zilt_cmd_select_default_line_spacing(f, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"ESC FF model id only", 0x11020000u, B(zilt_cmd_print_data_in_page_mode(f, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
};

class PrintCommand : public testing::TestWithParam<Case> {};

TEST_P(PrintCommand, WritesExactBytesOrNothing) { check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, PrintCommand, testing::ValuesIn(cases), row_name);

TEST(PrintCommand, FullBufferRefusesNextOneByteCommand)
{
    uint8_t buf[4] = {};
    uint32_t pos = 3;
    ASSERT_EQ(zilt_cmd_print_and_line_feed(ESC, buf, sizeof buf, &pos), 0);
    EXPECT_EQ(pos, 4u);
    EXPECT_EQ(zilt_cmd_horizontal_tab(ESC, buf, sizeof buf, &pos), ZILT_ERR_BUFFER);
    pos = 9;  // past the end: no room either
    EXPECT_EQ(zilt_cmd_print_and_carriage_return(ESC, buf, sizeof buf, &pos), ZILT_ERR_BUFFER);
    EXPECT_EQ(pos, 9u);
}

} // namespace
