// What a person looks at on the paper, measured on the decoder's picture
// of a printer stream: millimetres of white before and after the ink, the
// length printed, where a notched mark landed, cuts, the pieces of paper
// that come apart, beeps and the density sent. Receipts are one strip of
// paper parted by cuts; labels are one picture each, and the same measures
// apply to a label's picture.
#pragma once

#include "decode.h"

#include <optional>
#include <string>
#include <vector>

namespace zs {

constexpr double kDotsPerMm = 203.0 / 25.4;
inline double mm(double dots) { return dots / kDotsPerMm; }

// Rows [top, bottom) of a picture.
struct rows {
    int top = 0, bottom = 0;
    int height() const { return bottom - top; }
};

// Columns [left, right) that hold ink.
struct columns {
    int left = 0, right = 0;
};

// First and one past the last row with ink within `within`; empty when the
// rows hold no ink.
std::optional<rows> ink_rows(const zilt::render::Picture &pic, rows within);
// Runs of consecutive rows with ink within `within`: lines of text, bars, marks.
std::vector<rows> ink_bands(const zilt::render::Picture &pic, rows within);
// Runs of consecutive columns that hold ink in any of the rows.
std::vector<columns> ink_columns(const zilt::render::Picture &pic, rows band);

// Paper rows under the print line when a cut, full or partial, was sent; in paper order.
std::vector<int> cut_rows(const zilt::render::Picture &pic);

// A piece of paper that comes off the printer: from the top of the strip or
// a cut to the next cut, or to the end of the paper fed. The decoder marks a
// cut at the paper row under the print line when it is sent; the blade sits
// `cutter_rows` rows further up the paper path, so that is where the paper
// parts. With 0 the pieces are what was fed between two cut commands.
struct piece {
    rows paper;                  // the whole piece
    std::optional<rows> ink;     // where its ink lies
    bool cut_below = false;      // ends in a cut (else: the end of the paper fed)
    double white_before_mm() const;  // paper before the first inked row
    double white_after_mm() const;   // paper after the last inked row
    double ink_length_mm() const;
};
std::vector<piece> pieces(const zilt::render::Picture &pic, int cutter_rows = 0);

// A mark of two blocks parted by a notch, as found in a band of rows.
struct notched_mark {
    double left_mm = 0, notch_left_mm = 0, notch_right_mm = 0, right_mm = 0;
    double top_mm = 0, height_mm = 0;
};
// The mark whose blocks are the two rightmost runs of ink in the band;
// empty when fewer than two runs lie in it.
std::optional<notched_mark> find_notched_mark(const zilt::render::Picture &pic, rows band);

// The bar codes a scanner reads off the rows of a picture (zbar), as
// "CODE-128:text".
std::vector<std::string> bar_codes(const zilt::render::Picture &pic, rows band);

// What the printer was told beside the dots, read from the command listing
// of the stream that was decoded.
struct beep {
    int times = 0, on = 0, off = 0;
};
std::vector<beep> beeps(const zilt::render::Result &r);
// Density levels sent (GS ( K), in stream order.
std::vector<int> densities(const zilt::render::Result &r);
// Commands of the listing whose text starts with `prefix`.
std::vector<zilt::render::Command> commands(const zilt::render::Result &r, const std::string &prefix);

}  // namespace zs
