// Byte-side model queries that the wide-character variants build on.
#pragma once

#include <zilt/model.h>

namespace zilt {

// The text a text-typed property delivers, or nullptr for other keys.
const char *property_text(const zilt_printer_model *model, int32_t key);

} // namespace zilt
