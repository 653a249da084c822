// What is sent around the raster data: the job settings and start actions,
// the paper moves after each receipt page, and the closing feed and cut; for
// label printers the label setup and the print command.
#include "hook.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <zilt/types.h>

#include "job_state.h"
#include "option_table.h"
#include "print.h"
#include "print_label.h"
#include "printer_class.h"
#include "util.h"

namespace {

// When an action option asks for its action.
constexpr int AT_DOC_START = 1;
constexpr int AT_DOC_END = 2;

// Closing actions of `formfeed`.
constexpr int FORMFEED_FEED = 1;
constexpr int FORMFEED_FEED_AND_CUT = 2;
constexpr int FORMFEED_CUT_EVERY_PAGE = 3;

// Cash drawer pins.
constexpr int DRAWER1_PIN = 0;
constexpr int DRAWER2_PIN = 1;


// Longest feed one option may ask for: 65535 dot rows, 4 m of paper at
// 1/16 mm a row. PPD defaults and job options are typed in by people; a
// runaway value would otherwise keep the printer feeding for minutes.
constexpr int MAX_OPTION_FEED_ROWS = 65535;

// Feed the dot rows an option asks for, at most MAX_OPTION_FEED_ROWS.
void option_feed(zilt_dev_t *prt, int rows)
{
    if (rows > MAX_OPTION_FEED_ROWS) {
        trace("	feed of %d rows cut to %d.\n", rows, MAX_OPTION_FEED_ROWS);
        rows = MAX_OPTION_FEED_ROWS;
    }
    print_blank(prt, rows);
}

// The beeper and drawer actions a job asks for at one end of the document:
// once a job, however many copies it prints.
void job_actions(zilt_dev_t *prt, int when)
{
    const zilt_printer_option_t *o = prt->devoptions;
    if (o->beepcontrol == when)
        print_beep(prt);
    if (o->drawer1 == when)
        print_open_drawer(prt, DRAWER1_PIN);
    if (o->drawer2 == when)
        print_open_drawer(prt, DRAWER2_PIN);
}

// The stored logo at one end of the document: on every copy.
void copy_logo(zilt_dev_t *prt, int when)
{
    const zilt_printer_option_t *o = prt->devoptions;
    if (o->printlogo == when) {
        // Justification stays with the printer and applies to image bands
        // too: bands narrowed to their ink would come out centred or right
        // aligned, in this job and the next. Back to the left edge after
        // the logo.
        const int align = o->logoalign & 0xFF;  // 1 and "1" are the left edge already
        bool moved = printer_set_align(prt) == ZILT_SUCCESS && align != 1 && align != '1';
        print_logo(prt);
        if (moved)
            printer_reset_align(prt);
    }
}

// A file nobody else can open, gone once closed: in the scheduler's folder
// for temporary files (TMPDIR), else /tmp.
std::FILE *anonymous_file()
{
    const char *dir = std::getenv("TMPDIR");
    std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/zilt-copy-XXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0)
        return nullptr;
    unlink(path.c_str());
    std::FILE *file = fdopen(fd, "w+b");
    if (file == nullptr)
        close(fd);
    return file;
}

// Keep what the printer is sent from here on, when the job has further
// copies to print from it: from the first page on (the stored logo at the
// start of each copy is sent anew).
void keep_copy(zilt_dev_t *prt)
{
    zilt_job_state &job = *prt->job;
    if (job.copies <= 1 || job.copy != nullptr)
        return;
    job.copy = anonymous_file();
    if (job.copy == nullptr)
        error_system("cannot keep the receipt for its further copies", errno);
    trace("\tcopies:%u, the first one is kept for the others.\n", job.copies);
}

// Send the kept copy to the printer again.
void send_kept_copy(zilt_dev_t *prt, std::FILE *copy)
{
    if (std::fflush(copy) != 0 || std::fseek(copy, 0, SEEK_SET) != 0)
        error_system("cannot read back the receipt for its further copies", errno);
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, copy)) > 0)
        printer_write(prt, buf, n);
    if (std::ferror(copy))
        error_system("cannot read back the receipt for its further copies", errno);
}

// Set the printer up for a receipt job and run the start actions.
void receipt_start(zilt_dev_t *prt)
{
    const zilt_printer_option_t *o = prt->devoptions;
    if (o->speed != -1)
        printer_set_speed(prt);
    if (o->density != -1)
        printer_set_density(prt);
    if (o->linespacing != -1)
        printer_set_linespacing(prt);
    job_actions(prt, AT_DOC_START);
    copy_logo(prt, AT_DOC_START);
    prt->job->doc_started = true;
    keep_copy(prt);
}

// Label printers: the label stock, darkness, media tracking and placement,
// then a clear image buffer.
void label_start(zilt_dev_t *prt)
{
    const zilt_printer_option_t *o = prt->devoptions;
    if (o->qavpagesize >= 0)
        printer_qav_set_page_size(prt);
    if (o->qavdensity >= 0)
        printer_qav_set_denisty(prt);
    if (o->mediatracking >= 0)
        printer_qav_set_media_tracking(prt);
    printer_qav_rotate(prt);
    printer_qav_set_reference(prt);
    printer_qav_set_offset(prt);
    printer_qav_set_peel(prt);
    printer_qav_set_cutter(prt);
    printer_qav_set_partial_cutter(prt);
    printer_qav_set_tear(prt);
    printer_qav_before_print(prt);
}

// Feed from the print line to the cutter (half of it: the cut falls in the
// gap below the last row), tracing the profile values it comes from.
void feed_to_cutter(zilt_dev_t *prt)
{
    const zilt_printer_option_t *o = prt->devoptions;
    trace("prt->devoptions->cut_spacing:%f.\n", static_cast<double>(o->cut_spacing));
    trace("prt->devoptions->motion_v:%f.\n", static_cast<double>(o->motion_v));
    option_feed(prt, zilt::options::cutter_rows(o->cut_spacing, o->motion_v) / 2);
}

// The closing feed, cut or both that `formfeed` asks for at the end of a
// receipt job; `extra` rows fed on request since the last ink come on top of
// the tear-off distance of a printer without a cutter.
void receipt_closing(zilt_dev_t *prt, int64_t extra)
{
    namespace feeds = zilt::options;
    const zilt_printer_option_t *o = prt->devoptions;
    switch (o->formfeed) {
    case FORMFEED_FEED: {
        option_feed(prt, feeds::closing_lead_rows(o->motion_v));
        trace("prt->devoptions->feeddistance:%d.\n", o->feeddistance);
        trace("feed_distance:%d.\n", feeds::feed_distance(o->feeddistance, o->motion_v));
        option_feed(prt, feeds::closing_feed_rows(o->feeddistance, o->motion_v));
        break;
    }
    case FORMFEED_FEED_AND_CUT: {
        feed_to_cutter(prt);
        // The cut length option has been moved into feeddistance for this mode.
        trace("prt->devoptions->cutdistance:%d.\n", o->cutdistance);
        trace("cut_distance:%d.\n", feeds::cut_distance(o->feeddistance, o->motion_v));
        option_feed(prt, feeds::cut_feed_rows(o->feeddistance, o->motion_v));
        print_cut_page(prt);
        break;
    }
    case FORMFEED_CUT_EVERY_PAGE:
        feed_to_cutter(prt);
        print_cut_page(prt);
        break;
    default:
        return;
    }
    const int64_t fed = prt->job->fed_since_ink - extra;
    if (!has_capability(o, ZILT_CAP_CUTTER) && fed < feeds::TEAR_OFF_ROWS) {
        trace("\tno cutter: feed past the tear bar.\n");
        print_blank(prt, static_cast<int>(feeds::TEAR_OFF_ROWS - fed));
    }
}

// Forward feed, end actions and closing action of a receipt job.
void receipt_end(zilt_dev_t *prt)
{
    const zilt_printer_option_t *o = prt->devoptions;
    const int64_t before_forward_feed = prt->job->fed_since_ink;
    if (o->fwdfeed != 0) {
        trace("\tfwdfeed:%d.\n", o->fwdfeed);
        if (o->fwdfeed != -1)
            option_feed(prt, o->fwdfeed);
    }
    const int64_t forward = prt->job->fed_since_ink - before_forward_feed;
    trace("\tticketmode:%d.\n", o->ticketmode);
    if (o->ticketmode == 0)
        trace("\tticketmode:False.\n");
    // The copy is whole: each further copy is its bytes again, and every
    // copy ends with the closing action; the end actions come once, last.
    zilt_job_state &job = *prt->job;
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> copy(job.copy, std::fclose);
    job.copy = nullptr;
    const unsigned copies = copy != nullptr ? job.copies : 1;
    const int64_t fed = job.fed_since_ink;
    for (unsigned k = 1; k <= copies; ++k) {
        if (k > 1) {
            if (job.cancelled != nullptr && *job.cancelled) {
                trace("\tcancelled before copy %u of %u.\n", k, copies);
                return;
            }
            trace("\tcopy %u of %u.\n", k, copies);
            copy_logo(prt, AT_DOC_START);
            send_kept_copy(prt, copy.get());
            job.fed_since_ink = fed;
        }
        if (k == copies)
            job_actions(prt, AT_DOC_END);
        copy_logo(prt, AT_DOC_END);
        // The forward feed is extra paper, unless a logo printed after it.
        receipt_closing(prt, job.fed_since_ink >= forward ? forward : 0);
        if (k < copies)
            printer_flush(prt);
    }
}

}  // namespace

void set_copies(zilt_dev_t *prt, unsigned copies, const volatile sig_atomic_t *cancelled)
{
    zilt_engine_bind scope(&prt->io);
    if (copies > MAX_COPIES)
        say("WARNING: %u copies asked for, %u printed: the most one receipt job prints\n", copies, MAX_COPIES);
    prt->job->copies = std::clamp(copies, 1u, MAX_COPIES);
    prt->job->cancelled = cancelled;
    if (prt->job->doc_started && receipt_class(prt->devoptions))
        keep_copy(prt);
}

// Send the job settings and start actions (receipt) or the label setup.
void start_doc(zilt_dev_t *prt)
{
    zilt_engine_bind scope(&prt->io);
    trace("+start_doc start.\n");
    prt->rending->lastStripBlanksHeight = 0;
    if (receipt_class(prt->devoptions))
        receipt_start(prt);
    else if (label_class(prt->devoptions))
        label_start(prt);
    printer_flush(prt);
    trace("-start_doc finished.\n");
}

// Reset the page position before a page; blank rows owed by the previous
// page are dropped.
void start_page(zilt_dev_t *prt)
{
    zilt_engine_bind scope(&prt->io);
    trace("+start_page start.\n");
    prt->rending->currentY = 0;
    prt->rending->lastStripBlanksHeight = 0;
    trace("-start_page finished.\n");
}

// Position the paper after a receipt page: the next ticket, or the feed
// that brings the page's end past the cutter when every page is cut.
void end_page(zilt_dev_t *prt)
{
    zilt_engine_bind scope(&prt->io);
    trace("+end_page start.\n");
    if (receipt_class(prt->devoptions)) {
        const zilt_printer_option_t *o = prt->devoptions;
        zilt_rending_t *r = prt->rending;
        r->currentY = 0;
        if (!o->pagemode && o->ticketmode)
            r->lastStripBlanksHeight = 0;
        trace("\tlastStripBlanksHeight:%d.\n", r->lastStripBlanksHeight);
        if (o->islabelprinter && o->ticketmode)
            print_position_next_ticket(prt);
        trace("-formfeed is :%d\n", o->formfeed);
        trace("-cutdistance is :%d\n", o->cutdistance);
        if (o->formfeed == FORMFEED_CUT_EVERY_PAGE) {
            // The cut itself is placed while the next page prints, the last one by end_doc.
            option_feed(prt, zilt::options::page_cut_feed_rows(o->cutdistance, o->motion_v));
        }
    }
    trace("-end_page finished.\n");
}

// Send the closing actions, feed and cut of a receipt job. A label job has
// had its PRINT with the bitmap (or no label at all): every PRINT prints the
// image buffer again, so another one here would waste a label.
void end_doc(zilt_dev_t *prt)
{
    zilt_engine_bind scope(&prt->io);
    trace("+end_doc start.\n");
    if (receipt_class(prt->devoptions))
        receipt_end(prt);
    else if (label_class(prt->devoptions))
        trace("\tlabel printed with its bitmap, no PRINT at the end.\n");
    printer_flush(prt);
    trace("-end_doc finished.\n");
}

// Tell the user, once a job, how much of a page wider than the print head
// was not printed: the head takes the leftmost printer_width bytes of a row.
static void warn_ink_past_head(const zilt_dev_t *prt)
{
    const int lost = prt->job->ink_past_head;
    if (lost <= 0)
        return;
    constexpr double DOTS_PER_MM = 8.0;
    say("WARNING: %.1f mm at the right edge not printed: the page is %.1f mm wide, the print head %.1f mm\n",
        lost / DOTS_PER_MM, prt->job->widest_page * 8 / DOTS_PER_MM, prt->devoptions->printer_width * 8 / DOTS_PER_MM);
}

// Feed the blank rows the last page still owes (page mode only), then close
// the document with end_doc.
void end_job(zilt_dev_t *prt)
{
    zilt_engine_bind scope(&prt->io);
    warn_ink_past_head(prt);
    int pending = prt->rending->lastStripBlanksHeight;
    bool pagemode = prt->devoptions->pagemode != 0;
    trace("\tbefore end_doc,lastStripBlanksHeight:%d,pagemode:%s.\n", pending, pagemode ? "YES" : "NO");
    if (pending != 0 && pagemode) {
        trace("print lastStripBlanksHeight:%d.\n", pending);
        print_blank(prt, pending);
    }
    trace("end_docing.\n");
    end_doc(prt);
}
