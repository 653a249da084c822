// Printer models named on a command line: zilt-render and zilt-cmd accept the
// same names.
#pragma once

#include <zilt/zilt.h>

#include <string>

namespace zilt::tools {

// Build the model record of a catalogue model named by its identity
// ("DOVREK GX12"), its maker word and model name ("ZILT GX12") or its model
// name alone ("GX12"). Returns a library result code; the caller destroys the
// record.
int find_model(const std::string &name, zilt_printer_model **model);

} // namespace zilt::tools
