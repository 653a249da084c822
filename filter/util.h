// What the filter says: scheduler messages on standard error, the step trace,
// and the only writers of the printer stream on standard output.
#pragma once

#include <cups/raster.h>
#include <zilt/trace.h>

// Message levels: single values, never combined.
enum msg_level_e {
    MSG = 0,    // information for the user (INFO channel)
    DBG = 1,    // debugging note with the CUPS library's last status
    ERR = 2,    // fatal: reported, then the filter ends with status 1
    TRC = 8,    // reserved, writes nothing
    MSGC = 16,  // reserved, writes nothing
    OUT = 32,   // text for the printer stream
    DMP = 64,   // dump line (DEBUG channel, no CUPS status)
};

// Shared text buffer: error texts land here; a message composed in it is
// cleared once msg() has written it.
constexpr int INFO_BUF_SIZE = 1024;
extern char info_buf[INFO_BUF_SIZE];

// Send a message to the scheduler and the trace by level.
void msg(int level, const char *msginfo);
// Report a fatal error to the scheduler and end the filter with status 1.
[[noreturn]] void error(const char *text);
// Report a library or system result code at a level; returns the code.
int msgerrno(int level, int error_no);
// Report a result code after the caller's text at a level; returns the code.
int msgerrno2(int level, int error_no, const char *error_info);

// Send a text to the printer.
void write_string(const char *data);
// Send a block of command bytes to the printer.
void write_bytes(const void *data, int data_size);
// End the job when bytes for the printer were lost: a short write now, or a
// failed flush of standard output since the last check.
void check_printer_stream(bool short_write);

// Trace a formatted line (when tracing is on) and flush it.
void trace(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Write the command line to the scheduler log.
void dump_args(int argc, char *argv[]);
// Write a page header's fields to the scheduler log.
void dump_header(cups_page_header_t header);
