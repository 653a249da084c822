// Result codes of the library and their English and Chinese texts.
//
// The texts live once, readable, in error_texts.def; the build converts
// them to GBK (error_texts_gbk.inc), the encoding the byte entry hands out.
#include <zilt/error.h>

#include <cstring>
#include <string_view>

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

int last_error = ZILT_SUCCESS;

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

} // extern "C"
