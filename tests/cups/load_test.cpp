// Many jobs at once through a private cupsd: four queues of different
// models, documents of every kind with mixed options, random cancels, and a
// cleaner that empties or removes the filter's trace all the while.
// Every job that is not cancelled completes, no filter fails or dies of a
// signal, and each completed job's stream decodes into the paper its
// document and options ask for.
//
// ZILT_LOAD_JOBS sets the number of jobs (24 by default, so the suite stays
// quick); tests/cups/load.sh runs 200 and prints the figures. ZILT_LOAD_LOG
// set: the scheduler's log goes to standard error at the end.
#include "scheduler.h"

#include "raster_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

struct queue {
    const char *name, *model, *ppd_file;
    bool label;
    bool cutter_checked;  // Formfeed decides the cuts (the receipt printer with a cutter)
};

const queue queues[] = {
    {"rk310", "ZILT RK310", "zilt-rk310.ppd", false, true},
    {"glevv", "ZILT GLEVV-E", "zilt-glevv-e.ppd", false, false},
    {"gx12", "DOVREK GX12", "dovrek-gx12.ppd", false, false},
    {"kn239e", "ZILT KN239E", "zilt-kn239e.ppd", true, false},
};

enum class document { pdf, png, text, raster };
const char *const document_names[] = {"pdf", "png", "text", "raster"};

struct planned {
    int id = 0;
    const queue *q = nullptr;
    document doc = document::pdf;
    std::string formfeed;  // "" (the default, feed and cut), "1" feed only
    bool drawer = false;
    bool cancel = false;
    clock_type::time_point cancel_at;
};

// How a completed job's paper differs from what was asked; empty when right.
std::string check_paper(const planned &j, const std::string &stream, int raster_bands)
{
    zilt::render::Result r = zc::decode_for(zc::ppd_for(j.q->model), stream);
    if (!r.ok)
        return "stream does not decode: " + r.error;
    const zilt::render::Picture *pic = zc::paper(r);
    if (pic == nullptr)
        return "no paper";
    if (j.q->label && r.pictures.size() != 1)
        return std::to_string(r.pictures.size()) + " labels for one page";
    if (zc::last_inked_row(*pic) < 0)
        return "blank paper";
    int bands = zc::ink_bands(*pic);
    if ((j.doc == document::pdf || j.doc == document::png) && bands != 2)
        return "the drawing has " + std::to_string(bands) + " bands of ink, not 2";
    if (j.doc == document::raster && bands != raster_bands)
        return "the raster has " + std::to_string(bands) + " bands of ink, not " + std::to_string(raster_bands);
    if (j.doc == document::text && bands < 4)
        return "the text has " + std::to_string(bands) + " lines";
    if (j.q->label)
        return "";
    auto drawers = zc::marks(*pic, "DRAWER 0");
    if (drawers.size() != (j.drawer ? 1u : 0u))
        return std::to_string(drawers.size()) + " pulses of drawer 1";
    if (j.q->cutter_checked) {
        auto cuts = zc::marks(*pic, "PARTIAL CUT"), full = zc::marks(*pic, "FULL CUT");
        cuts.insert(cuts.end(), full.begin(), full.end());
        size_t want = j.formfeed == "1" ? 0 : 1;
        if (cuts.size() != want)
            return std::to_string(cuts.size()) + " cuts, not " + std::to_string(want);
        if (want == 1 && cuts[0].y <= zc::last_inked_row(*pic))
            return "cut inside the printing";
    }
    return "";
}

// Lines of the scheduler's log that hold `what`.
int log_count(const std::string &log, const std::string &what)
{
    int n = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
        ++n;
    return n;
}

// Ids of the jobs whose log lines hold `what` ("[Job 12] PID ... what").
std::set<int> jobs_saying(const std::string &log, const std::string &what)
{
    std::set<int> ids;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        size_t job = line.find("[Job ");
        if (job != std::string::npos && line.find(what) != std::string::npos)
            ids.insert(std::atoi(line.c_str() + job + 5));
    }
    return ids;
}

TEST(Load, ManyMixedJobsWithCancelsAndATraceCleaner)
{
    const char *count_setting = std::getenv("ZILT_LOAD_JOBS");
    const int jobs = count_setting != nullptr && std::atoi(count_setting) > 0 ? std::atoi(count_setting) : 24;
    zc::scheduler_options options;
    options.capture_backend = true;
    // A failed job must not stop its queue for the jobs behind it: each one
    // is counted on its own. The trace limit comes from the scheduler too.
    options.cupsd_conf = "ErrorPolicy abort-job\nMaxJobs 1000\n";
    options.cups_files_conf = "SetEnv ZILT_TRACE_LIMIT 16M\n";
    zc::scheduler cups(options);
    if (!cups.running()) {
        if (geteuid() != 0)
            GTEST_SKIP() << "the system's cupsd does not run for this user: " << cups.why();
        GTEST_FAIL() << cups.why();
    }
    std::string models = cups.cmd({"lpinfo", "-m"}).out;
    for (const queue &q : queues) {
        std::string model = (zc::under_test().installed ? "lsb/usr/zilt/" : "zilt/") + std::string(q.ppd_file);
        ASSERT_NE(models.find(model + " "), std::string::npos) << model << " not offered:\n" << models;
        zc::ran r = cups.cmd({"lpadmin", "-p", q.name, "-E", "-v", cups.capture_uri(q.name), "-m", model});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }

    // One document of each kind per queue, made once.
    // Rasters: stripes of 240 inked rows, 240 blank rows between them.
    constexpr unsigned kRasterRows = 20000;
    std::map<std::pair<const queue *, document>, std::string> files;
    std::map<const queue *, int> raster_bands;
    for (const queue &q : queues) {
        std::string base = cups.dir() + "/" + q.name;
        zc::page_size page = zc::default_page(zc::ppd_for(q.model));
        zc::write_pdf(base + ".pdf", page);
        zc::write_png(base + ".png", page);
        zc::write_text(base + ".txt");
        unsigned width = static_cast<unsigned>(zc::dots(page.width));
        unsigned rows = q.label ? static_cast<unsigned>(zc::dots(page.length)) : kRasterRows;
        raster_bands[&q] = static_cast<int>((rows + 479) / 480);
        zt::write_raster_file(base + ".ras", {zt::receipt_page(width, rows, zt::rows_where([](unsigned y) { return y % 480 < 240; }))});
        files[{&q, document::pdf}] = base + ".pdf";
        files[{&q, document::png}] = base + ".png";
        files[{&q, document::text}] = base + ".txt";
        files[{&q, document::raster}] = base + ".ras";
    }

    // The cleaner: `: >`, copytruncate and rm in turn, every 10 ms (a job's
    // filter runs for tens of milliseconds).
    const std::string trace = zc::under_test().installed ? "/tmp/zilt-raster" : ZILT_TRACE_PATH;
    std::atomic<bool> done{false};
    std::atomic<int> cleanings{0};
    std::thread cleaner([&] {
        for (int turn = 0; !done; ++turn) {
            if (turn % 3 == 0)
                close(open(trace.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW));
            else if (turn % 3 == 1 && truncate(trace.c_str(), 0) != 0) {
            } else if (turn % 3 == 2)
                unlink(trace.c_str());
            ++cleanings;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    std::mt19937 random(20);
    std::vector<planned> plan(static_cast<size_t>(jobs));
    const auto start = clock_type::now();
    int refused = 0;
    auto cancel_due = [&](bool all) {
        for (planned &j : plan)
            if (j.cancel && j.id > 0 && (all || clock_type::now() >= j.cancel_at)) {
                cups.cmd({"cancel", std::to_string(j.id)});
                j.cancel_at = clock_type::time_point::max();
                j.cancel = false;
                j.id = -j.id;  // cancelled: negative id from here on
            }
    };
    for (planned &j : plan) {
        j.q = &queues[random() % 4];
        j.doc = static_cast<document>(random() % 4);
        j.formfeed = random() % 3 == 0 ? "1" : "";
        j.drawer = !j.q->label && random() % 3 == 0;
        j.cancel = random() % 8 == 0;
        j.cancel_at = clock_type::now() + std::chrono::milliseconds(random() % 400);
        std::vector<std::string> lp{"lp", "-d", j.q->name};
        if (!j.formfeed.empty())
            lp.insert(lp.end(), {"-o", "Formfeed=" + j.formfeed});
        if (j.drawer)
            lp.insert(lp.end(), {"-o", "drawer1=1"});
        lp.push_back(files[{j.q, j.doc}]);
        std::string said;
        j.id = cups.submit(lp, &said);
        if (j.id == 0) {
            ++refused;
            ADD_FAILURE() << "lp refused: " << said;
        }
        cancel_due(false);
    }
    while (std::any_of(plan.begin(), plan.end(), [](const planned &j) { return j.cancel && j.id > 0; })) {
        cancel_due(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    int completed = 0, cancelled = 0, lost = 0, wrong = 0;
    std::ostringstream problems;
    for (const planned &j : plan) {
        if (j.id == 0)
            continue;
        int id = j.id > 0 ? j.id : -j.id;
        ipp_jstate_t state = cups.wait_job(id, 300);
        std::string what = std::string(j.q->name) + " " + document_names[static_cast<int>(j.doc)];
        if (state == IPP_JSTATE_COMPLETED) {
            ++completed;
            std::string out = zt::read_file(cups.capture_dir(j.q->name) + "/job-" + std::to_string(id) + ".out");
            std::string why = check_paper(j, out, raster_bands[j.q]);
            if (!why.empty()) {
                ++wrong;
                problems << "job " << id << " (" << what << "): " << why << "\n";
            }
        } else if (state == IPP_JSTATE_CANCELED && j.id < 0) {
            ++cancelled;
        } else {
            ++lost;
            problems << "job " << id << " (" << what << ") ended in state " << state << "\n";
        }
    }
    const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    done = true;
    cleaner.join();

    std::string log = cups.error_log();
    if (std::getenv("ZILT_LOAD_LOG") != nullptr)
        std::fputs(log.c_str(), stderr);
    // A filter never dies of a signal, and fails only in a cancelled job
    // (whose input may end before its raster began).
    int crashed = static_cast<int>(jobs_saying(log, "rastertozilt) crashed on signal").size());
    int failed = 0, failed_cancelled = 0;
    for (int id : jobs_saying(log, "rastertozilt) stopped with status")) {
        bool was_cancelled = std::any_of(plan.begin(), plan.end(), [&](const planned &j) { return j.id == -id; });
        ++(was_cancelled ? failed_cancelled : failed);
        if (!was_cancelled)
            problems << "job " << id << ": the filter failed\n";
    }
    int trace_stops = log_count(log, "] trace stopped: ");
    int trace_cuts = log_count(log, "] trace cut: ");
    std::printf("load: %d jobs in %.1f s on 4 queues: %d completed and checked, %d cancelled, %d lost, %d wrong paper; "
                "filters: %d crashed, %d failed (%d more in cancelled jobs); the cleaner ran %d times, stopped %d "
                "traces; %d traces cut at their limit\n",
                jobs, seconds, completed, cancelled, lost, wrong, crashed, failed, failed_cancelled, cleanings.load(),
                trace_stops, trace_cuts);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(lost, 0) << problems.str();
    EXPECT_EQ(wrong, 0) << problems.str();
    EXPECT_EQ(crashed, 0);
    EXPECT_EQ(failed, 0) << problems.str();
    EXPECT_EQ(completed + cancelled, jobs - refused);
    for (const queue &q : queues)
        EXPECT_NE(cups.printer(q.name).state, IPP_PSTATE_STOPPED) << q.name;
}

}  // namespace
