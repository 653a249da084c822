// Label documents written as PostScript and made into PDF by ghostscript,
// and what a decoded label picture shows of them.
#include "labels.h"

#include "cups_harness.h"
#include "paper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zs {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

std::string n(double v)
{
    char s[32];
    std::snprintf(s, sizeof s, "%.3f", v);
    return s;
}

// The PostScript program of a label document: helpers in millimetres from
// the top left corner, then one page per label.
std::string label_ps(const label_layout &l)
{
    using L = label_layout;
    std::ostringstream ps;
    ps << "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 " << static_cast<int>(l.width_mm * kPointsPerMm + 0.5) << " "
       << static_cast<int>(l.height_mm * kPointsPerMm + 0.5) << "\n%%Pages: " << l.pages << "\n%%EndComments\n";
    ps << "/mm { 72 mul 25.4 div } bind def\n/H " << n(l.height_mm) << " def\n"
       << "/box { /h exch def /w exch def /t exch def /x exch def x mm H t sub h sub mm w mm h mm rectfill } bind def\n"
       << "%%EndProlog\n";
    for (int page = 1; page <= l.pages; ++page) {
        ps << "%%Page: " << page << " " << page << "\n";
        ps << "<< /PageSize [" << n(l.width_mm * kPointsPerMm) << " " << n(l.height_mm * kPointsPerMm) << "] >> setpagedevice\n";
        // The border as four bars, so its lines are exactly where the layout says.
        const double in = L::kBorderInset, line = L::kBorderLine, w = l.width_mm, h = l.height_mm;
        ps << n(in) << " " << n(in) << " " << n(w - 2 * in) << " " << n(line) << " box\n";
        ps << n(in) << " " << n(h - in - line) << " " << n(w - 2 * in) << " " << n(line) << " box\n";
        ps << n(in) << " " << n(in) << " " << n(line) << " " << n(h - 2 * in) << " box\n";
        ps << n(w - in - line) << " " << n(in) << " " << n(line) << " " << n(h - 2 * in) << " box\n";
        ps << n(L::kMarkLeft) << " " << n(L::kMarkTop) << " " << n(L::kMark) << " " << n(L::kMark) << " box\n";
        for (int bar = 0; bar < page; ++bar)
            ps << n(L::kTallyLeft + bar * L::kTallyPitch) << " " << n(L::kTallyTop) << " " << n(L::kTallyBar) << " "
               << n(L::kTallyHeight) << " box\n";
        const double size = std::min(6.0, w / 10);
        ps << "/Helvetica-Bold findfont " << n(size) << " mm scalefont setfont\n"
           << "(LABEL " << page << "/" << l.pages << ") dup stringwidth pop 2 div " << n(w / 2) << " mm exch sub "
           << n((h / 2 - size / 2)) << " mm moveto show\n";
        ps << "showpage\n";
    }
    ps << "%%EOF\n";
    return ps.str();
}

// Share of inked dots in the rectangle [x0, x1) x [y0, y1) mm of a picture;
// dots outside the picture count as white.
double ink_share(const zilt::render::Picture &pic, double x0, double y0, double x1, double y1)
{
    const int ax = static_cast<int>(std::lround(x0 * kDotsPerMm)), bx = static_cast<int>(std::lround(x1 * kDotsPerMm));
    const int ay = static_cast<int>(std::lround(y0 * kDotsPerMm)), by = static_cast<int>(std::lround(y1 * kDotsPerMm));
    long inked = 0, all = 0;
    for (int y = ay; y < by; ++y)
        for (int x = ax; x < bx; ++x) {
            ++all;
            if (x >= 0 && y >= 0 && x < pic.width && y < pic.height && pic.at(x, y))
                ++inked;
        }
    return all > 0 ? static_cast<double>(inked) / static_cast<double>(all) : 0.0;
}

}  // namespace

std::string label_pdf(const std::string &dir, const label_layout &layout)
{
    char stem[96];
    std::snprintf(stem, sizeof stem, "%s/label-%gx%g-%dp", dir.c_str(), layout.width_mm, layout.height_mm, layout.pages);
    const std::string ps = std::string(stem) + ".ps", pdf = std::string(stem) + ".pdf";
    std::ofstream(ps) << label_ps(layout);
    zc::ran r = zc::run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, ps});
    if (r.status != 0)
        throw std::runtime_error("ghostscript failed on " + ps + ": " + r.out + r.err);
    return pdf;
}

label_seen look_at_label(const zilt::render::Picture &pic, const label_layout &layout, const placement &where)
{
    using L = label_layout;
    const double W = mm(pic.width), H = mm(pic.height);
    // A rectangle of the page, in picture millimetres after the placement.
    auto placed = [&](double x0, double y0, double x1, double y1, bool turned) {
        x0 += where.dx_mm, x1 += where.dx_mm, y0 += where.dy_mm, y1 += where.dy_mm;
        if (turned)
            return std::array<double, 4>{W - x1, H - y1, W - x0, H - y0};
        return std::array<double, 4>{x0, y0, x1, y1};
    };
    // Half a millimetre in from each side, so that edges a dot off still count.
    auto solid = [&](std::array<double, 4> r) { return ink_share(pic, r[0] + 0.5, r[1] + 0.5, r[2] - 0.5, r[3] - 0.5) > 0.95; };
    auto inked = [&](std::array<double, 4> r) { return ink_share(pic, r[0] + 0.5, r[1] + 0.5, r[2] - 0.5, r[3] - 0.5) > 0.05; };

    label_seen seen;
    const double m0 = L::kMarkLeft, m1 = L::kMarkLeft + L::kMark;
    seen.mark = solid(placed(m0, L::kMarkTop, m1, L::kMarkTop + L::kMark, where.turned));
    seen.mark_elsewhere = inked(placed(m0, L::kMarkTop, m1, L::kMarkTop + L::kMark, !where.turned));
    // The tally: runs of ink along the middle of the bars, between the mark and the page's middle.
    const auto band = placed(L::kTallyLeft - 1, L::kTallyTop + 1, layout.width_mm / 2, L::kTallyTop + L::kTallyHeight - 1, where.turned);
    const int top = static_cast<int>(std::lround(band[1] * kDotsPerMm)), bottom = static_cast<int>(std::lround(band[3] * kDotsPerMm));
    const int left = static_cast<int>(std::lround(band[0] * kDotsPerMm)), right = static_cast<int>(std::lround(band[2] * kDotsPerMm));
    for (const columns &c : ink_columns(pic, {top, bottom}))
        if (c.left >= left && c.right <= right)
            ++seen.page;
    const double in = L::kBorderInset, line = L::kBorderLine;
    seen.left_border = inked(placed(in - 0.4, 20, in + line + 0.4, 30, where.turned));
    seen.top_border = inked(placed(20, in - 0.4, 30, in + line + 0.4, where.turned));
    return seen;
}

}  // namespace zs
