// What is sent around the raster data: document start and end, page start and end.
#pragma once

#include "devmode.h"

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
