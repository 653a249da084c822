// The app's additions to PAPPL's web pages: strings in English and Chinese
// and the receipt printer's page of actions.
#pragma once

#include <pappl/pappl.h>

namespace zilt::app {

void add_strings(pappl_system_t *system);
// Printer creation callback: adds the actions page of a receipt printer.
void printer_created(pappl_printer_t *printer, void *data);

} // namespace zilt::app
