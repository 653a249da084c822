// What a receipt printer receives, spelled out for the receipt output tests:
// image headers, white feeds, control-board feeds, and pages whose rows the
// test knows byte for byte.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "filter_runner.h"

namespace zt {

// A job on `ppd` with job options `options` and the raster of `pages`.
inline job receipt_job_on(const std::string &ppd, const std::string &options, const std::vector<raster_page> &pages)
{
    job j;
    j.ppd = ppd;
    j.args[4] = options;
    j.input = write_raster(pages);
    return j;
}

// GS v 0 image header: xbytes bytes per row, lines rows.
inline std::string image_header(int xbytes, int lines)
{
    return std::string{'\x1d', 'v', '0', '\0', static_cast<char>(xbytes), '\0', static_cast<char>(lines & 0xFF),
                       static_cast<char>(lines >> 8)};
}

// GX12/GX19 image header: print area of 8 x xbytes dots, then lines rows.
inline std::string board_image_header(int xbytes, int lines)
{
    int w = 8 * xbytes;
    return std::string{'\x1d', 'W', static_cast<char>(w & 0xFF), static_cast<char>(w >> 8),
                       '\x1b', '*', 'b', static_cast<char>(lines & 0xFF), static_cast<char>(lines >> 8)};
}

// ESC J n: the control boards' feed, and with n = 0 the end of every band.
inline std::string esc_j(int n) { return std::string{'\x1b', 'J', static_cast<char>(n)}; }

// Blank rows as ordinary printers get them: white images of at most 255 rows.
inline std::string white_feed(int rows)
{
    std::string s;
    while (rows > 0) {
        int q = std::min(rows, 255);
        s += image_header(1, q) + std::string(static_cast<size_t>(q), '\0');
        rows -= q;
    }
    return s;
}

// GS V m: the cut.
inline std::string cut(int m) { return std::string{'\x1d', 'V', static_cast<char>(m)}; }

// A 1-bit page whose rows the test can read back: row(y) gives the full row.
struct known_page {
    unsigned width_bytes;
    unsigned height;
    std::function<std::string(unsigned y)> row;

    raster_page raster() const
    {
        auto r = row;
        return receipt_page(width_bytes * 8, height, [r](unsigned y, uint8_t *out, unsigned bpl) {
            std::string s = r(y);
            std::memcpy(out, s.data(), std::min<size_t>(bpl, s.size()));
        });
    }
    // The first `keep` bytes of rows first .. first + n - 1, back to back.
    std::string rows(unsigned first, unsigned n, unsigned keep) const
    {
        std::string s;
        for (unsigned y = first; y < first + n; ++y)
            s += row(y).substr(0, keep);
        return s;
    }
};

// A row of `width` bytes inked from byte 0 up to byte `last` - 1 (0: blank);
// every byte differs with row and column, so a mixed-up copy shows.
inline std::string inked_row(unsigned width, unsigned y, unsigned last)
{
    std::string s(width, '\0');
    for (unsigned i = 0; i < last && i < width; ++i)
        s[i] = static_cast<char>(1 + (y * 7 + i) % 255);
    return s;
}

// Page whose rows [from, to) are inked up to byte `last`; the rest blank.
inline known_page page_inked(unsigned width, unsigned height, unsigned from, unsigned to, unsigned last)
{
    return known_page{width, height, [=](unsigned y) { return inked_row(width, y, y >= from && y < to ? last : 0); }};
}

// One image band: rows first .. first + n - 1 at `keep` bytes wide.
struct band {
    unsigned first, n, keep;
};

// Bands as an ordinary printer gets them.
inline std::string bands(const known_page &p, const std::vector<band> &list)
{
    std::string s;
    for (const band &b : list)
        s += image_header(static_cast<int>(b.keep), static_cast<int>(b.n)) + p.rows(b.first, b.n, b.keep);
    return s;
}

// Bands as the GX12 and GX19 control boards get them.
inline std::string board_bands(const known_page &p, const std::vector<band> &list)
{
    std::string s;
    for (const band &b : list)
        s += board_image_header(static_cast<int>(b.keep), static_cast<int>(b.n)) + p.rows(b.first, b.n, b.keep) + esc_j(0);
    return s;
}

}  // namespace zt
