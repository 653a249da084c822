// Byte-exact tests of the twelve filter commands and the builder convention.
#include <zilt/zilt.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Build = std::function<int(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)>;

constexpr uint32_t ESC = ZILT_CLASS_ESCPOS;
constexpr uint32_t LABEL = ZILT_CLASS_TSPL;
constexpr uint32_t GX12 = (ZILT_MODEL_ID_GX12 << 16) | ZILT_CLASS_ESCPOS;
constexpr uint32_t GX19 = (ZILT_MODEL_ID_GX19 << 16) | ZILT_CLASS_ESCPOS;

struct Case {
    const char *name;
    uint32_t flags;
    Build build;
    uint32_t room;  // bytes offered after a starting position of 3
    int result;
    Bytes expect;   // written bytes on success
};

#define B(call) [](uint32_t f, uint8_t *b, uint32_t s, uint32_t *p) { return call; }

const Case cases[] = {
    {"FF", ESC, B(zilt_cmd_print_and_return_standard_mode(f, b, s, p)), 64, 0, {0x0C}},
    {"feed 0", ESC, B(zilt_cmd_print_and_feed_paper(f, 0, b, s, p)), 64, 0, {0x1B, 0x4A, 0x00}},
    {"feed 255", ESC, B(zilt_cmd_print_and_feed_paper(f, 255, b, s, p)), 64, 0, {0x1B, 0x4A, 0xFF}},
    {"feed 256", ESC, B(zilt_cmd_print_and_feed_paper(f, 256, b, s, p)), 64, 0, {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0x01}},
    {"feed 510", ESC, B(zilt_cmd_print_and_feed_paper(f, 510, b, s, p)), 64, 0, {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xFF}},
    {"feed 600", ESC, B(zilt_cmd_print_and_feed_paper(f, 600, b, s, p)), 9, 0,
     {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0x5A}},
    {"feed 600 short room", ESC, B(zilt_cmd_print_and_feed_paper(f, 600, b, s, p)), 8, ZILT_ERR_BUFFER, {}},
    {"feed negative", ESC, B(zilt_cmd_print_and_feed_paper(f, -1, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"line spacing", ESC, B(zilt_cmd_set_line_spacing(f, 30, b, s, p)), 64, 0, {0x1B, 0x33, 30}},
    {"justify 0", ESC, B(zilt_cmd_select_justification(f, 0, b, s, p)), 64, 0, {0x1B, 0x61, 0}},
    {"justify 50", ESC, B(zilt_cmd_select_justification(f, 50, b, s, p)), 64, 0, {0x1B, 0x61, 50}},
    {"justify 3", ESC, B(zilt_cmd_select_justification(f, 3, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"justify 51", ESC, B(zilt_cmd_select_justification(f, 51, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"justify 3 no room", ESC, B(zilt_cmd_select_justification(f, 3, b, s, p)), 2, ZILT_ERR_BUFFER, {}},
    {"left margin 65535", ESC, B(zilt_cmd_set_left_margin(f, 65535, b, s, p)), 64, 0, {0x1D, 0x4C, 0xFF, 0xFF}},
    {"left margin 65536", ESC, B(zilt_cmd_set_left_margin(f, 65536, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"left margin -1", ESC, B(zilt_cmd_set_left_margin(f, -1, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"NV logo", ESC, B(zilt_cmd_print_the_specified_NV_graphics_data_gmode(f, 48, 48, 1, 1, b, s, p)), 11, 0,
     {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, 0x30, 0x30, 0x01, 0x01}},
    {"NV logo kc2 31", ESC, B(zilt_cmd_print_the_specified_NV_graphics_data_gmode(f, 48, 31, 1, 1, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"NV logo kc2 127", ESC, B(zilt_cmd_print_the_specified_NV_graphics_data_gmode(f, 48, 127, 1, 1, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"raster GS v 0", ESC, B(zilt_cmd_print_raster_img_cmd_header(f, 0, 72, 24, b, s, p)), 8, 0,
     {0x1D, 0x76, 0x30, 0x00, 0x48, 0x00, 0x18, 0x00}},
    {"raster GX12", GX12, B(zilt_cmd_print_raster_img_cmd_header(f, 0, 72, 24, b, s, p)), 9, 0,
     {0x1D, 0x57, 0x40, 0x02, 0x1B, 0x2A, 0x62, 0x18, 0x00}},
    {"raster GX19 short room", GX19, B(zilt_cmd_print_raster_img_cmd_header(f, 0, 72, 24, b, s, p)), 8, ZILT_ERR_BUFFER, {}},
    {"raster 2303 lines", ESC, B(zilt_cmd_print_raster_img_cmd_header(f, 0, 1, 2303, b, s, p)), 64, 0,
     {0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0xFF, 0x08}},
    {"raster xbytes 129", ESC, B(zilt_cmd_print_raster_img_cmd_header(f, 0, 129, 24, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"raster lines 2304", ESC, B(zilt_cmd_print_raster_img_cmd_header(f, 0, 72, 2304, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"raster xbytes 0", ESC, B(zilt_cmd_print_raster_img_cmd_header(f, 0, 0, 24, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"raster lines 0", ESC, B(zilt_cmd_print_raster_img_cmd_header(f, 0, 72, 0, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"cut 0", ESC, B(zilt_cmd_select_cut_mode_and_cut_paper(f, 0, b, s, p)), 64, 0, {0x1D, 0x56, 0}},
    {"cut 49", ESC, B(zilt_cmd_select_cut_mode_and_cut_paper(f, 49, b, s, p)), 64, 0, {0x1D, 0x56, 49}},
    {"cut 2", ESC, B(zilt_cmd_select_cut_mode_and_cut_paper(f, 2, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"beep 63", ESC, B(zilt_cmd_beep_integrated_beeper(f, 63, 2, 3, b, s, p)), 64, 0,
     {0x1B, 0x28, 0x41, 0x05, 0x00, 0x61, 0x64, 63, 2, 3}},
    {"beep 64", ESC, B(zilt_cmd_beep_integrated_beeper(f, 64, 2, 3, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"pulse 80/80", ESC, B(zilt_cmd_generate_pulse(f, 0, 80, 80, b, s, p)), 64, 0, {0x1B, 0x70, 0x00, 0x50, 0x50}},
    {"pulse off raised to on", ESC, B(zilt_cmd_generate_pulse(f, 0, 100, 50, b, s, p)), 64, 0, {0x1B, 0x70, 0x00, 0x64, 0x64}},
    {"pulse pin 2", ESC, B(zilt_cmd_generate_pulse(f, 2, 100, 50, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"density", ESC, B(zilt_cmd_select_the_print_density(f, 5, b, s, p)), 64, 0, {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x31, 5}},
    {"speed 9", ESC, B(zilt_cmd_select_the_print_speed(f, 9, b, s, p)), 64, 0, {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x32, 9}},
    {"speed 57", ESC, B(zilt_cmd_select_the_print_speed(f, 57, b, s, p)), 64, 0, {0x1D, 0x28, 0x4B, 0x02, 0x00, 0x32, 57}},
    {"speed 10", ESC, B(zilt_cmd_select_the_print_speed(f, 10, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"speed 58", ESC, B(zilt_cmd_select_the_print_speed(f, 58, b, s, p)), 64, ZILT_ERR_PARAM, {}},
    {"label skips cut", LABEL, B(zilt_cmd_select_cut_mode_and_cut_paper(f, 0, b, s, p)), 64, 0, {}},
    {"label skips bad justify", LABEL, B(zilt_cmd_select_justification(f, 3, b, s, p)), 0, 0, {}},
    {"no command set", 0, B(zilt_cmd_print_and_return_standard_mode(f, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
    {"no command set raster", 0, B(zilt_cmd_print_raster_img_cmd_header(f, 0, 72, 24, b, s, p)), 64, ZILT_ERR_MODEL_TYPE, {}},
};

class FilterCommand : public testing::TestWithParam<Case> {};

TEST_P(FilterCommand, WritesExactBytesOrNothing)
{
    const Case &c = GetParam();
    std::vector<uint8_t> buf(3 + c.room + 8, 0xEE);
    uint32_t pos = 3;
    int r = c.build(c.flags, buf.data(), 3 + c.room, &pos);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(pos, 3 + (r == 0 ? c.expect.size() : 0));
    Bytes written(buf.begin() + 3, buf.begin() + 3 + (r == 0 ? c.expect.size() : 0));
    EXPECT_EQ(written, c.expect);
    // Nothing past what the call reports as written.
    for (size_t i = 3 + (r == 0 ? c.expect.size() : 0); i < buf.size(); ++i)
        ASSERT_EQ(buf[i], 0xEE) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, FilterCommand, testing::ValuesIn(cases), [](const auto &info) {
    std::string n = info.param.name;
    for (char &ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(FilterCommand, LabelRasterHeaderIsTsplText)
{
    uint8_t buf[32];
    uint32_t pos = 0;
    ASSERT_EQ(zilt_cmd_print_raster_img_cmd_header(LABEL, 0, 1, 24, buf, sizeof buf, &pos), 0);
    EXPECT_EQ(pos, 18u);
    EXPECT_STREQ(reinterpret_cast<char *>(buf), "BITMAP 0,0,1,24,0,");
    pos = 0;
    ASSERT_EQ(zilt_cmd_print_raster_img_cmd_header(LABEL, 0, 72, 300, buf, sizeof buf, &pos), 0);
    EXPECT_STREQ(reinterpret_cast<char *>(buf), "BITMAP 0,0,72,44,0,");
    // Without room for text and terminating zero nothing is written.
    pos = 0;
    EXPECT_EQ(zilt_cmd_print_raster_img_cmd_header(LABEL, 0, 1, 24, buf, 18, &pos), ZILT_ERR_BUFFER);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(zilt_cmd_print_raster_img_cmd_header(LABEL, 0, 1, 24, nullptr, 64, &pos), ZILT_ERR_BUFFER);
}

TEST(FilterCommand, FullBufferRefusesNextCommand)
{
    uint8_t buf[3];
    uint32_t pos = 0;
    ASSERT_EQ(zilt_cmd_set_line_spacing(ESC, 1, buf, sizeof buf, &pos), 0);
    EXPECT_EQ(pos, 3u);
    EXPECT_EQ(zilt_cmd_print_and_return_standard_mode(ESC, buf, sizeof buf, &pos), ZILT_ERR_BUFFER);
    EXPECT_EQ(zilt_cmd_select_justification(ESC, 3, nullptr, 64, &pos), ZILT_ERR_BUFFER);
    EXPECT_EQ(pos, 3u);
}

} // namespace
