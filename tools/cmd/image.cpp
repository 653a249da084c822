// Pictures for zilt-cmd: a PNG read in grey, scaled to the head, dithered to
// dots, and sent as raster bands or stored as NV graphics.
#include "zilt_cmd.h"

#include "quirks.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace zcmd {
namespace {

// Most pixels of a picture read, so that a huge PNG is refused, not read.
constexpr uint64_t MAX_PIXELS = 64u << 20;
// Rows of one image band, as the filter sends them.
constexpr int BAND_ROWS = 24;
// Blank rows fed by one white image.
constexpr int BLANK_ROWS_PER_COMMAND = 255;
// The raster header carries at most 128 bytes a row.
constexpr int MAX_BAND_DOTS = 128 * 8;

// Grey levels 0 (black) to 255 (white), row by row.
struct grey {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
};

grey read_png(const std::string &file)
{
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, file.c_str()))
        throw refusal{ZILT_ERR_PARAM, "FILE '" + file + "' (" + img.message + ")"};
    if (img.width == 0 || img.height == 0 || static_cast<uint64_t>(img.width) * img.height > MAX_PIXELS) {
        png_image_free(&img);
        throw refusal{ZILT_ERR_PARAM, "FILE '" + file + "' (" + std::to_string(img.width) + " x " + std::to_string(img.height) +
                                          " pixels, more than the tool reads)"};
    }
    // Transparent parts print as the paper: white.
    img.format = PNG_FORMAT_GRAY;
    png_color white{0xFF, 0xFF, 0xFF};
    grey g;
    g.width = static_cast<int>(img.width);
    g.height = static_cast<int>(img.height);
    g.px.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, &white, g.px.data(), 0, nullptr)) {
        std::string why = img.message;
        png_image_free(&img);
        throw refusal{ZILT_ERR_PARAM, "FILE '" + file + "' (" + why + ")"};
    }
    return g;
}

// Scale to `width` pixels, the height in proportion: every new pixel is the
// mean of the source pixels under it (at least the one it falls on).
grey scale(const grey &g, int width)
{
    if (width == g.width)
        return g;
    grey s;
    s.width = width;
    s.height = std::max(1, static_cast<int>((static_cast<int64_t>(g.height) * width + g.width / 2) / g.width));
    s.px.resize(static_cast<size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y) {
        int y0 = static_cast<int>(static_cast<int64_t>(y) * g.height / s.height);
        int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * g.height / s.height));
        for (int x = 0; x < s.width; ++x) {
            int x0 = static_cast<int>(static_cast<int64_t>(x) * g.width / s.width);
            int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * g.width / s.width));
            uint64_t sum = 0;
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx)
                    sum += g.px[static_cast<size_t>(yy) * g.width + xx];
            s.px[static_cast<size_t>(y) * s.width + x] = static_cast<uint8_t>(sum / (static_cast<uint64_t>(y1 - y0) * (x1 - x0)));
        }
    }
    return s;
}

// Dots from grey: below 128 prints; Floyd-Steinberg carries each dot's error
// to the right (7/16) and to the row below (3/16, 5/16, 1/16), left to right.
picture dithered(const grey &g, dither how)
{
    picture p;
    p.width = g.width;
    p.height = g.height;
    p.dots.resize(g.px.size());
    std::vector<int> err(g.px.size() + 2, 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            size_t i = static_cast<size_t>(y) * g.width + x;
            int v = g.px[i] + (how == dither::floyd ? err[i] : 0);
            bool ink = v < 128;
            p.dots[i] = ink;
            if (how != dither::floyd)
                continue;
            int e = v - (ink ? 0 : 255);
            if (x + 1 < g.width)
                err[i + 1] += e * 7 / 16;
            if (y + 1 < g.height) {
                if (x > 0)
                    err[i + g.width - 1] += e * 3 / 16;
                err[i + g.width] += e * 5 / 16;
                if (x + 1 < g.width)
                    err[i + g.width + 1] += e * 1 / 16;
            }
        }
    return p;
}

// Bytes of one row of dots, high bit first.
std::vector<uint8_t> row_bytes(const picture &p, int y, int xbytes)
{
    std::vector<uint8_t> b(static_cast<size_t>(xbytes), 0);
    for (int x = 0; x < p.width && x < xbytes * 8; ++x)
        if (p.dots[static_cast<size_t>(y) * p.width + x])
            b[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    return b;
}

// Bytes up to the last one with ink in a row; 0 for a blank row.
int inked_bytes(const picture &p, int y)
{
    for (int x = p.width - 1; x >= 0; --x)
        if (p.dots[static_cast<size_t>(y) * p.width + x])
            return x / 8 + 1;
    return 0;
}

// Feed over blank rows: white images of one byte a row, or ESC J on the
// control boards.
int put_blank(stream &s, int rows, bool board)
{
    if (board)
        return rows > 0 ? put(s, zilt_cmd_print_and_feed_paper, rows) : ZILT_SUCCESS;
    for (int left = rows; left > 0; left -= BLANK_ROWS_PER_COMMAND) {
        int n = std::min(left, BLANK_ROWS_PER_COMMAND);
        if (int rc = put(s, zilt_cmd_print_raster_img_cmd_header, 0, 1, n); rc != ZILT_SUCCESS)
            return rc;
        s.bytes.insert(s.bytes.end(), static_cast<size_t>(n), 0);
    }
    return ZILT_SUCCESS;
}

} // namespace

picture load_picture(const std::string &file, int width, int head, dither how)
{
    grey g = read_png(file);
    int limit = std::min(head > 0 ? head : MAX_BAND_DOTS, MAX_BAND_DOTS);
    if (width == 0)
        width = std::min(g.width, limit);
    if (width > limit)
        throw refusal{ZILT_ERR_PARAM, "--width '" + std::to_string(width) + "' (1 to " + std::to_string(limit) + " dots on this printer)"};
    return dithered(scale(g, width), how);
}

int put_picture(stream &s, const picture &p)
{
    // Bands are narrowed to their ink when the printer justifies at the left;
    // justified elsewhere, every band keeps the picture's width so that the
    // picture moves as a whole. The control boards take whole rows.
    bool board = zilt::tools::raster_by_area_width(ZILT_CLASS_MODEL_ID(s.flags));
    int full = (p.width + 7) / 8;
    if (board)
        full = std::max(full, (s.head + 7) / 8);
    bool narrow = s.justify == 0 && !board;
    int blank = 0;
    for (int y = 0; y < p.height;) {
        if (inked_bytes(p, y) == 0) {
            ++blank;
            ++y;
            continue;
        }
        if (int rc = put_blank(s, blank, board); rc != ZILT_SUCCESS)
            return rc;
        blank = 0;
        int rows = 0, xbytes = 0;
        while (rows < BAND_ROWS && y + rows < p.height && inked_bytes(p, y + rows) > 0) {
            xbytes = std::max(xbytes, inked_bytes(p, y + rows));
            ++rows;
        }
        if (!narrow)
            xbytes = full;
        if (int rc = put(s, zilt_cmd_print_raster_img_cmd_header, 0, xbytes, rows); rc != ZILT_SUCCESS)
            return rc;
        for (int r = 0; r < rows; ++r) {
            auto b = row_bytes(p, y + r, xbytes);
            s.bytes.insert(s.bytes.end(), b.begin(), b.end());
        }
        // The control boards take each band closed by an empty feed.
        if (board)
            if (int rc = put(s, zilt_cmd_print_and_feed_paper, 0); rc != ZILT_SUCCESS)
                return rc;
        y += rows;
    }
    // White rows at the bottom belong to the picture too.
    return put_blank(s, blank, board);
}

int put_logo(stream &s, const std::string &key, const picture &p)
{
    if (key.size() != 2)
        throw refusal{ZILT_ERR_PARAM, "KEY '" + key + "'"};
    int xbytes = (p.width + 7) / 8;
    std::vector<uint8_t> data;
    for (int y = 0; y < p.height; ++y) {
        auto b = row_bytes(p, y, xbytes);
        data.insert(data.end(), b.begin(), b.end());
    }
    return put(s, zilt_cmd_define_the_NV_graphics_data_raster_gmode, static_cast<uint8_t>(key[0]), static_cast<uint8_t>(key[1]),
               p.width, p.height, data.data(), static_cast<int>(data.size()));
}

} // namespace zcmd
