// rastertozilt: CUPS raster pages in, thermal printer commands out.
//
// CUPS starts the filter once per job as
//   rastertozilt job-id user title copies options [file]
// with PPD naming the queue's PPD file. Commands go to standard output,
// scheduler messages to standard error, the step trace to ZILT_TRACE_PATH.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cups/raster.h>

#include "devmode.h"
#include "engine.h"
#include "hook.h"
#include "print.h"
#include "printer_class.h"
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

// The raster input of a job. libcupsimage asks for a strip at a time; the
// input is read in blocks of what is there, up to 64 KiB, so a long page
// costs a few reads instead of one per strip. Printer bytes wait in the
// standard output buffer until a page ends, unless the next read would wait
// for the program that writes the raster: then they are pushed on first, so
// the printer prints while the page is still being rasterised.
struct raster_input {
    static constexpr size_t BLOCK = 64 << 10;
    int fd = 0;
    const zilt_dev_t *prt = nullptr;
    bool never_waits = false;  // a regular file: everything is there
    size_t ready = 0;          // bytes the pipe was last seen to hold, less those read since
    size_t pos = 0, end = 0;   // the unread part of `block`
    std::unique_ptr<unsigned char[]> block;

    void open(int input, const zilt_dev_t *dev)
    {
        fd = input;
        prt = dev;
        block = std::make_unique_for_overwrite<unsigned char[]>(BLOCK);
        struct stat st;
        never_waits = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    }

    // Before a read: push the printer bytes on when the input has nothing
    // ready, as the read will then wait.
    void before_read()
    {
        if (never_waits || ready > 0)
            return;
        int n = 0;
        if (ioctl(fd, FIONREAD, &n) == 0 && n > 0)
            ready = static_cast<size_t>(n);
        else
            printer_flush(prt);
    }

    // read(2) of at most `size` bytes; a non-blocking descriptor is waited on.
    ssize_t read_some(unsigned char *to, size_t size)
    {
        before_read();
        for (;;) {
            ssize_t got = ::read(fd, to, size);
            if (got >= 0) {
                ready -= std::min(ready, static_cast<size_t>(got));
                return got;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                printer_flush(prt);
                pollfd p{fd, POLLIN, 0};
                poll(&p, 1, -1);
            } else if (errno != EINTR) {
                return -1;
            }
        }
    }

    // libcupsimage's read callback: bytes from the block, refilled when empty.
    static ssize_t read(void *ctx, unsigned char *to, size_t size)
    {
        raster_input &in = *static_cast<raster_input *>(ctx);
        if (in.pos == in.end) {
            if (size >= BLOCK)
                return in.read_some(to, size);
            ssize_t got = in.read_some(in.block.get(), BLOCK);
            if (got <= 0)
                return got;
            in.pos = 0;
            in.end = static_cast<size_t>(got);
        }
        size_t n = std::min(size, in.end - in.pos);
        std::memcpy(to, in.block.get() + in.pos, n);
        in.pos += n;
        return static_cast<ssize_t>(n);
    }
};

// What a job holds while it runs; released in order by the end of the run,
// or by the unwinding of an io whose fatal hook throws.
struct job_resources {
    zilt_dev_t *prt = nullptr;
    int fd = 0;
    struct sigaction sa {};
    bool sigterm = false;
    cups_raster_t *ras = nullptr;
    raster_input input;

    void close_raster()
    {
        if (ras != nullptr)
            cupsRasterClose(ras);
        ras = nullptr;
    }
    void destroy_device()
    {
        zilt_printer_dev_destroy(prt);
        prt = nullptr;
    }
    void restore_sigterm()
    {
        if (sigterm)
            set_sigterm(sa, nullptr);
        sigterm = false;
    }
    void close_input()
    {
        if (fd > 0)
            close(fd);
        fd = 0;
    }
    ~job_resources()
    {
        close_raster();
        destroy_device();
        restore_sigterm();
        close_input();
    }
};

// Convert every receipt page of the stream until its end or a cancel; the
// first page's header has been read already when `have_first` is set.
void receipt_pages(zilt_dev_t *prt, cups_raster_t *ras, const cups_page_header_t &first, bool have_first)
{
    cups_page_header_t header = first;
    int page = 0;
    bool more = have_first;
    for (; more && !cancel_flag; more = cupsRasterReadHeader(ras, &header) != 0) {
        ++page;
        say("PAGE: %d %d\n", page, static_cast<int>(header.NumCopies));
        dump_header(header);
        start_page(prt);
        process_page(prt, &header, ras);
        end_page(prt);
        printer_flush(prt);
    }
}

// Print every page of a label job as its own label until the stream ends
// or a cancel; the label in progress is always finished.
void label_pages(zilt_dev_t *prt, cups_raster_t *ras)
{
    cups_page_header_t header;
    int page = 0;
    while (cupsRasterReadHeader(ras, &header) && !cancel_flag) {
        ++page;
        say("PAGE: %d %u\n", page, label_copies(prt, &header));
        progress_page_start(prt);
        qav_process_page(prt, &header, ras);
        progress_page_end(prt);
        printer_flush(prt);
    }
}

// Frame the pages of the raster stream with the document hooks; a
// cancelled job ends after the page in progress, without the closing.
void print_document(zilt_dev_t *prt, cups_raster_t *ras)
{
    printer_flush(prt);
    msg(MSG, "KVDEBUG start to deal page");
    start_doc(prt);
    trace("\tstart_doc.\n");

    // The scheduler leaves a receipt job's copies to the printer (the PPD
    // says so): the first page's NumCopies is how many of the document to
    // print, each ending with its own feed and cut.
    cups_page_header_t first{};
    bool have_first = false;
    if (receipt_class(prt->devoptions)) {
        have_first = cupsRasterReadHeader(ras, &first) != 0;
        if (have_first)
            set_copies(prt, first.NumCopies, &cancel_flag);
    }

    if (receipt_class(prt->devoptions))
        receipt_pages(prt, ras, first, have_first);
    else if (label_class(prt->devoptions))
        label_pages(prt, ras);
    if (cancel_flag)
        msg(DBG, "Print job was cancelled");
    else
        end_job(prt);
}

}  // namespace

// Run one print job from start-up to clean-up.
int rastertozilt_run(int argc, char *argv[], const zilt_engine_io *io)
{
    zilt_engine_bind scope(io);
    // With descriptor 1 closed the trace file would take its place and the
    // printer stream would go into it; a closed pipe or a file at the size
    // limit (ulimit -f) must fail a write, not end the filter by a signal.
    if (fcntl(STDOUT_FILENO, F_GETFD) < 0)
        error_system("standard output is closed: no printer stream", errno);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    zilt_trace_init(ZILT_TRACE_PATH);
    setbuf(stderr, nullptr);
    msg(MSG, "rastertozilt filter started");
    say("DEBUG: rastertozilt compiled with ZILT library version %d.%d.%d\n", 1, 0, 0);
    if (argc < 6 || argc > 7)
        error("ERROR: rastertozilt job-id user title copies options [file]\n");

    job_resources job;
    std::string argv_5 = argv[5];
    int error_no = zilt_printer_dev_creator(argv_5.data(), &job.prt);
    if (error_no != 0)
        msgerrno2(ERR, error_no, "ERROR: failed init printer device object.");
    zilt_dev_t *prt = job.prt;
    dump_args(argc, argv);

    if (argc == 7) {
        msg(MSG, "KVDEBUG rastertozilt filter open page stream");
        job.fd = open(argv[6], O_RDONLY);
        if (job.fd < 0) {
            int err = errno;
            job.fd = 0;
            error_system("Unable to open raster file", err);
        }
    }

    cancel_flag = 0;
    set_sigterm(job.sa, cancel_handler);
    job.sigterm = true;

    // A stream that does not start as a raster leaves errno alone; a failed
    // read of the input sets it.
    errno = 0;
    job.input.open(job.fd, prt);
    job.ras = cupsRasterOpenIO(raster_input::read, &job.input, CUPS_RASTER_READ);
    if (job.ras != nullptr)
        print_document(prt, job.ras);
    else if (cancel_flag)
        // The scheduler cancelled the job and ended the filters in front of
        // this one before their first raster byte: nothing to print, and no
        // broken stream either.
        msg(DBG, "Print job was cancelled");
    else
        error_system("cupsRasterOpen failed", errno);

    trace("Closing.\n");
    printer_flush(prt);
    check_printer_stream(false);
    job.close_raster();
    job.destroy_device();
    job.restore_sigterm();
    job.close_input();
    msg(DBG, "rastertozilt filter finished");
    zilt_trace_exit();
    return 0;
}
