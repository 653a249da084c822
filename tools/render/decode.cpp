// Decoder of zilt printer streams (ESC/POS receipts, TSPL labels).
#include "decode.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace zilt::render {
namespace {

// Longest strip of paper laid out, and largest label side, in dots: enough
// for several metres of receipt, small enough to stay in memory.
constexpr long kMaxPaperRows = 1L << 20;
constexpr long kMaxLabelDots = 16384;
// Most dots laid out for one stream, all pictures together, and most labels
// pictured: a hostile stream must not make the decoder take gigabytes.
constexpr uint64_t kMaxPictureDots = 1ULL << 28;
constexpr size_t kMaxLabels = 256;
constexpr int kDefaultWidth = 384;
// The model whose page-mode area command carries an extra zero byte.
constexpr uint32_t kPaddedPageAreaModel = 0x1102;

std::string fmt(const char *f, long a = 0, long b = 0, long c = 0, long d = 0)
{
    char s[160];
    std::snprintf(s, sizeof s, f, a, b, c, d);
    return s;
}

std::string chr(uint8_t c) { return std::isprint(c) ? std::string(1, static_cast<char>(c)) : fmt("\\x%02lX", c); }

std::string hex_bytes(const uint8_t *p, size_t n)
{
    std::string s;
    char h[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(h, sizeof h, i ? " %02X" : "%02X", p[i]);
        s += h;
    }
    return s;
}

// A block of image rows placed on the paper.
struct Blit {
    long y;
    int x;
    int xbytes;
    int rows;
    size_t data;      // offset of the first image byte in the stream
    bool invert;      // TSPL: a 0 bit prints
    int mode;         // TSPL BITMAP mode: 0 overwrite, 1 OR, 2 XOR
};

// ---------------------------------------------------------------- ESC/POS

struct EscPos {
    const uint8_t *d;
    size_t n;
    const Printer &pr;
    Result &res;
    std::vector<Blit> blits{};
    long y = 0;
    int left_margin = 0;
    int justify = 0;
    int area_width = 0;   // GS W, dots
    int line_spacing = 30;
    int widest = 0;

    size_t left(size_t at) const { return n - at; }

    void list(size_t at, size_t len, std::string text, bool unknown = false)
    {
        res.commands.push_back({at, len, std::move(text), unknown});
    }
    bool fail(size_t at, const std::string &cmd, const std::string &why)
    {
        res.ok = false;
        res.error_offset = at;
        res.error = fmt("offset %ld: ", static_cast<long>(at)) + cmd + ": " + why;
        return false;
    }
    bool need(size_t at, size_t len, const std::string &cmd)
    {
        if (left(at) >= len)
            return true;
        return fail(at, cmd, fmt("truncated (needs %ld bytes, %ld left)", static_cast<long>(len), static_cast<long>(left(at))));
    }
    void mark(MarkKind k, std::string label, int bw = 0, int bh = 0, int bx = 0)
    {
        res.pictures[0].marks.push_back({static_cast<int>(y), k, std::move(label), bw, bh, bx});
    }
    bool feed(long rows, size_t at, const std::string &cmd)
    {
        y += rows;
        if (y > kMaxPaperRows)
            return fail(at, cmd, fmt("paper longer than %ld dots", kMaxPaperRows));
        return true;
    }
    // Horizontal start of an image of w dots under the current justification.
    int place(int w) const
    {
        int width = pr.width_dots ? pr.width_dots : std::max(widest, kDefaultWidth);
        int room = std::max(0, width - left_margin - w);
        return left_margin + (justify == 1 ? room / 2 : justify == 2 ? room : 0);
    }
    bool image(size_t at, size_t hdr, int xbytes, long rows, const std::string &cmd)
    {
        uint64_t bytes = static_cast<uint64_t>(xbytes) * static_cast<uint64_t>(rows);
        if (left(at + hdr) < bytes)
            return fail(at, cmd, fmt("image data truncated (needs %ld bytes, %ld left)", static_cast<long>(bytes),
                                     static_cast<long>(left(at + hdr))));
        widest = std::max(widest, xbytes * 8);
        blits.push_back({y, place(xbytes * 8), xbytes, static_cast<int>(rows), at + hdr, false, 0});
        return feed(rows, at, cmd);
    }

    // Decode one command at `at`; returns its length or 0 on failure.
    size_t step(size_t at);
    bool run()
    {
        res.pictures.resize(1);
        for (size_t at = 0; at < n;) {
            size_t len = step(at);
            if (len == 0)
                return false;
            at += len;
        }
        return true;
    }
};

struct Fixed {
    uint8_t a, b;      // first two bytes (b = 0xFF: any)
    uint8_t len;
    const char *name;
};

// Commands of a fixed length listed by name only; their effect on paper is
// not drawn.
constexpr Fixed kFixed[] = {
    {0x1B, 0x40, 2, "ESC @ initialise printer"},
    {0x1B, 0x21, 3, "ESC ! print mode"},
    {0x1B, 0x2D, 3, "ESC - underline"},
    {0x1B, 0x45, 3, "ESC E emphasis"},
    {0x1B, 0x47, 3, "ESC G double strike"},
    {0x1B, 0x4D, 3, "ESC M character font / card reader mode"},
    {0x1B, 0x3C, 2, "ESC < return home"},
    {0x1B, 0x55, 3, "ESC U unidirectional printing"},
    {0x1B, 0x52, 3, "ESC R international character set"},
    {0x1B, 0x74, 3, "ESC t code table"},
    {0x1B, 0x7B, 3, "ESC { upside-down"},
    {0x1B, 0x56, 3, "ESC V 90 degree rotation"},
    {0x1B, 0x20, 3, "ESC SP character right spacing"},
    {0x1B, 0x25, 3, "ESC % user-defined characters"},
    {0x1B, 0x3F, 3, "ESC ? cancel user-defined character"},
    {0x1B, 0x32, 2, "ESC 2 default line spacing"},
    {0x1B, 0x24, 4, "ESC $ absolute position"},
    {0x1B, 0x5C, 4, "ESC \\ relative position"},
    {0x1B, 0x4C, 2, "ESC L page mode"},
    {0x1B, 0x53, 2, "ESC S standard mode"},
    {0x1B, 0x54, 3, "ESC T page mode direction"},
    {0x1B, 0x3D, 3, "ESC = select peripheral"},
    {0x1B, 0x63, 4, "ESC c paper sensor / panel"},
    {0x1B, 0x69, 2, "ESC i partial cut"},
    {0x1B, 0x6D, 2, "ESC m partial cut"},
    {0x1B, 0x72, 3, "ESC r print colour"},
    {0x1B, 0x75, 2, "ESC u peripheral status"},
    {0x1B, 0x76, 2, "ESC v paper sensor status"},
    {0x1B, 0x4B, 3, "ESC K reverse feed"},
    {0x1B, 0x65, 3, "ESC e reverse feed lines"},
    {0x1B, 0x0C, 2, "ESC FF print data in page mode"},
    {0x1D, 0x21, 3, "GS ! character size"},
    {0x1D, 0x42, 3, "GS B reverse print"},
    {0x1D, 0x48, 3, "GS H HRI position"},
    {0x1D, 0x66, 3, "GS f HRI font"},
    {0x1D, 0x68, 3, "GS h bar code height"},
    {0x1D, 0x77, 3, "GS w bar code width"},
    {0x1D, 0x50, 4, "GS P motion units"},
    {0x1D, 0x24, 4, "GS $ absolute vertical position"},
    {0x1D, 0x5C, 4, "GS \\ relative vertical position"},
    {0x1D, 0x2F, 3, "GS / print downloaded bit image"},
    {0x1D, 0x3A, 2, "GS : macro definition"},
    {0x1D, 0x5E, 5, "GS ^ execute macro"},
    {0x1D, 0x54, 3, "GS T set print position to line start"},
    {0x1D, 0x61, 3, "GS a automatic status back"},
    {0x1D, 0x72, 3, "GS r transmit status"},
    {0x1D, 0x49, 3, "GS I transmit printer ID"},
    {0x1D, 0x45, 3, "GS E print density"},
    {0x1D, 0x62, 3, "GS b smoothing"},
    {0x1D, 0x7C, 3, "GS | print density"},
    {0x1D, 0x0C, 2, "GS FF feed label to print start"},
    {0x1D, 0x3C, 2, "GS < initialise mechanism"},
    {0x1D, 0x41, 4, "GS A adjust label position"},
    {0x10, 0x04, 3, "DLE EOT real-time status"},
    {0x10, 0x05, 3, "DLE ENQ real-time request"},
    {0x1C, 0x70, 4, "FS p print NV bit image"},
    {0x1C, 0x21, 3, "FS ! Kanji print mode"},
    {0x1C, 0x26, 2, "FS & Kanji mode on"},
    {0x1C, 0x2E, 2, "FS . Kanji mode off"},
    {0x1C, 0x2D, 3, "FS - Kanji underline"},
    {0x1C, 0x53, 4, "FS S Kanji spacing"},
    {0x1C, 0x57, 3, "FS W Kanji quadruple size"},
    {0x1C, 0x43, 3, "FS C Kanji code system"},
};

size_t EscPos::step(size_t at)
{
    const uint8_t *p = d + at;
    size_t rest = left(at);
    uint8_t c = p[0];
    uint8_t c1 = rest > 1 ? p[1] : 0;

    switch (c) {
    case 0x0C:
        list(at, 1, "FF print and return to standard mode");
        mark(MarkKind::Action, "NEXT TICKET");
        return 1;
    case 0x0A:
        list(at, 1, "LF print and line feed");
        return feed(line_spacing, at, "LF") ? 1 : 0;
    case 0x0D:
        list(at, 1, "CR carriage return");
        return 1;
    case 0x09:
        list(at, 1, "HT horizontal tab");
        return 1;
    case 0x18:
        list(at, 1, "CAN cancel page data");
        return 1;
    default:
        break;
    }
    if (c == 0x04) {
        list(at, 1, "EOT leave card reader mode");
        return 1;
    }
    if (c == 0x1E && rest >= 3) {
        list(at, 3, "RS USB control " + hex_bytes(p, 3));
        return 3;
    }
    if (c == 0x7E && rest >= 3 && p[1] == 0x04 && p[2] == 0x7E) {
        list(at, 3, "~ EOT ~ leave smart card mode");
        return 3;
    }
    if (c >= 0x20 && c < 0x7F) {
        size_t len = 1;
        while (len < rest && p[len] >= 0x20 && p[len] < 0x7F)
            ++len;
        list(at, len, "text \"" + std::string(reinterpret_cast<const char *>(p), len) + "\"");
        mark(MarkKind::Action, "TEXT");
        return len;
    }
    if ((c == 0x1B || c == 0x1D || c == 0x10 || c == 0x1C) && rest < 2) {
        fail(at, hex_bytes(p, 1), "truncated command");
        return 0;
    }

    // Commands the filter sends, and the others that change the paper.
    if (c == 0x1B && c1 == 0x4A) {
        if (!need(at, 3, "ESC J"))
            return 0;
        list(at, 3, fmt("ESC J %ld", p[2]));
        return feed(p[2], at, "ESC J") ? 3 : 0;
    }
    if (c == 0x1B && c1 == 0x64) {
        if (!need(at, 3, "ESC d"))
            return 0;
        list(at, 3, fmt("ESC d %ld lines", p[2]));
        return feed(static_cast<long>(p[2]) * line_spacing, at, "ESC d") ? 3 : 0;
    }
    if (c == 0x1B && c1 == 0x33) {
        if (!need(at, 3, "ESC 3"))
            return 0;
        line_spacing = p[2];
        list(at, 3, fmt("ESC 3 line spacing %ld", p[2]));
        return 3;
    }
    if (c == 0x1B && c1 == 0x61) {
        if (!need(at, 3, "ESC a"))
            return 0;
        int n = p[2] >= '0' ? p[2] - '0' : p[2];
        if (n >= 0 && n <= 2)
            justify = n;
        static const char *const names[] = {"left", "centre", "right"};
        list(at, 3, fmt("ESC a %ld ", p[2]) + (n >= 0 && n <= 2 ? names[n] : "?"));
        mark(MarkKind::Action, n == 1 ? "JUSTIFY C" : n == 2 ? "JUSTIFY R" : "JUSTIFY L");
        return 3;
    }
    if (c == 0x1B && c1 == 0x70) {
        if (!need(at, 5, "ESC p"))
            return 0;
        int pin = p[2] >= '0' ? p[2] - '0' : p[2];
        list(at, 5, fmt("ESC p pin %ld on %ld off %ld", p[2], p[3], p[4]));
        mark(MarkKind::Action, fmt("DRAWER %ld", pin));
        return 5;
    }
    if (c == 0x1B && c1 == 0x28 && rest > 2 && p[2] == 0x41) {
        if (!need(at, 5, "ESC ( A"))
            return 0;
        size_t len = 5 + p[3] + 256u * p[4];
        if (!need(at, len, "ESC ( A"))
            return 0;
        if (len == 10 && p[5] == 0x61 && p[6] == 0x64) {
            list(at, len, fmt("ESC ( A beep %ld times, on %ld off %ld", p[7], p[8], p[9]));
            mark(MarkKind::Action, fmt("BEEP %ld", p[7]));
        } else {
            list(at, len, fmt("ESC ( A beeper, %ld parameter bytes", static_cast<long>(len - 5)));
        }
        return len;
    }
    if (c == 0x1B && c1 == 0x2A) {
        if (rest > 2 && p[2] == 0x62) {
            // GX12/GX19 raster rows after GS W.
            if (!need(at, 5, "ESC * b"))
                return 0;
            long rows = p[3] + 256L * p[4];
            if (area_width <= 0 || area_width % 8) {
                fail(at, "ESC * b", fmt("no print area width set (GS W %ld)", area_width));
                return 0;
            }
            list(at, 5 + static_cast<size_t>(area_width / 8) * rows, fmt("ESC * b  %ld bytes x %ld rows", area_width / 8, rows));
            return image(at, 5, area_width / 8, rows, "ESC * b") ? 5 + static_cast<size_t>(area_width / 8) * rows : 0;
        }
        if (!need(at, 5, "ESC *"))
            return 0;
        int m = p[2];
        long dots = p[3] + 256L * p[4];
        // Triple density has 3 bytes a column; double density twice the columns.
        size_t len = 5 + static_cast<size_t>(dots) * (m == 33 ? 3 : 1) * (m % 2 ? 2 : 1);
        if (!need(at, len, "ESC *"))
            return 0;
        list(at, len, fmt("ESC * bit image m=%ld %ld columns", m, dots));
        return len;
    }
    if (c == 0x1B && c1 == 0x44) {
        size_t len = 2;
        while (len < rest && p[len] != 0)
            ++len;
        if (len >= rest) {
            fail(at, "ESC D", "tab positions not terminated");
            return 0;
        }
        list(at, len + 1, fmt("ESC D %ld tab positions", static_cast<long>(len - 2)));
        return len + 1;
    }
    if (c == 0x1B && c1 == 0x26) {
        // ESC & y c1 c2 x, then y * x bytes of dot columns.
        if (!need(at, 6, "ESC &"))
            return 0;
        size_t len = 6 + static_cast<size_t>(p[2]) * p[5];
        if (!need(at, len, "ESC &"))
            return 0;
        list(at, len, fmt("ESC & define characters %ld to %ld, %ld columns", p[3], p[4], p[5]));
        return len;
    }
    if (c == 0x1D && c1 == 0x76) {
        if (!need(at, 8, "GS v 0"))
            return 0;
        int xbytes = p[4] + 256 * p[5];
        long rows = p[6] + 256L * p[7];
        size_t len = 8 + static_cast<size_t>(xbytes) * rows;
        list(at, std::min(len, rest), fmt("GS v 0  m=%ld %ld bytes x %ld rows", p[3], xbytes, rows));
        return image(at, 8, xbytes, rows, "GS v 0") ? len : 0;
    }
    if (c == 0x1D && c1 == 0x57) {
        if (!need(at, 4, "GS W"))
            return 0;
        area_width = p[2] + 256 * p[3];
        list(at, 4, fmt("GS W print area width %ld dots", area_width));
        return 4;
    }
    if (c == 0x1D && c1 == 0x4C) {
        if (!need(at, 4, "GS L"))
            return 0;
        left_margin = p[2] + 256 * p[3];
        list(at, 4, fmt("GS L left margin %ld dots", left_margin));
        return 4;
    }
    if (c == 0x1D && c1 == 0x56) {
        if (!need(at, 3, "GS V"))
            return 0;
        int m = p[2];
        bool with_feed = m == 65 || m == 66 || m == 97 || m == 98 || m == 103 || m == 104;
        size_t len = with_feed ? 4 : 3;
        if (!need(at, len, "GS V"))
            return 0;
        bool partial = (m == 1 || m == 49 || m == 66 || m == 98 || m == 104);
        if (with_feed) {
            list(at, 4, fmt("GS V %ld ", m) + (partial ? "partial" : "full") + fmt(" cut, feed %ld", p[3]));
            if (!feed(p[3], at, "GS V"))
                return 0;
        } else {
            list(at, 3, fmt("GS V %ld ", m) + (partial ? "partial cut" : "full cut"));
        }
        mark(partial ? MarkKind::PartialCut : MarkKind::FullCut, partial ? "PARTIAL CUT" : "CUT");
        return len;
    }
    if (c == 0x1D && c1 == 0x28) {
        if (!need(at, 5, "GS ("))
            return 0;
        uint8_t fnc = p[2];
        size_t len = 5 + p[3] + 256u * p[4];
        if (!need(at, len, "GS ( " + chr(fnc)))
            return 0;
        if (fnc == 'Q') {
            // Drawing: the count is the data alone, the function byte comes on top.
            if (!need(at, len + 1, "GS ( Q"))
                return 0;
            list(at, len + 1, fmt(p[5] == 0x30 ? "GS ( Q draw line, %ld bytes" : "GS ( Q draw rectangle, %ld bytes", static_cast<long>(len - 5)));
            return len + 1;
        }
        if (fnc == 'K' && len == 7 && (p[5] == 0x31 || p[5] == 0x32)) {
            bool speed = p[5] == 0x32;
            list(at, 7, fmt(speed ? "GS ( K print speed %ld" : "GS ( K print density %ld", p[6]));
            mark(MarkKind::Action, fmt(speed ? "SPEED %ld" : "DENSITY %ld", p[6]));
            return 7;
        }
        if (fnc == 'L' && len == 11 && p[5] == 0x30 && p[6] == 0x45) {
            list(at, 11, "GS ( L print NV graphics key " + chr(p[7]) + chr(p[8]) + fmt(" scale %ldx%ld", p[9], p[10]));
            int sx = std::max<int>(1, p[9]), sy = std::max<int>(1, p[10]);
            int w = kLogoBoxWidth * sx, h = kLogoBoxHeight * sy;
            mark(MarkKind::Action, "LOGO " + chr(p[7]) + chr(p[8]), w, h, place(w));
            return feed(h, at, "GS ( L") ? 11 : 0;
        }
        list(at, len, "GS ( " + chr(fnc) + fmt(" fn=%ld, %ld parameter bytes", len > 5 ? p[5] : 0, static_cast<long>(len - 5)));
        return len;
    }
    if ((c == 0x1B || c == 0x1C) && c1 == 0x28) {
        const char *name = c == 0x1B ? "ESC (" : "FS (";
        if (!need(at, 5, name))
            return 0;
        size_t len = 5 + p[3] + 256u * p[4];
        if (!need(at, len, name))
            return 0;
        list(at, len, std::string(name) + " " + chr(p[2]) + fmt(" fn=%ld, %ld parameter bytes", len > 5 ? p[5] : 0, static_cast<long>(len - 5)));
        return len;
    }
    if (c == 0x1D && c1 == 0x38 && rest > 2 && p[2] == 0x4C) {
        if (!need(at, 7, "GS 8 L"))
            return 0;
        uint64_t count = p[3] + (uint64_t(p[4]) << 8) + (uint64_t(p[5]) << 16) + (uint64_t(p[6]) << 24);
        if (!need(at, 7 + count, "GS 8 L"))
            return 0;
        list(at, 7 + count, fmt("GS 8 L graphics data, %ld parameter bytes", static_cast<long>(count)));
        return 7 + count;
    }
    if (c == 0x1D && c1 == 0x2A) {
        if (!need(at, 4, "GS *"))
            return 0;
        size_t len = 4 + static_cast<size_t>(p[2]) * p[3] * 8;
        if (!need(at, len, "GS *"))
            return 0;
        list(at, len, fmt("GS * define downloaded bit image %ldx%ld", p[2], p[3]));
        return len;
    }
    if (c == 0x1D && c1 == 0x6B) {
        if (!need(at, 3, "GS k"))
            return 0;
        int m = p[2];
        if (m <= 6) {
            size_t len = 3;
            while (len < rest && p[len] != 0)
                ++len;
            if (len >= rest) {
                fail(at, "GS k", "bar code data not terminated");
                return 0;
            }
            list(at, len + 1, fmt("GS k bar code system %ld, %ld characters", m, static_cast<long>(len - 3)));
            mark(MarkKind::Action, "BARCODE");
            return len + 1;
        }
        if (!need(at, 4, "GS k"))
            return 0;
        size_t len = 4 + p[3];
        if (!need(at, len, "GS k"))
            return 0;
        list(at, len, fmt("GS k bar code system %ld, %ld characters", m, p[3]));
        mark(MarkKind::Action, "BARCODE");
        return len;
    }
    if (c == 0x1B && c1 == 0x4D && rest > 2 && p[2] == 0x53) {
        // Encrypted head frame: ESC M S 00 len STX body ETX check, len = body + 3.
        if (!need(at, 6, "ESC M S"))
            return 0;
        size_t len = p[4] + 5u;
        if (len < 8) {
            fail(at, "ESC M S", "frame length too small");
            return 0;
        }
        if (!need(at, len, "ESC M S"))
            return 0;
        list(at, len, fmt("ESC M S encrypted head frame, %ld body bytes", static_cast<long>(len - 8)));
        return len;
    }
    if (c == 0x1B && c1 == 0x4E) {
        // Smart card: ESC N alone, ESC N n, or an APDU frame ESC N 13|15 00 00 len ...
        if (rest > 2 && (p[2] == 0x13 || p[2] == 0x15)) {
            if (!need(at, 6, "ESC N"))
                return 0;
            size_t len = 6u + p[5];
            if (!need(at, len, "ESC N"))
                return 0;
            list(at, len, fmt("ESC N smart card frame, %ld bytes", static_cast<long>(len)));
            return len;
        }
        if (rest < 3 || p[2] == 0x1B || p[2] == 0x1D || p[2] == 0x1C) {
            list(at, 2, "ESC N smart card read mode");
            return 2;
        }
        list(at, 3, fmt("ESC N %ld smart card operating mode", p[2]));
        return 3;
    }
    if (c == 0x1B && c1 == 0x57) {
        // Page-mode print area; one model takes a zero byte before the numbers.
        size_t len = pr.model_id == kPaddedPageAreaModel ? 11 : 10;
        if (!need(at, len, "ESC W"))
            return 0;
        const uint8_t *v = p + len - 8;
        list(at, len, fmt("ESC W page mode area x=%ld y=%ld w=%ld h=%ld", v[0] + 256 * v[1], v[2] + 256 * v[3], v[4] + 256 * v[5],
                          v[6] + 256 * v[7]));
        return len;
    }
    if (c == 0x1B && c1 == 0x23) {
        if (!need(at, 5, "ESC #"))
            return 0;
        list(at, 5, "ESC # version request " + hex_bytes(p + 2, 3));
        return 5;
    }
    if (c == 0x1C && c1 == 0x67) {
        // FS g 1: write NV user memory (10 + count bytes); FS g 2: read it.
        if (!need(at, 10, "FS g"))
            return 0;
        size_t count = p[8] + 256u * p[9];
        size_t len = p[2] == 0x31 ? 10 + count : 10;
        if (!need(at, len, "FS g"))
            return 0;
        list(at, len, fmt(p[2] == 0x31 ? "FS g 1 write %ld bytes of NV user memory" : "FS g 2 read %ld bytes of NV user memory",
                          static_cast<long>(count)));
        return len;
    }
    if (c == 0x10 && c1 == 0x14) {
        if (!need(at, 3, "DLE DC4"))
            return 0;
        size_t len = p[2] == 8 ? 10 : p[2] == 7 ? 4 : 5;
        if (!need(at, len, "DLE DC4"))
            return 0;
        list(at, len, fmt("DLE DC4 fn=%ld real-time command", p[2]));
        if (p[2] == 1)
            mark(MarkKind::Action, fmt("DRAWER %ld", rest > 3 ? p[3] : 0));
        return len;
    }
    if (c == 0x1C && c1 == 0x71) {
        // FS q n, then per image xL xH yL yH and x*y*8 bytes.
        if (!need(at, 3, "FS q"))
            return 0;
        size_t len = 3;
        for (int i = 0; i < p[2]; ++i) {
            if (!need(at, len + 4, "FS q"))
                return 0;
            size_t x = p[len] + 256u * p[len + 1], yy = p[len + 2] + 256u * p[len + 3];
            len += 4 + x * yy * 8;
            if (!need(at, len, "FS q"))
                return 0;
        }
        list(at, len, fmt("FS q define %ld NV bit images", p[2]));
        return len;
    }
    for (const Fixed &f : kFixed) {
        if (c == f.a && c1 == f.b) {
            if (!need(at, f.len, f.name))
                return 0;
            list(at, f.len, std::string(f.name) + (f.len > 2 ? " " + hex_bytes(p + 2, f.len - 2) : ""));
            return f.len;
        }
    }
    if (c == 0x1B || c == 0x1D || c == 0x10 || c == 0x1C) {
        list(at, 2, "?? unknown command " + hex_bytes(p, 2), true);
        return 2;
    }
    list(at, 1, "?? unknown byte " + hex_bytes(p, 1), true);
    return 1;
}

// ------------------------------------------------------------------- TSPL

struct Tspl {
    const uint8_t *d;
    size_t n;
    Result &res;
    int width = 0, height = 0;   // dots
    int dir = 0, mirror = 0;
    int ref_x = 0, ref_y = 0;
    std::vector<Blit> blits{};
    uint64_t laid_dots = 0;      // dots of the labels pictured so far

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
        std::vector<double> v;
        *mm = false;
        size_t i = 0;
        while (i < s.size()) {
            if (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '.') {
                char *end = nullptr;
                std::string tok(s.substr(i, 32));
                double x = std::strtod(tok.c_str(), &end);
                size_t used = static_cast<size_t>(end - tok.c_str());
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
        uint64_t dots = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
        if (res.pictures.size() >= kMaxLabels || laid_dots + dots > kMaxPictureDots)
            return fail(at, "PRINT", fmt("more than %ld labels or %ld dots of labels", static_cast<long>(kMaxLabels),
                                         static_cast<long>(kMaxPictureDots)));
        laid_dots += dots;
        Picture pic;
        pic.width = width;
        pic.height = height;
        pic.ink.assign(static_cast<size_t>(width) * height, 0);
        for (const Blit &b : blits) {
            for (int r = 0; r < b.rows; ++r) {
                for (int xb = 0; xb < b.xbytes; ++xb) {
                    uint8_t byte = d[b.data + static_cast<size_t>(r) * b.xbytes + xb];
                    for (int bit = 0; bit < 8; ++bit) {
                        long x = b.x + xb * 8 + bit, yy = b.y + r;
                        if (x < 0 || yy < 0 || x >= width || yy >= height)
                            continue;
                        bool dot = ((byte >> (7 - bit)) & 1) == 0;  // a 0 bit prints
                        uint8_t &px = pic.ink[static_cast<size_t>(yy) * width + x];
                        px = b.mode == 1 ? (px | dot) : b.mode == 2 ? (px ^ dot) : dot;
                    }
                }
            }
        }
        // DIRECTION 1 turns the label by 180 degrees; mirror flips it left to right.
        if (dir == 1)
            std::reverse(pic.ink.begin(), pic.ink.end());
        if (mirror == 1)
            for (int r = 0; r < height; ++r)
                std::reverse(pic.ink.begin() + static_cast<long>(r) * width, pic.ink.begin() + static_cast<long>(r + 1) * width);
        res.pictures.push_back(std::move(pic));
        return true;
    }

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
            auto kw = line.substr(0, line.find(' '));
            bool mm = false;
            if (kw == "BITMAP") {
                // BITMAP x,y,width,height,mode, then width*height raw bytes.
                size_t commas = 0, p = at;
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
                if (v.size() < 5 || v[2] < 0 || v[3] < 0 || v[2] > kMaxLabelDots || v[3] > kMaxLabelDots)
                    return fail(start, "BITMAP", "bad parameters");
                int x = static_cast<int>(v[0]), y = static_cast<int>(v[1]);
                int wb = static_cast<int>(v[2]), h = static_cast<int>(v[3]), mode = static_cast<int>(v[4]);
                size_t bytes = static_cast<size_t>(wb) * h;
                if (n - p < bytes)
                    return fail(start, "BITMAP", fmt("image data truncated (needs %ld bytes, %ld left)", static_cast<long>(bytes),
                                                     static_cast<long>(n - p)));
                blits.push_back({y + ref_y, x + ref_x, wb, h, p, true, mode});
                res.commands.push_back({start, p - start + bytes, fmt("BITMAP %ld,%ld  %ld bytes x %ld rows", x, y, wb, h) + fmt(" mode %ld", mode)});
                at = p + bytes;
                continue;
            }
            std::string text(line);
            res.commands.push_back({start, eol - start, text});
            auto v = numbers(line.substr(kw.size()), &mm);
            if (kw == "SIZE") {
                if (v.size() < 2 || v[0] <= 0 || v[1] <= 0 || v[0] * (mm ? 8 : 1) > kMaxLabelDots ||
                    v[1] * (mm ? 8 : 1) > kMaxLabelDots)
                    return fail(start, "SIZE", "bad label size");
                // Without a unit TSPL reads inches; the filter always sends mm.
                double scale = mm ? 8.0 : 203.0;
                width = static_cast<int>(v[0] * scale);
                height = static_cast<int>(v[1] * scale);
            } else if (kw == "DIRECTION") {
                dir = v.size() > 0 ? static_cast<int>(v[0]) : 0;
                mirror = v.size() > 1 ? static_cast<int>(v[1]) : 0;
            } else if (kw == "REFERENCE") {
                ref_x = v.size() > 0 ? static_cast<int>(v[0]) : 0;
                ref_y = v.size() > 1 ? static_cast<int>(v[1]) : 0;
            } else if (kw == "CLS") {
                blits.clear();
            } else if (kw == "PRINT") {
                int sets = v.size() > 0 ? std::max(0, static_cast<int>(v[0])) : 1;
                for (int i = 0; i < std::min(sets, 64); ++i)
                    if (!print(start))
                        return false;
            } else if (kw == "DENSITY" || kw == "OFFSET" || kw == "SET" || kw == "FEED" || kw == "SPEED" || kw == "GAP" ||
                       kw == "BLINE" || kw == "CODEPAGE" || kw == "HOME" || kw == "SHIFT") {
                // Setup without effect on the picture.
            } else {
                res.commands.back().unknown = true;
                res.commands.back().text = "?? " + text;
            }
            at = eol;
        }
        return true;
    }
};

void lay_out_receipt(EscPos &e, const Printer &pr, Result &res)
{
    Picture &pic = res.pictures[0];
    pic.width = pr.width_dots ? pr.width_dots : std::max(e.widest, kDefaultWidth);
    pic.height = static_cast<int>(e.y);
    if (static_cast<uint64_t>(pic.width) * static_cast<uint64_t>(pic.height) > kMaxPictureDots) {
        if (res.ok) {
            res.ok = false;
            res.error_offset = e.n;
            res.error = fmt("offset %ld: paper of %ld x %ld dots is larger than %ld dots", static_cast<long>(e.n),
                            static_cast<long>(pic.width), static_cast<long>(pic.height), static_cast<long>(kMaxPictureDots));
        }
        pic.height = 0;
        return;
    }
    pic.ink.assign(static_cast<size_t>(pic.width) * pic.height, 0);
    for (const Blit &b : e.blits) {
        for (int r = 0; r < b.rows; ++r) {
            const uint8_t *row = e.d + b.data + static_cast<size_t>(r) * b.xbytes;
            for (int xb = 0; xb < b.xbytes; ++xb) {
                if (!row[xb])
                    continue;
                for (int bit = 0; bit < 8; ++bit) {
                    long x = b.x + xb * 8 + bit;
                    if (x >= pic.width)   // the head ends at the printer's width
                        break;
                    if ((row[xb] >> (7 - bit)) & 1)
                        pic.ink[static_cast<size_t>(b.y + r) * pic.width + x] = 1;
                }
            }
        }
    }
}

} // namespace

bool looks_like_tspl(const uint8_t *data, size_t size)
{
    static constexpr std::string_view kWords[] = {"SIZE", "DENSITY", "DIRECTION", "REFERENCE", "CLS", "BITMAP", "OFFSET", "SET ", "PRINT", "GAP", "SPEED"};
    size_t i = 0;
    while (i < size && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    std::string_view s(reinterpret_cast<const char *>(data + i), size - i);
    for (auto w : kWords)
        if (s.substr(0, w.size()) == w)
            return true;
    return false;
}

Result decode(const uint8_t *data, size_t size, const Printer &printer)
{
    Result res;
    bool label = printer.kind == StreamKind::Label || (printer.kind == StreamKind::Auto && looks_like_tspl(data, size));
    res.kind = label ? StreamKind::Label : StreamKind::Receipt;
    if (label) {
        Tspl t{.d = data, .n = size, .res = res};
        t.run();
        return res;
    }
    EscPos e{.d = data, .n = size, .pr = printer, .res = res};
    bool ok = e.run();
    (void)ok;
    lay_out_receipt(e, printer, res);
    return res;
}

} // namespace zilt::render
