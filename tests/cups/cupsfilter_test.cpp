// Documents printed through the system's own filters: cupsfilter turns a
// PDF, a PNG picture or a text file into CUPS raster for the PPD, our filter
// into the printer stream, and the decoder shows what lands on the paper.
#include "cups_harness.h"
#include "printer_lookup.h"

#include <zilt/zilt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include <string>
#include <vector>

namespace {

enum class doc { pdf, png, text };

struct print_case {
    const char *model;
    doc document;
    std::vector<std::string> options;   // -o values
    // What the options ask for at the document's ends.
    bool drawer_at_start = false;       // drawer 1 pulse before the first dot row
    bool drawer_at_end = false;         // drawer 2 pulse after the last dot row
    bool cut_at_end = false;            // a cut after the last dot row
};

const char *doc_name(doc d) { return d == doc::pdf ? "pdf" : d == doc::png ? "png" : "txt"; }

// Shown by GoogleTest for a failing case.
void PrintTo(const print_case &c, std::ostream *os) { *os << c.model << " " << doc_name(c.document); }

class CupsFilter : public ::testing::TestWithParam<print_case> {};

TEST_P(CupsFilter, DocumentComesOutAsTheUserAskedIt)
{
    const print_case &c = GetParam();
    std::string ppd = zc::ppd_for(c.model);
    ASSERT_FALSE(ppd.empty()) << "no shipped PPD for " << c.model;
    zc::temp_folder dir;
    std::string bin = zc::make_server_bin(dir.path);
    std::string conf = dir.path + "/cups-files.conf";
    std::ofstream(conf) << "ServerBin " << bin << "\nDataDir /usr/share/cups\n";

    zc::page_size page = zc::default_page(ppd);
    ASSERT_GT(page.width, 0);
    std::string input = dir.path + "/document." + doc_name(c.document);
    switch (c.document) {
    case doc::pdf: zc::write_pdf(input, page); break;
    case doc::png: zc::write_png(input, page); break;
    case doc::text: zc::write_text(input); break;
    }

    std::vector<std::string> argv = {"cupsfilter", "-c", conf, "-p", ppd, "-m", "printer/zilt", "-e"};
    if (c.document == doc::png)
        argv.insert(argv.end(), {"-o", "fit-to-page"});
    for (const std::string &o : c.options)
        argv.insert(argv.end(), {"-o", o});
    argv.push_back(input);
    zc::ran job = zc::run(argv);
    ASSERT_EQ(job.status, 0) << job.err;
    EXPECT_NE(job.err.find("INFO: rastertozilt filter started"), std::string::npos) << "our filter ran";
    EXPECT_EQ(job.err.find("ERROR: ZILT raster"), std::string::npos) << job.err;
    ASSERT_FALSE(job.out.empty());

    zilt::render::Result r = zc::decode_for(ppd, job.out);
    ASSERT_TRUE(r.ok) << r.error;
    const zilt::render::Picture *pic = zc::paper(r);
    ASSERT_NE(pic, nullptr);
    zilt::render::Printer printer;
    std::string why;
    ASSERT_TRUE(zilt::render::printer_from_model("", ppd, printer, &why)) << why;
    if (printer.kind == zilt::render::StreamKind::Label) {
        // A label is as wide as the label stock, in whole bytes of dots.
        EXPECT_EQ(pic->width, (zc::dots(page.width) + 7) / 8 * 8) << "the label's width";
        EXPECT_LE(pic->width, printer.width_dots);
    } else {
        EXPECT_EQ(pic->width, printer.width_dots) << "the paper is the printer's width";
    }

    if (c.document == doc::text)
        EXPECT_GE(zc::ink_bands(*pic), 4) << "four lines of text";
    else
        zc::expect_drawing(*pic);

    int last_ink = zc::last_inked_row(*pic);
    ASSERT_GE(last_ink, 0);
    auto drawer1 = zc::marks(*pic, "DRAWER 0"), drawer2 = zc::marks(*pic, "DRAWER 1");
    auto cuts = zc::marks(*pic, "");
    cuts.erase(std::remove_if(cuts.begin(), cuts.end(), [](const zilt::render::Mark &m) {
                   return m.kind == zilt::render::MarkKind::Action;
               }),
               cuts.end());
    if (c.drawer_at_start) {
        ASSERT_EQ(drawer1.size(), 1u);
        EXPECT_EQ(drawer1[0].y, 0) << "drawer 1 opens before the paper moves";
    } else {
        EXPECT_TRUE(drawer1.empty());
    }
    if (c.drawer_at_end) {
        ASSERT_EQ(drawer2.size(), 1u);
        EXPECT_GT(drawer2[0].y, last_ink) << "drawer 2 opens after the last dot row";
    } else {
        EXPECT_TRUE(drawer2.empty());
    }
    if (c.cut_at_end) {
        ASSERT_EQ(cuts.size(), 1u);
        EXPECT_GT(cuts[0].y, last_ink) << "the cut falls below the last dot row";
    } else {
        EXPECT_TRUE(cuts.empty());
    }
}

// Whether the catalogue gives the model a cutter: a job that asks for a
// cut gets one only there.
bool has_cutter(const char *identity)
{
    zilt_printer_model *m = nullptr;
    bool cut = zilt_printer_model_creator_by_identity(identity, &m) == ZILT_SUCCESS && m != nullptr && m->cut;
    zilt_printer_model_destroy(m);
    return cut;
}

const std::vector<print_case> kCases = [] {
    std::vector<print_case> cases;
    for (const char *model : {"ZILT RK310", "ZILT GLEVV-E", "DOVREK GX12"}) {
        cases.push_back({model, doc::pdf, {"drawer1=1", "Formfeed=2"}, true, false, has_cutter(model)});
        cases.push_back({model, doc::png, {"drawer2=2", "Formfeed=0"}, false, true, false});
        cases.push_back({model, doc::text, {"drawer1=1", "drawer2=2", "Formfeed=1"}, true, true, false});
    }
    // Labels: one bitmap per label, no cutter or drawer.
    for (doc d : {doc::pdf, doc::png, doc::text})
        cases.push_back({"ZILT KN239E", d, {}, false, false, false});
    return cases;
}();

std::string case_name(const ::testing::TestParamInfo<print_case> &info)
{
    std::string name = std::string(info.param.model) + "_" + doc_name(info.param.document);
    for (char &ch : name)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Documents, CupsFilter, ::testing::ValuesIn(kCases), case_name);

}  // namespace
