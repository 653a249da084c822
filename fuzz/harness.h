// Shared pieces of the fuzz targets: the filter run in-process, with its
// fatal exit turned into an unwind and whatever it held released after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct zilt_engine_io;

namespace zf {

// Which queue a run of the filter is for.
enum class queue { receipt, control_board, label };

// Path of a small PPD for the queue, written once per process.
const std::string &ppd_path(queue q);

// Outcome of one filter run: its exit status (0 or 1 from error()).
int run_filter(queue q, const uint8_t *raster, size_t size, const char *options = "");

// How a job's command line looks: the raster on standard input, in a file
// named by the sixth argument, a file argument that does not exist, or one
// argument too few or too many.
enum class command_line { standard_input, file, missing_file, too_few, too_many };

// The same with the queue's PPD at `ppd` (null: PPD not set) and the job's
// output through `io` (its fatal hook is replaced by the unwind).
int run_filter_io(const char *ppd, const uint8_t *raster, size_t size, const char *options, const zilt_engine_io *io,
                  command_line form = command_line::standard_input);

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
