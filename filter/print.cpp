// Receipt raster output: dot rows as image bands, blank rows as paper feeds,
// the cut and the move to the next ticket.
#include "print.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <zilt/cmd.h>

#include "job_state.h"
#include "printer_class.h"
#include "row_scan.h"
#include "util.h"

namespace {

// Most dot rows one blank feed command carries.
constexpr int BLANK_ROWS_PER_COMMAND = 255;


// The GX12 and GX19 receipt control boards take their bands at full width,
// each closed by an empty feed, and blank rows as plain feeds.
bool needs_control_board_form(const zilt_printer_option_t *o) { return has_capability(o, ZILT_CAP_BOARD_RASTER); }

const char *model_name(const zilt_printer_option_t *o) { return o->printer_name ? o->printer_name : ""; }

// Bytes of the widest row of a band once trailing zero bytes are dropped;
// a row is only looked at right of the widest so far, and the scan stops
// early when one row is inked up to its last byte.
int inked_width(const unsigned char *band, int widthBytes, int rows)
{
    int widest = 0;
    for (int r = 0; r < rows && widest < widthBytes; ++r)
        widest = inked_length(band + static_cast<size_t>(r) * widthBytes, widthBytes, widest);
    return widest;
}

// Leading zero bytes that every row of a band shares.
int common_blank_lead(const unsigned char *band, int widthBytes, int rows)
{
    int lead = widthBytes;
    for (int r = 0; r < rows && lead > 0; ++r) {
        const unsigned char *row = band + static_cast<size_t>(r) * widthBytes;
        int n = 0;
        while (n < lead && row[n] == 0)
            ++n;
        lead = n;
    }
    return lead;
}

// Copy the `width` bytes from `shift` on of each of a band's rows together
// into `out`; returns `out`.
const unsigned char *pack_band(unsigned char *out, const unsigned char *band, int widthBytes, int rows, int shift, int width)
{
    for (int r = 0; r < rows; ++r)
        std::memcpy(out + static_cast<size_t>(r) * width, band + static_cast<size_t>(r) * widthBytes + shift,
                    static_cast<size_t>(width));
    return out;
}

// Set the left margin in front of a shifted band; the margin counts dots,
// eight per byte of shift. A refused margin ends the filter.
void send_left_margin(const zilt_dev_t *prt, uint32_t flags, uint8_t *cmd, int shift_bytes)
{
    uint32_t pos = 0;
    int rc = zilt_cmd_set_left_margin(flags, shift_bytes * 8, cmd, PRINT_CMD_SIZE, &pos);
    if (rc != ZILT_SUCCESS)
        msgerrno(ERR, rc);
    printer_write(prt, cmd, pos);
}

}  // namespace

// Print a run of dot rows as image bands narrowed to their inked width.
int print_dotline(zilt_dev_t *prt, const unsigned char *pData, int dwWidthBytes, int dwHeight)
{
    thread_local uint8_t cmd[PRINT_CMD_SIZE];
    if (dwHeight <= 0)
        return 0;
    const zilt_printer_option_t *o = prt->devoptions;
    const uint32_t flags = class_flags(o);
    trace_line("+print_dotline(pData:", static_cast<int>(reinterpret_cast<intptr_t>(pData)), ",dwWidthBytes:",
               dwWidthBytes, ",dwHeight:", dwHeight, ") start.\n");
    const bool board = needs_control_board_form(o);
    // Shifted bands print behind a left margin; never on the control boards.
    const bool shifting = o->issupportshiftline && !board;
    if (prt->rending->lastStripBlanksHeight > 0)
        prt->rending->lastStripBlanksHeight = 0;
    prt->job->fed_since_ink = 0;

    int dwPer = dwWidthBytes > 0 ? std::min(prt->databufsize / dwWidthBytes, o->max_render_height) : 0;
    if (dwPer <= 0 || prt->databufsize < dwWidthBytes)
        msg(ERR, "prt databufsize is too small!/n");

    int margin = 0;  // left margin the printer holds from the last shifted band
    int dwLineCnt = 0;
    for (int dwStartlineNo = 0; dwStartlineNo < dwHeight; dwStartlineNo += dwLineCnt) {
        dwLineCnt = std::min(dwPer, dwHeight - dwStartlineNo);
        const unsigned char *band = pData + static_cast<size_t>(dwStartlineNo) * dwWidthBytes;

        int shift = 0;
        int thisLineWidth;
        if (board) {
            thisLineWidth = std::min(dwWidthBytes, o->printer_width);
        } else {
            int maxLineWidth = inked_width(band, dwWidthBytes, dwLineCnt);
            if (o->printer_width < dwWidthBytes)
                maxLineWidth = o->printer_width;
            if (shifting) {
                trace("\tisSupportShiftLine:TRUE");
                // Keep at least one byte of the band, so the margin stays inside the printer's width.
                shift = std::max(0, std::min(common_blank_lead(band, dwWidthBytes, dwLineCnt), maxLineWidth - 1));
                maxLineWidth -= shift;
            }
            thisLineWidth = maxLineWidth;
        }

        // A run starts at the left edge; the margin changes only where the shift does.
        if (shifting && shift != margin) {
            trace("\tcmd_shift_dotline");
            send_left_margin(prt, flags, cmd, shift);
            margin = shift;
        }

        // A band that spans the whole row goes out straight from the page;
        // a narrower one has each row's kept bytes copied together first.
        const bool whole = thisLineWidth == dwWidthBytes;
        if (whole) {
            trace("\tthisLineWidth==dwWidthBytes");
            trace_line("-pDevOptions->printer_class:", o->printer_class, " name:", model_name(o), "  \n");
        }
        uint32_t pos = 0;
        int rc = zilt_cmd_print_raster_img_cmd_header(flags, 0, thisLineWidth, dwLineCnt, cmd, PRINT_CMD_SIZE, &pos);
        if (rc != ZILT_SUCCESS) {
            if (whole)
                msgerrno(ERR, rc);
            msg(ERR, "Error in print_dotline");
        }
        const unsigned char *rows = whole ? band : pack_band(prt->databuf, band, dwWidthBytes, dwLineCnt, shift, thisLineWidth);
        if (whole)
            trace("\tQAV-1");
        printer_write(prt, cmd, pos);
        printer_write(prt, rows, static_cast<size_t>(dwLineCnt) * thisLineWidth);
        if (!whole)
            trace("\tone section complete.\n");

        if (board) {
            // ESC J 0, the empty feed that closes every band on the control boards.
            pos = 0;
            zilt_cmd_print_and_feed_paper(flags, 0, cmd, PRINT_CMD_SIZE, &pos);
            printer_write(prt, cmd, pos);
        }
    }
    // What follows the run (feeds, logo, the next job) prints from the left edge again.
    if (margin != 0)
        send_left_margin(prt, flags, cmd, 0);

    int rc = 0;
    trace_line("-print_dotline finished(", rc, ") ", print_result_text(rc), "\n");
    return rc;
}

// Feed the paper over blank dot rows: white images, or plain feeds on the
// control boards, at most 255 rows per command.
int print_blank(zilt_dev_t *prt, int blank_counter)
{
    thread_local uint8_t cmd[PRINT_CMD_SIZE];
    trace_line("+print_blank(blank_counter:", blank_counter, ") start.\n");
    if (blank_counter <= 0)
        return 0;
    const zilt_printer_option_t *o = prt->devoptions;
    const uint32_t flags = class_flags(o);
    const bool board = needs_control_board_form(o);
    std::memset(cmd, 0, sizeof cmd);

    int curQty = 0;
    for (int left = blank_counter; left > 0; left -= curQty) {
        curQty = std::min(BLANK_ROWS_PER_COMMAND, left);
        uint32_t pos = 0;
        if (board) {
            int rc = zilt_cmd_print_and_feed_paper(flags, curQty, cmd, PRINT_CMD_SIZE, &pos);
            if (rc != ZILT_SUCCESS)
                msgerrno(ERR, rc);
            printer_write(prt, cmd, pos);
        } else {
            // An image 8 dots wide with no dot set moves the paper curQty rows.
            int rc = zilt_cmd_print_raster_img_cmd_header(flags, 0, 1, curQty, cmd, PRINT_CMD_SIZE, &pos);
            if (rc != ZILT_SUCCESS)
                msgerrno(ERR, rc);
            printer_write(prt, cmd, pos);
            std::memset(cmd, 0, sizeof cmd);
            printer_write(prt, cmd, static_cast<size_t>(curQty));
        }
    }

    prt->job->fed_since_ink += blank_counter;
    int rc = 0;
    trace_line("-print_blank finished(", rc, ") ", print_result_text(rc), "\n");
    return rc;
}

// Cut the paper at the current position.
int print_cut_page(zilt_dev_t *prt)
{
    const zilt_printer_option_t *o = prt->devoptions;
    trace("+print_cut_page(printer_class:%d) start.\n", o->printer_class);
    if (!has_capability(o, ZILT_CAP_CUTTER)) {
        // A printer without a cutter is never sent a cut: the paper is torn off.
        trace("\tno cutter on this model: no cut.\n");
        trace("-print_cut_page finished(%d) %s\n", ZILT_SUCCESS, print_result_text(ZILT_SUCCESS));
        return ZILT_SUCCESS;
    }
    const uint8_t m = o->finalcut == ZILT_FINALCUT_FULL ? 1 : 0;
    return send_one(prt, "print_cut_page", [o, m](uint8_t *b, uint32_t size, uint32_t *pos) {
        return zilt_cmd_select_cut_mode_and_cut_paper(class_flags(o), m, b, size, pos);
    });
}

// Move the paper to the start of the next ticket.
int print_position_next_ticket(zilt_dev_t *prt)
{
    const zilt_printer_option_t *o = prt->devoptions;
    trace("+print_position_next_ticket(printer_class:%d) start.\n", o->printer_class);
    return send_one(prt, "print_position_next_ticket", [o](uint8_t *b, uint32_t size, uint32_t *pos) {
        return zilt_cmd_print_and_return_standard_mode(class_flags(o), b, size, pos);
    });
}
