// Labels as a seller prints them: label PDFs made with ghostscript (a
// border, "LABEL n/N", a square mark near the top left corner and bars that
// count the page) through CUPS's own filters with the shipped PPDs, by
// cupsfilter or through a queue of a private cupsd; then every label read
// back with the decoder: how many, which page each shows, the label's size,
// where the page landed on it and which way up. One row per case.
//
// ZILT_SCENARIO_PICTURES=DIR keeps a PNG of each label in DIR.
#include "labels.h"
#include "paper.h"
#include "printing.h"

#include "cups_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using zilt::render::Picture;

enum class route { cupsfilter, queue };

struct label_case {
    const char *name;
    const char *model;
    zs::label_layout doc;
    std::vector<std::string> options = {};  // the job's -o options
    route via = route::cupsfilter;
    std::vector<std::string> queue = {};    // lpadmin -o settings of the queue
    int copies = 1;                         // lp -n
    // What the seller expects.
    std::vector<int> pages;                 // the page each label shows, in the order they come out
    int label_w_mm = 0, label_h_mm = 0;     // the label size the printer is told
    zs::placement where = {};               // where the page lands on the label
    std::vector<std::string> sent = {};     // commands that must be in the stream, as listed
    const char *log = nullptr;              // a line the log must have
};

void PrintTo(const label_case &c, std::ostream *os) { *os << c.name; }

// A label document made once for the whole suite.
const std::string &document_for(const zs::label_layout &l)
{
    static zc::temp_folder dir;
    static std::map<std::tuple<double, double, int>, std::string> made;
    auto key = std::make_tuple(l.width_mm, l.height_mm, l.pages);
    auto it = made.find(key);
    if (it == made.end())
        it = made.emplace(key, zs::label_pdf(dir.path, l)).first;
    return it->second;
}

class Labels : public ::testing::TestWithParam<label_case> {};

TEST_P(Labels, ComeOutAsTheSellerExpects)
{
    const label_case &c = GetParam();
    const std::string ppd = zc::ppd_for(c.model);
    ASSERT_FALSE(ppd.empty()) << "no shipped PPD for " << c.model;
    const std::string &doc = document_for(c.doc);
    zs::printed job = c.via == route::cupsfilter ? zs::by_cupsfilter(ppd, doc, c.options)
                                                 : zs::by_queue(ppd, c.queue, c.copies, c.options, doc);
    ASSERT_FALSE(job.stream.empty()) << job.log;
    zilt::render::Result r = zc::decode_for(ppd, job.stream);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.pictures.size(), c.pages.size()) << "labels printed";

    for (size_t i = 0; i < r.pictures.size(); ++i) {
        SCOPED_TRACE("label " + std::to_string(i + 1));
        const Picture &pic = r.pictures[i];
        if (const char *keep = std::getenv("ZILT_SCENARIO_PICTURES")) {
            std::string name = std::string("label ") + c.name + " " + std::to_string(i + 1);
            std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '-');
            std::string why;
            zilt::render::write_png(pic, std::string(keep) + "/" + name + ".png", &why);
        }
        EXPECT_EQ(pic.width, c.label_w_mm * 8) << "the label's width";
        EXPECT_EQ(pic.height, c.label_h_mm * 8) << "the label's length";
        const zs::label_seen seen = zs::look_at_label(pic, c.doc, c.where);
        std::printf("[ labels   ] %s #%zu: %d x %d dots, page %d, mark %s\n", c.name, i + 1, pic.width, pic.height, seen.page,
                    seen.mark ? "in place" : "not in place");
        EXPECT_TRUE(seen.mark) << "the square mark where the page puts it";
        EXPECT_FALSE(seen.mark_elsewhere) << "ink where the mark would be the other way up";
        EXPECT_EQ(seen.page, c.pages[i]) << "the page the label shows";
        EXPECT_TRUE(seen.left_border) << "the border's left line";
        EXPECT_TRUE(seen.top_border) << "the border's top line";
    }
    if (c.via == route::queue) {
        EXPECT_EQ(job.impressions, static_cast<int>(c.pages.size())) << "pages the scheduler counted";
    }
    for (const std::string &command : c.sent)
        EXPECT_EQ(zs::commands(r, command).size(), 1u) << command << " sent once";
    if (c.log != nullptr) {
        EXPECT_NE(job.log.find(c.log), std::string::npos) << job.log;
    }
}

const zs::label_layout shipping{100, 150, 1};
const zs::label_layout shipping_3{100, 150, 3};

const std::vector<label_case> kCases = {
    // Every page a label, in order, at the page's size.
    {.name = "three-page shipping label PDF", .model = "ZILT KN239E", .doc = shipping_3, .pages = {1, 2, 3},
     .label_w_mm = 100, .label_h_mm = 150},
    {.name = "4 x 6 inch label", .model = "ZILT KN239E", .doc = {101.6, 152.4, 1}, .options = {"media=4x6"}, .pages = {1},
     .label_w_mm = 102, .label_h_mm = 152},
    {.name = "4 x 6 inch label by its PWG name", .model = "ZILT KN239F", .doc = {101.6, 152.4, 1},
     .options = {"media=na_index-4x6_4x6in"}, .pages = {1}, .label_w_mm = 102, .label_h_mm = 152},
    {.name = "60 x 40 mm labels on the 72 mm head", .model = "ZILT QAV447", .doc = {60, 40, 2}, .pages = {1, 2},
     .label_w_mm = 60, .label_h_mm = 40},
    {.name = "50 x 30 mm labels", .model = "ZILT QAV447", .doc = {50, 30, 1}, .options = {"media=50x30mm"}, .pages = {1},
     .label_w_mm = 50, .label_h_mm = 30},
    // Options that move or turn the picture on the label.
    {.name = "turned 180 degrees", .model = "ZILT KN239E", .doc = shipping, .options = {"PrintRotate=1"}, .pages = {1},
     .label_w_mm = 100, .label_h_mm = 150, .where = {.turned = true}, .sent = {"DIRECTION 1,0"}},
    {.name = "offsets move the picture", .model = "ZILT KN239E", .doc = shipping, .options = {"HoriOffset=3", "VertOffset=2"},
     .pages = {1}, .label_w_mm = 100, .label_h_mm = 150, .where = {.dx_mm = 3, .dy_mm = 2}, .sent = {"REFERENCE 24,16"}},
    {.name = "shifts move and crop the picture, not the label", .model = "ZILT QAV447", .doc = {60, 40, 1},
     .options = {"HoriLength=2", "VertLength=-1"}, .pages = {1}, .label_w_mm = 60, .label_h_mm = 40,
     .where = {.dx_mm = 2, .dy_mm = -1}},
    // The stock chosen for the queue is the label's size; the user is told the page is larger.
    {.name = "100 x 150 page on 100 x 100 stock", .model = "ZILT KN239E", .doc = shipping, .options = {"PageStandard=0"},
     .pages = {1}, .label_w_mm = 100, .label_h_mm = 100, .sent = {"SIZE 100 mm,100 mm"},
     .log = "WARNING: the page is 100 x 150 mm, the label stock 100 x 100 mm (PageStandard)"},
    {.name = "black-mark stock", .model = "ZILT QAV447", .doc = {60, 40, 1}, .options = {"MediaTracking=2", "MediaGap=4"},
     .pages = {1}, .label_w_mm = 60, .label_h_mm = 40, .sent = {"BLINE 4 mm,0 mm"}},
    // Through the scheduler: copies made by CUPS as pages print once each,
    // and the queue's media tracking reaches the printer.
    {.name = "three copies of a label", .model = "ZILT KN239E", .doc = shipping, .via = route::queue, .copies = 3,
     .pages = {1, 1, 1}, .label_w_mm = 100, .label_h_mm = 150},
    {.name = "two copies of a three-page PDF", .model = "ZILT KN239E", .doc = shipping_3, .via = route::queue, .copies = 2,
     .pages = {1, 1, 2, 2, 3, 3}, .label_w_mm = 100, .label_h_mm = 150},
    {.name = "two collated copies of a three-page PDF", .model = "ZILT KN239E", .doc = shipping_3, .options = {"collate=true"},
     .via = route::queue, .copies = 2, .pages = {1, 2, 3, 1, 2, 3}, .label_w_mm = 100, .label_h_mm = 150},
    {.name = "gap stock set on the queue", .model = "ZILT QAV447", .doc = {60, 40, 1}, .via = route::queue,
     .queue = {"MediaTracking=1", "MediaGap=3"}, .pages = {1}, .label_w_mm = 60, .label_h_mm = 40, .sent = {"GAP 3 mm,0 mm"}},
};

std::string case_name(const ::testing::TestParamInfo<label_case> &info)
{
    std::string name;
    for (const char *ch = info.param.name; *ch; ++ch)
        name += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Seller, Labels, ::testing::ValuesIn(kCases), case_name);

}  // namespace
