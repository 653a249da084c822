// The app's filter for PDF documents.
#pragma once

#include <pappl/pappl.h>

namespace zilt::app {

// PAPPL MIME filter from application/pdf to the printer's raster callbacks.
bool pdf_filter(pappl_job_t *job, pappl_device_t *device, void *data);

} // namespace zilt::app
