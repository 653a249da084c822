// A stream built with any builder of the library can be listed: every
// command a builder writes decodes as known commands covering exactly its
// bytes, with nothing marked unknown.
#include "builder_table.hpp"
#include "decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace zilt_test;

class Listed : public testing::TestWithParam<Builder> {};

TEST_P(Listed, EveryWrittenCommandDecodes)
{
    const Builder &b = GetParam();
    std::mt19937 seeds(12345);
    int written = 0;
    std::vector<uint8_t> buf;
    for (int t = 0; t < 300; ++t) {
        Gen g(seeds());
        // ESC/POS words of ordinary models, the page-mode model and GX12.
        static const uint32_t models[] = {0x1001, 0x1102, 0x1955};
        uint32_t flags = (g.pick(models) << 16) | ZILT_CLASS_ESCPOS | (g.below(2) ? ZILT_CLASS_USBCTRL : 0);
        uint32_t pos = 0;
        buf.assign(largest_size, 0);  // no more room than the generator has data
        if (b.call(g, flags, buf.data(), static_cast<uint32_t>(buf.size()), &pos) != ZILT_SUCCESS || pos == 0)
            continue;
        std::string name = b.name;
        // The raster header announces rows that the caller sends after it.
        if (name == "zilt_cmd_print_raster_img_cmd_header") {
            bool gx = buf[1] == 0x57;
            size_t rows = gx ? buf[7] + 256u * buf[8] : buf[6] + 256u * buf[7];
            size_t xbytes = gx ? (buf[2] + 256u * buf[3]) / 8 : buf[4];
            if (buf.size() < pos + xbytes * rows)
                buf.resize(pos + xbytes * rows);
            std::fill_n(buf.begin() + pos, xbytes * rows, 0x00);
            pos += static_cast<uint32_t>(xbytes * rows);
        }
        // Commands the library builds from caller data without checking it, and
        // that a printer therefore reads otherwise than the caller meant: bar
        // code data with a NUL, a real-time enable whose data disagrees with its
        // count, NV bit image data that is not a list of images, a bit image
        // whose room, left to the caller, differs from its column count.
        auto columns = [&] { return (buf[2] == 33 ? 3u : 1u) * (buf[2] % 2 ? 2u : 1u) * (buf[3] + 256u * buf[4]); };
        ++written;
        if ((name == "zilt_cmd_select_bit_image_mode" && pos != 5 + columns()) || (name == "zilt_cmd_print_bar_code" && buf[2] <= 6 && std::find(buf.begin() + 3, buf.begin() + pos - 1, 0) != buf.begin() + pos - 1) ||
            (name == "zilt_cmd_enable_real_time_command" && pos != 5u + buf[3]) || name == "zilt_cmd_define_nv_bit_image_fmode")
            continue;
        zilt::render::Printer pr{576, zilt::render::StreamKind::Receipt, false, ZILT_CLASS_MODEL_ID(flags)};
        auto r = zilt::render::decode(buf.data(), pos, pr);
        std::string listing;
        for (auto &c : r.commands)
            listing += c.text + "\n";
        ASSERT_TRUE(r.ok) << b.name << ": " << r.error << "\n" << listing;
        size_t covered = 0;
        for (auto &c : r.commands) {
            ASSERT_FALSE(c.unknown) << b.name << " at " << c.offset << ": " << c.text;
            ASSERT_EQ(c.offset, covered) << b.name;
            covered += c.length;
        }
        ASSERT_EQ(covered, pos) << b.name << "\n" << listing;
    }
    EXPECT_GT(written, 0) << b.name << " never wrote a command";
}

INSTANTIATE_TEST_SUITE_P(Builders, Listed, testing::ValuesIn(builders),
                         [](const testing::TestParamInfo<Builder> &info) { return std::string(info.param.name); });

} // namespace
