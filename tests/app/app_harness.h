// The printer application under test: zilt-printer-app started as a child
// on a private loopback port and state folder, a fake network printer that
// records what it is sent and answers status requests, and IPP helpers.
#pragma once

#include "cups_harness.h"
#include "support.h"

#include <atomic>
#include <cups/cups.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace za {

// What the fake printer answers to the real-time status requests.
enum class paper_state { online, near_end, paper_out, silent };

// A printer on socket://127.0.0.1:PORT: records every byte it is sent and
// answers DLE EOT 1, 2 and 4 as a printer in `state` would.
class fake_printer {
public:
    fake_printer();
    ~fake_printer();
    fake_printer(const fake_printer &) = delete;
    fake_printer &operator=(const fake_printer &) = delete;

    int port() const { return port_; }
    std::string uri() const { return "socket://127.0.0.1:" + std::to_string(port_); }
    void set_state(paper_state s) { state_ = s; }
    // Everything received so far, and the same with the status requests left out.
    std::string received() const;
    std::string printed() const;
    void clear();
    // Wait until `printed()` has grown to at least n bytes and stayed so for
    // a moment; false on time-out.
    bool wait_printed(size_t n, int timeout_s = 30) const;

private:
    void serve();
    int listener_ = -1;
    int port_ = 0;
    std::atomic<paper_state> state_{paper_state::online};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

// zilt-printer-app server on a free loopback port, HOME, TMPDIR and
// SNAP_COMMON in a private folder; shut down when the object goes.
class app {
public:
    app();
    ~app();
    app(const app &) = delete;
    app &operator=(const app &) = delete;

    bool running() const { return ready_; }
    int port() const { return port_; }
    const std::string &dir() const { return dir_.path; }
    std::string printer_uri(const std::string &name) const
    {
        return "ipp://localhost:" + std::to_string(port_) + "/ipp/print/" + name;
    }
    std::string web(const std::string &path) const { return "http://localhost:" + std::to_string(port_) + path; }
    // A subcommand of the app against this server (add, submit, ...).
    zc::ran cmd(const std::vector<std::string> &args) const;
    // ipptool with one of the .test files of tests/app/ipp.
    zc::ran ipptool(const std::string &printer, const std::string &test, const std::vector<std::string> &vars) const;
    // Add a printer of a driver on a device.
    bool add(const std::string &name, const std::string &driver, const std::string &uri) const;
    // The app's log so far.
    std::string log() const;

    // IPP attributes of a printer (Get-Printer-Attributes, the named ones).
    std::vector<std::string> printer_strings(const std::string &printer, const char *attr) const;
    ipp_jstate_t job_state(const std::string &printer, int job) const;
    // Wait until the job has ended (completed, canceled or aborted).
    ipp_jstate_t wait_job(const std::string &printer, int job, int timeout_s = 60) const;
    // The job id in ipptool's or submit's output.
    static int job_id(const std::string &out);

    std::vector<std::string> env() const;

private:
    zc::temp_folder dir_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// The drawing of zc::write_pdf as a grey PNG of exactly page / 72 * 203
// pixels each way, drawn by Ghostscript from that PDF.
void draw_png(const std::string &path, zc::page_size page);

// Decode a recorded stream for a driver's model.
zilt::render::Result decode(const std::string &driver, const std::string &stream);
// Full cuts and partial cuts marked on a picture.
int cuts(const zilt::render::Picture &pic);
// First paper row with ink; -1 for a blank picture.
int first_inked_row(const zilt::render::Picture &pic);

} // namespace za
