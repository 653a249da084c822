// zilt-render: show what a printer stream puts on paper, as PNG pictures
// and as a command listing.
#include "decode.h"
#include "printer_lookup.h"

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
    "  -m, --model NAME     printer model as in the catalogue (\"ZILT GX12\"): width,\n"
    "                       class and raster form\n"
    "  -p, --ppd FILE       take the model from a PPD's *ModelName\n"
    "  -w, --width DOTS     paper width in dots (default: the model's, else the\n"
    "                       widest image in the stream, at least 384)\n"
    "      --receipt, --label  read the stream as ESC/POS or as TSPL (default: by content)\n"
    "  -h, --help           this text\n"
    "\n"
    "Exit status: 0 decoded, 1 malformed or truncated stream, 2 usage error.\n";

bool read_all(FILE *f, std::vector<uint8_t> &out)
{
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    return !std::ferror(f);
}

std::string hex(const uint8_t *p, size_t n, size_t max)
{
    std::string s;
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

std::string numbered(const std::string &path, size_t i, size_t count)
{
    if (count <= 1)
        return path;
    std::string base = path;
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0)
        base.resize(base.size() - 4);
    return base + "-" + std::to_string(i + 1) + ".png";
}

} // namespace

int main(int argc, char **argv)
{
    zilt::render::Printer printer;
    std::string output, input, model, ppd;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char *opt) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zilt-render: %s needs a value\n%s", opt, kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "-o" || a == "--output") {
            output = value("--output");
        } else if (a == "-l" || a == "--list") {
            list = true;
        } else if (a == "-m" || a == "--model") {
            model = value("--model");
        } else if (a == "-p" || a == "--ppd") {
            ppd = value("--ppd");
        } else if (a == "-w" || a == "--width") {
            std::string v = value("--width");
            char *end = nullptr;
            long w = std::strtol(v.c_str(), &end, 10);
            if (*end || w <= 0 || w > 16384) {
                std::fprintf(stderr, "zilt-render: bad width \"%s\" (1 to 16384 dots)\n", v.c_str());
                return 2;
            }
            printer.width_dots = static_cast<int>(w);
        } else if (a == "--receipt") {
            printer.kind = zilt::render::StreamKind::Receipt;
        } else if (a == "--label") {
            printer.kind = zilt::render::StreamKind::Label;
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "zilt-render: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        } else if (input.empty()) {
            input = a;
        } else {
            std::fprintf(stderr, "zilt-render: one input file only\n");
            return 2;
        }
    }
    if (!ppd.empty() || !model.empty()) {
        std::string why;
        if (!zilt::render::printer_from_model(model, ppd, printer, &why)) {
            std::fprintf(stderr, "zilt-render: %s\n", why.c_str());
            return 2;
        }
    }

    std::vector<uint8_t> data;
    FILE *f = (input.empty() || input == "-") ? stdin : std::fopen(input.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "zilt-render: %s: %s\n", input.c_str(), std::strerror(errno));
        return 1;
    }
    bool read_ok = read_all(f, data);
    if (f != stdin)
        std::fclose(f);
    if (!read_ok) {
        std::fprintf(stderr, "zilt-render: cannot read %s\n", input.empty() ? "standard input" : input.c_str());
        return 1;
    }

    zilt::render::Result r = zilt::render::decode(data.data(), data.size(), printer);
    if (list) {
        for (const auto &c : r.commands)
            std::printf("%08zx  %-26s %s\n", c.offset, hex(data.data() + c.offset, c.length, 8).c_str(),
                        c.text.c_str());
    }
    if (!output.empty()) {
        for (size_t i = 0; i < r.pictures.size(); ++i) {
            std::string why, path = numbered(output, i, r.pictures.size());
            if (!zilt::render::write_png(r.pictures[i], path, &why)) {
                std::fprintf(stderr, "zilt-render: %s\n", why.c_str());
                return 1;
            }
            std::fprintf(stderr, "zilt-render: wrote %s (%d x %d dots)\n", path.c_str(), r.pictures[i].width, r.pictures[i].height);
        }
    }
    if (!list && output.empty()) {
        std::printf("%s stream, %zu bytes, %zu commands\n", r.kind == zilt::render::StreamKind::Label ? "label" : "receipt",
                    data.size(), r.commands.size());
        for (const auto &p : r.pictures)
            std::printf("  picture %d x %d dots, %zu marks\n", p.width, p.height, p.marks.size());
    }
    if (!r.ok) {
        std::fprintf(stderr, "zilt-render: %s\n", r.error.c_str());
        return 1;
    }
    return 0;
}
