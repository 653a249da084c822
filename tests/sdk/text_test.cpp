// Text conversion and list splitting, through the public C header.
#include <zilt/zilt.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Checks splitting a list in place and converting text between narrow and wide characters.
// Splitting returns pointers into the caller's own text, so the tests hand over writable arrays,
// and the text must outlive the items; a list too long for the array is resumed from the consumed
// length. The conversions obey the process-wide LC_CTYPE locale, which ctype_locale switches for
// one block and then restores. Each row of split_case holds one call with the items, consumed
// length and result it must give.
struct split_case {
    const char *name;
    std::string text;
    char sep;
    int flags;
    int capacity;
    std::vector<std::string> items;
    int consumed;
    int result;
};

TEST(StringSplit, ItemsCountAndConsumedLength)
{
    // The consumed length includes the separator after the last item, so for "a,b,c" with room for
    // two it is 4, the index of c, and the result is ZILT_ERR_BUFFER. For "a,b," it is also 4, but
    // nothing follows and the call succeeds. One separator at either end adds no item: ",a,,b,"
    // gives a, an empty item and b. Flags 3 trims both sides.
    const split_case cases[] = {
        {"two numbers", "576,936", ',', 0, 4, {"576", "936"}, 7, ZILT_SUCCESS},
        {"array just full", "576,936", ',', 0, 2, {"576", "936"}, 7, ZILT_SUCCESS},
        {"leading and trailing separator", ",a,,b,", ',', 0, 8, {"a", "", "b"}, 6, ZILT_SUCCESS},
        {"only one leading separator skipped", ",,a", ',', 0, 8, {"", "a"}, 3, ZILT_SUCCESS},
        {"items left over", "a,b,c", ',', 0, 2, {"a", "b"}, 4, ZILT_ERR_BUFFER},
        {"trailing separator left over", "a,b,", ',', 0, 2, {"a", "b"}, 4, ZILT_SUCCESS},
        {"blanks trimmed", " x , y ", ',', 3, 4, {"x", "y"}, 7, ZILT_SUCCESS},
        {"leading blanks only", " x , y ", ',', ZILT_SPLIT_TRIM_LEADING, 4, {"x ", "y "}, 7, ZILT_SUCCESS},
        {"trailing blanks only", " x , y ", ',', ZILT_SPLIT_TRIM_TRAILING, 4, {" x", " y"}, 7, ZILT_SUCCESS},
        {"blank item trimmed to empty", "a,   ,b", ',', 3, 4, {"a", "", "b"}, 7, ZILT_SUCCESS},
        {"blanks kept without flags", " a ", ',', 0, 4, {" a "}, 3, ZILT_SUCCESS},
        {"empty text", "", ',', 0, 4, {}, 0, ZILT_SUCCESS},
        {"separator alone", ",", ',', 0, 4, {}, 1, ZILT_SUCCESS},
        {"no separator", "GX12", ',', 0, 1, {"GX12"}, 4, ZILT_SUCCESS},
        {"tab separated", "A\tB\t", '\t', 0, 4, {"A", "B"}, 4, ZILT_SUCCESS},
        {"zero separator keeps one item", "a,b", '\0', 0, 4, {"a,b"}, 3, ZILT_SUCCESS},
        {"zero separator, empty text", "", '\0', 0, 4, {}, 0, ZILT_SUCCESS},
    };
    for (const split_case &c : cases) {
        // The split cuts the text by writing terminators into it, so it works on a copy of the
        // row's text, closed with a zero.
        std::vector<char> text(c.text.begin(), c.text.end());
        text.push_back('\0');
        // One slot more than the capacity passed in; it must still be null at the end.
        std::vector<char *> items(c.capacity + 1, nullptr);
        int count = -1, consumed = -1;
        EXPECT_EQ(zilt_string_split(text.data(), c.sep, c.flags, items.data(), c.capacity, &count, &consumed), c.result) << c.name;
        EXPECT_EQ(consumed, c.consumed) << c.name;
        // Stops here on a wrong count, because the loop below uses it to index c.items.
        ASSERT_EQ(count, static_cast<int>(c.items.size())) << c.name;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(items[i], c.items[i]) << c.name << " item " << i;
            EXPECT_TRUE(items[i] >= text.data() && items[i] < text.data() + text.size()) << c.name << ": item not in the text";
        }
        EXPECT_EQ(items[c.capacity], nullptr) << c.name << ": wrote past the array";
    }
}

// The rest of a list that did not fit is split by a second call from where
// the first one stopped.
TEST(StringSplit, ConsumedLengthResumesTheList)
{
    char text[] = "a,b,c,d,e";
    char *items[2];
    int count = 0, consumed = 0, start = 0;
    std::string seen;
    int r;
    do {
        r = zilt_string_split(text + start, ',', 0, items, 2, &count, &consumed);
        for (int i = 0; i < count; ++i)
            seen += items[i];
        // consumed counts from the pointer passed in, so it is added up: start goes 0, 4, 8, and
        // the call at 8 takes e alone and returns ZILT_SUCCESS, which ends the loop.
        start += consumed;
    } while (r == ZILT_ERR_BUFFER);
    EXPECT_EQ(r, ZILT_SUCCESS);
    EXPECT_EQ(seen, "abcde");
}

TEST(StringSplit, BadArgumentsWriteNothing)
{
    char text[] = "a,b";
    char *items[2] = {nullptr, nullptr};
    int count = 7, consumed = 7;
    EXPECT_EQ(zilt_string_split(text, ',', 0, items, 0, &count, &consumed), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_string_split(text, ',', 0, items, -1, &count, &consumed), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_string_split(nullptr, ',', 0, items, 2, &count, &consumed), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_string_split(text, ',', 0, nullptr, 2, &count, &consumed), ZILT_ERR_PARAM);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(consumed, 7);
    EXPECT_EQ(items[0], nullptr);
    EXPECT_STREQ(text, "a,b");
    // The outputs are optional.
    EXPECT_EQ(zilt_string_split(text, ',', 0, items, 2, nullptr, nullptr), ZILT_SUCCESS);
    EXPECT_STREQ(items[1], "b");
}

TEST(GetItem, WalksTheTextAndStopsAtItsEnd)
{
    char text[] = "x,,y";
    int pos = 0;
    // pos moves past the separator that ended the item: it stands at index 1 after x, so the next
    // start is 2. There a separator comes at once and gives an empty item, whereas
    // zilt_string_split skips one at its start. The last item ends at the terminator, so pos stops
    // at 4, the text length, and a further call returns null.
    EXPECT_STREQ(get_item(text, &pos, ',', 0), "x");
    EXPECT_EQ(pos, 2);
    EXPECT_STREQ(get_item(text, &pos, ',', 0), "");
    EXPECT_EQ(pos, 3);
    EXPECT_STREQ(get_item(text, &pos, ',', 0), "y");
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(get_item(text, &pos, ',', 0), nullptr);
    EXPECT_EQ(pos, 4);

    int negative = -1;
    EXPECT_EQ(get_item(text, &negative, ',', 0), nullptr);
    EXPECT_EQ(get_item(text, nullptr, ',', 0), nullptr);
    EXPECT_EQ(get_item(nullptr, &pos, ',', 0), nullptr);
}

// Puts the process in a character-type locale and restores the old one.
struct ctype_locale {
    // Initialised before the constructor body changes the locale. The name is copied, since a
    // later setlocale call may overwrite the storage that the returned pointer refers to.
    std::string saved = std::setlocale(LC_CTYPE, nullptr);
    explicit ctype_locale(const char *name) { EXPECT_NE(std::setlocale(LC_CTYPE, name), nullptr) << name; }
    ~ctype_locale() { std::setlocale(LC_CTYPE, saved.c_str()); }
};

TEST(A2w, CapacityMustHoldTheTerminator)
{
    wchar_t buf[8];
    int len = -1;
    std::wmemset(buf, L'x', 8);
    // Six characters need seven elements. The refused call writes neither the buffer nor len,
    // which the fill of x and the -1 show.
    EXPECT_EQ(a2w(buf, 6, "LIBUSB", 6, 0, &len), ZILT_ERR_BUFFER);
    EXPECT_EQ(std::wstring(buf, 8), std::wstring(8, L'x'));
    EXPECT_EQ(len, -1);
    EXPECT_EQ(a2w(buf, 7, "LIBUSB", 6, 0, &len), ZILT_SUCCESS);
    EXPECT_EQ(len, 6);
    EXPECT_EQ(std::wstring(buf), L"LIBUSB");
    EXPECT_EQ(buf[7], L'x');

    // The source length is not consulted: the text runs to its terminator.
    EXPECT_EQ(a2w(buf, 8, "LIBUSB", 2, 0, &len), ZILT_SUCCESS);
    EXPECT_EQ(len, 6);
    EXPECT_EQ(a2w(buf, 1, "", 0, 0, &len), ZILT_SUCCESS);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(buf[0], L'\0');
}

TEST(A2w, BadArguments)
{
    wchar_t buf[8];
    std::wmemset(buf, L'x', 8);
    // A missing source is a parameter error, while a missing destination below is reported as too
    // little room.
    EXPECT_EQ(a2w(buf, 8, nullptr, 0, 0, nullptr), ZILT_ERR_PARAM);
    EXPECT_EQ(a2w(nullptr, 8, "a", 1, 0, nullptr), ZILT_ERR_BUFFER);
    EXPECT_EQ(a2w(buf, 0, "a", 1, 0, nullptr), ZILT_ERR_BUFFER);
    EXPECT_EQ(a2w(buf, -3, "a", 1, 0, nullptr), ZILT_ERR_BUFFER);
    EXPECT_EQ(std::wstring(buf, 8), std::wstring(8, L'x'));
    EXPECT_EQ(a2w(buf, 8, "ab", 2, 0, nullptr), ZILT_SUCCESS);
}

// Conversions follow the process locale: UTF-8 text reads under C.utf8,
// and is no valid text under C.
TEST(A2w, FollowsTheLocale)
{
    wchar_t buf[8];
    int len = -1;
    {
        ctype_locale in("C.utf8");
        EXPECT_EQ(a2w(buf, 8, "未知", 6, 0, &len), ZILT_SUCCESS);
        EXPECT_EQ(std::wstring(buf), L"未知");
        // len counts wide characters: six bytes make two here.
        EXPECT_EQ(len, 2);
        EXPECT_EQ(a2w(buf, 8, "\xFF", 1, 0, nullptr), ZILT_ERR_PARAM);
    }
    {
        ctype_locale in("C");
        EXPECT_EQ(a2w(buf, 8, "\xE6\x9C\xAA", 3, 0, nullptr), ZILT_ERR_PARAM);
        // Chinese asks for the zh_CN.utf8 locale; plain text converts with or without it.
        EXPECT_EQ(a2w(buf, 8, "GX12", 4, ZILT_LANG_CHINESE, &len), ZILT_SUCCESS);
        EXPECT_EQ(std::wstring(buf), L"GX12");
    }
}

TEST(W2a, CapacityAndLocale)
{
    char buf[8];
    int len = -1;
    std::memset(buf, 'x', 8);
    EXPECT_EQ(w2a(buf, 6, L"LIBUSB", 6, 0, &len), ZILT_ERR_BUFFER);
    EXPECT_EQ(std::string(buf, 8), std::string(8, 'x'));
    EXPECT_EQ(w2a(buf, 7, L"LIBUSB", 6, 0, &len), ZILT_SUCCESS);
    EXPECT_STREQ(buf, "LIBUSB");
    EXPECT_EQ(len, 6);
    EXPECT_EQ(w2a(buf, 8, nullptr, 0, 0, nullptr), ZILT_ERR_PARAM);
    EXPECT_EQ(w2a(nullptr, 8, L"a", 1, 0, nullptr), ZILT_ERR_BUFFER);
    EXPECT_EQ(w2a(buf, 0, L"a", 1, 0, nullptr), ZILT_ERR_BUFFER);
    {
        ctype_locale in("C");
        EXPECT_EQ(w2a(buf, 8, L"未", 1, 0, nullptr), ZILT_ERR_PARAM);
    }
    {
        ctype_locale in("C.utf8");
        // The capacity is counted in bytes: three for the character, one for the terminator.
        EXPECT_EQ(w2a(buf, 3, L"未", 1, 0, &len), ZILT_ERR_BUFFER);
        EXPECT_EQ(w2a(buf, 4, L"未", 1, 0, &len), ZILT_SUCCESS);
        EXPECT_STREQ(buf, "未");
        // In this direction len counts bytes, not characters, and leaves out the terminator.
        EXPECT_EQ(len, 3);
    }
}

} // namespace
