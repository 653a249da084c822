// ESC/POS streams as a receipt printer prints them: text in its fonts and
// styles with wrapping at the print area, bit images and raster images, bar
// codes and symbols, graphics the stream stores in the printer, page mode,
// feeds and cuts. Each command family is one small function; the table at
// the end says which bytes start which.
#include "escpos.h"

#include "symbols.h"
#include "text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace zilt::render {
namespace {

constexpr uint8_t LF = 0x0A, HT = 0x09, CR = 0x0D, FF = 0x0C, CAN = 0x18, EOT = 0x04, RS = 0x1E;
constexpr uint8_t DLE = 0x10, ESC = 0x1B, FS = 0x1C, GS = 0x1D;

// Narrowest paper assumed when the caller gives no width: at 8 dots per millimetre, 384 dots are
// 48 mm.
constexpr int kDefaultWidth = 384;
// Widest paper taken from the images of a stream when the printer is not
// known (zilt-render's -w takes no more either).
constexpr int kMaxWidth = 16384;
constexpr int kDefaultLineSpacing = 30;
// Page-mode area when the stream sets none, and the tallest one laid out.
constexpr int kDefaultPageHeight = 936;
// Bounds both sides of the page canvas and also the vertical print position inside it, so the
// stream cannot ask for a larger bitmap.
constexpr int kMaxPageSide = 4096;
// Default bar code height and module width, HRI off.
constexpr int kDefaultBarHeight = 162;
constexpr int kDefaultBarModule = 3;


// Used for command letters and for the two key characters of stored graphics. A byte of 0x01 is
// shown as \x01, so a binary key stays readable in the listing.
std::string chr(uint8_t c) { return std::isprint(c) ? std::string(1, static_cast<char>(c)) : fmt("\\x%02lX", c); }

std::string hex_bytes(const uint8_t *p, size_t n)
{
    // Every byte after the first brings its own leading blank, so the longest piece is a blank,
    // two digits and the closing null, which just fills h.
    std::string s;
    char h[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(h, sizeof h, i ? " %02X" : "%02X", p[i]);
        s += h;
    }
    return s;
}

// Data as the listing shows it: printable text quoted, else hexadecimal.
std::string shown(const uint8_t *p, size_t n)
{
    // Empty data counts as text and is shown as a pair of quotes. Long data is cut at 60
    // characters when quoted and at 16 bytes when hexadecimal, with dots to mark the cut.
    bool text = std::all_of(p, p + n, [](uint8_t c) { return c >= 0x20 && c < 0x7F; });
    if (!text)
        return hex_bytes(p, std::min<size_t>(n, 16)) + (n > 16 ? " ..." : "");
    std::string s(reinterpret_cast<const char *>(p), std::min<size_t>(n, 60));
    return "\"" + s + (n > 60 ? "...\"" : "\"");
}

// ESC/POS parameters may come as a number or as its ASCII digit: 1 and 0x31 both give 1. Bytes
// outside '0' to '9' pass unchanged, so callers still have to check or mask the range.
int digit_or_number(uint8_t n) { return n >= '0' && n <= '9' ? n - '0' : n; }
// Low byte first, as in the parameters of these commands: 80 01 gives 0x0180, which is 384.
int u16(const uint8_t *p) { return p[0] | p[1] << 8; }

// A column-format image (ESC *, GS *, FS q, GS ( L column forms): `columns`
// columns of `bytes` bytes, each byte eight dots downwards, high bit on top.
Bitmap columns_image(const uint8_t *d, int columns, int bytes)
{
    // The caller has checked that columns * bytes bytes are there. With three bytes a column, the
    // top bit of the second byte (k = 1) lands on row 8, and the lowest bit of the third on row
    // 23.
    Bitmap b(columns, bytes * 8);
    for (int c = 0; c < columns; ++c)
        for (int k = 0; k < bytes; ++k) {
            uint8_t v = d[static_cast<size_t>(c) * bytes + k];
            for (int bit = 0; bit < 8; ++bit)
                if ((v >> (7 - bit)) & 1)
                    b.set(c, k * 8 + bit);
        }
    return b;
}

// A raster-format image: rows of ceil(width / 8) bytes.
Bitmap raster_image(const uint8_t *d, int width, int height)
{
    // Padding bits at the end of a row are skipped: a width of 12 takes a stride of 2 bytes, and
    // the last four bits of the second byte are not drawn. The caller has checked that height *
    // stride bytes are there.
    Bitmap b(width, height);
    size_t stride = (static_cast<size_t>(width) + 7) / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((d[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1)
                b.set(x, y);
    return b;
}

// Each source dot becomes a block of sx by sy dots. Both factors must be at least 1, since the
// loops divide by them.
Bitmap scaled(const Bitmap &b, int sx, int sy)
{
    if (sx == 1 && sy == 1)
        return b;
    Bitmap r(b.width * sx, b.height * sy);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (b.get(x / sx, y / sy))
                r.set(x, y);
    return r;
}

// One piece of a line of text: a character cell or a bit image, `x` dots
// from the start of the print area.
struct Piece {
    // The position is fixed when the piece is queued, so gaps made by tabs and position commands
    // stay in the line until it is printed.
    int x;
    std::shared_ptr<const Bitmap> bm;
};

// What ESC @ sets back.
struct Settings {
    // The initial values here are the defaults of the printer. reset() assigns a fresh Settings,
    // so a setting added to this struct is covered by ESC @, while state kept directly in EscPos
    // is not.
    TextStyle style;
    bool emphasis = false, double_strike = false;
    bool upside_down = false;
    int line_spacing = kDefaultLineSpacing;
    int left_margin = 0, area_width = 0;   // dots; width 0: to the end of the paper
    int justify = 0;
    int code_table = 0;
    bool kanji = false;
    int kanji_mode = 0;                    // FS ! bits
    int kanji_underline = 0;
    bool kanji_quadruple = false;
    int kanji_left = 0, kanji_right = 0;
    bool tabs_set = false;
    std::vector<int> tabs;                 // in character columns
    int hri_position = 0, hri_font = 0;
    int bar_height = kDefaultBarHeight, bar_module = kDefaultBarModule;
    // Lengths are multiplied by these when their command arrives, and the result is stored in
    // dots. A later GS P therefore does not rescale margins, spacings or areas set before it.
    double unit_x = 1.0, unit_y = 1.0;     // dots per motion unit (GS P)
    int page_direction = 0;
    int page_x = 0, page_y = 0, page_w = 0, page_h = 0;  // ESC W, dots; w 0: not set
};

// Declared ahead of its body because the two table row types below hold pointers to its member
// functions.
struct EscPos;
using Handler = size_t (EscPos::*)(size_t at, const uint8_t *p, size_t rest);
using Setter = void (EscPos::*)(const uint8_t *p);

// A command of a fixed length: its first two bytes, length, name, and what
// it changes (nothing when it only is listed).
struct Fixed {
    uint8_t a, b;
    uint8_t len;
    const char *name;
    // Called with p at the first byte of the command, so its parameters begin at p[2]. fixed() has
    // already checked that len bytes are there, and the setters rely on that.
    Setter apply;
};

// A command family of its own form: first two bytes and its decoder.
struct Family {
    // The decoder returns the number of bytes it took, or 0 once an error is recorded. Only these
    // two bytes are known to be present when it is called; everything after them it must check
    // itself.
    uint8_t a, b;
    Handler decode;
};

// State of one decoding run. run() calls step() for each command; the handler lists it, changes
// settings or queues pieces in `line`, and finished lines and images go to the sheet at row y, or
// to the page canvas in page mode. Handlers return the bytes taken, and 0 ends the run after
// fail() has recorded why.
struct EscPos {
    // The stream is borrowed, not copied, and so are the printer and the result, which must
    // outlive this object. The pointer p passed to handlers is always d + at.
    const uint8_t *d;
    size_t n;
    const Printer &pr;
    Result &res;
    std::shared_ptr<Sheet> sheet = std::make_shared<Sheet>();
    Fonts fonts{};
    Settings s{};
    // Paper row where the next thing is drawn. feed() is what moves it, and a reverse feed can
    // bring it back over rows already printed.
    long y = 0;
    // Widest image so far, which stands in for the paper width when the printer gives none. It
    // must be raised before an image is placed, because the placing uses the paper width.
    int widest = 0;
    // Kept apart from the area width in the settings: this is the raw GS W number, unscaled by
    // motion units, because ESC * b derives its bytes per row from it. ESC @ leaves it as it is.
    int area_width_raster = 0;    // GS W, dots, for the control boards' ESC * b rows

    // The line being filled, in standard or page mode.
    std::vector<Piece> line{};
    // Position of the next piece. Tabs and position commands move it without adding a piece, so it
    // can be past zero while the line is empty.
    int line_x = 0;
    // Taken from the setting when a line begins, so an ESC { in the middle of a line does not turn
    // over the characters already queued.
    bool line_upside_down = false;

    // Page mode: the page being built, in the page's own direction.
    bool page_mode = false;
    // A width of zero means no canvas yet. It is made at the first drawing, which lets a stream
    // enter page mode first and set the area and direction afterwards.
    Bitmap page{};
    // The direction the canvas was made with. s.page_direction may change later, but the finished
    // page has to be turned by the direction it was laid out in.
    int page_dir = 0;
    long page_y = 0;

    // What the stream stored in the printer.
    std::map<int, Bitmap> nv_graphics{}, download_graphics{};   // key kc1 << 8 | kc2
    std::map<int, Bitmap> nv_images{};                      // FS q, numbered from 1
    std::optional<Bitmap> downloaded_image{}, buffer_graphics{};
    // Model and level are kept as the stream sends them, as ASCII digits: 50 is '2' for model 2,
    // and 48 is '0' for level L. The module size is a plain number of dots.
    int qr_model = 50, qr_module = 3, qr_level = 48;
    std::string qr_data{}, pdf_data{};
    Pdf417 pdf{};
    // The last symbol drawn and what it was drawn from: a stream that prints
    // the stored data again and again encodes it once.
    std::string symbol_key{};
    // Belongs to symbol_key. The key starts empty and real keys begin with Q or P, so the first
    // print request always encodes.
    Symbol symbol_drawn{};

    // The result is unsigned, so `at` must not be past the end; a larger value would wrap to a
    // huge count and let checks pass.
    size_t left(size_t at) const { return n - at; }
    bool failed() const { return !res.ok; }

    void list(size_t at, size_t len, std::string text, bool unknown = false)
    {
        res.commands.push_back({at, len, std::move(text), unknown});
    }
    // Only the first error is kept, so a caller that fails again on the way out cannot hide the
    // real cause. It returns false so that a check can end in `return fail(...)`.
    bool fail(size_t at, const std::string &cmd, const std::string &why)
    {
        if (res.ok) {
            res.ok = false;
            res.error_offset = at;
            res.error = fmt("offset %ld: ", static_cast<long>(at)) + cmd + ": " + why;
        }
        return false;
    }
    // To be called before any parameter byte is read. It compares with what is left and does not
    // add to the offset, so a very large len cannot wrap past the end. With 4 bytes left and 8
    // needed, the error names both numbers.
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
    // Moves the paper by rows, which may be negative, but not above the first row: at row 20, a
    // feed of -50 gives row 0. Growing past the row limit is an error that ends decoding, so a
    // short stream of feeds cannot ask for endless paper.
    bool feed(long rows, size_t at, const std::string &cmd)
    {
        y = std::max(0L, y + rows);
        if (y > kMaxPaperRows)
            return fail(at, cmd, fmt("paper longer than %ld dots", kMaxPaperRows));
        return true;
    }
    // A width given by the caller is used unchanged. Otherwise the widest image so far counts: 200
    // dots still give 384, 576 give 576, and 20000 are held at 16384.
    int paper_width() const { return pr.width_dots ? pr.width_dots : std::clamp(widest, kDefaultWidth, kMaxWidth); }
    // Print area of standard mode: left edge and width in dots.
    int area_left() const { return std::min(s.left_margin, paper_width() - 1); }
    // At least one dot, however the margin and the width are set. On 384-dot paper with a margin
    // of 100, an area of 512 is cut to the 284 dots that remain.
    int area_width() const
    {
        int room = paper_width() - area_left();
        return std::max(1, s.area_width > 0 ? std::min(s.area_width, room) : room);
    }
    // Horizontal start of something w dots wide under the current justification.
    int place(int w) const
    {
        // The room is taken from the paper, not from the GS W area. On 384-dot paper without a
        // margin, an image of 200 dots leaves 184, so centred it starts at dot 92. An image wider
        // than the room starts at the margin.
        int room = std::max(0, paper_width() - s.left_margin - w);
        return s.left_margin + (s.justify == 1 ? room / 2 : s.justify == 2 ? room : 0);
    }

    // ------------------------------------------------------- drawing

    bool keep(size_t at, const std::string &cmd)
    {
        // The size is tested after a block has been added, so the sheet can end one block past the
        // limit before decoding stops.
        if (sheet->bytes() <= kMaxSheetBytes)
            return true;
        return fail(at, cmd, fmt("more than %ld MiB of drawing", static_cast<long>(kMaxSheetBytes >> 20)));
    }
    // Put a bitmap on the paper at (x, y) of the current sheet.
    bool put(const Bitmap &b, int x, long at_y, size_t at, const std::string &cmd)
    {
        // An empty bitmap is no error: nothing is drawn, and the caller still feeds as it likes.
        // put() itself does not move the paper.
        if (b.empty())
            return true;
        Block blk;
        blk.x = x;
        blk.y = at_y;
        blk.bits = std::make_shared<const Packed>(pack(b));
        sheet->add(std::move(blk));
        return keep(at, cmd);
    }
    // A picture printed where the paper is (standard mode) or at the page's
    // print position (page mode); the paper or the position moves past it.
    bool print_picture(const Bitmap &b, size_t at, const std::string &cmd)
    {
        if (!end_line(at, cmd.c_str()))
            return false;
        // This has to come before place(), which measures against the paper width. Raised later, a
        // first wide image on paper of unknown width would be placed as if the paper were still
        // narrow.
        widest = std::max(widest, b.width);
        if (page_mode) {
            page_canvas();
            page.draw(b, line_x, static_cast<int>(page_y));
            page_y += b.height;
            return true;
        }
        return put(b, place(b.width), y, at, cmd) && feed(b.height, at, cmd);
    }

    // ----------------------------------------------------------- text

    TextStyle style_now(bool kanji) const
    {
        TextStyle t = s.style;
        t.bold = s.emphasis || s.double_strike;
        if (kanji) {
            t.font = kFontKanji;
            bool quad = s.kanji_quadruple;
            // Kanji sizes multiply the character size: double width from GS ! and double width
            // from FS ! give four times. FS W doubles both directions but does not stack with the
            // FS ! bits, and the result stops at eight.
            t.wide = std::min(8, t.wide * ((s.kanji_mode & 0x04) || quad ? 2 : 1));
            t.high = std::min(8, t.high * ((s.kanji_mode & 0x08) || quad ? 2 : 1));
            t.underline = s.kanji_underline;
            t.left_spacing = s.kanji_left;
            t.right_spacing = s.kanji_right;
        }
        return t;
    }
    // In page mode an existing canvas decides, because the area or direction may have been changed
    // since it was made. Without a canvas, the width it would get now is used.
    int line_width() const { return page_mode ? page.width ? page.width : page_logical_width() : area_width(); }
    // Put one character in the line; a character that does not fit starts
    // the next line, as the printer wraps at the end of the print area.
    bool put_char(char32_t cp, bool kanji, size_t at)
    {
        auto cell = fonts.cell(cp, style_now(kanji));
        return put_piece(cell, at, "text");
    }
    bool put_piece(std::shared_ptr<const Bitmap> bm, size_t at, const char *cmd)
    {
        if (line.empty())
            line_upside_down = s.upside_down;
        // The wrap needs a line that already holds something. A piece wider than the whole area
        // then goes on a line of its own and is cut at the edge when printed; without the test, it
        // would feed a blank line first.
        if (line_x + bm->width > line_width() && !line.empty()) {
            if (!end_line(at, cmd, true))
                return false;
        }
        line.push_back({line_x, bm});
        line_x += bm->width;
        return true;
    }
    // Print the line: its pieces stand on one base line, justified in the
    // area, turned over in upside-down mode. Gives the line's height.
    bool print_line(size_t at, const char *cmd, int *height)
    {
        *height = 0;
        // A line without pieces prints nothing, but a position set by a tab or ESC $ is still
        // dropped, so it does not leak into the next line. The height of 0 tells end_line() that
        // nothing was drawn.
        if (line.empty()) {
            line_x = 0;
            return true;
        }
        // The line is drawn as wide as its pieces reach, then placed in the area.
        int h = 0, reach = 0;
        // The tallest piece sets the line height, and shorter ones are moved down to share its
        // bottom edge: with pieces 48 and 24 dots high, the smaller one starts at row 24.
        for (const Piece &p : line) {
            h = std::max(h, p.bm->height);
            reach = std::max(reach, p.x + p.bm->width);
        }
        int w = line_width();
        reach = std::min(reach, w);
        Bitmap b(reach, h);
        for (const Piece &p : line)
            b.draw(*p.bm, p.x, h - p.bm->height);
        // The room is measured from line_x and not from the last piece, so a tab or move at the
        // end of the line counts as part of its width when it is centred or set right.
        int room = std::max(0, w - line_x);
        int shift = page_mode ? 0 : s.justify == 1 ? room / 2 : s.justify == 2 ? room : 0;
        int x = shift;
        if (line_upside_down) {
            // Turned over within the whole area: what began at the left ends at the right.
            b = rotate_180(b);
            // With an area of 384 and a left-justified line of 100 dots, the turned line starts at
            // 384 - 0 - 100 = 284. Centred, the shift is 142 and the start is again 142.
            x = w - shift - reach;
        }
        line.clear();
        line_x = 0;
        *height = h;
        // The page has no justification, and nothing reaches the paper yet. Neither branch moves
        // the print row: the caller gets the height and decides how far to feed.
        if (page_mode) {
            page_canvas();
            page.draw(b, x, static_cast<int>(page_y));
            return true;
        }
        return put(b, area_left() + x, y, at, cmd);
    }
    // Print what the line holds and feed: by the line, at least `spacing`
    // when `with_spacing`.
    bool end_line(size_t at, const char *cmd, bool with_spacing = false)
    {
        int h = 0;
        if (!print_line(at, cmd, &h))
            return false;
        if (h == 0 && !with_spacing)
            return true;
        long rows = with_spacing ? std::max(h, s.line_spacing) : h;
        return advance(rows, at, cmd);
    }
    bool advance(long rows, size_t at, const char *cmd)
    {
        // Inside a page only the position in the canvas moves, held between 0 and the largest page
        // side. The paper stays where it is until the page is printed.
        if (page_mode) {
            page_y = std::clamp(page_y + rows, 0L, static_cast<long>(kMaxPageSide));
            return true;
        }
        return feed(rows, at, cmd);
    }
    int column_width() const
    {
        // Tab stops count in columns of the single-byte font, also while Kanji mode is on. A cell
        // of 12 dots with a right spacing of 2 at double width makes a column of 28.
        const TextStyle t = style_now(false);
        return (kCellWidth[t.font] + t.right_spacing) * t.wide;
    }

    // ------------------------------------------------------ page mode

    int page_w() const
    {
        // An area width that was not set means the whole paper, and either is then cut to what
        // remains right of the area's start: on 576-dot paper with x at 100, at most 476. Both
        // clamps keep at least one dot, so the canvas is never empty.
        return std::clamp(s.page_w > 0 ? s.page_w : paper_width(), 1, std::clamp(paper_width() - s.page_x, 1, kMaxPageSide));
    }
    int page_h() const { return std::clamp(s.page_h > 0 ? s.page_h : kDefaultPageHeight, 1, kMaxPageSide); }
    // Directions 1 and 3 run along the paper, so the page's height becomes the length of its
    // lines.
    int page_logical_width() const { return s.page_direction % 2 ? page_h() : page_w(); }
    void page_canvas()
    {
        // Made once per page. Changes of direction or area size after the first drawing have no
        // effect on this canvas; they count after CAN, or after page mode is left and entered
        // again.
        if (page.width == 0) {
            page_dir = s.page_direction;
            page = page_dir % 2 ? Bitmap(page_h(), page_w()) : Bitmap(page_w(), page_h());
        }
    }
    // Print the page: turned from its direction onto the paper at the area's place.
    bool print_page(size_t at, const char *cmd)
    {
        int h = 0;
        if (!print_line(at, cmd, &h))
            return false;
        // A page on which nothing was drawn still needs its canvas here, because its height
        // decides the feed: a blank page moves the paper as far as a full one.
        page_canvas();
        Bitmap out = page_dir == 1 ? rotate_ccw(page) : page_dir == 2 ? rotate_180(page) : page_dir == 3 ? rotate_cw(page) : page;
        // With the area at y = 40 and a page 200 high, the page is drawn 40 rows below the paper
        // position, and the paper then moves 240. The canvas is left as it is, so a second ESC FF
        // prints the same page again.
        bool ok = put(out, s.page_x, y + s.page_y, at, cmd) && feed(s.page_y + out.height, at, cmd);
        return ok;
    }
    void leave_page_mode()
    {
        // Throws the canvas and the pending line away without printing. A caller that wants them
        // on paper must call print_page() first, as form_feed() does.
        page_mode = false;
        page = Bitmap();
        page_y = 0;
        line.clear();
        line_x = 0;
    }

    // --------------------------------------------- one-byte commands

    size_t text(size_t at, const uint8_t *p, size_t rest)
    {
        // A run of characters; in double-byte mode GBK pairs are one character.
        size_t len = 0;
        std::string shown_text;
        // The run ends at the first control byte or 0x7F, which step() then takes up as a command.
        // The first byte has been tested there, so at least one character is taken and the result
        // is not 0.
        while (len < rest && p[len] >= 0x20 && p[len] != 0x7F) {
            uint8_t c = p[len];
            char32_t cp;
            // A pair needs its second byte inside the stream and in the valid range. Otherwise the
            // first byte is drawn alone through the code table, and the next byte is looked at
            // afresh.
            bool kanji = s.kanji && gbk_first(c) && len + 1 < rest && gbk_second(p[len + 1]);
            if (kanji) {
                cp = gbk_char(c, p[len + 1]);
                len += 2;
            } else {
                cp = code_table_char(s.code_table, c);
                len += 1;
            }
            shown_text += cp ? utf8(cp) : "?";
            // Each character takes the style in force now. A failure can come from the wrap, which
            // prints a line and may pass a limit; the offset it reports is the one just after this
            // character.
            if (!put_char(cp, kanji, at + len))
                return 0;
        }
        list(at, len, "text \"" + shown_text + "\"");
        return len;
    }
    size_t line_feed(size_t at, const uint8_t *, size_t)
    {
        list(at, 1, "LF print and line feed");
        return end_line(at, "LF", true) ? 1 : 0;
    }
    size_t form_feed(size_t at, const uint8_t *, size_t)
    {
        if (page_mode) {
            list(at, 1, "FF print the page and return to standard mode");
            // Printing comes before leaving, because leaving drops the canvas.
            if (!print_page(at, "FF"))
                return 0;
            leave_page_mode();
            return 1;
        }
        list(at, 1, "FF print and return to standard mode");
        if (!end_line(at, "FF"))
            return 0;
        mark(MarkKind::Action, "NEXT TICKET");
        return 1;
    }
    size_t tab(size_t at, const uint8_t *, size_t)
    {
        list(at, 1, "HT horizontal tab");
        int col = column_width();
        int stop = -1;
        if (!s.tabs_set) {
            // Default stops lie every eight columns. With a column of 12 dots they are 96 apart,
            // so from position 100 the next is (100 / 96 + 1) * 96 = 192, and from exactly 96 it
            // is also 192.
            stop = (line_x / (8 * col) + 1) * 8 * col;
        } else {
            // Stops are stored in columns and turned into dots with the present column width, so
            // they move when the font or size changes. The first one past the current position is
            // taken; with none left, the tab does nothing.
            for (int t : s.tabs)
                if (t * col > line_x) {
                    stop = t * col;
                    break;
                }
        }
        if (stop >= 0) {
            if (line.empty())
                line_upside_down = s.upside_down;
            line_x = std::min(stop, line_width());
        }
        return 1;
    }
    size_t single(size_t at, const uint8_t *p, size_t rest)
    {
        switch (p[0]) {
        case CR:
            list(at, 1, "CR carriage return");
            return 1;
        case CAN:
            list(at, 1, "CAN cancel page data");
            // Outside page mode CAN is only listed. The dropped canvas is made anew at the next
            // drawing, with the area and direction then in force; the vertical position stays.
            if (page_mode) {
                page = Bitmap();
                line.clear();
                line_x = 0;
            }
            return 1;
        case EOT:
            list(at, 1, "EOT leave card reader mode");
            return 1;
        case RS:
            // With fewer than three bytes left this is no complete command, so the byte falls
            // through to the unknown ones.
            if (rest >= 3) {
                list(at, 3, "RS USB control " + hex_bytes(p, 3));
                return 3;
            }
            break;
        }
        // Taking a single byte lets decoding go on behind a stray control byte, which remains
        // visible in the listing.
        list(at, 1, "?? unknown byte " + hex_bytes(p, 1), true);
        return 1;
    }

    // ----------------------------------------- settings (fixed length)

    void reset(const uint8_t *)
    {
        leave_page_mode();
        // Paper position, stored graphics, downloaded images and symbol data lie outside Settings,
        // so they survive ESC @.
        s = Settings{};
    }
    void print_mode(const uint8_t *p)
    {
        // One byte sets all five properties, and a clear bit switches its property off. 0x38 gives
        // font A with emphasis, double height and double width, and no underline.
        uint8_t m = p[2];
        s.style.font = m & 0x01 ? kFontB : kFontA;
        s.emphasis = m & 0x08;
        s.style.high = m & 0x10 ? 2 : 1;
        s.style.wide = m & 0x20 ? 2 : 1;
        s.style.underline = m & 0x80 ? 1 : 0;
    }
    void underline(const uint8_t *p) { s.style.underline = std::clamp(digit_or_number(p[2]), 0, 2); }
    // Only the lowest bit counts, here and in the similar switches below, so 1 and '1' (0x31)
    // switch on, 0 and '0' (0x30) off, and 2 also off.
    void emphasis(const uint8_t *p) { s.emphasis = p[2] & 1; }
    void double_strike(const uint8_t *p) { s.double_strike = p[2] & 1; }
    void code_table(const uint8_t *p) { s.code_table = p[2]; }
    void upside_down(const uint8_t *p) { s.upside_down = p[2] & 1; }
    void rotation(const uint8_t *p) { s.style.rotate = digit_or_number(p[2]) == 1 || digit_or_number(p[2]) == 2; }
    void right_spacing(const uint8_t *p) { s.style.right_spacing = static_cast<int>(p[2] * s.unit_x); }
    void default_spacing(const uint8_t *) { s.line_spacing = kDefaultLineSpacing; }
    void char_size(const uint8_t *p)
    {
        // Width is in bits 4 to 6 and height in bits 0 to 2, each one less than the factor: 0x11
        // is 2 by 2, and 0x07 is single width and eight times the height.
        s.style.wide = ((p[2] >> 4) & 7) + 1;
        s.style.high = (p[2] & 7) + 1;
    }
    void reverse(const uint8_t *p) { s.style.reverse = p[2] & 1; }
    // Read as two bits by bar_code_of(): 1 puts the characters above the bars, 2 below, 3 both.
    void hri_position(const uint8_t *p) { s.hri_position = digit_or_number(p[2]) & 3; }
    void hri_font(const uint8_t *p) { s.hri_font = digit_or_number(p[2]) & 1; }
    void bar_height(const uint8_t *p) { s.bar_height = std::max<int>(1, p[2]); }
    void bar_module(const uint8_t *p) { s.bar_module = std::clamp<int>(p[2], 1, 6); }
    void motion_units(const uint8_t *p)
    {
        // A unit is one n-th of an inch on a head of 203 dots per inch: n = 203 gives 1 dot per
        // unit, n = 101 about 2.01. Zero goes back to one dot, which also avoids the division.
        s.unit_x = p[2] ? 203.0 / p[2] : 1.0;
        s.unit_y = p[3] ? 203.0 / p[3] : 1.0;
    }
    void absolute_position(const uint8_t *p)
    {
        int x = static_cast<int>(u16(p + 2) * s.unit_x);
        // A position past the line is ignored, not cut to the edge, so the old one stays. The
        // exact end is accepted, and the next character then wraps if the line holds something.
        if (x <= line_width()) {
            if (line.empty())
                line_upside_down = s.upside_down;
            line_x = x;
        }
    }
    void relative_position(const uint8_t *p)
    {
        // The two bytes are a signed number: F6 FF is 0xFFF6, or -10, a move ten units to the
        // left. A move that would leave the line on either side is ignored.
        int x = line_x + static_cast<int>(static_cast<int16_t>(u16(p + 2)) * s.unit_x);
        if (x >= 0 && x <= line_width())
            line_x = x;
    }
    void page_vertical(const uint8_t *p)
    {
        // Without page mode there is no position in a page to set, so the command is only listed.
        if (page_mode)
            page_y = std::min<long>(kMaxPageSide, static_cast<long>(u16(p + 2) * s.unit_y));
    }
    void page_vertical_relative(const uint8_t *p)
    {
        if (page_mode)
            page_y = std::clamp<long>(page_y + static_cast<long>(static_cast<int16_t>(u16(p + 2)) * s.unit_y), 0, kMaxPageSide);
    }
    void enter_page_mode(const uint8_t *)
    {
        // A second ESC L inside page mode must not start over, or it would wipe the page being
        // built.
        if (!page_mode) {
            page_mode = true;
            page = Bitmap();
            page_y = 0;
        }
    }
    void standard_mode(const uint8_t *)
    {
        if (page_mode)
            leave_page_mode();
    }
    void page_direction(const uint8_t *p) { s.page_direction = digit_or_number(p[2]) & 3; }
    void kanji_on(const uint8_t *) { s.kanji = true; }
    void kanji_off(const uint8_t *) { s.kanji = false; }
    void kanji_mode(const uint8_t *p)
    {
        // The whole byte is stored, and style_now() reads the width bit 0x04 and the height bit
        // 0x08 from it. The underline goes to its own field because FS - sets it too, so the later
        // of the two commands wins.
        s.kanji_mode = p[2];
        s.kanji_underline = p[2] & 0x80 ? 1 : 0;
    }
    void kanji_underline(const uint8_t *p) { s.kanji_underline = std::clamp(digit_or_number(p[2]), 0, 2); }
    void kanji_spacing(const uint8_t *p)
    {
        s.kanji_left = p[2];
        s.kanji_right = p[3];
    }
    void kanji_quadruple(const uint8_t *p) { s.kanji_quadruple = p[2] & 1; }
    void line_start(const uint8_t *p)
    {
        // GS T 0 drops the line, 1 prints it first.
        int h = 0;
        // The height is not used, so the paper does not move and what follows is drawn from the
        // same row.
        if (digit_or_number(p[2]) == 1)
            print_line(0, "GS T", &h);
        line.clear();
        line_x = 0;
    }

    // Commands listed with their parameters, some of them changing settings.
    size_t fixed(size_t at, const uint8_t *p, const Fixed &f)
    {
        // The length has to be checked before the parameters are listed or applied. A truncated
        // command thus changes no setting.
        if (!need(at, f.len, f.name))
            return 0;
        std::string text = std::string(f.name) + (f.len > 2 ? " " + hex_bytes(p + 2, f.len - 2) : "");
        // p[2] may be read here because the table gives ESC t a length of three.
        if (f.a == ESC && f.b == 't' && !code_table_known(p[2]))
            text += " (not a table of the fonts: drawn as PC437)";
        list(at, f.len, text);
        if (f.apply)
            (this->*f.apply)(p);
        return f.len;
    }

    // ------------------------------------------------ feeds and cuts

    size_t feed_dots(size_t at, const uint8_t *p, size_t)
    {
        if (!need(at, 3, "ESC J"))
            return 0;
        list(at, 3, fmt("ESC J %ld", p[2]));
        int h = 0;
        if (!print_line(at, "ESC J", &h))
            return 0;
        return advance(std::max<long>(h, std::lround(p[2] * s.unit_y)), at, "ESC J") ? 3 : 0;
    }
    size_t line_spacing(size_t at, const uint8_t *p, size_t)
    {
        if (!need(at, 3, "ESC 3"))
            return 0;
        // Stored in dots, rounded to the nearest, so every later line feed uses it without
        // conversion.
        s.line_spacing = static_cast<int>(std::lround(p[2] * s.unit_y));
        list(at, 3, fmt("ESC 3 line spacing %ld", p[2]));
        return 3;
    }
    size_t feed_lines(size_t at, const uint8_t *p, size_t)
    {
        if (!need(at, 3, "ESC d"))
            return 0;
        list(at, 3, fmt("ESC d %ld lines", p[2]));
        int h = 0;
        if (!print_line(at, "ESC d", &h))
            return 0;
        long rows = p[2] == 0 ? h : std::max(h, s.line_spacing) + (p[2] - 1L) * s.line_spacing;
        return advance(rows, at, "ESC d") ? 3 : 0;
    }
    size_t reverse_feed(size_t at, const uint8_t *p, size_t)
    {
        bool lines = p[1] == 'e';
        const char *name = lines ? "ESC e" : "ESC K";
        if (!need(at, 3, name))
            return 0;
        list(at, 3, fmt(lines ? "ESC e reverse feed %ld lines" : "ESC K reverse feed %ld", p[2]));
        // The pending line is printed and fed past first, and the way back is counted from below
        // it. feed() stops at the first row of the paper.
        if (!end_line(at, name))
            return 0;
        return advance(-(lines ? p[2] * static_cast<long>(s.line_spacing) : std::lround(p[2] * s.unit_y)), at, name) ? 3 : 0;
    }
    size_t cut(size_t at, const uint8_t *p, size_t)
    {
        if (!need(at, 3, "GS V"))
            return 0;
        int m = p[2];
        // These modes carry a fourth byte with the feed. The mode itself is in the third, which is
        // why the length is checked twice: once to read the mode, and again for the full command.
        bool with_feed = m == 65 || m == 66 || m == 97 || m == 98 || m == 103 || m == 104;
        size_t len = with_feed ? 4 : 3;
        if (!need(at, len, "GS V") || !end_line(at, "GS V"))
            return 0;
        bool partial = (m == 1 || m == 49 || m == 66 || m == 98 || m == 104);
        // The paper is fed before the mark is set, so the cut appears at the row reached after the
        // feed and not at the end of the text.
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
    size_t partial_cut(size_t at, const uint8_t *p, size_t)
    {
        // No length check is needed, since step() calls a family only when both of its bytes are
        // there.
        list(at, 2, p[1] == 'i' ? "ESC i partial cut" : "ESC m partial cut");
        if (!end_line(at, "ESC i"))
            return 0;
        mark(MarkKind::PartialCut, "PARTIAL CUT");
        return 2;
    }
    size_t page_print(size_t at, const uint8_t *, size_t)
    {
        list(at, 2, "ESC FF print data in page mode");
        // In standard mode there is no page, so the command is listed and passed over. In page
        // mode the page is printed, but page mode goes on.
        return !page_mode || print_page(at, "ESC FF") ? 2 : 0;
    }

    // ------------------------------------------------------- actions

    size_t justify(size_t at, const uint8_t *p, size_t)
    {
        if (!need(at, 3, "ESC a"))
            return 0;
        int v = digit_or_number(p[2]);
        // An unknown value leaves the old justification. print_line() reads the setting when the
        // line is printed, so a change in the middle of a line moves all of it.
        if (v >= 0 && v <= 2)
            s.justify = v;
        static const char *const names[] = {"left", "centre", "right"};
        list(at, 3, fmt("ESC a %ld ", p[2]) + (v >= 0 && v <= 2 ? names[v] : "?"));
        mark(MarkKind::Action, v == 1 ? "JUSTIFY C" : v == 2 ? "JUSTIFY R" : "JUSTIFY L");
        return 3;
    }
    size_t pulse(size_t at, const uint8_t *p, size_t)
    {
        if (!need(at, 5, "ESC p"))
            return 0;
        list(at, 5, fmt("ESC p pin %ld on %ld off %ld", p[2], p[3], p[4]));
        mark(MarkKind::Action, fmt("DRAWER %ld", digit_or_number(p[2])));
        return 5;
    }
    size_t esc_paren(size_t at, const uint8_t *p, size_t rest)
    {
        if (rest > 2 && p[2] == 'A') {
            if (!need(at, 5, "ESC ( A"))
                return 0;
            size_t len = 5 + u16(p + 3);
            if (!need(at, len, "ESC ( A"))
                return 0;
            // Five parameter bytes beginning with 61 64 are the form that states count, on time
            // and off time. Other forms are listed by their size.
            if (len == 10 && p[5] == 0x61 && p[6] == 0x64) {
                list(at, len, fmt("ESC ( A beep %ld times, on %ld off %ld", p[7], p[8], p[9]));
                mark(MarkKind::Action, fmt("BEEP %ld", p[7]));
            } else {
                list(at, len, fmt("ESC ( A beeper, %ld parameter bytes", static_cast<long>(len - 5)));
            }
            return len;
        }
        return counted(at, p, rest);
    }
    // ESC ( and FS ( commands that are only listed.
    size_t counted(size_t at, const uint8_t *p, size_t)
    {
        const char *name = p[0] == ESC ? "ESC (" : "FS (";
        if (!need(at, 5, name))
            return 0;
        size_t len = 5 + u16(p + 3);
        if (!need(at, len, name))
            return 0;
        // An empty parameter block has no function byte, so 0 is shown and the byte after the
        // command is not read.
        list(at, len, std::string(name) + " " + chr(p[2]) + fmt(" fn=%ld, %ld parameter bytes", len > 5 ? p[5] : 0, static_cast<long>(len - 5)));
        return len;
    }
    size_t real_time(size_t at, const uint8_t *p, size_t rest)
    {
        if (!need(at, 3, "DLE DC4"))
            return 0;
        // This command has no count of its own; its function number decides the length: ten bytes
        // for 8, four for 7, five for the rest.
        size_t len = p[2] == 8 ? 10 : p[2] == 7 ? 4 : 5;
        if (!need(at, len, "DLE DC4"))
            return 0;
        list(at, len, fmt("DLE DC4 fn=%ld real-time command", p[2]));
        if (p[2] == 1)
            mark(MarkKind::Action, fmt("DRAWER %ld", rest > 3 ? p[3] : 0));
        return len;
    }

    // -------------------------------------------------------- images

    size_t raster(size_t at, const uint8_t *p, size_t rest)
    {
        if (!need(at, 8, "GS v 0"))
            return 0;
        // Bit 0 doubles the width and bit 1 the height: mode 0 prints as sent, 1 is 2 wide by 1
        // high, 2 is 1 by 2, and 3 doubles both.
        int m = digit_or_number(p[3]);
        int xbytes = u16(p + 4);
        long rows = u16(p + 6);
        size_t len = 8 + static_cast<size_t>(xbytes) * rows;
        // The data has not been checked yet, so a truncated image is listed with the bytes that
        // are there. image_rows() reports the error after it.
        list(at, std::min(len, rest), fmt("GS v 0  m=%ld %ld bytes x %ld rows", p[3], xbytes, rows));
        return image_rows(at, 8, xbytes, rows, (m & 1) + 1, (m >> 1 & 1) + 1, "GS v 0") ? len : 0;
    }
    // Rows as sent: placed under the justification, the paper fed past them.
    bool image_rows(size_t at, size_t hdr, int xbytes, long rows, int sx, int sy, const std::string &cmd)
    {
        // The caller has checked the header, so at + hdr is inside the stream or at its end. The
        // product is made in 64 bits because two 16-bit factors can pass the range of an int.
        uint64_t bytes = static_cast<uint64_t>(xbytes) * static_cast<uint64_t>(rows);
        if (left(at + hdr) < bytes)
            return fail(at, cmd, fmt("image data truncated (needs %ld bytes, %ld left)", static_cast<long>(bytes),
                                     static_cast<long>(left(at + hdr))));
        // Text still in the line belongs above the image, so it is printed and fed first.
        if (!end_line(at, cmd.c_str()))
            return false;
        if (page_mode) {
            Bitmap b = scaled(raster_image(d + at + hdr, xbytes * 8, static_cast<int>(rows)), sx, sy);
            return print_picture(b, at, cmd);
        }
        // The paper may have to grow to this image before place() measures it, as in
        // print_picture().
        widest = std::max(widest, xbytes * 8 * sx);
        if (xbytes > 0 && rows > 0) {
            // The block keeps the rows in their sent size with the scale beside them, so a doubled
            // image takes no more memory than a plain one. The feed below has to count the scaled
            // height: 24 rows at double height move the paper by 48.
            Block blk;
            blk.x = place(xbytes * 8 * sx);
            blk.y = y;
            blk.sx = sx;
            blk.sy = sy;
            blk.bits = std::make_shared<const Packed>(pack_rows(d + at + hdr, xbytes, static_cast<int>(rows)));
            sheet->add(std::move(blk));
            if (!keep(at, cmd))
                return false;
        }
        return feed(rows * sy, at, cmd);
    }
    size_t print_area_width(size_t at, const uint8_t *p, size_t)
    {
        if (!need(at, 4, "GS W"))
            return 0;
        area_width_raster = u16(p + 2);
        // The same number serves two purposes: the scaled value limits text lines, while the raw
        // one gives the row length of ESC * b.
        s.area_width = static_cast<int>(area_width_raster * s.unit_x);
        list(at, 4, fmt("GS W print area width %ld dots", area_width_raster));
        return 4;
    }
    size_t left_margin(size_t at, const uint8_t *p, size_t)
    {
        if (!need(at, 4, "GS L"))
            return 0;
        s.left_margin = static_cast<int>(u16(p + 2) * s.unit_x);
        list(at, 4, fmt("GS L left margin %ld dots", u16(p + 2)));
        return 4;
    }
    size_t bit_image(size_t at, const uint8_t *p, size_t rest)
    {
        if (rest > 2 && p[2] == 0x62) {
            // The control boards' raster rows after GS W.
            if (!need(at, 5, "ESC * b"))
                return 0;
            long rows = u16(p + 3);
            // The command states only its row count, so without a width its length is unknown and
            // decoding cannot go on. The width must be whole bytes: 576 dots give 72 bytes a row,
            // and 24 rows then take 1728 bytes.
            if (area_width_raster <= 0 || area_width_raster % 8) {
                fail(at, "ESC * b", fmt("no print area width set (GS W %ld)", area_width_raster));
                return 0;
            }
            size_t len = 5 + static_cast<size_t>(area_width_raster / 8) * rows;
            list(at, len, fmt("ESC * b  %ld bytes x %ld rows", area_width_raster / 8, rows));
            return image_rows(at, 5, area_width_raster / 8, rows, 1, 1, "ESC * b") ? len : 0;
        }
        if (!need(at, 5, "ESC *"))
            return 0;
        // The data size follows from the mode: mode 33 with a count of 100 has 3 bytes a column
        // and twice the columns, 600 bytes in all, while mode 0 with the same count has 100.
        int m = p[2];
        long dots = u16(p + 3);
        // The library's column counts: triple density has 3 bytes a column,
        // double density twice the columns.
        size_t len = 5 + static_cast<size_t>(dots) * (m == 33 ? 3 : 1) * (m % 2 ? 2 : 1);
        if (!need(at, len, "ESC *"))
            return 0;
        list(at, len, fmt("ESC * m=%ld %ld columns", m, dots));
        // Other modes are passed over by the length worked out above, so the commands behind them
        // are still found.
        if (m != 0 && m != 1 && m != 32 && m != 33)
            return len;
        // 8-dot modes print each dot three rows high; single density prints
        // each column two dots wide. The image is part of the line.
        bool tall = m >= 32;
        int bytes = tall ? 3 : 1;
        // Counted back from the data, so the doubling of odd modes is included: 600 bytes of mode
        // 33 are 200 columns.
        int cols = static_cast<int>((len - 5) / bytes);
        // Each mode comes out 24 dots high: 8 rows times 3, or 24 rows as sent. Even modes double
        // the columns, so 100 columns of mode 0 become 200 by 24 dots.
        Bitmap b = scaled(columns_image(p + 5, cols, bytes), m % 2 ? 1 : 2, tall ? 1 : 3);
        return put_piece(std::make_shared<const Bitmap>(std::move(b)), at, "ESC *") ? len : 0;
    }
    size_t nv_bit_images(size_t at, const uint8_t *p, size_t)
    {
        // FS q n, then per image xL xH yL yH and x*y*8 bytes of columns (x*8 columns of y bytes).
        if (!need(at, 3, "FS q"))
            return 0;
        size_t len = 3;
        std::vector<Bitmap> images;
        for (int i = 0; i < p[2]; ++i) {
            // Each image has its own header, and its place depends on the sizes before it, so both
            // header and data are checked on every turn before they are read.
            if (!need(at, len + 4, "FS q"))
                return 0;
            size_t x = u16(p + len), yy = u16(p + len + 2);
            if (!need(at, len + 4 + x * yy * 8, "FS q"))
                return 0;
            // A size outside the limits gets an empty bitmap and not a missing entry, so the
            // images after it keep their numbers. print_stored() draws the placeholder box for it.
            if (x > 0 && yy > 0 && x <= 1023 && yy <= 288)
                images.push_back(columns_image(p + len + 4, static_cast<int>(x * 8), static_cast<int>(yy)));
            else
                images.emplace_back();
            len += 4 + x * yy * 8;
        }
        list(at, len, fmt("FS q define %ld NV bit images", p[2]));
        // The new set replaces all old images, and it does so only after the whole command has
        // been read. Numbers past the new count no longer exist.
        nv_images.clear();
        for (size_t i = 0; i < images.size(); ++i)
            nv_images[static_cast<int>(i + 1)] = std::move(images[i]);
        return len;
    }
    // A stored picture printed at its scale, or its box when the stream did not store it.
    bool print_stored(const Bitmap *b, int sx, int sy, const std::string &label, size_t at, const std::string &cmd)
    {
        // Any stored picture is at most doubled in each direction; larger requests count as double
        // and values below one as single.
        sx = std::clamp(sx, 1, 2);
        sy = std::clamp(sy, 1, 2);
        // A null pointer and an empty bitmap both mean that the picture is not known from the
        // stream.
        if (b && b->width > 0)
            return print_picture(scaled(*b, sx, sy), at, cmd);
        if (!end_line(at, cmd.c_str()))
            return false;
        int w = kLogoBoxWidth * sx, h = kLogoBoxHeight * sy;
        // The mark takes the current row as the top of the box, so it has to be set before the
        // feed. The feed then leaves the box's height free: at double width it is 512 by 96 dots,
        // and text goes on 96 rows below.
        mark(MarkKind::Action, label, w, h, place(w));
        return feed(h, at, cmd);
    }
    size_t print_nv_image(size_t at, const uint8_t *p, size_t)
    {
        if (!need(at, 4, "FS p"))
            return 0;
        list(at, 4, fmt("FS p print NV bit image %ld mode %ld", p[2], p[3]));
        int m = digit_or_number(p[3]) & 3;
        auto it = nv_images.find(p[2]);
        return print_stored(it == nv_images.end() ? nullptr : &it->second, (m & 1) + 1, (m >> 1) + 1,
                            fmt("NV IMAGE %ld", p[2]), at, "FS p")
                   ? 4
                   : 0;
    }
    size_t define_downloaded(size_t at, const uint8_t *p, size_t)
    {
        if (!need(at, 4, "GS *"))
            return 0;
        // The two numbers count bytes: x * 8 columns of y bytes each. For x = 2 and y = 3 that is
        // 16 columns of 3 bytes, 48 bytes of data for an image of 16 by 24 dots.
        size_t len = 4 + static_cast<size_t>(p[2]) * p[3] * 8;
        if (!need(at, len, "GS *"))
            return 0;
        list(at, len, fmt("GS * define downloaded bit image %ldx%ld", p[2], p[3]));
        downloaded_image = columns_image(p + 4, p[2] * 8, p[3]);
        return len;
    }
    size_t print_downloaded(size_t at, const uint8_t *p, size_t)
    {
        if (!need(at, 3, "GS /"))
            return 0;
        list(at, 3, fmt("GS / print downloaded bit image mode %ld", p[2]));
        int m = digit_or_number(p[2]) & 3;
        return print_stored(downloaded_image ? &*downloaded_image : nullptr, (m & 1) + 1, (m >> 1) + 1, "DOWNLOADED", at, "GS /") ? 3 : 0;
    }

    // GS ( L: graphics the stream stores in the printer and prints.
    size_t graphics(size_t at, const uint8_t *p, size_t rest)
    {
        if (!need(at, 5, "GS ( L"))
            return 0;
        // A count past 65535 comes in four bytes.
        size_t hdr = 5, count = u16(p + 3);
        // In the short form, 0x30 stands right behind the two count bytes. If it is missing there
        // and found two bytes later, the count is read as four bytes.
        if (rest > 7 && p[5] != 0x30 && p[7] == 0x30) {
            hdr = 7;
            // The lowest byte comes first: 00 00 01 00 is 65536. The shifts by 16 and 24 are made
            // in size_t because the top one would reach the sign bit of an int.
            count = p[3] | p[4] << 8 | static_cast<size_t>(p[5]) << 16 | static_cast<size_t>(p[6]) << 24;
        }
        size_t len = hdr + count;
        if (!need(at, len, "GS ( L"))
            return 0;
        const uint8_t *q = p + hdr;   // m, fn, parameters
        // With fewer than two bytes there is no function number; 0 matches none of the cases and
        // falls to the plain listing at the end.
        uint8_t fn = count >= 2 ? q[1] : 0;
        auto key_text = [&](const uint8_t *k) { return chr(k[0]) + chr(k[1]); };
        if (fn == 0x45 || fn == 0x55) {
            // Printing takes exactly m, fn, two key characters and two scales. Any other size is
            // listed without reading them.
            if (count != 6) {
                list(at, len, fmt("GS ( L fn=%ld, %ld parameter bytes", fn, static_cast<long>(count)));
                return len;
            }
            bool nv = fn == 0x45;
            list(at, len, std::string(nv ? "GS ( L print NV graphics key " : "GS ( L print download graphics key ") + key_text(q + 2) +
                              fmt(" scale %ldx%ld", q[4], q[5]));
            auto &store = nv ? nv_graphics : download_graphics;
            auto it = store.find(q[2] << 8 | q[3]);
            // A scale of 0 counts as 1. The label names the key, so the placeholder box shows
            // which picture the printer would take from its memory.
            return print_stored(it == store.end() ? nullptr : &it->second, std::max<int>(1, q[4]), std::max<int>(1, q[5]),
                                (nv ? "LOGO " : "GRAPHICS ") + key_text(q + 2), at, "GS ( L")
                       ? len
                       : 0;
        }
        if ((fn == 0x43 || fn == 0x44 || fn == 0x53 || fn == 0x54) && count >= 11) {
            int w = u16(q + 6), h = u16(q + 8);
            bool column = fn == 0x44 || fn == 0x54;
            // Column data is rounded up to whole bytes downwards, raster data sideways: for 100 by
            // 20 dots that is 100 * 3 = 300 bytes as columns and 20 * 13 = 260 as raster.
            size_t need_bytes = column ? static_cast<size_t>(w) * ((h + 7) / 8) : static_cast<size_t>(h) * ((w + 7) / 8);
            bool nv = fn == 0x43 || fn == 0x44;
            list(at, len, std::string(nv ? "GS ( L define NV graphics key " : "GS ( L define download graphics key ") + key_text(q + 3) +
                              fmt(", %ld x %ld dots, ", w, h) + (column ? "columns" : "raster"));
            // Eleven bytes stand before the image, and the count was tested for them above, so the
            // subtraction cannot wrap. If the size or the data does not fit, the command is listed
            // but the key keeps what it had.
            if (w > 0 && h > 0 && w <= 8192 && h <= 2304 && count - 11 >= need_bytes) {
                Bitmap b(w, h);
                // Column data covers whole bytes downwards; the stated height is kept.
                b.draw(column ? columns_image(q + 11, w, (h + 7) / 8) : raster_image(q + 11, w, h), 0, 0);
                (nv ? nv_graphics : download_graphics)[q[3] << 8 | q[4]] = std::move(b);
            }
            return len;
        }
        if (fn == 0x70 && count >= 10) {
            int w = u16(q + 6), h = u16(q + 8);
            list(at, len, fmt("GS ( L store graphics in the print buffer, %ld x %ld dots, scale %ldx%ld", w, h, q[3], q[4]));
            // The scale is applied when storing, since the later print command carries none. A
            // size or data count that does not fit leaves the buffer as it was.
            if (w > 0 && h > 0 && w <= 2047 && h <= 1662 && count - 10 >= static_cast<size_t>(h) * ((w + 7) / 8))
                buffer_graphics = scaled(raster_image(q + 10, w, h), std::clamp<int>(q[3], 1, 2), std::clamp<int>(q[4], 1, 2));
            return len;
        }
        if (fn == 0x32) {
            list(at, len, "GS ( L print the graphics in the print buffer");
            if (buffer_graphics) {
                // The copy is taken first because reset() destroys the stored bitmap. The buffer
                // prints once: a second print command without new graphics puts nothing on paper.
                Bitmap b = *buffer_graphics;
                buffer_graphics.reset();
                return print_picture(b, at, "GS ( L") ? len : 0;
            }
            return len;
        }
        if (fn == 0x41 || fn == 0x51) {
            list(at, len, fn == 0x41 ? "GS ( L delete all NV graphics" : "GS ( L delete all download graphics");
            (fn == 0x41 ? nv_graphics : download_graphics).clear();
            return len;
        }
        if ((fn == 0x42 || fn == 0x52) && count >= 4) {
            list(at, len, std::string(fn == 0x42 ? "GS ( L delete NV graphics key " : "GS ( L delete download graphics key ") + key_text(q + 2));
            (fn == 0x42 ? nv_graphics : download_graphics).erase(q[2] << 8 | q[3]);
            return len;
        }
        list(at, len, fmt("GS ( L fn=%ld, %ld parameter bytes", fn, static_cast<long>(count)));
        return len;
    }
    size_t gs_paren(size_t at, const uint8_t *p, size_t rest)
    {
        if (rest > 2 && p[2] == 'L')
            return graphics(at, p, rest);
        if (rest > 2 && p[2] == 'k')
            return symbol(at, p, rest);
        if (!need(at, 5, "GS ("))
            return 0;
        uint8_t fnc = p[2];
        size_t len = 5 + u16(p + 3);
        if (!need(at, len, "GS ( " + chr(fnc)))
            return 0;
        // One byte more than the count says must be taken, or the last data byte would be read as
        // the start of the next command.
        if (fnc == 'Q') {
            // Drawing: the count is the data alone, the function byte comes on top.
            if (!need(at, len + 1, "GS ( Q"))
                return 0;
            list(at, len + 1, fmt(p[5] == 0x30 ? "GS ( Q draw line, %ld bytes" : "GS ( Q draw rectangle, %ld bytes", static_cast<long>(len - 5)));
            return len + 1;
        }
        // A length of 7 means exactly a function and a value, so p[6] is there. Other K commands
        // go to the general listing.
        if (fnc == 'K' && len == 7 && (p[5] == 0x31 || p[5] == 0x32)) {
            bool speed = p[5] == 0x32;
            list(at, 7, fmt(speed ? "GS ( K print speed %ld" : "GS ( K print density %ld", p[6]));
            mark(MarkKind::Action, fmt(speed ? "SPEED %ld" : "DENSITY %ld", p[6]));
            return 7;
        }
        list(at, len, "GS ( " + chr(fnc) + fmt(" fn=%ld, %ld parameter bytes", len > 5 ? p[5] : 0, static_cast<long>(len - 5)));
        return len;
    }
    size_t graphics_long(size_t at, const uint8_t *p, size_t rest)
    {
        // The third byte may not exist, so its presence is tested first. Only the two command
        // bytes are taken, and decoding goes on at the byte behind them.
        if (rest <= 2 || p[2] != 'L') {
            list(at, 2, "?? unknown command " + hex_bytes(p, 2), true);
            return 2;
        }
        if (!need(at, 7, "GS 8 L"))
            return 0;
        // Built in 64 bits, so a top byte of 0x80 or more stays positive and adding the 7 header
        // bytes does not overflow.
        uint64_t count = p[3] + (uint64_t(p[4]) << 8) + (uint64_t(p[5]) << 16) + (uint64_t(p[6]) << 24);
        if (!need(at, 7 + count, "GS 8 L"))
            return 0;
        list(at, 7 + count, fmt("GS 8 L graphics data, %ld parameter bytes", static_cast<long>(count)));
        return 7 + count;
    }

    // -------------------------------------------- bar codes, symbols

    // A bar code or symbol printed at the left margin under the justification;
    // one wider than the print area is not printed, as on the printer.
    bool print_symbol(const Bitmap &b, size_t at, const std::string &cmd, std::string *note)
    {
        if (!end_line(at, cmd.c_str()))
            return false;
        int room = page_mode ? line_width() : paper_width() - s.left_margin;
        // Too wide is not an error: the function returns true with a note for the listing, no
        // paper is fed, and decoding goes on. false is kept for limits passed while drawing.
        if (b.width > room) {
            *note = fmt("%ld dots wide, wider than the print area of %ld: not printed", b.width, room);
            return true;
        }
        return print_picture(b, at, cmd);
    }
    size_t bar_code(size_t at, const uint8_t *p, size_t rest)
    {
        if (!need(at, 3, "GS k"))
            return 0;
        int m = p[2];
        size_t len, start;
        // Systems 0 to 6 end their data with a zero byte, the higher ones state a count in the
        // fourth byte. The search stops at the end of the stream, so a missing zero is reported
        // and nothing is read past it.
        if (m <= 6) {
            len = 3;
            while (len < rest && p[len] != 0)
                ++len;
            if (len >= rest) {
                fail(at, "GS k", "bar code data not terminated");
                return 0;
            }
            start = 3;
            ++len;
        } else {
            if (!need(at, 4, "GS k"))
                return 0;
            len = 4 + p[3];
            start = 4;
            if (!need(at, len, "GS k"))
                return 0;
        }
        // In the terminated form len includes three leading bytes and the closing zero: GS k 4
        // with "ABC" has a length of 7 and 3 characters.
        size_t k = m <= 6 ? len - 4 : p[3];
        std::string data(reinterpret_cast<const char *>(p + start), k);
        // The command is listed before it is drawn, so it appears even if drawing fails. Its data
        // and note are added afterwards through this index, because the note is known only then.
        size_t cmd_index = res.commands.size();
        list(at, len, fmt("GS k bar code system %ld, %ld characters", m, static_cast<long>(k)));
        Symbol sym = bar_code_of(m, data);
        std::string note = sym.note;
        if (sym.ok && !print_symbol(sym.bars, at, "GS k", &note))
            return 0;
        res.commands[cmd_index].text += std::string(" ") + bar_code_name(m) + " " + shown(p + start, k) + (note.empty() ? "" : " (" + note + ")");
        return len;
    }
    // Bars with the HRI characters above, below or both, in font A or B.
    Symbol bar_code_of(int m, const std::string &data)
    {
        // The full name is needed because the member bar_code() hides the free function. The
        // height and module width are those in force when the code is printed.
        Symbol sym = zilt::render::bar_code(m, data, s.bar_module, s.bar_height);
        if (!sym.ok || s.hri_position == 0)
            return sym;
        // A fresh style keeps bold, size and underline of the surrounding text out of the
        // characters; only the HRI font setting counts.
        TextStyle t;
        t.font = s.hri_font ? kFontB : kFontA;
        Bitmap hri(static_cast<int>(sym.hri.size()) * kCellWidth[t.font], kCellHeight[t.font]);
        for (size_t i = 0; i < sym.hri.size(); ++i)
            hri.draw(*fonts.cell(static_cast<uint8_t>(sym.hri[i]), t), static_cast<int>(i) * kCellWidth[t.font], 0);
        bool above = s.hri_position & 1, below = s.hri_position & 2;
        int w = std::max(sym.bars.width, hri.width);
        // The two flags add up to the number of text rows: with both set and bars of 162 dots, the
        // height is 162 plus twice the cell height. The narrower of bars and text is centred on
        // the wider one.
        Bitmap all(w, sym.bars.height + hri.height * (above + below));
        int yb = above ? hri.height : 0;
        all.draw(sym.bars, (w - sym.bars.width) / 2, yb);
        if (above)
            all.draw(hri, (w - hri.width) / 2, 0);
        if (below)
            all.draw(hri, (w - hri.width) / 2, yb + sym.bars.height);
        sym.bars = std::move(all);
        return sym;
    }
    // GS ( k: QR and PDF417 settings, stored data and printing.
    size_t symbol(size_t at, const uint8_t *p, size_t)
    {
        if (!need(at, 5, "GS ( k"))
            return 0;
        size_t len = 5 + u16(p + 3);
        if (!need(at, len, "GS ( k"))
            return 0;
        // Below seven bytes the symbol type or the function number is missing, and the reads that
        // follow would go past the command.
        if (len < 7) {
            list(at, len, fmt("GS ( k %ld parameter bytes", static_cast<long>(len - 5)));
            return len;
        }
        bool qr = p[5] == 0x31;
        uint8_t fn = p[6];
        const uint8_t *v = p + 7;
        size_t nv = len - 7;
        std::string name = qr ? "GS ( k QR " : p[5] == 0x30 ? "GS ( k PDF417 " : fmt("GS ( k symbol %ld ", p[5]);
        // A parameter the command leaves out reads as 0, so short commands need no checks of their
        // own in the cases below.
        auto arg = [&](size_t i) { return i < nv ? v[i] : 0; };
        if (p[5] != 0x30 && p[5] != 0x31) {
            list(at, len, name + fmt("fn=%ld", fn));
            return len;
        }
        static const char *const levels = "LMQH";
        std::string text;
        switch (fn) {
        case 0x41:
            if (qr) {
                qr_model = arg(0);
                // 49 and 50 are the digits '1' and '2', listed as models 1 and 2; other values are
                // shown as they came. The raw value goes to the encoder.
                text = fmt("model %ld", qr_model == 49 ? 1 : qr_model == 50 ? 2 : qr_model);
            } else {
                pdf.columns = arg(0);
                text = fmt("columns %ld", arg(0));
            }
            break;
        case 0x42:
            pdf.rows = arg(0);
            text = fmt("rows %ld", arg(0));
            break;
        case 0x43:
            (qr ? qr_module : pdf.module) = arg(0);
            text = fmt("module %ld dots", arg(0));
            break;
        case 0x44:
            pdf.row_height = arg(0);
            text = fmt("row height %ld modules", arg(0));
            break;
        case 0x45:
            if (qr) {
                qr_level = arg(0);
                text = std::string("error level ") + (qr_level >= 48 && qr_level <= 51 ? std::string(1, levels[qr_level - 48]) : fmt("%ld", qr_level));
            } else {
                pdf.ecc_mode = arg(0);
                pdf.ecc = arg(1);
                // In mode 48 the level is an ASCII digit, so 50 is level 2. Otherwise the value
                // counts tens of percent: 5 is listed as 50 %.
                text = pdf.ecc_mode == 48 ? fmt("error level %ld", arg(1) - 48) : fmt("error ratio %ld0 %%", arg(1));
            }
            break;
        case 0x46:
            pdf.truncated = arg(0) & 1;
            text = pdf.truncated ? "truncated" : "standard";
            break;
        // The first parameter is not part of the data, so with five parameter bytes four are
        // stored. The test for none keeps nv - 1 from wrapping, and such a command stores empty
        // data. New data replaces the old and stays until the next store.
        case 0x50:
            (qr ? qr_data : pdf_data).assign(reinterpret_cast<const char *>(v + 1), nv > 0 ? nv - 1 : 0);
            text = fmt("store %ld bytes ", static_cast<long>(nv > 0 ? nv - 1 : 0)) + shown(v + 1, nv > 0 ? nv - 1 : 0);
            break;
        case 0x51: {
            // Every setting that is passed to the encoder has to be in this key. One left out
            // would let a changed setting print the old symbol again.
            std::string key = qr ? fmt("Q%ld %ld %ld:", qr_model, qr_module, qr_level) + qr_data
                                 : fmt("P%ld %ld %ld %ld:", pdf.columns, pdf.rows, pdf.module, pdf.row_height) +
                                       fmt("%ld %ld %ld:", pdf.ecc_mode, pdf.ecc, pdf.truncated) + pdf_data;
            // A failed encoding is remembered too, with its note, so repeating the print command
            // does not try again.
            if (key != symbol_key) {
                symbol_drawn = qr ? qr_symbol(qr_data, qr_model, qr_module, qr_level) : pdf417_symbol(pdf_data, pdf);
                symbol_key = key;
            }
            const Symbol &sym = symbol_drawn;
            std::string note = sym.note;
            // Data that could not be encoded draws nothing and is no stream error; its note goes
            // to the listing. Only a failure while printing stops decoding.
            if (sym.ok && !print_symbol(sym.bars, at, name + "print", &note))
                return 0;
            text = sym.ok ? fmt("print, %ld x %ld dots", sym.bars.width, sym.bars.height) : "print";
            if (!note.empty())
                text += " (" + note + ")";
            break;
        }
        case 0x52:
            text = "transmit size information";
            break;
        default:
            text = fmt("fn=%ld", fn);
        }
        list(at, len, name + text);
        return len;
    }

    // ------------------------------------------------ other families

    size_t tab_positions(size_t at, const uint8_t *p, size_t rest)
    {
        // Stops are one byte each up to a zero byte, so the length is known only after the search.
        // The zero belongs to the command and is added to the result.
        size_t len = 2;
        while (len < rest && p[len] != 0)
            ++len;
        if (len >= rest) {
            fail(at, "ESC D", "tab positions not terminated");
            return 0;
        }
        list(at, len + 1, fmt("ESC D %ld tab positions", static_cast<long>(len - 2)));
        // The new list replaces the old one. An empty list still counts as set: HT then finds no
        // stop and does nothing, in place of the default stops every eight columns.
        s.tabs.assign(p + 2, p + len);
        s.tabs_set = true;
        return len + 1;
    }
    size_t user_chars(size_t at, const uint8_t *p, size_t)
    {
        // ESC & y c1 c2 x, then y * x bytes of dot columns.
        if (!need(at, 6, "ESC &"))
            return 0;
        size_t len = 6 + static_cast<size_t>(p[2]) * p[5];
        if (!need(at, len, "ESC &"))
            return 0;
        list(at, len, fmt("ESC & define characters %ld to %ld, %ld columns", p[3], p[4], p[5]));
        return len;
    }
    size_t font_or_card(size_t at, const uint8_t *p, size_t rest)
    {
        if (rest > 2 && p[2] == 'S')
            return head_frame(at, p, rest);
        if (!need(at, 3, "ESC M"))
            return 0;
        int v = digit_or_number(p[2]);
        // Only these two values choose a font. Others are listed and leave the font alone, since
        // the same bytes also begin card reader commands.
        if (v == 0 || v == 1) {
            s.style.font = v ? kFontB : kFontA;
            list(at, 3, fmt("ESC M character font %ld", p[2]) + (v ? " (B)" : " (A)"));
        } else {
            list(at, 3, "ESC M character font / card reader mode " + hex_bytes(p + 2, 1));
        }
        return 3;
    }
    size_t head_frame(size_t at, const uint8_t *p, size_t)
    {
        // Encrypted head frame: ESC M S 00 len STX body ETX check, len = body + 3.
        if (!need(at, 6, "ESC M S"))
            return 0;
        // The length byte counts what follows it, and five bytes stand up to and including it.
        // With 20 in it the frame is 25 bytes, of which 17 are body. Below 8 there is no room for
        // STX, ETX and the check byte.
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
    size_t smart_card(size_t at, const uint8_t *p, size_t rest)
    {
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
        // ESC N may stand alone. If the next byte begins another command it must not be taken as a
        // parameter, or that command would be lost.
        if (rest < 3 || p[2] == ESC || p[2] == GS || p[2] == FS) {
            list(at, 2, "ESC N smart card read mode");
            return 2;
        }
        list(at, 3, fmt("ESC N %ld smart card operating mode", p[2]));
        return 3;
    }
    size_t page_area(size_t at, const uint8_t *p, size_t)
    {
        // One model takes a zero byte before the numbers.
        size_t len = pads_page_area(pr.model_id) ? 11 : 10;
        if (!need(at, len, "ESC W"))
            return 0;
        // The numbers are the last eight bytes in both forms, so counting from the end skips the
        // extra zero byte: they start at p + 2 in the short form and at p + 3 in the long one.
        const uint8_t *v = p + len - 8;
        list(at, len, fmt("ESC W page mode area x=%ld y=%ld w=%ld h=%ld", u16(v), u16(v + 2), u16(v + 4), u16(v + 6)));
        s.page_x = static_cast<int>(u16(v) * s.unit_x);
        s.page_y = static_cast<int>(u16(v + 2) * s.unit_y);
        s.page_w = static_cast<int>(u16(v + 4) * s.unit_x);
        s.page_h = static_cast<int>(u16(v + 6) * s.unit_y);
        return len;
    }
    size_t version_request(size_t at, const uint8_t *p, size_t)
    {
        if (!need(at, 5, "ESC #"))
            return 0;
        list(at, 5, "ESC # version request " + hex_bytes(p + 2, 3));
        return 5;
    }
    size_t nv_memory(size_t at, const uint8_t *p, size_t)
    {
        // FS g 1: write NV user memory (10 + count bytes); FS g 2: read it.
        if (!need(at, 10, "FS g"))
            return 0;
        size_t count = u16(p + 8);
        // Only the write form carries data behind its ten bytes. In the read form the count is
        // what the printer would send back, so nothing is skipped for it.
        size_t len = p[2] == 0x31 ? 10 + count : 10;
        if (!need(at, len, "FS g"))
            return 0;
        list(at, len, fmt(p[2] == 0x31 ? "FS g 1 write %ld bytes of NV user memory" : "FS g 2 read %ld bytes of NV user memory",
                          static_cast<long>(count)));
        return len;
    }

    // Defined below the tables, which in turn need the complete struct for their member pointers.
    size_t step(size_t at);
    void run()
    {
        // The strip must exist before the first command, because mark() writes to the first
        // picture without a check.
        res.pictures.resize(1);
        for (size_t at = 0; at < n;) {
            size_t len = step(at);
            // Zero stands for a recorded error, so no handler may return it for a command it
            // accepted; the rest of the stream would be dropped without a message. What was
            // decoded before the error stays in the result.
            if (len == 0)
                return;
            at += len;
        }
    }
};

// Commands of a fixed length, listed by name, and what each changes.
constexpr Fixed kFixed[] = {
    {ESC, '@', 2, "ESC @ initialise printer", &EscPos::reset},
    {ESC, '!', 3, "ESC ! print mode", &EscPos::print_mode},
    {ESC, '-', 3, "ESC - underline", &EscPos::underline},
    {ESC, 'E', 3, "ESC E emphasis", &EscPos::emphasis},
    {ESC, 'G', 3, "ESC G double strike", &EscPos::double_strike},
    {ESC, '<', 2, "ESC < return home", nullptr},
    {ESC, 'U', 3, "ESC U unidirectional printing", nullptr},
    {ESC, 'R', 3, "ESC R international character set", nullptr},
    {ESC, 't', 3, "ESC t code table", &EscPos::code_table},
    {ESC, '{', 3, "ESC { upside-down", &EscPos::upside_down},
    {ESC, 'V', 3, "ESC V 90 degree rotation", &EscPos::rotation},
    {ESC, ' ', 3, "ESC SP character right spacing", &EscPos::right_spacing},
    {ESC, '%', 3, "ESC % user-defined characters", nullptr},
    {ESC, '?', 3, "ESC ? cancel user-defined character", nullptr},
    {ESC, '2', 2, "ESC 2 default line spacing", &EscPos::default_spacing},
    {ESC, '$', 4, "ESC $ absolute position", &EscPos::absolute_position},
    {ESC, '\\', 4, "ESC \\ relative position", &EscPos::relative_position},
    {ESC, 'L', 2, "ESC L page mode", &EscPos::enter_page_mode},
    {ESC, 'S', 2, "ESC S standard mode", &EscPos::standard_mode},
    {ESC, 'T', 3, "ESC T page mode direction", &EscPos::page_direction},
    {ESC, '=', 3, "ESC = select peripheral", nullptr},
    {ESC, 'c', 4, "ESC c paper sensor / panel", nullptr},
    {ESC, 'r', 3, "ESC r print colour", nullptr},
    {ESC, 'u', 2, "ESC u peripheral status", nullptr},
    {ESC, 'v', 2, "ESC v paper sensor status", nullptr},
    {GS, '!', 3, "GS ! character size", &EscPos::char_size},
    {GS, 'B', 3, "GS B reverse print", &EscPos::reverse},
    {GS, 'H', 3, "GS H HRI position", &EscPos::hri_position},
    {GS, 'f', 3, "GS f HRI font", &EscPos::hri_font},
    {GS, 'h', 3, "GS h bar code height", &EscPos::bar_height},
    {GS, 'w', 3, "GS w bar code width", &EscPos::bar_module},
    {GS, 'P', 4, "GS P motion units", &EscPos::motion_units},
    {GS, '$', 4, "GS $ absolute vertical position", &EscPos::page_vertical},
    {GS, '\\', 4, "GS \\ relative vertical position", &EscPos::page_vertical_relative},
    {GS, ':', 2, "GS : macro definition", nullptr},
    {GS, '^', 5, "GS ^ execute macro", nullptr},
    {GS, 'T', 3, "GS T set print position to line start", &EscPos::line_start},
    {GS, 'a', 3, "GS a automatic status back", nullptr},
    {GS, 'r', 3, "GS r transmit status", nullptr},
    {GS, 'I', 3, "GS I transmit printer ID", nullptr},
    {GS, 'E', 3, "GS E print density", nullptr},
    {GS, 'b', 3, "GS b smoothing", nullptr},
    {GS, '|', 3, "GS | print density", nullptr},
    {GS, FF, 2, "GS FF feed label to print start", nullptr},
    {GS, '<', 2, "GS < initialise mechanism", nullptr},
    {GS, 'A', 4, "GS A adjust label position", nullptr},
    {DLE, EOT, 3, "DLE EOT real-time status", nullptr},
    {DLE, 0x05, 3, "DLE ENQ real-time request", nullptr},
    {FS, '!', 3, "FS ! Kanji print mode", &EscPos::kanji_mode},
    {FS, '&', 2, "FS & Kanji mode on", &EscPos::kanji_on},
    {FS, '.', 2, "FS . Kanji mode off", &EscPos::kanji_off},
    {FS, '-', 3, "FS - Kanji underline", &EscPos::kanji_underline},
    {FS, 'S', 4, "FS S Kanji spacing", &EscPos::kanji_spacing},
    {FS, 'W', 3, "FS W Kanji quadruple size", &EscPos::kanji_quadruple},
    {FS, 'C', 3, "FS C Kanji code system", nullptr},
};

// Command families of their own form.
constexpr Family kFamilies[] = {
    {ESC, 'J', &EscPos::feed_dots},
    {ESC, '3', &EscPos::line_spacing},
    {ESC, 'd', &EscPos::feed_lines},
    {ESC, 'K', &EscPos::reverse_feed},
    {ESC, 'e', &EscPos::reverse_feed},
    {ESC, 'i', &EscPos::partial_cut},
    {ESC, 'm', &EscPos::partial_cut},
    {ESC, FF, &EscPos::page_print},
    {ESC, 'a', &EscPos::justify},
    {ESC, 'p', &EscPos::pulse},
    {ESC, '(', &EscPos::esc_paren},
    {ESC, '*', &EscPos::bit_image},
    {ESC, 'D', &EscPos::tab_positions},
    {ESC, '&', &EscPos::user_chars},
    {ESC, 'M', &EscPos::font_or_card},
    {ESC, 'N', &EscPos::smart_card},
    {ESC, 'W', &EscPos::page_area},
    {ESC, '#', &EscPos::version_request},
    {GS, 'V', &EscPos::cut},
    {GS, 'v', &EscPos::raster},
    {GS, 'W', &EscPos::print_area_width},
    {GS, 'L', &EscPos::left_margin},
    {GS, '(', &EscPos::gs_paren},
    {GS, '8', &EscPos::graphics_long},
    {GS, '*', &EscPos::define_downloaded},
    {GS, '/', &EscPos::print_downloaded},
    {GS, 'k', &EscPos::bar_code},
    {FS, '(', &EscPos::counted},
    {FS, 'g', &EscPos::nv_memory},
    {FS, 'q', &EscPos::nv_bit_images},
    {FS, 'p', &EscPos::print_nv_image},
    {DLE, 0x14, &EscPos::real_time},
};

size_t EscPos::step(size_t at)
{
    const uint8_t *p = d + at;
    size_t rest = left(at);
    uint8_t c = p[0];
    if (c == LF)
        return line_feed(at, p, rest);
    if (c == FF)
        return form_feed(at, p, rest);
    if (c == HT)
        return tab(at, p, rest);
    // This has to be tested before the text, because 0x7E is a printable character and would start
    // a run of characters.
    if (c == 0x7E && rest >= 3 && p[1] == EOT && p[2] == 0x7E) {
        list(at, 3, "~ EOT ~ leave smart card mode");
        return 3;
    }
    if (c >= 0x20 && c != 0x7F)
        return text(at, p, rest);
    if (c != ESC && c != GS && c != DLE && c != FS)
        return single(at, p, rest);
    // From here on both command bytes are present, which the table searches and the handlers
    // without parameters rely on.
    if (rest < 2) {
        fail(at, hex_bytes(p, 1), "truncated command");
        return 0;
    }
    // No pair of bytes stands in both tables, so the order of the two searches does not matter. A
    // pair added to both would be decoded by the family.
    for (const Family &f : kFamilies)
        if (c == f.a && p[1] == f.b)
            return (this->*f.decode)(at, p, rest);
    for (const Fixed &f : kFixed)
        if (c == f.a && p[1] == f.b)
            return fixed(at, p, f);
    // The length of an unknown command cannot be told, so its two bytes are taken and its
    // parameters, if any, are read as what they look like.
    list(at, 2, "?? unknown command " + hex_bytes(p, 2), true);
    return 2;
}

} // namespace

std::string fmt(const char *f, long a, long b, long c, long d)
{
    // The arguments are passed as long, so formats must use %ld or %lX. Text past 199 characters
    // is cut, which is why callers append stream data and names to the result and do not format
    // them here.
    char s[200];
    std::snprintf(s, sizeof s, f, a, b, c, d);
    return s;
}

void decode_escpos(const uint8_t *data, size_t size, const Printer &printer, Result &res)
{
    // The members not named here start from their own initial values, so nothing carries over from
    // one stream to the next.
    EscPos e{.d = data, .n = size, .pr = printer, .res = res};
    e.run();
    Picture &pic = res.pictures[0];
    // Read after the run, because on paper of unknown width an image near the end can still widen
    // it. This is done after an error as well, so the part decoded until then can be shown.
    e.sheet->width = e.paper_width();
    e.sheet->height = e.y;
    pic.width = e.sheet->width;
    pic.height = static_cast<int>(e.y);
    // The picture shares ownership of the sheet, which therefore outlives the decoder object and
    // can give its rows later on.
    pic.sheet = e.sheet;
    for (auto &w : e.fonts.warnings)
        res.warnings.push_back(w);
}

} // namespace zilt::render
