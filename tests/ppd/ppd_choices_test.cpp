// Every choice a shipped PPD offers does something: for each of the 68 PPDs,
// each option and each choice other than the default (with the setting that
// lets it act, where it depends on one) is made the queue's default, and
// given as a job option on the shipped queue; the real filter prints a job
// with it, and what reaches the printer must differ from what the default
// sends. Receipt streams are compared command by
// command; a label by what it is printed with (its picture and the setting
// of each command in force at PRINT), since a later setup command overrides
// an earlier one and the label would not change. The feed choices must also
// feed what their words say, measured on the decoded paper.
#include <zilt/zilt.h>

#include "decode.h"
#include "option_table.h"
#include "printer_lookup.h"
#include "raster_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;
namespace opt = zilt::options;
namespace zr = zilt::render;

struct run {
    std::string ppd, options, raster;
    std::string out;  // what the filter sent
    int status = -1;
};

// Run the filter for every job, a few at a time; each job's printer stream
// lands in `out`. The trace is taken by one of them at a time, which does not
// change what they send.
void run_all(std::vector<run> &runs, const std::string &dir)
{
    constexpr size_t at_once = 6;
    std::map<pid_t, size_t> running;
    auto reap = [&] {
        int ws = 0;
        pid_t pid = waitpid(-1, &ws, 0);
        auto it = running.find(pid);
        if (it == running.end())
            return;
        run &r = runs[it->second];
        r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
        r.out = zt::read_file(dir + "/out-" + std::to_string(it->second));
        running.erase(it);
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        while (running.size() >= at_once)
            reap();
        std::string out = dir + "/out-" + std::to_string(i);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        std::string ppd = "PPD=" + runs[i].ppd;
        std::vector<char *> env{ppd.data()};
        for (char **e = environ; *e != nullptr; ++e)
            if (std::strncmp(*e, "PPD=", 4) != 0)
                env.push_back(*e);
        env.push_back(nullptr);
        std::string filter = ZILT_FILTER;
        std::vector<std::string> args{filter, "1", "user", "title", "1", runs[i].options, runs[i].raster};
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, filter.c_str(), &fa, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&fa);
        ASSERT_EQ(rc, 0) << std::strerror(rc);
        running[pid] = i;
    }
    while (!running.empty())
        reap();
}

// What a stream does at the printer, as text to compare.
std::string effect(const std::string &stream, const zr::Printer &printer)
{
    zr::Result r = zr::decode(reinterpret_cast<const uint8_t *>(stream.data()), stream.size(), printer);
    if (!r.ok)
        return "undecodable: " + r.error;
    std::string e;
    if (r.kind == zr::StreamKind::Receipt) {
        for (const zr::Command &c : r.commands)
            e += c.text + "\n";
    } else {
        // Label settings in force when each label is printed.
        std::map<std::string, std::string> state;
        size_t label = 0;
        for (const zr::Command &c : r.commands) {
            std::string word = c.text.substr(0, c.text.find(' '));
            if (word == "SET")
                word = c.text.substr(0, c.text.find(' ', 4));
            if (word == "PRINT") {
                for (const auto &[k, v] : state)
                    e += v + "\n";
                if (label < r.pictures.size()) {
                    const zr::Picture &p = r.pictures[label++];
                    e += std::to_string(p.width) + "x" + std::to_string(p.height) + " " +
                         std::string(p.ink.begin(), p.ink.end()) + "\n";
                }
            } else if (word != "CLS" && word != "BITMAP" && word != "SIZE" && word != "DIRECTION" && word != "REFERENCE") {
                state[word] = c.text;
            }
        }
    }
    return e;
}

// Paper after the last printed row, and the row of the last cut, in dot rows.
struct paper {
    int after_ink = -1;
    int cut_row = -1;
};
paper measure(const std::string &stream, const zr::Printer &printer)
{
    paper m;
    zr::Result r = zr::decode(reinterpret_cast<const uint8_t *>(stream.data()), stream.size(), printer);
    if (!r.ok || r.pictures.empty())
        return m;
    const zr::Picture &p = r.pictures[0];
    int last = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width && last != y; ++x)
            if (p.at(x, y))
                last = y;
    m.after_ink = p.height - 1 - last;
    for (const zr::Mark &k : p.marks)
        if (k.kind == zr::MarkKind::FullCut || k.kind == zr::MarkKind::PartialCut)
            m.cut_row = k.y;
    return m;
}

// The PPD text with new defaults for some options.
std::string with_defaults(std::string text, const std::map<std::string, std::string> &defaults)
{
    for (const auto &[keyword, choice] : defaults) {
        const std::string head = "*Default" + keyword + ": ";
        size_t at = text.find("\n" + head);
        EXPECT_NE(at, std::string::npos) << keyword;
        if (at == std::string::npos)
            continue;
        size_t from = at + 1 + head.size();
        text.replace(from, text.find('\n', from) - from, choice);
    }
    return text;
}

// A receipt job of two pages, each a short bar with blank paper above and
// below it (so that page cuts, page mode, the blank paper skipped and feeds
// show); a label of the head's width with ink that moves visibly under a
// shift.
std::vector<zt::raster_page> job_pages(const opt::model_caps &caps)
{
    const unsigned width = static_cast<unsigned>(caps.width_dots);
    if (caps.label)
        return {zt::receipt_page(width, 240, zt::pixels([](unsigned x, unsigned y) { return (x / 8 + y / 8) % 3 == 0; }))};
    // Bars within the 1024 dots one image command takes.
    auto bar = zt::pixels([](unsigned x, unsigned y) { return y >= 8 && y < 24 && x < 1024 && x % 3 != 0; });
    return {zt::receipt_page(width, 240, bar), zt::receipt_page(width, 240, bar)};
}

struct ppd_file {
    fs::path path;
    std::string text;
    zilt_printer_model *model = nullptr;
};

std::vector<ppd_file> shipped()
{
    std::vector<ppd_file> all;
    for (const fs::directory_entry &e : fs::directory_iterator(ZILT_PPD_DIR)) {
        if (e.path().extension() != ".ppd")
            continue;
        ppd_file f{e.path(), zt::read_file(e.path().string())};
        size_t at = f.text.find("*ModelName: \"");
        std::string identity = f.text.substr(at + 13, f.text.find('"', at + 13) - at - 13);
        EXPECT_EQ(zilt_printer_model_creator_by_identity(identity.c_str(), &f.model), ZILT_SUCCESS) << identity;
        all.push_back(f);
    }
    std::sort(all.begin(), all.end(), [](const ppd_file &a, const ppd_file &b) { return a.path < b.path; });
    return all;
}

// One comparison: a choice against the default it replaces.
struct variant {
    size_t ppd;
    const opt::option *option;
    opt::choice choice;
    std::string enabler;  // "Formfeed=1" when the option needs one
    bool as_job;          // given as job options, not queue defaults
    size_t base, with;    // runs
};

TEST(PpdChoices, EveryChoiceChangesWhatIsSent)
{
    const std::string dir = zt::temp_dir();
    std::vector<ppd_file> ppds = shipped();
    ASSERT_EQ(ppds.size(), 68u);
    std::vector<run> runs;
    std::vector<variant> variants;
    std::vector<zr::Printer> printers(ppds.size());
    // A run of a PPD with these defaults, made once.
    std::map<std::string, size_t> made;
    auto run_with = [&](size_t p, const std::map<std::string, std::string> &settings, const std::string &raster, bool as_job) {
        std::string options;
        for (const auto &[k, v] : settings)
            options += (options.empty() ? "" : " ") + k + "=" + v;
        std::string key = std::to_string(p) + (as_job ? " job " : " queue ") + options;
        if (auto it = made.find(key); it != made.end())
            return it->second;
        if (as_job) {
            runs.push_back({ppds[p].path.string(), options, raster, "", -1});
        } else {
            std::string path = dir + "/ppd-" + std::to_string(runs.size()) + ".ppd";
            zt::write_file(path, with_defaults(ppds[p].text, settings));
            runs.push_back({path, "", raster, "", -1});
        }
        return made[key] = runs.size() - 1;
    };

    for (size_t p = 0; p < ppds.size(); ++p) {
        ASSERT_NE(ppds[p].model, nullptr);
        const opt::model_caps caps = opt::caps_of(*ppds[p].model);
        std::string why;
        ASSERT_TRUE(zr::printer_from_model("", ppds[p].path.string(), printers[p], &why)) << why;
        const std::string raster = dir + "/job-" + std::to_string(p) + ".ras";
        zt::write_raster_file(raster, job_pages(caps));
        for (const opt::option &o : opt::table) {
            if (!opt::shown(o, caps))
                continue;
            const int32_t own_default = opt::default_choice(o, caps);
            // The setting that lets a dependent option act, when the default does not.
            std::map<std::string, std::string> base;
            std::string enabler;
            if (!o.enabled_by.keyword.empty()) {
                const opt::option *gate = opt::find(o.enabled_by.keyword);
                ASSERT_NE(gate, nullptr);
                if (!o.enabled_by.open(opt::default_choice(*gate, caps))) {
                    int32_t open = INT32_MIN;
                    opt::for_each_choice(*gate, caps, [&](const opt::choice &c) {
                        if (open == INT32_MIN && o.enabled_by.open(c.value))
                            open = c.value;
                    });
                    ASSERT_NE(open, INT32_MIN) << o.keyword;
                    base[std::string(gate->keyword)] = opt::choice_name(*gate, open);
                    enabler = std::string(gate->keyword) + "=" + base.begin()->second;
                }
            }
            for (bool as_job : {false, true}) {
                if (as_job && o.from != opt::source::queue_and_job)
                    continue;
                const size_t base_run = run_with(p, base, raster, as_job);
                opt::for_each_choice(o, caps, [&](const opt::choice &c) {
                    if (c.value == own_default)
                        return;
                    auto settings = base;
                    settings[std::string(o.keyword)] = opt::choice_name(o, c.value);
                    variants.push_back({p, &o, c, enabler, as_job, base_run, run_with(p, settings, raster, as_job)});
                });
            }
        }
    }
    run_all(runs, dir);

    int compared = 0;
    for (const variant &v : variants) {
        const run &base = runs[v.base], &with = runs[v.with];
        SCOPED_TRACE(ppds[v.ppd].path.filename().string() + ": " + std::string(v.option->keyword) + "=" +
                     opt::choice_name(*v.option, v.choice.value) + " (" + v.choice.words + ")" +
                     (v.enabler.empty() ? "" : " with " + v.enabler) + (v.as_job ? ", job options" : ", queue defaults"));
        ASSERT_EQ(base.status, 0);
        ASSERT_EQ(with.status, 0);
        const zr::Printer &printer = printers[v.ppd];
        const std::string base_effect = effect(base.out, printer), with_effect = effect(with.out, printer);
        EXPECT_EQ(base_effect.rfind("undecodable", 0), std::string::npos) << base_effect;
        EXPECT_EQ(with_effect.rfind("undecodable", 0), std::string::npos) << with_effect;
        EXPECT_NE(with_effect, base_effect) << "a choice that changes nothing";
        ++compared;

        // Feed choices feed what they say.
        const opt::model_caps caps = opt::caps_of(*ppds[v.ppd].model);
        auto words_rows = [](const std::string &words) { return static_cast<int>(std::lround(std::atof(words.c_str()) * 8)); };
        const paper b = measure(base.out, printer), w = measure(with.out, printer);
        switch (v.option->units) {
        case opt::unit::feed_length:
            // All the paper after the last printed row (no cut with Feed paper).
            EXPECT_NEAR(w.after_ink, words_rows(v.choice.words), 1) << w.after_ink;
            break;
        case opt::unit::cut_length:
            EXPECT_NEAR(w.cut_row - b.cut_row, words_rows(v.choice.words), 1);
            break;
        case opt::unit::dot_rows:
            EXPECT_NEAR(w.after_ink - b.after_ink, words_rows(v.choice.words), 1);
            break;
        default:
            break;
        }
        (void)caps;
    }
    // Every PPD has choices to try: 65 receipt and 3 label PPDs.
    EXPECT_GT(compared, 2 * 68 * 3);
    RecordProperty("choices", compared);
    RecordProperty("filter_runs", static_cast<int>(runs.size()));
    for (ppd_file &f : ppds)
        zilt_printer_model_destroy(f.model);
}

}  // namespace
