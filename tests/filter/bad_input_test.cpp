// Bad input through the real filter, one row per case: raster headers and
// streams, PPDs, option strings, the printer stream and signals. Each ends
// in a clear "ERROR: " line and status 1, or is handled with status 0; none
// may crash, hang or report success for lost printer bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "filter_runner.h"
#include "raster_writer.h"

namespace {

using namespace zt;

// The queues a case runs on, each PPD in a directory of its own, written
// once per test program.
struct queues {
    std::string dir = temp_dir();
    std::string receipt = write_ppd(temp_dir(), "ZILT RK310");
    std::string gx12 = write_ppd(temp_dir(), "DOVREK GX12");
    std::string label = write_ppd(temp_dir(), "ZILT KN239E");
};

const queues &ppds()
{
    static const queues q;
    return q;
}

// A receipt page of 576 dots with a bar in every tenth row.
raster_page bars(unsigned height = 40)
{
    return receipt_page(576, height, rows_where([](unsigned y) { return y % 10 == 0; }));
}

// A job for a queue with the raster of the pages.
job on(const std::string &ppd, const bytes &input, const std::string &options = "")
{
    job j;
    j.ppd = ppd;
    j.args[4] = options;
    j.input = input;
    j.timeout_seconds = 30;
    return j;
}

// A receipt job of one page whose header `change` alters; the stream holds
// `pixels` bytes of pixel data (-1: as many as the header asks).
job receipt_header(const std::function<void(cups_page_header2_t &)> &change, long long pixels = -1,
                   const std::string &ppd = ppds().receipt)
{
    raster_page p = bars();
    change(p.header);
    p.pixel_bytes = pixels;
    return on(ppd, write_raster({p}));
}

// The same page on the label queue.
job label_header(const std::function<void(cups_page_header2_t &)> &change, long long pixels = -1)
{
    return receipt_header(change, pixels, ppds().label);
}

// Offset in the stream of page `n` (1-based) of equal pages: after the sync
// word and the n - 1 pages before it.
size_t page_start(const bytes &stream, size_t pages, size_t n) { return 4 + (stream.size() - 4) / pages * (n - 1); }

// A stream of three pages cut at `offset(stream)`.
bytes cut_three(const std::function<size_t(const bytes &)> &offset)
{
    bytes whole = write_raster({bars(), bars(), bars()});
    whole.resize(offset(whole));
    return whole;
}

// A file with the given contents as the queue's PPD.
std::string ppd_file(const std::string &name, const std::string &text)
{
    std::string path = ppds().dir + "/" + name;
    write_file(path, text);
    return path;
}

// Options of `n` tokens: `set` of them "speed=1 speed=2 ...", the others
// empty (one argument may hold at most 128 KiB).
std::string many_tokens(int n, int set)
{
    std::string s;
    for (int i = 0; i < set; ++i)
        s += "speed=" + std::to_string(i % 9) + " ";
    s.append(static_cast<size_t>(n - set), ' ');
    return s;
}

// Bytes 1 to 255 in a row, over and over: no terminator inside.
std::string garbage(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>(1 + (i * 37) % 255));
    return s;
}

struct bad_case {
    const char *name;
    std::function<job()> make;
    int status;             // expected exit status
    const char *error;      // start of the first error text after "ERROR: ZILT raster => "; unused for status 0
    int pages = -1;         // "PAGE: " lines expected, -1 when not checked
};

// Lines of standard error that start with "ERROR: ".
std::vector<std::string> errors_of(const result &r) { return r.err_starting("ERROR: "); }

const std::vector<bad_case> &cases()
{
    static const std::vector<bad_case> all = {
        // Raster headers.
        {"BytesPerLineZeroEndsThePages", [] { return receipt_header([](auto &h) { h.cupsBytesPerLine = 0; }, 720); }, 0,
         nullptr, 0},
        {"BytesPerLineOneWithHugeWidth",
         [] { return receipt_header([](auto &h) { h.cupsBytesPerLine = 1, h.cupsWidth = 0xFFFFFFF8u; }, 40); }, 0,
         nullptr, 1},
        {"BytesPerLineLargerThanThePrinter", [] { return receipt_header([](auto &h) { h.cupsBytesPerLine = 24 * 72 + 1; }, 0); },
         1, "page refused: cupsBytesPerLine 1729, cupsBitsPerPixel 1", 1},
        {"BytesPerLineLargerThanTheGx12Board",
         [] { return receipt_header([](auto &h) { h.cupsBytesPerLine = 24 * 72 + 1; }, 0, ppds().gx12); }, 1,
         "page refused: cupsBytesPerLine 1729, cupsBitsPerPixel 1", 1},
        // CUPS's reader takes a header it cannot hold a row of for the end of the stream.
        {"BytesPerLine2To31EndsThePages", [] { return receipt_header([](auto &h) { h.cupsBytesPerLine = 0x80000000u; }, 0); },
         0, nullptr, 0},
        {"BytesPerLineNotTheWidthsBytes", [] { return receipt_header([](auto &h) { h.cupsBytesPerLine = 50; }, 50 * 40); },
         0, nullptr, 1},
        {"BitsPerPixel8", [] { return receipt_header([](auto &h) { h.cupsBitsPerPixel = 8; }); }, 1,
         "page refused: cupsBytesPerLine 72, cupsBitsPerPixel 8"},
        {"BitsPerPixel24", [] { return receipt_header([](auto &h) { h.cupsBitsPerPixel = 24; }); }, 1,
         "page refused: cupsBytesPerLine 72, cupsBitsPerPixel 24"},
        {"LabelBitsPerPixel8", [] { return label_header([](auto &h) { h.cupsBitsPerPixel = 8; }); }, 1,
         "label page refused: cupsBitsPerPixel 8"},
        {"LabelBitsPerPixel24", [] { return label_header([](auto &h) { h.cupsBitsPerPixel = 24; }); }, 1,
         "label page refused: cupsBitsPerPixel 24"},
        {"WidthZero", [] { return receipt_header([](auto &h) { h.cupsWidth = 0; }); }, 0, nullptr, 1},
        {"HeightZeroEndsThePages", [] { return receipt_header([](auto &h) { h.cupsHeight = 0; }, 0); }, 0, nullptr, 0},
        {"LabelHeightZero", [] { return label_header([](auto &h) { h.cupsHeight = 0; }, 0); }, 0, nullptr},
        {"Height2To31WithShortStream", [] { return receipt_header([](auto &h) { h.cupsHeight = 0x80000000u; }, 720); }, 1,
         "cupsRasterReadPixels did not read enough data", 1},
        {"Height2To32Minus1WithShortStream",
         [] { return receipt_header([](auto &h) { h.cupsHeight = 0xFFFFFFFFu; }, 720); }, 1,
         "cupsRasterReadPixels did not read enough data", 1},
        {"LabelHeight2To32Minus1", [] { return label_header([](auto &h) { h.cupsHeight = 0xFFFFFFFFu; }, 720); }, 1,
         "label page of 72 bytes per line x 4294967295 rows is too large"},
        {"HWResolutionZero", [] { return receipt_header([](auto &h) { h.HWResolution[0] = h.HWResolution[1] = 0; }); }, 0,
         nullptr, 1},
        {"LabelHWResolutionZero", [] { return label_header([](auto &h) { h.HWResolution[0] = h.HWResolution[1] = 0; }); },
         0, nullptr},
        {"FlagAndEnumFieldsOutOfRange",
         [] {
             return receipt_header([](auto &h) {
                 const unsigned odd = 0x8000000u;
                 for (cups_bool_t *f : {&h.Collate, &h.Duplex, &h.InsertSheet, &h.ManualFeed, &h.MirrorPrint,
                                        &h.NegativePrint, &h.OutputFaceUp, &h.Separations, &h.TraySwitch, &h.Tumble})
                     std::memcpy(f, &odd, sizeof odd);
                 for (void *f : {static_cast<void *>(&h.Jog), static_cast<void *>(&h.LeadingEdge),
                                 static_cast<void *>(&h.Orientation), static_cast<void *>(&h.AdvanceMedia),
                                 static_cast<void *>(&h.CutMedia)})
                     std::memcpy(f, &odd, sizeof odd);
             });
         },
         0, nullptr, 1},
        // Raster streams.
        {"StreamStopsInPage1Header", [] { return on(ppds().receipt, cut_three([](auto &) { return 4 + 100; })); }, 0,
         nullptr, 0},
        {"StreamStopsInPage3Header",
         [] { return on(ppds().receipt, cut_three([](auto &s) { return page_start(s, 3, 3) + 100; })); }, 0, nullptr, 2},
        {"StreamStopsInPage1Pixels",
         [] { return on(ppds().receipt, cut_three([](auto &s) { return page_start(s, 3, 2) - 200; })); }, 1,
         "cupsRasterReadPixels did not read enough data", 1},
        {"StreamStopsInPage3Pixels",
         [] { return on(ppds().receipt, cut_three([](auto &s) { return s.size() - 200; })); }, 1,
         "cupsRasterReadPixels did not read enough data", 3},
        {"LabelStreamStopsInPixels",
         [] { return on(ppds().label, cut_three([](auto &s) { return page_start(s, 3, 2) - 200; })); }, 1,
         "cupsRasterReadPixels did not read enough data"},
        {"WrongSyncWord",
         [] {
             bytes s = write_raster({bars()});
             s[0] ^= 0x20;
             return on(ppds().receipt, s);
         },
         1, "cupsRasterOpen failed", 0},
        // PPDs.
        {"PpdIsADirectory", [] { return on(ppds().dir, write_raster({bars()})); }, 1, "ppdOpenFile failed", 0},
        {"PpdIsEmpty", [] { return on(ppd_file("empty.ppd", ""), write_raster({bars()})); }, 1, "ppdOpenFile failed", 0},
        {"PpdIsBinary", [] { return on(ppd_file("binary.ppd", garbage(4096)), write_raster({bars()})); }, 1,
         "ppdOpenFile failed", 0},
        // Job options.
        {"OptionsOf100000Tokens", [] { return on(ppds().receipt, write_raster({bars()}), many_tokens(100000, 3000)); }, 0,
         nullptr, 1},
        {"OptionsOfGarbage", [] { return on(ppds().receipt, write_raster({bars()}), garbage(100000)); }, 0, nullptr, 1},
        {"OptionsEqualsAlone", [] { return on(ppds().receipt, write_raster({bars()}), "="); }, 0, nullptr, 1},
        {"OptionsWithNumbersBeyondInt",
         [] {
             return on(ppds().receipt, write_raster({bars()}),
                       "speed=99999999999999999999 FormfeedLength=4294967296 CutPaperLength=-99999999999 "
                       "BeepRepeat=2147483648 Logo=-2147483649");
         },
         0, nullptr, 1},
        // The printer stream.
        {"StandardOutputClosed",
         [] {
             job j = on(ppds().receipt, write_raster({bars()}));
             j.stdout_to = job::printer_end::closed;
             return j;
         },
         1, "standard output is closed", 0},
        {"BrokenPipe",
         [] {
             job j = on(ppds().receipt, write_raster({bars(2400)}));
             j.stdout_to = job::printer_end::broken_pipe;
             return j;
         },
         1, "cannot write the printer stream to standard output"},
        {"LabelBrokenPipe",
         [] {
             job j = on(ppds().label, write_raster({bars()}));
             j.stdout_to = job::printer_end::broken_pipe;
             return j;
         },
         1, "cannot write the printer stream to standard output"},
        // Signals.
        {"SigtermBeforeTheFirstPage",
         [] {
             job j = on(ppds().receipt, write_raster({bars(), bars()}));
             j.hold_input_at = 4;
             j.sigterm_on_stderr = "KVDEBUG start to deal page";
             return j;
         },
         0, nullptr, 0},
        // Cancelled while the filters in front still had nothing to give:
        // the stream ends before its sync word is whole.
        {"SigtermBeforeAnyRaster",
         [] {
             job j = on(ppds().receipt, bytes{'R', 'a', 'S'});
             j.hold_input_at = 0;
             j.sigterm_on_stderr = "argv[5]";
             j.sigterm_delay_ms = 300;
             return j;
         },
         0, nullptr, 0},
        {"SigtermDuringTheLabelPage",
         [] {
             bytes s = write_raster({bars(400)});
             job j = on(ppds().label, s);
             j.hold_input_at = s.size() / 2;
             j.sigterm_on_stderr = "DEBUG: process_page start.\n";
             return j;
         },
         0, nullptr},
    };
    return all;
}

// The second error line names a system error only where one caused the
// failure; every other fatal case says so instead of showing a stale one.
std::string errno_line(const bad_case &c)
{
    static const std::map<std::string, std::string> system_caused = {
        {"StandardOutputClosed", "Bad file descriptor"},
        {"BrokenPipe", "Broken pipe"},
        {"LabelBrokenPipe", "Broken pipe"},
    };
    auto it = system_caused.find(c.name);
    return "ERROR: ZILT raster => errno: " + (it != system_caused.end() ? it->second : "no system error") + " ";
}

// Cases show by name in failure messages.
void PrintTo(const bad_case &c, std::ostream *os) { *os << c.name; }

class BadInput : public ::testing::TestWithParam<bad_case> {};

TEST_P(BadInput, EndsClearlyOrIsHandled)
{
    const bad_case &c = GetParam();
    job j = c.make();
    result r = run_filter(j);
    ASSERT_EQ(r.term_signal, 0) << "killed by signal " << r.term_signal << "\n" << r.err;
    EXPECT_EQ(r.status, c.status) << r.err;
    std::vector<std::string> errors = errors_of(r);
    if (c.status == 0) {
        EXPECT_TRUE(errors.empty()) << r.err;
    } else {
        ASSERT_EQ(errors.size(), 2u) << r.err;
        EXPECT_EQ(errors[0].rfind(std::string("ERROR: ZILT raster => ") + c.error, 0), 0u) << errors[0];
        EXPECT_EQ(errors[1], errno_line(c));
    }
    if (c.pages >= 0) {
        EXPECT_EQ(r.err_starting("PAGE: ").size(), static_cast<size_t>(c.pages)) << r.err;
    }
    if (!j.sigterm_on_stderr.empty()) {
        EXPECT_TRUE(r.sigterm_sent);
    }
}

INSTANTIATE_TEST_SUITE_P(Filter, BadInput, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<bad_case> &info) { return std::string(info.param.name); });

// What a handled case gives the printer: the page of one-byte rows is sent
// as it came, the label cancelled inside its pixels still goes out whole,
// and options beyond 32 bits stop at the nearest limit.
TEST(BadInputOutput, HandledCasesStillPrintWhatTheyShould)
{
    raster_page p = bars();
    p.header.cupsBytesPerLine = 1;
    p.header.cupsWidth = 0xFFFFFFF8u;
    p.pixel_bytes = 40;
    p.rows = rows_where([](unsigned) { return true; });
    result one = run_filter(on(ppds().receipt, write_raster({p})));
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find(hex_bytes("1d 76 30 00 01 00")), std::string::npos) << to_hex(one.out);

    bytes s = write_raster({bars(400)});
    job cancelled = on(ppds().label, s);
    cancelled.hold_input_at = s.size() / 2;
    cancelled.sigterm_on_stderr = "DEBUG: process_page start.\n";
    result label = run_filter(cancelled);
    EXPECT_EQ(label.status, 0) << label.err;
    EXPECT_NE(label.out.find("BITMAP "), std::string::npos);
    EXPECT_NE(label.out.find("PRINT 1"), std::string::npos);

    result big = run_filter(
        on(ppds().receipt, write_raster({bars()}), "BeepControl=1 BeepDuration=99999999999 BeepRepeat=-99999999999"));
    EXPECT_EQ(big.status, 0) << big.err;
    EXPECT_TRUE(big.has_err("DEBUG: beepduration        = 2147483647 ")) << big.err;
    EXPECT_TRUE(big.has_err("DEBUG: beeptimes        = -2147483648 ")) << big.err;
}

}  // namespace
