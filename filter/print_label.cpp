// Label printers (TSPL): setup and print command lines, and the label page
// sent as one BITMAP command with its own setup.
#include "print_label.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include <zilt/error.h>
#include <zilt/types.h>

#include "option_table.h"
#include "printer_class.h"
#include "job_state.h"
#include "util.h"

namespace {

// Every TSPL command line is composed in a buffer of this size.
constexpr size_t CMD_SIZE = 255;
using cmd_buf = std::array<char, CMD_SIZE>;

// Image bytes go to the printer in pieces of this size.
constexpr size_t PIECE_SIZE = 255;

// The stock the page-size option names, or nullptr when it names none.
const zilt::options::label_size *chosen_stock(const zilt_printer_option_t *o)
{
    const auto &sizes = zilt::options::label_sizes;
    if (o->qavpagesize < 0 || static_cast<size_t>(o->qavpagesize) >= sizes.size())
        return nullptr;
    return &sizes[static_cast<size_t>(o->qavpagesize)];
}

// Media tracking modes of `mediatracking`.
constexpr int32_t MEDIA_CONTINUOUS = 0;
constexpr int32_t MEDIA_GAP = 1;
constexpr int32_t MEDIA_MARK = 2;

// TSPL counts label lengths at 8 dots per millimetre; the raster comes at 203 dpi.
constexpr long TSPL_DOTS_PER_MM = 8;
constexpr double RASTER_DPI = 203.0;
constexpr double MM_PER_INCH = 25.4;

// Setup that goes ahead of the label bitmap: the label size follows the image.
constexpr const char *bitmap_setup =
    "SIZE %ld mm, %ld mm\r\n"
    " \t\tDIRECTION %s\r\n"
    " \t\tREFERENCE %ld,%ld\r\n"
    " \t\tOFFSET 0 mm\r\n"
    " \t\tSET PEEL OFF\r\n"
    " \t\tSET CUTTER OFF\r\n"
    " \t\tSET PARTIAL_CUTTER OFF\r\n"
    " \t\tSET TEAR ON\r\n"
    " \t\tCLS\r\n"
    "        BITMAP 0,0,%ld,%ld,1,";

// Text buffer of the bitmap setup.
thread_local char bitmap_info[CMD_SIZE];

// The buffer every TSPL command line is composed in.
thread_local cmd_buf cmd;

// Compose a command text at the start of the cleared buffer; returns its length.
__attribute__((format(printf, 1, 2))) size_t format_line(const char *format, ...)
{
    cmd.fill(0);
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(cmd.data(), cmd.size() - 2, format, ap);
    va_end(ap);
    return n < 0 ? 0 : std::min(static_cast<size_t>(n), cmd.size() - 3);
}

// Send the command text of length n with its CR LF.
void send_line(const zilt_dev_t *prt, size_t n)
{
    cmd[n] = '\r';
    cmd[n + 1] = '\n';
    printer_write(prt, cmd.data(), n + 2);
}

// Trace the start of a fixed command and send it to a TSPL printer.
int fixed_command(zilt_dev_t *prt, const char *start_trace, const char *text)
{
    trace("%s", start_trace);
    if (!speaks_tspl(prt->devoptions))
        return ZILT_ERR_MODEL_TYPE;
    send_line(prt, format_line("%s", text));
    return ZILT_SUCCESS;
}

// The label and the part of the page that goes on it. A horizontal shift
// counts image bytes (8 dots, 1 mm), a vertical one millimetres of 8 rows; a
// positive shift moves the image right or down and drops what falls off the
// far side, a negative one drops the near side. The offsets move the
// printer's reference point, and with it the whole image, right or down.
// The label keeps its size whatever is dropped.
struct label_area {
    long wLeft, wRight;  // bytes kept of every row
    long hTop, hBottom;  // rows kept
    long x, y;           // reference point in dots
    long width_mm, height_mm;  // the label
    long width() const { return wRight - wLeft; }
    long height() const { return hBottom - hTop; }
    bool empty() const
    {
        return width() <= 0 || height() <= 0 || x >= width_mm * TSPL_DOTS_PER_MM || y >= height_mm * TSPL_DOTS_PER_MM;
    }
};

// Millimetres of a length of raster rows at 203 dpi, to the nearest; a label
// is at least 1 mm long, or the printer would take the SIZE as no label.
long rows_to_mm(long rows)
{
    const long mm = std::lround(static_cast<double>(rows) * MM_PER_INCH / RASTER_DPI);
    return std::max(1L, mm);
}

// Dots of a reference point offset option: millimetres when above 0, else none.
// Offsets beyond any label are kept finite; the label then shows nothing.
long offset_dots(int32_t mm)
{
    constexpr long MAX_OFFSET_MM = 10000;
    return mm > 0 ? std::min(static_cast<long>(mm), MAX_OFFSET_MM) * TSPL_DOTS_PER_MM : 0;
}

// Work out the label, the kept area of a page and where it lands.
label_area shifted_area(const zilt_printer_option_t *opt, long dwWidthBytes, long dwHeight)
{
    const long h = opt->qavhorilength;
    const long v = opt->qavvertlength;
    label_area a{0, dwWidthBytes, 0, dwHeight, 0, 0, dwWidthBytes, rows_to_mm(dwHeight)};
    if (const zilt::options::label_size *stock = chosen_stock(opt)) {
        a.width_mm = stock->width_mm;
        a.height_mm = stock->height_mm;
    }
    if (h < 0)
        a.wLeft = -h;
    else if (h > 0)
        a.wRight = dwWidthBytes - h;
    if (v < 0)
        a.hTop = 8 * -v;
    else if (v > 0)
        a.hBottom = dwHeight - 8 * v;
    a.x = (h >= 1 ? 8 * h : 0) + offset_dots(opt->qavhorioffset);
    a.y = (v >= 1 ? 8 * v : 0) + offset_dots(opt->qavvertoffset);
    return a;
}

// Tell the scheduler log that the shifts left nothing of the page to print.
void report_empty_area(const zilt_dev_t *prt, long dwWidthBytes, long dwHeight)
{
    const zilt_printer_option_t *o = prt->devoptions;
    msgf(DBG, "label shift HoriLength %d, VertLength %d, offset HoriOffset %d, VertOffset %d leaves nothing of the %ld x %ld "
              "page: no label sent",
         o->qavhorilength, o->qavvertlength, o->qavhorioffset, o->qavvertoffset, dwWidthBytes, dwHeight);
}

// Tell the user, once a job, that the page is larger than the label stock
// chosen for the queue: the printer prints the label's part of it.
void warn_page_past_stock(zilt_dev_t *prt, long dwWidthBytes, long dwHeight, const label_area &a)
{
    const long page_h = std::lround(static_cast<double>(dwHeight) * MM_PER_INCH / RASTER_DPI);
    if (chosen_stock(prt->devoptions) == nullptr || prt->job->label_stock_warned ||
        (dwWidthBytes <= a.width_mm + 1 && page_h <= a.height_mm + 1))
        return;
    prt->job->label_stock_warned = true;
    say("WARNING: the page is %ld x %ld mm, the label stock %ld x %ld mm (PageStandard): only the label's part of the "
        "page is printed\n",
        dwWidthBytes, page_h, a.width_mm, a.height_mm);
}

// Send the label setup and the BITMAP command that the image bytes follow.
void send_bitmap_setup(const zilt_dev_t *prt, const label_area &a)
{
    // DIRECTION 1 prints the label turned by 180 degrees. A queue without
    // the rotation option (-1) prints it the normal way up.
    const char *direction = prt->devoptions->qavturn > 0 ? "1,0" : "0,0";
    int n = snprintf(bitmap_info, sizeof bitmap_info, bitmap_setup, a.width_mm, a.height_mm, direction, a.x, a.y,
                     a.width(), a.height());
    printer_write(prt, bitmap_info, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof bitmap_info) - 1)));
}

// Decimal text of a counter that only ever goes up by one.
struct decimal_counter {
    char digits[24] = {};
    size_t first = sizeof digits - 1;  // digits[first..] is the number
    decimal_counter() { digits[first] = '0'; }
    std::string_view text() const { return {digits + first, sizeof digits - first}; }
    void next()
    {
        size_t i = sizeof digits;
        while (i-- > first) {
            if (digits[i] != '9') {
                ++digits[i];
                return;
            }
            digits[i] = '0';
        }
        digits[--first] = '1';
    }
};

// Trace "***** i = <i> \n" for each of the n image bytes, composed in
// memory and written in large blocks so a traced label stays fast.
void trace_inverted_bytes(size_t n)
{
    if (!trace_on())
        return;
    std::unique_ptr<char[]> buffer(new char[1 << 18]);
    char *block = buffer.get();
    constexpr size_t block_size = 1 << 18;
    constexpr std::string_view head = "***** i = ";
    size_t used = 0;
    decimal_counter i;
    for (size_t k = 0; k < n; ++k, i.next()) {
        const std::string_view number = i.text();
        if (block_size - used < head.size() + number.size() + 2) {
            trace_text(block, used);
            used = 0;
        }
        std::memcpy(block + used, head.data(), head.size());
        used += head.size();
        std::memcpy(block + used, number.data(), number.size());
        used += number.size();
        block[used++] = ' ';
        block[used++] = '\n';
    }
    trace_text(block, used);
}

// TSPL's bitmap prints a dot for a 0 bit, so the raster is inverted.
void invert_image(unsigned char *pData, size_t n)
{
    trace_inverted_bytes(n);
    for (size_t i = 0; i < n; ++i)
        pData[i] = static_cast<unsigned char>(~pData[i]);
}

// Send the kept area as one stream of image bytes in pieces of 255.
void send_area(const zilt_dev_t *prt, const unsigned char *pData, long dwWidthBytes, const label_area &a)
{
    if (a.width() == dwWidthBytes) {
        // Whole rows lie back to back in memory: send them where they are.
        const unsigned char *p = pData + a.hTop * dwWidthBytes;
        const size_t n = static_cast<size_t>(a.height()) * static_cast<size_t>(dwWidthBytes);
        for (size_t off = 0; off < n; off += PIECE_SIZE)
            printer_write(prt, p + off, std::min(PIECE_SIZE, n - off));
        return;
    }
    unsigned char piece[PIECE_SIZE];
    size_t used = 0;
    for (long row = a.hTop; row < a.hBottom; ++row) {
        const unsigned char *p = pData + row * dwWidthBytes + a.wLeft;
        size_t left = static_cast<size_t>(a.width());
        while (left > 0) {
            size_t k = std::min(PIECE_SIZE - used, left);
            std::memcpy(piece + used, p, k);
            used += k;
            p += k;
            left -= k;
            if (used == PIECE_SIZE) {
                printer_write(prt, piece, used);
                used = 0;
            }
        }
    }
    if (used > 0)
        printer_write(prt, piece, used);
}

}  // namespace

// Select the label stock from the page-size table (SIZE).
int printer_qav_set_page_size(zilt_dev_t *prt)
{
    const int index = prt->devoptions->qavpagesize;
    trace("+printer_set_pagesize(qavpagesize:%d) start.\n", index);
    if (!speaks_tspl(prt->devoptions))
        return ZILT_SUCCESS;
    const zilt::options::label_size *stock = chosen_stock(prt->devoptions);
    if (stock == nullptr) {
        // No stock of that number: the printer keeps the size it has.
        trace("\tqavpagesize:%d is not in the page size table, no SIZE sent.\n", index);
        return ZILT_ERR_PARAM;
    }
    send_line(prt, format_line("SIZE %d mm,%d mm", stock->width_mm, stock->height_mm));
    return ZILT_SUCCESS;
}

// Tell the printer how it finds the start of each label: the gap between
// labels or the black mark under them, with its length, or no marks at all
// (GAP 0,0). A wrong mode makes the printer skip labels or feed blank ones.
int printer_qav_set_media_tracking(zilt_dev_t *prt)
{
    const zilt_printer_option_t *o = prt->devoptions;
    trace("+printer_set_media_tracking(mediatracking:%d, mediagap:%d) start.\n", o->mediatracking, o->mediagap);
    if (!speaks_tspl(prt->devoptions))
        return ZILT_ERR_MODEL_TYPE;
    const int32_t mode = o->mediatracking;
    if (mode < 0)
        return ZILT_SUCCESS;  // the printer's own setting
    // TSPL takes gaps and marks of up to an inch.
    constexpr int32_t MAX_GAP_MM = 25;
    const bool marked = mode == MEDIA_GAP || mode == MEDIA_MARK;
    if (mode > MEDIA_MARK || (marked && (o->mediagap < 0 || o->mediagap > MAX_GAP_MM))) {
        say("WARNING: media tracking %d with a gap of %d mm is not one the printer takes (continuous, or a gap or "
            "black mark of 0 to %d mm): the printer keeps its own\n",
            mode, o->mediagap, MAX_GAP_MM);
        return ZILT_ERR_PARAM;
    }
    size_t n = mode == MEDIA_CONTINUOUS ? format_line("GAP 0,0")
               : mode == MEDIA_GAP      ? format_line("GAP %d mm,0 mm", o->mediagap)
                                        : format_line("BLINE %d mm,0 mm", o->mediagap);
    send_line(prt, n);
    return ZILT_SUCCESS;
}

// Set the print darkness (DENSITY).
int printer_qav_set_denisty(zilt_dev_t *prt)
{
    trace("+printer_set_density start.\n");
    if (!speaks_tspl(prt->devoptions))
        return ZILT_ERR_MODEL_TYPE;
    size_t n = format_line("DENSITY %d", prt->devoptions->qavdensity);
    trace("+Density cmdsize = %d.\n", static_cast<int>(n));
    send_line(prt, n);
    return ZILT_SUCCESS;
}

// Set the print direction: rotation 0 prints the label the normal way up.
int printer_qav_rotate(zilt_dev_t *prt)
{
    const char *text = prt->devoptions->qavturn == 0 ? "DIRECTION 1,0" : "DIRECTION 0,0";
    return fixed_command(prt, "+printer_rotate start.\n", text);
}

// Put the label origin at the top left corner.
int printer_qav_set_reference(zilt_dev_t *prt)
{
    return fixed_command(prt, "+printer_set_reference start.\n", "REFERENCE 0,0");
}

// Stop the label at its tear position with no extra offset.
int printer_qav_set_offset(zilt_dev_t *prt)
{
    return fixed_command(prt, "+printer_set_offset start.\n", "OFFSET 0 mm");
}

// Switch the peeler off.
int printer_qav_set_peel(zilt_dev_t *prt)
{
    return fixed_command(prt, "+printer_set_peel start.\n", "SET PEEL OFF");
}

// Switch the cutter off.
int printer_qav_set_cutter(zilt_dev_t *prt)
{
    return fixed_command(prt, "+printer_set_cutter start.\n", "SET CUTTER OFF");
}

// Switch the partial cutter off.
int printer_qav_set_partial_cutter(zilt_dev_t *prt)
{
    return fixed_command(prt, "+printer_set_pattial_cutter start.\n", "SET PARTIAL_CUTTER OFF");
}

// Move each printed label to the tear bar.
int printer_qav_set_tear(zilt_dev_t *prt)
{
    return fixed_command(prt, "+printer_set_tear start.\n", "SET TEAR ON");
}

// Clear the printer's image buffer before the label is drawn.
int printer_qav_before_print(zilt_dev_t *prt)
{
    return fixed_command(prt, "+CMD CLS.\n", "CLS");
}

// Feed 80 dots of label stock.
int printer_qav_feed(zilt_dev_t *prt)
{
    return fixed_command(prt, "+printer_qav_feed start.\n", "FEED 80");
}

// Print the label in the image buffer once.
int printer_qav_print(zilt_dev_t *prt)
{
    return fixed_command(prt, "+printer_qav_print start.\n", "PRINT 1,1");
}

// Print the label in the image buffer `copies` times (PRINT 1,n).
int printer_qav_print_copies(zilt_dev_t *prt, unsigned copies)
{
    if (copies <= 1)
        return printer_qav_print(prt);
    trace("+printer_qav_print start.\n");
    if (!speaks_tspl(prt->devoptions))
        return ZILT_ERR_MODEL_TYPE;
    send_line(prt, format_line("PRINT 1,%u", copies));
    return ZILT_SUCCESS;
}

// Send a whole label page as one bitmap with its own setup and print it.
void print_tsc_bitmap(zilt_dev_t *prt, unsigned char *pData, long dwWidthBytes, long dwHeight)
{
    const label_area a = shifted_area(prt->devoptions, dwWidthBytes, dwHeight);
    trace("\tDebug-----pData:%p, info:%p, dwWidthBytes:%d\n", static_cast<void *>(pData),
          static_cast<void *>(bitmap_info), static_cast<int>(dwWidthBytes));
    if (a.empty()) {
        // Nothing to draw: sending the setup and PRINT would waste a blank label.
        report_empty_area(prt, dwWidthBytes, dwHeight);
        return;
    }
    warn_page_past_stock(prt, dwWidthBytes, dwHeight, a);
    send_bitmap_setup(prt, a);
    invert_image(pData, static_cast<size_t>(dwWidthBytes) * static_cast<size_t>(dwHeight));
    send_area(prt, pData, dwWidthBytes, a);
    // One PRINT a page: every PRINT prints the image buffer again.
    printer_qav_print_copies(prt, prt->job->label.copies);
}

// Second form of the bitmap output: not inverted, sent row by row; returns 1.
int ztRenderingData(zilt_dev_t *prt, unsigned char *pData, long dwWidthBytes, long dwHeight)
{
    trace("-ztRenderingData\n");
    const label_area a = shifted_area(prt->devoptions, dwWidthBytes, dwHeight);
    if (a.empty()) {
        report_empty_area(prt, dwWidthBytes, dwHeight);
        return 1;
    }
    send_bitmap_setup(prt, a);
    for (long row = a.hTop; row < a.hBottom; ++row)
        printer_write(prt, pData + row * dwWidthBytes + a.wLeft, static_cast<size_t>(a.width()));
    printer_qav_print(prt);
    return 1;
}
