// zilt-cmd's printer streams: byte-exact output of every command, and the
// exit status and message of every kind of error.
#include "run_cmd.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace cmdtest {
namespace {

// These texts are compared as substrings, so a row can put the command or the offending argument
// in front to pin down more of the message.
const std::string PARAM = "Parameter is error. Please check the parameter is corrected.";
const std::string MODEL_TYPE = "Printer model type is error. Please use the printer with expected type.";
const std::string UNKNOWN_MODEL = "Unable to identify the printer model. Please correct the printer model";
const char LABEL[] = "ZILT KN239E";

// One run of the tool: its arguments and all that it must produce. Rows that fail give "" as
// bytes, which makes the test insist that nothing was printed before the error.
struct output_case {
    std::vector<std::string> argv;
    // Spaces only group the bytes for the reader. For example, feed 600 is split as 255 + 255 + 90
    // because a feed command holds one byte of distance, hence 1B 4A FF twice and then 1B 4A 5A.
    // In drawer 1 100 50 the second time is raised to the first, so both bytes are 64.
    const char *bytes;   // expected standard output, in hexadecimal
    int status;
    std::string err;     // expected in standard error ("" when it must be empty)
};

// Name a row by its arguments in failure messages.
void PrintTo(const output_case &c, std::ostream *os)
{
    // The brackets keep empty arguments and those with spaces recognisable. GoogleTest finds this
    // function by the type of its argument, so it has to stay in the namespace of output_case.
    for (const std::string &a : c.argv)
        *os << '[' << a << "] ";
}

// The fixture has no state of its own. Each row starts the tool afresh, so rows don't depend on
// their order.
class Output : public ::testing::TestWithParam<output_case> {};

TEST_P(Output, BytesStatusAndMessage)
{
    const output_case &c = GetParam();
    run_result r = run_cmd(c.argv);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Both sides pass through to_hex, so the spacing used in the tables doesn't matter and a
    // mismatch is shown as readable hexadecimal.
    EXPECT_EQ(zt::to_hex(r.out), zt::to_hex(zt::hex_bytes(c.bytes)));
    // The empty case needs its own comparison, because a search for "" succeeds in any text and
    // would let unexpected messages through.
    if (c.err.empty())
        EXPECT_EQ(r.err, "");
    else
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    // Every message is whole lines of the tool's own.
    if (!r.err.empty()) {
        // rfind with position 0 can only match at the start, so this is a test for the prefix.
        EXPECT_EQ(r.err.rfind("zilt-cmd: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.back(), '\n');
    }
}

// One row per command form, then per error.
const output_case COMMANDS[] = {
    {{"init"}, "1B 40", 0, ""},
    {{"feed", "0"}, "1B 4A 00", 0, ""},
    {{"feed", "255"}, "1B 4A FF", 0, ""},
    {{"feed", "600"}, "1B 4A FF 1B 4A FF 1B 4A 5A", 0, ""},
    {{"feed", "--lines", "3"}, "1B 64 03", 0, ""},
    {{"feed", "0x10"}, "1B 4A 10", 0, ""},
    {{"cut"}, "1D 56 00", 0, ""},
    {{"cut", "full"}, "1D 56 00", 0, ""},
    {{"cut", "partial"}, "1D 56 01", 0, ""},
    {{"cut", "--feed", "20"}, "1D 56 41 14", 0, ""},
    {{"cut", "partial", "--feed", "20"}, "1D 56 42 14", 0, ""},
    {{"drawer", "0"}, "1B 70 00 50 50", 0, ""},
    {{"drawer", "1", "100", "50"}, "1B 70 01 64 64", 0, ""},
    {{"drawer", "0", "20", "40"}, "1B 70 00 14 28", 0, ""},
    {{"beep"}, "1B 28 41 05 00 61 64 01 03 03", 0, ""},
    {{"beep", "3", "5", "2"}, "1B 28 41 05 00 61 64 03 05 02", 0, ""},
    {{"density", "5"}, "1D 28 4B 02 00 31 05", 0, ""},
    {{"speed", "9"}, "1D 28 4B 02 00 32 09", 0, ""},
    {{"justify", "left"}, "1B 61 00", 0, ""},
    {{"justify", "center"}, "1B 61 01", 0, ""},
    {{"justify", "right"}, "1B 61 02", 0, ""},
    {{"logo", "01"}, "1D 28 4C 06 00 30 45 30 31 01 01", 0, ""},
    {{"logo", "A1", "2", "2"}, "1D 28 4C 06 00 30 45 41 31 02 02", 0, ""},
    {{"barcode", "code39", "12345"}, "1D 6B 45 05 31 32 33 34 35", 0, ""},
    {{"barcode", "4", "12345"}, "1D 6B 04 31 32 33 34 35 00", 0, ""},
    {{"barcode", "ean13", "590123412345", "--hri", "below", "--font", "b", "--height", "80", "--width", "3"},
     "1D 48 02 1D 66 01 1D 68 50 1D 77 03 1D 6B 43 0C 35 39 30 31 32 33 34 31 32 33 34 35", 0, ""},
    {{"barcode", "code128", "{B12", "--hri", "both"}, "1D 48 03 1D 6B 49 04 7B 42 31 32", 0, ""},
    {{"qr", "hello"},
     "1D 28 6B 04 00 31 41 32 00  1D 28 6B 03 00 31 43 04  1D 28 6B 03 00 31 45 31"
     "  1D 28 6B 08 00 31 50 30 68 65 6C 6C 6F  1D 28 6B 03 00 31 51 30",
     0, ""},
    {{"qr", "hello", "--model", "1", "--size", "8", "--level", "H"},
     "1D 28 6B 04 00 31 41 31 00  1D 28 6B 03 00 31 43 08  1D 28 6B 03 00 31 45 33"
     "  1D 28 6B 08 00 31 50 30 68 65 6C 6C 6F  1D 28 6B 03 00 31 51 30",
     0, ""},
    {{"pdf417", "hi"},
     "1D 28 6B 03 00 30 41 00  1D 28 6B 03 00 30 42 00  1D 28 6B 03 00 30 43 03  1D 28 6B 03 00 30 44 03"
     "  1D 28 6B 04 00 30 45 31 01  1D 28 6B 03 00 30 46 00  1D 28 6B 05 00 30 50 30 68 69  1D 28 6B 03 00 30 51 30",
     0, ""},
    {{"pdf417", "hi", "--columns", "4", "--rows", "10", "--module", "2", "--row-height", "4", "--level", "2", "--truncated"},
     "1D 28 6B 03 00 30 41 04  1D 28 6B 03 00 30 42 0A  1D 28 6B 03 00 30 43 02  1D 28 6B 03 00 30 44 04"
     "  1D 28 6B 04 00 30 45 30 32  1D 28 6B 03 00 30 46 01  1D 28 6B 05 00 30 50 30 68 69  1D 28 6B 03 00 30 51 30",
     0, ""},
    {{"text", "hi"}, "68 69 0A", 0, ""},
    {{"text", "hi", "--bold", "--underline", "1", "--size", "2x3", "--codepage", "16"},
     "1B 74 10 1B 45 01 1B 2D 01 1D 21 12 68 69 0A 1D 21 00 1B 2D 00 1B 45 00", 0, ""},
    {{"text", "A", "--size", "2"}, "1D 21 11 41 0A 1D 21 00", 0, ""},
    // Chinese in GBK, printed in the double-byte mode.
    {{"text", "你好"}, "1C 26 C4 E3 BA C3 0A", 0, ""},
    // A single-byte code page: the printer leaves the double-byte mode.
    {{"text", "café", "--encoding", "CP437", "--codepage", "0"}, "1B 74 00 1C 2E 63 61 66 82 0A", 0, ""},
    {{"raw", "1b 40"}, "1B 40", 0, ""},
    {{"raw", "1B40,0A:FF"}, "1B 40 0A FF", 0, ""},
};

// How the arguments are divided among commands and global options. In the qr row, the length 04 00
// counts the one data byte and the three bytes before it. The model is accepted with its
// manufacturer, "ZILT RK310", and by its bare name, "RK350".
const output_case SEQUENCES[] = {
    {{"init", "justify", "center", "qr", "X", "cut"},
     "1B 40 1B 61 01  1D 28 6B 04 00 31 41 32 00  1D 28 6B 03 00 31 43 04  1D 28 6B 03 00 31 45 31"
     "  1D 28 6B 04 00 31 50 30 58  1D 28 6B 03 00 31 51 30  1D 56 00",
     0, ""},
    {{"drawer", "0", "drawer", "1"}, "1B 70 00 50 50 1B 70 01 50 50", 0, ""},
    // Optional arguments end at the next command; required ones take any word.
    {{"beep", "cut"}, "1B 28 41 05 00 61 64 01 03 03 1D 56 00", 0, ""},
    {{"text", "init", "init"}, "69 6E 69 74 0A 1B 40", 0, ""},
    {{"--model", "ZILT RK310", "init"}, "1B 40", 0, ""},
    {{"--model", "RK350", "init"}, "1B 40", 0, ""},
    // Global options may follow the commands.
    {{"init", "--model", "ZILT RK310"}, "1B 40", 0, ""},
    // Raw bytes belong to no command set.
    {{"--model", LABEL, "raw", "41"}, "41", 0, ""},
};

// Each row ends with status 2 and an empty output. Several values lie just beyond what the
// printer's format can hold: 256 bytes of barcode data exceed a one-byte count, and 65533 bytes of
// QR data plus 3 bytes of header make 65536, one more than a two-byte length allows. The key "é"
// is two bytes in UTF-8, as long as a valid key, so its length alone would not get it refused.
const output_case ERRORS[] = {
    // Values the builders refuse.
    {{"drawer", "2"}, "", 2, "zilt-cmd: drawer: " + PARAM},
    {{"beep", "64"}, "", 2, PARAM},
    {{"speed", "10"}, "", 2, PARAM},
    {{"justify", "3"}, "", 2, PARAM},
    {{"cut", "2"}, "", 2, PARAM},
    {{"logo", "0\x7f"}, "", 2, PARAM},
    {{"logo", "é"}, "", 2, PARAM},
    {{"barcode", "7", "123"}, "", 2, PARAM},
    {{"barcode", "code39", "123", "--width", "7"}, "", 2, PARAM},
    {{"barcode", "code39", "123", "--height", "0"}, "", 2, PARAM},
    {{"qr", "x", "--size", "17"}, "", 2, PARAM},
    {{"qr", "x", "--model", "3"}, "", 2, PARAM},
    {{"pdf417", ""}, "", 2, PARAM},
    {{"pdf417", "x", "--rows", "2"}, "", 2, PARAM},
    {{"pdf417", "x", "--level", "9"}, "", 2, PARAM},
    // Values the tool refuses before they would be cut to a byte or a count.
    {{"feed", "-1"}, "", 2, "zilt-cmd: feed: DOTS '-1': " + PARAM},
    {{"feed", "--lines", "256"}, "", 2, "LINES '256': " + PARAM},
    {{"feed", "12ab"}, "", 2, "DOTS '12ab': " + PARAM},
    {{"feed", ""}, "", 2, PARAM},
    {{"drawer", "0", "256"}, "", 2, "ON '256': " + PARAM},
    {{"cut", "sideways"}, "", 2, "MODE 'sideways': " + PARAM},
    {{"logo", "1"}, "", 2, "KEY '1': " + PARAM},
    {{"barcode", "code128", std::string(256, '1')}, "", 2, "DATA of 256 bytes: " + PARAM},
    {{"qr", std::string(65533, 'q')}, "", 2, "DATA of 65533 bytes: " + PARAM},
    {{"pdf417", "x", "--level", "1", "--ratio", "2"}, "", 2, PARAM},
    {{"text", "x", "--size", "9"}, "", 2, "--size '9': " + PARAM},
    {{"text", "x", "--size", "2x0"}, "", 2, PARAM},
    {{"text", "\xff\xfe"}, "", 2, PARAM},
    {{"text", "é", "--encoding", "ASCII"}, "", 2, PARAM},
    {{"text", "x", "--encoding", "NO-SUCH-CHARSET"}, "", 2, "--encoding 'NO-SUCH-CHARSET': " + PARAM},
    {{"raw", "1B4"}, "", 2, PARAM},
    {{"raw", "zz"}, "", 2, PARAM},
    // An error anywhere writes nothing at all.
    {{"init", "drawer", "5"}, "", 2, PARAM},
    // Label printers take no ESC/POS command, not even the filter's.
    {{"--model", LABEL, "cut"}, "", 2, "zilt-cmd: cut: " + MODEL_TYPE},
    {{"--model", LABEL, "drawer", "0"}, "", 2, MODEL_TYPE},
    {{"--model", LABEL, "qr", "x"}, "", 2, MODEL_TYPE},
    {{"--model", LABEL, "text", "x"}, "", 2, MODEL_TYPE},
    {{"--model", "NO SUCH PRINTER", "init"}, "", 2, UNKNOWN_MODEL},
    // Usage.
    {{}, "", 2, "no command given"},
    {{"bogus"}, "", 2, "unknown command 'bogus'"},
    {{"init", "--bold"}, "", 2, "unknown option '--bold' for init"},
    {{"--bold"}, "", 2, "unknown option '--bold'"},
    {{"drawer"}, "", 2, "drawer: missing argument"},
    {{"barcode", "code39"}, "", 2, "barcode: missing argument"},
    {{"qr", "x", "--size"}, "", 2, "--size needs a value"},
    {{"--model"}, "", 2, "--model needs a value"},
    {{"init", "-o", "/tmp/x", "--device", "/dev/null"}, "", 2, "exclude each other"},
    {{"status"}, "", 2, "status needs --device DEVICE"},
    {{"status", "init", "--device", "/dev/null"}, "", 2, "cannot be combined"},
    {{"init", "version", "--device", "/dev/null"}, "", 2, "cannot be combined"},
    {{"help", "nope"}, "", 2, "unknown command 'nope'"},
};

// The three tables share one test body. The first argument becomes the prefix of the test names,
// so a failure shows which table its row is in, and a filter can run one table alone.
INSTANTIATE_TEST_SUITE_P(Commands, Output, ::testing::ValuesIn(COMMANDS));
INSTANTIATE_TEST_SUITE_P(Sequences, Output, ::testing::ValuesIn(SEQUENCES));
INSTANTIATE_TEST_SUITE_P(Errors, Output, ::testing::ValuesIn(ERRORS));

// The tool's help, and each command's, in both forms.
TEST(Help, ToolAndCommands)
{
    run_result tool = run_cmd({"--help"});
    EXPECT_EQ(tool.status, 0);
    EXPECT_NE(tool.out.find("usage: zilt-cmd [--model IDENTITY]"), std::string::npos);
    // A command added to the tool has to be added here too, or its help goes unchecked.
    for (const char *name : {"init", "feed", "cut", "drawer", "beep", "density", "speed", "justify", "logo", "barcode",
                             "qr", "pdf417", "text", "raw", "status", "version"}) {
        // The line break and the two spaces tie the name to the start of a line in the command
        // list. Without them, a word such as "text" could match inside a description.
        EXPECT_NE(tool.out.find(std::string("\n  ") + name), std::string::npos) << name;
        run_result help = run_cmd({"help", name});
        // The command stands without its arguments here. "drawer" alone is an error for a missing
        // argument, so --help has to take effect before arguments are checked.
        run_result option = run_cmd({name, "--help"});
        EXPECT_EQ(help.status, 0) << name;
        EXPECT_EQ(help.out.rfind(std::string("usage: zilt-cmd ") + name, 0), 0u) << help.out;
        EXPECT_EQ(option.status, 0) << name;
        // Both forms must print the same text, so checking the usage line of one is enough.
        EXPECT_EQ(option.out, help.out);
    }
    // Without a name, help is the same as --help.
    EXPECT_EQ(run_cmd({"help"}).out, tool.out);
}

// A temporary file path, removed at the end of the test.
struct temp_path {
    // The process number keeps simultaneous runs apart, and the test's name keeps apart the tests
    // of one run. current_test_info() is null outside a running test, so objects of this type must
    // be created inside a test body.
    std::string path = "/tmp/zilt-cmd-test-" + std::to_string(getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Runs when the test's scope is left, also after a failed check. The result of remove is
    // ignored, so a file that was not created does no harm.
    ~temp_path() { std::remove(path.c_str()); }
};

// -o writes the commands to a file, replacing what it held; nothing goes to stdout.
TEST(OutputFile, WritesTheCommands)
{
    temp_path f;
    // The stream is a temporary that is closed at the end of this statement, so the text is on
    // disk before the tool starts. It is 25 bytes long and the new output only 5, so a file that
    // was overwritten without being emptied would keep a visible tail.
    std::ofstream(f.path) << "old contents that must go";
    run_result r = run_cmd({"-o", f.path, "init", "text", "hi"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(zt::to_hex(zt::read_file(f.path)), zt::to_hex(zt::hex_bytes("1B 40 68 69 0A")));
}

// A refused command leaves an existing output file as it was.
TEST(OutputFile, UntouchedOnError)
{
    temp_path f;
    std::ofstream(f.path) << "kept";
    // init is valid and only the later beep is refused. The file would lose its text if it were
    // opened for writing before all commands had been accepted.
    EXPECT_EQ(run_cmd({"-o", f.path, "init", "beep", "99"}).status, 2);
    EXPECT_EQ(zt::read_file(f.path), "kept");
}

// Paths that cannot be opened give the system's reason and exit status 1.
TEST(OutputFile, OpenFailures)
{
    // The directory is absent, so the file can't be created either. Failures of the system give
    // status 1, while refused arguments give 2.
    run_result r = run_cmd({"-o", "/nonexistent-dir/out.bin", "init"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zilt-cmd: /nonexistent-dir/out.bin: No such file or directory\n");
    // A device node is never created.
    r = run_cmd({"--device", "/tmp/zilt-cmd-no-such-device", "init"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos);
    // A wrong device name must not leave an ordinary file behind that would swallow later print
    // jobs, so the path is checked again after the run.
    EXPECT_NE(access("/tmp/zilt-cmd-no-such-device", F_OK), 0);
}

}  // namespace
}  // namespace cmdtest
