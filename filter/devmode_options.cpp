// The job's settings: the queue's PPD defaults and the job options string,
// read into the option record in the order that decides which one wins.
#include "devmode.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <cups/ppd.h>
#include <zilt/error.h>
#include <zilt/model.h>

#include "option_table.h"
#include "util.h"

namespace {

// Close the PPD once the options are read.
struct ppd_closer {
    void operator()(ppd_file_t *ppd) const { ppdClose(ppd); }
};
using ppd_ptr = std::unique_ptr<ppd_file_t, ppd_closer>;

// Number of bytes of a text before its terminator.
int32_t mystrlen(const char *str)
{
    const size_t n = strlen(str);
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// Read a decimal setting: blanks skipped, optional sign, digits up to the
// first other character, 0 without digits. Settings come from PPD files and
// job options, so a number beyond 32 bits stops at the nearest limit.
int32_t decimal_value(const char *text)
{
    const long long v = strtoll(text, nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The queue's default choice of a PPD option as a number; -1 without one.
int32_t get_opt_int(ppd_file_t *ppd, const char *keyword)
{
    const ppd_choice_t *choice = ppdFindMarkedChoice(ppd, keyword);
    if (choice == nullptr)
        return -1;
    return decimal_value(choice->choice);
}

// The queue's default of a PPD on/off option: 0 for "False", 1 for any other
// choice, -1 without one.
int32_t get_opt_bool(ppd_file_t *ppd, const char *keyword)
{
    const ppd_choice_t *choice = ppdFindMarkedChoice(ppd, keyword);
    if (choice == nullptr)
        return -1;
    return strcmp(choice->choice, "False") == 0 ? 0 : 1;
}

namespace opt = zilt::options;

// Which rows of the option table the job's options gave.
using given_rows = std::bitset<opt::table.size()>;

// Table keywords are literals, so their text ends in a zero byte.
const char *keyword_text(std::string_view keyword) { return keyword.data(); }

// The queue's default of an option as its field takes it; -1 without one.
int32_t queue_value(ppd_file_t *ppd, const opt::option &row)
{
    const char *keyword = keyword_text(row.keyword);
    if (row.read == opt::reader::name) {
        const ppd_choice_t *choice = ppdFindMarkedChoice(ppd, keyword);
        return choice == nullptr ? -1 : opt::value_of_name(row, choice->choice);
    }
    return row.read == opt::reader::flag ? get_opt_bool(ppd, keyword) : get_opt_int(ppd, keyword);
}

// Does the queue's PPD let a dependent option act: the option it depends on
// is set there to a value it acts with?
bool queue_opens(ppd_file_t *ppd, const opt::gate &g)
{
    const int32_t v = get_opt_int(ppd, keyword_text(g.keyword));
    return v != -1 && g.open(v);
}

// The queue's closing action arms the feed length or the cutter.
void arm_closing_action(zilt_printer_option_t *o, int32_t action)
{
    switch (action) {
    case 1:
        trace("-pDevOptions->cutdistance is :.\n");
        break;
    case 2:
        o->finalcut = ZILT_FINALCUT_FULL;
        break;
    case 3:
        o->finalcut = ZILT_FINALCUT_FULL;
        o->is_page_cut = 1;
        break;
    default:
        break;
    }
}

// Put one queue default into the record by its row's rule.
void take_queue_default(ppd_file_t *ppd, zilt_printer_option_t *o, const opt::option &row)
{
    const int32_t v = queue_value(ppd, row);
    switch (row.rule) {
    case opt::take::always:
        row.field.set(*o, v);
        break;
    case opt::take::present:
        if (v != -1)
            row.field.set(*o, v);
        break;
    case opt::take::present_nonzero:
        if (v != -1 && v != 0)
            row.field.set(*o, v);
        break;
    case opt::take::closing_action:
        arm_closing_action(o, v);
        break;
    }
}

// The queue's defaults of one phase; options the job gave keep the job's value.
void read_queue_defaults(ppd_file_t *ppd, zilt_printer_option_t *o, opt::phase when, const given_rows &job)
{
    for (size_t i = 0; i < opt::table.size(); ++i) {
        const opt::option &row = opt::table[i];
        if (row.when != when || job.test(i))
            continue;
        if (!row.enabled_by.keyword.empty() && !queue_opens(ppd, row.enabled_by))
            continue;
        take_queue_default(ppd, o, row);
    }
}

// A flag given in a job: False, no, off and 0 turn it off.
int32_t job_flag(std::string_view value)
{
    for (std::string_view off : {"false", "no", "off", "0"})
        if (value.size() == off.size() &&
            std::equal(value.begin(), value.end(), off.begin(), [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return 0;
    return 1;
}

// Store one job option in its row's field, with what the value arms.
void set_job_value(zilt_printer_option_t *o, const opt::option &row, int32_t v)
{
    if (row.effect == opt::job_effect::page_cut_on_3 && v == 3) {
        trace("-get_argv_value cutdistance is :%d.\n", o->is_page_cut);
        o->is_page_cut = 1;
    }
    if (row.effect == opt::job_effect::arm_cutter && v >= 0)
        o->finalcut = ZILT_FINALCUT_FULL;
    row.field.set(*o, v);
}

// Store one job option token, when it names an option a job may set: a
// key=value pair, or a bare flag the way the scheduler passes one ("pagemode",
// "nopagemode").
void set_job_option(zilt_printer_option_t *o, given_rows &given, std::string_view key, const char *value)
{
    for (size_t i = 0; i < opt::table.size(); ++i) {
        const opt::option &row = opt::table[i];
        if (row.from != opt::source::queue_and_job)
            continue;
        int32_t v;
        if (value != nullptr && key == row.keyword && row.read == opt::reader::name) {
            v = opt::value_of_name(row, value);
            if (v == -1)
                return;  // not one of its choices: the queue's setting stays
        } else if (value != nullptr && key == row.keyword)
            v = row.read == opt::reader::flag ? job_flag(value) : decimal_value(value);
        else if (value == nullptr && row.read == opt::reader::flag && key == row.keyword)
            v = 1;
        else if (value == nullptr && row.read == opt::reader::flag && key.size() == row.keyword.size() + 2 &&
                 key.substr(0, 2) == "no" && key.substr(2) == row.keyword)
            v = 0;
        else
            continue;
        set_job_value(o, row, v);
        given.set(i);
        return;
    }
}

// Read the job's options, separated by blanks, into the record; the
// separators of `opt` are overwritten with zero bytes. Returns the rows given.
given_rows get_args_value(zilt_printer_option_t *pDevOptions, char *opt)
{
    given_rows given;
    if (opt == nullptr || mystrlen(opt) <= 0)
        return given;
    char *token = opt;
    while (token != nullptr) {
        char *next = strchr(token, ' ');
        if (next != nullptr)
            *next++ = '\0';
        char *eq = strchr(token, '=');
        if (eq != nullptr) {
            *eq = '\0';
            set_job_option(pDevOptions, given, token, eq + 1);
        } else if (*token != '\0') {
            set_job_option(pDevOptions, given, token, nullptr);
        }
        token = next;
    }
    return given;
}

// What the queue sets that the job left open: the closing action, and the
// settings of an action the job asked for that the queue had not (the beep's
// lengths, the logo's number, the feed and cut lengths, the label gap).
void take_queue_settings_the_job_left(ppd_file_t *ppd, zilt_printer_option_t *o, const given_rows &job)
{
    for (size_t i = 0; i < opt::table.size(); ++i) {
        const opt::option &row = opt::table[i];
        if (row.when != opt::phase::before_job || job.test(i))
            continue;
        if (row.rule == opt::take::closing_action) {
            if (int32_t v = queue_value(ppd, row); v != -1)
                row.field.set(*o, v);
        }
    }
    for (size_t i = 0; i < opt::table.size(); ++i) {
        const opt::option &row = opt::table[i];
        if (job.test(i) || row.enabled_by.keyword.empty())
            continue;
        const opt::option *gate = opt::find(row.enabled_by.keyword);
        if (queue_opens(ppd, row.enabled_by) || gate == nullptr || !row.enabled_by.open(gate->field.get(*o)))
            continue;
        if (int32_t v = queue_value(ppd, row); v != -1)
            row.field.set(*o, v);
    }
}

// Settle the feed and cut distances for the paper handling the job ended with.
void normalise_paper_handling(zilt_printer_option_t *o)
{
    switch (o->formfeed) {
    case 0:
        trace("-no option.\n");
        o->cutdistance = 0;
        o->feeddistance = 0;
        o->is_page_cut = 0;
        break;
    case 1:
        trace("-feed option.\n");
        o->cutdistance = 0;
        o->is_page_cut = 0;
        break;
    case 2:
        trace("-cut option.\n");
        o->feeddistance = o->cutdistance;
        o->cutdistance = 0;
        o->is_page_cut = 0;
        break;
    default:
        o->feeddistance = 0;
        break;
    }
}

// Say so when the queue's PPD lacks options that every PPD of this driver
// has for the model: a PPD cut short while it was rewritten, or one of
// another driver, would otherwise print silently with defaults.
void check_queue_ppd(ppd_file_t *ppd, const char *path, const char *modelname)
{
    zilt_printer_model *model = nullptr;
    if (zilt_printer_model_creator_by_identity(modelname, &model) != ZILT_SUCCESS || model == nullptr)
        return;
    const opt::model_caps caps = opt::caps_of(*model);
    zilt_printer_model_destroy(model);
    std::string missing;
    for (const opt::option &row : opt::table)
        if (opt::shown(row, caps) && !row.newer && ppdFindOption(ppd, keyword_text(row.keyword)) == nullptr)
            missing += (missing.empty() ? "" : ", ") + std::string(row.keyword);
    if (missing.empty())
        return;
    say("WARNING: The printer's PPD %s lacks %s, which every PPD of %s has: it may be cut short or "
        "not this driver's. Printing with the driver's defaults for them.\n",
        path, missing.c_str(), modelname);
    trace("\tPPD lacks %s.\n", missing.c_str());
}

}  // namespace

// Fill the option record from the queue's PPD, its model's profile and the
// job options; ends the filter when the queue's PPD cannot serve the job.
void get_options(zilt_dev_t *prt, char *opt)
{
    zilt_printer_option_t *o = prt->devoptions;
    trace("+get_options() start.\n");

    const char *path = getenv("PPD");
    if (path == nullptr) {
        trace("\tPPD environment variable not set!\n");
        error("PPD environment variable not set");
    }
    trace("\tget_options PPD:%s.\n", path);

    ppd_ptr ppd(ppdOpenFile(path));
    if (ppd == nullptr) {
        int err = errno;
        int line = 0;
        // A file that cannot be opened has the system's reason; one that
        // does not read as a PPD has none.
        bool unopened = ppdLastError(&line) == PPD_FILE_OPEN_ERROR;
        trace("\tppdOpenFile failed!\n");
        error_system("ppdOpenFile failed", unopened ? err : 0);
    }
    ppdMarkDefaults(ppd.get());
    // Without cupsManualCopies True, CUPS leaves the copies to the filter.
    o->manualcopies = ppd->manual_copies != 0 ? 1 : 0;

    const char *modelname = ppd->modelname;
    trace("\tget_options modelname:%s.\n", modelname != nullptr ? modelname : "(null)");
    if (get_model_info(o, modelname) != 0) {
        trace("-wrong ppd modelname!\n");
        error("wrong ppd modelname!");
    }
    check_queue_ppd(ppd.get(), path, modelname);

    read_queue_defaults(ppd.get(), o, zilt::options::phase::before_job, {});
    const given_rows job = get_args_value(o, opt);
    take_queue_settings_the_job_left(ppd.get(), o, job);
    trace("-into option.\n");
    normalise_paper_handling(o);
    read_queue_defaults(ppd.get(), o, zilt::options::phase::after_job, job);

    ppd.reset();
    msg(DMP, "ppdclose over");
    trace("-get options finished.\n");
}
