// Model catalogue lookups for zilt-render, and the model quirks the decoder
// needs to read a stream.
#include "printer_lookup.h"

#include "escpos.h"
#include "model_lookup.h"
#include "quirks.h"

#include <zilt/zilt.h>

#include <cups/ppd.h>

namespace zilt::render {

// Forwards to the quirk table's side of the program, so the decoder needs only escpos.h.
bool pads_page_area(uint32_t model_id) { return zilt::tools::pads_page_area(model_id); }

// A PPD takes precedence over `identity`. On failure `printer` is left untouched and `why`, which
// must not be null, holds the reason.
bool printer_from_model(const std::string &identity, const std::string &ppd_path, Printer &printer, std::string *why)
{
    std::string name = identity;
    if (!ppd_path.empty()) {
        ppd_file_t *ppd = ppdOpenFile(ppd_path.c_str());
        if (!ppd) {
            *why = ppd_path + ": not a readable PPD file";
            return false;
        }
        // Copied before ppdClose frees the string; a PPD without a model name leads to a lookup of
        // the empty name.
        name = ppd->modelname ? ppd->modelname : "";
        ppdClose(ppd);
    }
    zilt_printer_model *model = nullptr;
    if (zilt::tools::find_model(name, &model) != ZILT_SUCCESS || !model) {
        *why = "unknown printer model \"" + name + "\"";
        return false;
    }
    printer.width_dots = model->width;
    uint32_t cls = static_cast<uint32_t>(model->printer_class);
    // The ESC/POS bit is tested first, so a class with both bits reads as Receipt; with neither,
    // the kind is Auto.
    printer.kind = (cls & ZILT_CLASS_ESCPOS) ? StreamKind::Receipt : (cls & ZILT_CLASS_TSPL) ? StreamKind::Label : StreamKind::Auto;
    uint32_t id = ZILT_CLASS_MODEL_ID(cls);
    printer.control_board = zilt::tools::raster_by_area_width(id);
    printer.model_id = id;
    zilt_printer_model_destroy(model);
    return true;
}

} // namespace zilt::render
