// Label page processing: the one page of a label job goes to the printer
// whole, as a single TSPL bitmap.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "print_label.h"
#include "rastertozilt.h"
#include "util.h"

namespace {

// Largest label page taken: 1000 mm wide by 1000 mm long at 8 dots per mm.
// Label stock is at most a few hundred millimetres long; anything beyond
// this is a damaged or hostile raster header, not a label.
constexpr uint64_t LABEL_MAX_BYTES_PER_LINE = 1000;
constexpr uint64_t LABEL_MAX_ROWS = 8000;

// Refuse a page header whose page could not be a label.
void check_label_size(uint64_t wBytes, uint64_t dHeight)
{
    if (wBytes <= LABEL_MAX_BYTES_PER_LINE && dHeight <= LABEL_MAX_ROWS)
        return;
    char text[255];
    snprintf(text, sizeof text,
             "label page of %llu bytes per line x %llu rows is too large (at most %llu x %llu, 1000 mm x 1000 mm)",
             static_cast<unsigned long long>(wBytes), static_cast<unsigned long long>(dHeight),
             static_cast<unsigned long long>(LABEL_MAX_BYTES_PER_LINE),
             static_cast<unsigned long long>(LABEL_MAX_ROWS));
    errno = EINVAL;  // the errno line names the bad header, not an older failure
    error(text);
}

// Refuse a page whose pixels are not one bit each: the bitmap would carry
// bytes of grey or colour as dots.
void check_label_pixels(unsigned bits_per_pixel)
{
    if (bits_per_pixel == 1)
        return;
    char text[255];
    snprintf(text, sizeof text, "label page refused: cupsBitsPerPixel %u (label printers take 1-bit pixels)",
             bits_per_pixel);
    error(text);
}

}  // namespace

// Convert the one page of a label job into a TSPL bitmap.
void qav_process_page(zilt_dev_t *prt, cups_page_header_t *pheader, cups_raster_t *ras)
{
    const uint64_t wBytes = pheader->cupsBytesPerLine;
    const uint64_t dHeight = pheader->cupsHeight;
    // The trace shows the header's counts as signed numbers, as the receipt path does.
    trace("-wBytes = %d  and  dHeight = %d.\n", static_cast<int>(wBytes), static_cast<int>(dHeight));
    msg(DBG, "process_page start.\n");
    trace("-prt->rasdatabufsize = %d.\n", prt->rasdatabufsize);
    trace("-prt->cupsBytesPerLine = %d.\n", static_cast<int>(wBytes));
    trace("-TSC Printer In.\n");
    check_label_size(wBytes, dHeight);
    check_label_pixels(pheader->cupsBitsPerPixel);

    // Both factors are bounded above, so the product cannot overflow.
    const uint64_t size = wBytes * dHeight;
    std::unique_ptr<unsigned char[]> own;
    unsigned char *page = prt->rasdatabuf;
    if (size > static_cast<uint64_t>(prt->rasdatabufsize)) {
        own.reset(new (std::nothrow) unsigned char[size]);
        if (!own)
            error("Cannot allocate label page buffer");
        page = own.get();
    }
    if (size > 0 && cupsRasterReadPixels(ras, page, static_cast<unsigned>(size)) != size)
        error("cupsRasterReadPixels did not read enough data");

    print_tsc_bitmap(prt, page, static_cast<long>(wBytes), static_cast<long>(dHeight));
    trace("-process_page finished(%d).\n", 0);
}
