// Run the built rastertozilt as CUPS would, and collect what it produced.
//
//   zt::job job;
//   job.ppd = zt::write_ppd(dir, "ZILT RK310", {{"Formfeed", "3"}});
//   job.input = zt::write_raster({zt::receipt_page(576, 60)});
//   zt::result r = zt::run_filter(job);
//   EXPECT_EQ(r.status, 0);  EXPECT_TRUE(r.has_err("PAGE: 1 1"));
//
// The trace file (ZILT_TRACE_PATH) is removed before each run unless
// keep_trace is set, and read back after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "raster_writer.h"
#include "support.h"

namespace zt {

struct job {
    // Arguments after the command name: job-id user title copies options [file].
    std::vector<std::string> args{"1", "user", "title", "1", ""};
    std::string ppd;                          // PPD variable; empty: not set
    std::map<std::string, std::string> env;   // further variables
    bytes input;                              // standard input
    bool keep_trace = false;                  // do not remove the trace first

    // Cancel: send SIGTERM once standard error holds `sigterm_on_stderr`
    // (or, when that is empty, once standard output holds
    // `sigterm_after_output` bytes). Standard input is fed only up to
    // `hold_input_at` bytes until the signal is sent, so the filter can be
    // caught inside a page.
    std::string sigterm_on_stderr;
    size_t sigterm_after_output = 0;
    size_t hold_input_at = SIZE_MAX;
    bool sigterm = false;
    // Time between the moment the signal is due and the moment it is sent,
    // for a filter that says nothing between the line and the wait.
    int sigterm_delay_ms = 0;

    // A slow producer: standard input is fed only up to `hold_input_at`
    // bytes until standard output holds `release_input_after_output` bytes
    // or `hold_seconds` have passed (result::out_while_held says what the
    // printer had by then).
    size_t release_input_after_output = 0;
    int hold_seconds = 5;
    // Size of the standard input pipe (F_SETPIPE_SZ, at least a page); 0:
    // the system's. A small pipe hands the filter its input in small reads.
    int input_pipe_size = 0;

    // Standard output: a pipe the test reads, a closed descriptor 1, a
    // pipe whose reading end is closed before the filter starts, or the
    // file `stdout_path` (read back into the result).
    enum class printer_end { pipe, closed, broken_pipe, file };
    printer_end stdout_to = printer_end::pipe;
    std::string stdout_path;

    long long file_size_limit = -1;           // ulimit -f of the filter, in bytes; -1: unchanged

    int timeout_seconds = 60;                 // the filter is killed after this
};

struct result {
    int status = -1;                  // exit status; -1 when killed by a signal
    int term_signal = 0;              // the signal that ended it, if any
    bool sigterm_sent = false;
    std::string out;                  // bytes sent to the printer
    std::string out_while_held;       // printer bytes sent before a held input was released
    std::string err;                  // standard error as it came
    std::vector<std::string> err_lines;
    std::string trace;                // the trace file after the run (a plain file only)
    long max_rss_kb = 0;              // the filter's peak resident memory

    // True when a line of standard error equals `line` (without its "\n").
    bool has_err(const std::string &line) const;
    // Lines of standard error that start with `prefix`.
    std::vector<std::string> err_starting(const std::string &prefix) const;
};

// Path of the filter binary under test and of its trace file.
std::string filter_path();
std::string trace_path();

// Run the filter on a job.
result run_filter(const job &j);

// Write a small PPD for model `model_name` (its ModelName) into `dir` with
// the given default choices, one OpenUI option per keyword; returns its path.
std::string write_ppd(const std::string &dir, const std::string &model_name,
                      const std::vector<std::pair<std::string, std::string>> &defaults = {});

}  // namespace zt
