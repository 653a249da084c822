// zilt-render: show what a printer stream puts on paper, as PNG pictures
// and as a command listing.
#include "decode.h"
#include "numbers.h"
#include "printer_lookup.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: zilt-render [options] [FILE]\n"
    "Reads a printer stream (FILE, or standard input when FILE is absent or -)\n"
    "and shows what the printer would put on paper.\n"
    "\n"
    "  -o, --output PATH    write the paper as PNG (labels: PATH-1.png, PATH-2.png ...\n"
    "                       when the stream prints more than one label)\n"
    "  -l, --list           list the commands: offset, bytes, meaning\n"
    "  -m, --model NAME     printer model of the catalogue (\"ZILT RK310\", \"GX12\"):\n"
    "                       width, class and raster form\n"
    "  -p, --ppd FILE       take the model from a PPD's *ModelName\n"
    "  -w, --width DOTS     paper width in dots (default: the model's, else the\n"
    "                       widest image in the stream, at least 384)\n"
    "      --receipt, --label  read the stream as ESC/POS or as TSPL (default: by content)\n"
    "  -h, --help           this text\n"
    "\n"
    "Exit status: 0 decoded, 1 malformed or truncated stream, 2 usage error.\n";

// Appends to what `out` already holds. A short count from fread means either the end or an error,
// so ferror decides the result; on an error the bytes read before it stay in `out`.
bool read_all(FILE *f, std::vector<uint8_t> &out)
{
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    return !std::ferror(f);
}

// Shows at most `max` bytes. With `max` 2, the bytes 1B 40 0A give "1B 40 ...", while 1B 40 alone
// gives "1B 40", its trailing space dropped.
std::string hex(const uint8_t *p, size_t n, size_t max)
{
    std::string s;
    // Two digits, the space and the terminating zero fill this exactly.
    char h[4];
    for (size_t i = 0; i < n && i < max; ++i) {
        std::snprintf(h, sizeof h, "%02X ", p[i]);
        s += h;
    }
    if (n > max)
        s += "...";
    else if (!s.empty())
        s.pop_back();
    return s;
}

// `i` counts from zero, the names from one. With three pictures both "out.png" and "out" give
// out-1.png to out-3.png; a single picture keeps the path just as typed, with or without a suffix.
std::string numbered(const std::string &path, size_t i, size_t count)
{
    if (count <= 1)
        return path;
    std::string base = path;
    // The suffix test is case-sensitive, and the size test keeps a path that is only ".png" from
    // leaving an empty base.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0)
        base.resize(base.size() - 4);
    return base + "-" + std::to_string(i + 1) + ".png";
}

// Length of the paper as a person measures it.
std::string paper_length(int dots)
{
    char s[64];
    std::snprintf(s, sizeof s, "%.1f mm", dots / zilt::render::kDotsPerMm);
    return s;
}

// Hands back the exit status for usage errors, so that main can print the message and leave in one
// statement.
int usage_error(const std::string &text)
{
    std::fprintf(stderr, "zilt-render: %s\nTry 'zilt-render --help'.\n", text.c_str());
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    zilt::render::Printer printer;
    std::string output, model, ppd;
    bool list = false;
    // Numbers above any character, so the options without a short letter cannot clash with the
    // letters getopt_long returns.
    enum { kReceipt = 1000, kLabel };
    static const option kOptions[] = {
        {"output", required_argument, nullptr, 'o'}, {"list", no_argument, nullptr, 'l'},
        {"model", required_argument, nullptr, 'm'},  {"ppd", required_argument, nullptr, 'p'},
        {"width", required_argument, nullptr, 'w'},  {"receipt", no_argument, nullptr, kReceipt},
        {"label", no_argument, nullptr, kLabel},     {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    // Silences getopt's own messages. Together with the leading colon of the option string, which
    // turns a missing value into ':' instead of '?', this lets usage_error word both cases.
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, argv, ":o:lm:p:w:h", kOptions, nullptr)) != -1) {
        long w = 0;
        switch (c) {
        case 'h':
            std::fputs(kUsage, stdout);
            return 0;
        case 'o': output = optarg; break;
        case 'l': list = true; break;
        case 'm': model = optarg; break;
        case 'p': ppd = optarg; break;
        case 'w':
            // Zero is refused, so a width given with -w always passes the nonzero test after the
            // model lookup. The upper bound also makes the cast to int lossless.
            if (!zilt::tools::parse_number(optarg, 1, 16384, &w))
                return usage_error(std::string("bad width \"") + optarg + "\" (1 to 16384 dots)");
            printer.width_dots = static_cast<int>(w);
            break;
        case kReceipt: printer.kind = zilt::render::StreamKind::Receipt; break;
        case kLabel: printer.kind = zilt::render::StreamKind::Label; break;
        // optind has already moved past the option at fault, hence the step back by one.
        case ':': return usage_error(std::string(argv[optind - 1]) + " needs a value");
        default: return usage_error(std::string("unknown option ") + argv[optind - 1]);
        }
    }
    if (argc - optind > 1)
        return usage_error("one input file only");
    // An empty name stands for an absent FILE and selects standard input, as "-" does.
    std::string input = optind < argc ? argv[optind] : "";
    // Kept aside because printer_from_model overwrites width_dots with the catalogue's width.
    int width = printer.width_dots;
    if (!ppd.empty() || !model.empty()) {
        std::string why;
        // When a PPD is given as well, its model name is looked up and the one from -m is not
        // used.
        if (!zilt::render::printer_from_model(model, ppd, printer, &why)) {
            std::fprintf(stderr, "zilt-render: %s\n", why.c_str());
            return 2;
        }
        if (width)
            printer.width_dots = width;   // -w wins over the model's width
    }

    std::vector<uint8_t> data;
    FILE *f = (input.empty() || input == "-") ? stdin : std::fopen(input.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "zilt-render: %s: %s\n", input.c_str(), std::strerror(errno));
        return 1;
    }
    // The result is held until the file is closed, so the error exit below does not leave it open.
    bool read_ok = read_all(f, data);
    if (f != stdin)
        std::fclose(f);
    if (!read_ok) {
        std::fprintf(stderr, "zilt-render: cannot read %s\n", input.empty() ? "standard input" : input.c_str());
        return 1;
    }

    // The pictures are made row by row as they are written.
    zilt::render::Result r = zilt::render::decode(data.data(), data.size(), printer, zilt::render::Ink::Rows);
    // Warnings and errors go to stderr, which keeps the listing and the summary on stdout fit for
    // piping.
    for (const std::string &w : r.warnings)
        std::fprintf(stderr, "zilt-render: warning: %s\n", w.c_str());
    // Command offsets and lengths index into `data`, so the input must stay unchanged until the
    // listing is done.
    if (list) {
        for (const auto &cmd : r.commands)
            std::printf("%08zx  %-26s %s\n", cmd.offset, hex(data.data() + cmd.offset, cmd.length, 8).c_str(), cmd.text.c_str());
    }
    // Pictures are written before r.ok is tested: whatever was decoded ahead of a fault in the
    // stream still reaches the disk.
    if (!output.empty()) {
        for (size_t i = 0; i < r.pictures.size(); ++i) {
            std::string why, path = numbered(output, i, r.pictures.size());
            const auto &pic = r.pictures[i];
            // The first failed write ends the run; pictures written before it stay.
            if (!zilt::render::write_png(pic, path, &why)) {
                std::fprintf(stderr, "zilt-render: %s\n", why.c_str());
                return 1;
            }
            std::fprintf(stderr, "zilt-render: wrote %s (%d x %d dots, %s of paper)\n", path.c_str(), pic.width, pic.height,
                         paper_length(pic.height).c_str());
        }
    }
    // The summary is for runs that asked for neither a listing nor a picture.
    if (!list && output.empty()) {
        std::printf("%s stream, %zu bytes, %zu commands\n", r.kind == zilt::render::StreamKind::Label ? "label" : "receipt",
                    data.size(), r.commands.size());
        for (const auto &p : r.pictures)
            std::printf("  picture %d x %d dots, %s of paper, %zu marks\n", p.width, p.height, paper_length(p.height).c_str(),
                        p.marks.size());
    }
    // Tested last, so a malformed stream still gets its listing, pictures or summary, and then
    // exit status 1.
    if (!r.ok) {
        std::fprintf(stderr, "zilt-render: %s\n", r.error.c_str());
        return 1;
    }
    return 0;
}
