// Label page processing: every page of a label job goes to the printer
// whole, as a single TSPL bitmap with its own setup and PRINT.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine.h"
#include "job_state.h"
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
    errorf("label page of %llu bytes per line x %llu rows is too large (at most %llu x %llu, 1000 mm x 1000 mm)",
           static_cast<unsigned long long>(wBytes), static_cast<unsigned long long>(dHeight),
           static_cast<unsigned long long>(LABEL_MAX_BYTES_PER_LINE), static_cast<unsigned long long>(LABEL_MAX_ROWS));
}

// Refuse a page whose pixels are not one bit each: the bitmap would carry
// bytes of grey or colour as dots.
void check_label_pixels(unsigned bits_per_pixel)
{
    if (bits_per_pixel == 1)
        return;
    errorf("label page refused: cupsBitsPerPixel %u (label printers take 1-bit pixels)", bits_per_pixel);
}

// Most copies of one label page: CUPS's own limit of copies a job.
constexpr unsigned LABEL_MAX_COPIES = 9999;

// Memory for a page of `size` bytes: the device's raster buffer when it fits,
// else the job's label buffer, grown only for a page larger than any before.
unsigned char *page_memory(zilt_dev_t *prt, uint64_t size)
{
    if (size <= static_cast<uint64_t>(prt->rasdatabufsize))
        return prt->rasdatabuf;
    label_buffer &m = prt->job->label_memory;
    if (size > m.size) {
        m.bytes.reset();
        m.size = 0;
        m.bytes.reset(new (std::nothrow) unsigned char[size]);
        if (!m.bytes)
            error_system("Cannot allocate label page buffer", ENOMEM);
        m.size = size;
    }
    return m.bytes.get();
}

}  // namespace

// Start the next page of a label job: `height` rows of `bytes_per_line`
// bytes, held whole until label_page_end sends it.
void label_page_start(zilt_dev_t *prt, unsigned bytes_per_line, unsigned height, unsigned bits_per_pixel)
{
    zilt_engine_bind scope(&prt->io);
    label_page_state &st = prt->job->label;
    st = label_page_state{};
    st.wBytes = bytes_per_line;
    st.dHeight = height;
    // The trace shows the header's counts as signed numbers, as the receipt path does.
    trace("-wBytes = %d  and  dHeight = %d.\n", static_cast<int>(st.wBytes), static_cast<int>(st.dHeight));
    msg(DBG, "process_page start.\n");
    trace("-prt->rasdatabufsize = %d.\n", prt->rasdatabufsize);
    trace("-prt->cupsBytesPerLine = %d.\n", static_cast<int>(st.wBytes));
    trace("-TSC Printer In.\n");
    check_label_size(st.wBytes, st.dHeight);
    check_label_pixels(bits_per_pixel);

    // Both factors are bounded above, so the product cannot overflow.
    st.pixels = page_memory(prt, st.wBytes * st.dHeight);
}

// Print the page in progress `copies` times (0 counts as 1).
void label_page_copies(zilt_dev_t *prt, unsigned copies)
{
    zilt_engine_bind scope(&prt->io);
    if (copies > LABEL_MAX_COPIES)
        errorf("label page refused: %u copies (at most %u)", copies, LABEL_MAX_COPIES);
    prt->job->label.copies = copies == 0 ? 1 : copies;
}

// The whole page buffer, for a caller that fills it in one go.
unsigned char *label_page_pixels(zilt_dev_t *prt, size_t *size)
{
    label_page_state &st = prt->job->label;
    st.whole = true;
    *size = static_cast<size_t>(st.wBytes * st.dHeight);
    return st.pixels;
}

// Take the next row of the label page; rows beyond its height are ignored.
void label_page_row(zilt_dev_t *prt, const unsigned char *row)
{
    label_page_state &st = prt->job->label;
    if (st.pixels == nullptr || st.rows >= st.dHeight)
        return;
    std::memcpy(st.pixels + st.rows * st.wBytes, row, static_cast<size_t>(st.wBytes));
    ++st.rows;
}

// Send the label page as one bitmap with its setup and print command.
// Rows that never came (a job stopped inside the page) are white.
void label_page_end(zilt_dev_t *prt)
{
    zilt_engine_bind scope(&prt->io);
    label_page_state &st = prt->job->label;
    if (st.pixels == nullptr)
        return;
    if (!st.whole && st.rows < st.dHeight)
        std::memset(st.pixels + st.rows * st.wBytes, 0, static_cast<size_t>((st.dHeight - st.rows) * st.wBytes));
    print_tsc_bitmap(prt, st.pixels, static_cast<long>(st.wBytes), static_cast<long>(st.dHeight));
    trace("-process_page finished(%d).\n", 0);
    st = label_page_state{};
}

// Copies the filter prints of a label page: those the page header asks
// for when the queue's PPD leaves copies to the filter; none beyond the
// page itself when CUPS's filters made them as pages.
unsigned label_copies(const zilt_dev_t *prt, const cups_page_header_t *pheader)
{
    if (prt->devoptions->manualcopies)
        return 1;
    const unsigned copies = pheader->NumCopies == 0 ? 1 : pheader->NumCopies;
    if (copies > LABEL_MAX_COPIES)
        errorf("label page refused: NumCopies %u (at most %u copies of a label)", copies, LABEL_MAX_COPIES);
    return copies;
}

// Convert one page of a label job into a TSPL bitmap: the page is read into
// its buffer with one request.
void qav_process_page(zilt_dev_t *prt, cups_page_header_t *pheader, cups_raster_t *ras)
{
    label_page_start(prt, pheader->cupsBytesPerLine, pheader->cupsHeight, pheader->cupsBitsPerPixel);
    label_page_copies(prt, label_copies(prt, pheader));
    size_t size = 0;
    unsigned char *page = label_page_pixels(prt, &size);
    errno = 0;  // a stream that simply ends leaves it so
    if (size > 0 && cupsRasterReadPixels(ras, page, static_cast<unsigned>(size)) != size)
        error_system("cupsRasterReadPixels did not read enough data", errno);
    label_page_end(prt);
}
