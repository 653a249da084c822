// The job's settings: the queue's PPD defaults and the job options string,
// read into the option record in the order that decides which one wins.
#include "devmode.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <cups/ppd.h>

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

// Job option keys and the record fields they set, in the order they are tried.
struct job_key {
    std::string_view key;
    int32_t zilt_printer_option_t::*field;
};

constexpr std::array<job_key, 19> job_keys{{
    {"PrintLogo", &zilt_printer_option_t::printlogo},
    {"Logo", &zilt_printer_option_t::logoindex},
    {"LogoAlign", &zilt_printer_option_t::logoalign},
    {"BeepControl", &zilt_printer_option_t::beepcontrol},
    {"BeepDuration", &zilt_printer_option_t::beepduration},
    {"Beepinterval", &zilt_printer_option_t::beepinterval},
    {"BeepRepeat", &zilt_printer_option_t::beeptimes},
    {"drawer1", &zilt_printer_option_t::drawer1},
    {"drawer2", &zilt_printer_option_t::drawer2},
    {"Formfeed", &zilt_printer_option_t::formfeed},
    {"FormfeedLength", &zilt_printer_option_t::feeddistance},
    {"CutPaperLength", &zilt_printer_option_t::cutdistance},
    {"PageStandard", &zilt_printer_option_t::qavpagesize},
    {"HoriOffset", &zilt_printer_option_t::qavhorioffset},
    {"HoriLength", &zilt_printer_option_t::qavhorilength},
    {"VertOffset", &zilt_printer_option_t::qavvertoffset},
    {"VertLength", &zilt_printer_option_t::qavvertlength},
    {"SetDensity", &zilt_printer_option_t::qavdensity},
    {"PrintRotate", &zilt_printer_option_t::qavturn},
}};

// Store one key=value job option, when the key is one the printer knows.
void set_job_option(zilt_printer_option_t *pDevOptions, std::string_view key, const char *value)
{
    for (const job_key &k : job_keys) {
        if (k.key != key)
            continue;
        const int32_t v = decimal_value(value);
        if (k.field == &zilt_printer_option_t::formfeed && v == 3) {
            trace("-get_argv_value cutdistance is :%d.\n", pDevOptions->is_page_cut);
            pDevOptions->is_page_cut = 1;
        }
        if (k.field == &zilt_printer_option_t::cutdistance && v >= 0)
            pDevOptions->finalcut = ZILT_FINALCUT_FULL;
        pDevOptions->*k.field = v;
        return;
    }
}

// Read the job's key=value options, separated by blanks, into the record;
// the separators of `opt` are overwritten with zero bytes.
void get_args_value(zilt_printer_option_t *pDevOptions, char *opt)
{
    if (opt == nullptr || mystrlen(opt) <= 0)
        return;
    char *token = opt;
    while (token != nullptr) {
        char *next = strchr(token, ' ');
        if (next != nullptr)
            *next++ = '\0';
        char *eq = strchr(token, '=');
        if (eq != nullptr) {
            *eq = '\0';
            set_job_option(pDevOptions, token, eq + 1);
        }
        token = next;
    }
}

// Speed, density, feeds, logo, beeper, drawers and paper handling from the
// queue's PPD defaults.
void read_ppd_settings(ppd_file_t *ppd, zilt_printer_option_t *o)
{
    o->speed = get_opt_int(ppd, "speed");
    o->density = get_opt_int(ppd, "density");
    if (int32_t v = get_opt_bool(ppd, "pagemode"); v != -1)
        o->pagemode = static_cast<uint8_t>(v);
    if (int32_t v = get_opt_bool(ppd, "ticketmode"); v != -1)
        o->ticketmode = static_cast<uint8_t>(v);
    o->fwdfeed = get_opt_int(ppd, "fwdfeed");
    o->backfeed = get_opt_int(ppd, "backfeed");

    if (int32_t v = get_opt_int(ppd, "PrintLogo"); v != -1 && v != 0) {
        o->printlogo = v;
        if (int32_t index = get_opt_int(ppd, "Logo"); index != -1)
            o->logoindex = index;
        if (int32_t align = get_opt_int(ppd, "LogoAlign"); align != -1)
            o->logoalign = align;
    }
    if (int32_t v = get_opt_int(ppd, "BeepControl"); v != -1 && v != 0) {
        o->beepcontrol = v;
        o->beepduration = get_opt_int(ppd, "BeepDuration");
        o->beepinterval = get_opt_int(ppd, "Beepinterval");
        o->beeptimes = get_opt_int(ppd, "BeepRepeat");
    }
    if (int32_t v = get_opt_int(ppd, "drawer1"); v != -1 && v != 0)
        o->drawer1 = v;
    if (int32_t v = get_opt_int(ppd, "drawer2"); v != -1 && v != 0)
        o->drawer2 = v;

    // The PPD's paper handling arms the feed or the cutter; the job's
    // "Formfeed" option alone decides which of them runs.
    switch (get_opt_int(ppd, "Formfeed")) {
    case 1:
        o->feeddistance = get_opt_int(ppd, "FormfeedLength");
        trace("-pDevOptions->cutdistance is :.\n");
        break;
    case 2:
        o->finalcut = ZILT_FINALCUT_FULL;
        o->cutdistance = get_opt_int(ppd, "CutPaperLength");
        break;
    case 3:
        o->finalcut = ZILT_FINALCUT_FULL;
        o->is_page_cut = 1;
        break;
    default:
        break;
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

// Label size, offsets, density and rotation from the queue's PPD defaults;
// these replace what the job options gave.
void read_ppd_label_settings(ppd_file_t *ppd, zilt_printer_option_t *o)
{
    if (int32_t v = get_opt_int(ppd, "PageStandard"); v != -1)
        o->qavpagesize = v;
    o->qavhorioffset = get_opt_int(ppd, "HoriOffset");
    o->qavhorilength = get_opt_int(ppd, "HoriLength");
    o->qavvertoffset = get_opt_int(ppd, "VertOffset");
    o->qavvertlength = get_opt_int(ppd, "VertLength");
    o->qavdensity = get_opt_int(ppd, "SetDensity");
    o->qavturn = get_opt_int(ppd, "PrintRotate");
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

    const char *modelname = ppd->modelname;
    trace("\tget_options modelname:%s.\n", modelname != nullptr ? modelname : "(null)");
    if (get_model_info(o, modelname) != 0) {
        trace("-wrong ppd modelname!\n");
        error("wrong ppd modelname!");
    }

    read_ppd_settings(ppd.get(), o);
    get_args_value(o, opt);
    trace("-into option.\n");
    normalise_paper_handling(o);
    read_ppd_label_settings(ppd.get(), o);

    ppd.reset();
    msg(DMP, "ppdclose over");
    trace("-get options finished.\n");
}
