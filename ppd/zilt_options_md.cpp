// Writes docs/options.md from the filter's option table: every option a
// queue offers, its choices in the words the PPDs show, where it is read and
// what it depends on, and the paper the feed choices move on each kind of
// model. A test compares the file in the source tree with this output.
#include "option_table.h"

#include <zilt/model.h>

#include <cstdio>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace opt = zilt::options;

namespace {

// Wraps the text in backticks for a Markdown code span; it does not escape, so a backtick inside
// the text would end the span early.
std::string code(std::string_view s)
{
    // Parentheses matter here: with braces the 1 and the backtick would be taken as a list of two
    // characters instead of a count and a character.
    std::string c(1, '`');
    c.append(s);
    c += '`';
    return c;
}

// The capabilities every model of a kind has, to list choices by.
opt::model_caps all_of(bool label)
{
    // The flags are set for both kinds alike, receipt-only ones included, so that no choice is
    // left out for want of a capability. 848 dots at 203 dpi are 848 / 203 * 25.4, about 106 mm.
    // The feed step is not set here; feed_rows puts in each model's own.
    opt::model_caps c;
    c.label = label;
    c.cutter = c.page_cutter = c.beeper = c.drawer = c.ticket_board = true;
    c.width_dots = 848;
    return c;
}

// Where an option is offered.
std::string offered_on(const opt::option &o)
{
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when shown_on grows. Receipt and label both read "all" because each kind has its own table,
    // where the word means every printer of that table.
    switch (o.shown) {
    case opt::shown_on::receipt:
        return "all";
    case opt::shown_on::receipt_with_cutter:
        return "with a cutter";
    case opt::shown_on::receipt_with_beeper:
        return "with a beeper";
    case opt::shown_on::receipt_with_drawer:
        return "with cash drawers";
    case opt::shown_on::ticket_board:
        return "the ticket board (WL947)";
    case opt::shown_on::label:
        return "all";
    case opt::shown_on::label_with_stock_sizes:
        return "heads that take 100 mm labels";
    case opt::shown_on::nowhere:
        break;
    }
    return "not offered";
}

// The group an option sits in decides its kind: which table lists it and which capabilities its
// numbered choices are worded for.
bool label_option(const opt::option &o) { return o.group == opt::LABEL; }
bool offered(const opt::option &o) { return o.shown != opt::shown_on::nowhere; }

// The choices in words; numbered ones as a range.
std::string choices(const opt::option &o)
{
    // Builds one comma-separated cell from up to three sources, in this order: named choices,
    // single listed numbers, then a continuous range. An option may use several of them; one that
    // uses none gives an empty cell.
    std::string s;
    auto add = [&](const std::string &item) { s += (s.empty() ? "" : ", ") + item; };
    for (const opt::named_choice &n : o.named) {
        // A choice that needs a certain mechanism is still listed, with the need in brackets,
        // because this table covers all models at once.
        std::string item = code(opt::choice_name(o, n.value)) + " " + std::string(n.words);
        if (n.need == opt::needs::cutter)
            item += " (with a cutter)";
        else if (n.need == opt::needs::page_cutter)
            item += " (where the cutter's distance is known)";
        add(item);
    }
    // Numbers get their words from the capabilities, so the full set of the option's own kind
    // stands in for a particular model.
    const opt::model_caps c = all_of(label_option(o));
    for (int i = 0; i < o.listed_count; ++i)
        add(code(std::to_string(o.listed[i])) + " " + opt::numbered_words(o, o.listed[i], c));
    // A first above last marks an option without a range. One equal to last still prints, as a
    // range from the number to itself.
    if (o.first <= o.last) {
        std::string range = code(std::to_string(o.first)) + " to " + code(std::to_string(o.last));
        // Only the two ends of a range are put in words. Feed and cut lengths get no millimetres
        // here, since the same number moves a different length on models with another feed step;
        // feed_rows lists those.
        switch (o.units) {
        case opt::unit::feed_length:
        case opt::unit::cut_length:
            add(range + ": millimetres by model, below");
            break;
        case opt::unit::label_size:
            add(range + ": the label sizes the head takes, " + opt::numbered_words(o, o.first, c) + " to " +
                opt::numbered_words(o, o.last, c));
            break;
        default:
            add(range + ": " + opt::numbered_words(o, o.first, c) + " to " + opt::numbered_words(o, o.last, c));
        }
    }
    return s;
}

// What a dependent option needs.
std::string acts(const opt::option &o)
{
    // An empty keyword means the option depends on nothing, and its cell in the Acts column stays
    // blank.
    if (o.enabled_by.keyword.empty())
        return "";
    const opt::option *gate = opt::find(o.enabled_by.keyword);
    std::string s;
    // Asks the same open test as the PPD constraints, so the document and the conflicts agree.
    // Only the gate's named choices are tried, and those that pass are joined with "or".
    for (const opt::named_choice &n : gate->named)
        if (o.enabled_by.open(n.value))
            s += (s.empty() ? "" : " or ") + std::string(n.words);
    return "with " + code(gate->keyword) + " " + s;
}


// A table of the options a test picks.
template <class Pick>
void option_rows(std::FILE *out, bool offered_ones, Pick pick)
{
    // Header and rows must keep the same six columns. Only the title of the last one changes:
    // where an option is offered, or, for options no PPD offers, which kind of printer it belongs
    // to.
    std::fprintf(out, "| Option | Shown as | Choices | What it does | Acts | %s |\n| --- | --- | --- | --- | --- | --- |\n",
                 offered_ones ? "Offered on" : "Printers");
    for (const opt::option &o : opt::table) {
        if (!pick(o))
            continue;
        std::string last = offered_ones ? offered_on(o) : label_option(o) ? "label" : "receipt";
        // The table's texts are string views, which need not end in a zero byte, so they are
        // printed with an explicit length. The default shown is the table's own default_value,
        // while the PPD writer asks default_choice with each model's capabilities.
        std::fprintf(out, "| %s | %.*s | %s (default %s) | %.*s | %s | %s |\n", code(o.keyword).c_str(),
                     static_cast<int>(o.words.size()), o.words.data(), choices(o).c_str(),
                     code(opt::choice_name(o, o.default_value)).c_str(), static_cast<int>(o.about.size()), o.about.data(),
                     acts(o).c_str(), last.c_str());
    }
}

// The paper each feed choice moves, for every motion unit in the catalogue.
void feed_rows(std::FILE *out)
{
    // By feed step and cutter: without one, Feed paper reaches the tear bar at least.
    std::map<std::pair<float, bool>, std::vector<std::string>> by_motion;
    // First pass: group the receipt models that move paper alike. The second pass below prints one
    // row for each group.
    for (int32_t i = 0; i < zilt_printer_model_brief_count(); ++i) {
        const zilt_printer_model_brief *row = zilt_printer_model_brief_at(i);
        zilt_printer_model *m = nullptr;
        if (row == nullptr || zilt_printer_model_creator_by_identity(row->identity, &m) != ZILT_SUCCESS)
            continue;
        // The record is needed only to work out the capabilities. It is destroyed before the label
        // test so that skipping a label model does not leak it.
        const opt::model_caps c = opt::caps_of(*m);
        zilt_printer_model_destroy(m);
        if (c.label)
            continue;
        // Models share a row only when their feed steps are exactly equal as floats and both have
        // or both lack a cutter. The map's order is the row order: smaller steps first, and for
        // equal steps the models without a cutter first.
        auto &names = by_motion[{c.motion_v, c.cutter}];
        // Compares with the last name of the group only, so an identity that directly follows
        // itself there is listed once.
        if (names.empty() || names.back() != row->identity)
            names.push_back(row->identity);
    }
    // Both keywords have to exist in the option table under these names; renaming one there means
    // renaming it here and in the prose that main writes.
    const opt::option &feed = *opt::find("FormfeedLength");
    const opt::option &cut = *opt::find("CutPaperLength");
    std::fprintf(out, "| Models | Feed step | `FormfeedLength` | `CutPaperLength` |\n| --- | --- | --- | --- |\n");
    for (const auto &[key, names] : by_motion) {
        // Rebuilds a capability set from the group's key, so the choices are those of the group
        // and not of one model in it. The page cutter follows the cutter, which keeps the choices
        // that need its distance in the list.
        opt::model_caps c = all_of(false);
        c.motion_v = key.first;
        c.cutter = c.page_cutter = key.second;
        std::string feeds, cuts;
        opt::for_each_choice(feed, c, [&](const opt::choice &ch) {
            feeds += (feeds.empty() ? "" : ", ") + code(std::to_string(ch.value)) + " " + ch.words;
        });
        // Without a cutter the column says so, as an empty cell would look like a missing value.
        if (c.cutter)
            opt::for_each_choice(cut, c, [&](const opt::choice &ch) {
                cuts += (cuts.empty() ? "" : ", ") + code(std::to_string(ch.value)) + " " + ch.words;
            });
        else
            cuts = "no cutter";
        std::string list;
        for (size_t k = 0; k < names.size(); ++k)
            list += (k == 0 ? "" : ", ") + names[k];
        char step[32];
        // Six significant digits hide the tail a float shows once widened to double: a step of
        // 0.1f prints as "0.1 mm", not 0.100000001.
        std::snprintf(step, sizeof step, "%g mm", static_cast<double>(key.first));
        std::fprintf(out, "| %s | %s | %s | %s |\n", list.c_str(), step, feeds.c_str(), cuts.c_str());
    }
}

// The label stock offered as page sizes, by head.
void stock_rows(std::FILE *out)
{
    std::fprintf(out, "| Print head | Page sizes (default in bold) |\n| --- | --- |\n");
    // The order here is the order of the rows. The descriptions are written by hand, so a new head
    // class, a moved width limit or a renamed model has to be changed here too.
    const std::pair<opt::head_class, const char *> heads[] = {
        {opt::head_class::in4, "100 mm and more (KN239E, KN239F)"},
        {opt::head_class::mm72, "70 to 99 mm (QAV447)"},
        {opt::head_class::mm58, "narrower"},
    };
    for (const auto &[head, text] : heads) {
        std::string sizes;
        for (const opt::stock_label &s : opt::stock_labels) {
            if (s.head != head)
                continue;
            std::string item = code(s.name) + " " + std::string(s.words);
            // The bold marks go around the whole item, code span included, because Markdown would
            // show asterisks inside the span as plain characters.
            sizes += (sizes.empty() ? "" : ", ") + (s.is_default ? "**" + item + "**" : item);
        }
        std::fprintf(out, "| %s | %s |\n", text, sizes.c_str());
    }
}

} // namespace

// With exactly one argument the document goes to that file, replacing its content; with any other
// number it goes to standard output. The exit status is 1 when the file cannot be opened or closed
// properly.
int main(int argc, char **argv)
{
    // Only a failed fopen gives null, so argv[1] is there for the error message.
    std::FILE *out = argc == 2 ? std::fopen(argv[1], "w") : stdout;
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    // This prose is itself the format string, here and in the calls below, so a percent sign added
    // to it must be doubled.
    std::fprintf(out, "# Options\n\n"
                      "<!-- Written by zilt_options_md from filter/option_table.h. Change the table, then run\n"
                      "     `cmake --build build --target options_doc`; a test fails while this file differs. -->\n\n"
                      "Options are set in two places:\n\n"
                      "- **Queue settings** are the defaults of the queue's PPD: `lpadmin -p receipt -o density=5`, the\n"
                      "  printer settings of the desktop; `lpoptions -p receipt -l` lists them.\n"
                      "- **Job options** go with one job, `lp -o name=value`, or with every job of a user from\n"
                      "  `lpoptions -p receipt -o name=value`.\n\n"
                      "Every option a queue offers is a queue setting that a job may override: the job's value wins.\n"
                      "An action a job asks for (a beep, a stored logo, a feed or a cut at the end) takes the queue's\n"
                      "settings for it, unless the job gives them too: `lp -o BeepControl=2` beeps as long and as often\n"
                      "as the queue says. Choices are the numbers below (flags `True` and `False`); the desktop shows\n"
                      "the words. An option that acts only with another setting says so in its name, and the PPD marks\n"
                      "its other choices as conflicting with the settings that leave it without effect.\n\n"
                      "## Receipt printers\n\n");
    // The three option_rows calls split the table without overlap: offered receipt options,
    // offered label options, and those not offered. Each option therefore appears exactly once in
    // the document.
    option_rows(out, true, [](const opt::option &o) { return offered(o) && !label_option(o); });
    std::fprintf(out, "\nThe paper the feed choices move depends on the model's feed step; each PPD shows its model's\n"
                      "millimetres. `FormfeedLength` is all the paper fed after the last printed row with Feed paper;\n"
                      "on a printer without a cutter that is at least 12 mm, which takes the last row over the tear\n"
                      "bar, and lengths within it are not offered. `CutPaperLength` is the paper fed before each cut\n"
                      "beyond the distance from the print line to the cutter. `fwdfeed` comes on top of both.\n\n");
    feed_rows(out);
    std::fprintf(out, "\nFor example, a receipt that opens the drawer first, and a copy that feeds 20 mm more than\n"
                      "Feed paper alone and is not cut:\n\n"
                      "```sh\n"
                      "lp -d receipt -o drawer1=1 sale.pdf\n"
                      "lp -d receipt -o Formfeed=1 -o FormfeedLength=4 sale.pdf\n"
                      "```\n\n"
                      "`PageSize` offers the model's roll widths with lengths and a long receipt; a receipt ends after\n"
                      "its last printed row whatever the length.\n\n"
                      "## Label printers\n\n"
                      "Every page of a label job is a label of its own, as long and as wide as the page (to the\n"
                      "nearest millimetre), unless `PageStandard` names the label stock loaded. Copies: the shipped\n"
                      "PPDs let CUPS make them as pages, so `lp -n 3` prints each label three times (each page's\n"
                      "copies one after another, or the whole document again and again with `-o collate=true`); a\n"
                      "queue whose PPD leaves copies to the printer gets them as the printer's own `PRINT 1,n`.\n\n"
                      "`PageSize` offers the label stock people buy for the model's head, each size once, under\n"
                      "CUPS's standard names (`4x6` is PWG's `na_index-4x6_4x6in`), and custom sizes from 10 x 10 mm\n"
                      "up to the head's width and 300 mm:\n\n");
    stock_rows(out);
    std::fprintf(out, "\n");
    option_rows(out, true, [](const opt::option &o) { return offered(o) && label_option(o); });
    std::fprintf(out, "\n## Read, not offered\n\n"
                      "A PPD or a job may still give these, as older queues and scripts do, but the shipped PPDs do not\n"
                      "offer them: no choice of theirs changes the paper. No printer command uses `backfeed`.\n\n");
    // Both kinds share this table, hence the false: the last column then names the kind of
    // printer.
    option_rows(out, false, [](const opt::option &o) { return !offered(o); });
    std::fprintf(out, "\n");
    // Output is buffered, so a full disk may show only when the file is closed. Returning 1 lets
    // the calling build stop instead of taking a cut-off document.
    if (out != stdout && std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
