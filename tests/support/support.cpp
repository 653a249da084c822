// Hex text, files, private folders and fixture paths for every suite.
#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zt {

// Directories made by temp_dir(), removed when the test program ends.
struct temp_dirs {
    std::vector<std::string> paths;
    ~temp_dirs()
    {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do. One failure does not stop the remaining removals.
        std::error_code ignored;
        for (const std::string &p : paths)
            std::filesystem::remove_all(p, ignored);
    }
};

std::string temp_dir()
{
    // Created on the first call and destroyed at normal program exit, which is when the
    // directories go. A child that leaves through _exit does not trigger it.
    static temp_dirs made;
    // A writable array, because mkdtemp puts the chosen name in place of the X's.
    char tmpl[] = "/tmp/zilt-test-XXXXXX";
    if (mkdtemp(tmpl) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    made.paths.push_back(tmpl);
    return tmpl;
}

void write_file(const std::string &path, const std::string &data)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers both
    // opening and writing.
    if (!f)
        throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string &path)
{
    // A file that cannot be opened gives an empty string, not an exception.
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string hex_bytes(const std::string &hex)
{
    std::string out;
    std::string digits;
    for (char c : hex)
        if (c != ' ' && c != '\n')
            digits.push_back(c);
    // Digits are taken in pairs once spaces and newlines are gone: "1b 40" gives two bytes. An odd
    // last digit is ignored.
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

std::string to_hex(const std::string &data)
{
    std::string out;
    // Room for two digits, a space and the closing null. Reading the data as unsigned char keeps
    // 0xff from being sign-extended to eight digits.
    char item[4];
    for (unsigned char c : data) {
        snprintf(item, sizeof item, "%02x ", c);
        out += item;
    }
    return out;
}

int free_loopback_port()
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port is still 0 here, which asks the system to pick a free one; getsockname then reads
    // back its choice.
    bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

std::string fixture(const std::string &name) { return std::string(ZILT_SOURCE_DIR) + "/tests/filter/fixtures/" + name; }

}  // namespace zt
