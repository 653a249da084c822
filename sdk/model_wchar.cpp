// Wide-character forms of the model queries, for applications that keep
// their texts as wchar_t.
#include "model_cache.hpp"
#include "model_query.hpp"

#include <zilt/text.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zilt;

namespace {

// Put text as zero-terminated wide text at the start of a buffer of size
// bytes; a text that does not fit leaves the buffer all zero. With `clear`
// the whole buffer is zeroed first; without, the bytes past a text that fits
// stay as the caller left them.
void place_wide(const char *text, void *buf, int32_t size, bool clear)
{
    if (size <= 0)
        return;
    int capacity = size / static_cast<int>(sizeof(wchar_t));
    std::vector<wchar_t> wide(static_cast<size_t>(capacity) + 1);
    int len = 0;
    bool fits = capacity > 0 && a2w(wide.data(), capacity, text, static_cast<int>(std::strlen(text)), 0, &len) == ZILT_SUCCESS;
    if (clear || !fits)
        std::memset(buf, 0, static_cast<size_t>(size));
    if (fits)
        std::memcpy(buf, wide.data(), (static_cast<size_t>(len) + 1) * sizeof(wchar_t));
}

// Bytes the wide form of text takes with its terminator.
int32_t wide_size(const char *text)
{
    size_t n = std::mbstowcs(nullptr, text, 0);
    if (n == static_cast<size_t>(-1))
        n = std::strlen(text);
    return static_cast<int32_t>((n + 1) * sizeof(wchar_t));
}

} // namespace

extern "C" {

// List the model names a maker sells as wide text, tab after each.
ZILT_API int zilt_printer_model_get_manufacture_modelnames_wchar(const char *manufacture, wchar_t *buf, int32_t size, int32_t *total)
{
    std::string list(buf != nullptr && size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (zilt_printer_model_get_manufacture_modelnames(manufacture, buf != nullptr ? list.data() : nullptr, size, total) != ZILT_SUCCESS)
        return 0;
    if (buf != nullptr)
        place_wide(list.c_str(), buf, size, true);
    return 1;
}

// Read one typed property of a model record, texts as wide text.
ZILT_API int zilt_printer_model_get_property_wchar(const zilt_printer_model *model, int32_t key, int32_t *type,
                                                   void *buf, int32_t size, int32_t *value_size)
{
    int rc = zilt_printer_model_get_property(model, key, type, buf, size, value_size);
    if (rc != ZILT_SUCCESS || *type != ZILT_PROPERTY_TYPE_STRING)
        return rc;
    const char *text = property_text(model, key);
    if (buf != nullptr)
        place_wide(text, buf, size, false);
    if (value_size != nullptr)
        *value_size = wide_size(text);
    return ZILT_SUCCESS;
}

// Read one typed property of the model of an id, texts as wide text.
ZILT_API int zilt_printer_model_id_get_property_wchar(int32_t id, int32_t key, int32_t *type,
                                                      void *buf, int32_t size, int32_t *value_size)
{
    const zilt_printer_model *model = nullptr;
    int rc = get_model_instance(id, &model);
    if (rc != ZILT_SUCCESS)
        return rc;
    return zilt_printer_model_get_property_wchar(model, key, type, buf, size, value_size);
}

} // extern "C"
