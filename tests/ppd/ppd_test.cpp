// The generated PPDs read back with libcups, against the model catalogue:
// one PPD per identity, the filter's keywords with defaults it can read,
// and media that fit each print head.
#include <zilt/zilt.h>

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

struct PpdCloser {
    void operator()(ppd_file_t *p) const { ppdClose(p); }
};
using Ppd = std::unique_ptr<ppd_file_t, PpdCloser>;

struct ModelCloser {
    void operator()(zilt_printer_model *m) const { zilt_printer_model_destroy(m); }
};
using Model = std::unique_ptr<zilt_printer_model, ModelCloser>;

struct Loaded {
    std::string file;
    Ppd ppd;
    Model model;
};

// Every PPD of the build, opened and marked with its defaults as the filter does.
const std::vector<Loaded> &ppds()
{
    static std::vector<Loaded> all = [] {
        std::vector<Loaded> v;
        for (const fs::directory_entry &e : fs::directory_iterator(ZILT_PPD_DIR)) {
            if (e.path().extension() != ".ppd")
                continue;
            Loaded l{e.path().filename().string(), Ppd(ppdOpenFile(e.path().c_str())), nullptr};
            if (l.ppd) {
                ppdMarkDefaults(l.ppd.get());
                zilt_printer_model *m = nullptr;
                if (l.ppd->modelname != nullptr && zilt_printer_model_creator_by_identity(l.ppd->modelname, &m) == ZILT_SUCCESS)
                    l.model.reset(m);
            }
            v.push_back(std::move(l));
        }
        return v;
    }();
    return all;
}

bool label_class(const zilt_printer_model &m)
{
    return (m.printer_class & ZILT_CLASS_ESCPOS) == 0 && (m.printer_class & ZILT_CLASS_TSPL) != 0;
}

const char *marked(ppd_file_t *ppd, const char *keyword)
{
    ppd_choice_t *c = ppdFindMarkedChoice(ppd, keyword);
    return c != nullptr ? c->choice : nullptr;
}

// A choice name the filter reads as a decimal integer, whole.
bool reads_as_int(const char *s)
{
    char *end = nullptr;
    std::strtol(s, &end, 10);
    return end != s && *end == '\0';
}

const char *const receipt_keywords[] = {"speed", "density", "pagemode", "ticketmode", "fwdfeed", "backfeed", "PrintLogo", "Logo",
                                        "LogoAlign", "Formfeed", "FormfeedLength"};
const char *const label_keywords[] = {"HoriOffset", "HoriLength", "VertOffset", "VertLength", "SetDensity", "PrintRotate"};

TEST(Ppd, OnePerCatalogueIdentity)
{
    std::set<std::string> names;
    for (const Loaded &l : ppds()) {
        SCOPED_TRACE(l.file);
        ASSERT_TRUE(l.ppd) << "ppdOpenFile failed";
        ASSERT_NE(l.ppd->modelname, nullptr);
        EXPECT_TRUE(l.model) << "not a catalogue identity: " << l.ppd->modelname;
        EXPECT_TRUE(names.insert(l.ppd->modelname).second) << "repeated " << l.ppd->modelname;
    }
    // 69 model rows, one of them repeated.
    EXPECT_EQ(ppds().size(), 68u);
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
        EXPECT_EQ(std::string(ppd->manufacturer), identity.substr(0, identity.find(' ')));
        EXPECT_STREQ(ppd->nickname, m.description);
        ASSERT_EQ(ppd->num_filters, 1);
        EXPECT_STREQ(ppd->filters[0], "application/vnd.cups-raster 0 rastertozilt");
        EXPECT_EQ(ppd->color_device, 0);
        const char *res = marked(ppd, "Resolution");
        ASSERT_NE(res, nullptr);
        EXPECT_STREQ(res, "203dpi");
        ppd_choice_t *c = ppdFindChoice(ppdFindOption(ppd, "Resolution"), res);
        EXPECT_NE(std::strstr(c->code, "/HWResolution[203 203]"), nullptr);
        EXPECT_NE(std::strstr(c->code, "/cupsBitsPerColor 1"), nullptr);
        EXPECT_NE(std::strstr(c->code, "/cupsColorSpace 3"), nullptr);
        ppd_attr_t *number = ppdFindAttr(ppd, "cupsModelNumber", nullptr);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(std::atoi(number->value), m.id);
    }
}

TEST(Ppd, DefaultsReadAsTheFilterReadsThem)
{
    for (const Loaded &l : ppds()) {
        SCOPED_TRACE(l.file);
        ASSERT_TRUE(l.ppd && l.model);
        ppd_file_t *ppd = l.ppd.get();
        const zilt_printer_model &m = *l.model;
        bool label = label_class(m);
        // Every choice of every filter keyword is a number, or False/True for the flags.
        for (int i = 0; i < ppd->num_groups; ++i)
            for (int j = 0; j < ppd->groups[i].num_options; ++j) {
                ppd_option_t &o = ppd->groups[i].options[j];
                std::string k = o.keyword;
                if (k == "PageSize" || k == "PageRegion" || k == "Resolution" || k == "ColorModel")
                    continue;
                for (int n = 0; n < o.num_choices; ++n) {
                    const char *ch = o.choices[n].choice;
                    bool flag = k == "pagemode" || k == "ticketmode";
                    EXPECT_TRUE(flag ? !std::strcmp(ch, "False") || !std::strcmp(ch, "True") : reads_as_int(ch)) << k << " " << ch;
                }
            }
        for (const char *k : receipt_keywords)
            EXPECT_EQ(marked(ppd, k) != nullptr, !label) << k;
        for (const char *k : label_keywords)
            EXPECT_EQ(marked(ppd, k) != nullptr, label) << k;
        if (label) {
            // Shifts default to none: an absent one would crop a byte.
            EXPECT_STREQ(marked(ppd, "HoriLength"), "0");
            EXPECT_STREQ(marked(ppd, "VertLength"), "0");
            EXPECT_STREQ(marked(ppd, "SetDensity"), "-1");
            EXPECT_STREQ(marked(ppd, "PrintRotate"), "0");
            continue;
        }
        EXPECT_STREQ(marked(ppd, "speed"), "-1");
        EXPECT_STREQ(marked(ppd, "density"), "-1");
        EXPECT_STREQ(marked(ppd, "pagemode"), "False");
        EXPECT_STREQ(marked(ppd, "PrintLogo"), "0");
        // Cut at the document end where there is a cutter, else feed.
        EXPECT_STREQ(marked(ppd, "Formfeed"), m.cut ? "2" : "1");
        EXPECT_EQ(ppdFindChoice(ppdFindOption(ppd, "Formfeed"), "3") != nullptr, m.cut != 0);
        EXPECT_EQ(marked(ppd, "CutPaperLength") != nullptr, m.cut != 0);
        if (m.cut) {
            EXPECT_STREQ(marked(ppd, "CutPaperLength"), "0");
        }
        // Beeper and drawers where the model has them, and off.
        for (const char *k : {"BeepControl", "BeepDuration", "Beepinterval", "BeepRepeat"})
            EXPECT_EQ(marked(ppd, k) != nullptr, m.beep != 0) << k;
        if (m.beep) {
            EXPECT_STREQ(marked(ppd, "BeepControl"), "0");
        }
        for (const char *k : {"drawer1", "drawer2"}) {
            EXPECT_EQ(marked(ppd, k) != nullptr, m.drawer != 0) << k;
            if (m.drawer) {
                EXPECT_STREQ(marked(ppd, k), "0");
            }
        }
    }
}

TEST(Ppd, MediaFitThePrintHead)
{
    for (const Loaded &l : ppds()) {
        SCOPED_TRACE(l.file);
        ASSERT_TRUE(l.ppd && l.model);
        ppd_file_t *ppd = l.ppd.get();
        const zilt_printer_model &m = *l.model;
        double head = m.width * 72.0 / 203.0;
        ASSERT_GT(ppd->num_sizes, 0);
        EXPECT_NE(ppdPageSize(ppd, nullptr), nullptr);
        EXPECT_EQ(ppd->variable_sizes, 1);
        EXPECT_LE(ppd->custom_max[0], head + 0.01);
        for (int i = 0; i < ppd->num_sizes; ++i) {
            const ppd_size_t &s = ppd->sizes[i];
            if (s.marked == 0 && std::strcmp(s.name, "Custom") == 0)
                continue;
            EXPECT_LE(s.width, head + 0.01) << s.name;
            if (!label_class(m)) {
                EXPECT_NEAR(s.width, head, 0.01) << s.name; // rolls are imaged across the whole head
            }
        }
        if (!label_class(m)) {
            EXPECT_GE(ppd->custom_max[1], 3000 * 72.0 / 25.4 - 1); // long receipts
        }
    }
}

TEST(Ppd, LabelSizesOfTheLabelPrinters)
{
    const char *const table[] = {"100x100mm", "100x113mm", "100x149mm", "100x150mm", "100x170mm", "100x180mm", "100x190mm",
                                 "100x201mm", "100x203mm", "100x250mm", "100x280mm", "100x290mm", "105x80mm"};
    for (const Loaded &l : ppds()) {
        if (!l.model || !label_class(*l.model) || l.model->width < 848)
            continue;
        SCOPED_TRACE(l.file);
        ppd_file_t *ppd = l.ppd.get();
        ppd_option_t *standard = ppdFindOption(ppd, "PageStandard");
        ASSERT_NE(standard, nullptr);
        EXPECT_STREQ(marked(ppd, "PageStandard"), "-1");
        EXPECT_EQ(standard->num_choices, 14);
        for (int i = 0; i < 13; ++i) {
            ppd_size_t *s = ppdPageSize(ppd, table[i]);
            ASSERT_NE(s, nullptr) << table[i];
            int w = 0, h = 0;
            std::sscanf(table[i], "%dx%dmm", &w, &h);
            EXPECT_NEAR(s->width, w * 72.0 / 25.4, 0.01);
            EXPECT_NEAR(s->length, h * 72.0 / 25.4, 0.01);
            EXPECT_NE(ppdFindChoice(standard, std::to_string(i).c_str()), nullptr);
        }
        EXPECT_STREQ(ppdPageSize(ppd, nullptr)->name, "100x150mm");
    }
}

} // namespace
