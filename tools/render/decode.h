// Decoder of zilt printer streams: lists the commands of an ESC/POS or TSPL
// stream and lays out what the printer would put on paper.
//
// Used by zilt-render, the round-trip tests and the fuzzers, so that all of
// them read printer output with the same code.
#pragma once

#include "paper.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zilt::render {

enum class StreamKind { Auto, Receipt, Label };

// What the printer is: width of the paper, command language, raster form.
struct Printer {
    int width_dots = 0;            // 0: widest raster seen in the stream, at least 384
    StreamKind kind = StreamKind::Auto;
    bool control_board = false;    // GX12/GX19: GS W + ESC * b raster form
    uint32_t model_id = 0;         // catalogue model id, for model-dependent command forms
};

// One command of the stream, as listed by --list.
struct Command {
    size_t offset = 0;
    size_t length = 0;
    std::string text;              // "GS v 0  m=0 72 bytes x 24 rows", "ESC J 255", "SIZE 72 mm, 30 mm"
    bool unknown = false;          // bytes the decoder does not know, listed as they are
};

enum class MarkKind { FullCut, PartialCut, Action };

// Something the printer does besides putting dots on paper, at a paper row.
struct Mark {
    int y = 0;
    MarkKind kind = MarkKind::Action;
    std::string label;             // "DRAWER 0", "BEEP 3", "LOGO 00", "SPEED 5", ...
    int box_width = 0, box_height = 0;  // NV logo placeholder, dots
    int box_x = 0;
};

// A picture of paper. Its dots come from `ink` (one byte per dot, 1 where
// the printer puts ink) when that is filled, else from the sheet the decoder
// laid out, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink;
    std::vector<Mark> marks;
    std::shared_ptr<const Sheet> sheet;

    uint8_t at(int x, int y) const { return ink[static_cast<size_t>(y) * width + x]; }
    // Dots of row y, `width` bytes.
    void row(int y, uint8_t *out) const;
};

struct Result {
    StreamKind kind = StreamKind::Receipt;
    std::vector<Command> commands;
    std::vector<Picture> pictures;   // receipt: one strip; label: one per PRINT
    std::vector<std::string> warnings;  // a font that could not be read, ...
    bool ok = true;
    size_t error_offset = 0;
    std::string error;               // "offset 12: GS v 0: image data truncated (need 1728 bytes, 100 left)"
};

// Stated size of the box drawn for a logo printed from NV memory that the
// stream did not define.
constexpr int kLogoBoxWidth = 256;
constexpr int kLogoBoxHeight = 96;
// Dots per millimetre of paper (203 dpi).
constexpr double kDotsPerMm = 8.0;

// How much of the picture the decoder fills in.
enum class Ink { Dense, Rows };

// Decode a whole stream. Never throws on malformed input: a truncated or
// malformed command ends decoding with ok = false and the offending offset.
// Ink::Dense fills every picture's `ink` (up to a bound of dots, past which
// decoding fails); Ink::Rows leaves it empty, and the picture's rows are made
// from its sheet when asked for, in memory that does not grow with the paper.
Result decode(const uint8_t *data, size_t size, const Printer &printer, Ink ink = Ink::Dense);

// True when the stream reads as TSPL text rather than ESC/POS.
bool looks_like_tspl(const uint8_t *data, size_t size);

// Write a picture as a PNG, row by row: ink black, cuts as dashed red lines,
// marks as blue labels in a grey margin; a picture without marks as 1-bit
// grey. Returns false with errno-style text in *why on failure.
bool write_png(const Picture &pic, const std::string &path, std::string *why);

} // namespace zilt::render
