// Result codes of the library and their English and Chinese texts.
//
// The texts live once, readable, in error_texts.def; the build converts
// them to GBK (error_texts_gbk.inc), the encoding the byte entry hands out.
#include <zilt/error.h>
#include <zilt/text.h>

#include <array>
#include <cstring>
#include <cwchar>
#include <iconv.h>
#include <memory>
#include <string_view>
#include <type_traits>

// The XSI strerror_r writes the system's text into the caller's buffer and
// reports failure as an error number. g++ always selects the GNU form in
// <cstring>, so the XSI one is named by its glibc symbol.
extern "C" int __xpg_strerror_r(int errnum, char *buf, size_t buflen) noexcept;

namespace {

struct error_text {
    int code;
    std::string_view english;  // GBK (ASCII but for the full-width colons)
    std::string_view chinese;  // GBK
};

constexpr error_text texts[] = {
#define ZILT_ERROR_TEXT(code, english, chinese) {code, english, chinese},
#define ZILT_ERROR_FALLBACK(english, chinese)
#include "error_texts_gbk.inc"
#undef ZILT_ERROR_TEXT
#undef ZILT_ERROR_FALLBACK
};

constexpr error_text fallback = {
#define ZILT_ERROR_TEXT(code, english, chinese)
#define ZILT_ERROR_FALLBACK(english, chinese) 0, english, chinese
#include "error_texts_gbk.inc"
#undef ZILT_ERROR_TEXT
#undef ZILT_ERROR_FALLBACK
};

// Each thread of an application keeps its own last error.
thread_local int last_error = ZILT_SUCCESS;

// Copy a text with its terminator only when both fit in size bytes.
int cpystr(char *dest, size_t size, std::string_view text)
{
    if (text.size() >= size)
        return ZILT_ERR_BUFFER;
    std::memcpy(dest, text.data(), text.size());
    dest[text.size()] = '\0';
    return ZILT_SUCCESS;
}

// The stored (GBK) text of a library code in the chosen language.
std::string_view zilt_text(int code, int language)
{
    const error_text *row = &fallback;
    for (const error_text &t : texts)
        if (t.code == code) {
            row = &t;
            break;
        }
    return language == ZILT_LANG_CHINESE ? row->chinese : row->english;
}

// Write the library text of a code <= 0 into dest.
int format_zilt_error(int code, char *dest, size_t size, int language)
{
    return cpystr(dest, size, zilt_text(code, language));
}

// Write the text of any code: the system's for an error number, else ours.
int format_error(int code, char *dest, size_t size, int language, int *len)
{
    if (code <= 0)
        return format_zilt_error(code, dest, size, language);
    int r = __xpg_strerror_r(code, dest, size);
    if (r == 0 && len != nullptr)
        *len = static_cast<int>(std::strlen(dest));
    return r;
}

// Room for one text on its way to wide characters; every stored text and
// every system message fits.
constexpr size_t scratch_size = 255;

using iconv_handle = std::unique_ptr<std::remove_pointer_t<iconv_t>, decltype(&iconv_close)>;

// Decode a stored GBK text into wide characters, whatever the process locale.
int gbk_to_wide(std::string_view gbk, wchar_t *dest, size_t capacity, int *len)
{
    iconv_t opened = iconv_open("WCHAR_T", "GBK");
    if (opened == reinterpret_cast<iconv_t>(-1))
        return ZILT_ERR_PARAM;
    iconv_handle cd(opened, iconv_close);
    // A GBK character takes at least one byte, so a wide character per byte is room enough.
    std::array<wchar_t, scratch_size> wide{};
    char *in = const_cast<char *>(gbk.data());
    size_t in_left = gbk.size();
    char *out = reinterpret_cast<char *>(wide.data());
    size_t out_left = wide.size() * sizeof(wchar_t);
    if (gbk.size() > wide.size() || iconv(cd.get(), &in, &in_left, &out, &out_left) == static_cast<size_t>(-1))
        return ZILT_ERR_PARAM;
    size_t count = wide.size() - out_left / sizeof(wchar_t);
    if (capacity <= count)
        return ZILT_ERR_BUFFER;
    std::wmemcpy(dest, wide.data(), count);
    dest[count] = L'\0';
    if (len != nullptr)
        *len = static_cast<int>(count);
    return ZILT_SUCCESS;
}

// Write the library text of a code <= 0 into dest as wide characters.
int format_zilt_error_wchar(int code, wchar_t *dest, size_t capacity, int language, int *len)
{
    char scratch[scratch_size] = {};
    int r = format_zilt_error(code, scratch, sizeof scratch, language);
    if (r != ZILT_SUCCESS)
        return r;
    return gbk_to_wide(scratch, dest, capacity, len);
}

// Write the text of any code into dest as wide characters.
int format_error_wchar(int code, wchar_t *dest, size_t capacity, int language, int *len)
{
    if (code <= 0)
        return format_zilt_error_wchar(code, dest, capacity, language, len);
    char scratch[scratch_size] = {};
    int r = __xpg_strerror_r(code, scratch, sizeof scratch);
    if (r != 0)
        return r;
    // The system writes its messages in the process's locale: read them in
    // it, without switching the process to the Chinese one.
    int n = static_cast<int>(std::strlen(scratch));
    int cap = capacity > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(capacity);
    return a2w(dest, cap, scratch, n, ZILT_LANG_ENGLISH, len);
}

} // namespace

extern "C" {

// The last error an application recorded.
ZILT_API int zilt_get_last_error(void)
{
    return last_error;
}

// Record an application's last error and hand it back.
ZILT_API int zilt_set_last_error(int code)
{
    last_error = code;
    return code;
}

// Put the text of a result code into a caller's byte buffer (GBK for Chinese).
ZILT_API int zilt_format_error_ansi(int code, int language, char *buffer, int offset, int size)
{
    if (offset < 0)
        return ZILT_ERR_PARAM;
    if (buffer == nullptr || offset >= size)
        return ZILT_ERR_BUFFER;
    char *dest = buffer + offset;
    size_t room = static_cast<size_t>(size - offset);
    std::memset(dest, 0, room);
    int len = 0;
    return format_error(code, dest, room, language, &len);
}

// Put the text of a result code into a caller's wide-character buffer.
ZILT_API int zilt_format_error_wchar(int code, int language, wchar_t *buffer, int offset, int size)
{
    if (offset < 0)
        return ZILT_ERR_PARAM;
    if (buffer == nullptr || size <= 0)
        return ZILT_ERR_BUFFER;
    // offset counts wide characters, size the bytes of the whole buffer.
    size_t total = static_cast<size_t>(size) / sizeof(wchar_t);
    if (static_cast<size_t>(offset) >= total)
        return ZILT_ERR_BUFFER;
    wchar_t *dest = buffer + offset;
    size_t capacity = total - static_cast<size_t>(offset);
    std::wmemset(dest, L'\0', capacity);
    int len = 0;
    return format_error_wchar(code, dest, capacity, language, &len);
}

} // extern "C"
