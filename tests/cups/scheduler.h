// The system's cupsd on a private configuration, run as our child for one
// test: its own ServerRoot, spool, logs and domain socket, no browsing, no
// network, our filter in its ServerBin and our PPDs in its model folder.
//
//   zc::scheduler cups;            // started; stopped and removed at scope end
//   cups.cmd({"lpadmin", "-p", "receipt", "-E", "-v", cups.file_uri("out"), "-m", "zilt/zilt-rk310.ppd"});
//   int id = cups.submit({"lp", "-d", "receipt", file});
//   EXPECT_EQ(cups.wait_job(id), IPP_JSTATE_COMPLETED);
#pragma once

#include "cups_harness.h"

#include <cups/ipp.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace zc {

// What a test adds to the private scheduler.
struct scheduler_options {
    std::string cupsd_conf;        // further lines of cupsd.conf ("ErrorPolicy ...")
    std::string cups_files_conf;   // further lines of cups-files.conf ("SetEnv ...")
    // A "ziltcap:FOLDER" backend that keeps each job's printer stream as
    // FOLDER/job-ID.out (job-ID.part while the job prints or when it was
    // cancelled); see capture_uri.
    bool capture_backend = false;
};

struct printer_status {
    int state = 0;             // IPP printer-state: 3 idle, 4 processing, 5 stopped
    std::string message;       // printer-state-message
};

class scheduler {
public:
    explicit scheduler(const scheduler_options &options = {});
    ~scheduler();
    scheduler(const scheduler &) = delete;
    scheduler &operator=(const scheduler &) = delete;

    bool running() const { return ready_; }
    // What went wrong when it did not start.
    const std::string &why() const { return why_; }
    const std::string &dir() const { return dir_.path; }
    // "file:" device URI of a path inside the private folder.
    std::string file_uri(const std::string &name) const { return "file:" + dir_.path + "/" + name; }
    // Device URI of the capture backend for a folder inside the private
    // folder (made here); the streams land in capture_dir(folder).
    std::string capture_uri(const std::string &folder) const;
    std::string capture_dir(const std::string &folder) const { return dir_.path + "/" + folder; }

    // A CUPS client command against this scheduler.
    ran cmd(const std::vector<std::string> &argv) const;
    // Submit with lp; returns the job id, or 0 when lp refused.
    int submit(const std::vector<std::string> &argv, std::string *lp_output = nullptr) const;
    // Wait until the job leaves the pending and processing states (or the
    // printer stops); returns its job-state.
    ipp_jstate_t wait_job(int id, int timeout_s = 60) const;
    ipp_jstate_t job_state(int id) const;
    // Pages the scheduler counted for the job (job-impressions-completed); -1 without the attribute.
    int job_impressions(int id) const;
    printer_status printer(const std::string &name) const;
    // The scheduler's error log so far.
    std::string error_log() const;
    // Wait until the error log holds `text`; false on time-out.
    bool wait_log(const std::string &text, int timeout_s = 30) const;

private:
    temp_folder dir_;
    std::string socket_;
    pid_t pid_ = -1;
    bool ready_ = false;
    std::string why_;
};

}  // namespace zc
