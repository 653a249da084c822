// PNG pictures of decoded paper, written row by row: ink in black, cuts as
// dashed red lines, actions as small blue labels drawn with a 3x5 dot font.
#include "decode.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace zilt::render {
namespace {

// 3x5 glyphs, rows top to bottom, '#' a dot.
struct Glyph {
    char c;
    const char *rows[5];
};
constexpr Glyph kFont[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
    {'-', {"...", "...", "###", "...", "..."}}, {'.', {"...", "...", "...", "...", ".#."}},
    {',', {"...", "...", "...", ".#.", "#.."}}, {':', {"...", ".#.", "...", ".#.", "..."}},
    {'=', {"...", "###", "...", "###", "..."}}, {'/', {"..#", "..#", ".#.", "#..", "#.."}},
};

// Colours of the picture, as palette entries.
enum Colour : uint8_t { kWhite, kInk, kMargin, kCut, kLabel };
constexpr png_color kPalette[] = {{0xFF, 0xFF, 0xFF}, {0, 0, 0}, {0xE8, 0xE8, 0xE8}, {0xE0, 0x20, 0x20}, {0x10, 0x40, 0xD0}};

// Something drawn over the paper and the margin in rows [y0, y1).
struct Overlay {
    int y0, y1;
    enum { Cut, Box, Text } what;
    int x, w, h;          // box: x and size; text: x
    bool partial = false;
    std::string_view text;
    int top = 0;          // first row of the box or the text
};

// One row of 3x5 glyphs drawn at 2x scale (6x10 dots a glyph, 8 dots apart).
void text_row(uint8_t *row, int width, int x, int r, std::string_view s)
{
    if (r < 0 || r >= 10)
        return;
    for (char ch : s) {
        for (const Glyph &g : kFont) {
            if (g.c != ch)
                continue;
            for (int c = 0; c < 3; ++c)
                if (g.rows[r / 2][c] == '#')
                    for (int dx = 0; dx < 2; ++dx)
                        if (x + c * 2 + dx >= 0 && x + c * 2 + dx < width)
                            row[x + c * 2 + dx] = kLabel;
        }
        x += 8;
    }
}

// The rows themselves; libpng's errors jump out of here to write_rows.
void emit_rows(png_structp png, const Picture &pic, int width, long height, bool marks, const std::vector<Overlay> &over,
               std::vector<uint8_t> &row, std::vector<uint8_t> &packed, std::vector<const Overlay *> &active)
{
    size_t next = 0;   // first overlay not yet active
    for (long y = 0; y < height; ++y) {
        if (y < pic.height && pic.width > 0)
            pic.row(static_cast<int>(y), row.data());
        else
            std::fill(row.begin(), row.end(), 0);
        std::fill(packed.begin(), packed.end(), 0);
        if (!marks) {
            // 1-bit grey: 0 is black.
            for (int x = 0; x < width; ++x)
                if (!row[x])
                    packed[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            png_write_row(png, packed.data());
            continue;
        }
        for (int x = pic.width; x < width; ++x)
            row[x] = kMargin;
        while (next < over.size() && over[next].y0 <= y)
            active.push_back(&over[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [y](const Overlay *o) { return o->y1 <= y; }), active.end());
        for (const Overlay *o : active) {
            if (o->what == Overlay::Cut) {
                // Dashed line across the paper where the knife cuts.
                for (int x = 0; x < width; ++x)
                    if ((x / (o->partial ? 4 : 8)) % 2 == 0)
                        row[x] = kCut;
            } else if (o->what == Overlay::Box) {
                bool edge = y == o->top || y == o->top + o->h - 1;
                for (int x = o->x; x < o->x + o->w; ++x)
                    if (x >= 0 && x < width && (edge || x == o->x || x == o->x + o->w - 1))
                        row[x] = kLabel;
            } else {
                text_row(row.data(), width, o->x, static_cast<int>(y - o->top), o->text);
            }
        }
        for (int x = 0; x < width; ++x)
            packed[x >> 1] |= static_cast<uint8_t>(row[x] << (x & 1 ? 0 : 4));
        png_write_row(png, packed.data());
    }
}

// Write the PNG of the picture with its overlays, one row at a time.
bool write_rows(FILE *f, const Picture &pic, int width, long height, bool marks, const std::vector<Overlay> &over,
                std::vector<uint8_t> &row, std::vector<uint8_t> &packed, std::vector<const Overlay *> &active)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    // A strip of receipt paper may be taller than libpng's default bound of a million rows.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    // Rows go out unfiltered: a long strip of paper is mostly white and
    // compresses well without the filter search.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    if (marks) {
        png_set_IHDR(png, info, width, static_cast<png_uint_32>(height), 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, kPalette, static_cast<int>(std::size(kPalette)));
    } else {
        png_set_IHDR(png, info, width, static_cast<png_uint_32>(height), 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    png_write_info(png, info);
    emit_rows(png, pic, width, height, marks, over, row, packed, active);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool write_png(const Picture &pic, const std::string &path, std::string *why)
{
    // The paper on the left; actions are labelled in a grey margin beside it,
    // so that no label covers a dot. A cut at the very end of the paper
    // gets a few rows below it to be seen.
    constexpr int kMargin = 96;
    bool marks = !pic.marks.empty();
    int width = std::max(pic.width, 1) + (marks ? kMargin : 0);
    long height = std::max(pic.height, 1);
    std::vector<Overlay> over;
    int free_y = 0;  // labels in the margin stack downwards
    for (const Mark &m : pic.marks) {
        height = std::max<long>(height, m.y + 14L);
        int y = std::max(m.y, free_y);
        if (m.kind != MarkKind::Action) {
            over.push_back({m.y, m.y + 1, Overlay::Cut, 0, width, 1, m.kind == MarkKind::PartialCut, {}, m.y});
            over.push_back({y + 2, y + 12, Overlay::Text, pic.width + 2, 0, 0, false, m.label, y + 2});
            free_y = y + 14;
        } else if (m.box_width > 0) {
            // Logo from NV memory: its box on the paper, its name in the box.
            over.push_back({m.y, m.y + m.box_height, Overlay::Box, m.box_x, m.box_width, m.box_height, false, {}, m.y});
            over.push_back({m.y + 4, m.y + 14, Overlay::Text, m.box_x + 4, 0, 0, false, m.label, m.y + 4});
        } else {
            over.push_back({y, y + 10, Overlay::Text, pic.width + 2, 0, 0, false, m.label, y});
            free_y = y + 12;
        }
    }
    std::stable_sort(over.begin(), over.end(), [](const Overlay &a, const Overlay &b) { return a.y0 < b.y0; });

    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f) {
        if (why)
            *why = path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> row(static_cast<size_t>(width)), packed(static_cast<size_t>(width));
    std::vector<const Overlay *> active;
    if (height > 0x7FFFFFFFL || !write_rows(f.get(), pic, width, height, marks, over, row, packed, active) || std::fflush(f.get()) != 0) {
        if (why)
            *why = path + ": cannot write PNG";
        return false;
    }
    return true;
}

} // namespace zilt::render
