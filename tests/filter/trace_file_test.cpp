// The trace file: created owner-only for every job, and never a way to make
// the filter write through a link, block on a FIFO or spoil a stranger's file
// or a file with a second name.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "filter_fixture.h"

namespace zt {
namespace {

class TraceFileTest : public FilterTest {
protected:
    void SetUp() override { unlink(trace_path().c_str()); }
    void TearDown() override { unlink(trace_path().c_str()); }

    // A one-page job that leaves the trace path as the test prepared it.
    result run_keeping_path()
    {
        job j = receipt_job(write_raster({receipt_page(576, 24)}));
        j.keep_trace = true;
        j.timeout_seconds = 20;
        return run_filter(j);
    }
};

// The previous job's trace is not emptied but replaced: someone still
// reading it (less, tail) keeps it whole, and the new trace is a new file.
TEST_F(TraceFileTest, EachJobCreatesItOwnerOnlyInPlaceOfItsOwnOldOne)
{
    result first = run_keeping_path();
    ASSERT_EQ(first.status, 0) << first.err;
    struct stat st;
    ASSERT_EQ(lstat(trace_path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());

    const std::string old_trace(200000, 'x');
    write_file(trace_path(), old_trace);
    ASSERT_EQ(chmod(trace_path().c_str(), 0644), 0);
    int reader = open(trace_path().c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    result second = run_keeping_path();
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(second.trace.rfind("INFO: rastertozilt filter started\n", 0), 0u);
    EXPECT_EQ(second.trace.find(std::string(21, 'x')), std::string::npos);
    ASSERT_EQ(lstat(trace_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::string still(old_trace.size() + 1, '\0');
    EXPECT_EQ(pread(reader, still.data(), still.size(), 0), static_cast<ssize_t>(old_trace.size()));
    still.resize(old_trace.size());
    EXPECT_EQ(still, old_trace);
    struct stat old_st;
    ASSERT_EQ(fstat(reader, &old_st), 0);
    EXPECT_EQ(old_st.st_nlink, 0u);
    EXPECT_NE(old_st.st_ino, st.st_ino);
    close(reader);
}

TEST_F(TraceFileTest, AJobRunningAlongsideKeepsItsTrace)
{
    // Jobs on two queues run at once. The one holding the trace keeps it;
    // the other prints normally and leaves the file alone.
    write_file(trace_path(), "trace of the job in progress\n");
    int held = open(trace_path().c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    result r = run_keeping_path();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.out.empty());
    EXPECT_EQ(read_file(trace_path()), "trace of the job in progress\n");
    close(held);
    // Once the first job is done, the next one traces again.
    result next = run_keeping_path();
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(next.trace.rfind("INFO: rastertozilt filter started\n", 0), 0u);
    EXPECT_EQ(next.out, r.out);
}

TEST_F(TraceFileTest, SymbolicLinkIsNotFollowed)
{
    std::string target = dir + "/precious";
    write_file(target, "keep me");
    ASSERT_EQ(symlink(target.c_str(), trace_path().c_str()), 0);
    result r = run_keeping_path();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(target), "keep me");
    struct stat st;
    ASSERT_EQ(lstat(trace_path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // Tracing is simply off: the job itself is unchanged.
    EXPECT_TRUE(r.has_err("DEBUG: rastertozilt filter finished (cups:successful-ok)"));
}

TEST_F(TraceFileTest, HardLinkToAnotherFileIsLeftAlone)
{
    // The same user's file under a second name: neither emptied, nor made
    // owner-only, nor written.
    std::string target = dir + "/precious";
    write_file(target, "keep me");
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    ASSERT_EQ(link(target.c_str(), trace_path().c_str()), 0);
    result r = run_keeping_path();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(target), "keep me");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_TRUE(r.has_err("DEBUG: rastertozilt filter finished (cups:successful-ok)"));
}

TEST_F(TraceFileTest, FifoIsNeitherWaitedOnNorWrittenTo)
{
    ASSERT_EQ(mkfifo(trace_path().c_str(), 0600), 0);
    for (bool with_reader : {false, true}) {
        // With a reader present the open succeeds; the filter must still refuse it.
        int reader = with_reader ? open(trace_path().c_str(), O_RDONLY | O_NONBLOCK) : -1;
        auto start = std::chrono::steady_clock::now();
        result r = run_keeping_path();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        if (reader >= 0) {
            char c;
            EXPECT_LE(read(reader, &c, 1), 0);
            close(reader);
        }
    }
}

TEST_F(TraceFileTest, AnotherUsersFileIsLeftAlone)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file to another user";
    struct passwd *nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    write_file(trace_path(), "their data");
    ASSERT_EQ(chown(trace_path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    result r = run_keeping_path();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(trace_path()), "their data");
    struct stat st;
    ASSERT_EQ(stat(trace_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
}

}  // namespace
}  // namespace zt
