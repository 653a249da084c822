// The printer profile a queue gets from its PPD's model name: id, class,
// width, cutter distance and motion unit, and the models whose cutter sits
// apart from their group.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <zilt/zilt.h>

#include "filter_runner.h"
#include "options_dump.h"

using opts_test::option_dump;
using opts_test::options_job;

namespace {

// The expected values are texts, not numbers, because they are compared with the dump as printed.
// The digits count too: 15 must appear as "15.000000".
struct profile_case {
    const char *identity;  // the PPD's ModelName
    const char *model;     // dump "model"
    const char *name;
    const char *type;      // class word
    // Holds the bare count; the test adds the unit, so "72" is compared as "72 bytes".
    const char *width;     // bytes
    const char *cut_spacing;
    const char *motion_v;
    // An empty text means no "MYLOG 3" note may occur after the name line; otherwise such a note
    // must start right behind that line.
    const char *mark;      // cutter trace note, or ""
    const char *label;     // islabelprinter
};

// The model id alone does not settle the cutter distance: RK310 and DRS13E share 0x1001 and
// 0x10010201, yet one has 15 and the other 23. RK350 and KQ-13 differ in the same way, 13 against
// 22.
const profile_case profile_cases[] = {
    {"ZILT RK310", "0x1001", "RK310", "0x10010201", "72", "15.000000", "0.062500", "\tMYLOG 310!\n", "NO"},
    {"ULMARA VMA-417", "0x1001", "VMA-417", "0x10010201", "72", "15.000000", "0.062500", "\tMYLOG 310!\n", "NO"},
    {"ZILT DRS13E", "0x1001", "DRS13E", "0x10010201", "72", "23.000000", "0.062500", "", "NO"},
    {"ZILT RK350", "0x1002", "RK350", "0x10020201", "72", "13.000000", "0.062500", "\tMYLOG 350!\n", "NO"},
    {"ULMARA VMA-459", "0x1002", "VMA-459", "0x10020201", "72", "13.000000", "0.062500", "\tMYLOG 350!\n", "NO"},
    {"Joltane QJB64", "0x1002", "QJB64", "0x10020201", "72", "13.000000", "0.062500", "\tMYLOG 350!\n", "NO"},
    {"TRELDA KQ-13", "0x1002", "KQ-13", "0x10020201", "72", "22.000000", "0.062500", "", "NO"},
    {"NUVESTA NE-617", "0x1003", "NE-617", "0x10030201", "72", "16.500000", "0.062500", "", "NO"},
    {"Orbalt RK360", "0x1003", "RK360", "0x10030201", "72", "24.000000", "0.062500", "", "NO"},
    {"NUVESTA NE-693", "0x1006", "NE-693", "0x10060201", "72", "16.500000", "0.062500", "", "NO"},
    {"Kavrel k4", "0x1007", "k4", "0x10070201", "72", "16.500000", "0.062500", "", "NO"},
    {"DOVREK GX12", "0x1955", "GX12", "0x19550001", "72", "9.000000", "0.125000", "", "NO"},
    {"DOVREK GX19", "0x1956", "GX19", "0x19560001", "72", "9.000000", "0.125000", "", "NO"},
    {"ZILT GLEM6", "0x1021", "GLEM6", "0x10210401", "54", "0.000000", "0.125000", "", "NO"},
    {"ZILT FLO4", "0x1191", "FLO4", "0x11910401", "210", "0.000000", "0.125000", "", "NO"},
    {"ZILT WL947", "0x1562", "WL947", "0x15621101", "48", "0.000000", "0.125000", "", "YES"},
    {"ZILT WL386", "0x1541", "WL386", "0x15411101", "48", "0.000000", "0.125000", "", "NO"},
    {"ZILT KN239E", "0x9102", "KN239E", "0x91020002", "106", "0.000000", "0.125000", "", "NO"},
    {"ZILT QAV26", "0x9601", "QAV26", "0x96010001", "48", "0.000000", "0.125000", "", "NO"},
};

TEST(OptionsModel, ProfileFollowsTheModelName)
{
    const std::string dir = zt::temp_dir();
    for (const profile_case &c : profile_cases) {
        SCOPED_TRACE(c.identity);
        const zt::result r = zt::run_filter(options_job(zt::write_ppd(dir, c.identity), ""));
        // A failed run may have no dump, and dump.at() throws on a missing label, so the test
        // stops here with the filter's log as its message.
        ASSERT_EQ(r.status, 0) << r.err;
        const auto dump = option_dump(r);
        EXPECT_EQ(dump.at("model"), c.model);
        EXPECT_EQ(dump.at("name"), c.name);
        EXPECT_EQ(dump.at("type"), c.type);
        EXPECT_EQ(dump.at("printer_width"), std::string(c.width) + " bytes");
        EXPECT_EQ(dump.at("cut_spacing"), c.cut_spacing);
        EXPECT_EQ(dump.at("motion_v"), c.motion_v);
        EXPECT_EQ(dump.at("islabelprinter"), c.label);
        // This and the next value are the same for every row, so they are written here and not in
        // the table.
        EXPECT_EQ(dump.at("max_render_height"), "24");
        EXPECT_EQ(dump.at("issupportshiftline"), "NO");

        const std::string name_line = std::string("\tMYLOG pDevOptions->printer_name:") + c.name + "\n";
        const size_t at = r.trace.find(name_line);
        ASSERT_NE(at, std::string::npos) << r.trace;
        // The view points into r.trace, so it must not outlive r. The assertion above has to come
        // first, because npos plus a length would wrap to a wrong offset.
        const std::string_view after(r.trace.c_str() + at + name_line.size());
        const std::string mark = c.mark;
        // A result of 0 means the note begins where the name line ends. The same note further down
        // would give a larger offset and fail.
        EXPECT_EQ(after.find("\tMYLOG 3"), mark.empty() ? std::string_view::npos : 0) << r.trace;

        // The models placed 16.5 from their cutter say so in the log.
        const bool nuvesta = std::string_view(c.name).substr(0, 3) == "NE-";
        // The check goes by name, not by distance: k4 also dumps 16.500000 but must not write this
        // line. Comparing with a bool tests both its presence and its absence.
        EXPECT_EQ(r.has_err("DEBUG: cut_spacing           =  16.50 "), nuvesta) << r.err;
    }
}

// Each name is a near miss: other case, a space at either end, no maker, or a maker paired with
// another maker's model (GX12 belongs to DOVREK in the table above). A lookup that trims, folds
// case or matches parts would accept some of them.
TEST(OptionsModel, NameMustBeAnExactIdentity)
{
    const std::string dir = zt::temp_dir();
    for (const char *identity : {"zilt rk310", "ZILT RK310 ", " ZILT RK310", "RK310", "ZILT GX12", "", "unknown",
                                 "Unknown unknown"}) {
        // The brackets make leading and trailing spaces visible in a failure message.
        SCOPED_TRACE(std::string("[") + identity + "]");
        const zt::result r = zt::run_filter(options_job(zt::write_ppd(dir, identity), ""));
        EXPECT_EQ(r.status, 1);
        // Together with status 1 this shows that the filter ended by its own exit and not by a
        // signal.
        EXPECT_EQ(r.term_signal, 0);
        EXPECT_FALSE(r.err_starting("DEBUG: error(-8):").empty()) << r.err;
        EXPECT_EQ(r.err_starting("ERROR: ZILT raster => wrong ppd modelname! (cups:").size(), 1u) << r.err;
        // Not a file's fault: no stale system error sends the user to permissions.
        EXPECT_TRUE(r.has_err("ERROR: ZILT raster => errno: no system error ")) << r.err;
        const std::string tail = "-wrong ppd modelname!\n";
        // Without this check a trace shorter than the tail would make the subtraction below wrap,
        // and substr would throw.
        ASSERT_GE(r.trace.size(), tail.size());
        EXPECT_EQ(r.trace.substr(r.trace.size() - tail.size()), tail);
        // Accepted names leave MYLOG lines in the trace, so their absence shows that the run
        // stopped before a profile was set up.
        EXPECT_EQ(r.trace.find("MYLOG"), std::string::npos);
    }
}

// Model name of a PPD file, as its *ModelName line gives it.
std::string ppd_model_name(const std::string &text)
{
    // The key includes the opening quote, so the value starts directly after it.
    const std::string key = "*ModelName: \"";
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return {};
    // The search starts behind the opening quote, or it would find that one again. If the closing
    // quote is missing, end is npos and substr returns the rest of the text.
    const size_t end = text.find('"', at + key.size());
    return text.substr(at + key.size(), end - at - key.size());
}

// Cutter distance the filter gives a model: its group's, or its own.
float expected_cut_spacing(const zilt_printer_model *m)
{
    // The view makes the comparisons below go by characters, not by pointer. Models not listed,
    // such as DRS13E, fall through to the catalogue's own distance.
    const std::string_view name = m->name;
    if (name == "RK310" || name == "VMA-417")
        return 15.0f;
    if (name == "RK350" || name == "VMA-459" || name == "QJB64")
        return 13.0f;
    if (name == "NE-617" || name == "NE-693")
        return 16.5f;
    return m->cut_spacing;
}

TEST(OptionsModel, EveryShippedPpdGetsItsCatalogueProfile)
{
    // The PPDs come from the build directory, so a newly built one is tested without a change
    // here. Its expected values come from the library's catalogue, not from the table above.
    const std::string dir = std::string(ZILT_BINARY_DIR) + "/ppd";
    std::vector<std::string> ppds;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string n = e->d_name;
            // The length check keeps the subtraction from wrapping on short names and leaves out a
            // file called just ".ppd".
            if (n.size() > 4 && n.substr(n.size() - 4) == ".ppd")
                ppds.push_back(dir + "/" + n);
        }
        closedir(d);
    }
    // An unreadable or empty directory leaves the list empty, and the loop below would then pass
    // without checking anything.
    ASSERT_FALSE(ppds.empty()) << "no PPDs built in " << dir;

    for (const std::string &ppd : ppds) {
        SCOPED_TRACE(ppd);
        const std::string identity = ppd_model_name(zt::read_file(ppd));
        zilt_printer_model *m = nullptr;
        ASSERT_EQ(zilt_printer_model_creator_by_identity(identity.c_str(), &m), 0) << identity;

        const zt::result r = zt::run_filter(options_job(ppd, ""));
        EXPECT_EQ(r.status, 0) << r.err;
        const auto dump = option_dump(r);
        char expect[64];
        snprintf(expect, sizeof expect, "0x%x", static_cast<unsigned>(m->printer_class));
        EXPECT_EQ(dump.at("type"), expect);
        // The catalogue width is divided by 8 to get bytes: 576 gives "72 bytes".
        snprintf(expect, sizeof expect, "%d bytes", m->width / 8);
        EXPECT_EQ(dump.at("printer_width"), expect);
        snprintf(expect, sizeof expect, "%f", expected_cut_spacing(m));
        EXPECT_EQ(dump.at("cut_spacing"), expect);
        EXPECT_EQ(dump.at("name"), m->name);
        EXPECT_NE(r.trace.find("\tget_options modelname:" + identity + ".\n"), std::string::npos);
        // Must stay behind the checks, which still read the model's name, width and distance.
        zilt_printer_model_destroy(m);
    }
}

}  // namespace
