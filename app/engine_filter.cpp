// The engine, reached through the filter program: each document is written
// as a CUPS raster stream, given to rastertozilt with the model's PPD whose
// defaults carry the document's settings, and the filter's printer stream
// goes to the sink. The filter sends the same bytes as for a CUPS queue.
#include "engine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <cups/raster.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zilt::app {
namespace {

// A path beside the installed app: the app is P/bin/zilt-printer-app, the
// filter P/lib/cups/filter/rastertozilt, the PPDs P/share/ppd/zilt.
std::string installed(const char *relative)
{
    // readlink does not terminate what it writes, so the string is built from the returned length.
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // Without a readable link the app is taken to be installed under /usr.
    if (n <= 0)
        return std::string("/usr/") + relative;
    std::string dir(exe, static_cast<size_t>(n));
    dir = dir.substr(0, dir.rfind('/'));          // P/bin
    // The slash is kept, so /opt/z/bin/zilt-printer-app gives /opt/z/ and the relative path is
    // simply appended.
    return dir.substr(0, dir.rfind('/') + 1) + relative;
}

// A setting of the environment (the tests point these at the build), else
// the installed path.
std::string setting(const char *env, const char *relative)
{
    const char *v = std::getenv(env);
    // A variable that is set but empty counts as unset.
    return v != nullptr && *v ? v : installed(relative);
}

// The PPD option defaults that carry a document's settings to the filter.
std::map<std::string, std::string> ppd_defaults(const model &m, const doc_settings &s)
{
    // The keys must match the PPD's option names letter for letter: write_ppd looks them up by
    // exact text, and run_filter passes them on as option names.
    std::map<std::string, std::string> d;
    if (m.label) {
        d["SetDensity"] = std::to_string(s.density);
        d["PrintRotate"] = std::to_string(s.turn ? 1 : 0);
        return d;
    }
    d["speed"] = std::to_string(s.speed);
    d["density"] = std::to_string(s.density);
    d["Formfeed"] = std::to_string(s.formfeed);
    d["fwdfeed"] = std::to_string(s.fwdfeed);
    d["PrintLogo"] = std::to_string(s.logo);
    d["Logo"] = std::to_string(s.logo_index);
    d["LogoAlign"] = std::to_string(s.logo_align);
    d["BeepControl"] = std::to_string(s.beep);
    d["drawer1"] = std::to_string(s.drawer1);
    d["drawer2"] = std::to_string(s.drawer2);
    return d;
}

// Copy the model's PPD with the given defaults; false when it cannot be read.
bool write_ppd(const std::string &from, const std::string &to, const std::map<std::string, std::string> &defaults)
{
    std::ifstream in(from);
    if (!in)
        return false;
    std::ofstream out(to);
    std::string line;
    while (std::getline(in, line)) {
        // The name is what stands between "*Default", 8 characters, and the colon: "*Defaultspeed:
        // 5" looks up "speed". Other lines are copied as they are, and a setting without a default
        // line in the PPD is not added.
        if (line.rfind("*Default", 0) == 0) {
            size_t colon = line.find(':');
            auto it = colon != std::string::npos ? defaults.find(line.substr(8, colon - 8)) : defaults.end();
            if (it != defaults.end())
                line = "*Default" + it->first + ": " + it->second;
        }
        out << line << '\n';
    }
    // Flushing here brings out a write that fails late, such as on a full disk; an earlier failure
    // also still shows in the stream's state.
    return static_cast<bool>(out.flush());
}

// One document's work folder, raster stream and filter runs. After open, each page goes through
// start_page, write_row for its rows and end_page, and finish closes the document. A receipt keeps
// one stream for all pages and runs the filter in finish; a label page gets its own stream and its
// own run in end_page.
class filter_job final : public engine_job {
public:
    filter_job(const model &m, byte_sink sink) : model_(m), sink_(std::move(sink)) {}
    ~filter_job() override
    {
        // rmdir takes only an empty folder, so both files go first. The raster may already have
        // been removed by run_filter, and removing it again does nothing. An empty dir_ means that
        // no folder was made.
        close_raster();
        if (!dir_.empty()) {
            std::remove(ppd_.c_str());
            std::remove(raster_.c_str());
            rmdir(dir_.c_str());
        }
    }

    bool open(const doc_settings &s, std::string *why)
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/zilt-app-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable, terminated copy of the
        // pattern.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) == nullptr) {
            *why = std::string("cannot make a work folder: ") + std::strerror(errno);
            return false;
        }
        dir_ = buf.data();
        ppd_ = dir_ + "/model.ppd";
        raster_ = dir_ + "/page.ras";
        std::string source = setting("ZILT_APP_PPD_DIR", "share/ppd/zilt") + "/" + model_.driver + ".ppd";
        defaults_ = ppd_defaults(model_, s);
        if (!write_ppd(source, ppd_, defaults_)) {
            *why = "cannot read the model's PPD " + source;
            return false;
        }
        // Receipt pages make one document; a label printer's filter prints
        // one page per run, so each label page is a document of its own.
        return model_.label || open_raster(why);
    }

    bool start_page(unsigned width_dots, unsigned bytes_per_line, unsigned height) override
    {
        // A receipt's stream is open since open(); a label's is opened here, because the run for
        // the page before closed it.
        if (ras_ == nullptr && !open_raster(&error_))
            return false;
        cups_page_header2_t h{};
        h.HWResolution[0] = h.HWResolution[1] = 203;
        // Dots at 203 dpi become points, rounded to the nearest: 576 dots are 204.3 points, so
        // 204.
        h.PageSize[0] = static_cast<unsigned>(width_dots * 72.0 / 203.0 + 0.5);
        h.PageSize[1] = static_cast<unsigned>(height * 72.0 / 203.0 + 0.5);
        h.cupsWidth = width_dots;
        h.cupsHeight = height;
        h.cupsBitsPerColor = 1;
        h.cupsBitsPerPixel = 1;
        h.cupsBytesPerLine = bytes_per_line;
        h.cupsColorOrder = CUPS_ORDER_CHUNKED;
        h.cupsColorSpace = CUPS_CSPACE_K;
        h.cupsNumColors = 1;
        h.NumCopies = 1;
        // write_row gets no length with its row, so it uses this one.
        bytes_per_line_ = bytes_per_line;
        return cupsRasterWriteHeader2(ras_, &h) != 0;
    }

    bool write_row(const uint8_t *row) override
    {
        return cupsRasterWritePixels(ras_, const_cast<unsigned char *>(row), bytes_per_line_) == bytes_per_line_;
    }

    bool end_page() override
    {
        if (!model_.label)
            return true;
        return run_filter(&error_);
    }

    bool finish(std::string *why) override
    {
        // An error from a page is kept until here, so one failed label fails the job even when
        // later labels printed.
        if (!error_.empty()) {
            *why = error_;
            return false;
        }
        if (model_.label)
            return true; // every page printed at its end
        return run_filter(why);
    }

private:
    bool open_raster(std::string *why)
    {
        // O_TRUNC starts a label's stream from empty.
        fd_ = ::open(raster_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd_ < 0 || (ras_ = cupsRasterOpen(fd_, CUPS_RASTER_WRITE)) == nullptr) {
            *why = std::string("cannot write the raster stream: ") + std::strerror(errno);
            return false;
        }
        return true;
    }

    void close_raster()
    {
        // Closing the raster stream leaves the descriptor open, so it is closed separately,
        // afterwards. The reset members make a second call harmless.
        if (ras_ != nullptr)
            cupsRasterClose(ras_);
        ras_ = nullptr;
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    // Run the filter on the raster written so far, its output to the sink.
    bool run_filter(std::string *why)
    {
        // The filter opens the file by name and must find it complete.
        close_raster();
        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
            *why = std::string("pipe: ") + std::strerror(errno);
            return false;
        }
        std::string filter = setting("ZILT_APP_FILTER", "lib/cups/filter/rastertozilt");
        std::string ppd_env = "PPD=" + ppd_;
        // Some settings are read from the job's options only (Formfeed),
        // some from the PPD only (speed, density): both carry all of them.
        std::string options;
        // For a label this gives, in the map's order, "PrintRotate=0 SetDensity=8".
        for (const auto &[key, value] : defaults_)
            options += (options.empty() ? "" : " ") + key + "=" + value;
        pid_t pid = fork();
        // dup2 clears close-on-exec on the copies, so the filter keeps its output and error pipes
        // while the original ends close at execve.
        if (pid == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            int in = ::open("/dev/null", O_RDONLY);
            dup2(in, 0);
            const char *argv[] = {filter.c_str(), "1", "zilt-printer-app", "job", "1", options.c_str(), raster_.c_str(), nullptr};
            const char *envp[] = {ppd_env.c_str(), "PATH=/usr/bin:/bin", nullptr};
            execve(filter.c_str(), const_cast<char **>(argv), const_cast<char **>(envp));
            // _exit skips the app's exit handlers and buffered output, which belong to the parent;
            // 127 is then reported as a failed filter.
            _exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        if (pid < 0) {
            ::close(out[0]);
            ::close(err[0]);
            *why = std::string("fork: ") + std::strerror(errno);
            return false;
        }
        bool sent = true;
        std::string errors;
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        int open_fds = 2;
        std::vector<uint8_t> buf(65536);
        // Both pipes are read together, since a filter blocked on a full error pipe would stop
        // sending output. The loop ends when both reach end of file, which needs the parent's
        // write ends closed.
        while (open_fds > 0) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            for (pollfd &p : fds) {
                // A pipe closed with nothing left to read may report only POLLHUP; the read then
                // returns 0 and retires it.
                if (p.fd < 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                    continue;
                ssize_t n = read(p.fd, buf.data(), buf.size());
                if (n <= 0) {
                    ::close(p.fd);
                    p.fd = -1;
                    --open_fds;
                } else if (p.fd == out[0]) {
                    // After a failed write the output is still read but dropped, so the filter can
                    // run to its end.
                    sent = sent && sink_(buf.data(), static_cast<size_t>(n));
                } else {
                    errors.append(reinterpret_cast<char *>(buf.data()), static_cast<size_t>(n));
                }
            }
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        std::remove(raster_.c_str());
        // Checked before the exit status, so a device failure is the one reported when both went
        // wrong.
        if (!sent) {
            *why = "the printer did not take the job's data";
            return false;
        }
        // A filter killed by a signal has no exit status and counts as failed too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::istringstream lines(errors);
            std::string line, first;
            while (std::getline(lines, line))
                if (line.rfind("ERROR: ", 0) == 0 && first.empty())
                    first = line.substr(7);
            *why = "the printer filter failed" + (first.empty() ? std::string() : ": " + first);
            return false;
        }
        return true;
    }

    // Held by reference: the model must outlive the job.
    const model &model_;
    byte_sink sink_;
    std::string dir_, ppd_, raster_, error_;
    std::map<std::string, std::string> defaults_;
    int fd_ = -1;
    cups_raster_t *ras_ = nullptr;
    unsigned bytes_per_line_ = 0;
};

} // namespace

std::unique_ptr<engine_job> engine_start(const model &m, const doc_settings &s, byte_sink sink, std::string *why)
{
    // If open fails, the job's destructor removes whatever it had made in the work folder, and why
    // holds the reason.
    auto job = std::make_unique<filter_job>(m, std::move(sink));
    if (!job->open(s, why))
        return nullptr;
    return job;
}

} // namespace zilt::app
