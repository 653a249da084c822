// Table-driven byte-exact checks of command builders.
//
// A row names one call, the room it gets after a starting position of 3,
// the result it must return and the exact bytes it must write. The runner
// offers the call a buffer with guard bytes past its size and checks that a
// success writes the row's bytes and advances by their count, and that a
// failure writes nothing and leaves the position alone.
#pragma once

#include <zilt/zilt.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace cmdtest {

using Bytes = std::vector<uint8_t>;
using Build = std::function<int(uint32_t flags, uint8_t *buf, uint32_t size, uint32_t *pos)>;

constexpr uint32_t ESC = ZILT_CLASS_ESCPOS;
constexpr uint32_t LABEL = ZILT_CLASS_TSPL;

struct Case {
    const char *name;
    uint32_t flags;
    Build build;
    uint32_t room;  // bytes offered after a starting position of 3
    int result;
    Bytes expect;   // written bytes on success
};

// A builder called with the row's flags, the parameters given and the
// runner's buffer, size and position: CMD(zilt_cmd_select_justification, 0).
#define CMD(fn, ...) [](uint32_t f, uint8_t *b, uint32_t s, uint32_t *p) { return fn(f __VA_OPT__(, ) __VA_ARGS__, b, s, p); }
// Any other call of a row (one without a buffer, say), written out.
#define B(call) [](uint32_t f, [[maybe_unused]] uint8_t *b, uint32_t s, uint32_t *p) { return call; }

// Image and character data of the rows, enough for the largest graphics:
// byte i is (7 i + 1) mod 256.
inline const uint8_t *pattern()
{
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> d(2304 * 1024);
        for (size_t i = 0; i < d.size(); ++i)
            d[i] = static_cast<uint8_t>(7 * i + 1);
        return d;
    }();
    return data.data();
}

// Command bytes followed by the first n bytes of the pattern.
inline Bytes with_pattern(std::initializer_list<uint8_t> head, size_t n)
{
    Bytes out(head);
    out.insert(out.end(), pattern(), pattern() + n);
    return out;
}

// Failure messages name the row instead of dumping its bytes.
inline void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

inline void check(const Case &c)
{
    constexpr uint32_t start = 3;
    constexpr uint8_t guard = 0xEE;
    std::vector<uint8_t> buf(start + c.room + 16, guard);
    uint32_t pos = start;
    int r = c.build(c.flags, buf.data(), start + c.room, &pos);
    EXPECT_EQ(r, c.result);
    size_t n = r == ZILT_SUCCESS ? c.expect.size() : 0;
    EXPECT_EQ(pos, start + n);
    EXPECT_EQ(Bytes(buf.begin() + start, buf.begin() + start + n), r == ZILT_SUCCESS ? c.expect : Bytes{});
    for (size_t i = 0; i < buf.size(); ++i) {
        if (i < start || i >= start + n) {
            ASSERT_EQ(buf[i], guard) << "byte " << i << " written outside the command";
        }
    }
}

// Test names from row names: letters and digits kept, the rest '_'.
inline std::string row_name(const testing::TestParamInfo<Case> &info)
{
    std::string n = info.param.name;
    for (char &ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

} // namespace cmdtest

// The table test of a family of builders: every row of `cases` through check().
#define COMMAND_TABLE(Suite, cases)                                                  \
    class Suite : public testing::TestWithParam<cmdtest::Case> {};                  \
    TEST_P(Suite, WritesExactBytesOrNothing) { cmdtest::check(GetParam()); }        \
    INSTANTIATE_TEST_SUITE_P(Table, Suite, testing::ValuesIn(cases), cmdtest::row_name)
