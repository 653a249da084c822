// zilt-sample-raster: write a receipt-like CUPS raster stream.
//
//   zilt-sample-raster [-p pages] [-r rows] [-w dots] [-o file]
//   (long forms --pages, --rows, --width, --output)
//
// Every page has a heading block, lines of "text" (24-row glyph bands with
// ragged right ends and 8-row gaps), a few longer white gaps and a bar code
// band, the way a shop receipt rasterises at 203 dpi. Written to standard
// output unless -o names a file.
#include "numbers.h"

#include <cups/raster.h>
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace {

// Small deterministic generator so every run writes the same receipt.
unsigned next_random(unsigned &state)
{
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
}

// Fill one row of a receipt page: glyph-like dots up to the line's end.
void receipt_row(unsigned y, unsigned width_bytes, unsigned line_end, unsigned char *row, unsigned &state)
{
    std::memset(row, 0, width_bytes);
    unsigned band = y % 32;
    if (band >= 24)
        return;  // the gap between two text lines
    if (band < 3 || band > 20)
        return;  // ascender and descender rows are mostly white
    for (unsigned b = 0; b < line_end && b < width_bytes; ++b) {
        if (b % 2 == 1 && (b / 2) % 6 == 5)
            continue;  // the blank between two words
        row[b] = static_cast<unsigned char>(next_random(state) & 0xFF) | 0x18;
    }
}

// Rows of a bar code: full-height bars over the middle of the paper.
void barcode_row(unsigned width_bytes, unsigned char *row)
{
    std::memset(row, 0, width_bytes);
    for (unsigned b = width_bytes / 6; b < width_bytes - width_bytes / 6; ++b)
        row[b] = static_cast<unsigned char>(0xCC ^ (b * 37));
}

}  // namespace

// Write the requested receipt pages to the output.
int main(int argc, char *argv[])
{
    long pages = 1, rows = 1200, dots = 576;
    const char *out = nullptr;
    static const option options[] = {
        {"pages", required_argument, nullptr, 'p'}, {"rows", required_argument, nullptr, 'r'},
        {"width", required_argument, nullptr, 'w'}, {"output", required_argument, nullptr, 'o'},
        {nullptr, 0, nullptr, 0},
    };
    // Bounds that keep a run finite and its pages within what a raster header holds.
    struct bound {
        char opt;
        long *value;
        long lo, hi;
        const char *what;
    };
    const bound bounds[] = {{'p', &pages, 1, 10000, "pages"}, {'r', &rows, 1, 1000000, "rows"}, {'w', &dots, 1, 4096, "dots"}};
    int c;
    while ((c = getopt_long(argc, argv, "p:r:w:o:", options, nullptr)) != -1) {
        if (c == 'o') {
            out = optarg;
            continue;
        }
        const bound *b = nullptr;
        for (const bound &x : bounds)
            if (x.opt == c)
                b = &x;
        if (!b) {
            fprintf(stderr, "usage: %s [-p pages] [-r rows] [-w dots] [-o file]\n", argv[0]);
            return 2;
        }
        if (!zilt::tools::parse_number(optarg, b->lo, b->hi, b->value)) {
            fprintf(stderr, "%s: %s must be a number from %ld to %ld, not \"%s\"\n", argv[0], b->what, b->lo, b->hi, optarg);
            return 2;
        }
    }
    int fd = out != nullptr ? open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644) : 1;
    if (fd < 0) {
        perror(out);
        return 1;
    }
    cups_raster_t *ras = cupsRasterOpen(fd, CUPS_RASTER_WRITE);
    if (ras == nullptr) {
        fprintf(stderr, "%s: cannot open the raster stream\n", argv[0]);
        return 1;
    }
    unsigned width_bytes = static_cast<unsigned>(dots + 7) / 8;
    std::vector<unsigned char> row(width_bytes);
    unsigned state = 2024;
    for (long p = 0; p < pages; ++p) {
        cups_page_header2_t h;
        std::memset(&h, 0, sizeof h);
        h.HWResolution[0] = h.HWResolution[1] = 203;
        h.PageSize[0] = static_cast<unsigned>(dots * 72 / 203);
        h.PageSize[1] = static_cast<unsigned>(rows * 72 / 203);
        h.NumCopies = 1;
        h.cupsWidth = static_cast<unsigned>(dots);
        h.cupsHeight = static_cast<unsigned>(rows);
        h.cupsBitsPerColor = h.cupsBitsPerPixel = 1;
        h.cupsBytesPerLine = width_bytes;
        h.cupsColorOrder = CUPS_ORDER_CHUNKED;
        h.cupsColorSpace = CUPS_CSPACE_K;
        cupsRasterWriteHeader2(ras, &h);
        unsigned line_end = width_bytes / 2;
        for (unsigned y = 0; y < static_cast<unsigned>(rows); ++y) {
            // A line ends somewhere in the right three quarters of the paper (a
            // paper of one byte has one place to end).
            if (y % 32 == 0)
                line_end = width_bytes / 4 + next_random(state) % std::max(1u, width_bytes * 3 / 4);
            unsigned block = (y / 320) % 8;
            if (y < 64)
                barcode_row(width_bytes, row.data());  // heading block
            else if (block == 7 && y % 320 < 120)
                std::memset(row.data(), 0, width_bytes);  // white space between sections
            else if (block == 3 && y % 320 < 80)
                barcode_row(width_bytes, row.data());
            else
                receipt_row(y, width_bytes, line_end, row.data(), state);
            cupsRasterWritePixels(ras, row.data(), width_bytes);
        }
    }
    cupsRasterClose(ras);
    if (fd != 1)
        close(fd);
    return 0;
}
