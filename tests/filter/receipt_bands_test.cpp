// Receipt pages as the printer receives them: dot rows in image bands
// narrowed to their ink, blank rows as feeds, the control-board forms, and
// the cut placed on every page. Formfeed=0 leaves the closing feed and cut
// out, so standard output holds the pages alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "receipt_output.h"

namespace {

using namespace zt;

const std::string FLO_VVV = fixture("out-flo-vvv.ppd");  // 72 bytes wide
const std::string GX12 = fixture("out-gx12.ppd");        // 72 bytes, control board
const std::string FLO4 = fixture("out-flo4.ppd");        // 210 bytes wide
const std::string RK310 = fixture("out-rk310.ppd");      // 72 bytes, cutter 15 mm, 1/16 mm rows

result run_page(const std::string &ppd, const known_page &page, const std::string &options = "Formfeed=0")
{
    return run_filter(receipt_job_on(ppd, options, {page.raster()}));
}

TEST(ReceiptBands, SixtyRowPageGivesOneFeedAndBandsSplitAtStripBorders)
{
    // Rows 11 to 50 (1-based) inked up to byte 40, the rest blank.
    known_page page = page_inked(72, 60, 10, 50, 40);
    result r = run_page(FLO_VVV, page);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string want = white_feed(10) + bands(page, {{10, 14, 40}, {24, 24, 40}, {48, 2, 40}});
    EXPECT_EQ(to_hex(r.out), to_hex(want));
    // The 10 blank rows at the bottom are held back, not fed.
    EXPECT_NE(r.trace.find("\tlastStripBlanksHeight:10."), std::string::npos);
}

struct band_case {
    const char *name;
    const std::string &ppd;
    known_page page;
    std::vector<band> expect;
    bool board;
    int blank_before = 0;  // blank rows fed in front of the bands
};

void PrintTo(const band_case &c, std::ostream *os) { *os << c.name; }

class BandWidth : public ::testing::TestWithParam<band_case> {};

TEST_P(BandWidth, BandsAreSentAtTheirWidth)
{
    const band_case &c = GetParam();
    result r = run_page(c.ppd, c.page);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string want = c.board ? board_bands(c.page, c.expect) : white_feed(c.blank_before) + bands(c.page, c.expect);
    EXPECT_EQ(to_hex(r.out), to_hex(want));
}

// Rows of one band inked to different widths: the widest decides.
known_page ragged_page()
{
    return known_page{72, 24, [](unsigned y) { return inked_row(72, y, y == 7 ? 57 : 10 + y); }};
}

// Rows whose only dot is in the last byte of row 5: the band keeps its full width.
known_page last_byte_page()
{
    return known_page{72, 24, [](unsigned y) {
        std::string s = inked_row(72, y, 30);
        if (y == 5)
            s[71] = 0x01;
        return s;
    }};
}

INSTANTIATE_TEST_SUITE_P(
    Receipt, BandWidth,
    ::testing::Values(
        band_case{"NarrowedToInk", FLO_VVV, page_inked(72, 24, 0, 24, 40), {{0, 24, 40}}, false},
        band_case{"DotInLastByteSendsRowsAsTheyStand", FLO_VVV, last_byte_page(), {{0, 24, 72}}, false},
        band_case{"WidestRowOfTheBand", FLO_VVV, ragged_page(), {{0, 24, 57}}, false},
        band_case{"ThirtyRowsInTwoBands", FLO_VVV, page_inked(72, 30, 0, 30, 20), {{0, 24, 20}, {24, 6, 20}}, false},
        band_case{"RunOfTwentyFourFromStripBorderIsOneBand", FLO_VVV, page_inked(72, 60, 24, 48, 9), {{24, 24, 9}},
                  false, 24},
        band_case{"RunOfTwentyFourOneRowLaterIsTwoBands", FLO_VVV, page_inked(72, 49, 25, 49, 9),
                  {{25, 23, 9}, {48, 1, 9}}, false, 25},
        // Wider pages are cut to the printer's 72 bytes, however far left the
        // dots end (a strip holds 21 rows of 80 bytes).
        band_case{"PageWiderThanPrinter", FLO_VVV, page_inked(80, 21, 0, 21, 10), {{0, 21, 72}}, false},
        band_case{"PageWiderThanPrinterInkedToEdge", FLO_VVV, page_inked(80, 21, 0, 21, 80), {{0, 21, 72}}, false},
        // The control board takes every band at full width, closed by ESC J 0.
        band_case{"ControlBoardFullBand", GX12, page_inked(72, 24, 0, 24, 72), {{0, 24, 72}}, true},
        band_case{"ControlBoardNeverNarrows", GX12, page_inked(72, 30, 0, 30, 5), {{0, 24, 72}, {24, 6, 72}}, true},
        band_case{"ControlBoardPageWiderThanBoard", GX12, page_inked(80, 21, 0, 21, 3), {{0, 21, 72}}, true},
        band_case{"WidePrinterBandWithinImageLimit", FLO4, page_inked(210, 24, 0, 24, 128), {{0, 24, 128}}, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The band ends at its widest row's last dot wherever that falls: rows of
// 69 bytes (not a whole number of 8-byte words), the widest row's last dot
// the lowest one of byte k, another row inked to byte 30 at most.
TEST(ReceiptBands, BandEndsAtTheLastDotOfItsWidestRowAtEveryByte)
{
    for (unsigned k = 1; k <= 69; ++k) {
        SCOPED_TRACE(k);
        known_page page{69, 24, [k](unsigned y) {
            std::string s(69, '\0');
            s[0] = '\x80';
            if (y == 0)
                s[std::min(30u, k) - 1] |= 0x01;
            if (y == 5)
                s[k - 1] |= 0x01;
            return s;
        }};
        result r = run_page(FLO_VVV, page);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(to_hex(r.out), to_hex(bands(page, {{0, 24, k}})));
    }
}

// Ink the head cannot reach is not printed; the user is told how much, in
// one line for the whole job, however many pages lose it.
TEST(ReceiptBands, InkBeyondThePrintHeadIsReportedOnce)
{
    // The fixture PPD is not a whole shipped one, which has a WARNING line of its own.
    auto lost = [](const result &r) {
        std::vector<std::string> lines;
        for (const std::string &l : r.err_starting("WARNING: "))
            if (l.find(" at the right edge ") != std::string::npos)
                lines.push_back(l);
        return lines;
    };
    struct {
        unsigned last;            // rows inked up to this byte of 80
        const char *warning;
    } cases[] = {
        {72, nullptr},
        {75, "WARNING: 3.0 mm at the right edge not printed: the page is 80.0 mm wide, the print head 72.0 mm"},
        {80, "WARNING: 8.0 mm at the right edge not printed: the page is 80.0 mm wide, the print head 72.0 mm"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.last);
        known_page page = page_inked(80, 21, 0, 21, c.last);
        result r = run_filter(receipt_job_on(FLO_VVV, "Formfeed=0", {page.raster(), page.raster()}));
        ASSERT_EQ(r.status, 0) << r.err;
        if (c.warning == nullptr) {
            EXPECT_TRUE(lost(r).empty()) << r.err;
        } else {
            EXPECT_EQ(lost(r), std::vector<std::string>{c.warning}) << r.err;
        }
    }
}

TEST(ReceiptBands, ControlBoardHeaderBytes)
{
    result r = run_page(GX12, page_inked(72, 24, 0, 24, 72));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.out.size(), 9u + 1728u + 3u);
    EXPECT_EQ(to_hex(r.out.substr(0, 9)), to_hex(hex_bytes("1d 57 40 02 1b 2a 62 18 00")));
    EXPECT_EQ(to_hex(r.out.substr(9 + 1728)), to_hex(hex_bytes("1b 4a 00")));
}

TEST(ReceiptBands, BandsBeyondTheImageLimitEndTheFilter)
{
    struct {
        unsigned last;
        std::string report;
    } cases[] = {
        // Full width: the refused header is reported with its code.
        {210, "ERROR: ZILT raster => error(-1):"},
        // Narrowed, but still wider than an image may be.
        {150, "ERROR: ZILT raster => Error in print_dotline (cups:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.last);
        result r = run_page(FLO4, page_inked(210, 24, 0, 24, c.last));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(r.err_starting(c.report).empty()) << r.err;
    }
}

TEST(ReceiptBands, SixHundredBlankRowsAreFedInCommandsOf255)
{
    known_page page = page_inked(72, 601, 600, 601, 1);
    std::string white = hex_bytes("1d 76 30 00 01 00 ff 00") + std::string(255, '\0');
    std::string want = white + white + hex_bytes("1d 76 30 00 01 00 5a 00") + std::string(90, '\0');
    result r = run_page(FLO_VVV, page);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(to_hex(r.out), to_hex(want + bands(page, {{600, 1, 1}})));

    r = run_page(GX12, page);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(to_hex(r.out), to_hex(hex_bytes("1b 4a ff 1b 4a ff 1b 4a 5a") + board_bands(page, {{600, 1, 72}})));
}

TEST(ReceiptBands, BlankPageSendsNothing)
{
    result r = run_page(FLO_VVV, page_inked(72, 50, 0, 0, 0));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.trace.find("\tlastStripBlanksHeight:50."), std::string::npos);
    // No band was asked for, so the band routine left no trace either.
    EXPECT_EQ(r.trace.find("+print_dotline"), std::string::npos);
}

// The RK310's cutter sits 15 mm below the print line: with a cut on every
// page the cut falls before row 120 (8 rows per millimetre).
TEST(ReceiptBands, CutFallsBeforeRow120)
{
    known_page page = page_inked(72, 130, 0, 130, 72);
    // CutPaperLength configures a full cut (GS V 1) and the per-page feed.
    result r = run_page(RK310, page, "Formfeed=3 CutPaperLength=4");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string want = bands(page, {{0, 24, 72}, {24, 24, 72}, {48, 24, 72}, {72, 24, 72}, {96, 23, 72}}) + cut(1) +
                       bands(page, {{119, 1, 72}, {120, 10, 72}}) +
                       white_feed(160) +  // end of page: (4 x 5 mm / 0.0625) / 2
                       white_feed(120) +  // end of job: (15 mm / 0.0625) / 2 to the cutter
                       cut(1);
    EXPECT_EQ(to_hex(r.out), to_hex(want));
}

TEST(ReceiptBands, CutOnBlankPageFeedsThenCuts)
{
    result r = run_page(RK310, page_inked(72, 200, 0, 0, 0), "Formfeed=3");
    ASSERT_EQ(r.status, 0) << r.err;
    // Without a cut length the cut is GS V 0 and the per-page feed is negative: none.
    EXPECT_EQ(to_hex(r.out), to_hex(white_feed(119) + cut(0) + white_feed(120) + cut(0)));
    EXPECT_NE(r.trace.find("\tlastStripBlanksHeight:81."), std::string::npos);
}

TEST(ReceiptBands, PageShorterThanCutRowIsNotCut)
{
    known_page page = page_inked(72, 100, 0, 100, 8);
    result r = run_page(RK310, page, "Formfeed=3");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string pages = bands(page, {{0, 24, 8}, {24, 24, 8}, {48, 24, 8}, {72, 24, 8}, {96, 4, 8}});
    EXPECT_EQ(to_hex(r.out), to_hex(pages + white_feed(120) + cut(0)));
}

}  // namespace
