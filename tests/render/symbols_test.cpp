// Round trips that a reader can trust: bar codes and symbols built with the
// library, drawn by the decoder, and read back from the picture by zbar (and
// by ZXing for PDF417, which zbar cannot read): the data must come back.
#include "streams.hpp"

// zbar's C++ wrapper first: ZXing's headers define UnsupportedError as a macro.
#include <zbar.h>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using zrt::Stream;
using namespace zbar;

// The picture as grey levels with a white border, the quiet zone a reader needs.
std::vector<uint8_t> grey(const zilt::render::Picture &pic, int border, int *w, int *h)
{
    *w = pic.width + 2 * border;
    *h = pic.height + 2 * border;
    std::vector<uint8_t> g(static_cast<size_t>(*w) * *h, 0xFF);
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            if (pic.at(x, y))
                g[static_cast<size_t>(y + border) * *w + x + border] = 0;
    return g;
}

// What zbar reads in the picture: symbol type name and data of each symbol.
std::vector<std::pair<std::string, std::string>> zbar_read(const zilt::render::Picture &pic)
{
    int w, h;
    std::vector<uint8_t> g = grey(pic, 40, &w, &h);
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *img = zbar_image_create();
    zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(img, static_cast<unsigned>(w), static_cast<unsigned>(h));
    zbar_image_set_data(img, g.data(), g.size(), nullptr);
    zbar_scan_image(scanner, img);
    std::vector<std::pair<std::string, std::string>> found;
    for (const zbar_symbol_t *s = zbar_image_first_symbol(img); s; s = zbar_symbol_next(s))
        found.emplace_back(zbar_get_symbol_name(zbar_symbol_get_type(s)), zbar_symbol_get_data(s));
    zbar_image_destroy(img);
    zbar_image_scanner_destroy(scanner);
    return found;
}

zilt::render::Picture drawn(const Stream &s)
{
    auto r = zrt::decode(s, 576);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(zrt::ink_box(r.pictures.at(0)).empty());
    return r.pictures.at(0);
}

struct BarCase {
    int m;
    const char *sent;     // data as the printer receives it
    const char *zbar;     // zbar's name of the symbology
    const char *read;     // data zbar reads, with the check digits the printer adds
};

// Every GS k system the library builds, in its counted form, and two in the
// terminated form; module width 2 and 3.
const BarCase kBarCodes[] = {
    {65, "03600029145", "UPC-A", "036000291452"},  {66, "0425261", "UPC-E", "04252614"},
    {67, "590123412345", "EAN-13", "5901234123457"}, {68, "9638507", "EAN-8", "96385074"},
    {69, "ZILT-39", "CODE-39", "ZILT-39"},          {70, "12345670", "I2/5", "12345670"},
    {71, "A40156B", "Codabar", "A40156B"},          {72, "ZILT93", "CODE-93", "ZILT93"},
    {73, "{BZilt-128", "CODE-128", "Zilt-128"},     {73, "{C\x0C\x22\x38", "CODE-128", "123456"},
    {2, "5901234123457", "EAN-13", "5901234123457"}, {4, "*ZILT*", "CODE-39", "ZILT"},
};

TEST(SymbolsReadBack, EveryBarCodeSystem)
{
    for (const BarCase &c : kBarCodes) {
        for (int module : {2, 3}) {
            SCOPED_TRACE(testing::Message() << "GS k " << c.m << " \"" << c.sent << "\" module " << module);
            Stream s;
            std::string data = c.sent;
            s.cmd(zilt_cmd_set_bar_code_width, module).cmd(zilt_cmd_set_bar_code_height, 60);
            s.cmd(zilt_cmd_select_print_position_HRI_characters, 2);
            s.cmd(zilt_cmd_print_bar_code, c.m, reinterpret_cast<const uint8_t *>(data.data()), static_cast<int>(data.size()));
            auto found = zbar_read(drawn(s));
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].first, c.zbar);
            EXPECT_EQ(found[0].second, c.read);
        }
    }
}

TEST(SymbolsReadBack, QrAtEveryLevelAndModuleSize)
{
    const std::string data = "https://example.com/r/1234?total=5.70";
    for (int level : {48, 49, 50, 51})
        for (int module : {2, 4, 8}) {
            SCOPED_TRACE(testing::Message() << "level " << level << " module " << module);
            Stream s;
            s.cmd(zilt_cmd_select_justification, 1).cmd(zilt_cmd_qr_select_the_model, 50);
            s.cmd(zilt_cmd_qr_set_the_size_of_module, module).cmd(zilt_cmd_qr_select_the_error_correction_level, level);
            s.cmd(zilt_cmd_qr_store_the_data_in_the_symbol_storage_area, reinterpret_cast<const uint8_t *>(data.data()), static_cast<int>(data.size()));
            s.cmd(zilt_cmd_qr_print_the_symbol_data_in_the_symbol_storage_area);
            auto found = zbar_read(drawn(s));
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].first, "QR-Code");
            EXPECT_EQ(found[0].second, data);
        }
}

TEST(SymbolsReadBack, Pdf417StandardAndTruncated)
{
    const std::string data = "ZILT 2026 receipt 0042, total 5.70";
    struct Setting {
        int columns, rows, module, row_height;
        bool truncated;
        int ecc_mode, ecc;
    };
    for (Setting st : {Setting{0, 0, 3, 3, false, 49, 1}, Setting{4, 0, 2, 4, false, 48, 50}, Setting{0, 20, 3, 3, true, 49, 20},
                       Setting{3, 0, 2, 3, true, 48, 52}}) {
        SCOPED_TRACE(testing::Message() << "columns " << st.columns << " rows " << st.rows << " truncated " << st.truncated);
        Stream s;
        s.cmd(zilt_cmd_pdf417_set_the_number_of_columns_in_the_data_region, st.columns).cmd(zilt_cmd_pdf417_set_the_number_of_rows, st.rows);
        s.cmd(zilt_cmd_pdf417_set_the_width_of_the_module, st.module).cmd(zilt_cmd_pdf417_set_the_row_height, st.row_height);
        s.cmd(zilt_cmd_pdf417_set_the_error_correction_level, st.ecc_mode, st.ecc).cmd(zilt_cmd_pdf417_select_the_options, st.truncated ? 1 : 0);
        s.cmd(zilt_cmd_pdf417_store_the_data_in_the_symbol_storage_area, reinterpret_cast<const uint8_t *>(data.data()), static_cast<int>(data.size()));
        s.cmd(zilt_cmd_pdf417_print_the_symbol_data_in_the_symbol_storage_area);
        auto pic = drawn(s);
        int w, h;
        std::vector<uint8_t> g = grey(pic, 40, &w, &h);
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::PDF417);
        hints.setTryHarder(true);
        auto result = ZXing::ReadBarcode(ZXing::ImageView(g.data(), w, h, ZXing::ImageFormat::Lum), hints);
        ASSERT_TRUE(result.isValid());
        EXPECT_EQ(result.text(), data);
        // The columns asked for are the columns drawn.
        if (st.columns > 0) {
            int modules = (zrt::ink_box(pic).width() + st.module - 1) / st.module;
            EXPECT_EQ(modules, st.truncated ? 17 + 17 * st.columns + 18 : 17 + 17 + 17 * st.columns + 17 + 18) << modules;
        }
    }
}

TEST(SymbolsReadBack, SymbolsThatThePrinterWouldNotPrint)
{
    // Data a system does not take, a symbol with no data stored, and a bar
    // code wider than the paper print nothing and say why.
    struct Case {
        std::function<void(Stream &)> build;
        const char *note;
    } cases[] = {
        {[](Stream &s) { s.cmd(zilt_cmd_print_bar_code, 67, reinterpret_cast<const uint8_t *>("12AB"), 4); }, "not valid EAN13 data"},
        {[](Stream &s) { s.cmd(zilt_cmd_print_bar_code, 70, reinterpret_cast<const uint8_t *>("123"), 3); }, "not valid ITF data"},
        {[](Stream &s) { s.cmd(zilt_cmd_qr_print_the_symbol_data_in_the_symbol_storage_area); }, "no data stored"},
        {[](Stream &s) {
             std::string d = "{B" + std::string(60, 'W');
             s.cmd(zilt_cmd_set_bar_code_width, 6).cmd(zilt_cmd_print_bar_code, 73, reinterpret_cast<const uint8_t *>(d.data()), static_cast<int>(d.size()));
         },
         "wider than the print area"},
    };
    for (const Case &c : cases) {
        Stream s;
        c.build(s);
        auto r = zrt::decode(s, 576);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(zrt::ink_box(r.pictures[0]).empty()) << c.note;
        EXPECT_NE(r.commands.back().text.find(c.note), std::string::npos) << r.commands.back().text;
    }
}

} // namespace
