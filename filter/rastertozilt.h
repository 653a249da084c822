// Page converters of the filter: one per printer class.
#pragma once

#include <cups/raster.h>

#include "devmode.h"

// Convert one receipt page into bands and feeds.
void process_page(zilt_dev_t *prt, cups_page_header_t *pheader, cups_raster_t *ras);
// Convert one page of a label job into a TSPL bitmap with its PRINT.
void qav_process_page(zilt_dev_t *prt, cups_page_header_t *pheader, cups_raster_t *ras);
// Labels printed of a page: its NumCopies when the queue's PPD leaves the
// copies to the filter, else 1 (CUPS made the copies as pages).
unsigned label_copies(const zilt_dev_t *prt, const cups_page_header_t *pheader);
