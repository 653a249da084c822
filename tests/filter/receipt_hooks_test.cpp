// Paper handling around the pages of a receipt job: the closing feed and
// cut, the feed after every page, the forward feed, the move to the next
// ticket, and which blank rows at the bottom of a page get fed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "receipt_output.h"

namespace {

using namespace zt;

const std::string FLO_VVV = fixture("out-flo-vvv.ppd");      // 1/8 mm rows, no cutter
const std::string QAV13 = fixture("out-qav13.ppd");          // 1/8 mm rows, cutter at the print line
const std::string GX12 = fixture("out-gx12.ppd");            // 1/8 mm rows, cutter 9 mm
const std::string RK310 = fixture("out-rk310.ppd");          // 1/16 mm rows, cutter 15 mm
const std::string RK310_SETUP = fixture("out-rk310-setup.ppd");
const std::string RK310_PAGEMODE = fixture("out-rk310-pagemode.ppd");
const std::string WL947_TICKET = fixture("out-wl947-ticket.ppd");

struct closing_case {
    const char *name;
    const std::string &ppd;
    std::string options;
    std::string expect;  // standard output of a job without pages
};

void PrintTo(const closing_case &c, std::ostream *os) { *os << c.name; }

class ClosingFeed : public ::testing::TestWithParam<closing_case> {};

TEST_P(ClosingFeed, EndOfDocument)
{
    const closing_case &c = GetParam();
    result r = run_filter(receipt_job_on(c.ppd, c.options, {}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(to_hex(r.out), to_hex(c.expect));
}

INSTANTIATE_TEST_SUITE_P(
    Receipt, ClosingFeed,
    ::testing::Values(
        // Default: feed to the cutter, no cut length (-1 gives a negative feed), GS V 0.
        closing_case{"DefaultFeedToCutterAndCut", RK310, "", white_feed(120) + cut(0)},
        // (15 / 0.0625) / 2, then (4 x 10 / 0.0625) / 4, then the configured cut GS V 1.
        closing_case{"FeedAndCut", RK310, "Formfeed=2 CutPaperLength=4", white_feed(120) + white_feed(160) + cut(1)},
        closing_case{"FeedAndCutEighthMillimetreRows", QAV13, "Formfeed=2 CutPaperLength=4", white_feed(80) + cut(1)},
        closing_case{"FeedAndCutOnControlBoard", GX12, "Formfeed=2 CutPaperLength=4", esc_j(36) + esc_j(80) + cut(1)},
        // 1.5 / 0.125, then (4 x 5 / 0.125) / 2; no cut.
        closing_case{"Feed", QAV13, "Formfeed=1 FormfeedLength=4", white_feed(12) + white_feed(80)},
        closing_case{"FeedSixteenthMillimetreRows", RK310, "Formfeed=1 FormfeedLength=4", white_feed(24) + white_feed(160)},
        closing_case{"CutEveryPage", RK310, "Formfeed=3", white_feed(120) + cut(0)},
        closing_case{"None", RK310, "Formfeed=0", ""},
        // A printer without a cutter is never sent a cut; whatever the
        // closing action, the last row ends 12 mm (96 rows) past the print
        // line, over the tear bar, unless more paper was asked for.
        closing_case{"NoCutterFeedsToTheTearBar", FLO_VVV, "Formfeed=1 FormfeedLength=4",
                     white_feed(12) + white_feed(80) + white_feed(4)},
        closing_case{"NoCutterLongFeedIsKept", FLO_VVV, "Formfeed=1 FormfeedLength=8", white_feed(12) + white_feed(160)},
        closing_case{"NoCutterFeedAndCutOnlyFeeds", FLO_VVV, "Formfeed=2 CutPaperLength=4", white_feed(80) + white_feed(16)},
        closing_case{"NoCutterNothingAsked", FLO_VVV, "Formfeed=0", ""},
        closing_case{"UnknownValue", RK310, "Formfeed=7", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReceiptHooks, ClosingFeedTraceShowsItsValues)
{
    result r = run_filter(receipt_job_on(RK310, "Formfeed=1 FormfeedLength=4", {}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.trace.find("prt->devoptions->feeddistance:4.\nfeed_distance:320.\n"), std::string::npos) << r.trace;

    r = run_filter(receipt_job_on(RK310, "Formfeed=2 CutPaperLength=4", {}));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *line : {"prt->devoptions->cut_spacing:15.000000.\n", "prt->devoptions->motion_v:0.062500.\n",
                             "prt->devoptions->cutdistance:0.\n", "cut_distance:640.\n"})
        EXPECT_NE(r.trace.find(line), std::string::npos) << line;
}

TEST(ReceiptHooks, EveryPageEndsWithItsFeedWhenEveryPageIsCut)
{
    known_page page = page_inked(72, 30, 0, 30, 4);
    result r = run_filter(receipt_job_on(QAV13, "Formfeed=3 CutPaperLength=4", {page.raster(), page.raster()}));
    ASSERT_EQ(r.status, 0) << r.err;
    // (4 x 5 / 0.125) / 2 = 80 rows after each page; this model's cutter is
    // at the print line, so no cut falls inside a page and the closing feed
    // is empty.
    std::string one = bands(page, {{0, 24, 4}, {24, 6, 4}}) + white_feed(80);
    EXPECT_EQ(to_hex(r.out), to_hex(one + one + cut(1)));

    // Without a cutter, no cut at all: the 80 rows after the last page and
    // 16 more bring it over the tear bar.
    r = run_filter(receipt_job_on(FLO_VVV, "Formfeed=3 CutPaperLength=4", {page.raster(), page.raster()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(to_hex(r.out), to_hex(one + one + white_feed(16)));
}

// The copies a job asks for in its raster come apart: each is the whole
// document and the closing feed and cut; the drawers open once a job.
TEST(ReceiptHooks, CopiesComeApartEachWithItsClosingAction)
{
    known_page page = page_inked(72, 30, 0, 30, 4);
    const std::string pages = bands(page, {{0, 24, 4}, {24, 6, 4}}) + bands(page, {{0, 24, 4}, {24, 6, 4}});
    const std::string closing = white_feed(120) + cut(0);
    const std::string drawer1 = hex_bytes("1b 70 00 50 50"), drawer2 = hex_bytes("1b 70 01 50 50");
    struct {
        unsigned copies;
        std::string expect;
    } cases[] = {
        {1, drawer1 + pages + drawer2 + closing},
        {3, drawer1 + pages + closing + pages + closing + pages + drawer2 + closing},
        // A raster asking for none prints one.
        {0, drawer1 + pages + drawer2 + closing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.copies);
        raster_page first = page.raster();
        first.header.NumCopies = c.copies;
        result r = run_filter(receipt_job_on(RK310, "drawer1=1 drawer2=2", {first, page.raster()}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(to_hex(r.out), to_hex(c.expect));
        EXPECT_EQ(r.err.find("copies asked for"), std::string::npos) << r.err;
    }

    // A raster asking for more than a receipt job prints gets 100, and the user is told.
    raster_page first = page.raster();
    first.header.NumCopies = 0xFFFFFFFFu;
    result r = run_filter(receipt_job_on(RK310, "drawer1=1 drawer2=2", {first, page.raster()}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::string hundred = drawer1;
    for (int k = 1; k < 100; ++k)
        hundred += pages + closing;
    EXPECT_EQ(r.out, hundred + pages + drawer2 + closing);
    EXPECT_TRUE(r.has_err("WARNING: 4294967295 copies asked for, 100 printed: the most one receipt job prints")) << r.err;
}

// The blank paper skipped at the ends of a page comes from the queue, and a
// job may name another choice, in any case; a choice that is not one leaves
// the queue's.
TEST(ReceiptHooks, PaperReductionFromTheQueueAndTheJob)
{
    // 10 blank rows, 30 rows of dots, 20 blank rows.
    known_page page = page_inked(72, 60, 10, 40, 40);
    const std::string dots = bands(page, {{10, 14, 40}, {24, 16, 40}});
    const std::string none = write_ppd(temp_dir(), "ZILT RK310", {{"Formfeed", "0"}});
    const std::string both = write_ppd(temp_dir(), "ZILT RK310", {{"Formfeed", "0"}, {"ZiltPaperReduction", "Both"}});
    const std::string top = write_ppd(temp_dir(), "ZILT RK310", {{"Formfeed", "0"}, {"ZiltPaperReduction", "Top"}});
    struct {
        const std::string &ppd;
        const char *options;
        std::string expect;
    } cases[] = {
        {none, "", white_feed(10) + dots},  // the PPD has no such option: as always
        {both, "", dots},
        {top, "", dots + white_feed(20)},
        {both, "ZiltPaperReduction=none", white_feed(10) + dots + white_feed(20)},
        {none, "ZiltPaperReduction=Top", dots + white_feed(20)},
        {both, "ZiltPaperReduction=sideways", dots},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ppd + " [" + c.options + "]");
        result r = run_filter(receipt_job_on(c.ppd, c.options, {page.raster()}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(to_hex(r.out), to_hex(c.expect));
    }
}

TEST(ReceiptHooks, SettingsAtStartActionsAfterForwardFeed)
{
    // The queue asks for speed 3, density 200, a forward feed of 30 rows and
    // a feed and cut of length 4; the job adds a beep at the start and
    // drawer 2 at the end.
    result r = run_filter(receipt_job_on(RK310_SETUP, "BeepControl=1 drawer2=2", {}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::string want = hex_bytes("1d 28 4b 02 00 32 03  1d 28 4b 02 00 31 c8  1b 28 41 05 00 61 64 01 00 00") +
                       white_feed(30) + hex_bytes("1b 70 01 50 50") + white_feed(120) + white_feed(160) + cut(1);
    EXPECT_EQ(to_hex(r.out), to_hex(want));
    EXPECT_NE(r.trace.find("\tfwdfeed:30.\n"), std::string::npos);
}

TEST(ReceiptHooks, ForwardFeedOfMinusOneIsTracedButNotFed)
{
    struct {
        std::string fwdfeed;
        bool traced;
    } cases[] = {{"-1", true}, {"0", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fwdfeed);
        std::string ppd = write_ppd(temp_dir(), "ZILT RK310", {{"fwdfeed", c.fwdfeed}});
        result r = run_filter(receipt_job_on(ppd, "Formfeed=0", {}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.trace.find("\tfwdfeed:" + c.fwdfeed + ".\n") != std::string::npos, c.traced);
        EXPECT_EQ(r.trace.find("+print_blank"), std::string::npos);
    }
}

TEST(ReceiptHooks, RunawayFeedsStopAt65535Rows)
{
    const std::string big = "2147483647";
    std::string ppd = write_ppd(temp_dir(), "ZILT RK310", {{"fwdfeed", big}});
    struct {
        const char *what;
        std::string ppd, options;
        std::vector<raster_page> pages;
        std::string expect;
    } cases[] = {
        {"forward feed", ppd, "Formfeed=0", {}, white_feed(65535)},
        {"closing feed", RK310, "Formfeed=1 FormfeedLength=" + big, {}, white_feed(24) + white_feed(65535)},
        {"cut length", RK310, "Formfeed=2 CutPaperLength=" + big, {}, white_feed(120) + white_feed(65535) + cut(1)},
        {"feed after every page", RK310, "Formfeed=3 CutPaperLength=" + big, {page_inked(72, 1, 0, 0, 0).raster()},
         white_feed(65535) + white_feed(120) + cut(1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        result r = run_filter(receipt_job_on(c.ppd, c.options, c.pages));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.size(), c.expect.size());
        EXPECT_TRUE(r.out == c.expect);
    }
}

TEST(ReceiptHooks, TicketModeMovesToTheNextTicketAfterEveryPage)
{
    // The WL947 label control board is 48 bytes wide.
    known_page page = page_inked(48, 15, 0, 10, 6);
    result r = run_filter(receipt_job_on(WL947_TICKET, "Formfeed=0", {page.raster(), page.raster()}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::string one = bands(page, {{0, 10, 6}}) + "\x0c";
    EXPECT_EQ(to_hex(r.out), to_hex(one + one));
    EXPECT_NE(r.trace.find("\tlastStripBlanksHeight:0.\n"), std::string::npos);
    EXPECT_NE(r.trace.find("\tticketmode:1.\n"), std::string::npos);
    EXPECT_EQ(r.trace.find("\tticketmode:False.\n"), std::string::npos);

    // Ticket mode on a receipt printer positions nothing.
    std::string ppd = write_ppd(temp_dir(), "ZILT RK310", {{"ticketmode", "True"}});
    known_page receipt = page_inked(72, 15, 0, 10, 6);
    r = run_filter(receipt_job_on(ppd, "Formfeed=0", {receipt.raster()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(to_hex(r.out), to_hex(bands(receipt, {{0, 10, 6}})));
}

TEST(ReceiptHooks, OnlyTheLastPageBlanksAreFedAndOnlyInPageMode)
{
    // Two pages of 10 dot rows, each ending in 20 blank rows.
    known_page page = page_inked(72, 30, 0, 10, 5);
    std::string both = bands(page, {{0, 10, 5}}) + bands(page, {{0, 10, 5}});

    result r = run_filter(receipt_job_on(RK310, "Formfeed=0", {page.raster(), page.raster()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(to_hex(r.out), to_hex(both));
    EXPECT_NE(r.trace.find("\tticketmode:0.\n\tticketmode:False.\n"), std::string::npos);

    r = run_filter(receipt_job_on(RK310_PAGEMODE, "Formfeed=0", {page.raster(), page.raster()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(to_hex(r.out), to_hex(both + white_feed(20)));
}

}  // namespace
