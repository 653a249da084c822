// Byte-exact tests of the twelve filter commands and the builder convention.
#include "cmd_table.hpp"

#include <cstring>

namespace {

using namespace cmdtest;

// The model id sits in the upper 16 bits of the flags and the command class below it. The raster
// header depends on the model, so these words reach a form that the plain ESC rows don't.
constexpr uint32_t GX12 = (ZILT_MODEL_ID_GX12 << 16) | ZILT_CLASS_ESCPOS;
// The GX19 row offers 8 bytes, enough for the GS v 0 header but one short of the 9-byte form, so
// its ZILT_ERR_BUFFER shows that this model takes the longer form too.
constexpr uint32_t GX19 = (ZILT_MODEL_ID_GX19 << 16) | ZILT_CLASS_ESCPOS;

// A feed above 255 is split: 600 gives 255, 255 and 90 (0x5A), nine bytes, while 510 gives two
// commands and no trailing feed of zero. The GX12 raster header carries the width in dots, 72 * 8
// = 576 = 0x0240, where GS v 0 carries the 72 bytes. A pulse off time below the on time is raised
// to it, so 100/50 goes out as 100/100. Room is tested before values, and label flags before both:
// justify 3 with size 0 succeeds there and writes nothing.
const Case cases[] = {
    {"FF", ESC, CMD(zilt_cmd_print_and_return_standard_mode), 64, 0, {0x0C}},
    {"feed 0", ESC, CMD(zilt_cmd_print_and_feed_paper, 0), 64, 0, {0x1B, 0x4A, 0x00}},
    {"feed 255", ESC, CMD(zilt_cmd_print_and_feed_paper, 255), 64, 0, {0x1B, 0x4A, 0xFF}},
    {"feed 256", ESC, CMD(zilt_cmd_print_and_feed_paper, 256), 64, 0, {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0x01}},
    {"feed 510", ESC, CMD(zilt_cmd_print_and_feed_paper, 510), 64, 0, {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xFF}},
    {"feed 600", ESC, CMD(zilt_cmd_print_and_feed_paper, 600), 9, 0,
     {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0x5A}},
    {"feed 600 short room", ESC, CMD(zilt_cmd_print_and_feed_paper, 600), 8, ZILT_ERR_BUFFER, {}},
    {"feed negative", ESC, CMD(zilt_cmd_print_and_feed_paper, -1), 64, ZILT_ERR_PARAM, {}},
    {"line spacing", ESC, CMD(zilt_cmd_set_line_spacing, 30), 64, 0, {0x1B, 0x33, 30}},
    {"justify 0", ESC, CMD(zilt_cmd_select_justification, 0), 64, 0, {0x1B, 0x61, 0}},
    {"justify 50", ESC, CMD(zilt_cmd_select_justification, 50), 64, 0, {0x1B, 0x61, 50}},
    {"justify 3", ESC, CMD(zilt_cmd_select_justification, 3), 64, ZILT_ERR_PARAM, {}},
    {"justify 51", ESC, CMD(zilt_cmd_select_justification, 51), 64, ZILT_ERR_PARAM, {}},
    {"justify 3 no room", ESC, CMD(zilt_cmd_select_justification, 3), 2, ZILT_ERR_BUFFER, {}},
    {"left margin 65535", ESC, CMD(zilt_cmd_set_left_margin, 65535), 64, 0, {0x1D, 0x4C, 0xFF, 0xFF}},
    {"left margin 65536", ESC, CMD(zilt_cmd_set_left_margin, 65536), 64, ZILT_ERR_PARAM, {}},
    {"left margin -1", ESC, CMD(zilt_cmd_set_left_margin, -1), 64, ZILT_ERR_PARAM, {}},
    {"NV logo", ESC, CMD(zilt_cmd_print_the_specified_NV_graphics_data_gmode, 48, 48, 1, 1), 11, 0,
     {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, 0x30, 0x30, 0x01, 0x01}},
    {"NV logo kc2 31", ESC, CMD(zilt_cmd_print_the_specified_NV_graphics_data_gmode, 48, 31, 1, 1), 64, ZILT_ERR_PARAM, {}},
    {"NV logo kc2 127", ESC, CMD(zilt_cmd_print_the_specified_NV_graphics_data_gmode, 48, 127, 1, 1), 64, ZILT_ERR_PARAM, {}},
    {"raster GS v 0", ESC, CMD(zilt_cmd_print_raster_img_cmd_header, 0, 72, 24), 8, 0,
     {0x1D, 0x76, 0x30, 0x00, 0x48, 0x00, 0x18, 0x00}},
    {"raster GX12", GX12, CMD(zilt_cmd_print_raster_img_cmd_header, 0, 72, 24), 9, 0,
     {0x1D, 0x57, 0x40, 0x02, 0x1B, 0x2A, 0x62, 0x18, 0x00}},
    {"raster GX19 short room", GX19, CMD(zilt_cmd_print_raster_img_cmd_header, 0, 72, 24), 8, ZILT_ERR_BUFFER, {}},
    {"raster 2303 lines", ESC, CMD(zilt_cmd_print_raster_img_cmd_header, 0, 1, 2303), 64, 0,
     {0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0xFF, 0x08}},
    {"raster xbytes 129", ESC, CMD(zilt_cmd_print_raster_img_cmd_header, 0, 129, 24), 64, ZILT_ERR_PARAM, {}},
    {"raster lines 2304", ESC, CMD(zilt_cmd_print_raster_img_cmd_header, 0, 72, 2304), 64, ZILT_ERR_PARAM, {}},
    {"raster xbytes 0", ESC, CMD(zilt_cmd_print_raster_img_cmd_header, 0, 0, 24), 64, ZILT_ERR_PARAM, {}},
    {"raster lines 0", ESC, CMD(zilt_cmd_print_raster_img_cmd_header, 0, 72, 0), 64, ZILT_ERR_PARAM, {}},
    {"cut 0", ESC, CMD(zilt_cmd_select_cut_mode_and_cut_paper, 0), 64, 0, {0x1D, 0x56, 0}},
    {"cut 49", ESC, CMD(zilt_cmd_select_cut_mode_and_cut_paper, 49), 64, 0, {0x1D, 0x56, 49}},
    {"cut 2", ESC, CMD(zilt_cmd_select_cut_mode_and_cut_paper, 2), 64, ZILT_ERR_PARAM, {}},
    {"beep 63", ESC, CMD(zilt_cmd_beep_integrated_beeper, 63, 2, 3), 64, 0,
     {0x1B, 0x28, 0x41, 0x05, 0x00, 0x61, 0x64, 63, 2, 3}},
    {"beep 64", ESC, CMD(zilt_cmd_beep_integrated_beeper, 64, 2, 3), 64, ZILT_ERR_PARAM, {}},
    {"pulse 80/80", ESC, CMD(zilt_cmd_generate_pulse, 0, 80, 80), 64, 0, {0x1B, 0x70, 0x00, 0x50, 0x50}},
    {"pulse off raised to on", ESC, CMD(zilt_cmd_generate_pulse, 0, 100, 50), 64, 0, {0x1B, 0x70, 0x00, 0x64, 0x64}},
    {"pulse pin 2", ESC, CMD(zilt_cmd_generate_pulse, 2, 100, 50), 64, ZILT_ERR_PARAM, {}},
    {"density", ESC, CMD(zilt_cmd_select_the_print_density, 5), 64, 0, {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x31, 5}},
    {"speed 9", ESC, CMD(zilt_cmd_select_the_print_speed, 9), 64, 0, {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x32, 9}},
    {"speed 57", ESC, CMD(zilt_cmd_select_the_print_speed, 57), 64, 0, {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x32, 57}},
    {"speed 10", ESC, CMD(zilt_cmd_select_the_print_speed, 10), 64, ZILT_ERR_PARAM, {}},
    {"speed 58", ESC, CMD(zilt_cmd_select_the_print_speed, 58), 64, ZILT_ERR_PARAM, {}},
    {"label skips cut", LABEL, CMD(zilt_cmd_select_cut_mode_and_cut_paper, 0), 64, 0, {}},
    {"label skips bad justify", LABEL, CMD(zilt_cmd_select_justification, 3), 0, 0, {}},
    {"no command set", 0, CMD(zilt_cmd_print_and_return_standard_mode), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"no command set raster", 0, CMD(zilt_cmd_print_raster_img_cmd_header, 0, 72, 24), 64, ZILT_ERR_MODEL_TYPE, {}},
};

// Speed accepts a number or its ASCII digit, so it has two upper limits: 9 and 57 pass, 10 and 58
// are refused. Rows for such selectors need to probe both ranges.
COMMAND_TABLE(FilterCommand, cases);

// The command puts a terminating zero behind the text but doesn't count it in pos. That is what
// lets buf, which starts uninitialized, be compared as a C string.
TEST(FilterCommand, LabelRasterHeaderIsTsplText)
{
    uint8_t buf[32];
    uint32_t pos = 0;
    ASSERT_EQ(zilt_cmd_print_raster_img_cmd_header(LABEL, 0, 1, 24, buf, sizeof buf, &pos), 0);
    EXPECT_EQ(pos, 18u);
    EXPECT_STREQ(reinterpret_cast<char *>(buf), "BITMAP 0,0,1,24,0,");
    // The command writes at pos, so it must go back to 0. Behind the first 18 characters, the next
    // header of 19 characters and its zero would need 38 of the 32 bytes.
    pos = 0;
    // The 300 lines appear in the text as 44, the low byte of the value (300 - 256), while the
    // width of 72 goes through unchanged.
    ASSERT_EQ(zilt_cmd_print_raster_img_cmd_header(LABEL, 0, 72, 300, buf, sizeof buf, &pos), 0);
    EXPECT_STREQ(reinterpret_cast<char *>(buf), "BITMAP 0,0,72,44,0,");
    // Without room for text and terminating zero nothing is written.
    pos = 0;
    // The text alone would fit in 18 bytes; with its zero it needs 19.
    EXPECT_EQ(zilt_cmd_print_raster_img_cmd_header(LABEL, 0, 1, 24, buf, 18, &pos), ZILT_ERR_BUFFER);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(zilt_cmd_print_raster_img_cmd_header(LABEL, 0, 1, 24, nullptr, 64, &pos), ZILT_ERR_BUFFER);
}

// pos is input and output at once: a command appends at it and moves it on, so several calls can
// share one buffer, and a refused call leaves it where it was.
TEST(FilterCommand, FullBufferRefusesNextCommand)
{
    uint8_t buf[3];
    uint32_t pos = 0;
    ASSERT_EQ(zilt_cmd_set_line_spacing(ESC, 1, buf, sizeof buf, &pos), 0);
    EXPECT_EQ(pos, 3u);
    // Room is counted from pos and not from the start of the buffer, so 3 - 3 = 0 bytes are left
    // and even this one-byte command is refused.
    EXPECT_EQ(zilt_cmd_print_and_return_standard_mode(ESC, buf, sizeof buf, &pos), ZILT_ERR_BUFFER);
    // The size of 64 leaves room behind pos, so the refusal comes from the null buffer. It is
    // reported ahead of the invalid value 3, which would give ZILT_ERR_PARAM.
    EXPECT_EQ(zilt_cmd_select_justification(ESC, 3, nullptr, 64, &pos), ZILT_ERR_BUFFER);
    EXPECT_EQ(pos, 3u);
}

} // namespace
