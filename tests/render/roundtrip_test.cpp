// Round trips: raster pages go through the real filter, the printer stream
// through the decoder, and the paper that comes out must be the input
// picture with exactly the changes the driver makes: rows clipped to the
// printer's width, blank rows at page ends dropped, blank runs fed.
#include "decode.h"
#include "filter_runner.h"
#include "raster_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using zilt::render::decode;
using zilt::render::Picture;
using zilt::render::Printer;
using zilt::render::StreamKind;

// A page as the test sees it: one byte per dot.
struct Page {
    unsigned width, height;
    std::vector<uint8_t> dots;
    bool at(unsigned x, unsigned y) const { return dots[static_cast<size_t>(y) * width + x]; }
};

zt::raster_page to_raster(const Page &p)
{
    return zt::receipt_page(p.width, p.height, zt::pixels([&p](unsigned x, unsigned y) { return x < p.width && p.at(x, y); }));
}

bool blank_row(const Page &p, unsigned y, unsigned width)
{
    for (unsigned x = 0; x < std::min(width, p.width); ++x)
        if (p.at(x, y))
            return false;
    return true;
}

// The paper a receipt printer of `width` dots gives for these pages.
std::vector<std::vector<uint8_t>> expected_paper(const std::vector<Page> &pages, unsigned width)
{
    std::vector<std::vector<uint8_t>> rows;
    for (const Page &p : pages) {
        unsigned last = p.height;
        while (last > 0 && blank_row(p, last - 1, width))
            --last;  // blank rows that end a page are not fed
        for (unsigned y = 0; y < last; ++y) {
            std::vector<uint8_t> row(width, 0);
            for (unsigned x = 0; x < std::min(width, p.width); ++x)
                row[x] = p.at(x, y);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

Picture run_receipt(const std::vector<Page> &pages, const std::string &model, unsigned width, zt::result *out = nullptr,
                    const std::string &options = "")
{
    bool gx = model == "DOVREK GX12";
    std::string dir = zt::temp_dir();
    zt::job job;
    job.ppd = zt::write_ppd(dir, model);
    job.args[4] = options;
    std::vector<zt::raster_page> raster;
    for (const Page &p : pages)
        raster.push_back(to_raster(p));
    job.input = zt::write_raster(raster);
    zt::result r = zt::run_filter(job);
    EXPECT_EQ(r.status, 0) << r.err;
    auto d = decode(reinterpret_cast<const uint8_t *>(r.out.data()), r.out.size(), Printer{static_cast<int>(width), StreamKind::Receipt, gx});
    EXPECT_TRUE(d.ok) << d.error;
    if (out)
        *out = r;
    return d.pictures.empty() ? Picture{} : d.pictures[0];
}

void expect_paper(const Picture &pic, const std::vector<std::vector<uint8_t>> &want, const char *what)
{
    ASSERT_GE(pic.height, static_cast<int>(want.size())) << what;
    for (size_t y = 0; y < want.size(); ++y)
        for (size_t x = 0; x < want[y].size(); ++x)
            ASSERT_EQ(pic.at(static_cast<int>(x), static_cast<int>(y)), want[y][x]) << what << ": dot " << x << "," << y;
    // Whatever follows (closing feed) is white paper.
    for (int y = static_cast<int>(want.size()); y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            ASSERT_EQ(pic.at(x, y), 0) << what << ": ink after the last page at " << x << "," << y;
}

Page blank(unsigned w, unsigned h) { return Page{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 0)}; }

// Text-like page: lines of glyph-ish dots with gaps between them.
Page text_like(unsigned w, unsigned h, std::mt19937 &rng)
{
    Page p = blank(w, h);
    unsigned y = rng() % 40;
    while (y < h) {
        unsigned line = 16 + rng() % 24, indent = rng() % (w / 4), len = w / 3 + rng() % (w / 2);
        for (unsigned r = y; r < std::min(h, y + line); ++r)
            for (unsigned x = indent; x < std::min(w, indent + len); ++x)
                p.dots[static_cast<size_t>(r) * w + x] = (rng() % 3) == 0;
        y += line + rng() % 90;
    }
    return p;
}

Page random_page(unsigned w, unsigned h, std::mt19937 &rng)
{
    Page p = blank(w, h);
    for (auto &d : p.dots)
        d = (rng() % 11) == 0;
    // Some blank runs of every length class: short, a band, over 255 rows.
    for (unsigned run : {3u, 24u, 300u}) {
        unsigned at = rng() % (h > run ? h - run : 1);
        for (unsigned y = at; y < std::min(h, at + run); ++y)
            std::fill_n(p.dots.begin() + static_cast<long>(y) * w, w, 0);
    }
    return p;
}

struct Printer_ {
    const char *model;
    unsigned width;
};

// Receipt models of every width class.
const Printer_ kPrinters[] = {{"ZILT RK310", 576}, {"ZILT GLEVV-E", 384}, {"DOVREK GX12", 576}};

TEST(RoundTrip, StructuredAndRandomReceipts)
{
    std::mt19937 rng(2026);
    for (const Printer_ &pr : kPrinters) {
        SCOPED_TRACE(pr.model);
        std::vector<Page> pages = {text_like(pr.width, 700, rng), random_page(pr.width, 900, rng)};
        // A full-ink band, then a long blank run, then a last dark row.
        Page mixed = blank(pr.width, 800);
        std::fill_n(mixed.dots.begin(), 30 * pr.width, 1);
        std::fill_n(mixed.dots.begin() + 799L * pr.width, pr.width, 1);
        pages.push_back(mixed);
        Picture pic = run_receipt(pages, pr.model, pr.width);
        expect_paper(pic, expected_paper(pages, pr.width), pr.model);
    }
}

TEST(RoundTrip, RowsWiderThanThePrinterAreClipped)
{
    std::mt19937 rng(5);
    Page wide = random_page(640, 200, rng);
    Picture pic = run_receipt({wide}, "ZILT GLEVV-E", 384);
    EXPECT_EQ(pic.width, 384);
    expect_paper(pic, expected_paper({wide}, 384), "640 dots on 384");
}

TEST(RoundTrip, NarrowInkIsPlacedAtTheLeftEdge)
{
    // Bands are narrowed to their inked width; the dots must stay in place.
    Page p = blank(576, 48);
    for (unsigned y = 0; y < 48; ++y)
        p.dots[y * 576 + (y % 7)] = 1;
    Picture pic = run_receipt({p}, "ZILT RK310", 576);
    expect_paper(pic, expected_paper({p}, 576), "narrow");
}

TEST(RoundTrip, BandsStayAtTheLeftAfterACentredLogo)
{
    // The logo's justification must not carry over to the image bands,
    // which are narrowed to their ink and would move to the middle.
    Page p = blank(576, 48);
    for (unsigned y = 0; y < 48; ++y)
        for (unsigned x = 0; x < 40 + y; ++x)
            p.dots[y * 576 + x] = 1;
    Picture pic = run_receipt({p}, "ZILT RK310", 576, nullptr, "PrintLogo=1 LogoAlign=2");
    // Below the logo's box, the page as it was.
    ASSERT_GE(pic.height, zilt::render::kLogoBoxHeight + 48);
    for (unsigned y = 0; y < 48; ++y)
        for (unsigned x = 0; x < 576; ++x)
            ASSERT_EQ(pic.at(static_cast<int>(x), zilt::render::kLogoBoxHeight + static_cast<int>(y)), p.at(x, y)) << x << "," << y;
}

// Label jobs: every page its own label, as one bitmap, shifted by the label options.
TEST(RoundTrip, LabelPagesWithShifts)
{
    std::mt19937 rng(99);
    const unsigned width = 848, height = 400;
    const Page pages[] = {random_page(width, height, rng), random_page(width, height, rng)};
    struct Shift {
        int h, v;  // HoriLength in bytes of 8 dots, VertLength in mm of 8 rows
    };
    for (Shift sh : {Shift{0, 0}, Shift{2, 0}, Shift{-2, 0}, Shift{0, 3}, Shift{0, -3}, Shift{1, -1}}) {
        SCOPED_TRACE(testing::Message() << "HoriLength " << sh.h << " VertLength " << sh.v);
        std::string dir = zt::temp_dir();
        zt::job job;
        job.ppd = zt::write_ppd(dir, "ZILT KN239E", {{"HoriLength", std::to_string(sh.h)}, {"VertLength", std::to_string(sh.v)}});
        job.input = zt::write_raster({to_raster(pages[0]), to_raster(pages[1])});
        zt::result r = zt::run_filter(job);
        ASSERT_EQ(r.status, 0) << r.err;
        auto d = decode(reinterpret_cast<const uint8_t *>(r.out.data()), r.out.size(), Printer{});
        ASSERT_TRUE(d.ok) << d.error;
        ASSERT_EQ(d.kind, StreamKind::Label);
        ASSERT_EQ(d.pictures.size(), 2u) << "one label per page";
        for (size_t i = 0; i < 2; ++i) {
            const Picture &pic = d.pictures[i];
            const Page &page = pages[i];
            EXPECT_EQ(pic.width, static_cast<int>(width));
            EXPECT_EQ(pic.height, 400) << "the label is the page's 50 mm, whatever the shift drops";
            // The part of the page sent: bytes [wl, wr) and rows [ht, hb); a
            // positive shift also moves it right or down by what it drops.
            int wl = sh.h < 0 ? -sh.h : 0, wr = static_cast<int>(width / 8) - (sh.h > 0 ? sh.h : 0);
            int ht = sh.v < 0 ? -8 * sh.v : 0, hb = static_cast<int>(height) - (sh.v > 0 ? 8 * sh.v : 0);
            int refx = sh.h > 0 ? 8 * sh.h : 0, refy = sh.v > 0 ? 8 * sh.v : 0;
            for (int y = 0; y < pic.height; ++y)
                for (int x = 0; x < pic.width; ++x) {
                    int sx = x - refx, sy = y - refy;
                    bool inside = sx >= 0 && sx < 8 * (wr - wl) && sy >= 0 && sy < hb - ht;
                    uint8_t want = inside ? page.at(static_cast<unsigned>(8 * wl + sx), static_cast<unsigned>(ht + sy)) : 0;
                    ASSERT_EQ(pic.at(x, y), want) << "label " << i + 1 << " dot " << x << "," << y;
                }
        }
    }
}

} // namespace
