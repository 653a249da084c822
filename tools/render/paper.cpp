// Bitmaps and the sheet of paper they are placed on.
#include "paper.h"

#include <algorithm>
#include <cstring>

namespace zilt::render {

// Looks for a dot of value 1 and stops at the first; a bitmap without dots is empty too.
bool Bitmap::empty() const { return std::find(px.begin(), px.end(), 1) == px.end(); }

void Bitmap::draw(const Bitmap &b, int x, int y)
{
    // Clips the columns to both bitmaps: at x = -3 copying starts with column 3 of `b`. When
    // nothing overlaps, c1 is not above c0 and the inner loop does not run.
    int c0 = std::max(0, -x), c1 = std::min(b.width, width - x);
    for (int r = std::max(0, -y); r < b.height && y + r < height; ++r) {
        const uint8_t *src = b.px.data() + static_cast<size_t>(r) * b.width;
        uint8_t *dst = px.data() + static_cast<size_t>(y + r) * width;
        for (int c = c0; c < c1; ++c)
            dst[x + c] |= src[c];
    }
}

Bitmap rotate_cw(const Bitmap &b)
{
    Bitmap r(b.height, b.width);
    // The top row becomes the right column: in a bitmap 3 wide and 2 high, dot (0, 0) moves to (1,
    // 0).
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.get(x, y))
                r.set(b.height - 1 - y, x);
    return r;
}

Bitmap rotate_ccw(const Bitmap &b)
{
    Bitmap r(b.height, b.width);
    // The top row becomes the left column, read upwards: with 3 by 2 dots, (0, 0) moves to (0, 2).
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.get(x, y))
                r.set(y, b.width - 1 - x);
    return r;
}

Bitmap rotate_180(const Bitmap &b)
{
    Bitmap r = b;
    // Reversing the whole array swaps the row order and the dots within each row at once.
    std::reverse(r.px.begin(), r.px.end());
    return r;
}

Packed pack(const Bitmap &b)
{
    Packed p;
    p.width = b.width;
    p.height = b.height;
    p.stride = (static_cast<size_t>(b.width) + 7) / 8;
    p.bits.assign(p.stride * b.height, 0);
    for (int y = 0; y < b.height; ++y) {
        const uint8_t *src = b.px.data() + static_cast<size_t>(y) * b.width;
        uint8_t *dst = p.bits.data() + y * p.stride;
        // Dot 10 lands in byte 1 under mask 0x20. Unused low bits of a row's last byte stay 0.
        for (int x = 0; x < b.width; ++x)
            dst[x >> 3] |= static_cast<uint8_t>((src[x] & 1) << (7 - (x & 7)));
    }
    return p;
}

Packed pack_rows(const uint8_t *data, int xbytes, int rows)
{
    Packed p;
    p.width = xbytes * 8;
    p.height = rows;
    p.stride = static_cast<size_t>(xbytes);
    // Copies the rows, so `data` may go away afterwards; it must hold xbytes * rows bytes.
    p.bits.assign(data, data + p.stride * rows);
    return p;
}

void Sheet::add(Block b)
{
    if (!b.bits || b.bits->width <= 0 || b.bits->height <= 0)
        return;
    long first = std::max(0L, b.y), last = b.y + b.height() - 1;
    if (last < first)
        return;
    size_t index = blocks_.size();
    // Counts the bits in full for each block, even when blocks share one bitmap. This must precede
    // the move, which empties `b`.
    bytes_ += b.bits->bits.size() + sizeof(Block);
    blocks_.push_back(std::move(b));
    size_t need = static_cast<size_t>(last / kBucketRows) + 1;
    if (buckets_.size() < need)
        buckets_.resize(need);
    // A block on rows 60 to 130 enters buckets 0, 1 and 2. Indexes are appended in rising order,
    // so row() blends blocks in the order they came.
    for (long k = first / kBucketRows; k <= last / kBucketRows; ++k)
        buckets_[k].push_back(static_cast<uint32_t>(index));
}

void Sheet::row(long y, uint8_t *out) const
{
    std::memset(out, 0, static_cast<size_t>(width));
    if (y < 0 || y >= height)
        return;
    // With a height of 100, flipped row 0 reads row 99.
    long src = flip_y ? height - 1 - y : y;
    size_t k = static_cast<size_t>(src / kBucketRows);
    if (k < buckets_.size()) {
        for (uint32_t i : buckets_[k]) {
            const Block &b = blocks_[i];
            // A bucket spans 64 rows, so it can list blocks that miss this one.
            if (src < b.y || src >= b.y + b.height())
                continue;
            int r = static_cast<int>((src - b.y) / b.sy);
            const Packed &p = *b.bits;
            int x0 = std::max(0, b.x), x1 = std::min(width, b.x + b.width());
            for (int x = x0; x < x1; ++x) {
                uint8_t dot = p.get((x - b.x) / b.sx, r) != b.zero_prints;
                uint8_t &o = out[x];
                o = b.blend == Blend::Or ? (o | dot) : b.blend == Blend::Xor ? (o ^ dot) : dot;
            }
        }
    }
    // Mirrors after blending, so block positions stay in unflipped coordinates.
    if (flip_x)
        std::reverse(out, out + width);
}

} // namespace zilt::render
