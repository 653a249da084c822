// Bar codes and two-dimensional symbols as the printer draws them from the
// data it was sent, encoded with libzint.
#pragma once

#include "paper.h"

#include <string>

namespace zilt::render {

// A symbol drawn, or why the printer would not print it.
struct Symbol {
    bool ok = false;
    Bitmap bars;          // 1: a dark module dot
    std::string hri;      // the human-readable characters of a bar code
    std::string note;     // why it was not printed, or how it was read
};

// GS k bar code system m (0 to 6, 65 to 73) with its data as sent, `module`
// dots a narrow module (GS w) and `height` dots high (GS h).
Symbol bar_code(int m, const std::string &data, int module, int height);

// A QR symbol: model 49 or 50, `module` dots a module, error level 48 to 51.
Symbol qr_symbol(const std::string &data, int model, int module, int level);

// PDF417 settings as the GS ( k commands leave them.
struct Pdf417 {
    int columns = 0, rows = 0;   // 0: the printer chooses
    int module = 3;              // dots
    int row_height = 3;          // modules
    int ecc_mode = 49, ecc = 1;  // 48: level 48 + n; 49: ratio n x 10 %
    bool truncated = false;
};
Symbol pdf417_symbol(const std::string &data, const Pdf417 &settings);

// Name of a bar code system in the listing ("EAN13").
const char *bar_code_name(int m);

} // namespace zilt::render
