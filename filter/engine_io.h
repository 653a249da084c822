// Where one job's engine sends what it produces: printer bytes, scheduler
// lines, the step trace, and the end of a job that cannot go on.
#pragma once

#include <cstddef>

// Every member but `write` may be null: that channel is then silent (or, for
// `fatal`, the process ends with the status as the filter does).
struct zilt_engine_io {
    void *ctx;  // handed back to every member
    // Command bytes for the printer, in order; size may be 0.
    void (*write)(void *ctx, const void *data, size_t size);
    // A page or document part is complete: push what was written.
    void (*flush)(void *ctx);
    // One scheduler line, whole: its prefix ("INFO: ", "DEBUG: ", "ERROR: ",
    // "PAGE: ", "ATTR: ") and its line end are part of `line`.
    void (*message)(void *ctx, const char *line, size_t size);
    // A piece of the step trace (whole lines, or the one piece without a
    // line end that some steps write).
    void (*trace)(void *ctx, const char *text, size_t size);
    // Whether the trace takes text right now; null: whenever `trace` is set.
    // Asked before costly trace lines (the hex dump of every printer byte).
    bool (*tracing)(void *ctx);
    // A fatal error ends the job's trace (the filter closes its trace file).
    void (*trace_end)(void *ctx);
    // A fatal condition, after its "ERROR: " lines: status 1. Must not
    // return: the filter exits, another program throws or jumps out to the
    // caller of the engine function that failed and then closes the job.
    void (*fatal)(void *ctx, int status);
};

// The filter's io: printer bytes to standard output through write_bytes
// with their trace, scheduler lines to standard error, the trace file, and
// exit status 1 for a fatal error.
extern const zilt_engine_io zilt_filter_io;

// Binds an io to this thread for its lifetime: every engine function of a
// job binds the job's, and a program binds its own around engine calls made
// outside a job (zilt_printer_dev_creator). Scopes nest; none bound, the
// filter's io applies.
class zilt_engine_bind {
public:
    explicit zilt_engine_bind(const zilt_engine_io *io);
    ~zilt_engine_bind();
    zilt_engine_bind(const zilt_engine_bind &) = delete;
    zilt_engine_bind &operator=(const zilt_engine_bind &) = delete;

private:
    const zilt_engine_io *saved_;
};
