// Scheduler messages, the fatal report, and the printer-stream writers.
#include "util.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <cups/cups.h>
#include <zilt/error.h>

char info_buf[INFO_BUF_SIZE];

#ifdef ZILT_FUZZING
// The fuzzers run the filter in their own process and end a job by unwinding.
[[noreturn]] void zilt_fuzz_exit(int status);
#endif

namespace {

constexpr int LINE_SIZE = 255;

// Name of the CUPS library's last status, as the scheduler log shows it.
const char *cups_status() { return ippErrorString(cupsLastError()); }

// Write a formatted line to the trace, when tracing is on.
void vtrace(const char *format, va_list ap)
{
    if (zilt_trace_handle == nullptr)
        return;
    char line[1024];
    va_list again;
    va_copy(again, ap);
    int n = vsnprintf(line, sizeof line, format, ap);
    if (n >= static_cast<int>(sizeof line)) {
        std::string longer(static_cast<size_t>(n) + 1, '\0');
        vsnprintf(longer.data(), longer.size(), format, again);
        zilt_trace_write(longer.data(), static_cast<size_t>(n));
    } else if (n > 0) {
        zilt_trace_write(line, static_cast<size_t>(n));
    }
    va_end(again);
}

// Write a composed piece of trace text with one call.
void trace_text(const std::string &text)
{
    if (zilt_trace_handle == nullptr)
        return;
    zilt_trace_write(text.data(), text.size());
}

// "0x%x " of every byte value, looked up instead of formatted per byte; each
// item has 8 bytes of room so that it is copied with one fixed-size move.
struct hex_items {
    char text[256][8];
    unsigned char len[256];
    hex_items()
    {
        for (int b = 0; b < 256; ++b)
            len[b] = static_cast<unsigned char>(snprintf(text[b], sizeof text[b], "0x%x ", b));
    }
};
const hex_items hex;

// Append the hex items of a block: unsigned values, or bytes taken as signed
// characters (0x80 to 0xff then read 0xffffff80 to 0xffffffff).
void append_hex(std::string &line, const unsigned char *data, size_t size, bool as_signed)
{
    const size_t start = line.size();
    // Room for the longest item of every byte ("0xffffff80 " or "0xff ")
    // and for the last fixed-size move.
    line.resize(start + size * (as_signed ? 11 : 5) + sizeof hex.text[0]);
    char *out = line.data() + start;
    for (size_t i = 0; i < size; ++i) {
        unsigned char b = data[i];
        if (as_signed && b >= 0x80) {
            std::memcpy(out, "0xffffff", 8);
            std::memcpy(out + 8, hex.text[b] + 2, 2);
            out[10] = ' ';
            out += 11;
        } else {
            std::memcpy(out, hex.text[b], sizeof hex.text[b]);
            out += hex.len[b];
        }
    }
    line.resize(static_cast<size_t>(out - line.data()));
}

// Compose a line into a fixed buffer, cut at its size.
void compose(char *buf, size_t size, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, size, format, ap);
    va_end(ap);
}

// Line "INFO: ... " for the scheduler.
void info(const char *text) { fprintf(stderr, "INFO: %s \n", text); }
// Dump line for the scheduler, without the CUPS status.
void dump(const char *text) { fprintf(stderr, "DEBUG: %s \n", text); }
// Debug line for the scheduler with the CUPS library's last status.
void debug(const char *text) { fprintf(stderr, "DEBUG: %s (cups:%s)\n", text, cups_status()); }

}  // namespace

// Trace a formatted line (when tracing is on).
void trace(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    vtrace(format, ap);
    va_end(ap);
}

// Send a message to the scheduler and the trace by level.
void msg(int level, const char *msginfo)
{
    switch (level) {
    case MSG:
        trace("INFO: %s\n", msginfo);
        info(msginfo);
        break;
    case DMP:
        trace("DEBUG: %s\n", msginfo);
        dump(msginfo);
        break;
    case DBG:
        trace("DEBUG: %s\n", msginfo);
        debug(msginfo);
        break;
    case OUT:
        trace("OUTPUT: %s\n", msginfo);
        write_string(msginfo);
        break;
    case ERR:
        trace("ERROR: %s\n", msginfo);
        zilt_trace_exit();
        error(msginfo);
    default:
        return;
    }
    if (msginfo == info_buf)
        std::memset(info_buf, 0, sizeof info_buf);
}

// Report a fatal error to the scheduler and end the filter with status 1.
void error(const char *text)
{
    int err = errno;
    zilt_trace_exit();
    fprintf(stderr, "ERROR: ZILT raster => %s (cups:%s)\n", text, cups_status());
    fprintf(stderr, "ERROR: ZILT raster => errno: %s \n", strerror(err));
#ifdef ZILT_FUZZING
    zilt_fuzz_exit(1);
#else
    exit(1);
#endif
}

// Report a library or system result code at a level; returns the code.
int msgerrno(int level, int error_no)
{
    static char infoe[LINE_SIZE];
    if (error_no == 0)
        return 0;
    zilt_format_error_ansi(error_no, 0, info_buf, 0, INFO_BUF_SIZE);
    compose(infoe, sizeof infoe, "error(%i):%s", error_no, info_buf);
    msg(level, infoe);
    return error_no;
}

// Report a result code after the caller's text at a level; returns the code.
int msgerrno2(int level, int error_no, const char *error_info)
{
    static char infoe[LINE_SIZE];
    if (error_no == 0)
        return 0;
    zilt_format_error_ansi(error_no, 0, info_buf, 0, INFO_BUF_SIZE);
    compose(infoe, sizeof infoe, "%s error(%i):%s.\n", error_info, error_no, info_buf);
    msg(level, infoe);
    return error_no;
}

// Send a text to the printer.
void write_string(const char *data)
{
    size_t n = std::strlen(data);
    trace("+write_string start(data_size:%d).\n", static_cast<int>(n));
    trace("\tText:%s.\n", data);
    if (zilt_trace_handle != nullptr) {
        std::string line = "\tHex:";
        append_hex(line, reinterpret_cast<const unsigned char *>(data), n, true);
        line.push_back('\n');
        trace_text(line);
    }
    size_t r = n > 0 ? fwrite(data, n, 1, stdout) : 0;
    trace("-write_string finished(writed:%d).\n", static_cast<int>(r));
    check_printer_stream(n > 0 && r != 1);
}

// Send a block of command bytes to the printer.
void write_bytes(const void *data, int data_size)
{
    size_t n = data_size > 0 ? static_cast<size_t>(data_size) : 0;
    if (zilt_trace_handle != nullptr) {
        // The start line and the hex dump of the block go to the trace together.
        static std::string line;
        line.assign("+write_bytes start(data_size:");
        line.append(std::to_string(data_size));
        line.append("):\n");
        append_hex(line, static_cast<const unsigned char *>(data), n, false);
        line.push_back('\n');
        trace_text(line);
    }
    size_t r = n > 0 ? fwrite(data, n, 1, stdout) : 0;
    trace("-write_bytes finished(writed:%d).\n", static_cast<int>(r));
    check_printer_stream(n > 0 && r != 1);
}

// End the job when bytes for the printer were lost: a short write now, or a
// failed flush of standard output since the last check.
void check_printer_stream(bool short_write)
{
    if (short_write || ferror(stdout))
        error("cannot write the printer stream to standard output");
}
