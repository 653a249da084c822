// rastertozilt: CUPS raster pages in, thermal printer commands out.
//
// CUPS starts the filter once per job as
//   rastertozilt job-id user title copies options [file]
// with PPD naming the queue's PPD file. Commands go to standard output,
// scheduler messages to standard error, the step trace to ZILT_TRACE_PATH.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <cups/raster.h>

#include "devmode.h"
#include "hook.h"
#include "print.h"
#include "progress.h"
#include "rastertozilt.h"
#include "util.h"

#ifndef ZILT_TRACE_PATH
#define ZILT_TRACE_PATH "/tmp/zilt-raster"
#endif

namespace {

volatile sig_atomic_t cancel_flag = 0;

// Append the decimal digits of v to a signal-safe line buffer.
size_t put_int(char *buf, size_t at, int v)
{
    char digits[12];
    size_t n = 0;
    unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0)
        buf[at++] = '-';
    while (n > 0)
        buf[at++] = digits[--n];
    return at;
}

// Append a text to a signal-safe line buffer.
size_t put_text(char *buf, size_t at, const char *text)
{
    size_t n = strlen(text);
    memcpy(buf + at, text, n);
    return at + n;
}

// Note the scheduler's request to stop; the page in progress still finishes.
// The trace may be mid-write in main: only the signal-safe writer is used.
void cancel_handler(int signum)
{
    int saved_errno = errno;
    char line[64];
    size_t n = put_text(line, 0, "+cancel_handler(signum:");
    n = put_int(line, n, signum);
    n = put_text(line, n, ") start.\n");
    zilt_trace_write_signal_safe(line, n);
    cancel_flag = 1;
    static const char done[] = "-cancel_handler finished.";
    zilt_trace_write_signal_safe(done, sizeof done - 1);
    errno = saved_errno;
}

// Install (or with nullptr remove) the SIGTERM handler.
void set_sigterm(struct sigaction &sa, void (*handler)(int))
{
    memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = handler != nullptr ? handler : SIG_DFL;
    // A cancel often comes while the filter waits on a slow printer: the
    // interrupted write must go on, or part of a band would be lost.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
}

// Convert every receipt page of the stream until its end or a cancel.
void receipt_pages(zilt_dev_t *prt, cups_raster_t *ras)
{
    cups_page_header_t header;
    int page = 0;
    while (cupsRasterReadHeader(ras, &header) && !cancel_flag) {
        ++page;
        fprintf(stderr, "PAGE: %d %d\n", page, static_cast<int>(header.NumCopies));
        dump_header(header);
        start_page(prt);
        process_page(prt, &header, ras);
        end_page(prt);
        fflush(stdout);
    }
}

// Convert the first page of a label job; later pages are never read.
void label_page(zilt_dev_t *prt, cups_raster_t *ras)
{
    cups_page_header_t header;
    if (cupsRasterReadHeader(ras, &header)) {
        progress_page_start();
        qav_process_page(prt, &header, ras);
        progress_page_end();
    }
}

// Feed the rows still owed by the last page, then close the document.
void finish_job(zilt_dev_t *prt)
{
    if (cancel_flag) {
        msg(DBG, "Print job was cancelled");
        return;
    }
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

}  // namespace

// Run one print job from start-up to clean-up.
int main(int argc, char *argv[])
{
    // With descriptor 1 closed the trace file would take its place and the
    // printer stream would go into it; a closed pipe or a file at the size
    // limit (ulimit -f) must fail a write, not end the filter by a signal.
    if (fcntl(STDOUT_FILENO, F_GETFD) < 0)
        error("standard output is closed: no printer stream");
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    zilt_trace_init(ZILT_TRACE_PATH);
    setbuf(stderr, nullptr);
    msg(MSG, "rastertozilt filter started");
    fprintf(stderr, "DEBUG: rastertozilt compiled with ZILT library version %d.%d.%d\n", 1, 0, 0);
    if (argc < 6 || argc > 7)
        error("ERROR: rastertozilt job-id user title copies options [file]\n");

    std::string argv_5 = argv[5];
    zilt_dev_t *prt = nullptr;
    int error_no = zilt_printer_dev_creator(argv_5.data(), &prt);
    if (error_no != 0)
        msgerrno2(ERR, error_no, "ERROR: failed init printer device object.");
    dump_args(argc, argv);

    int fd = 0;
    if (argc == 7) {
        msg(MSG, "KVDEBUG rastertozilt filter open page stream");
        fd = open(argv[6], O_RDONLY);
        if (fd < 0)
            error("Unable to open raster file");
    }

    struct sigaction sa;
    cancel_flag = 0;
    set_sigterm(sa, cancel_handler);

    cups_raster_t *ras = cupsRasterOpen(fd, CUPS_RASTER_READ);
    if (ras == nullptr)
        error("cupsRasterOpen failed");
    fflush(stdout);
    msg(MSG, "KVDEBUG start to deal page");
    start_doc(prt);
    trace("\tstart_doc.\n");

    int printer_class = prt->devoptions->printer_class;
    if (printer_class & ZILT_CLASS_ESCPOS)
        receipt_pages(prt, ras);
    else if (printer_class & ZILT_CLASS_TSPL)
        label_page(prt, ras);
    finish_job(prt);

    trace("Closing.\n");
    fflush(stdout);
    check_printer_stream(false);
    cupsRasterClose(ras);
    zilt_printer_dev_destroy(prt);
    set_sigterm(sa, nullptr);
    if (fd != 0)
        close(fd);
    msg(DBG, "rastertozilt filter finished");
    zilt_trace_exit();
    return 0;
}
