// Records shared between the catalogue and its property queries.
#pragma once

#include <zilt/model.h>

namespace zilt {

// The cached record of a model id, shared and never changed: 0 with *model
// set, or ZILT_ERR_UNKNOWN_MODEL with *model null for an id without a row
// or profile. Safe from any number of threads.
int get_model_instance(int32_t id, const zilt_printer_model **model);

} // namespace zilt
