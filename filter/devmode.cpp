// The device object: defaults, assembly from the job's configuration, release.
#include "devmode.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include <zilt/error.h>

#include "job_state.h"
#include "util.h"

namespace {

// Rows of one strip and of one band buffer.
constexpr int STRIP_ROWS = 24;
// Room for the image command in front of a band.
constexpr int BAND_HEADER_ROOM = 20;
constexpr int DEFAULT_MODEL = 4097;

// A flag of the option record as the dump shows it.
const char *yes_no(int flag) { return flag ? "YES" : "NO"; }

}  // namespace

// Put the defaults of a job into an option record.
void init_dev_mode(zilt_printer_option_t *o)
{
    o->printer_model = DEFAULT_MODEL;
    o->printer_class = (DEFAULT_MODEL << 16) | ZILT_CLASS_ESCPOS;
    o->printer_width = 48;
    o->max_render_height = 24;
    o->issupportshiftline = 0;
    o->islabelprinter = 0;
    o->cut_spacing = 0.0f;
    o->compress = ZILT_COMPRESS_NONE;
    o->papertype = ZILT_PRINT_PAPER_TYPE_SERIAL;
    o->pagemode = 0;
    o->ticketmode = 0;
    o->finalcut = ZILT_FINALCUT_NONE;
    o->is_page_cut = 0;
    o->fwdfeed = 0;
    o->backfeed = 0;
    o->speed = -1;
    o->density = -1;
    o->linespacing = -1;
    o->beepcontrol = 0;
    o->beepduration = 0;
    o->beepinterval = 0;
    o->beeptimes = 1;
    o->drawer1 = 0;
    o->drawer2 = 0;
    o->formfeed = 2;
    o->feeddistance = 0;
    o->cutdistance = -1;
    o->printlogo = 0;
    o->logoindex = 0;
    o->logoalign = 0;
    o->qavpagesize = -1;
    o->qavhorioffset = -1;
    o->qavhorilength = 0;
    o->qavvertoffset = -1;
    o->qavvertlength = 0;
    o->qavdensity = -1;
    o->qavturn = 0;
    o->paperreduction = ZILT_REDUCTION_UNSET;
    o->mediatracking = -1;
    o->mediagap = 2;
    o->manualcopies = 1;
}

// Write the option record to the scheduler log and the trace.
void dump_options(const zilt_printer_option_t *p)
{
    msg(DMP, "CUPS printing options");
    msgf(DMP, "model            = 0x%x", p->printer_model);
    msgf(DMP, "name             = %s", p->printer_name ? p->printer_name : "(null)");
    msgf(DMP, "type             = 0x%x", p->printer_class);
    msgf(DMP, "printer_width    = %d bytes", p->printer_width);
    msgf(DMP, "max_render_height= %d", p->max_render_height);
    msgf(DMP, "issupportshiftline= %s", yes_no(p->issupportshiftline));
    msgf(DMP, "islabelprinter   = %s", yes_no(p->islabelprinter));
    msgf(DMP, "cut_spacing     = %f", static_cast<double>(p->cut_spacing));
    msgf(DMP, "motion_v        = %f", static_cast<double>(p->motion_v));
    msgf(DMP, "compress         = %d", p->compress);
    msgf(DMP, "papertype        = %d", p->papertype);
    msgf(DMP, "pagemode         = %s", yes_no(p->pagemode));
    msgf(DMP, "ticketmode       = %s", yes_no(p->ticketmode));
    msgf(DMP, "finalcut         = %d", p->finalcut);
    msgf(DMP, "is_page_cut      = %s", yes_no(p->is_page_cut));
    msgf(DMP, "fwdfeed          = %d", p->fwdfeed);
    msgf(DMP, "backfeed         = %d", p->backfeed);
    msgf(DMP, "speed            = %d", p->speed);
    msgf(DMP, "density          = %d", p->density);
    msgf(DMP, "linespacing      = %d", p->linespacing);
    msgf(DMP, "printlogo        = %d", p->printlogo);
    msgf(DMP, "logoindex        = %d", p->logoindex);
    msgf(DMP, "logoalign        = %d", p->logoalign);
    msgf(DMP, "beepcontrol        = %d", p->beepcontrol);
    msgf(DMP, "beepduration        = %d", p->beepduration);
    msgf(DMP, "beepinterval        = %d", p->beepinterval);
    msgf(DMP, "beeptimes        = %d", p->beeptimes);
    msgf(DMP, "drawer1        = %d", p->drawer1);
    msgf(DMP, "drawer2        = %d", p->drawer2);
    msgf(DMP, "formfeed       =%d", p->formfeed);
    msgf(DMP, "feeddistance        = %d", p->feeddistance);
    msgf(DMP, "cutdistance        = %d", p->cutdistance);
    msgf(DMP, "PageStandard        = %d", p->qavpagesize);
    msgf(DMP, "HoriLength        = %d", p->qavhorilength);
    msgf(DMP, "HoriOffset        = %d", p->qavhorioffset);
    msgf(DMP, "VertLength        = %d", p->qavvertlength);
    msgf(DMP, "VertOffset        = %d", p->qavvertoffset);
    msgf(DMP, "SetDensity        = %d", p->qavdensity);
    msgf(DMP, "PrintRotate        = %d", p->qavturn);
}

namespace {

// Release a device object that an error leaves half built.
struct dev_deleter {
    void operator()(zilt_dev_t *dev) const { zilt_printer_dev_destroy(dev); }
};
using dev_ptr = std::unique_ptr<zilt_dev_t, dev_deleter>;

// A device object with its option record (at the defaults), rendering state
// and job state, still without work buffers; output goes to `io`.
dev_ptr new_device(const zilt_engine_io &io)
{
    auto *options = static_cast<zilt_printer_option_t *>(calloc(1, sizeof(zilt_printer_option_t)));
    if (options == nullptr)
        error_system("Cannot allocate devOptions buffer", ENOMEM);
    auto *rending = static_cast<zilt_rending_t *>(calloc(1, sizeof(zilt_rending_t)));
    if (rending == nullptr) {
        free(options);
        error_system("Cannot allocate rending buffer", ENOMEM);
    }
    dev_ptr dev(static_cast<zilt_dev_t *>(calloc(1, sizeof(zilt_dev_t))));
    if (dev == nullptr) {
        free(options);
        free(rending);
        error_system("Cannot allocate dev buffer", ENOMEM);
    }
    dev->devoptions = options;
    dev->rending = rending;
    dev->io = io;
    dev->job = new (std::nothrow) zilt_job_state;
    if (dev->job == nullptr)
        error_system("Cannot allocate job state", ENOMEM);
    init_dev_mode(options);
    return dev;
}

// Dump the finished option record and size the two work buffers from the
// printer's width.
void finish_device(zilt_dev_t *dev)
{
    const zilt_printer_option_t *options = dev->devoptions;
    dump_options(options);
    trace("-dump options finished.\n");

    // A width of 0 leaves empty buffers (one spare byte keeps the allocation
    // real), and the page processor then refuses every page.
    int width = options->printer_width > 0 ? options->printer_width : 0;
    dev->rasdatabufsize = width * STRIP_ROWS;
    dev->rasdatabuf = static_cast<unsigned char *>(calloc(1, static_cast<size_t>(dev->rasdatabufsize) + 1));
    if (dev->rasdatabuf == nullptr)
        error_system("Cannot allocate rending data buffer", ENOMEM);
    dev->databufsize = width * STRIP_ROWS + BAND_HEADER_ROOM;
    dev->databuf = static_cast<unsigned char *>(calloc(1, static_cast<size_t>(dev->databufsize)));
    if (dev->databuf == nullptr)
        error_system("Cannot allocate data buffer", ENOMEM);
}

}  // namespace

// Build the device object for the job options `opt` (changed in place).
int zilt_printer_dev_creator(char *opt, zilt_dev_t **ppDev)
{
    dev_ptr dev = new_device(current_io());
    get_options(dev.get(), opt);
    finish_device(dev.get());
    *ppDev = dev.release();
    return 0;
}

// Build the device object for a filled option record (copied).
int zilt_printer_dev_open(const zilt_printer_option_t *options, const zilt_engine_io *io, zilt_dev_t **ppDev)
{
    if (options == nullptr || io == nullptr || io->write == nullptr || ppDev == nullptr)
        return ZILT_ERR_PARAM;
    zilt_engine_bind scope(io);
    dev_ptr dev = new_device(*io);
    *dev->devoptions = *options;
    finish_device(dev.get());
    *ppDev = dev.release();
    return 0;
}

// Release the device object and everything it owns.
int zilt_printer_dev_destroy(zilt_dev_t *pDev)
{
    if (pDev == nullptr)
        return 0;
    free(pDev->databuf);
    free(pDev->rasdatabuf);
    free(pDev->rending);
    free(pDev->devoptions);
    delete pDev->job;
    free(pDev);
    return 0;
}
