// The trace file API of the library: its modes, its idempotent close, the
// handle as a stream into the trace, its size limit, and a trace file that
// another program shortens or a signal handler appends to.
#include <gtest/gtest.h>
#include <zilt/zilt.h>

#include "support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string private_path()
{
    char tmpl[] = "/tmp/zilt-trace-test-XXXXXX";
    EXPECT_NE(mkdtemp(tmpl), nullptr);
    std::string path = tmpl;
    path += "/trace";
    return path;
}

// Standard error of the process, caught in a file while it lives.
class caught_stderr {
public:
    caught_stderr() : path_(private_path() + "-stderr")
    {
        fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~caught_stderr() { release(); }
    // What was written so far; standard error is back in place afterwards.
    std::string text()
    {
        release();
        return zt::read_file(path_);
    }

private:
    void release()
    {
        if (saved_ < 0)
            return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    std::string path_;
    int saved_ = -1;
};

int count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(Trace, FileModeWritesAndClosesOnceWhateverTheNumberOfExits)
{
    std::string path = private_path();
    zilt_trace_init(path.c_str());
    ASSERT_NE(zilt_trace_handle, nullptr);
    EXPECT_GE(zilt_trace_fileno(), 0);
    fputs("+step start.\n", zilt_trace_handle);
    zilt_trace_exit();
    EXPECT_EQ(zilt_trace_handle, nullptr);
    EXPECT_EQ(zilt_trace_fileno(), -1);
    zilt_trace_exit();  // a second close does nothing
    EXPECT_EQ(zt::read_file(path), "+step start.\n");
}

TEST(Trace, HandleIsAStreamIntoTheSameTraceInOrder)
{
    // A program using the library's trace mixes the stream and the writer;
    // the text crosses the boundaries of the mapped windows.
    std::string path = private_path();
    zilt_trace_init(path.c_str());
    ASSERT_NE(zilt_trace_handle, nullptr);
    std::string expected;
    for (int i = 0; i < 40000; ++i) {
        std::string line = "\tvalue:" + std::to_string(i) + ".\n";
        if (i % 3 == 0) {
            fprintf(zilt_trace_handle, "\tvalue:%d.\n", i);
        } else if (i % 3 == 1) {
            fputs(line.c_str(), zilt_trace_handle);
            fflush(zilt_trace_handle);
        } else {
            zilt_trace_write(line.data(), line.size());
        }
        expected += line;
        if (i == 20000) {
            // In the file at once, before the trace is closed; the rest of
            // the window is zero bytes until then.
            std::string now = zt::read_file(path);
            ASSERT_GE(now.size(), expected.size());
            EXPECT_TRUE(now.compare(0, expected.size(), expected) == 0);
            EXPECT_EQ(now.find_first_not_of('\0', expected.size()), std::string::npos);
        }
    }
    zilt_trace_exit();
    EXPECT_EQ(zt::read_file(path), expected);
}

TEST(Trace, StdoutModeSharesStandardOutputAndLeavesItOpen)
{
    zilt_trace_init("stdout");
    EXPECT_EQ(zilt_trace_handle, stdout);
    EXPECT_EQ(zilt_trace_fileno(), STDOUT_FILENO);
    zilt_trace_exit();
    EXPECT_EQ(zilt_trace_handle, nullptr);
    EXPECT_NE(fcntl(STDOUT_FILENO, F_GETFD), -1);
    EXPECT_EQ(fflush(stdout), 0);
}

TEST(Trace, DevicePathIsUsedAndUnusablePathsLeaveTracingOff)
{
    zilt_trace_init("/dev/null");
    EXPECT_NE(zilt_trace_handle, nullptr);
    zilt_trace_init("/nonexistent-dir/trace");  // re-opening closes the old one first
    EXPECT_EQ(zilt_trace_handle, nullptr);
    zilt_trace_init(nullptr);
    EXPECT_EQ(zilt_trace_handle, nullptr);
    std::string dir = private_path();
    dir.resize(dir.size() - 6);
    zilt_trace_init(dir.c_str());  // a directory
    EXPECT_EQ(zilt_trace_handle, nullptr);
    zilt_trace_exit();
}

TEST(Trace, SizeLimitFromTheEnvironment)
{
    const std::string cut_tail = "; the job goes on untraced ***\n";
    struct row {
        const char *value;
        long long cut_at_most;  // -1: not cut
        bool off;
        bool complaint;
    };
    const row rows[] = {
        {"64K", 64 << 10, false, false},
        {"100000", 100000, false, false},
        {"1m", -1, false, false},
        {"0", -1, true, false},
        {"12Q", -1, false, true},
        {"-5", -1, false, true},
        {"99999999999999999999", -1, false, true},
        {"64 K", -1, false, true},
    };
    const std::string line(99, 'x');
    for (const row &r : rows) {
        SCOPED_TRACE(r.value);
        setenv("ZILT_TRACE_LIMIT", r.value, 1);
        std::string path = private_path();
        caught_stderr err;
        zilt_trace_init(path.c_str());
        EXPECT_EQ(zilt_trace_handle == nullptr, r.off);
        for (int i = 0; i < 2000 && zilt_trace_handle != nullptr; ++i)
            zilt_trace_write((line + "\n").data(), 100);
        bool on_at_end = zilt_trace_handle != nullptr;
        zilt_trace_exit();
        std::string text = zt::read_file(path);
        std::string said = err.text();
        EXPECT_EQ(count(said, "DEBUG: trace limit ignored"), r.complaint ? 1 : 0) << said;
        if (r.cut_at_most >= 0) {
            EXPECT_FALSE(on_at_end);
            EXPECT_LE(static_cast<long long>(text.size()), r.cut_at_most);
            EXPECT_GT(static_cast<long long>(text.size()), r.cut_at_most - 300);
            ASSERT_GE(text.size(), cut_tail.size());
            EXPECT_EQ(text.substr(text.size() - cut_tail.size()), cut_tail);
            EXPECT_EQ(text.find("*** trace cut at") % 100, 0u);  // after a whole line
            EXPECT_EQ(count(said, "DEBUG: trace cut: the limit ZILT_TRACE_LIMIT was reached"), 1) << said;
        } else if (!r.off) {
            EXPECT_TRUE(on_at_end);
            EXPECT_EQ(text.size(), 200000u);
        }
    }
    unsetenv("ZILT_TRACE_LIMIT");
}

TEST(Trace, FileShortenedByAnotherProgramStopsTracingNotTheProgram)
{
    // A cleaner empties the file (`: >`, copytruncate) under the mapping:
    // the next store into the cut-off window must not end the process.
    for (off_t keep : {off_t{0}, off_t{4096}}) {
        SCOPED_TRACE(keep);
        std::string path = private_path();
        caught_stderr err;
        zilt_trace_init(path.c_str());
        const std::string line(63, 'y');
        for (int i = 0; i < 1000; ++i)
            zilt_trace_write((line + "\n").data(), 64);
        ASSERT_EQ(truncate(path.c_str(), keep), 0);
        for (int i = 0; i < 5000 && zilt_trace_handle != nullptr; ++i)
            zilt_trace_write((line + "\n").data(), 64);
        EXPECT_EQ(zilt_trace_handle, nullptr);
        zilt_trace_write("late\n", 5);  // does nothing
        zilt_trace_write_signal_safe("late\n", 5);
        zilt_trace_exit();
        EXPECT_EQ(count(err.text(), "DEBUG: trace stopped: another program shortened the trace file\n"), 1);
        EXPECT_LE(zt::read_file(path).size(), static_cast<size_t>(keep));
        // The next trace works as ever.
        zilt_trace_init(path.c_str());
        zilt_trace_write("again\n", 6);
        zilt_trace_exit();
        EXPECT_EQ(zt::read_file(path), "again\n");
    }
}

sigjmp_buf own_bus_return;
volatile sig_atomic_t own_bus_calls = 0;
void own_bus_handler(int)
{
    own_bus_calls = own_bus_calls + 1;
    siglongjmp(own_bus_return, 1);
}

TEST(Trace, ASigbusOfTheProgramStillReachesItsOwnHandler)
{
    struct sigaction sa {}, old {};
    sa.sa_handler = own_bus_handler;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGBUS, &sa, &old), 0);
    std::string path = private_path();
    zilt_trace_init(path.c_str());
    ASSERT_NE(zilt_trace_handle, nullptr);
    own_bus_calls = 0;
    if (sigsetjmp(own_bus_return, 1) == 0)
        raise(SIGBUS);
    EXPECT_EQ(own_bus_calls, 1);
    zilt_trace_write("still on\n", 9);
    zilt_trace_exit();
    EXPECT_EQ(zt::read_file(path), "still on\n");
    struct sigaction now {};
    sigaction(SIGBUS, &old, &now);
    EXPECT_EQ(now.sa_handler, own_bus_handler);  // the trace put it back
}

void timer_line(int)
{
    static const char text[] = "<signal>\n";
    zilt_trace_write_signal_safe(text, sizeof text - 1);
}

TEST(Trace, SignalHandlerLinesGoAfterTheTextNeverOverIt)
{
    // A cancel handler writes through the signal-safe writer while the
    // program writes lines and moves its windows: every line stays whole
    // and in order, and nothing is written over.
    std::string path = private_path();
    struct sigaction sa {}, old {};
    sa.sa_handler = timer_line;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ASSERT_EQ(sigaction(SIGALRM, &sa, &old), 0);
    zilt_trace_init(path.c_str());
    zilt_trace_write_signal_safe("first\n", 6);
    itimerval every{{0, 200}, {0, 200}};
    setitimer(ITIMER_REAL, &every, nullptr);
    const int lines = 300000;
    for (int i = 0; i < lines; ++i) {
        std::string line = "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 50), '.') + "\n";
        zilt_trace_write(line.data(), line.size());
    }
    itimerval stop{};
    setitimer(ITIMER_REAL, &stop, nullptr);
    sigaction(SIGALRM, &old, nullptr);
    zilt_trace_exit();

    std::istringstream text(zt::read_file(path));
    std::string l;
    ASSERT_TRUE(std::getline(text, l));
    EXPECT_EQ(l, "first");
    int next = 0, signals = 0;
    while (std::getline(text, l)) {
        if (l == "<signal>") {
            ++signals;
            continue;
        }
        std::string want = "line " + std::to_string(next) + std::string(static_cast<size_t>(next % 50), '.');
        ASSERT_EQ(l, want) << "after " << signals << " signal lines";
        ++next;
    }
    EXPECT_EQ(next, lines);
    EXPECT_GT(signals, 0);
}

}  // namespace
