// Receipt page processing: strips of rows sorted into dot runs and blank runs.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "print.h"
#include "progress.h"
#include "rastertozilt.h"
#include "util.h"

namespace {

// Refuse a page whose rows the strip buffer cannot hold whole, or whose
// pixels are not one bit each, before anything is read or sent for it.
void check_receipt_header(const zilt_dev_t *prt, const cups_page_header_t *h)
{
    unsigned bpl = h->cupsBytesPerLine;
    unsigned bpp = h->cupsBitsPerPixel;
    unsigned room = prt->rasdatabufsize > 0 ? static_cast<unsigned>(prt->rasdatabufsize) : 0;
    if (bpl != 0 && bpl <= room && bpp == 1)
        return;
    static char text[255];
    snprintf(text, sizeof text,
             "page refused: cupsBytesPerLine %u, cupsBitsPerPixel %u (this printer takes 1 to %u bytes per line "
             "of 1-bit pixels)",
             bpl, bpp, room);
    errno = EINVAL;
    error(text);
}

// True when a row holds at least one dot; looks at eight bytes at a time,
// as most rows of a receipt are blank and are read to their end.
bool row_has_dots(const unsigned char *row, int wBytes)
{
    int j = 0;
    for (; j + 8 <= wBytes; j += 8) {
        uint64_t word;
        std::memcpy(&word, row + j, sizeof word);
        if (word != 0)
            return true;
    }
    for (; j < wBytes; ++j)
        if (row[j] != 0)
            return true;
    return false;
}

}  // namespace

// Convert one receipt page into bands and feeds; the blank rows at its
// bottom are kept in lastStripBlanksHeight instead of being fed.
void process_page(zilt_dev_t *prt, cups_page_header_t *pheader, cups_raster_t *ras)
{
    check_receipt_header(prt, pheader);
    progress_page_start();
    const zilt_printer_option_t *o = prt->devoptions;
    int wBytes = static_cast<int>(pheader->cupsBytesPerLine);
    // Heights above 2^31 - 1 stay positive, so a lying header ends in a short read.
    int64_t dHeight = pheader->cupsHeight;
    trace("-wBytes = %d  and  dHeight = %d.\n", wBytes, static_cast<int>(dHeight));

    int nBlanks = prt->rending->lastStripBlanksHeight;
    int nDatas = 0;
    int64_t curY = 0;
    int error_no = 0;
    msg(DBG, "process_page start.\n");

    unsigned char *strip = prt->rasdatabuf;
    int perRead = static_cast<int>(static_cast<unsigned>(prt->rasdatabufsize) / static_cast<unsigned>(wBytes));
    trace("-prt->rasdatabufsize = %d.\n", prt->rasdatabufsize);
    const float cut_row = 8.0f * o->cut_spacing;

    // The data run that ends before strip row `end` (0-based, exclusive).
    auto send_data_run = [&](int end) {
        if (nDatas > 0)
            print_dotline(prt, strip + static_cast<size_t>(end - nDatas) * wBytes, wBytes, nDatas);
        nDatas = 0;
    };
    auto send_blank_run = [&]() {
        if (nBlanks > 0)
            print_blank(prt, nBlanks);
        nBlanks = 0;
    };

    while (curY < dHeight) {
        int curLineCnt = perRead + curY > dHeight ? static_cast<int>(dHeight - curY) : perRead;
        unsigned want = static_cast<unsigned>(curLineCnt) * static_cast<unsigned>(wBytes);
        if (cupsRasterReadPixels(ras, strip, want) != want)
            error("cupsRasterReadPixels did not read enough data");

        int lastHasDataState = 0;
        for (int nLineNo = 1; nLineNo <= curLineCnt; ++nLineNo) {
            ++curY;
            int hasData = row_has_dots(strip + static_cast<size_t>(nLineNo - 1) * wBytes, wBytes) ? 1 : 0;
            // The cut falls right before the row at 8 dots per millimetre of cutter distance.
            if (o->is_page_cut && static_cast<float>(curY) == cut_row) {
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
                ++nDatas;
            else if (nBlanks < INT32_MAX)  // a page of 2^31 blank rows saturates the count
                ++nBlanks;
        }
        send_data_run(curLineCnt);
        progress_rows(curY, dHeight);
    }
    progress_page_end();

    prt->rending->lastStripBlanksHeight = nBlanks;
    char text[255] = {};
    snprintf(text, sizeof text, "\tlastStripBlanksHeight:%d.", nBlanks);
    msg(DBG, text);
    trace("-process_page finished(%d).\n", error_no);
}
