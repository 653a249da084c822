// Real documents for the scenario suite, made as a shop's software makes
// them: PostScript written here and turned into PDF by ghostscript, a plain
// text file, and a PNG picture rendered by ghostscript.
//
// A receipt document carries a shop name, items with prices, a total, a
// Code 128 bar code (from libzint) and "THANK YOU", and two marks at its
// right edge: one at the very top, one at the very bottom, so the first and
// the last ink of the document are known to the tenth of a millimetre. Each
// mark is two black blocks parted by a white notch; where the notch and the
// block right of it land on paper tells how the width was treated.
#pragma once

#include <string>

namespace zs {

// Where the ink of a receipt document lies, in millimetres from its top
// left corner.
struct receipt_layout {
    double width_mm = 80;
    double length_mm = 124;
    int pages = 1;

    static constexpr double kMarkHeight = 3;      // each mark's height
    static constexpr double kEdge = 2;            // white above the top mark and below the bottom mark
    static constexpr double kMarkRightGap = 1;    // white right of the marks
    static constexpr double kBlock = 2.5;         // width of each block of a mark
    static constexpr double kNotch = 1;           // white between the two blocks
    static constexpr double kModule = 0.33;       // bar code module width

    double ink_top() const { return kEdge; }
    double ink_bottom() const { return length_mm - kEdge; }
    double ink_length() const { return ink_bottom() - ink_top(); }
    // The mark's columns: left block [left, notch_left), notch, right block [notch_right, right).
    double mark_right() const { return width_mm - kMarkRightGap; }
    double mark_notch_right() const { return mark_right() - kBlock; }
    double mark_notch_left() const { return mark_notch_right() - kNotch; }
    double mark_left() const { return mark_notch_left() - kBlock; }
};

enum class doc_kind { receipt_pdf, text, png, blank_text };

// One document on disk.
struct document {
    doc_kind kind = doc_kind::receipt_pdf;
    receipt_layout layout;       // receipt_pdf and png
    std::string path;
    std::string bar_code;        // the bar code's text
};

// A receipt PDF of the given size (an A4 page is a 210 x 297 receipt too),
// with `pages` pages of the same drawing, written into `dir`.
document receipt_pdf(const std::string &dir, double width_mm, double length_mm, int pages = 1);
// The receipt drawing as a 1-bit PNG at 203 pixels per inch.
document receipt_png(const std::string &dir, double width_mm, double length_mm);
// A short plain-text receipt of `lines` lines.
document text_receipt(const std::string &dir, int lines);
// A text file of one empty line: a job with nothing to print.
document blank_text(const std::string &dir);

}  // namespace zs
