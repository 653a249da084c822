// WebDriver client over plain HTTP to chromedriver on the loopback.
#include "webdriver.h"

#include "support.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <cups/cups.h>

namespace za {
namespace {

// Runs chromedriver as a child process on a free loopback port, opens one headless Chromium
// session through it and turns each page action into an HTTP request with a JSON body. Requests go
// through call(), which opens a connection of its own each time and gives back the reply's body;
// string_field() then picks one value out by text search, without a JSON parser. The constructor
// has to obtain session_ first, since the paths of the page actions are built from it. If it
// cannot, session_ stays empty and why_ holds the reason.
constexpr const char *element_key = "element-6066-11e4-a52e-4f735466cecf";

// Serves both as the test that chromedriver is listening and as the connection of each request.
// The caller owns the descriptor and closes it; -1 means nothing answered.
int connect_to(int port)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    return s;
}


// A JSON string literal.
std::string quote(const std::string &s)
{
    // A backslash goes before each quote and backslash, so a"b becomes "a\"b". UTF-8 bytes pass
    // through unchanged, as JSON allows.
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            q += '\\';
        q += c;
    }
    return q + "\"";
}

// The string value of the first "key":"..." in a JSON text, unescaped.
std::string string_field(const std::string &json, const std::string &key)
{
    // The key is found at whatever depth it first appears, so the nesting of the reply does not
    // matter.
    size_t at = json.find("\"" + key + "\"");
    if (at == std::string::npos)
        return {};
    // If there is no colon, the next search starts from npos and yields npos again, so one check
    // covers both cases.
    at = json.find(':', at);
    at = json.find('"', at);
    if (at == std::string::npos)
        return {};
    std::string out;
    // Ends at the first quote that is not escaped: an escaped one is consumed together with its
    // backslash inside the loop.
    for (size_t i = at + 1; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] == '\\' && i + 1 < json.size()) {
            char c = json[++i];
            if (c == 'n')
                out += '\n';
            else if (c == 'u' && i + 4 < json.size()) {
                unsigned cp = static_cast<unsigned>(std::stoul(json.substr(i + 1, 4), nullptr, 16));
                i += 4;
                if (cp < 0x80) {
                    out += static_cast<char>(cp);
                } else if (cp < 0x800) {
                    // Two bytes carry 5 and 6 bits: 0xE9 gives C3 A9.
                    out += static_cast<char>(0xC0 | (cp >> 6));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (cp >> 12));
                    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                }
            } else
                out += c;
        } else {
            out += json[i];
        }
    }
    return out;
}

} // namespace

browser::browser(const std::string &languages)
{
    // chromedriver ends at once when another program took the free port
    // first: then it starts again on another.
    int s = -1;
    for (int attempt = 0; attempt < 3 && s < 0; ++attempt) {
        port_ = zt::free_loopback_port();
        driver_ = fork();
        if (driver_ == 0) {
            // Opened for appending, so the output of each attempt stays in the one log.
            int log = open((dir_.path + "/chromedriver.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(log, 1);
            dup2(log, 2);
            std::string port = "--port=" + std::to_string(port_);
            execlp("chromedriver", "chromedriver", port.c_str(), static_cast<char *>(nullptr));
            // Reached only if chromedriver could not be executed. _exit leaves without running the
            // test program's exit handlers or flushing its buffers a second time; the parent then
            // sees the child as ended.
            _exit(127);
        }
        bool ended = false;
        wait_for([&] {
            // waitpid with WNOHANG gives 0 while the child runs and its pid once it has ended. The
            // child is asked about before the port, and once it has ended no connection is tried:
            // s stays -1 and the loop goes on.
            ended = waitpid(driver_, nullptr, WNOHANG) == driver_;
            return ended || (s = connect_to(port_)) >= 0;
        });
        // The child has been reaped and its pid may be reused, so the destructor must not signal
        // it.
        if (ended)
            driver_ = -1;
    }
    if (s < 0) {
        why_ = "chromedriver did not start";
        return;
    }
    // This connection only showed that the port answers.
    close(s);
    // The flags a closed network needs; --no-sandbox only for root, whom
    // Chromium's sandbox refuses.
    std::string args = "\"--headless\",\"--disable-gpu\",\"--disable-quic\",\"--no-first-run\","
                       "\"--disable-background-networking\",\"--disable-component-update\",\"--disable-sync\","
                       "\"--window-size=1100,1300\",\"--user-data-dir=" +
                       dir_.path + "/profile\"";
    if (geteuid() == 0)
        args += ",\"--no-sandbox\"";
    std::string caps = "{\"capabilities\":{\"alwaysMatch\":{\"browserName\":\"chrome\",\"goog:chromeOptions\":{"
                       "\"binary\":\"/usr/bin/chromium\",\"args\":[" +
                       args + "],\"prefs\":{\"intl.accept_languages\":" + quote(languages) + "}}}}}";
    // call() gives an empty reply when it cannot connect; otherwise chromedriver's own error text
    // ends up in why_.
    std::string reply = call("POST", "/session", caps);
    session_ = string_field(reply, "sessionId");
    if (session_.empty())
        why_ = "no browser session: " + reply;
}

browser::~browser()
{
    // The session is ended while chromedriver still runs, which makes it close Chromium. Waiting
    // for the process after that means it is gone before dir_, with its log and the profile, is
    // destroyed.
    if (!session_.empty())
        call("DELETE", "/session/" + session_, "");
    // Also keeps -1 away from kill(), which would take it as every process this user may signal.
    if (driver_ > 0) {
        kill(driver_, SIGTERM);
        waitpid(driver_, nullptr, 0);
    }
}

std::string browser::call(const std::string &method, const std::string &path, const std::string &body)
{
    int s = connect_to(port_);
    if (s < 0)
        return {};
    std::string req = method + " " + path + " HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
                      "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    (void)!write(s, req.data(), req.size());
    // The reply ends after its Content-Length; chromedriver may keep the
    // connection open.
    std::string reply;
    char buf[65536];
    ssize_t n;
    // The full length of the reply, unknown until the headers are in. Headers of 100 bytes and a
    // Content-Length of 25 make 100 + 4 + 25 = 129. Without that header it stays npos, and reading
    // goes on until the other side closes.
    size_t want = std::string::npos;
    while ((n = read(s, buf, sizeof buf)) > 0) {
        reply.append(buf, static_cast<size_t>(n));
        size_t head = reply.find("\r\n\r\n");
        if (head != std::string::npos && want == std::string::npos) {
            std::smatch m;
            std::string headers = reply.substr(0, head);
            if (std::regex_search(headers, m, std::regex("[Cc]ontent-[Ll]ength: *([0-9]+)")))
                want = head + 4 + std::stoul(m[1]);
        }
        if (want != std::string::npos && reply.size() >= want)
            break;
    }
    close(s);
    size_t at = reply.find("\r\n\r\n");
    return at == std::string::npos ? reply : reply.substr(at + 4);
}

void browser::go(const std::string &url) { call("POST", "/session/" + session_ + "/url", "{\"url\":" + quote(url) + "}"); }

bool browser::click(const std::string &css)
{
    std::string found = call("POST", "/session/" + session_ + "/element",
                             "{\"using\":\"css selector\",\"value\":" + quote(css) + "}");
    // WebDriver names a found element by an id stored under this fixed key. An error reply has no
    // such key, so the id is empty and the caller gets false.
    std::string id = string_field(found, element_key);
    if (id.empty())
        return false;
    call("POST", "/session/" + session_ + "/element/" + id + "/click", "{}");
    return true;
}

bool browser::type(const std::string &css, const std::string &text)
{
    std::string found = call("POST", "/session/" + session_ + "/element",
                             "{\"using\":\"css selector\",\"value\":" + quote(css) + "}");
    std::string id = string_field(found, element_key);
    if (id.empty())
        return false;
    // The value request adds to what the field already holds, so the old default has to go first.
    call("POST", "/session/" + session_ + "/element/" + id + "/clear", "{}");
    call("POST", "/session/" + session_ + "/element/" + id + "/value", "{\"text\":" + quote(text) + "}");
    return true;
}

std::string browser::text()
{
    return string_field(call("POST", "/session/" + session_ + "/execute/sync",
                             "{\"script\":\"return document.body.innerText\",\"args\":[]}"),
                        "value");
}

std::string browser::source() { return string_field(call("GET", "/session/" + session_ + "/source", ""), "value"); }

std::string browser::url() { return string_field(call("GET", "/session/" + session_ + "/url", ""), "value"); }

bool browser::screenshot(const std::string &path)
{
    std::string b64 = string_field(call("GET", "/session/" + session_ + "/screenshot", ""), "value");
    if (b64.empty())
        return false;
    // Base64 turns 4 characters into at most 3 bytes, so a buffer as long as the text is large
    // enough. len goes in as the room and comes back as the bytes decoded, to which the string is
    // then cut.
    std::string png(b64.size(), '\0');
    int len = static_cast<int>(png.size());
    if (httpDecode64_2(png.data(), &len, b64.c_str()) == nullptr)
        return false;
    png.resize(static_cast<size_t>(len));
    std::ofstream(path, std::ios::binary) << png;
    return true;
}

} // namespace za
