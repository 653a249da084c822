// The PAPPL drivers: one per model, with the job callbacks that feed the
// engine and the printer options as IPP attributes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <pappl/pappl.h>

#include "models.h"

namespace zilt::app {

// Driver list for papplMainloop / papplSystemSetPrinterDrivers.
std::vector<pappl_pr_driver_t> driver_list();
// Driver callback: fills PAPPL's driver data for one model.
bool driver_callback(pappl_system_t *system, const char *driver_name, const char *device_uri, const char *device_id,
                     pappl_pr_driver_data_t *data, ipp_t **attrs, void *cbdata);
// Auto-add: the driver of a device ID.
const char *autoadd_callback(const char *device_info, const char *device_uri, const char *device_id, void *data);

// The MIME types of jobs sent to the printer unchanged.
constexpr const char *escpos_format = "application/vnd.zilt-escpos";
constexpr const char *tspl_format = "application/vnd.zilt-tspl";

// A printer option of ours: an IPP attribute NAME with NAME-default and
// NAME-supported, shown in the web page of printing defaults.
struct vendor_option {
    const char *name;                 // "zilt-cut"
    std::vector<std::string> values;  // keywords; empty for an integer
    int lo = 0, hi = 0;               // integer range
    std::string fallback;             // default value
    bool (*offered)(const model &);
    std::string_view row{};           // the filter's option of the same setting, whose choices and default it offers
};
const std::vector<vendor_option> &vendor_options();

// The value of one of our options for a job: the job's own, else the
// printer's default (PAPPL 1.3 passes only the options the job carries).
std::string job_option(pappl_job_t *job, const pappl_pr_options_t *options, const char *name);
// The printer's default of one of our options.
std::string printer_default(pappl_printer_t *printer, const char *name);
// The value of one of our options that stands for a row of the filter's
// option table (`row`), in the row's terms: its number, or the number of its
// named choice; the row's default for a value it does not have.
int option_number(const char *name, const std::string &value);

} // namespace zilt::app
