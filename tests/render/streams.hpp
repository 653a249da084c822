// Printer streams for the render tests, built with the library's builders.
#pragma once

#include "decode.h"

#include <zilt/zilt.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zrt {

// A stream written command by command: s.cmd(zilt_cmd_select_character_size, 0x11).text("Big").lf();
struct Stream {
    uint32_t flags = ZILT_CLASS_ESCPOS;
    std::vector<uint8_t> bytes;

    template <class F, class... A>
    Stream &cmd(F builder, A... a)
    {
        size_t at = bytes.size();
        bytes.resize(at + (1u << 20));
        uint32_t pos = static_cast<uint32_t>(at);
        int rc = builder(flags, a..., bytes.data(), static_cast<uint32_t>(bytes.size()), &pos);
        if (rc != ZILT_SUCCESS)
            throw std::runtime_error("builder failed with " + std::to_string(rc));
        bytes.resize(pos);
        return *this;
    }
    Stream &text(const std::string &t)
    {
        bytes.insert(bytes.end(), t.begin(), t.end());
        return *this;
    }
    Stream &raw(std::initializer_list<uint8_t> b)
    {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    Stream &lf() { return cmd(zilt_cmd_print_and_line_feed); }
};

// Append one command built by the library to a stream of bytes:
// add(s, [](uint8_t *b, uint32_t n, uint32_t *p) { return zilt_cmd_...(ESC, ..., b, n, p); }).
template <class F>
void add(std::vector<uint8_t> &s, F build)
{
    uint8_t buf[2048];
    uint32_t pos = 0;
    if (build(buf, sizeof buf, &pos) != ZILT_SUCCESS)
        throw std::runtime_error("builder failed");
    s.insert(s.end(), buf, buf + pos);
}

inline zilt::render::Result decode(const Stream &s, int width = 384)
{
    return zilt::render::decode(s.bytes.data(), s.bytes.size(), zilt::render::Printer{width, zilt::render::StreamKind::Receipt});
}

// Bounding box of the ink of a picture, in dots; empty when there is none.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;   // x1, y1 one past the last inked dot
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};
Box ink_box(const zilt::render::Picture &pic, int y_from = 0, int y_to = -1);

// An 8-bit RGB picture read from a PNG file of any colour type.
struct Rgb {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> px;
};
bool read_png(const std::string &path, Rgb &img);

// Compare zilt-render's PNG of a picture with FOLDER/NAME.png of the source
// tree; ZILT_UPDATE_GOLDEN=1 rewrites the golden picture (look at it before
// committing).
void check_golden(const zilt::render::Picture &pic, const std::string &name, const std::string &folder = "tests/render/golden");

} // namespace zrt
