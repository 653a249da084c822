// The printer application under test: zilt-printer-app started as a child
// on a private loopback port and state folder, a fake network printer that
// records what it is sent and answers status requests, and IPP helpers.
#pragma once

#include "cups_harness.h"
#include "support.h"

#include <atomic>
#include <chrono>
#include <cups/cups.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace za {

// How long a step that takes a second on a quiet machine may take on a busy
// one. Every wait polls for its condition, so this costs nothing when the
// machine is quiet.
constexpr int patience_s = 120;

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
    // Wait until `printed()` holds at least n bytes and the connection they
    // came on is closed (the app closes the device after a job or an
    // action); false on time-out.
    bool wait_printed(size_t n = 1, int timeout_s = patience_s) const;

    // A busy printer: stop reading once `printed()` holds n bytes, so the
    // app's writes block, until release().
    void hold_after(size_t n);
    bool wait_held(int timeout_s = patience_s) const;
    void release();

private:
    void serve();
    bool holding() const;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<paper_state> state_{paper_state::online};
    std::atomic<bool> stop_{false};
    std::atomic<size_t> hold_at_{0}; // 0: never
    std::atomic<bool> held_{false};
    mutable std::mutex mutex_;
    std::string received_, printed_;
    bool printing_ = false; // printed bytes came on the open connection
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
    // An attribute of a job or printer: a keyword, or an integer.
    struct attr {
        std::string name, value;
        bool integer = false;
    };
    // Print-Job of a file with job attributes; the job id, 0 when refused.
    int print_job(const std::string &printer, const std::string &file, const std::string &format,
                  const std::vector<attr> &attrs) const;
    // Set-Printer-Attributes; false when refused.
    bool set_printer(const std::string &printer, const std::vector<attr> &attrs) const;
    // ipptool with one of the .test files of tests/app/ipp.
    zc::ran ipptool(const std::string &printer, const std::string &test, const std::vector<std::string> &vars) const;
    // Add a printer of a driver on a device.
    bool add(const std::string &name, const std::string &driver, const std::string &uri) const;
    // The app's log so far.
    std::string log() const;

    // IPP attributes of a printer (Get-Printer-Attributes, the named ones).
    std::vector<std::string> printer_strings(const std::string &printer, const char *attr) const;
    ipp_jstate_t job_state(const std::string &printer, int job) const;
    // A text or keyword attribute of a job ("" without it).
    std::string job_string(const std::string &printer, int job, const char *attr) const;
    // Wait until the job has ended (completed, canceled or aborted).
    ipp_jstate_t wait_job(const std::string &printer, int job, int timeout_s = patience_s) const;
    // Cancel-Job; false when the app refused it.
    bool cancel_job(const std::string &printer, int job) const;
    // The first job of the printer not yet ended; 0 for none.
    int active_job(const std::string &printer) const;
    // The job id in ipptool's or submit's output.
    static int job_id(const std::string &out);

    std::vector<std::string> env() const;

private:
    bool start();
    zc::temp_folder dir_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Wait until `done()` holds, polling; false on time-out.
template <class F>
bool wait_for(F done, int timeout_s = patience_s)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The drawing of zc::write_pdf as a grey PNG of exactly page / 72 * 203
// pixels each way, drawn by Ghostscript from that PDF.
void draw_png(const std::string &path, zc::page_size page);

// A PDF or PostScript document as PWG raster at 203 dpi, drawn by
// Ghostscript; `size` "-gWxH" fits it to that many dots, "" keeps its pages.
void write_pwg(const std::string &path, const std::string &document, const std::string &size = "");

// Decode a recorded stream for a driver's model.
zilt::render::Result decode(const std::string &driver, const std::string &stream);
// Full cuts and partial cuts marked on a picture.
int cuts(const zilt::render::Picture &pic);
// First paper row with ink; -1 for a blank picture.
int first_inked_row(const zilt::render::Picture &pic);

} // namespace za
