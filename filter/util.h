// What the engine says: scheduler messages, the step trace, the fatal
// report, and the printer stream, each through the io of the job this
// thread works for; and the filter's own io (standard output with the
// trace's hex dump, standard error, the trace file, exit status 1).
#pragma once

#include <cstddef>
#include <string_view>

#include <cups/raster.h>
#include <zilt/trace.h>

#include "devmode.h"
#include "engine_io.h"

// Message levels: single values, never combined.
enum msg_level_e {
    MSG = 0,    // information for the user (INFO channel)
    DBG = 1,    // debugging note with the CUPS library's last status
    ERR = 2,    // fatal: reported, then the job ends with status 1
    TRC = 8,    // reserved, writes nothing
    MSGC = 16,  // reserved, writes nothing
    OUT = 32,   // text for the printer stream
    DMP = 64,   // dump line (DEBUG channel, no CUPS status)
};

// The io of the job this thread works for; the filter's while none is bound.
const zilt_engine_io &current_io();

// Send a message to the scheduler and the trace by level.
void msg(int level, const char *msginfo);
// msg() of a formatted text.
void msgf(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Report a fatal error to the scheduler and end the job with status 1. The
// second line, "errno: ...", says "no system error": the job, its input or
// its settings are at fault, not the system.
[[noreturn]] void error(const char *text);
// error() of a formatted text.
[[noreturn]] void errorf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// error() of a failure that a system call caused: the errno line names the
// system's reason `err` (an errno value), or says "no system error" for 0.
[[noreturn]] void error_system(const char *text, int err);
// Report a library or system result code at a level; returns the code.
int msgerrno(int level, int error_no);
// Report a result code after the caller's text at a level; returns the code.
int msgerrno2(int level, int error_no, const char *error_info);
// A scheduler line written as it stands: the format carries its prefix and
// line end ("PAGE: %d %d\n").
void say(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Trace a formatted line (when tracing is on).
void trace(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Trace a composed piece of text as it stands.
void trace_text(const char *text, size_t size);
// Whether the trace takes text now: costly trace lines ask first.
bool trace_on();

// The pieces of trace_line: a line begun, texts and decimal integers added, the line traced.
void trace_line_begin();
void trace_line_add(std::string_view text);
void trace_line_add(int v);
void trace_line_end();

// Trace a line of texts and integers put together without a format, for
// the lines of every band, feed and printer write:
//   trace_line("-print_blank finished(", rc, ") ", print_result_text(rc), "\n");
template <typename... Parts>
void trace_line(const Parts &...parts)
{
    if (!trace_on())
        return;
    trace_line_begin();
    (trace_line_add(parts), ...);
    trace_line_end();
}
// Send command bytes to the job's printer.
void printer_write(const zilt_dev_t *prt, const void *data, size_t size);
// Push what the job has sent so far on to the printer.
void printer_flush(const zilt_dev_t *prt);

// The filter's printer stream on standard output, with its trace lines.
// Send a text to the printer.
void write_string(const char *data);
// Send a block of command bytes to the printer.
void write_bytes(const void *data, int data_size);
// End the job when bytes for the printer were lost: a short write now, or a
// failed flush of standard output since the last check.
void check_printer_stream(bool short_write);

// Write the command line to the scheduler log.
void dump_args(int argc, char *argv[]);
// Write a page header's fields to the scheduler log.
void dump_header(cups_page_header_t header);
