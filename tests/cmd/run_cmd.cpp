// The subprocess runner and the fake printer of the zilt-cmd tests.
#include "run_cmd.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace cmdtest {

run_result run_cmd(const std::vector<std::string> &args) { return run_program(ZILT_CMD_PATH, args); }

// Run a program with stdin from a file or /dev/null, collecting both output streams.
run_result run_program(const std::string &path, const std::vector<std::string> &args, const std::string &input)
{
    std::vector<std::string> all{path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls here: the test may run a printer thread.
        int null = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);

    run_result r;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string *sinks[2] = {&r.out, &r.err};
    int open_pipes = 2;
    while (open_pipes > 0) {
        long left = 30000 - std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (left <= 0 || poll(fds, 2, static_cast<int>(left)) == 0) {
            kill(pid, SIGKILL);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    for (pollfd &p : fds)
        if (p.fd >= 0)
            close(p.fd);
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    r.max_rss_kb = use.ru_maxrss;
    r.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Open a pseudo-terminal pair and start answering on the master side.
fake_printer::fake_printer(reply_map replies) : replies_(std::move(replies))
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    path = ptsname(master_);
    slave_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0)
        throw std::runtime_error("cannot open " + path);
    thread_ = std::thread([this] { serve(); });
}

// Stop answering and close both sides.
fake_printer::~fake_printer()
{
    stop_ = true;
    thread_.join();
    close(slave_);
    close(master_);
}

// Put bytes in the device's input as if the printer had sent them.
void fake_printer::send_unasked(const std::string &bytes)
{
    // In raw mode the bytes are readable on the slave side as soon as the
    // line discipline has them, and are not echoed.
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("write to the pseudo-terminal");
    pollfd p{slave_, POLLIN, 0};
    if (poll(&p, 1, 5000) != 1)
        throw std::runtime_error("unasked bytes did not arrive");
}


namespace {

// Answer the requests in `pending` on fd; a byte that begins no known request
// is taken as data. False when the answer cannot be written.
bool answer(int fd, std::string &pending, const reply_map &replies)
{
    while (!pending.empty()) {
        bool prefix = false;
        bool answered = false;
        for (const auto &[request, reply] : replies) {
            if (pending.compare(0, request.size(), request) == 0) {
                if (!reply.empty() && write(fd, reply.data(), reply.size()) < 0)
                    return false;
                pending.erase(0, request.size());
                answered = true;
                break;
            }
            prefix = prefix || request.compare(0, pending.size(), pending) == 0;
        }
        if (answered)
            continue;
        if (prefix)
            break;
        pending.erase(0, 1);
    }
    return true;
}

// What arrived so far, waiting for `want` bytes at most wait_ms.
std::string wait_for(std::mutex &lock, const std::string &received, size_t want, int wait_ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        {
            std::lock_guard<std::mutex> g(lock);
            if (received.size() >= want || std::chrono::steady_clock::now() >= until)
                return received;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

std::string fake_printer::received(size_t want, int wait_ms) { return wait_for(lock_, received_, want, wait_ms); }

// Answer the requests as they come.
void fake_printer::serve()
{
    std::string pending;
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[256];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0)
            continue;
        {
            std::lock_guard<std::mutex> g(lock_);
            received_.append(buf, static_cast<size_t>(n));
        }
        pending.append(buf, static_cast<size_t>(n));
        if (!answer(master_, pending, replies_))
            return;
    }
}

// Listen on a free loopback port.
network_printer::network_printer(reply_map replies) : replies_(std::move(replies))
{
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
        throw std::runtime_error("no loopback port");
    port = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
}

network_printer::~network_printer()
{
    stop_ = true;
    thread_.join();
    close(listener_);
}

std::string network_printer::received(size_t want, int wait_ms) { return wait_for(lock_, received_, want, wait_ms); }

// Take one connection after the other and answer on it until it closes.
void network_printer::serve()
{
    while (!stop_) {
        pollfd l{listener_, POLLIN, 0};
        if (poll(&l, 1, 20) <= 0)
            continue;
        int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::string pending;
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            char buf[4096];
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            {
                std::lock_guard<std::mutex> g(lock_);
                received_.append(buf, static_cast<size_t>(n));
            }
            pending.append(buf, static_cast<size_t>(n));
            if (!answer(fd, pending, replies_))
                break;
        }
        close(fd);
    }
}

}  // namespace cmdtest
