// Run the real zilt-cmd binary and collect what it says, and a fake printer
// on a pseudo-terminal that answers its requests.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support.h"

namespace cmdtest {

// What one run of zilt-cmd produced.
struct run_result {
    int status = -1;   // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
    long ms = 0;       // wall time of the run
    long max_rss_kb = 0;
};

// Run zilt-cmd with the arguments; a run that takes over 30 s is killed.
run_result run_cmd(const std::vector<std::string> &args);
// The same for another program; `input` is its standard input (a file path,
// or /dev/null when empty). Its peak memory is in max_rss_kb.
run_result run_program(const std::string &path, const std::vector<std::string> &args, const std::string &input = "");


// Reply bytes of the fake printer by the request bytes they answer.
using reply_map = std::map<std::string, std::string>;

// A printer on the master side of a pseudo-terminal: zilt-cmd opens the
// slave path as its device. Each request that arrives is answered with the
// reply bytes mapped to it; requests without a reply get none.
struct fake_printer {
    explicit fake_printer(reply_map replies);
    ~fake_printer();
    fake_printer(const fake_printer &) = delete;
    fake_printer &operator=(const fake_printer &) = delete;

    // Bytes as if the printer had sent them unasked, before zilt-cmd runs.
    void send_unasked(const std::string &bytes);
    // Everything the printer has received, waiting up to wait_ms for at
    // least `want` bytes.
    std::string received(size_t want = 0, int wait_ms = 0);

    std::string path;

  private:
    void serve();

    int master_ = -1;
    int slave_ = -1;  // held open so that the master never sees a hang-up
    reply_map replies_;
    std::mutex lock_;
    std::string received_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A network printer on a loopback port: it takes connections one after the
// other, records what arrives and answers each request with the reply mapped
// to it.
struct network_printer {
    explicit network_printer(reply_map replies);
    ~network_printer();
    network_printer(const network_printer &) = delete;
    network_printer &operator=(const network_printer &) = delete;

    std::string received(size_t want = 0, int wait_ms = 0);
    std::string uri() const { return "socket://127.0.0.1:" + std::to_string(port); }

    int port = 0;

  private:
    void serve();

    int listener_ = -1;
    reply_map replies_;
    std::mutex lock_;
    std::string received_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace cmdtest
