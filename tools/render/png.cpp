// PNG pictures of decoded paper: ink in black, cuts as dashed red lines,
// actions as small blue labels drawn with a 3x5 dot font.
#include "decode.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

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

struct Rgb {
    int width, height;
    std::vector<uint8_t> px;
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t *p = &px[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = r, p[1] = g, p[2] = b;
    }
};

// Draw text at 2x scale (6x10 dots a glyph, 8 dots apart).
void draw_text(Rgb &img, int x, int y, std::string_view s)
{
    for (char ch : s) {
        for (const Glyph &g : kFont) {
            if (g.c != ch)
                continue;
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 3; ++c)
                    if (g.rows[r][c] == '#')
                        for (int dy = 0; dy < 2; ++dy)
                            for (int dx = 0; dx < 2; ++dx)
                                img.set(x + c * 2 + dx, y + r * 2 + dy, 0x10, 0x40, 0xD0);
        }
        x += 8;
    }
}

} // namespace

bool write_png(const Picture &pic, const std::string &path, std::string *why)
{
    // The paper on the left; actions are labelled in a grey margin beside it,
    // so that no label covers a dot. A cut at the very end of the paper
    // gets a few rows below it to be seen.
    constexpr int kMargin = 96;
    bool receipt_marks = !pic.marks.empty();
    int width = std::max(pic.width, 1) + (receipt_marks ? kMargin : 0);
    int height = std::max(pic.height, 1);
    for (const Mark &m : pic.marks)
        height = std::max(height, m.y + 14);
    Rgb img{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3, 0xFF)};
    for (int y = 0; y < height; ++y)
        for (int x = pic.width; x < width; ++x)
            img.set(x, y, 0xE8, 0xE8, 0xE8);
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            if (pic.at(x, y))
                img.set(x, y, 0, 0, 0);
    int free_y = 0;  // labels in the margin stack downwards
    for (const Mark &m : pic.marks) {
        int y = std::max(m.y, free_y);
        if (m.kind != MarkKind::Action) {
            // Dashed line across the paper where the knife cuts.
            bool partial = m.kind == MarkKind::PartialCut;
            for (int x = 0; x < width; ++x)
                if ((x / (partial ? 4 : 8)) % 2 == 0)
                    img.set(x, m.y, 0xE0, 0x20, 0x20);
            draw_text(img, pic.width + 2, y + 2, m.label);
            free_y = y + 14;
            continue;
        }
        if (m.box_width > 0) {
            // Logo from NV memory: its box on the paper, its name in the box.
            for (int x = m.box_x; x < m.box_x + m.box_width; ++x) {
                img.set(x, m.y, 0x10, 0x40, 0xD0);
                img.set(x, m.y + m.box_height - 1, 0x10, 0x40, 0xD0);
            }
            for (int yy = m.y; yy < m.y + m.box_height; ++yy) {
                img.set(m.box_x, yy, 0x10, 0x40, 0xD0);
                img.set(m.box_x + m.box_width - 1, yy, 0x10, 0x40, 0xD0);
            }
            draw_text(img, m.box_x + 4, m.y + 4, m.label);
            continue;
        }
        draw_text(img, pic.width + 2, y, m.label);
        free_y = y + 12;
    }

    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f) {
        if (why)
            *why = path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (why)
            *why = path + ": cannot write PNG";
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y)
        png_write_row(png, &img.px[static_cast<size_t>(y) * img.width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace zilt::render
