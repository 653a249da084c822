// Writes the PPD compiler source zilt.drv for every printer of the catalogue.
//
// One PPD per catalogue identity: its ModelName is the identity the filter
// looks up, its media fit the print head, and it offers the options the
// filter reads for the model's command set. Receipt printers (ESC/POS) get
// roll sizes, feeds, cuts, logo, beeper and drawers as far as the model has
// them; label printers (TSPL) get the label sizes and label adjustments.
#include "model_table.hpp"

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace zilt;

namespace {

constexpr double DPI = 203.0;
constexpr double MM = 72.0 / 25.4; // points per millimetre

struct choice {
    std::string name;
    std::string text;
};

struct option {
    const char *keyword;
    const char *text;
    std::vector<choice> choices;
    std::string fallback; // default choice name
    bool boolean = false;
};

struct group {
    const char *name;
    std::vector<option> options;
};

// What a PPD needs to know about one printer.
struct printer {
    const zilt_printer_model_brief *row;
    const model_profile *profile;
    bool label;         // takes TSPL only: the filter's label path
    double width_mm;    // print head width
};

// The label sizes the printer's SIZE command knows, by index.
struct label_size {
    int w, h; // mm
};
constexpr label_size label_sizes[] = {{100, 100}, {100, 113}, {100, 149}, {100, 150}, {100, 170}, {100, 180}, {100, 190},
                                      {100, 201}, {100, 203}, {100, 250}, {100, 280}, {100, 290}, {105, 80}};

constexpr int receipt_lengths[] = {100, 150, 200, 297};
constexpr int long_receipt = 3000; // mm
constexpr int default_receipt = 297;
constexpr int label_lengths[] = {30, 40, 50, 60, 80, 100}; // for heads narrower than the label sizes

// A PostScript number for a size in points.
std::string num(double v)
{
    char s[32];
    std::snprintf(s, sizeof s, "%.2f", v);
    return s;
}

// A length in millimetres as a choice text: "2.5 mm".
std::string mm_text(double mm)
{
    char s[32];
    std::snprintf(s, sizeof s, "%g mm", std::round(mm * 10) / 10);
    return s;
}

// Choices n for n in values, with texts from a function of n.
template <class Text>
std::vector<choice> numbered(std::initializer_list<int> values, Text text)
{
    std::vector<choice> out;
    for (int v : values)
        out.push_back({std::to_string(v), text(v)});
    return out;
}

// The text of a numbered printer setting.
std::string level(int v) { return "Level " + std::to_string(v); }

// Paper fed at the document end for a FormfeedLength value, in millimetres
// at 8 dot rows per millimetre, as the filter computes it.
double feed_mm(int n, float motion_v)
{
    long rows = static_cast<long>(static_cast<long>(n * 10 / 2) / static_cast<double>(motion_v)) / 2;
    return rows / 8.0;
}

// Paper fed before the cut for a CutPaperLength value, in millimetres.
double cut_feed_mm(int n, float motion_v)
{
    long rows = static_cast<long>(static_cast<long>(n * 10) / static_cast<double>(motion_v)) / 4;
    return rows / 8.0;
}

// FormfeedLength and CutPaperLength values offered.
const std::initializer_list<int> lengths = {0, 1, 2, 3, 4, 5, 6, 8, 10};

// The options of a receipt printer, as far as its mechanism has them.
std::vector<group> receipt_groups(const printer &p)
{
    const model_profile &m = *p.profile;
    std::vector<group> groups;
    groups.push_back({"General/General",
                      {{"speed", "Print Speed", {{"-1", "Printer Setting"}}, "-1"},
                       {"density", "Print Density", {{"-1", "Printer Setting"}}, "-1"}}});
    for (int v = 1; v <= 9; ++v)
        groups.back().options[0].choices.push_back({std::to_string(v), level(v)});
    for (int v = 1; v <= 8; ++v)
        groups.back().options[1].choices.push_back({std::to_string(v), level(v)});

    std::vector<choice> formfeed = {{"0", "Nothing"}, {"1", "Feed Paper"}};
    if (m.cut) {
        formfeed.push_back({"2", "Feed and Cut"});
        formfeed.push_back({"3", "Cut Every Page"});
    }
    group paper{"Paper/Paper Handling",
                {{"Formfeed", "At Document End", formfeed, m.cut ? "2" : "1"},
                 {"FormfeedLength", "Feed Length",
                  numbered(lengths, [&](int n) { return n == 0 ? std::string("None") : mm_text(feed_mm(n, m.motion_v)); }), "0"},
                 {"fwdfeed", "Extra Feed at Document End",
                  numbered({0, 24, 40, 80, 160, 240}, [](int n) { return n == 0 ? std::string("None") : mm_text(n / 8.0); }), "0"},
                 {"backfeed", "Back Feed",
                  numbered({0, 8, 16, 24, 40}, [](int n) { return n == 0 ? std::string("None") : mm_text(n / 8.0); }), "0"},
                 {"pagemode", "Keep Blank Lines at Page End", {{"False", "No"}, {"True", "Yes"}}, "False", true},
                 {"ticketmode", "Ticket Mode", {{"False", "Off"}, {"True", "On"}}, "False", true}}};
    if (m.cut)
        paper.options.insert(paper.options.begin() + 2,
                             {"CutPaperLength", "Extra Feed Before Cut",
                              numbered(lengths, [&](int n) { return n == 0 ? std::string("None") : mm_text(cut_feed_mm(n, m.motion_v)); }), "0"});
    groups.push_back(paper);

    const std::vector<choice> when = {{"0", "Never"}, {"1", "At Document Start"}, {"2", "At Document End"}};
    groups.push_back({"Logo/Stored Logo",
                      {{"PrintLogo", "Print Stored Logo", when, "0"},
                       {"Logo", "Logo Number", numbered({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, [](int n) { return "Logo " + std::to_string(n); }), "0"},
                       {"LogoAlign", "Logo Alignment", {{"1", "Left"}, {"2", "Center"}, {"3", "Right"}}, "2"}}});
    if (m.beep) {
        auto nine = [](auto text) { return numbered({1, 2, 3, 4, 5, 6, 7, 8, 9}, text); };
        groups.push_back({"Beeper/Beeper",
                          {{"BeepControl", "Beep", when, "0"},
                           {"BeepDuration", "Beep Duration", nine(level), "3"},
                           {"Beepinterval", "Beep Interval", nine(level), "3"},
                           {"BeepRepeat", "Number of Beeps", nine([](int n) { return n == 1 ? std::string("1 Beep") : std::to_string(n) + " Beeps"; }), "1"}}});
    }
    if (m.drawer) {
        groups.push_back({"CashDrawer/Cash Drawer",
                          {{"drawer1", "Cash Drawer 1", when, "0"}, {"drawer2", "Cash Drawer 2", when, "0"}}});
    }
    return groups;
}

// The options of a label printer: label size, shifts, density, rotation.
std::vector<group> label_groups(const printer &p)
{
    option size{"PageStandard", "Label Size Setting", {{"-1", "Printer Setting"}}, "-1"};
    for (size_t i = 0; i < std::size(label_sizes); ++i)
        if (label_sizes[i].w <= p.width_mm)
            size.choices.push_back({std::to_string(i), std::to_string(label_sizes[i].w) + " x " + std::to_string(label_sizes[i].h) + " mm"});
    auto offset = [](int n) { return n < 0 ? std::string("Printer Setting") : mm_text(n); };
    auto hori = [](int n) {
        return n == 0 ? std::string("None") : n > 0 ? "Move Right " + mm_text(n) : "Crop Left " + mm_text(-n);
    };
    auto vert = [](int n) {
        return n == 0 ? std::string("None") : n > 0 ? "Move Down " + mm_text(n) : "Crop Top " + mm_text(-n);
    };
    const std::initializer_list<int> shifts = {-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5};
    group g{"Label/Label",
            {{"HoriLength", "Horizontal Shift", numbered(shifts, hori), "0"},
             {"VertLength", "Vertical Shift", numbered(shifts, vert), "0"},
             {"HoriOffset", "Horizontal Offset", numbered({-1, 0, 1, 2, 3, 4, 5}, offset), "-1"},
             {"VertOffset", "Vertical Offset", numbered({-1, 0, 1, 2, 3, 4, 5}, offset), "-1"},
             {"SetDensity", "Print Density", {{"-1", "Printer Setting"}}, "-1"},
             {"PrintRotate", "Orientation", {{"0", "Normal"}, {"1", "Turned 180 Degrees"}}, "0"}}};
    for (int v = 0; v <= 15; ++v)
        g.options[4].choices.push_back({std::to_string(v), level(v)});
    if (size.choices.size() > 1)
        g.options.insert(g.options.begin(), size);
    return {g};
}

// One PageSize entry, the page exactly w x h points.
void media(std::FILE *out, bool is_default, const std::string &name, const std::string &text, double w, double h)
{
    std::string code = "<</PageSize[" + num(w) + " " + num(h) + "]/ImagingBBox null>>setpagedevice";
    std::fprintf(out, "  %sCustomMedia \"%s/%s\" %s %s 0 0 0 0 \"%s\" \"%s\"\n", is_default ? "*" : "", name.c_str(),
                 text.c_str(), num(w).c_str(), num(h).c_str(), code.c_str(), code.c_str());
}

// Rolls are named by paper width: a 48 mm head takes 58 mm paper, 72 mm takes 80 mm.
int roll_mm(const printer &p)
{
    if (p.row->width <= 432)
        return 58;
    if (p.row->width == 576)
        return 80;
    return static_cast<int>(std::lround(p.width_mm));
}

// Roll sizes as wide as the head, a long receipt and custom lengths.
void receipt_media(std::FILE *out, const printer &p)
{
    double w = p.row->width * 72.0 / DPI; // the page is as wide as the head
    std::string roll = std::to_string(roll_mm(p));
    for (int len : receipt_lengths)
        media(out, len == default_receipt, "Roll" + roll + "x" + std::to_string(len),
              roll + " mm Roll, " + std::to_string(len) + " mm", w, len * MM);
    media(out, false, "Roll" + roll + "x" + std::to_string(long_receipt), roll + " mm Roll, Long Receipt", w, long_receipt * MM);
    std::fprintf(out, "  VariablePaperSize Yes\n  MinSize %s %s\n  MaxSize %s %s\n", num(25 * MM).c_str(), num(10 * MM).c_str(),
                 num(w).c_str(), num(long_receipt * MM).c_str());
}

// The label sizes the head can take, and custom labels.
void label_media(std::FILE *out, const printer &p)
{
    bool any = false;
    for (const label_size &s : label_sizes) {
        if (s.w > p.width_mm)
            continue;
        std::string name = std::to_string(s.w) + "x" + std::to_string(s.h) + "mm";
        media(out, s.w == 100 && s.h == 150, name, std::to_string(s.w) + " x " + std::to_string(s.h) + " mm", s.w * MM, s.h * MM);
        any = true;
    }
    // A head narrower than the standard labels: labels of the head's width.
    int w = static_cast<int>(p.width_mm);
    if (!any)
        for (int len : label_lengths)
            media(out, len == 40, std::to_string(w) + "x" + std::to_string(len) + "mm",
                  std::to_string(w) + " x " + std::to_string(len) + " mm", w * MM, len * MM);
    std::fprintf(out, "  VariablePaperSize Yes\n  MinSize %s %s\n  MaxSize %s %s\n", num(20 * MM).c_str(), num(10 * MM).c_str(),
                 num(p.row->width * 72.0 / DPI).c_str(), num(300 * MM).c_str());
}

// Write the option groups of one printer.
void options(std::FILE *out, const std::vector<group> &groups)
{
    for (const group &g : groups) {
        std::fprintf(out, "  Group \"%s\"\n", g.name);
        for (const option &o : g.options) {
            std::fprintf(out, "    Option \"%s/%s\" %s AnySetup 10\n", o.keyword, o.text, o.boolean ? "Boolean" : "PickOne");
            for (const choice &c : o.choices)
                std::fprintf(out, "      %sChoice \"%s/%s\" \"\"\n", c.name == o.fallback ? "*" : "", c.name.c_str(), c.text.c_str());
        }
    }
}

// File name of a PPD: the identity in lower case, blanks as dashes.
std::string file_name(const char *identity)
{
    std::string s;
    for (const char *c = identity; *c; ++c)
        s += *c == ' ' ? '-' : static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    return s + ".ppd";
}

// The maker word a PPD files the printer under: the one its identity starts
// with (GX12 and GX19 are catalogued under ZILT but sold as DOVREK). ppdc
// also puts it before a ModelName that does not already start with it.
std::string maker(const char *identity)
{
    std::string_view id(identity);
    return std::string(id.substr(0, id.find(' ')));
}

// Write the block of one printer: names, media and options.
void printer_block(std::FILE *out, const printer &p)
{
    std::fprintf(out, "\n{\n  Manufacturer \"%s\"\n  ModelName \"%s\"\n  ModelNumber %d\n  PCFileName \"%s\"\n",
                 maker(p.row->identity).c_str(), p.row->identity, p.row->id, file_name(p.row->identity).c_str());
    std::fprintf(out, "  Attribute NickName \"\" \"%s\"\n", p.row->description);
    // The receipt filter prints a job's copies itself, each cut apart; CUPS
    // would send them as more pages of one receipt.
    std::fprintf(out, "  ManualCopies %s\n", p.label ? "Yes" : "No");
    if (p.label)
        label_media(out, p);
    else
        receipt_media(out, p);
    options(out, p.label ? label_groups(p) : receipt_groups(p));
    std::fprintf(out, "}\n");
}

} // namespace

// Write zilt.drv to the file named by the argument.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zilt_drv OUTPUT.drv\n");
        return 2;
    }
    std::FILE *out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// PPD compiler source for the zilt thermal printers, written by zilt_drv\n"
                      "// from the library's model catalogue. Compile with ppdc.\n\n"
                      "Copyright \"Generated from the zilt model catalogue.\"\n"
                      "Version \"1.0\"\n"
                      "Filter \"application/vnd.cups-raster 0 rastertozilt\"\n"
                      "ColorDevice No\n"
                      "ManualCopies Yes\n"
                      "Throughput 1\n"
                      "HWMargins 0 0 0 0\n"
                      "// 203 dpi, one bit of black per dot.\n"
                      "Resolution k 1 0 0 0 \"203dpi/203 DPI\"\n"
                      "ColorModel \"Black/Black\" k chunky 0\n");
    std::set<std::string> seen, files;
    int count = 0;
    for (const zilt_printer_model_brief &row : model_brief_table) {
        const model_profile *profile = find_profile(row.id);
        if (profile == nullptr || !seen.insert(row.identity).second)
            continue; // the sentinel, and a repeated row
        if (!files.insert(file_name(row.identity)).second) {
            std::fprintf(stderr, "zilt_drv: two models map to %s\n", file_name(row.identity).c_str());
            return 1;
        }
        bool label = (row.printer_class & ZILT_CLASS_ESCPOS) == 0 && (row.printer_class & ZILT_CLASS_TSPL) != 0;
        printer_block(out, {&row, profile, label, row.width / 8.0});
        ++count;
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(stderr, "zilt_drv: %d printers\n", count);
    return 0;
}
