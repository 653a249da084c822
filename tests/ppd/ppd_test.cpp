// The generated PPDs read back with libcups, against the model catalogue:
// one PPD per identity, the filter's keywords with defaults it can read,
// and media that fit each print head.
#include <zilt/zilt.h>

#include "option_table.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace opt = zilt::options;

// Lets unique_ptr release a PPD through ppdClose. The deleter does not run for a null pointer, so
// a failed open can be held as an empty Ppd.
struct PpdCloser {
    void operator()(ppd_file_t *p) const { ppdClose(p); }
};
using Ppd = std::unique_ptr<ppd_file_t, PpdCloser>;

// Releases a catalogue model through the library's own destroy call, since plain delete would
// bypass it.
struct ModelCloser {
    void operator()(zilt_printer_model *m) const { zilt_printer_model_destroy(m); }
};
using Model = std::unique_ptr<zilt_printer_model, ModelCloser>;

// One PPD file with what was read from it. The ppd is empty when libcups could not open the file,
// and the model is empty when the PPD has no model name or the catalogue does not know it. The
// unique_ptr members make a Loaded movable but not copyable.
struct Loaded {
    std::string file;
    Ppd ppd;
    Model model;
};

// Every PPD of the build, opened and marked with its defaults as the filter does.
const std::vector<Loaded> &ppds()
{
    // Filled on the first call and then shared by every test until the program ends. The marked
    // choices inside each PPD are therefore shared state: a test that changes them has to mark the
    // defaults again before it returns.
    static std::vector<Loaded> all = [] {
        std::vector<Loaded> v;
        for (const fs::directory_entry &e : fs::directory_iterator(ZILT_PPD_DIR)) {
            if (e.path().extension() != ".ppd")
                continue;
            // An entry is kept even when the open fails, so that a test can report the file by
            // name instead of only finding the count too low.
            Loaded l{e.path().filename().string(), Ppd(ppdOpenFile(e.path().c_str())), nullptr};
            if (l.ppd) {
                // Without this no choice would be marked, and both marked() and ppdPageSize with a
                // null name would find nothing.
                ppdMarkDefaults(l.ppd.get());
                zilt_printer_model *m = nullptr;
                // The name is checked before the lookup, and the entry takes ownership of m only
                // when the creator reports success.
                if (l.ppd->modelname != nullptr && zilt_printer_model_creator_by_identity(l.ppd->modelname, &m) == ZILT_SUCCESS)
                    l.model.reset(m);
            }
            v.push_back(std::move(l));
        }
        return v;
    }();
    return all;
}

// Asks the option table's own capabilities, so these tests divide receipt and label printers just
// as the table does.
bool label_class(const zilt_printer_model &m) { return opt::caps_of(m).label; }

// Returns null when the PPD lacks the option or none of its choices is marked. EXPECT_STREQ
// accepts two nulls as equal, which lets a test require that an option is absent. The text belongs
// to the PPD.
const char *marked(ppd_file_t *ppd, const char *keyword)
{
    ppd_choice_t *c = ppdFindMarkedChoice(ppd, keyword);
    return c != nullptr ? c->choice : nullptr;
}

// Pointers that are read further on are asserted, while the other findings are only expected, so
// one run reports as many bad PPDs as it can.
TEST(Ppd, OnePerCatalogueIdentity)
{
    std::set<std::string> names, pc_names;
    for (const Loaded &l : ppds()) {
        SCOPED_TRACE(l.file);
        ASSERT_TRUE(l.ppd) << "ppdOpenFile failed";
        ASSERT_NE(l.ppd->modelname, nullptr);
        EXPECT_TRUE(l.model) << "not a catalogue identity: " << l.ppd->modelname;
        EXPECT_TRUE(names.insert(l.ppd->modelname).second) << "repeated " << l.ppd->modelname;
        // An 8.3 PCFileName of its own.
        ASSERT_NE(l.ppd->pcfilename, nullptr);
        std::string pc = l.ppd->pcfilename;
        // Eight characters, the dot and a three-letter extension make 12 at most.
        EXPECT_LE(pc.size(), 12u) << pc;
        EXPECT_EQ(pc.substr(pc.size() - 4), ".PPD");
        EXPECT_TRUE(pc_names.insert(pc).second) << "repeated " << pc;
    }
    // 69 model rows, one of them repeated.
    EXPECT_EQ(ppds().size(), 68u);
    // As many distinct names as files means that no identity is served by two PPDs.
    EXPECT_EQ(names.size(), 68u);
    for (const char *identity : {"ZILT RK310", "DOVREK GX12", "DOVREK GX19", "Orbalt RK360", "DOVREK Y-2", "Kavrel k4", "ZILT KN239E"})
        EXPECT_EQ(names.count(identity), 1u) << identity;
}

TEST(Ppd, IdentityTextsFilterAndRaster)
{
    for (const Loaded &l : ppds()) {
        SCOPED_TRACE(l.file);
        ASSERT_TRUE(l.ppd && l.model);
        ppd_file_t *ppd = l.ppd.get();
        const zilt_printer_model &m = *l.model;
        std::string identity = m.identity;
        // The manufacturer is the identity up to its first space, so "ZILT RK310" gives "ZILT".
        EXPECT_EQ(std::string(ppd->manufacturer), identity.substr(0, identity.find(' ')));
        EXPECT_EQ(std::string(ppd->nickname), opt::nick_name(*zilt_printer_model_brief_find_by_identity(m.identity), opt::caps_of(m)));
        ASSERT_EQ(ppd->num_filters, 1);
        // libcups keeps a filter line as source type, cost and program in one string, so the whole
        // string is compared.
        EXPECT_STREQ(ppd->filters[0], "application/vnd.cups-raster 0 rastertozilt");
        EXPECT_EQ(ppd->color_device, 0);
        const char *res = marked(ppd, "Resolution");
        ASSERT_NE(res, nullptr);
        EXPECT_STREQ(res, "203dpi");
        // The choice is looked up again because marked() gives only its name, while the page
        // device settings are in the choice's code.
        ppd_choice_t *c = ppdFindChoice(ppdFindOption(ppd, "Resolution"), res);
        EXPECT_NE(std::strstr(c->code, "/HWResolution[203 203]"), nullptr);
        EXPECT_NE(std::strstr(c->code, "/cupsBitsPerColor 1"), nullptr);
        // Colour space 3 is black in CUPS raster, which with one bit per colour gives a set bit
        // for each black dot.
        EXPECT_NE(std::strstr(c->code, "/cupsColorSpace 3"), nullptr);
        // A null spec matches the attribute whatever its option keyword. The value is text, hence
        // the conversion before it is compared with the model's id.
        ppd_attr_t *number = ppdFindAttr(ppd, "cupsModelNumber", nullptr);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(std::atoi(number->value), m.id);
    }
}

// The names a shopper sees, for the kinds of model there are.
TEST(Ppd, NickNamesGiveKindAndPaperWidth)
{
    // These texts are written out rather than built with opt::nick_name, so a mistake in that
    // function shows here even though the PPD and the function agree.
    const std::map<std::string, std::string> names = {
        {"ZILT RK310", "ZILT RK310 80 mm receipt printer"},   {"ZILT QAV447", "ZILT QAV447 72 mm label printer"},
        {"ZILT QAV13", "ZILT QAV13 80 mm receipt printer"},   {"ZILT DRS26E", "ZILT DRS26E 58 mm receipt printer"},
        {"ZILT GLEM6", "ZILT GLEM6 58 mm receipt printer"},   {"ZILT KN239E", "ZILT KN239E 106 mm label printer"},
        {"DOVREK GX12", "DOVREK GX12 80 mm receipt control board"}, {"Talvor OKR5", "Talvor OKR5 58 mm mobile receipt printer"},
        {"ZILT WL947", "ZILT WL947 58 mm label control board"},    {"ZILT FLO4", "ZILT FLO4 210 mm receipt printer"},
    };
    size_t seen = 0;
    for (const Loaded &l : ppds())
        if (auto it = names.find(l.ppd->modelname); it != names.end()) {
            EXPECT_STREQ(l.ppd->nickname, it->second.c_str());
            ++seen;
        }
    // Fails when a listed identity has no PPD, which the loop alone would pass over in silence.
    EXPECT_EQ(seen, names.size());
}

// Each PPD offers the options of the table that its model has, with the
// table's choices, words and defaults, and nothing else.
TEST(Ppd, OptionsAreTheTablesForTheModel)
{
    // Left out of the comparison with the option table; every other keyword in the PPD has to come
    // from the table.
    const std::set<std::string> media_and_raster = {"PageSize", "PageRegion", "Resolution", "ColorModel"};
    for (const Loaded &l : ppds()) {
        SCOPED_TRACE(l.file);
        ASSERT_TRUE(l.ppd && l.model);
        ppd_file_t *ppd = l.ppd.get();
        const opt::model_caps caps = opt::caps_of(*l.model);
        std::set<std::string> offered, expected;
        for (int i = 0; i < ppd->num_groups; ++i)
            for (int j = 0; j < ppd->groups[i].num_options; ++j)
                if (!media_and_raster.count(ppd->groups[i].options[j].keyword))
                    offered.insert(ppd->groups[i].options[j].keyword);
        for (const opt::option &o : opt::table) {
            if (!opt::shown(o, caps))
                continue;
            const std::string keyword(o.keyword);
            expected.insert(keyword);
            ppd_option_t *po = ppdFindOption(ppd, keyword.c_str());
            ASSERT_NE(po, nullptr) << keyword;
            EXPECT_EQ(po->text, std::string(o.words)) << keyword;
            // Name and text pairs are kept in vectors, so the order of the choices and any
            // repetition count as well as their content.
            std::vector<std::pair<std::string, std::string>> want, got;
            opt::for_each_choice(o, caps, [&](const opt::choice &c) { want.emplace_back(opt::choice_name(o, c.value), c.words); });
            for (int n = 0; n < po->num_choices; ++n)
                got.emplace_back(po->choices[n].choice, po->choices[n].text);
            EXPECT_EQ(got, want) << keyword;
            EXPECT_EQ(marked(ppd, keyword.c_str()), opt::choice_name(o, opt::default_choice(o, caps))) << keyword;
        }
        // Equality works both ways: an option the model should not have fails just like one that
        // is missing.
        EXPECT_EQ(offered, expected);
        // Cut at the document end where there is a cutter, else feed; cut
        // every page only where the cutter's distance is known.
        EXPECT_STREQ(marked(ppd, "Formfeed"), label_class(*l.model) ? nullptr : l.model->cut ? "2" : "1");
    }
}

// A dependent option's other choices conflict with the settings that leave
// it without effect, and only with those.
TEST(Ppd, DependentChoicesAreConstrained)
{
    // One setting of the controlling option, one choice of the option that depends on it, and
    // whether libcups should report a conflict between the two.
    struct mark_case {
        const char *gate, *gate_choice, *option, *choice;
        bool conflict;
    };
    // FormfeedLength 3 is accepted with Formfeed 1 and refused with 2, while CutPaperLength 4 is
    // accepted with 2 and 3 and refused with 1. FormfeedLength 0 passes even with Formfeed 0, so
    // the constraint does not bar every choice of the dependent option.
    const mark_case cases[] = {
        {"Formfeed", "1", "FormfeedLength", "3", false}, {"Formfeed", "2", "FormfeedLength", "3", true},
        {"Formfeed", "0", "FormfeedLength", "0", false}, {"Formfeed", "2", "CutPaperLength", "4", false},
        {"Formfeed", "3", "CutPaperLength", "4", false}, {"Formfeed", "1", "CutPaperLength", "4", true},
        {"PrintLogo", "0", "Logo", "5", true},           {"PrintLogo", "2", "LogoAlign", "3", false},
        {"BeepControl", "0", "BeepRepeat", "2", true},   {"BeepControl", "1", "BeepRepeat", "2", false},
    };
    const Loaded *rk310 = nullptr;
    for (const Loaded &l : ppds())
        if (l.ppd && std::strcmp(l.ppd->modelname, "ZILT RK310") == 0)
            rk310 = &l;
    ASSERT_NE(rk310, nullptr);
    ppd_file_t *ppd = rk310->ppd.get();
    for (const mark_case &c : cases) {
        SCOPED_TRACE(std::string(c.gate) + "=" + c.gate_choice + " " + c.option + "=" + c.choice);
        // Marks stay in the PPD from one case to the next, so each case starts again from the
        // defaults.
        ppdMarkDefaults(ppd);
        // If the defaults already conflicted, a positive count below would say nothing about the
        // pair under test.
        ASSERT_EQ(ppdConflicts(ppd), 0);
        ppdMarkOption(ppd, c.gate, c.gate_choice);
        ppdMarkOption(ppd, c.option, c.choice);
        EXPECT_EQ(ppdConflicts(ppd) > 0, c.conflict);
    }
    // The PPD is shared, and tests that run later read its marked choices as the defaults.
    ppdMarkDefaults(ppd);
}

TEST(Ppd, MediaFitThePrintHead)
{
    for (const Loaded &l : ppds()) {
        SCOPED_TRACE(l.file);
        ASSERT_TRUE(l.ppd && l.model);
        ppd_file_t *ppd = l.ppd.get();
        const zilt_printer_model &m = *l.model;
        // The head's width in points: dots over 203 per inch, times 72. A head of 576 dots gives
        // about 204.3 points. The 0.01 added in the comparisons allows for rounding in the PPD's
        // decimal text.
        double head = m.width * 72.0 / 203.0;
        ASSERT_GT(ppd->num_sizes, 0);
        EXPECT_NE(ppdPageSize(ppd, nullptr), nullptr);
        EXPECT_EQ(ppd->variable_sizes, 1);
        // Index 0 of the custom limits is the width and index 1 the length.
        EXPECT_LE(ppd->custom_max[0], head + 0.01);
        for (int i = 0; i < ppd->num_sizes; ++i) {
            const ppd_size_t &s = ppd->sizes[i];
            // libcups lists the custom size among the others, but it has no dimensions of its own
            // until it is chosen.
            if (s.marked == 0 && std::strcmp(s.name, "Custom") == 0)
                continue;
            EXPECT_LE(s.width, head + 0.01) << s.name;
            if (!label_class(m)) {
                EXPECT_NEAR(s.width, head, 0.01) << s.name; // rolls are imaged across the whole head
            }
        }
        if (!label_class(m)) {
            // 3000 mm is about 8503.9 points, and one point is allowed for rounding.
            EXPECT_GE(ppd->custom_max[1], 3000 * 72.0 / 25.4 - 1); // long receipts
        }
    }
}

// A label printer offers the stock people buy for its head, each size once,
// under the name CUPS gives that size (so IPP media names and -o media= find
// it), and custom sizes up to the head's width.
TEST(Ppd, LabelSizesOfTheLabelPrinters)
{
    int label_ppds = 0;
    for (const Loaded &l : ppds()) {
        if (!l.model || !label_class(*l.model))
            continue;
        ++label_ppds;
        SCOPED_TRACE(l.file);
        ppd_file_t *ppd = l.ppd.get();
        // Stock is listed by class of head rather than by exact width, so the model's dots are
        // turned into a class first.
        const opt::head_class head = opt::head_class_of(l.model->width);
        std::vector<std::string> want, got;
        for (const opt::stock_label &s : opt::stock_labels) {
            if (s.head != head)
                continue;
            want.emplace_back(s.name);
            ppd_size_t *size = ppdPageSize(ppd, std::string(s.name).c_str());
            ASSERT_NE(size, nullptr) << s.name;
            // Stock sizes are in millimetres and PPD sizes in points, so a 100 mm label has to
            // come out at about 283.46.
            EXPECT_NEAR(size->width, s.width_mm * 72.0 / 25.4, 0.01) << s.name;
            EXPECT_NEAR(size->length, s.height_mm * 72.0 / 25.4, 0.01) << s.name;
            // CUPS reads the PPD name and the PWG name as this size.
            for (pwg_media_t *pwg : {pwgMediaForPPD(size->name), pwgMediaForPWG(std::string(s.pwg).c_str())}) {
                ASSERT_NE(pwg, nullptr) << s.name;
                // PWG sizes are in hundredths of a millimetre. The tolerance of 10 is 0.1 mm, so
                // 100 mm may read as 9990 to 10010.
                EXPECT_NEAR(pwg->width, s.width_mm * 100, 10) << s.name << " is " << pwg->pwg;
                EXPECT_NEAR(pwg->length, s.height_mm * 100, 10) << s.name << " is " << pwg->pwg;
            }
            if (s.is_default) {
                // A null name asks for the marked size, which is the PPD's default since the
                // defaults were marked on loading.
                EXPECT_STREQ(ppdPageSize(ppd, nullptr)->name, size->name);
            }
        }
        for (int i = 0; i < ppd->num_sizes; ++i)
            if (std::strcmp(ppd->sizes[i].name, "Custom") != 0)
                got.emplace_back(ppd->sizes[i].name);
        // Catches stock of another head class and repeated sizes, which the lookups by name above
        // cannot see. The order has to follow the table too.
        EXPECT_EQ(got, want) << "the stock of the head's class, each once";
        // Here the widest custom size must equal the head's width, not merely stay within it.
        EXPECT_NEAR(ppd->custom_max[0], l.model->width * 72.0 / 203.0, 0.01);
        EXPECT_NEAR(ppd->custom_min[0], 10 * 72.0 / 25.4, 0.01);
    }
    // The loop skips every other model, so without this count the test would pass with no label
    // printer at all.
    EXPECT_EQ(label_ppds, 3);
}

} // namespace
