// Whatever happens to the trace file while a job prints (a cleaner empties
// or removes it, the file size limit, a small or full /tmp, its size
// limit), the printer stream is whole and the job ends as it would without
// a trace. The /tmp cases run in a private mount namespace with a tmpfs of
// their own, so the machine's /tmp is never filled.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "filter_fixture.h"

namespace zt {
namespace {

const std::string cut_by_limit = "the limit ZILT_TRACE_LIMIT was reached; the job goes on untraced ***\n";
const std::string cut_by_reserve = "the file system keeps its reserve of free space; the job goes on untraced ***\n";
const std::string stopped_by_cleaner = "DEBUG: trace stopped: another program shortened the trace file";

// Receipt pages of `rows` rows with dots in every byte, so that each row
// traces as 72 hex items: about 7 MB of trace per 20,000 rows.
bytes dense_receipt(int pages, unsigned rows)
{
    raster_page page = receipt_page(576, rows, [](unsigned y, uint8_t *row, unsigned bpl) {
        for (unsigned i = 0; i < bpl; ++i)
            row[i] = static_cast<uint8_t>((i * 37 + y * 11) | 1);
    });
    return write_raster(std::vector<raster_page>(static_cast<size_t>(pages), page));
}

bool ends_with(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class TraceFaultTest : public FilterTest {
protected:
    // The job as it prints without a trace: the stream every faulty run must match.
    std::string untraced_stream(const job &j)
    {
        job off = j;
        off.env.insert_or_assign("ZILT_TRACE_LIMIT", std::string(1, '0'));
        result r = run_filter(off);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.trace.empty());
        return r.out;
    }

    // A job that ended as a job without a trace would.
    static void expect_whole_job(const result &r, const std::string &stream)
    {
        EXPECT_EQ(r.term_signal, 0);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == stream) << "printer stream differs: " << r.out.size() << " bytes against " << stream.size();
        EXPECT_TRUE(r.has_err("DEBUG: rastertozilt filter finished (cups:successful-ok)"));
        EXPECT_TRUE(r.err_starting("ERROR:").empty()) << r.err;
    }
};

TEST_F(TraceFaultTest, CleanersWhilePrintingNeverEndTheJob)
{
    job j = receipt_job(dense_receipt(2, 20000));
    const std::string stream = untraced_stream(j);
    struct cleaner {
        const char *name;
        void (*clean)(const char *path);
        bool stops_trace;
    };
    const cleaner cleaners[] = {
        {": >", [](const char *p) { close(open(p, O_WRONLY | O_TRUNC)); }, true},
        {"copytruncate", [](const char *p) { if (truncate(p, 0) != 0) {} }, true},
        {"rm", [](const char *p) { unlink(p); }, false},
    };
    for (const cleaner &c : cleaners) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> done{false};
        std::string path = trace_path();
        std::thread cleaning([&] {
            while (!done) {
                c.clean(path.c_str());
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        result r = run_filter(j);
        done = true;
        cleaning.join();
        expect_whole_job(r, stream);
        EXPECT_EQ(r.err_starting(stopped_by_cleaner).size(), c.stops_trace ? 1u : 0u) << r.err;
    }
}

TEST_F(TraceFaultTest, FileSizeLimitStopsTheTraceButNotThePrinterStream)
{
    job j = receipt_job(dense_receipt(1, 20000));
    const std::string stream = untraced_stream(j);
    ASSERT_GT(stream.size(), 1u << 20);

    j.file_size_limit = 1 << 20;  // ulimit -f 1024
    result piped = run_filter(j);
    expect_whole_job(piped, stream);
    EXPECT_TRUE(piped.has_err("DEBUG: trace stopped: File too large")) << piped.err;
    EXPECT_LE(piped.trace.size(), 1u << 20);
    EXPECT_EQ(piped.trace.rfind("INFO: rastertozilt filter started\n", 0), 0u);

    // A printer stream into a file that reaches the limit is a failed job.
    j.stdout_to = job::printer_end::file;
    j.stdout_path = dir + "/printer.bin";
    result to_file = run_filter(j);
    EXPECT_EQ(to_file.term_signal, 0);
    EXPECT_EQ(to_file.status, 1);
    EXPECT_FALSE(to_file.err_starting("ERROR: ZILT raster => cannot write the printer stream").empty()) << to_file.err;
}

// Tests that give /tmp a tmpfs of their own in a private mount namespace
// (root only); the trace path and the job's PPD live there.
class PrivateTmpTest : public TraceFaultTest {
protected:
    void enter(const std::string &size)
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root for a private mount namespace";
        ASSERT_EQ(unshare(CLONE_NEWNS), 0) << strerror(errno);
        ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << strerror(errno);
        // A checkout under /tmp (a CI clone in a mktemp folder) would vanish
        // under the new tmpfs, filter binary and fixtures with it: hold its
        // top folder open and bind it back into the tmpfs.
        std::vector<std::pair<std::string, int>> kept;
        for (const char *tree : {ZILT_BINARY_DIR, ZILT_SOURCE_DIR}) {
            const std::string top = tmp_top(tree);
            bool seen = false;
            for (const auto &k : kept)
                seen = seen || k.first == top;
            if (!top.empty() && !seen) {
                int fd = open(top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                ASSERT_GE(fd, 0) << top << ": " << strerror(errno);
                kept.emplace_back(top, fd);
            }
        }
        ASSERT_EQ(mount("tmpfs", "/tmp", "tmpfs", 0, ("size=" + size).c_str()), 0) << strerror(errno);
        mounted = true;
        for (const auto &[top, fd] : kept) {
            ASSERT_EQ(mkdir(top.c_str(), 0700), 0) << top << ": " << strerror(errno);
            const std::string held = "/proc/self/fd/" + std::to_string(fd);
            ASSERT_EQ(mount(held.c_str(), top.c_str(), nullptr, MS_BIND | MS_REC, nullptr), 0) << strerror(errno);
            close(fd);
        }
        dir = temp_dir();
        ppd = write_ppd(dir, "ZILT RK310");
    }
    void TearDown() override
    {
        if (mounted)
            umount2("/tmp", MNT_DETACH);
    }
    // "/tmp/<first folder>" of a path inside /tmp, else empty.
    static std::string tmp_top(const std::string &path)
    {
        const std::string tmp = "/tmp/";
        if (path.compare(0, tmp.size(), tmp) != 0)
            return "";
        return path.substr(0, path.find('/', tmp.size()));
    }
    static double free_share()
    {
        struct statvfs fs {};
        statvfs("/tmp", &fs);
        return static_cast<double>(fs.f_bavail) / static_cast<double>(fs.f_blocks);
    }
    bool mounted = false;
};

TEST_F(PrivateTmpTest, SmallTmpIsNeverFilledByTheTrace)
{
    enter("8m");
    job j = receipt_job(dense_receipt(2, 20000));
    const std::string stream = untraced_stream(j);
    result r = run_filter(j);
    expect_whole_job(r, stream);
    EXPECT_TRUE(ends_with(r.trace, cut_by_reserve)) << r.trace.substr(r.trace.size() - std::min<size_t>(r.trace.size(), 200));
    EXPECT_GT(r.trace.size(), 4u << 20);
    EXPECT_GE(free_share(), 0.1);
    EXPECT_TRUE(r.has_err("DEBUG: trace cut: the file system keeps its reserve of free space")) << r.err;
}

TEST_F(PrivateTmpTest, FullTmpLeavesTheJobUntraced)
{
    enter("8m");
    job j = receipt_job(dense_receipt(1, 2000));
    const std::string stream = untraced_stream(j);
    {
        int fd = open("/tmp/filler", O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        std::string block(1 << 16, 'f');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
    }
    result r = run_filter(j);
    expect_whole_job(r, stream);
    EXPECT_EQ(r.trace.find("INFO: rastertozilt filter started"), std::string::npos);
    EXPECT_EQ(r.err_starting("DEBUG: trace ").size(), 1u) << r.err;
}

TEST_F(PrivateTmpTest, TraceEndsAtItsLimitWithALineThatSaysSo)
{
    enter("100m");
    struct row {
        const char *setting;  // ZILT_TRACE_LIMIT; empty: not set
        size_t limit;
        int pages;
    };
    for (const row &c : {row{"", 64u << 20, 10}, row{"1M", 1u << 20, 1}}) {
        SCOPED_TRACE(c.setting);
        job j = receipt_job(dense_receipt(c.pages, 20000));
        const std::string stream = untraced_stream(j);
        if (c.setting[0] != '\0')
            j.env["ZILT_TRACE_LIMIT"] = c.setting;
        result r = run_filter(j);
        expect_whole_job(r, stream);
        EXPECT_LE(r.trace.size(), c.limit);
        EXPECT_GT(r.trace.size(), c.limit - (16u << 10));  // cut after the last whole write
        EXPECT_TRUE(ends_with(r.trace, cut_by_limit));
        EXPECT_TRUE(r.has_err("DEBUG: trace cut: the limit ZILT_TRACE_LIMIT was reached")) << r.err;
    }
}

}  // namespace
}  // namespace zt
