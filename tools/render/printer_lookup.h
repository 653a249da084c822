// The printer a stream is meant for, from the model catalogue.
#pragma once

#include "decode.h"

#include <string>

namespace zilt::render {

// Fill width, class and raster form from a catalogue model named by identity
// ("DOVREK GX12"), maker word and model name ("ZILT GX12") or model name
// ("GX12"), or from the *ModelName of a PPD file when ppd_path is not empty.
bool printer_from_model(const std::string &identity, const std::string &ppd_path, Printer &printer, std::string *why);

} // namespace zilt::render
