// Printer status from the printer's real-time status replies.
#include "status.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include <zilt/cmd_status.h>
#include <zilt/types.h>

#include "models.h"

namespace zilt::app {
namespace {

// After a printer said nothing, it is left alone this long: one unanswered
// read on a network printer takes PAPPL's read time-out (about 10 s).
constexpr auto silent_backoff = std::chrono::seconds(60);
// Idle printers are asked this often.
constexpr int poll_interval_s = 5;
// A job waiting for paper asks again this often.
constexpr auto paper_wait = std::chrono::seconds(2);

struct poll_state {
    bool in_flight = false;
    std::chrono::steady_clock::time_point quiet_until{};
};
std::mutex poll_mutex;
std::map<int, poll_state> polls; // by printer id

// One request, one reply byte; false when the printer did not answer.
bool ask(pappl_device_t *device, int32_t cls, uint8_t n, uint8_t *flags)
{
    uint8_t cmd[8];
    uint32_t pos = 0;
    if (zilt_cmd_transmit_real_time_status(static_cast<uint32_t>(cls), n, cmd, sizeof cmd, &pos) != ZILT_SUCCESS)
        return false;
    if (papplDeviceWrite(device, cmd, pos) != static_cast<ssize_t>(pos))
        return false;
    papplDeviceFlush(device);
    uint8_t reply = 0;
    if (papplDeviceRead(device, &reply, 1) != 1)
        return false;
    return zilt_cmd_parse_real_time_status(static_cast<uint32_t>(cls), n, reply, flags) == ZILT_SUCCESS;
}

const model *printer_model(pappl_printer_t *printer)
{
    const char *driver = papplPrinterGetDriverName(printer);
    return driver != nullptr ? find_model(driver) : nullptr;
}

// A file (file://, a printer on a folder) takes bytes and answers none:
// a status request would only leave its bytes in the files.
bool answers_status(pappl_printer_t *printer)
{
    const char *uri = papplPrinterGetDeviceURI(printer);
    return uri == nullptr || std::strncmp(uri, "file:", 5) != 0;
}

void set_reasons(pappl_printer_t *printer, const printer_status &s)
{
    papplPrinterSetReasons(printer, status_reasons(s), status_reason_mask & ~status_reasons(s));
}

// Ask one printer on a device of its own, in the calling thread. The
// printer is found again by its id: it may have been deleted meanwhile.
void poll_now(pappl_system_t *system, int id, const model *m)
{
    pappl_printer_t *printer = papplSystemFindPrinter(system, nullptr, id, nullptr);
    pappl_device_t *device = printer != nullptr ? papplPrinterOpenDevice(printer) : nullptr;
    bool answered = false;
    if (device != nullptr) {
        printer_status s = query_status(device, m->printer_class);
        papplPrinterCloseDevice(printer);
        answered = s.answered;
        set_reasons(printer, s);
    }
    std::lock_guard<std::mutex> lock(poll_mutex);
    poll_state &p = polls[id];
    p.in_flight = false;
    if (device != nullptr && !answered)
        p.quiet_until = std::chrono::steady_clock::now() + silent_backoff;
}

void poll_one(pappl_printer_t *printer, void *)
{
    poll_printer_soon(printer);
}

bool timer(pappl_system_t *system, void *)
{
    papplSystemIteratePrinters(system, poll_one, nullptr);
    return true;
}

} // namespace

printer_status query_status(pappl_device_t *device, int32_t cls)
{
    printer_status s;
    if ((static_cast<uint32_t>(cls) & ZILT_CLASS_ESCPOS) == 0)
        return s; // label printers: no status request of the library's
    uint8_t flags[8] = {};
    if (!ask(device, cls, 1, flags))
        return s;
    s.answered = true;
    ask(device, cls, 2, flags);
    ask(device, cls, 4, flags);
    s.offline = flags[4] != 0;
    s.cover_open = flags[5] != 0;
    s.paper_near_end = flags[6] != 0;
    s.paper_out = flags[7] != 0;
    return s;
}

pappl_preason_t status_reasons(const printer_status &s)
{
    pappl_preason_t r = PAPPL_PREASON_NONE;
    if (s.offline)
        r |= PAPPL_PREASON_OFFLINE;
    if (s.cover_open)
        r |= PAPPL_PREASON_COVER_OPEN;
    if (s.paper_out)
        r |= PAPPL_PREASON_MEDIA_EMPTY;
    else if (s.paper_near_end)
        r |= PAPPL_PREASON_MEDIA_LOW;
    return r;
}

void poll_printer_soon(pappl_printer_t *printer)
{
    const model *m = printer_model(printer);
    if (m == nullptr || m->label || !answers_status(printer) || papplPrinterGetNumberOfActiveJobs(printer) > 0)
        return;
    {
        std::lock_guard<std::mutex> lock(poll_mutex);
        poll_state &p = polls[papplPrinterGetID(printer)];
        if (p.in_flight || std::chrono::steady_clock::now() < p.quiet_until)
            return;
        p.in_flight = true;
    }
    std::thread(poll_now, papplPrinterGetSystem(printer), papplPrinterGetID(printer), m).detach();
}

void start_status_polling(pappl_system_t *system)
{
    papplSystemAddTimerCallback(system, 0, poll_interval_s, timer, nullptr);
}

bool wait_until_ready(pappl_job_t *job, pappl_device_t *device, int32_t cls)
{
    pappl_printer_t *printer = papplJobGetPrinter(job);
    if (!answers_status(printer))
        return true;
    int id = papplPrinterGetID(printer);
    {
        std::lock_guard<std::mutex> lock(poll_mutex);
        if (std::chrono::steady_clock::now() < polls[id].quiet_until)
            return true; // a printer that does not answer is printed to as it is
    }
    for (;;) {
        printer_status s = query_status(device, cls);
        set_reasons(printer, s);
        if (!s.answered) {
            std::lock_guard<std::mutex> lock(poll_mutex);
            polls[id].quiet_until = std::chrono::steady_clock::now() + silent_backoff;
            return true;
        }
        if (!s.paper_out && !s.cover_open)
            return true;
        papplJobSetMessage(job, s.paper_out ? "Waiting for paper." : "Waiting for the cover to be closed.");
        if (papplJobIsCanceled(job))
            return false;
        std::this_thread::sleep_for(paper_wait);
        if (papplJobIsCanceled(job))
            return false;
    }
}

} // namespace zilt::app
