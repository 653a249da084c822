// The trace file API of the library: its modes and its idempotent close.
#include <gtest/gtest.h>
#include <zilt/zilt.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

TEST(Trace, FileModeWritesAndClosesOnceWhateverTheNumberOfExits)
{
    std::string path = private_path();
    zilt_trace_init(path.c_str());
    ASSERT_NE(zilt_trace_handle, nullptr);
    EXPECT_EQ(zilt_trace_fileno(), fileno(zilt_trace_handle));
    fputs("+step start.\n", zilt_trace_handle);
    zilt_trace_exit();
    EXPECT_EQ(zilt_trace_handle, nullptr);
    EXPECT_EQ(zilt_trace_fileno(), -1);
    zilt_trace_exit();  // a second close does nothing
    FILE *f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char line[32] = {};
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    fclose(f);
    EXPECT_STREQ(line, "+step start.\n");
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

}  // namespace
