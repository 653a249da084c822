// Shared pieces of the fuzz targets: the filter run in-process, with its
// fatal exit turned into an unwind and whatever it held released after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zf {

// Which queue a run of the filter is for.
enum class queue { receipt, control_board, label };

// Path of a small PPD for the queue, written once per process.
const std::string &ppd_path(queue q);

// Outcome of one filter run: its exit status (0 or 1 from error()).
int run_filter(queue q, const uint8_t *raster, size_t size, const char *options = "");

// Build the device object for the job options with PPD set to `ppd` and
// release it again; returns 1 when the filter ended the job with error().
int build_device(const char *ppd, const char *options);

// A fresh file in the process's directory holding the bytes; its path.
std::string write_temp(const std::string &name, const uint8_t *data, size_t size);
std::string write_temp(const std::string &name, const std::string &text);

// Send the filter's standard output to /dev/null for the whole process
// (every target that links the harness does so at start).
void quiet_stdout();

}  // namespace zf
