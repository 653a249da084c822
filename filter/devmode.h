// The device object of one job: option record, rendering state and the two
// work buffers sized from the printer's width.
#pragma once

#include <cstdint>

#include "engine_io.h"

// Kind of cut the job asks for at its end (option record field `finalcut`).
// These are not the GS V m values of <zilt/cmd.h>, whose ZILT_CUTMODE_FULL is
// the command byte 0: the record keeps its own names so the two never mix.
enum cutmode_e {
    ZILT_FINALCUT_NONE = 0,
    ZILT_FINALCUT_PARTIAL = 1,
    ZILT_FINALCUT_FULL = 2,
};

// Compression of image data sent to the printer.
enum compress_e {
    ZILT_COMPRESS_NONE = 0,
    ZILT_COMPRESS_ZPL2 = 1,
    ZILT_COMPRESS_TIFF = 2,
};

// Paper loaded in the printer.
enum papertype_e {
    ZILT_PRINT_PAPER_TYPE_SERIAL = 0,
    ZILT_PRINT_PAPER_TYPE_PAPER = 1,
};

// Blank paper skipped at the ends of each receipt page (`paperreduction`).
// Unset, a page's blank rows at its bottom are dropped (fed on the last
// page in page mode) and those at its top are fed, as always.
enum paper_reduction_e {
    ZILT_REDUCTION_UNSET = -1,
    ZILT_REDUCTION_NONE = 0,    // feed every blank row, at the top and at the bottom
    ZILT_REDUCTION_TOP = 1,     // skip the rows before the first printed row; feed those after the last
    ZILT_REDUCTION_BOTTOM = 2,  // drop the rows after the last printed row, as unset
    ZILT_REDUCTION_BOTH = 3,    // skip the rows before and drop those after
};

// Per-job option record: model profile plus the PPD's and the job's choices.
// -1 in an integer setting means "not given": the printer keeps its own.
typedef struct zilt_printer_option_s {
    int32_t printer_model;       // catalogue model id
    const char *printer_name;    // model name, borrowed from the catalogue
    int32_t printer_class;       // model id << 16 | capability bits
    int32_t printer_width;       // printable width in bytes
    int32_t max_render_height;   // rows per image band
    uint8_t issupportshiftline;  // printer takes a left shift per band
    uint8_t islabelprinter;      // label control board (WL947)
    float cut_spacing;           // print line to cutter, millimetres
    float motion_v;              // vertical motion unit, millimetres
    int32_t compress;            // compress_e
    int32_t papertype;           // papertype_e
    uint8_t pagemode;
    uint8_t ticketmode;
    int32_t finalcut;            // cutmode_e
    uint8_t is_page_cut;         // cut on every page
    int32_t fwdfeed;
    int32_t backfeed;
    int32_t speed;
    int32_t density;
    int32_t linespacing;
    int32_t beepcontrol;         // 1 at document start, 2 at its end
    int32_t beepduration;
    int32_t beepinterval;
    int32_t beeptimes;
    int32_t drawer1;             // 1 at document start, 2 at its end
    int32_t drawer2;
    int32_t formfeed;            // 0 none, 1 feed, 2 feed and cut, 3 cut every page
    int32_t feeddistance;
    int32_t cutdistance;
    int32_t printlogo;           // 1 at document start, 2 at its end
    int32_t logoindex;
    int32_t logoalign;           // 1-based
    int32_t qavdatawidth;
    int32_t qavdataheight;
    int32_t qavpagesize;
    int32_t qavhorioffset;
    int32_t qavhorilength;
    int32_t qavvertoffset;
    int32_t qavvertlength;
    int32_t qavdensity;
    int32_t qavturn;
    int32_t paperreduction;      // paper_reduction_e
    // How the label printer finds the start of each label: -1 its own
    // setting (nothing sent), 0 continuous stock, 1 gaps between labels,
    // 2 black marks on the back.
    int32_t mediatracking;
    int32_t mediagap;            // gap or mark length in mm
    // 1: CUPS's filters make the copies as pages (the PPD's cupsManualCopies
    // True); 0: the filter prints each label page NumCopies times.
    uint8_t manualcopies;
} zilt_printer_option_t;

// Where the page stands while it is rendered.
typedef struct zilt_rending_s {
    int32_t currentX;
    int32_t currentY;
    int32_t lastStripBlanksHeight;  // blank rows held back, not yet fed
} zilt_rending_t;

// Work state of the page in progress, private to the engine.
struct zilt_job_state;

typedef struct zilt_dev_s {
    zilt_printer_option_t *devoptions;
    zilt_rending_t *rending;
    unsigned char *rasdatabuf;   // one strip of raster rows
    int32_t rasdatabufsize;      // printer_width * 24
    unsigned char *databuf;      // one narrowed band plus its command header
    int32_t databufsize;         // printer_width * 24 + 20
    zilt_engine_io io;           // where this job's output goes
    zilt_job_state *job;
} zilt_dev_t;

// Build the device object for the job options `opt` (changed in place),
// from the queue's PPD named by the PPD variable.
int zilt_printer_dev_creator(char *opt, zilt_dev_t **ppDev);
// Build the device object for a filled option record (copied), with its
// work buffers sized from the printer's width; output goes to `io`.
int zilt_printer_dev_open(const zilt_printer_option_t *options, const zilt_engine_io *io, zilt_dev_t **ppDev);
// Release the device object and everything it owns.
int zilt_printer_dev_destroy(zilt_dev_t *pDev);
// Put the defaults of a job into an option record.
void init_dev_mode(zilt_printer_option_t *pDevOptions);
// Write the option record to the scheduler log and the trace.
void dump_options(const zilt_printer_option_t *pmode);

// Fill the option record from the queue's PPD and the job options.
void get_options(zilt_dev_t *prt, char *opt);
// Apply the profile of the PPD's model name to the option record.
int get_model_info(zilt_printer_option_t *pDevOptions, const char *modelname);
