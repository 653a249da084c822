// What a queue and a job can set, kept once: every option the filter reads
// (its keyword, the record field it fills, how and where it is read, its
// choices and the words a person sees), the label sizes the printer's SIZE
// command knows, the paper the closing feeds really move, and the names a
// model is listed under. The filter reads its options by walking this table;
// the PPD generator, the option docs and the tests print and check from it.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include <zilt/model.h>
#include <zilt/types.h>

#include "devmode.h"

namespace zilt::options {

// ---------------------------------------------------------------------------
// Paper moved by the closing feeds, in dot rows of 1/8 mm (203 dpi). The
// option values are the distance units of the PPD; the formulas are those the
// receipt printers have always been driven with, the mm they come to differ
// by model through the model's vertical motion unit.

constexpr double ROWS_PER_MM = 8.0;

// Dot rows of a length of paper, truncated toward zero. A model without a
// vertical motion unit gives no rows, and a length beyond what a feed count
// can hold gives the longest count instead of an overflow.
inline int dot_rows(double length, double motion)
{
    if (!(motion > 0.0))
        return 0;
    double rows = std::trunc(length / motion);
    if (std::isnan(rows))
        return 0;
    if (rows >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (rows <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(rows);
}

// Distance option scaled by a whole factor, without overflow.
constexpr int64_t scaled(int32_t option, int factor) { return static_cast<int64_t>(option) * factor; }

// Paper, in millimetres, fed ahead of the closing feed of "Feed paper".
constexpr double CLOSING_FEED_LEAD = 1.5;

// Rows fed ahead of the closing feed of "Feed paper".
inline int closing_lead_rows(float motion_v) { return dot_rows(CLOSING_FEED_LEAD, motion_v); }
// The closing feed distance of "Feed paper" for FormfeedLength n, as traced;
// half of it is fed.
inline int feed_distance(int32_t n, float motion_v) { return dot_rows(static_cast<double>(scaled(n, 10) / 2), motion_v); }
inline int closing_feed_rows(int32_t n, float motion_v) { return feed_distance(n, motion_v) / 2; }
// Rows from the print line to the cutter, of which half is fed before a cut
// (the cut falls in the gap below the last row). Divided in single precision,
// as the profile keeps both values.
inline int cutter_rows(float cut_spacing, float motion_v)
{
    return motion_v > 0.0f ? dot_rows(static_cast<double>(cut_spacing / motion_v), 1.0) : 0;
}
// The feed before the cut of "Feed and cut" for CutPaperLength n, as traced;
// a quarter of it is fed.
inline int cut_distance(int32_t n, float motion_v) { return dot_rows(static_cast<double>(scaled(n, 10)), motion_v); }
inline int cut_feed_rows(int32_t n, float motion_v) { return cut_distance(n, motion_v) / 4; }
// The feed after every page of "Cut after every page" for CutPaperLength n, as
// traced; half of it is fed.
inline int page_cut_distance(int32_t n, float motion_v) { return dot_rows(static_cast<double>(scaled(n, 10) / 2), motion_v); }
inline int page_cut_feed_rows(int32_t n, float motion_v) { return page_cut_distance(n, motion_v) / 2; }

// A printer without a cutter: its closing action leaves the last printed row
// at least this far past the print line, over the tear bar, so it can be torn
// off; a forward feed asked for comes on top. Dot rows of 1/8 mm.
constexpr int TEAR_OFF_ROWS = 12 * 8;

// ---------------------------------------------------------------------------
// Label stock the printer's SIZE command knows, by PageStandard index.

struct label_size {
    int width_mm, height_mm;
};
constexpr std::array<label_size, 13> label_sizes{{{100, 100}, {100, 113}, {100, 149}, {100, 150}, {100, 170}, {100, 180}, {100, 190},
                                                  {100, 201}, {100, 203}, {100, 250}, {100, 280}, {100, 290}, {105, 80}}};

// Does a head of `width_dots` take a stock of the SIZE table?
constexpr bool head_takes_a_size_of_the_table(int width_dots)
{
    for (const label_size &s : label_sizes)
        if (s.width_mm * 8 <= width_dots)
            return true;
    return false;
}

// Label stock people buy, offered as page sizes by the class of the print
// head: 4-inch heads take shipping labels, 72 mm heads the small labels of
// the 80 mm class, narrower heads those of the 58 mm class. The names are
// CUPS's PPD names of the standard sizes (4x6 is PWG's na_index-4x6_4x6in;
// "60x40mm" reads as custom_60x40mm_60x40mm), so IPP media names and
// `-o media=` find them.
enum class head_class : uint8_t { mm58, mm72, in4 };
constexpr head_class head_class_of(int width_dots)
{
    return width_dots >= 100 * 8 ? head_class::in4 : width_dots >= 70 * 8 ? head_class::mm72 : head_class::mm58;
}
struct stock_label {
    head_class head;
    std::string_view name, words;
    std::string_view pwg;  // the PWG media name, for IPP (the printer application)
    double width_mm, height_mm;
    bool is_default = false;  // the page size of a new queue
};
inline constexpr stock_label stock_labels[] = {
    {head_class::in4, "4x6", "4 x 6 in", "na_index-4x6_4x6in", 101.6, 152.4},
    {head_class::in4, "4x4", "4 x 4 in", "oe_4x4-label_4x4in", 101.6, 101.6},
    {head_class::in4, "100x150mm", "100 x 150 mm", "om_100x150mm_100x150mm", 100, 150, true},
    {head_class::in4, "100x100mm", "100 x 100 mm", "om_100x100mm_100x100mm", 100, 100},
    {head_class::in4, "100x50mm", "100 x 50 mm", "om_100x50mm_100x50mm", 100, 50},
    {head_class::mm72, "70x50mm", "70 x 50 mm", "om_70x50mm_70x50mm", 70, 50},
    {head_class::mm72, "70x40mm", "70 x 40 mm", "om_70x40mm_70x40mm", 70, 40},
    {head_class::mm72, "60x40mm", "60 x 40 mm", "om_60x40mm_60x40mm", 60, 40, true},
    {head_class::mm72, "60x30mm", "60 x 30 mm", "om_60x30mm_60x30mm", 60, 30},
    {head_class::mm72, "50x30mm", "50 x 30 mm", "om_50x30mm_50x30mm", 50, 30},
    {head_class::mm72, "50x25mm", "50 x 25 mm", "om_50x25mm_50x25mm", 50, 25},
    {head_class::mm72, "40x30mm", "40 x 30 mm", "om_40x30mm_40x30mm", 40, 30},
    {head_class::mm72, "40x20mm", "40 x 20 mm", "om_40x20mm_40x20mm", 40, 20},
    {head_class::mm58, "50x30mm", "50 x 30 mm", "om_50x30mm_50x30mm", 50, 30, true},
    {head_class::mm58, "40x30mm", "40 x 30 mm", "om_40x30mm_40x30mm", 40, 30},
    {head_class::mm58, "40x20mm", "40 x 20 mm", "om_40x20mm_40x20mm", 40, 20},
};
// Custom label sizes: from 10 x 10 mm up to the head's width and this length.
constexpr double custom_label_min_mm = 10;
constexpr double custom_label_max_length_mm = 300;

// Receipt roll lengths offered as page sizes, and the long receipt, which is
// also the longest custom page. The long receipt is the default page: the
// blank paper below a short receipt is never fed (ZiltPaperReduction), so
// receipts of any length up to it print at their own size, only fitted to
// the head's width; the fixed lengths stay for those who want them.
constexpr std::array<int, 4> receipt_lengths_mm{100, 150, 200, 297};
constexpr int long_receipt_mm = 3000;
constexpr int default_receipt_length_mm = long_receipt_mm;

// ---------------------------------------------------------------------------
// What a model has, as far as its options go.

struct model_caps {
    bool label = false;        // takes TSPL only: the filter's label path
    bool cutter = false;
    bool page_cutter = false;  // cutter at a known distance: a cut can be placed after every page
    bool beeper = false;
    bool drawer = false;
    bool ticket_board = false; // the label control board that positions tickets (WL947)
    float motion_v = 0.125f;   // vertical motion unit, mm: what the distance options are counted in
    int width_dots = 0;        // print head
};

// A receipt printer is driven as a ticket board when its model name has WL947.
constexpr bool is_ticket_board(std::string_view model_name) { return model_name.find("WL947") != std::string_view::npos; }

// Capabilities of a model record of the catalogue.
inline model_caps caps_of(const zilt_printer_model &m)
{
    const uint32_t bits = static_cast<uint32_t>(m.printer_class);
    model_caps c;
    c.label = (bits & ZILT_CLASS_ESCPOS) == 0 && (bits & ZILT_CLASS_TSPL) != 0;
    c.cutter = m.cut != 0;
    c.page_cutter = m.cut != 0 && m.cut_spacing > 0.0f;
    c.beeper = m.beep != 0;
    c.drawer = m.drawer != 0;
    c.ticket_board = !c.label && m.name != nullptr && is_ticket_board(m.name);
    c.motion_v = m.motion_v;
    c.width_dots = m.width;
    return c;
}

// Paper a receipt printer takes: 58 mm rolls for heads up to 54 mm, 80 mm
// for 72 mm heads, else the head's own width. A label printer is named by
// its head's width.
constexpr int paper_width_mm(const model_caps &c)
{
    if (c.label)
        return c.width_dots / 8;
    if (c.width_dots <= 432)
        return 58;
    if (c.width_dots == 576)
        return 80;
    return (c.width_dots + 4) / 8;
}

// The name a model is listed under: identity, paper width and kind, as in
// "ZILT RK310 80 mm receipt printer" and "ZILT QAV447 72 mm label printer".
inline std::string nick_name(const zilt_printer_model_brief &row, const model_caps &c)
{
    const std::string_view description = row.description != nullptr ? row.description : "";
    auto ends = [&](std::string_view s) {
        return description.size() >= s.size() && description.substr(description.size() - s.size()) == s;
    };
    // The catalogue's kind, except where it says both: the driver prints one.
    std::string_view kind = c.label ? "label printer" : "receipt printer";
    if (ends("Receipt Control Board"))
        kind = "receipt control board";
    else if (ends("Label Control Board"))
        kind = "label control board";
    else if (ends("Mobile Printer"))
        kind = "mobile receipt printer";
    else if (ends(" Label Printer"))
        kind = "label printer";
    return std::string(row.identity) + " " + std::to_string(paper_width_mm(c)) + " mm " + std::string(kind);
}

// ---------------------------------------------------------------------------
// The option table.

// How a PPD choice or a job value turns into the field's value.
enum class reader : uint8_t {
    number,  // decimal text: blanks, sign, digits up to the first other character; 0 without digits
    flag,    // "False" is 0, any other choice 1
    name,    // the `name` of one of the named choices ("Both"); a job's value in any case
};

// Where the filter reads an option.
enum class source : uint8_t {
    queue,          // the queue's PPD default only
    queue_and_job,  // the queue's PPD default; a job value, when given, wins
};

// What the queue's PPD default does to the field.
enum class take : uint8_t {
    always,           // assigned; -1 when the PPD lacks the keyword
    present,          // assigned when the PPD has it
    present_nonzero,  // assigned when the PPD has it and it is not 0
    closing_action,   // Formfeed: arms the feed or the cutter, and is the closing action a job leaves open
};

// When the queue's default is read: before the job options, or after them
// and the paper-handling settlement (the label settings).
enum class phase : uint8_t { before_job, after_job };

// What a job value does beside setting its field.
enum class job_effect : uint8_t {
    none,
    page_cut_on_3,  // Formfeed=3: cut on every page
    arm_cutter,     // CutPaperLength of 0 or more: a full cut at the end
};

// The models whose shipped PPD shows an option.
enum class shown_on : uint8_t {
    receipt,
    receipt_with_cutter,
    receipt_with_beeper,
    receipt_with_drawer,
    ticket_board,
    label,
    label_with_stock_sizes,  // a label printer whose head takes a stock of the SIZE table
    nowhere,  // read when a PPD or job has it, never offered: no step uses it
};

// How a numbered choice is put in words.
enum class unit : uint8_t {
    none,         // the named choices only
    level,        // "Level n"
    beeps,        // "1 beep", "n beeps"
    logo,         // "Logo n"
    dot_rows,     // n rows of paper, shown in mm
    feed_length,  // FormfeedLength n: all paper "Feed paper" moves at the end, mm on this model
    cut_length,   // CutPaperLength n: paper fed before each cut beyond the cutter's distance, mm on this model
    shift_x,      // label shift n mm: right, or the left edge cropped
    shift_y,      // label shift n mm: down, or the top cropped
    millimetres,  // n mm
    label_size,   // index into label_sizes: "100 x 150 mm", where the head takes it
};

// A choice with its own words; `needs` limits it to models with that capability.
enum class needs : uint8_t { nothing, cutter, page_cutter };
struct named_choice {
    int32_t value;
    std::string_view words;
    needs need = needs::nothing;
    std::string_view name{};  // the choice's name in PPDs and jobs, for reader::name
};

// An option that acts only with another option at some values: the PPD's
// default is read while the other one's PPD default (or, when the job set
// that one, its job value) is among them.
struct gate {
    std::string_view keyword{};  // empty: always acts
    uint32_t values = 0;         // bit v for value v; 0: any value but 0
    constexpr bool open(int32_t v) const
    {
        if (values == 0)
            return v != 0;
        return v >= 0 && v < 32 && (values & (1u << v)) != 0;
    }
};

// One record field, of either width.
struct field_ref {
    int32_t zilt_printer_option_t::*number = nullptr;
    uint8_t zilt_printer_option_t::*flag = nullptr;
    constexpr field_ref(int32_t zilt_printer_option_t::*f) : number(f) {}
    constexpr field_ref(uint8_t zilt_printer_option_t::*f) : flag(f) {}
    void set(zilt_printer_option_t &o, int32_t v) const
    {
        if (number != nullptr)
            o.*number = v;
        else
            o.*flag = static_cast<uint8_t>(v);
    }
    int32_t get(const zilt_printer_option_t &o) const { return number != nullptr ? o.*number : o.*flag; }
};

struct option {
    std::string_view keyword;  // PPD keyword and job key, as existing queues and scripts use them
    field_ref field;
    reader read;
    source from;
    take rule;
    phase when;
    gate enabled_by{};
    job_effect effect = job_effect::none;
    shown_on shown = shown_on::nowhere;
    std::string_view group{};  // PPD group "Name/Words"
    std::string_view words{};  // what the option is called
    std::string_view about{};  // what it does, for the option docs
    std::span<const named_choice> named{};
    int32_t first = 0, last = -1;  // numbered choices first..last, in `unit` words
    std::array<int32_t, 8> listed{};  // or these numbered choices (count in `listed_count`)
    int listed_count = 0;
    unit units = unit::none;
    int32_t default_value = 0;
    int32_t fallback_default = 0;  // default where the model lacks the default choice
    bool newer = false;             // PPDs of queues set up with an earlier release lack it: no warning for that
};

// ---- choices with words

inline constexpr named_choice printer_setting[] = {{-1, "Printer setting"}};
inline constexpr named_choice when_printing[] = {{0, "Never"}, {1, "Before printing"}, {2, "After printing"}};
inline constexpr named_choice closing_actions[] = {
    {0, "Nothing"}, {1, "Feed paper"}, {2, "Feed and cut", needs::cutter}, {3, "Cut after every page", needs::page_cutter}};
inline constexpr named_choice alignments[] = {{1, "Left"}, {2, "Centre"}, {3, "Right"}};
inline constexpr named_choice blank_end[] = {{0, "Skip"}, {1, "Feed"}};
inline constexpr named_choice ticket_positioning[] = {{0, "Off"}, {1, "Next ticket after each page"}};
inline constexpr named_choice orientations[] = {{0, "Normal"}, {1, "Turned 180 degrees"}};
inline constexpr named_choice as_the_page[] = {{-1, "As the page"}};
inline constexpr named_choice no_offset[] = {{-1, "None"}};
inline constexpr named_choice media_tracking[] = {{-1, "Printer setting"}, {1, "Gaps between labels"}, {2, "Black marks"}, {0, "Continuous"}};
inline constexpr named_choice nothing[] = {{0, "None"}};
inline constexpr named_choice paper_reductions[] = {{ZILT_REDUCTION_NONE, "None (feed it all)", needs::nothing, "None"},
                                                    {ZILT_REDUCTION_TOP, "At the top", needs::nothing, "Top"},
                                                    {ZILT_REDUCTION_BOTTOM, "At the bottom", needs::nothing, "Bottom"},
                                                    {ZILT_REDUCTION_BOTH, "At the top and the bottom", needs::nothing, "Both"}};

using zpo = zilt_printer_option_t;

// Gates of the dependent options.
constexpr gate with_logo{"PrintLogo", 0};
constexpr gate with_beep{"BeepControl", 0};
constexpr gate with_feed{"Formfeed", 1u << 1};
constexpr gate with_cut{"Formfeed", (1u << 2) | (1u << 3)};
constexpr gate with_gaps_or_marks{"MediaTracking", (1u << 1) | (1u << 2)};

constexpr std::string_view GENERAL = "General/General";
constexpr std::string_view PAPER = "Paper/Paper Handling";
constexpr std::string_view LOGO = "Logo/Stored Logo";
constexpr std::string_view BEEPER = "Beeper/Beeper";
constexpr std::string_view DRAWER = "CashDrawer/Cash Drawer";
constexpr std::string_view LABEL = "Label/Label";

// Every option the filter reads, in the order a PPD shows them. Keywords,
// choice values and fields are what existing queues, job scripts and the
// option dump know; only the words are for people.
inline constexpr std::array<option, 28> table{{
    // clang-format off
    {.keyword = "speed", .field = &zpo::speed, .read = reader::number, .from = source::queue_and_job, .rule = take::always,
     .when = phase::before_job, .enabled_by = {}, .effect = job_effect::none, .shown = shown_on::receipt, .group = GENERAL,
     .words = "Print Speed", .about = "print speed of the printer; Printer setting sends none", .named = printer_setting, .first = 1, .last = 9, .units = unit::level, .default_value = -1},
    {.keyword = "density", .field = &zpo::density, .read = reader::number, .from = source::queue_and_job, .rule = take::always,
     .when = phase::before_job, .enabled_by = {}, .effect = job_effect::none, .shown = shown_on::receipt, .group = GENERAL,
     .words = "Print Density", .about = "darkness of the print; Printer setting sends none", .named = printer_setting, .first = 1, .last = 8, .units = unit::level, .default_value = -1},
    {.keyword = "Formfeed", .field = &zpo::formfeed, .read = reader::number, .from = source::queue_and_job,
     .rule = take::closing_action, .when = phase::before_job, .enabled_by = {}, .effect = job_effect::page_cut_on_3,
     .shown = shown_on::receipt, .group = PAPER, .words = "At Document End", .about = "what the printer does after the document: nothing, feed the last printed row out, feed it past the cutter and cut, or cut between the pages too", .named = closing_actions, .default_value = 2,
     .fallback_default = 1},
    {.keyword = "FormfeedLength", .field = &zpo::feeddistance, .read = reader::number, .from = source::queue_and_job,
     .rule = take::always, .when = phase::before_job, .enabled_by = with_feed, .effect = job_effect::none,
     .shown = shown_on::receipt, .group = PAPER, .words = "Paper Fed (with Feed paper at the end)", .about = "paper fed after the last printed row with Feed paper", .first = 0, .last = 10,
     .units = unit::feed_length, .default_value = 0},
    {.keyword = "CutPaperLength", .field = &zpo::cutdistance, .read = reader::number, .from = source::queue_and_job,
     .rule = take::always, .when = phase::before_job, .enabled_by = with_cut, .effect = job_effect::arm_cutter,
     .shown = shown_on::receipt_with_cutter, .group = PAPER, .words = "Extra Paper Before the Cut", .about = "paper fed beyond the cutter's distance before each cut", .first = 0, .last = 10,
     .units = unit::cut_length, .default_value = 0},
    {.keyword = "fwdfeed", .field = &zpo::fwdfeed, .read = reader::number, .from = source::queue_and_job, .rule = take::always,
     .when = phase::before_job, .enabled_by = {}, .effect = job_effect::none, .shown = shown_on::receipt, .group = PAPER,
     .words = "Extra Feed at Document End", .about = "paper fed after the document, before the closing action", .named = nothing, .listed = {24, 40, 80, 160, 240}, .listed_count = 5,
     .units = unit::dot_rows, .default_value = 0},
    {.keyword = "pagemode", .field = &zpo::pagemode, .read = reader::flag, .from = source::queue_and_job, .rule = take::present,
     .when = phase::before_job, .enabled_by = {}, .effect = job_effect::none, .shown = shown_on::receipt, .group = PAPER,
     .words = "Blank End of the Last Page", .about = "feed the blank rows at the bottom of the last page, or skip them", .named = blank_end, .default_value = 0},
    {.keyword = "ZiltPaperReduction", .field = &zpo::paperreduction, .read = reader::name, .from = source::queue_and_job,
     .rule = take::present, .when = phase::before_job, .enabled_by = {}, .effect = job_effect::none, .shown = shown_on::receipt,
     .group = PAPER, .words = "Skip Blank Paper on Each Page", .about = "blank paper before the first and after the last printed row of each page: skipped at the top, the bottom or both, or all fed (None); a PPD without the option skips the bottom only (in page mode the last page's is fed)", .named = paper_reductions,
     .default_value = ZILT_REDUCTION_BOTH, .newer = true},
    {.keyword = "ticketmode", .field = &zpo::ticketmode, .read = reader::flag, .from = source::queue_and_job,
     .rule = take::present, .when = phase::before_job, .enabled_by = {}, .effect = job_effect::none,
     .shown = shown_on::ticket_board, .group = PAPER, .words = "Ticket Positioning", .about = "move to the next ticket after each page", .named = ticket_positioning,
     .default_value = 0},
    {.keyword = "backfeed", .field = &zpo::backfeed, .read = reader::number, .from = source::queue, .rule = take::always,
     .when = phase::before_job, .enabled_by = {}, .effect = job_effect::none, .shown = shown_on::nowhere, .group = PAPER,
     .words = "Back Feed", .about = "read, no printer command uses it", .named = nothing, .units = unit::dot_rows, .default_value = 0},
    {.keyword = "PrintLogo", .field = &zpo::printlogo, .read = reader::number, .from = source::queue_and_job,
     .rule = take::present_nonzero, .when = phase::before_job, .enabled_by = {}, .effect = job_effect::none,
     .shown = shown_on::receipt, .group = LOGO, .words = "Print Stored Logo", .about = "print the logo stored in the printer", .named = when_printing, .default_value = 0},
    {.keyword = "Logo", .field = &zpo::logoindex, .read = reader::number, .from = source::queue_and_job, .rule = take::present,
     .when = phase::before_job, .enabled_by = with_logo, .effect = job_effect::none, .shown = shown_on::receipt, .group = LOGO,
     .words = "Logo Number (with a stored logo)", .about = "which stored logo", .first = 0, .last = 9, .units = unit::logo, .default_value = 0},
    {.keyword = "LogoAlign", .field = &zpo::logoalign, .read = reader::number, .from = source::queue_and_job,
     .rule = take::present, .when = phase::before_job, .enabled_by = with_logo, .effect = job_effect::none,
     .shown = shown_on::receipt, .group = LOGO, .words = "Logo Alignment (with a stored logo)", .about = "where the stored logo goes", .named = alignments,
     .default_value = 2},
    {.keyword = "BeepControl", .field = &zpo::beepcontrol, .read = reader::number, .from = source::queue_and_job,
     .rule = take::present_nonzero, .when = phase::before_job, .enabled_by = {}, .effect = job_effect::none,
     .shown = shown_on::receipt_with_beeper, .group = BEEPER, .words = "Beep", .about = "sound the beeper", .named = when_printing, .default_value = 0},
    {.keyword = "BeepDuration", .field = &zpo::beepduration, .read = reader::number, .from = source::queue_and_job,
     .rule = take::always, .when = phase::before_job, .enabled_by = with_beep, .effect = job_effect::none,
     .shown = shown_on::receipt_with_beeper, .group = BEEPER, .words = "Beep Length (with a beep)", .about = "length of each beep", .first = 1, .last = 9,
     .units = unit::level, .default_value = 3},
    {.keyword = "Beepinterval", .field = &zpo::beepinterval, .read = reader::number, .from = source::queue_and_job,
     .rule = take::always, .when = phase::before_job, .enabled_by = with_beep, .effect = job_effect::none,
     .shown = shown_on::receipt_with_beeper, .group = BEEPER, .words = "Pause Between Beeps (with a beep)", .about = "pause between beeps", .first = 1,
     .last = 9, .units = unit::level, .default_value = 3},
    {.keyword = "BeepRepeat", .field = &zpo::beeptimes, .read = reader::number, .from = source::queue_and_job,
     .rule = take::always, .when = phase::before_job, .enabled_by = with_beep, .effect = job_effect::none,
     .shown = shown_on::receipt_with_beeper, .group = BEEPER, .words = "Number of Beeps (with a beep)", .about = "how many beeps", .first = 1, .last = 9,
     .units = unit::beeps, .default_value = 1},
    {.keyword = "drawer1", .field = &zpo::drawer1, .read = reader::number, .from = source::queue_and_job,
     .rule = take::present_nonzero, .when = phase::before_job, .enabled_by = {}, .effect = job_effect::none,
     .shown = shown_on::receipt_with_drawer, .group = DRAWER, .words = "Cash Drawer 1", .about = "open cash drawer 1", .named = when_printing,
     .default_value = 0},
    {.keyword = "drawer2", .field = &zpo::drawer2, .read = reader::number, .from = source::queue_and_job,
     .rule = take::present_nonzero, .when = phase::before_job, .enabled_by = {}, .effect = job_effect::none,
     .shown = shown_on::receipt_with_drawer, .group = DRAWER, .words = "Cash Drawer 2", .about = "open cash drawer 2", .named = when_printing,
     .default_value = 0},
    {.keyword = "PageStandard", .field = &zpo::qavpagesize, .read = reader::number, .from = source::queue_and_job,
     .rule = take::present, .when = phase::after_job, .enabled_by = {}, .effect = job_effect::none,
     .shown = shown_on::label_with_stock_sizes, .group = LABEL, .words = "Label Size Sent to the Printer", .about = "the label stock loaded, when it is not the page size: sent ahead of the labels and as each label's size; a larger page is printed as far as the label goes", .named = as_the_page,
     .first = 0, .last = static_cast<int32_t>(label_sizes.size()) - 1, .units = unit::label_size, .default_value = -1},
    {.keyword = "MediaTracking", .field = &zpo::mediatracking, .read = reader::number, .from = source::queue_and_job,
     .rule = take::present, .when = phase::after_job, .enabled_by = {}, .effect = job_effect::none, .shown = shown_on::label,
     .group = LABEL, .words = "Media Tracking", .about = "how the printer finds each label: the gaps between labels (GAP), black marks on the back (BLINE) or none on continuous stock; Printer setting sends none", .named = media_tracking,
     .default_value = -1, .newer = true},
    {.keyword = "MediaGap", .field = &zpo::mediagap, .read = reader::number, .from = source::queue_and_job, .rule = take::present,
     .when = phase::after_job, .enabled_by = with_gaps_or_marks, .effect = job_effect::none, .shown = shown_on::label,
     .group = LABEL, .words = "Gap or Mark Length (with gaps or marks)", .about = "length of the gap between labels or of the black mark", .first = 1, .last = 6,
     .units = unit::millimetres, .default_value = 2, .newer = true},
    {.keyword = "HoriOffset", .field = &zpo::qavhorioffset, .read = reader::number, .from = source::queue_and_job,
     .rule = take::always, .when = phase::after_job, .enabled_by = {}, .effect = job_effect::none,
     .shown = shown_on::label, .group = LABEL, .words = "Horizontal Offset", .about = "move the printer's reference point, and the whole picture with it, right", .named = no_offset, .first = 1,
     .last = 5, .units = unit::millimetres, .default_value = -1},
    {.keyword = "HoriLength", .field = &zpo::qavhorilength, .read = reader::number, .from = source::queue_and_job,
     .rule = take::always, .when = phase::after_job, .enabled_by = {}, .effect = job_effect::none, .shown = shown_on::label,
     .group = LABEL, .words = "Horizontal Shift", .about = "move the label picture right, or crop its left edge", .first = -5, .last = 5, .units = unit::shift_x, .default_value = 0},
    {.keyword = "VertOffset", .field = &zpo::qavvertoffset, .read = reader::number, .from = source::queue_and_job,
     .rule = take::always, .when = phase::after_job, .enabled_by = {}, .effect = job_effect::none,
     .shown = shown_on::label, .group = LABEL, .words = "Vertical Offset", .about = "move the printer's reference point, and the whole picture with it, down", .named = no_offset, .first = 1,
     .last = 5, .units = unit::millimetres, .default_value = -1},
    {.keyword = "VertLength", .field = &zpo::qavvertlength, .read = reader::number, .from = source::queue_and_job,
     .rule = take::always, .when = phase::after_job, .enabled_by = {}, .effect = job_effect::none, .shown = shown_on::label,
     .group = LABEL, .words = "Vertical Shift", .about = "move the label picture down, or crop its top", .first = -5, .last = 5, .units = unit::shift_y, .default_value = 0},
    {.keyword = "SetDensity", .field = &zpo::qavdensity, .read = reader::number, .from = source::queue_and_job,
     .rule = take::always, .when = phase::after_job, .enabled_by = {}, .effect = job_effect::none, .shown = shown_on::label,
     .group = LABEL, .words = "Print Density", .about = "darkness of the print; Printer setting sends none", .named = printer_setting, .first = 0, .last = 15, .units = unit::level,
     .default_value = -1},
    {.keyword = "PrintRotate", .field = &zpo::qavturn, .read = reader::number, .from = source::queue_and_job,
     .rule = take::always, .when = phase::after_job, .enabled_by = {}, .effect = job_effect::none,
     .shown = shown_on::label, .group = LABEL, .words = "Orientation", .about = "turn the label by 180 degrees", .named = orientations, .default_value = 0},
    // clang-format on
}};

// Index of a keyword's row, or -1.
constexpr int index_of(std::string_view keyword)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].keyword == keyword)
            return static_cast<int>(i);
    return -1;
}

// The row of a keyword, or nullptr.
inline const option *find(std::string_view keyword)
{
    const int i = index_of(keyword);
    return i < 0 ? nullptr : &table[static_cast<size_t>(i)];
}

// Keywords match exactly, and every option a row depends on has a row.
static_assert(index_of("Formfeed") >= 0 && index_of("formfeed") < 0);
static_assert(index_of(with_logo.keyword) >= 0 && index_of(with_beep.keyword) >= 0 && index_of(with_feed.keyword) >= 0 &&
              index_of(with_cut.keyword) >= 0 && index_of(with_gaps_or_marks.keyword) >= 0);

// Does the shipped PPD of a model show the option?
constexpr bool shown(const option &o, const model_caps &c)
{
    switch (o.shown) {
    case shown_on::receipt:
        return !c.label;
    case shown_on::receipt_with_cutter:
        return !c.label && c.cutter;
    case shown_on::receipt_with_beeper:
        return !c.label && c.beeper;
    case shown_on::receipt_with_drawer:
        return !c.label && c.drawer;
    case shown_on::ticket_board:
        return !c.label && c.ticket_board;
    case shown_on::label:
        return c.label;
    case shown_on::label_with_stock_sizes:
        return c.label && head_takes_a_size_of_the_table(c.width_dots);
    case shown_on::nowhere:
        return false;
    }
    return false;
}

// The choices one model's PPD offers, with their words.
struct choice {
    int32_t value;
    std::string words;
};

// "2.5 mm", "3 mm": a length at a tenth of a millimetre.
inline std::string mm_words(double mm)
{
    char s[32];
    std::snprintf(s, sizeof s, "%g mm", std::round(mm * 10) / 10);
    return s;
}

// Rows after the last printed row that "Feed paper" leaves with FormfeedLength n.
inline int feed_paper_rows(int32_t n, const model_caps &c)
{
    const int rows = closing_lead_rows(c.motion_v) + std::max(closing_feed_rows(n, c.motion_v), 0);
    return c.cutter ? rows : std::max(rows, TEAR_OFF_ROWS);
}

// Words of a numbered choice on a model.
inline std::string numbered_words(const option &o, int32_t n, const model_caps &c)
{
    switch (o.units) {
    case unit::level:
        return "Level " + std::to_string(n);
    case unit::beeps:
        return n == 1 ? std::string("1 beep") : std::to_string(n) + " beeps";
    case unit::logo:
        return "Logo " + std::to_string(n);
    case unit::dot_rows:
        return mm_words(n / ROWS_PER_MM);
    case unit::feed_length:
        return mm_words(feed_paper_rows(n, c) / ROWS_PER_MM);
    case unit::cut_length: {
        int rows = cut_feed_rows(n, c.motion_v);
        return rows <= 0 ? std::string("None") : mm_words(rows / ROWS_PER_MM);
    }
    case unit::shift_x:
        return n == 0 ? std::string("None") : n > 0 ? "Move right " + mm_words(n) : "Crop left " + mm_words(-n);
    case unit::shift_y:
        return n == 0 ? std::string("None") : n > 0 ? "Move down " + mm_words(n) : "Crop top " + mm_words(-n);
    case unit::millimetres:
        return mm_words(n);
    case unit::label_size:
        if (n >= 0 && n < static_cast<int32_t>(label_sizes.size()))
            return std::to_string(label_sizes[n].width_mm) + " x " + std::to_string(label_sizes[n].height_mm) + " mm";
        break;
    case unit::none:
        break;
    }
    return std::to_string(n);
}

// Is a named choice for the model?
constexpr bool offered(const named_choice &n, const model_caps &c)
{
    switch (n.need) {
    case needs::cutter:
        return c.cutter;
    case needs::page_cutter:
        return c.page_cutter;
    case needs::nothing:
        break;
    }
    return true;
}

// Every choice the model's PPD offers for the option, named ones first.
template <class Visit>
void for_each_choice(const option &o, const model_caps &c, Visit visit)
{
    for (const named_choice &n : o.named)
        if (offered(n, c))
            visit(choice{n.value, std::string(n.words)});
    for (int i = 0; i < o.listed_count; ++i)
        visit(choice{o.listed[i], numbered_words(o, o.listed[i], c)});
    int last_rows = -1;
    for (int32_t v = o.first; v <= o.last; ++v) {
        if (o.units == unit::label_size && (v < 0 || v >= static_cast<int32_t>(label_sizes.size()) ||
                                            label_sizes[v].width_mm * 8 > c.width_dots))
            continue;
        // Feed lengths that come to the paper of a shorter one (within the
        // tear-off distance) are not offered.
        if (o.units == unit::feed_length) {
            const int rows = feed_paper_rows(v, c);
            if (rows == last_rows)
                continue;
            last_rows = rows;
        }
        visit(choice{v, numbered_words(o, v, c)});
    }
}

// The model's default choice of the option.
inline int32_t default_choice(const option &o, const model_caps &c)
{
    bool has = false;
    for_each_choice(o, c, [&](const choice &ch) { has = has || ch.value == o.default_value; });
    return has ? o.default_value : o.fallback_default;
}

// PPD choice name of a value: numbers as decimals, flags as False and True,
// named choices by their name.
inline std::string choice_name(const option &o, int32_t v)
{
    if (o.read == reader::flag)
        return v != 0 ? "True" : "False";
    if (o.read == reader::name) {
        for (const named_choice &n : o.named)
            if (n.value == v)
                return std::string(n.name);
    }
    return std::to_string(v);
}

// The value of a named choice by its name, in any case; -1 for none.
inline int32_t value_of_name(const option &o, std::string_view name)
{
    for (const named_choice &n : o.named)
        if (n.name.size() == name.size() &&
            std::equal(name.begin(), name.end(), n.name.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); }))
            return n.value;
    return -1;
}

}  // namespace zilt::options
