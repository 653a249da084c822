// Raster streams for tests, written with libcupsimage exactly as CUPS's own
// filters write them (CUPS_RASTER_WRITE, version 3, uncompressed; or
// version 2, compressed, on request).
//
//   auto page = zt::receipt_page(576, 60, zt::rows_where([](unsigned y) { return y >= 10 && y < 50; }));
//   std::vector<uint8_t> stream = zt::write_raster({page});
//   zt::write_raster_file(path, {page, page}, /*cut_after=*/5000);
//
// A page is a header (any field may be set to any value) and a row function
// that fills each row's cupsBytesPerLine bytes (they start zeroed).
#pragma once

#include <cups/raster.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support.h"

namespace zt {

using bytes = std::vector<uint8_t>;
// Fill row `y` (0-based) of a page; `row` holds cupsBytesPerLine zero bytes.
using row_fn = std::function<void(unsigned y, uint8_t *row, unsigned bytes_per_line)>;

struct raster_page {
    cups_page_header2_t header;
    row_fn rows;     // empty: all rows blank
    // Pixel bytes to write for the page; by default cupsBytesPerLine x
    // cupsHeight. Set it to write fewer (or more) than the header announces.
    long long pixel_bytes = -1;
};

// Header of a 1-bit receipt or label page, 203 dpi, width in dots (rounded
// up to whole bytes), height in rows.
cups_page_header2_t mono_header(unsigned width_dots, unsigned height, unsigned copies = 1);
// A page from a header and its rows.
raster_page receipt_page(unsigned width_dots, unsigned height, row_fn rows = {}, unsigned copies = 1);

// Rows: every listed row (0-based) gets all its bytes set to 0xFF.
row_fn rows_where(std::function<bool(unsigned y)> dark);
// Rows: pixel (x, y) is a dot when the function says so.
row_fn pixels(std::function<bool(unsigned x, unsigned y)> dot);
// Rows: literal row contents, row y taken from rows[y] (missing rows blank).
row_fn literal_rows(std::vector<bytes> rows);

// The stream of the pages, cut after `cut_after` bytes when given;
// `compressed`: version 2 with run-length compressed rows
// (CUPS_RASTER_WRITE_COMPRESSED), where pixel_bytes is not honoured.
bytes write_raster(const std::vector<raster_page> &pages, size_t cut_after = SIZE_MAX, bool compressed = false);
// Same, written to a file.
void write_raster_file(const std::string &path, const std::vector<raster_page> &pages, size_t cut_after = SIZE_MAX);

}  // namespace zt
