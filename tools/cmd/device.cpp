// The printer's side of zilt-cmd: device nodes and files, and the status
// and version conversations.
#include "zilt_cmd.h"

#include "numbers.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace zcmd {
namespace {

// Report a system error on a path and give the exit status for it.
int system_error(const std::string &path, int err)
{
    std::fprintf(stderr, "zilt-cmd: %s: %s\n", path.c_str(), error_text(err).c_str());
    return EXIT_IO;
}

// An open device node, closed when it goes out of scope.
struct device_fd {
    int fd = -1;
    ~device_fd()
    {
        if (fd >= 0)
            close(fd);
    }
};

// Longest wait for a network printer to take the connection when printing,
// and for it to take the bytes of the stream.
constexpr int PRINT_CONNECT_MS = 5000;
constexpr int SEND_TIMEOUT_S = 10;

// A device that could not be reached in time: the exit status and message differ.
struct silent_device {
    int waited_ms;
};

// Connect to socket://HOST[:PORT] (port 9100 by default; "[::1]:9100" for
// IPv6), waiting at most timeout_ms for the printer to answer.
int open_socket(const std::string &uri, int timeout_ms, device_fd &dev)
{
    std::string rest = uri.substr(9);
    rest = rest.substr(0, rest.find_first_of("/?"));
    std::string host = rest, port = "9100";
    if (!rest.empty() && rest[0] == '[') {
        size_t close = rest.find(']');
        if (close == std::string::npos)
            return EINVAL;
        host = rest.substr(1, close - 1);
        if (close + 1 < rest.size()) {
            if (rest[close + 1] != ':')
                return EINVAL;
            port = rest.substr(close + 2);
        }
    } else if (size_t colon = rest.rfind(':'); colon != std::string::npos && rest.find(':') == colon) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    long port_number = 0;
    if (host.empty() || !zilt::tools::parse_number(port, 1, 65535, &port_number))
        return EINVAL;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port_number).c_str(), &hints, &found) != 0 || !found)
        return EHOSTUNREACH;
    int err = ECONNREFUSED;
    bool timed_out = false;
    for (addrinfo *a = found; a; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) {
            err = errno;
            continue;
        }
        int rc = connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int ready;
            while ((ready = poll(&p, 1, timeout_ms)) < 0 && errno == EINTR) {
            }
            if (ready == 0) {
                close(fd);
                timed_out = true;
                continue;
            }
            socklen_t len = sizeof err;
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            rc = err == 0 ? 0 : -1;
        } else if (rc != 0) {
            err = errno;
        }
        if (rc == 0) {
            // Blocking again, with a bound on how long a write may wait.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            timeval t{SEND_TIMEOUT_S, 0};
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
            dev.fd = fd;
            freeaddrinfo(found);
            return 0;
        }
        close(fd);
    }
    freeaddrinfo(found);
    if (timed_out)
        throw silent_device{timeout_ms};
    return err;
}

// Open a printer device node or connect to a network printer. A serial port
// is put in raw mode, so that no byte of a command or a reply is translated
// or held back for a line end.
int open_device(const std::string &path, int mode, device_fd &dev, int timeout_ms)
{
    if (path.rfind("socket://", 0) == 0)
        return open_socket(path, timeout_ms, dev);
    dev.fd = open(path.c_str(), mode | O_NOCTTY | O_CLOEXEC);
    if (dev.fd < 0)
        return errno;
    if (isatty(dev.fd)) {
        termios t{};
        if (tcgetattr(dev.fd, &t) != 0)
            return errno;
        cfmakeraw(&t);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        if (tcsetattr(dev.fd, TCSANOW, &t) != 0)
            return errno;
    }
    return 0;
}

// Report a printer that did not take the connection in time.
int silent_error(const std::string &path, const silent_device &s)
{
    std::fprintf(stderr, "zilt-cmd: %s: the printer did not answer the connection within %d ms\n", path.c_str(), s.waited_ms);
    return EXIT_SILENT;
}

// Write all the bytes, however the device takes them.
int write_all(int fd, const uint8_t *p, size_t n)
{
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return w < 0 ? errno : EIO;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return 0;
}

using steady = std::chrono::steady_clock;

// Read reply bytes until `want` have come, the reply ends with `stop`
// (when stop >= 0) or the deadline passes. Returns 0 or an error number.
int read_reply(int fd, std::string &reply, size_t want, int stop, steady::time_point deadline)
{
    while (reply.size() < want && (stop < 0 || reply.empty() || reply.back() != static_cast<char>(stop))) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
        if (left <= 0)
            return 0;
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return errno;
        if (r == 0)
            return 0;
        char c[64];
        ssize_t n = read(fd, c, stop < 0 ? std::min(sizeof c, want - reply.size()) : 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        reply.append(c, static_cast<size_t>(n));
    }
    return 0;
}

// Throw away what the printer sent before we asked (an automatic status,
// the tail of an earlier answer).
void discard_input(int fd)
{
    if (isatty(fd)) {
        tcflush(fd, TCIFLUSH);
        return;
    }
    // A USB printer: read what is waiting, without waiting for more.
    char stale[256];
    pollfd p{fd, POLLIN, 0};
    for (int reads = 0; reads < 256 && poll(&p, 1, 0) > 0 && (p.revents & POLLIN); ++reads)
        if (read(fd, stale, sizeof stale) <= 0)
            break;
}

// One request of the status query and what its reply tells.
struct status_request {
    const char *what;      // in messages
    int dle_eot;           // DLE EOT n, or 0 for GS r 1
};

constexpr status_request STATUS_REQUESTS[] = {
    {"printer status (DLE EOT 1)", 1},
    {"offline cause (DLE EOT 2)", 2},
    {"paper sensor (DLE EOT 4)", 4},
    {"paper status (GS r 1)", 0},
};

// A condition of the printer: -1 unknown, 0 absent, 1 present.
using tristate = int;

// A condition as a JSON value.
const char *json_value(tristate v) { return v < 0 ? "null" : v ? "true" : "false"; }

// Print the printer's state in words or as JSON.
void print_status(tristate offline, tristate cover, tristate near_end, tristate end, bool json)
{
    if (json) {
        std::printf("{\"online\":%s,\"cover_open\":%s,\"paper_near_end\":%s,\"paper_end\":%s}\n",
                    json_value(offline < 0 ? -1 : !offline), json_value(cover), json_value(near_end), json_value(end));
        return;
    }
    std::printf("printer: %s\n", offline < 0 ? "unknown" : offline ? "offline" : "online");
    std::printf("cover: %s\n", cover < 0 ? "unknown" : cover ? "open" : "closed");
    std::printf("paper: %s\n", end > 0 ? "end" : near_end > 0 ? "near end" : (end < 0 && near_end < 0) ? "unknown" : "ok");
}

// A paper condition as two replies tell it: present when either reports it.
tristate either(tristate a, tristate b)
{
    if (a > 0 || b > 0)
        return 1;
    return a < 0 && b < 0 ? -1 : 0;
}

}  // namespace

// Send the print stream to the device, the file or standard output.
int write_output(const std::string &device, const std::string &file, const std::vector<uint8_t> &bytes)
{
    device_fd dev;
    std::string path = device.empty() ? file : device;
    int err = 0;
    try {
        if (!device.empty())
            err = open_device(device, O_WRONLY, dev, PRINT_CONNECT_MS);
    } catch (const silent_device &sd) {
        return silent_error(device, sd);
    }
    if (device.empty() && !file.empty())
        err = (dev.fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) < 0 ? errno : 0;
    if (err != 0)
        return system_error(path, err);
    int fd = dev.fd >= 0 ? dev.fd : STDOUT_FILENO;
    if ((err = write_all(fd, bytes.data(), bytes.size())) != 0)
        return system_error(path.empty() ? "standard output" : path, err);
    if (dev.fd >= 0 && close(dev.fd) != 0) {
        dev.fd = -1;
        return system_error(path, errno);
    }
    dev.fd = -1;
    return EXIT_OK;
}

// Ask the printer for its state and print it.
int query_status(uint32_t flags, const std::string &device, int timeout_ms, bool json)
{
    uint8_t status[4][8] = {};
    std::vector<uint8_t> requests[4];
    for (size_t i = 0; i < 4; ++i) {
        stream s{flags, {}};
        int rc = STATUS_REQUESTS[i].dle_eot ? put(s, zilt_cmd_transmit_real_time_status, STATUS_REQUESTS[i].dle_eot)
                                            : put(s, zilt_cmd_transmit_status, 1);
        if (rc != ZILT_SUCCESS) {
            std::fprintf(stderr, "zilt-cmd: status: %s\n", error_text(rc).c_str());
            return EXIT_USAGE;
        }
        requests[i] = s.bytes;
    }

    device_fd dev;
    try {
        if (int err = open_device(device, O_RDWR, dev, timeout_ms); err != 0)
            return system_error(device, err);
    } catch (const silent_device &sd) {
        return silent_error(device, sd);
    }
    discard_input(dev.fd);
    bool garbled = false;
    bool known[4] = {};
    for (size_t i = 0; i < 4; ++i) {
        if (int err = write_all(dev.fd, requests[i].data(), requests[i].size()); err != 0)
            return system_error(device, err);
        std::string reply;
        if (int err = read_reply(dev.fd, reply, 1, -1, steady::now() + std::chrono::milliseconds(timeout_ms)); err != 0)
            return system_error(device, err);
        if (reply.empty()) {
            std::fprintf(stderr, "zilt-cmd: status: the printer did not answer the %s request within %d ms\n",
                         STATUS_REQUESTS[i].what, timeout_ms);
            return EXIT_SILENT;
        }
        uint8_t byte = static_cast<uint8_t>(reply[0]);
        int n = STATUS_REQUESTS[i].dle_eot;
        int rc = n ? zilt_cmd_parse_real_time_status(flags, static_cast<uint8_t>(n), byte, status[i])
                   : zilt_cmd_parse_transmit_status(flags, 1, byte, status[i]);
        known[i] = rc == ZILT_SUCCESS;
        if (!known[i]) {
            std::fprintf(stderr, "zilt-cmd: status: the reply 0x%02X to the %s request is not a status reply\n", byte,
                         STATUS_REQUESTS[i].what);
            garbled = true;
        }
    }
    auto flag = [&](size_t reply, int index) -> tristate { return known[reply] ? (status[reply][index] ? 1 : 0) : -1; };
    print_status(flag(0, 4), flag(1, 5), either(flag(2, 6), flag(3, 6)), either(flag(2, 7), flag(3, 7)), json);
    return garbled ? EXIT_GARBLED : EXIT_OK;
}

// Ask the printer for its firmware version and print it.
int query_version(uint32_t flags, const std::string &device, int timeout_ms, bool json)
{
    stream s{flags, {}};
    if (int rc = put(s, zilt_cmd_transmit_printer_version); rc != ZILT_SUCCESS) {
        std::fprintf(stderr, "zilt-cmd: version: %s\n", error_text(rc).c_str());
        return EXIT_USAGE;
    }
    device_fd dev;
    try {
        if (int err = open_device(device, O_RDWR, dev, timeout_ms); err != 0)
            return system_error(device, err);
    } catch (const silent_device &sd) {
        return silent_error(device, sd);
    }
    discard_input(dev.fd);
    if (int err = write_all(dev.fd, s.bytes.data(), s.bytes.size()); err != 0)
        return system_error(device, err);

    // Receipt printers answer "_" and the version text, ended by NUL; label
    // printers answer three bytes.
    constexpr size_t TEXT_MAX = 80;
    bool text = (flags & ZILT_CLASS_ESCPOS) != 0;
    std::string reply;
    if (int err = read_reply(dev.fd, reply, text ? TEXT_MAX : 3, text ? 0 : -1,
                             steady::now() + std::chrono::milliseconds(timeout_ms));
        err != 0)
        return system_error(device, err);
    if (reply.empty()) {
        std::fprintf(stderr, "zilt-cmd: version: the printer did not answer the version request within %d ms\n",
                     timeout_ms);
        return EXIT_SILENT;
    }
    if (text && reply.back() == '\0')
        reply.pop_back();
    // The build number ends at a blank; a bare "_1.2.3" gets one so that it is read.
    if (text && reply.size() < 64 && reply.find(' ') == std::string::npos)
        reply += ' ';
    // The receipt parser leaves unread numbers alone; label replies fill all three.
    int numbers[3] = {-1, -1, -1};
    int rc = text || reply.size() == 3 ? zilt_cmd_parse_printer_version(flags, reply.data(), numbers, 2) : ZILT_ERR_VERSION_REPLY;
    if (rc != ZILT_SUCCESS || (text && numbers[0] < 0)) {
        std::fprintf(stderr, "zilt-cmd: version: the printer's reply is not a version reply\n");
        return EXIT_GARBLED;
    }
    std::string version = std::to_string(numbers[0]);
    for (int i = 1; i < 3 && (!text || numbers[i] >= 0); ++i)
        version.append(1, '.').append(std::to_string(numbers[i]));
    if (json) {
        std::printf("{\"version\":\"%s\",\"major\":%d,\"minor\":%s,\"build\":%s}\n", version.c_str(), numbers[0],
                    text && numbers[1] < 0 ? "null" : std::to_string(numbers[1]).c_str(),
                    text && (numbers[2] < 0 || numbers[1] < 0) ? "null" : std::to_string(numbers[2]).c_str());
    } else {
        std::printf("%s\n", version.c_str());
    }
    return EXIT_OK;
}

}  // namespace zcmd
