// Golden pictures: zilt-render's PNG of a fixed receipt and a fixed label,
// compared pixel by pixel with the pictures kept in tests/render/golden.
// ZILT_UPDATE_GOLDEN=1 rewrites them (look at them before committing).
#include "decode.h"
#include "streams.hpp"

#include <zilt/zilt.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t ESC = ZILT_CLASS_ESCPOS;

using zrt::add;

// A receipt: settings, a centred logo, two image bands, a feed, a drawer
// pulse, a beep and both cuts.
Bytes receipt_stream()
{
    Bytes s;
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_select_the_print_speed(ESC, 3, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_select_the_print_density(ESC, 5, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_select_justification(ESC, 1, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_print_the_specified_NV_graphics_data_gmode(ESC, 48, 48, 1, 1, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_select_justification(ESC, 0, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_print_raster_img_cmd_header(ESC, 0, 48, 24, b, n, p); });
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 48; ++x)
            s.push_back(((x / 2 + y / 8) % 2) ? 0xFF : 0x00);  // checkerboard
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_print_and_feed_paper(ESC, 20, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_print_raster_img_cmd_header(ESC, 0, 20, 16, b, n, p); });
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            s.push_back(y % 4 == 0 ? 0xFF : 0x81);  // a ladder
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_generate_pulse(ESC, 0, 80, 80, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_beep_integrated_beeper(ESC, 2, 3, 3, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_print_and_feed_paper(ESC, 30, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_select_cut_mode_and_cut_paper(ESC, 1, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_print_and_feed_paper(ESC, 30, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_select_cut_mode_and_cut_paper(ESC, 0, b, n, p); });
    return s;
}

// A label as the filter sends it: setup, a shifted bitmap, one PRINT.
Bytes label_stream()
{
    std::string s = "SIZE 6 mm, 4 mm\r\n \t\tDIRECTION 0,0\r\n \t\tREFERENCE 8,0\r\n \t\tOFFSET 0 mm\r\n \t\tCLS\r\n"
                    "        BITMAP 0,0,5,32,1,";
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 5; ++x)
            s.push_back(static_cast<char>(~((x + y / 8) % 2 ? 0xF0 : 0x3C)));  // TSPL: 0 bits print
    s += "PRINT 1,1\r\n";
    return Bytes(s.begin(), s.end());
}

void check_golden(const Bytes &stream, const zilt::render::Printer &printer, const std::string &name)
{
    auto r = zilt::render::decode(stream.data(), stream.size(), printer);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.pictures.size(), 1u);
    zrt::check_golden(r.pictures[0], name);
}

TEST(Golden, Receipt) { check_golden(receipt_stream(), {384, zilt::render::StreamKind::Receipt, false}, "receipt"); }

TEST(Golden, Label) { check_golden(label_stream(), {}, "label"); }

} // namespace
