// Label documents for the scenario suite, made as a seller's software makes
// them: PostScript written here and turned into PDF by ghostscript, one
// label per page. Each page has a thin border inset from its edges,
// "LABEL n/N" across its middle, a solid square mark near its top left
// corner and, right of the mark, n bars that tell the page number; so a
// label's picture says which page it is, where the page landed on the label
// and which way up it was printed.
#pragma once

#include "decode.h"

#include <string>

namespace zs {

// Where the ink of a label page lies, in millimetres from its top left corner.
struct label_layout {
    double width_mm = 100, height_mm = 150;
    int pages = 1;

    static constexpr double kBorderInset = 1.5;   // the border's outer edge from the page's edges
    static constexpr double kBorderLine = 0.6;
    static constexpr double kMarkLeft = 5, kMarkTop = 5, kMark = 6;  // the square mark
    static constexpr double kTallyLeft = 14, kTallyTop = 6, kTallyHeight = 4;  // the page-number bars
    static constexpr double kTallyBar = 1.5, kTallyPitch = 3;
};

// A label PDF of `pages` pages of the given size, written into `dir`.
std::string label_pdf(const std::string &dir, const label_layout &layout);

// How a label page was put on a label's picture: moved right and down by
// (dx, dy) millimetres, and turned by 180 degrees about the label's centre.
struct placement {
    double dx_mm = 0, dy_mm = 0;
    bool turned = false;
};

// What a label's picture shows of a page of `layout`.
struct label_seen {
    bool mark = false;          // the square mark, solid, where the placement puts it
    bool mark_elsewhere = false;  // ink where the mark would be with the turn undone
    int page = 0;               // the bars right of the mark
    bool left_border = false, top_border = false;  // border lines where the placement puts them
};
label_seen look_at_label(const zilt::render::Picture &pic, const label_layout &layout, const placement &where);

}  // namespace zs
