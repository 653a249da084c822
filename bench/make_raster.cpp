// zilt_bench_make_raster: the input pages of the side-by-side benchmark,
// written with the tests' raster writer (libcupsimage, as CUPS writes them).
//
//   zilt_bench_make_raster KIND WIDTH_DOTS ROWS PAGES DPI_X DPI_Y FILE
//
// KIND is one of
//   receipt  lines of text-like dots (24-row lines, 8-row gaps, ragged right
//            ends, a wider gap every 10 lines) and a bar code block, the way a
//            shop receipt rasterises;
//   full     every dot set;
//   blank    no dot set;
//   label    a frame, a few text lines and a bar code on label stock.
//
//   zilt_bench_make_raster retag IN DPI_X DPI_Y FILE
//
// copies the pages of the raster stream IN (cupsfilter's raster of a real
// document) with another HWResolution, for a printer that takes none of
// IN's resolution.
// Same arguments give the same bytes, whatever the resolution: only the
// header's HWResolution (and the page size in points) follow DPI_X and DPI_Y,
// so printers of other resolutions can be fed the very same pixels.
#include "raster_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A fixed hash of a byte position: the "glyphs" of a text line.
uint8_t glyph_byte(unsigned x, unsigned y)
{
    uint32_t h = x * 2654435761u ^ (y / 3) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return static_cast<uint8_t>((h >> 16) | 0x18);
}

// Inked bytes of text line `line` on a row of `bpl` bytes: lines end raggedly.
unsigned line_end(unsigned line, unsigned bpl)
{
    unsigned len = bpl / 3 + (line * 7919u) % (bpl - bpl / 3 + 1);
    return len > bpl ? bpl : len;
}

// One row of a receipt page: text lines, gaps, and a bar code near the end.
void receipt_row(unsigned y, uint8_t *row, unsigned bpl, unsigned height)
{
    if (y + 200 >= height && y + 80 < height) {  // the bar code block
        for (unsigned b = bpl / 6; b < bpl - bpl / 6; ++b)
            row[b] = static_cast<uint8_t>(0xCC ^ (b * 37));
        return;
    }
    unsigned line = y / 32, in_line = y % 32;
    if (in_line >= 24 || line % 10 == 9)
        return;  // the gap between two lines, and a wider one every ten
    if (in_line < 3 || in_line > 20)
        return;  // ascender and descender rows are mostly white
    unsigned end = line_end(line, bpl);
    for (unsigned b = 0; b < end; ++b)
        if (!(b % 2 == 1 && (b / 2) % 6 == 5))  // the blank between two words
            row[b] = glyph_byte(b, y);
}

// One row of a label: a 2 mm frame, text lines, and a bar code block.
void label_row(unsigned y, uint8_t *row, unsigned bpl, unsigned height)
{
    if (y < 16 || y + 16 >= height) {
        std::memset(row, 0xFF, bpl);
        return;
    }
    row[0] = row[1] = 0xFF;
    row[bpl - 2] = row[bpl - 1] = 0xFF;
    if (y > height / 2 && y < height / 2 + 400) {
        for (unsigned b = 8; b + 8 < bpl; ++b)
            row[b] = static_cast<uint8_t>(0xF0 ^ (b * 29));
        return;
    }
    unsigned line = y / 48, in_line = y % 48;
    if (in_line < 8 || in_line > 40)
        return;
    unsigned end = 8 + line_end(line, bpl - 16);
    for (unsigned b = 8; b < end && b + 8 < bpl; ++b)
        row[b] = glyph_byte(b, y);
}

// Copy every page of `in` to `out` with the resolution `dpi_x` x `dpi_y`.
int retag(const char *in, unsigned dpi_x, unsigned dpi_y, const char *out)
{
    int ifd = open(in, O_RDONLY | O_CLOEXEC);
    int ofd = open(out, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    cups_raster_t *r = ifd >= 0 ? cupsRasterOpen(ifd, CUPS_RASTER_READ) : nullptr;
    cups_raster_t *w = ofd >= 0 ? cupsRasterOpen(ofd, CUPS_RASTER_WRITE) : nullptr;
    if (r == nullptr || w == nullptr) {
        fprintf(stderr, "retag: cannot open %s or %s\n", in, out);
        return 2;
    }
    cups_page_header2_t h;
    std::vector<unsigned char> row;
    while (cupsRasterReadHeader2(r, &h)) {
        h.HWResolution[0] = dpi_x;
        h.HWResolution[1] = dpi_y;
        row.resize(h.cupsBytesPerLine);
        if (!cupsRasterWriteHeader2(w, &h))
            return 2;
        for (unsigned y = 0; y < h.cupsHeight; ++y)
            if (cupsRasterReadPixels(r, row.data(), h.cupsBytesPerLine) != h.cupsBytesPerLine ||
                cupsRasterWritePixels(w, row.data(), h.cupsBytesPerLine) != h.cupsBytesPerLine)
                return 2;
    }
    cupsRasterClose(r);
    cupsRasterClose(w);
    close(ifd);
    return close(ofd) == 0 ? 0 : 2;
}

}  // namespace

// Write the requested pages to FILE.
int main(int argc, char *argv[])
{
    if (argc == 6 && std::string(argv[1]) == "retag")
        return retag(argv[2], static_cast<unsigned>(strtoul(argv[3], nullptr, 10)),
                     static_cast<unsigned>(strtoul(argv[4], nullptr, 10)), argv[5]);
    if (argc != 8) {
        fprintf(stderr, "usage: %s receipt|full|blank|label WIDTH_DOTS ROWS PAGES DPI_X DPI_Y FILE\n"
                        "       %s retag IN DPI_X DPI_Y FILE\n", argv[0], argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    const unsigned width = static_cast<unsigned>(strtoul(argv[2], nullptr, 10));
    const unsigned rows = static_cast<unsigned>(strtoul(argv[3], nullptr, 10));
    const unsigned pages = static_cast<unsigned>(strtoul(argv[4], nullptr, 10));
    const unsigned dpi_x = static_cast<unsigned>(strtoul(argv[5], nullptr, 10));
    const unsigned dpi_y = static_cast<unsigned>(strtoul(argv[6], nullptr, 10));
    if (width < 48 || rows == 0 || pages == 0 || dpi_x == 0 || dpi_y == 0) {
        fprintf(stderr, "%s: width of at least 48 dots, rows, pages and resolution must be positive\n", argv[0]);
        return 2;
    }

    zt::row_fn fill;
    if (kind == "receipt")
        fill = [rows](unsigned y, uint8_t *row, unsigned bpl) { receipt_row(y, row, bpl, rows); };
    else if (kind == "label")
        fill = [rows](unsigned y, uint8_t *row, unsigned bpl) { label_row(y, row, bpl, rows); };
    else if (kind == "full")
        fill = [](unsigned, uint8_t *row, unsigned bpl) { std::memset(row, 0xFF, bpl); };
    else if (kind != "blank") {
        fprintf(stderr, "%s: unknown kind %s\n", argv[0], kind.c_str());
        return 2;
    }

    zt::raster_page page = zt::receipt_page(width, rows, fill);
    page.header.HWResolution[0] = dpi_x;
    page.header.HWResolution[1] = dpi_y;
    page.header.PageSize[0] = width * 72 / dpi_x;
    page.header.PageSize[1] = rows * 72 / dpi_y;
    page.header.ImagingBoundingBox[2] = page.header.PageSize[0];
    page.header.ImagingBoundingBox[3] = page.header.PageSize[1];
    zt::write_raster_file(argv[7], std::vector<zt::raster_page>(pages, page));
    return 0;
}
