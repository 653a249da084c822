// Every family of commands that puts dots on paper, drawn by zilt-render:
// one golden picture per family, compared pixel for pixel.
#include "streams.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using zrt::Stream;

// Each setting is switched on, prints a sample that names it, and is switched back, so one style's
// failure stays in its own part of the picture. Where the reset stands matters: character
// attributes such as bold are reset before the line feed, while settings that act on the whole
// line are reset after it, once the line has been printed.
Stream text_styles()
{
    Stream s;
    s.text("Font A 12x24").lf();
    s.cmd(zilt_cmd_select_character_font, 1).text("Font B 9x17").lf().cmd(zilt_cmd_select_character_font, 0);
    s.cmd(zilt_cmd_turn_emphasized_mode_on_off, 1).text("Bold").cmd(zilt_cmd_turn_emphasized_mode_on_off, 0).text(" ");
    s.cmd(zilt_cmd_turn_underline_mode_on_off, 1).text("under 1").cmd(zilt_cmd_turn_underline_mode_on_off, 0).text(" ");
    s.cmd(zilt_cmd_turn_underline_mode_on_off, 2).text("under 2").cmd(zilt_cmd_turn_underline_mode_on_off, 0).lf();
    // 0x30 joins two bits of the print mode byte, 0x10 for double height and 0x20 for double
    // width; sending 0 clears both.
    s.cmd(zilt_cmd_select_print_modes, 0x30).text("Double").cmd(zilt_cmd_select_print_modes, 0).lf();
    // The high half of the size byte is the width less one and the low half the height less one:
    // 0x21 gives 2 + 1 = 3 wide and 1 + 1 = 2 high.
    s.cmd(zilt_cmd_select_character_size, 0x21).text("3 x 2").cmd(zilt_cmd_select_character_size, 0).lf();
    s.cmd(zilt_cmd_turn_white_black_reverse_print_mode_on_off, 1).text(" Reverse ").cmd(zilt_cmd_turn_white_black_reverse_print_mode_on_off, 0).lf();
    s.cmd(zilt_cmd_turn_upside_down_print_mode_on_off, 1).text("Upside down").lf().cmd(zilt_cmd_turn_upside_down_print_mode_on_off, 0);
    s.cmd(zilt_cmd_turn90_clockwise_rotation_mode_on_off, 1).text("Turned").lf().cmd(zilt_cmd_turn90_clockwise_rotation_mode_on_off, 0);
    s.cmd(zilt_cmd_set_right_side_character_spacing, 4).text("Spaced").cmd(zilt_cmd_set_right_side_character_spacing, 0).lf();
    // The spacing takes effect at the line feed, so the default may only come back after it.
    s.cmd(zilt_cmd_set_line_spacing, 50).text("Line spacing 50").lf().cmd(zilt_cmd_select_default_line_spacing);
    s.cmd(zilt_cmd_set_left_margin, 48).text("Left margin 48").lf().cmd(zilt_cmd_set_left_margin, 0);
    // 25 characters of 12 dots need 300 dots, so the 200-dot area forces a second line.
    s.cmd(zilt_cmd_set_print_area_width, 200).text("An area of 200 dots wraps").lf().cmd(zilt_cmd_set_print_area_width, 0);
    s.cmd(zilt_cmd_select_justification, 1).text("Centre").lf();
    s.cmd(zilt_cmd_select_justification, 2).text("Right").lf().cmd(zilt_cmd_select_justification, 0);
    // Goes out before any tab positions are set, so it shows the default stops; the next command
    // replaces them.
    s.text("A\tB\tC").lf();
    static const uint8_t tabs[] = {3, 10};
    s.cmd(zilt_cmd_set_horizontal_tab_positions, tabs, 2).text("\tat 3\tat 10").lf();
    s.text("A long line of text wraps at the end of the paper").lf();
    return s;
}

// The characters go out as raw bytes because their meaning depends on the table selected just
// before them; the same text in a source string would arrive as UTF-8.
Stream code_tables()
{
    Stream s;
    // PC437: accents, box drawing, shades.
    s.cmd(zilt_cmd_select_character_code_table, 0).raw({0x80, 0x81, 0x82, 0x9B, 0x20, 0xC9, 0xCD, 0xBB, 0x20, 0xB0, 0xB1, 0xB2, 0xDB, 0x20, 0xE0, 0xE1, 0xE3}).lf();
    // CP1252 and CP866, and a table the fonts do not carry (read as PC437).
    s.cmd(zilt_cmd_select_character_code_table, 16).raw({0x80, 0x20, 0xE9, 0xE8, 0xFC, 0xDF}).lf();
    s.cmd(zilt_cmd_select_character_code_table, 17).raw({0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2}).lf();
    // These are the first two bytes of the PC437 line above, so the fallback must draw the same
    // two characters here.
    s.cmd(zilt_cmd_select_character_code_table, 99).raw({0x80, 0x81}).lf();
    return s;
}

Stream double_byte()
{
    Stream s;
    // 谢谢惠顾 and 中文 in GBK, in the double-byte mode; outside it the same
    // bytes are characters of the code table.
    s.cmd(zilt_cmd_select_kanji_character_mode).raw({0xD0, 0xBB, 0xD0, 0xBB, 0xBB, 0xDD, 0xB9, 0xCB}).text(" Thank you").lf();
    // FS ! takes 0x04 for double width and 0x08 for double height, together 0x0C; the closing 0x00
    // returns the characters to normal size.
    s.raw({0x1C, 0x21, 0x0C}).raw({0xD6, 0xD0, 0xCE, 0xC4}).raw({0x1C, 0x21, 0x00}).lf();
    // FS S sets the space left and right of each double-byte character, here 4 and 8 dots; unequal
    // values would show the two sides being swapped.
    s.raw({0x1C, 0x53, 0x04, 0x08}).raw({0xD6, 0xD0, 0xCE, 0xC4}).raw({0x1C, 0x53, 0x00, 0x00}).lf();
    s.cmd(zilt_cmd_cancel_kanji_character_mode).raw({0xD6, 0xD0}).lf();
    return s;
}

Stream bar_codes()
{
    Stream s;
    // Text position, height and width are printer settings that hold for every bar code that
    // follows until they are changed.
    s.cmd(zilt_cmd_select_print_position_HRI_characters, 2).cmd(zilt_cmd_set_bar_code_height, 40).cmd(zilt_cmd_set_bar_code_width, 2);
    // Types 65 to 73 are the form of GS k that carries a length. The UPC-A, EAN-13 and EAN-8
    // entries leave out the check digit (11, 12 and 7 digits), type 70 needs an even number of
    // digits, type 71 carries its own start and stop letters, and {B picks the code set of
    // CODE128.
    const std::pair<int, std::string> codes[] = {{65, "03600029145"}, {66, "0425261"}, {67, "590123412345"}, {68, "9638507"},
                                                 {69, "ZILT-39"},     {70, "12345670"}, {71, "A40156B"},     {72, "ZILT93"},
                                                 {73, "{BZilt-128"}};
    for (auto &[m, data] : codes)
        s.cmd(zilt_cmd_print_bar_code, m, reinterpret_cast<const uint8_t *>(data.data()), static_cast<int>(data.size()))
            .cmd(zilt_cmd_print_and_feed_paper, 8);
    // HRI above in font B, and a bar code wider than the paper, which is not printed.
    s.cmd(zilt_cmd_select_print_position_HRI_characters, 1).cmd(zilt_cmd_select_font_HRI_characters, 1);
    // 37 characters follow {B. With start, check and stop that makes 39 x 11 + 13 = 442 modules,
    // or 2652 dots at the width of 6 set below.
    std::string wide = "{BTHIS BAR CODE IS WIDER THAN THE PAPER";
    // The short code must come before the width changes to 6, so that it is drawn at 2 dots per
    // module. Its length, 4, counts the {B prefix too.
    s.cmd(zilt_cmd_print_bar_code, 73, reinterpret_cast<const uint8_t *>("{B12"), 4)
        .cmd(zilt_cmd_set_bar_code_width, 6)
        .cmd(zilt_cmd_print_bar_code, 73, reinterpret_cast<const uint8_t *>(wide.data()), static_cast<int>(wide.size()));
    return s;
}

// Both symbols work in two steps: one command stores the data, a later one draws it with the
// settings then in force. Model, module size and correction level therefore come before the QR
// print.
Stream symbols()
{
    Stream s;
    std::string url = "https://example.com/r/1234", pdf = "ZILT PDF417";
    s.cmd(zilt_cmd_qr_select_the_model, 50).cmd(zilt_cmd_qr_set_the_size_of_module, 4).cmd(zilt_cmd_qr_select_the_error_correction_level, 49);
    s.cmd(zilt_cmd_qr_store_the_data_in_the_symbol_storage_area, reinterpret_cast<const uint8_t *>(url.data()), static_cast<int>(url.size()));
    s.cmd(zilt_cmd_qr_print_the_symbol_data_in_the_symbol_storage_area).cmd(zilt_cmd_print_and_feed_paper, 8);
    s.cmd(zilt_cmd_pdf417_store_the_data_in_the_symbol_storage_area, reinterpret_cast<const uint8_t *>(pdf.data()), static_cast<int>(pdf.size()));
    s.cmd(zilt_cmd_pdf417_print_the_symbol_data_in_the_symbol_storage_area).cmd(zilt_cmd_print_and_feed_paper, 8);
    s.cmd(zilt_cmd_pdf417_select_the_options, 1).cmd(zilt_cmd_pdf417_set_the_width_of_the_module, 2);
    // Nothing is stored again: this draws the data kept from the first PDF417 symbol, so the two
    // differ only by the options and module width set above.
    s.cmd(zilt_cmd_pdf417_print_the_symbol_data_in_the_symbol_storage_area);
    return s;
}

// Every page selects page mode and sets its area anew, because the command that prints a page also
// returns to standard mode.
Stream page_mode()
{
    Stream s;
    s.cmd(zilt_cmd_select_page_mode).cmd(zilt_cmd_set_print_area_in_page_mode, 0, 0, 384, 120);
    s.cmd(zilt_cmd_select_print_direction_in_page_mode, 0).text("Page mode, left to right").lf();
    s.cmd(zilt_cmd_set_absolute_vertical_print_position_in_page_mode, 80).text("at 80 dots").cmd(zilt_cmd_print_and_return_standard_mode);
    // The same page turned: bottom to top, right to left, top to bottom.
    for (int dir : {1, 2, 3}) {
        s.cmd(zilt_cmd_select_page_mode).cmd(zilt_cmd_set_print_area_in_page_mode, 0, 0, 384, 120);
        // In directions 1 and 3 a line runs along the 120-dot side, where "Direction 1" would need
        // 11 x 12 = 132 dots, so these pages also show text too long for its line.
        s.cmd(zilt_cmd_select_print_direction_in_page_mode, dir).text("Direction " + std::to_string(dir)).lf().text("second line");
        s.cmd(zilt_cmd_print_and_return_standard_mode);
    }
    // Data cancelled before printing leaves a blank page.
    s.cmd(zilt_cmd_select_page_mode).cmd(zilt_cmd_set_print_area_in_page_mode, 0, 0, 384, 30).text("cancelled");
    // The text after the return shows that ordinary line printing works again after a cancelled
    // page.
    s.cmd(zilt_cmd_cancel_print_data_in_page_mode).cmd(zilt_cmd_print_and_return_standard_mode).text("standard mode again").lf();
    return s;
}

// A pattern of dots: 1 where (x / 4 + y / 4) is odd, with a frame.
std::vector<uint8_t> pattern(int w, int h, bool columns)
{
    // The squares are 4 dots wide: at (4, 8) the sum is 1 + 2 = 3, a dot; at (4, 4) it is 2, none.
    // The frame makes a picture that is cut off or shifted by a dot visible.
    auto dot = [&](int x, int y) { return x == 0 || y == 0 || x == w - 1 || y == h - 1 || ((x / 4 + y / 4) % 2); };
    std::vector<uint8_t> d;
    // Column data runs down each column before moving right, the top dot in the highest bit.
    if (columns) {
        for (int x = 0; x < w; ++x)
            for (int b = 0; b < (h + 7) / 8; ++b) {
                // A height that is no multiple of 8 is rounded up to whole bytes: 20 rows take 3
                // bytes, and the test against h keeps the last 4 bits clear.
                uint8_t v = 0;
                for (int k = 0; k < 8; ++k)
                    v |= (b * 8 + k < h && dot(x, b * 8 + k)) ? 0x80 >> k : 0;
                d.push_back(v);
            }
    } else {
        // Raster data runs along each row before moving down, the leftmost dot in the highest bit,
        // with spare bits at the right end clear.
        for (int y = 0; y < h; ++y)
            for (int b = 0; b < (w + 7) / 8; ++b) {
                uint8_t v = 0;
                for (int k = 0; k < 8; ++k)
                    v |= (b * 8 + k < w && dot(b * 8 + k, y)) ? 0x80 >> k : 0;
                d.push_back(v);
            }
    }
    return d;
}

Stream bit_images()
{
    Stream s;
    // 24 dots is the height of the tallest images in this line.
    s.cmd(zilt_cmd_set_line_spacing, 24);
    // ESC * in its four modes, as the library counts their columns, in one line.
    auto eight = pattern(16, 8, true), wide = pattern(32, 8, true), tall = pattern(16, 24, true), fine = pattern(32, 24, true);
    // The number after the mode is not always the column count, while the last one is the size in
    // bytes. Mode 1 passes 16 for 32 columns (32 bytes), mode 32 passes 48 for 16 columns of 3
    // bytes, and mode 33 passes 16 for 32 columns (96 bytes).
    s.cmd(zilt_cmd_select_bit_image_mode, 0, 16, eight.data(), 16).text(" ");
    s.cmd(zilt_cmd_select_bit_image_mode, 1, 16, wide.data(), 32).text(" ");
    s.cmd(zilt_cmd_select_bit_image_mode, 32, 48, tall.data(), 48).text(" ");
    s.cmd(zilt_cmd_select_bit_image_mode, 33, 16, fine.data(), 96).lf().cmd(zilt_cmd_select_default_line_spacing);
    // GS v 0 at normal, double width, double height and quadruple size.
    auto r = pattern(32, 16, false);
    // The width is given in bytes and the height in rows: 32 x 16 dots are 4 bytes by 16 rows. No
    // size is passed, so the data must hold all 64 bytes.
    for (int m : {0, 1, 2, 3})
        s.cmd(zilt_cmd_print_raster_bit_image, m, 4, 16, r.data()).cmd(zilt_cmd_print_and_feed_paper, 4);
    return s;
}

// Each kind of graphics is defined first and then printed by its key or number, so the define
// commands must stay ahead of their prints.
Stream graphics()
{
    Stream s;
    auto raster = pattern(64, 32, false), columns = pattern(40, 20, true);
    s.cmd(zilt_cmd_define_the_NV_graphics_data_raster_gmode, 'A', '1', 64, 32, raster.data(), static_cast<int>(raster.size()));
    s.cmd(zilt_cmd_define_the_NV_graphics_data_column_gmode, 'C', '1', 40, 20, columns.data(), static_cast<int>(columns.size()));
    s.cmd(zilt_cmd_print_the_specified_NV_graphics_data_gmode, 'A', '1', 1, 1);
    s.cmd(zilt_cmd_select_justification, 1).cmd(zilt_cmd_print_the_specified_NV_graphics_data_gmode, 'C', '1', 2, 2);
    s.cmd(zilt_cmd_select_justification, 0);
    // Downloaded graphics, FS q images, GS * images and the print buffer.
    s.cmd(zilt_cmd_define_the_downloaded_graphics_data_raster_gmode, 'D', '1', 64, 32, raster.data(), static_cast<int>(raster.size()));
    s.cmd(zilt_cmd_print_the_specified_downloaded_graphics_data_gmode, 'D', '1', 2, 1);
    auto fsq = pattern(16, 16, true);
    // The header gives width and height in units of 8 dots, low byte first: 2 and 2 stand for the
    // 16 x 16 dots whose 32 bytes are appended next.
    std::vector<uint8_t> def = {2, 0, 2, 0};
    def.insert(def.end(), fsq.begin(), fsq.end());
    s.cmd(zilt_cmd_define_nv_bit_image_fmode, 1, def.data(), static_cast<int>(def.size())).cmd(zilt_cmd_print_NV_bit_image, 1, 3);
    // The same dots without the header, since this command takes the two sizes as arguments.
    s.cmd(zilt_cmd_define_downloaded_bit_image, 2, 2, fsq.data(), static_cast<int>(fsq.size())).cmd(zilt_cmd_print_downloaded_bit_image, 1);
    auto buf = pattern(48, 16, false);
    // Storing puts nothing on paper; the next command prints what the buffer holds.
    s.cmd(zilt_cmd_store_the_graphics_data_in_the_print_buffer_raster_gmode, 1, 2, 48, 16, buf.data(), static_cast<int>(buf.size()));
    s.cmd(zilt_cmd_print_the_graphics_data_in_the_print_buffer_gmode);
    // A key the stream never stored: the box stands for the printer's own.
    s.cmd(zilt_cmd_print_the_specified_NV_graphics_data_gmode, 'Z', 'Z', 1, 1);
    return s;
}

// The name serves as golden file name and as test name suffix, so it must be unique and hold only
// letters, digits and underscores.
struct Family {
    const char *name;
    std::function<Stream()> stream;
};

const Family kFamilies[] = {
    {"text_styles", text_styles}, {"code_tables", code_tables}, {"double_byte", double_byte}, {"bar_codes", bar_codes},
    {"symbols", symbols},         {"page_mode", page_mode},     {"bit_images", bit_images},   {"graphics", graphics},
};

class Families : public testing::TestWithParam<Family> {};

// A stream must decode without errors, unknown commands or warnings as well as match its picture,
// so a golden file cannot hide a command the decoder skipped.
TEST_P(Families, GoldenPicture)
{
    auto r = zrt::decode(GetParam().stream());
    ASSERT_TRUE(r.ok) << r.error;
    for (const auto &c : r.commands)
        EXPECT_FALSE(c.unknown) << c.text;
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    zrt::check_golden(r.pictures.at(0), GetParam().name);
}

// Names the tests after their family, as in Render/Families.GoldenPicture/page_mode, instead of by
// index.
INSTANTIATE_TEST_SUITE_P(Render, Families, testing::ValuesIn(kFamilies), [](const auto &info) { return std::string(info.param.name); });

} // namespace
