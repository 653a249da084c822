// Label page processing (body comes with the label work).
#include "rastertozilt.h"

void qav_process_page(zilt_dev_t *, cups_page_header_t *, cups_raster_t *) {}
