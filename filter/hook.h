// What is sent around the raster data: document start and end, page start and end.
#pragma once

#include <csignal>

#include "devmode.h"

// Most copies of one receipt job: a raster's NumCopies is outside input, and
// each copy is the whole document sent again (the scheduler alone would
// allow 9999 of a receipt metres long).
constexpr unsigned MAX_COPIES = 100;

// A receipt job of `copies` copies that come apart: the first copy's
// printer bytes are kept as they go out and sent again for the others, and
// each copy ends with the closing feed and cut; the beeper and drawers act
// once. No further copy starts once *cancelled is set (may be null). Call
// before the first page (before or after start_doc); more than MAX_COPIES
// print MAX_COPIES, with a warning.
void set_copies(zilt_dev_t *prt, unsigned copies, const volatile sig_atomic_t *cancelled);

// Send the job settings and start actions (receipt) or the label setup.
void start_doc(zilt_dev_t *prt);
// Reset the page position before a receipt page.
void start_page(zilt_dev_t *prt);
// Position the paper after a receipt page.
void end_page(zilt_dev_t *prt);
// Send the closing actions, feed and cut (receipt); a label job has printed
// its label with the bitmap already.
void end_doc(zilt_dev_t *prt);
// After the last page: feed the blank rows it still owes when page mode is
// on, then end_doc. A cancelled job calls neither.
void end_job(zilt_dev_t *prt);
