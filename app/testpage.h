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

// A few lines of text, a bar code and a cut (receipt), or a label with a
// frame, text and a bar code (label printer).
std::vector<uint8_t> test_print(const model &m, const std::string &printer_name);
// PAPPL's test page callback: writes the test print to a file.
const char *test_page(pappl_printer_t *printer, char *buffer, size_t bufsize);

enum class action { drawer1, drawer2, feed, cut };
// The commands of one action for a receipt printer; empty when the model
// cannot do it.
std::vector<uint8_t> action_commands(const model &m, action a);

} // namespace zilt::app
