// Receipts as a shop prints them: real documents (receipt PDFs of every
// length, an A4 page, a text file, a PNG) through CUPS's own filters, with
// the shipped PPDs, by cupsfilter or through a queue of a private cupsd;
// then the paper, read back with the decoder, measured as the person at the
// counter sees it. One row per case.
//
// ZILT_SCENARIO_PICTURES=DIR keeps a PNG of each case's paper in DIR.
#include "documents.h"
#include "paper.h"
#include "printing.h"
#include "scheduler.h"

#include "printer_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using zilt::render::Picture;

// The document a case prints.
struct doc_spec {
    zs::doc_kind kind = zs::doc_kind::receipt_pdf;
    double width_mm = 80, length_mm = 124;
    int pages = 1;
};
constexpr doc_spec receipt(double w, double l, int pages = 1) { return {zs::doc_kind::receipt_pdf, w, l, pages}; }
constexpr doc_spec a4_page() { return {zs::doc_kind::receipt_pdf, 210, 297, 1}; }
constexpr doc_spec png_receipt(double w, double l) { return {zs::doc_kind::png, w, l, 1}; }
constexpr doc_spec text_file() { return {zs::doc_kind::text, 0, 0, 1}; }
constexpr doc_spec blank_text() { return {zs::doc_kind::blank_text, 0, 0, 1}; }

enum class route { cupsfilter, queue };

struct scenario {
    const char *name;
    const char *model;
    doc_spec doc;
    std::vector<std::string> options = {};     // the job's -o options
    route via = route::cupsfilter;
    std::vector<std::string> queue = {};       // lpadmin -o settings of the queue
    int copies = 1;                            // lp -n
    // What the person expects on the paper.
    int receipts = 1;                          // pieces of paper with ink
    int cuts = 1;
    double min_before_mm = 0, max_before_mm = 3;  // white before each piece's first printed row
    double min_after_mm = 0, max_after_mm = 16;  // paper after each piece's last printed row
    bool fitted = true;                        // printed at the document's size, fitted to the head's width
    double cutter_mm = 0;                      // measure where the blade parts the paper, this far above the print line
    std::optional<zs::beep> beep = std::nullopt;
    std::optional<int> density = std::nullopt;
    const char *warning = nullptr;             // the filter tells the user about ink the head cannot reach
    int drawer_pulses = 0;                     // cash drawer 1 opened this often
};

void PrintTo(const scenario &s, std::ostream *os) { *os << s.name; }

// A document made once for the whole suite, by its spec.
const zs::document &document_for(const doc_spec &spec)
{
    static zc::temp_folder dir;
    static std::map<std::tuple<int, double, double, int>, zs::document> made;
    auto key = std::make_tuple(static_cast<int>(spec.kind), spec.width_mm, spec.length_mm, spec.pages);
    auto it = made.find(key);
    if (it != made.end())
        return it->second;
    zs::document d;
    switch (spec.kind) {
    case zs::doc_kind::receipt_pdf: d = zs::receipt_pdf(dir.path, spec.width_mm, spec.length_mm, spec.pages); break;
    case zs::doc_kind::png: d = zs::receipt_png(dir.path, spec.width_mm, spec.length_mm); break;
    case zs::doc_kind::text: d = zs::text_receipt(dir.path, 8); break;
    case zs::doc_kind::blank_text: d = zs::blank_text(dir.path); break;
    }
    return made.emplace(key, d).first->second;
}

// Millimetres of the print head.
double head_mm(const zilt::render::Printer &p) { return zs::mm(p.width_dots); }

// The scale CUPS prints a document at: its own size, or shrunk to the head's width.
double fit_scale(const doc_spec &d, const zilt::render::Printer &p)
{
    // The PPD's page is as wide as the head, in whole hundredths of a point.
    return std::min(1.0, head_mm(p) / d.width_mm);
}

class Scenario : public ::testing::TestWithParam<scenario> {};

TEST_P(Scenario, PaperComesOutAsTheShopExpects)
{
    const scenario &s = GetParam();
    std::string ppd = zc::ppd_for(s.model);
    ASSERT_FALSE(ppd.empty()) << "no shipped PPD for " << s.model;
    zilt::render::Printer printer;
    std::string why;
    ASSERT_TRUE(zilt::render::printer_from_model("", ppd, printer, &why)) << why;
    const zs::document &doc = document_for(s.doc);

    zs::printed job = s.via == route::cupsfilter ? zs::by_cupsfilter(ppd, doc.path, s.options)
                                                 : zs::by_queue(ppd, s.queue, s.copies, s.options, doc.path);
    ASSERT_FALSE(job.stream.empty()) << job.log;
    zilt::render::Result r = zc::decode_for(ppd, job.stream);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_FALSE(r.pictures.empty());
    const Picture &pic = r.pictures.front();
    if (const char *keep = std::getenv("ZILT_SCENARIO_PICTURES")) {
        std::string name = s.name;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '-');
        zilt::render::write_png(pic, std::string(keep) + "/" + name + ".png", &why);
    }
    EXPECT_EQ(pic.width, printer.width_dots) << "the paper is the printer's width";

    std::vector<zs::piece> all = zs::pieces(pic, static_cast<int>(std::lround(s.cutter_mm * zs::kDotsPerMm)));
    std::vector<zs::piece> receipts;
    std::copy_if(all.begin(), all.end(), std::back_inserter(receipts), [](const zs::piece &p) { return p.ink.has_value(); });
    EXPECT_EQ(static_cast<int>(zs::cut_rows(pic).size()), s.cuts) << "cuts";
    EXPECT_EQ(static_cast<int>(receipts.size()), s.receipts) << "pieces of paper with print on them";

    const zs::receipt_layout &layout = doc.layout;
    double scale = fit_scale(s.doc, printer);
    for (size_t i = 0; i < receipts.size(); ++i) {
        const zs::piece &p = receipts[i];
        SCOPED_TRACE("receipt " + std::to_string(i + 1));
        std::printf("[ scenario ] %s #%zu: %.1f mm before, %.1f mm after, %.1f mm printed%s\n", s.name, i + 1,
                    p.white_before_mm(), p.white_after_mm(), p.ink_length_mm(), p.cut_below ? ", cut" : "");
        EXPECT_GE(p.white_before_mm(), s.min_before_mm) << "blank paper before the receipt";
        EXPECT_LE(p.white_before_mm(), s.max_before_mm) << "blank paper before the receipt";
        EXPECT_GE(p.white_after_mm(), s.min_after_mm) << "paper after the last printed row";
        if (s.max_after_mm >= 0) {
            EXPECT_LE(p.white_after_mm(), s.max_after_mm) << "paper after the last printed row";
        }
        if (!s.fitted || doc.kind == zs::doc_kind::text || doc.kind == zs::doc_kind::blank_text)
            continue;
        // Whole pages of the document, each at its size fitted to the head's
        // width; the blank paper between their ink is skipped.
        double expect_mm = layout.pages * layout.ink_length() * scale;
        if (layout.pages == 1 || receipts.size() == 1) {
            EXPECT_NEAR(p.ink_length_mm(), expect_mm, 1 + expect_mm * 0.01) << "printed length (document scaled by " << scale << ")";
        }
        // The bar code scans, where its bars are two dots wide or more.
        if (zs::receipt_layout::kModule * scale >= 0.25) {
            std::vector<std::string> codes = zs::bar_codes(pic, *p.ink);
            EXPECT_FALSE(codes.empty()) << "the bar code on the paper does not scan";
            for (const std::string &code : codes)
                EXPECT_EQ(code, "CODE-128:" + doc.bar_code) << "the bar code on the paper";
        }
        // The marks at the top and bottom right: both blocks and the notch between them on the paper.
        std::vector<zs::rows> bands = zs::ink_bands(pic, p.paper);
        ASSERT_FALSE(bands.empty());
        // A narrower document is centred (PDF) or put at the left (a picture).
        double room = head_mm(printer) - layout.width_mm * scale;
        for (const zs::rows &band : {bands.front(), bands.back()}) {
            std::optional<zs::notched_mark> m = zs::find_notched_mark(pic, band);
            ASSERT_TRUE(m.has_value()) << "no notched mark in rows " << band.top << "-" << band.bottom;
            EXPECT_NEAR(m->notch_right_mm - m->notch_left_mm, zs::receipt_layout::kNotch * scale, 0.4) << "the notch";
            EXPECT_NEAR(m->right_mm - m->notch_right_mm, zs::receipt_layout::kBlock * scale, 0.4)
                << "the block right of the notch is printed whole";
            EXPECT_GE(m->right_mm, layout.mark_right() * scale - 0.6) << "where the mark's right edge lands";
            EXPECT_LE(m->right_mm, layout.mark_right() * scale + room + 0.6) << "where the mark's right edge lands";
            EXPECT_NEAR(m->height_mm, zs::receipt_layout::kMarkHeight * scale, 0.4);
        }
    }

    const std::string lost = "mm at the right edge not printed";
    if (s.warning) {
        EXPECT_NE(job.log.find(s.warning), std::string::npos) << job.log;
    } else {
        EXPECT_EQ(job.log.find(lost), std::string::npos) << "ink lost at the right edge";
    }

    EXPECT_EQ(static_cast<int>(zs::commands(r, "ESC p pin 0 ").size()), s.drawer_pulses) << "cash drawer 1 opened";

    if (s.beep) {
        std::vector<zs::beep> b = zs::beeps(r);
        ASSERT_EQ(b.size(), 1u) << "one beep";
        EXPECT_EQ(b[0].times, s.beep->times);
        EXPECT_EQ(b[0].on, s.beep->on) << "the beep's length";
        EXPECT_EQ(b[0].off, s.beep->off) << "the pause between beeps";
    } else {
        EXPECT_TRUE(zs::beeps(r).empty());
    }
    if (s.density) {
        EXPECT_EQ(zs::densities(r), std::vector<int>{*s.density});
    } else {
        EXPECT_TRUE(zs::densities(r).empty());
    }
}

// Paper fed before the cut at the document's end with the default settings:
// the model's cutter distance (RK310: 15 mm; QAV26: none).
constexpr double kRk310CutFeed = 15;

const std::vector<scenario> kScenarios = {
    // Receipts of every length on the shipped PPDs' defaults (the long page,
    // blank paper skipped at both ends): at their own size, fitted to the
    // head's width, with only the closing feed after them.
    {.name = "80 mm receipt 124 mm long", .model = "ZILT RK310", .doc = receipt(80, 124),
     .min_after_mm = kRk310CutFeed - 0.5, .max_after_mm = kRk310CutFeed + 0.5},
    {.name = "80 mm receipt 600 mm long", .model = "ZILT RK310", .doc = receipt(80, 600),
     .min_after_mm = kRk310CutFeed - 0.5, .max_after_mm = kRk310CutFeed + 0.5},
    {.name = "80 mm receipt 1000 mm long", .model = "ZILT RK310", .doc = receipt(80, 1000),
     .min_after_mm = kRk310CutFeed - 0.5, .max_after_mm = kRk310CutFeed + 0.5},
    // Shorter than wide: CUPS would turn it onto the roll sideways and leave
    // it at its size, cut at both edges, unless told not to.
    {.name = "80 mm receipt 50 mm long", .model = "ZILT RK310", .doc = receipt(80, 50),
     .options = {"nopdfAutoRotate", "print-scaling=fit"}, .min_after_mm = kRk310CutFeed - 0.5,
     .max_after_mm = kRk310CutFeed + 0.5},
    {.name = "58 mm receipt on a 58 mm printer", .model = "ZILT QAV26", .doc = receipt(58, 124), .max_after_mm = 0.5},
    {.name = "58 mm receipt 1000 mm long on a 58 mm printer", .model = "ZILT QAV26", .doc = receipt(58, 1000),
     .max_after_mm = 0.5},
    {.name = "58 mm receipt on an 80 mm printer", .model = "ZILT RK310", .doc = receipt(58, 124)},
    {.name = "A4 page", .model = "ZILT RK310", .doc = a4_page()},
    {.name = "text file", .model = "ZILT RK310", .doc = text_file()},
    {.name = "cash drawer without printing", .model = "ZILT RK310", .doc = blank_text(), .options = {"drawer1=1", "Formfeed=0"},
     .receipts = 0, .cuts = 0, .drawer_pulses = 1},
    {.name = "PNG at the printer's resolution", .model = "ZILT RK310", .doc = png_receipt(70, 124), .options = {"ppi=203"}},
    {.name = "control board", .model = "DOVREK GX12", .doc = receipt(80, 124)},
    {.name = "fixed page length, blank paper fed as asked", .model = "ZILT RK310", .doc = receipt(80, 124),
     .options = {"PageSize=Roll80x297", "ZiltPaperReduction=None"}, .min_before_mm = 90, .max_before_mm = 97,
     .min_after_mm = 90, .max_after_mm = 110},

    // The page's width: a custom page of the head's width prints whole; one
    // as wide as the paper is not fitted by CUPS, the marks at its right edge
    // are lost (so the shop name and the thank-you line are the first and last
    // rows printed), and the user is told.
    {.name = "custom page of the head's width", .model = "ZILT RK310", .doc = receipt(72.07, 124),
     .options = {"media=Custom.72.07x124mm"}},
    {.name = "custom page as wide as the paper", .model = "ZILT RK310", .doc = receipt(80, 124),
     .options = {"media=Custom.80x124mm"}, .max_before_mm = 9, .max_after_mm = 22, .fitted = false,
     .warning = "WARNING: 7.0 mm at the right edge not printed: the page is 80.0 mm wide, the print head 72.0 mm"},

    // Pages and copies: the pages of a copy flow, each copy comes apart with
    // its own feed and cut.
    {.name = "two-page receipt flows with one cut at its end", .model = "ZILT RK310", .doc = receipt(80, 124, 2)},
    {.name = "two-page receipt, cut every page", .model = "ZILT RK310", .doc = receipt(80, 124, 2),
     .options = {"Formfeed=3"}, .receipts = 2, .cuts = 3, .max_after_mm = 0.5, .cutter_mm = kRk310CutFeed},
    {.name = "three copies come apart", .model = "ZILT RK310", .doc = receipt(80, 124), .via = route::queue, .copies = 3,
     .receipts = 3, .cuts = 3},
    {.name = "two copies of a two-page receipt", .model = "ZILT RK310", .doc = receipt(80, 124, 2), .via = route::queue,
     .copies = 2, .receipts = 2, .cuts = 2},

    // A printer without a cutter: never a cut, the last row fed past the tear bar.
    {.name = "no cutter", .model = "ZILT DRS26E", .doc = receipt(58, 124), .cuts = 0, .min_after_mm = 11.5,
     .max_after_mm = 12.5},
    {.name = "no cutter, the job asks for a cut", .model = "ZILT DRS26E", .doc = receipt(58, 124), .options = {"Formfeed=2"},
     .cuts = 0, .min_after_mm = 11.5, .max_after_mm = 12.5},

    // The queue's settings count, and a job may override each of them.
    {.name = "beep with its lengths from the job", .model = "ZILT RK310", .doc = receipt(80, 124),
     .options = {"BeepControl=1", "BeepDuration=4", "Beepinterval=2", "BeepRepeat=3"}, .beep = zs::beep{3, 4, 2}},
    {.name = "density set on the queue", .model = "ZILT RK310", .doc = receipt(80, 124), .via = route::queue,
     .queue = {"density=5"}, .density = 5},
    {.name = "queue set to do nothing at the document end", .model = "ZILT RK310", .doc = receipt(80, 124),
     .via = route::queue, .queue = {"Formfeed=0"}, .cuts = 0, .max_after_mm = 0.5},
    {.name = "job density over the queue's", .model = "ZILT RK310", .doc = receipt(80, 124), .options = {"density=2"},
     .via = route::queue, .queue = {"density=8"}, .density = 2},
    {.name = "job beep with the queue's lengths", .model = "ZILT RK310", .doc = receipt(80, 124), .options = {"BeepControl=2"},
     .via = route::queue, .queue = {"BeepDuration=4", "Beepinterval=2", "BeepRepeat=3"}, .beep = zs::beep{3, 4, 2}},
    {.name = "queue keeps blank paper, the job skips it", .model = "ZILT RK310", .doc = receipt(80, 124),
     .options = {"ZiltPaperReduction=Both"}, .via = route::queue, .queue = {"PageSize=Roll80x297", "ZiltPaperReduction=None"}},
};


std::string case_name(const ::testing::TestParamInfo<scenario> &info)
{
    std::string name;
    for (const char *c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Shop, Scenario, ::testing::ValuesIn(kScenarios), case_name);

}  // namespace
