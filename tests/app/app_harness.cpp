// The app under test, the fake printer and IPP helpers.
#include "app_harness.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cups/ipp.h>
#include <gtest/gtest.h>

namespace za {
namespace {

using clock = std::chrono::steady_clock;


// Probes the port with a full TCP connect and closes at once, so a server that is up sees a short
// connection that carries no data.
bool accepts(int port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// The reply byte of DLE EOT n for a paper state; -1: no reply.
int status_reply(paper_state s, uint8_t n)
{
    // Checked first, so that a silent printer leaves all four requests unanswered. -1 cannot be
    // mistaken for a reply, which is a byte from 0 to 255.
    if (s == paper_state::silent)
        return -1;
    // Only request 4 tells the paper states apart: 0x12 | 0x0C gives 0x1E for near_end, and 0x60
    // on top gives 0x7E for paper_out. Requests 1 to 3 get the plain 0x12 in these states too.
    if (n == 4 && s == paper_state::near_end)
        return 0x12 | 0x0C;
    if (n == 4 && s == paper_state::paper_out)
        return 0x12 | 0x0C | 0x60;
    return 0x12;
}

// Does `s` begin a real-time status request DLE EOT n (n 1 to 4)?
bool status_prefix(const std::string &s)
{
    // Each byte is tested only once it is there, so 10, 10 04 and 10 04 01 all pass while 10 04 05
    // fails. The empty string and anything longer than three bytes fail.
    return (s.size() >= 1 && s[0] == 0x10) && (s.size() < 2 || s[1] == 0x04) && (s.size() < 3 || (s[2] >= 1 && s[2] <= 4)) &&
           s.size() <= 3;
}

} // namespace

fake_printer::fake_printer()
{
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A network printer's Ethernet segments and small input buffer, not the
    // megabytes loopback TCP would buffer: a printer that stops reading soon
    // stops the app's writes.
    int segment = 1460, buffer = 8192;
    // Set on the listening socket before listen(), because accepted connections inherit both
    // options and the handshake already announces segment size and window.
    setsockopt(listener_, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
    setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still zero here, so the kernel picks a free port; getsockname() then reads back
    // which one, for port_.
    bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a);
    listen(listener_, 8);
    socklen_t len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Started last: serve() uses listener_ from its first step on, so the socket must be listening
    // before the thread runs.
    thread_ = std::thread([this] { serve(); });
}

// The flag comes first, then the join, then the close, since the thread still polls listener_
// until it ends. The polls in serve() time out after 100 ms, so an idle printer notices stop_
// soon.
fake_printer::~fake_printer()
{
    stop_ = true;
    thread_.join();
    close(listener_);
}

void fake_printer::serve()
{
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            continue;
        // One connection at a time, as the app opens its device. Status
        // requests are answered and kept out of the printed stream, also
        // when one straddles two reads.
        std::string request;
        while (!stop_) {
            // A held printer leaves the data unread instead of dropping it, so the socket buffers
            // fill and the app's writes stall. The check comes before a read, so the read that
            // crosses the mark is kept whole: with a hold at 1000, a read of 4096 plain bytes
            // leaves 4096 in printed_.
            if (holding()) {
                held_ = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            pollfd q{c, POLLIN, 0};
            if (poll(&q, 1, 100) <= 0)
                continue;
            char buf[65536];
            ssize_t n = read(c, buf, sizeof buf);
            // 0 means the app closed its end, a negative value is an error; either way this
            // connection is over and the next one can be accepted.
            if (n <= 0)
                break;
            std::string replies;
            // Held for the whole chunk, so a reader on another thread never sees received_ grown
            // but printed_ still behind.
            std::lock_guard<std::mutex> lock(mutex_);
            received_.append(buf, static_cast<size_t>(n));
            for (ssize_t i = 0; i < n; ++i) {
                request += buf[i];
                // Sheds bytes from the front until the rest could again begin a request. With 10
                // 10 04 01, the second 10 breaks the match, so the first is printed and the second
                // stays to start the request 10 04 01. With 10 04 41 all three bytes are printed,
                // one per round.
                while (!request.empty() && !status_prefix(request)) {
                    printed_ += request[0];
                    // Set by the first printed byte and cleared when the connection ends, so a
                    // connection that only asks for status never counts as printing.
                    printing_ = true;
                    request.erase(0, 1);
                }
                if (request.size() == 3) {
                    int r = status_reply(state_, static_cast<uint8_t>(request[2]));
                    // Replies are gathered in request order and go out in one write after the
                    // chunk is parsed.
                    if (r >= 0)
                        replies += static_cast<char>(r);
                    request.clear();
                }
            }
            if (!replies.empty())
                (void)!write(c, replies.data(), replies.size());
        }
        close(c);
        std::lock_guard<std::mutex> lock(mutex_);
        // A request cut off by the end of the connection is no request, so its one or two bytes
        // count as printed. printing_ falls under the same lock, so wait_printed() sees the
        // complete stream once it sees the flag down.
        printed_ += request;
        printing_ = false;
    }
}

// A mark of 0 means no hold. Takes mutex_ itself, so it must not be called with the lock held;
// serve() calls it before locking.
bool fake_printer::holding() const
{
    size_t at = hold_at_;
    std::lock_guard<std::mutex> lock(mutex_);
    return at > 0 && printed_.size() >= at;
}

std::string fake_printer::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

// Returns a copy made under the lock. Unlike received(), it lacks the answered or ignored status
// requests.
std::string fake_printer::printed() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return printed_;
}

// Also restarts the count that holding() compares: with a mark of 1000, a held printer reads on
// after this until another 1000 bytes are printed.
void fake_printer::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
    printed_.clear();
}

// Waits for the size and for the end of the connection, so a job still being sent does not pass
// just because n bytes are in. The size counts everything since the last clear(), over all
// connections.
bool fake_printer::wait_printed(size_t n, int timeout_s) const
{
    return wait_for(
        [&] {
            std::lock_guard<std::mutex> lock(mutex_);
            return printed_.size() >= n && !printing_;
        },
        timeout_s);
}

// n counts from the start of printed_, not from this call. held_ outlives release(), so it is
// reset here, before the new mark, or wait_held() could return on an earlier hold.
void fake_printer::hold_after(size_t n)
{
    held_ = false;
    hold_at_ = n;
}

bool fake_printer::wait_held(int timeout_s) const
{
    return wait_for([&] { return held_.load(); }, timeout_s);
}

// serve() sees the zero in its next 10 ms round and resumes reading on the same connection;
// nothing sent meanwhile is lost.
void fake_printer::release() { hold_at_ = 0; }

// ZILT_APP_INSTALLED=1: the app of the installed package; else the build's.
bool installed_app()
{
    const char *v = std::getenv("ZILT_APP_INSTALLED");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

const char *app_binary() { return installed_app() ? "/usr/bin/zilt-printer-app" : ZILT_APP; }

// The directories must exist before start(), as env() and the spool option point into them. After
// three failed attempts ready_ stays false and the constructor returns normally.
app::app()
{
    for (const char *sub : {"/home", "/tmp", "/snap", "/spool"})
        mkdir((dir_.path + sub).c_str(), 0700);
    // The free port may be taken by another program before the app binds
    // it: then it ends at once, and starts again on another.
    for (int attempt = 0; attempt < 3 && !ready_; ++attempt)
        ready_ = start();
}

// Forks and executes the server, then polls until it either ends or is ready. Ready means both
// that the port accepts connections and that the socket file under SNAP_COMMON exists.
bool app::start()
{
    port_ = zt::free_loopback_port();
    pid_ = fork();
    if (pid_ == 0) {
        // putenv() keeps the pointer it is given, hence the strdup(): the strings of the temporary
        // vector would be gone by the time of execl().
        for (const std::string &e : env())
            putenv(strdup(e.c_str()));
        // Appending keeps the output of an earlier failed attempt in the same log.
        int log = open((dir_.path + "/app.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(log, 1);
        dup2(log, 2);
        std::string port = "server-port=" + std::to_string(port_);
        std::string spool = "spool-directory=" + dir_.path + "/spool";
        execl(app_binary(), app_binary(), "server", "-o", port.c_str(), "-o", spool.c_str(), "-o", "log-level=debug",
              static_cast<char *>(nullptr));
        // Reached only if execl() fails. _exit() skips the exit handlers and stdio buffers copied
        // from the test process, which would otherwise run and flush twice.
        _exit(127);
    }
    bool ended = false;
    bool up = wait_for([&] {
        int status;
        // Tested before the port, so an app that dies early ends the wait at once, and another
        // program answering on that port does not pass for it.
        ended = waitpid(pid_, &status, WNOHANG) == pid_;
        return ended || (accepts(port_) && access((dir_.path + "/snap/zilt-printer-app.sock").c_str(), F_OK) == 0);
    });
    // waitpid() has already reaped the child, so its number may be reused; -1 keeps the destructor
    // from signalling a stranger.
    if (ended)
        pid_ = -1;
    return up && !ended;
}

app::~app()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    auto end = clock::now() + std::chrono::seconds(patience_s);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        // Out of patience: after SIGKILL the blocking waitpid() reaps the child, and the early
        // return skips the exit status check, as the failure is already reported.
        if (clock::now() > end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            ADD_FAILURE() << "the app did not shut down on SIGTERM";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A clean shutdown; under the sanitizers also free of errors and leaks.
    std::string text = log();
    // Shows at most the last 4000 characters of the log: one of 10000 is printed from offset 6000,
    // a shorter one from 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the app ended with status " << status << ":\n" << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
}

// Shared by the server, cmd() and ipptool(), so that commands look for the server's socket in the
// same SNAP_COMMON, and files land under this app's own directory.
std::vector<std::string> app::env() const
{
    return {"HOME=" + dir_.path + "/home", "TMPDIR=" + dir_.path + "/tmp", "SNAP_COMMON=" + dir_.path + "/snap",
            std::string("LSAN_OPTIONS=suppressions=") + ZILT_SOURCE_DIR + "/tests/app/lsan.supp:print_suppressions=0"};
}

zc::ran app::cmd(const std::vector<std::string> &args) const
{
    std::vector<std::string> argv = {app_binary()};
    argv.insert(argv.end(), args.begin(), args.end());
    return zc::run(argv, env(), patience_s);
}

// Each variable needs its own -d, and all of them stand before the URI and the test file. The
// verbose output is what job_id() can search for the id.
zc::ran app::ipptool(const std::string &printer, const std::string &test, const std::vector<std::string> &vars) const
{
    std::vector<std::string> argv = {"ipptool", "-tv"};
    for (const std::string &v : vars) {
        argv.push_back("-d");
        argv.push_back(v);
    }
    argv.push_back(printer_uri(printer));
    argv.push_back(std::string(ZILT_SOURCE_DIR) + "/tests/app/ipp/" + test);
    return zc::run(argv, env(), patience_s);
}

bool app::add(const std::string &name, const std::string &driver, const std::string &uri) const
{
    zc::ran r = cmd({"add", "-d", name, "-m", driver, "-v", uri});
    if (r.status != 0)
        std::fprintf(stderr, "add: %s%s\n", r.out.c_str(), r.err.c_str());
    return r.status == 0;
}

std::string app::log() const { return zt::read_file(dir_.path + "/app.log"); }

namespace {

// ippNewRequest() has already put in the charset and language, which IPP wants first, with the
// printer URI next. The caller adds its own attributes and hands the request to send().
ipp_t *printer_request(const app &a, ipp_op_t op, const std::string &printer)
{
    ipp_t *req = ippNewRequest(op);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, a.printer_uri(printer).c_str());
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, "test");
    return req;
}

// Takes ownership of req on every path: cupsDoRequest() frees it, and a failed connect deletes it
// here. The caller must delete the response, which may be null.
ipp_t *send(const app &a, ipp_t *req)
{
    http_t *http = httpConnect2("localhost", a.port(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, patience_s * 1000, nullptr);
    if (http == nullptr) {
        ippDelete(req);
        return nullptr;
    }
    ipp_t *resp = cupsDoRequest(http, req, "/ipp/print");
    httpClose(http);
    return resp;
}

} // namespace

// Integers and enums come back as decimal text, so a printer-state of 3 reads "3". No response or
// no such attribute gives an empty vector, as the CUPS calls accept null.
std::vector<std::string> app::printer_strings(const std::string &printer, const char *attr) const
{
    ipp_t *req = printer_request(*this, IPP_OP_GET_PRINTER_ATTRIBUTES, printer);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, attr);
    ipp_t *resp = send(*this, req);
    std::vector<std::string> out;
    if (ipp_attribute_t *a = ippFindAttribute(resp, attr, IPP_TAG_ZERO)) {
        for (int i = 0; i < ippGetCount(a); ++i) {
            if (ippGetValueTag(a) == IPP_TAG_INTEGER || ippGetValueTag(a) == IPP_TAG_ENUM) {
                out.push_back(std::to_string(ippGetInteger(a, i)));
            } else {
                const char *s = ippGetString(a, i, nullptr);
                // A value without a string form still takes a place, so positions in the result
                // match those in the attribute.
                out.push_back(s != nullptr ? s : "");
            }
        }
    }
    ippDelete(resp);
    return out;
}

namespace {

// Get-Job-Attributes of one attribute.
ipp_t *job_attributes(const app &a, const std::string &printer, int job, const char *attr)
{
    ipp_t *req = printer_request(a, IPP_OP_GET_JOB_ATTRIBUTES, printer);
    ippAddInteger(req, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, attr);
    return send(a, req);
}

} // namespace

// Without an answer this is 0, which lies below every real job state, so wait_job() simply keeps
// polling.
ipp_jstate_t app::job_state(const std::string &printer, int job) const
{
    ipp_t *resp = job_attributes(*this, printer, job, "job-state");
    ipp_jstate_t s = static_cast<ipp_jstate_t>(ippGetInteger(ippFindAttribute(resp, "job-state", IPP_TAG_ENUM), 0));
    ippDelete(resp);
    return s;
}

std::string app::job_string(const std::string &printer, int job, const char *attr) const
{
    ipp_t *resp = job_attributes(*this, printer, job, attr);
    const char *v = ippGetString(ippFindAttribute(resp, attr, IPP_TAG_ZERO), 0, nullptr);
    // Copied before ippDelete(), because v points into the response.
    std::string out = v != nullptr ? v : "";
    ippDelete(resp);
    return out;
}

ipp_jstate_t app::wait_job(const std::string &printer, int job, int timeout_s) const
{
    ipp_jstate_t s = IPP_JSTATE_PENDING;
    wait_for(
        [&] {
            s = job_state(printer, job);
            // The final states are the highest ones: canceled 7, aborted 8, completed 9. On a
            // timeout the last state seen is returned, such as 5 for a job still processing, so
            // callers must compare the result.
            return s >= IPP_JSTATE_CANCELED;
        },
        timeout_s);
    return s;
}

bool app::cancel_job(const std::string &printer, int job) const
{
    ipp_t *req = printer_request(*this, IPP_OP_CANCEL_JOB, printer);
    ippAddInteger(req, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ipp_t *resp = send(*this, req);
    // Successful codes lie below the redirection range, so an "ok" with ignored or substituted
    // attributes also counts as success.
    bool ok = resp != nullptr && ippGetStatusCode(resp) < IPP_STATUS_REDIRECTION_OTHER_SITE;
    if (!ok)
        std::fprintf(stderr, "Cancel-Job: %s\n", cupsLastErrorString());
    ippDelete(resp);
    return ok;
}

namespace {

// The caller must have added the operation attributes already, since IPP expects that group ahead
// of the job or printer group.
void add_attrs(ipp_t *req, ipp_tag_t group, const std::vector<app::attr> &attrs)
{
    for (const app::attr &a : attrs) {
        if (a.integer)
            ippAddInteger(req, group, IPP_TAG_INTEGER, a.name.c_str(), std::atoi(a.value.c_str()));
        else
            ippAddString(req, group, IPP_TAG_KEYWORD, a.name.c_str(), nullptr, a.value.c_str());
    }
}

} // namespace

// Returns the new job's id, or 0 on failure, which is no valid job id. It connects by itself
// instead of using send(), because cupsDoFileRequest() sends the document after the attributes;
// that call frees the request too.
int app::print_job(const std::string &printer, const std::string &file, const std::string &format,
                   const std::vector<attr> &attrs) const
{
    ipp_t *req = printer_request(*this, IPP_OP_PRINT_JOB, printer);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format.c_str());
    add_attrs(req, IPP_TAG_JOB, attrs);
    http_t *http = httpConnect2("localhost", port(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, patience_s * 1000, nullptr);
    if (http == nullptr) {
        ippDelete(req);
        return 0;
    }
    ipp_t *resp = cupsDoFileRequest(http, req, "/ipp/print", file.c_str());
    httpClose(http);
    int id = ippGetInteger(ippFindAttribute(resp, "job-id", IPP_TAG_INTEGER), 0);
    if (id == 0)
        std::fprintf(stderr, "Print-Job: %s\n", cupsLastErrorString());
    ippDelete(resp);
    return id;
}

bool app::set_printer(const std::string &printer, const std::vector<attr> &attrs) const
{
    ipp_t *req = printer_request(*this, IPP_OP_SET_PRINTER_ATTRIBUTES, printer);
    add_attrs(req, IPP_TAG_PRINTER, attrs);
    ipp_t *resp = send(*this, req);
    bool ok = resp != nullptr && ippGetStatusCode(resp) < IPP_STATUS_REDIRECTION_OTHER_SITE;
    if (!ok)
        std::fprintf(stderr, "Set-Printer-Attributes: %s\n", cupsLastErrorString());
    ippDelete(resp);
    return ok;
}

// Get-Jobs without which-jobs lists the jobs not yet completed; the first one's id is taken, and 0
// means there is none.
int app::active_job(const std::string &printer) const
{
    ipp_t *req = printer_request(*this, IPP_OP_GET_JOBS, printer);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-id");
    ipp_t *resp = send(*this, req);
    int id = ippGetInteger(ippFindAttribute(resp, "job-id", IPP_TAG_INTEGER), 0);
    ippDelete(resp);
    return id;
}

int app::job_id(const std::string &out)
{
    const char key[] = "job-id (integer) = ";
    size_t at = out.find(key);
    // sizeof counts the closing NUL, hence the - 1 to land on the first digit. atoi() stops at the
    // first character that is no digit.
    if (at != std::string::npos)
        return std::atoi(out.c_str() + at + sizeof key - 1);
    // submit prints "PRINTER-ID".
    size_t dash = out.rfind('-');
    // The last dash counts, as printer names may contain dashes themselves: "my-label-7" gives 7.
    // Text without a dash gives 0.
    return dash == std::string::npos ? 0 : std::atoi(out.c_str() + dash + 1);
}

// Writes the page as PDF next to the image, then has Ghostscript draw it at 203 dpi. -g fixes the
// bitmap in dots, and the page is scaled to fit it.
void draw_png(const std::string &path, zc::page_size page)
{
    std::string pdf = path + ".pdf";
    zc::write_pdf(pdf, page);
    std::string g = "-g" + std::to_string(zc::dots(page.width)) + "x" + std::to_string(zc::dots(page.length));
    zc::ran r = zc::run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray", "-r203", g, "-dFIXEDMEDIA",
                         "-dPDFFitPage", "-sOutputFile=" + path, pdf});
    if (r.status != 0)
        ADD_FAILURE() << "gs could not draw " << path << ": " << r.err;
}

void write_pwg(const std::string &path, const std::string &document, const std::string &size)
{
    std::vector<std::string> argv = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pwgraster", "-r203"};
    // `size` is a complete Ghostscript option. Without it the document's own page sizes stand, so
    // the options that fix the medium and fit the page are left out as well.
    if (!size.empty())
        argv.insert(argv.end(), {size, "-dFIXEDMEDIA", "-dPDFFitPage"});
    argv.insert(argv.end(), {"-sOutputFile=" + path, document});
    zc::ran r = zc::run(argv);
    if (r.status != 0)
        ADD_FAILURE() << "gs could not write " << path << ": " << r.err;
}

zilt::render::Result decode(const std::string &driver, const std::string &stream)
{
    return zc::decode_for(std::string(ZILT_PPD_DIR) + "/" + driver + ".ppd", stream);
}

int cuts(const zilt::render::Picture &pic)
{
    int n = 0;
    // The comparison yields 0 or 1, so each full or partial cut adds one and other marks add
    // nothing.
    for (const zilt::render::Mark &m : pic.marks)
        n += m.kind == zilt::render::MarkKind::FullCut || m.kind == zilt::render::MarkKind::PartialCut;
    return n;
}

// Row 0 is a valid answer, so a blank picture gives -1.
int first_inked_row(const zilt::render::Picture &pic)
{
    for (int y = 0; y < pic.height; ++y)
        if (zc::ink_in_row(pic, y, 0, pic.width) > 0)
            return y;
    return -1;
}

} // namespace za
