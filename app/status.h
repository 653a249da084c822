// What the printer says about itself: the library's real-time status
// requests on the printer's connection and its reply parsers.
#pragma once

#include <pappl/pappl.h>

namespace zilt::app {

struct printer_status {
    bool answered = false;   // false: the printer said nothing
    bool offline = false;
    bool cover_open = false;
    bool paper_near_end = false;
    bool paper_out = false;
};

// Ask an ESC/POS printer for its state (DLE EOT 1, 2 and 4). A printer that
// does not answer the first request is not asked the others.
printer_status query_status(pappl_device_t *device, int32_t printer_class);
// printer-state-reasons of a status.
pappl_preason_t status_reasons(const printer_status &s);
// The reasons this module manages (others, like PAPPL's own, are kept).
constexpr pappl_preason_t status_reason_mask =
    PAPPL_PREASON_MEDIA_EMPTY | PAPPL_PREASON_MEDIA_LOW | PAPPL_PREASON_COVER_OPEN | PAPPL_PREASON_OFFLINE;

// Background polling: a timer that asks idle printers for their state,
// backing off from printers that do not answer.
void start_status_polling(pappl_system_t *system);
// Ask one printer now (from the status callback), unless it is busy, backing
// off, or being asked already. Never blocks.
void poll_printer_soon(pappl_printer_t *printer);
// Before a job: ask the printer on the job's open device and wait while it
// is out of paper; false when the job was cancelled meanwhile.
bool wait_until_ready(pappl_job_t *job, pappl_device_t *device, int32_t printer_class);

} // namespace zilt::app
