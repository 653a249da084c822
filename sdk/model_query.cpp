// Model information for applications: row data, a maker's model names and
// typed properties of model records.
#include "model_cache.hpp"
#include "model_query.hpp"
#include "model_table.hpp"

#include <algorithm>
#include <cstring>

using namespace zilt;

namespace {

// Deliver an integer property: the buffer cleared, then little-endian bytes.
int get_property_int(int32_t value, int32_t *type, uint8_t *buf, int32_t size, int32_t *value_size)
{
    *type = ZILT_PROPERTY_TYPE_INT;
    if (buf != nullptr) {
        std::memset(buf, 0, static_cast<size_t>(size));
        uint32_t v = static_cast<uint32_t>(value);
        for (int32_t i = 0; i < std::min<int32_t>(size, 4); ++i)
            buf[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    if (value_size != nullptr)
        *value_size = 4;
    return ZILT_SUCCESS;
}

// Deliver a text property: as many of its bytes as fit, no terminator.
int get_property_string(const char *text, int32_t *type, uint8_t *buf, int32_t size, int32_t *value_size)
{
    size_t len = text != nullptr ? std::strlen(text) : 0;
    *type = ZILT_PROPERTY_TYPE_STRING;
    if (buf != nullptr && len > 0)
        std::memcpy(buf, text, std::min(len, static_cast<size_t>(size)));
    if (value_size != nullptr)
        *value_size = static_cast<int32_t>(len);
    return ZILT_SUCCESS;
}

// Deliver a flag property as one byte.
int get_property_bool(uint8_t value, int32_t *type, uint8_t *buf, int32_t *value_size)
{
    *type = ZILT_PROPERTY_TYPE_BOOL;
    if (buf != nullptr)
        buf[0] = value;
    if (value_size != nullptr)
        *value_size = 1;
    return ZILT_SUCCESS;
}

} // namespace

namespace zilt {

// The text a text-typed property delivers, or nullptr for other keys.
const char *property_text(const zilt_printer_model *model, int32_t key)
{
    switch (key) {
    case ZILT_MODEL_PROPERTY_NAME:
        return model->name != nullptr ? model->name : "";
    case ZILT_MODEL_PROPERTY_PAGEMODE_AREA:
        return model->pagemode_area != nullptr ? model->pagemode_area : "";
    default:
        return nullptr;
    }
}

} // namespace zilt

extern "C" {

// Name, capability bits and width of the first catalogue row of a model id.
ZILT_API int zilt_printer_model_get_info_by_id(int32_t id, const char **name, int32_t *printer_class, int32_t *width)
{
    const zilt_printer_model_brief *row = find_row_by_id(id);
    if (row == nullptr)
        return ZILT_ERR_UNKNOWN_MODEL;
    if (name != nullptr)
        *name = row->name;
    if (printer_class != nullptr)
        *printer_class = row->printer_class;
    if (width != nullptr)
        *width = row->width;
    return ZILT_SUCCESS;
}

// Capability bits and width of the first catalogue row of a model name.
ZILT_API int zilt_printer_model_get_info_by_name(const char *name, int32_t *printer_class, int32_t *width)
{
    const zilt_printer_model_brief *row = zilt_printer_model_brief_find_by_name(name);
    if (row == nullptr)
        return ZILT_ERR_UNKNOWN_MODEL;
    if (printer_class != nullptr)
        *printer_class = row->printer_class;
    if (width != nullptr)
        *width = row->width;
    return ZILT_SUCCESS;
}

// List the model names a maker sells, tab after each, in catalogue order.
ZILT_API int zilt_printer_model_get_manufacture_modelnames(const char *manufacture, char *buf, int32_t size, int32_t *total)
{
    if (total != nullptr)
        *total = 0;
    int64_t sum = 0;
    int64_t used = 0;
    for (const zilt_printer_model_brief &row : model_brief_table) {
        if (manufacture != nullptr && std::strcmp(row.manufacture, manufacture) == 0) {
            int64_t len = static_cast<int64_t>(std::strlen(row.name));
            sum += len;
            // Room for the name, its tab and the terminator; a name that
            // does not fit is skipped and a shorter one may still follow.
            if (buf != nullptr && size - used > len + 2) {
                std::memcpy(buf + used, row.name, static_cast<size_t>(len));
                buf[used + len] = '\t';
                used += len + 1;
            }
        }
        if (buf != nullptr && used < size)
            buf[used] = '\0';
    }
    if (sum > 0 && total != nullptr) {
        *total = static_cast<int32_t>(sum);
        return ZILT_SUCCESS;
    }
    return ZILT_ERR_PARAM;
}

// Read one typed property of a model record into the caller's buffer.
ZILT_API int zilt_printer_model_get_property(const zilt_printer_model *model, int32_t key, int32_t *type,
                                             void *buf, int32_t size, int32_t *value_size)
{
    if (model == nullptr || model->cb != ZILT_PRINTER_MODEL_CB || type == nullptr ||
        (buf == nullptr && value_size == nullptr) || (buf != nullptr && size <= 0))
        return ZILT_ERR_PARAM;
    auto *bytes = static_cast<uint8_t *>(buf);
    switch (key) {
    case ZILT_MODEL_PROPERTY_ID:
        return get_property_int(model->id, type, bytes, size, value_size);
    case ZILT_MODEL_PROPERTY_NAME:
    case ZILT_MODEL_PROPERTY_PAGEMODE_AREA:
        return get_property_string(property_text(model, key), type, bytes, size, value_size);
    case ZILT_MODEL_PROPERTY_PAGEMODE:
        return get_property_bool(model->pagemode, type, bytes, value_size);
    default:
        return ZILT_ERR_PARAM;
    }
}

// Read one typed property of the model of an id.
ZILT_API int zilt_printer_model_id_get_property(int32_t id, int32_t key, int32_t *type,
                                                void *buf, int32_t size, int32_t *value_size)
{
    const zilt_printer_model *model = nullptr;
    int rc = get_model_instance(id, &model);
    if (rc != ZILT_SUCCESS)
        return rc;
    return zilt_printer_model_get_property(model, key, type, buf, size, value_size);
}

// Number of model rows before the sentinel.
ZILT_API int32_t zilt_printer_model_brief_count(void)
{
    return static_cast<int32_t>(model_brief_table.size() - 1);
}

// Catalogue row by position, for listing every printer.
ZILT_API const zilt_printer_model_brief *zilt_printer_model_brief_at(int32_t index)
{
    if (index < 0 || index >= zilt_printer_model_brief_count())
        return nullptr;
    return &model_brief_table[static_cast<size_t>(index)];
}

} // extern "C"
