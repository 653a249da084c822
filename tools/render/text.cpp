// The printer's fonts and code tables.
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zilt::render {
namespace {

#ifndef ZILT_FONT_DIR
// The fallback when the build defines no directory of its own; font_dir() lets the
// ZILT_RENDER_FONTS environment variable override it at run time.
#define ZILT_FONT_DIR "/usr/share/fonts/X11/misc"
#endif

// The bitmap font files of each printer font (Debian's xfonts-terminus and
// xfonts-unifont), and where a glyph sits in the printer's cell.
struct FontFile {
    const char *file;
    int x, y;        // glyph's top left corner in the cell
    bool scale_3_2;  // 16 x 16 glyphs drawn 24 x 24
};
// Indexed by the Font value, so the order must stay that of Font, kCellWidth and kCellHeight;
// another entry also needs room in faces[3] and warned_[3].
constexpr FontFile kFontFiles[] = {
    {"ter-u24n_unicode.pcf.gz", 0, 0, false},
    {"ter-u16n_unicode.pcf.gz", 0, 0, false},
    {"unifont.pcf.gz", 0, 0, true},
};

// Cells kept for reuse, in bytes; past this the cache starts again.
constexpr size_t kCellCacheBytes = 32u << 20;

std::string font_dir()
{
    // A variable that is set but empty counts as unset.
    const char *d = std::getenv("ZILT_RENDER_FONTS");
    return d && *d ? d : ZILT_FONT_DIR;
}

bool read_gz(const std::string &path, std::vector<uint8_t> &out)
{
    gzFile g = gzopen(path.c_str(), "rb");
    if (!g)
        return false;
    uint8_t buf[65536];
    int n;
    while ((n = gzread(g, buf, sizeof buf)) > 0)
        out.insert(out.end(), buf, buf + n);
    // gzread gives 0 at the end of the data and a negative number on an error, so a damaged file
    // fails here even if some of it was read.
    bool ok = n == 0;
    gzclose(g);
    return ok && !out.empty();
}

// ESC t numbers of the code pages in the printers' font lists, as iconv names them.
struct CodeTable {
    int number;
    const char *charset;
};
constexpr CodeTable kCodeTables[] = {
    {0, "IBM437"},  {2, "IBM850"},  {3, "IBM860"},  {4, "IBM863"},  {5, "IBM865"},
    {16, "CP1252"}, {17, "IBM866"}, {18, "IBM852"}, {19, "IBM858"},
};

// Characters 0x00 to 0xFF of one code table.
using TableChars = std::array<char32_t, 256>;

// ASCII maps to itself and only the upper half goes through iconv. Bytes without a mapping, or the
// whole upper half when iconv lacks the charset, stay 0, which glyph() draws as a box.
TableChars load_table(const char *charset)
{
    TableChars t{};
    iconv_t cd = iconv_open("UTF-32LE", charset);
    for (int c = 0; c < 256; ++c) {
        t[c] = c < 0x80 ? static_cast<char32_t>(c) : 0;
        if (cd == reinterpret_cast<iconv_t>(-1) || c < 0x80)
            continue;
        char in = static_cast<char>(c);
        uint8_t outb[8];
        char *ip = &in, *op = reinterpret_cast<char *>(outb);
        size_t il = 1, ol = sizeof outb;
        // Puts the converter back in its initial state, so a byte that failed cannot disturb the
        // next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // One UTF-32 character takes 4 of the 8 output bytes, so exactly 4 left over means the
        // byte gave a single character.
        if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && ol == 4)
            t[c] = outb[0] | outb[1] << 8 | outb[2] << 16 | static_cast<char32_t>(outb[3]) << 24;
    }
    if (cd != reinterpret_cast<iconv_t>(-1))
        iconv_close(cd);
    return t;
}

// The returned reference outlives the lock: map entries do not move when others are added, and
// none is erased or changed after loading.
const TableChars &table_chars(int table)
{
    static std::mutex lock;
    static std::map<int, TableChars> tables;
    std::lock_guard<std::mutex> hold(lock);
    // Unknown numbers fold to 0 before the lookup, so they share one entry instead of adding their
    // own.
    int number = code_table_known(table) ? table : 0;
    auto it = tables.find(number);
    if (it == tables.end()) {
        const char *charset = "IBM437";
        for (const CodeTable &c : kCodeTables)
            if (c.number == number)
                charset = c.charset;
        it = tables.emplace(number, load_table(charset)).first;
    }
    return it->second;
}

// A glyph the fonts lack: a box, as a printer shows a character it has not.
Bitmap box(int w, int h)
{
    // In a 12 x 24 cell the frame runs along columns 1 and 10 and rows 2 and 21, which keeps
    // neighbouring boxes apart.
    Bitmap b(w, h);
    for (int x = 1; x < w - 1; ++x)
        b.set(x, 2), b.set(x, h - 3);
    for (int y = 2; y < h - 2; ++y)
        b.set(1, y), b.set(w - 2, y);
    return b;
}

// The fonts' faces, read once for the process and shared; FreeType's faces
// are used under one lock.
struct Face {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    // FreeType reads from this buffer without copying it, so it must stay unchanged as long as the
    // face is in use.
    std::vector<uint8_t> data;
    int ascent = 0;
    bool loaded = false;
    std::string path;
};

std::mutex face_lock;

// The caller must hold face_lock and pass a font from 0 to 2. A path that is set marks the load as
// tried, so a failed font is not read again; loaded tells whether it worked.
Face &face(int font)
{
    static Face faces[3];
    Face &f = faces[font];
    if (f.path.empty()) {
        f.path = font_dir() + "/" + kFontFiles[font].file;
        // Each step needs the one before it, and a bitmap font has usable size metrics only once
        // one of its fixed sizes is selected.
        if (read_gz(f.path, f.data) && FT_Init_FreeType(&f.lib) == 0 &&
            FT_New_Memory_Face(f.lib, f.data.data(), static_cast<FT_Long>(f.data.size()), 0, &f.face) == 0 &&
            f.face->num_fixed_sizes > 0 && FT_Select_Size(f.face, 0) == 0) {
            // FreeType gives metrics in 64ths of a pixel: 1216 >> 6 is 19 pixels.
            f.ascent = static_cast<int>(f.face->size->metrics.ascender >> 6);
            f.loaded = true;
        }
    }
    return f;
}

} // namespace

Fonts::Fonts() = default;
Fonts::~Fonts() = default;

Bitmap Fonts::glyph(int font, char32_t cp)
{
    const FontFile &ff = kFontFiles[font];
    int cw = kCellWidth[font], ch = kCellHeight[font];
    // Held until the dots are copied, because the face has a single glyph slot that the next
    // FT_Load_Char overwrites.
    std::lock_guard<std::mutex> hold(face_lock);
    Face *f = &face(font);
    if (!f->loaded) {
        // The faces belong to the process but this flag to the Fonts object, so each object
        // reports a missing font once.
        if (!warned_[font])
            warnings.push_back("font " + f->path + " not found or not readable: its characters are drawn as boxes");
        warned_[font] = true;
        f = nullptr;
    }
    // Glyph index 0 means the font has no such character. A space stays blank even then, so text
    // without a font keeps its gaps.
    if (!f || cp == 0 || FT_Get_Char_Index(f->face, cp) == 0 ||
        FT_Load_Char(f->face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        return cp == ' ' ? Bitmap(cw, ch) : box(cw, ch);
    const FT_Bitmap &bm = f->face->glyph->bitmap;
    // bitmap_top counts upwards from the baseline, while rows count down from the cell's top: with
    // an ascent of 19 and a top of 15 the glyph starts at row 4.
    int gx = f->face->glyph->bitmap_left, gy = f->ascent - f->face->glyph->bitmap_top;
    // Unifont's 16 x 16 glyphs are drawn at 2/3 of the cell and then scaled up.
    int sw = ff.scale_3_2 ? cw * 2 / 3 : cw, sh = ff.scale_3_2 ? ch * 2 / 3 : ch;
    Bitmap g(sw, sh);
    for (unsigned r = 0; r < bm.rows; ++r)
        for (unsigned c = 0; c < bm.width; ++c)
            if ((bm.buffer[r * bm.pitch + (c >> 3)] >> (7 - (c & 7))) & 1)
                g.set(ff.x + gx + static_cast<int>(c), ff.y + gy + static_cast<int>(r));
    if (!ff.scale_3_2)
        return g;
    Bitmap big(cw, ch);
    // Every two source dots fill three: columns 0, 1, 2 read 0, 0, 1 and columns 3, 4, 5 read 2,
    // 2, 3.
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            if (g.get(x * 2 / 3, y * 2 / 3))
                big.set(x, y);
    return big;
}

std::shared_ptr<const Bitmap> Fonts::cell(char32_t cp, const TextStyle &s)
{
    auto key = std::make_pair(cp, s.key());
    if (auto it = cells_.find(key); it != cells_.end())
        return it->second;
    Bitmap g = glyph(s.font, cp);
    if (s.bold) {
        // Emphasis prints every dot twice, the second one dot to the right.
        Bitmap b = g;
        // Reads from g and writes to b, so an added dot is not itself doubled. A dot in the last
        // column has no room for its second.
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x + 1 < g.width; ++x)
                if (g.get(x, y))
                    b.set(x + 1, y);
        g = std::move(b);
    }
    // Spacing and the underline are part of the cell and grow with the width factor.
    int w = (s.left_spacing + g.width + s.right_spacing) * s.wide, h = g.height * s.high;
    // A 12-dot glyph with 2 dots of right spacing at double width gives (12 + 2) * 2 = 28 columns.
    Bitmap c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < g.width * s.wide; ++x)
            if (g.get(x / s.wide, y / s.high))
                c.set(s.left_spacing * s.wide + x, y);
    // The line runs under the spacing too, so it joins up between characters; its thickness does
    // not grow with the height factor.
    if (s.underline > 0 && !s.rotate)
        for (int y = h - s.underline; y < h; ++y)
            for (int x = 0; x < w; ++x)
                c.set(x, y);
    if (s.rotate)
        c = rotate_cw(c);
    // Comes last so that the spacing turns dark as well and an underline turns white.
    if (s.reverse)
        for (auto &p : c.px)
            p ^= 1;
    cell_bytes_ += c.px.size();
    // Clearing drops only the cache's own references; cells that callers still hold stay valid.
    // The count then restarts with the cell about to be stored.
    if (cell_bytes_ > kCellCacheBytes) {
        cells_.clear();
        cell_bytes_ = c.px.size();
    }
    auto shared = std::make_shared<const Bitmap>(std::move(c));
    cells_.emplace(key, shared);
    return shared;
}

bool code_table_known(int table)
{
    for (const CodeTable &c : kCodeTables)
        if (c.number == table)
            return true;
    return false;
}

char32_t code_table_char(int table, uint8_t c) { return table_chars(table)[c]; }

char32_t gbk_char(uint8_t first, uint8_t second)
{
    // Opened once and shared by all calls; the lock below guards its conversion state.
    static iconv_t cd = iconv_open("UTF-32LE", "GBK");
    static std::mutex lock;
    if (cd == reinterpret_cast<iconv_t>(-1) || !gbk_first(first) || !gbk_second(second))
        return 0;
    std::lock_guard<std::mutex> hold(lock);
    char in[2] = {static_cast<char>(first), static_cast<char>(second)};
    uint8_t outb[8];
    char *ip = in, *op = reinterpret_cast<char *>(outb);
    size_t il = 2, ol = sizeof outb;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A pair in the valid byte ranges can still have no character assigned, and it gives 0 as
    // well.
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol != 4)
        return 0;
    return outb[0] | outb[1] << 8 | outb[2] << 16 | static_cast<char32_t>(outb[3]) << 24;
}

std::string utf8(char32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6 bits.
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | cp >> 18);
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

} // namespace zilt::render
