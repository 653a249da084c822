// Measures of the paper on the decoder's pictures.
#include "paper.h"

#include <zbar.h>

#include <algorithm>
#include <cstdio>

namespace zs {

namespace {

// Does no bounds check on y: callers pass their range through clamp first, so the pointer stays
// inside the picture.
bool row_inked(const zilt::render::Picture &pic, int y)
{
    const uint8_t *row = pic.ink.data() + static_cast<size_t>(y) * pic.width;
    return std::find(row, row + pic.width, 1) != row + pic.width;
}

// Only raises the top and lowers the bottom, so a range wholly outside the picture comes back with
// bottom at or above top: {120, 130} on a picture 100 rows high becomes {120, 100}. The loops over
// rows then run zero times, and bar_codes tests for it by height.
rows clamp(const zilt::render::Picture &pic, rows r)
{
    return {std::max(r.top, 0), std::min(r.bottom, pic.height)};
}

}  // namespace

std::optional<rows> ink_rows(const zilt::render::Picture &pic, rows within)
{
    within = clamp(pic, within);
    // -1 means no inked row met yet; row 0 is a valid first row.
    int first = -1, last = -1;
    for (int y = within.top; y < within.bottom; ++y)
        if (row_inked(pic, y)) {
            if (first < 0)
                first = y;
            last = y;
        }
    if (first < 0)
        return std::nullopt;
    // One past the last inked row, so that height() counts rows: ink in rows 5 to 9 gives {5, 10},
    // height 5.
    return rows{first, last + 1};
}

std::vector<rows> ink_bands(const zilt::render::Picture &pic, rows within)
{
    within = clamp(pic, within);
    std::vector<rows> bands;
    for (int y = within.top; y < within.bottom; ++y) {
        if (!row_inked(pic, y))
            continue;
        // The last band grows only if it ended right at this row. Inked rows 3, 4 and 7 give {3,
        // 5} and {7, 8}.
        if (!bands.empty() && bands.back().bottom == y)
            bands.back().bottom = y + 1;
        else
            bands.push_back({y, y + 1});
    }
    return bands;
}

std::vector<columns> ink_columns(const zilt::render::Picture &pic, rows band)
{
    band = clamp(pic, band);
    std::vector<columns> runs;
    for (int x = 0; x < pic.width; ++x) {
        bool inked = false;
        // One inked dot settles the column, so the scan down stops there.
        for (int y = band.top; y < band.bottom && !inked; ++y)
            inked = pic.at(x, y) != 0;
        if (!inked)
            continue;
        if (!runs.empty() && runs.back().right == x)
            runs.back().right = x + 1;
        else
            runs.push_back({x, x + 1});
    }
    return runs;
}

std::vector<int> cut_rows(const zilt::render::Picture &pic)
{
    std::vector<int> cuts;
    for (const zilt::render::Mark &m : pic.marks)
        if (m.kind == zilt::render::MarkKind::FullCut || m.kind == zilt::render::MarkKind::PartialCut)
            cuts.push_back(m.y);
    // pieces() walks the cuts from the top of the strip down and needs them ascending.
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

// A piece without ink reports its whole height both before and after the ink, so the two must not
// be added up for it.
double piece::white_before_mm() const { return ink ? mm(ink->top - paper.top) : mm(paper.height()); }
double piece::white_after_mm() const { return ink ? mm(paper.bottom - ink->bottom) : mm(paper.height()); }
double piece::ink_length_mm() const { return ink ? mm(ink->height()) : 0; }

std::vector<piece> pieces(const zilt::render::Picture &pic, int cutter_rows)
{
    std::vector<piece> out;
    int top = 0;
    for (int cut : cut_rows(pic)) {
        // A cut closer to the start of the strip than the blade's distance would land above row 0.
        // With 120 cutter rows, a cut at row 100 is held at 0 and gives an empty piece without
        // ink.
        cut = std::max(cut - cutter_rows, top);
        rows paper{top, cut};
        out.push_back({paper, ink_rows(pic, paper), true});
        top = cut;
    }
    // Paper fed after the last cut stays in the printer unless it holds ink.
    rows rest{top, pic.height};
    // With no cuts at all the whole strip is returned even when blank, so the result always has at
    // least one piece.
    std::optional<rows> ink = ink_rows(pic, rest);
    if (out.empty() || ink)
        out.push_back({rest, ink, false});
    return out;
}

std::optional<notched_mark> find_notched_mark(const zilt::render::Picture &pic, rows band)
{
    std::vector<columns> runs = ink_columns(pic, band);
    if (runs.size() < 2)
        return std::nullopt;
    // Runs come in order from left to right, so the last two are the rightmost. Runs {400, 440}
    // and {450, 490} give a notch of 10 dots, about 1.25 mm.
    const columns &left = runs[runs.size() - 2], &right = runs.back();
    std::optional<rows> ink = ink_rows(pic, band);
    notched_mark m;
    m.left_mm = mm(left.left);
    m.notch_left_mm = mm(left.right);
    m.notch_right_mm = mm(right.left);
    m.right_mm = mm(right.right);
    // Top and height are taken from all ink in the band, not just the two blocks, so the band
    // should hold nothing taller than the mark. Reading ink untested relies on two runs of columns
    // implying an inked row.
    m.top_mm = mm(ink->top);
    m.height_mm = mm(ink->height());
    return m;
}

std::vector<std::string> bar_codes(const zilt::render::Picture &pic, rows band)
{
    band = clamp(pic, band);
    std::vector<std::string> found;
    if (band.height() <= 0)
        return found;
    using namespace zbar;  // the C interface, in a namespace when included from C++
    // Grey levels, ink dark, with a white margin the scanner needs around a symbol.
    const int margin = 40, w = pic.width + 2 * margin, h = band.height() + 2 * margin;
    std::vector<uint8_t> grey(static_cast<size_t>(w) * h, 255);
    for (int y = band.top; y < band.bottom; ++y)
        for (int x = 0; x < pic.width; ++x)
            if (pic.at(x, y))
                grey[static_cast<size_t>(y - band.top + margin) * w + x + margin] = 0;
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    // ZBAR_NONE as the symbology applies the setting to all of them.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(w), static_cast<unsigned>(h));
    // With no cleanup handler the image only borrows the pixels; grey must stay alive and
    // unresized until the scan is done.
    zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
    if (zbar_scan_image(scanner, image) > 0)
        for (const zbar_symbol_t *s = zbar_image_first_symbol(image); s != nullptr; s = zbar_symbol_next(s))
            found.push_back(std::string(zbar_get_symbol_name(zbar_symbol_get_type(s))) + ":" + zbar_symbol_get_data(s));
    // The symbols go with the image, which is why their text was copied into strings above.
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}

std::vector<beep> beeps(const zilt::render::Result &r)
{
    std::vector<beep> out;
    for (const zilt::render::Command &c : commands(r, "ESC ( A beep ")) {
        beep b;
        // A command counts only if all three numbers parse; one with another wording is skipped
        // silently.
        if (std::sscanf(c.text.c_str(), "ESC ( A beep %d times, on %d off %d", &b.times, &b.on, &b.off) == 3)
            out.push_back(b);
    }
    return out;
}

std::vector<int> densities(const zilt::render::Result &r)
{
    std::vector<int> out;
    for (const zilt::render::Command &c : commands(r, "GS ( K print density ")) {
        int level = 0;
        if (std::sscanf(c.text.c_str(), "GS ( K print density %d", &level) == 1)
            out.push_back(level);
    }
    return out;
}

std::vector<zilt::render::Command> commands(const zilt::render::Result &r, const std::string &prefix)
{
    std::vector<zilt::render::Command> out;
    // Text shorter than the prefix does not match, and an empty prefix matches each command.
    for (const zilt::render::Command &c : r.commands)
        if (c.text.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c);
    return out;
}

}  // namespace zs
