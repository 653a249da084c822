// Scheduler messages, the fatal report, the step trace and the printer
// stream, each sent through the io of the job this thread works for; and
// the filter's own io.
#include "util.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <cups/cups.h>
#include <zilt/error.h>

#include "job_state.h"

namespace {

constexpr int LINE_SIZE = 255;
constexpr int INFO_BUF_SIZE = 1024;

// The io a job has bound to this thread; none: the filter's.
thread_local const zilt_engine_io *bound_io = nullptr;

// Name of the CUPS library's last status, as the scheduler log shows it.
const char *cups_status() { return ippErrorString(cupsLastError()); }

// printf into a string of the length it takes.
std::string vformat(const char *format, va_list ap)
{
    char line[1024];
    va_list again;
    va_copy(again, ap);
    int n = vsnprintf(line, sizeof line, format, ap);
    std::string text;
    if (n >= static_cast<int>(sizeof line)) {
        text.assign(static_cast<size_t>(n) + 1, '\0');
        vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(n));
    } else if (n > 0) {
        text.assign(line, static_cast<size_t>(n));
    }
    va_end(again);
    return text;
}

// Hand a whole scheduler line to the job's io.
void say_text(const std::string &line)
{
    const zilt_engine_io &io = current_io();
    if (io.message != nullptr)
        io.message(io.ctx, line.data(), line.size());
}

// End the job's trace: a fatal report closes it before it is written.
void end_trace()
{
    const zilt_engine_io &io = current_io();
    if (io.trace_end != nullptr)
        io.trace_end(io.ctx);
}

// "0x%x " of every byte value, looked up instead of formatted per byte; each
// item has 8 bytes of room so that it is copied with one fixed-size move.
// Built by the compiler: nothing to do at start-up.
struct hex_items {
    std::array<std::array<char, 8>, 256> text{};
    std::array<unsigned char, 256> len{};
    constexpr hex_items()
    {
        constexpr char digits[] = "0123456789abcdef";
        for (int b = 0; b < 256; ++b) {
            int n = 0;
            text[b][n++] = '0';
            text[b][n++] = 'x';
            if (b >= 16)
                text[b][n++] = digits[b >> 4];
            text[b][n++] = digits[b & 15];
            text[b][n++] = ' ';
            len[b] = static_cast<unsigned char>(n);
        }
    }
};
constexpr hex_items hex;

// Text put together for the trace in a buffer that is kept from line to
// line and grows without filling what it adds with zeros first.
class text_buffer {
public:
    void clear() { used_ = 0; }
    // Room for `n` more bytes at the end, to be taken with commit().
    char *room(size_t n)
    {
        if (used_ + n > size_) {
            size_t size = std::max(used_ + n, 2 * size_);
            auto bigger = std::make_unique_for_overwrite<char[]>(size);
            if (used_ > 0)
                std::memcpy(bigger.get(), data_.get(), used_);
            data_ = std::move(bigger);
            size_ = size;
        }
        return data_.get() + used_;
    }
    void commit(char *end) { used_ = static_cast<size_t>(end - data_.get()); }
    void append(const char *text, size_t n)
    {
        std::memcpy(room(n), text, n);
        used_ += n;
    }
    void append(std::string_view text) { append(text.data(), text.size()); }
    void append(int v)
    {
        char *at = room(12);
        used_ = static_cast<size_t>(std::to_chars(at, at + 12, v).ptr - data_.get());
    }
    const char *data() const { return data_.get(); }
    size_t size() const { return used_; }

private:
    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
    size_t used_ = 0;
};

// Append the hex items of a block: unsigned values, or bytes taken as signed
// characters (0x80 to 0xff then read 0xffffff80 to 0xffffffff).
void append_hex(text_buffer &line, const unsigned char *data, size_t size, bool as_signed)
{
    // Room for the longest item of every byte ("0xffffff80 " or "0xff ")
    // and for the last fixed-size move.
    char *out = line.room(size * (as_signed ? 11 : 5) + sizeof hex.text[0]);
    if (!as_signed) {
        // The loop of every printer byte, kept free of the signed case.
        for (size_t i = 0; i < size; ++i) {
            std::memcpy(out, hex.text[data[i]].data(), sizeof hex.text[0]);
            out += hex.len[data[i]];
        }
        line.commit(out);
        return;
    }
    for (size_t i = 0; i < size; ++i) {
        unsigned char b = data[i];
        if (b >= 0x80) {
            std::memcpy(out, "0xffffff", 8);
            std::memcpy(out + 8, hex.text[b].data() + 2, 2);
            out[10] = ' ';
            out += 11;
        } else {
            std::memcpy(out, hex.text[b].data(), sizeof hex.text[b]);
            out += hex.len[b];
        }
    }
    line.commit(out);
}

// The trace line being put together on this thread.
thread_local text_buffer trace_buffer;

// Line "INFO: ... " for the scheduler.
void info(const char *text) { say("INFO: %s \n", text); }
// Dump line for the scheduler, without the CUPS status.
void dump(const char *text) { say("DEBUG: %s \n", text); }
// Debug line for the scheduler with the CUPS library's last status.
void debug(const char *text) { say("DEBUG: %s (cups:%s)\n", text, cups_status()); }

// Compose a line into a fixed buffer, cut at its size: the scheduler's
// lines of a result code are at most 254 characters long.
__attribute__((format(printf, 3, 4))) void compose(char *buf, size_t size, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, size, format, ap);
    va_end(ap);
}

// A fatal message at level ERR: into the trace, which then closes, and to
// the scheduler; `err` is the system error behind it, or 0.
[[noreturn]] void fatal_message(const char *text, int err)
{
    trace("ERROR: %s\n", text);
    end_trace();
    error_system(text, err);
}

// A result code with its English text in a line of `format` ("%s" before
// the code takes the caller's text, when there is one). Positive codes are
// system error numbers, negative ones the library's own.
int report_code(int level, int error_no, const char *error_info)
{
    if (error_no == 0)
        return 0;
    char text[INFO_BUF_SIZE];
    zilt_format_error_ansi(error_no, 0, text, 0, INFO_BUF_SIZE);
    char line[LINE_SIZE];
    if (error_info != nullptr)
        compose(line, sizeof line, "%s error(%i):%s.\n", error_info, error_no, text);
    else
        compose(line, sizeof line, "error(%i):%s", error_no, text);
    if (level == ERR)
        fatal_message(line, error_no > 0 ? error_no : 0);
    msg(level, line);
    return error_no;
}

// The filter's io: the printer stream through write_bytes, scheduler lines
// on standard error, the trace file, and exit status 1 for a fatal error.
void filter_write(void *, const void *data, size_t size) { write_bytes(data, static_cast<int>(size)); }
// The system's reason for the first failed write of the printer stream.
int printer_stream_errno = 0;

void filter_flush(void *)
{
    if (fflush(stdout) != 0 && printer_stream_errno == 0)
        printer_stream_errno = errno;
}
void filter_message(void *, const char *line, size_t size) { fwrite(line, 1, size, stderr); }
void filter_trace(void *, const char *text, size_t size) { zilt_trace_write(text, size); }
bool filter_tracing(void *) { return zilt_trace_handle != nullptr; }
void filter_trace_end(void *) { zilt_trace_exit(); }
void filter_fatal(void *, int status) { exit(status); }

}  // namespace

const zilt_engine_io zilt_filter_io = {
    nullptr, filter_write, filter_flush, filter_message, filter_trace, filter_tracing, filter_trace_end, filter_fatal,
};

const zilt_engine_io &current_io() { return bound_io != nullptr ? *bound_io : zilt_filter_io; }

zilt_engine_bind::zilt_engine_bind(const zilt_engine_io *io) : saved_(bound_io)
{
    if (io != nullptr)
        bound_io = io;
}

zilt_engine_bind::~zilt_engine_bind() { bound_io = saved_; }

// Whether the trace takes text now.
bool trace_on()
{
    const zilt_engine_io &io = current_io();
    return io.trace != nullptr && (io.tracing == nullptr || io.tracing(io.ctx));
}

// Trace a composed piece of text as it stands.
void trace_text(const char *text, size_t size)
{
    if (!trace_on() || size == 0)
        return;
    const zilt_engine_io &io = current_io();
    io.trace(io.ctx, text, size);
}

// Trace a formatted line (when tracing is on). A format without a
// conversion is traced as it stands.
void trace(const char *format, ...)
{
    if (!trace_on())
        return;
    if (std::strchr(format, '%') == nullptr) {
        trace_text(format, std::strlen(format));
        return;
    }
    va_list ap;
    va_start(ap, format);
    std::string text = vformat(format, ap);
    va_end(ap);
    trace_text(text.data(), text.size());
}

void trace_line_begin() { trace_buffer.clear(); }
void trace_line_add(std::string_view text) { trace_buffer.append(text); }
void trace_line_add(int v) { trace_buffer.append(v); }
void trace_line_end() { trace_text(trace_buffer.data(), trace_buffer.size()); }

// A scheduler line written as it stands.
void say(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::string line = vformat(format, ap);
    va_end(ap);
    say_text(line);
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
    case OUT: {
        trace("OUTPUT: %s\n", msginfo);
        const zilt_engine_io &io = current_io();
        if (io.write == zilt_filter_io.write)
            write_string(msginfo);
        else
            io.write(io.ctx, msginfo, std::strlen(msginfo));
        break;
    }
    case ERR:
        fatal_message(msginfo, 0);
    default:
        break;
    }
}

// msg() of a formatted text.
void msgf(int level, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::string text = vformat(format, ap);
    va_end(ap);
    msg(level, text.c_str());
}

// Report a fatal error to the scheduler and end the job with status 1; the
// errno line names a system error only when one caused the failure.
void error_system(const char *text, int err)
{
    end_trace();
    say("ERROR: ZILT raster => %s (cups:%s)\n", text, cups_status());
    say("ERROR: ZILT raster => errno: %s \n", err != 0 ? strerror(err) : "no system error");
    const zilt_engine_io &io = current_io();
    if (io.fatal != nullptr)
        io.fatal(io.ctx, 1);
    exit(1);
}

void error(const char *text) { error_system(text, 0); }

// error() of a formatted text.
void errorf(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::string text = vformat(format, ap);
    va_end(ap);
    error(text.c_str());
}

// Report a library or system result code at a level; returns the code.
int msgerrno(int level, int error_no) { return report_code(level, error_no, nullptr); }

// Report a result code after the caller's text at a level; returns the code.
int msgerrno2(int level, int error_no, const char *error_info) { return report_code(level, error_no, error_info); }

// Send command bytes to the job's printer.
void printer_write(const zilt_dev_t *prt, const void *data, size_t size)
{
    prt->io.write(prt->io.ctx, data, size);
    // The copy being kept for the job's further copies.
    std::FILE *copy = prt->job != nullptr ? prt->job->copy : nullptr;
    if (copy != nullptr && size > 0 && std::fwrite(data, size, 1, copy) != 1)
        error_system("cannot keep the receipt for its further copies", errno);
}

// Push what the job has sent so far on to the printer.
void printer_flush(const zilt_dev_t *prt)
{
    if (prt->io.flush != nullptr)
        prt->io.flush(prt->io.ctx);
}

namespace {

// The trace of a printer write: its hex dump after the pieces of `head`,
// when tracing is on (the bytes read as signed characters for texts).
template <typename... Head>
void trace_hex(const void *data, size_t n, bool as_signed, const Head &...head)
{
    if (!trace_on())
        return;
    trace_line_begin();
    (trace_line_add(head), ...);
    append_hex(trace_buffer, static_cast<const unsigned char *>(data), n, as_signed);
    trace_line_add("\n");
    trace_line_end();
}

// Write a block to standard output, trace "-<name> finished(writed:N)." with
// the count of blocks written, and end the job when it was lost.
void write_stdout(const char *name, const void *data, size_t n)
{
    size_t r = n > 0 ? fwrite(data, n, 1, stdout) : 0;
    trace_line("-", name, " finished(writed:", static_cast<int>(r), ").\n");
    check_printer_stream(n > 0 && r != 1);
}

}  // namespace

// Send a text to the printer.
void write_string(const char *data)
{
    size_t n = std::strlen(data);
    trace("+write_string start(data_size:%d).\n", static_cast<int>(n));
    trace("\tText:%s.\n", data);
    trace_hex(data, n, true, "\tHex:");
    write_stdout("write_string", data, n);
}

// Send a block of command bytes to the printer: the start line and the hex
// dump of the block go to the trace together.
void write_bytes(const void *data, int data_size)
{
    size_t n = data_size > 0 ? static_cast<size_t>(data_size) : 0;
    trace_hex(data, n, false, "+write_bytes start(data_size:", data_size, "):\n");
    write_stdout("write_bytes", data, n);
}

// End the job when bytes for the printer were lost: a short write now, or a
// failed flush of standard output since the last check.
void check_printer_stream(bool short_write)
{
    if (short_write && printer_stream_errno == 0)
        printer_stream_errno = errno;
    if (short_write || ferror(stdout))
        error_system("cannot write the printer stream to standard output", printer_stream_errno);
}
