// Raster streams for tests, written with libcupsimage.
#include "raster_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zt {

namespace {

// cupsRasterOpenIO sink that appends to a byte vector.
ssize_t append_io(void *ctx, unsigned char *buf, size_t len)
{
    auto *out = static_cast<bytes *>(ctx);
    // The sink takes the whole buffer each time, so the library never sees a short write.
    out->insert(out->end(), buf, buf + len);
    return static_cast<ssize_t>(len);
}

}  // namespace

cups_page_header2_t mono_header(unsigned width_dots, unsigned height, unsigned copies)
{
    cups_page_header2_t h;
    // Fields not set below stay 0, among them the lower left corner of the bounding box.
    std::memset(&h, 0, sizeof h);
    std::strcpy(h.MediaClass, "PwgRaster");
    h.HWResolution[0] = h.HWResolution[1] = 203;
    // Dots become points, rounded down: 576 * 72 / 203 gives 204. Bytes per line round up instead:
    // 576 dots need 72 bytes, 577 need 73.
    h.PageSize[0] = width_dots * 72 / 203;
    h.PageSize[1] = height * 72 / 203;
    h.ImagingBoundingBox[2] = h.PageSize[0];
    h.ImagingBoundingBox[3] = h.PageSize[1];
    h.NumCopies = copies;
    h.cupsWidth = width_dots;
    h.cupsHeight = height;
    h.cupsBitsPerColor = 1;
    h.cupsBitsPerPixel = 1;
    h.cupsBytesPerLine = (width_dots + 7) / 8;
    h.cupsColorOrder = CUPS_ORDER_CHUNKED;
    h.cupsColorSpace = CUPS_CSPACE_K;
    return h;
}

raster_page receipt_page(unsigned width_dots, unsigned height, row_fn rows, unsigned copies)
{
    return raster_page{mono_header(width_dots, height, copies), std::move(rows)};
}

row_fn rows_where(std::function<bool(unsigned y)> dark)
{
    // The predicate is copied into the returned function, so it may outlive the caller's. Rows
    // that are not dark are left alone and rely on arriving zeroed.
    return [dark](unsigned y, uint8_t *row, unsigned bpl) {
        if (dark(y))
            std::memset(row, 0xFF, bpl);
    };
}

row_fn pixels(std::function<bool(unsigned x, unsigned y)> dot)
{
    return [dot](unsigned y, uint8_t *row, unsigned bpl) {
        // x also runs over the padding bits of the last byte, so a 577-dot row asks for x up to
        // 583. The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1.
        for (unsigned x = 0; x < bpl * 8; ++x)
            if (dot(x, y))
                row[x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
    };
}

row_fn literal_rows(std::vector<bytes> rows)
{
    return [rows](unsigned y, uint8_t *row, unsigned bpl) {
        // A longer literal row is cut to the line length, and a shorter one leaves the rest of the
        // line blank.
        if (y < rows.size())
            std::memcpy(row, rows[y].data(), std::min<size_t>(bpl, rows[y].size()));
    };
}

bytes write_raster(const std::vector<raster_page> &pages, size_t cut_after, bool compressed)
{
    bytes out;
    // The stream keeps a pointer to `out`, which must therefore stay in place until
    // cupsRasterClose.
    cups_raster_t *ras = cupsRasterOpenIO(append_io, &out, compressed ? CUPS_RASTER_WRITE_COMPRESSED : CUPS_RASTER_WRITE);
    if (ras == nullptr)
        throw std::runtime_error("cupsRasterOpenIO failed");
    for (const raster_page &p : pages) {
        // The library call takes a non-const header, so it gets a copy and the caller's page stays
        // unchanged.
        cups_page_header2_t h = p.header;
        if (!cupsRasterWriteHeader2(ras, &h))
            throw std::runtime_error("cupsRasterWriteHeader2 refused the header");
        unsigned bpl = p.header.cupsBytesPerLine;
        unsigned long long total = p.pixel_bytes >= 0 ? static_cast<unsigned long long>(p.pixel_bytes)
                                                      : static_cast<unsigned long long>(bpl) * p.header.cupsHeight;
        // Rows go to the stream as they are made; the pixel writer only
        // checks the count against the header, so odd counts go out raw.
        // A row longer than any real page (an odd header) is written in pieces.
        unsigned piece = std::min(bpl, 1u << 20);
        // At least one byte, so that the loop still advances when cupsBytesPerLine is 0 but
        // pixel_bytes asks for data. For lines above 1 MiB, `y` counts pieces, not rows.
        bytes row(piece > 0 ? piece : 1);
        for (unsigned long long sent = 0, y = 0; sent < total; ++y) {
            // Cleared each time because row functions may only add dots; otherwise the previous
            // row would show through.
            std::fill(row.begin(), row.end(), 0);
            if (p.rows && piece > 0)
                p.rows(static_cast<unsigned>(y), row.data(), piece);
            // The last piece may be partial: with 72-byte lines and pixel_bytes 100, the loop
            // sends 72 and then 28.
            size_t n = static_cast<size_t>(std::min<unsigned long long>(row.size(), total - sent));
            if (p.pixel_bytes >= 0 && !compressed)
                out.insert(out.end(), row.begin(), row.begin() + n);
            else
                cupsRasterWritePixels(ras, row.data(), static_cast<unsigned>(n));
            sent += n;
        }
    }
    cupsRasterClose(ras);
    // The cut applies to the finished stream, headers included; the default SIZE_MAX leaves it
    // whole.
    if (out.size() > cut_after)
        out.resize(cut_after);
    return out;
}

void write_raster_file(const std::string &path, const std::vector<raster_page> &pages, size_t cut_after)
{
    bytes b = write_raster(pages, cut_after);
    write_file(path, std::string(b.begin(), b.end()));
}

}  // namespace zt
