// zilt-printer-app: an IPP Everywhere printer application for the zilt
// receipt and label printers, on PAPPL.
//
//   zilt-printer-app server                 run in the foreground
//   zilt-printer-app add -d NAME -m zilt-rk310 -v socket://10.0.0.5:9100
//   zilt-printer-app submit -d NAME receipt.pdf
//
// Listens on localhost port 8631 by default; `-o listen-hostname=*` (as the
// systemd unit does) listens on every interface.
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <pappl/pappl.h>

#include "driver.h"
#include "pdf.h"
#include "status.h"
#include "web.h"

using namespace zilt::app;

namespace {

constexpr int default_port = 8631;
constexpr const char *app_name = "zilt-printer-app";

std::vector<pappl_pr_driver_t> drivers;

std::string option(int n, cups_option_t *o, const char *name, const char *fallback = "")
{
    const char *v = cupsGetOption(name, n, o);
    return v != nullptr ? v : fallback;
}

// Where the printers and their settings are kept: the service's state
// folder, else the user's home, else /var/lib.
std::string state_file()
{
    if (const char *d = std::getenv("STATE_DIRECTORY"); d != nullptr && *d)
        return std::string(d) + "/" + app_name + ".state";
    if (const char *h = std::getenv("HOME"); h != nullptr && *h)
        return std::string(h) + "/." + app_name + ".state";
    mkdir("/var/lib/zilt-printer-app", 0700);
    return std::string("/var/lib/zilt-printer-app/") + app_name + ".state";
}

// Raw ESC/POS (ESC, GS, FS or DLE first) and TSPL text jobs, told apart
// from their first bytes when the client does not name the format.
const char *mime_type(const unsigned char *header, size_t size, void *)
{
    if (size == 0)
        return nullptr;
    if (header[0] == 0x1b || header[0] == 0x1d || header[0] == 0x1c || header[0] == 0x10)
        return escpos_format;
    static const char *tspl_words[] = {"SIZE ", "CLS", "GAP ", "BLINE ", "DENSITY ", "DIRECTION ", "TEXT ", "PRINT "};
    for (const char *w : tspl_words)
        if (size >= std::strlen(w) && std::memcmp(header, w, std::strlen(w)) == 0)
            return tspl_format;
    return nullptr;
}

pappl_system_t *system_callback(int num_options, cups_option_t *options, void *)
{
    std::string port_text = option(num_options, options, "server-port");
    int port = port_text.empty() ? default_port : std::atoi(port_text.c_str());
    std::string listen = option(num_options, options, "listen-hostname", "localhost");
    std::string log_file = option(num_options, options, "log-file", "-");
    std::string level_text = option(num_options, options, "log-level", "info");
    std::string spool = option(num_options, options, "spool-directory");
    std::string server_options = option(num_options, options, "server-options");
    pappl_loglevel_t level = level_text == "debug" ? PAPPL_LOGLEVEL_DEBUG
                           : level_text == "warn"  ? PAPPL_LOGLEVEL_WARN
                           : level_text == "error" ? PAPPL_LOGLEVEL_ERROR
                                                   : PAPPL_LOGLEVEL_INFO;
    bool everywhere = listen == "*";
    pappl_soptions_t soptions = PAPPL_SOPTIONS_MULTI_QUEUE | PAPPL_SOPTIONS_WEB_INTERFACE | PAPPL_SOPTIONS_WEB_LOG |
                                PAPPL_SOPTIONS_WEB_SECURITY;
    // TLS only where other machines can reach us; the loopback needs none.
    if (!everywhere || server_options.find("no-tls") != std::string::npos)
        soptions |= PAPPL_SOPTIONS_NO_TLS;
    if (server_options.find("web-remote") != std::string::npos)
        soptions |= PAPPL_SOPTIONS_WEB_REMOTE;
    if (spool.empty()) {
        if (const char *d = std::getenv("STATE_DIRECTORY"); d != nullptr && *d)
            spool = std::string(d) + "/spool";
    }
    pappl_system_t *system = papplSystemCreate(soptions, "ZILT Printer App", port, "_print,_universal",
                                               spool.empty() ? nullptr : spool.c_str(), log_file.c_str(), level,
                                               nullptr, false);
    if (system == nullptr)
        return nullptr;
    // The mainloop adds the control socket its subcommands talk to.
    if (!papplSystemAddListeners(system, everywhere ? nullptr : listen.c_str())) {
        papplSystemDelete(system);
        return nullptr;
    }
    papplSystemSetFooterHTML(system, "ZILT receipt and label printers");
    drivers = driver_list();
    papplSystemSetPrinterDrivers(system, static_cast<int>(drivers.size()), drivers.data(), autoadd_callback, printer_created,
                                 driver_callback, nullptr);
    papplSystemSetMIMECallback(system, mime_type, nullptr);
    papplSystemAddMIMEFilter(system, "application/pdf", "image/pwg-raster", pdf_filter, nullptr);
    add_strings(system);
    start_status_polling(system);

    static std::string state = state_file();
    if (!papplSystemLoadState(system, state.c_str()))
        papplSystemSetDNSSDName(system, "ZILT Printer App");
    papplSystemSetSaveCallback(system, reinterpret_cast<pappl_save_cb_t>(papplSystemSaveState),
                               const_cast<char *>(state.c_str()));
    static pappl_version_t version = {"zilt-printer-app", "", "1.0.0", {1, 0, 0, 0}};
    papplSystemSetVersions(system, 1, &version);
    return system;
}

} // namespace

int main(int argc, char *argv[])
{
    drivers = driver_list();
    return papplMainloop(argc, argv, "1.0.0", nullptr, static_cast<int>(drivers.size()), drivers.data(), autoadd_callback,
                         driver_callback, nullptr, nullptr, system_callback, nullptr, nullptr);
}
