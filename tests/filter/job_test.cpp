// The filter as CUPS runs it: arguments, page loop, cancel, failures, and
// the messages of the job on standard error and in the trace.
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "filter_fixture.h"

namespace zt {
namespace {

const std::string usage_error = "ERROR: ZILT raster => ERROR: rastertozilt job-id user title copies options [file]";

TEST_F(FilterTest, ArgumentCountsOtherThanFiveOrSixAreRefusedBeforeAnyOutput)
{
    for (std::vector<std::string> args : {std::vector<std::string>{"1", "user", "title", "1"},
                                          std::vector<std::string>{"1", "user", "title", "1", "", "file", "extra"},
                                          std::vector<std::string>{}}) {
        job j = receipt_job(write_raster({receipt_page(576, 10)}));
        j.args = args;
        result r = run_filter(j);
        SCOPED_TRACE(args.size());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.has_err(usage_error)) << r.err;
        EXPECT_TRUE(r.has_err("ERROR: ZILT raster => errno: no system error ")) << r.err;
        EXPECT_TRUE(r.err_starting("PAGE:").empty());
    }
}

TEST_F(FilterTest, RasterComesFromTheFileArgumentOrStandardInput)
{
    std::string path = dir + "/job.ras";
    write_raster_file(path, {receipt_page(576, 10), receipt_page(576, 10)});

    job from_file = receipt_job({});
    from_file.args.push_back(path);
    result f = run_filter(from_file);
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_TRUE(f.has_err("INFO: KVDEBUG rastertozilt filter open page stream "));
    EXPECT_EQ(f.err_starting("PAGE:").size(), 2u);

    result s = run_filter(receipt_job(write_raster({receipt_page(576, 10), receipt_page(576, 10)})));
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_FALSE(s.has_err("INFO: KVDEBUG rastertozilt filter open page stream "));
    EXPECT_EQ(s.err_starting("PAGE:").size(), 2u);
    EXPECT_EQ(s.out, f.out);
}

// The raster comes whole, through a small pipe (many short reads that end
// inside rows), compressed, or from a file: the printer stream is the same.
TEST_F(FilterTest, RasterInAnyFormOrPaceGivesTheSamePrinterStream)
{
    // Three pages of about 90 KiB of pixels each: bands, blank runs, ragged widths.
    auto page = receipt_page(576, 1250, pixels([](unsigned x, unsigned y) {
        return (y / 40) % 3 != 2 && x < 100 + (y * 37) % 470 && (x + y) % 5 != 0;
    }));
    const std::vector<raster_page> pages{page, page, page};
    result whole = run_filter(receipt_job(write_raster(pages)));
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_EQ(whole.err_starting("PAGE:").size(), 3u);

    std::string compressed_file = dir + "/compressed.ras";
    bytes compressed = write_raster(pages, SIZE_MAX, true);
    write_file(compressed_file, std::string(compressed.begin(), compressed.end()));
    struct form {
        const char *what;
        bool compressed;
        int pipe_size;
        bool file;
    };
    for (const form &f : {form{"small pipe", false, 4096, false}, form{"compressed", true, 0, false},
                          form{"compressed, small pipe", true, 4096, false}, form{"compressed file", true, 0, true}}) {
        SCOPED_TRACE(f.what);
        job j = receipt_job(f.file ? bytes{} : write_raster(pages, SIZE_MAX, f.compressed));
        j.input_pipe_size = f.pipe_size;
        if (f.file)
            j.args.push_back(compressed_file);
        result r = run_filter(j);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, whole.out);
    }
}

// Printer bytes wait for the end of the page only while more raster is
// there to read: a slow producer gets its first band printed at once.
TEST_F(FilterTest, PrintingStartsWhileTheRestOfThePageIsStillComing)
{
    const unsigned rows = 480;
    auto page = receipt_page(576, rows, rows_where([](unsigned y) { return y < 24 || y % 7 == 0; }));
    bytes input = write_raster({page});
    result all = run_filter(receipt_job(input));
    ASSERT_EQ(all.status, 0) << all.err;
    // The first band: a raster image of 72 bytes by 24 rows and its pixels.
    const size_t band = all.out.find(hex_bytes("1D 76 30 00 48 00 18 00"));
    ASSERT_NE(band, std::string::npos);
    const size_t first_band_end = band + 8 + 24 * 72;

    job j = receipt_job(input);
    j.hold_input_at = input.size() - (rows - 40) * 72;  // inside the second strip
    j.release_input_after_output = first_band_end;
    result r = run_filter(j);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GE(r.out_while_held.size(), first_band_end) << "the first band waited for the rest of the page";
    EXPECT_EQ(r.out, all.out);
}

TEST_F(FilterTest, UnopenableFileArgumentEndsTheJobWithTheSystemsReason)
{
    job j = receipt_job({});
    j.args.push_back(dir + "/missing.ras");
    result r = run_filter(j);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.has_err("ERROR: ZILT raster => Unable to open raster file (cups:successful-ok)")) << r.err;
    EXPECT_TRUE(r.has_err("ERROR: ZILT raster => errno: No such file or directory "));
    // The fatal report closes the trace before it speaks.
    EXPECT_EQ(r.trace.find("Unable to open"), std::string::npos);
    EXPECT_NE(r.trace.find("DEBUG: argv[6]  = " + dir + "/missing.ras\n"), std::string::npos);
}

TEST_F(FilterTest, InputThatIsNoRasterStreamIsRefused)
{
    for (std::string input : {std::string(), std::string("%!PS-Adobe-3.0\n")}) {
        result r = run_filter(receipt_job(bytes(input.begin(), input.end())));
        EXPECT_EQ(r.status, 1);
        EXPECT_FALSE(r.err_starting("ERROR: ZILT raster => cupsRasterOpen failed (cups:").empty()) << r.err;
    }
}

TEST_F(FilterTest, StreamWithoutPagesRunsTheDocumentFrameOnly)
{
    result r = run_filter(receipt_job(write_raster({})));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err_starting("PAGE:").empty());
    EXPECT_EQ(r.trace.find("process_page"), std::string::npos);
    EXPECT_NE(r.trace.find("\tstart_doc.\n"), std::string::npos);
    EXPECT_NE(r.trace.find("\tbefore end_doc,lastStripBlanksHeight:0,pagemode:NO.\nend_docing.\n"), std::string::npos);
}

TEST_F(FilterTest, EveryPageIsReportedWithItsCopiesAndDumpedOnce)
{
    result r = run_filter(receipt_job(write_raster(
        {receipt_page(576, 30, {}, 2), receipt_page(576, 30, {}, 2), receipt_page(576, 30, {}, 2)})));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err_starting("PAGE:"), (std::vector<std::string>{"PAGE: 1 2", "PAGE: 2 2", "PAGE: 3 2"}));
    // Each PAGE line is followed at once by that page's header dump.
    for (size_t i = 0; i + 1 < r.err_lines.size(); ++i)
        if (r.err_lines[i].rfind("PAGE:", 0) == 0) {
            EXPECT_EQ(r.err_lines[i + 1], "INFO: AdvanceDistance:0");
        }
    EXPECT_EQ(r.err_starting("INFO: NumCopies:2").size(), 3u);
    // Copies are only reported: every page is converted once.
    EXPECT_EQ(count(r.trace, "-process_page finished(0).\n"), 3);
}

TEST_F(FilterTest, CancelDuringPageTwoFinishesThatPageAndSkipsTheDocumentEnd)
{
    const unsigned rows = 240;
    auto page = receipt_page(576, rows, rows_where([](unsigned y) { return y % 3 == 0; }));
    bytes input = write_raster({page, page, page});
    const size_t page_bytes = (input.size() - 4) / 3;
    job j = receipt_job(input);
    j.hold_input_at = 4 + page_bytes + page_bytes / 2;  // inside page 2's pixels
    j.sigterm_on_stderr = "PAGE: 2 1\n";
    result r = run_filter(j);

    ASSERT_TRUE(r.sigterm_sent);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err_starting("PAGE:"), (std::vector<std::string>{"PAGE: 1 1", "PAGE: 2 1"}));
    EXPECT_EQ(count(r.trace, "-process_page finished(0).\n"), 2);
    EXPECT_EQ(count(r.trace, "-end_page finished.\n"), 2);
    EXPECT_NE(r.trace.find("+cancel_handler(signum:15) start.\n-cancel_handler finished."), std::string::npos);
    EXPECT_TRUE(r.has_err("DEBUG: Print job was cancelled (cups:successful-ok)")) << r.err;
    EXPECT_EQ(r.trace.find("end_docing."), std::string::npos);
    EXPECT_EQ(r.trace.find("before end_doc"), std::string::npos);
    EXPECT_NE(r.trace.find("Closing.\n"), std::string::npos);
}

// A header the strip buffer cannot serve is refused before its page starts.
TEST_F(FilterTest, UnusableReceiptPageHeadersAreRefused)
{
    const unsigned room = 24 * static_cast<unsigned>(printer_width());
    struct odd {
        unsigned bytes_per_line, bits_per_pixel;
    };
    for (odd o : {odd{room + 1, 1}, odd{0x7FFFFFFFu, 1}, odd{72, 8}, odd{72, 2}}) {
        auto p = receipt_page(576, 10);
        p.header.cupsBytesPerLine = o.bytes_per_line;
        p.header.cupsBitsPerPixel = o.bits_per_pixel;
        p.pixel_bytes = 720;
        result r = run_filter(receipt_job(write_raster({p})));
        SCOPED_TRACE(o.bytes_per_line);
        EXPECT_EQ(r.status, 1);
        std::string want = "ERROR: ZILT raster => page refused: cupsBytesPerLine ";
        want += std::to_string(o.bytes_per_line);
        want += ", cupsBitsPerPixel ";
        want += std::to_string(o.bits_per_pixel);
        auto errors = r.err_starting(want);
        EXPECT_EQ(errors.size(), 1u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// CUPS's reader itself takes a header without row bytes for the end of the
// stream: nothing of it is processed and the document still ends normally.
TEST_F(FilterTest, HeaderWithoutRowBytesOrPixelBitsEndsThePageLoop)
{
    for (int field = 0; field < 2; ++field) {
        auto p = receipt_page(576, 10);
        (field == 0 ? p.header.cupsBytesPerLine : p.header.cupsBitsPerPixel) = 0;
        p.pixel_bytes = 720;
        result r = run_filter(receipt_job(write_raster({receipt_page(576, 10), p})));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err_starting("PAGE:").size(), 1u);
        EXPECT_NE(r.trace.find("end_docing.\n"), std::string::npos);
    }
}

TEST_F(FilterTest, ShortPixelDataEndsTheJob)
{
    bytes input = write_raster({receipt_page(576, 100, rows_where([](unsigned) { return true; }))});
    input.resize(input.size() - 100);
    result r = run_filter(receipt_job(input));
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err_starting("ERROR: ZILT raster => cupsRasterReadPixels did not read enough data (cups:").empty())
        << r.err;
    EXPECT_EQ(r.trace.find("end_docing."), std::string::npos);
}

// A header that claims more rows than the stream holds ends in the short
// read, however large the claim.
TEST_F(FilterTest, HugePageHeightEndsInShortReadNotInAHang)
{
    auto p = receipt_page(576, 10);
    p.header.cupsHeight = 0xFFFFFFF0u;
    p.pixel_bytes = 720;
    result r = run_filter(receipt_job(write_raster({p})));
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err_starting("ERROR: ZILT raster => cupsRasterReadPixels did not read enough data").empty());
}

TEST_F(FilterTest, MessagesReachStandardErrorAndTheTraceInTheirChannelForms)
{
    result r = run_filter(receipt_job(write_raster({receipt_page(576, 24)})));
    ASSERT_EQ(r.status, 0) << r.err;
    // INFO: a blank before the line end on standard error, none in the trace.
    EXPECT_EQ(r.err_lines.at(0), "INFO: rastertozilt filter started ");
    EXPECT_EQ(r.trace.rfind("INFO: rastertozilt filter started\n", 0), 0u);
    // The version line goes straight to standard error.
    EXPECT_EQ(r.err_lines.at(1), "DEBUG: rastertozilt compiled with ZILT library version 1.0.0");
    EXPECT_EQ(r.trace.find("compiled with"), std::string::npos);
    // DEBUG: with the CUPS status; a text ending in a line end keeps it.
    EXPECT_TRUE(r.has_err("DEBUG: process_page start."));
    EXPECT_TRUE(r.has_err(" (cups:successful-ok)"));
    EXPECT_NE(r.trace.find("DEBUG: process_page start.\n\n"), std::string::npos);
    EXPECT_EQ(r.err_lines.back(), "DEBUG: rastertozilt filter finished (cups:successful-ok)");
    const std::string tail = "Closing.\nDEBUG: rastertozilt filter finished\n";
    EXPECT_EQ(r.trace.substr(r.trace.size() - tail.size()), tail);
    // Dump level: DEBUG without the status.
    EXPECT_TRUE(r.has_err("DEBUG: CUPS printing options "));
    EXPECT_NE(r.trace.find("DEBUG: CUPS printing options\n"), std::string::npos);
    EXPECT_NE(r.trace.find("-dump options finished.\n"), std::string::npos);
    // Page steps.
    EXPECT_NE(r.trace.find("-wBytes = 72  and  dHeight = 24.\n"), std::string::npos);
    EXPECT_NE(r.trace.find("-prt->rasdatabufsize = " + std::to_string(24 * printer_width()) + ".\n"),
              std::string::npos);
    EXPECT_TRUE(r.has_err("DEBUG: \tlastStripBlanksHeight:24. (cups:successful-ok)"));
    // The header dump is not traced.
    EXPECT_EQ(r.trace.find("AdvanceDistance"), std::string::npos);
}

TEST_F(FilterTest, ArgumentsAreDumpedOneLineEachCutAt254Characters)
{
    std::string options(600, 'o');
    result r = run_filter(receipt_job(write_raster({}), options));
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = r.err_starting("DEBUG: argv[");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "DEBUG: argv[0]  = rastertozilt ");
    EXPECT_EQ(lines[3], "DEBUG: argv[3]  = title ");
    std::string cut = "argv[5]  = " + options;
    cut.resize(254);
    EXPECT_EQ(lines[5], "DEBUG: " + cut + " ");
    EXPECT_NE(r.trace.find("DEBUG: " + cut + "\n"), std::string::npos);
}

TEST_F(FilterTest, HeaderDumpShowsEveryFieldInItsOwnForm)
{
    auto p = receipt_page(576, 24, {}, 3);
    p.header.HWResolution[0] = p.header.HWResolution[1] = 203;
    std::memset(p.header.MediaType, 'M', sizeof p.header.MediaType);  // no terminator
    p.header.Collate = CUPS_TRUE;
    p.header.cupsWidth = 0xFFFFFFFFu;
    p.header.Margins[0] = 4;
    p.header.Margins[1] = 7;
    result r = run_filter(receipt_job(write_raster({p})));
    ASSERT_EQ(r.status, 0) << r.err;
    size_t at = 0;
    while (r.err_lines[at] != "PAGE: 1 3")
        ++at;
    std::vector<std::string> dump(r.err_lines.begin() + at + 1, r.err_lines.begin() + at + 41);
    EXPECT_EQ(dump[0], "INFO: AdvanceDistance:0");
    EXPECT_EQ(dump[2], "INFO: Collate:TRUE");
    EXPECT_EQ(dump[4], "INFO: Duplex:FALSE");
    EXPECT_EQ(dump[5], "INFO: HWResolution:203203");
    EXPECT_EQ(dump[8], "INFO: cups_jog_t:0");
    EXPECT_EQ(dump[11], "INFO: Margins:47");
    EXPECT_EQ(dump[12], "INFO: MediaClass:PwgRaster");
    EXPECT_EQ(dump[15], "INFO: MediaType:" + std::string(64, 'M'));
    EXPECT_EQ(dump[19], "INFO: NumCopies:3");
    EXPECT_EQ(dump[29], "INFO: cupsBytesPerLine:72");
    EXPECT_EQ(dump[33], "INFO: cupsHeight:24");
    EXPECT_EQ(dump[38], "INFO: cupsWidth:-1");
    EXPECT_EQ(dump[39], "INFO: cupsHeight:24");
    EXPECT_EQ(r.err_lines[at + 41].rfind("INFO: ", 0), std::string::npos);
}

// A label printer takes one bitmap per page: every page is read, and each is
// reported to the scheduler as a page of its own.
TEST_F(FilterTest, LabelJobConvertsEveryPage)
{
    job j = receipt_job(write_raster({receipt_page(576, 240), receipt_page(576, 240), receipt_page(576, 240)}));
    j.ppd = write_ppd(dir, "ZILT QAV447");
    result r = run_filter(j);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(dumped(r, "type"), "0x12020002");
    EXPECT_EQ(r.err_starting("PAGE:"), (std::vector<std::string>{"PAGE: 1 1", "PAGE: 2 1", "PAGE: 3 1"}));
    EXPECT_TRUE(r.err_starting("INFO: AdvanceDistance:").empty());
    EXPECT_EQ(r.trace.find("+start_page"), std::string::npos);
    EXPECT_EQ(count(r.trace, "DEBUG: process_page start.\n"), 3);
    EXPECT_NE(r.trace.find("end_docing.\n"), std::string::npos);
}

// A control board with both class bits runs as a receipt printer.
TEST_F(FilterTest, ClassWithBothBitsRunsAsReceipt)
{
    job j = receipt_job(write_raster({receipt_page(576, 24)}));
    j.ppd = write_ppd(dir, "ZILT WL947");
    result r = run_filter(j);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err_starting("PAGE:"), std::vector<std::string>{"PAGE: 1 1"});
}

// A fatal result code goes to the trace as its last line, then to the
// scheduler as the fatal report: here the band of a 210-byte-wide printer
// that no raster image header can carry.
TEST_F(FilterTest, FatalResultCodeEndsTraceAndJobWithItsText)
{
    job j = receipt_job(write_raster({receipt_page(1680, 24, rows_where([](unsigned) { return true; }))}));
    j.ppd = write_ppd(dir, "ZILT FLO4");
    result r = run_filter(j);
    EXPECT_EQ(r.status, 1);
    const std::string text = "error(-1):Parameter is error. Please check the parameter is corrected.";
    const std::string last = "ERROR: " + text + "\n";
    ASSERT_GE(r.trace.size(), last.size());
    EXPECT_EQ(r.trace.substr(r.trace.size() - last.size()), last);
    EXPECT_TRUE(r.has_err("ERROR: ZILT raster => " + text + " (cups:successful-ok)")) << r.err;
    EXPECT_EQ(r.err_lines.back().rfind("ERROR: ZILT raster => errno: ", 0), 0u);
}

}  // namespace
}  // namespace zt
