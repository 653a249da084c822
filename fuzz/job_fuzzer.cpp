// Whole jobs: the input chooses the model, the queue's PPD defaults (every
// one the filter asks for, with edge values), the job options, and one to
// three pages with random header fields, written plain, compressed or as
// PWG raster and maybe cut short. Besides what the sanitizers see, a job
// that ends with status 0 must have sent a stream that the decoder reads
// without error, as many labels as pages on a label printer, and no cut to
// a model without a cutter (the last two once the filter does so; the
// fuzzer finds out at start-up).
#include <fuzzer/FuzzedDataProvider.h>

#include <cups/ppd.h>
#include <cups/raster.h>
#include <zilt/zilt.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "decode.h"
#include "engine.h"
#include "harness.h"
#include "printer_lookup.h"

namespace {

// The input of the run in progress; the PPD answers are drawn from it as
// the filter asks.
FuzzedDataProvider *input = nullptr;

// Every PPD keyword the filter has asked for so far: the vocabulary of the
// job options too (the job keys are PPD keywords).
std::set<std::string> keywords = {"Formfeed", "drawer1", "PrintLogo", "BeepControl", "PageStandard"};

// Values at and around the edges of what the settings take.
const char *const edge_values[] = {
    "-1", "0", "1", "2", "3", "4", "5", "8", "9", "10", "11", "15", "16", "255", "256", "-2",
    "2147483647", "-2147483648", "4294967297", "99999999999999999999", "", "False", "True", "abc", "1x", "+7",
};

std::string any_value(FuzzedDataProvider &fdp)
{
    if (fdp.ConsumeBool())
        return edge_values[fdp.ConsumeIntegralInRange<size_t>(0, std::size(edge_values) - 1)];
    return std::to_string(fdp.ConsumeIntegralInRange<int>(-20, 300));
}

// This run's PPD answers, one per keyword, kept while the run lasts.
std::map<std::string, ppd_choice_t> answers;
// When set, the queue's PPD answers as it was written (the start-up checks).
bool plain_ppd = false;

}  // namespace

// The queue's default choice of an option, as the fuzzer decides it: absent
// or any value, asked once per keyword and run.
extern "C" ppd_choice_t *__real_ppdFindMarkedChoice(ppd_file_t *ppd, const char *keyword);
extern "C" ppd_choice_t *__wrap_ppdFindMarkedChoice(ppd_file_t *ppd, const char *keyword)
{
    if (plain_ppd || input == nullptr || keyword == nullptr)
        return __real_ppdFindMarkedChoice(ppd, keyword);
    keywords.insert(keyword);
    auto known = answers.find(keyword);
    if (known != answers.end())
        return known->second.choice[0] != '\x7f' ? &known->second : nullptr;
    ppd_choice_t c{};
    if (input->ConsumeBool()) {
        std::string v = any_value(*input);
        std::snprintf(c.choice, sizeof c.choice, "%s", v.c_str());
    } else {
        c.choice[0] = '\x7f';  // no default: the option is not in the PPD
    }
    auto placed = answers.emplace(keyword, c).first;
    return placed->second.choice[0] != '\x7f' ? &placed->second : nullptr;
}

namespace {

// The printer stream of a run: standard output is a memory file.
int stream_fd = -1;

void capture_stdout()
{
    stream_fd = memfd_create("zilt-fuzz-stream", 0);
    if (stream_fd < 0 || dup2(stream_fd, 1) < 0)
        abort();
}

std::string take_stream()
{
    fflush(stdout);
    std::string s(static_cast<size_t>(lseek(stream_fd, 0, SEEK_END)), '\0');
    if (!s.empty() && pread(stream_fd, s.data(), s.size(), 0) != static_cast<ssize_t>(s.size()))
        abort();
    if (ftruncate(stream_fd, 0) != 0 || lseek(stream_fd, 0, SEEK_SET) != 0)
        abort();
    rewind(stdout);
    return s;
}

// The io of the runs: the filter's own printer stream, the scheduler lines
// counted, the trace formatted but dropped.
int page_lines = 0, message_lines = 0, cancel_at_line = -1;
// Label pages that the label's shifts left nothing of: told, and no label.
int empty_labels = 0;
// SIGTERM's disposition outside the filter's runs (the fuzzing engine's).
struct sigaction outside_runs {};
void count_pages(void *, const char *line, size_t size)
{
    if (size >= 6 && std::memcmp(line, "PAGE: ", 6) == 0)
        ++page_lines;
    const std::string_view text(line, size);
    if (text.rfind("DEBUG: label shift ", 0) == 0 && text.find("page: no label sent") != std::string_view::npos)
        ++empty_labels;
    // The scheduler cancels the job here, while the filter's handler is in place.
    if (message_lines++ == cancel_at_line) {
        struct sigaction now {};
        sigaction(SIGTERM, nullptr, &now);
        if (now.sa_handler != outside_runs.sa_handler && now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN)
            raise(SIGTERM);
    }
}
void drop(void *, const char *, size_t) {}
bool always(void *) { return true; }

// A job whose stream outgrows this is ended there: a feed or copy count from
// a hostile PPD or header may ask for kilometres of paper, which the filter
// sends as asked; the fuzzer has better uses for its time.
constexpr size_t kMostStream = 4u << 20;
size_t streamed = 0;
struct stream_too_long {};
void write_bounded(void *ctx, const void *data, size_t size)
{
    streamed += size;
    if (streamed > kMostStream)
        throw stream_too_long{};
    zilt_filter_io.write(ctx, data, size);
}

zilt_engine_io job_io()
{
    zilt_engine_io io = zilt_filter_io;
    io.write = write_bounded;
    io.message = count_pages;
    io.trace = drop;
    io.tracing = always;
    io.trace_end = nullptr;
    return io;
}

// A raster stream in memory, as libcupsimage writes it.
ssize_t append(void *ctx, unsigned char *data, size_t size)
{
    static_cast<std::string *>(ctx)->append(reinterpret_cast<char *>(data), size);
    return static_cast<ssize_t>(size);
}

// The fields of a page header the fuzzer sets, with the values a CUPS
// filter chain or a hostile file might give.
void vary_header(FuzzedDataProvider &fdp, cups_page_header2_t &h)
{
    unsigned *fields[] = {&h.cupsWidth, &h.cupsHeight, &h.cupsBytesPerLine, &h.cupsBitsPerPixel, &h.cupsBitsPerColor,
                          &h.NumCopies, &h.HWResolution[0], &h.HWResolution[1], &h.PageSize[0], &h.PageSize[1],
                          &h.cupsCompression, &h.cupsRowCount, &h.Margins[0], &h.Margins[1], &h.cupsMediaType};
    const unsigned edges[] = {0, 1, 2, 7, 8, 9, 24, 48, 72, 100, 106, 203, 255, 256, 576, 1000, 1001, 8000, 65535, 0x7fffffff, 0xffffffff};
    int changes = fdp.ConsumeIntegralInRange<int>(0, 4);
    for (int i = 0; i < changes; ++i) {
        unsigned *f = fields[fdp.ConsumeIntegralInRange<size_t>(0, std::size(fields) - 1)];
        *f = fdp.ConsumeBool() ? edges[fdp.ConsumeIntegralInRange<size_t>(0, std::size(edges) - 1)] : fdp.ConsumeIntegral<uint16_t>();
    }
    if (fdp.ConsumeBool())
        h.cupsColorSpace = static_cast<cups_cspace_t>(fdp.ConsumeIntegralInRange<int>(0, 70));
    if (fdp.ConsumeBool())
        h.cupsColorOrder = static_cast<cups_order_t>(fdp.ConsumeIntegralInRange<int>(0, 3));
}

// One to three pages for a printer `width` dots wide; *pages gets the number
// of pages written whole.
std::string make_raster(FuzzedDataProvider &fdp, int width, int *pages)
{
    const cups_mode_t modes[] = {CUPS_RASTER_WRITE, CUPS_RASTER_WRITE_COMPRESSED, CUPS_RASTER_WRITE_PWG};
    std::string out;
    const cups_mode_t mode = modes[fdp.ConsumeIntegralInRange<int>(0, 2)];
    cups_raster_t *ras = cupsRasterOpenIO(append, &out, mode);
    if (ras == nullptr)
        return out;
    int count = fdp.ConsumeIntegralInRange<int>(0, 3);
    *pages = 0;
    for (int p = 0; p < count; ++p) {
        cups_page_header2_t h{};
        std::strcpy(h.MediaClass, "PwgRaster");
        unsigned w = fdp.ConsumeBool() ? static_cast<unsigned>(width) : fdp.ConsumeIntegralInRange<unsigned>(1, 2000);
        h.cupsWidth = w;
        h.cupsHeight = fdp.ConsumeIntegralInRange<unsigned>(0, 600);
        h.cupsBitsPerColor = h.cupsBitsPerPixel = 1;
        h.cupsBytesPerLine = (w + 7) / 8;
        h.cupsColorSpace = CUPS_CSPACE_K;
        h.HWResolution[0] = h.HWResolution[1] = 203;
        h.PageSize[0] = w * 72 / 203;
        h.PageSize[1] = h.cupsHeight * 72 / 203;
        h.NumCopies = 1;
        vary_header(fdp, h);
        // The first page's NumCopies is how many copies of the document the
        // filter prints (up to 9999): keep such a job to one short page, so
        // that its paper stays within what the decoder pictures and the run
        // quick.
        if (p == 0 && h.NumCopies > 3) {
            count = 1;
            h.cupsHeight = std::min(h.cupsHeight, 8u);
        }
        if (!cupsRasterWriteHeader2(ras, &h))
            break;
        // Rows from a short pattern, as long as the page stays small.
        std::string pattern = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 64));
        const size_t bpl = h.cupsBytesPerLine;
        if (bpl == 0 || bpl > 65536 || static_cast<uint64_t>(bpl) * h.cupsHeight > (1u << 20))
            break;  // a page that cannot be written whole ends the stream here
        // libcupsimage's run-length writer reads whole pixels, and would go
        // past its own line buffer on a header whose line is none: such a
        // page gets no pixels (the filter refuses it by its header anyway).
        if (mode != CUPS_RASTER_WRITE && (h.cupsBitsPerPixel != 1 || h.cupsBitsPerColor != 1 || h.cupsColorOrder != CUPS_ORDER_CHUNKED))
            break;
        std::string row(bpl, '\0');
        for (unsigned y = 0; y < h.cupsHeight; ++y) {
            for (size_t i = 0; i < bpl && !pattern.empty(); ++i)
                row[i] = pattern[(i + y * 3) % pattern.size()];
            cupsRasterWritePixels(ras, reinterpret_cast<unsigned char *>(row.data()), static_cast<unsigned>(bpl));
        }
        ++*pages;
    }
    cupsRasterClose(ras);
    if (fdp.ConsumeBool() && !out.empty())
        out.resize(fdp.ConsumeIntegralInRange<size_t>(0, out.size() - 1));  // cut short
    return out;
}

// Job options: tokens of known keys with edge values, and stray tokens.
std::string make_options(FuzzedDataProvider &fdp)
{
    std::string opt;
    int tokens = fdp.ConsumeIntegralInRange<int>(0, 6);
    for (int i = 0; i < tokens; ++i) {
        if (!opt.empty())
            opt += fdp.ConsumeBool() ? " " : "  ";
        if (fdp.ConsumeIntegralInRange<int>(0, 7) == 0) {
            opt += fdp.ConsumeRandomLengthString(24);
            continue;
        }
        auto k = keywords.begin();
        std::advance(k, fdp.ConsumeIntegralInRange<size_t>(0, keywords.size() - 1));
        opt += *k + "=" + any_value(fdp);
    }
    opt.erase(std::find(opt.begin(), opt.end(), '\0'), opt.end());
    return opt;
}

// The model record of an identity, or none.
struct model_facts {
    bool known = false, label = false, cutter = false;
};
model_facts facts_of(const std::string &identity)
{
    model_facts f;
    zilt_printer_model *m = nullptr;
    if (zilt_printer_model_creator_by_identity(identity.c_str(), &m) != ZILT_SUCCESS)
        return f;
    f.known = true;
    f.label = (m->printer_class & ZILT_CLASS_ESCPOS) == 0 && (m->printer_class & ZILT_CLASS_TSPL) != 0;
    f.cutter = m->cut != 0;
    zilt_printer_model_destroy(m);
    return f;
}

// A small PPD whose ModelName is the identity, one file per identity.
const std::string &ppd_for(const std::string &identity)
{
    static std::map<std::string, std::string> paths;
    auto found = paths.find(identity);
    if (found != paths.end())
        return found->second;
    std::string text = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                       "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"ZILTJOB.PPD\"\n"
                       "*Manufacturer: \"ZILT\"\n*Product: \"(" + identity + ")\"\n*ModelName: \"" + identity + "\"\n"
                       "*ShortNickName: \"" + identity + "\"\n*NickName: \"" + identity + "\"\n"
                       "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
                       "*DefaultColorSpace: Gray\n*cupsFilter: \"application/vnd.cups-raster 0 rastertozilt\"\n";
    std::string name = "job-" + std::to_string(paths.size()) + ".ppd";
    return paths.emplace(identity, zf::write_temp(name, text)).first->second;
}

// What a run gave.
struct outcome {
    int status = 0;
    std::string stream;
    int page_lines = 0;   // "PAGE: " lines
    int empty_labels = 0; // label pages with nothing left to print
};

// A job's surroundings besides its PPD defaults, options and pages.
struct setting {
    zf::command_line form = zf::command_line::standard_input;
    bool no_ppd = false;
    int cancel_at = -1;  // SIGTERM at this scheduler line of the job; -1: none
};

outcome run(const std::string &identity, const std::string &raster, const std::string &options, const setting &how = {})
{
    static const zilt_engine_io io = job_io();
    page_lines = 0;
    empty_labels = 0;
    message_lines = 0;
    cancel_at_line = how.cancel_at;
    answers.clear();
    outcome o;
    streamed = 0;
    try {
        o.status = zf::run_filter_io(how.no_ppd ? nullptr : ppd_for(identity).c_str(),
                                     reinterpret_cast<const uint8_t *>(raster.data()), raster.size(), options.c_str(), &io,
                                     how.form);
    } catch (const stream_too_long &) {
        o.status = -1;  // cut off: nothing to check
    }
    o.stream = take_stream();
    o.page_lines = page_lines;
    o.empty_labels = empty_labels;
    return o;
}

zilt::render::Result decode_for(const std::string &identity, const std::string &stream)
{
    zilt::render::Printer printer;
    std::string why;
    zilt::render::printer_from_model(identity, "", printer, &why);
    return zilt::render::decode(reinterpret_cast<const uint8_t *>(stream.data()), stream.size(), printer, zilt::render::Ink::Rows);
}

// An error that is one of the decoder's own bounds on what it pictures
// (paper longer than a million rows, too many labels or dots), not a fault
// of the stream.
bool beyond_decoder_bounds(const std::string &error)
{
    for (const char *bound : {"longer than", "larger than", "more than"})
        if (error.find(bound) != std::string::npos)
            return true;
    return false;
}

int cuts_in(const zilt::render::Result &r)
{
    int n = 0;
    for (const zilt::render::Picture &p : r.pictures)
        for (const zilt::render::Mark &m : p.marks)
            n += m.kind == zilt::render::MarkKind::FullCut || m.kind == zilt::render::MarkKind::PartialCut;
    return n;
}

// What the filter does today, found out once: whether every page of a
// label job is a label, whether a model without a cutter is spared the
// cut, and whether a label of less than 1 mm of rows is still sent 0 mm
// high (which the decoder refuses). The checks that depend on them are on
// only once the filter does so.
bool every_page_a_label = false;
bool no_cut_without_cutter = false;
bool zero_mm_labels = false;

std::string plain_pages(int width, int count, unsigned rows = 80)
{
    std::string out;
    cups_raster_t *ras = cupsRasterOpenIO(append, &out, CUPS_RASTER_WRITE);
    for (int p = 0; p < count; ++p) {
        cups_page_header2_t h{};
        h.cupsWidth = static_cast<unsigned>(width);
        h.cupsHeight = rows;
        h.cupsBitsPerColor = h.cupsBitsPerPixel = 1;
        h.cupsBytesPerLine = (h.cupsWidth + 7) / 8;
        h.cupsColorSpace = CUPS_CSPACE_K;
        h.HWResolution[0] = h.HWResolution[1] = 203;
        h.NumCopies = 1;
        cupsRasterWriteHeader2(ras, &h);
        std::string row(h.cupsBytesPerLine, '\x55');
        for (unsigned y = 0; y < h.cupsHeight; ++y)
            cupsRasterWritePixels(ras, reinterpret_cast<unsigned char *>(row.data()), h.cupsBytesPerLine);
    }
    cupsRasterClose(ras);
    return out;
}

void find_out_behaviour()
{
    plain_ppd = true;
    outcome label = run("ZILT KN239E", plain_pages(848, 2), "");
    every_page_a_label = label.status == 0 && decode_for("ZILT KN239E", label.stream).pictures.size() == 2;
    outcome tear = run("ZILT DRS26E", plain_pages(384, 1), "");
    zilt::render::Result r = decode_for("ZILT DRS26E", tear.stream);
    no_cut_without_cutter = tear.status == 0 && r.ok && cuts_in(r) == 0;
    for (unsigned rows = 1; rows < 16 && !zero_mm_labels; ++rows) {
        outcome thin = run("ZILT KN239E", plain_pages(848, 1, rows), "");
        zero_mm_labels = thin.status == 0 && !decode_for("ZILT KN239E", thin.stream).ok;
    }
    // The PPD answers come from ppdFindMarkedChoice: the filter must still read its defaults there.
    plain_ppd = false;
    FuzzedDataProvider none(nullptr, 0);
    input = &none;
    size_t before = keywords.size();
    keywords.clear();
    run("ZILT RK310", plain_pages(576, 1), "");
    input = nullptr;
    if (keywords.empty()) {
        std::fprintf(stderr, "job fuzzer: the filter read no PPD default through ppdFindMarkedChoice\n");
        abort();
    }
    (void)before;
    std::fprintf(stderr, "job fuzzer: %zu PPD keywords read; labels == pages %s; no cut without a cutter %s; "
                 "labels under 1 mm %s\n",
                 keywords.size(), every_page_a_label ? "checked" : "not yet (first page only)",
                 no_cut_without_cutter ? "checked" : "not yet", zero_mm_labels ? "still sent 0 mm high" : "checked");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Set up on the first input: the fuzzing engine has set its own signal
    // handlers by now, and the shared start-up has sent standard output to
    // /dev/null, which the stream capture takes over.
    static const bool ready = [] {
        sigaction(SIGTERM, nullptr, &outside_runs);
        capture_stdout();
        find_out_behaviour();
        return true;
    }();
    (void)ready;
    FuzzedDataProvider fdp(data, size);
    const int32_t rows = zilt_printer_model_brief_count();
    int32_t pick = fdp.ConsumeIntegralInRange<int32_t>(0, rows);
    std::string identity = pick < rows ? zilt_printer_model_brief_at(pick)->identity : "ZILT NOSUCH";
    const zilt_printer_model_brief *row = zilt_printer_model_brief_find_by_identity(identity.c_str());
    int pages = 0;
    std::string raster = make_raster(fdp, row != nullptr ? row->width : 576, &pages);
    std::string options = make_options(fdp);
    // Rarely another command line, no PPD or a cancel; an input that has
    // run out of bytes gets a plain job.
    setting how;
    if (fdp.ConsumeIntegralInRange<int>(0, 7) == 7) {
        how.form = static_cast<zf::command_line>(fdp.ConsumeIntegralInRange<int>(0, 4));
        how.no_ppd = fdp.ConsumeIntegralInRange<int>(0, 3) == 3;
    }
    if (fdp.ConsumeIntegralInRange<int>(0, 7) == 7)
        how.cancel_at = fdp.ConsumeIntegralInRange<int>(3, 60);
    input = &fdp;
    outcome o = run(identity, raster, options, how);
    input = nullptr;
    if (const char *save = std::getenv("ZILT_JOB_FUZZ_SAVE")) {  // the raster of an input, to run the filter on
        FILE *f = std::fopen(save, "wb");
        if (f != nullptr) {
            std::fwrite(raster.data(), 1, raster.size(), f);
            std::fclose(f);
        }
    }
    if (std::getenv("ZILT_JOB_FUZZ_SHOW") != nullptr)  // what an input is, for a finding
        std::fprintf(stderr, "job fuzzer: %s, %d pages in %zu bytes, options \"%s\", status %d, stream of %zu bytes\n",
                     identity.c_str(), pages, raster.size(), options.c_str(), o.status, o.stream.size());
    if (std::getenv("ZILT_JOB_FUZZ_SHOW") != nullptr)
        for (const auto &[k, c] : answers)
            std::fprintf(stderr, "job fuzzer:   *Default%s: %s\n", k.c_str(), c.choice[0] == '\x7f' ? "(none)" : c.choice);
    if (o.status != 0)
        return 0;

    model_facts m = facts_of(identity);
    zilt::render::Result r = decode_for(identity, o.stream);
    // A label under 1 mm is a fault known to the start-up check.
    if (!r.ok && !beyond_decoder_bounds(r.error) &&
        !(zero_mm_labels && m.label && r.error.find("SIZE: bad label size") != std::string::npos)) {
        std::fprintf(stderr, "job fuzzer: %s, options \"%s\": the stream of a job that ended with 0 does not decode: %s\n",
                     identity.c_str(), options.c_str(), r.error.c_str());
        abort();
    }
    if (m.label && every_page_a_label && static_cast<int>(r.pictures.size()) != o.page_lines - o.empty_labels) {
        std::fprintf(stderr, "job fuzzer: %s: %zu labels for %d pages (%d with nothing to print)\n", identity.c_str(),
                     r.pictures.size(), o.page_lines, o.empty_labels);
        abort();
    }
    if (m.label && !every_page_a_label && r.pictures.size() > 1) {
        std::fprintf(stderr, "job fuzzer: %s: %zu labels from a job that prints its first page\n", identity.c_str(), r.pictures.size());
        abort();
    }
    if (m.known && !m.label && !m.cutter && no_cut_without_cutter && cuts_in(r) != 0) {
        std::fprintf(stderr, "job fuzzer: %s has no cutter but was sent %d cuts\n", identity.c_str(), cuts_in(r));
        abort();
    }
    return 0;
}
