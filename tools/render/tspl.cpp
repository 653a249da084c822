// TSPL label streams: SIZE, DIRECTION, REFERENCE, CLS, BITMAP and PRINT,
// one picture per label printed.
#include "escpos.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace zilt::render {
namespace {

// Largest label side in dots, and most labels pictured.
constexpr long kMaxLabelDots = 16384;
constexpr size_t kMaxLabels = 256;


// Settings and images carry over from one command to the next. The input is only pointed to, so it
// must outlive the decoding.
struct Tspl {
    const uint8_t *d;
    size_t n;
    Result &res;
    int width = 0, height = 0;   // dots
    int dir = 0, mirror = 0;
    int ref_x = 0, ref_y = 0;
    // Images placed since the last CLS. PRINT leaves them in place, so a second PRINT repeats the
    // label.
    std::vector<Block> blits{};
    uint64_t laid_dots = 0;      // dots of the labels pictured so far

    // Returns false so that a caller can report and stop in one statement. Pictures already
    // finished stay in the result.
    bool fail(size_t at, const std::string &cmd, const std::string &why)
    {
        res.ok = false;
        res.error_offset = at;
        res.error = fmt("offset %ld: ", static_cast<long>(at)) + cmd + ": " + why;
        return false;
    }

    // Numbers of a TSPL parameter list; "mm" and "dot" units are read as
    // written (8 dots per mm at 203 dpi).
    static std::vector<double> numbers(std::string_view s, bool *mm)
    {
        // Separators are not checked, and whatever cannot start a number is skipped: "80 mm,50 mm"
        // gives 80 and 50 with *mm set. The unit flag holds for the whole list.
        std::vector<double> v;
        *mm = false;
        size_t i = 0;
        while (i < s.size()) {
            if (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '.') {
                char *end = nullptr;
                // strtod needs a terminated string, which a view into the stream is not.
                std::string tok(s.substr(i, 32));
                double x = std::strtod(tok.c_str(), &end);
                size_t used = static_cast<size_t>(end - tok.c_str());
                // A lone "-" or "." converts to nothing; without this step the loop would stay on
                // it for good.
                if (used == 0) {
                    ++i;
                    continue;
                }
                // Any number must convert to int: NaN reads 0, the rest stays within 10^8.
                v.push_back(x == x ? std::clamp(x, -1e8, 1e8) : 0.0);
                i += used;
            } else {
                if (s.substr(i, 2) == "mm")
                    *mm = true;
                ++i;
            }
        }
        return v;
    }

    bool print(size_t at)
    {
        if (width <= 0 || height <= 0)
            return fail(at, "PRINT", "no label SIZE set");
        // Widened before multiplying, so that a large label cannot overflow int.
        uint64_t dots = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
        // Both limits are tested before anything is added, so a label over the limit leaves no
        // partial picture.
        if (res.pictures.size() >= kMaxLabels || laid_dots + dots > kMaxPictureDots)
            return fail(at, "PRINT", fmt("more than %ld labels or %ld dots of labels", static_cast<long>(kMaxLabels),
                                         static_cast<long>(kMaxPictureDots)));
        laid_dots += dots;
        // Each label gets its own sheet with its own list of blocks, so a later CLS or DIRECTION
        // does not change labels already printed. The image bits are shared, not copied.
        auto sheet = std::make_shared<Sheet>();
        sheet->width = width;
        sheet->height = height;
        // DIRECTION 1 turns the label by 180 degrees; mirror flips it left to right.
        sheet->flip_y = dir == 1;
        // A half turn flips both axes and mirroring flips x once more, so with both set the x
        // flips cancel and only flip_y remains.
        sheet->flip_x = (dir == 1) != (mirror == 1);
        for (const Block &b : blits)
            sheet->add(b);
        Picture pic;
        pic.width = width;
        pic.height = height;
        pic.sheet = std::move(sheet);
        res.pictures.push_back(std::move(pic));
        return true;
    }

    // Text commands end at the line's end, but BITMAP carries raw bytes and is measured by its own
    // parameters. The first failure stops the run.
    bool run()
    {
        size_t at = 0;
        while (at < n) {
            // Blank space and tabs between lines, as the filter sends them.
            if (d[at] == ' ' || d[at] == '\t' || d[at] == '\r' || d[at] == '\n') {
                ++at;
                continue;
            }
            size_t start = at;
            size_t eol = at;
            while (eol < n && d[eol] != '\n' && d[eol] != '\r')
                ++eol;
            std::string_view line(reinterpret_cast<const char *>(d + at), eol - at);
            // Without a space, find gives npos and the whole line is the keyword, as with CLS.
            auto kw = line.substr(0, line.find(' '));
            bool mm = false;
            if (kw == "BITMAP") {
                // BITMAP x,y,width,height,mode, then width*height raw bytes.
                size_t commas = 0, p = at;
                // Stops just past the fifth comma, where the raw bytes begin: after "BITMAP
                // 0,0,48,240,0," p is at the first image byte. A line end before that leaves the
                // count short.
                while (p < n && commas < 5) {
                    if (d[p] == ',')
                        ++commas;
                    else if (d[p] == '\r' || d[p] == '\n')
                        break;
                    ++p;
                }
                if (commas < 5)
                    return fail(start, "BITMAP", "parameters not complete");
                std::string_view params(reinterpret_cast<const char *>(d + at + 6), p - at - 6);
                auto v = numbers(params, &mm);
                // Only the sizes are bounded; x and y may be negative, which puts the image partly
                // or wholly off the label.
                if (v.size() < 5 || v[2] < 0 || v[3] < 0 || v[2] > kMaxLabelDots || v[3] > kMaxLabelDots)
                    return fail(start, "BITMAP", "bad parameters");
                int x = static_cast<int>(v[0]), y = static_cast<int>(v[1]);
                int wb = static_cast<int>(v[2]), h = static_cast<int>(v[3]), mode = static_cast<int>(v[4]);
                // The width is in bytes, not dots: 48 by 240 is 11520 bytes, for an image 384 dots
                // wide.
                size_t bytes = static_cast<size_t>(wb) * h;
                // Compares with what is left instead of adding to p, so the test cannot wrap.
                if (n - p < bytes)
                    return fail(start, "BITMAP", fmt("image data truncated (needs %ld bytes, %ld left)", static_cast<long>(bytes),
                                                     static_cast<long>(n - p)));
                if (wb > 0 && h > 0) {
                    Block b;
                    // The origin is applied as the image is read; a later REFERENCE does not move
                    // images already placed.
                    b.x = x + ref_x;
                    b.y = y + ref_y;
                    b.zero_prints = true;   // TSPL prints a dot for a 0 bit
                    b.blend = mode == 1 ? Blend::Or : mode == 2 ? Blend::Xor : Blend::Overwrite;
                    b.bits = std::make_shared<const Packed>(pack_rows(d + p, wb, h));
                    blits.push_back(std::move(b));
                }
                res.commands.push_back({start, p - start + bytes, fmt("BITMAP %ld,%ld  %ld bytes x %ld rows", x, y, wb, h) + fmt(" mode %ld", mode)});
                // Skips the image by its length, because its bytes may look like line ends or
                // commands.
                at = p + bytes;
                continue;
            }
            std::string text(line);
            // Listed before it is carried out, so a text command that fails still shows up, and
            // the unknown case below can mark this entry through back().
            res.commands.push_back({start, eol - start, text});
            auto v = numbers(line.substr(kw.size()), &mm);
            if (kw == "SIZE") {
                if (v.size() < 2 || v[0] <= 0 || v[1] <= 0 || v[0] * (mm ? 8 : 1) > kMaxLabelDots ||
                    v[1] * (mm ? 8 : 1) > kMaxLabelDots)
                    return fail(start, "SIZE", "bad label size");
                // Without a unit TSPL reads inches; the filter always sends mm.
                double scale = mm ? kDotsPerMm : 203.0;
                // Fractions of a dot are cut off: 2.5 inches is 507.5 dots and becomes 507.
                width = static_cast<int>(v[0] * scale);
                height = static_cast<int>(v[1] * scale);
            } else if (kw == "DIRECTION") {
                // A parameter left out goes back to 0 rather than keeping its earlier value.
                dir = v.size() > 0 ? static_cast<int>(v[0]) : 0;
                mirror = v.size() > 1 ? static_cast<int>(v[1]) : 0;
            } else if (kw == "REFERENCE") {
                ref_x = v.size() > 0 ? static_cast<int>(v[0]) : 0;
                ref_y = v.size() > 1 ? static_cast<int>(v[1]) : 0;
            } else if (kw == "CLS") {
                // Only the images go; size, direction and reference stay set.
                blits.clear();
            } else if (kw == "PRINT") {
                // PRINT without a number makes one label, and zero or less makes none. The loop
                // below stops at 64, so PRINT 100 gives 64 pictures without an error.
                int sets = v.size() > 0 ? std::max(0, static_cast<int>(v[0])) : 1;
                for (int i = 0; i < std::min(sets, 64); ++i)
                    if (!print(start))
                        return false;
            } else if (kw == "DENSITY" || kw == "OFFSET" || kw == "SET" || kw == "FEED" || kw == "SPEED" || kw == "GAP" ||
                       kw == "BLINE" || kw == "CODEPAGE" || kw == "HOME" || kw == "SHIFT") {
                // Setup without effect on the picture.
            } else {
                // An unknown command is marked in the listing but does not stop the decoding.
                res.commands.back().unknown = true;
                res.commands.back().text = "?? " + text;
            }
            // Leaves at on the line end, which the blank-space test at the top then skips.
            at = eol;
        }
        return true;
    }
};

} // namespace

void decode_tspl(const uint8_t *data, size_t size, Result &res)
{
    Tspl t{.d = data, .n = size, .res = res};
    // The return value is not needed, since fail() has already put the error in res. Success does
    // not set res.ok, so it keeps the value it came with.
    t.run();
}

} // namespace zilt::render
