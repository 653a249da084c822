// Model catalogue lookups for zilt-render.
#include "printer_lookup.h"

#include <zilt/zilt.h>

#include <cups/ppd.h>

namespace zilt::render {

bool printer_from_model(const std::string &identity, const std::string &ppd_path, Printer &printer, std::string *why)
{
    std::string name = identity;
    if (!ppd_path.empty()) {
        ppd_file_t *ppd = ppdOpenFile(ppd_path.c_str());
        if (!ppd) {
            *why = ppd_path + ": not a readable PPD file";
            return false;
        }
        name = ppd->modelname ? ppd->modelname : "";
        ppdClose(ppd);
    }
    zilt_printer_model *model = nullptr;
    if (zilt_printer_model_creator_by_identity(name.c_str(), &model) != ZILT_SUCCESS || !model) {
        *why = "unknown printer model \"" + name + "\"";
        return false;
    }
    printer.width_dots = model->width;
    uint32_t cls = static_cast<uint32_t>(model->printer_class);
    printer.kind = (cls & ZILT_CLASS_ESCPOS) ? StreamKind::Receipt : (cls & ZILT_CLASS_TSPL) ? StreamKind::Label : StreamKind::Auto;
    uint32_t id = ZILT_CLASS_MODEL_ID(cls);
    printer.control_board = id == ZILT_MODEL_ID_GX12 || id == ZILT_MODEL_ID_GX19;
    printer.model_id = id;
    zilt_printer_model_destroy(model);
    return true;
}

} // namespace zilt::render
