// Every public function besides the command builders with absent pointers,
// sizes of 0 and below, and offsets at and past the end: each gives the code
// its header names and writes nothing outside the caller's buffer, which
// lies between guard bytes here.
#include <zilt/zilt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr unsigned char kGuard = 0xA5;

// A caller's buffer of `bytes` bytes with guard bytes before and after it,
// all of them and the buffer filled with kGuard at first.
struct guarded {
    static constexpr size_t pad = 64;
    std::vector<unsigned char> raw;
    size_t bytes;

    explicit guarded(size_t n) : raw(2 * pad + n, kGuard), bytes(n) {}
    char *text() { return reinterpret_cast<char *>(raw.data() + pad); }
    wchar_t *wide() { return reinterpret_cast<wchar_t *>(raw.data() + pad); }
    // True when no byte before or after the buffer changed.
    bool outside_untouched() const
    {
        for (size_t i = 0; i < pad; ++i)
            if (raw[i] != kGuard || raw[pad + bytes + i] != kGuard)
                return false;
        return true;
    }
    // True when nothing at all was written.
    bool untouched() const
    {
        for (unsigned char c : raw)
            if (c != kGuard)
                return false;
        return true;
    }
};

// Error texts: absent buffers, no room, offsets at and past the end.
TEST(BadArgs, ErrorTextsStayInTheirRoom)
{
    struct call {
        const char *name;
        int offset, size;  // size in bytes; the guarded buffer holds max(size, 0) bytes
        int result;
        bool writes;       // the room is cleared (it lies inside the buffer)
    };
    const call calls[] = {
        {"size 0", 0, 0, ZILT_ERR_BUFFER, false},
        {"negative size", 0, -8, ZILT_ERR_BUFFER, false},
        {"offset at the size", 16, 16, ZILT_ERR_BUFFER, false},
        {"offset past the size", 17, 16, ZILT_ERR_BUFFER, false},
        {"negative offset", -1, 64, ZILT_ERR_PARAM, false},
        {"text does not fit", 0, 4, ZILT_ERR_BUFFER, true},
        {"text does not fit after the offset", 60, 64, ZILT_ERR_BUFFER, true},
        {"room for the text", 8, 128, ZILT_SUCCESS, true},
    };
    for (const call &c : calls) {
        SCOPED_TRACE(c.name);
        guarded ansi(c.size > 0 ? c.size : 0);
        EXPECT_EQ(zilt_format_error_ansi(ZILT_ERR_PARAM, 0, ansi.text(), c.offset, c.size), c.result);
        EXPECT_TRUE(ansi.outside_untouched());
        if (!c.writes) {
            EXPECT_TRUE(ansi.untouched());
        }
        if (c.result == ZILT_SUCCESS) {
            EXPECT_EQ(ansi.raw[guarded::pad + c.offset - 1], kGuard);  // before the offset: left alone
            EXPECT_STREQ(ansi.text() + c.offset, "Parameter is error. Please check the parameter is corrected.");
        }

        // The wide form counts the offset in characters and the size in bytes.
        const int wsize = c.size > 0 ? c.size * static_cast<int>(sizeof(wchar_t)) : c.size;
        guarded wide(wsize > 0 ? wsize : 0);
        EXPECT_EQ(zilt_format_error_wchar(ZILT_ERR_PARAM, 0, wide.wide(), c.offset, wsize), c.result);
        EXPECT_TRUE(wide.outside_untouched());
        if (!c.writes) {
            EXPECT_TRUE(wide.untouched());
        }
    }
    EXPECT_EQ(zilt_format_error_ansi(ZILT_ERR_PARAM, 0, nullptr, 0, 64), ZILT_ERR_BUFFER);
    EXPECT_EQ(zilt_format_error_wchar(ZILT_ERR_PARAM, 0, nullptr, 0, 64), ZILT_ERR_BUFFER);

    // A byte size that is no whole number of wide characters: only the
    // whole characters are room.
    guarded odd(2 * sizeof(wchar_t) + 3);
    EXPECT_EQ(zilt_format_error_wchar(ZILT_ERR_PARAM, 0, odd.wide(), 0, static_cast<int>(odd.bytes)), ZILT_ERR_BUFFER);
    EXPECT_TRUE(odd.outside_untouched());
    EXPECT_EQ(odd.raw[guarded::pad + odd.bytes - 1], kGuard);
}

// Text conversion: absent pointers and capacities of 0 and below leave the
// destination alone.
TEST(BadArgs, TextConversionLeavesDestinationAlone)
{
    const wchar_t wsrc[] = L"576,936";
    for (int capacity : {0, -1, -100, 3}) {
        SCOPED_TRACE(capacity);
        guarded wide(16 * sizeof(wchar_t));
        int len = -7;
        EXPECT_EQ(a2w(wide.wide(), capacity, "576,936", 7, 0, &len), ZILT_ERR_BUFFER);
        EXPECT_TRUE(wide.untouched());
        guarded narrow(16);
        EXPECT_EQ(w2a(narrow.text(), capacity, wsrc, 7, 0, &len), ZILT_ERR_BUFFER);
        EXPECT_TRUE(narrow.untouched());
        EXPECT_EQ(len, -7);
    }
    int len = -7;
    EXPECT_EQ(a2w(nullptr, 16, "576", 3, 0, &len), ZILT_ERR_BUFFER);
    EXPECT_EQ(w2a(nullptr, 16, wsrc, 7, 0, &len), ZILT_ERR_BUFFER);
    guarded wide(16 * sizeof(wchar_t));
    EXPECT_EQ(a2w(wide.wide(), 16, nullptr, 0, 0, &len), ZILT_ERR_PARAM);
    guarded narrow(16);
    EXPECT_EQ(w2a(narrow.text(), 16, nullptr, 0, 0, &len), ZILT_ERR_PARAM);
    EXPECT_TRUE(wide.untouched());
    EXPECT_TRUE(narrow.untouched());
    EXPECT_EQ(len, -7);

    // Just room for the text and its terminator, and the length left out.
    guarded exact(8 * sizeof(wchar_t));
    EXPECT_EQ(a2w(exact.wide(), 8, "576,936", 7, 0, nullptr), ZILT_SUCCESS);
    EXPECT_TRUE(exact.outside_untouched());
    EXPECT_EQ(std::wcscmp(exact.wide(), wsrc), 0);
    guarded exact_narrow(8);
    EXPECT_EQ(w2a(exact_narrow.text(), 8, wsrc, 7, 0, nullptr), ZILT_SUCCESS);
    EXPECT_TRUE(exact_narrow.outside_untouched());
    EXPECT_STREQ(exact_narrow.text(), "576,936");
}

// List splitting: absent text, array or position, capacities of 0 and
// below, positions at the end of the text.
TEST(BadArgs, SplittingRefusesOrStopsAtTheEnd)
{
    char text[] = "a,b";
    char *items[2] = {nullptr, nullptr};
    int count = -7, consumed = -7;
    EXPECT_EQ(zilt_string_split(nullptr, ',', 0, items, 2, &count, &consumed), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_string_split(text, ',', 0, nullptr, 2, &count, &consumed), ZILT_ERR_PARAM);
    for (int capacity : {0, -1, INT32_MIN})
        EXPECT_EQ(zilt_string_split(text, ',', 0, items, capacity, &count, &consumed), ZILT_ERR_PARAM);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(consumed, -7);
    EXPECT_STREQ(text, "a,b");
    EXPECT_EQ(items[0], nullptr);
    // Outputs left out.
    EXPECT_EQ(zilt_string_split(text, ',', 0, items, 1, nullptr, nullptr), ZILT_ERR_BUFFER);
    EXPECT_STREQ(items[0], "a");

    char list[] = "x,y";
    int pos = 0;
    EXPECT_EQ(get_item(nullptr, &pos, ',', 0), nullptr);
    EXPECT_EQ(get_item(list, nullptr, ',', 0), nullptr);
    pos = -1;
    EXPECT_EQ(get_item(list, &pos, ',', 0), nullptr);
    pos = 3;  // at the terminator
    EXPECT_EQ(get_item(list, &pos, ',', 0), nullptr);
    EXPECT_EQ(pos, 3);
    // A zero separator takes the rest of the text and stops at its end.
    pos = 0;
    EXPECT_STREQ(get_item(list, &pos, '\0', 0), "x,y");
    EXPECT_EQ(get_item(list, &pos, '\0', 0), nullptr);
}

// Reply parsers: absent replies and flags, and version replies of every
// length around the limit, read in a buffer of exactly their size.
TEST(BadArgs, ReplyParsersRefuseAbsentOrForeignReplies)
{
    EXPECT_EQ(zilt_cmd_parse_real_time_status(0x1, 1, 0x12, nullptr), ZILT_SUCCESS);
    for (uint8_t n : {0, 5, 255})
        EXPECT_EQ(zilt_cmd_parse_real_time_status(0x1, n, 0x12, nullptr), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_cmd_parse_ASB_status(0x1, nullptr, nullptr), ZILT_ERR_PARAM);
    uint8_t status[8] = {};
    for (uint32_t flags : {0x0u, 0x2u, 0x4u}) {
        SCOPED_TRACE(flags);
        const uint8_t reply[4] = {0x10, 0, 0, 0};
        EXPECT_EQ(zilt_cmd_parse_real_time_status(flags, 1, 0x12, status), ZILT_ERR_PARAM);
        EXPECT_EQ(zilt_cmd_parse_ASB_status(flags, reply, status), ZILT_ERR_PARAM);
        EXPECT_EQ(zilt_cmd_parse_transmit_status(flags, 1, 0, status), ZILT_ERR_PARAM);
        EXPECT_EQ(zilt_cmd_parse_status2(flags, 0, status), ZILT_ERR_PARAM);
    }
    EXPECT_EQ(zilt_cmd_parse_status2(0x1, 0, nullptr), ZILT_ERR_PARAM);

    int numbers[3] = {-5, -5, -5};
    EXPECT_EQ(zilt_cmd_parse_printer_version(0x1, nullptr, numbers, 2), ZILT_ERR_VERSION_REPLY);
    EXPECT_EQ(zilt_cmd_parse_printer_version(0x2, nullptr, numbers, 2), ZILT_ERR_PARAM);
    char reply[] = "_1.2.3 x";
    EXPECT_EQ(zilt_cmd_parse_printer_version(0x1, reply, nullptr, 2), ZILT_ERR_PARAM);
    EXPECT_EQ(zilt_cmd_parse_printer_version(0x0, reply, numbers, 2), ZILT_ERR_MODEL_TYPE);
    for (size_t length : {63, 64, 65, 200}) {
        SCOPED_TRACE(length);
        std::vector<char> exact(length + 1, '9');
        exact[0] = '_';
        exact[length] = '\0';
        EXPECT_EQ(zilt_cmd_parse_printer_version(0x1, exact.data(), numbers, 2),
                  length <= 64 ? ZILT_SUCCESS : ZILT_ERR_VERSION_REPLY);
    }
    // A reply without its terminator inside the 64 characters is refused
    // without reading past the 65th.
    std::vector<char> unterminated(65, '1');
    unterminated[0] = '_';
    EXPECT_EQ(zilt_cmd_parse_printer_version(0x1, unterminated.data(), numbers, 2), ZILT_ERR_VERSION_REPLY);
}

// Catalogue queries: absent names, records and outputs; buffers of 0 and
// negative sizes stay untouched, small ones are never overrun.
TEST(BadArgs, CatalogueQueriesWithAbsentOrTinyBuffers)
{
    EXPECT_EQ(zilt_printer_model_brief_find_by_name(nullptr), nullptr);
    EXPECT_EQ(zilt_printer_model_brief_find_by_identity(nullptr), nullptr);
    EXPECT_EQ(zilt_printer_model_brief_find_by_id2(6485, nullptr), -1);
    zilt_printer_model *m = reinterpret_cast<zilt_printer_model *>(1);
    EXPECT_EQ(zilt_printer_model_creator2(nullptr, &m), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_EQ(m, nullptr);
    m = reinterpret_cast<zilt_printer_model *>(1);
    EXPECT_EQ(zilt_printer_model_creator_by_identity(nullptr, &m), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(zilt_printer_model_destroy(nullptr), ZILT_ERR_HANDLE);
    EXPECT_EQ(zilt_printer_model_get_info_by_id(6485, nullptr, nullptr, nullptr), ZILT_SUCCESS);
    EXPECT_EQ(zilt_printer_model_get_info_by_name(nullptr, nullptr, nullptr), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_EQ(zilt_printer_model_get_info_by_id(-12345, nullptr, nullptr, nullptr), ZILT_ERR_UNKNOWN_MODEL);

    int32_t total = -7;
    for (int32_t size : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(size);
        guarded names(32);
        zilt_printer_model_get_manufacture_modelnames("ZILT", names.text(), size, &total);
        EXPECT_TRUE(names.untouched());
        guarded wide(32);
        // The list is still made (its length counted); nothing goes to the buffer.
        EXPECT_EQ(zilt_printer_model_get_manufacture_modelnames_wchar("ZILT", wide.wide(), size, &total), 1);
        EXPECT_TRUE(wide.untouched());
    }
    for (int32_t size : {1, 5, 7, 11}) {
        SCOPED_TRACE(size);
        guarded names(static_cast<size_t>(size));
        zilt_printer_model_get_manufacture_modelnames("ZILT", names.text(), size, &total);
        EXPECT_TRUE(names.outside_untouched());
        guarded wide(static_cast<size_t>(size) * sizeof(wchar_t) - 1);
        zilt_printer_model_get_manufacture_modelnames_wchar("ZILT", wide.wide(), static_cast<int32_t>(wide.bytes), &total);
        EXPECT_TRUE(wide.outside_untouched());
    }
    EXPECT_GT(total, 0);
    zilt_printer_model_get_manufacture_modelnames("ZILT", nullptr, 64, &total);
    zilt_printer_model_get_manufacture_modelnames(nullptr, nullptr, 64, nullptr);
    EXPECT_EQ(zilt_printer_model_get_manufacture_modelnames_wchar("ZILT", nullptr, 64, &total), 1);
    EXPECT_EQ(zilt_printer_model_get_manufacture_modelnames_wchar("NOBODY", nullptr, 64, &total), 0);

    zilt_printer_model *rk = nullptr;
    ASSERT_EQ(zilt_printer_model_creator2("RK310", &rk), ZILT_SUCCESS);
    int32_t type = 0, value_size = 0;
    EXPECT_EQ(zilt_printer_model_get_property(nullptr, ZILT_MODEL_PROPERTY_NAME, &type, nullptr, 0, &value_size), -1);
    EXPECT_EQ(zilt_printer_model_get_property(rk, -12345, &type, nullptr, 0, &value_size), -1);
    for (int32_t key : {ZILT_MODEL_PROPERTY_ID, ZILT_MODEL_PROPERTY_NAME, ZILT_MODEL_PROPERTY_PAGEMODE,
                        ZILT_MODEL_PROPERTY_PAGEMODE_AREA}) {
        for (int32_t size : {0, -1, 1, 3}) {
            SCOPED_TRACE(testing::Message() << "key " << key << " size " << size);
            guarded value(size > 0 ? static_cast<size_t>(size) : 0);
            zilt_printer_model_get_property(rk, key, &type, value.text(), size, &value_size);
            EXPECT_TRUE(value.outside_untouched());
            if (size <= 0) {
                EXPECT_TRUE(value.untouched());
            }
            guarded wide(size > 0 ? static_cast<size_t>(size) : 0);
            zilt_printer_model_get_property_wchar(rk, key, &type, wide.text(), size, &value_size);
            EXPECT_TRUE(wide.outside_untouched());
            guarded by_id(size > 0 ? static_cast<size_t>(size) : 0);
            zilt_printer_model_id_get_property(6485, key, &type, by_id.text(), size, &value_size);
            EXPECT_TRUE(by_id.outside_untouched());
        }
        EXPECT_EQ(zilt_printer_model_id_get_property(-12345, key, &type, nullptr, 0, &value_size), ZILT_ERR_UNKNOWN_MODEL);
        EXPECT_EQ(zilt_printer_model_get_property(rk, key, nullptr, nullptr, 0, &value_size), -1);
        EXPECT_EQ(zilt_printer_model_get_property_wchar(rk, key, nullptr, nullptr, 0, &value_size), -1);
    }
    zilt_printer_model_destroy(rk);
}

// Trace: no path means no trace; ending it twice is harmless.
TEST(BadArgs, TraceWithoutPath)
{
    zilt_trace_init(nullptr);
    EXPECT_EQ(zilt_trace_handle, nullptr);
    EXPECT_EQ(zilt_trace_fileno(), -1);
    zilt_trace_exit();
    zilt_trace_exit();
    EXPECT_EQ(zilt_trace_handle, nullptr);
}

}  // namespace
