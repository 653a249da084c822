// The tools' command lines: one model lookup for zilt-render and zilt-cmd,
// zilt-render's options and its bounded memory, zilt-sample-raster's bounds.
#include "run_cmd.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace cmdtest {
namespace {

// Runs the command-line programs as child processes and judges them by exit status, text, peak
// memory and run time. A test that needs input writes printer commands to a file in the test temp
// folder and passes its path as an argument. The run_result that comes back is then compared with
// the expected values. In these tests a refused command line has to end with status 2.
run_result render(const std::vector<std::string> &args, const std::string &input = "")
{
    return run_program(ZILT_RENDER_PATH, args, input);
}

std::string write_file(const std::string &name, const std::string &bytes)
{
    std::string path = testing::TempDir() + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a child process opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(Tools, ModelByIdentityMakerAndNameOrName)
{
    std::string stream = write_file("init.bin", zt::hex_bytes("1B 40"));
    // GX12's identity names another maker than its maker word.
    for (const char *name : {"DOVREK GX12", "ZILT GX12", "GX12", "ZILT RK310", "RK310", "KN239E"}) {
        run_result r = render({"-m", name, stream});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        run_result c = run_cmd({"--model", name, "raw", "1b40"});
        EXPECT_EQ(c.status, 0) << name << ": " << c.err;
    }
    // A maker alone, a maker paired with another maker's model, and a name in the wrong case must
    // all be refused.
    for (const char *name : {"ZILT", "DOVREK RK310", "unknown", "gx12"}) {
        run_result r = render({"-m", name, stream});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_EQ(r.err, std::string("zilt-render: unknown printer model \"") + name + "\"\n");
        EXPECT_EQ(run_cmd({"--model", name, "init"}).status, 2) << name;
    }
}

TEST(Tools, RenderCommandLine)
{
    // Two ESC J feeds of 255 and 65 dots add up to the 320 rows, or 40.0 mm, expected below.
    std::string stream = write_file("feed.bin", zt::hex_bytes("1B 4A FF 1B 4A 41"));
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *said;   // in standard output or standard error
    } cases[] = {
        {{stream}, 0, "picture 384 x 320 dots, 40.0 mm of paper, 0 marks"},
        {{"--width=576", stream}, 0, "picture 576 x 320 dots"},
        {{"-w", "0", stream}, 2, "bad width \"0\" (1 to 16384 dots)"},
        {{"-w", "12x", stream}, 2, "bad width \"12x\""},
        {{"-w", "16385", stream}, 2, "bad width"},
        {{"-w"}, 2, "-w needs a value"},
        {{"--frobnicate", stream}, 2, "unknown option --frobnicate"},
        {{stream, stream}, 2, "one input file only"},
        {{"-o", testing::TempDir() + "feed.png", stream}, 0, "(384 x 320 dots, 40.0 mm of paper)"},
    };
    for (const Case &c : cases) {
        run_result r = render(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << ": " << r.err;
        EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
    }
}

TEST(Tools, RenderMemoryStaysBoundedOverLongPaper)
{
    // 4 KB of long feeds make 130 m of paper: the picture is written row by
    // row, never held whole.
    std::string feeds;
    // 4096 feeds of 255 rows make 1,044,480 rows. At 384 dots a row and one byte a dot, the whole
    // picture would take about 400 MB, far over the limit checked below.
    for (int i = 0; i < 4096; ++i)
        feeds += zt::hex_bytes("1B 4A FF");
    feeds += zt::hex_bytes("1D 56 00");
    std::string stream = write_file("long.bin", feeds);
    run_result r = render({"-m", "RK310", "-o", testing::TempDir() + "long.png", stream});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("mm of paper"), std::string::npos) << r.err;
    EXPECT_LT(r.max_rss_kb, 64 * 1024) << "peak memory " << r.max_rss_kb << " KiB";
    EXPECT_LT(r.ms, 20000);
}

TEST(Tools, SampleRasterBounds)
{
    // Narrow pages used to divide by zero, negative counts to loop for ever.
    for (const char *w : {"1", "5", "8", "9"}) {
        run_result r = run_program(ZILT_SAMPLE_PATH, {"-w", w, "-r", "64"});
        EXPECT_EQ(r.status, 0) << w << ": " << r.err;
        EXPECT_GT(r.out.size(), 64u) << w;
    }
    // The first element spells out its type because the list's element type cannot be deduced from
    // bare braces; the others then convert to it.
    for (std::vector<std::string> bad : {std::vector<std::string>{"-p", "-1"}, {"--pages", "0"}, {"-r", "abc"}, {"-w", "4097"}, {"-x"}}) {
        run_result r = run_program(ZILT_SAMPLE_PATH, bad);
        EXPECT_EQ(r.status, 2) << bad[0];
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
} // namespace cmdtest
