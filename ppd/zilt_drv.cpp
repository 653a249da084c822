// Writes the PPD compiler source zilt.drv for every printer of the catalogue,
// and puts the PPDs that ppdc compiles from it under their file names.
//
// One PPD per catalogue identity: its ModelName is the identity the filter
// looks up, its media fit the print head, and it offers the options of the
// filter's option table that the model has, in words and in millimetres
// worked out with the filter's own feed formulas for that model.
#include "model_table.hpp"
#include "option_table.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace zilt;
namespace opt = zilt::options;

namespace {

constexpr double DPI = 203.0;
constexpr double MM = 72.0 / 25.4; // points per millimetre

// What a PPD needs to know about one printer.
struct printer {
    const zilt_printer_model_brief *row;
    opt::model_caps caps;
};

// A PostScript number for a size in points.
std::string num(double v)
{
    char s[32];
    std::snprintf(s, sizeof s, "%.2f", v);
    return s;
}

// One PageSize entry, the page exactly w x h points.
void media(std::FILE *out, bool is_default, const std::string &name, const std::string &text, double w, double h)
{
    std::string code = "<</PageSize[" + num(w) + " " + num(h) + "]/ImagingBBox null>>setpagedevice";
    std::fprintf(out, "  %sCustomMedia \"%s/%s\" %s %s 0 0 0 0 \"%s\" \"%s\"\n", is_default ? "*" : "", name.c_str(),
                 text.c_str(), num(w).c_str(), num(h).c_str(), code.c_str(), code.c_str());
}

// Roll sizes as wide as the head, a long receipt and custom lengths up to
// the head's width: CUPS fits a wider document into them, nothing is lost at
// the right edge.
void receipt_media(std::FILE *out, const printer &p)
{
    double w = p.row->width * 72.0 / DPI; // the page is as wide as the head
    std::string roll = std::to_string(opt::paper_width_mm(p.caps));
    for (int len : opt::receipt_lengths_mm)
        media(out, len == opt::default_receipt_length_mm, "Roll" + roll + "x" + std::to_string(len),
              roll + " mm Roll, " + std::to_string(len) + " mm", w, len * MM);
    media(out, opt::long_receipt_mm == opt::default_receipt_length_mm, "Roll" + roll + "x" + std::to_string(opt::long_receipt_mm),
          roll + " mm Roll, Long Receipt", w, opt::long_receipt_mm * MM);
    std::fprintf(out, "  VariablePaperSize Yes\n  MinSize %s %s\n  MaxSize %s %s\n", num(25 * MM).c_str(), num(10 * MM).c_str(),
                 num(w).c_str(), num(opt::long_receipt_mm * MM).c_str());
}

// The label stock people buy for the head's class, and custom labels up to
// the head's width.
void label_media(std::FILE *out, const printer &p)
{
    const opt::head_class head = opt::head_class_of(p.row->width);
    for (const opt::stock_label &s : opt::stock_labels)
        if (s.head == head)
            media(out, s.is_default, std::string(s.name), std::string(s.words), s.width_mm * MM, s.height_mm * MM);
    std::fprintf(out, "  VariablePaperSize Yes\n  MinSize %s %s\n  MaxSize %s %s\n", num(opt::custom_label_min_mm * MM).c_str(),
                 num(opt::custom_label_min_mm * MM).c_str(), num(p.row->width * 72.0 / DPI).c_str(),
                 num(opt::custom_label_max_length_mm * MM).c_str());
}

// The option table's options that the model has, group by group.
void options(std::FILE *out, const printer &p)
{
    std::string group;
    for (const opt::option &o : opt::table) {
        if (!opt::shown(o, p.caps))
            continue;
        if (o.group != group) {
            group = o.group;
            std::fprintf(out, "  Group \"%s\"\n", group.c_str());
        }
        const bool boolean = o.read == opt::reader::flag;
        std::fprintf(out, "    Option \"%.*s/%.*s\" %s AnySetup 10\n", static_cast<int>(o.keyword.size()), o.keyword.data(),
                     static_cast<int>(o.words.size()), o.words.data(), boolean ? "Boolean" : "PickOne");
        const int32_t fallback = opt::default_choice(o, p.caps);
        opt::for_each_choice(o, p.caps, [&](const opt::choice &c) {
            std::fprintf(out, "      %sChoice \"%s/%s\" \"\"\n", c.value == fallback ? "*" : "", opt::choice_name(o, c.value).c_str(),
                         c.words.c_str());
        });
    }
}

// A dependent option's choices other than its default conflict with the
// values of the option it depends on that leave it without effect.
void constraints(std::FILE *out, const printer &p)
{
    for (const opt::option &o : opt::table) {
        if (!opt::shown(o, p.caps) || o.enabled_by.keyword.empty())
            continue;
        const opt::option *gate = opt::find(o.enabled_by.keyword);
        if (gate == nullptr || !opt::shown(*gate, p.caps))
            continue;
        const int32_t own_default = opt::default_choice(o, p.caps);
        opt::for_each_choice(*gate, p.caps, [&](const opt::choice &g) {
            if (o.enabled_by.open(g.value))
                return;
            opt::for_each_choice(o, p.caps, [&](const opt::choice &c) {
                if (c.value == own_default)
                    return;
                std::fprintf(out, "  UIConstraints \"*%.*s %s *%.*s %s\"\n", static_cast<int>(gate->keyword.size()),
                             gate->keyword.data(), opt::choice_name(*gate, g.value).c_str(), static_cast<int>(o.keyword.size()),
                             o.keyword.data(), opt::choice_name(o, c.value).c_str());
            });
        });
    }
}

// File name of a PPD: the identity in lower case, blanks as dashes.
std::string file_name(const char *identity)
{
    std::string s;
    for (const char *c = identity; *c; ++c)
        s += *c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return s + ".ppd";
}

// The 8.3 name a PPD carries in its PCFileName: the maker's initial and the
// last seven letters and digits of the model name, "ZRK310.PPD".
std::string pc_file_name(const zilt_printer_model_brief &row)
{
    std::string model;
    for (const char *c = row.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            model += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (model.size() > 7)
        model = model.substr(model.size() - 7);
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(row.identity[0])))) + model + ".PPD";
}

// The maker word a PPD files the printer under: the one its identity starts
// with (GX12 and GX19 are catalogued under ZILT but sold as DOVREK). ppdc
// also puts it before a ModelName that does not already start with it.
std::string maker(const char *identity)
{
    std::string_view id(identity);
    return std::string(id.substr(0, id.find(' ')));
}

// Write the block of one printer: names, media, options and their constraints.
void printer_block(std::FILE *out, const printer &p)
{
    std::fprintf(out, "\n{\n  Manufacturer \"%s\"\n  ModelName \"%s\"\n  ModelNumber %d\n  PCFileName \"%s\"\n",
                 maker(p.row->identity).c_str(), p.row->identity, p.row->id, pc_file_name(*p.row).c_str());
    std::fprintf(out, "  Attribute NickName \"\" \"%s\"\n", opt::nick_name(*p.row, p.caps).c_str());
    // The receipt filter prints a job's copies itself, each cut apart; CUPS
    // would send them as more pages of one receipt.
    std::fprintf(out, "  ManualCopies %s\n", p.caps.label ? "Yes" : "No");
    if (p.caps.label)
        label_media(out, p);
    else
        receipt_media(out, p);
    options(out, p);
    constraints(out, p);
    std::fprintf(out, "}\n");
}

// Write zilt.drv and the list of the PPDs it makes: ppdc's file name, then ours.
int write_drv(const char *drv_path, const char *names_path)
{
    std::FILE *out = std::fopen(drv_path, "w");
    if (out == nullptr) {
        std::perror(drv_path);
        return 1;
    }
    std::fprintf(out, "// PPD compiler source for the zilt thermal printers, written by zilt_drv\n"
                      "// from the library's model catalogue and the filter's option table.\n"
                      "// Compile with ppdc.\n\n"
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
    std::set<std::string> seen;
    std::map<std::string, std::string> names; // ppdc's name -> ours
    std::set<std::string> ours;
    int count = 0;
    for (const zilt_printer_model_brief &row : model_brief_table) {
        if (find_profile(row.id) == nullptr || !seen.insert(row.identity).second)
            continue; // the sentinel, and a repeated row
        zilt_printer_model *m = nullptr;
        if (zilt_printer_model_creator_by_identity(row.identity, &m) != ZILT_SUCCESS) {
            std::fprintf(stderr, "zilt_drv: no model record for %s\n", row.identity);
            return 1;
        }
        printer p{&row, opt::caps_of(*m)};
        zilt_printer_model_destroy(m);
        std::string pc = pc_file_name(row), lower;
        for (char c : pc)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!names.emplace(lower, file_name(row.identity)).second || !ours.insert(file_name(row.identity)).second) {
            std::fprintf(stderr, "zilt_drv: two models map to %s or %s\n", pc.c_str(), file_name(row.identity).c_str());
            return 1;
        }
        printer_block(out, p);
        ++count;
    }
    if (std::fclose(out) != 0) {
        std::perror(drv_path);
        return 1;
    }
    std::ofstream list(names_path);
    for (const auto &[from, to] : names)
        list << from << ' ' << to << '\n';
    if (!list.flush()) {
        std::perror(names_path);
        return 1;
    }
    std::fprintf(stderr, "zilt_drv: %d printers\n", count);
    return 0;
}

// Move the PPDs ppdc wrote (named after their PCFileName) to their file
// names, and drop PPDs of an earlier build that no model makes any more.
int place(const char *names_path, const char *from, const char *to)
{
    namespace fs = std::filesystem;
    std::ifstream list(names_path);
    std::set<std::string> placed;
    std::string a, b;
    while (list >> a >> b) {
        std::error_code ec;
        fs::rename(fs::path(from) / a, fs::path(to) / b, ec);
        if (ec) {
            std::fprintf(stderr, "zilt_drv: %s: %s\n", (fs::path(from) / a).c_str(), ec.message().c_str());
            return 1;
        }
        placed.insert(b);
    }
    for (const fs::directory_entry &e : fs::directory_iterator(to))
        if (e.path().extension() == ".ppd" && placed.count(e.path().filename().string()) == 0)
            fs::remove(e.path());
    return placed.empty() ? 1 : 0;
}

} // namespace

//   zilt_drv OUTPUT.drv NAMES        write the compiler source and the name list
//   zilt_drv --place NAMES FROM TO   put the compiled PPDs under their names
int main(int argc, char **argv)
{
    if (argc == 3)
        return write_drv(argv[1], argv[2]);
    if (argc == 5 && std::string(argv[1]) == "--place")
        return place(argv[2], argv[3], argv[4]);
    std::fprintf(stderr, "usage: zilt_drv OUTPUT.drv NAMES | zilt_drv --place NAMES FROM TO\n");
    return 2;
}
