// Receipt page processing: strips of rows sorted into dot runs and blank
// runs. A strip is read straight into the device's raster buffer (the
// filter) or filled with one row at a time (a driver that gets rows); the
// runs, bands and feeds that come out are the same.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine.h"
#include "job_state.h"
#include "print.h"
#include "progress.h"
#include "rastertozilt.h"
#include "row_scan.h"
#include "util.h"

namespace {

// Refuse a page whose rows the strip buffer cannot hold whole, or whose
// pixels are not one bit each, before anything is read or sent for it.
void check_receipt_header(const zilt_dev_t *prt, unsigned bpl, unsigned bpp)
{
    unsigned room = prt->rasdatabufsize > 0 ? static_cast<unsigned>(prt->rasdatabufsize) : 0;
    if (bpl != 0 && bpl <= room && bpp == 1)
        return;
    errorf("page refused: cupsBytesPerLine %u, cupsBitsPerPixel %u (this printer takes 1 to %u bytes per line "
           "of 1-bit pixels)",
           bpl, bpp, room);
}

// Dots from the print head's edge to the row's last dot; 0 when the row has
// no ink beyond the head (rows are MSB first, a set bit a dot).
int dots_past_head(const unsigned char *row, int wBytes, int head_bytes)
{
    int len = inked_length(row, wBytes, head_bytes);
    if (len == head_bytes)
        return 0;
    return (len - 1 - head_bytes) * 8 + 8 - __builtin_ctz(row[len - 1]);
}

// Rows of the next strip: a whole strip, or what is left of the page.
int next_strip_rows(const receipt_page_state &st)
{
    if (st.curY >= st.dHeight)
        return 0;
    return st.perRead + st.curY > st.dHeight ? static_cast<int>(st.dHeight - st.curY) : st.perRead;
}

// Sort the `rows` rows of the strip buffer into runs: data runs go out as
// bands, blank runs as feeds when the next data row comes; a data run ends
// with the strip, a blank run carries on into the next one.
void scan_strip(zilt_dev_t *prt, int rows)
{
    receipt_page_state &st = prt->job->receipt;
    const zilt_printer_option_t *o = prt->devoptions;
    const int wBytes = st.wBytes;
    unsigned char *strip = prt->rasdatabuf;

    // The data run that ends before strip row `end` (0-based, exclusive).
    auto send_data_run = [&](int end) {
        if (st.nDatas > 0)
            print_dotline(prt, strip + static_cast<size_t>(end - st.nDatas) * wBytes, wBytes, st.nDatas);
        st.nDatas = 0;
    };
    auto send_blank_run = [&]() {
        if (st.nBlanks > 0)
            print_blank(prt, st.nBlanks);
        st.nBlanks = 0;
    };

    const bool skip_top = o->paperreduction == ZILT_REDUCTION_TOP || o->paperreduction == ZILT_REDUCTION_BOTH;
    int lastHasDataState = 0;
    for (int nLineNo = 1; nLineNo <= rows; ++nLineNo) {
        ++st.curY;
        const unsigned char *row = strip + static_cast<size_t>(nLineNo - 1) * wBytes;
        int hasData = row_has_dots(row, wBytes) ? 1 : 0;
        // Blank paper before the page's first printed row is never fed, and
        // does not count toward the cut row: the cut falls as far into the
        // paper as it would without it.
        st.inked = st.inked || hasData;
        if (skip_top && !st.inked)
            continue;
        ++st.paperY;
        if (hasData && wBytes > o->printer_width && o->printer_width > 0) {
            prt->job->ink_past_head = std::max(prt->job->ink_past_head, dots_past_head(row, wBytes, o->printer_width));
            prt->job->widest_page = std::max(prt->job->widest_page, wBytes);
        }
        // The cut falls right before the row at 8 dots per millimetre of cutter distance.
        if (o->is_page_cut && static_cast<float>(st.paperY) == st.cut_row) {
            send_data_run(nLineNo - 1);
            send_blank_run();
            print_cut_page(prt);
        }
        if (hasData != lastHasDataState) {
            if (lastHasDataState)
                send_data_run(nLineNo - 1);
            else
                send_blank_run();
            lastHasDataState = hasData;
        }
        if (hasData)
            ++st.nDatas;
        else if (st.nBlanks < INT32_MAX)  // a page of 2^31 blank rows saturates the count
            ++st.nBlanks;
    }
    send_data_run(rows);
    progress_rows(prt, st.curY, st.dHeight);
}

}  // namespace

// Start a receipt page of `height` rows of `bytes_per_line` bytes.
void receipt_page_start(zilt_dev_t *prt, unsigned bytes_per_line, unsigned height, unsigned bits_per_pixel)
{
    zilt_engine_bind scope(&prt->io);
    check_receipt_header(prt, bytes_per_line, bits_per_pixel);
    progress_page_start(prt);
    receipt_page_state &st = prt->job->receipt;
    st = receipt_page_state{};
    st.wBytes = static_cast<int>(bytes_per_line);
    // Heights above 2^31 - 1 stay positive, so a lying header ends in a short read.
    st.dHeight = height;
    trace("-wBytes = %d  and  dHeight = %d.\n", st.wBytes, static_cast<int>(st.dHeight));

    st.nBlanks = prt->rending->lastStripBlanksHeight;
    msg(DBG, "process_page start.\n");
    st.perRead = static_cast<int>(static_cast<unsigned>(prt->rasdatabufsize) / bytes_per_line);
    trace("-prt->rasdatabufsize = %d.\n", prt->rasdatabufsize);
    st.cut_row = 8.0f * prt->devoptions->cut_spacing;
    st.strip_rows = next_strip_rows(st);
}

// Where the next strip goes, read whole, and how many rows it has; null
// once the page has all its rows.
unsigned char *receipt_page_strip(zilt_dev_t *prt, int *rows)
{
    receipt_page_state &st = prt->job->receipt;
    *rows = st.filled == 0 ? st.strip_rows : 0;
    return *rows > 0 ? prt->rasdatabuf : nullptr;
}

// The strip of receipt_page_strip holds its rows: sort them into runs.
void receipt_page_strip_done(zilt_dev_t *prt)
{
    zilt_engine_bind scope(&prt->io);
    receipt_page_state &st = prt->job->receipt;
    if (st.strip_rows <= 0)
        return;
    scan_strip(prt, st.strip_rows);
    st.strip_rows = next_strip_rows(st);
}

// Take the next row of the page; a strip is sorted as soon as it is full.
// Rows beyond the page's height are ignored.
void receipt_page_row(zilt_dev_t *prt, const unsigned char *row)
{
    receipt_page_state &st = prt->job->receipt;
    if (st.strip_rows <= 0)
        return;
    std::memcpy(prt->rasdatabuf + static_cast<size_t>(st.filled) * st.wBytes, row, static_cast<size_t>(st.wBytes));
    if (++st.filled < st.strip_rows)
        return;
    st.filled = 0;
    receipt_page_strip_done(prt);
}

// End the page: rows of a strip not yet full are sorted as a strip of
// their own, and the blank rows at the bottom are kept in
// lastStripBlanksHeight instead of being fed.
void receipt_page_end(zilt_dev_t *prt)
{
    zilt_engine_bind scope(&prt->io);
    receipt_page_state &st = prt->job->receipt;
    if (st.filled > 0) {
        scan_strip(prt, st.filled);
        st.filled = 0;
    }
    st.strip_rows = 0;
    // Asked to keep the blank paper after the last printed row: feed it now.
    const int32_t reduction = prt->devoptions->paperreduction;
    if ((reduction == ZILT_REDUCTION_NONE || reduction == ZILT_REDUCTION_TOP) && st.nBlanks > 0) {
        print_blank(prt, st.nBlanks);
        st.nBlanks = 0;
    }
    progress_page_end(prt);

    prt->rending->lastStripBlanksHeight = st.nBlanks;
    msgf(DBG, "\tlastStripBlanksHeight:%d.", st.nBlanks);
    trace("-process_page finished(%d).\n", 0);
}

// Convert one receipt page of the raster stream: each strip is read
// straight into the strip buffer with one request.
void process_page(zilt_dev_t *prt, cups_page_header_t *pheader, cups_raster_t *ras)
{
    receipt_page_start(prt, pheader->cupsBytesPerLine, pheader->cupsHeight, pheader->cupsBitsPerPixel);
    const unsigned wBytes = pheader->cupsBytesPerLine;
    int rows = 0;
    while (unsigned char *strip = receipt_page_strip(prt, &rows)) {
        unsigned want = static_cast<unsigned>(rows) * wBytes;
        errno = 0;  // a stream that simply ends leaves it so
        if (cupsRasterReadPixels(ras, strip, want) != want)
            error_system("cupsRasterReadPixels did not read enough data", errno);
        receipt_page_strip_done(prt);
    }
    receipt_page_end(prt);
}
