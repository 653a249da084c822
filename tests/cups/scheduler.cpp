// The system's cupsd on a private configuration, as a child of the test.
#include "scheduler.h"

#include <cups/cups.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

extern char **environ;

namespace zc {

namespace fs = std::filesystem;

namespace {

constexpr const char *kSystemDataDir = "/usr/share/cups";
constexpr const char *kCupsd = "/usr/sbin/cupsd";

// True once something accepts connections on the domain socket.
bool socket_answers(const std::string &path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    bool ok = connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// DataDir: the system's, except the model folder, which holds only our PPDs
// (unless they are installed where cups-driverd looks anyway).
void make_data_dir(const fs::path &share)
{
    fs::create_directories(share / "model");
    for (const fs::directory_entry &e : fs::directory_iterator(kSystemDataDir))
        if (e.path().filename() != "model")
            fs::create_symlink(e.path(), share / e.path().filename());
    if (under_test().installed)
        return;
    // The shipped PPDs only, as an install lays them out. Copied, not linked:
    // cups-driverd runs as lp and may not reach into the build tree (a clone
    // in a 0700 folder).
    fs::create_directories(share / "model" / "zilt");
    for (const std::string &ppd : shipped_ppds()) {
        fs::path to = share / "model" / "zilt" / ppd;
        fs::copy_file(fs::path(under_test().ppd_dir) / ppd, to);
        fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    }
}

// The capture backend: run as root (mode 0700), it copies the job's stream
// from standard input into the folder named by its device URI.
constexpr const char *kCaptureBackend = R"(#!/bin/sh
# ziltcap: keep each job's printer stream as FOLDER/job-ID.out
[ $# -ge 5 ] || exit 0
dir=${DEVICE_URI#ziltcap:}
cat >"$dir/job-$1.part" && mv "$dir/job-$1.part" "$dir/job-$1.out"
)";

// ServerBin with the capture backend beside the system's backends: every
// other entry stays as `bin` has it (links into the system's ServerBin).
std::string add_capture_backend(const fs::path &dir, const std::string &bin)
{
    fs::path own = dir / "bin";
    if (fs::path(bin) != own) {
        // An installed driver runs from the system's ServerBin: link it all.
        fs::create_directories(own);
        for (const fs::directory_entry &e : fs::directory_iterator(bin))
            fs::create_symlink(e.path(), own / e.path().filename());
        chmod(own.c_str(), 0755);
    }
    fs::path backends = own / "backend";
    fs::path system = fs::read_symlink(backends);
    fs::remove(backends);
    fs::create_directories(backends);
    for (const fs::directory_entry &e : fs::directory_iterator(system))
        fs::create_symlink(e.path(), backends / e.path().filename());
    std::ofstream(backends / "ziltcap") << kCaptureBackend;
    chmod((backends / "ziltcap").c_str(), 0700);
    chmod(backends.c_str(), 0755);
    return own.string();
}

// Connection to the scheduler's socket, closed at scope end.
struct connection {
    http_t *http;
    explicit connection(const std::string &socket)
        : http(httpConnect2(socket.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 10000, nullptr))
    {
    }
    ~connection()
    {
        if (http != nullptr)
            httpClose(http);
    }
};

}  // namespace

scheduler::scheduler(const scheduler_options &options)
{
    fs::path d = dir_.path;
    socket_ = (d / "cups.sock").string();
    for (const char *sub : {"root/ppd", "spool/tmp", "log", "cache", "state"})
        fs::create_directories(d / sub);
    std::string bin = make_server_bin(dir_.path);
    if (options.capture_backend)
        bin = add_capture_backend(d, bin);
    make_data_dir(d / "share");

    std::ofstream(d / "cups-files.conf") << "ServerRoot " << (d / "root").string() << "\n"
                                         << "ServerBin " << bin << "\n"
                                         << "DataDir " << (d / "share").string() << "\n"
                                         << "RequestRoot " << (d / "spool").string() << "\n"
                                         << "TempDir " << (d / "spool/tmp").string() << "\n"
                                         << "CacheDir " << (d / "cache").string() << "\n"
                                         << "StateDir " << (d / "state").string() << "\n"
                                         << "AccessLog " << (d / "log/access_log").string() << "\n"
                                         << "ErrorLog " << (d / "log/error_log").string() << "\n"
                                         << "PageLog " << (d / "log/page_log").string() << "\n"
                                         << "Printcap " << (d / "printcap").string() << "\n"
                                         << "FileDevice Yes\n"
                                         << "User lp\nGroup lp\nSystemGroup root\n"
                                         << options.cups_files_conf;
    // Local socket only, nobody asked for a password, nothing shared or browsed.
    std::ofstream(d / "cupsd.conf") << "LogLevel debug\n"
                                    << "Listen " << socket_ << "\n"
                                    << "Browsing No\nBrowseLocalProtocols none\nDefaultShared No\n"
                                    << "WebInterface No\nDefaultAuthType None\nJobKillDelay 20\n"
                                    << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                    << "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n"
                                    << "  </Limit>\n</Policy>\n"
                                    << options.cupsd_conf;

    std::string out = (d / "log/cupsd.out").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::string conf = (d / "cupsd.conf").string(), files = (d / "cups-files.conf").string();
    const char *argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    int rc = posix_spawn(&pid_, kCupsd, &fa, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        pid_ = -1;
        why_ = std::string("cannot start ") + kCupsd + ": " + std::strerror(rc);
        return;
    }
    for (int i = 0; i < 200 && !ready_; ++i) {
        int ws;
        if (waitpid(pid_, &ws, WNOHANG) == pid_) {
            pid_ = -1;
            why_ = "cupsd ended at start-up: " + zt::read_file(out) + zt::read_file((d / "log/error_log").string());
            return;
        }
        ready_ = socket_answers(socket_);
        if (!ready_)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ready_)
        why_ = "cupsd did not answer on " + socket_ + " within 10 s: " + zt::read_file((d / "log/error_log").string());
}

scheduler::~scheduler()
{
    if (pid_ > 0) {
        // cupsd ends its jobs' filters itself on SIGTERM.
        kill(pid_, SIGTERM);
        int ws;
        bool ended = false;
        for (int i = 0; i < 200 && !ended; ++i) {
            ended = waitpid(pid_, &ws, WNOHANG) == pid_;
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!ended) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &ws, 0);
        }
    }
    // A trace file made by a job's filter belongs to lp; the filter run by
    // the other tests would not write into it.
    struct stat st;
    if (lstat(ZILT_TRACE_PATH, &st) == 0 && st.st_uid != geteuid())
        unlink(ZILT_TRACE_PATH);
}

std::string scheduler::capture_uri(const std::string &folder) const
{
    fs::create_directories(capture_dir(folder));
    return "ziltcap:" + capture_dir(folder);
}

ran scheduler::cmd(const std::vector<std::string> &argv) const
{
    return run(argv, {"CUPS_SERVER=" + socket_});
}

int scheduler::submit(const std::vector<std::string> &argv, std::string *lp_output) const
{
    ran r = cmd(argv);
    if (lp_output != nullptr)
        *lp_output = r.out + r.err;
    // "request id is receipt-12 (1 file(s))"
    size_t at = r.out.find("request id is ");
    if (r.status != 0 || at == std::string::npos)
        return 0;
    size_t dash = r.out.rfind('-', r.out.find(' ', at + 14));
    return dash == std::string::npos ? 0 : std::atoi(r.out.c_str() + dash + 1);
}

namespace {

// An integer or enum attribute of a job; `none` without it.
int job_integer(const std::string &socket, int id, const char *name, ipp_tag_t tag, int none)
{
    connection c(socket);
    if (c.http == nullptr)
        return none;
    ipp_t *req = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                 ("ipp://localhost/jobs/" + std::to_string(id)).c_str());
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t *resp = cupsDoRequest(c.http, req, "/");
    ipp_attribute_t *a = resp != nullptr ? ippFindAttribute(resp, name, tag) : nullptr;
    int v = a != nullptr ? ippGetInteger(a, 0) : none;
    ippDelete(resp);
    return v;
}

}  // namespace

ipp_jstate_t scheduler::job_state(int id) const
{
    return static_cast<ipp_jstate_t>(job_integer(socket_, id, "job-state", IPP_TAG_ENUM, 0));
}

int scheduler::job_impressions(int id) const
{
    return job_integer(socket_, id, "job-impressions-completed", IPP_TAG_INTEGER, -1);
}

ipp_jstate_t scheduler::wait_job(int id, int timeout_s) const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    ipp_jstate_t state = job_state(id);
    while ((state == IPP_JSTATE_PENDING || state == IPP_JSTATE_PROCESSING || state == 0) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        state = job_state(id);
        // A queue stopped by a failed job leaves the job pending for ever.
        if (state == IPP_JSTATE_PENDING && error_log().find("[Job " + std::to_string(id) + "] Job stopped") != std::string::npos)
            break;
    }
    return state;
}

printer_status scheduler::printer(const std::string &name) const
{
    printer_status s;
    connection c(socket_);
    if (c.http == nullptr)
        return s;
    ipp_t *req = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 ("ipp://localhost/printers/" + name).c_str());
    ipp_t *resp = cupsDoRequest(c.http, req, "/");
    if (ipp_attribute_t *a = resp != nullptr ? ippFindAttribute(resp, "printer-state", IPP_TAG_ENUM) : nullptr)
        s.state = ippGetInteger(a, 0);
    if (ipp_attribute_t *a = resp != nullptr ? ippFindAttribute(resp, "printer-state-message", IPP_TAG_TEXT) : nullptr)
        s.message = ippGetString(a, 0, nullptr);
    ippDelete(resp);
    return s;
}

std::string scheduler::error_log() const { return zt::read_file(dir_.path + "/log/error_log"); }

bool scheduler::wait_log(const std::string &text, int timeout_s) const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    while (error_log().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace zc
