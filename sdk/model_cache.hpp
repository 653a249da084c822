// Records shared between the catalogue and its property queries.
#pragma once

#include <zilt/model.h>

namespace zilt {

// The cached record of a model id, built on first use. 0 with *model set;
// 0 with *model null when every slot holds another model; else the
// creator's code.
int get_model_instance(int32_t id, zilt_printer_model **model);

} // namespace zilt
