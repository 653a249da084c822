// Result codes and their texts, through the public C header.
#include <zilt/zilt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// GBK bytes, written out so the test does not share the library's converter.
const std::string unknown_model_zh =
    "\xCE\xDE\xB7\xA8\xCA\xB6\xB1\xF0\xB5\xC4\xB4\xF2\xD3\xA1\xBB\xFA\xD0\xCD\xBA\xC5\xA1\xA3"
    "\xC7\xEB\xCA\xB9\xD3\xC3\xD5\xFD\xC8\xB7\xB5\xC4\xB4\xF2\xD3\xA1\xBB\xFA\xD0\xCD\xBA\xC5\xA3\xA1";
// Nine bytes: two for each of the four Chinese characters and one for the ASCII '!'. The wide
// tests count the same text as five characters.
const std::string unknown_zh = "\xCE\xB4\xD6\xAA\xB4\xED\xCE\xF3!";  // 未知错误!
// Codes without a text of their own get this or unknown_zh. The row count below recognizes such
// codes by these exact texts.
const std::string fallback_en = "Printer Unknown Error!";

// The byte text of a code as the filter asks for it: 1024 bytes, offset 0.
std::string ansi(int code, int language, int *result = nullptr)
{
    char buf[1024];
    // The fill exposes a missing terminator or a call that wrote nothing: the returned string then
    // carries the 'x' bytes and matches no expected text.
    std::memset(buf, 'x', sizeof buf);
    int r = zilt_format_error_ansi(code, language, buf, 0, sizeof buf);
    if (result != nullptr)
        *result = r;
    return std::string(buf, strnlen(buf, sizeof buf));
}

struct text_case {
    int code;
    int language;
    std::string text;
};

TEST(ErrorAnsi, TextsOfLibraryCodes)
{
    // Languages 3 and -4 show that a value other than ZILT_LANG_CHINESE selects English. A code
    // without a text still succeeds and yields the fallback. The bytes A3 BA are a GBK full-width
    // colon, present in the English texts too. A hex escape swallows following hex digits, so a
    // text going on with A to F right after it would need a split literal.
    const text_case cases[] = {
        {ZILT_SUCCESS, 0, "The operation completed successfully."},
        {ZILT_ERR_UNKNOWN_MODEL, 0, "Unable to identify the printer model. Please correct the printer model"},
        {ZILT_ERR_UNKNOWN_MODEL, ZILT_LANG_CHINESE, unknown_model_zh},
        {ZILT_ERR_UNKNOWN_MODEL, 3, "Unable to identify the printer model. Please correct the printer model"},
        {ZILT_ERR_UNKNOWN_MODEL, -4, "Unable to identify the printer model. Please correct the printer model"},
        {ZILT_ERR_DRIVER_STATE, 0, "Drive printer state error.\nPlease check printer state."},
        {ZILT_ERR_LIBUSB_ACCESS, 0, "LIBUSB\xA3\xBAIO Access Error. Please confirm have assigned access right."},
        {ZILT_ERR_LIBUSB_NO_DEVICE, 0, "LIBUSB\xA3\xBANo IO Device. Please confirm the deviced has connected."},
        {ZILT_ERR_LIBUSB_INTERRUPTED, 0, "LIBUSB error:  Operate interrupted.Please try again."},
        {ZILT_ERR_LIBUSB, 0, "LIBUSB error."},
        {ZILT_ERR_LIBUSB_OTHER, 0, "LIBUSB error."},
        {-5, 0, fallback_en},
        {-12, ZILT_LANG_CHINESE, unknown_zh},
        {-999, 0, fallback_en},
        {ZILT_ERR_VERSION_REPLY, 0, fallback_en},
        {-2000000000, ZILT_LANG_CHINESE, unknown_zh},
    };
    for (const text_case &c : cases) {
        // A value the call is not expected to return, so a result that was never stored shows up.
        int r = -99;
        EXPECT_EQ(ansi(c.code, c.language, &r), c.text) << "code " << c.code << " language " << c.language;
        EXPECT_EQ(r, ZILT_SUCCESS) << "code " << c.code;
    }
}

// Every code of the table has a text of its own in both languages, and no
// other code in the library's range has one.
TEST(ErrorAnsi, EveryTableRowIsReachable)
{
    int rows = 0;
    for (int code = -1300; code <= 0; ++code) {
        std::string en = ansi(code, 0), zh = ansi(code, ZILT_LANG_CHINESE);
        // A code counts as having its own text when it differs from the fallback of that language.
        // Both languages must agree on this for each code.
        bool own_en = en != fallback_en, own_zh = zh != unknown_zh;
        EXPECT_EQ(own_en, own_zh) << "code " << code;
        EXPECT_NE(en, zh) << "code " << code;
        rows += own_en;
    }
    // Code 0 is among the 57, since success has a text too. Adding or removing a table row in the
    // scanned range means changing this number.
    EXPECT_EQ(rows, 57);
}

// The wide text of a code, into a 256-character buffer.
std::wstring wide(int code, int language, int *result = nullptr)
{
    wchar_t buf[256];
    std::wmemset(buf, L'x', 256);
    // The size is passed in bytes, not characters: 1024 for this buffer where wchar_t has four
    // bytes.
    int r = zilt_format_error_wchar(code, language, buf, 0, sizeof buf);
    if (result != nullptr)
        *result = r;
    return std::wstring(buf, wcsnlen(buf, 256));
}

// Puts the process in a character-type locale and restores the old one.
struct ctype_locale {
    // Copied into a string because a later setlocale() call may overwrite the returned name. The
    // member is initialized before the constructor body switches the locale, so it holds the old
    // one.
    std::string saved = std::setlocale(LC_CTYPE, nullptr);
    // An unavailable locale records a failure but does not stop the test, which then goes on in
    // the old locale.
    explicit ctype_locale(const char *name) { EXPECT_NE(std::setlocale(LC_CTYPE, name), nullptr) << name; }
    ~ctype_locale() { std::setlocale(LC_CTYPE, saved.c_str()); }
};

struct wide_case {
    int code;
    int language;
    std::wstring text;
};

// The GBK texts decode the same in every locale, and the locale stays put.
TEST(ErrorWide, TextsReadTheSameInEveryLocale)
{
    // Wide literals keep the expectation independent of the locale under test. The two colon bytes
    // of the byte texts are the single character '：' here.
    const wide_case cases[] = {
        {ZILT_ERR_UNKNOWN_MODEL, ZILT_LANG_CHINESE, L"无法识别的打印机型号。请使用正确的打印机型号！"},
        {ZILT_ERR_UNKNOWN_MODEL, 0, L"Unable to identify the printer model. Please correct the printer model"},
        {ZILT_ERR_DRIVER_STATE, ZILT_LANG_CHINESE, L"驱动打印机状态错误。\n请检查打印机状态！"},
        {ZILT_ERR_LIBUSB_ACCESS, 0, L"LIBUSB：IO Access Error. Please confirm have assigned access right."},
        {ZILT_ERR_LIBUSB_BUSY, ZILT_LANG_CHINESE, L"LIBUSB：IO 忙。请稍后重试！"},
        {-5, ZILT_LANG_CHINESE, L"未知错误!"},
        {-5, 0, L"Printer Unknown Error!"},
    };
    // GBK bytes are not valid UTF-8, so a conversion that relied on the current locale would break
    // under C.utf8.
    for (const char *name : {"C", "POSIX", "C.utf8"}) {
        ctype_locale in(name);
        // Taken before the calls and copied, so the check after the loop compares against the name
        // as it was.
        const std::string current = std::setlocale(LC_CTYPE, nullptr);
        for (const wide_case &c : cases) {
            int r = -99;
            EXPECT_EQ(wide(c.code, c.language, &r), c.text) << name << " code " << c.code;
            EXPECT_EQ(r, ZILT_SUCCESS);
        }
        EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), current) << name;
    }
}

TEST(ErrorWide, EveryTextDecodes)
{
    for (int code = -1300; code <= 0; ++code)
        for (int language : {0, ZILT_LANG_CHINESE}) {
            // The result is checked as well as the text, because a call that wrote nothing would
            // leave the 'x' fill, which is not empty.
            int r = -99;
            EXPECT_FALSE(wide(code, language, &r).empty()) << "code " << code;
            EXPECT_EQ(r, ZILT_SUCCESS) << "code " << code << " language " << language;
        }
}

TEST(ErrorWide, PositiveCodesAreSystemErrors)
{
    // The language has no effect on a system error: asking for Chinese still gives the system's
    // text. The number 100000 is no known error, and the lookup's EINVAL comes back as a positive
    // result.
    int r = -99;
    EXPECT_EQ(wide(ENOENT, ZILT_LANG_CHINESE, &r), L"No such file or directory");
    EXPECT_EQ(r, 0);
    wide(100000, 0, &r);
    EXPECT_EQ(r, EINVAL);
}

// offset counts wide characters and size the bytes of the whole buffer:
// nothing is written before the offset or past the size, whatever the offset.
TEST(ErrorWide, RoomEndsAtTheBufferSize)
{
    const std::wstring text = L"未知错误!";
    const int n = static_cast<int>(text.size());
    // The text has n = 5 characters, so chars is 5 + 1 + 5 = 11. Offset 5 is the last that fits,
    // as 5 + 5 + 1 = 11; offset 6 fails. Offsets 11 to 13 start at or past the end.
    const int chars = n + 1 + 5;
    for (int offset = 0; offset <= chars + 2; ++offset) {
        // The eight characters past chars are guards that must keep their 'x'.
        std::vector<wchar_t> buf(chars + 8, L'x');
        int size = chars * static_cast<int>(sizeof(wchar_t)) + 3;  // a partial character is no room
        int r = zilt_format_error_wchar(-5, ZILT_LANG_CHINESE, buf.data(), offset, size);
        EXPECT_EQ(r, offset <= chars - n - 1 ? ZILT_SUCCESS : ZILT_ERR_BUFFER) << "offset " << offset;
        for (int i = 0; i < offset && i < chars; ++i)
            EXPECT_EQ(buf[i], L'x') << "offset " << offset << " wrote at " << i;
        for (int i = chars; i < chars + 8; ++i)
            EXPECT_EQ(buf[i], L'x') << "offset " << offset << " wrote past the size at " << i;
        if (r == ZILT_SUCCESS) {
            EXPECT_EQ(std::wstring(buf.data() + offset), text);
        } else if (offset < chars) {
            // A failed call zeroes the room from the offset to the end. The test on offset above
            // keeps the range valid, since at offset 12 its start would lie behind its end.
            EXPECT_TRUE(std::all_of(buf.begin() + offset, buf.begin() + chars, [](wchar_t c) { return c == 0; }));
        }
    }
}

TEST(ErrorWide, BadBuffersAreRefused)
{
    wchar_t buf[64];
    std::wmemset(buf, L'x', 64);
    EXPECT_EQ(zilt_format_error_wchar(ZILT_ERR_PARAM, 0, nullptr, 0, 1024), ZILT_ERR_BUFFER);
    EXPECT_EQ(zilt_format_error_wchar(ZILT_ERR_PARAM, 0, buf, 0, 0), ZILT_ERR_BUFFER);
    EXPECT_EQ(zilt_format_error_wchar(ZILT_ERR_PARAM, 0, buf, 0, -4), ZILT_ERR_BUFFER);
    // Three bytes hold no whole character where wchar_t has four, so this counts as no room.
    EXPECT_EQ(zilt_format_error_wchar(ZILT_ERR_PARAM, 0, buf, 0, 3), ZILT_ERR_BUFFER);
    // A negative offset is a parameter error, not a lack of room. Passing buf + 4 makes offset -4
    // land on buf[0], so a stray write there would be caught below.
    EXPECT_EQ(zilt_format_error_wchar(ZILT_ERR_PARAM, 0, buf + 4, -4, sizeof buf), ZILT_ERR_PARAM);
    EXPECT_EQ(std::wstring(buf, 64), std::wstring(64, L'x'));
}

// A text goes in whole with its terminator, or the room stays all zero.
TEST(ErrorAnsi, TextFitsOnlyWithItsTerminator)
{
    const std::string text = ansi(ZILT_ERR_UNKNOWN_MODEL, 0);
    const int len = static_cast<int>(text.size());
    for (int offset : {0, 7}) {
        // Size counts from the start of the buffer, so the room is size minus offset. The first
        // call is offered one byte too few, and the last byte serves as its guard.
        std::vector<char> buf(offset + len + 1, 'x');
        EXPECT_EQ(zilt_format_error_ansi(ZILT_ERR_UNKNOWN_MODEL, 0, buf.data(), offset, offset + len), ZILT_ERR_BUFFER);
        EXPECT_TRUE(std::all_of(buf.begin() + offset, buf.begin() + offset + len, [](char c) { return c == 0; }));
        EXPECT_EQ(buf[offset + len], 'x') << "wrote past the room";
        EXPECT_EQ(std::string(buf.data(), offset), std::string(offset, 'x')) << "wrote before the offset";

        // The last byte still holds 'x' from the failed call, so the terminator must come from
        // this one.
        EXPECT_EQ(zilt_format_error_ansi(ZILT_ERR_UNKNOWN_MODEL, 0, buf.data(), offset, offset + len + 1), ZILT_SUCCESS);
        EXPECT_EQ(std::string(buf.data() + offset), text);
        EXPECT_EQ(std::string(buf.data(), offset), std::string(offset, 'x'));
    }
}

TEST(ErrorAnsi, PositiveCodesAreSystemErrors)
{
    int r = -99;
    EXPECT_EQ(ansi(ENOENT, 0, &r), std::strerror(ENOENT));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(ansi(ENOENT, ZILT_LANG_CHINESE), std::strerror(ENOENT));

    // The lookup's own failures come back as its error numbers.
    ansi(100000, 0, &r);
    EXPECT_EQ(r, EINVAL);
    char small[4];
    // Too little room for a system text gives the lookup's ERANGE, where a library text would give
    // ZILT_ERR_BUFFER.
    EXPECT_EQ(zilt_format_error_ansi(ENOENT, 0, small, 0, sizeof small), ERANGE);
}

TEST(ErrorAnsi, BadBuffersAreRefused)
{
    char buf[64];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(zilt_format_error_ansi(ZILT_ERR_PARAM, 0, nullptr, 0, 1024), ZILT_ERR_BUFFER);
    // The buffer is checked before the system lookup, so a positive code gets the library's result
    // here too.
    EXPECT_EQ(zilt_format_error_ansi(ENOENT, 0, nullptr, 0, 1024), ZILT_ERR_BUFFER);
    EXPECT_EQ(zilt_format_error_ansi(ZILT_ERR_PARAM, 0, buf, 0, 0), ZILT_ERR_BUFFER);
    EXPECT_EQ(zilt_format_error_ansi(ZILT_ERR_PARAM, 0, buf, 0, -5), ZILT_ERR_BUFFER);
    // An offset equal to the size leaves no room, and one beyond it, 70 of 64, is refused the same
    // way.
    EXPECT_EQ(zilt_format_error_ansi(ZILT_ERR_PARAM, 0, buf, 64, 64), ZILT_ERR_BUFFER);
    EXPECT_EQ(zilt_format_error_ansi(ZILT_ERR_PARAM, 0, buf, 70, 64), ZILT_ERR_BUFFER);
    EXPECT_EQ(zilt_format_error_ansi(ZILT_ERR_PARAM, 0, buf + 8, -8, 64), ZILT_ERR_PARAM);
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, 'x'));
}

TEST(LastError, OnlyTheSetterChangesIt)
{
    // Relies on nothing having called the setter before in this run; the other tests here do not.
    EXPECT_EQ(zilt_get_last_error(), ZILT_SUCCESS);
    char buf[4];
    wchar_t wbuf[4];
    // Four bytes cannot hold the text, so even a failing format call must leave the last error
    // alone.
    zilt_format_error_ansi(ZILT_ERR_UNKNOWN_MODEL, 0, buf, 0, sizeof buf);
    zilt_format_error_wchar(ZILT_ERR_UNKNOWN_MODEL, 0, wbuf, 0, sizeof wbuf);
    EXPECT_EQ(zilt_get_last_error(), ZILT_SUCCESS);
    EXPECT_EQ(zilt_set_last_error(ZILT_ERR_MODEL_TYPE), ZILT_ERR_MODEL_TYPE);
    EXPECT_EQ(zilt_get_last_error(), ZILT_ERR_MODEL_TYPE);
    // Positive system codes are stored and returned like the library's negative ones. ENOENT stays
    // set when the test ends.
    EXPECT_EQ(zilt_set_last_error(ENOENT), ENOENT);
    EXPECT_EQ(zilt_get_last_error(), ENOENT);
}

} // namespace
