// PAPPL drivers for the catalogue's printers and their job callbacks.
#include "driver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

#include <zilt/types.h>

#include "job_engine.h"
// The filter's option table: the choices and defaults of the settings the
// app offers as well.
#include "option_table.h"
#include "status.h"
#include "testpage.h"

namespace zilt::app {
namespace {

bool receipt(const model &m) { return !m.label; }
bool has_cutter(const model &m) { return m.cutter; }
bool has_drawer(const model &m) { return m.drawer; }
bool has_beeper(const model &m) { return m.beeper; }
bool label(const model &m) { return m.label; }

// Speed levels (1 slowest to 9 fastest) for draft and high print quality.
constexpr int draft_speed = 9;
constexpr int fine_speed = 3;

// When an action happens: never, at the start of the document, at its end.
const std::vector<const char *> when = {"never", "start", "end"};
// Paper fed after the receipt, and the dot rows the engine feeds for it.
const std::vector<const char *> end_feeds = {"none", "3mm", "5mm", "10mm", "20mm", "30mm"};
constexpr int end_feed_rows[] = {0, 24, 40, 80, 160, 240};

template <class List>
int index_of(const List &values, const std::string &v, int fallback)
{
    for (size_t i = 0; i < values.size(); ++i)
        if (v == values[i])
            return static_cast<int>(i);
    return fallback;
}

// A numbered option of the option table as an IPP integer: the row's
// numbers and default.
vendor_option numbered(const char *name, std::string_view keyword, bool (*offered)(const model &))
{
    const zilt::options::option &row = *zilt::options::find(keyword);
    return {name, {}, row.first, row.last, std::to_string(row.default_value), offered, keyword};
}

// An option of the option table with named choices as IPP keywords: the
// words of its choices in lower case ("Centre" is "centre").
vendor_option named(const char *name, std::string_view keyword, bool (*offered)(const model &))
{
    const zilt::options::option &row = *zilt::options::find(keyword);
    vendor_option v{name, {}, 0, 0, {}, offered, keyword};
    for (const zilt::options::named_choice &c : row.named) {
        std::string word(c.words);
        for (char &ch : word)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        v.values.push_back(word);
        if (c.value == row.default_value)
            v.fallback = word;
    }
    return v;
}

// The value for a job of an option of ours that stands for a row of the
// option table, in the row's terms.
int row_value(pappl_job_t *job, const pappl_pr_options_t *o, const char *name)
{
    return option_number(name, job_option(job, o, name));
}

// Job data: the model, the document settings and the engine printing them.
struct job_data {
    const model *m = nullptr;
    doc_settings settings;
    pappl_device_t *device = nullptr;
    unsigned pages_per_copy = 0; // pages PAPPL sends for each copy; 0: it sends the document once
    unsigned pages_seen = 0;
    std::unique_ptr<engine_job> engine;
    std::string error;
    bool skip_page = false;      // a page of a later copy (the engine repeats the first) or after a cancel
};

job_data *data_of(pappl_job_t *job) { return static_cast<job_data *>(papplJobGetData(job)); }

bool start_document(pappl_job_t *job, job_data *d)
{
    pappl_device_t *device = d->device;
    d->engine = engine_start(*d->m, d->settings,
                             [device](const uint8_t *p, size_t n) {
                                 return papplDeviceWrite(device, p, n) == static_cast<ssize_t>(n);
                             },
                             [job](std::string_view line) {
                                 bool error = line.rfind("ERROR: ", 0) == 0;
                                 papplLogJob(job, error ? PAPPL_LOGLEVEL_ERROR : PAPPL_LOGLEVEL_DEBUG, "%.*s",
                                             static_cast<int>(line.size()), line.data());
                             },
                             [job] { return papplJobIsCanceled(job); }, &d->error);
    if (!d->engine) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "%s", d->error.c_str());
        return false;
    }
    return true;
}

bool finish_document(pappl_job_t *job, job_data *d)
{
    if (!d->engine)
        return true;
    std::string why;
    bool ok = d->engine->finish(&why);
    d->engine.reset();
    papplDeviceFlush(d->device);
    if (!ok)
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "%s", why.c_str());
    return ok;
}

// Engine settings from the job's attributes and the printer's defaults.
doc_settings settings_for(pappl_job_t *job, const pappl_pr_options_t *o, const model &m)
{
    doc_settings s;
    int darkness = std::clamp(o->darkness_configured + o->print_darkness, 0, 100);
    s.density = (m.label ? 0 : 1) + static_cast<int>(std::lround(darkness * (m.darkness_levels - 1) / 100.0));
    if (m.label) {
        switch (o->media.tracking) {
        case PAPPL_MEDIA_TRACKING_MARK:
            s.stock = doc_settings::tracking::mark;
            break;
        case PAPPL_MEDIA_TRACKING_CONTINUOUS:
            s.stock = doc_settings::tracking::continuous;
            break;
        default:
            s.stock = doc_settings::tracking::gap;
            break;
        }
        s.turn = job_option(job, o, "zilt-direction") == "turned";
        s.gap_mm = row_value(job, o, "zilt-media-gap");
        return s;
    }
    int speed = std::atoi(job_option(job, o, "zilt-speed").c_str());
    s.speed = speed >= 1 && speed <= 9 ? speed : -1;
    // Without a speed of its own, print quality chooses one: a thermal head
    // prints finer dots the slower it goes.
    if (s.speed == -1 && o->print_quality == IPP_QUALITY_DRAFT)
        s.speed = draft_speed;
    else if (s.speed == -1 && o->print_quality == IPP_QUALITY_HIGH)
        s.speed = fine_speed;
    std::string cut = m.cutter ? job_option(job, o, "zilt-cut") : "none";
    // A job that asks for trim itself is cut whatever the printer's default.
    if (m.cutter && (o->finishings & PAPPL_FINISHINGS_TRIM) && papplJobGetAttribute(job, "finishings") != nullptr &&
        cut == "none")
        cut = "copy";
    s.formfeed = cut == "page" ? 3 : cut == "copy" ? 2 : 1;
    s.fwdfeed = end_feed_rows[index_of(end_feeds, job_option(job, o, "zilt-end-feed"), 0)];
    if (m.beeper) {
        s.beep = index_of(when, job_option(job, o, "zilt-beep"), 0);
        s.beep_length = row_value(job, o, "zilt-beep-length");
        s.beep_pause = row_value(job, o, "zilt-beep-pause");
        s.beep_count = row_value(job, o, "zilt-beep-count");
    }
    if (m.drawer) {
        s.drawer1 = index_of(when, job_option(job, o, "zilt-drawer-1"), 0);
        s.drawer2 = index_of(when, job_option(job, o, "zilt-drawer-2"), 0);
    }
    s.logo = index_of(when, job_option(job, o, "zilt-logo"), 0);
    s.logo_index = row_value(job, o, "zilt-logo-number");
    s.logo_align = row_value(job, o, "zilt-logo-align");
    return s;
}

bool rstartjob(pappl_job_t *job, pappl_pr_options_t *options, pappl_device_t *device)
{
    const model *m = find_model(papplPrinterGetDriverName(papplJobGetPrinter(job)));
    if (m == nullptr)
        return false;
    auto *d = new job_data;
    papplJobSetData(job, d);
    d->m = m;
    d->device = device;
    d->settings = settings_for(job, options, *m);
    // PAPPL prints an image once for every copy; the engine prints a
    // receipt's copies from the first, so that they come apart with a cut
    // each, and a label's with PRINT 1,n, and the repeats are skipped. A PDF
    // (the app's filter) or a raster stream comes once, whatever the copies:
    // the engine makes them all, on a label printer PRINT 1,n of every page.
    const char *format = papplJobGetFormat(job);
    const bool repeated = format != nullptr && (std::strcmp(format, "image/png") == 0 || std::strcmp(format, "image/jpeg") == 0);
    d->pages_per_copy = repeated ? std::max(1u, options->num_pages) : 0;
    d->settings.copies = static_cast<unsigned>(std::max(1, options->copies));
    papplLogJob(job, PAPPL_LOGLEVEL_DEBUG, "copies %u of %u pages, density %d, formfeed %d", d->settings.copies,
                d->pages_per_copy, d->settings.density, d->settings.formfeed);
    if (!wait_until_ready(job, device, m->printer_class))
        return false;
    return start_document(job, d);
}

bool rstartpage(pappl_job_t *job, pappl_pr_options_t *options, pappl_device_t *, unsigned)
{
    job_data *d = data_of(job);
    if (d == nullptr || !d->engine)
        return false;
    // Pages are counted here: PAPPL numbers an image's page 1 in every copy.
    ++d->pages_seen;
    d->skip_page = d->pages_per_copy > 0 && d->settings.copies > 1 && d->pages_seen > d->pages_per_copy;
    // Once the job is cancelled no further page (receipt page or label) is
    // sent; the one in progress was finished.
    if (papplJobIsCanceled(job))
        d->skip_page = true;
    if (d->skip_page)
        return true;
    return d->engine->start_page(options->header.cupsWidth, options->header.cupsBytesPerLine, options->header.cupsHeight);
}

bool rwriteline(pappl_job_t *job, pappl_pr_options_t *, pappl_device_t *, unsigned, const unsigned char *line)
{
    job_data *d = data_of(job);
    return d->skip_page || d->engine->write_row(line);
}

bool rendpage(pappl_job_t *job, pappl_pr_options_t *, pappl_device_t *, unsigned)
{
    job_data *d = data_of(job);
    return d->skip_page || d->engine->end_page();
}

bool rendjob(pappl_job_t *job, pappl_pr_options_t *, pappl_device_t *)
{
    job_data *d = data_of(job);
    if (d == nullptr)
        return false;
    bool ok = finish_document(job, d);
    delete d;
    papplJobSetData(job, nullptr);
    return ok;
}

// Jobs in the printer's own language go to it unchanged.
bool printfile(pappl_job_t *job, pappl_pr_options_t *, pappl_device_t *device)
{
    const model *m = find_model(papplPrinterGetDriverName(papplJobGetPrinter(job)));
    if (m == nullptr || !wait_until_ready(job, device, m->printer_class))
        return false;
    int fd = open(papplJobGetFilename(job), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Unable to open the job file: %s", std::strerror(errno));
        return false;
    }
    unsigned char buf[65536];
    ssize_t n;
    bool ok = true;
    while (ok && (n = read(fd, buf, sizeof buf)) > 0)
        ok = papplDeviceWrite(device, buf, static_cast<size_t>(n)) == n;
    close(fd);
    papplDeviceFlush(device);
    return ok && n == 0;
}

bool status_cb(pappl_printer_t *printer)
{
    poll_printer_soon(printer);
    return true;
}

void fill_media_col(const media_size &s, pappl_media_col_t *col, pappl_media_tracking_t tracking)
{
    std::memset(col, 0, sizeof *col);
    std::snprintf(col->size_name, sizeof col->size_name, "%s", s.pwg.c_str());
    col->size_width = s.width_mm100;
    col->size_length = s.length_mm100;
    std::snprintf(col->source, sizeof col->source, "main-roll");
    std::snprintf(col->type, sizeof col->type, "%s", tracking == PAPPL_MEDIA_TRACKING_CONTINUOUS ? "continuous" : "labels");
    col->tracking = tracking;
    col->top_margin = col->bottom_margin = 1; // as the driver's bottom_top
}

void add_vendor(ipp_t *attrs, pappl_pr_driver_data_t *data, const vendor_option &v)
{
    std::string supported = std::string(v.name) + "-supported";
    std::string def = std::string(v.name) + "-default";
    data->vendor[data->num_vendor++] = v.name;
    if (v.values.empty()) {
        ippAddRange(attrs, IPP_TAG_PRINTER, supported.c_str(), v.lo, v.hi);
        ippAddInteger(attrs, IPP_TAG_PRINTER, IPP_TAG_INTEGER, def.c_str(), std::atoi(v.fallback.c_str()));
    } else {
        std::vector<const char *> values;
        for (const std::string &k : v.values)
            values.push_back(k.c_str());
        ippAddStrings(attrs, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, supported.c_str(), static_cast<int>(values.size()), nullptr,
                      values.data());
        ippAddString(attrs, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, def.c_str(), nullptr, v.fallback.c_str());
    }
}

} // namespace

const std::vector<vendor_option> &vendor_options()
{
    static const std::vector<vendor_option> table = {
        {"zilt-cut", {"none", "copy", "page"}, 0, 0, "copy", has_cutter},
        {"zilt-speed", {}, 0, 9, "0", receipt},
        {"zilt-end-feed", {end_feeds.begin(), end_feeds.end()}, 0, 0, "none", receipt},
        {"zilt-drawer-1", {when.begin(), when.end()}, 0, 0, "never", has_drawer},
        {"zilt-drawer-2", {when.begin(), when.end()}, 0, 0, "never", has_drawer},
        {"zilt-beep", {when.begin(), when.end()}, 0, 0, "never", has_beeper},
        numbered("zilt-beep-length", "BeepDuration", has_beeper),
        numbered("zilt-beep-pause", "Beepinterval", has_beeper),
        numbered("zilt-beep-count", "BeepRepeat", has_beeper),
        {"zilt-logo", {when.begin(), when.end()}, 0, 0, "never", receipt},
        numbered("zilt-logo-number", "Logo", receipt),
        named("zilt-logo-align", "LogoAlign", receipt),
        {"zilt-direction", {"normal", "turned"}, 0, 0, "normal", label},
        numbered("zilt-media-gap", "MediaGap", label),
    };
    return table;
}

std::string job_option(pappl_job_t *job, const pappl_pr_options_t *options, const char *name)
{
    if (const char *v = cupsGetOption(name, options->num_vendor, options->vendor))
        return v;
    return printer_default(papplJobGetPrinter(job), name);
}

int option_number(const char *name, const std::string &value)
{
    const vendor_option *v = nullptr;
    for (const vendor_option &each : vendor_options())
        if (std::strcmp(each.name, name) == 0)
            v = &each;
    const zilt::options::option &row = *zilt::options::find(v->row);
    if (!v->values.empty()) {
        int i = index_of(v->values, value, -1);
        return i >= 0 ? row.named[static_cast<size_t>(i)].value : row.default_value;
    }
    char *end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    return end != value.c_str() && *end == '\0' && n >= row.first && n <= row.last ? static_cast<int>(n) : row.default_value;
}

std::string printer_default(pappl_printer_t *printer, const char *name)
{
    std::string value;
    ipp_t *attrs = papplPrinterGetDriverAttributes(printer);
    std::string def = std::string(name) + "-default";
    if (ipp_attribute_t *a = ippFindAttribute(attrs, def.c_str(), IPP_TAG_ZERO)) {
        char buf[256];
        ippAttributeString(a, buf, sizeof buf);
        value = buf;
    }
    ippDelete(attrs);
    if (value.empty())
        for (const vendor_option &v : vendor_options())
            if (std::strcmp(v.name, name) == 0)
                value = v.fallback;
    return value;
}

std::vector<pappl_pr_driver_t> driver_list()
{
    std::vector<pappl_pr_driver_t> list;
    for (const model &m : models())
        list.push_back({m.driver.c_str(), m.description.c_str(), m.device_id.c_str(), nullptr});
    return list;
}

const char *autoadd_callback(const char *, const char *, const char *device_id, void *)
{
    const model *m = match_device_id(device_id);
    return m != nullptr ? m->driver.c_str() : nullptr;
}

bool driver_callback(pappl_system_t *, const char *driver_name, const char *, const char *, pappl_pr_driver_data_t *data,
                     ipp_t **attrs, void *)
{
    const model *found = find_model(driver_name);
    if (found == nullptr)
        return false;
    const model &m = *found;

    data->printfile_cb = printfile;
    data->rendjob_cb = rendjob;
    data->rendpage_cb = rendpage;
    data->rstartjob_cb = rstartjob;
    data->rstartpage_cb = rstartpage;
    data->rwriteline_cb = rwriteline;
    data->status_cb = status_cb;
    data->testpage_cb = test_page;
    data->format = m.label ? tspl_format : escpos_format;
    std::snprintf(data->make_and_model, sizeof data->make_and_model, "%s", m.description.c_str());
    data->ppm = m.label ? 10 : 30;
    data->kind = m.label ? PAPPL_KIND_LABEL : PAPPL_KIND_RECEIPT | PAPPL_KIND_ROLL;
    data->color_supported = PAPPL_COLOR_MODE_MONOCHROME | PAPPL_COLOR_MODE_BI_LEVEL;
    data->color_default = PAPPL_COLOR_MODE_MONOCHROME;
    data->orient_default = IPP_ORIENT_NONE;
    data->raster_types = PAPPL_PWG_RASTER_TYPE_BLACK_1 | PAPPL_PWG_RASTER_TYPE_SGRAY_8;
    data->force_raster_type = PAPPL_PWG_RASTER_TYPE_BLACK_1;
    data->num_resolution = 1;
    data->x_resolution[0] = data->y_resolution[0] = 203;
    data->x_default = data->y_default = 203;
    // The head prints edge to edge, but CUPS 2.4 names zero-margin sizes
    // "NAME.Borderless" and then cannot find its own default size among
    // them: a margin of 0.01 mm (no dot) at top and bottom keeps plain names.
    data->left_right = 0;
    data->bottom_top = 1;
    data->borderless = false;
    data->duplex = PAPPL_DUPLEX_NONE;
    data->sides_supported = PAPPL_SIDES_ONE_SIDED;
    data->sides_default = PAPPL_SIDES_ONE_SIDED;
    // An image without a resolution is fitted to the paper: on a long roll
    // that means to the head's width, not to 3 m of paper.
    data->scaling_default = PAPPL_SCALING_FIT;
    data->finishings = m.cutter ? PAPPL_FINISHINGS_TRIM : PAPPL_FINISHINGS_NONE;

    data->num_media = static_cast<int>(std::min<size_t>(m.media.size(), PAPPL_MAX_MEDIA));
    for (int i = 0; i < data->num_media; ++i)
        data->media[i] = m.media[static_cast<size_t>(i)].pwg.c_str();
    data->num_source = 1;
    data->source[0] = "main-roll";
    data->num_type = 1;
    data->type[0] = m.label ? "labels" : "continuous";
    // Label stock with gaps, black marks or none; a receipt roll is continuous.
    pappl_media_tracking_t tracking = m.label ? PAPPL_MEDIA_TRACKING_GAP : PAPPL_MEDIA_TRACKING_CONTINUOUS;
    data->tracking_supported =
        m.label ? PAPPL_MEDIA_TRACKING_GAP | PAPPL_MEDIA_TRACKING_MARK | PAPPL_MEDIA_TRACKING_CONTINUOUS : tracking;
    fill_media_col(m.media[static_cast<size_t>(m.default_media)], &data->media_default, tracking);
    data->media_ready[0] = data->media_default;

    data->darkness_supported = m.darkness_levels;
    // On the web form's grid 100*i/(n-1): the printer's middle level.
    int mid = m.darkness_levels / 2 - 1;
    data->darkness_configured = 100 * mid / (m.darkness_levels - 1);
    data->darkness_default = 0;

    *attrs = ippNew();
    data->num_vendor = 0;
    for (const vendor_option &v : vendor_options())
        if (v.offered(m) && data->num_vendor < PAPPL_MAX_VENDOR)
            add_vendor(*attrs, data, v);
    return true;
}

} // namespace zilt::app
