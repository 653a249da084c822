// Properties every command builder keeps, for random mode flags, parameters,
// positions and sizes: it writes only inside [buffer + position, buffer +
// size), a failure leaves buffer and position as they were, and a success
// advances the position by exactly the bytes it wrote (and fails for want of
// room with one byte less). Each call runs twice, over two buffers with
// different backgrounds, so a byte counted but not written shows up.
//
// A new builder gets a row in `builders` below; the completeness test names
// any public builder without one.
#include <zilt/zilt.h>

#include "builder_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace zilt_test;

// Mode flags: mostly ESC/POS words of real and made-up models, also label,
// capability-only and arbitrary words.
uint32_t random_flags(Gen &g)
{
    static const uint32_t models[] = {0, 0x1001, 0x1102, 0x1955, 0x1956, 0xFFFF};
    static const uint32_t capabilities[] = {0, 0x4, ZILT_CLASS_USBCTRL, 0x1004};
    uint32_t model = (g.below(4) ? g.pick(models) : g.below(0x10000)) << 16;
    switch (g.below(10)) {
    case 0: case 1: case 2: case 3: return model | ZILT_CLASS_ESCPOS;
    case 4: return model | ZILT_CLASS_ESCPOS | (g.below(0x10000) & ~ZILT_CLASS_TSPL);
    case 5: return model | ZILT_CLASS_TSPL;
    case 6: return model | ZILT_CLASS_ESCPOS | ZILT_CLASS_TSPL;
    case 7: return model | g.pick(capabilities);
    default: return static_cast<uint32_t>(g.rng());
    }
}

uint32_t random_size(Gen &g)
{
    switch (g.below(100)) {
    case 0: return largest_size - g.below(10000);
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: return g.below(4097);
    default: return g.below(2) ? g.below(33) : g.below(701);
    }
}

uint32_t random_position(Gen &g, uint32_t size)
{
    switch (g.below(10)) {
    case 0: return g.below(2) ? UINT32_MAX - g.below(4) : size + 1 + g.below(100);
    case 1: case 2: return size - std::min(size, g.below(17));
    default: return g.below(size + 1);
    }
}

constexpr uint32_t guard = 32;

// One call of a builder over a buffer of `size` bytes (absent when `absent`)
// with `guard` bytes on either side, all filled from `fill`.
struct Run {
    std::vector<uint8_t> before, after;
    uint32_t pos;
    int result;
};

Run run(const Builder &b, uint32_t seed, uint32_t flags, uint32_t size, uint32_t pos, bool absent, uint8_t fill)
{
    Run r;
    r.before.resize(guard + size + guard);
    for (size_t i = 0; i < r.before.size(); ++i)
        r.before[i] = static_cast<uint8_t>(fill ^ (i * 31));
    r.after = r.before;
    r.pos = pos;
    Gen g(seed);  // the same parameters for every run with this seed
    r.result = b.call(g, flags, absent ? nullptr : r.after.data() + guard, size, &r.pos);
    return r;
}

struct Tally {
    int calls = 0, successes = 0, written = 0;
};

// Check one call with the given seed; returns whether the builder wrote bytes.
void check_call(const Builder &b, uint32_t seed, uint32_t flags, uint32_t size, uint32_t pos, bool absent, Tally &tally)
{
    SCOPED_TRACE(testing::Message() << b.name << " flags 0x" << std::hex << flags << std::dec << " size " << size << " pos " << pos
                                    << (absent ? " no buffer" : "") << " seed " << seed);
    Run x = run(b, seed, flags, size, pos, absent, 0x00);
    Run y = run(b, seed, flags, size, pos, absent, 0xFF);
    ++tally.calls;
    ASSERT_EQ(x.result, y.result) << "result depends on the buffer contents";
    ASSERT_EQ(x.pos, y.pos);
    if (x.result != ZILT_SUCCESS) {
        EXPECT_EQ(x.pos, pos) << "failure " << x.result << " moved the position";
        EXPECT_TRUE(x.after == x.before && y.after == y.before) << "failure " << x.result << " wrote to the buffer";
        return;
    }
    ++tally.successes;
    ASSERT_GE(x.pos, pos) << "success moved the position backwards";
    uint64_t n = x.pos - pos;
    if (n == 0) {
        EXPECT_TRUE(x.after == x.before && y.after == y.before) << "success without advance wrote to the buffer";
        return;
    }
    ++tally.written;
    ASSERT_FALSE(absent) << "advanced over an absent buffer";
    ASSERT_LE(uint64_t(pos) + n, size) << "advanced past the size";
    uint64_t from = guard + pos, to = from + n;
    for (uint64_t i = 0; i < x.after.size(); ++i) {
        if (i >= from && i < to) {
            bool written = x.after[i] == y.after[i];
            bool reserved = b.reserves && x.after[i] == x.before[i] && y.after[i] == y.before[i];
            ASSERT_TRUE(written || reserved) << "byte " << i - from << " of " << n << " counted but not written";
        } else if (!(i >= to && i < to + b.tail && i < guard + size)) {
            ASSERT_TRUE(x.after[i] == x.before[i] && y.after[i] == y.before[i])
                << "wrote the byte at " << int64_t(i) - int64_t(from) << " from the position, outside the " << n << "-byte command";
        }
    }
    // One byte less room than the command took is not enough.
    Run less = run(b, seed, flags, static_cast<uint32_t>(pos + n - 1), pos, false, 0x00);
    EXPECT_EQ(less.result, ZILT_ERR_BUFFER) << "succeeded with " << n - 1 << " bytes of room for a " << n << "-byte command";
    EXPECT_EQ(less.pos, pos);
    EXPECT_TRUE(less.after == less.before) << "wrote with too little room";
}

class CommandProperties : public testing::TestWithParam<Builder> {};

// Seeds follow from the builder's name, so a new row leaves the others' calls alone.
uint32_t seed_of(const char *name)
{
    uint32_t h = 20261218;
    for (const char *c = name; *c; ++c)
        h = (h ^ static_cast<uint8_t>(*c)) * 16777619u;
    return h;
}

TEST_P(CommandProperties, StaysInItsWindow)
{
    constexpr int trials = 400;
    const Builder &b = GetParam();
    std::mt19937 seeds(seed_of(b.name));
    Tally tally;
    for (int t = 0; t < trials && !HasFatalFailure(); ++t) {
        Gen g(seeds());
        uint32_t flags = random_flags(g);
        uint32_t size = random_size(g);
        uint32_t pos = random_position(g, size);
        check_call(b, static_cast<uint32_t>(g.rng()), flags, size, pos, g.below(20) == 0, tally);
    }
    // Random inputs that never reach the writing path prove little.
    if (!HasFatalFailure()) {
        EXPECT_GT(tally.written, 0) << "no call of " << tally.calls << " wrote a command";
    }
}

INSTANTIATE_TEST_SUITE_P(Builders, CommandProperties, testing::ValuesIn(builders),
                         [](const testing::TestParamInfo<Builder> &info) { return std::string(info.param.name); });

// Every builder the public headers declare has a row above.
TEST(CommandTable, CoversEveryBuilder)
{
    static const char *const declared[] = {
#include "zilt_builders.inc"
    };
    std::set<std::string> rows;
    for (const Builder &b : builders)
        EXPECT_TRUE(rows.insert(b.name).second) << b.name << " has two rows";
    for (const char *name : declared)
        EXPECT_TRUE(rows.count(name)) << name << " is declared but has no row in tests/sdk/cmd_property_test.cpp";
    EXPECT_EQ(rows.size(), std::size(declared)) << "a row names no declared builder";
}

} // namespace
