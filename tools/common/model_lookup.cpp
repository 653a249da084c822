// One model lookup for the tools.
#include "model_lookup.h"

namespace zilt::tools {

int find_model(const std::string &name, zilt_printer_model **model)
{
    *model = nullptr;
    if (name.empty())
        return ZILT_ERR_UNKNOWN_MODEL;
    if (zilt_printer_model_creator_by_identity(name.c_str(), model) == ZILT_SUCCESS)
        return ZILT_SUCCESS;
    // Some rows name another maker in their identity than in their maker word.
    for (int32_t i = 0, n = zilt_printer_model_brief_count(); i < n; ++i) {
        const zilt_printer_model_brief *row = zilt_printer_model_brief_at(i);
        if (row && row->manufacture && row->name && name == std::string(row->manufacture) + " " + row->name)
            return zilt_printer_model_creator_by_identity(row->identity, model);
    }
    return zilt_printer_model_creator2(name.c_str(), model);
}

} // namespace zilt::tools
