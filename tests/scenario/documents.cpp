// Receipt documents written as PostScript and made into PDF and PNG by
// ghostscript; the bar code's bars come from libzint.
#include "documents.h"

#include "cups_harness.h"

#include <zint.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace zs {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kBarHeight = 9;      // bar code height, mm

// "%.3f" of a number, for PostScript.
std::string n(double v)
{
    char s[32];
    std::snprintf(s, sizeof s, "%.3f", v);
    return s;
}

// PostScript string literal.
std::string ps_string(const std::string &text)
{
    // An unescaped parenthesis or backslash could change where the literal ends or what it
    // contains, so "a(b" becomes "(a\(b)".
    std::string s = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            s += '\\';
        s += c;
    }
    return s + ")";
}

// PostScript that fills the bars of a Code 128 symbol of `text`, centred
// across the page, its top `top_mm` below the page's top.
std::string bar_code(const std::string &text, const receipt_layout &l, double top_mm)
{
    zint_symbol *symbol = ZBarcode_Create();
    if (symbol == nullptr)
        throw std::runtime_error("libzint: no memory");
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;
    int rc = ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char *>(text.data()),
                                               static_cast<int>(text.size()), 0);
    // Return codes below ZINT_ERROR are warnings and are accepted. The message is copied out
    // before the symbol that holds it is deleted.
    if (rc >= ZINT_ERROR || symbol->vector == nullptr || symbol->width <= 0) {
        std::string why = symbol->errtxt;
        ZBarcode_Delete(symbol);
        throw std::runtime_error("libzint cannot encode \"" + text + "\": " + why);
    }
    // Vector units per module: the symbol's vector width over its module count.
    double unit_mm = receipt_layout::kModule * symbol->width / symbol->vector->width;
    // This is the module count times 0.33 mm, whatever scale libzint used: with a vector twice as
    // wide as the module count, unit_mm is 0.165.
    double width_mm = symbol->vector->width * unit_mm;
    double left = (l.width_mm - width_mm) / 2;
    std::ostringstream ps;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r != nullptr; r = r->next) {
        if (r->colour != -1 && r->colour != 7)
            continue;  // white rectangles
        // Only x and width come from libzint; the top and height are fixed, so every bar is 9 mm
        // tall.
        ps << n(left + r->x * unit_mm) << " " << n(top_mm) << " " << n(r->width * unit_mm) << " " << n(kBarHeight) << " box\n";
    }
    ZBarcode_Delete(symbol);
    return ps.str();
}

// One page of the receipt drawing.
std::string receipt_page(const receipt_layout &l, int page, const std::string &code)
{
    const double L = l.length_mm, W = l.width_mm;
    std::ostringstream ps;
    ps << "%%Page: " << page << " " << page << "\n";
    ps << "<< /PageSize [" << n(W * kPointsPerMm) << " " << n(L * kPointsPerMm) << "] >> setpagedevice\n";
    // The marks at the right edge, top and bottom.
    for (double top : {l.ink_top(), l.ink_bottom() - receipt_layout::kMarkHeight}) {
        // Left block, then right block; the notch is the paper left bare between them. On an 80 mm
        // page they start at 73 and 76.5 mm, leaving 75.5 to 76.5 white.
        ps << n(l.mark_left()) << " " << n(top) << " " << n(receipt_layout::kBlock) << " " << n(receipt_layout::kMarkHeight) << " box\n";
        ps << n(l.mark_notch_right()) << " " << n(top) << " " << n(receipt_layout::kBlock) << " " << n(receipt_layout::kMarkHeight) << " box\n";
    }
    ps << "/Helvetica-Bold 6 font 4 12.5 " << ps_string("ZILT CAFE") << " text\n";
    ps << "/Helvetica 3.5 font\n";
    int item = 0;
    double total = 0;
    // Stopping at L - 30 keeps the items above the total at L - 25. A 124 mm page gets 18 items,
    // the last at 94 mm; a page shorter than 47.5 mm gets none and a total of 0.00.
    for (double base = 17.5; base <= L - 30; base += 4.5) {
        ++item;
        // Prices cycle from 1.25 to 4.25 in steps of 0.50. These are exact in binary, so the total
        // equals the sum of the printed prices: 48.50 for 18 items.
        double price = 1.25 + (item % 7) * 0.5;
        total += price;
        char name[48], cost[16];
        std::snprintf(name, sizeof name, "Item %d.%02d", page, item);
        std::snprintf(cost, sizeof cost, "%.2f", price);
        ps << "4 " << n(base) << " " << ps_string(name) << " text\n";
        ps << n(W - 10) << " " << n(base) << " " << ps_string(cost) << " rtext\n";
    }
    char sum[32];
    std::snprintf(sum, sizeof sum, "%.2f", total);
    ps << "/Helvetica-Bold 4 font 4 " << n(L - 25) << " (TOTAL) text " << n(W - 10) << " " << n(L - 25) << " "
       << ps_string(sum) << " rtext\n";
    // The bars span L - 22 to L - 13, between the total and the THANK YOU baseline at L - 8.
    ps << bar_code(code, l, L - 22);
    ps << "/Helvetica 3.5 font " << n(W / 2) << " " << n(L - 8) << " (THANK YOU) ctext\n";
    ps << "showpage\n";
    return ps.str();
}

// The PostScript program of a receipt: helpers in millimetres from the
// top left corner, then the pages.
std::string receipt_ps(const receipt_layout &l, const std::string &code)
{
    std::ostringstream ps;
    ps << "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 " << static_cast<int>(l.width_mm * kPointsPerMm + 0.5) << " "
       << static_cast<int>(l.length_mm * kPointsPerMm + 0.5) << "\n%%Pages: " << l.pages << "\n%%EndComments\n";
    // PostScript measures upwards from the bottom left, so each helper subtracts from L. box also
    // subtracts the height, because rectfill starts at the lower edge; text takes a baseline, and
    // rtext and ctext step back by the full or half string width.
    ps << "/mm { 72 mul 25.4 div } bind def\n/L " << n(l.length_mm) << " def\n"
       << "/box { /h exch def /w exch def /t exch def /x exch def x mm L t sub h sub mm w mm h mm rectfill } bind def\n"
       << "/font { exch findfont exch mm scalefont setfont } bind def\n"
       << "/text { 3 1 roll L exch sub mm exch mm exch moveto show } bind def\n"
       << "/rtext { 3 1 roll L exch sub mm exch mm exch moveto dup stringwidth pop neg 0 rmoveto show } bind def\n"
       << "/ctext { 3 1 roll L exch sub mm exch mm exch moveto dup stringwidth pop 2 div neg 0 rmoveto show } bind def\n"
       << "%%EndProlog\n";
    for (int page = 1; page <= l.pages; ++page)
        ps << receipt_page(l, page, code);
    ps << "%%EOF\n";
    return ps.str();
}

// Name of a document file: "receipt-80x124" and the like.
std::string stem(const receipt_layout &l)
{
    char s[64];
    // The page count is part of the name, as in "receipt-80x124-1p", which keeps one-page and
    // multi-page documents of the same size apart.
    std::snprintf(s, sizeof s, "receipt-%gx%g-%dp", l.width_mm, l.length_mm, l.pages);
    return s;
}

// Run ghostscript on a PostScript file.
void ghostscript(const std::vector<std::string> &device_args, const std::string &ps)
{
    std::vector<std::string> argv = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE"};
    // Device options must precede the input file, since ghostscript handles its arguments in
    // order.
    argv.insert(argv.end(), device_args.begin(), device_args.end());
    argv.push_back(ps);
    zc::ran r = zc::run(argv);
    if (r.status != 0)
        throw std::runtime_error("ghostscript failed on " + ps + ": " + r.out + r.err);
}

}  // namespace

document receipt_pdf(const std::string &dir, double width_mm, double length_mm, int pages)
{
    document d;
    d.layout = {width_mm, length_mm, pages};
    d.bar_code = "ZILT " + std::to_string(static_cast<int>(length_mm));
    std::string base = dir + "/" + stem(d.layout);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // ghostscript opens it.
    std::ofstream(base + ".ps") << receipt_ps(d.layout, d.bar_code);
    d.path = base + ".pdf";
    ghostscript({"-sDEVICE=pdfwrite", "-sOutputFile=" + d.path}, base + ".ps");
    return d;
}

// Always one page, because the output name has no page number pattern. At 203 pixels per inch an
// 80 mm width comes to about 639 pixels.
document receipt_png(const std::string &dir, double width_mm, double length_mm)
{
    document d;
    d.kind = doc_kind::png;
    d.layout = {width_mm, length_mm, 1};
    d.bar_code = "ZILT " + std::to_string(static_cast<int>(length_mm));
    std::string base = dir + "/" + stem(d.layout);
    std::ofstream(base + ".ps") << receipt_ps(d.layout, d.bar_code);
    d.path = base + ".png";
    ghostscript({"-sDEVICE=pngmono", "-r203", "-sOutputFile=" + d.path}, base + ".ps");
    return d;
}

// No layout or bar code is filled in, so the layout keeps its defaults and bar_code stays empty.
// Item i costs i.50, and TOTAL carries no amount; zero lines leaves just the heading and footer.
document text_receipt(const std::string &dir, int lines)
{
    document d;
    d.kind = doc_kind::text;
    d.path = dir + "/receipt.txt";
    std::ofstream out(d.path);
    out << "ZILT CAFE\n\n";
    for (int i = 1; i <= lines; ++i)
        out << "Item " << i << "          " << i << ".50\n";
    out << "\nTOTAL\nTHANK YOU\n";
    return d;
}

document blank_text(const std::string &dir)
{
    document d;
    d.kind = doc_kind::blank_text;
    d.path = dir + "/blank.txt";
    // A single newline gives a file that is not zero bytes long yet holds no visible text.
    std::ofstream(d.path) << "\n";
    return d;
}

}  // namespace zs
