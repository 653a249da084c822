// A live scheduler: the system's cupsd with a queue of ours, printing as a
// user does (lpadmin, lp, cancel), the printer's stream captured by a
// file: device and read back with the decoder.
#include "scheduler.h"

#include "raster_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

namespace {

// The name under which `lpinfo -m` offers a shipped PPD; empty when absent.
// cups-driverd names the PPDs of its model folder by their path in it
// ("zilt/zilt-rk310.ppd"), those of /usr/share/ppd with "lsb/usr/" before it.
std::string model_name(const std::string &listing, const std::string &ppd_file)
{
    std::string wanted = (zc::under_test().installed ? "lsb/usr/zilt/" : "zilt/") + ppd_file;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line))
        if (line.substr(0, line.find(' ')) == wanted)
            return wanted;
    return "";
}

class Scheduler : public ::testing::Test {
protected:
    void SetUp() override
    {
        // cupsd runs jobs as lp only when started by root; elsewhere it may not start.
        if (!cups.running() && geteuid() != 0)
            GTEST_SKIP() << "the system's cupsd does not run for this user: " << cups.why();
        if (!cups.running())
            GTEST_FAIL() << "the system's cupsd does not run here: " << cups.why();
        models = cups.cmd({"lpinfo", "-m"}).out;
    }

    // Add an enabled queue for a shipped PPD with a file: device.
    void add_queue(const std::string &name, const std::string &ppd_file, const std::string &device)
    {
        std::string model = model_name(models, ppd_file);
        ASSERT_FALSE(model.empty()) << ppd_file << " not offered by lpinfo -m:\n" << models;
        zc::ran r = cups.cmd({"lpadmin", "-p", name, "-E", "-v", cups.file_uri(device), "-m", model});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }

    zc::scheduler cups;
    std::string models;
};

TEST_F(Scheduler, ListsEveryShippedModel)
{
    std::vector<std::string> shipped = zc::shipped_ppds();
    ASSERT_EQ(shipped.size(), 68u);
    for (const std::string &ppd : shipped)
        EXPECT_FALSE(model_name(models, ppd).empty()) << ppd << " missing from lpinfo -m";
    // The make and model a user picks from.
    EXPECT_NE(models.find(model_name(models, "zilt-rk310.ppd") + " ZILT RK310 80 mm receipt printer\n"), std::string::npos)
        << models;
}

TEST_F(Scheduler, PrintsAPdfWithTheJobsOptions)
{
    add_queue("receipt", "zilt-rk310.ppd", "receipt.out");
    std::string pdf = cups.dir() + "/receipt.pdf";
    zc::page_size page = zc::default_page(zc::ppd_for("ZILT RK310"));
    zc::write_pdf(pdf, page);
    std::string lp;
    int id = cups.submit({"lp", "-d", "receipt", "-o", "drawer1=1", "-o", "Formfeed=2", pdf}, &lp);
    ASSERT_GT(id, 0) << lp;
    ASSERT_EQ(cups.wait_job(id), IPP_JSTATE_COMPLETED) << cups.error_log();

    std::string log = cups.error_log();
    // The scheduler took the page's progress from the filter.
    EXPECT_NE(log.find("] ATTR: job-media-progress=100"), std::string::npos) << log;
    EXPECT_NE(log.find("rastertozilt) exited with no errors."), std::string::npos) << log;
    zilt::render::Result r = zc::decode_for(zc::ppd_for("ZILT RK310"), zt::read_file(cups.dir() + "/receipt.out"));
    ASSERT_TRUE(r.ok) << r.error;
    const zilt::render::Picture *pic = zc::paper(r);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width, 576);
    zc::expect_drawing(*pic);
    auto drawer = zc::marks(*pic, "DRAWER 0");
    ASSERT_EQ(drawer.size(), 1u);
    EXPECT_EQ(drawer[0].y, 0);
    auto cut = zc::marks(*pic, "PARTIAL CUT"), full = zc::marks(*pic, "FULL CUT");
    cut.insert(cut.end(), full.begin(), full.end());
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_GT(cut[0].y, zc::last_inked_row(*pic));
}

// The scheduler ends a cancelled job's filter with SIGTERM while the filter
// waits on a slow printer: the page in progress still reaches the printer
// whole, and the filter ends with status 0.
TEST_F(Scheduler, CancelFinishesThePageInProgress)
{
    std::string fifo = cups.dir() + "/slow";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The printer: a pipe nobody reads until the job is cancelled.
    int printer = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(printer, 0);
    add_queue("slow", "zilt-rk310.ppd", "slow");

    constexpr unsigned kRows = 6000, kPages = 3;
    std::string raster = cups.dir() + "/long.ras";
    auto black = zt::rows_where([](unsigned) { return true; });
    zt::write_raster_file(raster, std::vector<zt::raster_page>(static_cast<size_t>(kPages), zt::receipt_page(576, kRows, black)));
    chmod(raster.c_str(), 0644);
    std::string lp;
    int id = cups.submit({"lp", "-d", "slow", raster}, &lp);
    ASSERT_GT(id, 0) << lp;

    // Wait for the first bytes, then give the filter time to fill the pipe.
    pollfd p{printer, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 30000), 1) << cups.error_log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    zc::ran cancel = cups.cmd({"cancel", std::to_string(id)});
    ASSERT_EQ(cancel.status, 0) << cancel.out << cancel.err;

    std::string stream;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        char buf[65536];
        ssize_t n = read(printer, buf, sizeof buf);
        if (n > 0) {
            stream.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n == 0 || std::chrono::steady_clock::now() > deadline)
            break;
        poll(&p, 1, 1000);
    }
    close(printer);
    EXPECT_EQ(cups.wait_job(id), IPP_JSTATE_CANCELED);
    ASSERT_TRUE(cups.wait_log("rastertozilt) exited")) << cups.error_log();
    std::string log = cups.error_log();
    EXPECT_NE(log.find("rastertozilt) exited with no errors."), std::string::npos) << log;
    EXPECT_NE(log.find("Print job was cancelled"), std::string::npos);

    zilt::render::Result r = zc::decode_for(zc::ppd_for("ZILT RK310"), stream);
    ASSERT_TRUE(r.ok) << r.error;
    const zilt::render::Picture *pic = zc::paper(r);
    ASSERT_NE(pic, nullptr);
    // Whole pages only, and fewer than the job had.
    EXPECT_EQ(pic->height % kRows, 0) << "a page cut short: " << pic->height << " rows";
    EXPECT_LT(pic->height, static_cast<int>(kRows * kPages));
    EXPECT_GE(pic->height, static_cast<int>(kRows));
    EXPECT_EQ(zc::ink_in_row(*pic, pic->height - 1, 0, 576), 576);
}

// Two printers on one server print at the same time: each job's filter runs
// beside the other's, and both receipts come out whole.
TEST_F(Scheduler, TwoQueuesPrintAtTheSameTime)
{
    add_queue("wide", "zilt-rk310.ppd", "wide.out");
    add_queue("narrow", "zilt-glevv-e.ppd", "narrow.out");
    constexpr int kRows = 4032, kPages = 4;  // each page ends in 24 blank rows
    auto stripes = zt::rows_where([](unsigned y) { return y % 48 < 24; });
    std::string wide = cups.dir() + "/wide.ras", narrow = cups.dir() + "/narrow.ras";
    zt::write_raster_file(wide, std::vector<zt::raster_page>(static_cast<size_t>(kPages), zt::receipt_page(576, kRows, stripes)));
    zt::write_raster_file(narrow, std::vector<zt::raster_page>(static_cast<size_t>(kPages), zt::receipt_page(384, kRows, stripes)));
    chmod(wide.c_str(), 0644);
    chmod(narrow.c_str(), 0644);
    int a = cups.submit({"lp", "-d", "wide", "-o", "Formfeed=0", wide});
    int b = cups.submit({"lp", "-d", "narrow", "-o", "Formfeed=0", narrow});
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(cups.wait_job(a), IPP_JSTATE_COMPLETED) << cups.error_log();
    EXPECT_EQ(cups.wait_job(b), IPP_JSTATE_COMPLETED) << cups.error_log();

    for (auto [model, out, width] : {std::tuple{"ZILT RK310", "wide.out", 576}, std::tuple{"ZILT GLEVV-E", "narrow.out", 384}}) {
        SCOPED_TRACE(model);
        zilt::render::Result r = zc::decode_for(zc::ppd_for(model), zt::read_file(cups.dir() + "/" + out));
        ASSERT_TRUE(r.ok) << r.error;
        const zilt::render::Picture *pic = zc::paper(r);
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->width, width);
        // The blank rows that end a page are not fed, so each page's last
        // stripe runs on into the next page's first.
        EXPECT_EQ(pic->height, kPages * (kRows - 24));
        EXPECT_EQ(zc::ink_bands(*pic), kPages * kRows / 48 - (kPages - 1));
    }
}

// A queue whose PPD names a model the driver does not know: the job stops
// "due to filter errors" with our message in the log.
TEST_F(Scheduler, UnknownModelStopsTheJob)
{
    std::string ppd = zt::read_file(zc::ppd_for("ZILT RK310"));
    std::string bad = std::regex_replace(ppd, std::regex("\\*ModelName: \"ZILT RK310\""),
                                         "*ModelName: \"ZILT RK999\"");
    ASSERT_NE(bad, ppd);
    std::string bad_ppd = cups.dir() + "/rk999.ppd";
    std::ofstream(bad_ppd) << bad;
    zc::ran add = cups.cmd({"lpadmin", "-p", "odd", "-E", "-v", cups.file_uri("odd.out"), "-P", bad_ppd});
    ASSERT_EQ(add.status, 0) << add.out << add.err;
    std::string text = cups.dir() + "/note.txt";
    zc::write_text(text);
    std::string lp;
    int id = cups.submit({"lp", "-d", "odd", text}, &lp);
    ASSERT_GT(id, 0) << lp;
    cups.wait_job(id);

    ASSERT_TRUE(cups.wait_log("Job stopped due to filter errors")) << cups.error_log();
    std::string log = cups.error_log();
    EXPECT_NE(log.find("] ZILT raster => wrong ppd modelname!"), std::string::npos) << log;
    EXPECT_NE(log.find("rastertozilt) stopped with status 1."), std::string::npos) << log;
    // cupsd stops the job, not the queue: a filter error is the job's fault.
    EXPECT_EQ(cups.job_state(id), IPP_JSTATE_STOPPED);
    EXPECT_NE(cups.printer("odd").state, IPP_PSTATE_STOPPED);
}

}  // namespace
