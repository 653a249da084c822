// The printer profile of the queue's model: looked up in the model catalogue
// by the PPD's model name, with the cutter distances some models need.
#include "devmode.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string_view>

#include <zilt/model.h>

#include "engine.h"
#include "option_table.h"
#include "util.h"

namespace {

// How a model's cutter sits apart from its catalogue group.
struct cutter_quirk {
    std::string_view name;  // model name in the catalogue
    float cut_spacing;      // print line to cutter, millimetres
    const char *mark;       // trace note, or nullptr for the dump line
};

// Models whose cutter is closer to the print line than their group's.
constexpr std::array<cutter_quirk, 7> cutter_quirks{{
    {"RK310", 15.0f, "\tMYLOG 310!\n"},
    {"VMA-417", 15.0f, "\tMYLOG 310!\n"},
    {"RK350", 13.0f, "\tMYLOG 350!\n"},
    {"VMA-459", 13.0f, "\tMYLOG 350!\n"},
    {"QJB64", 13.0f, "\tMYLOG 350!\n"},
    {"NE-617", 16.5f, nullptr},
    {"NE-693", 16.5f, nullptr},
}};

// Release a model record when the lookup is done with it.
struct model_deleter {
    void operator()(zilt_printer_model *model) const { zilt_printer_model_destroy(model); }
};
using model_ptr = std::unique_ptr<zilt_printer_model, model_deleter>;

// Put the cutter distance of a model that differs from its group.
void apply_cutter_quirk(zilt_printer_option_t *pDevOptions)
{
    const std::string_view name = pDevOptions->printer_name;
    for (const cutter_quirk &quirk : cutter_quirks) {
        if (quirk.name != name)
            continue;
        if (quirk.mark != nullptr)
            trace("%s", quirk.mark);
        pDevOptions->cut_spacing = quirk.cut_spacing;
        if (quirk.mark == nullptr) {
            msgf(DMP, "cut_spacing           = %6.2f", static_cast<double>(pDevOptions->cut_spacing));
        }
        return;
    }
}

}  // namespace

// Take the printer's id, class, width, cutter distance and motion unit from
// the catalogue row whose identity is the PPD's model name.
int get_model_info(zilt_printer_option_t *pDevOptions, const char *modelname)
{
    zilt_printer_model *record = nullptr;
    int ret = modelname == nullptr ? ZILT_ERR_UNKNOWN_MODEL
                                   : zilt_printer_model_creator_by_identity(modelname, &record);
    model_ptr model(record);
    if (ret != ZILT_SUCCESS || model == nullptr) {
        if (ret == ZILT_SUCCESS)
            ret = ZILT_ERR_UNKNOWN_MODEL;
        msgerrno(DBG, ret);
        return ret;
    }

    pDevOptions->printer_model = model->id;
    pDevOptions->printer_name = model->name;
    pDevOptions->printer_class = model->printer_class;
    pDevOptions->printer_width = model->width / 8;
    pDevOptions->cut_spacing = model->cut_spacing;
    pDevOptions->motion_v = model->motion_v;
    trace("\tMYLOG pDevOptions->printer_name:%s\n", pDevOptions->printer_name);

    apply_cutter_quirk(pDevOptions);
    pDevOptions->islabelprinter = zilt::options::is_ticket_board(pDevOptions->printer_name);
    return ZILT_SUCCESS;
}

// Fill an option record with the job defaults and the catalogue profile of
// a model identity, as a job on a PPD of that model starts out.
int zilt_engine_profile(zilt_printer_option_t *options, const char *identity, const zilt_engine_io *io)
{
    if (options == nullptr)
        return ZILT_ERR_PARAM;
    zilt_engine_bind scope(io);
    init_dev_mode(options);
    return get_model_info(options, identity);
}
