// The ESC/POS side of the decoder: receipt printers and control boards.
#pragma once

#include "decode.h"

#include <string>

namespace zilt::render {

// Longest strip of paper laid out, in dots: more than a roll of 80 m.
constexpr long kMaxPaperRows = 1L << 20;
// Most bytes of drawing kept for one stream: a hostile stream must not make
// the decoder take gigabytes.
constexpr size_t kMaxSheetBytes = 256u << 20;
// Most dots of all pictures together when they are filled in whole.
constexpr uint64_t kMaxPictureDots = 1ULL << 28;

// A message of the listing or of an error, printf-style with up to four
// whole numbers.
std::string fmt(const char *f, long a = 0, long b = 0, long c = 0, long d = 0);

// Decode an ESC/POS stream onto one sheet: res.pictures gets one picture
// (its sheet laid out, `ink` left empty).
void decode_escpos(const uint8_t *data, size_t size, const Printer &printer, Result &res);

// Decode a TSPL stream: one picture per label printed.
void decode_tspl(const uint8_t *data, size_t size, Result &res);

// Whether a model sends the page-mode area with a zero byte before its numbers.
bool pads_page_area(uint32_t model_id);

} // namespace zilt::render
