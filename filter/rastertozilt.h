// Page converters of the filter: one per printer class.
#pragma once

#include <cups/raster.h>

#include "devmode.h"

// Convert one receipt page into bands and feeds.
void process_page(zilt_dev_t *prt, cups_page_header_t *pheader, cups_raster_t *ras);
// Convert the one page of a label job into a TSPL bitmap.
void qav_process_page(zilt_dev_t *prt, cups_page_header_t *pheader, cups_raster_t *ras);
