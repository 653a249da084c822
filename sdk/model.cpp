// The model catalogue: row lookups, model records and the record cache.
#include "model_cache.hpp"
#include "model_table.hpp"

#include <algorithm>
#include <new>

using namespace zilt;

namespace {

using brief = zilt_printer_model_brief;

// The first row whose text field equals key; an absent key finds nothing.
const brief *find_text(const char *brief::*field, const char *key)
{
    return key != nullptr ? find_row(field, key) : nullptr;
}

// Fill a record from a catalogue row and the profile of its model id.
int model_set_properties(const brief &row, zilt_printer_model &m)
{
    m.id = row.id;
    m.manufacture = row.manufacture;
    m.name = row.name;
    m.identity = row.identity;
    m.description = row.description;
    m.printer_class = static_cast<int32_t>((static_cast<uint32_t>(row.id) << 16) | static_cast<uint32_t>(row.printer_class));
    m.width = row.width;
    m.vid = row.vid;
    m.pid = row.pid;

    const model_profile common{};
    const model_profile *p = find_profile(row.id);
    const model_profile &use = p != nullptr ? *p : common;
    m.cut = use.cut;
    m.cut_spacing = use.cut_spacing;
    m.tear_spacing = use.tear_spacing;
    m.drawer = use.drawer;
    m.beep = use.beep;
    m.pagemode = use.pagemode;
    m.pagemode_area = use.pagemode_area;
    m.barcodeset = BARCODESET_DEFAULT;
    m.fonts = use.fonts;
    m.bold = 1;
    m.underline = 1;
    m.max_font_scale_size = 8;
    m.dpi = 203;
    m.motion_v = use.motion_v;
    m.motion_h = 0.125f;
    m.compress_mode = use.compress_mode;
    return p != nullptr ? ZILT_SUCCESS : ZILT_ERR_UNKNOWN_MODEL;
}

// Build a new tagged record from a row; *model stays null on failure.
int create_from(const brief *row, zilt_printer_model **model)
{
    if (model == nullptr)
        return ZILT_ERR_PARAM;
    *model = nullptr;
    if (row == nullptr)
        return ZILT_ERR_UNKNOWN_MODEL;
    auto *m = new (std::nothrow) zilt_printer_model{};
    if (m == nullptr)
        return ZILT_ERR_NO_MEMORY;
    m->cb = ZILT_PRINTER_MODEL_CB;
    int rc = model_set_properties(*row, *m);
    if (rc != ZILT_SUCCESS) {
        delete m;
        return rc;
    }
    *model = m;
    return ZILT_SUCCESS;
}

// Refill a caller's tagged record from a row.
int refill_from(const brief *row, zilt_printer_model *model)
{
    if (model == nullptr || model->cb != ZILT_PRINTER_MODEL_CB)
        return ZILT_ERR_PARAM;
    if (row == nullptr)
        return ZILT_ERR_UNKNOWN_MODEL;
    return model_set_properties(*row, *model);
}

// Records of the by-id queries: one per model id of the catalogue, built
// from the id's first row. They are built together on first use and never
// changed or released afterwards, so that any number of threads can read
// them at once.
struct model_cache {
    std::array<zilt_printer_model, MODEL_ROWS> records{};
    size_t count = 0;
};

const model_cache &cache()
{
    static const model_cache built = [] {
        model_cache c;
        for (const brief &row : model_brief_table) {
            auto end = c.records.begin() + static_cast<std::ptrdiff_t>(c.count);
            if (std::any_of(c.records.begin(), end, [&](const zilt_printer_model &m) { return m.id == row.id; }))
                continue;
            zilt_printer_model &m = c.records[c.count];
            m.cb = ZILT_PRINTER_MODEL_CB;
            if (model_set_properties(row, m) == ZILT_SUCCESS)
                ++c.count;
            else
                m = {};
        }
        return c;
    }();
    return built;
}

} // namespace

namespace zilt {

// The cached record of a model id.
int get_model_instance(int32_t id, const zilt_printer_model **model)
{
    const model_cache &c = cache();
    auto end = c.records.begin() + static_cast<std::ptrdiff_t>(c.count);
    auto found = std::find_if(c.records.begin(), end, [&](const zilt_printer_model &m) { return m.id == id; });
    *model = found != end ? &*found : nullptr;
    return found != end ? ZILT_SUCCESS : ZILT_ERR_UNKNOWN_MODEL;
}

} // namespace zilt

extern "C" {

// Find the first catalogue row of a model id.
ZILT_API const zilt_printer_model_brief *zilt_printer_model_brief_find_by_id(int32_t id)
{
    return find_row_by_id(id);
}

// Find the first catalogue row of a model name (case-sensitive).
ZILT_API const zilt_printer_model_brief *zilt_printer_model_brief_find_by_name(const char *name)
{
    return find_text(&brief::name, name);
}

// Find the first catalogue row of a PPD model name.
ZILT_API const zilt_printer_model_brief *zilt_printer_model_brief_find_by_identity(const char *identity)
{
    return find_text(&brief::identity, identity);
}

// Copy the name, description and width of a model id into the caller's row;
// the last row of the id wins.
ZILT_API int zilt_printer_model_brief_find_by_id2(int32_t id, zilt_printer_model_brief *row)
{
    if (row == nullptr)
        return ZILT_ERR_PARAM;
    for (const brief &r : model_brief_table) {
        if (r.id != id)
            continue;
        row->id = r.id;
        row->name = r.name;
        row->description = r.description;
        row->width = r.width;
    }
    return ZILT_SUCCESS;
}

// Build the record of a model id.
ZILT_API int zilt_printer_model_creator(int32_t id, zilt_printer_model **model)
{
    return create_from(find_row_by_id(id), model);
}

// Build the record of a model name.
ZILT_API int zilt_printer_model_creator2(const char *name, zilt_printer_model **model)
{
    return create_from(find_text(&brief::name, name), model);
}

// Build the record of a PPD model name.
ZILT_API int zilt_printer_model_creator_by_identity(const char *identity, zilt_printer_model **model)
{
    return create_from(find_text(&brief::identity, identity), model);
}

// Release a record made by a creator.
ZILT_API int zilt_printer_model_destroy(zilt_printer_model *model)
{
    if (model == nullptr)
        return ZILT_ERR_HANDLE;
    delete model;
    return ZILT_SUCCESS;
}

// Refill a record with the model of an id.
ZILT_API int zilt_printer_model_get_by_id(int32_t id, zilt_printer_model *model)
{
    return refill_from(find_row_by_id(id), model);
}

// Refill a record with the model of a name.
ZILT_API int zilt_printer_model_get_by_name(const char *name, zilt_printer_model *model)
{
    return refill_from(find_text(&brief::name, name), model);
}

// The cache's records live as long as the process, shared by every thread:
// there is nothing to release, and a query running meanwhile stays valid.
ZILT_API void zilt_printer_model_detach(void) {}

} // extern "C"
