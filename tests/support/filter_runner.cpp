// Run the built rastertozilt as CUPS would, and collect what it produced.
#include "filter_runner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zt {

namespace {

// Split text into lines without their line ends (a last partial line counts).
std::vector<std::string> split_lines(const std::string &text)
{
    // Text "a\n\nb\n" gives "a", "" and "b": an empty line in the middle is kept, while the final
    // "\n" adds no empty entry. Empty text gives no lines at all.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Make a pipe whose parent end does not block and is not inherited.
void make_pipe(int fds[2], int parent_end)
{
    // Only the parent's end is made non-blocking; the child's end stays an ordinary blocking
    // descriptor, as a filter expects. Without this, run_filter could block writing input while
    // the filter blocks writing output, and neither would move on.
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    fcntl(fds[parent_end], F_SETFL, O_NONBLOCK);
    fcntl(fds[parent_end], F_SETFD, FD_CLOEXEC);
}

}  // namespace

bool result::has_err(const std::string &line) const
{
    for (const std::string &l : err_lines)
        if (l == line)
            return true;
    return false;
}

std::vector<std::string> result::err_starting(const std::string &prefix) const
{
    std::vector<std::string> found;
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // plain prefix test. An empty prefix matches every line.
    for (const std::string &l : err_lines)
        if (l.rfind(prefix, 0) == 0)
            found.push_back(l);
    return found;
}

std::string filter_path() { return ZILT_FILTER_PATH; }
std::string trace_path() { return ZILT_TRACE_PATH; }

result run_filter(const job &j)
{
    // Removing the old trace first means that a trace found afterwards comes from this run. The
    // result is ignored because there may be no file yet.
    if (!j.keep_trace)
        unlink(ZILT_TRACE_PATH);
    int in[2], out[2], err[2];
    // The parent writes to `in` and reads from `out` and `err`, hence end 1 for the first pipe and
    // end 0 for the others.
    make_pipe(in, 1);
    if (j.input_pipe_size > 0 && fcntl(in[1], F_SETPIPE_SZ, j.input_pipe_size) < 0)
        throw std::runtime_error("F_SETPIPE_SZ failed");
    make_pipe(out, 0);
    make_pipe(err, 0);

    std::vector<std::string> argv_s{"rastertozilt"};
    argv_s.insert(argv_s.end(), j.args.begin(), j.args.end());
    std::vector<char *> argv;
    // Pointers are taken only once argv_s is complete, since a later insertion could move the
    // strings and leave them dangling. execv needs the closing null pointer.
    for (std::string &a : argv_s)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const bool read_out = j.stdout_to == job::printer_end::pipe;
    // The reading end is closed before the fork so that neither process holds it; the filter's
    // first write then meets a pipe without a reader. The -1 makes the later close calls skip it.
    if (j.stdout_to == job::printer_end::broken_pipe) {
        close(out[0]);
        out[0] = -1;
    }
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The originals go once they are copied to 0, 1 and 2. A spare writing end kept by the
        // filter would hold its output pipe open even after it closed descriptor 1 or 2.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            if (fd >= 0)
                close(fd);
        if (j.stdout_to == job::printer_end::closed)
            close(1);
        // The file replaces the pipe already placed on descriptor 1. A failed setup step ends the
        // child with status 126, and a failed execv with 127, so both show up in result::status.
        // _exit skips static destructors, which would otherwise delete the test's temporary
        // directories from the child.
        if (j.stdout_to == job::printer_end::file) {
            int f = open(j.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (f < 0 || dup2(f, 1) < 0)
                _exit(126);
            close(f);
        }
        if (j.file_size_limit >= 0) {
            // Soft and hard limit are set together. The limit concerns files the filter writes,
            // not pipes, so for standard output it matters with printer_end::file.
            struct rlimit lim {static_cast<rlim_t>(j.file_size_limit), static_cast<rlim_t>(j.file_size_limit)};
            if (setrlimit(RLIMIT_FSIZE, &lim) != 0)
                _exit(126);
        }
        // Ignored signals stay ignored across exec, so both are reset in case the test program
        // ignores them.
        signal(SIGTERM, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        if (j.ppd.empty())
            unsetenv("PPD");
        else
            setenv("PPD", j.ppd.c_str(), 1);
        // These are applied after PPD, so a "PPD" entry in job::env overrides job::ppd.
        for (const auto &[k, v] : j.env)
            setenv(k.c_str(), v.c_str(), 1);
        execv(ZILT_FILTER_PATH, argv.data());
        _exit(127);
    }
    // The parent must drop the child's ends. While it held out[1] or err[1], the reads below would
    // never see end of file; while it held in[0], writing to a filter that has gone would not
    // fail.
    close(in[0]);
    close(out[1]);
    close(err[1]);

    result r;
    size_t written = 0;
    int in_fd = in[1];
    // Unless standard output is a pipe for the test to read, it counts as finished from the start,
    // and the loop runs until standard error closes.
    bool out_open = read_out, err_open = true;
    bool want_signal = j.sigterm || !j.sigterm_on_stderr.empty() || j.sigterm_after_output > 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(j.timeout_seconds);
    bool holding = j.release_input_after_output > 0;
    auto hold_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(j.hold_seconds);
    // Writing to a filter that has stopped reading must return an error here, not kill the test
    // program. The old action is put back after the loop.
    struct sigaction ignore_pipe {}, old_pipe {};
    ignore_pipe.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore_pipe, &old_pipe);

    std::optional<std::chrono::steady_clock::time_point> signal_at;
    while (out_open || err_open) {
        if (want_signal && !r.sigterm_sent) {
            // Text on standard error takes precedence over the byte count. With `sigterm` alone
            // the count is 0, so the signal is due on the first pass. signal_at is set once, so
            // later output does not extend the delay.
            bool due = j.sigterm_on_stderr.empty() ? r.out.size() >= j.sigterm_after_output
                                                   : r.err.find(j.sigterm_on_stderr) != std::string::npos;
            if (due && !signal_at)
                signal_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(j.sigterm_delay_ms);
            if (signal_at && std::chrono::steady_clock::now() >= *signal_at) {
                kill(pid, SIGTERM);
                r.sigterm_sent = true;
            }
        }
        if (holding && (r.out.size() >= j.release_input_after_output || std::chrono::steady_clock::now() > hold_deadline)) {
            holding = false;
            r.out_while_held = r.out;
        }
        // Input is held back for a slow producer or for a pending signal, whichever lasts longer.
        // With 10000 bytes of input and hold_input_at 4000, the limit is 4000 until both are over,
        // then 10000.
        bool hold = holding || (want_signal && !r.sigterm_sent);
        size_t limit = hold ? std::min(j.hold_input_at, j.input.size()) : j.input.size();
        // Closing the pipe is what gives the filter its end of input. Empty input is closed on the
        // first pass; input held back part way stays open.
        if (in_fd >= 0 && written >= j.input.size()) {
            close(in_fd);
            in_fd = -1;
        }
        // Only descriptors with work to do are polled, and an index of -1 marks one left out.
        // Polling the input pipe while input is held would return at once each time and make the
        // loop spin.
        pollfd fds[3];
        int n = 0;
        int out_i = -1, err_i = -1, in_i = -1;
        if (out_open) {
            out_i = n;
            fds[n++] = {out[0], POLLIN, 0};
        }
        if (err_open) {
            err_i = n;
            fds[n++] = {err[0], POLLIN, 0};
        }
        if (in_fd >= 0 && written < limit) {
            in_i = n;
            fds[n++] = {in_fd, POLLOUT, 0};
        }
        // After this kill, wait4 below still collects the child, normally leaving status at -1 and
        // term_signal at SIGKILL. Output gathered so far is kept.
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            break;
        }
        // The 100 ms limit lets the deadlines and the signal delay be checked even when the filter
        // is silent. After an interrupted poll the revents are still 0, so the rest of the pass
        // does nothing.
        if (poll(fds, n, 100) < 0 && errno != EINTR)
            break;
        char buf[65536];
        auto drain = [&](int i, int fd, std::string &to, bool &open) {
            // A hang-up also has to lead to a read: bytes may still be waiting in the pipe, and
            // end of file shows only as a read of 0. One read per pass is enough, as the loop
            // comes back for more.
            if (i < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                return;
            ssize_t got = read(fd, buf, sizeof buf);
            if (got > 0)
                to.append(buf, static_cast<size_t>(got));
            else if (got == 0 || (errno != EAGAIN && errno != EINTR))
                open = false;
        };
        drain(out_i, out[0], r.out, out_open);
        drain(err_i, err[0], r.err, err_open);
        if (in_i >= 0 && (fds[in_i].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // The pipe may take only part of the data, so `written` advances by what was accepted.
            // A real error ends the input only; output is still collected.
            ssize_t put = write(in_fd, j.input.data() + written, limit - written);
            if (put > 0)
                written += static_cast<size_t>(put);
            else if (put < 0 && errno != EAGAIN && errno != EINTR) {
                close(in_fd);  // the filter stopped reading
                in_fd = -1;
                written = j.input.size();
            }
        }
    }
    if (in_fd >= 0)
        close(in_fd);
    if (out[0] >= 0)
        close(out[0]);
    close(err[0]);
    sigaction(SIGPIPE, &old_pipe, nullptr);

    int ws = 0;
    struct rusage usage {};
    // wait4 gives the exit state together with the resource usage of this one child.
    wait4(pid, &ws, 0, &usage);
    r.max_rss_kb = usage.ru_maxrss;
    if (WIFEXITED(ws))
        r.status = WEXITSTATUS(ws);
    else if (WIFSIGNALED(ws))
        r.term_signal = WTERMSIG(ws);
    r.err_lines = split_lines(r.err);
    // Read only after the filter has ended, so the file holds all it wrote.
    if (j.stdout_to == job::printer_end::file)
        r.out = read_file(j.stdout_path);
    // Only a plain file is read back: a FIFO or link left by a test stays untouched.
    struct stat st;
    if (lstat(ZILT_TRACE_PATH, &st) == 0 && S_ISREG(st.st_mode))
        r.trace = read_file(ZILT_TRACE_PATH);
    return r;
}

std::string write_ppd(const std::string &dir, const std::string &model_name,
                      const std::vector<std::pair<std::string, std::string>> &defaults)
{
    // The page is 80 mm x 210 mm in points: 80 * 72 / 25.4 = 226.8, written as 227, and 210 * 72 /
    // 25.4 = 595.3, written as 595.
    std::string text = "*PPD-Adobe: \"4.3\"\n"
                       "*FormatVersion: \"4.3\"\n"
                       "*FileVersion: \"1.0\"\n"
                       "*LanguageVersion: English\n"
                       "*LanguageEncoding: ISOLatin1\n"
                       "*PCFileName: \"ZILTTEST.PPD\"\n"
                       "*Manufacturer: \"ZILT\"\n"
                       "*Product: \"(" + model_name + ")\"\n"
                       "*ModelName: \"" + model_name + "\"\n"
                       "*ShortNickName: \"" + model_name + "\"\n"
                       "*NickName: \"" + model_name + "\"\n"
                       "*PSVersion: \"(3010.000) 0\"\n"
                       "*LanguageLevel: \"3\"\n"
                       "*ColorDevice: False\n"
                       "*DefaultColorSpace: Gray\n"
                       "*FileSystem: False\n"
                       "*Throughput: \"1\"\n"
                       "*LandscapeOrientation: Plus90\n"
                       "*TTRasterizer: Type42\n"
                       "*cupsVersion: 2.4\n"
                       "*cupsModelNumber: 0\n"
                       "*cupsManualCopies: True\n"
                       "*cupsFilter: \"application/vnd.cups-raster 0 rastertozilt\"\n"
                       "*OpenUI *PageSize/Media Size: PickOne\n"
                       "*DefaultPageSize: X80MMY210MM\n"
                       "*PageSize X80MMY210MM/80mm x 210mm: \"<</PageSize[227 595]/ImagingBBox null>>setpagedevice\"\n"
                       "*CloseUI: *PageSize\n"
                       "*OpenUI *PageRegion: PickOne\n"
                       "*DefaultPageRegion: X80MMY210MM\n"
                       "*PageRegion X80MMY210MM/80mm x 210mm: \"<</PageSize[227 595]/ImagingBBox null>>setpagedevice\"\n"
                       "*CloseUI: *PageRegion\n"
                       "*DefaultImageableArea: X80MMY210MM\n"
                       "*ImageableArea X80MMY210MM: \"0 0 227 595\"\n"
                       "*DefaultPaperDimension: X80MMY210MM\n"
                       "*PaperDimension X80MMY210MM: \"227 595\"\n";
    // {"Formfeed", "3"} becomes an option whose default is 3 and whose only listed choice is 3,
    // with empty code.
    for (const auto &[key, choice] : defaults) {
        text += "*OpenUI *" + key + "/" + key + ": PickOne\n";
        text += "*Default" + key + ": " + choice + "\n";
        text += "*" + key + " " + choice + "/" + choice + ": \"\"\n";
        text += "*CloseUI: *" + key + "\n";
    }
    // The file name is fixed, so a second call with the same `dir` overwrites the first PPD.
    std::string path = dir + "/test.ppd";
    write_file(path, text);
    return path;
}

}  // namespace zt
