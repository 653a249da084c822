// Short printouts the app makes itself, in the printer's own language: the
// test receipt or label, and the actions of the web page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <pappl/pappl.h>

#include "models.h"

namespace zilt::app {

// How a label printer finds the next label: by the gaps between labels,
// black marks of `gap_mm`, or not at all on continuous stock.
struct label_stock {
    pappl_media_tracking_t tracking = PAPPL_MEDIA_TRACKING_GAP;
    int gap_mm = 2;
};

// A few lines of text, a bar code and a cut (receipt), or a label with a
// frame, text and a bar code on the stock loaded (label printer).
std::vector<uint8_t> test_print(const model &m, const std::string &printer_name, const label_stock &stock = {});
// PAPPL's test page callback: writes the test print, on a label printer for
// the printer's default media tracking and gap, to a file.
const char *test_page(pappl_printer_t *printer, char *buffer, size_t bufsize);

enum class action { drawer1, drawer2, feed, cut };
// The commands of one action for a receipt printer; empty when the model
// cannot do it.
std::vector<uint8_t> action_commands(const model &m, action a);

} // namespace zilt::app
