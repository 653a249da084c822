// What the decoder lays out on paper: bitmaps placed at dot positions, kept
// as packed bits and turned into rows only when a row is asked for, so that
// long feeds cost nothing and a picture never has to be held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zilt::render {

// A small picture of one byte per dot (1: ink), for composing glyphs,
// symbols and lines before they are placed.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> px;

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h, 0) {}
    uint8_t get(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
    void set(int x, int y, uint8_t v = 1)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            px[static_cast<size_t>(y) * width + x] = v;
    }
    bool empty() const;
    // Copy `b` in with its top left corner at (x, y), adding its ink.
    void draw(const Bitmap &b, int x, int y);
};

Bitmap rotate_cw(const Bitmap &b);
Bitmap rotate_180(const Bitmap &b);
Bitmap rotate_ccw(const Bitmap &b);

// Rows of packed bits, the first dot in the high bit.
struct Packed {
    int width = 0;
    int height = 0;
    size_t stride = 0;
    std::vector<uint8_t> bits;

    bool get(int x, int y) const { return (bits[static_cast<size_t>(y) * stride + (x >> 3)] >> (7 - (x & 7))) & 1; }
};

Packed pack(const Bitmap &b);
// Rows as the printer receives them: `xbytes` bytes a row, high bit first.
Packed pack_rows(const uint8_t *data, int xbytes, int rows);

// How a block meets what is on the paper already.
enum class Blend : uint8_t { Or, Overwrite, Xor };

// One bitmap on the paper: dot (x, y) is its top left corner, every dot of
// it `sx` wide and `sy` high.
struct Block {
    long y = 0;
    int x = 0;
    int sx = 1, sy = 1;
    Blend blend = Blend::Or;
    bool zero_prints = false;   // TSPL: a 0 bit prints
    std::shared_ptr<const Packed> bits;

    int width() const { return bits->width * sx; }
    long height() const { return static_cast<long>(bits->height) * sy; }
};

// A strip of receipt paper or one label, as blocks in the order they came.
class Sheet {
  public:
    int width = 0;
    long height = 0;
    bool flip_x = false, flip_y = false;   // label DIRECTION and mirror, applied to whole rows

    void add(Block b);
    size_t blocks() const { return blocks_.size(); }
    // Stored bits of all blocks, to keep a hostile stream from taking memory.
    size_t bytes() const { return bytes_; }
    // Dots of paper row y, one byte each (1: ink), `width` of them.
    void row(long y, uint8_t *out) const;

  private:
    static constexpr long kBucketRows = 64;
    std::vector<Block> blocks_;
    std::vector<std::vector<uint32_t>> buckets_;  // blocks that reach into each 64 rows
    size_t bytes_ = 0;
};

} // namespace zilt::render
