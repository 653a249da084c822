// The decoder reads the filter's commands in both forms, lays out paper and
// labels as the printer would, and reports malformed streams without crashing.
#include "decode.h"
#include "streams.hpp"

#include <zilt/zilt.h>

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

using zilt::render::decode;
using zilt::render::MarkKind;
using zilt::render::Printer;
using zilt::render::StreamKind;
using Bytes = std::vector<uint8_t>;

// A class word with nothing in its upper 16 bits, where the model id goes. The builders then write
// the ordinary ESC/POS forms.
constexpr uint32_t ESC = ZILT_CLASS_ESCPOS;
// With this model id in the upper half, the raster header builder writes the control board's form
// instead.
constexpr uint32_t GX12 = (ZILT_MODEL_ID_GX12 << 16) | ZILT_CLASS_ESCPOS;

using zrt::add;

// Builds a job from the library's own builders and reads it back, so a disagreement between
// builder and decoder about a command's layout shows up here.
TEST(Decode, ListsEveryFilterCommand)
{
    Bytes s;
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_select_the_print_speed(ESC, 3, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_select_the_print_density(ESC, 200, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_set_line_spacing(ESC, 24, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_beep_integrated_beeper(ESC, 3, 5, 2, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_generate_pulse(ESC, 1, 80, 80, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_select_justification(ESC, 1, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_print_the_specified_NV_graphics_data_gmode(ESC, 48, 49, 1, 1, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_set_left_margin(ESC, 16, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_print_raster_img_cmd_header(ESC, 0, 2, 1, b, n, p); });
    // The builder writes only the header, which announces 2 bytes by 1 row. Without these two
    // bytes the decoder would take the start of the next command as image data. 0x80 sets the
    // image's leftmost dot, which is looked for below.
    s.push_back(0x80), s.push_back(0x01);
    // One ESC J carries a single byte, so 600 is split into 255, 255 and 90 and is listed as three
    // commands.
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_print_and_feed_paper(ESC, 600, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_select_cut_mode_and_cut_paper(ESC, 1, b, n, p); });
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_print_and_return_standard_mode(ESC, b, n, p); });

    auto r = decode(s.data(), s.size(), Printer{});
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> texts;
    size_t covered = 0;
    for (auto &c : r.commands) {
        // Each command has to start where the one before ended. Together with the total below this
        // leaves no gap, and the image bytes count as part of their raster command.
        EXPECT_EQ(c.offset, covered);
        covered += c.length;
        texts.push_back(c.text);
    }
    EXPECT_EQ(covered, s.size());
    std::vector<std::string> want = {
        "GS ( K print speed 3", "GS ( K print density 200", "ESC 3 line spacing 24", "ESC ( A beep 3 times, on 5 off 2",
        "ESC p pin 1 on 80 off 80", "ESC a 1 centre", "GS ( L print NV graphics key 01 scale 1x1", "GS L left margin 16 dots",
        "GS v 0  m=0 2 bytes x 1 rows", "ESC J 255", "ESC J 255", "ESC J 90", "GS V 1 partial cut",
        "FF print and return to standard mode"};
    EXPECT_EQ(texts, want);

    // The logo box and the image sit after the margin; the cut is below the feeds.
    const auto &pic = r.pictures.at(0);
    int image_y = zilt::render::kLogoBoxHeight;
    // The logo box, one image row and 600 rows of feed. The cut itself adds no height.
    EXPECT_EQ(pic.height, image_y + 1 + 600);
    // The margin leaves 368 of the 384 dots. The 16-dot image leaves 352 of these free, half of
    // which is 176, so its first dot is at 16 + 176 = 192.
    EXPECT_EQ(pic.at(16 + (384 - 16 - 16) / 2, image_y), 1);  // centred after the 16-dot margin
    bool cut = false;
    // Other marks may be present; one partial cut at the right row is enough.
    for (auto &m : pic.marks)
        cut |= m.kind == MarkKind::PartialCut && m.y == image_y + 1 + 600;
    EXPECT_TRUE(cut);
}

// The same builder call writes two commands for this model: the width goes out first as the print
// area, and the row command relies on it.
TEST(Decode, ControlBoardRasterForm)
{
    Bytes s;
    add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_print_raster_img_cmd_header(GX12, 0, 2, 2, b, n, p); });
    // Two rows of two bytes: the first has its left eight dots set, the second only its last dot.
    s.insert(s.end(), {0xFF, 0x00, 0x00, 0x01});
    auto r = decode(s.data(), s.size(), Printer{576, StreamKind::Receipt, true});
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[0].text, "GS W print area width 16 dots");
    EXPECT_EQ(r.commands[1].text, "ESC * b  2 bytes x 2 rows");
    const auto &pic = r.pictures[0];
    // The picture keeps the paper's width of 576, although the print area is only 16 dots.
    EXPECT_EQ(pic.width, 576);
    EXPECT_EQ(pic.height, 2);
    EXPECT_EQ(pic.at(0, 0), 1);
    EXPECT_EQ(pic.at(8, 0), 0);
    EXPECT_EQ(pic.at(15, 1), 1);
}

TEST(Decode, RowsWiderThanThePaperAreClipped)
{
    // One row of 3 bytes is 24 dots, twice what the 12-dot paper holds. This is no error: the
    // extra dots are dropped and the picture is not widened.
    Bytes s = {0x1D, 0x76, 0x30, 0x00, 0x03, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF};
    auto r = decode(s.data(), s.size(), Printer{12, StreamKind::Receipt, false});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.pictures[0].width, 12);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(r.pictures[0].at(x, 0), 1);
}

// The offset is where the faulty command starts, not where its bytes run out.
struct Bad {
    const char *name;
    Bytes stream;
    size_t offset;
    const char *names;  // the command named in the error
};

TEST(Decode, MalformedStreamsNameOffsetAndCommand)
{
    // In the first case ESC @ takes bytes 0 and 1, and the raster command at 2 announces 2 x 2 = 4
    // bytes but has one. The counted command announces 5 bytes and has one. The last case is
    // complete in itself but has no print area width before it, so the length of its rows is
    // unknown.
    const Bad cases[] = {
        {"image data short", {0x1B, 0x40, 0x1D, 0x76, 0x30, 0x00, 0x02, 0x00, 0x02, 0x00, 0xFF}, 2, "GS v 0"},
        {"header cut", {0x1D, 0x76, 0x30, 0x00}, 0, "GS v 0"},
        {"feed cut", {0x1B, 0x4A}, 0, "ESC J"},
        {"lone ESC", {0x0C, 0x1B}, 1, "1B"},
        {"counted cut", {0x1D, 0x28, 0x4B, 0x05, 0x00, 0x31}, 0, "GS ( K"},
        {"rows without width", {0x1B, 0x2A, 0x62, 0x01, 0x00}, 0, "ESC * b"},
    };
    for (const Bad &c : cases) {
        auto r = decode(c.stream.data(), c.stream.size(), Printer{});
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error_offset, c.offset) << c.name;
        EXPECT_NE(r.error.find(c.names), std::string::npos) << c.name << ": " << r.error;
        EXPECT_NE(r.error.find("offset " + std::to_string(c.offset)), std::string::npos) << r.error;
    }
}

TEST(Decode, UnknownBytesAreListedAndMarked)
{
    // 01 is unknown by itself, ESC 01 is unknown as a pair, and 0C is a known command. Consuming
    // the pair together keeps the decoder in step, and unknown bytes do not make the result fail.
    Bytes s = {0x01, 0x1B, 0x01, 0x0C};
    auto r = decode(s.data(), s.size(), Printer{});
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.commands.size(), 3u);
    EXPECT_TRUE(r.commands[0].unknown);
    EXPECT_TRUE(r.commands[1].unknown);
    EXPECT_EQ(r.commands[1].length, 2u);
    EXPECT_FALSE(r.commands[2].unknown);
}

TEST(Decode, LabelBitmapPrintsZeroBitsAtItsPlace)
{
    // At 8 dots per mm the label is 24 by 16 dots. The bitmap is 1 byte wide and 2 rows high, and
    // its data starts right after the last comma.
    std::string s = "SIZE 3 mm, 2 mm\r\n \t\tDIRECTION 0,0\r\n \t\tREFERENCE 8,0\r\n \t\tCLS\r\n        BITMAP 0,0,1,2,1,";
    // The length is given because this is binary data: the count, not a terminating zero, decides
    // how many bytes are taken.
    s += std::string("\x0F\xFF", 2);
    s += "PRINT 1,1\r\n";
    auto r = decode(reinterpret_cast<const uint8_t *>(s.data()), s.size(), Printer{});
    ASSERT_TRUE(r.ok) << r.error;
    // The default Printer was passed in, so the decoder recognised the label language from the
    // stream itself.
    EXPECT_EQ(r.kind, StreamKind::Label);
    ASSERT_EQ(r.pictures.size(), 1u);
    const auto &pic = r.pictures[0];
    EXPECT_EQ(pic.width, 24);
    EXPECT_EQ(pic.height, 16);
    for (int x = 0; x < 24; ++x) {
        // 0F: the left four dots print, shifted right by the reference point.
        EXPECT_EQ(pic.at(x, 0), x >= 8 && x < 12) << x;
        // FF has no zero bit, so the second row stays blank.
        EXPECT_EQ(pic.at(x, 1), 0) << x;
    }
    EXPECT_EQ(r.commands.back().text, "PRINT 1,1");
}

// The label is 8 by 8 dots, and 7F has one zero bit, which prints at the top left. Direction 1
// turns the label by half, so the dot moves from 0,0 to 7,7.
TEST(Decode, LabelDirectionOneTurnsTheLabel)
{
    std::string s = "SIZE 1 mm, 1 mm\r\nDIRECTION 1,0\r\nCLS\r\nBITMAP 0,0,1,1,0,";
    s += std::string("\x7F", 1);
    // PRINT is accepted with one number as well as with two.
    s += "PRINT 1,1\r\nPRINT 1\r\n";
    auto r = decode(reinterpret_cast<const uint8_t *>(s.data()), s.size(), Printer{});
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.pictures.size(), 2u);  // one picture per PRINT
    EXPECT_EQ(r.pictures[0].at(7, 7), 1);
    EXPECT_EQ(r.pictures[0].at(0, 0), 0);
}

TEST(Decode, LabelErrors)
{
    // In order: 4 bitmap bytes announced and one present, a BITMAP cut off within its parameters,
    // a PRINT with no SIZE before it, and a label too large to lay out.
    const std::pair<std::string, std::string> cases[] = {
        {"SIZE 1 mm, 1 mm\r\nBITMAP 0,0,2,2,0,\x01", "BITMAP"},
        {"SIZE 1 mm, 1 mm\r\nBITMAP 0,0", "BITMAP"},
        {"CLS\r\nPRINT 1,1\r\n", "PRINT"},
        {"SIZE 99999 mm, 1 mm\r\n", "SIZE"},
    };
    for (auto &[stream, cmd] : cases) {
        // The kind is stated here, so the result does not depend on the decoder recognising such
        // short or broken streams.
        auto r = decode(reinterpret_cast<const uint8_t *>(stream.data()), stream.size(), Printer{0, StreamKind::Label, false});
        EXPECT_FALSE(r.ok) << stream;
        EXPECT_NE(r.error.find(cmd), std::string::npos) << r.error;
    }
}

TEST(Decode, RandomStreamsNeverCrash)
{
    // The fixed seed makes a failing stream come up again on the next run.
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 0 to 299, so the empty stream is tried too.
        Bytes s(rng() % 300);
        for (auto &b : s) {
            // Mostly command starts, so that parsing goes deep.
            uint32_t r = rng() % 10;
            // Three draws in ten give ESC, GS or DLE; the others take any byte, which may also be
            // one of these.
            b = r < 3 ? std::array<uint8_t, 3>{0x1B, 0x1D, 0x10}[r] : static_cast<uint8_t>(rng());
        }
        auto r = decode(s.data(), s.size(), Printer{});
        size_t covered = 0;
        for (auto &c : r.commands)
            covered = std::max(covered, c.offset + c.length);
        // Whether the stream was accepted does not matter here, but no command may claim bytes
        // past its end.
        EXPECT_LE(covered, s.size());
        // The same bytes also go through the label decoder, where returning at all is the whole
        // check.
        auto l = decode(s.data(), s.size(), Printer{0, StreamKind::Label, false});
        (void)l;
    }
}

} // namespace

namespace {

// The listing says what the paper shows: text as text in the code table or
// double-byte mode it came in, symbols with their data, and why something
// does not print.
TEST(Decode, ListingNamesTextAndSymbols)
{
    // The listed text may be any part of the listing. In the double-byte case the bytes 20 4F 4B
    // are still read singly, as " OK". The QR count of 5 covers three parameter bytes and the two
    // of "hi".
    struct Case {
        Bytes stream;
        const char *listed;
    } cases[] = {
        {{0x1C, 0x26, 0xD0, 0xBB, 0xD0, 0xBB, 0xBB, 0xDD, 0xB9, 0xCB, 0x20, 0x4F, 0x4B, 0x0A}, "text \"谢谢惠顾 OK\""},
        {{0x1B, 0x74, 0x00, 0x80, 0xC9, 0xCD, 0x0A}, "text \"Ç╔═\""},
        {{0x1B, 0x74, 0x11, 0x8F, 0xE0, 0x0A}, "text \"Пр\""},
        {{0x1B, 0x74, 0x63}, "ESC t code table 63 (not a table of the fonts: drawn as PC437)"},
        {{0x1D, 0x28, 0x6B, 0x05, 0x00, 0x31, 0x50, 0x30, 0x68, 0x69}, "GS ( k QR store 2 bytes \"hi\""},
        {{0x1D, 0x6B, 0x43, 0x0C, '5', '9', '0', '1', '2', '3', '4', '1', '2', '3', '4', '5'},
         "GS k bar code system 67, 12 characters EAN13 \"590123412345\""},
        {{0x1D, 0x6B, 0x43, 0x02, '1', '2'}, "EAN13 \"12\" (not valid EAN13 data)"},
    };
    for (const Case &c : cases) {
        auto r = decode(c.stream.data(), c.stream.size(), Printer{576, StreamKind::Receipt});
        // Even the unknown code table and the two-digit EAN13 decode successfully; only the
        // listing says that something is amiss.
        ASSERT_TRUE(r.ok) << r.error;
        std::string all;
        for (auto &cmd : r.commands)
            all += cmd.text + "\n";
        EXPECT_NE(all.find(c.listed), std::string::npos) << all;
    }
}

// Text prints when a line ends, wraps at the print area and feeds by the
// taller of the line and the line spacing.
TEST(Decode, TextLinesWrapAndFeedLikeThePrinter)
{
    Bytes s;
    for (int i = 0; i < 50; ++i)
        s.push_back('W');           // 50 cells of 12 dots on 384: 32 on the first line
    s.push_back(0x0A);
    // GS ! with 11 doubles both width and height, so the X takes a cell of 24 by 48 dots.
    s.insert(s.end(), {0x1D, 0x21, 0x11, 'X', 0x0A});   // double size: 48 rows
    s.insert(s.end(), {'u', 'n', 'p', 'r', 'i', 'n', 't', 'e', 'd'});  // no LF: stays in the buffer
    auto r = decode(s.data(), s.size(), Printer{384, StreamKind::Receipt});
    ASSERT_TRUE(r.ok) << r.error;
    const auto &pic = r.pictures[0];
    // The two lines of W are 24 rows high and feed by the spacing of 30, while the X is taller
    // than the spacing and feeds 48. The text without a line end adds nothing.
    EXPECT_EQ(pic.height, 30 + 30 + 48);
    // Gives the column just after the last black dot in rows y0 to y1 - 1, or 0 when they are
    // blank.
    auto right_edge = [&](int y0, int y1) {
        int right = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < pic.width; ++x)
                if (pic.at(x, y))
                    right = std::max(right, x + 1);
        return right;
    };
    // The 32nd cell starts at 31 x 12 = 372, so a dot beyond that proves that the last character
    // was printed on this line.
    EXPECT_GT(right_edge(0, 24), 372);          // 32 characters fill the first line
    // 50 - 32 leaves 18 characters, which end by dot 216. The check that follows wants ink beyond
    // 204, where the 18th begins.
    EXPECT_LE(right_edge(30, 54), 18 * 12);     // 18 characters wrapped onto the second
    EXPECT_GT(right_edge(30, 54), 17 * 12);
    // The third line starts at row 60. An X of normal width would end within 12 dots.
    EXPECT_GT(right_edge(60, 108), 12);         // the double-size X is 24 wide
}

} // namespace
