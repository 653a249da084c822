// Text helpers of the library: multibyte and wide-character conversion for
// the wide-character queries, and splitting of option and model lists.
#include <zilt/text.h>

#include <cstring>
#include <cwchar>
#include <locale.h>

namespace {

constexpr size_t conversion_failed = static_cast<size_t>(-1);

// The Chinese UTF-8 character types, loaded once; null when the locale is
// not installed.
locale_t chinese_locale()
{
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "zh_CN.utf8", static_cast<locale_t>(nullptr));
    return loc;
}

// Chinese texts are read in the Chinese UTF-8 locale, for the calling
// thread and this conversion only: other threads and the process locale
// are left alone.
class language_locale {
public:
    explicit language_locale(int language)
    {
        locale_t loc = language == ZILT_LANG_CHINESE ? chinese_locale() : static_cast<locale_t>(nullptr);
        if (loc != nullptr)
            previous_ = uselocale(loc);
    }
    ~language_locale()
    {
        if (previous_ != nullptr)
            uselocale(previous_);
    }
    language_locale(const language_locale &) = delete;
    language_locale &operator=(const language_locale &) = delete;

private:
    locale_t previous_ = nullptr;
};

// Does a capacity hold count characters and their terminator?
bool holds(int capacity, size_t count)
{
    return capacity > 0 && static_cast<size_t>(capacity) > count;
}

// Convert a whole text with a restartable converter (mbsrtowcs or
// wcsrtombs): measure it, check the room, convert it with its terminator.
template <class Out, class In, class Convert>
int convert_text(Out *dest, int capacity, const In *src, int language, int *len, Convert convert)
{
    if (src == nullptr)
        return ZILT_ERR_PARAM;
    language_locale in(language);
    std::mbstate_t state{};
    const In *p = src;
    size_t count = convert(nullptr, &p, 0, &state);
    if (count == conversion_failed)
        return ZILT_ERR_PARAM;
    if (dest == nullptr || !holds(capacity, count))
        return ZILT_ERR_BUFFER;
    state = {};
    p = src;
    size_t n = convert(dest, &p, count + 1, &state);
    if (n == conversion_failed)
        return ZILT_ERR_PARAM;
    if (len != nullptr)
        *len = static_cast<int>(n);
    return ZILT_SUCCESS;
}

} // namespace

extern "C" {

// Convert multibyte text to wide characters in the calling thread's locale.
ZILT_API int a2w(wchar_t *dest, int capacity, const char *src, int src_len, int language, int *len)
{
    (void)src_len;
    return convert_text(dest, capacity, src, language, len,
                        [](wchar_t *d, const char **s, size_t n, std::mbstate_t *st) { return std::mbsrtowcs(d, s, n, st); });
}

// Convert wide characters to multibyte text in the calling thread's locale.
ZILT_API int w2a(char *dest, int capacity, const wchar_t *src, int src_len, int language, int *len)
{
    (void)src_len;
    return convert_text(dest, capacity, src, language, len,
                        [](char *d, const wchar_t **s, size_t n, std::mbstate_t *st) { return std::wcsrtombs(d, s, n, st); });
}

// Cut the next item of a list out of the text, in place.
ZILT_API char *get_item(char *text, int *pos, char sep, int flags)
{
    if (text == nullptr || pos == nullptr || *pos < 0)
        return nullptr;
    char *item = text + *pos;
    if (*item == '\0')
        return nullptr;
    if (flags & ZILT_SPLIT_TRIM_LEADING)
        for (; *item == ' '; ++item)
            ++*pos;
    // A zero separator would match the terminator and step past the text.
    char *end = sep != '\0' ? std::strchr(item, sep) : nullptr;
    if (end != nullptr) {
        *end = '\0';
        *pos = static_cast<int>(end + 1 - text);
    } else {
        end = item + std::strlen(item);
        *pos = static_cast<int>(end - text);
    }
    if (flags & ZILT_SPLIT_TRIM_TRAILING)
        for (; end > item && end[-1] == ' '; --end)
            end[-1] = '\0';
    return item;
}

// Split a list such as "576,936" into its items, in place.
ZILT_API int zilt_string_split(char *text, char sep, int flags, char **items, int capacity, int *count, int *consumed)
{
    if (text == nullptr || items == nullptr || capacity <= 0)
        return ZILT_ERR_PARAM;
    const int length = static_cast<int>(std::strlen(text));
    int pos = length > 0 && text[0] == sep ? 1 : 0;
    int n = 0;
    for (char *item; n < capacity && (item = get_item(text, &pos, sep, flags)) != nullptr;)
        items[n++] = item;
    int result = ZILT_SUCCESS;
    int used = length;
    if (n == capacity) {
        used = pos;
        if (pos < length)
            result = ZILT_ERR_BUFFER;
    }
    if (count != nullptr)
        *count = n;
    if (consumed != nullptr)
        *consumed = used;
    return result;
}

} // extern "C"
