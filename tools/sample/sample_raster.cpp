// zilt-sample-raster: write a receipt-like CUPS raster stream.
//
//   zilt-sample-raster [-p pages] [-r rows] [-w dots] [-o file]
//
// Every page has a heading block, lines of "text" (24-row glyph bands with
// ragged right ends and 8-row gaps), a few longer white gaps and a bar code
// band, the way a shop receipt rasterises at 203 dpi. Written to standard
// output unless -o names a file.
#include <cups/raster.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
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
    unsigned pages = 1, rows = 1200, dots = 576;
    const char *out = nullptr;
    int c;
    while ((c = getopt(argc, argv, "p:r:w:o:")) != -1) {
        switch (c) {
        case 'p': pages = static_cast<unsigned>(atoi(optarg)); break;
        case 'r': rows = static_cast<unsigned>(atoi(optarg)); break;
        case 'w': dots = static_cast<unsigned>(atoi(optarg)); break;
        case 'o': out = optarg; break;
        default:
            fprintf(stderr, "usage: %s [-p pages] [-r rows] [-w dots] [-o file]\n", argv[0]);
            return 2;
        }
    }
    if (pages == 0 || rows == 0 || dots == 0 || dots > 4096) {
        fprintf(stderr, "%s: pages, rows and dots must be positive (dots at most 4096)\n", argv[0]);
        return 2;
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
    unsigned width_bytes = (dots + 7) / 8;
    std::vector<unsigned char> row(width_bytes);
    unsigned state = 2024;
    for (unsigned p = 0; p < pages; ++p) {
        cups_page_header2_t h;
        std::memset(&h, 0, sizeof h);
        h.HWResolution[0] = h.HWResolution[1] = 203;
        h.PageSize[0] = dots * 72 / 203;
        h.PageSize[1] = rows * 72 / 203;
        h.NumCopies = 1;
        h.cupsWidth = dots;
        h.cupsHeight = rows;
        h.cupsBitsPerColor = h.cupsBitsPerPixel = 1;
        h.cupsBytesPerLine = width_bytes;
        h.cupsColorOrder = CUPS_ORDER_CHUNKED;
        h.cupsColorSpace = CUPS_CSPACE_K;
        cupsRasterWriteHeader2(ras, &h);
        unsigned line_end = width_bytes / 2;
        for (unsigned y = 0; y < rows; ++y) {
            if (y % 32 == 0)
                line_end = width_bytes / 4 + next_random(state) % (width_bytes * 3 / 4);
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
