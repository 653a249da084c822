// The option record a job ends up with: queue PPD defaults against job
// options, the paper-handling settlement, and what bad PPDs and option
// strings do to the filter.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "filter_runner.h"
#include "options_dump.h"

using zt::fixture;
using opts_test::option_dump;
using opts_test::options_job;

namespace {

// One run of the filter. Just the labels listed in expect are compared, so a row can leave out
// fields that do not matter to it.
struct option_case {
    const char *what;
    const char *ppd;      // fixture name
    // options_job() places this text in args[4] of the job, unchanged, so odd spacing and stray
    // signs reach the filter as written.
    const char *options;  // job options argument
    std::map<std::string, std::string> expect;  // dump label -> value
};

// Labels of the option dump for the fields these cases look at.
const option_case option_cases[] = {
    {"nothing set anywhere", "opts-none.ppd", "",
     {{"formfeed", "2"}, {"feeddistance", "-1"}, {"cutdistance", "0"}, {"is_page_cut", "NO"},
      {"finalcut", "0"}, {"speed", "-1"}, {"density", "-1"}, {"fwdfeed", "-1"}, {"backfeed", "-1"},
      {"pagemode", "NO"}, {"ticketmode", "NO"}, {"printlogo", "0"}, {"beepcontrol", "0"},
      {"beeptimes", "1"}, {"drawer1", "0"}, {"drawer2", "0"}, {"PageStandard", "-1"},
      {"HoriOffset", "-1"}, {"HoriLength", "-1"}, {"VertOffset", "-1"}, {"VertLength", "-1"},
      {"SetDensity", "-1"}, {"PrintRotate", "-1"}, {"linespacing", "-1"}}},
    {"every PPD default", "opts-full.ppd", "",
     {{"speed", "3"}, {"density", "5"}, {"pagemode", "YES"}, {"ticketmode", "YES"}, {"fwdfeed", "4"},
      {"backfeed", "2"}, {"printlogo", "1"}, {"logoindex", "2"}, {"logoalign", "2"},
      {"beepcontrol", "2"}, {"beepduration", "3"}, {"beepinterval", "2"}, {"beeptimes", "-1"},
      {"drawer1", "1"}, {"drawer2", "2"}, {"finalcut", "2"}, {"formfeed", "2"},
      {"feeddistance", "30"}, {"cutdistance", "0"}, {"PageStandard", "5"}, {"HoriOffset", "1"},
      {"HoriLength", "2"}, {"VertOffset", "3"}, {"VertLength", "4"}, {"SetDensity", "8"},
      {"PrintRotate", "1"}}},
    {"job options over PPD defaults, label settings too", "opts-full.ppd",
     "PrintLogo=2 Logo=7 LogoAlign=3 BeepControl=1 BeepRepeat=3 drawer1=2 CutPaperLength=12 "
     "HoriLength=9 SetDensity=5 PageStandard=4 speed=1 density=1 pagemode=False fwdfeed=9",
     {{"printlogo", "2"}, {"logoindex", "7"}, {"logoalign", "3"}, {"beepcontrol", "1"},
      {"beeptimes", "3"}, {"drawer1", "2"}, {"drawer2", "2"}, {"feeddistance", "12"},
      {"HoriLength", "9"}, {"SetDensity", "5"}, {"PageStandard", "4"}, {"speed", "1"},
      {"density", "1"}, {"pagemode", "NO"}, {"fwdfeed", "9"}}},
    {"label settings of the job where the PPD lacks them", "opts-none.ppd",
     "PageStandard=4 SetDensity=5 HoriOffset=3 VertLength=2 PrintRotate=1",
     {{"PageStandard", "4"}, {"SetDensity", "5"}, {"HoriOffset", "3"}, {"VertLength", "2"},
      {"PrintRotate", "1"}, {"HoriLength", "-1"}, {"VertOffset", "-1"}}},
    {"PPD cuts every page", "opts-pagecut.ppd", "",
     {{"finalcut", "2"}, {"is_page_cut", "YES"}, {"formfeed", "3"}, {"feeddistance", "0"},
      {"cutdistance", "-1"}}},
    {"a job's closing action wins over the PPD's", "opts-pagecut.ppd", "Formfeed=2",
     {{"finalcut", "2"}, {"is_page_cut", "NO"}, {"formfeed", "2"}, {"feeddistance", "-1"},
      {"cutdistance", "0"}}},
    {"job cuts every page", "opts-none.ppd", "Formfeed=3",
     {{"formfeed", "3"}, {"is_page_cut", "YES"}, {"feeddistance", "0"}, {"cutdistance", "-1"},
      {"finalcut", "0"}}},
    {"job cuts at the end after 30", "opts-none.ppd", "Formfeed=2 CutPaperLength=30",
     {{"finalcut", "2"}, {"feeddistance", "30"}, {"cutdistance", "0"}, {"is_page_cut", "NO"}}},
    {"job feeds 15 at the end", "opts-none.ppd", "Formfeed=1 FormfeedLength=15",
     {{"formfeed", "1"}, {"feeddistance", "15"}, {"cutdistance", "0"}, {"is_page_cut", "NO"}}},
    {"job turns paper handling off", "opts-none.ppd", "CutPaperLength=4 FormfeedLength=9 Formfeed=0",
     {{"formfeed", "0"}, {"feeddistance", "0"}, {"cutdistance", "0"}, {"finalcut", "2"}}},
    {"a negative cut length arms no cutter", "opts-none.ppd", "CutPaperLength=-5",
     {{"finalcut", "0"}, {"feeddistance", "-5"}, {"cutdistance", "0"}}},
    {"PPD feeds at the end by its feed length", "opts-feed.ppd", "",
     {{"formfeed", "1"}, {"feeddistance", "15"}, {"cutdistance", "0"}, {"finalcut", "0"}, {"pagemode", "NO"},
      {"printlogo", "0"}, {"logoindex", "0"}, {"beepcontrol", "0"}, {"beeptimes", "1"},
      {"drawer1", "0"}}},
    {"PPD feed length with a job feed", "opts-feed.ppd", "Formfeed=1",
     {{"feeddistance", "15"}, {"cutdistance", "0"}, {"finalcut", "0"}}},
    {"PPD cut with a job cut of every page keeps the PPD's page cut", "opts-pagecut.ppd", "Formfeed=3",
     {{"is_page_cut", "YES"}, {"finalcut", "2"}, {"feeddistance", "0"}}},
    {"unknown keys, wrong case and words without a value are skipped", "opts-none.ppd",
     "formfeed=1 landscape drawer1=1  drawer2=2 Drawer1=2 noCollate",
     {{"formfeed", "2"}, {"drawer1", "1"}, {"drawer2", "2"}}},
    {"a later option wins", "opts-none.ppd", "drawer1=1 drawer1=2 Formfeed=3 Formfeed=1",
     {{"drawer1", "2"}, {"formfeed", "1"}, {"is_page_cut", "NO"}}},
    {"values are read up to their first non-digit", "opts-none.ppd",
     "Formfeed=2x CutPaperLength=abc Logo= LogoAlign=+3 BeepDuration=\t7 BeepRepeat=-0",
     {{"formfeed", "2"}, {"finalcut", "2"}, {"feeddistance", "0"}, {"logoindex", "0"},
      {"logoalign", "3"}, {"beepduration", "7"}, {"beeptimes", "0"}}},
    {"numbers beyond 32 bits stop at the limits", "opts-none.ppd",
     "PrintLogo=99999999999999999999 drawer2=-99999999999 Formfeed=4294967298",
     {{"printlogo", "2147483647"}, {"drawer2", "-2147483648"}, {"formfeed", "2147483647"},
      {"is_page_cut", "NO"}, {"feeddistance", "0"}}},
    {"a feed length beyond 32 bits", "opts-none.ppd", "Formfeed=1 FormfeedLength=99999999999",
     {{"feeddistance", "2147483647"}, {"formfeed", "1"}}},
    {"odd separators", "opts-none.ppd", "drawer2=9 =5 == Formfeed==3 drawer1=1=2 \t drawer2= 2  ",
     {{"formfeed", "0"}, {"drawer1", "1"}, {"drawer2", "0"}, {"feeddistance", "0"}}},
    {"PPD choices that are not plain numbers", "opts-odd.ppd", "",
     {{"speed", "2"}, {"density", "0"}, {"fwdfeed", "4"}, {"backfeed", "-2147483648"},
      {"finalcut", "0"}, {"formfeed", "7"}, {"feeddistance", "0"}, {"SetDensity", "-3"}, {"PrintRotate", "-1"}}},
};

// The rows show one order of precedence: a job option replaces the PPD default, and a field the
// job leaves alone keeps it. With opts-full.ppd, CutPaperLength=12 turns feeddistance from 30 into
// 12 and drawer1=2 replaces 1, while drawer2 stays 2 from the PPD.
TEST(OptionsPpd, RecordFollowsPrecedence)
{
    // Numbers stop at the 32-bit limits and do not wrap: 4294967298 is 2^32 + 2, and wrapping
    // would turn Formfeed into 2, a valid action. Text after the digits is dropped, so "2x" gives
    // 2, and a value without leading digits gives 0, as in "abc" or the "=3" left by
    // "Formfeed==3".
    for (const option_case &c : option_cases) {
        SCOPED_TRACE(c.what);
        const zt::result r = zt::run_filter(options_job(fixture(c.ppd), c.options));
        // A failure here does not end the test; if the run left no dump, the label check below
        // reports it.
        EXPECT_EQ(r.status, 0) << r.err;
        const auto dump = option_dump(r);
        for (const auto &[label, value] : c.expect) {
            // find() is used because the map is const and a missing label should be reported by
            // name, not created or thrown on.
            auto it = dump.find(label);
            // Has to be an assertion that stops, since the next line reads through the iterator.
            ASSERT_NE(it, dump.end()) << label;
            EXPECT_EQ(it->second, value) << label;
        }
    }
}

// Like option_case, but the PPD is written for the row from the listed defaults, so the queue's
// side can be read next to the job's.
struct queue_case {
    const char *what;
    std::vector<std::pair<std::string, std::string>> queue;  // PPD defaults
    const char *options;
    std::map<std::string, std::string> expect;
};

// Every option a queue shows is a setting of the queue that a job may
// override, and an action a job asks for takes the queue's settings for it.
TEST(OptionsPpd, QueueSettingsAJobMayOverride)
{
    const std::string dir = zt::temp_dir();
    // The action decides which length counts and where it goes. With FormfeedLength 4 and
    // CutPaperLength 6, Formfeed=1 gives feeddistance 4 and Formfeed=2 gives 6. Formfeed=3 moves
    // the 6 to cutdistance and leaves feeddistance 0. Flags may be bare words: "ticketmode" gives
    // YES and "nopagemode" gives NO, the same as "pagemode=False".
    const queue_case cases[] = {
        {"the queue's closing action", {{"Formfeed", "0"}}, "",
         {{"formfeed", "0"}, {"feeddistance", "0"}, {"cutdistance", "0"}, {"finalcut", "0"}}},
        {"a job's closing action over the queue's", {{"Formfeed", "0"}}, "Formfeed=2", {{"formfeed", "2"}}},
        {"settings the job gives",
         {{"density", "8"}, {"speed", "3"}, {"fwdfeed", "240"}, {"pagemode", "True"}, {"ticketmode", "False"}},
         "density=2 speed=1 fwdfeed=24 nopagemode ticketmode",
         {{"density", "2"}, {"speed", "1"}, {"fwdfeed", "24"}, {"pagemode", "NO"}, {"ticketmode", "YES"}}},
        {"flags as key=value", {{"pagemode", "True"}, {"ticketmode", "True"}}, "pagemode=False ticketmode=off",
         {{"pagemode", "NO"}, {"ticketmode", "NO"}}},
        {"a job's beep with the queue's lengths",
         {{"BeepControl", "0"}, {"BeepDuration", "3"}, {"Beepinterval", "4"}, {"BeepRepeat", "2"}}, "BeepControl=2",
         {{"beepcontrol", "2"}, {"beepduration", "3"}, {"beepinterval", "4"}, {"beeptimes", "2"}}},
        {"a job's beep and length over the queue's",
         {{"BeepControl", "0"}, {"BeepDuration", "3"}, {"Beepinterval", "4"}}, "BeepControl=1 BeepDuration=7",
         {{"beepduration", "7"}, {"beepinterval", "4"}, {"beeptimes", "1"}}},
        {"a job's beep on a queue without lengths", {}, "BeepControl=2",
         {{"beepduration", "0"}, {"beepinterval", "0"}, {"beeptimes", "1"}}},
        {"a job's logo with the queue's number and place", {{"PrintLogo", "0"}, {"Logo", "4"}, {"LogoAlign", "3"}},
         "PrintLogo=1", {{"printlogo", "1"}, {"logoindex", "4"}, {"logoalign", "3"}}},
        {"a job's feed with the queue's length", {{"Formfeed", "2"}, {"FormfeedLength", "4"}, {"CutPaperLength", "6"}},
         "Formfeed=1", {{"formfeed", "1"}, {"feeddistance", "4"}, {"cutdistance", "0"}}},
        {"a job's cut with the queue's length", {{"Formfeed", "1"}, {"FormfeedLength", "4"}, {"CutPaperLength", "6"}},
         "Formfeed=2", {{"formfeed", "2"}, {"feeddistance", "6"}, {"finalcut", "0"}}},
        {"the queue's cut of every page with its length", {{"Formfeed", "3"}, {"CutPaperLength", "6"}}, "",
         {{"formfeed", "3"}, {"is_page_cut", "YES"}, {"cutdistance", "6"}, {"feeddistance", "0"}}},
    };
    for (const queue_case &c : cases) {
        SCOPED_TRACE(c.what);
        // The model name is the same in each row and is a known one, so the runs get past the
        // model lookup and differ only in their options.
        const zt::result r = zt::run_filter(options_job(zt::write_ppd(dir, "ZILT RK310", c.queue), c.options));
        EXPECT_EQ(r.status, 0) << r.err;
        const auto dump = option_dump(r);
        for (const auto &[label, value] : c.expect) {
            auto it = dump.find(label);
            ASSERT_NE(it, dump.end()) << label;
            EXPECT_EQ(it->second, value) << label;
        }
    }
}

// Position of `needle` in `text` at or after `from`; fails when missing.
size_t find_after(const std::string &text, const std::string &needle, size_t from)
{
    // Searching from an offset, not from the start, is what lets a caller check order and not just
    // presence.
    const size_t at = text.find(needle, from);
    // An EXPECT is needed here: the fatal ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_NE(at, std::string::npos) << "missing after " << from << ": " << needle;
    // The result lies behind the match, so the next search cannot find the same text again. After
    // a miss the old offset is returned, and the later steps are still checked from the last good
    // place.
    return at == std::string::npos ? from : at + needle.size();
}

TEST(OptionsPpd, TraceShowsTheStepsInOrder)
{
    // Kept in a variable because the trace must repeat this very path.
    const std::string ppd = fixture("opts-full.ppd");
    // Formfeed=2 brings the "-cut option." note expected below; the next test shows runs with 0, 1
    // and 9 that must not have it.
    const zt::result r = zt::run_filter(options_job(ppd, "Formfeed=2"));
    ASSERT_EQ(r.status, 0) << r.err;
    // Carried from one search to the next, so each line must come after the one before it. Other
    // trace lines may stand in between.
    size_t at = 0;
    for (const std::string &line :
         {std::string("+get_options() start.\n"), "\tget_options PPD:" + ppd + ".\n",
          std::string("\tget_options modelname:ZILT RK310.\n"),
          std::string("\tMYLOG pDevOptions->printer_name:RK310\n"), std::string("\tMYLOG 310!\n"),
          std::string("-into option.\n"), std::string("-cut option.\n"),
          std::string("-get options finished.\n"), std::string("-dump options finished.\n")})
        at = find_after(r.trace, line, at);
    // This message is in the error log and not in the trace, so its place among the steps above is
    // not checked.
    EXPECT_TRUE(r.has_err("DEBUG: ppdclose over ")) << r.err;
}

// The lines in present may come in any order, and an empty list checks nothing.
struct trace_case {
    const char *ppd;
    const char *options;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

TEST(OptionsPpd, PaperHandlingTraceLines)
{
    // Each closing action leaves its own note: 0 "no option", 1 "feed option", and 3 the
    // cutdistance line. An unknown action such as 9 leaves none of the three option notes, yet the
    // job still ends with status 0.
    const trace_case cases[] = {
        {"opts-none.ppd", "Formfeed=0", {"-no option.\n"}, {"-feed option.\n", "-cut option.\n"}},
        {"opts-feed.ppd", "Formfeed=1", {"-pDevOptions->cutdistance is :.\n", "-feed option.\n"},
         {"-cut option.\n"}},
        // The note shows the page cut as it stood before this option.
        {"opts-none.ppd", "Formfeed=3", {"-get_argv_value cutdistance is :0.\n"},
         {"-no option.\n", "-feed option.\n", "-cut option.\n"}},
        {"opts-pagecut.ppd", "Formfeed=3", {"-get_argv_value cutdistance is :1.\n"}, {}},
        {"opts-none.ppd", "Formfeed=9", {}, {"-no option.\n", "-feed option.\n", "-cut option.\n"}},
    };
    for (const trace_case &c : cases) {
        // These rows have no description, so the PPD and the options together name the failing
        // one.
        SCOPED_TRACE(std::string(c.ppd) + " " + c.options);
        const zt::result r = zt::run_filter(options_job(fixture(c.ppd), c.options));
        ASSERT_EQ(r.status, 0) << r.err;
        for (const std::string &line : c.present)
            EXPECT_NE(r.trace.find(line), std::string::npos) << line;
        for (const std::string &line : c.absent)
            EXPECT_EQ(r.trace.find(line), std::string::npos) << line;
    }
}

// Each row expects the same failure in two places: as the last line of the trace and as an error
// report in the scheduler's log.
struct failure_case {
    const char *what;
    // A std::string and not a plain pointer, because some paths are put together from the
    // temporary directory while the test runs.
    std::string ppd;          // PPD variable; empty: not set
    // Needed because an empty ppd already stands for a variable that is not set, and the filter
    // must tell the two apart: unset gives "not set", empty gives "ppdOpenFile failed".
    bool set_empty;           // PPD set to the empty text
    const char *trace_line;   // last trace line
    const char *message;      // the fatal report's text
};

TEST(OptionsPpd, UnusablePpdEndsTheFilter)
{
    const std::string dir = zt::temp_dir();
    zt::write_file(dir + "/empty.ppd", "");
    // The rows fail at three successive stages: no variable, a path that cannot be opened as a
    // PPD, and a PPD that opens but has no model name. Only the last gets as far as the model name
    // message.
    const failure_case cases[] = {
        {"no PPD variable", "", false, "\tPPD environment variable not set!\n",
         "PPD environment variable not set"},
        {"empty PPD variable", "", true, "\tppdOpenFile failed!\n", "ppdOpenFile failed"},
        {"missing file", dir + "/missing.ppd", false, "\tppdOpenFile failed!\n", "ppdOpenFile failed"},
        {"a directory", dir, false, "\tppdOpenFile failed!\n", "ppdOpenFile failed"},
        {"empty file", dir + "/empty.ppd", false, "\tppdOpenFile failed!\n", "ppdOpenFile failed"},
        {"not a PPD", fixture("opts-broken.ppd"), false, "\tppdOpenFile failed!\n", "ppdOpenFile failed"},
        {"no model name", fixture("opts-nomodel.ppd"), false, "-wrong ppd modelname!\n",
         "wrong ppd modelname!"},
    };
    for (const failure_case &c : cases) {
        SCOPED_TRACE(c.what);
        zt::job j = options_job(c.ppd, "");
        if (c.set_empty)
            j.env["PPD"] = "";
        const zt::result r = zt::run_filter(j);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.term_signal, 0);
        // The PPD is settled before any output, so a failed start must not leave a single byte for
        // the printer.
        EXPECT_TRUE(r.out.empty());
        const std::string tail = c.trace_line;
        ASSERT_GE(r.trace.size(), tail.size());
        // Comparing the end of the trace, not searching in it, proves that no further step ran
        // after the failure.
        EXPECT_EQ(r.trace.substr(r.trace.size() - tail.size()), tail) << r.trace;
        // The " (cups:" part fixes where the message ends, so a longer message with the same
        // beginning does not count. Exactly one match means the failure is reported once.
        const auto lines = r.err_starting(std::string("ERROR: ZILT raster => ") + c.message + " (cups:");
        EXPECT_EQ(lines.size(), 1u) << r.err;
        // Without a usable PPD there is no option record, so the dump must not even begin.
        EXPECT_TRUE(r.err_starting("DEBUG: CUPS printing options").empty());
    }
}

// A queue's PPD that lacks options every shipped PPD of its model has (cut
// short while it was rewritten, or another driver's) is named on a WARNING
// line; the job still prints with the defaults.
TEST(OptionsPpd, PpdLackingTheModelsOptionsIsReported)
{
    const std::string dir = zt::temp_dir();
    // Built PPDs are the starting point, so the altered copies differ from a shipped one in just
    // the part removed below.
    const std::string rk310 = zt::read_file(std::string(ZILT_BINARY_DIR) + "/ppd/zilt-rk310.ppd");
    const std::string kn239e = zt::read_file(std::string(ZILT_BINARY_DIR) + "/ppd/zilt-kn239e.ppd");
    // Both markers must exist before the edits: substr up to npos would copy the whole file and
    // cut nothing, and erase at npos would throw.
    ASSERT_NE(rk310.find("*OpenGroup: Paper"), std::string::npos);
    ASSERT_NE(kn239e.find("*OpenUI *SetDensity"), std::string::npos);
    zt::write_file(dir + "/whole.ppd", rk310);
    // Ends the file in front of the Paper group, as if writing had stopped there; options defined
    // from that group on are lost.
    zt::write_file(dir + "/cut.ppd", rk310.substr(0, rk310.find("*OpenGroup: Paper")));
    std::string no_density = kn239e;
    // Removes the whole SetDensity block. The closing text is 21 characters long, and 22 takes its
    // line end as well. The three searches run before erase changes the string, so their offsets
    // agree.
    no_density.erase(no_density.find("*OpenUI *SetDensity"),
                     no_density.find("*CloseUI: *SetDensity") + 22 - no_density.find("*OpenUI *SetDensity"));
    zt::write_file(dir + "/label.ppd", no_density);
    // An empty named list means that no warning may appear at all; otherwise there must be one
    // warning that lists the options in named and leaves out those in not_named.
    struct lack_case {
        std::string ppd;
        std::vector<std::string> named, not_named;
    };
    const lack_case cases[] = {
        {dir + "/whole.ppd", {}, {}},
        {dir + "/cut.ppd", {"Formfeed", "CutPaperLength", "PrintLogo", "BeepControl", "drawer2"}, {"speed", "density"}},
        {dir + "/label.ppd", {"SetDensity"}, {"HoriLength", "PrintRotate"}},
        {fixture("opts-none.ppd"), {"speed", "Formfeed", "drawer1"}, {"backfeed", "ticketmode", "HoriLength"}},
    };
    for (const lack_case &c : cases) {
        SCOPED_TRACE(c.ppd);
        const zt::result r = zt::run_filter(options_job(c.ppd, ""));
        EXPECT_EQ(r.status, 0) << r.err;
        const auto warnings = r.err_starting("WARNING: ");
        // The complete PPD must stay silent. The continue is needed because the checks below read
        // warnings[0], which does not exist here.
        if (c.named.empty()) {
            EXPECT_TRUE(warnings.empty()) << r.err;
            continue;
        }
        // Also guards the index below. The missing options share one line, so a second warning is
        // a failure.
        ASSERT_EQ(warnings.size(), 1u) << r.err;
        EXPECT_NE(warnings[0].find(c.ppd), std::string::npos) << warnings[0];
        // "... lacks Formfeed, FormfeedLength, which every PPD of ZILT RK310 has ..."
        const size_t from = warnings[0].find(" lacks ") + 7;
        // Wrapping the list in separators makes whole names searchable: "Formfeed, FormfeedLength"
        // becomes ", Formfeed, FormfeedLength,". A search for ", Formfeed," then cannot match
        // inside FormfeedLength. The end is taken from ", which", the text after the last name.
        std::string list = ", " + warnings[0].substr(from, warnings[0].find(", which") - from) + ",";
        for (const std::string &k : c.named)
            EXPECT_NE(list.find(", " + k + ","), std::string::npos) << k << ": " << warnings[0];
        for (const std::string &k : c.not_named)
            EXPECT_EQ(list.find(", " + k + ","), std::string::npos) << k << ": " << warnings[0];
    }
}

// A missing *ModelName line is traced as "(null)", which tells it from a line with an empty name.
// It still ends in the same error(-8) as an unknown model name.
TEST(OptionsPpd, PpdWithoutModelNameIsTracedAsNull)
{
    const zt::result r = zt::run_filter(options_job(fixture("opts-nomodel.ppd"), ""));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.trace.find("\tget_options modelname:(null).\n"), std::string::npos) << r.trace;
    EXPECT_FALSE(r.err_starting("DEBUG: error(-8):").empty()) << r.err;
}

TEST(OptionsPpd, HugeOptionStringIsScannedWhole)
{
    // 100 KB of separators, stray signs, unknown keys and options for the
    // same fields; only the last drawer and feed options must count.
    std::string options;
    // The pieces are joined without separators, so some run together: "x=", "=y" and "Formfeed=3 "
    // become "x==yFormfeed=3", while "drawer1=1 " follows a space and stands as an option of its
    // own. One round of the twelve pieces is 71 characters.
    const std::string junk[] = {"=", "==", " ", "  ", "x=", "=y", "Formfeed=3 ", "drawer1=1 ",
                                "\t", "a=b=c ", "FormfeedLength=", "CutPaperLength=-1 "};
    // Stops as soon as 102400 characters are reached, which may be in the middle of a round.
    for (size_t i = 0; options.size() < 100 * 1024; ++i)
        options += junk[i % std::size(junk)];
    // The leading space keeps drawer2 apart from whatever piece came last.
    options += " drawer2=2 Formfeed=1 FormfeedLength=7";
    const zt::result r = zt::run_filter(options_job(fixture("opts-none.ppd"), options));
    // The message shows just the first 2000 characters, so a failure with this input stays
    // readable.
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
    const auto dump = option_dump(r);
    // The closing options do not set drawer1, so this 1 comes from the repeated part and shows
    // that valid options among the stray signs are still read.
    EXPECT_EQ(dump.at("drawer1"), "1");
    EXPECT_EQ(dump.at("drawer2"), "2");
    EXPECT_EQ(dump.at("formfeed"), "1");
    // The job's last action is a feed, so its FormfeedLength of 7 counts and not the repeated
    // CutPaperLength=-1.
    EXPECT_EQ(dump.at("feeddistance"), "7");
    // Would be YES if a Formfeed=3 from the repeated part outlived the final Formfeed=1.
    EXPECT_EQ(dump.at("is_page_cut"), "NO");
}

}  // namespace
